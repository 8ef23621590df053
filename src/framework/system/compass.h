#pragma once

#include <cstdint>
#include <optional>

#include "framework/namespace.h"
#include "platform/devices/compass_device.h"

namespace framework {

/// A sensor built into the field computer.
class CDataCollectorSensor {
 public:
  virtual ~CDataCollectorSensor() = default;

  virtual void Reset() = 0;
  [[nodiscard]] virtual bool IsOpen() const { return m_open; }
  virtual bool Open() = 0;
  /// Takes a new reading.
  virtual bool Read() = 0;

 protected:
  bool m_open = false;
};

/// Tells which way the field computer points.
class CDataCollectorCompass : public CDataCollectorSensor {
 public:
  /// A new reading, in [0, 2π). Smoothing damps a small change much and a large one little: a quarter turn by half.
  [[nodiscard]] virtual std::optional<double> GetHeading(bool smooth);
  virtual bool SetMode(std::int32_t mode) = 0;
  virtual bool SetCorrection(double angle) = 0;
  /// Why the last reading failed.
  [[nodiscard]] virtual platform::CompassFault GetFault() const { return platform::CompassFault::None; }

 protected:
  double m_heading = 0;
};

/// The compass built into the computer. Its heading is the magnetic one turned by the declination given, so that it
/// reads from true north.
class CDeviceDataCollectorCompass final : public CDataCollectorCompass {
 public:
  CDeviceDataCollectorCompass() { Reset(); }

  void Reset() override;
  bool Open() override;
  bool Read() override;
  bool SetMode(std::int32_t) override { return true; }
  /// The magnetic declination in radians, east positive.
  bool SetCorrection(double angle) override;
  [[nodiscard]] platform::CompassFault GetFault() const override;

 private:
  double m_declination = 0;
};

/// A stand-in that turns one degree further at every reading, for trying the screens. It is never given as the
/// computer's heading.
class CDemoDataCollectorCompass final : public CDataCollectorCompass {
 public:
  CDemoDataCollectorCompass() { Reset(); }

  void Reset() override;
  bool Open() override;
  bool Read() override;
  bool SetMode(std::int32_t) override { return true; }
  bool SetCorrection(double) override { return true; }

 private:
  int m_degrees = 0;
};

}  // namespace framework
