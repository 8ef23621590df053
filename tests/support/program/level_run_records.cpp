/*
 * Sets up levelling loops in a job and checks what becomes of their benchmark. LoopBenchmark opens
 * a loop through the current setup's level run and remembers the point by its record id, while
 * LevelSideshotFromBenchmark writes the levelling records directly and has the job reduced
 * afterwards.
 */
#include "support/program/level_run_records.h"

#include <gtest/gtest.h>

#include "corvane/document/job_level_records.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "jobfile/records/level_records.h"
#include "platform/unset.h"

namespace corvane {

LoopBenchmark::LoopBenchmark(JobBuilder& job, const QString& name, const CLocation& at)
    : m_job(job), m_name(name), m_at(at) {
  job.AddPoint(name, at);
  JobLevelRecords levels(job);
  levels.RebuildLevelLoops();
  EXPECT_TRUE(levels.CreateLevelLoop(job.GetCurrentSetup().GetLevelLoops().GetLevelRun(), "Loop1", "Drainage", name));
  // The id is kept rather than the point, because reopening the job destroys every point object.
  m_point = job.Point(name).GetMetaDataId();
}

void LoopBenchmark::ExpectKeptAfterReopening() const {
  constexpr double kKeyedElevation = 1e-9;
  m_job.Reopen();
  // The same id shows that the point itself survived, not a new one under the same name.
  EXPECT_EQ(m_job.Point(m_name).GetMetaDataId(), m_point);
  EXPECT_NEAR(m_job.Point(m_name).GetElevation(), m_at.z, kKeyedElevation);
  EXPECT_TRUE(IsLevelLoopBenchmark(m_job, m_point));
}

void TakeTheNextFreeNameForTheBenchmark(::test::Surveyor& surveyor, DialogId page) {
  constexpr ControlId kOverwrite{574};
  constexpr ControlId kUseFreeName{575};
  constexpr ControlId kWhyNotOverwritten{579};
  // The script runs when the page comes up, perhaps after this function has returned, so it holds
  // the surveyor by reference and the surveyor must still be alive then.
  surveyor.Expect(page, [&surveyor] {
    EXPECT_TRUE(surveyor.IsVisible(kOverwrite));
    EXPECT_FALSE(surveyor.IsEnabled(kOverwrite));
    EXPECT_EQ(surveyor.Text(kWhyNotOverwritten), "It cannot be replaced (Control benchmark).");
    surveyor.Click(kUseFreeName);
  });
}

void LevelSideshotFromBenchmark(JobBuilder& job, const QString& benchmark, const QString& sideshot, const CLocation& at,
                                double backsight, double foresight) {
  JobLevelRecords levels(job);
  const CDbId loop = levels.StoreLevelOpenLoop("North", job.Point(benchmark).GetMetaDataId(), {});
  // Without an elevation of its own, the point can get one only from the levelling.
  job.AddPoint(sideshot, {at.x, at.y, platform::kUnset});
  const auto sight = [&](LevelSight side, const QString& point, LevelShotType type, double reading) {
    CSurveyFileRecordLevelingObservation observation;
    observation.m_eMethod = LevelMethod::SingleWire;
    observation.SetSingleWireReading(reading);
    CSurveyFileRecordLevelingReduced reduced;
    reduced.m_LoopIdObserved = loop;
    reduced.m_eBacksightOrForesight = side;
    reduced.m_PointObserved = job.Point(point).GetMetaDataId();
    reduced.m_eShotType = type;
    // The observation is stored first because the reduced record refers to it by id.
    reduced.m_ObservationList = {levels.StoreLevelingObservation(observation, nullptr, false)};
    // The reading goes in unsigned for both sights; the side tells them apart. From a benchmark at
    // 100, a backsight of 1.5 and a foresight of 0.5 put the sideshot at 101.
    reduced.m_VD = reading;
    EXPECT_TRUE(levels.StoreLevelingReduced(reduced));
  };
  sight(LevelSight::Backsight, benchmark, LevelShotType::ControlBenchMark, backsight);
  sight(LevelSight::Foresight, sideshot, LevelShotType::SideShot, foresight);
  job.ReduceAllRecords();
}

}  // namespace corvane
