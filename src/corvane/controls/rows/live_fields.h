#pragma once

#include <cstdint>

#include "corvane/namespace.h"
#include "platform/ui/window.h"

namespace corvane {

class CCompoundControl;

/// What a live row is sent when the surveyor presses the instrument's measure key.
inline constexpr ControlId kLiveMeasureKey{57330};

/// What live rows need of the application, which drives the instrument.
class LiveMeasuring {
 public:
  virtual ~LiveMeasuring() = default;

  [[nodiscard]] virtual bool CanShowLiveReading() const = 0;
  /// The same, and the station setup knows its backsight.
  [[nodiscard]] virtual bool CanShowLiveCoordinates() const = 0;
  /// Measures the values of these ShotFlags again and again for the row, which takes the measure key meanwhile.
  virtual void StartLiveMeasuring(std::uint32_t wantedValues, Window& row) = 0;
  /// Returns when the instrument has stopped.
  virtual void StopLiveMeasuring(Window& row) = 0;
  /// Takes a full shot under the next free point name, as the measure key does elsewhere.
  virtual void TakeFullShot() = 0;
};

/// Knows the one row of the program that shows live values.
class CLiveFieldsManager {
 public:
  [[nodiscard]] static CLiveFieldsManager& Instance();

  /// Borrowed. Without it no row has a live button.
  void SetMeasuring(LiveMeasuring* measuring) { m_measuring = measuring; }
  [[nodiscard]] LiveMeasuring* GetMeasuring() const { return m_measuring; }

  /// Stops the row that was live before.
  void SetLiveControl(CCompoundControl& row);
  void Forget(const CCompoundControl& row);
  void StopCurrent();

 private:
  LiveMeasuring* m_measuring = nullptr;
  CCompoundControl* m_liveRow = nullptr;
};

}  // namespace corvane
