#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>

#include "corvane/controls/points/point_list_control.h"
#include "corvane/document/dc_file_import.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_screens.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/selection.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "platform/ui/menu.h"
#include "support/file_size_limit.h"
#include "support/program/level_run_records.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{60002};
constexpr ControlId kList{1187};
constexpr TextId kConfirmDelete{1314};
constexpr TextId kNotStored{8984};
constexpr DialogId kRawDataViewer{21086};
constexpr DialogId kPointExists{1863};
constexpr ControlId kOverwrite{574};

enum class Source { Job, Selection, Owner };

/// A screen with a point list, which notes what the list tells it.
class PointListScreen : public CDialogCE {
 public:
  explicit PointListScreen(Source source, CSelection* selection = nullptr, std::vector<CPointRecord*>* points = nullptr)
      : CDialogCE(kLayout),
        m_list(CPointListControl::kAllowDeleting),
        m_source(source),
        m_selectionSource(selection),
        m_pointsSource(points) {
    DefineResource(kLayout, R"(<dialog id="60002" title="Points"><list id="1187"/></dialog>)");
    OnMessage(CPointListControl::kMsgPointChanged, [this](Param row, Param point) {
      told.emplace_back(row.As<int>(), point.As<CPointRecord*>());
      return 0;
    });
  }

  CPointListControl m_list;
  std::vector<std::pair<int, CPointRecord*>> told;

 protected:
  void DoDataExchange(CDataExchange& dx) override { DDX_Control(dx, kList, m_list); }
  void OnInitDialog() override {
    CDialogCE::OnInitDialog();
    m_list.Setup(m_source == Source::Selection ? m_selectionSource : nullptr,
                 m_source == Source::Owner ? m_pointsSource : nullptr);
  }

 private:
  Source m_source;
  CSelection* m_selectionSource;
  std::vector<CPointRecord*>* m_pointsSource;
};

void RightClickPlace(test::Surveyor& surveyor, CPointListControl& list, QPoint at) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
  QApplication::sendEvent(list.viewport(), &event);
  surveyor.Settle();
}

void RightClickRow(test::Surveyor& surveyor, CPointListControl& list, int row) {
  RightClickPlace(surveyor, list, list.visualRect(list.model()->index(row, 0)).center());
}

class PointList : public testing::Test {
 protected:
  PointList() {
    job.AddPoint("10", {100, 200, 3});
    job.AddPoint("2", {5, 6, 7}, "fence");
    job.GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>("1", "", CLocation{1, 1, 1}));
    job.AddPoint("A", {0, 0, 0});
  }

  static QStringList Column(const CPointListControl& list, int column) {
    QStringList cells;
    for (int row = 0; row < list.GetItemCount(); ++row) cells << list.GetItemText(row, column);
    return cells;
  }
  void RightClick(CPointListControl& list, int row) { RightClickRow(surveyor, list, row); }
  void RightClickAt(CPointListControl& list, QPoint at) { RightClickPlace(surveyor, list, at); }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(PointList, ListsTheJobsPointsInNameOrderWithoutTemporaryOnes) {
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
  PointListScreen screen(Source::Job);
  surveyor.Run(screen, [&] {
    surveyor.Picture("point_list_control");
    EXPECT_EQ(Column(screen.m_list, 0), QStringList({"2", "10", "A"}));
    EXPECT_EQ(Column(screen.m_list, 1), QStringList({"fence", "", ""}));
    EXPECT_EQ(screen.m_list.GetItemText(1, 2), "100.000") << "the easting first, as the surveyor has it";
    EXPECT_EQ(screen.m_list.GetItemText(1, 3), "200.000");
    EXPECT_EQ(screen.m_list.GetItemText(1, 4), "3.000");
    EXPECT_EQ(screen.m_list.GetItemText(7, 0), "") << "no such row";
    surveyor.Cancel();
  });
}

TEST_F(PointList, ShowsASelectionInTheJobsOrderOrTheOwnersList) {
  CSelection selection(&job.GetRecordDatabase());
  selection.SetSelected(job.Point("A"), true);
  selection.SetSelected(*job.GetPointDatabase().FindPointByName("1"), true);
  PointListScreen bySelection(Source::Selection, &selection);
  surveyor.Run(bySelection, [&] {
    EXPECT_EQ(Column(bySelection.m_list, 0), QStringList({"1", "A"})) << "temporary points of a selection are rows";
    std::vector<std::vector<int>> offered;
    SetMenuDriver([&](Menu& menu) -> std::optional<ControlId> {
      offered.emplace_back();
      for (const QAction* item : menu.Items()) offered.back().push_back(static_cast<int>(Menu::CommandOf(*item)));
      return std::nullopt;
    });
    RightClick(bySelection.m_list, 0);
    RightClick(bySelection.m_list, 1);
    RightClickAt(bySelection.m_list, {10, bySelection.m_list.viewport()->height() - 2});
    EXPECT_EQ(offered, (std::vector<std::vector<int>>{{6, 3, 4}, {1, 2, 6, 3, 4}}))
        << "no delete for a temporary point, and no menu below the rows";
    surveyor.Cancel();
  });

  std::vector<CPointRecord*> points{&job.Point("A"), &job.Point("10")};
  PointListScreen byOwner(Source::Owner, nullptr, &points);
  surveyor.Run(byOwner, [&] {
    EXPECT_EQ(Column(byOwner.m_list, 0), QStringList({"A", "10"}));
    surveyor.Cancel();
  });
}

TEST_F(PointList, DeletesAndRestoresAPointFromItsMenu) {
  std::vector<CPointRecord*> points{&job.Point("A"), &job.Point("10")};
  CPointRecord& ten = job.Point("10");
  PointListScreen screen(Source::Owner, nullptr, &points);
  surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(ControlId{1});
    surveyor.ExpectMessage(kConfirmDelete, DialogResult::No);
    RightClick(screen.m_list, 1);
    EXPECT_FALSE(ten.IsDeleted());

    surveyor.ExpectMenu(ControlId{1});
    surveyor.ExpectMessage(kConfirmDelete, DialogResult::Yes);
    RightClick(screen.m_list, 1);
    EXPECT_TRUE(ten.IsDeleted());
    EXPECT_FALSE(job.GetPointDatabase().FindPointByName("10"));
    ASSERT_EQ(screen.told.size(), 1U);
    EXPECT_EQ(screen.told[0], std::make_pair(-1, &ten));
    EXPECT_EQ(screen.m_list.GetSelectedItem(), 1);

    // Another point has taken the name meanwhile, so the deleted one comes back under a new name.
    job.AddPoint("10", {1, 2, 3});
    surveyor.ExpectMenu(ControlId{5});
    surveyor.Expect(DialogId{21107}, [&] {
      EXPECT_EQ(surveyor.Title(), "Restore Point");
      EXPECT_EQ(surveyor.Text(ControlId{538}), "11") << "the next free name is proposed";
      surveyor.Type(ControlId{538}, "21");
      surveyor.Ok();
    });
    RightClick(screen.m_list, 1);
    EXPECT_FALSE(ten.IsDeleted());
    EXPECT_EQ(ten.GetName(), "21") << "the name typed";
    EXPECT_EQ(screen.m_list.GetItemText(1, 0), "21");
    EXPECT_EQ(screen.told.back(), std::make_pair(1, &ten)) << "the row of the renamed point";
    surveyor.Cancel();
  });
}

// A deletion or a restoring that the card has no room to note in the job file is not made, and the list says that the
// change could not be stored, where the point left the job, or came back into it, without its note, and the next
// opening named it as a point whose deleted mark damage to the job file had changed. With room, each is made again.
TEST_F(PointList, ADeletionOrRestoringThatTheCardHasNoRoomToNoteIsNotMade) {
  std::vector<CPointRecord*> points{&job.Point("A"), &job.Point("10")};
  CPointRecord& ten = job.Point("10");
  const QString path = job.GetJobFilePath();
  PointListScreen screen(Source::Owner, nullptr, &points);
  const auto fromTheMenu = [&](ControlId command, bool isCardFull) {
    std::optional<test::FileSizeLimit> full;
    if (isCardFull) full.emplace(QFileInfo(path).size());
    surveyor.ExpectMenu(command);
    if (command == ControlId{1}) surveyor.ExpectMessage(kConfirmDelete, DialogResult::Yes);
    if (isCardFull) surveyor.ExpectMessage(kNotStored);
    RightClick(screen.m_list, 1);
  };
  surveyor.Run(screen, [&] {
    fromTheMenu(ControlId{1}, /*isCardFull=*/true);
    EXPECT_FALSE(ten.IsDeleted());
    EXPECT_TRUE(job.GetPointDatabase().FindPointByName("10"));
    fromTheMenu(ControlId{1}, /*isCardFull=*/false);
    EXPECT_TRUE(ten.IsDeleted());
    fromTheMenu(ControlId{5}, /*isCardFull=*/true);
    EXPECT_TRUE(ten.IsDeleted());
    surveyor.Cancel();
  });
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("10"));
  ASSERT_EQ(job.GetDeletedPoints().size(), 1U);
  EXPECT_EQ(job.GetDeletedPoints().front()->GetName(), "10");
}

/// Overwrites each point of the job that an import brings again.
struct OverwritingScreens : JobScreens {
  ExistingPointReply AskAboutExistingPoint(const CPointRecord&, const ImportedPoint&, bool, const QString&) override {
    return {ExistingPointAnswer::Overwrite, {}};
  }
};

// A loop opens on BM1 at 100.000 and levels S2 at 100.300; a DC file brings BM1 at 100.100 over it, and S2 follows to
// 100.400. The job's own BM1 restored under its name from the list, in place of the imported one, takes the loop back:
// S2 is at 100.300 again, in the job opened again too.
TEST_F(PointList, APointRestoredInPlaceOfTheImportedOneTakesBackTheLoopOpenedOnIt) {
  OverwritingScreens screens;
  job.SetScreens(&screens);
  job.AddPoint("BM1", {2000, 5000, 100});
  LevelSideshotFromBenchmark(job, "BM1", "S2", {2100, 5000}, 1.5, 1.2);
  std::vector<CPointRecord*> own{&job.Point("BM1")};
  const QString dc =
      test::WriteFile("control.dc", "69KIBM1                     5000.000        2000.000         100.100\r\n");
  ASSERT_TRUE(DcFileImport(job, {.mode = ImportMode::Merge}).Import(dc));
  ASSERT_NEAR(job.Point("S2").GetElevation(), 100.4, 1e-9);

  PointListScreen screen(Source::Owner, nullptr, &own);
  surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(ControlId{5});
    surveyor.Expect(DialogId{21107}, [&] {
      surveyor.Type(ControlId{538}, "BM1");
      surveyor.Expect(kPointExists, [&] { surveyor.Click(kOverwrite); });
      surveyor.Ok();
    });
    RightClick(screen.m_list, 0);
    surveyor.Cancel();
  });
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "opened again" : "restored");
    EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.0, 1e-9);
    EXPECT_NEAR(job.Point("S2").GetElevation(), 100.3, 1e-9);
  }
}

// As above, and then the imported BM1 restored in its turn in place of the job's own: the loop goes with it, and S2 is
// at 100.400 again, where it stayed levelled from the deleted BM1 at 100.000 while BM1 read 100.100.
TEST_F(PointList, APointRestoredInPlaceOfAnEarlierOneOfItsNameTakesTheLoopOpenedOnIt) {
  OverwritingScreens screens;
  job.SetScreens(&screens);
  job.AddPoint("BM1", {2000, 5000, 100});
  LevelSideshotFromBenchmark(job, "BM1", "S2", {2100, 5000}, 1.5, 1.2);
  CPointRecord* own = &job.Point("BM1");
  const QString dc =
      test::WriteFile("control.dc", "69KIBM1                     5000.000        2000.000         100.100\r\n");
  ASSERT_TRUE(DcFileImport(job, {.mode = ImportMode::Merge}).Import(dc));
  std::vector<CPointRecord*> both{own, &job.Point("BM1")};

  PointListScreen screen(Source::Owner, nullptr, &both);
  surveyor.Run(screen, [&] {
    for (const int row : {0, 1}) {
      surveyor.ExpectMenu(ControlId{5});
      surveyor.Expect(DialogId{21107}, [&] {
        surveyor.Type(ControlId{538}, "BM1");
        surveyor.Expect(kPointExists, [&] { surveyor.Click(kOverwrite); });
        surveyor.Ok();
      });
      RightClick(screen.m_list, row);
    }
    surveyor.Cancel();
  });
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "opened again" : "restored");
    EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.1, 1e-9);
    EXPECT_NEAR(job.Point("S2").GetElevation(), 100.4, 1e-9);
  }
}

/// S2's elevation, or that it has none, live and in the job opened again.
void ExpectS2(JobBuilder& job, std::optional<double> elevation) {
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "opened again" : "live");
    const CPointRecord* s2 = job.GetPointDatabase().FindPointByName("S2");
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->HasElevation(), elevation.has_value());
    if (elevation) EXPECT_NEAR(s2->GetElevation(), *elevation, 1e-9);
  }
}

// A loop opens on BM1 at 100.000 and levels S2 at 100.300. BM1 deleted from the list leaves S2 without an elevation,
// as a point measured from a deleted station has no position, where S2 kept the height levelled from the point gone;
// BM1 restored gives it back.
TEST_F(PointList, APointLevelledFromADeletedBenchmarkHasNoElevationUntilItIsRestored) {
  job.AddPoint("BM1", {2000, 5000, 100});
  LevelSideshotFromBenchmark(job, "BM1", "S2", {2100, 5000}, 1.5, 1.2);
  const CDbId benchmark = job.Point("BM1").GetMetaDataId();
  std::vector<CPointRecord*> own{&job.Point("BM1")};
  const auto fromTheList = [&](ControlId command, std::function<void()> asked) {
    PointListScreen screen(Source::Owner, nullptr, &own);
    surveyor.Run(screen, [&] {
      surveyor.ExpectMenu(command);
      asked();
      RightClick(screen.m_list, 0);
      surveyor.Cancel();
    });
  };

  fromTheList(ControlId{1}, [&] { surveyor.ExpectMessage(kConfirmDelete, DialogResult::Yes); });
  ExpectS2(job, std::nullopt);
  own = {job.FindDeletedPoint(benchmark)};
  ASSERT_TRUE(own.front());
  fromTheList(ControlId{5}, [] {});
  EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.0, 1e-9);
  ExpectS2(job, 100.3);
}

// A shot stored as BM1 and deleted; BM1 keyed in at 100.000 and a loop opened on it levels S2 at 100.300. The shot,
// restored from the list in place of the benchmark, took the loop over with Overwrite, and S2 was levelled from the
// shot's measured 103.500; restored once the keyed BM1 was deleted, it took the loop over without a word. A loop
// opens on a keyed-in elevation alone: the first is refused in words, and the second leaves the loop on the deleted
// benchmark until that is restored.
TEST(PointListOfALoop, AMeasuredPointRestoredTakesNoLoopOverFromItsBenchmark) {
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 101});
  job.Occupy("1", "2");
  CPointRecord& shot = job.Shoot("BM1", {5030, 2040, 103.5});
  const CDbId measured = shot.GetMetaDataId();
  ASSERT_TRUE(job.DeletePoint(&shot));
  job.AddPoint("BM1", {5030, 2040, 100});
  const CDbId keyed = job.Point("BM1").GetMetaDataId();
  LevelSideshotFromBenchmark(job, "BM1", "S2", {5100, 2100}, 1.5, 1.2);

  test::Surveyor surveyor;
  const auto restore = [&](CDbId deleted, const std::function<void()>& asked) {
    std::vector<CPointRecord*> own{job.FindDeletedPoint(deleted)};
    ASSERT_TRUE(own.front());
    PointListScreen screen(Source::Owner, nullptr, &own);
    surveyor.Run(screen, [&] {
      surveyor.ExpectMenu(ControlId{5});
      asked();
      RightClickRow(surveyor, screen.m_list, 0);
      surveyor.Cancel();
    });
  };
  const auto overwriting = [&] {
    surveyor.Expect(DialogId{21107}, [&] {
      surveyor.Type(ControlId{538}, "BM1");
      surveyor.Expect(kPointExists, [&] { surveyor.Click(kOverwrite); });
      surveyor.Ok();
    });
  };

  restore(measured, [&] {
    overwriting();
    surveyor.ExpectMessage(
        "Point BM1 cannot be restored under its name: the point of that name now is a benchmark that a level loop "
        "opens or closes on, and the deleted point has no keyed-in elevation for a loop to start or end on. Restore it "
        "under another name.");
  });
  EXPECT_EQ(job.Point("BM1").GetMetaDataId(), keyed);
  ExpectS2(job, 100.3);

  ASSERT_TRUE(job.DeletePoint(&job.Point("BM1")));
  restore(measured, [] {});
  EXPECT_NEAR(job.Point("BM1").GetElevation(), 103.5, 1e-9);
  ExpectS2(job, std::nullopt);

  restore(keyed, overwriting);
  EXPECT_EQ(job.Point("BM1").GetMetaDataId(), keyed);
  ExpectS2(job, 100.3);
}

TEST_F(PointList, TheRawDataOfAPointAreSearchedByItsName) {
  PointListScreen screen(Source::Job);
  surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(ControlId{3});
    surveyor.Expect(kRawDataViewer, [&] {
      // It opens where the point's position comes from, as from the point's derivation.
      const RawDataNode* selected = dynamic_cast<CRawDataViewer&>(surveyor.Front()).GetTree().GetSelectedNode();
      ASSERT_NE(selected, nullptr);
      EXPECT_EQ(selected->record, job.Point("10").GetHorizontalSourceId());
      surveyor.Cancel();
    });
    RightClick(screen.m_list, 1);
    EXPECT_EQ(GetSettings().m_rawDataViewer.searchPointName, "10");
    surveyor.Cancel();
  });
}

TEST_F(PointList, DeletesARangeOfPointsAfterAskingOnce) {
  PointListScreen screen(Source::Job);
  surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(ControlId{2});
    surveyor.Expect(DialogId{21357}, [&] {
      surveyor.Expect(DialogId{1896}, [&] {
        surveyor.Type(ControlId{539}, "1-10");
        surveyor.Ok();
      });
      surveyor.Click({ControlId{488}, ControlId{721}});
      surveyor.Ok();
    });
    surveyor.ExpectMessage("Delete these 2 points?", DialogResult::Yes);
    RightClick(screen.m_list, 0);
    EXPECT_EQ(Column(screen.m_list, 0), QStringList({"A"})) << "the temporary point 1 was left alone";
    EXPECT_EQ(screen.told.size(), 2U);
    surveyor.Cancel();
  });
}

TEST(PointListOfAStation, ShowsEachPointsRoleAndAsksBeforeRestoringAShotWithoutItsStation) {
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 101});
  job.Occupy("1", "2");
  CPointRecord& shot = job.Shoot("3", {5030, 2040, 101});
  job.Shoot("4", {5040, 2040, 101});
  CPointRecord& station = job.Point("1");
  std::vector<CPointRecord*> points{&station, &job.Point("2"), &shot, &job.Point("4")};

  test::Surveyor surveyor;
  PointListScreen screen(Source::Owner, nullptr, &points);
  surveyor.Run(screen, [&] {
    const CPointListControl& list = screen.m_list;
    surveyor.Picture("point_list_roles");
    EXPECT_NE(list.GetItemImage(0), list.GetItemImage(3)) << "the occupied point has its own icon";
    EXPECT_NE(list.GetItemImage(1), list.GetItemImage(0)) << "and so has the backsight";
    EXPECT_EQ(list.GetItemImage(2), list.GetItemImage(3));

    job.GetCurrentSetup().ClearStationSetup();
    surveyor.ExpectMenu(ControlId{1});
    surveyor.ExpectMessage("Other points were worked out from 1.", DialogResult::No);
    RightClickRow(surveyor, screen.m_list, 0);
    EXPECT_FALSE(station.IsDeleted()) << "its shots rest on it";

    ASSERT_TRUE(job.DeletePoint(&shot));
    ASSERT_TRUE(job.DeletePoint(&station));
    EXPECT_NE(list.GetItemImage(2), list.GetItemImage(3)) << "a deleted point shows as deleted";

    surveyor.ExpectMenu(ControlId{5});
    surveyor.ExpectMessage(TextId{8947}, DialogResult::No);
    RightClickRow(surveyor, screen.m_list, 2);
    EXPECT_TRUE(shot.IsDeleted()) << "its station is deleted too, and the surveyor kept it so";

    surveyor.ExpectMenu(ControlId{5});
    surveyor.ExpectMessage(TextId{8947}, DialogResult::Yes);
    RightClickRow(surveyor, screen.m_list, 2);
    EXPECT_FALSE(shot.IsDeleted());
    surveyor.Cancel();
  });
}

// A station deleted with its shots, and another point of its name keyed in elsewhere and deleted in turn: restored,
// that point is not the station, and the shots stay where the deleted station put them.
TEST(PointListOfAStation, ARestoredPointTakesNoSetupOfAStationDeletedBeforeItWasStored) {
  const CLocation kMark3{5030, 2040, 101};
  StationJob job;
  job.AddPoint("ST1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("ST1", "2");
  job.Shoot("3", kMark3);
  job.GetCurrentSetup().ClearStationSetup();
  ASSERT_TRUE(job.DeletePoint(&job.Point("ST1")));
  const CLocation before = job.Point("3").GetGridLocation();
  job.AddPoint("ST1", {5500, 2500, 100});
  CPointRecord* keyed = &job.Point("ST1");
  const CDbId keyedId = keyed->GetMetaDataId();
  ASSERT_TRUE(job.DeletePoint(keyed));
  std::vector<CPointRecord*> rows{job.FindDeletedPoint(keyedId)};
  ASSERT_TRUE(rows.front());

  test::Surveyor surveyor;
  PointListScreen screen(Source::Owner, nullptr, &rows);
  surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(ControlId{5});
    RightClickRow(surveyor, screen.m_list, 0);
    surveyor.Cancel();
  });
  ASSERT_EQ(job.Point("ST1").GetMetaDataId(), keyedId);
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(before, 0.001));
  job.Reopen();
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(before, 0.001));
}

}  // namespace
}  // namespace corvane
