#pragma once

#include "support/surveyor.h"

namespace test {

/// Opens the coordinate system screen from its command and, with a tap on `button` of the page in view, the screen
/// `opened`, on which the script runs and which it must close; the coordinate system screen is then left.
void OpenFromTheCoordinateSystemScreen(Surveyor& surveyor, const ControlPath& button, platform::DialogId opened,
                                       const Surveyor::Script& script);

/// The buttons of its pages.
inline constexpr platform::ControlId kPlanePage{470};
inline constexpr platform::ControlId kLocalizationPage{469};
inline const ControlPath kChooseZone{kPlanePage, platform::ControlId{714}};
inline const ControlPath kZoneDetails{kPlanePage, platform::ControlId{1577}};
inline const ControlPath kGroundSetup{kPlanePage, platform::ControlId{1573}};
inline const ControlPath kLocalizationSetup{kLocalizationPage, platform::ControlId{714}};

}  // namespace test
