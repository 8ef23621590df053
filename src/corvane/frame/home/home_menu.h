#pragma once

#include <array>
#include <optional>
#include <vector>

#include "corvane/namespace.h"
#include "platform/ui/command.h"

namespace corvane {

inline constexpr int kGridRows = 5;
inline constexpr int kGridColumns = 2;
inline constexpr int kItemsPerPage = kGridRows * kGridColumns;

/// The number of a set of home pages in the file.
enum class HomeMenuMode { Conventional = 0, Gnss = 1, Levelling = 2 };

/// The home screens as the surveyor arranged them, kept in HomeScreen.ini. Each kind of survey has one to four whole
/// pages of slots. Reading and editing concern those of the present operating mode.
class CHomeMenu {
 public:
  static constexpr int kMaxPages = 4;
  static constexpr ControlId kEmptySlot{0};
  static constexpr char kFileName[] = "HomeScreen.ini";

  /// A set that the file lacks gets its defaults, and a command that no menu has leaves its slot empty.
  void Load();
  bool Save() const;
  void ResetToDefaults();

  [[nodiscard]] static HomeMenuMode GetCurrentMode();
  [[nodiscard]] const std::vector<ControlId>& GetCurrentMenu() const;
  [[nodiscard]] int GetPageCount() const;
  [[nodiscard]] bool IsPageEmpty(int page) const;

  /// Pushes the commands from the slot up to the next empty one along, onto a new page if need be. `source` is the slot
  /// that the command leaves. Without room nothing changes.
  bool PlaceCommand(int slot, ControlId command, std::optional<int> source = {});
  void ClearSlot(int slot);
  bool InsertPage(int page);
  bool DeletePage(int page);

 private:
  [[nodiscard]] std::vector<ControlId>& Slots();

  std::array<std::vector<ControlId>, 3> m_sets;
};

}  // namespace corvane
