#pragma once

#include "corvane/controls/scroll_button.h"

// The option buttons through which a shot is keyed in: the horizontal value, and the vertical value with the distance
// that goes with it. Members are radians and metres; the zenith angle is that of the shot, in either face.
namespace corvane {

/// A horizontal angle right or left, or an azimuth.
class CShotARScroll : public CScrollButton {
 public:
  CShotARScroll();
};

/// The zenith angle or the vertical distance, and with the option also the vertical angle. Steps its distance button.
class CShotHDVDScroll : public CScrollButton {
 public:
  CShotHDVDScroll() : CShotHDVDScroll(false) {}
  explicit CShotHDVDScroll(bool withVerticalAngle);
};

/// The distance that goes with the vertical value: slope or horizontal.
class CShotHDVDSlaveScroll : public CScrollButton {
 public:
  CShotHDVDSlaveScroll() : CShotHDVDSlaveScroll(false) {}
  explicit CShotHDVDSlaveScroll(bool withVerticalAngle);
};

/// The circle reading, in the form of the button's option.
void DDX_ShotAngle(CDataExchange& dx, ControlId edit, const CShotARScroll& button, double& reading);
/// The zenith angle and the slope distance, in the form of the vertical button's option. A horizontal distance must be
/// above 1 mm, and a face-2 zenith angle is shown as a vertical angle of face 1.
void DDX_ShotVertical(CDataExchange& dx, ControlId verticalEdit, ControlId distanceEdit,
                      const CShotHDVDScroll& vertical, double& zenith, double& slopeDistance);
/// The same for a horizontal distance of up to 100,000 km, and with the zenith angle kept in its face.
void DDX_ShotVerticalInRange(CDataExchange& dx, ControlId verticalEdit, ControlId distanceEdit,
                             const CShotHDVDScroll& vertical, double& zenith, double& slopeDistance);

}  // namespace corvane
