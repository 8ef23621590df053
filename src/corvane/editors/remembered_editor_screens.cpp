/*
 * Holds one set of editor screen choices for the whole program and registers it to be exchanged
 * with the profile. Screens change the values through the returned reference, so there is no
 * separate step to save them.
 */
#include "corvane/editors/remembered_editor_screens.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// The key names tie the values to saved profiles; under a changed key an older setting is no
// longer found.
void Exchange(const ProfileSection& section, EditorScreenValues& values) {
  section.Exchange("NoteRecordSortOrder", values.noteSortOrder);
  section.Exchange("NoteTabOrder", values.noteTab);
  section.Exchange("LastSearchType", values.lastSearchType);
  section.Exchange("PointFilterType", values.pointFilterType);
}

}  // namespace

EditorScreenValues& RememberedEditorScreens() {
  static framework::RunMemory<EditorScreenValues> values;
  return *values;
}

void RememberEditorScreens() {
  RememberWithTheGlobals("editor screens", {.exchange = [](const ProfileSection& section) {
                           Exchange(section, RememberedEditorScreens());
                         }});
}

}  // namespace corvane
