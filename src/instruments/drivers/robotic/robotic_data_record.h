#pragma once

#include <cstdint>
#include <optional>

#include "platform/unset.h"

namespace instruments {

class FIMessage;
enum class FIDriver;

/// The instrument's picture of itself, from one of its data events. Angles are radians with the circle adjustment
/// applied to the horizontal ones, distances metres.
struct RoboticDataRecord {
  /// The lock states of the wire.
  static constexpr int kNoLock = 0;
  static constexpr int kLockedCoarse = 1;
  static constexpr int kTargetLost = 2;
  static constexpr int kLockedFine = 3;

  std::uint8_t m_leadingByte = 0;
  int m_lockState = kNoLock;
  bool m_locked = false;  ///< The lock state is kLockedFine.
  std::uint16_t m_extraWord = 0;
  bool m_laserPointerOn = false;
  int m_tiltLevel = 0;  ///< 0 to 7.
  int m_instrumentState = 0;
  int m_requestStatus = 0;  ///< Of the last long command; TS_IN_PROGRESS while it runs.
  int m_measurementMode = 0;
  int m_workingMode = 0;
  int m_targetMode = 0;  ///< 1 reflectorless, 2 a prism.
  int m_spareValue = 0;
  int m_externalPower = 0;  ///< 1 on external power.
  int m_batteryLevel = 0;   ///< Percent.

  bool m_measurementComplete = false;
  bool m_newIdleAngles = false;
  bool m_newAngles = false;
  bool m_newDistance = false;
  bool m_newTilt = false;
  bool m_newIdleTilt = false;
  bool m_newPredictedDistance = false;
  bool m_newPredictedAngles = false;

  double m_horizontalAngle = 0;
  double m_zenithAngle = 0;
  double m_idleHorizontalAngle = 0;
  double m_idleZenithAngle = 0;
  /// Whether an angle of the measurement, or an idle one, came beyond the full circle and stands as 0: no shot is
  /// taken from them.
  bool m_anglesDamaged = false;
  bool m_idleAnglesDamaged = false;
  double m_tilts[4] = {};
  double m_slopeDistance = 0;
  double m_secondDistance = 0;
  double m_temperature = 0;
  double m_pressure = 0;  ///< 0 from the compact event.

  bool m_noData = true;  ///< Until the record is filled.
};

/// The full data event (EV_DATA) and the compact one. Each angle beyond a full circle is read as 0, with a warning
/// in the trace, and marks its pair as damaged; `circleAdjustment` (radians) is added to both horizontal angles. An
/// event shorter than its layout is refused with a warning, since the zeros that stand for its missing bytes would read
/// as angles and a distance. An unusual request status is traced in the words of `driver`.
[[nodiscard]] std::optional<RoboticDataRecord> ReadDataEvent(const FIMessage& message, double circleAdjustment,
                                                             FIDriver driver);
[[nodiscard]] std::optional<RoboticDataRecord> ReadCompactDataEvent(const FIMessage& message, double circleAdjustment,
                                                                    FIDriver driver);

/// Whether an event ended before the last field read from it, whose zeros would stand for the values it lacks; such an
/// event is named in the trace with `warning`.
[[nodiscard]] bool IsShortEvent(const FIMessage& event, const char* warning);
/// A collimation event cut before its errors would give errors of 0 in their place: they are left unreported, as the
/// step began with them, and no result is offered.
inline constexpr const char* kShortCollimationEvent =
    "SNP IM: WARNING: Short collimation event, its errors are not taken";

/// The distance (metres) to the target of a collimation's pointing, from its measure-correction event after the
/// status; unset for an event cut before its distance, whose zeros would read as a target at 0 m.
[[nodiscard]] double ReadPointingDistance(FIMessage& event);

/// Whether the record says something that the previous one did not, and so is worth a line in the trace.
[[nodiscard]] bool DiffersFrom(const RoboticDataRecord& record, const RoboticDataRecord& previous);

}  // namespace instruments
