/*
 * Checks the two decisions taken before a grid point is measured with GNSS: which name the
 * measurement gets, and whether the point may be used as control and how it is then paired. Both
 * depend on the job's points, its calibration pairs and the current base. The tests build up that
 * state step by step and register each expected prompt or message before the call that raises it,
 * so the order of the statements matters.
 */
#include "corvane/document/gnss_point_name.h"

#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPrompt{2030};
constexpr ControlId kName{538};
constexpr ControlId kDescription{456};

/// The frame's part: a clash opens the real prompt.
class PromptingScreens : public JobScreens {
 public:
  // The qualified call reaches the free function; without the namespace the name would find this
  // member and call itself without end.
  std::optional<QString> AskForPointName(const QString& proposal, const QString& title) override {
    return corvane::AskForPointName(proposal, title);
  }
};

class GnssPointName : public testing::Test {
 protected:
  GnssPointName() { job.SetScreens(&screens); }
  // The screens are declared after the job and so destroyed before it; the job has to let go of
  // them first.
  ~GnssPointName() override { job.SetScreens(nullptr); }

  JobBuilder job;
  PromptingScreens screens;
  test::Surveyor surveyor;
};

TEST_F(GnssPointName, FollowsTheJobsNamingAndAsksOnlyWhenTheNameIsTaken) {
  job.AddPoint("12", {100, 200, 10});
  EXPECT_EQ(GetGnssMeasurePointName(job, "99"), "") << "an unknown grid point";
  // The suffixed name is still free, so it is returned without a prompt.
  EXPECT_EQ(GetGnssMeasurePointName(job, "12"), "12_GNSS");

  // Taking that name forces the prompt, whose proposal counts on to "12_GNSS2".
  job.AddPoint("12_GNSS", {100, 200, 10});
  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Name of the GNSS Point");
    EXPECT_EQ(surveyor.Text(kName), "12_GNSS2");
    EXPECT_FALSE(surveyor.IsVisible(kDescription)) << "the name alone is asked for";
    surveyor.Picture("gnss_point_name");
    surveyor.Type(kName, "G12");
    surveyor.Ok();
  });
  EXPECT_EQ(GetGnssMeasurePointName(job, "12"), "G12");
  surveyor.Expect(kPrompt, [&] { surveyor.Cancel(); });
  // Cancelling gives the same empty name as an unknown point, so a caller cannot tell the two
  // apart by the result.
  EXPECT_EQ(GetGnssMeasurePointName(job, "12"), "");

  // Where names are numbers, the measurement takes the next free one.
  job.m_alphanumericPointNames = false;
  job.AddPoint("13", {100, 200, 10});
  // With 12 and 13 in use the next number is 14; the names with a suffix do not disturb the count.
  EXPECT_EQ(GetGnssMeasurePointName(job, "12"), "14");
}

TEST_F(GnssPointName, ACalibrationPointKeepsItsPartnerUnlessThePartnerIsTheBase) {
  job.AddPoint("5", {100, 200, 10});
  job.AddGeodeticPoint("5G", {0.8, 0.2, 290});
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("5", "5G", false));
  EXPECT_EQ(GetGnssMeasurePointName(job, "5"), "5G") << "the partner's name, although it is taken";

  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  // The calls run from left to right and stop at the first failure: receiver, antenna, then the
  // base on the partner point.
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) && gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) &&
              gnss.SetGnssBase("5G", {}, false));
  surveyor.Expect(kPrompt, [&] {
    // The proposal is now built from the partner's name, "5G" to "5G2", and not from the grid
    // point's as "5_GNSS".
    EXPECT_EQ(surveyor.Text(kName), "5G2");
    surveyor.Ok();
  });
  EXPECT_EQ(GetGnssMeasurePointName(job, "5"), "5G2");
}

TEST_F(GnssPointName, OnlyAGridPointThatIsNotTheBaseIsMeasuredAsControl) {
  job.AddPoint("Plain", {100, 200, 10});
  job.AddPoint("Grid", {150, 250, 10});
  job.AddGeodeticPoint("GridG", {0.8, 0.2, 290});
  ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("Grid", "GridG", false));
  // Storing an observation makes "Measured" a point with a GNSS position, the kind that is refused
  // below.
  CNewGpsPoint measured(job, "Measured", "GNSS");
  auto position = std::make_shared<CRtkPositionOutputData>();
  position->m_position = {0.8, 0.2, 300};
  measured.m_position = position;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(measured));

  // Starts with a value other than the expected New, so the later check proves that the function
  // set it.
  GnssControlPairing pairing = GnssControlPairing::AveragePartner;
  EXPECT_FALSE(CheckGridPointForGnssMeasure(job, "Unknown", pairing));
  surveyor.ExpectMessage(TextId{6599});
  EXPECT_FALSE(CheckGridPointForGnssMeasure(job, "Measured", pairing));

  surveyor.ExpectMessage(TextId{6602});
  EXPECT_TRUE(CheckGridPointForGnssMeasure(job, "Plain", pairing));
  EXPECT_EQ(pairing, GnssControlPairing::New);

  // Yes and No both accept the point and differ in what happens to its partner; an empty
  // expectation stands for refusal, after which the pairing is not looked at.
  const std::pair<DialogResult, std::optional<GnssControlPairing>> answers[] = {
      {DialogResult::Yes, GnssControlPairing::AveragePartner},
      {DialogResult::No, GnssControlPairing::ReplacePartner},
      {DialogResult::Cancel, std::nullopt}};
  for (const auto& [answer, expected] : answers) {
    surveyor.ExpectMessage(TextId{7048}, answer);
    EXPECT_EQ(CheckGridPointForGnssMeasure(job, "Grid", pairing), expected.has_value());
    if (expected) EXPECT_EQ(pairing, *expected);
  }

  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) && gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) &&
              gnss.SetGnssBase("Plain", {}, false));
  surveyor.ExpectMessage(TextId{1819});
  // The same point was accepted above; only its becoming the base changes the answer.
  EXPECT_FALSE(CheckGridPointForGnssMeasure(job, "Plain", pairing));
}

}  // namespace
}  // namespace corvane
