/*
 * Stores a hand-built fixed GNSS position through the stakeout wizard without opening a page, then
 * checks the stake record in the job and the staked state of the design point.
 */
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "jobfile/records/stakeout_records.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

// The refused store has to come first: both attempts share one design point, which counts as
// staked once the second succeeds.
TEST(StakeWizardGnssStore, AStakedPositionKeepsItsDesignPointAndAStakeWithoutANameIsNotStored) {
  JobBuilder job;
  CPointRecord& design = job.AddPoint("D", {1000, 1000, 10});
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(2.0);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  auto position = std::make_shared<CRtkPositionOutputData>();
  position->m_error = rtkReceiverError::Ok;
  position->m_position = {0.8, 0.2, 300};
  position->m_solutionType = SolutionType::Fixed;

  // No page runs here, so the target is filled in by hand; the elevation 10 is the value expected
  // back in the record.
  CStakeWizardBaseClass wizard(JobHandle(job, GetSettings()));
  wizard.m_designPoint = &design;
  wizard.m_designLocation = design.GetGridLocation();
  wizard.m_target.m_designElevation = 10;
  CNewGpsStakeoutPoint nameless(job);
  nameless.m_prompts = {};
  EXPECT_FALSE(wizard.StoreStakedGnssPoint(nameless, position));
  EXPECT_FALSE(design.IsStaked());

  // Only the name differs from the refused attempt. The record id is read after the store has
  // succeeded.
  CNewGpsStakeoutPoint staked(job, "S1");
  staked.m_prompts = {};
  ASSERT_TRUE(wizard.StoreStakedGnssPoint(staked, position));
  const auto* stake = job.FindRecord<CSurveyFileRecordStakeoutPoint>(staked.m_storedRecordId);
  ASSERT_NE(stake, nullptr);
  EXPECT_EQ(stake->m_DesignPointId, design.GetMetaDataId());
  EXPECT_DOUBLE_EQ(stake->m_DesignElevation, 10);
  EXPECT_TRUE(design.IsStaked());
}

}  // namespace
}  // namespace corvane
