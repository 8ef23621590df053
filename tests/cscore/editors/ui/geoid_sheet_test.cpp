/*
 * Drives the geoid sheet for a grid model and for a site calibrated one. The fixture writes three
 * grid files with different faults or none, adds the records and opens the document, so a test
 * only queues messages and a script before it calls Edit. The checks then look at the record for
 * the file, names, shift and scale that the sheet stored.
 */
#include "cscore/editors/ui/editors_kit.h"
#include "cscore/editors/ui/geoid/edit_geoid_sheet.h"
#include "cscore/records/geoid_records.h"
#include "geodesy/grid_header.h"

namespace cscore {
namespace {

constexpr DialogId kSheetLayout{100};
constexpr ControlId kName{1058};
constexpr ControlId kExportName{1059};
constexpr ControlId kFile{1023};
constexpr ControlId kTranslationZ{1048};
constexpr ControlId kScale{1012};
constexpr TextId kNameTaken{168};
constexpr TextId kNameTooLong{336};
constexpr TextId kFileUnreadable{366};

/// The header of a grid of four nodes that names itself.
QByteArray GridNamed(const char* name) {
  // Only a header is written, without node values, since the sheet needs no more than the name in
  // it. Two rows one apart span (2 - 1) * 1 = 1, and the columns likewise.
  geodesy::GridHeader header;
  header.SetName(name);
  header.north = 1;
  header.east = 1;
  header.rowSpacing = 1;
  header.columnSpacing = 1;
  header.rows = 2;
  header.columns = 2;
  const geodesy::Bytes bytes = header.ToBytes();
  // QByteArray copies the bytes, so the result does not depend on the local buffer.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class GeoidSheetTest : public EditorsTest {
 protected:
  // One file reads well, one is not a grid, and one has a valid header but a file name that is too
  // long. Open comes last, as it gives the database away and no record can be added afterwards.
  GeoidSheetTest() {
    test::WriteFile("geodata/egm96.ggf", GridNamed("EGM96 (Global)"));
    test::WriteFile("geodata/broken.ggf", "not a grid");
    test::WriteFile("geodata/toolongname.ggf", GridNamed("Long"));
    grid = Add(std::make_unique<tGeoidGridRecord>(UserIdentity("Local"), "broken.ggf"));
    Add(std::make_unique<tGeoidGridRecord>(UserIdentity("Other"), "egm96.ggf"));
    calibrated = Add(std::make_unique<tSiteCalibrationGeoidRecord>(UserIdentity("Quarry"), tVector3{1, 2, 3}, 0.5, 1e-6,
                                                                   -1e-6, 1.0));
    Open();
  }

  tGeoidGridRecord* grid = nullptr;
  tSiteCalibrationGeoidRecord* calibrated = nullptr;
};

TEST_F(GeoidSheetTest, AChosenGridNamesTheModelForExportUnlessItCannotBeRead) {
  surveyor.Expect(kSheetLayout, [&] {
    EXPECT_EQ(surveyor.Entries(kFile), (QStringList{"broken.ggf", "egm96.ggf", "toolongname.ggf"}));
    EXPECT_FALSE(surveyor.IsEnabled(kExportName));
    // The export name is locked against typing and follows the name inside the chosen file, not
    // the file's own name.
    surveyor.Choose(kFile, "egm96.ggf");
    EXPECT_EQ(surveyor.Text(kExportName), "EGM96 (Global)");
    surveyor.Picture("cscore-geoid-grid");
    surveyor.ExpectMessage(kFileUnreadable);
    surveyor.Choose(kFile, "broken.ggf");
    // The unreadable file brings no name of its own, so the earlier one stays.
    EXPECT_EQ(surveyor.Text(kExportName), "EGM96 (Global)");
    surveyor.ExpectMessage(kNameTooLong);
    surveyor.Choose(kFile, "toolongname.ggf");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kFile));
    surveyor.Choose(kFile, "egm96.ggf");
    // Another model is called Other; a name that differs from it only in case is accepted.
    surveyor.Type(kName, "other");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(grid->GetFileName(), "egm96.ggf");
  EXPECT_EQ(grid->GetName(), "other");
  EXPECT_EQ(grid->GetExportName(), "EGM96 (Global)");
}

TEST_F(GeoidSheetTest, AGridWhoseFileIsGoneSaysSoAndADirectoryWithoutGridsClosesTheSheet) {
  // The record is changed after Open, which works because the document edits the same object.
  grid->SetFileName("gone.ggf");
  surveyor.ExpectMessage("Cannot find Geoid Grid file " + directory + "/gone.ggf");
  surveyor.Expect(kSheetLayout, [&] {
    // A file that is gone is not in the list, so the field shows nothing instead of the stale
    // name.
    EXPECT_EQ(surveyor.Text(kFile), "");
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Cancel);

  // The fixture's readme.txt stays behind but is no grid, so the directory counts as having none
  // and Edit returns Cancel without a sheet.
  for (const char* name : {"egm96.ggf", "broken.ggf", "toolongname.ggf"}) QFile::remove(directory + "/" + name);
  surveyor.ExpectMessage("Directory " + directory + " does not contain any Geoid Grid files");
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(GeoidSheetTest, ASiteCalibratedGeoidKeepsItsShiftWithinAKilometre) {
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Picture("cscore-geoid-site-calibrated");
    surveyor.Type(kExportName, "Other");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kExportName));
    // The model's own name in capitals does not clash with itself, whereas Other belongs to
    // another record.
    surveyor.Type(kExportName, "QUARRY");
    surveyor.Type(kTranslationZ, "1000.5");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-1000 and 1000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kTranslationZ));
    // The lower limit itself is accepted, while 1000.5 was over the upper one.
    surveyor.Type(kTranslationZ, "-1000");
    surveyor.Type(kScale, "1.0001");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(calibrated).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(calibrated->GetTranslationZ(), -1000);
  EXPECT_EQ(calibrated->GetScaleFactor(), 1.0001);
  EXPECT_EQ(calibrated->GetExportName(), "QUARRY");
  // The origin was not touched on the sheet and must come through the edit unchanged.
  EXPECT_EQ(calibrated->GetOrigin(), (tVector3{1, 2, 3}));
}

}  // namespace
}  // namespace cscore
