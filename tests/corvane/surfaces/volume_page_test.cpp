#include "corvane/surfaces/ui/volume_page.h"

#include "corvane/document/job_layers.h"
#include "corvane/document/job_units_record.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/ui/surface_commands.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "surface_commands_kit.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr ControlId kTabs{597};
constexpr ControlId kResultList{1187};
constexpr ControlId kFirstSurface{4031};
constexpr ControlId kSecondSurface{4032};
constexpr ControlId kSurfaceCombo{4019};
constexpr ControlId kAgainstSurface{4034};
constexpr ControlId kLevel{752};
constexpr ControlId kCompute{285};
constexpr TextId kSameSurfaceTwice{7512};

/// A surface over the square of 10 from (1000, 2000) whose height is 100 plus its easting from the square's west side,
/// plus `lift`, from the job's points on a layer of its own.
CDtm& AddRamp(JobBuilder& job, const QString& name, double lift) {
  const CDbId layer = JobLayers(job).AddLayer(name);
  EXPECT_TRUE(JobLayers(job).SetDefaultLayer(layer));
  for (const auto& [e, n] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
    job.AddPoint(QString("%1%2%3").arg(name).arg(e).arg(n), {1000 + e, 2000 + n, 100 + e + lift});
  }
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  surface->SetName(name);
  QString error;
  EXPECT_TRUE(surface->BuildFromLayer(job, layer, error)) << error.toStdString();
  CDtm& added = *surface;
  EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  return added;
}

/// A surface from the job's points on a layer of its own, each given as easting and northing from (1000, 2000) and
/// an elevation.
void AddSurface(JobBuilder& job, const QString& name, const std::vector<CLocation>& points) {
  const CDbId layer = JobLayers(job).AddLayer(name);
  EXPECT_TRUE(JobLayers(job).SetDefaultLayer(layer));
  int number = 0;
  for (const CLocation& point : points)
    job.AddPoint(name + QString::number(++number), {1000 + point.x, 2000 + point.y, point.z});
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  surface->SetName(name);
  QString error;
  EXPECT_TRUE(surface->BuildFromLayer(job, layer, error)) << error.toStdString();
  EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
}

QStringList Lines(test::Surveyor& surveyor) {
  const auto* list = dynamic_cast<const CResultListControl*>(surveyor.Find(kResultList));
  QStringList lines;
  if (!list) return lines;
  for (int row = 0; row < list->GetItemCount(); ++row)
    lines << (list->GetItemText(row, 0) + " " + list->GetItemText(row, 1) + " " + list->GetItemText(row, 2)).trimmed();
  return lines;
}

/// The result lines of the volume page, opened from its command, for the surface against the level typed.
QStringList LevelVolumes(test::Surveyor& surveyor, const QString& surface, const QString& level) {
  QStringList lines;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose({kFirstSurface, kSurfaceCombo}, surface);
    surveyor.Type({kLevel, kRowEdit}, level);
    surveyor.Click(kCompute);
    lines = Lines(surveyor);
    surveyor.Cancel();
  });
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  commands.Run(kVolume);
  return lines;
}

TEST(VolumePage, ComputesCutAndFillAgainstALevelAndAgainstASecondSurface) {
  JobBuilder job;
  const CDtm& ground = AddRamp(job, "Ground", 0);
  AddRamp(job, "Design", -2);
  CurrentSurfaceId() = ground.GetRecordId();
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kFirstSurface, kSurfaceCombo}), "Ground") << "the surface chosen last";
    EXPECT_TRUE(surveyor.IsEnabled(kLevel));
    EXPECT_FALSE(surveyor.IsEnabled(kSecondSurface));
    // Height 100 + e over 10 by 10: above 105 lie 125 cubic metres, below it as much.
    surveyor.Type({kLevel, kRowEdit}, "105");
    surveyor.Click(kCompute);
    EXPECT_EQ(Lines(surveyor), QStringList({"Cut 125.000 m³", "", "Fill 125.000 m³", "", "Cut plus fill 250.000 m³"}));
    surveyor.Picture("volume_results");

    surveyor.Choose(kTabs, "Input");
    surveyor.Click(kAgainstSurface);
    EXPECT_FALSE(surveyor.IsEnabled(kLevel));
    EXPECT_EQ(surveyor.Text({kLevel, kRowEdit}), "105.000 m") << "greyed, the elevation keeps its unit";
    EXPECT_TRUE(surveyor.IsEnabled(kSecondSurface));
    surveyor.Choose({kSecondSurface, kSurfaceCombo}, "Ground");
    surveyor.ExpectMessage(kSameSurfaceTwice);
    surveyor.Click(kCompute);
    surveyor.Choose({kSecondSurface, kSurfaceCombo}, "Design");
    surveyor.Click(kCompute);
    surveyor.Choose(kTabs, "Report");
    // Two metres above the design everywhere: all cut.
    EXPECT_EQ(Lines(surveyor), QStringList({"Cut 200.000 m³", "", "Fill 0.000 m³", "", "Cut plus fill 200.000 m³"}));
    surveyor.Choose(kTabs, "Input");
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("volume_page_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    surveyor.Cancel();
  });
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  commands.Run(kVolume);
}

TEST(VolumePage, BetweenTwoSurfacesEachOfThemCountsWhereBothExist) {
  JobBuilder job;
  // Over the square of 10 from (1000, 2000): a level at 100, the same with a peak of 3 m in its middle, a level 0.9 mm
  // below, one at 101.5, and a level at 99 over a square of 30 round it.
  const auto square = [](double z) { return std::vector<CLocation>{{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}}; };
  AddSurface(job, "Flat", square(100));
  AddSurface(job, "Peak", {{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}, {5, 5, 103}});
  AddSurface(job, "Close", square(99.9991));
  AddSurface(job, "Half", square(101.5));
  AddSurface(job, "Wide", {{-10, -10, 99}, {20, -10, 99}, {20, 20, 99}, {-10, 20, 99}});
  struct Case {
    const char* first;
    const char* second;
    const char* cut;
    const char* fill;
  };
  // Worked by hand: the peak is a pyramid of 100 m² by 3 m, 100 m³; above 1.5 m of it stands a pyramid of half its
  // width and height, 12.5 m³, and below that level lies 150 - (100 - 12.5) = 62.5 m³. Off the small square the
  // wide surface has nothing to compare with.
  const Case cases[] = {
      {"Flat", "Peak", "0.000", "100.000"}, {"Peak", "Flat", "100.000", "0.000"}, {"Peak", "Half", "12.500", "62.500"},
      {"Flat", "Wide", "100.000", "0.000"}, {"Wide", "Flat", "0.000", "100.000"}, {"Flat", "Close", "0.090", "0.000"},
  };
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kAgainstSurface);
    for (const Case& each : cases) {
      SCOPED_TRACE(QString("%1 against %2").arg(each.first, each.second).toStdString());
      surveyor.Choose(kTabs, "Input");
      surveyor.Choose({kFirstSurface, kSurfaceCombo}, each.first);
      surveyor.Choose({kSecondSurface, kSurfaceCombo}, each.second);
      surveyor.Click(kCompute);
      const QStringList lines = Lines(surveyor);
      ASSERT_EQ(lines.size(), 5);
      EXPECT_EQ(lines[0], QString("Cut %1 m³").arg(each.cut));
      EXPECT_EQ(lines[2], QString("Fill %1 m³").arg(each.fill));
    }
    surveyor.Cancel();
  });
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  commands.Run(kVolume);
}

// A straight kerb of 60 m with its points every 10 to 20 m, two of them 0.3 and 1.0 mm off the line between its ends
// on the side of a ground point beside it: a flat surface at 100. Its hull is a triangle of 130.915 m² by the shoelace
// formula, which the surface covers whole, the sliver of 0.009 m² between the kerb's north end, the point 0.3 mm off
// and its south end, whose points count as in line, and the 0.013 m² between the two points off the line and the
// south end included, and holds 130.915 x 5 = 654.575 m³ above a level of 95, as above a flat surface at 95 that
// covers it. (Leaving the first sliver out once turned the hull inward there.) The surface takes its points from the
// outside in, the kerb's ends first; a
// kerb point beside the sliver that then lay along the line once folded a triangle over its neighbours, and the cut
// came out as 872.710 m³.
TEST(VolumePage, AStraightKerbWhoseEndsComeFirstGivesTheVolumeOfItsTriangles) {
  JobBuilder job;
  AddSurface(job, "Kerb",
             {{88.5633, 73.1435, 100},
              {92.7222, 89.124, 100},
              {93.0967, 59.0859, 100},
              {93.2209, 49.0732, 100},
              {93.4718, 29.0478, 100}});
  AddSurface(job, "Under", {{80, 20, 95}, {100, 20, 95}, {100, 100, 95}, {80, 100, 95}});
  const QStringList expected{"Cut 654.575 m³", "", "Fill 0.000 m³", "", "Cut plus fill 654.575 m³"};
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose({kFirstSurface, kSurfaceCombo}, "Kerb");
    surveyor.Type({kLevel, kRowEdit}, "95");
    surveyor.Click(kCompute);
    EXPECT_EQ(Lines(surveyor), expected);
    surveyor.Choose(kTabs, "Input");
    surveyor.Click(kAgainstSurface);
    surveyor.Choose({kSecondSurface, kSurfaceCombo}, "Under");
    surveyor.Click(kCompute);
    surveyor.Choose(kTabs, "Report");
    EXPECT_EQ(Lines(surveyor), expected);
    surveyor.Cancel();
  });
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  commands.Run(kVolume);
}

TEST(VolumePage, InAJobInFeetTheLevelStartsAtARoundNumberAndIsKeptFromRunToRun) {
  JobBuilder job;
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  const CDtm& ground = AddRamp(job, "Ground", 0);
  CurrentSurfaceId() = ground.GetRecordId();
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kLevel, kRowEdit}), "100.000 usft");
    surveyor.Type({kLevel, kRowEdit}, "344.5");
    surveyor.Click(kCompute);
    surveyor.Cancel();
  });
  commands.Run(kVolume);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kLevel, kRowEdit}), "344.500 usft");
    surveyor.Cancel();
  });
  commands.Run(kVolume);
}

TEST(VolumePage, ALayerSurfaceThatTookInNewPointsSaysSoOnce) {
  constexpr TextId kLayerPointsChanged{7606};
  JobBuilder job;
  AddRamp(job, "Ground", 0);
  // A point stored on the surface's layer afterwards, far off, as a GNSS point may be.
  job.AddPoint("FAR", {3000, 4000, 100});
  job.Reopen();
  CurrentSurfaceId() = (*GetDtmDatabase(job).Surfaces().begin())->GetRecordId();
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kLayerPointsChanged);
    surveyor.Click(kCompute);
    // Said once: the surface as it now is has been stored.
    surveyor.Choose(kTabs, "Input");
    surveyor.Click(kCompute);
    surveyor.Cancel();
  });
  commands.Run(kVolume);
  job.Reopen();
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kCompute);
    surveyor.Cancel();
  });
  commands.Run(kVolume);
}

TEST(VolumePage, APointStoredOnTheLayerJoinsTheSurfaceAtOnceAndIsToldOf) {
  constexpr TextId kLayerPointsChanged{7606};
  JobBuilder job;
  CurrentSurfaceId() = AddRamp(job, "Ground", 0).GetRecordId();
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  test::Surveyor surveyor;
  const auto computeAbove = [&](const QString& level) {
    surveyor.Type({kLevel, kRowEdit}, level);
    surveyor.Click(kCompute);
  };
  surveyor.Expect(kSolutionDialog, [&] {
    computeAbove("105");
    EXPECT_EQ(Lines(surveyor).value(0), "Cut 125.000 m³");
    surveyor.Cancel();
  });
  commands.Run(kVolume);
  // 10 m east of the square's north-east corner, at 120: the surface now reaches it.
  job.AddPoint("EAST", {1020, 2010, 120});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kLayerPointsChanged);
    computeAbove("115");
    // The old square reaches 110 at most; above 115 stands only what the new point at 120 brings.
    EXPECT_NE(Lines(surveyor).value(0), "Cut 0.000 m³");
    surveyor.Cancel();
  });
  commands.Run(kVolume);
}

TEST(VolumePage, AFarPointThatJoinedTheLayerIsToldOfAfterARestartAndABackupRestored) {
  constexpr TextId kLayerPointsChanged{7606};
  constexpr double kUsFoot = 1200.0 / 3937.0;
  const auto feet = [](double e, double n, double z) { return CLocation{e * kUsFoot, n * kUsFoot, z * kUsFoot}; };
  JobBuilder job;
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  ASSERT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::Written);
  const CDbId topo = JobLayers(job).AddLayer("Topo");
  ASSERT_TRUE(JobLayers(job).SetDefaultLayer(topo));
  // A square of 100 ft rising 10 ft to the east: 5200 + e / 10.
  job.AddPoint("1", feet(0, 0, 5200));
  job.AddPoint("2", feet(100, 0, 5210));
  job.AddPoint("3", feet(100, 100, 5210));
  job.AddPoint("4", feet(0, 100, 5200));
  test::Surveyor surveyor;
  test_surfaces::ManageSurfaces(surveyor, [&] {
    surveyor.Expect(DialogId{21392}, [&] {
      surveyor.Choose({ControlId{1467}, ControlId{1480}}, "Topo");
      surveyor.Ok();
    });
    surveyor.Click(ControlId{4021});
    surveyor.Cancel();
  });
  constexpr ControlId kVolume{33396};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  const auto computeAbove5200 = [&](const QString& cut) {
    surveyor.Type({kLevel, kRowEdit}, "5200");
    surveyor.Click(kCompute);
    EXPECT_EQ(Lines(surveyor).value(0), cut);
    surveyor.Cancel();
  };
  // By hand: 10,000 ft² at a mean height of 5 ft.
  surveyor.Expect(kSolutionDialog, [&] { computeAbove5200("Cut 50,000.000 usft³"); });
  commands.Run(kVolume);

  // A GNSS point stored on the layer 99,900 ft north of the square, then the program killed and started again, and
  // a backup made (which compacts the job) and restored.
  job.AddPoint("G1", feet(50, 100000, 5200));
  job.Reopen();
  CBackupFile backup;
  ASSERT_TRUE(backup.Create(GetJobBackupPath(job)));
  ASSERT_TRUE(backup.AddEntry("EndOfDay"));
  ASSERT_EQ(BackUpJobIntoEntry(job, backup, 0), "");
  ASSERT_EQ(RestoreJobFromEntry(job, backup, 0), "");
  ASSERT_TRUE(backup.Close());

  // The surface now holds the triangle from the square's north side to G1: 100 ft by 99,900 ft over two, its corners
  // 0, 10 and 0 ft above the level, so 4,995,000 ft² at a mean of 10/3 ft.
  CurrentSurfaceId() = (*GetDtmDatabase(job).Surfaces().begin())->GetRecordId();
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kLayerPointsChanged);
    computeAbove5200("Cut 16,700,000.000 usft³");
  });
  commands.Run(kVolume);
}

TEST(VolumePage, ASurfaceOverPointsOfAnotherPlaceIsToldOfAsItIsMadeAndItsVolumesCarryIt) {
  constexpr QStringView kToldAsMade = u"fall into groups";
  constexpr QStringView kInTheVolumes = u"spans a gap of";
  struct Case {
    double farEast;  ///< how far east of the square a second square of points stands
    QString told;    ///< what the surveyor is told as the surface is made; empty for nothing
  };
  // Two squares of 10 m, their near sides 599,990 m or 3,990 m apart: the spanning tree links each square's corners
  // by 10 m and the squares by the gap between them.
  for (const Case& test :
       {Case{600000, "groups 599,990.000 m apart, while within them they lie 10.000 m apart"}, Case{4000, {}}}) {
    JobBuilder job;
    const CDbId topo = JobLayers(job).AddLayer("Topo");
    ASSERT_TRUE(JobLayers(job).SetDefaultLayer(topo));
    int number = 0;
    for (const double east : {0.0, test.farEast}) {
      for (const auto& [e, n] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        job.AddPoint(QString::number(++number), {1000 + east + e, 2000 + n, 100 + e});
    }
    test::Surveyor surveyor;
    const int messagesBefore = std::ssize(surveyor.Messages());
    test_surfaces::ManageSurfaces(surveyor, [&] {
      surveyor.Expect(DialogId{21392}, [&] {
        surveyor.Choose({ControlId{1467}, ControlId{1480}}, "Topo");
        surveyor.Ok();
      });
      if (!test.told.isEmpty()) {
        surveyor.ExpectMessage(kToldAsMade.toString(), [&] {
          for (const QSize size : {QSize(480, 560), QSize(900, 700)}) {
            surveyor.Resize(size);
            surveyor.Picture(QString("surface_made_over_a_gap_%1").arg(size.width()));
          }
          surveyor.Press(Qt::Key_Return);
        });
      }
      surveyor.Click(ControlId{4021});
      surveyor.Cancel();
    });
    const QStringList told = surveyor.Messages().mid(messagesBefore).filter(kToldAsMade.toString());
    ASSERT_EQ(told.size(), test.told.isEmpty() ? 0 : 1) << test.farEast;
    if (!test.told.isEmpty()) EXPECT_TRUE(told.front().contains(test.told)) << told.front().toStdString();

    CurrentSurfaceId() = (*GetDtmDatabase(job).Surfaces().begin())->GetRecordId();
    constexpr ControlId kVolume{33396};
    CommandTable commands;
    RegisterSurfaceCommands(commands);
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kLevel, kRowEdit}, "100");
      surveyor.Click(kCompute);
      const QStringList gap = Lines(surveyor).filter(kInTheVolumes.toString());
      EXPECT_EQ(gap, test.told.isEmpty() ? QStringList()
                                         : QStringList("The surface Topo spans a gap of 599,990.000 m between groups "
                                                       "of its points, and these volumes hold it."));
      if (!test.told.isEmpty()) {
        for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
          surveyor.Resize(size);
          surveyor.Picture(QString("volume_over_a_gap_%1").arg(size.width()));
        }
      }
      surveyor.Cancel();
    });
    commands.Run(kVolume);
  }
}

// The page opens on the surface last chosen in the surface list, not on the one that its last computation used.
// A point far off, such as a GNSS base set up elsewhere, leaves the surface in sight on the map when the page opens
// and when another surface is chosen, at both sizes.
TEST(VolumePage, ItsMapOpensOnTheSurfaceChosenNotOnTheWholeJob) {
  constexpr ControlId kMap{578};
  constexpr ControlId kVolume{33396};
  JobBuilder job;
  job.AddPoint("BASE", {1000, 500'000, 10});
  CurrentSurfaceId() = AddRamp(job, "Ground", 0).GetRecordId();
  AddSurface(job, "Pad", {{100, 0, 90}, {120, 0, 90}, {120, 20, 90}, {100, 20, 90}});
  test::Surveyor surveyor;
  const auto expectInSight = [&](double west, double east, const char* what) {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      const WorldWindow& window = map->GetView().GetWindow();
      EXPECT_LE(window.west, west) << what << size.width();
      EXPECT_GE(window.east, east) << what << size.width();
      EXPECT_LT(window.north - window.south, 1000) << what << size.width();
      surveyor.Picture(QString("volume_map_%1%2").arg(what).arg(size.width()).simplified().remove(' '));
    }
  };
  surveyor.Expect(kSolutionDialog, [&] {
    expectInSight(1000, 1010, "Ground ");
    surveyor.Choose({kFirstSurface, kSurfaceCombo}, "Pad");
    expectInSight(1100, 1120, "Pad ");
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  commands.Run(kVolume);
}

// A surface made in this job, while none was chosen yet in its list, is the one the row offers and the map shows.
TEST(VolumePage, WithNoSurfaceChosenYetItsMapOpensOnTheSurfaceItsRowOffers) {
  constexpr ControlId kMap{578};
  constexpr ControlId kVolume{33396};
  JobBuilder job;
  job.AddPoint("BASE", {1000, 500'000, 10});
  AddSurface(job, "Pad", {{100, 0, 90}, {120, 0, 90}, {120, 20, 90}, {100, 20, 90}});
  CurrentSurfaceId() = CDbId();
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    const WorldWindow& window = map->GetView().GetWindow();
    EXPECT_LE(window.west, 1100);
    EXPECT_GE(window.east, 1120);
    EXPECT_LT(window.north - window.south, 1000);
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  commands.Run(kVolume);
}

TEST(VolumePage, OpensOnTheSurfaceChosenInTheListSinceItsLastComputation) {
  constexpr ControlId kSurfaceList{539};
  constexpr ControlId kVolume{33396};
  JobBuilder job;
  CurrentSurfaceId() = AddRamp(job, "Ground", 0).GetRecordId();
  AddRamp(job, "Design", -2);
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  test::Surveyor surveyor;
  const auto computeOn = [&](const QString& expected) {
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kFirstSurface, kSurfaceCombo}), expected);
      surveyor.Click(kCompute);
      EXPECT_THAT(Lines(surveyor), testing::Not(testing::IsEmpty()));
      surveyor.Cancel();
    });
    commands.Run(kVolume);
  };
  computeOn("Ground");
  test_surfaces::ManageSurfaces(surveyor, [&] {
    surveyor.Choose(kSurfaceList, "Design");
    surveyor.Cancel();
  });
  computeOn("Design");
  // Chosen on the page itself, the surface is the list's too, also while the elevation is still being typed.
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kLevel, kRowEdit}, "1x");
    surveyor.Choose({kFirstSurface, kSurfaceCombo}, "Ground");
    surveyor.Cancel();
  });
  commands.Run(kVolume);
  computeOn("Ground");
}

// A retaining wall between ground at 100 m to the west and at 105 m to the east, drawn as three faces of four corners:
// the wall's foot and top stand at one place. Against a level of 102 the east ground holds 300 m³ of cut and the west
// 200 m³ of fill (10 m by 10 m each, 3 m above and 2 m below); the network the volume was taken over took the wall's
// foot and top for one corner, and gave 90 m³ of cut and 240 m³ of fill.
TEST(VolumePage, AWallKeepsBothItsGroundsAgainstALevel) {
  JobBuilder job;
  QString drawing = "  0\nSECTION\n  2\nENTITIES\n";
  using Corner = std::array<double, 3>;
  for (const std::array<Corner, 4>& face :
       {std::array<Corner, 4>{{{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}}},
        {{{10, 0, 100}, {10, 0, 105}, {10, 10, 105}, {10, 10, 100}}},
        {{{10, 0, 105}, {20, 0, 105}, {20, 10, 105}, {10, 10, 105}}}}) {
    drawing += "  0\n3DFACE\n  8\nGround\n";
    for (int corner = 0; corner < 4; ++corner) {
      for (int axis = 0; axis < 3; ++axis)
        drawing += QString("%1\n%2\n").arg(10 * (axis + 1) + corner).arg(face[corner][axis]);
    }
  }
  drawing += "  0\nENDSEC\n  0\nEOF\n";
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  QString error;
  ASSERT_TRUE(surface->ImportDxf(test::WriteFile("wall.dxf", drawing.toUtf8()), SurfaceFileUnit::Metres, error))
      << error.toStdString();
  CurrentSurfaceId() = surface->GetRecordId();
  ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  test::Surveyor surveyor;
  EXPECT_EQ(LevelVolumes(surveyor, "wall.dxf", "102"),
            QStringList({"Cut 300.000 m³", "", "Fill 200.000 m³", "", "Cut plus fill 500.000 m³"}));
}

}  // namespace
}  // namespace corvane
