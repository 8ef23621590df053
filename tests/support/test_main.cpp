// Every test runs headless, in a home of its own, and fails on a resource that is missing.
#include <gmock/gmock.h>

#include <optional>

#include <QApplication>
#include <QTemporaryDir>

#include "framework/run_memory.h"
#include "framework/text/locale_settings.h"
#include "platform/devices/compass_device.h"
#include "platform/devices/still_camera.h"
#include "platform/ports/port_table.h"
#include "platform/resources.h"
#include "platform/system/secrets.h"
#include "support/surveyor.h"

namespace {

/// A desktop without a secret service, so that no test reaches the keyring of the desktop it runs on.
class NoSecretService : public platform::SecretKeyStore {
 public:
  bool IsAvailable() override { return false; }
  std::optional<QByteArray> Find(const QString&) override { return std::nullopt; }
  bool Keep(const QString&, const QByteArray&) override { return false; }
};

/// A computer without a compass, so that no test reads the devices of the machine it runs on.
class NoCompass : public platform::CompassDevice {
 public:
  std::optional<double> ReadAzimuth() override { return std::nullopt; }
  platform::CompassFault Fault() const override { return platform::CompassFault::NoCompass; }
};

/// Nor a camera.
class NoCamera : public platform::StillCamera {
 public:
  platform::CameraResult Capture(const QString&) override { return platform::CameraResult::NoCamera; }
  QString LastError() const override { return {}; }
};

/// Nor serial ports: a test reaches only the devices it enters into the home's port table, never a port of the machine
/// it runs on, which another test program may hold or a CI machine may number differently.
std::map<int, QString> NoSerialPorts() {
  return {};
}

/// A home is kept until the next test or the end of the program, for whatever is still being shut down. Each test
/// also starts with the regional settings and the memories of a fresh start, so that what a test chose stays with it.
class FreshHome : public testing::EmptyTestEventListener {
 public:
  FreshHome() { Renew(); }

 private:
  void OnTestStart(const testing::TestInfo&) override { Renew(); }

  void Renew() {
    m_home.emplace();
    qputenv("CORVANE_HOME", m_home->path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", m_home->path().toUtf8());
    framework::ReleaseLocaleSettings();
    framework::ForgetRunMemory();
    platform::UseSecretKeyStore(std::make_shared<NoSecretService>());
    static NoCompass noCompass;
    platform::ReplaceCompassDevice(&noCompass);
    static NoCamera noCamera;
    platform::ReplaceStillCamera(&noCamera);
    platform::ReplacePresentPorts(&NoSerialPorts);
  }

  std::optional<QTemporaryDir> m_home;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
  platform::SetMissingResourceHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });

  test::RefuseUnexpectedDialogs();

  const QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
