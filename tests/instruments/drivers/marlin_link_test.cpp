#include <future>
#include <map>
#include <numbers>
#include <thread>

#include <QRegularExpression>
#include <QThread>

#include "instruments/drivers/marlin_fakes.h"
#include "instruments/drivers/robotic/marlin_display_icons.h"
#include "instruments/logs.h"
#include "support/surveyor.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace marlin_fakes;
using testing::Contains;
using testing::ElementsAre;

constexpr double kPi = std::numbers::pi;

TEST_F(MarlinLinkTest, RequestsGoOutOnlyOnALinkAndTakeTheInstrumentsStatus) {
  AnswerWith(TS_OK);
  EXPECT_FALSE(Driver().SendFICommand(F_STOP));
  EXPECT_TRUE(Driver().m_sent.empty());

  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_TRUE(Driver().SendFICommand(F_STOP));
  AnswerWith(210);  // some firmware's TS_OK
  EXPECT_TRUE(Driver().SendFICommand8(F_STOP, 1));
  AnswerWith(TS_IN_PROGRESS);
  EXPECT_TRUE(Driver().SendFICommand16(F_STOP, 2));
  AnswerWith(TS_NOT_ALLOWED);
  EXPECT_FALSE(Driver().SendFICommand32(F_STOP, 3));
  // A response cut off before its status says nothing of the request.
  Driver().m_instrument = [](FakeMarlin& driver, const FIMessage& request) {
    driver.OnFIResponse(Incoming(request.GetIdentifier() | kResponseKind, {}));
  };
  EXPECT_FALSE(Driver().SendFICommand(F_STOP));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_USB_CONNECTED);
  EXPECT_EQ(Driver().m_sent.size(), 5u);

  // An instrument that denies access no longer knows the driver: the connection starts over.
  AnswerWith(TS_ACCESS_DENIED);
  EXPECT_FALSE(Driver().SendFICommand(F_STOP));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN);
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);
}

constexpr auto kCableRequestTimeout = 3000ms;
constexpr auto kRadioRequestTimeout = 11'000ms;
constexpr auto kDisconnectWait = 3000ms;

/// A request whose only response is for another function times out after `wait`; when no disconnect follows within
/// 3 s, the link is taken as gone. The fast clock makes each real millisecond that a busy machine adds to the waits
/// fifty, so the test bounds the wait only by what tells it from a wrong one: `longest` is less than the next longer
/// time-out would give, and it is measured while the process runs, as a loaded machine's stall counts fifty times over.
void ExpectTimeOut(FakeMarlin& driver, State state, std::chrono::milliseconds wait, std::chrono::milliseconds longest) {
  driver.m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    marlin.OnFIResponse(Response(request.GetIdentifier() + 1, TS_OK));
  };
  driver.SetConnectionState(state);
  const auto start = platform::Clock::now();
  const test::ProcessStopwatch running;
  EXPECT_FALSE(driver.SendFICommand(F_STOP));
  EXPECT_GE(platform::Clock::now() - start, wait + kDisconnectWait);
  EXPECT_LT(running.Elapsed(), platform::Clock::RealTime(longest));
  EXPECT_EQ(driver.GetConnectionState(), State::CVM_CON_UNKNOWN);
}

TEST_F(MarlinLinkTest, ARequestOverCableTimesOutAfterThreeSeconds) {
  ExpectTimeOut(Driver(), State::CVM_CON_USB_CONNECTED, kCableRequestTimeout, kRadioRequestTimeout + kDisconnectWait);
}

TEST_F(MarlinLinkTest, ARequestOverRadioTimesOutAfterElevenSeconds) {
  // Less than a second time-out.
  ExpectTimeOut(Driver(), State::CVM_CON_RADIO_CONNECTED, kRadioRequestTimeout,
                2 * kRadioRequestTimeout + kDisconnectWait);
}

TEST_F(MarlinLinkTest, TheMeasureKeyIsTakenOnceInThreeSeconds) {
  const FIMessage measureKey = Incoming(EV_BUTTON | kEventKind, QByteArray("\x04\x60", 2));
  Driver().OnFIEvent(measureKey);
  Driver().OnFIEvent(measureKey);
  EXPECT_THAT(Messages(), ElementsAre(0));

  platform::Clock::Sleep(3100ms);
  const FIMessage firstKey = Incoming(EV_BUTTON | kEventKind, QByteArray("\x01\x20", 2));
  Driver().OnFIEvent(firstKey);  // key 0 of an instrument outside the family asks for nothing
  const FIMessage faceKey = Incoming(EV_BUTTON | kEventKind, QByteArray("\x10\x20", 2));
  Driver().OnFIEvent(faceKey);
  EXPECT_THAT(Messages(), ElementsAre(1));
}

TEST_F(MarlinLinkTest, TheCompactDataEventGivesTheRecordWithTheCircleAdjustment) {
  MarlinSettings settings;
  settings.m_link.m_circleAdjustment = kPi / 2;
  Driver().StoreSettings(settings);

  CompactEvent event;
  event.m_packed = 0x75;
  event.m_angles = {4'000'000, 4'100'000'000, 1'000'000, 1'000'000};
  Driver().OnFIEvent(event.Message());
  const RoboticDataRecord record = Driver().GetLatestDataRecord();
  EXPECT_FALSE(record.m_noData);
  EXPECT_EQ(record.m_lockState, RoboticDataRecord::kLockedFine);
  EXPECT_TRUE(record.m_locked);
  EXPECT_TRUE(record.m_laserPointerOn);
  EXPECT_EQ(record.m_tiltLevel, 5);
  EXPECT_NEAR(record.m_horizontalAngle, kPi / 2, 1e-12);
  EXPECT_EQ(record.m_zenithAngle, 0);  // beyond the full circle
  EXPECT_NEAR(record.m_idleHorizontalAngle, kPi, 1e-12);
  EXPECT_NEAR(record.m_idleZenithAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(record.m_tilts[3], -3 * 2 * kPi / 4'000'000, 1e-15);
  EXPECT_DOUBLE_EQ(record.m_temperature, -5.5);
  EXPECT_EQ(Driver().GetEdmType(), TargetTypes::Prism);
}

// Connected before the instrument's first record, the driver waits for it without a limit; a link lost meanwhile
// brings none, and ends the wait, where it went on until the surveyor cancelled.
TEST_F(MarlinLinkTest, AWaitForTheFirstRecordEndsWhenTheLinkIsLost) {
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  std::future latest = std::async(std::launch::async, [this] { return Driver().GetLatestDataRecord(); });
  platform::Clock::Sleep(5000ms);
  ASSERT_EQ(latest.wait_for(0s), std::future_status::timeout) << "the first record is awaited";
  Driver().OnLyraDisconnected();
  const bool ended = latest.wait_for(10s) == std::future_status::ready;
  if (!ended) (void)Driver().CancelWait();
  ASSERT_TRUE(ended) << "the wait ended with the link";
  EXPECT_TRUE(latest.get().m_noData);
}

// An instrument that sends no data while its link stays up: over Bluetooth or radio, after ten seconds of shots that
// found none, the link is dropped and the instrument looked for again; on a cable the shots only fail. The silence is
// the present link's: shots that found nothing on an earlier one do not shorten it.
TEST_F(MarlinLinkTest, ALinkThatBringsNoDataForTenSecondsIsDroppedAndMadeAgainOverTheAirOnly) {
  constexpr auto kSilenceBeforeReconnect = 10'000ms;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  // How long shots went on without data before the link was dropped; nothing when it was kept.
  const auto timeUntilDropped = [&] {
    const State state = Driver().GetConnectionState();
    const test::ProgramStopwatch started;
    std::atomic<bool> stop = false;
    std::thread shooting([&] {
      while (!stop && Driver().GetConnectionState() == state) {
        CShotData shot(kShotAngles);
        EXPECT_FALSE(iTakeShot(instrument, shot));
      }
    });
    // The look gives up on the time that the process ran: a stall, which the fast clock counts fifty times over, ran
    // it out before the silence did.
    const bool dropped =
        test::Eventually([&] {
          return Driver().GetConnectionState() != state || started.ElapsedRunning() > 3 * kSilenceBeforeReconnect;
        }) &&
        Driver().GetConnectionState() != state;
    const auto lasted = started.Elapsed();
    stop = true;
    // The search for the instrument goes on until it is cancelled, and the link may drop just after the look: the
    // shots are cancelled whatever it found, so that the last of them ends.
    Driver().CancelWait();
    shooting.join();
    Driver().ResetCancelWait();
    return dropped ? std::optional(lasted) : std::nullopt;
  };

  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_EQ(timeUntilDropped(), std::nullopt) << "a cable link that brings no data is no lost link";

  // The cable is pulled, and the instrument is connected over Bluetooth.
  Driver().SetConnectionState(State::CVM_CON_UNKNOWN);
  Driver().SetConnectionState(State::CVM_CON_BLUETOOTH_CONNECTED);
  const std::optional<platform::Clock::duration> lasted = timeUntilDropped();
  ASSERT_TRUE(lasted) << "the silent link was kept";
  EXPECT_GE(*lasted, kSilenceBeforeReconnect);
  EXPECT_FALSE(Driver().IsConnected());
}

// Orienting the circle just after connecting waits for the instrument's first record; a link lost meanwhile ends it
// unoriented, where the adjustment was worked out from a record that held no angle and reported as set.
TEST_F(MarlinLinkTest, ACircleSetBeforeTheFirstRecordFailsWhenTheLinkIsLost) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  const double before = Driver().Settings().m_link.m_circleAdjustment;
  std::future oriented = std::async(std::launch::async, [instrument] { return iSetCircle(instrument, 1.2345); });
  platform::Clock::Sleep(2000ms);
  ASSERT_EQ(oriented.wait_for(0s), std::future_status::timeout) << "the first record is awaited";
  Driver().OnLyraDisconnected();
  const bool ended = oriented.wait_for(10s) == std::future_status::ready;
  if (!ended) (void)Driver().CancelWait();
  ASSERT_TRUE(ended) << "the wait ended with the link";
  EXPECT_FALSE(oriented.get());
  EXPECT_EQ(Driver().Settings().m_link.m_circleAdjustment, before);
}

// The circle is oriented from where the instrument points: a record whose idle angle damage raised beyond the circle
// holds 0 in its place, which would turn every later shot by the angle that the telescope really pointed at.
TEST_F(MarlinLinkTest, ACircleIsNotOrientedFromARecordWhoseIdleAngleLiesBeyondTheCircle) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  const double before = Driver().Settings().m_link.m_circleAdjustment;
  CompactEvent event;
  event.m_angles = {1'000'000, 1'000'000, 4'100'000'000, 1'000'000};
  Driver().OnFIEvent(event.Message());
  EXPECT_FALSE(iSetCircle(instrument, 1.2345));
  EXPECT_EQ(Driver().Settings().m_link.m_circleAdjustment, before);

  event.m_angles = {1'000'000, 1'000'000, 1'000'000, 1'000'000};
  Driver().OnFIEvent(event.Message());
  ASSERT_TRUE(iSetCircle(instrument, 1.2345));
  Driver().OnFIEvent(event.Message());
  EXPECT_NEAR(Driver().GetLatestDataRecord().m_idleHorizontalAngle, 1.2345, 1e-12);
}

TEST_F(MarlinLinkTest, WhatTheLinkCarriesForAnotherDriverIsLeftAlone) {
  CompactEvent event;
  event.m_angles = {1'000'000, 1'000'000, 0, 0};
  Driver().OnSNPMessage(LinkMessage(event.Message(), FakeMarlin::kNodeAddress));
  EXPECT_TRUE(Driver().GetLatestDataRecord().m_noData);
  Driver().OnSNPMessage(LinkMessage(event.Message()));
  EXPECT_FALSE(Driver().GetLatestDataRecord().m_noData);
}

TEST_F(MarlinLinkTest, ADataEventCutShortIsNoRecordAndNoShot) {
  CompactEvent event;
  event.m_state = IMSTATE_MEASURE;
  event.m_flags = 0x08 | 0x01;  // a completed measurement with a new distance
  event.m_angles = {1'000'000, 1'000'000, 0, 0};
  event.m_slope = 12'345'678;
  const QByteArray whole = event.Message().GetData().toByteArray();
  for (const qsizetype cut : {qsizetype{1}, qsizetype{9}, whole.size() - 3}) {
    Driver().OnFIEvent(Incoming(EV_SECOND_DATA | kEventKind, whole.mid(2, whole.size() - 2 - cut)));
    EXPECT_TRUE(Driver().GetLatestDataRecord().m_noData) << cut;
    EXPECT_TRUE(Driver().GetLastMeasurementRecord().m_noData) << cut;
  }
  EXPECT_THAT(Messages(), testing::Not(testing::Contains(22)));

  Driver().OnFIEvent(event.Message());
  EXPECT_DOUBLE_EQ(Driver().GetLastMeasurementRecord().m_slopeDistance, 123.45678);
  EXPECT_THAT(Messages(), testing::Contains(22));
}

// The record holds 0 for an angle beyond the full circle, which is no reading to hand over as a shot's.
TEST_F(MarlinLinkTest, ADataEventWithAnAngleBeyondTheCircleMakesNoShot) {
  constexpr std::uint32_t kBeyond = 4'100'000'000;
  CompactEvent event;
  event.m_state = IMSTATE_MEASURE;
  event.m_slope = 12'345'678;
  const struct {
    std::uint8_t flags;
    std::array<std::uint32_t, 4> angles;
  } damaged[] = {
      {0x08 | 0x01, {kBeyond, 1'000'000, 0, 0}},  // a new distance, with the measurement's angles
      {0x08 | 0x01, {1'000'000, kBeyond, 0, 0}},
      {0x02, {0, 0, 1'000'000, kBeyond}},  // new idle angles
  };
  for (const auto& [flags, angles] : damaged) {
    event.m_flags = flags;
    event.m_angles = angles;
    Driver().OnFIEvent(event.Message());
    EXPECT_THAT(Messages(), testing::Not(testing::Contains(22))) << angles[0] << ' ' << angles[1];
  }
  event.m_flags = 0x02;
  event.m_angles = {kBeyond, kBeyond, 1'000'000, 1'000'000};
  Driver().OnFIEvent(event.Message());
  EXPECT_THAT(Messages(), testing::Contains(22)) << "the idle angles are whole";
  EXPECT_NEAR(iGetShotMsgData(iGetInstrument(test::WiredInstrument::kName)).m_zenithAngle, kPi / 2, 1e-12);
}

// A distance count that damage raised beyond what an instrument measures is no reading for the live rows, where the
// shot handed to them held 42,949.67 m.
TEST_F(MarlinLinkTest, ADataEventWithADistanceNoInstrumentMeasuresMakesNoShot) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  CompactEvent event;
  event.m_state = IMSTATE_MEASURE;
  event.m_flags = 0x08 | 0x01;  // a completed measurement with a new distance
  event.m_angles = {1'000'000, 1'000'000, 0, 0};
  event.m_slope = 12'345'678;
  Driver().OnFIEvent(event.Message());
  ASSERT_THAT(Messages(), testing::Contains(22));
  for (const std::uint32_t counts : {0xFFFF'FFFFu, 2'000'000'001u}) {
    event.m_slope = counts;
    Driver().OnFIEvent(event.Message());
    EXPECT_THAT(Messages(), testing::Not(testing::Contains(22))) << counts;
    EXPECT_DOUBLE_EQ(iGetShotMsgData(instrument).m_slopeDistance, 123.45678) << counts;
  }
  event.m_slope = 2'000'000'000;  // 20 km
  Driver().OnFIEvent(event.Message());
  EXPECT_THAT(Messages(), testing::Contains(22));
  EXPECT_DOUBLE_EQ(iGetShotMsgData(instrument).m_slopeDistance, 20'000);
}

/// The full data event of a coarsely locked instrument that measured 123.45678 m, at 1013.2 hPa.
FIMessage FullDataEvent(std::int16_t tenthsOfADegree) {
  ByteWriter out;
  for (const std::uint8_t byte : {std::uint8_t{9}, std::uint8_t{1}}) out.Write<std::uint8_t>(byte);
  out.Write<std::uint16_t>(0xBEEF);
  for (const int byte : {1, 2, int{IMSTATE_MEASURE}, int{TS_OK}, 1, 2, 1, 0, 0, 77, 0x08 | 0x01}) {
    out.Write<std::uint8_t>(static_cast<std::uint8_t>(byte));
  }
  for (const std::uint32_t angle : {1'000'000u, 1'000'000u, 0u, 0u}) out.Write<std::uint32_t>(angle);
  for (const std::int32_t tilt : {1, -1, 2, -2}) out.Write<std::int32_t>(tilt);
  out.Write<std::uint32_t>(12'345'678);  // 123.45678 m
  out.Write<std::uint32_t>(0);
  out.Write<std::int16_t>(tenthsOfADegree);
  out.Write<std::uint16_t>(10'132);
  return Incoming(EV_DATA | kEventKind, out.Bytes());
}

TEST_F(MarlinLinkTest, TheFullDataEventAndANewDistanceMakeAShot) {
  Driver().OnFIEvent(FullDataEvent(215));

  const RoboticDataRecord record = Driver().GetLastMeasurementRecord();
  EXPECT_FALSE(record.m_noData);
  EXPECT_EQ(record.m_lockState, RoboticDataRecord::kLockedCoarse);
  EXPECT_EQ(record.m_extraWord, 0xBEEF);
  EXPECT_TRUE(record.m_laserPointerOn);
  EXPECT_EQ(record.m_instrumentState, IMSTATE_MEASURE);
  EXPECT_EQ(record.m_batteryLevel, 77);
  EXPECT_DOUBLE_EQ(record.m_slopeDistance, 123.45678);
  EXPECT_DOUBLE_EQ(record.m_pressure, 1013.2);

  const CShotData shot = iGetShotMsgData(iGetInstrument(test::WiredInstrument::kName));
  EXPECT_NEAR(shot.m_horizontalAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kPi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 123.45678);
  EXPECT_THAT(Messages(), testing::Contains(22));
}

TEST_F(MarlinLinkTest, TheBatteryIsAnnouncedOnceAsItRunsLowAndAgainWhenNearlyEmpty) {
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  CompactEvent event;
  std::vector<int> lowBattery;
  for (const std::uint8_t level : {12, 9, 8, 5, 4, 10, 9}) {
    event.m_battery = level;
    Driver().OnFIEvent(event.Message());
    for (const int code : Messages()) {
      if (code == 3) lowBattery.push_back(level);
    }
  }
  EXPECT_THAT(lowBattery, ElementsAre(9, 5, 9));

  event.m_externalPower = 1;
  Driver().OnFIEvent(event.Message());
  Driver().OnFIEvent(event.Message());
  EXPECT_EQ(std::ranges::count(Messages(), 23), 1);
  EXPECT_EQ(Driver().GetStatusMsgData().m_batteryLevel, 100);
}

// A record whose battery is beyond 100 % leaves the battery shown as it was, where 180 % was shown.
TEST_F(MarlinLinkTest, ABatteryBeyondAFullChargeIsNotShown) {
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  for (const std::uint8_t level : {80, 101, 180, 255}) {
    Driver().OnFIEvent(CompactEvent{.m_battery = level}.Message());
    EXPECT_EQ(Driver().GetStatusMsgData().m_batteryLevel, 80) << static_cast<int>(level);
    EXPECT_EQ(Driver().GetStatusMsgData().GetStatusData_BatteryStatus(), Format(LoadResourceString(TextId{1543}), 80));
  }
}

TEST_F(MarlinLinkTest, WithTheCompensatorOnATiltedInstrumentIsToldAtMostOnceInThirtySeconds) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  AnswerWith(TS_OK);
  const auto tilted = [&] {
    CompactEvent event;
    event.m_packed = 2;  // tilt level 2
    Driver().OnFIEvent(event.Message());
    return Driver().GetStatusMsgData().m_tiltState == TiltState::OutOfRange;
  };
  const auto overTiltMessages = [&] {
    return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::OverTilt));
  };

  EXPECT_FALSE(tilted()) << "level 2 is within range while the compensator is off";
  ASSERT_TRUE(iEnableCompensator(handle));
  std::ignore = Messages();
  EXPECT_TRUE(tilted());
  EXPECT_EQ(Driver().GetStatusMsgData().GetStatusData_Status(), LoadResourceString(TextId{1561}));
  EXPECT_TRUE(tilted());
  EXPECT_EQ(overTiltMessages(), 1);
  platform::Clock::Sleep(31s);
  EXPECT_TRUE(tilted());
  EXPECT_EQ(overTiltMessages(), 1) << "told again once 30 s have passed";

  ASSERT_TRUE(iDisableCompensator(handle));
  EXPECT_FALSE(tilted());
}

TEST_F(MarlinLinkTest, ALongCommandEndsWithTheFirstRecordThatIsNoLongerInProgressOrWhenCancelled) {
  CompactEvent event;
  std::atomic<int> result = -1;
  std::thread waiter([&] { result = Driver().WaitForLongCommandResult(std::nullopt, true); });
  ASSERT_TRUE(test::Eventually([&] { return Driver().IsLongCommandActive(); }));
  event.m_requestStatus = TS_IN_PROGRESS;
  Driver().OnFIEvent(event.Message());
  platform::Clock::Sleep(200ms);
  EXPECT_EQ(result, -1);
  event.m_requestStatus = TS_OK;
  Driver().OnFIEvent(event.Message());
  waiter.join();
  EXPECT_EQ(result, TS_OK);

  std::thread cancelled([&] { result = Driver().WaitForLongCommandResult(std::nullopt, true); });
  ASSERT_TRUE(test::Eventually([&] { return Driver().IsLongCommandActive(); }));
  Driver().CancelWait();
  cancelled.join();
  EXPECT_EQ(result, TS_FAIL);
  Driver().ResetCancelWait();
  EXPECT_EQ(Driver().WaitForLongCommandResult(500ms, true), TS_TIMEOUT);
}

TEST_F(MarlinLinkTest, TheStatusTextSaysHowTheDriverWaits) {
  MarlinSettings settings;
  settings.m_link.m_iLinkType = static_cast<int>(MarlinLinkType::Radio);
  settings.m_link.m_radioChannel = 7;
  settings.m_link.m_radioNetworkId = 12;
  Driver().StoreSettings(settings);
  EXPECT_EQ(Driver().GetConnectionStatus(), "Not connected");
  Driver().SetConnectionState(State::CVM_CON_WAITING);
  EXPECT_EQ(Driver().GetConnectionStatus(), "Waiting for the instrument (radio channel 7, network 12)");
  EXPECT_FALSE(Driver().SmartDetect());

  Driver().OnPowerEventSuspend();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_SUSPENDED);
  Driver().OnPowerEventResume();
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_WAITING);
  EXPECT_FALSE(Driver().WaitForRadio());
}

/// The instrument modes that went out, as working, measurement and target mode.
std::vector<std::array<int, 3>> InstrumentModes(const FakeMarlin& driver) {
  std::vector<std::array<int, 3>> modes;
  for (std::size_t i = 0; i < driver.m_sent.size(); ++i) {
    if (driver.m_sent[i] != F_SET_INSTRUMENT_MODE) continue;
    const QByteArray& payload = driver.m_payloads[i];
    modes.push_back({payload[0], payload[1], payload[2]});
  }
  return modes;
}

TEST_F(MarlinLinkTest, TheTargetTypeSetsTheInstrumentModeWithItsLightsAndTargetSettings) {
  AnswerWith(TS_OK);
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  CompactEvent event;
  event.m_workingMode = WM_AUTOLOCK;
  Driver().OnFIEvent(event.Message());
  (void)Messages();

  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_TRACKLIGHT, F_RETICLE_LIGHT, F_SET_INSTRUMENT_MODE, F_SET_BACKLIGHT));
  EXPECT_THAT(InstrumentModes(Driver()), ElementsAre(std::array{1, 1, 1}));
  EXPECT_EQ(Driver().LastSentModes(), (MarlinInstrumentModes{1, 1, 1}));
  EXPECT_THAT(Messages(), testing::Contains(17));

  MarlinSettings settings = Driver().Settings();
  settings.m_edm.m_smartAiming = false;
  Driver().StoreSettings(settings);
  Driver().m_sent.clear();
  Driver().m_payloads.clear();
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Prism));
  // A prism keeps the instrument's working mode, locks finely without smart aiming and has a target-lost scan time.
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_TRACKLIGHT, F_RETICLE_LIGHT, F_SET_INSTRUMENT_MODE,
                                           F_SET_TARGET_LOST_SCAN_TIME, F_SET_BACKLIGHT));
  EXPECT_THAT(InstrumentModes(Driver()), ElementsAre(std::array{2, 4, 2}));
}

TEST_F(MarlinLinkTest, TheEdmModeIsSentOnlyWhenTheInstrumentRunsAnother) {
  AnswerWith(TS_OK);
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  CompactEvent event;
  event.m_workingMode = WM_AUTOLOCK;
  Driver().OnFIEvent(event.Message());
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Prism));  // the last mode sent is now for a prism
  Driver().m_sent.clear();
  Driver().m_payloads.clear();

  const std::vector<CEdmMode> modes = Driver().GetEdmModes();
  const CEdmMode& tracking = modes[0];
  const CEdmMode& standard = modes[1];
  ASSERT_EQ(Driver().GetEdmMode(), standard);  // the record's MM_SINGLE
  EXPECT_TRUE(Driver().SetEdmMode(standard));  // smart aiming is on: MM_SINGLE, as the instrument runs
  EXPECT_TRUE(Driver().m_sent.empty());
  EXPECT_TRUE(Driver().SetEdmMode(tracking));
  MarlinSettings settings = Driver().Settings();
  settings.m_edm.m_smartAiming = false;
  Driver().StoreSettings(settings);
  EXPECT_TRUE(Driver().SetEdmMode(standard));
  EXPECT_THAT(InstrumentModes(Driver()), ElementsAre(std::array{2, 2, 2}, std::array{2, 4, 2}));
  EXPECT_FALSE(Driver().SetEdmMode(CEdmMode{"Something else", false}));
  EXPECT_EQ(Driver().GetMeasurementModeCode(), 100);
}

TEST_F(MarlinLinkTest, UserSettingsWithTheModesAlreadySentSendOnlyTheLights) {
  AnswerWith(TS_OK);
  EXPECT_FALSE(Driver().ApplyUserSettings({}));
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  CompactEvent event;
  event.m_workingMode = WM_AUTOLOCK;
  Driver().OnFIEvent(event.Message());
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Prism));
  Driver().m_sent.clear();
  Driver().m_payloads.clear();

  ASSERT_TRUE(Driver().ApplyUserSettings({}));
  EXPECT_THAT(Driver().m_sent,
              ElementsAre(F_TRACKLIGHT, F_RETICLE_LIGHT, F_SET_TARGET_LOST_SCAN_TIME, F_SET_BACKLIGHT));

  Driver().m_sent.clear();
  Driver().m_payloads.clear();
  MarlinSettings settings = Driver().Settings();
  settings.m_edm.m_measurementMode = static_cast<int>(MarlinEdmChoice::Tracking);
  Driver().StoreSettings(settings);
  ASSERT_TRUE(Driver().ApplyUserSettings("Rover"));
  ASSERT_FALSE(Driver().m_sent.empty());
  EXPECT_EQ(Driver().m_sent.front(), F_SET_INSTR_NAME);
  EXPECT_THAT(InstrumentModes(Driver()), testing::Contains(std::array{2, 2, 2}));
}

TEST_F(MarlinLinkTest, TheTrackLightFollowsItsSpeedAndTheLaserPointerNeedsTheInstrumentsOwn) {
  AnswerWith(TS_OK);
  EXPECT_FALSE(Driver().LaserPointer(ICLaserPointer::On));  // not connected
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  Driver().OnFIEvent(CompactEvent{}.Message());
  ASSERT_TRUE(Driver().TrackLight(true));
  EXPECT_TRUE(Driver().Settings().m_lights.m_trackLightOn);
  ASSERT_TRUE(Driver().TrackLight(false));
  EXPECT_FALSE(Driver().Settings().m_lights.m_trackLightOn);
  ASSERT_EQ(Driver().m_payloads.size(), 2u);
  EXPECT_EQ(Driver().m_payloads[0], QByteArray(1, 4));  // speed 2 is the fastest flashing
  EXPECT_EQ(Driver().m_payloads[1], QByteArray(1, 1));

  // This instrument has not said that it has a laser pointer.
  EXPECT_FALSE(Driver().LaserPointer(ICLaserPointer::On));
  EXPECT_EQ(Driver().m_sent.size(), 2u);
  EXPECT_EQ(Driver().GetLaserPointerState(), ICLaserPointer::Off);
}

/// Connects an instrument that can do everything, aimed without a prism, and hands it the record with `packed`.
CompactEvent ConnectAimingWithoutPrism(FakeMarlin& driver, std::uint8_t packed = 0) {
  FICapabilities caps;
  caps.flags.fill(true);
  driver.SetCapabilities(caps);
  driver.SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  CompactEvent reflectorless;
  reflectorless.m_targetMode = CCvMarlin::kReflectorlessTargetMode;
  reflectorless.m_packed = packed;
  driver.OnFIEvent(reflectorless.Message());
  return reflectorless;
}

TEST_F(MarlinLinkTest, TheSettingsOfAConnectedInstrumentKeepTheTrackLightAndTheLaserPointerApart) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kLaserPointer{5260};
  constexpr ControlId kTrackLight{1073};
  constexpr std::uint8_t kLaserPointerOn = 0x10;
  const auto tab = [](unsigned text) { return LoadResourceString(TextId{text}); };
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  AnswerWith(TS_OK);
  CompactEvent reflectorless = ConnectAimingWithoutPrism(Driver());
  ASSERT_TRUE(iTrackLight(instrument, true));

  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, tab(1539));
    EXPECT_FALSE(surveyor.IsChecked(kLaserPointer));
    EXPECT_FALSE(surveyor.IsEnabled(kLaserPointer)) << "the track light is on";
    surveyor.Choose(kTabs, tab(1639));
    EXPECT_TRUE(surveyor.IsChecked(kTrackLight));
    EXPECT_TRUE(surveyor.IsEnabled(kTrackLight));
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));

  // The laser pointer was switched on at the instrument's keys while the program kept the track light on: the
  // track light takes its place.
  reflectorless.m_packed = kLaserPointerOn;
  Driver().OnFIEvent(reflectorless.Message());
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, tab(1539));
    EXPECT_FALSE(surveyor.IsChecked(kLaserPointer));
    surveyor.Choose(kTabs, tab(1639));
    EXPECT_TRUE(surveyor.IsChecked(kTrackLight));
    surveyor.Ok();
  });
  Driver().ClearSent();
  ASSERT_TRUE(iShowUserSettings(instrument, true, true));
  EXPECT_FALSE(Driver().Settings().m_edm.m_laserPointer);
  EXPECT_TRUE(Driver().Settings().m_lights.m_trackLightOn);
  const auto sent = Driver().Sent();
  const auto laser = std::ranges::find(sent, F_SET_LASER_POINTER, &std::pair<std::uint16_t, QByteArray>::first);
  ASSERT_NE(laser, sent.end());
  EXPECT_EQ(laser->second, QByteArray(1, 0)) << "the instrument's laser pointer is switched off";
}

// The simple shot screen's laser button asks for the state that it does not show: a pointer switched on at the
// instrument's keys is asked on, and must then show on, so that the next press switches it off.
TEST_F(MarlinLinkTest, ALaserPointerSwitchedOnAtTheInstrumentIsShownOnWhenAskedForAndThenSwitchedOff) {
  constexpr std::uint8_t kLaserPointerOn = 0x10;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  AnswerWith(TS_OK);
  (void)ConnectAimingWithoutPrism(Driver(), kLaserPointerOn);
  ASSERT_FALSE(iIsLaserPointerOn(instrument)) << "the program has not switched it";
  (void)Messages();

  ASSERT_TRUE(iLaserPointer(instrument, ICLaserPointer::On));
  EXPECT_TRUE(Driver().m_sent.empty()) << "the instrument holds it on already";
  EXPECT_TRUE(iIsLaserPointerOn(instrument));
  EXPECT_THAT(Messages(), Contains(static_cast<int>(InstrumentEvent::StatusChanged)));

  ASSERT_TRUE(iLaserPointer(instrument, ICLaserPointer::Off));
  ASSERT_EQ(Driver().m_sent, std::vector<std::uint16_t>{F_SET_LASER_POINTER});
  EXPECT_EQ(Driver().m_payloads[0], QByteArray(1, 0));
  EXPECT_FALSE(iIsLaserPointerOn(instrument));
}

// The pointer is switched with the measurement stopped. An instrument that refuses the switch measures on all the
// same, where it was left stopped and the distances ceased until the next shot.
TEST_F(MarlinLinkTest, AMeasurementStoppedForAPointerTheInstrumentRefusesStartsAgain) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  for (const FIStatus pointer : {TS_OK, TS_FAIL}) {
    SCOPED_TRACE(pointer == TS_OK ? "switched" : "refused");
    (void)ConnectAimingWithoutPrism(Driver());
    CompactEvent measuring;
    measuring.m_state = IMSTATE_MEASURE;
    measuring.m_targetMode = CCvMarlin::kReflectorlessTargetMode;
    Driver().OnFIEvent(measuring.Message());
    Driver().m_instrument = [pointer](FakeMarlin& marlin, const FIMessage& request) {
      const std::uint16_t function = request.GetIdentifier();
      marlin.OnFIResponse(Response(function, function == F_SET_LASER_POINTER ? pointer : TS_OK));
    };
    Driver().ClearSent();
    EXPECT_EQ(iLaserPointer(instrument, ICLaserPointer::On), pointer == TS_OK);
    std::vector<std::uint16_t> functions;
    for (const auto& [function, payload] : Driver().Sent()) functions.push_back(function);
    EXPECT_THAT(functions, ElementsAre(F_STOP, F_SET_LASER_POINTER, F_START_MEASURE));
  }
}

TEST_F(MarlinLinkTest, TheSurveyorIsToldWhileTheSettingsGoToTheInstrument) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kWaitText{15037};
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  Driver().OnFIEvent(CompactEvent{}.Message());

  test::Surveyor surveyor;
  QString shownWhileSending;
  Driver().m_instrument = [&](FakeMarlin& driver, const FIMessage& request) {
    if (request.GetIdentifier() == F_TRACKLIGHT && QThread::currentThread() == qApp->thread()) {
      shownWhileSending = surveyor.Text(kWaitText);
    }
    driver.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };
  surveyor.Expect(kSettingsScreen, [&] { surveyor.Ok(); });
  ASSERT_TRUE(iShowUserSettings(instrument, true, true));
  EXPECT_EQ(shownWhileSending, LoadResourceString(TextId{1281}));
}

// The new name goes only as the screen closes: an instrument whose link went while the screen was open is not given
// it, and OK says so, keeping the screen open, where it closed as if the name had gone.
TEST_F(MarlinLinkTest, ARenameWhoseLinkGoesBeforeOkIsToldNotSentAndTheScreenStaysOpen) {
  constexpr DialogId kSettingsScreen{148};
  constexpr DialogId kChangeNameDialog{20238};
  constexpr ControlId kName{5158};
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  Driver().OnFIEvent(CompactEvent{}.Message());
  Driver().m_instrument = [](FakeMarlin& driver, const FIMessage& request) {
    driver.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };

  test::Surveyor surveyor;
  bool stayedOpen = false;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1551}));
    surveyor.Expect(kChangeNameDialog, [&] {
      surveyor.Type(kName, "North pillar");
      surveyor.Ok();
    });
    surveyor.Click(ControlId{5159});
    Driver().OnLyraDisconnected();
    ASSERT_FALSE(Driver().IsConnected());
    surveyor.ExpectMessage(TextId{1139});
    surveyor.Ok();
    stayedOpen = surveyor.Text(kName) == "North pillar";
    surveyor.Cancel();
  });
  Driver().m_sent.clear();
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));
  EXPECT_TRUE(stayedOpen) << "OK over the lost link closed the screen";
  EXPECT_EQ(surveyor.Messages().size(), 1U);
  EXPECT_THAT(Driver().m_sent, testing::Not(Contains(F_SET_INSTR_NAME)));
}

// The settings go as the screen closes: an instrument whose link goes while they go has not been given those that
// follow, and OK says so, keeping the screen open, where it closed as if they had all gone.
TEST_F(MarlinLinkTest, SettingsWhoseLinkGoesWhileTheyGoAreToldNotSentAndTheScreenStaysOpen) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracking{5164};
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  Driver().OnFIEvent(CompactEvent{}.Message());
  // The link goes as the instrument mode is asked for, which is never answered.
  Driver().m_instrument = [](FakeMarlin& driver, const FIMessage& request) {
    if (request.GetIdentifier() == F_SET_INSTRUMENT_MODE) return driver.OnLyraDisconnected();
    driver.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };

  test::Surveyor surveyor;
  bool stayedOpen = false;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1539}));
    surveyor.Check(kTracking);
    surveyor.ExpectMessage(TextId{1139});
    surveyor.Ok();
    stayedOpen = surveyor.IsChecked(kTracking);
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));
  EXPECT_TRUE(stayedOpen) << "OK over the lost link closed the screen";
  EXPECT_EQ(surveyor.Messages().size(), 1U);
}

TEST_F(MarlinLinkTest, TheGeneralPageShowsTheNextServiceAndAWarningThatItIsDue) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kServiceDate{5300};
  constexpr ControlId kServiceNote{5175};
  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));  // the instrument streams its records
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);

  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Text(kServiceDate), "6-30-2027") << "month, day and year of the service-time reply";
    EXPECT_EQ(surveyor.Text(kServiceNote), "");
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));

  Driver().OnSNPMessage(LinkMessage(Incoming(EV_SERVICE_WARNING | kEventKind, {})));
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Text(kServiceNote), LoadResourceString(TextId{1698}));
    surveyor.Picture("marlin_general");
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));
}

// A service time whose date is no date, as a 13th month or a 31st of June, is not shown, where "13-45-0" was shown as
// the next service.
TEST_F(MarlinLinkTest, AServiceTimeThatIsNoDateIsNotShown) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kServiceDate{5300};
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  for (const QByteArray& reply :
       {QByteArray("\x00\xEB\x07\x0D\x1E\x10\x00\x00\x00", 9), QByteArray("\x00\xEB\x07\x06\x1F\x10\x00\x00\x00", 9),
        QByteArray("\x00\x00\x00\x06\x1E\x10\x00\x00\x00", 9)}) {
    SCOPED_TRACE(reply.toHex().toStdString());
    ConnectByCable(Driver(), {.m_serviceTime = reply});
    Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));  // the instrument streams its records
    test::Surveyor surveyor;
    surveyor.Expect(kSettingsScreen, [&] {
      EXPECT_EQ(surveyor.Text(kServiceDate), "");
      surveyor.Cancel();
    });
    EXPECT_FALSE(iShowUserSettings(instrument, true, true));
    EXPECT_TRUE(Driver().SafeShutdown());
  }
}

// An instrument connected after one that warned of its service shows no warning of its own, where its general page
// went on showing the earlier instrument's.
TEST_F(MarlinLinkTest, AServiceWarningIsNotShownForTheInstrumentConnectedNext) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kServiceNote{5175};
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  test::Surveyor surveyor;
  QString shown;
  const auto readWarning = [&] {
    shown = surveyor.Text(kServiceNote);
    surveyor.Cancel();
  };
  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));  // the instrument streams its records
  Driver().OnSNPMessage(LinkMessage(Incoming(EV_SERVICE_WARNING | kEventKind, {})));
  surveyor.Expect(kSettingsScreen, readWarning);
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));
  ASSERT_EQ(shown, LoadResourceString(TextId{1698}));
  EXPECT_TRUE(Driver().SafeShutdown());

  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));  // the instrument streams its records
  surveyor.Expect(kSettingsScreen, readWarning);
  EXPECT_FALSE(iShowUserSettings(instrument, true, true));
  EXPECT_EQ(shown, "");
}

// An instrument connected after one whose battery ran low is told of its own low battery, where the warning given
// for the earlier instrument kept it silent.
TEST_F(MarlinLinkTest, ALowBatteryIsToldForTheInstrumentConnectedNext) {
  const auto lowBatteryNotices = [this](std::uint8_t percent) {
    Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_battery = percent}.Message()));
    return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::BatteryLow));
  };
  ConnectByCable(Driver());
  EXPECT_EQ(lowBatteryNotices(4), 1);
  EXPECT_TRUE(Driver().SafeShutdown());
  ConnectByCable(Driver());
  EXPECT_EQ(lowBatteryNotices(4), 1);
  EXPECT_EQ(lowBatteryNotices(4), 0);
}

// An instrument that the program set tracking, put away and taken up again, perhaps restarted meanwhile, measures in
// the manual mode: it is shown measuring, where the tracking started on it before was taken as running still and it
// was shown predicting the prism that it follows.
TEST_F(MarlinLinkTest, AnInstrumentConnectedAgainIsNotTakenAsTrackingAsTheOneBefore) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_workingMode = WM_MANUAL}.Message()));
  ASSERT_TRUE(iTrack(instrument));
  EXPECT_TRUE(Driver().SafeShutdown());
  ConnectByCable(Driver());

  const CompactEvent measuring{.m_state = IMSTATE_MEASURE, .m_workingMode = WM_MANUAL};
  Driver().OnSNPMessage(LinkMessage(measuring.Message()));
  const CStatusData status = iGetStatusMsgData(instrument);
  EXPECT_NE(status.m_lockState, LockState::Predicting);
  EXPECT_EQ(status.GetStatusData_Status(), LoadResourceString(TextId{1513}));
}

// An instrument connected after another is not taken to run the modes sent to that one: where it refused its own
// at the connection, it is not taken for one measuring without a prism, and OK on the settings screen sends it the
// modes, where only the lights went, the earlier instrument's modes being taken for its own.
TEST_F(MarlinLinkTest, TheModesSentToTheInstrumentBeforeAreNotTakenForTheOneConnectedNext) {
  constexpr DialogId kSettingsScreen{148};
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  MarlinSettings settings = Driver().Settings();
  settings.m_edm.m_targetType = 1;  // without a prism
  Driver().StoreSettings(settings);
  ConnectByCable(Driver());
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));  // the instrument streams its records
  ASSERT_EQ(iGetCaps(instrument, InstCaps::QuickDistanceMeterStop), 1u);
  EXPECT_TRUE(Driver().SafeShutdown());

  ConnectByCable(Driver(), {.m_refused = F_SET_INSTRUMENT_MODE});
  // It measures without a prism as the settings ask, though following the prism, which they do not.
  Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_workingMode = WM_AUTOLOCK, .m_targetMode = TM_IM_DR}.Message()));
  EXPECT_EQ(iGetCaps(instrument, InstCaps::QuickDistanceMeterStop), 0u);

  AnswerAsInstrument(Driver());
  Driver().ClearSent();
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] { surveyor.Ok(); });
  ASSERT_TRUE(iShowUserSettings(instrument, true, true));
  std::vector<QByteArray> modes;
  for (const auto& [function, payload] : Driver().Sent()) {
    if (function == F_SET_INSTRUMENT_MODE) modes.push_back(payload);
  }
  ASSERT_EQ(modes.size(), 1u) << "the settings sent only the lights";
  EXPECT_EQ(modes.front(), QByteArray("\x01\x01\x01", 3)) << "by hand, without a prism, measuring once";
  EXPECT_EQ(iGetCaps(instrument, InstCaps::QuickDistanceMeterStop), 1u);
}

// An instrument connected after another, which refused its instrument mode at the connection, has taken none: a shot
// that finds it idle starts its measurement by the target mode that the instrument reports, where it waited for a
// measurement that nothing started until the surveyor cancelled it.
TEST_F(MarlinLinkTest, AShotStartsTheMeasurementOfAnInstrumentThatTookNoModeAtTheConnection) {
  constexpr auto kShotTime = 10s;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  EXPECT_TRUE(Driver().SafeShutdown());
  ConnectByCable(Driver(), {.m_refused = F_SET_INSTRUMENT_MODE});
  ASSERT_EQ(Driver().LastSentModes().m_target, -1);

  // Records come every 5 ms: idle with a prism, then, once the measurement is started, one measured 123.45678 m.
  Driver().m_shotDataTimeout = 60'000ms;
  const auto started = std::make_shared<std::atomic<bool>>(false);
  Driver().m_instrument = [started](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_START_MEASURE) *started = true;
    marlin.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };
  std::jthread records([this, started](std::stop_token stop) {
    while (!stop.stop_requested()) {
      CompactEvent record{.m_state = IMSTATE_IDLE, .m_targetMode = TM_IM_PRISM};
      if (*started) {
        record.m_state = IMSTATE_MEASURE;
        record.m_flags = 0x01 | 0x04 | 0x08;  // complete, with new angles and a new distance
        record.m_slope = 12'345'678;
      }
      Driver().OnSNPMessage(LinkMessage(record.Message()));
      std::this_thread::sleep_for(5ms);
    }
  });
  std::future shot = std::async(std::launch::async, [instrument] {
    CShotData taken(kShotEverything);
    return iTakeShot(instrument, taken) ? taken.m_slopeDistance : -1.0;
  });
  if (shot.wait_for(kShotTime) != std::future_status::ready) iCancelWait(instrument);
  EXPECT_DOUBLE_EQ(shot.get(), 123.45678);
  EXPECT_TRUE(*started);
}

TEST_F(MarlinLinkTest, AMeasurementWhoseAngleLiesBeyondTheCircleGivesNoShot) {
  constexpr auto kShotTime = 10s;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ConnectByCable(Driver());
  Driver().m_shotDataTimeout = 60'000ms;
  AnswerWith(TS_OK);
  // Records come every 5 ms, each a measurement of 123.45678 m whose zenith no instrument reads.
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      CompactEvent record{.m_state = IMSTATE_MEASURE, .m_targetMode = TM_IM_PRISM};
      record.m_flags = 0x01 | 0x04 | 0x08;  // complete, with new angles and a new distance
      record.m_angles = {1'000'000, 4'100'000'000, 1'000'000, 1'000'000};
      record.m_slope = 12'345'678;
      Driver().OnSNPMessage(LinkMessage(record.Message()));
      std::this_thread::sleep_for(5ms);
    }
  });
  std::future shot = std::async(std::launch::async, [instrument] {
    CShotData taken(kShotEverything);
    return iTakeShot(instrument, taken);
  });
  if (shot.wait_for(kShotTime) != std::future_status::ready) iCancelWait(instrument);
  EXPECT_FALSE(shot.get());
  EXPECT_EQ(iGetLastError(instrument), InstError::NoUsableValue);
}

/// Where a bitmap of the display goes and how large it is: x, y, width and height.
std::array<int, 4> BitmapPlace(const QByteArray& payload) {
  return {static_cast<std::uint8_t>(payload[1]), static_cast<std::uint8_t>(payload[2]),
          static_cast<std::uint8_t>(payload[3]), static_cast<std::uint8_t>(payload[4])};
}

std::vector<std::array<int, 4>> Bitmaps(FakeMarlin& driver) {
  std::vector<std::array<int, 4>> places;
  for (const auto& [function, payload] : driver.Sent()) {
    if (function == F_DRAW_BITMAP) places.push_back(BitmapPlace(payload));
  }
  return places;
}

TEST_F(MarlinLinkTest, TheDisplayShowsTheProgramsAnglesOnlyWhenItHasThem) {
  AnswerWith(TS_OK);
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  iSetDisplayMode(0);
  iSetDisplayMode_Shotdata(kUnset, 90, kUnset, kUnset, kUnset);
  Driver().DrawFace2Display(false, 2);
  EXPECT_TRUE(Driver().Sent().empty());

  iSetDisplayMode_Shotdata(123.4567, 90, 10, 0.5, 10.0125);
  Driver().DrawFace2Display(false, 2);
  const auto sent = Driver().Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().first, F_CLEAR_DISPLAY);
  EXPECT_EQ(sent.back().first, F_UPDATE_DISPLAY);
  const std::vector<std::array<int, 4>> bitmaps = Bitmaps(Driver());
  // Label and value on each of three lines, then the status and prism icons.
  ASSERT_EQ(bitmaps.size(), 8u);
  const auto& [angleX, angleY, angleWidth, angleHeight] = bitmaps[1];
  EXPECT_EQ(angleX + angleWidth, 96);  // right-aligned
  EXPECT_EQ(angleY, 0);
  EXPECT_EQ(bitmaps[2][1], angleHeight - 1);  // the second line starts below the first
  // No distance has been measured lately, so it stands at its own width from the left.
  EXPECT_EQ(bitmaps[5][0], bitmaps[5][2]);
  EXPECT_EQ(bitmaps[6], (std::array{3, 35, 10, 14}));
  EXPECT_EQ(bitmaps[7], (std::array{78, 35, 14, 14}));
  EXPECT_EQ(Driver().LastTargetDistance(), kUnset);

  Driver().m_sent.clear();
  Driver().m_payloads.clear();
  Driver().DrawFace2Display(true, 1);
  const std::vector<std::array<int, 4>> measured = Bitmaps(Driver());
  ASSERT_EQ(measured.size(), 8u);
  EXPECT_EQ(measured[5][0] + measured[5][2], 96);
  EXPECT_EQ(measured[7], (std::array{78, 35, 13, 14}));  // the reflectorless target
  EXPECT_DOUBLE_EQ(Driver().LastTargetDistance(), 10.0125);
}

TEST_F(MarlinLinkTest, TheTrafficLogLeavesTheDisplayOut) {
  AnswerWith(TS_OK);
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  iSetDisplayMode(0);
  iSetDisplayMode_Shotdata(123.4567, 90, 10, 0.5, 10.0125);
  SetTrafficLogging(true);
  EXPECT_TRUE(Driver().SendFICommand(F_STOP));
  Driver().DrawFace2Display(false, 2);
  SetTrafficLogging(false);
  ASSERT_GT(Driver().Sent().size(), 1u) << "the display was drawn";

  const QString log = QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  EXPECT_TRUE(log.contains("Tx F_STOP"));
  EXPECT_TRUE(log.contains(QRegularExpression(R"(SNP Tx \[ 00 07 00 01 02 5B 40 )")));
  for (const char* name : {"F_CLEAR_DISPLAY", "F_DRAW_BITMAP", "F_UPDATE_DISPLAY"}) EXPECT_FALSE(log.contains(name));
  // No dump of a request to clear, draw on or update the display (functions 131, 134 and 130).
  EXPECT_FALSE(log.contains(QRegularExpression(R"(SNP Tx \[ (?:[0-9A-F]{2} ){5}(?:83|86|82) 40 )")));
}

// Data events come several times a second: the log shows each one until the link is up, then those that change
// something.
TEST_F(MarlinLinkTest, TheTrafficLogShowsTheDataEventsThatSaySomethingNew) {
  SetTrafficLogging(true);
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  Driver().OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  Driver().OnSNPMessage(LinkMessage(CompactEvent{.m_battery = 79}.Message()));
  SetTrafficLogging(false);

  const QString log = QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  // The compact event, 44 bytes, comes in a link message of 49 to the driver (2) from the instrument (1).
  EXPECT_EQ(log.count("SNP Rx [ 00 31 00 02 01 65 C0 "), 3) << log.toStdString();
  EXPECT_FALSE(log.contains("Event EV_SECOND_DATA"));
}

TEST_F(MarlinLinkTest, TheProgramsOwnLinesStandOneBelowTheOtherAndSkipTheEmptyOnes) {
  AnswerWith(TS_OK);
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  Driver().Face2Lines().Set(
      {{4, 5, "", false}, {2, 9, "Back sight", false}, {0, 20, "Hidden", true}, {3, 40, "Point 12", false}});
  Driver().DrawFace2Display(false, 2);
  const std::vector<std::array<int, 4>> bitmaps = Bitmaps(Driver());
  ASSERT_EQ(bitmaps.size(), 2u);
  EXPECT_EQ(bitmaps[0][0], 2);
  EXPECT_EQ(bitmaps[0][1], 9);
  EXPECT_EQ(bitmaps[1][0], 3);
  EXPECT_EQ(bitmaps[1][1], 9 + bitmaps[0][3]);
}

/// The first value drawn on the display, the horizontal angle, as it was drawn after the instrument's next record.
QByteArray DrawnHorizontalAngle(FakeMarlin& driver) {
  driver.ClearSent();
  std::vector<QByteArray> bitmaps;
  const bool drawn = test::Eventually([&] {
    driver.OnFIEvent(CompactEvent{}.Message());
    bitmaps.clear();
    for (const auto& [function, payload] : driver.Sent()) {
      if (function == F_DRAW_BITMAP) bitmaps.push_back(payload);
    }
    return bitmaps.size() > 1;
  });
  constexpr qsizetype kPackedStart = 8;  // display, x, y, width, height, mode and the length come first
  return drawn ? bitmaps[1].mid(kPackedStart) : QByteArray();
}

TEST_F(MarlinLinkTest, TheDisplayShowsDegreesMinutesAndSecondsOnlyOnAnInstrumentThatSaysItShowsThem) {
  constexpr double kRadiansPerDegree = kPi / 180;
  AnswerWith(TS_OK);
  iSetAngleUnits(AngleUnit::Degrees);
  iSetDisplayMode(0);
  iSetDisplayMode_Shotdata((123 + 27 / 60.0 + 36 / 3600.0) * kRadiansPerDegree, 90 * kRadiansPerDegree, 10, 0.5, 10);
  struct Case {
    std::uint32_t m_wordB;
    QString m_shown;
  };
  for (const Case& test : {Case{0x8, "123\u00B027'36\""}, Case{0, "123\u00B0"}}) {
    SCOPED_TRACE(test.m_shown.toStdString());
    ConnectByCable(Driver(), {.m_wordB = test.m_wordB});
    EXPECT_EQ(DrawnHorizontalAngle(Driver()), FaceTwoText(test.m_shown, 2).m_packed);
    Driver().OnDeactivate();
  }
}

TEST_F(MarlinLinkTest, TheDisplayIsDrawnAfterNewDataOverACableButNeverOverRadio) {
  AnswerWith(TS_OK);
  iSetDisplayMode(0);
  iSetDisplayMode_Shotdata(12, 90, 10, 0.5, 10);
  ConnectByCable(Driver());
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  Driver().ClearSent();
  for (int record = 0; record < 20; ++record) {
    Driver().OnFIEvent(CompactEvent{}.Message());
    platform::Clock::Sleep(100ms);
  }
  EXPECT_TRUE(Driver().Sent().empty());

  Driver().SetConnectionState(State::CVM_CON_SERIAL_CONNECTED);
  EXPECT_TRUE(test::Eventually([&] {
    Driver().OnFIEvent(CompactEvent{}.Message());
    const auto sent = Driver().Sent();
    return std::ranges::count(sent, F_UPDATE_DISPLAY, &std::pair<std::uint16_t, QByteArray>::first) > 0;
  }));
  Driver().OnDeactivate();
}

/// A capability record with every capability that the answers below read.
FICapabilities FullCapabilities() {
  FICapabilities caps;
  caps.flags.fill(true);
  caps.first = 27960;         // a refraction constant of 279.6
  caps.singleBytes[12] = 2;   // mm
  caps.singleBytes[13] = 3;   // ppm
  caps.singleBytes[14] = 10;  // 0.0001 gon
  caps.wordA = 0x4;
  caps.wordB = 0x8;
  caps.bytes = {0, 0, 0x3};
  return caps;
}

TEST_F(MarlinLinkTest, TheCapabilitiesAreThoseOfARoboticInstrumentUntilTheInstrumentSaysOtherwise) {
  struct Case {
    InstCaps m_query;
    std::uint32_t m_unconnected;
    std::uint32_t m_full;
    std::uint32_t m_none;
  };
  const std::array cases{
      Case{InstCaps::DefaultBaudRate, 9600, 9600, 9600},
      Case{InstCaps::CanTurn, 1, 3, 0},
      Case{InstCaps::Tracks, 1, 1, 0},
      Case{InstCaps::AutoLock, 1, 1, 0},
      Case{InstCaps::ContinuousShotIntervalMs, 50, 50, 50},
      Case{InstCaps::OperatedFromRod, 0, 0, 0},
      Case{InstCaps::Reflectorless, 1, 1, 0},
      Case{InstCaps::LongRangePrism, 1, 1, 0},
      Case{InstCaps::TargetIds, 0, 0, 0},
      Case{InstCaps::SearchesFirst, 1, 1, 0},
      Case{InstCaps::TracksBySearching, 0, 0, 0},
      Case{InstCaps::Face2LineWidth, 18, 18, 18},
      Case{InstCaps::Face2Sexagesimal, 0, 1, 0},
      Case{InstCaps::ReportsTemperature, 1, 1, 0},
      Case{InstCaps::LaserPointer, 1, 1, 1},
      Case{InstCaps::LongRangeReflectorless, 0, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.m_query));
    Driver().SetConnectionState(State::CVM_CON_WAITING);
    Driver().SetCapabilities(FullCapabilities());
    EXPECT_EQ(Driver().GetCaps(test.m_query), test.m_unconnected);
    Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
    EXPECT_EQ(Driver().GetCaps(test.m_query), test.m_full);
    Driver().SetCapabilities({});
    EXPECT_EQ(Driver().GetCaps(test.m_query), test.m_none);
  }
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  EXPECT_EQ(Driver().GetCaps(InstCaps::OperatedFromRod), 1u);
}

// A face change that the instrument refuses must not leave the surveyor without the pointer that was on before it.
TEST_F(MarlinLinkTest, AFaceChangeTheInstrumentRefusesSwitchesTheLaserPointerOnAgain) {
  constexpr std::uint8_t kLaserPointerOn = 0x10;
  constexpr std::uint8_t kNewAngles = 0x04;
  constexpr std::uint32_t kQuarterCircle = 1'000'000;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  CompactEvent record = ConnectAimingWithoutPrism(Driver(), kLaserPointerOn);
  Driver().SetCapabilities(FullCapabilities());
  ASSERT_NE(iGetCaps(instrument, InstCaps::CanTurn), 0u);
  record.m_flags = kNewAngles;
  record.m_angles.fill(kQuarterCircle);
  // The instrument's records, several a second, follow its pointer; it refuses to change face.
  std::atomic<std::uint8_t> pointer = kLaserPointerOn;
  std::jthread records([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      CompactEvent now = record;
      now.m_packed = pointer;
      Driver().OnFIEvent(now.Message());
      std::this_thread::sleep_for(5ms);
    }
  });
  Driver().m_instrument = [&pointer](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    if (function == F_SET_LASER_POINTER)
      pointer = request.GetPayload().toByteArray() == QByteArray(1, 1) ? kLaserPointerOn : 0;
    marlin.OnFIResponse(Response(function, function == F_SWITCH_FACE ? TS_FAIL : TS_OK));
  };
  EXPECT_FALSE(iFlipScope(instrument));
  records.request_stop();
  records.join();
  std::vector<QByteArray> switched;
  const auto sent = Driver().Sent();
  for (const auto& [function, payload] : sent) {
    if (function == F_SET_LASER_POINTER) switched.push_back(payload);
  }
  EXPECT_EQ(std::ranges::count(sent, F_SWITCH_FACE, &std::pair<std::uint16_t, QByteArray>::first), 1);
  EXPECT_EQ(switched, (std::vector<QByteArray>{QByteArray(1, 0), QByteArray(1, 1)}))
      << "off for the face change, on again";
  EXPECT_TRUE(iIsLaserPointerOn(instrument));
}

// The records that come meanwhile left the instrument before it took the pointer's switch in, and all show it on: the
// pointer switched off for the face change is switched on again all the same, where a record was taken for the pointer
// being on already and it stayed off.
TEST_F(MarlinLinkTest, AFaceChangeRefusedWhileTheRecordsStillShowThePointerOnSwitchesItOnAgain) {
  constexpr std::uint8_t kLaserPointerOn = 0x10;
  constexpr std::uint8_t kNewAngles = 0x04;
  constexpr std::uint32_t kQuarterCircle = 1'000'000;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  CompactEvent record = ConnectAimingWithoutPrism(Driver(), kLaserPointerOn);
  Driver().SetCapabilities(FullCapabilities());
  ASSERT_NE(iGetCaps(instrument, InstCaps::CanTurn), 0u);
  record.m_flags = kNewAngles;
  record.m_angles.fill(kQuarterCircle);
  // The instrument's records, several a second, follow its pointer; it refuses to change face.
  const std::uint8_t pointer = kLaserPointerOn;
  std::jthread records([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      CompactEvent now = record;
      now.m_packed = pointer;
      Driver().OnFIEvent(now.Message());
      std::this_thread::sleep_for(5ms);
    }
  });
  Driver().m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, function == F_SWITCH_FACE ? TS_FAIL : TS_OK));
  };
  EXPECT_FALSE(iFlipScope(instrument));
  records.request_stop();
  records.join();
  std::vector<QByteArray> switched;
  const auto sent = Driver().Sent();
  for (const auto& [function, payload] : sent) {
    if (function == F_SET_LASER_POINTER) switched.push_back(payload);
  }
  EXPECT_EQ(std::ranges::count(sent, F_SWITCH_FACE, &std::pair<std::uint16_t, QByteArray>::first), 1);
  EXPECT_EQ(switched, (std::vector<QByteArray>{QByteArray(1, 0), QByteArray(1, 1)}))
      << "off for the face change, on again";
}

TEST_F(MarlinLinkTest, TheAtmosphericCorrectionAndPrecisionsComeFromTheCapabilityRecord) {
  Driver().SetCapabilities(FullCapabilities());
  EXPECT_EQ(Driver().CalculatePpm(30, 900), 0);
  EXPECT_FALSE(IsSet(Driver().GetInstrumentPrecisionValues().m_distance));

  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_DOUBLE_EQ(Driver().CalculatePpm(20, 1013.25), 0);
  EXPECT_DOUBLE_EQ(Driver().CalculatePpm(30, 900), 36.752);
  const CInstrumentPrecisions precisions = Driver().GetInstrumentPrecisionValues();
  EXPECT_DOUBLE_EQ(precisions.m_horizontalAngle, 10 * kPi / 2'000'000);
  EXPECT_DOUBLE_EQ(precisions.m_verticalAngle, precisions.m_horizontalAngle);
  EXPECT_DOUBLE_EQ(precisions.m_distance, 0.002);
  EXPECT_DOUBLE_EQ(precisions.m_distancePpm, 3);
  EXPECT_DOUBLE_EQ(precisions.m_centeringError, 0);
}

TEST_F(MarlinLinkTest, TheTemperatureIsTheRecordsOnlyWhenTheInstrumentMeasuresIt) {
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  RoboticDataRecord record;
  record.m_noData = false;
  record.m_temperature = 17.5;
  Driver().OnDataRecord(record);
  EXPECT_FALSE(IsSet(Driver().GetInstrumentsTemperature()));
  Driver().SetCapabilities(FullCapabilities());
  EXPECT_DOUBLE_EQ(Driver().GetInstrumentsTemperature(), 17.5);
  Driver().SetConnectionState(State::CVM_CON_WAITING);
  EXPECT_FALSE(IsSet(Driver().GetInstrumentsTemperature()));
}

// The PPM page reads the temperature from the instrument, which stands in the frost as often as in the sun.
TEST_F(MarlinLinkTest, TheTemperatureOfEitherDataEventMayBeBelowFreezing) {
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  Driver().SetCapabilities(FullCapabilities());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  for (const std::int16_t tenths : {215, 0, -1, -50, -400}) {
    Driver().OnFIEvent(FullDataEvent(tenths));
    EXPECT_DOUBLE_EQ(iGetInstrumentsTemperature(instrument), tenths / 10.0);
  }
  Driver().OnFIEvent(CompactEvent().Message());
  EXPECT_DOUBLE_EQ(iGetInstrumentsTemperature(instrument), -5.5);
}

TEST_F(MarlinLinkTest, TheLinkStatusAndBatteryFollowTheConnection) {
  std::map<QString, std::vector<State>> byText;
  for (const State state :
       {State::CVM_CON_UNKNOWN, State::CVM_CON_WAITING, State::CVM_CON_SUSPENDED, State::CVM_CON_USB_CONNECTING,
        State::CVM_CON_RADIO_RECONNECTING, State::CVM_CON_RADIO_CONNECTED, State::CVM_CON_BLUETOOTH_CONNECTED,
        State::CVM_CON_RADIO_DISCONNECTED, State::CVM_CON_BLUETOOTH_DISCONNECTED, State::CVM_CON_USB_CONNECTED}) {
    Driver().SetConnectionState(state);
    const QString text = Driver().GetLinkStatus();
    EXPECT_FALSE(text.isEmpty());
    byText[text].push_back(state);
  }
  EXPECT_EQ(byText.size(), 5u);
  const auto sameAs = [&](State state) {
    return byText[(Driver().SetConnectionState(state), Driver().GetLinkStatus())];
  };
  EXPECT_THAT(sameAs(State::CVM_CON_WAITING), ElementsAre(State::CVM_CON_WAITING, State::CVM_CON_SUSPENDED));
  EXPECT_THAT(sameAs(State::CVM_CON_RADIO_CONNECTED),
              ElementsAre(State::CVM_CON_RADIO_CONNECTED, State::CVM_CON_BLUETOOTH_CONNECTED));
  EXPECT_THAT(sameAs(State::CVM_CON_UNKNOWN), ElementsAre(State::CVM_CON_UNKNOWN, State::CVM_CON_USB_CONNECTED));

  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  Driver().OnFIEvent(CompactEvent{}.Message());
  EXPECT_FALSE(Driver().GetBatteryStatus().isEmpty());
  Driver().SetConnectionState(State::CVM_CON_WAITING);
  EXPECT_TRUE(Driver().GetBatteryStatus().isEmpty());
  EXPECT_EQ(Driver().GetStatusMsgData().m_batteryLevel, CStatusData::kNoLevel);
  EXPECT_EQ(Driver().GetStatusMsgData().m_externalPowerLevel, CStatusData::kNoLevel);
}

TEST_F(MarlinLinkTest, TheFirmwareIsRestartedOnlyOverRadioAndAnEmptyDisplayIsCleared) {
  AnswerWith(TS_OK);
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_FALSE(Driver().HandleInstrumentCriticalErrorForRemote());
  EXPECT_TRUE(Driver().DisplayFace2TextMultiLines(2));
  EXPECT_TRUE(Driver().m_sent.empty());
  EXPECT_TRUE(Driver().DisplayFace2TextMultiLines(0));
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_CLEAR_DISPLAY, F_UPDATE_DISPLAY));

  Driver().m_sent.clear();
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  EXPECT_TRUE(Driver().HandleInstrumentCriticalErrorForRemote());
  AnswerWith(TS_NOT_ALLOWED);
  EXPECT_FALSE(Driver().HandleInstrumentCriticalErrorForRemote());
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_FLASH_RESTART, F_FLASH_RESTART));
}

TEST_F(MarlinLinkTest, ANewLinkTypeStartsTheConnectionOverAndAnUnknownOneIsRefused) {
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_FALSE(Driver().SetQxLinkType(3));
  EXPECT_FALSE(Driver().SetQxLinkType(-1));
  EXPECT_TRUE(Driver().SetQxLinkType(0));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_USB_CONNECTED);
  EXPECT_TRUE(Driver().SetQxLinkType(2));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN);
  EXPECT_EQ(Driver().GetQxLinkType(), 2);
  EXPECT_EQ(Driver().Section().GetInt("LinkType", -1), 2);

  Driver().SetConnectionState(State::CVM_CON_BLUETOOTH_CONNECTED);
  EXPECT_TRUE(Driver().SetLinkTypeQuietly(1));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_BLUETOOTH_CONNECTED);
  EXPECT_EQ(Driver().GetQxLinkType(), 1);
}

// The connection page resets the link and then chooses it again, so that the new address is the one connected to.
TEST_F(MarlinLinkTest, AResetOfTheConnectionPutsTheLinkBackOnTheCableUntilItIsChosenAgain) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  constexpr int kBluetooth = static_cast<int>(MarlinLinkType::Bluetooth);
  ASSERT_TRUE(iSetQxLinkType(instrument, kBluetooth));
  Driver().SetConnectionState(State::CVM_CON_BLUETOOTH_CONNECTED);

  EXPECT_TRUE(iResetQxConnectionAndLinkType(instrument));
  EXPECT_EQ(iGetQxLinkType(instrument), static_cast<int>(MarlinLinkType::Cable));
  EXPECT_EQ(Driver().Section().GetInt("LinkType", -1), static_cast<int>(MarlinLinkType::Cable));

  Driver().SetConnectionState(State::CVM_CON_BLUETOOTH_CONNECTING);
  EXPECT_TRUE(iSetQxLinkType(instrument, kBluetooth));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_UNKNOWN) << "the connection starts over";
  EXPECT_EQ(iGetQxLinkType(instrument), kBluetooth);
}

TEST_F(MarlinLinkTest, TheBridgeIsUsedOnlyWithItsAddressAndTheFirstRadioType) {
  MarlinSettings settings;
  settings.m_link.m_useBridge = true;
  settings.m_link.m_radioType = 1;
  Driver().StoreSettings(settings);
  EXPECT_FALSE(Driver().IsUsingWithMorwickBridge());
  settings.m_link.m_bridgeAddress = "Bridge (00:11:22:33:44:55)";
  Driver().StoreSettings(settings);
  EXPECT_TRUE(Driver().IsUsingWithMorwickBridge());
  settings.m_link.m_radioType = 2;
  Driver().StoreSettings(settings);
  EXPECT_FALSE(Driver().IsUsingWithMorwickBridge());
}

/// Answers the radio requests as an instrument on channel 4, network 9; `setStatus` for F_SET_RADIO_PARAM.
void AnswerRadio(FakeMarlin& driver, std::uint8_t setStatus) {
  driver.m_instrument = [setStatus](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_GET_RADIO_PARAM) {
      marlin.OnFIResponse(Incoming(F_GET_RADIO_PARAM | kResponseKind, QByteArray("\x00\x04\x09", 3)));
    } else {
      marlin.OnFIResponse(Response(request.GetIdentifier(), setStatus));
    }
  };
}

TEST_F(MarlinLinkTest, TheRadioIsReadFromTheInstrumentAndNotChangedUnderItsOwnLink) {
  AnswerRadio(Driver(), TS_OK);
  MarlinLinkSettings link;
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_FALSE(Driver().GetRadioParameters(link));
  EXPECT_TRUE(Driver().m_sent.empty());
  Driver().SetCapabilities(FullCapabilities());
  ASSERT_TRUE(Driver().GetRadioParameters(link));
  EXPECT_EQ(link.m_radioChannel, 4);
  EXPECT_EQ(link.m_radioNetworkId, 9);

  Driver().m_sent.clear();
  Driver().m_payloads.clear();
  link.m_radioChannel = 20;
  Driver().SetConnectionState(State::CVM_CON_RADIO_CONNECTED);
  EXPECT_FALSE(Driver().ApplyRadioSettings(link));
  EXPECT_TRUE(Driver().m_sent.empty());
  EXPECT_EQ(Driver().Settings().m_link.m_radioChannel, 4);

  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  EXPECT_TRUE(Driver().ApplyRadioSettings(link));
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_GET_RADIO_PARAM, F_SET_RADIO_PARAM));
  EXPECT_EQ(Driver().m_payloads[1], QByteArray("\x14\x09", 2));
  EXPECT_EQ(Driver().Section().GetInt("RadioChannel", -1), 20);
}

// Radio values that no instrument can be set to are not taken for the controller's radio, where a channel of 0 or 31
// was stored and the radio link looked for on it.
TEST_F(MarlinLinkTest, RadioValuesThatNoInstrumentHoldsAreNotTaken) {
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  Driver().SetCapabilities(FullCapabilities());
  AnswerRadio(Driver(), TS_OK);
  MarlinLinkSettings link;
  ASSERT_TRUE(Driver().GetRadioParameters(link));
  for (const QByteArray& reply :
       {QByteArray("\x00\x00\x09", 3), QByteArray("\x00\x1F\x09", 3), QByteArray("\x00\x04\x00", 3)}) {
    SCOPED_TRACE(reply.toHex().toStdString());
    Driver().m_instrument = [reply](FakeMarlin& marlin, const FIMessage& request) {
      marlin.OnFIResponse(Incoming(request.GetIdentifier() | kResponseKind, reply));
    };
    EXPECT_FALSE(Driver().GetRadioParameters(link));
    EXPECT_EQ(link.m_radioChannel, 4);
    EXPECT_EQ(link.m_radioNetworkId, 9);
    EXPECT_EQ(Driver().Section().GetInt("RadioChannel", -1), 4);
  }
}

TEST_F(MarlinLinkTest, AnInstrumentThatFailsOnNewRadioValuesGetsItsOldOnesBack) {
  std::thread instrumentError;
  Driver().m_instrument = [&instrumentError](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_GET_RADIO_PARAM) {
      marlin.OnFIResponse(Incoming(F_GET_RADIO_PARAM | kResponseKind, QByteArray("\x00\x04\x09", 3)));
      return;
    }
    marlin.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
    // The new values are too much for it, and it says so as the link delivers events: on a thread of their own.
    if (request.GetIdentifier() == F_SET_RADIO_PARAM && !instrumentError.joinable()) {
      instrumentError = std::thread([&marlin] { marlin.OnFIEvent(Incoming(202 | kEventKind, {})); });
    }
  };
  Driver().SetConnectionState(State::CVM_CON_USB_CONNECTED);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1549});
  MarlinLinkSettings link = Driver().Settings().m_link;
  link.m_radioChannel = 20;
  link.m_radioNetworkId = 30;
  EXPECT_FALSE(Driver().ApplyRadioSettings(link));
  instrumentError.join();
  QCoreApplication::processEvents();
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_GET_RADIO_PARAM, F_SET_RADIO_PARAM, F_SET_RADIO_PARAM));
  ASSERT_EQ(Driver().m_payloads.size(), 3u);
  EXPECT_EQ(Driver().m_payloads[1], QByteArray("\x14\x1E", 2));
  EXPECT_EQ(Driver().m_payloads[2], QByteArray("\x04\x09", 2));
}

}  // namespace
}  // namespace instruments
