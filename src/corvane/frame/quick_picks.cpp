/*
 * Keeps the quick-pick list in the profile and turns it into menu items. Load and Save share the
 * section and key names built by Section and KeyOf, while FillMenu filters the list in memory and
 * leaves it unchanged.
 */
#include "corvane/frame/quick_picks.h"

#include <algorithm>
#include <tuple>

#include "corvane/features/ui/quick_pick_candidates.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/home/menu_map.h"
#include "corvane/frame/operating_modes.h"
#include "corvane/settings/settings.h"
#include "framework/system/profile.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "platform/system/registry.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr ControlId kEditor{33102};
constexpr ControlId kStop{33140};
constexpr ControlId kSearch{33141};
constexpr ControlId kInstrumentPower{33167};
constexpr ControlId kCollimation{33459};
constexpr TextId kEditQuickPicks{4108};
constexpr TextId kSwitchOff{4477};
constexpr TextId kConnect{4503};

constexpr int kBrandWithPowerSwitch = 15;
constexpr InstCaps kTracksWithoutLock{76};

constexpr int kDefaults[] = {101,   32948, 32945, 32944, 32781, 32947, 33240,
                             33268, 33152, 32946, 33459, 33140, 33141, 33167};

// The name is worked out afresh at each call from the mode and language. After either changes,
// Load must run before Save, or the old list is written under the new name.
QString Section() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  if (mode == OperatingMode::Gnss) return "QuickPickById_GNSS_" + GetCurrentLanguage();
  return (mode == OperatingMode::Levelling ? "QuickPickById_LEV_" : "QuickPickById_") + GetCurrentLanguage();
}

// Keys count from one with two digits: index 0 gives "01" and index 9 gives "10".
QString KeyOf(std::size_t index) {
  return QString::number(index + 1).rightJustified(2, '0');
}

bool SuitsInstrument(ControlId command) {
  const auto can = [](InstCaps capability) { return iGetCaps(iGetInstrument(), capability) != 0; };
  if (command == kStop) return can(InstCaps::AutoLock) || can(kTracksWithoutLock);
  // The inner call chooses which capability to ask for: kTracksWithoutLock for an instrument with
  // SmartConnection, AutoLock for the others.
  if (command == kSearch) return can(can(InstCaps::SmartConnection) ? kTracksWithoutLock : InstCaps::AutoLock);
  if (command == kCollimation) return can(InstCaps::Collimates);
  if (command != kInstrumentPower) return true;
  const CInstHeader* instrument = iGetInstrumentHeader();
  return instrument && instrument->GetInstBrand() == kBrandWithPowerSwitch && instrument->GetModel() == 0;
}

}  // namespace

void CQuickPicks::Load() {
  m_commands.clear();
  const CPotentialQuickPicks candidates;
  // The first missing or zero entry ends the list, so the keys must have no gap: without "03",
  // "04" is not read. A stored command that is no longer a candidate is skipped and reading goes
  // on.
  for (std::size_t index = 0; const int stored = GetProfileInt(Section(), KeyOf(index), 0); ++index) {
    if (candidates.Find(ControlId{stored})) m_commands.push_back(ControlId{stored});
  }
  if (m_commands.empty()) SetDefaults();
}

void CQuickPicks::SetDefaults() {
  m_commands.clear();
  for (const int command : kDefaults) m_commands.push_back(ControlId{command});
}

bool CQuickPicks::Save() const {
  Registry::Batch batch(Registry::User());
  // The old section goes first, because a list cut from five picks to three would otherwise leave
  // "04" and "05" behind for Load to read.
  bool isWritten = DeleteProfileSection(Section());
  for (std::size_t index = 0; index < m_commands.size(); ++index) {
    isWritten &= WriteProfileInt(Section(), KeyOf(index), static_cast<int>(m_commands[index]));
  }
  // Commit stands first so that it runs even after a failed write, which still makes the result
  // false.
  return batch.Commit() && isWritten;
}

void CQuickPicks::Introduce(ControlId command) {
  if (std::ranges::count(m_commands, command) > 0) return;
  m_commands.push_back(command);
  // The new pick is in the menu now; should it not be kept, it is introduced again at the next start.
  std::ignore = Save();
}

void CQuickPicks::FillMenu(Menu& menu, const CommandTable& table) const {
  for (const ControlId command : m_commands) {
    // Unsuitable picks are left out altogether; a suitable one that the table lacks is shown
    // disabled.
    if (!CheckOperatingMode(command, Refusal::Silent) || !SuitsInstrument(command)) continue;
    MenuItem item = CMenuMap::Instance().GetCommand(command);
    if (command == kInstrumentPower)
      item.text = LoadResourceString(iCheckPowerOn(iGetInstrument()) ? kSwitchOff : kConnect);
    menu.AppendItem(command, item.text, LoadIcon(item.icon)).setEnabled(table.Has(command));
  }
  menu.addSeparator();
  menu.AppendItem(kEditor, LoadResourceString(kEditQuickPicks)).setEnabled(table.Has(kEditor));
}

}  // namespace corvane
