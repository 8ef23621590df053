/*
 * Checks how a grid point and a GNSS point are paired for a calibration, and how the pair is
 * replaced, flagged, removed or lost with a deleted point. The pairing object is made anew for
 * each call, so what one call leaves to the next lives in the job alone. The tests look at both
 * the live records and the points, and reopen the job to see that the file gives the same answer.
 */
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

// Holds one grid point and two GNSS points a few centimetres off it, so that "5" can change its
// partner.
class CalibrationPairs : public testing::Test {
 protected:
  CalibrationPairs() {
    job.AddPoint("5", {100, 200, 30});
    job.AddPoint("5_GNSS", {100.01, 200.02, 30.03});
    job.AddPoint("6_GNSS", {100.02, 200.01, 30.01});
  }

  /// The live pair records of the job.
  [[nodiscard]] std::vector<CSurveyFileRecordGpsControl*> Pairs() const {
    std::vector<CSurveyFileRecordGpsControl*> live;
    // The index also returns records marked as deleted. Without the filter a replaced pair would
    // be counted beside its successor.
    for (auto* pair : job.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>()) {
      if (!pair->IsDeleted()) live.push_back(pair);
    }
    return live;
  }

  JobBuilder job;
};

TEST_F(CalibrationPairs, PairingTwiceAlikeWritesOnePairAndOtherwiseReplacesIt) {
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5_GNSS", false));
  const CDbId first = job.FindCalibrationControl("5");
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5_GNSS", false));
  // The same id shows that no second record was written; counting live pairs alone would not
  // reveal a replacement.
  EXPECT_EQ(job.FindCalibrationControl("5"), first);
  ASSERT_EQ(Pairs().size(), 1U);

  // The last argument sets the NotUsed flag. A pair that differs in it is written as a new record
  // under a new id, and the old one no longer counts as live.
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5_GNSS", true));
  ASSERT_EQ(Pairs().size(), 1U);
  EXPECT_NE(job.FindCalibrationControl("5"), first);
  EXPECT_TRUE(Pairs().front()->m_ControlFlags.testFlag(GpsControlFlag::NotUsed));
}

TEST_F(CalibrationPairs, AGridPointPairedAgainLeavesItsFormerPartner) {
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5_GNSS", false));
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "6_GNSS", false));
  // The lookup works by the name of either partner, so the abandoned GNSS point must find nothing.
  EXPECT_FALSE(job.FindCalibrationControl("5_GNSS"));
  EXPECT_EQ(job.Point("5").GetCalibrationPartnerText(), "6_GNSS");
  ASSERT_EQ(Pairs().size(), 1U);

  job.Reopen();
  EXPECT_FALSE(job.Point("5_GNSS").IsCalibrationPoint());
  EXPECT_EQ(job.Point("5").GetCalibrationPartnerText(), "6_GNSS");
}

TEST_F(CalibrationPairs, UseFlagsAreWrittenOnlyForAPairedPoint) {
  // A point without a pair is no failure: the call returns true and writes nothing.
  ASSERT_TRUE(JobCalibrationPairs(job).SetCalibrationHorizontal("5", true));
  EXPECT_TRUE(Pairs().empty());

  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5_GNSS", false));
  ASSERT_TRUE(JobCalibrationPairs(job).SetCalibrationHorizontal("5", true));
  // Both partners share the flags of their one pair, so the later call through "5" takes back what
  // was set through "5_GNSS".
  ASSERT_TRUE(JobCalibrationPairs(job).SetCalibrationVertical("5_GNSS", true));
  ASSERT_TRUE(JobCalibrationPairs(job).SetCalibrationVertical("5", false));
  job.Reopen();
  EXPECT_TRUE(job.Point("5").IsCalibrationHorizontal());
  EXPECT_FALSE(job.Point("5").IsCalibrationVertical());

  // Removing through the GNSS point frees the grid point as well.
  ASSERT_TRUE(JobCalibrationPairs(job).RemoveCalibrationPoint("5_GNSS"));
  EXPECT_FALSE(job.FindCalibrationControl("5"));
  job.Reopen();
  EXPECT_FALSE(job.Point("5").IsCalibrationPoint());
}

TEST_F(CalibrationPairs, ADeletedPointTakesItsPairWithIt) {
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5_GNSS", false));
  ASSERT_TRUE(job.DeletePoint(&job.Point("5_GNSS"), false));
  EXPECT_FALSE(job.Point("5").IsCalibrationPoint());
  EXPECT_TRUE(Pairs().empty());
}

}  // namespace
}  // namespace corvane
