#pragma once

#include <QFileInfo>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/record_editors.h"
#include "cscore/entries/record_array.h"
#include "cscore/records/records_kit.h"
#include "platform/system/registry.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace cscore {

/// A document whose records the tests add before `Open`, with the editors installed and an empty resource
/// directory in the test's home.
class EditorsTest : public testing::Test {
 protected:
  EditorsTest() {
    directory = QFileInfo(test::WriteFile("geodata/readme.txt", "")).path();
    EXPECT_TRUE(platform::Registry::User().Set(kShareSettingsKey, "CurrentGeoDataDirectory", directory));
    EXPECT_TRUE(GetAppManager().Initialise());
    InstallRecordEditors();
    // The sheets' name fields and the ellipsoid's derived values act on focus changes.
    surveyor.ActivateEachDialog();
  }
  ~EditorsTest() override {
    for (const tKindGroup group : {tKindGroup::Ellipsoid, tKindGroup::Geoid, tKindGroup::DatumMethod,
                                   tKindGroup::ZoneGroup, tKindGroup::Zone, tKindGroup::Site}) {
      SetRecordEditor(group, nullptr);
    }
  }

  template <class Kind>
  Kind* Add(std::unique_ptr<Kind> record) {
    return static_cast<Kind*>(database->AddRecord(std::move(record)));
  }
  void Open() {
    document.SetDatabase(std::move(database));
    document.BuildRecordLists();
  }
  CVARNURecord& EntryOf(const tGeolibDatabaseRecord* record) { return *document.EntryOf(record); }
  /// A file of the resource directory.
  static void AddResourceFile(const QString& name) { test::WriteFile("geodata/" + name, "file"); }

  QString directory;
  test::Surveyor surveyor;
  CVARNUDoc document;
  std::unique_ptr<tGeolibDatabase> database = std::make_unique<tGeolibDatabase>();
};

}  // namespace cscore
