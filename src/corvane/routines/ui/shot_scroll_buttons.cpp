/*
 * Moves a shot between its stored form, which is a circle reading, a zenith angle and a slope
 * distance, and the form picked on an option button. The button classes only list the options and
 * pair each vertical option with its distance option; the DDX functions read the current option
 * and do the conversion. On loading they derive the shown value from the stored one, and on saving
 * they invert the same formula, so switching options does not change what a shot means. Azimuths
 * also depend on the backsight of the current setup in the open job.
 */
#include "corvane/routines/ui/shot_scroll_buttons.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kHorizontalAngleRight{1376};
constexpr TextId kHorizontalAngleLeft{2666};
constexpr TextId kAzimuth{2338};
constexpr TextId kZenithAngle{1214};
constexpr TextId kVerticalDistance{2665};
constexpr TextId kVerticalAngle{7855};
constexpr TextId kSlopeDistance{2063};
constexpr TextId kHorizontalDistance{2664};

// Metres. The lower limit applies where the zenith angle is folded, the upper one where it is kept
// in its face.
constexpr double kShortestHorizontalDistance = 0.001;
constexpr double kLongestHorizontalDistance = 100'000'000;

/// Where the backsight puts the circle's zero, as a direction; zero without a setup.
double CircleZeroDirection() {
  const CCorvaneDoc* document = GetJobDocument();
  // Without an open job the zero direction is 0, so an azimuth still converts to a reading and
  // back.
  if (!document) return 0;
  const CurrentSetup& setup = document->GetCurrentSetup();
  return ZeroIfUnset(setup.GetBacksightCircle()) + ZeroIfUnset(setup.GetBacksightAzimuth());
}

/// A zenith angle is read on the vertical circle, from 0 up to a turn: no circle reads -10° or 400°.
void CheckZenithReading(CDataExchange& dx, double zenith) {
  // Written as a negated range test so that a value that is not a number, which fails each
  // comparison, is refused as well.
  if (dx.IsSaving() && !(zenith >= 0 && zenith < kTwoPi)) FailDataExchange(dx, kNotAValue);
}

// Limits for the horizontal distance. With foldsZenith only `shortest` is checked, and `longest`
// goes unused.
struct VerticalRange {
  double shortest;
  double longest;
  bool foldsZenith;
};

/// A zenith angle and slope distance keyed in as the vertical difference and the horizontal distance.
void ExchangeDistances(CDataExchange& dx, ControlId verticalEdit, ControlId distanceEdit, double& zenith,
                       double& slopeDistance, const VerticalRange& range) {
  // Both start unset, so a shot with no zenith angle or no distance loads as unset values instead
  // of computed ones.
  double horizontal = kUnset;
  double vertical = kUnset;
  if (dx.IsLoading() && IsSet(zenith) && IsSet(slopeDistance)) {
    // A zenith angle of 80° with a slope distance of 100 m gives a vertical angle of 10°, a
    // horizontal distance of 98.48 m and a vertical difference of 17.36 m.
    const double verticalAngle = range.foldsZenith ? VerticalAngleFromZenithFolded(zenith) : kHalfPi - zenith;
    horizontal = std::cos(verticalAngle) * slopeDistance;
    vertical = std::tan(verticalAngle) * horizontal;
  }
  DDX_VerticalDistance(dx, verticalEdit, vertical);
  DDX_Distance(dx, distanceEdit, horizontal);
  if (range.foldsZenith) {
    DDV_DistanceGreaterThan(dx, horizontal, range.shortest);
  } else {
    DDV_DistanceMinMax(dx, horizontal, range.shortest, range.longest);
  }
  // Loading must leave the members alone; only values keyed in are turned back, 17.36 and 98.48
  // into 10°, hence 80° and 100 m.
  if (dx.IsLoading()) return;
  zenith = ZenithFromVerticalAngle(ArcTangent2(vertical, horizontal));
  slopeDistance = Hypotenuse(vertical, horizontal);
}

void ExchangeVertical(CDataExchange& dx, ControlId verticalEdit, ControlId distanceEdit, const CShotHDVDScroll& button,
                      double& zenith, double& slopeDistance, const VerticalRange& range) {
  switch (button.GetCurrentItemId()) {
    case ScrollItemType::Zenith:
      DDX_Angle(dx, verticalEdit, zenith);
      CheckZenithReading(dx, zenith);
      DDX_SlopeDistance(dx, distanceEdit, slopeDistance);
      break;
    case ScrollItemType::VerticalDistance:
      ExchangeDistances(dx, verticalEdit, distanceEdit, zenith, slopeDistance, range);
      break;
    case ScrollItemType::ExtraShotOption: {
      // An unset zenith angle stays unset in both directions, so the conversion is not run on a
      // placeholder.
      double verticalAngle = IsSet(zenith) ? VerticalAngleFromZenithFolded(zenith) : kUnset;
      DDX_VerticalAngle(dx, verticalEdit, verticalAngle);
      zenith = IsSet(verticalAngle) ? ZenithFromVerticalAngle(verticalAngle) : kUnset;
      DDX_SlopeDistance(dx, distanceEdit, slopeDistance);
      break;
    }
    default:
      break;
  }
}

}  // namespace

CShotARScroll::CShotARScroll()
    : CScrollButton({{ScrollItemType::HorizontalAngle, kHorizontalAngleRight},
                     {ScrollItemType::HorizontalAngleLeft, kHorizontalAngleLeft},
                     {ScrollItemType::Direction, kAzimuth}}) {}

CShotHDVDScroll::CShotHDVDScroll(bool withVerticalAngle)
    : CScrollButton({{ScrollItemType::Zenith, kZenithAngle}, {ScrollItemType::VerticalDistance, kVerticalDistance}}) {
  LinkOption(ScrollItemType::Zenith, ScrollItemType::SlopeDistance);
  LinkOption(ScrollItemType::VerticalDistance, ScrollItemType::HorizontalDistance);
  if (!withVerticalAngle) return;
  AddItem(LoadResourceString(kVerticalAngle), ScrollItemType::ExtraShotOption);
  LinkOption(ScrollItemType::ExtraShotOption, ScrollItemType::LinkedExtraShotOption);
}

CShotHDVDSlaveScroll::CShotHDVDSlaveScroll(bool withVerticalAngle)
    : CScrollButton({{ScrollItemType::SlopeDistance, kSlopeDistance},
                     {ScrollItemType::HorizontalDistance, kHorizontalDistance}}) {
  // A vertical angle goes with a slope distance, so this option repeats that label under its own
  // item type. Both buttons need the same flag for the link to find its partner.
  if (withVerticalAngle) AddItem(LoadResourceString(kSlopeDistance), ScrollItemType::LinkedExtraShotOption);
}

void DDX_ShotAngle(CDataExchange& dx, ControlId edit, const CShotARScroll& button, double& reading) {
  switch (button.GetCurrentItemId()) {
    case ScrollItemType::HorizontalAngle:
      DDX_Angle(dx, edit, reading);
      break;
    case ScrollItemType::HorizontalAngleLeft: {
      // A reading of 30° shows as 330° left. The wrap makes a reading of 0 show as 0 and not as a
      // full turn.
      double left = IsSet(reading) ? mod2PI(kTwoPi - reading) : kUnset;
      DDX_Angle(dx, edit, left);
      if (dx.IsSaving()) reading = kTwoPi - left;
      break;
    }
    case ScrollItemType::Direction: {
      // With the circle's zero at 100°, a reading of 30° gives 70°, and saving 70° gives 30° back.
      double direction = IsSet(reading) ? mod2PI(CircleZeroDirection() - reading) : kUnset;
      DDX_Direction(dx, edit, direction, DirectionStyle::Azimuth);
      if (dx.IsSaving()) reading = CircleZeroDirection() - direction;
      break;
    }
    default:
      break;
  }
  // Saving can leave a full turn or a negative angle, such as 360° from a left angle of 0, so the
  // result is wrapped here for all options. An unset reading is passed over.
  if (IsSet(reading)) reading = mod2PI(reading);
}

void DDX_ShotVertical(CDataExchange& dx, ControlId verticalEdit, ControlId distanceEdit,
                      const CShotHDVDScroll& vertical, double& zenith, double& slopeDistance) {
  ExchangeVertical(dx, verticalEdit, distanceEdit, vertical, zenith, slopeDistance,
                   {kShortestHorizontalDistance, kLongestHorizontalDistance, true});
}

void DDX_ShotVerticalInRange(CDataExchange& dx, ControlId verticalEdit, ControlId distanceEdit,
                             const CShotHDVDScroll& vertical, double& zenith, double& slopeDistance) {
  ExchangeVertical(dx, verticalEdit, distanceEdit, vertical, zenith, slopeDistance,
                   {0, kLongestHorizontalDistance, false});
}

}  // namespace corvane
