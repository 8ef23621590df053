/*
 * Drives the rows and dialogs that gather points or lines, by typed list, distance, description,
 * map and layer, and checks which records end up chosen. Tests built on the fixture share one job
 * layout, in which a temporary point and a point without a position stand where a careless filter
 * would let them in. A test names the expected dialog, menu or message before the click that opens
 * it, because the answer has to be waiting by then. The transform check and the choice by layer
 * are called directly, without a screen of rows around them.
 */
#include <QTest>

#include "corvane/controls/points/select_design_points_row.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "row_screen.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

// These two ids are looked up inside a row, with a path such as {kRow, kSummary}, and not on the
// screen itself.
constexpr ControlId kSummary{722};
constexpr ControlId kMapButton{720};
// Menu commands, meant for Choose, which opens the row's menu and picks one.
constexpr ControlId kByDistance{33176};
constexpr ControlId kByDescription{32842};
constexpr DialogId kDistanceDialog{20834};
constexpr DialogId kPrompter{20702};
constexpr DialogId kPicker{1861};
constexpr DialogId kChooseByDescription{20563};
constexpr TextId kClearFirst{1178};
constexpr TextId kWithoutPosition{7471};
constexpr TextId kCalibrationAndAveragedPoints{6680};
constexpr TextId kCalibrationPoints{6681};
constexpr TextId kAveragedPoints{6682};

// The map view state outlives a test, so the fixture resets it on both sides: a test neither
// inherits an earlier view nor leaves its own behind.
class SelectPoints : public testing::Test {
 protected:
  SelectPoints() {
    GetMapViewState() = {};
    // The plan distances matter to the tests below: from point 1 it is 100 to point 2 and exactly
    // 50 to point 3, by 30 and 40. The descriptions of points 1 and 2 differ only in case.
    job.AddPoint("1", {0, 0, 10}, "fence");
    job.AddPoint("2", {0, 100, 10}, "FENCE");
    job.AddPoint("3", {30, 40, 0}, "tree");
    // This point has an elevation but no plan position, so it can be found by name and yet not be
    // measured to.
    job.AddPoint("NoPlace", {kUnset, kUnset, 5});
    // The temporary point lies about 14 from point 1 and is described as a fence, so it would
    // match both the distance and the description searches if these did not pass over temporary
    // points.
    job.GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>("T", "fence", CLocation{10, 10, 1}));
  }
  ~SelectPoints() override { GetMapViewState() = {}; }

  // The command is announced before the click, since the click is what opens the menu.
  void Choose(ControlId command) {
    surveyor.ExpectMenu(command);
    surveyor.Click({kRow, kRowMenuButton});
  }
  QString Summary() const { return surveyor.Find({kRow, kSummary})->GetWindowText(); }
  QString Chosen(CSelection& selection) const { return NamesOf(selection.GetRecords()); }

  JobBuilder job;
  test::Surveyor surveyor;
};

// The same set is confirmed twice. With m_bCheckCriticalPoints on, OK raises a dialog and the
// screen remains open, so the test has to cancel it; with the flag off, OK closes the screen at
// once.
TEST_F(SelectPoints, ASetWithATemporaryPointIsRefusedUnlessTheScreenDoesNotChangeIt) {
  for (const bool checks : {true, false}) {
    CCompoundSelectPointsControl row;
    row.m_bCheckCriticalPoints = checks;
    CSelection chosen(&job.GetRecordDatabase());
    RowScreen screen({"Points"}, [&](CDataExchange& dx) { DDX_CompoundSelection(dx, kRow, row, chosen); });
    const DialogResult result = surveyor.Run(screen, [&] {
      // The point goes into the row while the screen is already running, so it is the check at OK
      // that meets it and not the loading of the row.
      row.GetSelection().SetSelected(*job.GetPointDatabase().FindPointByName("T"), true);
      if (checks) {
        surveyor.Expect(DialogId{2029}, [&] { surveyor.Cancel(); });
        surveyor.Ok();
        EXPECT_TRUE(surveyor.IsOpen(DialogId{60001})) << "the screen stays for another choice";
        surveyor.Cancel();
      } else {
        surveyor.Ok();
      }
    });
    EXPECT_EQ(result, checks ? DialogResult::Cancel : DialogResult::Ok);
  }
}

TEST_F(SelectPoints, AListTakesTheNamedPointsAndALinesTextThePointsOfTheLine) {
  // The first text mixes a single point with a range, 1-2. In the second, 3 stands both in the
  // parentheses and in the list, yet is chosen once. The third names a point 7 that the job lacks,
  // and the whole text is refused: points 1 and 2, which do exist, are not chosen either.
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {
      {"3,1-2", "1 2 3"},
      {"2(3)1,3", "1 2 3"},
      {"1,2(3)7", ""},
  };
  for (const auto& [typed, chosen] : cases) {
    SCOPED_TRACE(typed);
    // A new row for each text starts with an empty set, so one case cannot pass on points left by
    // another.
    CCompoundSelectPointsControl row;
    CSelection selection(&job.GetRecordDatabase());
    RowScreen screen({"Points"}, [&](CDataExchange& dx) { DDX_CompoundSelection(dx, kRow, row, selection); });
    surveyor.Run(screen, [&] {
      surveyor.Expect(DialogId{1896}, [&] {
        surveyor.Type(ControlId{539}, typed);
        surveyor.Ok();
      });
      // Only the text with the unknown point ends in 7, and only that one may bring up a message.
      if (QString(typed).endsWith('7')) surveyor.ExpectMessage(PointListFault(PointListResult::UnknownPoint));
      surveyor.Click({kRow, ControlId{721}});
      QStringList names = Chosen(row.GetSelection()).split(' ', Qt::SkipEmptyParts);
      // Sorting takes the order of the records out of the comparison; only membership counts here.
      names.sort();
      EXPECT_EQ(names.join(' '), chosen);
      surveyor.Cancel();
    });
  }
}

// The four choices build on one another in a single row: 1 and 3 are chosen, then cleared, then 1
// and 2 are chosen, and finally 3 is added. Changing one step changes what the later ones start
// from, including whether the question about clearing appears.
TEST_F(SelectPoints, ByDistanceTakesOnlyPointsWithAPositionWithinReach) {
  CCompoundSelectPointsControl row;
  CSelection chosen(&job.GetRecordDatabase());
  RowScreen screen({"Points"}, [&](CDataExchange& dx) { DDX_CompoundSelection(dx, kRow, row, chosen); });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(Summary(), "No points chosen");
    surveyor.Expect(kDistanceDialog, [&] {
      surveyor.Type(ControlId{591}, "1");
      // Point 3 lies exactly at the limit, so the limit itself is within reach. Elevation is left
      // out of the measure: with the 10 of height between points 1 and 3 the distance would be
      // about 51, and point 3 would be missed.
      surveyor.Type(ControlId{3341}, "50");
      surveyor.Ok();
    });
    Choose(kByDistance);
    EXPECT_EQ(Chosen(row.GetSelection()), "1 3") << "neither the temporary point nor one without a position";
    EXPECT_EQ(Summary(), "2 points chosen");

    surveyor.Expect(kDistanceDialog, [&] {
      surveyor.Type(ControlId{591}, "NoPlace");
      surveyor.Type(ControlId{3341}, "1000");
      surveyor.Ok();
    });
    // The set still holds points 1 and 3, so the row asks whether to clear it first. Yes empties
    // it even though the new search then finds nothing.
    surveyor.ExpectMessage(kClearFirst, DialogResult::Yes);
    Choose(kByDistance);
    EXPECT_EQ(row.GetSelection().GetCount(), 0) << "a centre without a position selects nothing";

    // No question is expected this time, because the previous step left the set empty.
    surveyor.Expect(kPrompter, [&] {
      // The typed capital matches both "fence" and "FENCE", so case does not count. The temporary
      // point has the same description and is still left out.
      surveyor.Type(ControlId{3394}, "Fence");
      surveyor.Ok();
    });
    Choose(kByDescription);
    EXPECT_EQ(Chosen(row.GetSelection()), "1 2");

    surveyor.Expect(kPrompter, [&] {
      surveyor.Type(ControlId{3394}, "tree");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kClearFirst, DialogResult::No);
    Choose(kByDescription);
    EXPECT_EQ(Chosen(row.GetSelection()), "1 2 3") << "No adds to the set";
    surveyor.Ok();
  });
  EXPECT_EQ(chosen.GetCount(), 3) << "the screen's selection holds what the row chose";
}

TEST_F(SelectPoints, PointsPickedOnTheMapAreChosenAndTappedAgainLetGo) {
  CCompoundSelectPointsControl row;
  CSelection chosen;
  RowScreen screen({"Points"}, [&](CDataExchange& dx) { DDX_CompoundSelection(dx, kRow, row, chosen); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] {
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{469}));
      // The taps are placed by converting world positions through the map's view, so the map has
      // to be up to date before the positions are worked out.
      ASSERT_TRUE(map && surveyor.WaitUntil([&] { return map->IsUpToDate(); }));
      // Point 1 is tapped twice, which chooses it and lets it go again, so only point 2 remains.
      for (const char* name : {"1", "2", "1"}) {
        const CPointRecord& point = job.Point(name);
        QTest::mouseClick(map, Qt::LeftButton, {},
                          map->GetView().WorldToDevice(point.GetEasting(), point.GetNorthing()));
        surveyor.Settle();
      }
      // Cancel closes the picker but does not undo the taps: the row holds point 2 afterwards.
      surveyor.Cancel();
    });
    surveyor.Click({kRow, kMapButton});
    EXPECT_EQ(Chosen(row.GetSelection()), "2");
    EXPECT_EQ(Summary(), "1 chosen");
    surveyor.Picture("select_points_row");
    surveyor.Cancel();
  });
}

TEST_F(SelectPoints, ATransformRefusesDerivedPointsAndLeavesOutThoseWithoutAPosition) {
  CSelection set(&job.GetRecordDatabase());
  set.SelectAllOfKind(RecordKind::Point);
  EXPECT_EQ(Chosen(set), "1 2 3 NoPlace") << "all points, without the temporary one";
  surveyor.ExpectMessage(kWithoutPosition);
  // The check succeeds and still changes the set it is given: the point without a position is
  // taken out and named in a message. A caller has to go on with the reduced set.
  EXPECT_TRUE(CheckTransformPointSet(set, "1"));
  EXPECT_EQ(Chosen(set), "1 2 3");
  EXPECT_TRUE(surveyor.Messages().back().contains("NoPlace"));
}

TEST_F(SelectPoints, ATransformRefusesCalibrationAndAveragedPointsOtherThanItsReferencePoint) {
  job.AddGeodeticPoint("G", {0.8, 0.2, 100});
  // The pairing is what makes point 2 a calibration point for the cases below.
  job.PairForCalibration("2", "G", /*horizontal=*/true, /*vertical=*/true);
  CNewKeyinPoint mean(job, "Mean", {}, {20, 20, 1});
  mean.m_classification = PointClassification::Averaged;
  // The cases look this point up by name, so the test stops here if it was not stored.
  ASSERT_NE(JobPointStore(job).StorePoint(mean), nullptr);

  struct Case {
    QStringList points;
    QString reference;
    // An empty id means that the set is accepted and no message is expected.
    TextId refusal;
  };
  // Each kind of refused point has its own message, and a set with both kinds has a third. The
  // last two cases are accepted because the derived point is itself the reference; "mean" against
  // "Mean" shows that the reference is compared without regard to case.
  const Case cases[] = {{{"1", "Mean"}, "1", kAveragedPoints},
                        {{"2", "3"}, "1", kCalibrationPoints},
                        {{"2", "Mean"}, "3", kCalibrationAndAveragedPoints},
                        {{"1", "Mean"}, "mean", {}},
                        {{"2", "3"}, "2", {}}};
  for (const Case& test : cases) {
    SCOPED_TRACE((test.points + QStringList{test.reference}).join(' ').toStdString());
    CSelection set(&job.GetRecordDatabase());
    for (const QString& name : test.points) set.SetSelected(job.Point(name), true);
    if (test.refusal) surveyor.ExpectMessage(test.refusal);
    EXPECT_EQ(CheckTransformPointSet(set, test.reference), !test.refusal);
    EXPECT_EQ(set.GetCount(), test.points.size()) << "a refused set is left as it was";
  }
}

TEST_F(SelectPoints, AMenuCommandTakesItsPointsByDescription) {
  CCompoundDirectionControl direction;
  // The starting value differs from the expected 0.927, so the comparison at the end fails unless
  // the row really wrote its result.
  double value = 1;
  RowScreen screen({"Direction"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, direction, value); });
  surveyor.Run(screen, [&] {
    for (const char* name : {"1", "3"}) {
      // The dialog opens twice, first for the start point and then for the end point, and the
      // answers are used in the order given here. The name is captured by value because the loop
      // variable is gone when the dialog opens.
      surveyor.Expect(kChooseByDescription, [&, name] {
        surveyor.Choose(ControlId{1187}, name);
        surveyor.Ok();
      });
    }
    Choose(ControlId{32872});
    surveyor.Ok();
  });
  // From point 1 at (0, 0) to point 3 at (30, 40) the direction is atan2(40, 30), about 0.927
  // radians.
  EXPECT_NEAR(value, std::atan2(40.0, 30.0), 1e-6);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// A screen that takes the design row's points into its own list and clears the row, as the staking list does.
class DesignPointsScreen : public RowScreen {
 public:
  // The row is held by reference in the exchange and in the message handler, so it has to outlive
  // the screen.
  explicit DesignPointsScreen(CCompoundSelectDesignPointsControl& row)
      : RowScreen({"Design points"}, [&row](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); }) {
    OnMessage(kMsgRowPointChosen, [this, &row](Param, Param point) {
      // A message that carries a point is passed over. Without one, the addition is read from the
      // row's own selection.
      if (point.As<CPointRecord*>()) return 0;
      for (CRecord* record : row.GetSelection().GetRecords()) taken.push_back(AsPoint(record)->GetName());
      // Clearing after the names are taken lets the next addition start from an empty set, so no
      // point is handed over twice.
      row.GetSelection().Clear();
      return 0;
    });
    OnMessage(kMsgRowLinePicked, [this](Param, Param line) {
      lines.push_back(line.As<CPolyRecord*>()->GetPointCount());
      return 0;
    });
  }

  QStringList taken;
  std::vector<int> lines;
};

TEST_F(SelectPoints, TheDesignRowHandsEachAdditionToItsScreen) {
  // The line is built in a lambda called on the spot and its ownership passes to the database; the
  // reference is to the stored record.
  CPolyRecord& fence = *job.GetRecordDatabase().AddRecord([&] {
    auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    line->AppendPoint(job.Point("1"));
    line->AppendPoint(job.Point("2"));
    line->AppendPoint(job.Point("3"));
    return line;
  }());
  CCompoundSelectDesignPointsControl row;
  DesignPointsScreen screen(row);
  surveyor.Run(screen, [&] {
    surveyor.Expect(kDistanceDialog, [&] {
      surveyor.Type(ControlId{591}, "3");
      surveyor.Type(ControlId{3341}, "50");
      surveyor.Ok();
    });
    Choose(kByDistance);
    // Around point 3, point 1 is at 50 and just within reach, while point 2 is at about 67. The
    // temporary point, at about 36, is left out again.
    EXPECT_EQ(screen.taken, QStringList({"1", "3"}));
    EXPECT_EQ(row.GetSelection().GetCount(), 0);

    surveyor.Expect(kPicker, [&] {
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{469}));
      ASSERT_TRUE(map && surveyor.WaitUntil([&] { return map->IsUpToDate(); }));
      // The tap falls halfway between points 1 and 2, clear of both, so it can only mean the line.
      QTest::mouseClick(map, Qt::LeftButton, {}, map->GetView().WorldToDevice(0, 50));
      surveyor.Settle();
    });
    Choose(ControlId{32923});
    EXPECT_EQ(screen.lines, std::vector<int>{fence.GetPointCount()});
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(SelectPoints, TheLineListShowsTheLastLineFirstAndGivesTheOneChosen) {
  const auto addLine = [&](const QString& name, std::initializer_list<const char*> points) -> CPolyRecord& {
    auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    for (const char* point : points) line->AppendPoint(job.Point(point));
    line->SetName(name);
    return *job.GetRecordDatabase().AddRecord(std::move(line));
  };
  // Fence is added first and therefore listed last. Choosing it shows that the result follows the
  // chosen entry and is not simply the newest line.
  CPolyRecord& fence = addLine("Fence", {"1", "2"});
  addLine("Kerb", {"2", "3"});
  CSelectLineByDescription chooser;
  surveyor.Run(chooser, [&] {
    EXPECT_EQ(surveyor.Entries(ControlId{1187}), QStringList({"Kerb", "Fence"}));
    surveyor.Choose(ControlId{1187}, "Fence");
    surveyor.Picture("choose_line");
    surveyor.Ok();
  });
  EXPECT_EQ(chooser.m_chosen, &fence);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(SelectPointsOfLayer, OffersTheReferenceLayerOnlyWhereDesignPointsAreChosen) {
  // There is no fixture here to reset the shared view state, so the test does it before building
  // its job.
  GetMapViewState() = {};
  JobBuilder job;
  const CDbId reference = JobLayers(job).CreateLayer("Reference", LayerFlag::Visible | LayerFlag::Reference);
  // Both passes below depend on this layer being the job's reference layer, not merely one with
  // that name.
  ASSERT_EQ(job.GetLayerDatabase().GetReferenceLayerId(), reference);
  job.AddPoint("1", {0, 0, 10});
  test::Surveyor surveyor;
  for (const bool offered : {false, true}) {
    surveyor.Expect(DialogId{2140}, [&] {
      EXPECT_EQ(surveyor.Entries({ControlId{1467}, CCompoundLayerControl::kLayerCombo}).contains("Reference"), offered);
      surveyor.Cancel();
    });
    CSelection set(&job.GetRecordDatabase());
    // The dialog was cancelled, so the call reports false in both passes; the flag only changes
    // which layers the list offers.
    EXPECT_FALSE(SelectPointsOfLayer(/*reportNone=*/true, set, offered));
  }
}

}  // namespace
}  // namespace corvane
