#include "corvane/exchange/text_file_reader.h"
#include "corvane/exchange/ui/coordinate_keyin_dialog.h"
#include "corvane/exchange/ui/text_file_view_dialog.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

TEST(TextFileViewer, SplitsCsvFilesIntoTheirWidestRow) {
  CTextFileReader csv;
  csv.m_headerRow = true;
  ASSERT_TRUE(csv.ReadFile(test::WriteFile("rows.CSV", "Name,N,E\r\n1,2,3,4,5\r\n6,,7\r\n")));
  EXPECT_EQ(csv.GetColumnCount(), 5);
  EXPECT_EQ(csv.Rows().at(2), QStringList({"6", "", "7"}));

  CTextFileReader text;
  ASSERT_TRUE(text.ReadFile(test::WriteFile("notes.txt", "a,b\nc")));
  EXPECT_EQ(text.GetColumnCount(), 1);
  EXPECT_EQ(text.Rows().at(0), QStringList({"a,b"}));
  EXPECT_FALSE(text.ReadFile(test::WriteFile("x", "") + "/missing"));

  test::Surveyor surveyor;
  CTextFileViewDlg dialog(csv);
  surveyor.Run(dialog, [&] {
    surveyor.Picture("text_file_view");
    EXPECT_EQ(surveyor.Entries(ControlId{3892}), QStringList({"1", "6"}));
    surveyor.Cancel();
  });
}

TEST(CoordinateKeyIn, GivesTheLocationNameAndDescription) {
  JobBuilder job;
  test::Surveyor surveyor;
  CCoordinate dialog("20");
  EXPECT_TRUE(dialog.m_locationMode);
  dialog.m_locationMode = false;
  const auto result = surveyor.Run(dialog, [&] {
    surveyor.Type({ControlId{646}, ControlId{387}}, "5000");
    surveyor.Type({ControlId{646}, ControlId{392}}, "2000");
    surveyor.Type({ControlId{646}, ControlId{324}}, "12.5");
    surveyor.Picture("coordinate_keyin");
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_THAT(dialog.m_location, IsAt({2000, 5000, 12.5}));
  EXPECT_EQ(dialog.m_pointName, "20");
  EXPECT_EQ(dialog.m_description, "Keyed in 1");
  EXPECT_EQ(CCoordinate("21").m_description, "Keyed in 2");
}

}  // namespace
}  // namespace corvane
