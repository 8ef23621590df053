/*
 * Runs the control point prompt under a scripted surveyor and checks what it leaves in the job and
 * in the receiver. The fixture supplies points that differ in elevation and calibration pairing,
 * and each test builds its own prompt, sets check mode where it needs it and passes a script to
 * Run. Inside a script, a dialog or message is announced before the click or Ok that raises it.
 * What was stored is read after Run has returned.
 */
#include "corvane/gnss/ui/survey/gps_easy_setup_control_prompt.h"

#include "corvane/coordsys/projection_transformer.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kControlPoint{538};
constexpr ControlId kHorizontal{3226};
constexpr ControlId kVertical{3227};
constexpr ControlId kPrompt{3146};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kDialogHeight{1450};
constexpr DialogId kAntennaDialog{1974};
constexpr TextId kCheckPrompt{5537};
constexpr DialogId kOccupationLayout{1931};
constexpr DialogId kCheckLayout{1955};
constexpr ControlId kCheckStore{807};
constexpr TextId kMeasureControl{6602};
constexpr TextId kNoElevation{1476};

class ControlPrompt : public GnssSurvey {
 protected:
  ControlPrompt() {
    job.AddPoint("CP1", {500010, 5760020, 41});
    // With no elevation, this point can serve horizontally only, so choosing it clears the
    // vertical box.
    job.AddPoint("CP2", {500030, 5760040, kUnset});
    job.AddGeodeticPoint("CP3_GNSS", {0.9, 0.15, 50});
    job.AddPoint("CP3", {500050, 5760060, 42});
    // CP3 has an elevation and a full grid position, yet its boxes must show horizontal off and
    // vertical on: an existing pairing decides the use ahead of the coordinates.
    job.PairForCalibration("CP3", "CP3_GNSS", false, true);
  }

  void ChoosePoint(const QString& name) {
    surveyor.Type(kControlPoint, name);
    ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kControlPoint) == name; });
    ::test::Surveyor::Settle();
  }
  /// The boxes follow the point once the surveyor has stopped typing.
  void ExpectUse(bool horizontal, bool vertical) {
    // Polls because the boxes change some time after the name does; a direct comparison could
    // still see the previous point's boxes.
    EXPECT_TRUE(::test::Surveyor::WaitUntil(
        [&] { return surveyor.IsChecked(kHorizontal) == horizontal && surveyor.IsChecked(kVertical) == vertical; }));
  }
};

TEST_F(ControlPrompt, TheUseOfThePointFollowsWhatThePointHas) {
  CGpsEasySetupControlPrompt prompt(0);
  surveyor.Run(prompt, [&] {
    ExpectUse(true, true);
    // Each choice in this sequence expects a different pair of boxes from the one before, so the
    // wait in ExpectUse cannot succeed on a state left over from the previous point.
    ChoosePoint("CP2");
    ExpectUse(true, false);
    ChoosePoint("CP3");
    ExpectUse(false, true);
    ChoosePoint("CP1");
    ExpectUse(true, true);
    surveyor.Picture("gnss_control_prompt");
    surveyor.Cancel();
  });
}

TEST_F(ControlPrompt, CheckModeAsksForThePointToCheckAndTheAntennaGoesToTheReceiver) {
  CGpsEasySetupControlPrompt prompt(0);
  prompt.SetCheckMode(nullptr, true);
  surveyor.Run(prompt, [&] {
    EXPECT_EQ(surveyor.Text(kPrompt), LoadResourceString(kCheckPrompt));
    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Type(kDialogHeight, "1.8");
      surveyor.Ok();
    });
    surveyor.Click(kAntennaButton);
    surveyor.Cancel();
  });
  // The prompt itself was cancelled, so the height must have reached the receiver when the antenna
  // dialog was accepted.
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 1.8, 0.001);
  EXPECT_TRUE(prompt.ApplyAntenna()) << "the receiver has it already";
}

TEST_F(ControlPrompt, OkOccupiesThePointAndPairsItAsTheBoxesSay) {
  CGpsEasySetupControlPrompt prompt(0);
  const DialogResult result = surveyor.Run(prompt, [&] {
    ChoosePoint("CP1");
    ExpectUse(true, true);
    // Leaves the two uses different, so that flags stored swapped, or stored without regard to the
    // boxes, would fail below.
    surveyor.Check(kVertical, false);
    surveyor.ExpectMessage(TextId{6602});
    surveyor.Expect(kOccupationLayout, [&] {
      WaitForPosition();
      surveyor.Click(kOccupationAccept);
    });
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const CPointRecord& control = job.Point("CP1");
  EXPECT_EQ(control.GetCalibrationPartnerText(), "CP1_GNSS");
  EXPECT_TRUE(control.IsCalibrationHorizontal());
  EXPECT_FALSE(control.IsCalibrationVertical());
}

TEST_F(ControlPrompt, ACheckPointIsStoredAsTheCompanionOfTheGridPointAndPairedWithIt) {
  // Declared before the prompt that is given its address, so it is destroyed after it.
  CProjectionTransformer transformer;
  ASSERT_TRUE(Succeeded(transformer.Initialize(job.GetCurrentSetup().GetProjectionEngine().GetRecord())));
  CGpsEasySetupControlPrompt prompt(0);
  prompt.SetCheckMode(&transformer, true);
  const DialogResult result = surveyor.Run(prompt, [&] {
    ChoosePoint("CP1");
    surveyor.Check(kVertical, false);
    surveyor.ExpectMessage(kMeasureControl);
    surveyor.Expect(kCheckLayout, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kCheckStore); }));
      surveyor.Click(kCheckStore);
    });
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const CPointRecord& control = job.Point("CP1");
  // The fixture gave CP1 as {500010, 5760020, 41}, so 5760020 is its northing; the measured
  // position goes to CP1_GNSS instead of replacing it.
  EXPECT_EQ(control.GetNorthing(), 5760020) << "the grid point keeps its coordinates";
  EXPECT_TRUE(job.Point("CP1_GNSS").HasGeodeticPosition());
  EXPECT_EQ(control.GetCalibrationPartnerText(), "CP1_GNSS");
  EXPECT_TRUE(control.IsCalibrationHorizontal());
  EXPECT_FALSE(control.IsCalibrationVertical());
}

TEST_F(ControlPrompt, APointWithoutElevationIsNotMeasuredForVerticalUse) {
  CProjectionTransformer transformer;
  ASSERT_TRUE(Succeeded(transformer.Initialize(job.GetCurrentSetup().GetProjectionEngine().GetRecord())));
  for (const bool checkMode : {false, true}) {
    CGpsEasySetupControlPrompt prompt(0);
    prompt.SetCheckMode(&transformer, checkMode);
    surveyor.Run(prompt, [&] {
      ChoosePoint("CP2");
      // Choosing CP2 leaves this box clear; ticking it by hand asks for a use that the point
      // cannot support.
      surveyor.Check(kVertical, true);
      surveyor.ExpectMessage(kMeasureControl);
      surveyor.ExpectMessage(kNoElevation);
      surveyor.Ok();
      // The refused Ok leaves the prompt open, so the script has to cancel it for Run to return.
      EXPECT_TRUE(surveyor.IsOpen(prompt.GetLayoutId())) << "the surveyor chooses again";
      surveyor.Cancel();
    });
  }
  // One look after the loop covers both modes, since either would have left a companion of this
  // name.
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP2_GNSS"), nullptr);
}

}  // namespace
}  // namespace corvane
