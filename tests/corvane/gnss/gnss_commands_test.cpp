/*
 * Runs GNSS commands by control id through a CommandTable and checks which messages and dialogs
 * reach the surveyor for a given receiver, job and operating mode. The fixture registers the
 * commands and gives the job a complete GNSS base, so a test changes just the condition it is
 * about. Expectations go to the surveyor before Run, because a command asks its questions while
 * Run is still executing.
 */
#include "corvane/gnss/ui/gnss_commands.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "jobfile/records/projection_record.h"
#include "rtk/rtk.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

// These values must match the ids under which RegisterGnssCommands enters its commands, since Run
// finds a command by id alone.
constexpr ControlId kEndSurvey{33184};
constexpr ControlId kReceiverFiles{33125};
constexpr ControlId kImportControl{33165};
constexpr ControlId kNmeaNavigator{33186};
constexpr ControlId kReceiverInformation{32830};
constexpr ControlId kTerminal{32902};
constexpr ControlId kLevelBubble{32903};
constexpr ControlId kReferenceStations{33208};

constexpr TextId kForgetJobSetup{5119};
constexpr TextId kReceiverUnreadable{6201};
constexpr TextId kNoFileManagement{7001};
constexpr TextId kNoCollectorListing{6172};
constexpr TextId kNeedsProjection{5497};
constexpr TextId kNeedsMapProjection{5473};
constexpr TextId kNotWithLevel{3958};
constexpr DialogId kImportWizard{20756};
constexpr DialogId kNavigator{20866};
constexpr DialogId kReferenceStationsDialog{21331};

/// The GNSS commands as the menus run them, on the test receiver as the active one, in a job with a GNSS base.
class GnssCommands : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  GnssCommands() {
    RegisterGnssCommands(commands);
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    // The point comes first because SetGnssBase below refers to it by name.
    job.AddGeodeticPoint("BASE", {0.9, 0.15, 60});
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    GnssSetup& gnss = Gnss();
    // EXPECT is used because a constructor cannot contain ASSERT. The && chain stops at the first
    // step that fails, so later steps never build on a half-set base.
    EXPECT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
                gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("BASE", {}, false));
  }

  GnssSetup& Gnss() { return job.GetCurrentSetup().GetGnssSetup(); }

  /// The receiver, connected, stops answering.
  void Silence() {
    // The port is opened while the receiver still answers; the bad replies start only afterwards,
    // so commands meet an open port with a failing receiver behind it.
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    m_rover->m_answer = rtkReceiverError::BadReply;
  }
  void ExpectLibraryError() { surveyor.ExpectMessage("did not respond"); }

  CommandTable commands;
  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(GnssCommands, EndingTheSurveyOfASilentReceiverAsksBeforeTheJobForgetsItsSetup) {
  Silence();
  ExpectLibraryError();
  surveyor.ExpectMessage(kForgetJobSetup, DialogResult::No);
  commands.Run(kEndSurvey);
  EXPECT_TRUE(Gnss().HasGnssBase()) << "No keeps the setup";

  // The No above left the base in place and the receiver is still silent, so the second run starts
  // from the same state and needs both expectations again.
  ExpectLibraryError();
  surveyor.ExpectMessage(kForgetJobSetup, DialogResult::Yes);
  commands.Run(kEndSurvey);
  EXPECT_FALSE(Gnss().HasGnssBase());
}

TEST_F(GnssCommands, ReceiverFilesOfASilentReceiverOpenOnTheDataCollectorWhenTheSurveyorAgrees) {
  Silence();
  surveyor.ExpectMessage(kReceiverUnreadable, DialogResult::No);
  commands.Run(kReceiverFiles);

  surveyor.ExpectMessage(kReceiverUnreadable, DialogResult::Yes);
  // Only the data collector's copies ask this.
  surveyor.ExpectMessage(kNoCollectorListing, DialogResult::No);
  commands.Run(kReceiverFiles);
}

TEST_F(GnssCommands, ReceiverFilesRefuseAReceiverThatCannotManageThem) {
  ASSERT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
  surveyor.ExpectMessage(kNoFileManagement);
  commands.Run(kReceiverFiles);
}

// Three states in turn: localization mode is refused, map projection mode without a stored
// projection is refused with a different message, and a stored projection lets the wizard open.
TEST_F(GnssCommands, ControlIsImportedOnlyOntoAMapProjection) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  surveyor.ExpectMessage(kNeedsMapProjection);
  commands.Run(kImportControl);

  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  surveyor.ExpectMessage(kNeedsProjection);
  commands.Run(kImportControl);

  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
  // The leave question is expected inside the callback, just before the Cancel that raises it.
  surveyor.Expect(kImportWizard, [&] {
    surveyor.ExpectMessage("Leave the import", DialogResult::Ok);
    surveyor.Cancel();
  });
  commands.Run(kImportControl);
}

TEST_F(GnssCommands, TheNavigatorOpensTheReceiversPortFirst) {
  // Without this precondition, finding the port open inside the dialog would not show that the
  // command opened it.
  ASSERT_FALSE(rtkPortIsOpen(m_handle));
  surveyor.Expect(kNavigator, [&] {
    EXPECT_TRUE(rtkPortIsOpen(m_handle));
    surveyor.Cancel();
  });
  commands.Run(kNmeaNavigator);
}

TEST_F(GnssCommands, TheModeChecksFollowTheCommandTable) {
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  for (const ControlId refused : {kReceiverInformation, kTerminal, kLevelBubble}) {
    surveyor.ExpectMessage(kNotWithLevel);
    commands.Run(refused);
    // The count is never reset, so an open in one round would also fail the later ones.
    EXPECT_EQ(m_rover->m_opened.load(), 0) << "refused before the port is opened";
  }
  // These two have no mode check of their own.
  surveyor.ExpectMessage(kNeedsMapProjection);
  // The refusal is about the projection, not the levelling mode, which shows that the command got
  // as far as its own check.
  commands.Run(kImportControl);
  surveyor.Expect(kReferenceStationsDialog, [&] { surveyor.Cancel(); });
  commands.Run(kReferenceStations);
}

}  // namespace
}  // namespace corvane
