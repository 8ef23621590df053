#include <cmath>
#include <future>
#include <numbers>
#include <thread>

#include "framework/text/resource_strings.h"
#include "instruments/drivers/marlin_fakes.h"
#include "support/surveyor.h"

namespace instruments {
namespace {

using namespace marlin_fakes;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

/// The functions that went out, in order.
std::vector<std::uint16_t> Functions(FakeMarlin& driver) {
  std::vector<std::uint16_t> functions;
  for (const auto& [function, payload] : driver.Sent()) functions.push_back(function);
  return functions;
}

InstError LastError() {
  return iGetLastError(iGetInstrument(test::WiredInstrument::kName));
}

/// The surveyor's next command connects the instrument again by cable, as the program asks for it; true once it is.
[[nodiscard]] bool ConnectsAgainByCable(FakeMarlin& driver) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  std::future connected = std::async(std::launch::async, [instrument] { return iSmartConnect(instrument, true); });
  const bool connecting =
      test::Eventually([&] { return driver.GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; });
  if (connecting) driver.OnSNPMessage(LinkMessage(kInstrumentReady));
  const bool ended = connected.wait_for(30s) == std::future_status::ready;
  if (!ended) driver.CancelWait();
  return connecting && ended && connected.get();
}

TEST_F(MarlinLinkTest, ACableInstrumentIsFoundInitialisedAndAnnounced) {
  ConnectByCable(Driver());
  // The cable is tried after USB, and the instrument is initialised once it speaks.
  EXPECT_THAT(Driver().Layers(), ElementsAre(FakeMarlin::LinkLayer::Usb, FakeMarlin::LinkLayer::Serial));
  EXPECT_THAT(Functions(Driver()),
              ElementsAre(F_SET_DATA_EVENT_RATE, F_STOP, F_GET_CAPABILITIES, F_GET_CONFIGURATION, F_TRACKLIGHT,
                          F_RETICLE_LIGHT, F_SET_INSTRUMENT_MODE, F_SET_TARGET_LOST_SCAN_TIME, F_SET_BACKLIGHT,
                          F_GET_SERVICE_TIME, F_SET_DATA_EVENT_RATE));
  EXPECT_EQ(Driver().Sent().front().second, QByteArray(1, static_cast<char>(0x80 + 5)));
  // Announced just after the state completes.
  EXPECT_TRUE(test::Eventually([&] { return std::ranges::count(Messages(), 15) > 0; }));
  EXPECT_EQ(LastError(), InstError::None);
  EXPECT_EQ(Driver().GetConnectionStatus(), "Connected to Rover by cable");
  ASSERT_TRUE(Driver().GetServiceTime());
  EXPECT_EQ(Driver().GetServiceTime()->m_year, 2027);
  EXPECT_EQ(Driver().GetServiceTime()->m_hoursLeft, 16);
  EXPECT_TRUE(Driver().SmartConnect());

  // Connected, it is not started again; a lost link is looked for afresh by the next SmartConnect.
  EXPECT_FALSE(Driver().Initialize());
  Driver().OnLyraDisconnected();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN);
  EXPECT_EQ(LastError(), InstError::PortNotOpen);
}

// What the program shows of the instrument's state and power is what it last sent while the link stood.
TEST_F(MarlinLinkTest, ALostLinkTakesTheStatusAndBatteryTextsWithIt) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  Driver().OnFIEvent(CompactEvent{}.Message());
  ASSERT_TRUE(test::Eventually([&] { return !iGetBatteryStatus(handle).isEmpty(); }));
  EXPECT_FALSE(iGetStatusContinuous(handle).m_status.isEmpty());

  Driver().OnLyraDisconnected();
  EXPECT_EQ(iGetStatus(handle), "");
  EXPECT_EQ(iGetBatteryStatus(handle), "");
  EXPECT_EQ(iGetStatusMsgData(handle).m_batteryLevel, CStatusData::kNoLevel);
}

// Connected again after its cable was pulled, perhaps with another battery put in meanwhile or another instrument on
// the cable, the instrument shows no battery until its first record tells its own, where the battery of the records
// before the pull stood.
TEST_F(MarlinLinkTest, AnInstrumentConnectedAgainShowsNoBatteryFromBeforeTheLinkWent) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_battery = 80}.Message()));
  ASSERT_EQ(iGetStatusMsgData(handle).m_batteryLevel, 80);

  Driver().OnLyraDisconnected();
  ASSERT_TRUE(ConnectsAgainByCable(Driver()));
  EXPECT_EQ(iGetBatteryStatus(handle), "") << "the battery read before is still shown";
  EXPECT_EQ(iGetStatusMsgData(handle).m_batteryLevel, CStatusData::kNoLevel);

  Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_battery = 40}.Message()));
  EXPECT_EQ(iGetStatusMsgData(handle).m_batteryLevel, 40);
  EXPECT_EQ(iGetBatteryStatus(handle), FormatResourceStringValue(TextId{1543}, 40));
}

// The PPM page reads the temperature of an instrument that it has just connected: before the instrument's first
// record there is none, where the 0 °C of an empty record was read, or after the cable was pulled the temperature of
// the records before, perhaps of another instrument.
TEST_F(MarlinLinkTest, AnInstrumentJustConnectedTellsNoTemperatureUntilItsFirstRecord) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  EXPECT_FALSE(IsSet(iGetInstrumentsTemperature(handle))) << "the 0 °C of an empty record";
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  ASSERT_DOUBLE_EQ(iGetInstrumentsTemperature(handle), -5.5);

  Driver().OnLyraDisconnected();
  ASSERT_TRUE(ConnectsAgainByCable(Driver()));
  EXPECT_FALSE(IsSet(iGetInstrumentsTemperature(handle))) << "the temperature of the records before the link went";
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  EXPECT_DOUBLE_EQ(iGetInstrumentsTemperature(handle), -5.5);
}

// The lock the instrument held when its link was lost is not known once it is back: a record that leaves the lock as
// it stands (levelling, or measuring without tracking) does not bring the old one back.
TEST_F(MarlinLinkTest, TheLockHeldBeforeALostLinkDoesNotComeBackWithTheLink) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  Driver().OnFIEvent(CompactEvent{.m_packed = 3 << 5, .m_state = IMSTATE_MEASURE}.Message());
  ASSERT_TRUE(iGetAutoLockStatus(handle));

  Driver().OnLyraDisconnected();
  EXPECT_FALSE(iGetAutoLockStatus(handle));
  ASSERT_TRUE(Driver().SafeShutdown());
  Driver().ClearSent();
  ConnectByCable(Driver());
  EXPECT_FALSE(iGetAutoLockStatus(handle)) << "nothing received since the link came back";
  for (const std::uint8_t state : {IMSTATE_BALANCING, IMSTATE_MEASURE}) {
    Driver().OnFIEvent(CompactEvent{.m_state = state}.Message());
    EXPECT_FALSE(iGetAutoLockStatus(handle)) << "state " << int{state};
    EXPECT_NE(iGetStatusMsgData(handle).m_lockState, LockState::Locked) << "state " << int{state};
  }
}

// The cable is pulled and the instrument restarted, its battery changed, and turned before it is plugged in again.
// Its laser pointer, on before, is off: the connection switches it on as the settings ask; and the circle is oriented
// from the angle that it reads now. The record from before the pull was taken for what the instrument runs: the
// pointer was taken to be on already, and the circle was oriented from the angle read before the instrument turned.
TEST_F(MarlinLinkTest, AnInstrumentConnectedAgainIsSetUpFromItsOwnStateNotFromItsRecordBeforeTheLinkWent) {
  constexpr std::uint8_t kLaserPointerOn = 0x10;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  MarlinSettings settings = Driver().Settings();
  settings.m_edm.m_targetType = 1;  // without a prism
  settings.m_edm.m_laserPointer = true;
  Driver().StoreSettings(settings);
  ConnectByCable(Driver());
  CompactEvent before{.m_packed = kLaserPointerOn, .m_targetMode = CCvMarlin::kReflectorlessTargetMode};
  before.m_angles = {1'000'000, 1'000'000, 1'000'000, 1'000'000};  // of 4,000,000 to the circle
  Driver().OnSNPMessage(LinkMessage(before.Message()));
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_laserPointerOn);
  const double angleBefore = Driver().GetLatestDataRecord().m_idleHorizontalAngle;

  Driver().OnLyraDisconnected();
  Driver().ClearSent();
  ASSERT_TRUE(ConnectsAgainByCable(Driver()));

  const auto sent = Driver().Sent();
  const auto laser = std::ranges::find(sent, F_SET_LASER_POINTER, &std::pair<std::uint16_t, QByteArray>::first);
  ASSERT_NE(laser, sent.end()) << "the laser pointer was not sent";
  EXPECT_EQ(laser->second, QByteArray(1, 1));

  const double adjustment = Driver().Settings().m_link.m_circleAdjustment;
  std::future oriented = std::async(std::launch::async, [instrument] { return iSetCircle(instrument, 1.0); });
  platform::Clock::Sleep(500ms);
  const bool waited = oriented.wait_for(0s) == std::future_status::timeout;
  CompactEvent now = before;
  now.m_packed = 0;
  now.m_angles = {3'000'000, 1'000'000, 3'000'000, 1'000'000};
  Driver().OnSNPMessage(LinkMessage(now.Message()));
  ASSERT_EQ(oriented.wait_for(10s), std::future_status::ready);
  ASSERT_TRUE(oriented.get());
  EXPECT_TRUE(waited) << "the instrument's angle since the connection is awaited";
  const double angleNow = Driver().GetLatestDataRecord().m_idleHorizontalAngle;
  ASSERT_GT(std::abs(angleNow - angleBefore), 0.1);
  // The raw reading, worked to 0..2 pi, is what the adjustment turns into the circle asked for.
  const double turn = 2 * std::numbers::pi;
  const double raw = angleNow - adjustment - turn * std::floor((angleNow - adjustment) / turn);
  EXPECT_NEAR(Driver().Settings().m_link.m_circleAdjustment, 1.0 - raw, 1e-9);
}

// The cable is pulled while the instrument measures, and it is restarted before it is plugged in again. Its pointer,
// on before, is switched off as the settings of a prism ask; the measurement that was stopped for that was the old
// instrument's, and no measurement is started for the new one, which the driver had taken to be measuring still.
TEST_F(MarlinLinkTest, AnInstrumentConnectedAgainIsNotStartedMeasuringForAMeasurementBeforeTheLinkWent) {
  constexpr std::uint8_t kLaserPointerOn = 0x10;
  ConnectByCable(Driver());
  const CompactEvent before{.m_packed = kLaserPointerOn, .m_state = IMSTATE_MEASURE};
  Driver().OnSNPMessage(LinkMessage(before.Message()));
  ASSERT_EQ(Driver().GetLatestDataRecord().m_instrumentState, IMSTATE_MEASURE);

  Driver().OnLyraDisconnected();
  Driver().ClearSent();
  ASSERT_TRUE(ConnectsAgainByCable(Driver()));

  const std::vector<std::uint16_t> sent = Functions(Driver());
  EXPECT_THAT(sent, Contains(F_SET_LASER_POINTER));
  EXPECT_THAT(sent, Not(Contains(F_START_MEASURE)));
}

// The cable is pulled while the instrument tracks, and it is restarted before it is plugged in again: it has sent no
// record by the time the connection gives it its modes. It is set up in the manual mode, as the program, which tracks
// only once told to again, takes it to be; the automatic lock of the record before the pull was sent to it, and the
// restarted instrument began to follow a prism that the program did not know it followed.
TEST_F(MarlinLinkTest, AnInstrumentConnectedAgainIsNotGivenTheWorkingModeOfItsRecordBeforeTheLinkWent) {
  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_workingMode = WM_AUTOLOCK}.Message()));
  ASSERT_EQ(Driver().GetLatestDataRecord().m_workingMode, WM_AUTOLOCK);

  Driver().OnLyraDisconnected();
  Driver().ClearSent();
  ASSERT_TRUE(ConnectsAgainByCable(Driver()));

  const auto sent = Driver().Sent();
  const auto mode = std::ranges::find(sent, F_SET_INSTRUMENT_MODE, &std::pair<std::uint16_t, QByteArray>::first);
  ASSERT_NE(mode, sent.end()) << "the modes were not sent";
  EXPECT_EQ(mode->second.at(0), WM_MANUAL);
  EXPECT_EQ(mode->second.at(2), TM_IM_PRISM);
}

TEST_F(MarlinLinkTest, AnInstrumentThatThisDriverCannotWorkSaysWhyAndStays) {
  struct Case {
    InstrumentRecords m_records;
    const char* m_reason;
  };
  const std::array cases{
      Case{{.m_interfaceVersion = 2}, "newer than this program"},
      Case{{.m_interfaceVersion = 0}, "does not offer what this driver needs"},
      Case{{.m_capabilityFlags = 0x4}, "does not offer what this driver needs"},
      Case{{.m_familyWord = 0x2}, "does not work with"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_reason);
    ConnectByCable(Driver(), test.m_records, State::CVM_CON_INSTR_NOT_SUPPORTED);
    platform::Clock::Sleep(3000ms);
    EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_INSTR_NOT_SUPPORTED);
    EXPECT_THAT(Driver().GetConnectionStatus().toStdString(), testing::HasSubstr(test.m_reason));
    EXPECT_THAT(Messages(), Not(Contains(15)));
    EXPECT_EQ(LastError(), InstError::PortNotOpen);
    (void)Driver().SafeShutdown();
    Driver().ClearSent();
  }
}

// Any minor version will do, and the family word needs only its first bit: what word A says is no part of it.
TEST_F(MarlinLinkTest, AnInstrumentOfAnyMinorVersionWhoseFamilyWordHasItsFirstBitIsWorked) {
  const std::array cases{
      InstrumentRecords{.m_minorVersion = 7},
      InstrumentRecords{.m_wordA = 0},
      InstrumentRecords{.m_familyWord = 0x3},
  };
  for (const InstrumentRecords& records : cases) {
    SCOPED_TRACE(testing::Message() << "minor " << records.m_minorVersion << ", word A " << records.m_wordA
                                    << ", family " << records.m_familyWord);
    ConnectByCable(Driver(), records);
    EXPECT_TRUE(Driver().IsConnected());
    (void)Driver().SafeShutdown();
    Driver().ClearSent();
  }
}

TEST_F(MarlinLinkTest, AShutdownWhileTheInstrumentIsBeingInitialisedLeavesTheDriverReadyToStartAgain) {
  // The instrument takes the link but answers nothing, so the shutdown comes while the connection is initialised.
  Driver().m_instrument = [](FakeMarlin&, const FIMessage&) {};
  Driver().m_startingLayer = FakeMarlin::LinkLayer::Serial;
  ASSERT_TRUE(Driver().Initialize());
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(kInstrumentReady));
  ASSERT_TRUE(test::Eventually([&] { return !Driver().Sent().empty(); }));

  EXPECT_TRUE(Driver().SafeShutdown());
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN);
  EXPECT_FALSE(Driver().IsConnected());
  // Nothing is left running that changes the state afterwards.
  platform::Clock::Sleep(5000ms);
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN);

  Driver().ClearSent();
  ConnectByCable(Driver());
  EXPECT_TRUE(Driver().IsConnected());
}

// Connected again to an instrument that does not give its service time, the driver keeps none, where the general page
// showed the service date read at the connection before, perhaps of another instrument.
TEST_F(MarlinLinkTest, AServiceTimeNotGivenOnConnectingAgainIsNotTheOneBefore) {
  ConnectByCable(Driver());
  ASSERT_TRUE(Driver().GetServiceTime());
  EXPECT_TRUE(Driver().SafeShutdown());

  AnswerAsInstrument(Driver());
  Driver().m_instrument = [answer = Driver().m_instrument](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_GET_SERVICE_TIME) {
      marlin.OnFIResponse(Response(F_GET_SERVICE_TIME, TS_NOT_ALLOWED));
    } else {
      answer(marlin, request);
    }
  };
  ASSERT_TRUE(Driver().Initialize());
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(kInstrumentReady));
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTED; }));
  EXPECT_FALSE(Driver().GetServiceTime());
}

TEST_F(MarlinLinkTest, AfterASuspendTheNextConnectionIsAnnouncedAsResumed) {
  ConnectByCable(Driver());
  // The first connection is announced just after its state completes, so it may not have been posted yet.
  ASSERT_TRUE(test::Eventually([&] { return std::ranges::count(Messages(), 15) > 0; }));
  Driver().OnPowerEventSuspend();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_SUSPENDED);
  EXPECT_FALSE(Driver().StartWaitingForConnection());

  Driver().OnPowerEventResume();
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTED; }));
  // Only these two of the connection, in this order, posted as the connection completes; the power may be announced
  // too.
  std::vector<int> connection;
  EXPECT_TRUE(test::Eventually([&] {
    for (const int code : Messages()) {
      if (code == 20 || code == 15) connection.push_back(code);
    }
    return connection.size() >= 2;
  }));
  EXPECT_THAT(connection, ElementsAre(20, 15));
}

/// The measurement types of the measurements started, as F_START_MEASURE sends them: 1 angles only, 2 with a distance.
std::vector<int> MeasurementsStarted(FakeMarlin& driver) {
  std::vector<int> types;
  for (const auto& [function, payload] : driver.Sent()) {
    if (function == F_START_MEASURE && !payload.isEmpty()) types.push_back(payload.front());
  }
  return types;
}

// Just after the computer resumes, a Marlin set for reflectorless shots starts its distance meter for the angles only,
// so that its laser does not fire before the surveyor sees the screen again; three seconds later it measures as before.
TEST_F(MarlinLinkTest, AReflectorlessDistanceMeterStartedJustAfterAResumeMeasuresAnglesOnly) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  const FIMessage reflectorless = CompactEvent{.m_targetMode = TM_IM_DR}.Message();
  Driver().OnFIEvent(reflectorless);
  ASSERT_EQ(iGetEdmType(handle), TargetTypes::Reflectorless);
  Driver().ClearSent();
  ASSERT_TRUE(iStartDistanceMeter(handle));
  EXPECT_THAT(MeasurementsStarted(Driver()), ElementsAre(2)) << "no resume yet";

  Driver().OnPowerEventSuspend();
  Driver().OnPowerEventResume();
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(reflectorless));
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTED; }));
  // From here the time is the test's: the resume is at most a moment ago.
  const test::HeldClock held;
  Driver().OnFIEvent(reflectorless);
  ASSERT_EQ(iGetEdmType(handle), TargetTypes::Reflectorless);
  Driver().ClearSent();
  ASSERT_TRUE(iStartDistanceMeter(handle));
  EXPECT_THAT(MeasurementsStarted(Driver()), ElementsAre(1));

  held.Advance(3s);
  Driver().OnFIEvent(reflectorless);
  Driver().ClearSent();
  ASSERT_TRUE(iStartDistanceMeter(handle));
  EXPECT_THAT(MeasurementsStarted(Driver()), ElementsAre(2));
}

TEST_F(MarlinLinkTest, ARadioLinkLostForAWhileIsWaitedForAndLostTwiceIsGone) {
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  Driver().SetLastError(InstError::None);  // as a completed connection leaves it
  Driver().OnLyraTempDisconnected();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_RADIO_DISCONNECTED);
  EXPECT_EQ(LastError(), InstError::LinkLost);
  std::thread back([&] {
    platform::Clock::Sleep(2000ms);
    Driver().OnLyraReconnected(0);
  });
  EXPECT_TRUE(Driver().WaitForRadio());
  back.join();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_RADIO_CONNECTED);
  EXPECT_EQ(LastError(), InstError::None);

  Driver().OnLyraTempDisconnected();
  Driver().OnLyraTempDisconnected();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN);
  EXPECT_EQ(LastError(), InstError::PortNotOpen);
  EXPECT_FALSE(Driver().WaitForRadio());
}

// The radio link drops while the instrument is being read for the first time: when it is back the instrument is read
// and set up in full and its connection announced, where the driver took it as connected without either.
TEST_F(MarlinLinkTest, ARadioLinkLostBeforeItsFirstConnectionEndedIsConnectedInFullWhenItIsBack) {
  MarlinSettings settings = Driver().Settings();
  settings.m_link.m_iLinkType = static_cast<int>(MarlinLinkType::Radio);
  Driver().StoreSettings(settings);
  AnswerAsInstrument(Driver());
  Driver().m_instrument = [answer = Driver().m_instrument, lost = false](FakeMarlin& marlin,
                                                                         const FIMessage& request) mutable {
    answer(marlin, request);
    if (request.GetIdentifier() == F_STOP && !std::exchange(lost, true)) marlin.OnLyraTempDisconnected();
  };
  Driver().m_startingLayer = FakeMarlin::LinkLayer::Radio;
  ASSERT_TRUE(Driver().Initialize());
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(kInstrumentReady));
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_DISCONNECTED; }));
  platform::Clock::Sleep(3000ms);
  ASSERT_THAT(Functions(Driver()), Not(Contains(F_GET_CAPABILITIES)));

  Driver().ClearSent();
  Driver().OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  EXPECT_THAT(Functions(Driver()), Contains(F_GET_CAPABILITIES)) << "the instrument is read";
  EXPECT_TRUE(test::Eventually([&] { return std::ranges::count(Messages(), 15) > 0; })) << "and announced";
  EXPECT_EQ(LastError(), InstError::None);
}

// A target type chosen while the radio link is away is kept for the instrument, which is known already when the link
// is back: it is given the type then, where it measured on in its old modes while the program took the new ones. So
// are the settings that the settings screen keeps meanwhile.
TEST_F(MarlinLinkTest, ModesKeptWhileTheRadioIsAwayGoToTheInstrumentWhenItIsBack) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracking{5164};
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByRadio(Driver());
  enum class Kept { TargetTypeAsTheLinkWent, TargetType, ByTheScreen, ByTheScreenAfterTheLinkWent };
  for (const Kept kept :
       {Kept::TargetTypeAsTheLinkWent, Kept::TargetType, Kept::ByTheScreen, Kept::ByTheScreenAfterTheLinkWent}) {
    SCOPED_TRACE(static_cast<int>(kept));
    const bool fromScreen = kept == Kept::ByTheScreen || kept == Kept::ByTheScreenAfterTheLinkWent;
    if (kept == Kept::TargetTypeAsTheLinkWent) {
      // The link goes as the type is sent: the instrument never took it.
      Driver().m_instrument = [answer = Driver().m_instrument](FakeMarlin& marlin, const FIMessage& request) {
        if (request.GetIdentifier() != F_SET_INSTRUMENT_MODE) return answer(marlin, request);
        marlin.OnFIResponse(Response(F_SET_INSTRUMENT_MODE, TS_FAIL));
        marlin.OnLyraTempDisconnected();
      };
      EXPECT_TRUE(iSetEdmType(handle, TargetTypes::Reflectorless));
      AnswerAsInstrument(Driver());
    } else if (kept == Kept::ByTheScreenAfterTheLinkWent) {
      // The screen opened on the connected instrument says, on OK, that nothing went.
      test::Surveyor surveyor;
      surveyor.Expect(kSettingsScreen, [&] {
        surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1539}));
        surveyor.Click(kTracking);
        Driver().OnLyraTempDisconnected();
        surveyor.ExpectMessage(TextId{1139});
        surveyor.Ok();
        surveyor.Cancel();
      });
      EXPECT_FALSE(iShowUserSettings(handle, true, true));
    } else {
      Driver().OnLyraTempDisconnected();
      if (fromScreen) {
        test::Surveyor surveyor;
        surveyor.Expect(kSettingsScreen, [&] {
          surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1539}));
          surveyor.Click(kTracking);
          surveyor.Ok();
        });
        EXPECT_TRUE(iShowUserSettings(handle, true, true));
      } else {
        EXPECT_TRUE(iSetEdmType(handle, TargetTypes::Reflectorless));
      }
    }
    ASSERT_EQ(Driver().GetConnectionState(), State::CVM_CON_RADIO_DISCONNECTED);

    Driver().ClearSent();
    Driver().OnLyraReconnected(0);
    ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
    EXPECT_THAT(Functions(Driver()), Not(Contains(F_GET_CAPABILITIES))) << "the instrument is known already";
    EXPECT_THAT(Functions(Driver()), Contains(F_SET_INSTRUMENT_MODE)) << "the modes never reached the instrument";
    const MarlinInstrumentModes sent = Driver().LastSentModes();
    // The screen opened on the connected instrument took its target from the instrument's record: the prism.
    EXPECT_EQ(sent.m_target, kept == Kept::ByTheScreenAfterTheLinkWent ? TM_IM_PRISM : TM_IM_DR);
    if (fromScreen) EXPECT_EQ(sent.m_measurement, MM_TRACKING);
    EXPECT_EQ(LastError(), InstError::None);
  }
}

// A Marlin of the family that is stopped before its modes change may lose its radio link at that stop: the new type
// went nowhere, and the instrument is given it when the link is back. The program takes the type as set, as one
// chosen while the link is away, where it kept its old target while the instrument was then given the new one.
TEST_F(MarlinLinkTest, ATargetTypeWhoseStopTheLinkCutsOffGoesWhenTheLinkIsBack) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  InstrumentRecords records;
  records.m_maker = "Morwick";
  ConnectByRadio(Driver(), records);

  Driver().m_instrument = [answer = Driver().m_instrument](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() != F_STOP) return answer(marlin, request);
    marlin.OnLyraTempDisconnected();
    marlin.OnFIResponse(Response(F_STOP, TS_FAIL));
  };
  Driver().ClearSent();
  EXPECT_TRUE(iSetEdmType(handle, TargetTypes::Reflectorless));
  EXPECT_THAT(Functions(Driver()), Not(Contains(F_SET_INSTRUMENT_MODE)));
  ASSERT_EQ(Driver().GetConnectionState(), State::CVM_CON_RADIO_DISCONNECTED);

  AnswerAsInstrument(Driver(), records);
  Driver().ClearSent();
  Driver().OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  EXPECT_THAT(Functions(Driver()), Contains(F_SET_INSTRUMENT_MODE));
  EXPECT_EQ(Driver().LastSentModes().m_target, TM_IM_DR);

  // An instrument still there that will not stop has refused the type: the program is told.
  Driver().OnFIEvent(CompactEvent{}.Message());
  InstrumentRecords refusing = records;
  refusing.m_refused = F_STOP;
  AnswerAsInstrument(Driver(), refusing);
  Driver().ClearSent();
  EXPECT_FALSE(iSetEdmType(handle, TargetTypes::Prism));
  EXPECT_THAT(Functions(Driver()), Not(Contains(F_SET_INSTRUMENT_MODE)));
  Driver().OnLyraTempDisconnected();
  AnswerAsInstrument(Driver(), records);
  Driver().ClearSent();
  Driver().OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  EXPECT_THAT(Functions(Driver()), Not(Contains(F_SET_INSTRUMENT_MODE))) << "nothing was kept";
}

// A target type chosen as the link is back, while the instrument is given what was kept for it, is not yet
// connected to: it is kept too, and goes before the connection is told made, where it waited for the link to go
// again and the instrument measured on to the type chosen before it.
TEST_F(MarlinLinkTest, ATargetTypeChosenAsTheKeptModesGoIsGivenToo) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByRadio(Driver());

  Driver().OnLyraTempDisconnected();
  ASSERT_TRUE(iSetEdmType(handle, TargetTypes::Reflectorless));
  // The surveyor picks the prism once the kept reflectorless type has gone, as the target settings follow it.
  Driver().m_instrument = [answer = Driver().m_instrument, handle, modeSent = false, picked = false](
                              FakeMarlin& marlin, const FIMessage& request) mutable {
    answer(marlin, request);
    if (modeSent && !std::exchange(picked, true)) EXPECT_TRUE(iSetEdmType(handle, TargetTypes::Prism));
    if (request.GetIdentifier() == F_SET_INSTRUMENT_MODE) modeSent = true;
  };
  Driver().ClearSent();
  Driver().OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  EXPECT_EQ(std::ranges::count(Functions(Driver()), F_SET_INSTRUMENT_MODE), 2);
  EXPECT_EQ(Driver().LastSentModes().m_target, TM_IM_PRISM) << "the instrument measures to the prism picked";
}

// A Bluetooth link that went and came back is counted as a radio link; the target type kept meanwhile goes with the
// Bluetooth data rate the connection gave, where the radio's was sent.
TEST_F(MarlinLinkTest, ABluetoothLinkBackWithKeptModesKeepsItsDataRate) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  MarlinSettings settings = Driver().Settings();
  settings.m_link.m_iLinkType = static_cast<int>(MarlinLinkType::Bluetooth);
  Driver().StoreSettings(settings);
  iSetMarlinBluetoothAddress("Marlin (00A1B2C3D4E5)", "1234");
  AnswerAsInstrument(Driver());
  Driver().m_startingLayer = FakeMarlin::LinkLayer::Bluetooth;
  ASSERT_TRUE(Driver().Initialize());
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_BLUETOOTH_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(kInstrumentReady));
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_BLUETOOTH_CONNECTED; }));
  Driver().OnFIEvent(CompactEvent{}.Message());
  const auto rates = [&] {
    std::vector<QByteArray> sent;
    for (const auto& [function, payload] : Driver().Sent()) {
      if (function == F_SET_DATA_EVENT_RATE) sent.push_back(payload);
    }
    return sent;
  };
  const std::vector<QByteArray> connected = rates();
  ASSERT_FALSE(connected.empty());

  Driver().OnLyraTempDisconnected();
  ASSERT_TRUE(iSetEdmType(handle, TargetTypes::Reflectorless));
  Driver().ClearSent();
  Driver().OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  EXPECT_EQ(Driver().LastSentModes().m_target, TM_IM_DR);
  EXPECT_THAT(rates(), ElementsAre(connected.front()));
  iSetMarlinBluetoothAddress({}, {});
}

// The levelling screen closed while the radio link is away cannot end the instrument's levelling mode: it is ended
// as the link is back, where the instrument, known already and not set up again, stayed in it.
TEST_F(MarlinLinkTest, ALevellingModeEndedWhileTheRadioIsAwayIsEndedWhenItIsBack) {
  ConnectByRadio(Driver());

  const auto levellingModes = [&] {
    std::vector<QByteArray> modes;
    for (const auto& [function, payload] : Driver().Sent()) {
      if (function == F_GSET_COMPENSATOR_LEVELLING_MODE) modes.push_back(payload);
    }
    return modes;
  };
  for (const bool levellingAgain : {false, true}) {
    SCOPED_TRACE(levellingAgain ? "levelling again" : "levelling ended");
    ASSERT_TRUE(iStartLevelingData(&Driver()));
    Driver().OnLyraTempDisconnected();
    EXPECT_TRUE(iStopLevelingData(&Driver()));
    if (levellingAgain) ASSERT_TRUE(iStartLevelingData(&Driver()));

    Driver().ClearSent();
    Driver().OnLyraReconnected(0);
    ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
    EXPECT_THAT(Functions(Driver()), Not(Contains(F_GET_CAPABILITIES))) << "the instrument is known already";
    if (levellingAgain) {
      EXPECT_THAT(levellingModes(), IsEmpty()) << "the screen open again keeps the mode";
      EXPECT_TRUE(iStopLevelingData(&Driver()));
    } else {
      EXPECT_THAT(levellingModes(), ElementsAre(QByteArray(1, '\0'))) << "the levelling mode stayed on";
    }
  }
}

// A Marlin back on its radio with a target type chosen while it was away is stopped before the type goes: the distance
// meter that the screens start again then goes, before the instrument's next record has said that it stopped.
TEST_F(MarlinLinkTest, AnInstrumentMeasuringAsTheRadioWentHasItsDistanceMeterStartedOnceItIsBack) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByRadio(Driver());
  Driver().OnFIEvent(CompactEvent{.m_state = IMSTATE_MEASURE}.Message());
  ASSERT_TRUE(iIsDistanceMeterOn(handle));

  Driver().OnLyraTempDisconnected();
  ASSERT_TRUE(iSetEdmType(handle, TargetTypes::Reflectorless));
  Driver().ClearSent();
  Driver().OnLyraReconnected(0);
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  ASSERT_THAT(Functions(Driver()), Contains(F_STOP));
  EXPECT_FALSE(iIsDistanceMeterOn(handle)) << "the reconnection stopped it";
  Driver().ClearSent();
  EXPECT_TRUE(iStartDistanceMeter(handle));
  EXPECT_THAT(Functions(Driver()), ElementsAre(F_START_MEASURE)) << "taken as measuring still";
}

// The levelling screen reads the tilts on and on; an instrument that falls silent over radio, as one restarted, is
// dropped after ten seconds and connected afresh from within the reading, the screen still open. The instrument so
// connected is put in its levelling mode again, where its bubble went on without it.
TEST_F(MarlinLinkTest, ALevellingScreenThatOutwaitsASilentRadioHasTheInstrumentConnectedAgainLevelling) {
  ConnectByRadio(Driver());
  ASSERT_TRUE(iStartLevelingData(&Driver()));
  Driver().ClearSent();

  std::atomic<bool> reconnected = false;
  std::future reading = std::async(std::launch::async, [&] {
    while (!reconnected) std::ignore = iGetLevelingData(&Driver());
  });
  const bool connecting =
      test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTING; });
  if (connecting) Driver().OnSNPMessage(LinkMessage(kInstrumentReady));
  const bool connected =
      test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; });
  reconnected = true;
  if (reading.wait_for(30s) != std::future_status::ready) Driver().CancelWait();
  ASSERT_TRUE(connecting && connected);

  EXPECT_THAT(Functions(Driver()), Contains(F_GET_CAPABILITIES)) << "the instrument is connected afresh";
  std::vector<QByteArray> modes;
  for (const auto& [function, payload] : Driver().Sent()) {
    if (function == F_GSET_COMPENSATOR_LEVELLING_MODE) modes.push_back(payload);
  }
  EXPECT_THAT(modes, ElementsAre(QByteArray(1, 1))) << "the instrument connected again is not levelling";
  EXPECT_TRUE(iStopLevelingData(&Driver()));
}

// A search waits for the instrument's word that it has ended, however long it takes. A link lost meanwhile, for good
// or a second time over radio, brings no such word: the search ends with it, and the instrument is not connected.
TEST_F(MarlinLinkTest, ASearchWhoseLinkIsLostEndsWithTheLink) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  for (const bool overRadio : {false, true}) {
    SCOPED_TRACE(overRadio ? "radio" : "cable");
    ConnectByCable(Driver());
    if (overRadio) Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
    Driver().OnFIEvent(CompactEvent{}.Message());
    ASSERT_TRUE(iSearch(handle, 0));
    ASSERT_TRUE(test::Eventually([&] { return Driver().IsLongCommandActive(); }));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(iWaitingForAsyncOp(handle)) << "the instrument searches";

    if (overRadio) {
      Driver().OnLyraTempDisconnected();
      std::this_thread::sleep_for(100ms);
      EXPECT_TRUE(iWaitingForAsyncOp(handle)) << "a link lost for now may bring the word when it is back";
      Driver().OnLyraTempDisconnected();
    } else {
      Driver().OnLyraDisconnected();
    }
    const bool ended = test::Eventually([&] { return !iWaitingForAsyncOp(handle); });
    if (!ended) iCancelWait(handle);
    EXPECT_TRUE(ended) << "the search ended with the link";
    EXPECT_EQ(LastError(), InstError::PortNotOpen);
    test::FinishAsyncOperation(handle);
    ASSERT_TRUE(Driver().SafeShutdown());
  }
}

// A wait for the lock has no limit of its own; a link that is lost meanwhile brings no lock, and the wait ends with
// it, the instrument not connected.
TEST_F(MarlinLinkTest, ALockWaitWhoseLinkIsLostEndsWithTheLink) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  Driver().OnFIEvent(CompactEvent{}.Message());
  ASSERT_TRUE(iStartAutoLocAndWait(handle));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(iWaitingForAsyncOp(handle)) << "the instrument waits for the prism";

  Driver().OnLyraDisconnected();
  const bool ended = test::Eventually([&] { return !iWaitingForAsyncOp(handle); });
  if (!ended) iCancelWait(handle);
  EXPECT_TRUE(ended) << "the lock wait went on after the link was gone";
  test::FinishAsyncOperation(handle);
  EXPECT_FALSE(iGetAutoLockStatus(handle));
  EXPECT_EQ(LastError(), InstError::PortNotOpen);
  ASSERT_TRUE(Driver().SafeShutdown());
}

TEST_F(MarlinLinkTest, ANewLinkTypeWhileWatchingIsWatchedForAfterAPause) {
  MarlinSettings settings = Driver().Settings();
  settings.m_link.m_iLinkType = static_cast<int>(MarlinLinkType::Radio);
  Driver().StoreSettings(settings);
  ASSERT_TRUE(Driver().Initialize());
  ASSERT_TRUE(test::Eventually([&] { return !Driver().Layers().empty(); }));
  iSetMarlinBluetoothAddress("Marlin (00A1B2C3D4E5)", "1234");
  Driver().m_startingLayer = FakeMarlin::LinkLayer::Bluetooth;
  ASSERT_TRUE(Driver().SetLinkTypeQuietly(static_cast<int>(MarlinLinkType::Bluetooth)));
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_BLUETOOTH_CONNECTING; }));
  EXPECT_EQ(Driver().Layers().front(), FakeMarlin::LinkLayer::Radio);
  EXPECT_EQ(Driver().Layers().back(), FakeMarlin::LinkLayer::Bluetooth);
  iSetMarlinBluetoothAddress({}, {});
}

TEST_F(MarlinLinkTest, SmartConnectWaitsUntilTheInstrumentIsSwitchedOnOrTheWaitIsCancelled) {
  AnswerAsInstrument(Driver());
  ASSERT_TRUE(Driver().Initialize());
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_WAITING; }));

  // Off the user-interface thread there is no box: only a cancel ends the wait.
  std::atomic<int> result = -1;
  std::thread cancelled([&] { result = Driver().SmartConnect() ? 1 : 0; });
  platform::Clock::Sleep(25'000ms);  // longer than it waits before it drops the link and looks afresh
  EXPECT_EQ(result, -1);
  Driver().CancelWait();
  cancelled.join();
  EXPECT_EQ(result, 0);
  Driver().ResetCancelWait();

  std::thread connecting([&] { result = Driver().SmartConnect() ? 1 : 0; });
  Driver().m_startingLayer = FakeMarlin::LinkLayer::Serial;
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  Driver().OnSNPMessage(LinkMessage(kInstrumentReady));
  connecting.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(Driver().IsConnected());
}

}  // namespace
}  // namespace instruments
