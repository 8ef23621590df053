#pragma once

#include "csmanager/namespace.h"

namespace csmanager {

/// What a pane of the manager lists.
enum class tListMode : int {
  Nothing = 0,
  Ellipsoids = 1,
  DatumGroups = 2,
  DatumMethods = 3,
  GeoidModels = 4,
  ZoneGroups = 5,
  Zones = 6,
  Sites = 7,
};

/// What a pane is told when another pane or the document changes something.
enum class tViewHint : int {
  DeleteContents = 0,
  DatumGroupSelected = 8,
  ZoneGroupSelected = 9,
  AppendRecord = 13,
  AppendDatumMethod = 14,
  HiddenRecordsShown = 17,
  Refresh = 18,
  DatumGroupVisibilityChanged = 19,
  DatumGroupEmptied = 20,
};

/// The tabs of the main window, in order: coordinate systems, sites, datum transformations, ellipsoids, geoid models.
inline constexpr int kTabCount = 5;

/// The left pane's list for a tab; nothing for a number outside the tabs.
constexpr tListMode LeftModeOfTab(int tab) {
  constexpr tListMode kModes[kTabCount] = {tListMode::ZoneGroups, tListMode::Sites, tListMode::DatumGroups,
                                           tListMode::Ellipsoids, tListMode::GeoidModels};
  return tab >= 0 && tab < kTabCount ? kModes[tab] : tListMode::Nothing;
}

/// The right pane's list for a tab: the members of the group chosen on the left, for the two grouped kinds.
constexpr tListMode RightModeOfTab(int tab) {
  if (tab == 0) return tListMode::Zones;
  if (tab == 2) return tListMode::DatumMethods;
  return tListMode::Nothing;
}

}  // namespace csmanager
