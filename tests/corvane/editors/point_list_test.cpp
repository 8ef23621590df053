/*
 * Tests the point list at two levels: first ShownPoints alone, as rows filled from a job under a
 * filter, updated and searched, then the whole screen as a scripted surveyor works it. Both levels
 * share the fixture's job, which a test fills with points before the list reads it. The screen
 * tests run the registered commands, and the script is played while the list is open. A message,
 * menu or dialog therefore has to be announced before the click or command that brings it up.
 */
#include "corvane/editors/point_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTest>

#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/point_records.h"
#include "platform/ui/theme.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kEditPointsCommand{32821};
constexpr ControlId kViewPointsCommand{32945};
constexpr DialogId kPointListLayout{1883};
constexpr ControlId kList{539};
constexpr int kNameColumn = 0;
/// How far the surveyor drags a heading's edge, in pixels.
constexpr int kDrag = 60;
constexpr ControlId kFilter{3944};
constexpr ControlId kFind{700};
constexpr ControlId kFindNext{701};
constexpr ControlId kNewPoint{654};
constexpr ControlId kEdit{288};
constexpr ControlId kSearchKind{3945};
constexpr ControlId kSearchText{3947};
constexpr DialogId kFindPrompt{21354};
constexpr DialogId kPointEditor{1857};
constexpr DialogId kEditPoints{20566};
constexpr TextId kHowToUse{7339};
constexpr TextId kPointIsDeleted{7292};
constexpr TextId kConfirmDelete{1314};
constexpr ControlId kDeleteEntry{1};
constexpr ControlId kRestoreEntry{5};

// Joins the names with spaces and puts a deleted point's name in brackets, so one string
// comparison checks which points are listed, their order and which are deleted. Without rows the
// result is an empty string.
QString NamesOf(const ShownPoints& points) {
  QStringList names;
  for (std::size_t row = 0; row < points.size(); ++row) {
    const CPointRecord* point = points.At(row);
    names.append(point->IsDeleted() ? '[' + point->GetName() + ']' : point->GetName());
  }
  return names.join(u' ');
}

class PointList : public testing::Test {
 protected:
  // The point has to be in the job before this is called, since the feature is tied to it by the
  // metadata id read here and not by its name.
  void AddFeature(const QString& point, const QString& code) {
    CSurveyFileRecordFeature feature;
    feature.m_pointMetadata = job.Point(point).GetMetaDataId();
    feature.m_userCodeName = code;
    job.Add(feature);
  }

  JobBuilder job;
};

// The expected orders need digits compared as numbers: 9 comes before 10, where a comparison
// character by character would put 10 first.
TEST_F(PointList, OrdersByNameAndShowsTheDeletedPointsOnRequest) {
  job.AddPoint("10", {1, 1, 1});
  job.AddPoint("9", {2, 2, 2});
  job.AddPoint("A2", {3, 3, 3});
  // Deleting the first 9 before adding the second leaves two records of one name, one deleted and
  // one live, which the three filters have to tell apart.
  ASSERT_TRUE(job.DeletePoint(&job.Point("9")));
  job.AddPoint("9", {4, 4, 4});
  job.AddPoint("a10", {5, 5, 5});

  // One object is filled again for each filter, so rows left over from the case before would show
  // up in the next one.
  ShownPoints points;
  const std::pair<PointListFilter, QString> cases[] = {
      {PointListFilter::Live, "9 10 A2 a10"},
      {PointListFilter::Deleted, "[9]"},
      // Namesakes are in the order in which they were stored.
      {PointListFilter::All, "[9] 9 10 A2 a10"},
  };
  for (const auto& [filter, expected] : cases) {
    points.Fill(job, filter);
    EXPECT_EQ(NamesOf(points), expected) << static_cast<int>(filter);
  }
}

TEST_F(PointList, FiltersByTheStakingMarks) {
  // The four points cover each combination of the two marks: 1 has neither, 2 is design only, 3 is
  // both and 4 is staked only. DesignOrStaked therefore drops just 1, StakedDesign keeps just 3,
  // and Staked takes 3 and 4.
  for (const QString name : {"1", "2", "3", "4"}) job.AddPoint(name, {1, 1, 1});
  ASSERT_TRUE(JobPointStore(job).SetPointStakeMarks(job.Point("2"), /*isDesignPoint=*/true, /*isStaked=*/false));
  ASSERT_TRUE(JobPointStore(job).SetPointStakeMarks(job.Point("3"), true, true));
  ASSERT_TRUE(JobPointStore(job).SetPointStakeMarks(job.Point("4"), false, true));

  ShownPoints points;
  const std::pair<PointListFilter, QString> cases[] = {
      {PointListFilter::DesignOrStaked, "2 3 4"},
      {PointListFilter::StakedDesign, "3"},
      {PointListFilter::Staked, "3 4"},
  };
  for (const auto& [filter, expected] : cases) {
    points.Fill(job, filter);
    EXPECT_EQ(NamesOf(points), expected) << static_cast<int>(filter);
  }

  // A point that loses its mark leaves the list, and one that gains it comes in at its place.
  points.Fill(job, PointListFilter::Staked);
  ASSERT_TRUE(JobPointStore(job).SetPointStakeMarks(job.Point("4"), false, false));
  // The new marks are stored first, because Update has to find them on the point. The rows go from
  // 3 4 to 3 here, and the second update puts 1 ahead of it.
  points.Update(job.Point("4"));
  ASSERT_TRUE(JobPointStore(job).SetPointStakeMarks(job.Point("1"), false, true));
  points.Update(job.Point("1"));
  EXPECT_EQ(NamesOf(points), "1 3");
}

TEST_F(PointList, FindNextWrapsRoundOnceAndMatchesWholeCodes) {
  job.AddPoint("1", {1, 1, 1}, "Fence post");
  job.AddPoint("2", {1, 1, 1}, "Tree");
  job.AddPoint("3", {1, 1, 1}, "FENCE corner");
  AddFeature("2", "FP");
  AddFeature("3", "FPX");

  ShownPoints points;
  points.Fill(job, PointListFilter::Live);
  // The row passed in is the one to search behind, and no row means from the top. Row 0 matches
  // FENCE as well but is passed over for row 2; the next call starts at row 2, wraps round and
  // finds row 0.
  EXPECT_EQ(points.FindNext(job, 0, PointSearch::Description, "FENCE"), 2U);
  EXPECT_EQ(points.FindNext(job, 2, PointSearch::Description, "FENCE"), 0U);
  EXPECT_EQ(points.FindNext(job, std::nullopt, PointSearch::Description, "tree"), 1U);
  // No description holds this word, so the search has to end with nothing after one round instead
  // of going on.
  EXPECT_EQ(points.FindNext(job, 1, PointSearch::Description, "wall"), std::nullopt);
  EXPECT_EQ(points.FindNext(job, std::nullopt, PointSearch::Code, "fp"), 1U);
  // Behind row 1 comes point 3 with FPX, which does not count because a code has to match whole.
  // The search then comes round to row 1 itself: the starting row is looked at last, not left out.
  EXPECT_EQ(points.FindNext(job, 1, PointSearch::Code, "fp"), 1U);
  EXPECT_EQ(points.FindNext(job, std::nullopt, PointSearch::Name, "3"), 2U);
}

class PointListScreen : public PointList {
 protected:
  /// Opens the list from the command that edits the points, or the one that only shows them, under the script.
  void Open(bool viewOnly, const test::Surveyor::Script& script) {
    // Run shows the message and the list, so both are announced before it. The scripts end by
    // closing the list, and the tests read what a script left behind once Open has returned.
    CommandTable commands;
    RegisterEditorCommands(commands);
    surveyor.ExpectMessage(kHowToUse);
    surveyor.Expect(kPointListLayout, script);
    commands.Run(viewOnly ? kViewPointsCommand : kEditPointsCommand);
  }

  // Looks the control up anew on each call, because it belongs to the open list; this and the
  // helpers built on it are for use inside a script passed to Open. A control of another type
  // makes the reference cast throw.
  CEasyListCtrl& List() const { return dynamic_cast<CEasyListCtrl&>(*surveyor.Find(kList)); }
  QString SelectedName() const { return List().GetItemText(List().GetSelectedItem(), 0); }
  QStringList Names() const {
    QStringList names;
    for (int row = 0; row < List().GetItemCount(); ++row) names.append(List().GetItemText(row, 0));
    return names;
  }

  /// Holds a finger on a row, as the surveyor opens its menu.
  void PressAndHold(int row) {
    // Sends the context menu event to the viewport, at the middle of the row's first cell.
    // sendEvent delivers at once, so the menu entry to pick, and any question that follows it,
    // must be announced before this is called.
    CEasyListCtrl& list = List();
    const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
    surveyor.Settle();
  }

  // Being a member of the derived fixture, the surveyor is built after the job and destroyed
  // before it.
  test::Surveyor surveyor;
};

TEST_F(PointListScreen, OpensOnThePointStoredLastAndFindsByDescription) {
  job.AddPoint("1", {5000, 2000, 100}, "Fence");
  job.AddPoint("3", {5010, 2000, 100}, "Tree");
  // Stored last but second by name, so the selection on opening shows that the order of storing
  // counts: the last row is point 3.
  job.AddPoint("2", {5020, 2000, 100}, "Fence");
  Open(/*viewOnly=*/false, [&] {
    surveyor.Picture("point_list");
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(SelectedName(), "2");
    // Row 1 is point 2, and column 3 shows its first coordinate, 5020, with a thousands separator
    // and three decimals.
    EXPECT_EQ(List().GetItemText(1, 3), "5,020.000");
    // Nothing has been searched for yet, so there is no search to repeat.
    EXPECT_FALSE(surveyor.IsEnabled(kFindNext));

    // Unless another kind was chosen before, the search looks by description.
    surveyor.Expect(kFindPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kSearchKind), "Description");
      surveyor.Type(kSearchText, "fence");
      surveyor.Ok();
    });
    surveyor.Click(kFind);
    // Point 2 was selected and matches too, yet Find moves to point 1. Find Next then goes on from
    // there and reaches 2.
    EXPECT_EQ(SelectedName(), "1");
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedName(), "2");

    // A search by name is remembered as the kind to offer next.
    surveyor.Expect(kFindPrompt, [&] {
      // Entry 0 is the point name, as the prompt shows when it is opened again below.
      surveyor.Choose(kSearchKind, 0);
      surveyor.Type(kSearchText, "3");
      surveyor.Ok();
    });
    surveyor.Click(kFind);
    EXPECT_EQ(SelectedName(), "3");
    surveyor.Expect(kFindPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kSearchKind), "Point name");
      EXPECT_EQ(surveyor.Text(kSearchText), "3");
      surveyor.Cancel();
    });
    surveyor.Click(kFind);

    // Entry 1 leaves only deleted points, and this job has none.
    surveyor.Choose(kFilter, 1);
    EXPECT_EQ(List().GetItemCount(), 0);
    surveyor.Cancel();
  });
}

TEST_F(PointListScreen, ADeletedPointCannotBeEditedButIsShown) {
  job.AddPoint("1", {5000, 2000, 100});
  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  job.AddPoint("2", {5000, 2000, 100});
  Open(false, [&] {
    // Entry 2 lists deleted and live points together, which puts the deleted 1 in row 0 and the
    // live 2 in row 1.
    surveyor.Choose(kFilter, 2);
    surveyor.Choose(kList, 0);
    surveyor.ExpectMessage(kPointIsDeleted);
    surveyor.Click(kEdit);
    // Adding the live point to the selection does not help: one deleted point among those chosen
    // is enough for the refusal.
    surveyor.ChooseAlso(kList, 1);
    surveyor.ExpectMessage(kPointIsDeleted);
    surveyor.Click(kEdit);
    surveyor.Cancel();
  });
}

TEST_F(PointListScreen, EditsOneOrSeveralPointsAndKeysInANewOne) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5010, 2000, 100});
  Open(false, [&] {
    // The list opens on the point stored last; a tap chooses another alone.
    surveyor.Choose(kList, 0);
    surveyor.Expect(kPointEditor, [&] {
      // Control 559 holds the point's name. After OK the row has to read 1A without the list being
      // opened again.
      surveyor.Type(ControlId{559}, "1A");
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    EXPECT_EQ(List().GetItemText(0, 0), "1A");

    surveyor.ChooseAlso(kList, 1);
    // With two rows selected the same button opens the editor for several points. Only the choice
    // of dialog matters here, so it is cancelled straight away.
    surveyor.Expect(kEditPoints, [&] { surveyor.Cancel(); });
    surveyor.Click(kEdit);

    surveyor.Choose(kList, 1);
    surveyor.Expect(kPointEditor, [&] {
      // With 1A and 2 in the list the new point is offered as 3. OK stores it, and the list gains
      // its row and selects it.
      EXPECT_EQ(surveyor.Text(ControlId{559}), "3");
      surveyor.Ok();
    });
    surveyor.Click(kNewPoint);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(SelectedName(), "3");
    surveyor.Cancel();
  });
}

TEST_F(PointListScreen, ThePointsMenuDeletesAPointAndRestoresIt) {
  job.AddPoint("1", {5000, 2000, 100});
  // The reference is used through deletion and restoring, which works because deleting marks the
  // record and keeps it. The last check finds this same record under its name again.
  CPointRecord& two = job.AddPoint("2", {5010, 2000, 100});
  job.AddPoint("3", {5020, 2000, 100});
  Open(false, [&] {
    // Entry 0 lists the live points only, so a deleted point has to leave the rows at once and a
    // restored one has to return between 1 and 3.
    surveyor.Choose(kFilter, 0);
    surveyor.ExpectMenu(kDeleteEntry);
    surveyor.ExpectMessage(kConfirmDelete, DialogResult::Yes);
    PressAndHold(1);
    EXPECT_TRUE(two.IsDeleted());
    EXPECT_EQ(Names(), QStringList({"1", "3"}));

    surveyor.Choose(kFilter, 1);
    EXPECT_EQ(Names(), QStringList({"2"}));
    surveyor.ExpectMenu(kRestoreEntry);
    PressAndHold(0);
    EXPECT_FALSE(two.IsDeleted());
    EXPECT_EQ(List().GetItemCount(), 0) << "a restored point is no longer among the deleted ones";

    surveyor.Choose(kFilter, 0);
    EXPECT_EQ(Names(), QStringList({"1", "2", "3"}));
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("2"), &two);
}

// The column tells the points of the control layer; neither a calibration's known point nor a point keyed in as
// control lies there by itself.
TEST_F(PointListScreen, TheControlColumnTellsThePointsOnTheControlLayer) {
  constexpr int kControlColumn = 6;
  const CDbId control = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
  // The expected answers hold only if the job takes this very layer for its control layer, so the
  // test stops here otherwise.
  ASSERT_EQ(control, job.GetLayerDatabase().GetControlLayerId());
  CNewKeyinPoint onControlLayer(job, "B1", "", {5020, 2000, 100});
  onControlLayer.m_layerId = control;
  ASSERT_TRUE(JobPointStore(job).StorePoint(onControlLayer));
  CNewKeyinPoint keyedAsControl(job, "B2", "", {5030, 2000, 100});
  keyedAsControl.m_classification = PointClassification::Control;
  ASSERT_TRUE(JobPointStore(job).StorePoint(keyedAsControl));
  job.AddPoint("C1", {5000, 2000, 100});
  job.AddGeodeticPoint("C1_GNSS", {0.7, -1.5, 50});
  job.PairForCalibration("C1", "C1_GNSS", true, true);
  Open(false, [&] {
    surveyor.Resize(kUsualWindow);
    surveyor.Picture("point_list_control_column");
    surveyor.Resize(kSmallestWindow);
    surveyor.Picture("point_list_control_column_small");
    // The answers below are matched to the points by row alone, so the rows have to be these four
    // in this order.
    ASSERT_EQ(Names(), QStringList({"B1", "B2", "C1", "C1_GNSS"}));
    QStringList column;
    for (int row = 0; row < List().GetItemCount(); ++row) column.append(List().GetItemText(row, kControlColumn));
    EXPECT_EQ(column, QStringList({"Yes", "No", "No", "No"}));
    surveyor.Cancel();
  });
}

// Names longer than those the list was last opened on are shown whole, at either window size.
TEST_F(PointListScreen, ShowsNamesWholeThatAreLongerThanThoseOfTheListBefore) {
  for (const QString& name : {"C1", "C2", "C3", "C4"}) job.AddPoint(name, {5000, 2000, 100});
  // Opens the list on the job as it stands and looks for cut texts at both window sizes. The
  // second call comes after longer names were added, so a name column still as narrow as the short
  // names needed would be reported. The window's width in the picture's name keeps the two sizes
  // apart.
  const auto look = [&](const QString& picture) {
    Open(false, [&] {
      for (const QSize size : {kUsualWindow, kSmallestWindow}) {
        surveyor.Resize(size);
        surveyor.Picture(picture + QString::number(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
      }
      surveyor.Cancel();
    });
  };
  look("point_list_short_names_");
  for (const QString& name : {"C1_GPS", "C2_GPS", "C3_GPS", "C4_GPS"}) job.AddGeodeticPoint(name, {0.7, -1.5, 50});
  look("point_list_longer_names_");
}

// A column the surveyor widened by dragging its heading's edge is as wide in the next list, whatever its names.
TEST_F(PointListScreen, KeepsTheWidthTheSurveyorDraggedForTheNextList) {
  job.AddPoint("C1", {5000, 2000, 100});
  int dragged = 0;
  Open(false, [&] {
    QHeaderView& header = *List().horizontalHeader();
    // The last pixel inside the name column, close enough to the edge for the header to take the
    // press as resizing. A column that starts at 0 and is 100 wide gives 99.
    const int edge = header.sectionViewportPosition(kNameColumn) + header.sectionSize(kNameColumn) - 1;
    const int row = header.height() / 2;
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, {edge, row});
    QTest::mouseMove(header.viewport(), {edge + kDrag, row});
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, {edge + kDrag, row});
    dragged = header.sectionSize(kNameColumn);
    surveyor.Cancel();
  });
  // The column had some width before the drag, so 60 pixels more leave it above kDrag. Had the
  // script not got as far as the measurement, dragged would still be 0.
  ASSERT_GT(dragged, kDrag) << "the heading's edge moved";
  // A much longer name than C1, so the second list has a reason to choose another width if it went
  // by the names.
  job.AddPoint("C1_GPS_CHECK_SHOT", {5010, 2000, 100});
  Open(false, [&] {
    EXPECT_EQ(List().GetColumnWidth(kNameColumn), dragged);
    surveyor.Cancel();
  });
}

TEST_F(PointListScreen, InViewModeOnlyDetailsOpen) {
  job.AddPoint("1", {5000, 2000, 100}, "Fence");
  Open(/*viewOnly=*/true, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kNewPoint));
    // The Edit button remains in view mode under another tip, and it opens the same point editor
    // with another title.
    EXPECT_EQ(surveyor.Find(kEdit)->Widget().toolTip(), "Details");
    surveyor.Expect(kPointEditor, [&] {
      surveyor.Picture("point_details");
      EXPECT_EQ(surveyor.Title(), "Point Details");
      surveyor.Cancel();
    });
    surveyor.Click(kEdit);
    surveyor.Cancel();
  });
  // The tip on opening speaks of no button that view mode lacks.
  ASSERT_FALSE(surveyor.Messages().isEmpty());
  EXPECT_FALSE(surveyor.Messages().front().contains("Edit")) << surveyor.Messages().front().toStdString();
}

}  // namespace
}  // namespace corvane
