#pragma once

#include <QFile>
#include <QStringList>

#include "platform/devices/still_camera.h"

namespace test {

/// A camera that answers as it is told, and when told to take a picture writes a small JPEG file where it is asked.
/// It stands in for the computer's camera while it lives.
class StillCamera : public platform::StillCamera {
 public:
  explicit StillCamera(platform::CameraResult result = platform::CameraResult::Taken, QString error = {})
      : m_result(result), m_error(std::move(error)) {
    platform::ReplaceStillCamera(this);
  }
  ~StillCamera() override { platform::ReplaceStillCamera(nullptr); }

  platform::CameraResult Capture(const QString& path) override {
    m_paths << path;
    if (m_result != platform::CameraResult::Taken) return m_result;
    QFile file(path);
    if (!file.open(QIODevice::NewOnly)) return platform::CameraResult::Failed;
    file.write("\xFF\xD8\xFF\xE0 picture \xFF\xD9");
    return m_result;
  }
  QString LastError() const override { return m_error; }

  /// The files that it was asked to take pictures into, in order.
  [[nodiscard]] const QStringList& Paths() const { return m_paths; }

 private:
  platform::CameraResult m_result;
  QString m_error;
  QStringList m_paths;
};

}  // namespace test
