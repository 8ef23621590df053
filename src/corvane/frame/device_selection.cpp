#include "corvane/frame/device_selection.h"

#include "corvane/document/job_document.h"
#include "corvane/format/shared_serial_link.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/menu.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr MenuId kModeMenu{20653};
constexpr TextId kCannotActivate{1224};
constexpr TextId kLevelNeedsLevellingMode{4394};
constexpr TextId kUnknownInstrument{5156};

OperatingMode& CurrentMode() {
  return GetSettings().m_general.operatingMode;
}

QString& SavedInstrumentName(OperatingMode mode) {
  return mode == OperatingMode::Levelling ? GetSettings().m_level.name : GetSettings().m_instrumentName;
}

bool SetActiveInstrument(const QString& name) {
  return static_cast<bool>(iSetActiveInstrument(name, GetSettings().m_logInstrumentCommunication));
}

void UseInstrument(QString name, OperatingMode mode) {
  if (!ActivateInstrument(name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kCannotActivate, name), MessageStyle::Error);
    name = iGetDefaultInstrumentName();
    SetActiveInstrument(name);
  }
  SavedInstrumentName(mode) = name;
}

bool IsOffered(const CInstHeader& instrument) {
  return instrument.GetType() != InstType::Level || CurrentMode() == OperatingMode::Levelling;
}

/// The receiver stops its logging and lets its corrections go only with the surveyor's consent; false when the
/// surveyor keeps either.
bool ReceiverLetsGo(ReceiverHandle receiver) {
  if (rtkStopLoggingPromptOnInstrumentSwitch(receiver) != rtkReceiverError::Ok) return false;
  bool stopped = false;
  return rtkStopCorrectionsPromptOnInstrumentSwitch(receiver, stopped) == rtkReceiverError::Ok;
}

/// An instrument that competes with the receiver for its cable port gives way, without a question.
void ReleaseInstrumentSharingLink(const QString& receiver) {
  if (DevicesShareSerialLink(receiver, iGetActiveInstrumentName())) iDeactivateInstrument(iGetInstrument());
}

constexpr int kDeviceCommands = kLastDeviceCommand - kFirstDeviceCommand + 1;

/// The registered receiver at the index, the library's own last; null past the last.
const CInstHeader* ReceiverAt(int index) {
  return index >= 0 ? rtkGetInstrumentHeader(index) : nullptr;
}

void AppendDevice(Menu& menu, int index, const CInstHeader& device) {
  const ControlId command{kFirstDeviceCommand + index};
  menu.AppendItem(command, device.GetUserAssignedName());
  if (device.GetActive() == InstStates::Active) menu.CheckItem(command);
}

void AppendDevices(Menu& menu) {
  if (CurrentMode() == OperatingMode::Gnss) {
    for (int index = 0; index < kDeviceCommands; ++index) {
      const CInstHeader* receiver = ReceiverAt(index);
      if (!receiver) break;
      AppendDevice(menu, index, *receiver);
    }
    return;
  }
  const int count = std::min(iGetNumberOfRegisteredInstruments(), kDeviceCommands);
  for (int index = 0; index < count; ++index) {
    const CInstHeader* instrument = iGetInstrumentHeader(index);
    if (instrument && IsOffered(*instrument)) AppendDevice(menu, index, *instrument);
  }
}

/// A receiver that cannot be activated is reported, and the library's own takes its place.
void UseReceiver(const QString& name) {
  if (ActivateReceiver(name)) return;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(FormatResourceStringValue(kCannotActivate, name), MessageStyle::Error);
  GetSettings().SetActiveReceiverName(rtkGetDefaultInstrumentName());
  // Failing too, it leaves no receiver active, which the receiver screens then show; the first failure was told.
  std::ignore = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
}

/// The receiver at the index becomes the one in use, once the one in use has agreed to stop.
void SelectReceiver(int index) {
  const CInstHeader* receiver = ReceiverAt(index);
  if (!receiver) return;
  const QString name = receiver->GetUserAssignedName();
  if (const QString active = rtkGetActiveInstrumentName(); active.compare(name, Qt::CaseInsensitive) != 0) {
    if (!ReceiverLetsGo(rtkGetInstrument(active))) return;
  }
  if (!ActivateReceiver(name)) return;
  // The receiver checks its settings for a plain survey; no setup screen keeps another survey type.
  int surveyType = 0;
  std::ignore = rtkCheckAndCorrectRxSettings(rtkGetInstrument({}), surveyType);
}

}  // namespace

void RepairSavedDeviceNames() {
  for (QString* name : {&GetSettings().m_instrumentName, &GetSettings().m_level.name}) {
    if (name->isEmpty() || !iGetInstrument(*name)) *name = iGetDefaultInstrumentName();
  }
  const QString receiver = GetSettings().GetActiveReceiverName();
  if (receiver.isEmpty() || !rtkGetInstrument(receiver))
    GetSettings().SetActiveReceiverName(rtkGetDefaultInstrumentName());
}

void ActivateSavedDevices() {
  ActivateSavedReceiver();
  if (CurrentMode() != OperatingMode::Gnss) ActivateSavedInstrument();
}

bool ActivateSavedReceiver() {
  const QString receiver = GetSettings().GetActiveReceiverName();
  ReleaseInstrumentSharingLink(receiver);
  return rtkSetActiveInstrument(receiver) != nullptr;
}

bool ActivateSavedInstrument() {
  iEnableRemoteControl(true);
  iForceFastConnect();
  const bool isActive = SetActiveInstrument(SavedInstrumentName(CurrentMode()));
  if (isActive) {
    GetJobDocument()->GetCurrentSetup().GetTargetStore().ApplyCurrentTarget();
  } else {
    iSetMarlinBluetoothAddress(GetGlobals().m_bluetooth.marlinAddress, GetGlobals().m_bluetooth.marlinPin);
    GetSettings().m_instrumentName = GetSettings().m_level.name = iGetDefaultInstrumentName();
    SetActiveInstrument(iGetDefaultInstrumentName());
  }
  iClearFastConnect();
  return isActive;
}

bool ActivateInstrument(const QString& name) {
  if (iGetActiveInstrumentName().compare(name, Qt::CaseInsensitive) == 0 && iGetInstrument(name)) return true;
  const QString receiver = rtkGetActiveInstrumentName();
  if (!receiver.isEmpty() && DevicesShareSerialLink(receiver, name)) {
    if (!ReceiverLetsGo(rtkGetInstrument(receiver))) return false;
    rtkDeactivateInstrument(receiver);
  }
  if (!SetActiveInstrument(name)) return false;
  iForceFastConnect();
  CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  // The kind of target the new instrument is set to chooses the current target, which it then measures to with its
  // constant and height; one that cannot say keeps the current target. The store tells the surveyor when the
  // instrument does not measure to the target's kind, and nothing more is owed.
  std::ignore = targets.SyncWithInstrument();
  std::ignore = targets.ApplyCurrentTarget();  // as above: the store tells of a kind not measured to
  iClearFastConnect();
  return true;
}

bool ActivateReceiver(const QString& name) {
  if (rtkGetActiveInstrumentName() == name) return rtkGetInstrument(name) != nullptr;
  ReleaseInstrumentSharingLink(name);
  if (!rtkSetActiveInstrument(name)) return false;
  GetSettings().SetActiveReceiverName(name);
  return true;
}

void SwitchOperatingMode(OperatingMode mode) {
  // Leaving GNSS mode for an instrument on the receiver's link, or for the total station alone, the surveyor may keep
  // the receiver working, and the mode then stays as it is.
  if (const QString receiver = rtkGetActiveInstrumentName();
      CurrentMode() == OperatingMode::Gnss && mode != OperatingMode::Gnss && !receiver.isEmpty()) {
    const bool asked =
        mode == OperatingMode::ConventionalOnly || DevicesShareSerialLink(receiver, iGetActiveInstrumentName());
    if (asked && !ReceiverLetsGo(rtkGetInstrument(receiver))) return;
  }
  if (mode != OperatingMode::Gnss) {
    UseInstrument(SavedInstrumentName(mode), mode);
  } else {
    if (CurrentMode() == OperatingMode::Conventional && iGetCaps(iGetInstrument(), InstCaps::LaserPointer))
      iLaserPointer(iGetInstrument(), ICLaserPointer::Off);
    // An instrument on the receiver's link gives way to it.
    UseReceiver(GetSettings().GetActiveReceiverName());
  }
  CurrentMode() = mode;
}

void SelectDevice(int index) {
  if (CurrentMode() == OperatingMode::Gnss) return SelectReceiver(index);
  if (index < 0 || index >= iGetNumberOfRegisteredInstruments()) return;
  const CInstHeader* instrument = iGetInstrumentHeader(index);
  if (instrument && IsOffered(*instrument)) {
    UseInstrument(instrument->GetUserAssignedName(), CurrentMode());
  } else {
    MessageBoxById(instrument ? kLevelNeedsLevellingMode : kUnknownInstrument);
  }
}

void FillModeMenu(Menu& menu) {
  AppendDevices(menu);
  if (const LayoutNode* modes = LoadMenuLayout(kModeMenu)) menu.AppendItems(*modes);
  for (const ModeCommand& item : kModeCommands) {
    if (item.mode != CurrentMode()) continue;
    menu.SetItemText(item.command, LoadResourceString(item.name));
    menu.CheckItem(item.command);
    menu.EnableItem(item.command, false);
  }
}

}  // namespace corvane
