#include <functional>
#include <ranges>
#include <tuple>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/ui/save_job_as.h"
#include "corvane/exchange/ascii_export.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/design_files.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "corvane/exchange/job_contents.h"
#include "corvane/exchange/landxml/landxml_writer.h"
#include "corvane/exchange/traverse_legs.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/levelling/loop_adjustment.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/older_road.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_xml_files.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/routines/traverse_detection.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/reading_reduction.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/surface_commands_kit.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "jobfile/survey_file.h"
#include "rtk/records/output_data.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

// A healthy job, whatever the surveyor did in it, opens again without a word of damage and with every record it held.
namespace corvane {
namespace {

using platform::kUnset;

using test_jobs::DesignsOf;
using test_jobs::RecordKey;
using test_jobs::RecordsOf;

constexpr CLocation kStation{5000, 2000, 100};
constexpr CLocation kBacksight{5100, 2000, 100};
constexpr CLocation kMark{5030, 2040, 101};

void KeyPointsAndChangeThem(StationJob& job) {
  for (const char* name : {"1", "2", "3", "4"}) job.AddPoint(name, {5000.0 + name[0], 2000, 100});
  CPointRecord& second = job.Point("2");
  ASSERT_TRUE(job.DeletePoint(&second));
  ASSERT_TRUE(job.UndeletePoint(&second));
  ASSERT_TRUE(job.DeletePoint(&job.Point("3")));
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, "Purged")));
  job.AddNoteRecord(NoteType::User, "Kept");
}

void ShootFromASetup(StationJob& job) {
  job.AddPoint("1", kStation);
  job.AddPoint("2", kBacksight);
  job.Occupy("1", "2");
  job.Shoot("3", kMark);
  job.Shoot("4", kMark.Add({1, 1, 0}));
}

/// As the sets screen stores them: each set as it is measured, a set dropped from the mean again, then the mean of the
/// sets still used.
void MeanOfSetsEdited(StationJob& job) {
  ShootFromASetup(job);
  CRepSetList sets;
  sets.push_back(job.MeasureSet(job.Sight(kMark.Add({0.008, -0.006, 0}))));
  sets.push_back(job.MeasureSet(job.Sight(kMark.Add({-0.008, 0.006, 0}))));
  ASSERT_TRUE(JobRepetitionRecords(job).StoreNewRepetitionSets(sets));
  sets[1].m_measureMask = {};
  ASSERT_TRUE(JobRepetitionRecords(job).StoreRepetitionSetVersion(sets[1]));
  auto mean = job.Aim("5", kMark);
  mean.m_setObservations = &sets;
  mean.m_fromSetObservations = true;
  ASSERT_TRUE(MeanOfRepSets(sets, mean.m_shot));
  ASSERT_TRUE(JobPointStore(job).StorePoint(mean));
}

void RoadsStoredReplacedAndDeleted(StationJob& job) {
  job.AddPoint("1", kStation);
  JobRoads& roads = GetJobRoads(job);
  for (const char* name : {"Main", "Side", "Main"}) {
    ASSERT_TRUE(roads.Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad(name)), false));
  }
  CRoadRecord* side = nullptr;
  for (CRoadRecord* road : roads.Roads()) {
    if (road->GetName() == "Side") side = road;
  }
  ASSERT_NE(side, nullptr);
  ASSERT_TRUE(roads.Delete(side));
  job.AddPoint("2", kBacksight);
}

void LineSavedAndEdited(StationJob& job) {
  for (const char* name : {"1", "2", "3", "4"}) job.AddPoint(name, {5000.0 + 10 * name[0], 2000, 100});
  CPolyRecord line(PolyKind::Polyline);
  ASSERT_EQ(line.BuildFromText(job, "1,2,3"), PointListResult::Built);
  line.SetName("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  ASSERT_EQ(line.BuildFromText(job, "1,2,3,4"), PointListResult::Built);
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
}

void MergedWithAnotherJob(StationJob& job) {
  job.StartJob("Other");
  MeanOfSetsEdited(job);
  job.StartJob("Test");
  job.AddPoint("10", kMark.Add({5, 5, 0}));
  job.AddPoint("11", kMark.Add({6, 5, 0}));
  ASSERT_TRUE(JobFileMerge(job, {.mode = ImportMode::Merge}).Merge(JobBuilder::PathOf("Other"), "Other"));
  job.AddPoint("12", kMark.Add({7, 5, 0}));
}

void SavedAs(StationJob& job) {
  RoadsStoredReplacedAndDeleted(job);
  ASSERT_TRUE(JobLifeCycle(job).SaveAs(JobBuilder::PathOf("Copy")));
  job.AddPoint("3", kMark);
}

void ReadStaff(LevelRun& run, CLevelLoopObject& loop, LevelSight sight, const QString& point, LevelShotType type) {
  constexpr double kStaff = 1.0;
  constexpr double kDistance = 20;
  const LevelReadingValues values{kUnset, kUnset, kUnset, kUnset, kStaff, kDistance, kUnset, kUnset, kUnset, kUnset};
  ASSERT_TRUE(AddRawReadingToLoop(run, "Loop1", sight, LevelMethod::ElectronicLevel, values, {}, {}));
  const LevelComplaints quiet = run.Complaints(true, "Loop1");
  ASSERT_TRUE(MakeReadingSet(quiet, loop, {}, sight, point, type, {}, loop.m_replayStadiaFactor));
  ASSERT_TRUE(MakeShotRecord(quiet, loop, {}, loop.m_heightOfInstrument, loop.m_currentElevation));
}

void LevelRunClosedAndAdjusted(StationJob& job) {
  job.AddPoint("BM1", {5000, 2000, 100});
  LevelRun run;
  CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(run, "Loop1", {}, "BM1");
  ASSERT_TRUE(loop);
  ReadStaff(run, *loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark);
  ReadStaff(run, *loop, LevelSight::Foresight, "TP1", LevelShotType::TurningPoint);
  job.AddPoint("TP1", {5000, 2010, 100});
  ReadStaff(run, *loop, LevelSight::Backsight, "TP1", LevelShotType::TurningPoint);
  ReadStaff(run, *loop, LevelSight::Foresight, "BM2", LevelShotType::BenchMark);
  job.AddPoint("BM2", {5000, 2020, 100.008});
  CDbId closeId;
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  LevelAdjustmentOutcome outcome;
  ASSERT_EQ(AdjustLevelLoop(job, run, {0, "BM1", "Loop1", LevelAdjustmentMethod::EqualShares}, outcome, true), 1);
}

void GnssPointAveragedTwice(StationJob& job) {
  constexpr double kApart = 2e-7;
  for (int observation = 0; observation < 3; ++observation) {
    CNewGpsPoint point(job, "A", "GNSS");
    auto position = std::make_shared<CRtkPositionOutputData>();
    position->m_position = {0.8 + observation * kApart, 0.2 - observation * kApart, 300.0 + observation};
    position->m_solutionType = SolutionType::Fixed;
    point.m_position = position;
    JobPointStore store(job);
    ASSERT_TRUE(observation == 0 ? store.StoreGnssObservation(point) != nullptr
                                 : store.StoreGnssPointAveragedGeodetic(point));
  }
}

void CompactedAfterChanges(StationJob& job) {
  MeanOfSetsEdited(job);
  ASSERT_TRUE(job.DeletePoint(&job.Point("4")));
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, "Purged")));
  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  job.AddPoint("6", kMark.Add({2, 2, 0}));
}

/// A loop from control point 100, oriented on 101, round 200 to 203 and back onto 100 with a check shot 5 cm long,
/// adjusted from the menu by angles and then by the compass rule, and stored.
void TraverseAdjustedAndStored(StationJob& job) {
  constexpr ControlId kAdjustTraverse{32937};
  constexpr DialogId kAdjustmentStart{2148};
  constexpr DialogId kPickTraverse{21384};
  constexpr ControlId kPick{3990};
  constexpr ControlId kAdjustAngles{1563};
  constexpr ControlId kAdjustByCompass{510};
  constexpr DialogId kPointsInUse{2029};
  constexpr TextId kStoreNow{1115};
  constexpr TextId kBackupStored{7015};
  constexpr CLocation kStart{5000, 5000, 100};
  constexpr CLocation kReference{5000, 5300, 100};
  const auto checkShot = [&job](const QString& name, const CLocation& where) {
    auto check = job.Aim(name, where);
    check.m_storeAsCheckShot = true;
    return JobPointStore(job).StorePoint(check);
  };
  job.AddPoint("100", kStart);
  job.AddPoint("101", kReference);
  QString backsight = "101";
  QString station = "100";
  for (int index = 0; const CLocation& next : {CLocation{5150, 4980, 101}, CLocation{5230, 5100, 102},
                                               CLocation{5120, 5210, 101.5}, CLocation{4950, 5150, 100.5}}) {
    job.Occupy(station, backsight);
    backsight = station;
    station = QString::number(200 + index++);
    job.Shoot(station, next);
  }
  job.Occupy("203", "202");
  ASSERT_TRUE(checkShot("100", {5000.0158, 4999.9526, 100.01}));
  job.Occupy("100", "203");
  CLocation readOff = kReference;
  readOff.RotateAbout(kStart, 4 * kOneArcSecond);
  ASSERT_TRUE(checkShot("101", readOff));
  job.GetCurrentSetup().ClearStationSetup();

  test::Surveyor surveyor;
  CommandTable commands;
  RegisterRoutineCommands(commands);
  surveyor.Expect(kAdjustmentStart, [&] {
    surveyor.Expect(kPickTraverse, [&] { surveyor.Ok(); });
    surveyor.Click(kPick);
    surveyor.Check(kAdjustAngles);
    surveyor.Check(kAdjustByCompass);
    surveyor.Expect(kPointsInUse, [&] { surveyor.Ok(); });
    surveyor.Next();
    surveyor.Next();
    surveyor.Next();
    surveyor.ExpectMessage(kStoreNow, DialogResult::Yes);
    surveyor.ExpectMessage(kBackupStored);
    surveyor.Finish();
    surveyor.Finish();
  });
  ASSERT_TRUE(commands.Run(kAdjustTraverse));
  ASSERT_GT(job.Point("203").GetGridLocation().HorizontalDistanceTo({4950, 5150}), 1e-3) << "the traverse was adjusted";
}

/// An open traverse from control point 100, oriented on 101, by foresights stored as the traverse routine stores them,
/// whose last station closes 3 cm away from control point 110, keyed in; adjusted by the compass rule onto 110, with
/// its elevations, and stored.
void OpenTraverseOntoKeyedControl(StationJob& job) {
  constexpr CLocation kClosingControl{5300.02, 5100.01, 103.02};
  job.AddPoint("100", {5000, 5000, 100});
  job.AddPoint("101", {5000, 5300, 100});
  job.AddPoint("110", kClosingControl);
  CPolyRecord traverse(PolyStorage::Temporary);
  ASSERT_NO_FATAL_FAILURE(test_jobs::StoreTraverseLegs(
      job, traverse, "100", "101",
      {{"300", {5100, 4980, 101}}, {"301", {5200, 5050, 102}}, {"302", {5300, 5100, 103}}}));

  ASSERT_NO_FATAL_FAILURE(test_jobs::StoreCompassAdjustmentOnto(job, traverse, kClosingControl));
  EXPECT_THAT(job.Point("302").GetGridLocation(), IsAt(kClosingControl));
}

/// Points of a ground that rises 0.2 eastwards and 0.1 northwards, on a layer of their own.
void KeyGround(StationJob& job) {
  const CDbId topo = JobLayers(job).AddLayer("Topo");
  ASSERT_TRUE(JobLayers(job).SetDefaultLayer(topo));
  for (const auto& [name, e, n] : {std::tuple{"1", 1000.0, 3000.0},
                                   {"2", 1040.0, 3000.0},
                                   {"3", 1040.0, 3040.0},
                                   {"4", 1000.0, 3040.0},
                                   {"5", 1020.0, 3020.0},
                                   {"6", 1010.0, 3030.0}}) {
    job.AddPoint(name, {e, n, 50 + 0.2 * (e - 1000) + 0.1 * (n - 3000)});
  }
}

/// Surfaces made on the surface list as the surveyor makes them: two from the layer's points, one of them then bounded,
/// the other deleted, and one imported from a LandXML file.
void SurfacesMadeEditedAndDeleted(StationJob& job) {
  constexpr ControlId kList{539};
  constexpr ControlId kImport{4020};
  constexpr ControlId kNew{4021};
  constexpr ControlId kDelete{1316};
  constexpr ControlId kEdit{288};
  constexpr DialogId kDefinition{21392};
  constexpr ControlId kLayer{1467};
  constexpr ControlId kLayerCombo{1480};
  constexpr ControlId kUseBoundary{1281};
  constexpr ControlId kBoundary{4023};
  constexpr DialogId kListOfPoints{1896};
  constexpr ControlId kPointsText{539};
  constexpr ControlId kTypeList{649};
  constexpr DialogId kFileChooser{15000};
  constexpr ControlId kFileName{15003};
  constexpr DialogId kPicker{21330};
  constexpr ControlId kPickerAccept{3894};
  KeyGround(job);
  const QString design = test::WriteFile(
      "design.xml",
      R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter" areaUnit="squareMeter" )"
      R"(volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars"/></Units><Surfaces>)"
      R"(<Surface name="Finished"><Definition surfType="TIN"><Pnts>)"
      R"(<P id="1">3000 1000 49.5</P><P id="2">3000 1040 57.25</P><P id="3">3040 1040 61.5</P>)"
      R"(<P id="4">3040 1000 53.75</P></Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface>)"
      R"(</Surfaces></LandXML>)");
  test::Surveyor surveyor;
  const auto newSurface = [&] {
    surveyor.Expect(kDefinition, [&] {
      surveyor.Choose({kLayer, kLayerCombo}, "Topo");
      surveyor.Ok();
    });
    surveyor.Click(kNew);
  };
  test_surfaces::ManageSurfaces(surveyor, [&] {
    newSurface();
    newSurface();
    surveyor.Choose(kList, "Topo");
    surveyor.Expect(kDefinition, [&] {
      surveyor.Check(kUseBoundary);
      surveyor.Expect(kListOfPoints, [&] {
        surveyor.Type(kPointsText, "1,2,3,1");
        surveyor.Ok();
      });
      surveyor.ExpectMenu(kTypeList);
      surveyor.Click({kBoundary, kRowMenuButton});
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    surveyor.Choose(kList, "Topo (1)");
    surveyor.Click(kDelete);
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, design);
      surveyor.Ok();
    });
    surveyor.Expect(kPicker, [&] { surveyor.Click(kPickerAccept); });
    surveyor.Click(kImport);
    ASSERT_EQ(surveyor.Entries(kList).size(), 2);
    surveyor.Cancel();
  });
  // A point measured on the layer afterwards, which its surface takes in where it is next used.
  job.AddPoint("7", {1030, 3010, 56});
}

/// What the job would show in a results screen: a road import's log of problems.
struct ShownResults : JobScreens {
  void ShowResults(TextId, const QStringList& lines) override { shown += lines; }
  QStringList shown;
};

/// Imports the file from the road manager, as the surveyor does: what the import showed.
QStringList ImportRoadFile(StationJob& job, const QString& path) {
  constexpr ControlId kManageRoads{32922};
  constexpr DialogId kManagerLayout{21406};
  constexpr DialogId kFileChooser{15000};
  constexpr ControlId kFileName{15003};
  constexpr ControlId kImport{396};
  ShownResults screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterRoadCommands(commands);
  surveyor.Expect(kManagerLayout, [&] {
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, path);
      surveyor.Ok();
    });
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kManageRoads));
  job.SetScreens(nullptr);
  return screens.shown;
}

/// The imported road gives the design's centre line, and its lanes' edges where they are crowned and banked.
void ExpectTheDesign(const CCorvaneDoc& job, const QString& name) {
  CRoadRecord* road = GetJobRoads(job).FindNamed(name);
  ASSERT_TRUE(road) << name.toStdString();
  const std::array<design::Place, 6> corners = design::Corners();
  // A file gives its points to the millimetre, whose directions lead a few millimetres off over hundreds of metres.
  constexpr double kRoundedPlace = 0.005;
  constexpr double kRoundedProfile = 0.002;
  for (int element = 0; element < 6; ++element) {
    const double station = design::kStations[element];
    const std::optional<StationPoint> centre = road->GetLocationOnCrossSection(station, 0);
    ASSERT_TRUE(centre) << station;
    EXPECT_NEAR(centre->location.x, corners[element].east, kRoundedPlace) << station;
    EXPECT_NEAR(centre->location.y, corners[element].north, kRoundedPlace) << station;
    EXPECT_NEAR(centre->location.z, design::ElevationAt(station), kRoundedProfile) << station;
  }
  for (const double station : {100.0, 340.0, 455.0, 800.0}) {
    for (const bool left : {true, false}) {
      const std::optional<StationPoint> edge =
          road->GetLocationOnCrossSection(station, left ? -design::kLane : design::kLane);
      ASSERT_TRUE(edge) << station;
      EXPECT_NEAR(edge->location.z, design::ElevationAt(station) + design::kLane * design::LaneSlopeAt(station, left),
                  kRoundedProfile)
          << station << (left ? " left" : " right");
    }
  }
}

void RoadXmlDesignImported(StationJob& job) {
  const QString path = test::WriteFile("Bypass.lnx", {});
  bool cancelled = false;
  ASSERT_TRUE(WriteRoadXmlFile(job, design::RoadXmlRoad("Bypass"), path, cancelled));
  // Written by the design program, not by this one.
  QByteArray text = test::ReadFile(path);
  ASSERT_TRUE(text.contains(R"(product="Corvane")"));
  test::WriteFile("Bypass.lnx", text.replace(R"(product="Corvane")", R"(product="Designer")"));
  job.AddPoint("R1", kStation);
  EXPECT_THAT(ImportRoadFile(job, path), testing::IsEmpty());
  ExpectTheDesign(job, "Bypass");
}

void LandXmlDesignImported(StationJob& job) {
  const QString path = test::WriteFile("Ring.xml", design::LandXmlRoad("Ring"));
  EXPECT_EQ(ImportRoadFile(job, path).value(0), "Roads stored: 1");
  ExpectTheDesign(job, "Ring");
  job.AddPoint("L1", kStation.Add({0, 10, 0}));
}

/// A road of an older job, its centre line an alignment keyed in the job and its profile and templates in a road
/// file beside it, whose start station the surveyor then changes in the alignment editor.
void KeyedRoadEdited(StationJob& job) {
  const QString plus(50, u'+');
  test::WriteFile(GetFolderFromPath(job.GetJobFilePath()).mid(GetProgramFolder().size()) + "LANES.TP5",
                  "TH,1,2,4\r\nTS,3.6,-2,0,EOP\r\n");
  sample::StoreOlderRoad(
      job, QString("HR%1\r\nHL,0.0000,100\r\nVR%1\r\nVG,100,2\r\nXR%1\r\nRT,0,0,LANES\r\nXL%1\r\nLT,0,0,LANES\r\n")
               .arg(plus)
               .toLatin1());
  job.Reopen();
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Old"));
  test::Surveyor surveyor;
  sample::EditStartStation(surveyor, "Centre", "500");
  const CRoadRecord* road = GetJobRoads(job).FindNamed("Old");
  ASSERT_TRUE(road);
  ASSERT_DOUBLE_EQ(road->GetAlignment().GetStartStation(), 500);
}

/// A day's work of several kinds: an older road edited, surfaces, roads of two design files and an adjusted traverse.
void WorkOfTheDay(StationJob& job) {
  for (const auto& work :
       {KeyedRoadEdited, SurfacesMadeEditedAndDeleted, RoadXmlDesignImported, TraverseAdjustedAndStored}) {
    work(job);
    if (testing::Test::HasFatalFailure()) return;
  }
}

/// The job as a backup or an upgrade must give it back: its records but the notes of what was done, the names of
/// its points and what its roads and surfaces give.
struct Contents {
  explicit Contents(const JobBuilder& job) : designs(DesignsOf(job)), points(job.PointNames()) {
    std::ranges::copy_if(RecordsOf(job), std::back_inserter(records),
                         [](const RecordKey& key) { return std::get<1>(key) != RecordType::Note; });
  }
  bool operator==(const Contents&) const = default;

  QStringList designs;
  QString points;
  std::vector<RecordKey> records;
};

/// Shows what differs, where a failure would show the bytes of the whole.
void PrintTo(const Contents& contents, std::ostream* out) {
  *out << contents.points.toStdString() << "\n" << contents.designs.join('\n').toStdString() << "\n";
  for (const auto& [number, type, flags] : contents.records)
    *out << number << ':' << static_cast<int>(type) << ':' << flags << ' ';
}

/// The day's work carried on under another name in another folder, as Save As does it once its file is chosen: the
/// older road's files go along.
void WorkOfTheDaySavedAs(StationJob& job) {
  WorkOfTheDay(job);
  if (testing::Test::HasFatalFailure()) return;
  const QString copy = JobBuilder::PathOf("Card/Copy");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
  SaveJobAs(copy);
  ASSERT_EQ(job.GetJobFilePath(), copy);
  job.AddPoint("After", kMark);
}

/// Backed up as a routine backs the job up before it moves many points, changed, and restored from that backup.
void BackedUpAndRestored(StationJob& job) {
  WorkOfTheDay(job);
  if (testing::Test::HasFatalFailure()) return;
  const JobBackupResult backup = MakeJobBackup(job, "NOON");
  ASSERT_EQ(backup.error, "");
  const Contents backedUp(job);

  job.AddPoint("After", kMark);
  CRoadRecord* road = GetJobRoads(job).FindNamed("Bypass");
  ASSERT_TRUE(road);
  ASSERT_TRUE(GetJobRoads(job).Delete(road));
  ASSERT_TRUE(GetJobSurfaces(job).Delete(*GetDtmDatabase(job).Surfaces().front()));

  CBackupFile backups;
  ASSERT_TRUE(backups.OpenExisting(GetJobBackupPath(job)));
  const auto entry = std::ranges::find(backups.Entries(), backup.name, &CBackupFile::Entry::name);
  ASSERT_NE(entry, backups.Entries().end());
  ASSERT_EQ(RestoreJobFromEntry(job, backups, entry - backups.Entries().begin()), "");
  ASSERT_TRUE(backups.Close());
  EXPECT_EQ(Contents(job), backedUp);
}

/// The job as the program before this one wrote it, opened and upgraded as the surveyor agrees, and worked on.
void OlderJobOpenedAndSaved(StationJob& job, std::uint16_t version) {
  constexpr TextId kUpgradeJob{5622};
  constexpr qsizetype kVersionOffset = 30;
  WorkOfTheDay(job);
  if (testing::Test::HasFatalFailure()) return;
  const Contents written(job);
  const QString path = job.GetJobFilePath();
  job.DeleteContents();
  QByteArray bytes = test::ReadFile(path);
  qToLittleEndian(version, bytes.data() + kVersionOffset);
  test::WriteFile(path, bytes);

  test::Surveyor surveyor;
  surveyor.ExpectMessage(kUpgradeJob);
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_EQ(job.GetJobFile().GetVersion(), CSurveyFile::kCurrentVersion);
  EXPECT_EQ(Contents(job), written);
  job.AddPoint("After", kMark);
}

/// The job exported as exchange XML, RAW, LandXML and text, as two exports of it can be compared.
std::vector<QStringList> ExportsOf(CCorvaneDoc& job, const QString& suffix) {
  const QString base = QFileInfo(job.GetJobFilePath()).path() + "/export-" + suffix;
  EXPECT_EQ(ExportExchangeXml(job, base + ".qwf"), ConverterExportResult::Written);
  EXPECT_TRUE(ConvertJobToRawFile(job, base + ".raw", false).converted);
  CVDataFileSaveXML landXml;
  EXPECT_EQ(landXml.Write(base + ".xml", 0, job), LandXmlFileWrite::Written);
  EXPECT_TRUE(WriteAsciiFile(job, base + ".txt", {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)}));
  std::vector<QStringList> exports;
  for (const char* extension : {".qwf", ".raw", ".xml", ".txt"}) {
    exports.push_back(test_jobs::ExportedContents(test::ReadFile(base + extension), suffix, false));
    QFile::remove(base + extension);
  }
  return exports;
}

// Any message as the job opens fails the test: the kit expects none.
TEST(ReopenedJobs, OpenSilentlyWithEveryRecord) {
  const struct {
    const char* work;
    std::function<void(StationJob&)> build;
  } cases[] = {
      {"points keyed, deleted, undeleted and a note purged", KeyPointsAndChangeThem},
      {"a setup with sideshots", ShootFromASetup},
      {"a mean of sets, one set changed", MeanOfSetsEdited},
      {"a line saved and edited", LineSavedAndEdited},
      {"a job merged with one of sets", MergedWithAnotherJob},
      {"a job saved under another name, then added to", SavedAs},
      {"a level run closed and adjusted", LevelRunClosedAndAdjusted},
      {"a GNSS point averaged from three observations", GnssPointAveragedTwice},
      {"roads stored, one replaced and one deleted", RoadsStoredReplacedAndDeleted},
      {"a job compacted after changes, then added to", CompactedAfterChanges},
      {"a traverse measured from control, adjusted and stored", TraverseAdjustedAndStored},
      {"an open traverse closed onto keyed control, adjusted and stored", OpenTraverseOntoKeyedControl},
      {"surfaces made from points, imported, edited and deleted", SurfacesMadeEditedAndDeleted},
      {"a road of a design program's road XML file", RoadXmlDesignImported},
      {"a road of a design program's LandXML file", LandXmlDesignImported},
      {"a road of an older job whose keyed centre line was edited", KeyedRoadEdited},
      {"a day's work of every kind saved under another name, then added to", WorkOfTheDaySavedAs},
      {"a job backed up, changed and restored", BackedUpAndRestored},
      {"a job of an older version upgraded and worked on", [](StationJob& job) { OlderJobOpenedAndSaved(job, 650); }},
      {"a job of a version before counted records upgraded and worked on",
       [](StationJob& job) { OlderJobOpenedAndSaved(job, 150); }},
  };
  for (const auto& [work, build] : cases) {
    SCOPED_TRACE(work);
    StationJob job;
    build(job);
    if (testing::Test::HasFatalFailure()) return;
    const QStringList designs = DesignsOf(job);
    const std::vector<QStringList> exports = ExportsOf(job, "first");
    const std::vector<RecordKey> before = RecordsOf(job);
    const QString points = job.PointNames();
    const std::uint32_t highest = std::get<0>(before.back());

    job.Reopen();
    std::vector<RecordKey> after = RecordsOf(job);
    // The opening adds its own note, and nothing else.
    const auto added = std::ranges::partition(after, [&](const RecordKey& key) { return std::get<0>(key) <= highest; });
    for (const RecordKey& key : added) EXPECT_EQ(std::get<1>(key), RecordType::Note);
    after.erase(added.begin(), added.end());
    std::ranges::sort(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(job.PointNames(), points);
    EXPECT_EQ(DesignsOf(job), designs);
    EXPECT_EQ(ExportsOf(job, "second"), exports);
  }
}

}  // namespace
}  // namespace corvane
