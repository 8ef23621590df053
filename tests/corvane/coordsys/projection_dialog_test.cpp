/*
 * Drives the dialog that shows a job's projection or localization and switches between the two
 * modes. Scripts run by the surveyor click through its two pages, of which the one for the current
 * mode is visible, and answer the questions and dialogs that open on the way. Afterwards the tests
 * look at the engine, the remembered mode, the job's notes and, in one case, the job opened again.
 * The database and the remembered selection outlive a test, so SetUp resets both.
 */
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/frame/command_table.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::Contains;

constexpr ControlId kProjectionAndCalibration{32831};
constexpr DialogId kProjectionLayout{1921};
constexpr ControlId kLocalizationPage{469};
constexpr ControlId kPlanePage{470};
// The state line and the details button exist on both pages under the same id, so they are
// addressed by a path of page and control.
constexpr ControlId kState{662};
constexpr ControlId kDetails{1577};
constexpr ControlId kHeights{356};
constexpr ControlId kUseMapProjection{3294};
constexpr ControlId kChooseSystem{714};
constexpr ControlId kUseLocalization{3293};
constexpr ControlId kFirstLine{1570};
constexpr ControlId kSecondLine{1571};
constexpr ControlId kPlaneVertical{1572};
constexpr ControlId kGroundHeight{1661};
constexpr ControlId kLocalizationVertical{1663};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kGround{1573};

constexpr DialogId kDetailsReport{2153};
constexpr DialogId kProjectionWizard{20576};
constexpr DialogId kGeoidPage{1944};
constexpr DialogId kGroundSetup{2155};
constexpr TextId kConfirmModeSwitch{6535};
constexpr TextId kNoLocalizationToShow{3370};

class ProjectionDialog : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    // Returned by reference and shared by the whole program: assigning an empty value keeps one
    // test's choice from being preselected in the next.
    CProjectionRecordSelection::GetRememberedSelection() = {};
  }

  void StoreUtm32() {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  }

  /// Opens the dialog from its command under the script, which must close it.
  void Run(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterCoordinateSystemCommands(commands);
    // Must come before Run, as the script plays while the command has the dialog open.
    surveyor.Expect(kProjectionLayout, script);
    commands.Run(kProjectionAndCalibration);
  }

  test::Surveyor surveyor;
  JobBuilder job;
  // Refers to the engine inside job and so must be declared after it. Checks made after Reopen use
  // the same reference.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(ProjectionDialog, LeavingAZoneForALocalisationAsksAndStoresBothNotes) {
  StoreUtm32();
  Run([&] {
    EXPECT_TRUE(surveyor.IsVisible(kPlanePage));
    EXPECT_FALSE(surveyor.IsVisible(kLocalizationPage));
    EXPECT_EQ(surveyor.Text({kPlanePage, kFirstLine}), "UTM");
    EXPECT_EQ(surveyor.Text({kPlanePage, kSecondLine}), "Zone 32");
    EXPECT_EQ(surveyor.Text({kPlanePage, kPlaneVertical}), "Ellipsoid heights");
    surveyor.Picture("projection_dialog_plane");

    // Cancel must change nothing: the plane page stays and the zone still converts. The question
    // is therefore asked again for the second click, and each answer has to be announced before
    // its click.
    surveyor.ExpectMessage(kConfirmModeSwitch, DialogResult::Cancel);
    surveyor.Click({kPlanePage, kUseLocalization});
    EXPECT_TRUE(surveyor.IsVisible(kPlanePage));
    EXPECT_TRUE(engine.IsTransformerReady());

    surveyor.ExpectMessage(kConfirmModeSwitch, DialogResult::Ok);
    surveyor.Click({kPlanePage, kUseLocalization});
    EXPECT_TRUE(surveyor.IsVisible(kLocalizationPage));
    EXPECT_FALSE(surveyor.IsVisible(kPlanePage));
    EXPECT_EQ(surveyor.Text({kLocalizationPage, kState}), "No localisation");
    surveyor.Picture("projection_dialog_localisation");
    // Cancel only closes the dialog. The change of mode took effect when the question was
    // confirmed, so the checks below find it in the engine, and the zone's record gone.
    surveyor.Cancel();
  });
  EXPECT_EQ(engine.GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::Localization));
  EXPECT_EQ(RememberedProjection().horizontalMode, static_cast<int>(HorizontalProjectionMode::Localization));
  EXPECT_FALSE(engine.HasRecord());
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::None));
  // Two notes are due: one for the system given up and one for the modes now in force. The test
  // without a system gets the second kind alone.
  EXPECT_THAT(job.Notes(), Contains("The coordinate system in force was given up for a change of mode."));
  EXPECT_THAT(job.Notes(), Contains("Horizontal: localisation. Vertical: geoid or Calibration."));
  // The job keeps the change.
  job.Reopen();
  EXPECT_EQ(engine.GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::Localization));
  EXPECT_FALSE(engine.HasRecord());
}

TEST_F(ProjectionDialog, WithoutASystemInForceTheModeChangesWithoutAQuestion) {
  // Counted beforehand, so that exactly one new note can be shown, without one about a system
  // given up.
  const std::size_t before = job.Notes().size();
  Run([&] {
    ASSERT_TRUE(surveyor.IsVisible(kLocalizationPage));
    for (const ControlId line : {kGroundHeight, kLocalizationVertical})
      EXPECT_FALSE(surveyor.IsVisible({kLocalizationPage, line})) << "an empty line and its caption are hidden";
    // With nothing to show, the details button answers with a message instead of the report.
    surveyor.ExpectMessage(kNoLocalizationToShow);
    surveyor.Click({kLocalizationPage, kDetails});
    // No question is announced for this click, because no coordinate system would be lost.
    surveyor.Click({kLocalizationPage, kUseMapProjection});
    EXPECT_TRUE(surveyor.IsVisible(kPlanePage));
    EXPECT_EQ(surveyor.Text({kPlanePage, kState}), "No map projection");
    for (const ControlId line : {kFirstLine, kSecondLine, kPlaneVertical})
      EXPECT_FALSE(surveyor.IsVisible({kPlanePage, line})) << "an empty line and its caption are hidden";
    surveyor.Cancel();
  });
  EXPECT_EQ(engine.GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::MapProjection));
  EXPECT_EQ(RememberedProjection().horizontalMode, static_cast<int>(HorizontalProjectionMode::MapProjection))
      << "the next job starts in the mode last chosen";
  ASSERT_EQ(job.Notes().size(), before + 1);
  EXPECT_EQ(job.Notes().back(), "Horizontal: map projection. Vertical: geoid or Calibration.");
}

TEST_F(ProjectionDialog, ThePlanePageLeadsToTheDetailsAndTheProjectionWizard) {
  StoreUtm32();
  // The wizard lists what the database holds, so the job's zone is added there for its group "UTM"
  // to be selected on opening.
  ASSERT_EQ(CCoordinateSystemSelect::Instance().AddRecordToDatabase(test::RecordsOf(test::Utm32()).GetRecord()),
            ResultCode::Ok);
  Run([&] {
    surveyor.Expect(kDetailsReport, [&] { surveyor.Cancel(); });
    surveyor.Click({kPlanePage, kDetails});
    surveyor.Expect(kProjectionWizard, [&] {
      EXPECT_EQ(surveyor.Text(kZoneGroups), "UTM");
      surveyor.Cancel();
    });
    surveyor.Click({kPlanePage, kChooseSystem});
    // Leaving the wizard by Cancel must not disturb the zone in force.
    EXPECT_TRUE(engine.IsTransformerReady());
    // Scripts nest: this one plays while the outer script waits in its click, and it announces the
    // question that its own Cancel raises.
    surveyor.Expect(kGroundSetup, [&] {
      surveyor.ExpectMessage("Leave the ground setup?", DialogResult::Ok);
      surveyor.Cancel();
    });
    surveyor.Click({kPlanePage, kGround});
    surveyor.Cancel();
  });
}

TEST_F(ProjectionDialog, EscapeOnAPageClosesTheDialogAndTheHeightsLeadToTheVerticalWizard) {
  // The surveyor fails the test on a dialog that the script leaves open.
  Run([&] {
    surveyor.Expect(kGeoidPage, [&] { surveyor.Cancel(); });
    // No zone is stored in this test, so the dialog opens on the localization page.
    surveyor.Click({kLocalizationPage, kHeights});
    // Stands in place of the usual Cancel: if the page kept the key to itself, the dialog would
    // stay open.
    surveyor.Press(Qt::Key_Escape);
  });
}

}  // namespace
}  // namespace corvane
