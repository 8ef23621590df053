#pragma once

#include "corvane/namespace.h"
#include "platform/ui/command.h"

// The commands that the frame itself sends or serves. Other areas name their own where they register them.
namespace corvane::commands {

inline constexpr ControlId kMap{101};
inline constexpr ControlId kRemoteControl{32822};
inline constexpr ControlId kModeMenu{32860};
inline constexpr ControlId kBackup{32897};
inline constexpr ControlId kGnssMode{33090};
inline constexpr ControlId kLoadControlFile{33108};
inline constexpr ControlId kLevellingMode{33091};
inline constexpr ControlId kConventionalMode{33092};
inline constexpr ControlId kDeviceSettings{33111};
inline constexpr ControlId kConventionalOnlyMode{33232};
inline constexpr ControlId kSimpleShot{33268};
inline constexpr ControlId kQuickPickMenu{57340};
inline constexpr ControlId kNewJob{57600};
inline constexpr ControlId kOpenJob{57601};
inline constexpr ControlId kAbout{57664};
inline constexpr ControlId kExit{57665};

}  // namespace corvane::commands
