/*
 * Follows projection and shift grids from an ASCII file through the import dialog into the
 * resource directory, and from there into a zone record. The sheet tests queue the messages and
 * dialogs first, since Edit and the import buttons run them as they come up. One test reads the
 * written grid back through the geodesy library, and the last two use the import component and the
 * import dialog on their own.
 */
#include <numbers>

#include "cscore/editors/projection_grid_files.h"
#include "cscore/editors/ui/editors_kit.h"
#include "cscore/editors/ui/zone/edit_create_grid_file.h"
#include "cscore/editors/ui/zone/edit_grid_pages.h"
#include "geodesy/grid_file.h"
#include "platform/system/components.h"

namespace cscore {
namespace {

constexpr DialogId kSheetLayout{100};
constexpr DialogId kImportLayout{2258};
constexpr ControlId kTabs{101};
constexpr ControlId kGridList{1036};
constexpr ControlId kGridImport{1035};
constexpr ControlId kShiftList{1048};
constexpr ControlId kShiftImport{1049};
constexpr ControlId kSouth{1106};
constexpr ControlId kWest{1108};
constexpr ControlId kAsciiFile{1039};
constexpr ControlId kGridName{1040};
constexpr ControlId kDescription{1041};
constexpr TextId kFileNotAccessible{170};
constexpr TextId kUnreadableGrid{361};
constexpr TextId kOverwriteGrid{362};
constexpr TextId kOtherOrientation{368};
constexpr TextId kGridNameInvalid{360};

constexpr double kDegree = std::numbers::pi / 180;

/// Four nodes over one degree, with northings growing southwards.
constexpr char kTownGrid[] = "# Town grid\n48 49 10 11 2 2\n1 0\n0 0\n0 74000\n111000 0\n111000 74000\n";
/// Shifts over 100 km, in the usual orientation.
constexpr char kShiftGrid[] = "0 100000 0 100000 2 2\n0 0\n0 -2\n0 -2\n1 -2\n1 -2\n";

class GridPagesTest : public EditorsTest {
 protected:
  GridPagesTest() {
    auto* ellipsoid = Add(std::make_unique<tEllipsoidRecord>(SystemIdentity("WGS 1984", 1), 6378137.0, 6356752.3));
    Add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 2), true, ellipsoid}));
    // Kept in a member because the test of the shift grid builds a zone of its own in the same
    // group.
    group = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Local"), tAziParameters()));
    grid = Add(std::make_unique<tGridProjectionZoneRecord>());
    grid->SetName("Town");
    grid->SetExportName("Town");
    grid->SetZoneGroup(group);
    // No file of this name is written, so opening the sheet with this record reports it as missing
    // unless a test changes the name.
    grid->m_CombinedGridFile = "old.pjg";
    // The ASCII files lie outside the resource directory, so the lists do not show them. Their
    // text gives south, north, west and east, the two counts, two orientation flags and then a
    // pair of values for each node: 48 49 10 11 2 2 needs 2 * 2 = 4 pairs.
    asciiFile = test::WriteFile("town.txt", kTownGrid);
    shiftFile = test::WriteFile("shift.txt", kShiftGrid);
  }

  /// The import dialog, as the surveyor fills it in, before the import is asked for.
  void ExpectImport(const QString& file, const QString& name) {
    // The file and name are captured by copy because the script runs after this function has
    // returned, when references to its arguments could be dead.
    surveyor.Expect(kImportLayout, [this, file, name] {
      surveyor.Type(kAsciiFile, file);
      surveyor.Type(kGridName, name);
      surveyor.Ok();
    });
  }

  tZoneGroupRecord* group = nullptr;
  tGridProjectionZoneRecord* grid = nullptr;
  QString asciiFile;
  QString shiftFile;
};

TEST_F(GridPagesTest, AnImportedCombinedGridIsWrittenForTheProjectionAndGivesItsCoverageAndOrientation) {
  Open();
  surveyor.ExpectMessage("Cannot find the specified grid file (old.pjg).");
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    // Queued inside the sheet's script and ahead of the click, because the click does not return
    // until the import dialog is closed.
    surveyor.Expect(kImportLayout, [&] {
      EXPECT_TRUE(surveyor.IsVisible(kDescription));
      surveyor.Picture("cscore-import-ascii-grid");
      surveyor.Type(kAsciiFile, asciiFile);
      surveyor.Type(kGridName, "town");
      surveyor.Type(kDescription, "Town of 1998");
      surveyor.Ok();
    });
    surveyor.Click(kGridImport);
    // The typed name gets its extension and the new grid is chosen at once. The flags 1 0 in the
    // file tick south.
    EXPECT_EQ(surveyor.Text(kGridList), "town.pjg");
    EXPECT_TRUE(surveyor.IsChecked(kSouth));
    surveyor.Picture("cscore-zone-grid-projection");

    ExpectImport(asciiFile, "town");
    // The name is now in use, so the second import asks before overwriting. After No the list
    // still has its single entry.
    surveyor.ExpectMessage(kOverwriteGrid, framework::DialogResult::No);
    surveyor.Click(kGridImport);
    EXPECT_EQ(surveyor.Entries(kGridList), QStringList{"town.pjg"});
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(grid->m_CombinedGridFile, "town.pjg");
  EXPECT_EQ(grid->GetDefaultParameters().GetNorthingSouth(), 1);
  ASSERT_TRUE(grid->HasArea());
  // The file gives degrees, the record keeps radians: 49 becomes about 0.8552.
  EXPECT_NEAR(grid->GetArea().north, 49 * kDegree, 1e-12);
  EXPECT_NEAR(grid->GetArea().west, 10 * kDegree, 1e-12);

  // The combined file starts with a header, and the node tables are opened behind it. The callback
  // turns the bare name into a path in the resource directory.
  const auto tables =
      geodesy::GridPair::OpenBehindHeader("town.pjg", geodesy::kCombinedGridHeaderSize, [&](const std::string& name) {
        return std::optional(std::filesystem::path((directory + "/").toStdString() + name));
      });
  ASSERT_TRUE(tables);
  // At the middle of the cell the result is the mean of the four nodes: (0 + 0 + 111000 + 111000)
  // / 4 = 55500 north and (0 + 74000 + 0 + 74000) / 4 = 37000 east.
  const auto node = tables->Interpolate(48.5 * kDegree, 10.5 * kDegree);
  ASSERT_TRUE(node);
  EXPECT_NEAR(node->northing, 55500, 1e-6);
  EXPECT_NEAR(node->easting, 37000, 1e-6);
}

TEST_F(GridPagesTest, TheOlderPairOfFilesShowsOnlyItsNameAndTellsOfAMissingHalfOnce) {
  grid->m_UsesCombinedGridFile = false;
  grid->m_LatitudeGridFile = "old.lat";
  // Only the latitude half is written. The record names old.lat alone, and the longitude file is
  // looked for under the same name with .lon.
  AddResourceFile("old.lat");
  Open();
  surveyor.ExpectMessage("Cannot find the specified grid (old.lat and/or old.lon files).");
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    EXPECT_EQ(surveyor.Entries(kGridList), QStringList{"old"});
    EXPECT_FALSE(surveyor.IsEnabled(kGridList));
    // The missing half also blocks OK, so the sheet stays open and has to be cancelled.
    surveyor.ExpectMessage(kFileNotAccessible);
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(GridPagesTest, AGridThatCannotBeReadStaysChosenAndLeavesTheCoverage) {
  grid->m_CombinedGridFile = "town.pjg";
  grid->SetArea(true, {1, 2, 3, 4});
  AddResourceFile("broken.pjg");
  // An empty file is enough to open the sheet without a message, since at that point the grid only
  // has to exist. The content matters when a grid is chosen.
  test::WriteFile("geodata/town.pjg", "");
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    surveyor.ExpectMessage(kUnreadableGrid);
    surveyor.Choose(kGridList, "broken.pjg");
    EXPECT_EQ(surveyor.Text(kGridList), "broken.pjg");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(grid->m_CombinedGridFile, "broken.pjg");
  EXPECT_TRUE(grid->HasArea());
  // An unreadable grid has no coverage to offer, so the one set before stays, although the new
  // file name is stored.
  EXPECT_EQ(grid->GetArea(), (tArea{1, 2, 3, 4}));
}

TEST_F(GridPagesTest, AShiftGridOfAnotherOrientationIsTakenAfterAWarningAndNoneStoresNoName) {
  auto* zone = Add(std::make_unique<tTransverseMercatorZoneRecord>());
  zone->SetName("Gauss");
  zone->SetExportName("Gauss");
  zone->SetZoneGroup(group);
  zone->SetArea(true, {1, 2, 3, 4});
  zone->m_CentralLatitude = zone->m_CentralLongitude = zone->m_FalseNorthing = zone->m_FalseEasting = 0;
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    // The shift file has the flags 0 0, so ticking west makes the orientations differ and brings
    // the warning below. It is only a warning: the grid is still taken.
    surveyor.Click(kWest);
    surveyor.Choose(kTabs, "Shift grid");
    EXPECT_EQ(surveyor.Text(kShiftList), "None");
    ExpectImport(shiftFile, "valley");
    surveyor.ExpectMessage(kOtherOrientation);
    surveyor.Click(kShiftImport);
    EXPECT_EQ(surveyor.Entries(kShiftList), (QStringList{"None", "valley.sgf"}));
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(zone->GetShiftGridFile(), "valley.sgf");
  // Accepting the sheet with the new shift grid drops the coverage that the zone had.
  EXPECT_FALSE(zone->HasArea());

  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Shift grid");
    // None is an entry of the list and no file name; the record stores an empty string for it.
    surveyor.Choose(kShiftList, "None");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(zone->GetShiftGridFile(), "");

  // A grid read on a page and then cancelled leaves the coverage of the system as it was.
  zone->SetArea(true, {1, 2, 3, 4});
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Shift grid");
    // The first edit stored the west orientation in the zone, so choosing the same file again
    // warns again.
    surveyor.ExpectMessage(kOtherOrientation);
    surveyor.Choose(kShiftList, "valley.sgf");
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Cancel);
  EXPECT_TRUE(zone->HasArea());
  EXPECT_EQ(zone->GetArea(), (tArea{1, 2, 3, 4}));
}

TEST_F(GridPagesTest, AnAsciiGridWithBadNumbersOrTheWrongCountOfNodesIsRefused) {
  const auto component = platform::CreateComponent<IProjectionGridFile>(kCombinedProjectionGridId);
  ASSERT_TRUE(component);
  EXPECT_EQ(component->ImportAsciiFile(directory + "/missing.txt"), tGridResult::AsciiFileNotFound);
  // A directory exists but is no file to read, and gives the same answer as a missing one.
  EXPECT_EQ(component->ImportAsciiFile(directory), tGridResult::AsciiFileNotFound);
  // One fault each: a bound that is not a number, six values where 2 * 2 nodes need eight, south
  // equal to north, a word for a number, and a count of 2.5.
  const std::pair<const char*, const char*> refused[] = {
      {"nan.txt", "48 nan 10 11 2 2\n0 0\n0 0 0 0 0 0 0 0\n"},
      {"short.txt", "48 49 10 11 2 2\n0 0\n0 0 0 0 0 0\n"},
      {"flat.txt", "49 49 10 11 2 2\n0 0\n0 0 0 0 0 0 0 0\n"},
      {"words.txt", "48 49 ten 11 2 2\n0 0\n0 0 0 0 0 0 0 0\n"},
      {"half.txt", "48 49 10 11 2.5 2\n0 0\n0 0 0 0 0 0 0 0\n"},
  };
  for (const auto& [name, text] : refused) {
    EXPECT_EQ(component->ImportAsciiFile(test::WriteFile(name, text)), tGridResult::InvalidAsciiFormat) << name;
  }
  // None of the refused files left a grid behind to write, and the same component can still import
  // a good one afterwards.
  EXPECT_EQ(component->WriteGrid("none", false), tGridResult::NoGrid);
  EXPECT_EQ(component->ImportAsciiFile(asciiFile), tGridResult::Ok);
}

TEST_F(GridPagesTest, TheImportDialogWantsAnExistingFileAndAShortPlainGridName) {
  CEditCreateGridFile dialog(false);
  const auto result = surveyor.Run(dialog, [&] {
    surveyor.ExpectMessage(kFileNotAccessible);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kAsciiFile));
    surveyor.Type(kAsciiFile, directory);
    surveyor.Type(kGridName, "a-b c");
    // Characters that a grid name may not have, here the hyphen and the space, are dropped from
    // the field without a message.
    EXPECT_EQ(surveyor.Text(kGridName), "abc");
    // Nine characters are one too many; the eight of eightchr pass.
    surveyor.Type(kGridName, "ninechars");
    surveyor.ExpectMessage(kGridNameInvalid);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kGridName));
    surveyor.Type(kGridName, "eightchr");
    surveyor.Ok();
  });
  EXPECT_EQ(result, framework::DialogResult::Ok);
  EXPECT_EQ(dialog.GetGridName(), "eightchr");
  // The description was never typed, so the dialog's preset remains.
  EXPECT_EQ(dialog.GetDescription(), "Default");
}

}  // namespace
}  // namespace cscore
