/*
 * Checks the dialog that asks for an alignment's start, once with a point that has no elevation
 * and once with a full location. The fixture stores a sample road and lets a temporary alignment
 * share the data of its centre line, so the tests get a real profile without building one. The
 * surveyor helper runs each dialog and presses its buttons from the lambda.
 */
#include "corvane/curves/ui/alignment_pob_prompt.h"

#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kStartNeedsElevation{1490};

/// The sample road's alignment, which has a profile, and a job point without an elevation.
class AlignmentPobPrompt : public testing::Test {
 protected:
  AlignmentPobPrompt() {
    EXPECT_TRUE(
        GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), false));
    // Two coordinates only, so the point has no elevation.
    flat = &job.AddPoint("FLAT", {1000, 5000});
    alignment.ShareData(GetJobRoads(job).FindNamed("Main")->GetAlignment());
  }

  // Declared first and so destroyed last, after the alignment that shares data with the job's
  // road.
  JobBuilder job;
  test::Surveyor surveyor;
  CPointRecord* flat = nullptr;
  CPolyRecord alignment{PolyKind::Alignment, PolyStorage::Temporary};
};

TEST_F(AlignmentPobPrompt, AnAlignmentWithAProfileNeedsAStartWithAnElevation) {
  ASSERT_TRUE(alignment.HasVerticalSegments());
  alignment.SetStartPoint(*flat);
  CEditAlignmentPromptPOB withoutElevation({job, GetSettings()}, true, alignment);
  EXPECT_EQ(surveyor.Run(withoutElevation,
                         [&] {
                           surveyor.ExpectMessage(kStartNeedsElevation);
                           // The refused OK leaves the dialog open, so Cancel is needed to end it
                           // and becomes its result.
                           surveyor.Ok();
                           surveyor.Cancel();
                         }),
            DialogResult::Cancel);

  // Replaces the linked point by a plain location with an elevation, so OK is accepted and the
  // start is no longer linked.
  alignment.SetStartLocation({1000, 5000, 100});
  CEditAlignmentPromptPOB withElevation({job, GetSettings()}, false, alignment);
  EXPECT_EQ(surveyor.Run(withElevation, [&] { surveyor.Ok(); }), DialogResult::Ok);
  EXPECT_EQ(alignment.GetName(), "Main");
  EXPECT_FALSE(alignment.IsStartPointLinked());
}

}  // namespace
}  // namespace corvane
