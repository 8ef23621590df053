#pragma once

#include "corvane/frame/command_ids.h"
#include "corvane/settings/settings_groups.h"
#include "platform/ui/command.h"

namespace platform {
class Menu;
}

// Which instrument or receiver is in use, and the operating mode that goes with it.
namespace corvane {

struct ModeCommand {
  OperatingMode mode;
  ControlId command;
  TextId name;
};

inline constexpr ModeCommand kModeCommands[] = {
    {OperatingMode::Gnss, commands::kGnssMode, TextId{3988}},
    {OperatingMode::Conventional, commands::kConventionalMode, TextId{3986}},
    {OperatingMode::Levelling, commands::kLevellingMode, TextId{3887}},
    {OperatingMode::ConventionalOnly, commands::kConventionalOnlyMode, TextId{6222}},
};

/// The mode menu's entry for a registered device is this plus the device's index.
inline constexpr int kFirstDeviceCommand = 57088;
inline constexpr int kLastDeviceCommand = 57188;

/// Replaces remembered device names that the libraries do not know by their defaults.
void RepairSavedDeviceNames();
/// Activates the remembered devices of the operating mode, without a message.
void ActivateSavedDevices();
/// False when the receiver library refuses the remembered receiver.
bool ActivateSavedReceiver();
/// False when the library refuses, and the default instrument has taken its place.
bool ActivateSavedInstrument();
/// Makes the instrument the active one. A receiver that shares its link is let go first, unless the surveyor keeps its
/// corrections coming; false then, or when the library refuses. The kind of target the instrument is set to then
/// chooses the current target, which is sent to it.
[[nodiscard]] bool ActivateInstrument(const QString& name);
/// Makes the receiver the active one and remembers it as the receiver in use, first letting go of an instrument that
/// shares its link; false when the library refuses.
[[nodiscard]] bool ActivateReceiver(const QString& name);

/// A device that cannot be activated is reported and gives way to the default one; the mode changes all the same.
void SwitchOperatingMode(OperatingMode mode);
/// Makes the registered device with that index the one of the present mode.
void SelectDevice(int index);
/// The devices of the present mode, and the other modes.
void FillModeMenu(Menu& menu);

}  // namespace corvane
