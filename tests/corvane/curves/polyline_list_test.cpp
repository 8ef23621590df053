/*
 * Plays a user at the job's list of polylines and checks both the rows shown and the records the
 * job holds. The fixture fills a job with seven points and two polylines. The answer to a dialog
 * or message is queued before the click or command that raises it, so the scripts nest as the
 * dialogs do: list, editor, point list. The list's script runs inside RunTheListCommand, and the
 * checks after that call see what it did to the job, in several tests after reopening it.
 */
#include <QTest>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/row_screen.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/preview_room.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kPolylineListCommand{32888};
constexpr ControlId kChoosePolyline{32910};
constexpr DialogId kListLayout{2008};
constexpr DialogId kEditorLayout{2027};
constexpr DialogId kPointListLayout{1896};
constexpr ControlId kList{539};
// This button reads Edit for a polyline of the job and View for a line drawn by the feature codes.
constexpr ControlId kEdit{288};
constexpr ControlId kPointList{1213};
constexpr TextId kDiscardChanges{2042};

class PolylineList : public testing::Test {
 protected:
  PolylineList() {
    // The points run east in steps of 10 at northing 2000: point 1 lies at easting 1010, point 7
    // at 1070.
    for (int index = 1; index <= 7; ++index) job.AddPoint(QString::number(index), {1000.0 + 10 * index, 2000, 50});
    AddPolyline("1,2", "Kerb");
    AddPolyline("1,2,3,4,5,6", "Fence");
  }

  // Builds the line from names of points in the job, so those must have been added first. A failed
  // build or save is reported but does not stop the test.
  void AddPolyline(const QString& points, const QString& name) {
    CPolyRecord polyline(PolyKind::Polyline);
    EXPECT_EQ(polyline.BuildFromText(job, points), PointListResult::Built);
    polyline.SetName(name);
    EXPECT_TRUE(job.Polylines().SavePolyline(polyline));
  }

  /// The job's polyline of that name, as the job holds it.
  [[nodiscard]] int PointCountOf(const QString& name) const {
    // Temporary lines are among these records too, so a name is found whichever kind holds it; the
    // first match wins.
    for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      const auto* polyline = dynamic_cast<const CPolyRecord*>(record);
      if (polyline && polyline->GetName() == name) return polyline->GetPointCount();
    }
    // A count is not negative, so -1 tells a polyline that is gone from one without points.
    return -1;
  }

  /// The polyline editor that opens next: its line typed as a point list, and kept.
  void ExpectEditorKeeping(const QString& points) {
    // The script runs after this method has returned, so points is captured by value; a reference
    // could dangle by then.
    surveyor.Expect(kEditorLayout, [this, points] {
      surveyor.Expect(kPointListLayout, [this, points] {
        surveyor.Type(CPointList::kList, points);
        surveyor.Ok();
      });
      surveyor.Click(kPointList);
      surveyor.Ok();
    });
  }

  /// Opens the list from its command, as its tile does.
  static void RunTheListCommand() {
    CommandTable commands;
    RegisterCurveCommands(commands);
    EXPECT_TRUE(commands.Run(kPolylineListCommand));
  }

  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(PolylineList, ListsThePointsAndEditsReachTheJobWhileCancelLeavesIt) {
  surveyor.Expect(kListLayout, [&] {
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence"}));
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kList));
    // An ASSERT inside a script leaves the script and not the test, so the checks after the
    // command still run.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemText(0, 1), "1, 2");
    // Fence has six points: the first four are named and the dots stand for the rest.
    EXPECT_EQ(list->GetItemText(1, 1), "1, 2, 3, 4, ...");
    surveyor.Choose(kList, 0);
    test::ExpectPreviewsWithRoom(surveyor, ControlId{1159});
    // One wide and one narrow size, so that a text cut off at either is caught. The width goes
    // into the picture's name, as in polyline_list_480.
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("polyline_list_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }

    // A changed polyline that is cancelled leaves the job's as it was.
    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Expect(kPointListLayout, [&] {
        surveyor.Type(CPointList::kList, "1,2,3,7");
        surveyor.Ok();
      });
      surveyor.Click(kPointList);
      surveyor.ExpectMessage(kDiscardChanges, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kEdit);
    // Still the two points 1 and 2, though the editor held four when it was cancelled.
    EXPECT_EQ(PointCountOf("Kerb"), 2);

    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Expect(kPointListLayout, [&] {
        surveyor.Type(CPointList::kList, "1,2,3,7");
        surveyor.Ok();
      });
      surveyor.Click(kPointList);
      test::ExpectPreviewsWithRoom(surveyor, ControlId{578});
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("polyline_editor_%1").arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    EXPECT_EQ(PointCountOf("Kerb"), 4);
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  EXPECT_EQ(PointCountOf("Kerb"), 4) << "the edit was written to the job file";
}

TEST_F(PolylineList, APolylineThatTheJobCannotLetGoOrTakeIsSaidSo) {
  constexpr ControlId kDelete{349};
  constexpr ControlId kNew{623};
  constexpr DialogId kLinePromptLayout{2135};
  constexpr TextId kAskDelete{2756};
  constexpr TextId kNotStored{8984};
  surveyor.Expect(kListLayout, [&] {
    surveyor.Choose(kList, "Kerb");
    // Lives to the end of this script, so the delete and the store below both meet the full disk,
    // and it is gone before the job is reopened.
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
    // Queued after the question because it follows the Yes: the delete is tried, fails, and the
    // row stays.
    surveyor.ExpectMessage(kNotStored);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence"}));

    ExpectEditorKeeping("5,6,7");
    surveyor.Expect(kLinePromptLayout, [&] { surveyor.Ok(); });
    surveyor.ExpectMessage(kNotStored);
    surveyor.Click(kNew);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence"}));
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  EXPECT_EQ(PointCountOf("Kerb"), 2);
  // Counting the records also catches a new polyline left behind under another name, which a
  // search for Kerb would miss.
  EXPECT_EQ(std::ranges::distance(job.GetRecordDatabase().Records(RecordKind::Polyline)), 2);
}

TEST_F(PolylineList, ANewPolylineIsNamedInTheLinePromptAndTwoChosenGoAfterOneQuestion) {
  constexpr ControlId kNew{623};
  constexpr ControlId kDelete{349};
  constexpr ControlId kLineName{456};
  constexpr DialogId kLinePromptLayout{2135};
  constexpr TextId kAskDelete{2756};
  surveyor.Expect(kListLayout, [&] {
    // Left empty, a new polyline is not kept.
    surveyor.Expect(kEditorLayout, [&] { surveyor.Ok(); });
    // No name prompt is queued for this click, as an editor accepted without points does not lead
    // to one.
    surveyor.Click(kNew);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence"}));

    ExpectEditorKeeping("5,6,7");
    surveyor.Expect(kLinePromptLayout, [&] {
      surveyor.Type(kLineName, "Ditch");
      surveyor.Ok();
    });
    surveyor.Click(kNew);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence", "Ditch"}));
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kList));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetSelectedItems(), std::vector<int>({2})) << "the new polyline is the chosen row";
    EXPECT_EQ(list->GetItemText(2, 1), "5, 6, 7");

    surveyor.Choose(kList, 0);
    // Adds row 2 to the choice of row 0, so Kerb and Ditch go and Fence between them stays.
    surveyor.ChooseAlso(kList, 2);
    surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Fence"}));
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  EXPECT_EQ(PointCountOf("Ditch"), -1);
  EXPECT_EQ(PointCountOf("Kerb"), -1);
  EXPECT_EQ(PointCountOf("Fence"), 6);
}

// Cleared in the editor and kept, a polyline has nothing left to be: it leaves the job. Clearing asks first.
TEST_F(PolylineList, AnEditThatClearsThePolylineDeletesItFromTheJob) {
  constexpr ControlId kClear{393};
  constexpr TextId kAskClear{1901};
  surveyor.Expect(kListLayout, [&] {
    surveyor.Choose(kList, "Kerb");
    surveyor.Expect(kEditorLayout, [&] {
      // Answered No, the clearing must leave the line in place, so that the next click has to ask
      // about it again.
      surveyor.ExpectMessage(kAskClear, DialogResult::No);
      surveyor.Click(kClear);
      surveyor.ExpectMessage(kAskClear, DialogResult::Yes);
      surveyor.Click(kClear);
      // No delete question is queued: accepting the emptied line is enough to remove the record.
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Fence"}));
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  EXPECT_EQ(PointCountOf("Kerb"), -1) << "gone from the job file";
  EXPECT_EQ(PointCountOf("Fence"), 6);
}

// Linework that the feature codes draw is no record of the job: it can be looked at, not edited or deleted.
TEST_F(PolylineList, ALineDrawnByTheFeatureCodesIsOnlyLookedAt) {
  constexpr ControlId kDelete{349};
  constexpr ControlId kFromMap{1211};
  constexpr ControlId kSetEditor{441};
  constexpr ControlId kClear{393};
  constexpr ControlId kProperties{1531};
  auto drawn = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
  drawn->SetName("Hedge");
  ASSERT_TRUE(drawn->AppendPoint(job.Point("3")));
  ASSERT_TRUE(drawn->AppendPoint(job.Point("7")));
  // The database takes the record over, so drawn must not be used from here on.
  job.GetRecordDatabase().AddRecord(std::move(drawn));
  surveyor.Expect(kListLayout, [&] {
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence", "Hedge"}));
    surveyor.Choose(kList, "Hedge");
    EXPECT_EQ(surveyor.Text(kEdit), "View");
    EXPECT_FALSE(surveyor.IsEnabled(kDelete));
    // The key is a second way to delete, and the disabled button does not prove that it is blocked
    // too.
    surveyor.Press(Qt::Key_Delete);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence", "Hedge"}));

    surveyor.Expect(kEditorLayout, [&] {
      EXPECT_FALSE(surveyor.IsVisible(platform::kIdOk));
      for (const ControlId command : {kFromMap, kPointList, kClear, kProperties}) {
        EXPECT_FALSE(surveyor.IsEnabled(command)) << static_cast<int>(command);
      }
      EXPECT_EQ(surveyor.Text(kSetEditor), "View");
      surveyor.Cancel();
    });
    surveyor.Click(kEdit);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence", "Hedge"}));
    surveyor.Cancel();
  });
  RunTheListCommand();
}

// A line of the feature codes chosen together with the job's own polylines is not deleted with them: the codes
// draw it, and draw it on as points with the code are stored.
TEST_F(PolylineList, ALineOfTheFeatureCodesChosenWithOthersIsNotDeleted) {
  constexpr ControlId kDelete{349};
  job.Features().SetLibrary(std::make_unique<CKdlData>());
  const auto storeCoded = [&](const QString& name, double east, const QString& command) {
    CNewKeyinPoint point(job, name, {}, {east, 2100, 50});
    point.m_attributes = {{.userCode = "HEDGE", .lineworkCommand = command}};
    ASSERT_TRUE(JobPointStore(job).StorePoint(point));
  };
  // H1 carries the linework command st and H2 none; together they make the one line that becomes
  // the third row.
  storeCoded("H1", 1000, "st");
  storeCoded("H2", 1010, "");
  surveyor.Expect(kListLayout, [&] {
    ASSERT_EQ(surveyor.Entries(kList).size(), 3);
    surveyor.Choose(kList, 0);
    surveyor.ChooseAlso(kList, 2);
    // One line of the codes in the choice is enough to bar the delete, even with Kerb chosen
    // beside it.
    EXPECT_FALSE(surveyor.IsEnabled(kDelete));
    surveyor.Press(Qt::Key_Delete);
    EXPECT_EQ(surveyor.Entries(kList).size(), 3);
    surveyor.Cancel();
  });
  RunTheListCommand();
  // The codes still hold their line, which goes on to the next point.
  storeCoded("H3", 1020, "");
  int hedgePoints = 0;
  for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = dynamic_cast<const CPolyRecord*>(record);
    // The line is picked out by its storage, as the test gave it no name; the count stays 0 if no
    // such line is left.
    if (line && line->IsTemporaryRecord()) hedgePoints = line->GetPointCount();
  }
  EXPECT_EQ(hedgePoints, 3);
  EXPECT_EQ(PointCountOf("Kerb"), 2);
}

// Points picked on the map make the line of a polyline, which the editor still edits and the job then keeps.
TEST_F(PolylineList, APolylineTakesThePointsPickedOnTheMap) {
  constexpr ControlId kNew{623};
  constexpr ControlId kFromMap{1211};
  constexpr ControlId kClear{393};
  constexpr DialogId kPicker{1861};
  constexpr ControlId kPickerMap{469};
  constexpr DialogId kLinePromptLayout{2135};
  constexpr ControlId kLineName{456};
  const auto tap = [&](const QString& name) {
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kPickerMap));
    ASSERT_TRUE(map);
    // The click position is worked out from the map's view, so the map has to be up to date before
    // that is read.
    ASSERT_TRUE(surveyor.WaitUntil([&] { return map->IsUpToDate(); }));
    const CPointRecord& point = job.Point(name);
    QTest::mouseClick(map, Qt::LeftButton, {}, map->GetView().WorldToDevice(point.GetEasting(), point.GetNorthing()));
    surveyor.Settle();
  };
  surveyor.Expect(kListLayout, [&] {
    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Expect(kPicker, [&] {
        for (const char* name : {"5", "6", "7"}) tap(name);
        surveyor.Ok();
      });
      surveyor.Click(kFromMap);
      // Clear is disabled for a line of the feature codes, so finding it enabled shows that the
      // picked line is not treated as one.
      EXPECT_TRUE(surveyor.IsEnabled(kClear)) << "the picked line is the polyline's own, to edit";
      EXPECT_TRUE(surveyor.IsVisible(platform::kIdOk));
      surveyor.Ok();
    });
    surveyor.Expect(kLinePromptLayout, [&] {
      surveyor.Type(kLineName, "Wall");
      surveyor.Ok();
    });
    surveyor.Click(kNew);
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Kerb", "Fence", "Wall"}));

    // A polyline of the job given its points from the map stays the job's.
    surveyor.Choose(kList, "Kerb");
    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Expect(kPicker, [&] {
        // Kerb starts with points 1 and 2, so a count of three shows that the picked line was
        // stored.
        for (const char* name : {"1", "2", "3"}) tap(name);
        surveyor.Ok();
      });
      surveyor.Click(kFromMap);
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    // The button would read View had the picked line turned Kerb into a temporary one.
    EXPECT_EQ(surveyor.Text(kEdit), "Edit");
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  EXPECT_EQ(PointCountOf("Wall"), 3);
  EXPECT_EQ(PointCountOf("Kerb"), 3);
}

TEST_F(PolylineList, TheChooserOfALineRowGivesItThePolylineChosen) {
  CCompoundPolyLineControl row;
  CPolyRecord line(PolyKind::Polyline);
  // The exchange ties the row to line, which starts without points, so the name and points checked
  // below have to come from the choice.
  RowScreen screen({"Polyline"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kListLayout, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kEdit));
      // Row 1 is Fence. The double click both chooses it and closes the list, so no OK follows.
      surveyor.DoubleClick(kList, 1);
    });
    surveyor.ExpectMenu(kChoosePolyline);
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(row.GetLine().GetName(), "Fence");
    EXPECT_EQ(row.GetLine().GetPointCount(), 6);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
