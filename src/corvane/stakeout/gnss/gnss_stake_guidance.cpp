/*
 * Turns a rover position and a design position into ready text: two guidance rows, a cut/fill row,
 * and the range of the direction indicator. ComputeGnssGuidance picks a helper by mode for the
 * first two rows and then adds the cut or fill. Positions and differences stay in metres until the
 * format functions make text of them. The sign of a difference is carried by the choice of label,
 * so the numbers shown are absolute.
 */
#include "corvane/stakeout/gnss/gnss_stake_guidance.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kCut{1800};
constexpr TextId kFill{1135};
constexpr TextId kAzimuth{2338};
constexpr TextId kBearing{3095};
constexpr TextId kDistance{2138};
constexpr TextId kAhead{5509};
constexpr TextId kBack{2796};
constexpr TextId kLeft{5238};
constexpr TextId kRight{5394};

// The feet values are in the display unit, so they go through DisplayDistanceToMeters before they
// meet a distance in metres.
constexpr double kNearMetres = 3.0;
constexpr double kNearFeet = 10.0;
constexpr double kStepMetres = 9.0;
constexpr double kStepFeet = 30.0;
/// A range this little above a whole number of steps is taken as that number.
constexpr double kRangeSlack = 0.01;
constexpr auto kNoValue = "---";

// Every style other than Bearing counts as an azimuth style.
bool UsesAzimuths() {
  return GetSettings().m_units.direction != DirectionStyle::Bearing;
}

GnssGuidanceRows DirectionAndDistance(const Inverse& toDesign) {
  GnssGuidanceRows rows;
  rows.first = UsesAzimuths() ? GuidanceRow{LoadResourceString(kAzimuth), FormatAzimuth(toDesign.direction)}
                              : GuidanceRow{LoadResourceString(kBearing), FormatBearing(toDesign.direction)};
  rows.second = {LoadResourceString(kDistance), FormatDistance(toDesign.distance, kWithUnit)};
  return rows;
}

// A difference of exactly 0 takes the north or east label. A design point 2 m south of the rover
// gives dn = -2 and so the southward label with 2 m.
GnssGuidanceRows NorthEast(const CLocation& rover, const CLocation& design) {
  const double dn = design.y - rover.y;
  const double de = design.x - rover.x;
  GnssGuidanceRows rows;
  rows.first = {dn >= 0 ? GetNorthwardLabel() : GetSouthwardLabel(), FormatDistance(std::abs(dn), kWithUnit)};
  rows.second = {de >= 0 ? GetEastwardLabel() : GetWestwardLabel(), FormatDistance(std::abs(de), kWithUnit)};
  return rows;
}

GnssGuidanceRows AlongTravel(const CLocation& rover, const CLocation& design, double direction) {
  const TravelOffsets offsets = ComputeTravelOffsets(rover, design, direction);
  GnssGuidanceRows rows;
  rows.first = {LoadResourceString(offsets.along < 0 ? kBack : kAhead),
                FormatDistance(std::abs(offsets.along), kWithUnit)};
  // `across` is absolute already. On the line of travel itself `left` is false, so the row reads 0
  // to the right.
  rows.second = {LoadResourceString(offsets.left ? kLeft : kRight), FormatDistance(offsets.across, kWithUnit)};
  return rows;
}

// With either elevation absent, dz stays unset and the row shows dashes under the cut label. A
// rover at 100.0 and a design at 101.2 give dz = 1.2, a fill of 1.2; a dz of 0 reads as a cut of
// 0.
void SetCutFill(GnssGuidanceRows& rows, const CLocation& rover, const CLocation& design) {
  if (!rover.HasElevation() || !design.HasElevation()) {
    rows.cutFill = {LoadResourceString(kCut), kNoValue};
    return;
  }
  rows.dz = design.z - rover.z;
  rows.cutFill = {LoadResourceString(rows.dz > 0 ? kFill : kCut), FormatVerticalDistance(std::abs(rows.dz), kWithUnit)};
}

}  // namespace

double GnssNearDistance() {
  return IsFeetJob() ? DisplayDistanceToMeters(kNearFeet) : kNearMetres;
}

double GnssRangeStep() {
  return IsFeetJob() ? DisplayDistanceToMeters(kStepFeet) : kStepMetres;
}

// With a step of 9 and no range yet, a distance of 20 is 2.22 steps and gives 27. That range then
// holds for distances from 18 to 36; at 17 it is worked out anew and becomes 18. The step is a
// divisor and must not be 0.
double NextDisplayRange(double range, double distance, double step) {
  if (!IsSet(range) || std::abs(range - distance) > step) range = distance;
  const double steps = range / step;
  // The slack keeps a range that is already a multiple from being raised a whole step by rounding
  // error in the division. A range within the slack is returned as it is: 18.05 stays 18.05.
  if (steps - std::floor(steps) > kRangeSlack) range = std::ceil(steps) * step;
  return range;
}

// Projects the vector to the design onto the unit vector of travel, with the direction in radians
// counter-clockwise from east. Walking north (pi/2) towards a design 3 m east and 4 m north gives
// along = 4 and cross = -3, so 3 m to the right.
TravelOffsets ComputeTravelOffsets(const CLocation& rover, const CLocation& design, double direction) {
  const double dx = design.x - rover.x;
  const double dy = design.y - rover.y;
  const double ux = std::cos(direction);
  const double uy = std::sin(direction);
  const double cross = ux * dy - uy * dx;
  return {.along = dx * ux + dy * uy, .across = std::abs(cross), .left = cross > 0};
}

// A stored value other than 1 or 2, 0 included, falls back to north/east.
GnssGuidanceMode GnssGuidanceModeSetting() {
  switch (GetSettings().m_stake.gpsDirection) {
    case 1:
      return GnssGuidanceMode::DirectionDistance;
    case 2:
      return GnssGuidanceMode::AlongTravel;
    default:
      return GnssGuidanceMode::NorthEast;
  }
}

GnssGuidanceRows ComputeGnssGuidance(const CLocation& rover, const CLocation& design, GnssGuidanceMode mode,
                                     double travelDirection) {
  if (!rover.HasPosition() || !design.HasPosition()) return EmptyGnssGuidance(mode);
  const Inverse toDesign = rover.InverseTo(design);
  GnssGuidanceRows rows;
  switch (mode) {
    case GnssGuidanceMode::NorthEast:
      rows = NorthEast(rover, design);
      break;
    case GnssGuidanceMode::DirectionDistance:
      rows = DirectionAndDistance(toDesign);
      break;
    case GnssGuidanceMode::AlongTravel:
      // The walking direction matters only close in. At exactly the near distance the along-travel
      // rows are shown already, provided that a direction is known.
      rows = toDesign.distance > GnssNearDistance() || !IsSet(travelDirection)
                 ? DirectionAndDistance(toDesign)
                 : AlongTravel(rover, design, travelDirection);
      break;
  }
  // This must follow the switch, as the helpers return fresh rows that would overwrite a cut/fill
  // set earlier.
  SetCutFill(rows, rover, design);
  return rows;
}

// The labels are those of zero or positive offsets, and dz keeps its unset default, so a caller
// can tell that there is no cut or fill yet.
GnssGuidanceRows EmptyGnssGuidance(GnssGuidanceMode mode) {
  GnssGuidanceRows rows;
  switch (mode) {
    case GnssGuidanceMode::NorthEast:
      rows.first.label = GetNorthwardLabel();
      rows.second.label = GetEastwardLabel();
      break;
    case GnssGuidanceMode::DirectionDistance:
      rows.first.label = LoadResourceString(UsesAzimuths() ? kAzimuth : kBearing);
      rows.second.label = LoadResourceString(kDistance);
      break;
    case GnssGuidanceMode::AlongTravel:
      rows.first.label = LoadResourceString(kAhead);
      rows.second.label = LoadResourceString(kRight);
      break;
  }
  rows.first.value = rows.second.value = rows.cutFill.value = kNoValue;
  rows.cutFill.label = LoadResourceString(kCut);
  return rows;
}

}  // namespace corvane
