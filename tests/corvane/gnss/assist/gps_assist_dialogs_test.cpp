/*
 * Drives two screens of the GNSS assist through a scripted surveyor: the settings, reached from
 * the program settings, and the status, reached from the remote control's assist menu. A test
 * queues with Expect what is to be done when a screen opens and then runs the command that leads
 * there, so scripts nest, and an inner one must be queued before the click that opens its screen.
 * Both fixtures have a test receiver as the active instrument and write to the program's shared
 * settings, which the checks read back once the screens have closed.
 */
#include "corvane/gnss/ui/assist/gps_assist_dialogs.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/settings_commands.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kAssist{788};
constexpr ControlId kSearchWindow{789};
constexpr ControlId kReceiverInformation{3457};
constexpr ControlId kLatitude{2937};
constexpr ControlId kFirstCoordinate{2939};
constexpr ControlId kSecondCoordinate{2940};
constexpr ControlId kReadingByProjection{2941};

constexpr DialogId kSettingsLayout{20697};
constexpr DialogId kStatusLayout{20695};
constexpr DialogId kProgramSettingsLayout{158};
constexpr ControlId kProgramSettings{32775};
constexpr ControlId kPageTabs{489};
// The number is also that of kReadingByProjection. The two stand on different screens, so an id
// finds the right control only while its own screen is in front.
constexpr ControlId kAssistButton{2941};

/// The options last for the run only, so each test starts from those of a fresh start. The surveyor, working with a
/// total station, opens the assist's settings from the instruments page of the program settings.
class AssistSettings : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  AssistSettings() {
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
    GetSettings().m_gnssAssistOn = GetSettings().m_gnssAssistOption = false;
  }

  /// Runs the settings command, turns to the instruments page and taps the assist's button; the script works the
  /// assist's screen and must close it. The program settings are then left with Cancel.
  void OpenAssistSettings(const ::test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterSettingsCommands(commands);
    // This script runs inside commands.Run below. In it the assist's script is queued before the
    // click, because the click opens that screen, and Cancel comes after it, when the program
    // settings are in front again. A script that left the assist's screen open would have this
    // Cancel land on the wrong screen.
    surveyor.Expect(kProgramSettingsLayout, [&] {
      surveyor.Choose(kPageTabs, "Instruments");
      surveyor.Expect(kSettingsLayout, script);
      surveyor.Click(kAssistButton);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kProgramSettings));
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(AssistSettings, TheSearchWindowIsOnlyOfferedWithTheAssist) {
  OpenAssistSettings([&] {
    EXPECT_FALSE(surveyor.IsChecked(kAssist));
    EXPECT_FALSE(surveyor.IsChecked(kSearchWindow));
    EXPECT_FALSE(surveyor.IsEnabled(kSearchWindow));
    EXPECT_EQ(surveyor.Text(kReceiverInformation), "Receiver: Rover\n     > not connected");
    surveyor.Check(kAssist);
    EXPECT_TRUE(surveyor.IsEnabled(kSearchWindow));
    surveyor.Check(kSearchWindow);
    // Taking the assist's check away also clears the search window's and does not just disable it,
    // which is why the search window has to be checked again before the picture.
    surveyor.Check(kAssist, false);
    EXPECT_FALSE(surveyor.IsChecked(kSearchWindow));
    EXPECT_FALSE(surveyor.IsEnabled(kSearchWindow));
    surveyor.Check(kAssist);
    surveyor.Check(kSearchWindow);
    surveyor.Picture("gnss_assist_settings");
    surveyor.Ok();
  });
  EXPECT_TRUE(GetSettings().m_gnssAssistOn) << "the options outlive the program settings' Cancel";
  EXPECT_TRUE(GetSettings().m_gnssAssistOption);
  EXPECT_TRUE(m_rover->m_open) << "switching the assist on connects the receiver";
  EXPECT_TRUE(GetSettings().IsGnssSurveyActive());
}

TEST_F(AssistSettings, AReceiverThatCannotBeConnectedKeepsTheScreenOpen) {
  // The port is made to fail before the screen opens, so the failure appears when Ok tries to
  // connect.
  m_rover->m_portFails = true;
  OpenAssistSettings([&] {
    surveyor.Check(kAssist);
    surveyor.ExpectMessage("Could not talk to the receiver");
    surveyor.Ok();
    // Ok did not close the screen, so the script must still leave it with Cancel. The check set
    // above is then dropped, and m_gnssAssistOn stays false.
    EXPECT_TRUE(surveyor.IsOpen(kSettingsLayout));
    surveyor.Cancel();
  });
  EXPECT_FALSE(GetSettings().m_gnssAssistOn);
}

TEST_F(AssistSettings, TheInformationTellsHowTheReceiverIsConnected) {
  // The receiver is connected before the screen opens, so the information is expected to name the
  // port from the start.
  ASSERT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
  OpenAssistSettings([&] {
    EXPECT_EQ(surveyor.Text(kReceiverInformation), "Receiver: Rover\n     > connected on port 1");
    surveyor.Cancel();
  });

  // With the default instrument active instead of the rover, the text is checked for two parts and
  // not word for word.
  ASSERT_TRUE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()));
  OpenAssistSettings([&] {
    EXPECT_TRUE(surveyor.Text(kReceiverInformation).contains(rtkGetDefaultInstrumentName()));
    EXPECT_TRUE(surveyor.Text(kReceiverInformation).contains("receiver of your own"));
    surveyor.Cancel();
  });
}

constexpr int kAssistedBrand = 14;
constexpr DialogId kRemoteControl{1887};
constexpr ControlId kAssistMenuButton{57339};
constexpr ControlId kAssistStatus{33129};

/// A robotic instrument that the assist can turn, set up on 1 with a backsight on 2 and operated from the pole, with
/// a receiver on the pole connected as the active one.
class AssistStatusScreen : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  AssistStatusScreen() : instrument(::test::ScriptedInstrument::Kind::Robotic, kAssistedBrand) {
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
    // Locations are given as easting, northing, elevation, so the backsight on 2 lies 100 due
    // north of the station on 1.
    job.AddPoint("1", {1000, 1000, 10});
    job.AddPoint("2", {1000, 1100, 10});
    job.Occupy("1", "2");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    instrument.SetCaps(InstCaps::RemoteControl);
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    GetSettings().m_gnssAssistOn = true;
  }

  ::test::ScriptedInstrument instrument;
  StationJob job;
  ::test::Surveyor surveyor;
};

TEST_F(AssistStatusScreen, OpensFromTheRemoteControlsAssistMenuShowingThePositionAndWaitingForTheFit) {
  // The assist engine is shared by the whole program. Resetting it drops pairs collected earlier,
  // without which there is no fit and the grid fields have nothing to show.
  ASSERT_TRUE(GetGpsAssist().ResetGpsAssist());
  surveyor.Expect(kRemoteControl, [&] {
    surveyor.Expect(kStatusLayout, [&] {
      // The latitude may arrive after the screen has opened, so the test waits for it. The dashes
      // checked next then mean a missing fit, not a missing reading.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kLatitude) != "---"; }));
      EXPECT_EQ(surveyor.Text(kFirstCoordinate), "---");
      EXPECT_EQ(surveyor.Text(kSecondCoordinate), "---");
      EXPECT_EQ(surveyor.Text(kReadingByProjection), "---");
      surveyor.Picture("gnss_assist_status");
      surveyor.Ok();
    });
    // The choice from the menu is queued before the click that opens the menu. That choice in turn
    // opens the status screen, whose script already waits.
    surveyor.ExpectMenu(kAssistStatus);
    surveyor.Click(kAssistMenuButton);
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterRoboticCommands(commands);
  EXPECT_TRUE(commands.Run(commands::kRemoteControl));
}

// The grid rows stand in the surveyor's order of coordinates, named by the axes or, in the orders that use them, X and
// Y.
TEST_F(AssistStatusScreen, TheGridRowsFollowTheOrderOfCoordinates) {
  constexpr ControlId kFirstLabel{3402};
  constexpr ControlId kSecondLabel{3403};
  const struct {
    CoordinateDisplayOrder order;
    // The first coordinate's name belongs to the northing, so EastNorthByAxis, with the easting in
    // the first row, expects the second name there.
    QString first, second;
  } cases[] = {{CoordinateDisplayOrder::NorthEast, GetNorthAxisName(), GetEastAxisName()},
               {CoordinateDisplayOrder::EastNorth, GetEastAxisName(), GetNorthAxisName()},
               {CoordinateDisplayOrder::EastNorthByAxis, GetSecondCoordinateName(), GetFirstCoordinateName()},
               {CoordinateDisplayOrder::NorthEastByAxis, GetFirstCoordinateName(), GetSecondCoordinateName()}};
  CommandTable commands;
  RegisterRoboticCommands(commands);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    SetCoordinateDisplayOrder(c.order);
    surveyor.Expect(kRemoteControl, [&] {
      surveyor.Expect(kStatusLayout, [&] {
        EXPECT_EQ(surveyor.Text(kFirstLabel), c.first);
        EXPECT_EQ(surveyor.Text(kSecondLabel), c.second);
        surveyor.Ok();
      });
      surveyor.ExpectMenu(kAssistStatus);
      surveyor.Click(kAssistMenuButton);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(commands::kRemoteControl));
  }
  // The order is a shared setting that outlives the test, so it is put back for those that follow.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

}  // namespace
}  // namespace corvane
