#include "platform/devices/compass_device.h"

#include <cmath>
#include <memory>

#ifdef CORVANE_HAVE_QT_SENSORS
#include <QCompass>
#endif

namespace platform {
namespace {

constexpr double kDegreesPerTurn = 360.0;

CompassDevice* g_standIn = nullptr;

#ifdef CORVANE_HAVE_QT_SENSORS

/// The compass that Qt's sensor framework finds. A backend that only imitates one is never taken for it.
class SystemCompass final : public CompassDevice {
 public:
  std::optional<double> ReadAzimuth() override {
    if (!Start()) return std::nullopt;
    const QCompassReading* reading = m_sensor->reading();
    if (!reading || reading->timestamp() == 0) {
      m_fault = CompassFault::NoReading;
      return std::nullopt;
    }
    m_fault = CompassFault::None;
    return std::fmod(std::fmod(reading->azimuth(), kDegreesPerTurn) + kDegreesPerTurn, kDegreesPerTurn);
  }

  CompassFault Fault() const override { return m_fault; }

  /// Lets go of the sensor, so that the next reading looks for the compass afresh.
  void Forget() {
    m_sensor.reset();
    m_fault = CompassFault::NoCompass;
  }

 private:
  /// Looks for the compass again while none is found, as a compass on a plugged-in device may come later.
  bool Start() {
    if (m_sensor && m_sensor->isActive()) return true;
    m_sensor.reset();
    m_fault = CompassFault::NoCompass;
    const QByteArray backend = QSensor::defaultSensorForType(QCompass::sensorType);
    if (backend.isEmpty() || backend.startsWith("dummy")) return false;
    auto sensor = std::make_unique<QCompass>();
    sensor->setIdentifier(backend);
    if (!sensor->connectToBackend() || !sensor->start()) return false;
    m_sensor = std::move(sensor);
    m_fault = CompassFault::NoReading;
    return true;
  }

  std::unique_ptr<QCompass> m_sensor;
  CompassFault m_fault = CompassFault::NoCompass;
};

#else

class SystemCompass final : public CompassDevice {
 public:
  std::optional<double> ReadAzimuth() override { return std::nullopt; }
  CompassFault Fault() const override { return CompassFault::NotSupported; }
  void Forget() {}
};

#endif

SystemCompass& System() {
  static SystemCompass system;
  return system;
}

}  // namespace

CompassDevice& GetCompassDevice() {
  return g_standIn ? *g_standIn : System();
}

void ReplaceCompassDevice(CompassDevice* standIn) {
  g_standIn = standIn;
  if (!standIn) System().Forget();
}

}  // namespace platform
