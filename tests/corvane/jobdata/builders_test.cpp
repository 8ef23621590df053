/*
 * Checks how new points are prepared before they are stored: which existing point or layer they
 * take, what they ask the surveyor for, and which stakeout record they make. Jobs live in memory,
 * while settings and remembered layer names are global, so each test sets those it relies on
 * before it makes a builder. Where two jobs or points could be confused, addresses are compared
 * and not names.
 */
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "support/program/memory_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Both points lie about half a millimetre from the first location, "1" at 0.50 and "A" at 0.51,
// and "1" is returned. At 2 mm neither matches, so a point is created, and `name` moves on to "2"
// because "1" is taken.
TEST(NewPoints, AVertexReusesThePointThatLiesThere) {
  MemoryJob job;
  job.AddPoint("A", {10, 19.9999});
  const CPointRecord& existing = job.AddPoint("1", {10, 20, 5});
  QString name = "1";
  EXPECT_EQ(job.FindOrCreatePointAt(name, {10.0005, 20}, ""), &existing);

  const CPointRecord* created = job.FindOrCreatePointAt(name, {10.002, 20}, "");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(name, "2");
  EXPECT_EQ(created->GetDescription(), "New point");
}

// Only the plan coordinates are required: (10, 20) passes without an elevation, while an elevation
// alone does not.
TEST(NewPoints, APointWithoutCoordinatesIsNamedToTheSurveyor) {
  test::Surveyor surveyor;
  EXPECT_TRUE(CheckPointHasPosition({10, 20}, "1"));
  surveyor.ExpectMessage("Point BM7 ");
  EXPECT_FALSE(CheckPointHasPosition({kUnset, kUnset, 12}, "BM7"));
}

// Both remembered names are "Topo", yet only the survey point starts there and the COGO point
// takes the default layer. The layer prompt for surveying doesn't carry over to stakeout.
TEST(NewPoints, EachKindStartsFromItsOwnSettings) {
  MemoryJob job;
  const CDbId topo = job.FindOrCreateLayer("Topo", true, false);
  RememberedLayerNames().survey = RememberedLayerNames().cogo = "Topo";
  GetSettings().m_surveying.promptLayer = true;
  GetSettings().m_stake.promptAttr = true;

  EXPECT_EQ(CNewTrssPoint(job).m_layerId, topo);
  EXPECT_EQ(CNewCogoPoint(job).m_layerId, job.GetLayerDatabase().GetDefaultLayerId());
  EXPECT_TRUE(CNewGpsPoint(job).m_prompts.layer);
  EXPECT_FALSE(CNewGpsStakeoutPoint(job).m_prompts.NeedsPrompt());
  // The attribute prompt is switched on from the start, but takes effect only once the job names a
  // feature library.
  job.m_featureLibraryFileName = "codes.xml";
  EXPECT_TRUE(CNewGpsStakeoutPoint(job).m_prompts.attributes);
}

// Both jobs have a point "1", so a lookup in the wrong one would return another address, and only
// the handed job has the layer "Topo".
TEST(NewPoints, ABuilderReadsTheJobItIsMadeForAndKeepsItForTheNextPoint) {
  MemoryJob handed;
  handed.FindOrCreateLayer("Fence", true, false);
  const CDbId topo = handed.FindOrCreateLayer("Topo", true, false);
  const CPointRecord& named = handed.AddPoint("1");
  MemoryJob inMemory;  // made last: the job in memory
  inMemory.AddPoint("1");
  RememberedLayerNames().survey = "Topo";
  GetSettings().m_surveying.promptLayer = true;

  CNewTrssPoint shot(handed, "1");
  EXPECT_EQ(shot.m_layerId, topo);
  EXPECT_EQ(shot.FindNamedPoint(), &named);
  shot.SetDefaults();
  // The name is given again after the reset, so that the lookup shows whether the builder still
  // uses the same job.
  shot.m_name = "1";
  EXPECT_EQ(&shot.GetJob(), &handed);
  EXPECT_EQ(shot.m_layerId, topo);
  EXPECT_EQ(shot.FindNamedPoint(), &named);
}

TEST(NewPoints, StakesMakeTheRecordOfTheirKind) {
  MemoryJob job;
  const CPointRecord& design = job.AddPoint("1");

  CNewGpsStakeoutLinePoint onLine(job);
  onLine.SetDesignRecord(CDbId(70));
  onLine.m_designLocation = {10, 20, 3};
  onLine.m_designOffset = -1.5;
  onLine.m_isSurfaceStake = true;
  // Called through the base class, as the record must follow the builder's actual kind.
  auto record = static_cast<const CNewGpsStakeoutPoint&>(onLine).MakeStakeRecord();
  const auto* line = RecordCast<CSurveyFileRecordStakeoutLine>(record.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_DesignLineId, CDbId(70));
  EXPECT_EQ(line->m_DesignNorthing, 20);
  EXPECT_EQ(line->m_DesignOffset, -1.5);
  EXPECT_EQ(line->m_DeltaFlags.toInt(), 0x6U);

  CNewStakeoutPointSlopePoint onSlope(job);
  onSlope.SetDesignPoint(&design);
  onSlope.m_slope.m_DesignSlope = 2;
  // Frees the record before it, so `line` must not be used from here on.
  record = onSlope.MakeStakeRecord();
  const auto* slope = RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(record.get());
  ASSERT_NE(slope, nullptr);
  EXPECT_EQ(slope->m_DesignPointId, design.GetMetaDataId());
  EXPECT_EQ(slope->m_DesignSlope, 2);
  EXPECT_EQ(slope->m_DeltaFlags.toInt(), 0U);

  CNewStakeoutLevelPoint levelled(job);
  levelled.m_designLocation.z = 10;
  // The record is a temporary that lives until the end of the return statement, so the difference
  // is handed out by value.
  const auto delta = [&] {
    return RecordCast<CSurveyFileRecordStakeoutLevelPoint>(levelled.MakeStakeRecord().get())->m_DeltaElevation;
  };
  // Without a measured elevation the difference stays unset. With one it is design minus measured,
  // 10 − 10.25, so a point above its design gives a negative value.
  EXPECT_FALSE(IsSet(delta()));
  levelled.m_elevation = 10.25;
  EXPECT_EQ(delta(), -0.25);
}

}  // namespace
}  // namespace corvane
