/*
 * Checks the text-file viewer and the coordinate key-in by driving their dialogs with a scripted
 * surveyor. A handler registered with Expect runs when the dialog with that id opens, so each
 * registration must come before the call or click that opens the dialog, and a dialog opened from
 * another is registered inside the outer handler. The reader is tested alone first, then behind
 * its dialog, then from the raw data viewer. The handlers close their dialogs with Ok or Cancel,
 * which lets the opening call return.
 */
#include <QFile>
#include <QFileInfo>

#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/exchange/text_file_reader.h"
#include "corvane/exchange/ui/text_file_view_dialog.h"
#include "corvane/frame/command_table.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

TEST(TextFileViewer, SplitsCsvFilesIntoTheirWidestRow) {
  CTextFileReader csv;
  csv.m_headerRow = true;
  ASSERT_TRUE(csv.ReadFile(test::WriteFile("rows.CSV", "Name,N,E\r\n1,2,3,4,5\r\n6,,7\r\n")));
  // The header has three fields and the next line five, so the count is max(3, 5, 3) = 5: the
  // header does not limit it.
  EXPECT_EQ(csv.GetColumnCount(), 5);
  // Row 0 is the header, so index 2 is the line "6,,7". A short row is not padded to five fields,
  // and its empty middle field is kept, which leaves 7 in the third place.
  EXPECT_EQ(csv.Rows().at(2), QStringList({"6", "", "7"}));

  CTextFileReader text;
  ASSERT_TRUE(text.ReadFile(test::WriteFile("notes.txt", "a,b\nc")));
  // The comma stays part of the line here, so the widest row has one field.
  EXPECT_EQ(text.GetColumnCount(), 1);
  EXPECT_EQ(text.Rows().at(0), QStringList({"a,b"}));
  // The path continues below a regular file, so nothing can exist there and the read must fail.
  EXPECT_FALSE(text.ReadFile(test::WriteFile("x", "") + "/missing"));
}

// A header row that names fewer columns than the widest row, or leaves one untitled, keeps every column in its place.
TEST(TextFileViewer, TitlesTheColumnsFromTheHeaderRow) {
  CTextFileReader csv;
  csv.m_headerRow = true;
  ASSERT_TRUE(csv.ReadFile(test::WriteFile("titled.csv", "Name,,E\r\n1,2,3,4\r\n")));
  test::Surveyor surveyor;
  surveyor.Expect(DialogId{21329}, [&] {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(ControlId{3892}));
    ASSERT_NE(list, nullptr);
    // The data row has four fields against three in the header, so a fourth column exists without
    // a title.
    ASSERT_EQ(list->GetColumnCount(), 4);
    EXPECT_EQ(list->GetColumnHeading(0), "Name");
    EXPECT_EQ(list->GetColumnHeading(2), "E");
    // The header row went into the headings, which leaves one of the two lines as an item.
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 2), "3") << "under its own title";
    EXPECT_EQ(list->GetItemText(0, 3), "4");
    surveyor.Cancel();
  });
  CTextFileViewDlg(csv).DoModal();
}

TEST(TextFileViewer, ShowsACsvResultsFileOfTheRawDataInColumnsOfItsWidestRow) {
  constexpr ControlId kRawDataCommand{32894};
  constexpr DialogId kRawDataViewer{21086};
  constexpr ControlId kShowFile{108};
  constexpr DialogId kTextViewer{21329};
  constexpr ControlId kLines{3892};
  JobBuilder job;
  // The file goes beside the job file because the record added below holds just the bare name.
  QFile file(QFileInfo(job.GetJobFilePath()).absolutePath() + "/rows.CSV");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Name,N,E\r\n1,2,3,4,5\r\n6,,7\r\n");
  // Closing writes out what QFile has buffered, so the viewer reads the full text.
  file.close();
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::TextResults, "rows.CSV", {}));
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterEditorCommands(commands);
  surveyor.Expect(kRawDataViewer, [&] {
    CRawDataTreeCtrl& tree = dynamic_cast<CRawDataViewer&>(surveyor.Front().GetTopLevel()).GetTree();
    surveyor.Expect(kTextViewer, [&] {
      surveyor.Picture("text_file_view");
      // The header line is an ordinary entry on this route, so "6,,7" is item 2 and its 7 is in
      // column 2.
      EXPECT_EQ(surveyor.Entries(kLines), QStringList({"Name", "1", "6"}));
      const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kLines));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->GetColumnCount(), 5);
      EXPECT_EQ(list->GetItemText(2, 2), "7");
      surveyor.Cancel();
    });
    // The record was added last, so the last top node is the one that refers to the file.
    tree.RunCommand(*tree.GetModel().TopNodes().back(), kShowFile);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kRawDataCommand));
}

TEST(CoordinateKeyIn, GivesTheInverseItsLocationNameAndDescription) {
  constexpr ControlId kInverseByCoordinates{32795};
  constexpr DialogId kSolutionDialog{1898};
  constexpr ControlId kFrom{646};
  constexpr ControlId kKeyInFrom{701};
  constexpr ControlId kKeyInTo{702};
  constexpr DialogId kKeyIn{1915};
  // The same number as kFrom: the id is looked up in the dialog in front, and the two belong to
  // different dialogs.
  constexpr ControlId kLocation{646};
  constexpr ControlId kPointName{728};
  constexpr ControlId kDescription{336};
  JobBuilder job;
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterCogoCommands(commands);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kKeyIn, [&] {
      EXPECT_EQ(surveyor.Text({kPointName, kRowEdit}), "Start");
      // The number runs on from one key-in to the next, so the expected 0 holds as long as no
      // key-in was opened earlier in the same process.
      EXPECT_EQ(surveyor.Text(kDescription), "Keyed in 0") << "the first of the program's run";
      // The first key-in starts at the grid origin, without an elevation.
      EXPECT_EQ(surveyor.Text({kLocation, CCompoundLocationControl::kNorthing}), "0.000 m");
      EXPECT_EQ(surveyor.Text({kLocation, CCompoundLocationControl::kEasting}), "0.000 m");
      EXPECT_EQ(surveyor.Text({kLocation, CCompoundLocationControl::kElevation}), "");
      surveyor.Type({kLocation, CCompoundLocationControl::kNorthing}, "5000");
      surveyor.Type({kLocation, CCompoundLocationControl::kEasting}, "2000");
      surveyor.Type({kLocation, CCompoundLocationControl::kElevation}, "12.5");
      surveyor.Picture("coordinate_keyin");
      surveyor.Ok();
    });
    surveyor.Click(kKeyInFrom);
    // Accepting the key-in fills the From row of the dialog beneath: "5000" comes back as
    // "5000.000 m".
    EXPECT_EQ(surveyor.Text({kFrom, CCompoundLocationControl::kNorthing}), "5000.000 m");
    EXPECT_EQ(surveyor.Text({kFrom, CCompoundLocationControl::kEasting}), "2000.000 m");
    EXPECT_EQ(surveyor.Text({kFrom, CCompoundLocationControl::kElevation}), "12.500 m");
    surveyor.Expect(kKeyIn, [&] {
      EXPECT_EQ(surveyor.Text({kPointName, kRowEdit}), "End");
      EXPECT_EQ(surveyor.Text(kDescription), "Keyed in 1") << "each key-in is numbered on";
      surveyor.Cancel();
    });
    surveyor.Click(kKeyInTo);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kInverseByCoordinates));
}

}  // namespace
}  // namespace corvane
