/*
 * Builds a small level run of five sights in a job and checks what the job makes of it when a
 * benchmark moves, when nothing has changed, or when a sight cannot be worked out. The fixture
 * stores readings, reduced sights and their loop, then reduces the job so that points take
 * elevations from the sights. Later tests send new sideshots through the point store, which calls
 * back a screen that writes the records, to see existing points take levelled elevations and
 * codes. Sights are found by the order they were stored in, so the order in the constructor
 * matters.
 */
#include "jobfile/records/level_records.h"

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using Reduced = CSurveyFileRecordLevelingReduced;
using Reading = CSurveyFileRecordLevelingObservation;

constexpr double kHeights = 1e-9;
/// A total station's pointing for the trigonometric sight: zenith 1.5 rad at 30 m over both faces.
constexpr double kZenith = 1.5;
constexpr double kSlopeDistance = 30;

Reading MiddleWire(double middle) {
  Reading reading;
  reading.m_eMethod = LevelMethod::SingleWire;
  reading.SetSingleWireReading(middle);
  return reading;
}

Reading Pointing() {
  Reading reading;
  reading.m_eMethod = LevelMethod::Trigonometric;
  // The second face reads 2π − 1.5 = 4.783 rad, the exact mirror of the first, so both faces agree
  // on the zenith angle and their mean brings in no correction.
  reading.SetTrigonometricReading(kZenith, kSlopeDistance, 2 * std::numbers::pi - kZenith, kSlopeDistance);
  return reading;
}

/// A level run from benchmark BM1 at 100.000, as the levelling screens store it: a backsight of 1.500 (HI 101.500), a
/// turn on TP1 of 1.200 (100.300), the backsight 1.400 from there (HI 101.700), benchmark B2 read 0.900 (100.800) and
/// a sideshot S3 taken with a total station, which stands 30 cos 1.5 = 2.122 m above the instrument's axis.
class LevelRecords : public testing::Test {
 public:
  LevelRecords() {
    job.AddPoint("BM1", {5000, 2000, 100});
    for (const char* name : {"TP1", "B2", "S3"}) job.AddPoint(name, {5100, 2000, kUnset});
    // The loop comes before the sights because Store writes its id into each of them.
    loopId = JobLevelRecords(job).StoreLevelOpenLoop("North", job.Point("BM1").GetMetaDataId(), {});
    Store(LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {MiddleWire(1.5)}, 1.5, 100, 101.5, kUnset);
    Store(LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, {MiddleWire(1.2)}, 1.2, kUnset, 101.5, 100.3);
    Store(LevelSight::Backsight, "TP1", LevelShotType::TurningPoint, {MiddleWire(1.4)}, 1.4, 100.3, 101.7, kUnset);
    Store(LevelSight::Foresight, "B2", LevelShotType::BenchMark, {MiddleWire(0.9)}, 0.9, kUnset, 101.7, 100.8);
    const double rise = kSlopeDistance * std::cos(kZenith);
    // The mean is the drop from the instrument's axis to the point, so a point above the axis has
    // a negative one: 101.7 − (−2.122) = 103.822.
    Store(LevelSight::Foresight, "S3", LevelShotType::SideShot, {Pointing()}, -rise, kUnset, 101.7, 101.7 + rise);
    job.ReduceAllRecords();
  }

  // Writes the figures as given and works none out, so they must agree: a backsight has height of
  // instrument = elevation + mean (100 + 1.5 = 101.5), a foresight has elevation = height of
  // instrument − mean (101.5 − 1.2 = 100.3). The elevation that does not belong to the sight's
  // direction is passed as kUnset.
  CDbId Store(LevelSight sight, const QString& point, LevelShotType type, std::initializer_list<Reading> readings,
              double mean, double backsightElevation, double heightOfInstrument, double foresightElevation) {
    Reduced reduced;
    reduced.m_LoopIdObserved = loopId;
    reduced.m_eBacksightOrForesight = sight;
    reduced.m_PointObserved = job.Point(point).GetMetaDataId();
    reduced.m_eShotType = type;
    for (const Reading& reading : readings)
      reduced.m_ObservationList.push_back(JobLevelRecords(job).StoreLevelingObservation(reading, nullptr, false));
    reduced.m_VD = mean;
    reduced.m_BSEL = backsightElevation;
    reduced.m_ComputedHeightOfInstrument = heightOfInstrument;
    reduced.m_FSEL = foresightElevation;
    const CDbId id = JobLevelRecords(job).StoreLevelingReduced(reduced);
    sights.push_back(id);
    return id;
  }

  /// Gives BM1 a new elevation as the point editor does.
  void EditBenchmark(double elevation) {
    // Easting and northing are repeated unchanged, so the elevation is all that moves. A failed
    // ASSERT here ends this helper but not the test that called it.
    CNewKeyinPoint moved(job, "BM1", {}, {5000, 2000, elevation});
    ASSERT_TRUE(JobPointStore(job).ResolveExistingPoint(job.Point("BM1"), moved, /*propertiesChanged=*/false,
                                                        /*positionChanged=*/true));
  }

  // Looks the record up by id each time, so it gives the sight as last reduced, also after a
  // reopening.
  [[nodiscard]] const Reduced& Sight(std::size_t i) const { return *job.FindRecord<Reduced>(sights.at(i)); }
  [[nodiscard]] double Elevation(const QString& name) { return job.Point(name).GetElevation(); }

  JobBuilder job;
  CDbId loopId;
  // Ids in the order stored: 0 and 1 are BM1 and TP1 from the first setup, 2 to 4 are TP1, B2 and
  // S3 from the second.
  std::vector<CDbId> sights;
};

TEST_F(LevelRecords, AnEditedBenchmarkMovesThePointsLevelledFromIt) {
  const double rise = kSlopeDistance * std::cos(kZenith);
  ASSERT_NEAR(Elevation("B2"), 100.8, kHeights) << "the run as stored";
  ASSERT_NEAR(Elevation("S3"), 101.7 + rise, 1e-6);

  // The 0.1 m goes down the whole run: 100.1 + 1.5 = 101.6, − 1.2 = 100.4, + 1.4 = 101.8, − 0.9 =
  // 100.9.
  EditBenchmark(100.1);
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as edited");
    EXPECT_NEAR(Sight(0).m_BSEL, 100.1, kHeights) << "the opening backsight reads from the benchmark as it now is";
    EXPECT_NEAR(Sight(0).m_ComputedHeightOfInstrument, 101.6, kHeights);
    EXPECT_NEAR(Sight(1).m_FSEL, 100.4, kHeights);
    EXPECT_NEAR(Sight(2).m_BSEL, 100.4, kHeights);
    EXPECT_NEAR(Sight(3).m_FSEL, 100.9, kHeights);
    EXPECT_NEAR(Elevation("B2"), 100.9, kHeights);
    EXPECT_NEAR(Elevation("S3"), 101.8 + rise, 1e-6) << "a trigonometric sight is worked out again as well";
    EXPECT_NEAR(Sight(4).m_HD_FS, kSlopeDistance * std::sin(kZenith), 1e-6);
    EXPECT_FALSE(IsSet(Elevation("TP1"))) << "a turning point is only a step of the run";
  }
}

TEST_F(LevelRecords, ABenchmarkEditedByLessThanAMillimetreLeavesTheRunAsMeasured) {
  // A change of 0.4 mm is too small to be passed on, so the backsight keeps 100 and B2 its 100.8.
  EditBenchmark(100.0004);
  EXPECT_NEAR(Sight(0).m_BSEL, 100, kHeights);
  EXPECT_NEAR(Elevation("B2"), 100.8, kHeights);
}

TEST_F(LevelRecords, ARunThatHasNotChangedIsNotWrittenAgain) {
  // Size and versions are both checked, because storing a changed record adds a version to the
  // file and links it to the one before.
  const std::int64_t size = GetJobFileStats(job).size;
  job.ReduceAllRecords();
  EXPECT_EQ(GetJobFileStats(job).size, size);
  for (std::size_t i = 0; i < sights.size(); ++i) EXPECT_FALSE(Sight(i).GetPreviousVersion()) << i;
}

TEST_F(LevelRecords, ASightOfMixedReadingsLeavesItsPointAsItWas) {
  job.AddPoint("S4", {5200, 2000, kUnset});
  // Single-wire and trigonometric readings in one sight are not reduced together. The stored 101.2
  // is 101.7 − 0.5, and finding it again shows that the record was not touched.
  const CDbId mixed = Store(LevelSight::Foresight, "S4", LevelShotType::SideShot, {MiddleWire(0.9), Pointing()}, 0.5,
                            kUnset, 101.7, 101.2);
  job.ReduceAllRecords();
  EXPECT_FALSE(IsSet(Elevation("S4"))) << "a sight that cannot be worked out gives no elevation";
  EXPECT_NEAR(job.FindRecord<Reduced>(mixed)->m_FSEL, 101.2, kHeights) << "and is left as stored";
}

/// The sideshot screen as the document sees it: it writes a reading and the foresight that reduces from it on the
/// point, from the height of instrument of the run's last backsight, 101.700.
class SideshotScreen final : public CLevelObservationScreen {
 public:
  SideshotScreen(LevelRecords& run, double reading) : m_run(run), m_reading(reading) {}

  // Called back while the point store stores the shot, with the id the sight is to refer to. A
  // sideshot has no backsight, so that id is handed back empty; an empty foresight id reports
  // failure.
  bool StoreLevelRecords(CNewLevelShotPoint& /*point*/, const CDbId& pointId, CDbId& backsightId,
                         CDbId& foresightId) override {
    Reduced sight;
    sight.m_LoopIdObserved = m_run.loopId;
    sight.m_eBacksightOrForesight = LevelSight::Foresight;
    sight.m_PointObserved = pointId;
    sight.m_eShotType = LevelShotType::SideShot;
    sight.m_ObservationList = {
        JobLevelRecords(m_run.job).StoreLevelingObservation(MiddleWire(m_reading), nullptr, false)};
    sight.m_VD = m_reading;
    sight.m_ComputedHeightOfInstrument = 101.7;
    sight.m_FSEL = 101.7 - m_reading;
    backsightId = {};
    foresightId = JobLevelRecords(m_run.job).StoreLevelingReduced(sight);
    return static_cast<bool>(foresightId);
  }

 private:
  LevelRecords& m_run;
  double m_reading;
};

/// Levels the named point as the sideshot screen stores it, with a code.
bool LevelPoint(LevelRecords& run, const QString& name, ExistingPointAction kind, double reading,
                const QString& code = {}, const QString& command = {}) {
  // The point keeps a bare pointer to this local screen, which is enough because the store is
  // finished with both before the function returns.
  SideshotScreen screen(run, reading);
  CNewLevelShotPoint point(run.job, name);
  point.m_pointKind = kind;
  point.m_levelScreens[CNewLevelShotPoint::kSideshot] = &screen;
  if (!code.isEmpty()) point.m_attributes.push_back({.userCode = code, .lineworkCommand = command});
  return JobPointStore(run.job).StoreLevelShotPoint(point);
}

/// A point keyed in at 95.000, by its whole position or by its elevation alone, levelled to 99.700 by a sideshot that
/// is to give it its elevation.
TEST_F(LevelRecords, ALevelToAnExistingPointGivesItTheLevelledElevation) {
  job.AddPoint("P1", {5200, 2000, 95});
  CNewVerticalKeyinPoint keyed(job, "P2", {}, 95);
  // P2 has a plan position with no height and gets its 95 from a separate vertical source, the
  // case in which the levelled sight has a record to replace.
  ASSERT_TRUE(JobPointStore(job).AddVerticalKeyinSource(job.AddPoint("P2", {5300, 2000, kUnset}), keyed));
  const CDbId keyedElevation = job.Point("P2").GetVerticalSourceRecord()->GetId();

  ASSERT_TRUE(LevelPoint(*this, "P1", ExistingPointAction::LevelToExisting, 2.0));
  ASSERT_TRUE(LevelPoint(*this, "P2", ExistingPointAction::LevelToExisting, 2.0));
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as stored");
    for (const char* name : {"P1", "P2"}) {
      EXPECT_NEAR(Elevation(name), 99.7, kHeights) << name;
      const CSurveyFileRecord* source = job.Point(name).GetVerticalSourceRecord();
      ASSERT_TRUE(source) << name;
      EXPECT_EQ(source->GetTypeId(), RecordType::LevelingReduced) << name;
    }
    EXPECT_TRUE(job.FindRecord(keyedElevation)->IsDeleted()) << "the keyed elevation it replaced";
  }
}

TEST_F(LevelRecords, ALevelToAnExistingPointTakesItsCodesToTheLinework) {
  job.AddPoint("W1", {5200, 2000, 95});
  job.AddPoint("W2", {5200, 2010, 95});
  // W1 alone carries the command; W2 has just the code and must still join the line that W1 began.
  ASSERT_TRUE(LevelPoint(*this, "W1", ExistingPointAction::LevelToExisting, 2.0, "WALL", "st"));
  ASSERT_TRUE(LevelPoint(*this, "W2", ExistingPointAction::LevelToExisting, 2.1, "WALL"));
  std::vector<const CPolyRecord*> lines;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline))
    lines.push_back(static_cast<const CPolyRecord*>(record));
  ASSERT_EQ(lines.size(), 1u) << "the two walls join";
  const CPolyRecord& wall = *lines.front();
  EXPECT_EQ(wall.GetName(), "WALL");
  int position = 0;
  QStringList vertices;
  while (const CPointRecord* point = wall.GetNextPoint(position)) vertices << point->GetName();
  EXPECT_EQ(vertices, QStringList({"W1", "W2"}));
}

}  // namespace
}  // namespace corvane
