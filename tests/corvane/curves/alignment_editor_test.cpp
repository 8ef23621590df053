/*
 * Drives the alignment editor through its screens as a user would and reads the outcome from the
 * row or the job. The fixture builds a small alignment, a row screen holds it, and the row's menu
 * opens the editor on a copy; a test's script acts in the open editor, and the checks on the
 * result follow once the screens have closed. The copy reaches the row when the editor is
 * confirmed, so changes are looked for in the row's line and not in the fixture's alignment. The
 * last test takes the other way in, from the list command to the stored record.
 */
#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/row_screen.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "support/program/job_builder.h"
#include "support/program/preview_room.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kAlignmentListCommand{32777};
constexpr ControlId kEditAlignment{32907};
constexpr DialogId kEditorLayout{2044};
constexpr DialogId kListLayout{2050};
constexpr ControlId kTabs{601};
constexpr ControlId kList{1247};
constexpr ControlId kFirstLine{1246};
constexpr ControlId kSecondLine{1250};
constexpr ControlId kDelete{325};
constexpr ControlId kStartStation{511};
constexpr ControlId kStart{646};
constexpr ControlId kName{336};
constexpr ControlId kLayer{1467};
constexpr ControlId kListEdit{1249};
constexpr ControlId kMap{578};
constexpr TextId kAskDelete{2303};
constexpr TextId kDiscardChanges{2042};
constexpr TextId kStartNeedsElevation{2302};
constexpr int kHorizontalTab = 0;
constexpr int kVerticalTab = 1;
constexpr int kStartTab = 2;
constexpr int kGeneralTab = 3;

/// An alignment of a line and a left-turning arc, with a profile of one grade.
class AlignmentEditor : public testing::Test {
 protected:
  AlignmentEditor() {
    const CLocation start{1000, 2000, 50};
    alignment.SetStartLocation(start);
    alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(start, CLocation{1100, 2000, 50}));
    // The arc starts at the line's end, (1100, 2000), has its centre 100 north of it and ends at
    // (1200, 2100): a quarter turn of radius 100 to the left, leaving east and arriving north.
    alignment.AppendAlignmentSegment(std::make_unique<CArcSegment>(CLocation{1100, 2000}, CLocation{1100, 2100},
                                                                   CLocation{1200, 2100}, Turn::Left, true));
    // In a profile segment x is the distance along the alignment and z the height, so this grade
    // climbs 2 over 100, or 2%.
    alignment.AppendAlignmentSegment(
        std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 50}, CLocation{100, 0, 52}));
    alignment.SetName("Kerb");
  }

  /// Opens the editor from the menu of an alignment row holding the alignment, as every screen with that row does,
  /// under the script.
  void EditInTheRow(const test::Surveyor::Script& script) {
    RowScreen screen({"Alignment"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, alignment); });
    surveyor.Run(screen, [&] {
      // The editor and the menu choice are announced before the click, because the click brings
      // both up and comes back after they are done.
      surveyor.Expect(kEditorLayout, script);
      surveyor.ExpectMenu(kEditAlignment);
      surveyor.Click({kRow, kRowMenuButton});
      // Closes the row screen. The row control is a member of the fixture, so its line can still
      // be read afterwards.
      surveyor.Cancel();
    });
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CPolyRecord alignment{PolyKind::Alignment};
  CCompoundLineControl row;
};

TEST_F(AlignmentEditor, ListsEachChainWithItsEndLineAndDeletesSegmentsOnTheCopyOnly) {
  EditInTheRow([&] {
    QStringList lines = surveyor.Entries(kList);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Line")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Arc, tangent")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("left")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "End");
    EXPECT_FALSE(surveyor.IsEnabled(kDelete)) << "the end line is chosen on opening";
    EXPECT_TRUE(surveyor.Text(kFirstLine).startsWith("Station")) << "the end line shows where the alignment ends";
    test::ExpectPreviewsWithRoom(surveyor, kMap);

    surveyor.Choose(kList, 1);
    EXPECT_TRUE(surveyor.IsEnabled(kDelete));
    // The arc begins where the line of 100 ends, and the alignment starts at station 0.
    EXPECT_EQ(surveyor.Text(kFirstLine), "Station " + FormatStation(100));
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("alignment_editor_horizontal_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      const QWidget& map = surveyor.Find(kMap)->Widget();
      EXPECT_EQ(map.visibleRegion().boundingRect(), map.rect()) << "the whole map is in view at " << size.width();
    }

    surveyor.ExpectMessage(kAskDelete, DialogResult::No);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList).size(), 3) << "No keeps the segment";
    surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
    surveyor.Click(kDelete);
    lines = surveyor.Entries(kList);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(surveyor.IsEnabled(kDelete)) << "deleting the last segment leaves the end line chosen";

    surveyor.Choose(kTabs, kVerticalTab);
    // The deletion touched the horizontal chain alone: the profile still lists its grade and the
    // end line.
    lines = surveyor.Entries(kList);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Grade, length " + FormatDistance(100) + ", " + FormatPercent(0.02));
    surveyor.Choose(kList, 0);
    EXPECT_EQ(surveyor.Text(kSecondLine), "Elevation " + FormatElevation(50));
    surveyor.Picture("alignment_editor_vertical");

    // Cancel asks since a segment was deleted; answering No returns to the editor, whose copy can
    // still be confirmed below.
    surveyor.ExpectMessage(kDiscardChanges, DialogResult::No);
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsOpen(kEditorLayout)) << "No keeps the changed editor open";
    EXPECT_EQ(row.GetLine().GetHorizontalSegmentCount(), 2) << "the row's alignment waits for the editor's copy";
    surveyor.Ok();
  });
  const CPolyRecord& result = row.GetLine();
  EXPECT_EQ(result.GetHorizontalSegmentCount(), 1);
  EXPECT_EQ(result.GetName(), "Kerb");
}

TEST_F(AlignmentEditor, AnUnchangedEditorCancelsWithoutAQuestion) {
  EditInTheRow([&] {
    // Each page is opened without a key typed; leaving a page must not by itself count as a
    // change, or the cancel would ask.
    for (const int tab : {kVerticalTab, kStartTab, kGeneralTab, kHorizontalTab}) surveyor.Choose(kTabs, tab);
    surveyor.Cancel();
  });
  EXPECT_THAT(surveyor.Messages(), testing::IsEmpty());
  EXPECT_EQ(row.GetLine().GetHorizontalSegmentCount(), 2);
}

TEST_F(AlignmentEditor, AViewOnlyEditorShowsAVerticalCircularCurveAndOffersNoChange) {
  // The grade gives way to a circular vertical curve. Its presence in the profile closes the whole
  // alignment to changes, so even the horizontal line and the start and name fields are checked as
  // disabled.
  ASSERT_TRUE(alignment.RemoveAlignmentSegment(0, Chain::Vertical));
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalCircCurveSegment>(CLocation{0, 0, 50}, CLocation{100, 0, 51}, 0.02, -0.01, 3000.0));
  EditInTheRow([&] {
    surveyor.Choose(kList, 0);
    EXPECT_FALSE(surveyor.IsEnabled(kDelete));
    surveyor.Choose(kTabs, kVerticalTab);
    surveyor.Choose(kList, 0);
    EXPECT_EQ(surveyor.Entries(kList).front(), "Circular curve, radius " + FormatDistance(3000) + ", " +
                                                   FormatPercent(0.02) + " to " + FormatPercent(-0.01));
    EXPECT_FALSE(surveyor.IsEnabled(kDelete));
    surveyor.Choose(kTabs, kStartTab);
    EXPECT_FALSE(surveyor.IsEnabled(kStart));
    EXPECT_FALSE(surveyor.IsEnabled(kStartStation));
    surveyor.Choose(kTabs, kGeneralTab);
    EXPECT_FALSE(surveyor.IsEnabled(kName));
    EXPECT_FALSE(surveyor.IsEnabled(kLayer));
    surveyor.Cancel();
  });
  EXPECT_THAT(surveyor.Messages(), testing::IsEmpty());
}

TEST_F(AlignmentEditor, AKeyedInStartNeedsAnElevationAndTheStartAndNameReachTheCopy) {
  // A path leads through the location row to one of its fields.
  const test::ControlPath elevation{kStart, CCompoundLocationControl::kElevation};
  const test::ControlPath easting{kStart, CCompoundLocationControl::kEasting};
  EditInTheRow([&] {
    surveyor.Choose(kTabs, kStartTab);
    surveyor.Type(elevation, "");
    // The message is expected before the tab is changed: leaving the start page is what checks the
    // elevation.
    surveyor.ExpectMessage(kStartNeedsElevation);
    surveyor.Choose(kTabs, kGeneralTab);
    EXPECT_TRUE(surveyor.IsVisible(kStart)) << "a start without elevation keeps the page";
    surveyor.Type(elevation, "55");
    surveyor.Type(easting, "1010");
    surveyor.Type(kStartStation, "500");
    surveyor.Choose(kTabs, kGeneralTab);
    surveyor.Picture("alignment_editor_general");
    surveyor.Type(kName, "Kerb 2");
    surveyor.Ok();
  });
  const CPolyRecord& copy = row.GetLine();
  EXPECT_EQ(copy.GetName(), "Kerb 2");
  EXPECT_DOUBLE_EQ(copy.GetStartStation(), 500);
  EXPECT_DOUBLE_EQ(copy.GetStartPointLocation().z, 55);
  EXPECT_DOUBLE_EQ(copy.GetFirstSegment()->GetStartLocation().x, 1010) << "the alignment moves to its new start";
}

TEST_F(AlignmentEditor, TheListsEditWritesTheChangedAlignmentBack) {
  // The list shows what the job holds, so the alignment is stored first.
  ASSERT_TRUE(job.Polylines().SavePolyline(alignment));
  // The scripts nest as the dialogs do: the list's script announces the editor and then clicks
  // Edit to open it. The whole is set up before the command runs, since the command keeps the list
  // open until the script closes it.
  surveyor.Expect(kListLayout, [&] {
    EXPECT_TRUE(surveyor.IsEnabled(kListEdit));
    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Choose(kTabs, kGeneralTab);
      surveyor.Type(kName, "Ditch");
      surveyor.Ok();
    });
    surveyor.Click(kListEdit);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Ditch"}));
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterCurveCommands(commands);
  EXPECT_TRUE(commands.Run(kAlignmentListCommand));
  QStringList names;
  // One name in the result means that the edited alignment took the place of the stored one
  // instead of joining it.
  for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    if (const auto* stored = dynamic_cast<const CPolyRecord*>(record)) names << stored->GetName();
  }
  EXPECT_EQ(names, QStringList({"Ditch"}));
}

}  // namespace
}  // namespace corvane
