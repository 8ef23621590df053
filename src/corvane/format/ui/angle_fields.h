#pragma once

#include "corvane/format/ui/field_checks.h"
#include "corvane/settings/settings_groups.h"

// Fields of angles and directions; members are radians. Each takes the notations of point_parser.h, shows its value in
// the job's angle format (kFieldForm), a typed or derived one too once it is read, and skips a disabled control when
// saving. Latitudes, longitudes and degree angles keep their own forms.

namespace corvane {

/// A signed horizontal angle.
void DDX_Angle(CDataExchange& dx, ControlId id, double& angle);
void DDX_AngleWithPrecision(CDataExchange& dx, ControlId id, double& angle, int decimals);
void DDX_NonZeroAngle(CDataExchange& dx, ControlId id, double& angle);
/// From 0 to π, as a zenith reading on face 1.
void DDX_AngleUpToHalfTurn(CDataExchange& dx, ControlId id, double& angle);
/// From π to below 2π, as a zenith reading on face 2.
void DDX_AngleFromHalfTurn(CDataExchange& dx, ControlId id, double& angle);
void DDX_VerticalAngle(CDataExchange& dx, ControlId id, double& verticalAngle);
/// The surveyor sees and types the zenith angle, but the member is the vertical angle.
void DDX_ZenithAngle(CDataExchange& dx, ControlId id, double& verticalAngle);

/// Shown as an azimuth or a bearing; takes either. Without `showMessage`, a text that is no direction gives false and
/// lets the exchange go on.
bool DDX_Direction(CDataExchange& dx, ControlId id, double& direction, DirectionStyle style, bool showMessage = true);

// Typed in degrees whatever the job's unit; `decimals` are those of the seconds.
/// Signed, or with the hemisphere's letter before or behind.
void DDX_Latitude(CDataExchange& dx, ControlId id, double& latitude, int decimals);
void DDX_Longitude(CDataExchange& dx, ControlId id, double& longitude, int decimals);
/// From 0 to 360 degrees.
void DDX_AngleInDegrees(CDataExchange& dx, ControlId id, double& angle, int decimals);

// Of degrees.
void DDV_LatitudeRange(CDataExchange& dx, double degrees);
void DDV_LongitudeRange(CDataExchange& dx, double degrees);
void DDV_DegreesRange(CDataExchange& dx, double degrees);

// Of radians; the bounds themselves are refused.
void DDV_AngleOpenHalfTurn(CDataExchange& dx, double angle);
void DDV_AngleOpenFullTurn(CDataExchange& dx, double angle);

}  // namespace corvane
