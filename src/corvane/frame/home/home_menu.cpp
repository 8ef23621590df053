/*
 * Holds the home screens as one flat vector of command ids per survey mode and moves them to and
 * from an ini file. Slot n lies on page n / kItemsPerPage, and every edit keeps the length a whole
 * number of pages, on which the page arithmetic relies. Edits change memory only until Save is
 * called, whereas ResetToDefaults saves by itself. The mode is read from the settings at each
 * call, so the same call reaches another set after a mode change.
 */
#include "corvane/frame/home/home_menu.h"

#include <algorithm>

#include "corvane/frame/home/menu_map.h"
#include "corvane/settings/settings.h"
#include "framework/settings/ini_file.h"
#include "framework/system/main_window.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr int kMaxSlots = CHomeMenu::kMaxPages * kItemsPerPage;
constexpr int kEndOfSet = -1;

/// By HomeMenuMode.
constexpr int kDefaultPages[][kItemsPerPage] = {
    {33233, 32769, 32815, 0, 32822, 32775, 32894, 0, 32816, 32817},
    {32850, 33265, 32848, 33184, 0, 32775, 32894, 0, 32816, 32817},
    {33099, 33096, 33097, 33173, 32822, 32775, 32894, 0, 0, 0},
};

QString SectionOf(std::size_t set) {
  return "HomeScreen" + QString::number(set);
}

QString KeyOf(std::size_t slot) {
  return "Slot" + QString::number(slot);
}

std::vector<ControlId> BuildDefault(std::size_t set) {
  std::vector<ControlId> page;
  for (const int command : kDefaultPages[set]) page.push_back(ControlId{command});
  return page;
}

std::vector<ControlId> LoadMode(const CIniFile& file, std::size_t set) {
  std::vector<ControlId> commands;
  while (commands.size() < kMaxSlots) {
    const int stored = file.GetInt(SectionOf(set), KeyOf(commands.size()), kEndOfSet);
    // The first missing key ends the set, while a stored 0 is an empty slot and reading goes on.
    if (stored == kEndOfSet) break;
    // An unknown id comes back as a default item, whose command is 0, the same value as
    // kEmptySlot.
    commands.push_back(CMenuMap::Instance().GetCommand(ControlId{stored}).command);
  }
  // The padding below would leave an empty set without any page, since 0 is already a multiple of
  // 10. A set of 13 is padded to 20.
  if (commands.empty()) return BuildDefault(set);
  while (commands.size() % kItemsPerPage != 0) commands.push_back(CHomeMenu::kEmptySlot);
  return commands;
}

}  // namespace

void CHomeMenu::Load() {
  CIniFile file(kFileName);
  if (!FileExists(file.GetPath()) || !file.Open()) return ResetToDefaults();
  for (std::size_t set = 0; set < m_sets.size(); ++set) m_sets[set] = LoadMode(file, set);
}

bool CHomeMenu::Save() const {
  CIniFile file(kFileName);
  if (!file.OpenEmpty()) return false;
  for (std::size_t set = 0; set < m_sets.size(); ++set) {
    for (std::size_t slot = 0; slot < m_sets[set].size(); ++slot) {
      file.WriteInt(SectionOf(set), KeyOf(slot), static_cast<int>(m_sets[set][slot]));
    }
  }
  return file.Close();
}

void CHomeMenu::ResetToDefaults() {
  for (std::size_t set = 0; set < m_sets.size(); ++set) m_sets[set] = BuildDefault(set);
  Save();
}

HomeMenuMode CHomeMenu::GetCurrentMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  if (mode == OperatingMode::Gnss) return HomeMenuMode::Gnss;
  return mode == OperatingMode::Levelling ? HomeMenuMode::Levelling : HomeMenuMode::Conventional;
}

const std::vector<ControlId>& CHomeMenu::GetCurrentMenu() const {
  return m_sets[static_cast<std::size_t>(GetCurrentMode())];
}

std::vector<ControlId>& CHomeMenu::Slots() {
  return m_sets[static_cast<std::size_t>(GetCurrentMode())];
}

int CHomeMenu::GetPageCount() const {
  return static_cast<int>(GetCurrentMenu().size()) / kItemsPerPage;
}

bool CHomeMenu::IsPageEmpty(int page) const {
  const auto first = GetCurrentMenu().begin() + page * kItemsPerPage;
  return std::count(first, first + kItemsPerPage, kEmptySlot) == kItemsPerPage;
}

bool CHomeMenu::PlaceCommand(int slot, ControlId command, std::optional<int> source) {
  std::vector<ControlId> changed = Slots();
  if (slot < 0 || slot >= std::ssize(changed)) return false;
  // The source is freed before the search, so a move from slot 5 to slot 2 with no gap between
  // them shifts only slots 2 to 4.
  if (source) changed.at(*source) = kEmptySlot;

  const auto gap = std::find(changed.begin() + slot, changed.end(), kEmptySlot);
  if (gap != changed.end()) {
    changed.erase(gap);
  } else if (GetPageCount() < kMaxPages) {
    // Nine empty slots and the command inserted below make one page. With 10 full slots the length
    // goes to 19 and then 20, and the last command moves to the new page.
    changed.insert(changed.end(), kItemsPerPage - 1, kEmptySlot);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  // The erased gap was at or behind the slot, so the index still fits and commands beyond the gap
  // keep their places.
  changed.insert(changed.begin() + slot, command);
  Slots() = std::move(changed);
  return true;
}

void CHomeMenu::ClearSlot(int slot) {
  Slots().at(slot) = kEmptySlot;
}

bool CHomeMenu::InsertPage(int page) {
  // A page equal to the count is allowed and appends.
  if (GetPageCount() >= kMaxPages || page < 0 || page > GetPageCount()) return false;
  Slots().insert(Slots().begin() + page * kItemsPerPage, kItemsPerPage, kEmptySlot);
  return true;
}

bool CHomeMenu::DeletePage(int page) {
  if (GetPageCount() <= 1 || page < 0 || page >= GetPageCount()) return false;
  const auto first = Slots().begin() + page * kItemsPerPage;
  Slots().erase(first, first + kItemsPerPage);
  return true;
}

}  // namespace corvane
