#pragma once

#include <array>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "platform/ui/command.h"

namespace corvane {

/// A command that the quick-pick menu can offer, with its caption, and the group and place it has among the
/// candidates.
struct CQuickPickItem {
  QString caption;
  ControlId command{};
  int group = 0;
  int index = 0;
};

/// The commands that can become quick picks, in the groups of the command table: program and tools, job and data,
/// coordinate geometry, curves and roads, conventional routines, instrument, GNSS, coordinate systems, staking,
/// levelling and surfaces. Only commands that a menu names are candidates, with the menu's caption.
class CPotentialQuickPicks {
 public:
  static constexpr int kGroupCount = 11;

  CPotentialQuickPicks();

  [[nodiscard]] const std::vector<CQuickPickItem>& Group(int group) const { return m_groups.at(group); }
  /// The first candidate of the command, searching the groups in order; null for none.
  [[nodiscard]] const CQuickPickItem* Find(ControlId command) const;

 private:
  std::array<std::vector<CQuickPickItem>, kGroupCount> m_groups;
};

}  // namespace corvane
