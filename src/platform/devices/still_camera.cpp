#include "platform/devices/still_camera.h"

#include <chrono>

#include <QFileInfo>

#ifdef CORVANE_HAVE_QT_MULTIMEDIA
#include <QCamera>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#endif

namespace platform {
namespace {

StillCamera* g_standIn = nullptr;

#ifdef CORVANE_HAVE_QT_MULTIMEDIA

/// A camera that is slow to start, or a picture that is slow to be written, is given up after this.
constexpr auto kCaptureTimeout = std::chrono::seconds(15);

/// The computer's default camera, through Qt Multimedia: started for each picture and stopped again, so that it
/// draws no power between pictures.
class SystemCamera final : public StillCamera {
 public:
  CameraResult Capture(const QString& path) override {
    m_error.clear();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return CameraResult::NoCamera;

    QCamera camera(device);
    QImageCapture capture;
    capture.setFileFormat(QImageCapture::JPEG);
    QMediaCaptureSession session;
    session.setCamera(&camera);
    session.setImageCapture(&capture);

    // Context of every connection and of the timer, so none of the lambdas, which refer to locals,
    // can run once this call has returned.
    QEventLoop loop;
    bool requested = false;
    bool saved = false;
    const auto fail = [&](const QString& why) {
      m_error = why;
      loop.quit();
    };
    const auto takeWhenReady = [&](bool ready) {
      // Readiness can change again after a picture; the flag keeps that from asking for a second
      // one.
      if (!ready || requested) return;
      requested = true;
      if (capture.captureToFile(path) < 0) fail(capture.errorString());
    };
    QObject::connect(&capture, &QImageCapture::readyForCaptureChanged, &loop, takeWhenReady);
    QObject::connect(&capture, &QImageCapture::imageSaved, &loop, [&] {
      saved = true;
      loop.quit();
    });
    QObject::connect(&capture, &QImageCapture::errorOccurred, &loop,
                     [&](int, QImageCapture::Error, const QString& why) { fail(why); });
    QObject::connect(&camera, &QCamera::errorOccurred, &loop, [&](QCamera::Error, const QString& why) { fail(why); });
    QTimer::singleShot(kCaptureTimeout, &loop, [&] { fail(QStringLiteral("timed out")); });

    camera.start();
    // A capture that is ready already may signal no further change, so its state is also asked for
    // once.
    takeWhenReady(capture.isReadyForCapture());
    // A quit() before exec() is lost, so a failure or save that came during the start must skip
    // the loop, or it would wait for the timeout.
    if (m_error.isEmpty() && !saved) loop.exec(QEventLoop::ExcludeUserInputEvents);
    camera.stop();
    if (saved && QFileInfo::exists(path)) return CameraResult::Taken;
    if (m_error.isEmpty()) m_error = QStringLiteral("no picture was written");
    return CameraResult::Failed;
  }

  QString LastError() const override { return m_error; }

 private:
  QString m_error;
};

#else

class SystemCamera final : public StillCamera {
 public:
  CameraResult Capture(const QString&) override { return CameraResult::NotSupported; }
  QString LastError() const override { return {}; }
};

#endif

}  // namespace

StillCamera& GetStillCamera() {
  static SystemCamera system;
  return g_standIn ? *g_standIn : system;
}

void ReplaceStillCamera(StillCamera* standIn) {
  g_standIn = standIn;
}

}  // namespace platform
