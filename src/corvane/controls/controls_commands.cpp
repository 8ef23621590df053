#include "corvane/controls/controls_commands.h"

#include "corvane/controls/calculator/calculator.h"
#include "corvane/controls/instrument_hot_keys.h"
#include "corvane/format/ui/arch_unit_conv.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kCalculator{32843};
constexpr ControlId kQuickPickCalculator{32944};
constexpr ControlId kFeetAndInches{33155};

/// Each instrument key says in GNSS mode why it does nothing, all but the compensator's second key, which keeps quiet.
struct HotKey {
  ControlId command;
  HotKeyAction action;
  TextId refusalWithGnss;
};

constexpr TextId kNeedsTotalStation{5562};
constexpr HotKey kHotKeys[] = {
    {ControlId{32946}, HotKeyAction::InstrumentSettings, TextId{3023}},
    {ControlId{33153}, HotKeyAction::Compensator, kNeedsTotalStation},
    {ControlId{33162}, HotKeyAction::CompensatorOnCall, TextId{}},
    {ControlId{33163}, HotKeyAction::Search, kNeedsTotalStation},
    {ControlId{33141}, HotKeyAction::SearchWhenIdle, kNeedsTotalStation},
    {ControlId{33140}, HotKeyAction::Stop, kNeedsTotalStation},
    {ControlId{33134}, HotKeyAction::TrackLightOn, kNeedsTotalStation},
    {ControlId{33135}, HotKeyAction::TrackLightOff, kNeedsTotalStation},
};

/// In place of the operating mode's own refusal.
bool RefuseWithGnss(const HotKey& key) {
  if (GetSettings().m_general.operatingMode != OperatingMode::Gnss) return false;
  if (key.refusalWithGnss) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(key.refusalWithGnss);
  }
  return true;
}

/// What keeps an action from starting, which it then tells the surveyor itself.
bool IsHeldBack(HotKeyAction action) {
  const InstrumentHandle instrument = iGetInstrument();
  switch (action) {
    case HotKeyAction::InstrumentSettings:
      for (const auto& [capability, refusal] :
           {std::pair{InstCaps::HasNoSettings, TextId{2874}}, std::pair{InstCaps::SettingsUnavailable, TextId{5508}}}) {
        if (!iGetCaps(instrument, capability)) continue;
        MessageBoxById(refusal);
        return true;
      }
      return false;
    case HotKeyAction::Search:
      // A search would break into the measurement or turn that is running.
      return iWaitingForAsyncOp(instrument);
    default:
      return false;
  }
}

}  // namespace

void RegisterControlCommands(CommandTable& commands) {
  commands.AddScreen<CCalculator>(kCalculator);
  commands.AddScreen<CCalculator>(kQuickPickCalculator);
  commands.AddScreen<CArchUnitConv>(kFeetAndInches);
  for (const HotKey& key : kHotKeys) {
    commands.Add(key.command, [key] {
      if (!RefuseWithGnss(key) && !IsHeldBack(key.action)) RunHotKeyAction(key.action);
    });
  }
}

}  // namespace corvane
