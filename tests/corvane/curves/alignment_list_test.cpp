/*
 * Exercises the alignment list in both its uses: opened by its command to delete, import and
 * create points, and opened by a line row as a plain chooser. The fixture's job holds two
 * alignments of its own and a road with one, because the list treats a road's alignment
 * differently in each use. Scripts nested as the dialogs are act while the list is open; the job
 * is examined after the command returns, in two tests after reopening it, which shows that the
 * change was saved.
 */
#include <QDir>
#include <QFileInfo>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/row_screen.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/ui/menu.h"
#include "support/program/job_builder.h"
#include "support/program/preview_room.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kAlignmentListCommand{32777};
constexpr ControlId kChooseAlignment{32911};
constexpr DialogId kListLayout{2050};
constexpr DialogId kFileChooser{15000};
constexpr DialogId kStartPrompt{1998};
constexpr ControlId kList{1247};
constexpr ControlId kEdit{1249};
constexpr ControlId kDelete{1251};
constexpr ControlId kCommands{473};
constexpr ControlId kImportLegacyRoad{32899};
constexpr ControlId kFileName{15003};
// The number 336 appears again below: two different prompts use it, here for the alignment's name
// and there for the points' description.
constexpr ControlId kAlignmentName{336};
constexpr TextId kAskDelete{2760};
constexpr TextId kNameTaken{7783};
constexpr DialogId kCreatePointsPrompt{2064};
constexpr ControlId kCreatePoints{32904};
constexpr ControlId kBreakPoints{1254};
constexpr ControlId kInterval{520};
constexpr ControlId kFirstPoint{490};
constexpr ControlId kDescription{336};
constexpr ControlId kNewStart{646};
constexpr TextId kNothingChosen{2758};

// Collects the lines of result screens instead of showing them, so a test can require that none
// came up.
struct ResultScreens : JobScreens {
  void ShowResults(TextId, const QStringList& lines) override { shown += lines; }
  QStringList shown;
};

/// Two alignments of the job, one starting at a job point and one at a location, and a road-XML road's alignment.
class AlignmentList : public testing::Test {
 protected:
  AlignmentList() {
    // The job keeps this pointer, and the screens, declared after the job, are destroyed before
    // it. The destructor therefore takes the pointer back while both still exist.
    job.SetScreens(&screens);
    AddAlignment("Kerb", &job.AddPoint("PB", {1000, 2000, 50}));
    AddAlignment("Ditch", nullptr);
    EXPECT_TRUE(
        GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), false));
  }
  ~AlignmentList() override { job.SetScreens(nullptr); }

  void AddAlignment(const QString& name, CPointRecord* start) {
    CPolyRecord alignment(PolyKind::Alignment);
    const CLocation from{1000, 2000, 50};
    alignment.SetStartLocation(from);
    alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(from, CLocation{1100, 2000, 50}));
    // "Kerb" refers to the job point PB, which lies on the same place as `from`; "Ditch" passes no
    // point and keeps the bare location. The list shows the two kinds of start differently.
    if (start) alignment.SetStartPoint(*start);
    alignment.SetName(name);
    EXPECT_TRUE(job.Polylines().SavePolyline(alignment));
  }

  [[nodiscard]] QStringList AlignmentNames() const {
    QStringList names;
    for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      const auto* line = dynamic_cast<const CPolyRecord*>(record);
      // A polyline record need not be an alignment, so both the type and the kind are tested.
      if (line && line->IsAlignmentRecord()) names << line->GetName();
    }
    return names;
  }

  // Gives the control itself, for columns and selection, which the surveyor's entries do not tell.
  // It is looked up anew at each call, so it is used from scripts while the list is open.
  [[nodiscard]] const CEasyListCtrl& List() const {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kList));
    EXPECT_TRUE(list);
    return *list;
  }

  /// Opens the alignment list from the alignment row's menu, as every screen with that row does.
  void ChooseFromTheRow() {
    surveyor.ExpectMenu(kChooseAlignment);
    surveyor.Click({kRow, kRowMenuButton});
  }

  /// Opens the list from its command, as its tile does.
  static void RunTheListCommand() {
    CommandTable commands;
    RegisterCurveCommands(commands);
    EXPECT_TRUE(commands.Run(kAlignmentListCommand));
  }

  JobBuilder job;
  ResultScreens screens;
  test::Surveyor surveyor;
};

TEST_F(AlignmentList, ListsTheJobsAlignmentsWithTheirStartsAndDeletesAllButThoseOfRoads) {
  // Whether the road's alignment is a temporary record decides if the command's list shows it. The
  // test asks first and derives its expectations from the answer, so it holds in either case.
  const bool roadAlignmentIsTemporary = GetJobRoads(job).FindNamed("Main")->GetAlignment().IsTemporaryRecord();
  surveyor.Expect(kListLayout, [&] {
    const QStringList listed = surveyor.Entries(kList);
    EXPECT_EQ(listed.mid(0, 2), QStringList({"Kerb", "Ditch"}));
    EXPECT_EQ(listed.contains("Main"), !roadAlignmentIsTemporary) << "a temporary road alignment stays off this list";
    EXPECT_EQ(List().GetItemText(0, 1), "Point PB");
    // Northing is printed first, though a CLocation has the easting first: {1000, 2000, 50}.
    EXPECT_EQ(List().GetItemText(1, 1), "N 2,000.000, E 1,000.000, Z 50.000");
    EXPECT_TRUE(surveyor.IsEnabled(kEdit)) << "one alignment chosen opens in the editor";
    test::ExpectPreviewsWithRoom(surveyor, ControlId{1158});
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("alignment_list_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }

    auto& list = const_cast<CEasyListCtrl&>(List());
    // With no alignment chosen there is none to create points along.
    const auto createPointsOffered = [&] {
      bool offered = false;
      // The driver looks at the item and picks nothing, so the menu closes without starting the
      // command. It refers to the local `offered`, so it has to be removed before the lambda
      // returns.
      platform::SetMenuDriver([&](platform::Menu& menu) -> std::optional<ControlId> {
        const QAction* item = menu.FindItem(kCreatePoints);
        offered = item && item->isEnabled();
        return std::nullopt;
      });
      surveyor.Click(kCommands);
      platform::SetMenuDriver({});
      return offered;
    };
    EXPECT_TRUE(createPointsOffered());
    for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemSelected(row, false);
    EXPECT_FALSE(createPointsOffered());

    for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemSelected(row, true);
    surveyor.ExpectMessage(kAskDelete, DialogResult::No);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList), listed) << "No keeps them all";
    // All rows are selected again so that the second question does not depend on what the refused
    // one left selected.
    for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemSelected(row, true);
    surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
    surveyor.Click(kDelete);
    // Main is passed over by the deletion: it stays if it was listed, and if it was not, nothing
    // remains.
    EXPECT_EQ(surveyor.Entries(kList), roadAlignmentIsTemporary ? QStringList() : QStringList({"Main"}));
    surveyor.Cancel();
  });
  RunTheListCommand();
  EXPECT_EQ(AlignmentNames(), QStringList({"Main"})) << "the road keeps its alignment";
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Main"));
}

TEST_F(AlignmentList, TheChooserOfALineRowOffersRoadAlignmentsTooAndGivesTheOneChosen) {
  CCompoundLineControl row;
  CPolyRecord line(PolyKind::Alignment);
  RowScreen screen({"Alignment"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kListLayout, [&] {
      // The chooser lists Main even if it is temporary, unlike the command's list, and hides the
      // buttons that change the job.
      EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Ditch", "Main"}));
      for (const ControlId hidden : {kEdit, kDelete, kCommands}) EXPECT_FALSE(surveyor.IsVisible(hidden));
      EXPECT_EQ(List().GetSelectedItem(), 0) << "a row without a stored alignment opens on the first";
      surveyor.DoubleClick(kList, 1);
    });
    ChooseFromTheRow();
    EXPECT_EQ(row.GetLine().GetName(), "Ditch");

    // Choosing "Ditch" gave the row a stored alignment, so the second opening can find it; a
    // double click both chooses and closes.
    surveyor.Expect(kListLayout, [&] {
      EXPECT_EQ(List().GetSelectedItem(), 1) << "the row's alignment is chosen on opening";
      surveyor.DoubleClick(kList, 2);
    });
    ChooseFromTheRow();
    EXPECT_EQ(row.GetLine().GetName(), "Main");

    surveyor.Expect(kListLayout, [&] { surveyor.Cancel(); });
    ChooseFromTheRow();
    EXPECT_EQ(row.GetLine().GetName(), "Main") << "a cancelled choice leaves the row as it was";
    surveyor.Cancel();
  });
}

TEST_F(AlignmentList, ImportsTheAlignmentOfALegacyRoadFileUnderANameNoOtherAlignmentHas) {
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  QFile file(folder.filePath("Bypass.RD5"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The sections of the file are set apart by header lines of two letters and 50 plus signs. The
  // lines are joined with CR LF, and the empty last entry ends the file with one.
  const QString rule(50, u'+');
  // Only the alignment is read: the template the road names is not beside it, and its banking line is cut short.
  file.write(QStringList{"HR" + rule, "HL,0.0000,100", "HC,-1,200,100,R", "HL,-1,50", "VR" + rule, "VG,100,2",
                         "XR" + rule, "RT,0,0,lanes", "SR" + rule, "RS,1,0,0,50", ""}
                 .join("\r\n")
                 .toLatin1());
  file.close();

  surveyor.Expect(kListLayout, [&] {
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, folder.filePath("Bypass.RD5"));
      surveyor.Ok();
    });
    surveyor.Expect(kStartPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kAlignmentName), "Bypass");
      // "Kerb" exists already, and "KERB" is refused too: names are compared without regard to
      // case, and the prompt comes a second time.
      surveyor.Type(kAlignmentName, "KERB");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Expect(kStartPrompt, [&] {
      surveyor.Type(kAlignmentName, "Bypass East");
      surveyor.Ok();
    });
    // The road goes by the name the surveyor gave its alignment.
    surveyor.ExpectMessage("The alignment of the road Bypass East is stored as a polyline of the same name.");
    // This choice sets off the whole chain announced above: file chooser, name prompt, refusal,
    // second prompt, closing message.
    surveyor.ExpectMenu(kImportLegacyRoad);
    surveyor.Click(kCommands);
    EXPECT_THAT(surveyor.Entries(kList), testing::Contains("Bypass East"));
    EXPECT_EQ(List().GetItemText(List().GetSelectedItem(), 0), "Bypass East") << "the new alignment is chosen";
    surveyor.Cancel();
  });
  RunTheListCommand();
  EXPECT_THAT(AlignmentNames(), testing::Contains("Bypass East"));
  EXPECT_TRUE(screens.shown.isEmpty()) << screens.shown.join('\n').toStdString();
  EXPECT_FALSE(GetJobRoads(job).FindNamed("Bypass East")) << "only the alignment is taken, not the road";

  // On the layer of that name, in the job as it opens again.
  job.Reopen();
  // The record is looked up after the reopening, so what is found was read from the saved job.
  const CPolyRecord* imported = nullptr;
  for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = dynamic_cast<const CPolyRecord*>(record);
    if (line && line->GetName() == "Bypass East") imported = line;
  }
  ASSERT_TRUE(imported);
  EXPECT_EQ(job.GetLayerDatabase().GetLayerName(imported->GetLayerId()), "Bypass East");
}

TEST_F(AlignmentList, CreatesPointsAlongTheChosenAlignmentMovedToANewPointOfBeginning) {
  // "7" is taken on purpose: numbering from "6" has to step over it, which gives 6, 8, 9 and 10.
  job.AddPoint("7", {0, 0, 0});
  surveyor.Expect(kListLayout, [&] {
    surveyor.Choose(kList, "Ditch");
    surveyor.Expect(kCreatePointsPrompt, [&] {
      EXPECT_EQ(surveyor.Text({kFirstPoint, kRowEdit}), "1") << "the job's next free name";
      EXPECT_EQ(surveyor.Text({kNewStart, CCompoundLocationControl::kEasting}), "1000.000 m");
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("alignment_create_points_%1").arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      // Neither break points nor the interval is ticked yet, so OK is refused and the focus goes
      // to the break points box.
      surveyor.ExpectMessage(kNothingChosen);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.HasFocus(kBreakPoints));
      surveyor.Check({kInterval, kRowCheckBox}, true);
      surveyor.Type({kInterval, kRowEdit}, "40");
      surveyor.Check(kBreakPoints);
      surveyor.Type({kFirstPoint, kRowEdit}, "6");
      surveyor.Type({kDescription, kRowEdit}, "Kerb");
      // The start moves from 1000 to 1010 east, and each created point moves with it.
      surveyor.Type({kNewStart, CCompoundLocationControl::kEasting}, "1010");
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kCreatePoints);
    surveyor.Click(kCommands);
    // The places and the interval are offered again for the rest of the program's run.
    surveyor.Expect(kCreatePointsPrompt, [&] {
      EXPECT_TRUE(surveyor.IsChecked(kBreakPoints));
      EXPECT_TRUE(surveyor.IsChecked({kInterval, kRowCheckBox}));
      EXPECT_EQ(surveyor.Text({kInterval, kRowEdit}), FormatDistance(40, {.withUnit = true}));
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kCreatePoints);
    surveyor.Click(kCommands);
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  // Ditch runs 100 m east from 1000, 2000: the start, stations 40 and 80 and the end, all 10 m further east.
  EXPECT_EQ(job.PointNames(), "6 7 8 9 10 PB");
  // The eastings are 1010 plus 0, 40, 80 and 100, the last being the end and not a station of the
  // interval.
  const std::pair<QString, double> expected[] = {{"6", 1010}, {"8", 1050}, {"9", 1090}, {"10", 1110}};
  for (const auto& [name, easting] : expected) {
    EXPECT_NEAR(job.Point(name).GetGridLocation().x, easting, 0.001) << name.toStdString();
    EXPECT_NEAR(job.Point(name).GetGridLocation().y, 2000, 0.001) << name.toStdString();
    EXPECT_EQ(job.Point(name).GetDescription(), "Kerb");
  }
}

}  // namespace
}  // namespace corvane
