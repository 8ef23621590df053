#pragma once

#include "corvane/format/number_format.h"
#include "framework/packed_angles.h"

// Angles, directions, latitudes and longitudes as text: degrees, minutes and seconds with their marks (packed and
// without marks in edit form), or grads. In field form (kFieldForm) an angle is written as in display form, and an
// unset one as an empty text. Rounding carries, so no text shows 60 seconds, 60 minutes or a full turn.

namespace corvane {

enum class DirectionStyle;

/// As a count of decimals of seconds: the count of the format settings.
inline constexpr int kSettingsDecimals = -1;

// Of display angles (see units.h).
[[nodiscard]] QString FormatDisplayAngle(double angle, int decimals, TextForm form = {});
[[nodiscard]] QString FormatDisplayAngleHalfSecond(double angle, TextForm form = {});
/// In degrees whatever the job's unit.
[[nodiscard]] QString FormatDmsAngle(double packed, int decimals, TextForm form = {});

// Of radians.
[[nodiscard]] QString FormatAngle(double radians, int decimals, TextForm form = {});
[[nodiscard]] QString FormatAngleDefault(double radians, TextForm form = {});
[[nodiscard]] QString FormatAngleWholeSeconds(double radians, TextForm form = {});
[[nodiscard]] QString FormatAngleHalfSecond(double radians, TextForm form = {});
[[nodiscard]] QString FormatSignedAngle(double radians, int decimals = kSettingsDecimals, TextForm form = {});
/// Without leading zero degrees and minutes: 5.2".
[[nodiscard]] QString FormatSmallSignedAngle(double radians, int decimals = kSettingsDecimals, TextForm form = {});
[[nodiscard]] QString FormatArcSeconds(double radians, TextForm form = {});

// Of directions, counter-clockwise from east. The "Degrees" forms leave out minutes and seconds.
[[nodiscard]] QString FormatAzimuth(double direction, TextForm form = {});
[[nodiscard]] QString FormatAzimuthWholeSeconds(double direction, TextForm form = {});
[[nodiscard]] QString FormatAzimuthHalfSecond(double direction, TextForm form = {});
[[nodiscard]] QString FormatAzimuthDegrees(double direction, TextForm form = {});
[[nodiscard]] QString FormatBearing(double direction, TextForm form = {});
[[nodiscard]] QString FormatBearingDegrees(double direction, TextForm form = {});
/// An azimuth or a bearing, as the surveyor prefers in the units settings.
[[nodiscard]] QString FormatDirection(double direction, DirectionStyle style, TextForm form = {});

/// The letters of the two halves of the globe, by the sign of the coordinate.
struct Hemispheres {
  TextId positive;
  TextId negative;
};
inline constexpr Hemispheres kNorthSouth{TextId{5887}, TextId{5888}};
inline constexpr Hemispheres kEastWest{TextId{5889}, TextId{5890}};

// Always in degrees: followed by the hemisphere's letter, or signed in edit form.
[[nodiscard]] QString FormatLatitude(double radians, int decimals, TextForm form = {});
[[nodiscard]] QString FormatLongitude(double radians, int decimals, TextForm form = {});

}  // namespace corvane
