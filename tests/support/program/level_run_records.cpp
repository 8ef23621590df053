#include "support/program/level_run_records.h"

#include <gtest/gtest.h>

#include "corvane/document/job_level_records.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/level_records.h"
#include "platform/unset.h"

namespace corvane {

void LevelSideshotFromBenchmark(JobBuilder& job, const QString& benchmark, const QString& sideshot, const CLocation& at,
                                double backsight, double foresight) {
  JobLevelRecords levels(job);
  const CDbId loop = levels.StoreLevelOpenLoop("North", job.Point(benchmark).GetMetaDataId(), {});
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
    reduced.m_ObservationList = {levels.StoreLevelingObservation(observation, nullptr, false)};
    reduced.m_VD = reading;
    EXPECT_TRUE(levels.StoreLevelingReduced(reduced));
  };
  sight(LevelSight::Backsight, benchmark, LevelShotType::ControlBenchMark, backsight);
  sight(LevelSight::Foresight, sideshot, LevelShotType::SideShot, foresight);
  job.ReduceAllRecords();
}

}  // namespace corvane
