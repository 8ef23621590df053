/*
 * Checks how changed data output settings reach the running output, first as a plain decision and
 * then through the settings screen. The table test hands pairs of settings to StepForDataOutChange
 * and needs neither job nor screen. The page tests share a fixture whose scripted surveyor works
 * the controls while the screen is open; the results are then read from the global settings and
 * the CExternalDataOut instance. Both outlive a single screen, so what one run leaves behind is
 * where the next one starts.
 */
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/external_data_out.h"
#include "corvane/settings/data_out_change.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "instruments/instruments.h"
#include "settings_screen.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kEnabled{3704};
constexpr ControlId kToFile{3712};
constexpr ControlId kPort{1227};
constexpr ControlId kBaud{697};
constexpr ControlId kDevice{514};
constexpr ControlId kFileName{858};
constexpr TextId kPortInUse{6426};
constexpr TextId kCannotOpenFile{6425};

TEST(DataOutChange, AnyChangeOfTheLineReopensARunningOutput) {
  const DataOutSettings running{.enabled = true, .comPort = 3, .baud = 9600, .bluetoothAddress = "Rover"};
  const DataOutSettings toFile{.enabled = true, .destination = DataOutDestination::File, .fileName = "/a/Out.xml"};
  struct Case {
    const char* change;
    DataOutSettings before;
    DataOutSettings after;
    DataOutStep step;
  };
  // The settings come in by value, so each row alters a copy and the two base sets stay as they
  // were.
  const auto with = [](DataOutSettings settings, auto change) {
    change(settings);
    return settings;
  };
  // Reopen belongs to values that the line in use depends on: a new baud rate reopens a port, but
  // 4800 set while writing to a file gives None. Paths that differ only in capitals count as the
  // same file. Turning observations on takes SendSetup on the open line, while turning coordinates
  // off takes no step.
  const Case cases[] = {
      {"switched off", running, with(running, [](auto& s) { s.enabled = false; }), DataOutStep::ShutDown},
      {"switched on", with(running, [](auto& s) { s.enabled = false; }), running, DataOutStep::Open},
      {"port", running, with(running, [](auto& s) { s.comPort = 4; }), DataOutStep::Reopen},
      {"baud rate", running, with(running, [](auto& s) { s.baud = 115200; }), DataOutStep::Reopen},
      {"parity", running, with(running, [](auto& s) { s.parity = 2; }), DataOutStep::Reopen},
      {"device", running, with(running, [](auto& s) { s.bluetoothAddress = "Base"; }), DataOutStep::Reopen},
      {"destination", running, toFile, DataOutStep::Reopen},
      {"file", toFile, with(toFile, [](auto& s) { s.fileName = "/a/Other.xml"; }), DataOutStep::Reopen},
      {"file capitals", toFile, with(toFile, [](auto& s) { s.fileName = "/A/OUT.XML"; }), DataOutStep::None},
      {"baud of a file", toFile, with(toFile, [](auto& s) { s.baud = 4800; }), DataOutStep::None},
      {"coordinates", running, with(running, [](auto& s) { s.sendCoordinates = false; }), DataOutStep::None},
      {"observations", running, with(running, [](auto& s) { s.sendObservations = true; }), DataOutStep::SendSetup},
      {"while off", with(running, [](auto& s) { s.enabled = false; }),
       with(running, [](auto& s) { s.enabled = false, s.baud = 4800; }), DataOutStep::None},
  };
  for (const Case& test : cases) EXPECT_EQ(StepForDataOutChange(test.before, test.after), test.step) << test.change;
}

class DataOutPage : public testing::Test {
 protected:
  DataOutPage() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  }
  // The output is a single instance that would otherwise carry over into the next test. This body
  // runs before the members are destroyed, so the output goes while the job still exists.
  ~DataOutPage() override { CExternalDataOut::DestroyInstance(); }

  /// Opens the settings from their command on the data output page.
  void Run(const test::Surveyor::Script& script) { test_settings::OpenSettingsOn(surveyor, "Data output", script); }

  static QString JobFolder() { return QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/"; }

  test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(DataOutPage, AFileNamedWithoutExtensionGetsOneAndTheOutputOpensOnOk) {
  Run([&] {
    surveyor.Check(kEnabled);
    surveyor.Check(kToFile);
    EXPECT_FALSE(surveyor.IsVisible(kPort));
    surveyor.Type(kFileName, "points");
    surveyor.Picture("settings-data-output");
    surveyor.Ok();
  });
  const DataOutSettings& stored = GetSettings().m_dataOut;
  EXPECT_EQ(stored.fileName, JobFolder() + "points.XML");
  EXPECT_TRUE(CExternalDataOut::GetInstance().IsOpen());

  // A file that cannot be made switches the output off, and that is saved at once.
  GetSettings().m_dataOut.fileName = "/no such folder/points.xml";
  // The first run left the output open and switched on. Both are undone so that the tick below is
  // a change from off to on and has to open the file anew.
  CExternalDataOut::DestroyInstance();
  GetSettings().m_dataOut.enabled = false;
  Run([&] {
    surveyor.Check(kEnabled);
    surveyor.ExpectMessage(kCannotOpenFile);
    surveyor.Ok();
  });
  // A second settings object is filled from storage, which tells a saved switch-off from one held
  // in memory alone.
  CSettings saved;
  saved.LoadSave(false);
  EXPECT_FALSE(GetSettings().m_dataOut.enabled);
  EXPECT_FALSE(saved.m_dataOut.enabled);
}

TEST_F(DataOutPage, ThePortOfTheInstrumentInUseIsRefusedWhileTheOutputIsOn) {
  test::ScriptedInstrument instrument;
  // Registers the active instrument on port 5, the port that the output is given next, so that the
  // two collide.
  ASSERT_TRUE(
      iEditRegisteredInstrument(iGetActiveInstrumentName(), test::ScriptedInstrument::kOwnBrand, 0, {.m_port = 5}));
  GetSettings().m_dataOut.comPort = 5;
  Run([&] {
    surveyor.Ok();
    EXPECT_FALSE(surveyor.IsOpen(test_settings::kSettingsLayout)) << "the output is off, so its port is free";
  });

  Run([&] {
    surveyor.Check(kEnabled);
    surveyor.ExpectMessage(kPortInUse);
    // The refused OK leaves the screen open, so the script can go on and pick another port.
    surveyor.Ok();
    surveyor.Choose(kPort, "COM 6");
    surveyor.Choose(kBaud, "9600");
    // Bluetooth needs a device, and neither baud rate nor parity.
    surveyor.Choose(kPort, "Bluetooth");
    EXPECT_TRUE(surveyor.IsVisible(kDevice));
    EXPECT_FALSE(surveyor.IsVisible(kBaud));
    surveyor.Choose(kPort, "COM 6");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
