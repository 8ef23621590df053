/*
 * Gives fixed numbers to the buttons of the map toolbars and to the messages that go with the
 * survey buttons. A map control joins three of them in one call, the command id, the icon and the
 * tip, and binds its handler to the command id alone. The three groups therefore match by name,
 * not by number or position. A new button needs a command id here, plus an icon and a tip, either
 * here or beside the control that shows it.
 */
#pragma once

#include "corvane/namespace.h"
#include "platform/system/messages.h"
#include "platform/ui/command.h"

// The commands of the maps' tool strips, with their icons and tips.
namespace corvane::map_tools {

using platform::ControlId;
using platform::MessageId;

inline constexpr ControlId kResetView{32796};
inline constexpr ControlId kZoomWindow{32797};
inline constexpr ControlId kZoomToPoint{32798};
inline constexpr ControlId kZoomIn{32799};
inline constexpr ControlId kZoomOut{32800};
inline constexpr ControlId kZoomToPreview{32823};
inline constexpr ControlId kRaiseExaggeration{32939};
inline constexpr ControlId kLowerExaggeration{32940};
inline constexpr ControlId kMapOptions{33105};
// Shares its icon and tip with kMapOptions but is a command of its own: the preview map's toolbar
// adds kMapOptions, the plan map's adds this one, so a handler bound to one id does not answer the
// other.
inline constexpr ControlId kMapOptionsCommand{33225};
inline constexpr ControlId kBasemapList{33106};
inline constexpr ControlId kSelectTool{33116};
// This command and kSelectRectTool have their icons and tips in plan_map_ctrl.cpp, beside the plan
// map that shows them.
inline constexpr ControlId kClearSelection{33251};
inline constexpr ControlId kSelectRectTool{33252};
inline constexpr ControlId kStorePosition{33264};
inline constexpr ControlId kSurveyMeasure{33260};
inline constexpr ControlId kSurveySetup{33263};
inline constexpr ControlId kSurveyStationSetup{33261};
inline constexpr ControlId kSurveyGnssStatus{33262};

inline constexpr IconId kResetViewIcon{185};
inline constexpr IconId kZoomInIcon{1761};
inline constexpr IconId kZoomOutIcon{1762};
inline constexpr IconId kZoomWindowIcon{1763};
inline constexpr IconId kZoomToPointIcon{1764};
inline constexpr IconId kZoomToPreviewIcon{1765};
inline constexpr IconId kRaiseIcon{196};
inline constexpr IconId kLowerIcon{197};
inline constexpr IconId kMapOptionsIcon{20658};
inline constexpr IconId kBasemapListIcon{20657};
inline constexpr IconId kSelectToolIcon{20686};
inline constexpr IconId kStorePositionIcon{21123};
inline constexpr IconId kSurveyMeasureIcon{21127};
inline constexpr IconId kSurveySetupIcon{21126};
inline constexpr IconId kSurveyStationSetupIcon{21124};
inline constexpr IconId kSurveyGnssStatusIcon{15049};

inline constexpr TextId kZoomInTip{5598};
inline constexpr TextId kZoomOutTip{5599};
inline constexpr TextId kResetViewTip{5600};
inline constexpr TextId kZoomWindowTip{5601};
inline constexpr TextId kZoomToPreviewTip{5602};
inline constexpr TextId kMapOptionsTip{5603};
inline constexpr TextId kBasemapListTip{5759};
inline constexpr TextId kRaiseTip{5606};
inline constexpr TextId kLowerTip{5607};
inline constexpr TextId kZoomToPointTip{5760};
inline constexpr TextId kSelectToolTip{5761};
inline constexpr TextId kStorePositionTip{1781};
inline constexpr TextId kSurveyMeasureTip{5267};
// The command kSurveySetup has two tips, this one and the next, so the code that adds the button
// has to pick one by instrument.
inline constexpr TextId kSurveySetupTip{2125};
/// The same button with a total station, which sets the target rather than an antenna.
inline constexpr TextId kSurveyTargetTip{2132};
inline constexpr TextId kSurveyStationSetupTip{1382};
inline constexpr TextId kSurveyGnssStatusTip{4123};

// What the survey buttons ask of the screen that holds the map; the first parameter is the map.
inline constexpr MessageId kMsgSurveyMeasure{42840};
inline constexpr MessageId kMsgSurveySetup{42841};
inline constexpr MessageId kMsgSurveyStationSetup{42842};
inline constexpr MessageId kMsgSurveyStorePosition{42844};
inline constexpr MessageId kMsgSurveyGnssStatus{42845};

}  // namespace corvane::map_tools
