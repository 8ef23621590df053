/*
 * Fills a settings page's option list with the switches that suit the operating mode, which is
 * read from the settings once per call.
 */
#include "corvane/settings/ui/option_rows.h"

#include "corvane/controls/small_controls.h"
#include "corvane/settings/settings.h"

namespace corvane {

bool IsListedIn(ListedIn listed, OperatingMode mode) {
  switch (listed) {
    case ListedIn::EveryMode:
      return true;
    case ListedIn::ConventionalModes:
      return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
    case ListedIn::Levelling:
      return mode == OperatingMode::Levelling;
    case ListedIn::Gnss:
      return mode == OperatingMode::Gnss;
  }
  // Reached only by a value outside the enumeration, which is then listed in no mode.
  return false;
}

void AddOptionRows(COptionListCtrl& list, std::span<const OptionRow> rows) {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  for (const OptionRow& row : rows) {
    if (IsListedIn(row.listed, mode)) list.AddOptionById(row.text, Param(row.flag));
  }
}

}  // namespace corvane
