#pragma once

#include <span>

#include "corvane/namespace.h"
#include "corvane/settings/settings_groups.h"

namespace corvane {

class COptionListCtrl;

/// The operating modes in which a switch of a settings page is offered.
enum class ListedIn { EveryMode, ConventionalModes, Levelling, Gnss };

/// One switch of a settings page's option list, ticked while its flag is set.
struct OptionRow {
  TextId text;
  bool* flag;
  ListedIn listed = ListedIn::EveryMode;
};

[[nodiscard]] bool IsListedIn(ListedIn listed, OperatingMode mode);

/// Adds the rows offered in the current operating mode, in their order.
void AddOptionRows(COptionListCtrl& list, std::span<const OptionRow> rows);

}  // namespace corvane
