#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// What the note screen and the point list remember in the profile from one opening to the next: the order of the
/// past notes and the tab last shown, and the point list's filter and kind of search. Each is a position in the list
/// that offers it.
struct EditorScreenValues {
  int noteSortOrder = 0;
  int noteTab = 0;
  int lastSearchType = 1;
  int pointFilterType = 0;
};

/// The values last used, which `RememberEditorScreens` has read and written with the globals.
[[nodiscard]] EditorScreenValues& RememberedEditorScreens();
/// Has the values read and written with the globals.
void RememberEditorScreens();

}  // namespace corvane
