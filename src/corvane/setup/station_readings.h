#pragma once

// What every conventional routine needs of the station setup: a line that describes it, and the readings at which the
// instrument sees a point.

#include <optional>

#include <QString>

namespace corvane {

class CLocation;
class CPointRecord;
class CSmartTarget;
class CurrentSetup;

}  // namespace corvane

namespace instruments {
struct CShotData;
}  // namespace instruments

namespace corvane {

/// For the survey mode in force; `brief` leaves out the height of the backsight's own target.
[[nodiscard]] QString GetCurrentSetupText(const CurrentSetup& setup, bool brief);

/// Face-1 readings, in radians.
struct CircleAndZenith {
  double circle;
  double zenith;
};

// Nothing without a setup, for a position that lacks a coordinate, and for one within a millimetre of the station's.
[[nodiscard]] std::optional<double> GetCircleToLocation(const CurrentSetup& setup, const CLocation& location);
[[nodiscard]] std::optional<double> GetCircleToPoint(const CurrentSetup& setup, const CPointRecord& point);
[[nodiscard]] std::optional<CircleAndZenith> GetCircleAndZenithToLocation(const CurrentSetup& setup,
                                                                          const CLocation& location,
                                                                          bool useBacksightTarget = false);
[[nodiscard]] std::optional<CircleAndZenith> GetCircleAndZenithToPoint(const CurrentSetup& setup,
                                                                       const CPointRecord& point,
                                                                       bool useBacksightTarget = false);

/// Shows the shot on the instrument's own display: its circle and zenith as read, with the distances reduced with the
/// setup for the target, or the current one. Nothing is shown, and false is answered, when it cannot be reduced.
bool ReduceShotForDisplay(const CurrentSetup& setup, instruments::CShotData shot, const CSmartTarget* target = nullptr);

/// A backsight that is only an azimuth is sighted level.
[[nodiscard]] std::optional<CircleAndZenith> GetBacksightReadings(const CurrentSetup& setup);
/// Where the heights are lacking, gives the circle with an unset zenith.
[[nodiscard]] std::optional<CircleAndZenith> GetBacksightReadingsOrCircle(const CurrentSetup& setup);

}  // namespace corvane
