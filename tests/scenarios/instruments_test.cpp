#include "instruments/instruments.h"

#include <optional>

#include <QTest>

#include "corvane/document/job_document.h"
#include "corvane/frame/preconditions.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/drivers/marlin_usb_fakes.h"
#include "platform/system/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/icons.h"
#include "support/fake_device.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/qseries_instrument.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kProgramSettings{32775};
constexpr DialogId kSettings{158};
constexpr DialogId kInstrumentSetup{2174};
constexpr ControlId kName{559};
constexpr ControlId kBrand{493};
constexpr ControlId kPort{1227};
constexpr ControlId kModel{497};

/// Leaves the level screen that the program opens once a Marlin is connected, with its compensator off; false when
/// the screen never came.
bool LeaveTheLevelScreen(test::RunningProgram& program) {
  bool levelled = false;
  program.Expect(instruments::DialogId{5070}, [&] {
    program.Check(ControlId{5095}, false);
    program.Cancel();
    levelled = true;
  });
  return test::Surveyor::WaitUntil([&] { return levelled; });
}

/// How many requests of `function` the Marlin on `device` was sent, only those with `payload` when one is given.
int RequestsSent(test::ScriptedUsbHost& bus, const QString& device, std::uint16_t function,
                 const std::optional<QByteArray>& payload = {}) {
  int count = 0;
  for (const QByteArray& transfer : bus.Received(device)) {
    instruments::SNPMsg message;
    if (!message.ReadMessage(transfer) || message.GetFlags() != instruments::marlin_fakes::kFunctionFlags) continue;
    instruments::FIMessage request;
    request.SetBytes(message.GetData());
    if (request.GetIdentifier() == function && (!payload || request.GetPayload() == *payload)) ++count;
  }
  return count;
}

// As the instruments guide leads a newcomer: from the home screen's settings to a registered, active instrument.
TEST(Instruments, AnInstrumentIsRegisteredFromTheSettingsAndBecomesTheActiveOne) {
  test::RunningProgram program;
  program.StartWithNewJob("Connecting");
  program.Press(Qt::Key_Escape);
  program.Expect(kSettings, [&] {
    program.Picture("settings_instruments");
    program.Expect(kInstrumentSetup, [&] {
      program.Type(kName, "Station 1");
      program.Picture("instrument_setup");
      program.Ok();
    });
    auto& settings = static_cast<CProgramSettings&>(program.Front());
    auto& page = static_cast<CProgramSettingsInstrumentSelection&>(*settings.GetTabs().GetPage(0));
    const auto add = page.GetList().FindBarByText("Add Instrument...");
    ASSERT_TRUE(add);
    QTest::mouseClick(page.GetList().GetBarAt(add), Qt::LeftButton);
    test::Surveyor::Settle();
    program.Picture("settings_instrument_added");
    program.Ok();
  });
  program.RunCommand(kProgramSettings);
  EXPECT_NE(iGetRegisteredInstrumentHeader("Station 1"), nullptr);
  EXPECT_EQ(iGetActiveInstrumentName(), "Station 1");
}

/// A total station of the GSI kind on COM1, which measures angle right 45°30'00", zenith 88°00'00" and 50.000 m.
void PlayTotalStation(test::FakeDevice& device) {
  for (const char* command : {"c\r\n", "SET/161/0\r\n", "SET/40/0\r\n", "SET/40/2\r\n", "SET/41/0\r\n", "SET/41/1\r\n",
                              "SET/160/0\r\n", "BEEP/0\r\n"}) {
    device.On(command, "?\r\n");
  }
  device.On("GET//WI13\r\n", "13....+00000000 \r\n");
  device.On("PUT/21...4+00000000 \r\n", "?\r\n");
  device.On("GET/M/WI21/WI22\r\n", "21.324+04530000 22.324+08800000 \r\n");
  device.On("GET/M/WI21/WI22/WI31\r\n", "21.324+04530000 22.324+08800000 31..00+00050000 \r\n");
}

// A day's first shot, from a total station on its cable: registered in the settings, set up on point 1, measured in
// the sideshot screen and stored where the textbook puts it.
TEST(Instruments, AShotFromTheInstrumentOnItsLineIsStoredWhereTheTextbookPutsIt) {
  test::RunningProgram program;
  program.StartWithNewJob("On the cable");
  test::FakeDevice device(1);
  PlayTotalStation(device);
  program.Press(Qt::Key_Escape);
  program.Expect(kSettings, [&] {
    program.Expect(kInstrumentSetup, [&] {
      program.Type(kName, "Leica on COM1");
      program.Choose(kBrand, "Leica");
      // Its first model, the total station, is offered at once.
      EXPECT_EQ(program.Text(kModel), "Total station");
      program.Choose(kPort, "COM 1");
      program.Picture("instrument_setup_wired");
      program.Ok();
    });
    auto& settings = static_cast<CProgramSettings&>(program.Front());
    auto& page = static_cast<CProgramSettingsInstrumentSelection&>(*settings.GetTabs().GetPage(0));
    const auto add = page.GetList().FindBarByText("Add Instrument...");
    ASSERT_TRUE(add);
    QTest::mouseClick(page.GetList().GetBarAt(add), Qt::LeftButton);
    test::Surveyor::Settle();
    program.Ok();
  });
  program.RunCommand(kProgramSettings);
  ASSERT_EQ(iGetActiveInstrumentName(), "Leica on COM1");

  SetUpOnAzimuth(program, "1", "1.500", "30");

  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kTarget, "1.800");
    program.Expect(kPointPrompt, [&] {
      program.Picture("instrument_point_prompt");
      program.Ok();
    });
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);

  EXPECT_TRUE(device.Received().contains("GET/M/WI21/WI22/WI31\r\n")) << device.Received().toStdString();
  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName("10");
  ASSERT_TRUE(point);
  EXPECT_THAT(point->GetGridLocation(), IsAt({5048.3779, 5012.5114, 101.4450}, 0.0001));
}

// A Q-Series robotic instrument on its cable, reached through the program's own packet-link server, is collimated from
// the quick pick beside the instrument settings: a pointing on each face, and its new errors stored.
TEST(Instruments, ARoboticInstrumentOnItsCableIsCollimatedAndItsNewErrorsStored) {
  constexpr ControlId kCollimation{33459};
  constexpr instruments::DialogId kCollimationScreen{148};
  constexpr instruments::DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kFaceOneCount{5093};
  constexpr ControlId kFaceTwoCount{5094};
  constexpr instruments::TextId kStored{1437};

  test::RunningProgram program;
  program.StartWithNewJob("Robotic on the cable");
  test::WiredInstrument cable(instruments::brand::kMorwickQx);
  test::qseries::QSeriesInstrument instrument(cable);
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(cable); })) << "never connected";

  program.Expect(kCollimationScreen, [&] {
    program.Expect(kCollimations, [&] {
      program.Click(kMeasure);
      EXPECT_EQ(program.Text(kFaceOneCount) + '/' + program.Text(kFaceTwoCount), "1/0");
      program.Picture("qseries_collimations");
      // The surveyor turns the telescope over by hand and measures the target again.
      instrument.zenith = test::qseries::kFaceTwoZenith;
      program.ExpectMessage("Go on with the trunnion axis", DialogResult::No);
      program.ExpectMessage(kStored);
      program.Click(kMeasure);
    });
    program.Click(kOptical);
    program.Cancel();
  });
  program.RunCommand(kCollimation);
  EXPECT_EQ(instrument.CountOf(instruments::F_MEASURE_CORRECTION), 2);
  EXPECT_EQ(instrument.CountOf(instruments::F_STORE_CORRECTION), 1);
}

// A Marlin on its USB cable: found on the bus as the program starts it, measured from the sideshot screen, lost when
// the cable is pulled, and measured again from the same screen once it is plugged in again.
TEST(Instruments, AMarlinOnItsUsbCableIsMeasuredLostWhenThePlugIsPulledAndMeasuredAgainOnceItIsBack) {
  using namespace instruments::marlin_fakes;
  constexpr DialogId kRemoteControl{1887};
  constexpr ControlId kRemoteMeasure{606};
  constexpr std::uint32_t kFiftyMetres = 5'000'000;
  const QString first = "/dev/bus/usb/001/009";
  const QString again = "/dev/bus/usb/001/010";

  test::RunningProgram program;
  program.StartWithNewJob("On the USB cable");
  test::ScriptedUsbHost bus;
  bus.Plug(first, UsbInstrument());
  std::optional<DataEvents> events(std::in_place, bus, first, kFiftyMetres);
  test::WiredInstrument cable(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(cable); })) << "never connected";
  EXPECT_EQ(instruments::iGetConnectionStatus(cable), "Connected to Rover by cable");

  // A robotic instrument is levelled as the setup starts.
  program.Expect(kSetupTypePage, [&] {
    program.Type(kStation, "1");
    program.Type(kInstrumentHeight, "1.500");
    program.Next();
    program.ExpectMenu(kChooseAzimuth);
    program.Click({kBacksight, kRowOptionButton});
    program.Type(kBacksight, "30");
    program.Next();
    program.Finish();
  });
  // The program opens the level screen once the instrument is connected; it closes with the compensator left off.
  const auto expectLevelling = [&] {
    program.Expect(instruments::DialogId{5070}, [&] {
      program.Check(ControlId{5095}, false);
      program.Cancel();
    });
  };
  expectLevelling();
  program.RunCommand(kStationSetup);
  const auto storeSideshot = [&](const QString& name) {
    program.Expect(kRoutineScreen, [&] {
      program.Type(kPoint, name);
      // The robotic instrument measures on the remote control; the routine then stores through its point prompt.
      program.Expect(kRemoteControl, [&] {
        auto& remote = dynamic_cast<CRemoteControl&>(program.Front());
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return remote.GetCycle().IsShotComplete(); }));
        program.Click(kRemoteMeasure);
      });
      program.Expect(kPointPrompt, [&] { program.Ok(); });
      program.Click(kStore);
      program.Cancel();
    });
    program.RunCommand(kSideshot);
  };
  storeSideshot("10");
  ASSERT_TRUE(GetJobDocument()->GetPointDatabase().FindPointByName("10"));

  events.reset();
  bus.Unplug(first);
  EXPECT_TRUE(test::Eventually([&] { return !instruments::iSmartDetect(cable); }));

  // Plugged in again, at another address on the bus: found again as the program connects, and levelled again.
  bus.Plug(again, UsbInstrument());
  events.emplace(bus, again, kFiftyMetres);
  bool levelled = false;
  program.Expect(instruments::DialogId{5070}, [&] {
    program.Check(ControlId{5095}, false);
    program.Cancel();
    levelled = true;
  });
  ASSERT_TRUE(SmartConnectActiveInstrument());
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return levelled; }));
  storeSideshot("11");
  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName("11");
  ASSERT_TRUE(point) << "measured again";
  EXPECT_NEAR(point->GetGridLocation().HorizontalDistanceTo({5000, 5000}), 50, 0.01);
}

// The simple shot screen draws the robotic instrument's lock from what it last sent: once the link is lost, there is
// no lock to show, only that it is not known; nor is the old lock shown once the link is back, until the instrument
// says what it holds.
TEST(Instruments, TheSimpleShotScreenStopsShowingTheLockOnceTheInstrumentsLinkIsLostAndWhenItIsBack) {
  using namespace instruments::marlin_fakes;
  constexpr ControlId kSimpleShot{33268};
  constexpr DialogId kSimpleShotLayout{20907};
  constexpr ControlId kLockIcon{3505};
  constexpr IconId kLocked{20927};
  constexpr IconId kLockUnknown{20924};
  const QString device = "/dev/bus/usb/001/009";
  const QString again = "/dev/bus/usb/001/010";
  const QString levelling = "Levelling...";

  test::RunningProgram program;
  program.StartWithNewJob("Losing the link");
  test::ScriptedUsbHost bus;
  bus.Plug(device, UsbInstrument());
  std::optional<DataEvents> events(std::in_place, bus, device, 0, true);
  test::WiredInstrument cable(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(cable); })) << "never connected";

  const auto shows = [&](IconId icon) {
    const auto* lock = dynamic_cast<const PushButton*>(program.Find(kLockIcon));
    return lock && lock->isVisible() && lock->GetIcon().cacheKey() == LoadIcon(icon).cacheKey();
  };
  // The program has the instrument levelled once it is connected, the compensator left off.
  bool levelled = false;
  const auto expectLevelling = [&] {
    levelled = false;
    program.Expect(instruments::DialogId{5070}, [&] {
      program.Check(ControlId{5095}, false);
      program.Cancel();
      levelled = true;
    });
  };
  expectLevelling();
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return levelled; }));
  program.Expect(kSimpleShotLayout, [&] {
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return shows(kLocked); })) << "locked while linked";
    events.reset();
    bus.Unplug(device);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return shows(kLockUnknown); })) << "still drawn as locked";

    // Plugged in again and levelling, which says nothing of the prism.
    bus.Plug(again, UsbInstrument());
    events.emplace(bus, again, 0, false, IMSTATE_BALANCING);
    expectLevelling();
    EXPECT_TRUE(SmartConnectActiveInstrument());
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return levelled; }));
    EXPECT_TRUE(test::Surveyor::WaitUntil(
        [&] { return instruments::iGetStatusMsgData(cable).GetStatusData_Status() == levelling; }));
    EXPECT_NE(instruments::iGetStatusMsgData(cable).m_lockState, instruments::LockState::Locked);
    // The screen redraws the lock four times a second.
    const platform::Deadline redrawn(std::chrono::seconds(1));
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return redrawn.HasPassed(); }));
    EXPECT_TRUE(shows(kLockUnknown)) << "the lock held before the link was lost is drawn again";
    events.reset();
    bus.Unplug(again);
    program.CloseWindow();
  });
  program.RunCommand(kSimpleShot);
}

// A laser pointer switched on at the instrument's keys: the simple shot screen's button, which asks for the state it
// does not show, asks for it on, finds it on already and shows it so, and its next press switches it off.
TEST(Instruments, TheSimpleShotScreensLaserButtonSwitchesOffAPointerSwitchedOnAtTheInstrument) {
  using namespace instruments::marlin_fakes;
  constexpr ControlId kSimpleShot{33268};
  constexpr DialogId kSimpleShotLayout{20907};
  constexpr ControlId kLaserIcon{3504};
  constexpr IconId kLaserOn{20935};
  constexpr IconId kLaserOff{20960};
  const QString device = "/dev/bus/usb/001/009";

  test::RunningProgram program;
  program.StartWithNewJob("The laser pointer");
  test::ScriptedUsbHost bus;
  bus.Plug(device, UsbInstrument());
  const DataEvents events(bus, device, 0, false, IMSTATE_IDLE, true);
  test::WiredInstrument cable(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(cable); })) << "never connected";
  ASSERT_TRUE(LeaveTheLevelScreen(program));

  const auto shows = [&](IconId icon) {
    const auto* laser = dynamic_cast<const PushButton*>(program.Find(kLaserIcon));
    return laser && laser->isVisible() && laser->GetIcon().cacheKey() == LoadIcon(icon).cacheKey();
  };
  // How often the instrument was told to switch its pointer off.
  const auto switchedOff = [&] {
    return RequestsSent(bus, device, instruments::F_SET_LASER_POINTER, QByteArray(1, 0));
  };
  program.Expect(kSimpleShotLayout, [&] {
    program.Click(kLaserIcon);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return shows(kLaserOn); })) << "the pointer is on";
    const int before = switchedOff();
    program.Click(kLaserIcon);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return switchedOff() > before; })) << "never switched off";
    EXPECT_TRUE(shows(kLaserOff));
    program.CloseWindow();
  });
  program.RunCommand(kSimpleShot);
}

// The simple shot screen's face change on a Marlin: the screen holds its live angles back for it, and the cancel that
// ends them was taken by the driver as cancelling the face change too, which then never went.
TEST(Instruments, TheSimpleShotScreenChangesTheFaceOfAMarlinWhoseLiveAnglesItHeldBack) {
  using namespace instruments::marlin_fakes;
  constexpr ControlId kSimpleShot{33268};
  constexpr DialogId kSimpleShotLayout{20907};
  constexpr ControlId kFaceFlyout{3507};
  constexpr ControlId kChangeFace{57328};
  const QString device = "/dev/bus/usb/001/009";

  test::RunningProgram program;
  program.StartWithNewJob("The other face");
  test::ScriptedUsbHost bus;
  bus.Plug(device, UsbInstrument());
  const DataEvents events(bus, device, 0, false, IMSTATE_IDLE);
  test::WiredInstrument cable(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(cable); })) << "never connected";
  ASSERT_TRUE(LeaveTheLevelScreen(program));

  program.Expect(kSimpleShotLayout, [&] {
    program.ExpectMenu(kChangeFace);
    program.Click(kFaceFlyout);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return RequestsSent(bus, device, instruments::F_SWITCH_FACE) == 1; }))
        << "the face never changed";
    program.CloseWindow();
  });
  program.RunCommand(kSimpleShot);
}

// A reflectorless target picked for a Marlin on the target list becomes the program's target, as the instrument is
// set up for it: where the instrument was set up and the program, told that the prism kind went nowhere, stayed on
// the prism. Picked while the radio link is away, it stays too, and goes to the instrument once the link is back:
// the record of before the link went, which told of the prism, no longer answers the notice of the change.
TEST(Instruments, AReflectorlessTargetPickedForAMarlinIsTheOneItMeasuresToAlsoWhenTheRadioLinkIsAway) {
  using namespace instruments::marlin_fakes;
  using instruments::TargetTypes;
  constexpr ControlId kTargetsCommand{33152};
  constexpr DialogId kTargetManager{20712};
  constexpr ControlId kTargets{1127};
  constexpr ControlId kUse{2955};

  test::RunningProgram program;
  program.StartWithNewJob("Out of radio range");
  const test::TestDriver radioDriver(instruments::brand::kMarlin, instruments::MakeDriver<FakeMarlin>);
  test::WiredInstrument radio(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  auto& marlin = dynamic_cast<FakeMarlin&>(*instruments::iGetInstrument(test::WiredInstrument::kName));
  bool levelled = false;
  program.Expect(instruments::DialogId{5070}, [&] {
    program.Check(ControlId{5095}, false);
    program.Cancel();
    levelled = true;
  });
  ConnectByRadio(marlin);
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return levelled; }));
  // The instrument reports the target mode that it is set to in its next data.
  marlin.m_instrument = [answer = marlin.m_instrument](FakeMarlin& instrument, const FIMessage& request) {
    const bool setsModes = request.GetIdentifier() == instruments::F_SET_INSTRUMENT_MODE;
    const QByteArray modes = request.GetPayload().toByteArray();
    answer(instrument, request);
    if (!setsModes) return;
    instrument.OnFIEvent(CompactEvent{.m_workingMode = static_cast<std::uint8_t>(modes[0]),
                                      .m_targetMode = static_cast<std::uint8_t>(modes[2])}
                             .Message());
  };

  CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  const auto rowOf = [&](TargetTypes type) {
    int row = 0;
    for (const CSmartTarget* target : targets.Targets()) {
      if (target->m_nType == type) return row;
      if (!target->IsSecondKeyTarget()) ++row;
    }
    return -1;
  };
  const auto use = [&](TargetTypes type) {
    program.Expect(kTargetManager, [&] {
      program.Choose(kTargets, rowOf(type));
      program.Click(kUse);
      program.Cancel();
    });
    program.RunCommand(kTargetsCommand);
    test::Surveyor::Settle();
    return targets.GetCurrent() ? targets.GetCurrent()->m_nType : TargetTypes::Unknown;
  };
  ASSERT_NE(rowOf(TargetTypes::Reflectorless), -1);
  EXPECT_EQ(use(TargetTypes::Reflectorless), TargetTypes::Reflectorless) << "the program stayed on the prism";
  EXPECT_EQ(marlin.LastSentModes().m_target, instruments::TM_IM_DR);
  ASSERT_EQ(use(TargetTypes::Prism), TargetTypes::Prism);
  ASSERT_EQ(marlin.LastSentModes().m_target, instruments::TM_IM_PRISM);

  marlin.OnLyraTempDisconnected();
  ASSERT_EQ(marlin.GetConnectionState(), State::CVM_CON_RADIO_DISCONNECTED);
  EXPECT_EQ(use(TargetTypes::Reflectorless), TargetTypes::Reflectorless) << "the program went back to the prism";
  marlin.OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return marlin.GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  EXPECT_EQ(marlin.LastSentModes().m_target, instruments::TM_IM_DR) << "the instrument was given the prism";
  EXPECT_EQ(targets.GetCurrent()->m_nType, TargetTypes::Reflectorless);
}

}  // namespace
}  // namespace corvane
