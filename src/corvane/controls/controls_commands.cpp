#include "corvane/controls/controls_commands.h"

#include "corvane/controls/calculator/calculator.h"
#include "corvane/controls/instrument_hot_keys.h"
#include "corvane/format/ui/arch_unit_conv.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kCalculator{32843};
constexpr ControlId kQuickPickCalculator{32944};
constexpr ControlId kFeetAndInches{33155};

struct HotKey {
  ControlId command;
  HotKeyAction action;
};

constexpr HotKey kHotKeys[] = {
    {ControlId{32946}, HotKeyAction::InstrumentSettings}, {ControlId{33153}, HotKeyAction::Compensator},
    {ControlId{33162}, HotKeyAction::Compensator},        {ControlId{33163}, HotKeyAction::Search},
    {ControlId{33141}, HotKeyAction::SearchWhenIdle},     {ControlId{33140}, HotKeyAction::Stop},
    {ControlId{33134}, HotKeyAction::TrackLightOn},       {ControlId{33135}, HotKeyAction::TrackLightOff},
};

}  // namespace

void RegisterControlCommands(CommandTable& commands) {
  commands.AddScreen<CCalculator>(kCalculator);
  commands.AddScreen<CCalculator>(kQuickPickCalculator);
  commands.AddScreen<CArchUnitConv>(kFeetAndInches);
  for (const auto& [command, action] : kHotKeys) {
    commands.Add(command, [action] { RunHotKeyAction(action); }).ChecksMode();
  }
}

}  // namespace corvane
