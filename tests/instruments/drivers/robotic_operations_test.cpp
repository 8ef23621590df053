#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <numbers>
#include <thread>

#include "framework/settings/ini_file.h"
#include "instruments/drivers/marlin_fakes.h"
#include "instruments/drivers/robotic/ui/tracker_collimation_dialogs.h"
#include "instruments/instruments.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "platform/ui/wait_cursor.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace marlin_fakes;
using testing::ElementsAre;

constexpr double kPi = std::numbers::pi;
constexpr std::uint32_t kQuarterCircle = 1'000'000;
constexpr std::uint8_t kComplete = 0x01;
constexpr std::uint8_t kNewIdleAngles = 0x02;
constexpr std::uint8_t kNewAngles = 0x04;
constexpr std::uint8_t kNewDistance = 0x08;

/// Sends the instrument's data events as it does, several times a second: the next of those queued, or else the
/// standing one.
class DataFeeder {
 public:
  explicit DataFeeder(FakeMarlin& driver)
      : m_thread([this, &driver](std::stop_token stop) {
          while (const auto next = Next(stop)) {
            driver.OnFIEvent(next->first.Message());
            Delivered(next->second);
            platform::Clock::Sleep(100ms);
          }
        }) {}

  void Stand(const CompactEvent& event) {
    const std::scoped_lock lock(m_mutex);
    m_standing = event;
    ++m_generation;
    m_standingDeliveries = 0;
  }
  void Queue(const CompactEvent& event) {
    const std::scoped_lock lock(m_mutex);
    m_queued.push_back(event);
  }
  /// Sends nothing more; returns once the record on its way, if any, has been handed over whole.
  void Hold() {
    std::unique_lock lock(m_mutex);
    m_held = true;
    m_changed.wait(lock, [this] { return !m_delivering; });
  }
  /// Sends again after a hold.
  void Release() {
    {
      const std::scoped_lock lock(m_mutex);
      m_held = false;
    }
    m_changed.notify_all();
  }

  /// How many records of the standing event the driver has been handed whole, news and all. Once one has, any news is
  /// of it, not of one that was on its way when it was made to stand.
  [[nodiscard]] int StandingDeliveries() {
    const std::scoped_lock lock(m_mutex);
    return m_standingDeliveries;
  }

 private:
  void Delivered(std::optional<int> generation) {
    {
      const std::scoped_lock lock(m_mutex);
      m_delivering = false;
      if (generation == m_generation) ++m_standingDeliveries;
    }
    m_changed.notify_all();
  }
  /// The next event, and the generation of the standing event when it is that one; nothing once the feeder stops,
  /// which it may be told while it holds.
  std::optional<std::pair<CompactEvent, std::optional<int>>> Next(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait(lock, stop, [this] { return !m_held; }) || stop.stop_requested()) return std::nullopt;
    m_delivering = true;
    if (m_queued.empty()) return std::pair{m_standing, std::optional{m_generation}};
    const CompactEvent next = m_queued.front();
    m_queued.pop_front();
    return std::pair{next, std::optional<int>{}};
  }

  std::mutex m_mutex;
  std::condition_variable_any m_changed;
  bool m_held = false;
  bool m_delivering = false;
  CompactEvent m_standing;
  int m_generation = 0;
  int m_standingDeliveries = 0;
  std::deque<CompactEvent> m_queued;
  std::jthread m_thread;
};

CompactEvent Idle() {
  CompactEvent event;
  event.m_state = IMSTATE_IDLE;
  event.m_angles = {kQuarterCircle, kQuarterCircle, kQuarterCircle, kQuarterCircle};
  return event;
}

CompactEvent Measuring(std::uint8_t flags, std::uint32_t slope = 0) {
  CompactEvent event = Idle();
  event.m_state = IMSTATE_MEASURE;
  event.m_flags = flags;
  event.m_slope = slope;
  return event;
}

/// The requests of one function that went out, each as its payload's 32-bit values.
std::vector<std::vector<std::int32_t>> Words(FakeMarlin& driver, std::uint16_t function) {
  std::vector<std::vector<std::int32_t>> words;
  for (const auto& [sent, payload] : driver.Sent()) {
    if (sent != function) continue;
    ByteReader in(payload);
    std::vector<std::int32_t> values;
    while (in.Remaining() >= 4) values.push_back(in.Read<std::int32_t>());
    words.push_back(values);
  }
  return words;
}

/// The feeder never falls silent, but a busy machine may keep its thread from running for some tens of milliseconds,
/// which the fast clock turns into a second or more without data: a shot would then end, as it must when an instrument
/// goes quiet, before the test has done with it. Shots here wait this long for each record, so that only one that
/// missed the records the feeder sent ends for want of data.
constexpr auto kShotDataTimeout = 60'000ms;

/// A Marlin connected by cable that sends its data events, with a prism as the last target mode sent.
class RoboticOperationsTest : public MarlinLinkTest {
 protected:
  RoboticOperationsTest() {
    Driver().m_shotDataTimeout = kShotDataTimeout;
    AnswerWith(TS_OK);
    Driver().SetConnectionState(State::CVM_CON_SERIAL_CONNECTED);
    m_feeder.Stand(Idle());
    EXPECT_TRUE(Driver().ApplyUserSettings({}));
    Driver().ClearSent();
  }

  /// Takes a shot on a thread of its own, as the framework's worker does.
  std::thread ShootOnWorker(std::uint32_t flags, std::atomic<int>& result, CShotData& shot) {
    shot = CShotData(flags);
    return std::thread([this, &result, &shot] { result = Driver().TakeShot(shot) ? 1 : 0; });
  }

  /// A motorised instrument that sends the given record.
  void StandMotorised(const CompactEvent& event) {
    FICapabilities motorised;
    motorised.bytes = {0, 0, 0x2};
    Driver().SetCapabilities(motorised);
    m_feeder.Stand(event);
    AwaitStandingRecord();
  }
  /// A motorised instrument whose records say that its search goes on.
  void StandSearching() {
    CompactEvent searching = Idle();
    searching.m_requestStatus = TS_IN_PROGRESS;
    StandMotorised(searching);
  }

  /// Until the record that was made to stand is the current one. The one on its way may be older, and the news of it
  /// may last, on a busy machine, through several waits for new data.
  /// The second record handed over whole from now on began after this call, so it is made with what holds now.
  void AwaitStandingRecord() {
    const int before = m_feeder.StandingDeliveries();
    ASSERT_TRUE(test::Eventually([&] { return m_feeder.StandingDeliveries() >= before + 2; }));
  }

  /// The levelling data read while the driver is handed the given record, from the test's thread alone: the feeder
  /// must hold. The driver waits for a record that comes after its wait began; the record is handed over once the
  /// wait is under way, but one that comes between the count and the wait's own look is missed, and none is read.
  std::optional<Tilts> LevellingDataOf(const CompactEvent& event) {
    const int waits = Driver().m_dataWaits;
    std::future read = std::async(std::launch::async, [this] { return Driver().GetLevelingData(); });
    while (Driver().m_dataWaits == waits && read.wait_for(0s) != std::future_status::ready) std::this_thread::yield();
    Driver().OnFIEvent(event.Message());
    return read.get();
  }

  /// An instrument that turns over when told to, reports the errors it holds as a collimation step starts (in
  /// centesimal seconds: 100, -200 and 300) where `reportsStart` says so of the start, and its new ones (10, -20 and
  /// 30) once a pointing has been measured in each face.
  void CollimateWith(std::function<bool(const FIMessage& start)> reportsStart) {
    Driver().m_instrument = [this, reportsStart = std::move(reportsStart), faceTwo = false, pointings = 0](
                                FakeMarlin& marlin, const FIMessage& request) mutable {
      const std::uint16_t function = request.GetIdentifier();
      // The reply is written over the request.
      const bool reported = function == F_START_CORRECTION && reportsStart(request);
      marlin.OnFIResponse(Response(function, TS_OK));
      const auto event = [&marlin](std::uint16_t id, std::initializer_list<std::uint8_t> bytes,
                                   std::initializer_list<std::int32_t> values) {
        ByteWriter out;
        for (const std::uint8_t byte : bytes) out.Write<std::uint8_t>(byte);
        for (const std::int32_t value : values) out.Write<std::int32_t>(value);
        marlin.OnFIEvent(Incoming(id | kEventKind, out.Bytes()));
      };
      if (function == F_SWITCH_FACE) {
        faceTwo = !faceTwo;
        CompactEvent pointing = Idle();
        if (faceTwo) pointing.m_angles[3] = 3 * kQuarterCircle;
        m_feeder.Stand(pointing);
      } else if (reported) {
        event(EV_START_CORRECTION, {TS_OK}, {100, -200, 300});
      } else if (function == F_MEASURE_CORRECTION) {
        event(EV_MEASURE_CORRECTION, {TS_OK, 0}, {15'000'000});
        if (++pointings % 2 == 0) event(EV_CORRECTION, {TS_OK, 0}, {10, -20, 30});
      }
    };
  }

  DataFeeder m_feeder{Driver()};
};

TEST_F(RoboticOperationsTest, AShotOfAnglesTakesTheNextRecordsAnglesWithoutADistance) {
  m_feeder.Stand(Measuring(kNewAngles, 1'000'000));
  AwaitStandingRecord();
  CShotData shot(kShotAngles);
  ASSERT_TRUE(Driver().TakeShot(shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kPi / 2, 1e-12);
  EXPECT_FALSE(IsSet(shot.m_slopeDistance));
  EXPECT_TRUE(Words(Driver(), F_START_MEASURE).empty());
}

TEST_F(RoboticOperationsTest, AShotOfAnglesFailsOnARecordWithoutAngles) {
  m_feeder.Stand(Measuring(0, 1'000'000));
  AwaitStandingRecord();
  CShotData shot(kShotAngles);
  EXPECT_FALSE(Driver().TakeShot(shot));
  EXPECT_FALSE(IsSet(shot.m_horizontalAngle));
  EXPECT_FALSE(IsSet(shot.m_zenithAngle));
}

TEST_F(RoboticOperationsTest, AShotWithADistanceStartsTheMeasurementAndSkipsACompletionWithoutADistance) {
  CompactEvent withoutDistance = Measuring(kComplete | kNewAngles);
  withoutDistance.m_angles[0] = 3 * kQuarterCircle;
  CompactEvent withDistance = Measuring(kComplete | kNewAngles | kNewDistance, 12'345'678);
  withDistance.m_angles[0] = 2 * kQuarterCircle;
  Driver().m_instrument = [&](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_START_MEASURE) {
      // The measurement takes a while, as the shot sleeps after starting it.
      for (int record = 0; record < 30; ++record) m_feeder.Queue(Measuring(0));
      m_feeder.Queue(withoutDistance);
      m_feeder.Queue(Measuring(0));
      m_feeder.Stand(withDistance);
    }
    marlin.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };
  CShotData shot(kShotEverything);
  ASSERT_TRUE(Driver().TakeShot(shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kPi, 1e-12);
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 123.45678);
  const auto sent = Driver().Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), (std::pair<std::uint16_t, QByteArray>{F_START_MEASURE, QByteArray(1, 2)}));
}

TEST_F(RoboticOperationsTest, AShotAfterTheJoystickAimedTheInstrumentMeasures) {
  // The surveyor turns the instrument on to the prism with the joystick, lets go, and only then measures.
  ASSERT_TRUE(iForeStopBeforeJoystickTurn(&Driver()));
  ASSERT_TRUE(iStop(&Driver()));
  AwaitStandingRecord();
  Driver().ClearSent();
  Driver().m_instrument = [&](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_START_MEASURE) {
      for (int record = 0; record < 30; ++record) m_feeder.Queue(Measuring(0));
      m_feeder.Stand(Measuring(kComplete | kNewAngles | kNewDistance, 12'345'678));
    }
    marlin.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };
  CShotData shot(kShotEverything);
  ASSERT_TRUE(Driver().TakeShot(shot));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 123.45678);
}

TEST_F(RoboticOperationsTest, ACompletedMeasurementWithoutANewDistanceGivesAShotThatMayLackOneNoDistance) {
  // The record still carries the distance of an earlier measurement.
  CompactEvent anglesOnly = Measuring(kComplete | kNewAngles, 12'345'678);
  anglesOnly.m_angles[0] = 2 * kQuarterCircle;
  m_feeder.Stand(anglesOnly);
  AwaitStandingRecord();
  CShotData shot(kShotEverything | kShotDistanceOptional | kShotNewMeasurement);
  ASSERT_TRUE(Driver().TakeShot(shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kPi, 1e-12);
  EXPECT_FALSE(IsSet(shot.m_slopeDistance));

  m_feeder.Stand(Measuring(kComplete | kNewAngles | kNewDistance, 12'345'678));
  AwaitStandingRecord();
  shot = CShotData(kShotEverything | kShotDistanceOptional | kShotNewMeasurement);
  ASSERT_TRUE(Driver().TakeShot(shot));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 123.45678);
}

TEST_F(RoboticOperationsTest, ATargetThatMovesDuringTheMeasurementStopsIt) {
  m_feeder.Stand(Measuring(kNewDistance, 1'000'000));
  std::atomic<int> result = -1;
  CShotData shot;
  std::thread worker = ShootOnWorker(kShotEverything, result, shot);
  // On a busy machine the worker may start late: the target moves only once the shot has measured it standing.
  EXPECT_TRUE(test::Eventually([&] { return Driver().HasReferenceDistance(); }));
  platform::Clock::Sleep(500ms);
  EXPECT_TRUE(Words(Driver(), F_STOP).empty());  // 10 m, and it stays there
  m_feeder.Stand(Measuring(kNewDistance, 1'020'000));
  EXPECT_TRUE(test::Eventually([&] { return !Words(Driver(), F_STOP).empty(); }));
  Driver().CancelWait();
  worker.join();
  EXPECT_EQ(result, 0);
}

TEST_F(RoboticOperationsTest, AReflectorlessMeasurementThatFailedEndsTheShot) {
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  CompactEvent failed = Idle();
  failed.m_targetMode = 1;
  failed.m_requestStatus = TS_FAIL;
  m_feeder.Stand(failed);
  AwaitStandingRecord();
  Driver().ClearSent();
  CShotData shot(kShotEverything);
  EXPECT_FALSE(Driver().TakeShot(shot));
  EXPECT_TRUE(Words(Driver(), F_START_MEASURE).empty());
}

TEST_F(RoboticOperationsTest, TheCircleIsSetToReadTheGivenAngle) {
  ASSERT_TRUE(Driver().SetCircle(0.5));
  EXPECT_NEAR(Driver().Settings().m_link.m_circleAdjustment, 0.5 - kPi / 2, 1e-12);
  AwaitStandingRecord();
  EXPECT_NEAR(Driver().GetLatestDataRecord().m_idleHorizontalAngle, 0.5, 1e-12);
}

// The present horizontal angle is the latest record's, on the circle as set, and is never taken for a shot; without a
// link nothing is written.
TEST_F(RoboticOperationsTest, ThePresentHorizontalAngleIsTheLatestRecordsAndNoShot) {
  ASSERT_TRUE(Driver().SetCircle(0.5));
  AwaitStandingRecord();
  double angle = 0;
  EXPECT_FALSE(Driver().GetCurrentHorizontalAngle(angle));
  EXPECT_NEAR(angle, 0.5, 1e-12);

  Driver().SetConnectionState(State::CVM_CON_UNKNOWN);
  angle = 2;
  EXPECT_FALSE(Driver().GetCurrentHorizontalAngle(angle));
  EXPECT_EQ(angle, 2);
}

// The circle is the program's, not the instrument's: set through the brand, as the station setup sets it, it is on
// disk at once, and so still read by the program that starts after a computer that stopped without closing it.
TEST_F(RoboticOperationsTest, TheCircleSetThroughTheBrandIsOnDiskAtOnce) {
  AwaitStandingRecord();
  ASSERT_TRUE(iSetCircle(iGetInstrument(test::WiredInstrument::kName), 0.5));
  CIniFile file("Instruments.ini");
  ASSERT_TRUE(file.Open());
  EXPECT_NEAR(file.GetDouble(CInstHeader::SectionName(test::WiredInstrument::kName), "CircleAdjustment", 0),
              0.5 - kPi / 2, 1e-9);
}

TEST_F(RoboticOperationsTest, TheJoystickSpeedsUpEveryTenthCallAndSendsNoMoreThanOnceIn750Milliseconds) {
  MarlinSettings settings = Driver().Settings();
  settings.m_search.m_joystickSpeed = 0;
  Driver().StoreSettings(settings);
  for (int call = 0; call < 25; ++call) ASSERT_TRUE(Driver().Turn(InstTurn::IncreaseHorizontal, 1, {}));
  // The first call and the tenth; the calls after it come too soon and are not counted.
  EXPECT_EQ(Words(Driver(), F_JOYSTICK_TURN).size(), 2u);
  platform::Clock::Sleep(800ms);
  for (int call = 11; call <= 20; ++call) ASSERT_TRUE(Driver().Turn(InstTurn::IncreaseHorizontal, 1, {}));
  const auto turns = Words(Driver(), F_JOYSTICK_TURN);
  ASSERT_EQ(turns.size(), 3u);
  // Limits of 10, 12 and 15 on the joystick's scale of 1000.
  EXPECT_THAT(turns, ElementsAre(ElementsAre(12'000, 0, 0), ElementsAre(14'400, 0, 0), ElementsAre(18'000, 0, 0)));

  // On face two, turning the zenith angle down is a positive vertical rate.
  Driver().ResetTurnSpeed();
  Driver().ClearSent();
  CompactEvent faceTwo = Idle();
  faceTwo.m_angles[3] = 3 * kQuarterCircle;
  m_feeder.Stand(faceTwo);
  AwaitStandingRecord();
  ASSERT_TRUE(Driver().Turn(InstTurn::DecreaseZenith, 1, {}));
  const auto vertical = Words(Driver(), F_JOYSTICK_TURN);
  ASSERT_EQ(vertical.size(), 1u);
  EXPECT_GT(vertical[0][1], 0);
}

TEST_F(RoboticOperationsTest, ATurnToAnAngleBeyondTheCircleSendsNothing) {
  EXPECT_FALSE(Driver().TurnTo(7.0, kPi / 2, 1));
  EXPECT_TRUE(Words(Driver(), F_POSITION_H_V).empty());
  EXPECT_TRUE(Driver().TurnTo(1.0, kPi / 2, 1));
  EXPECT_EQ(Words(Driver(), F_POSITION_H_V).size(), 1u);
}

TEST_F(RoboticOperationsTest, TheSearchKindFollowsTheWindowsShapeAndItsRangeTheLastDistance) {
  struct Case {
    int m_horizontal;
    int m_vertical;
    double m_lastDistance;
    QByteArray m_search;
  };
  const std::array cases{
      Case{30, 10, kUnset, QByteArray("\x02\x02", 2)}, Case{15, 10, kUnset, QByteArray("\x01\x02", 2)},
      Case{30, 10, 300, QByteArray("\x02\x02\x03", 3)}, Case{30, 10, 12, QByteArray("\x02\x02\x01", 3)}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_search.toHex().toStdString());
    MarlinSettings settings = Driver().Settings();
    settings.m_search.m_horizontalRange = test.m_horizontal;
    settings.m_search.m_verticalRange = test.m_vertical;
    Driver().StoreSettings(settings);
    if (IsSet(test.m_lastDistance)) {
      // The last distance is the one that the face-two display showed as new.
      iSetDisplayMode_Shotdata(12, 90, 10, 0.5, test.m_lastDistance);
      Driver().DrawFace2Display(true, 2);
    }
    Driver().ClearSent();
    ASSERT_TRUE(Driver().Search(0));
    std::vector<QByteArray> searches;
    for (const auto& [function, payload] : Driver().Sent()) {
      if (function == F_SEARCH) searches.push_back(payload);
    }
    EXPECT_THAT(searches, ElementsAre(test.m_search));
    EXPECT_TRUE(Driver().GetAutoLockStateSupposedToBe());
  }
  EXPECT_TRUE(Driver().Stop());
  EXPECT_FALSE(Driver().GetAutoLockStateSupposedToBe());
}

TEST_F(RoboticOperationsTest, TheLevellingDataAreInGonsAndEachTiltIsHeldAtTheEdgeOfTheBubble) {
  struct Case {
    int m_tiltLevel;
    std::int16_t m_trunnionCc;
    std::int16_t m_sightingCc;
    double m_trunnion;
    double m_sighting;
    bool m_overTilt;
  };
  // 0.0001 gon to a centesimal second.
  const std::array cases{Case{0, 2000, -1000, 0.2, -0.1, false},
                         Case{1, 6000, 1000, 0.5, 0.1, true},
                         Case{1, -1000, -5500, -0.1, -0.5, true},
                         Case{1, 6000, -7000, 0.5, -0.5, true},
                         Case{3, 0, 0, 0, 0, true},
                         Case{4, 0, 0, kUnset, kUnset, true}};
  // Each record sets the over-tilt flag again from its tilt level alone, so that the feeder's next one could clear the
  // flag that the read set at the edge of the bubble before the test looks: the test hands over each record itself.
  m_feeder.Hold();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_trunnion);
    CompactEvent event = Idle();
    event.m_packed = static_cast<std::uint8_t>(test.m_tiltLevel);
    event.m_tilts = {0, 0, test.m_sightingCc, test.m_trunnionCc};
    // A read that saw no record is asked again, as the level screen does.
    std::optional<Tilts> tilts;
    ASSERT_TRUE(test::Eventually([&] { return (tilts = LevellingDataOf(event)).has_value(); }));
    EXPECT_NEAR(tilts->m_trunnion, test.m_trunnion, 1e-9);
    EXPECT_NEAR(tilts->m_sighting, test.m_sighting, 1e-9);
    EXPECT_EQ(Driver().GetStatusMsgData().m_tiltState == TiltState::OutOfRange, test.m_overTilt);
  }
}

TEST_F(RoboticOperationsTest, TheCompensatorIsReadAndSwitchedAfterAStop) {
  Driver().m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    if (request.GetIdentifier() == F_GET_COMPENSATOR_ON_OFF) {
      marlin.OnFIResponse(Incoming(F_GET_COMPENSATOR_ON_OFF | kResponseKind, QByteArray("\x00\x01", 2)));
    } else {
      marlin.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
    }
  };
  EXPECT_EQ(Driver().IsCompensatorEnabled(), true);
  EXPECT_TRUE(Driver().DisableCompensator());
  const auto sent = Driver().Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].first, F_STOP);
  EXPECT_EQ(sent[2].first, F_STOP);
  EXPECT_EQ(sent[3], (std::pair<std::uint16_t, QByteArray>{F_SET_COMPENSATOR_ON_OFF, QByteArray(1, 0)}));
}

TEST_F(RoboticOperationsTest, TheLevelScreenShowsTheMarlinsTiltsAndKeepsItOpenUntilItIsLevel) {
  constexpr DialogId kLevelScreen{5070};
  constexpr ControlId kTrunnionTilt{1112};
  constexpr ControlId kSightingTilt{1114};
  constexpr ControlId kUseCompensator{5095};
  const auto levelled = [](std::int16_t trunnionCc, std::int16_t sightingCc) {
    CompactEvent event = Idle();
    event.m_tilts = {0, 0, sightingCc, trunnionCc};
    return event;
  };
  // A connection made by the driver itself clears the error it starts with.
  Driver().SetLastError(InstError::None);
  // 0.2 gon is 0.18 degrees, 10'48"; 0.1 gon is 5'24". Beyond the bubble's 0.5 gon a tilt is held at its edge, 27',
  // while the other one keeps its own reading.
  m_feeder.Stand(levelled(2000, -1000));
  test::Surveyor surveyor;
  surveyor.Expect(kLevelScreen, [&] {
    surveyor.WaitUntil(
        [&] { return surveyor.Text(kTrunnionTilt) == "0°10'48\"" && surveyor.Text(kSightingTilt) == "-0°05'24\""; });
    m_feeder.Stand(levelled(6000, 1000));
    surveyor.WaitUntil(
        [&] { return surveyor.Text(kTrunnionTilt) == "0°27'00\"" && surveyor.Text(kSightingTilt) == "0°05'24\""; });
    surveyor.Cancel();
    ASSERT_TRUE(surveyor.IsOpen(kLevelScreen)) << "too far off level for the compensator";
    surveyor.Check(kUseCompensator, false);
    surveyor.Cancel();
  });
  ASSERT_TRUE(iStartCompensator(iGetInstrument(test::WiredInstrument::kName)));
  const auto sent = Driver().Sent();
  const std::pair<std::uint16_t, QByteArray> levellingOn{F_GSET_COMPENSATOR_LEVELLING_MODE, QByteArray(1, 1)};
  const std::pair<std::uint16_t, QByteArray> levellingOff{F_GSET_COMPENSATOR_LEVELLING_MODE, QByteArray(1, 0)};
  const std::pair<std::uint16_t, QByteArray> compensatorOff{F_SET_COMPENSATOR_ON_OFF, QByteArray(1, 0)};
  EXPECT_THAT(sent, testing::Contains(levellingOn));
  EXPECT_THAT(sent, testing::Contains(levellingOff));
  EXPECT_THAT(sent, testing::Contains(compensatorOff)) << "the compensator box was cleared";
}

// A tilt that the instrument reports at level 2 is beyond the compensator's range only while the compensator is on,
// which the driver knows once it has asked: the level screen asks as it opens, so that a Marlin just connected, or
// connected again, tells the tilt out of range there and keeps the screen open, where it took the tilt to be in range
// and let the surveyor close the screen with the compensator on.
TEST_F(RoboticOperationsTest, TheLevelScreenAsksWhetherTheCompensatorIsOnBeforeItJudgesTheTilt) {
  constexpr DialogId kLevelScreen{5070};
  constexpr ControlId kTrunnionTilt{1112};
  constexpr ControlId kTiltStatus{5188};
  constexpr ControlId kUseCompensator{5095};
  constexpr std::uint8_t kBeyondTheCompensator = 2;
  Driver().m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    const QByteArray compensatorOn("\x00\x01", 2);
    if (request.GetIdentifier() == F_GET_COMPENSATOR_ON_OFF) {
      marlin.OnFIResponse(Incoming(F_GET_COMPENSATOR_ON_OFF | kResponseKind, compensatorOn));
    } else {
      marlin.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
    }
  };
  Driver().SetLastError(InstError::None);
  CompactEvent tilted = Idle();
  tilted.m_packed = kBeyondTheCompensator;
  tilted.m_tilts = {0, 0, 0, 1000};  // 0.1 gon, well within the bubble
  m_feeder.Stand(tilted);
  test::Surveyor surveyor;
  surveyor.Expect(kLevelScreen, [&] {
    surveyor.WaitUntil([&] { return surveyor.Text(kTrunnionTilt) == "0°05'24\""; });
    EXPECT_TRUE(surveyor.WaitUntil([&] { return surveyor.Text(kTiltStatus) == LoadResourceString(TextId{1355}); }));
    surveyor.Cancel();
    ASSERT_TRUE(surveyor.IsOpen(kLevelScreen)) << "tilted beyond the compensator";
    surveyor.Check(kUseCompensator, false);
    surveyor.Cancel();
  });
  ASSERT_TRUE(iStartCompensator(iGetInstrument(test::WiredInstrument::kName)));
}

// The level screen that closes itself on a port lost under it still ends the Marlin's levelling mode, which holds its
// face-two display still; nothing else goes over the lost port.
TEST_F(RoboticOperationsTest, TheLevelScreenClosedByALostPortEndsTheMarlinsLevellingMode) {
  constexpr DialogId kLevelScreen{5070};
  constexpr ControlId kTrunnionTilt{1112};
  Driver().SetLastError(InstError::None);
  CompactEvent level = Idle();
  level.m_tilts = {0, 0, 0, 0};
  m_feeder.Stand(level);
  test::Surveyor surveyor;
  surveyor.Expect(kLevelScreen, [&] {
    surveyor.WaitUntil([&] { return surveyor.Text(kTrunnionTilt) == "0°00'00\""; });
    Driver().SetLastError(InstError::PortNotOpen);
    surveyor.WaitUntil([&] { return !surveyor.IsOpen(kLevelScreen); });
  });
  ASSERT_TRUE(iStartCompensator(iGetInstrument(test::WiredInstrument::kName)));
  const auto sent = Driver().Sent();
  const auto sentOf = [&](std::uint16_t function) {
    return std::ranges::count(sent, function, &std::pair<std::uint16_t, QByteArray>::first);
  };
  EXPECT_THAT(sent, testing::Contains(
                        std::pair<std::uint16_t, QByteArray>{F_GSET_COMPENSATOR_LEVELLING_MODE, QByteArray(1, 0)}));
  EXPECT_EQ(sentOf(F_SET_COMPENSATOR_ON_OFF), 0);
}

/// The instrument's side of the horizontal and vertical collimation: it starts with its old errors, measures each
/// pointing, and after the second gives the new errors.
void AnswerCollimation(FakeMarlin& driver, int& pointings) {
  driver.m_instrument = [&pointings](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    const auto event = [&marlin](std::uint16_t identifier, const QByteArray& payload) {
      marlin.OnFIEvent(Incoming(identifier | kEventKind, payload));
    };
    ByteWriter values;
    values.Write<std::uint8_t>(TS_OK);
    if (function == F_START_CORRECTION) {
      for (const std::int32_t cc : {100, -200, 300}) values.Write<std::int32_t>(cc);
      event(EV_START_CORRECTION, values.Bytes());
    } else if (function == F_MEASURE_CORRECTION) {
      values.Write<std::uint8_t>(0);
      values.Write<std::uint32_t>(5'000'000);
      event(EV_MEASURE_CORRECTION, values.Bytes());
      if (++pointings == 2) {
        ByteWriter result;
        result.Write<std::uint8_t>(TS_OK);
        result.Write<std::uint8_t>(0);
        for (const std::int32_t cc : {10, -20, 30}) result.Write<std::int32_t>(cc);
        event(EV_CORRECTION, result.Bytes());
      }
    }
  };
}

TEST_F(RoboticOperationsTest, TheCollimationAsksOnceOfANearTargetAndStoresTheInstrumentsResult) {
  CompactEvent near = Idle();
  near.m_slope = 5'000'000;  // 50 m
  m_feeder.Stand(near);
  AwaitStandingRecord();
  int pointings = 0;
  AnswerCollimation(Driver(), pointings);

  ASSERT_TRUE(Driver().StartHVCollimation());
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1641}, DialogResult::Yes);
  EXPECT_EQ(Driver().MeasureHVCollimation(), Face::One);
  EXPECT_EQ(Driver().MeasureHVCollimation(), Face::One);  // asked only for the first pointing
  ASSERT_TRUE(Driver().WaitHVCollimationResult() && Driver().StoreCollimation());

  const CRoboticInstrument::CollimationValues values = Driver().GetCollimationProgress();
  constexpr double kRadiansPerCc = kPi / 2'000'000;
  EXPECT_NEAR(values.m_BeginCollErrorV, -200 * kRadiansPerCc, 1e-15);
  EXPECT_NEAR(values.m_FinalTrunnionErr, 30 * kRadiansPerCc, 1e-15);
  EXPECT_DOUBLE_EQ(values.m_measureCorrectionDistance, 50);
  std::vector<std::uint16_t> functions;
  for (const auto& [function, payload] : Driver().Sent()) functions.push_back(function);
  EXPECT_THAT(functions,
              ElementsAre(F_STOP, F_START_CORRECTION, F_MEASURE_CORRECTION, F_MEASURE_CORRECTION, F_STORE_CORRECTION));

  // A collimation is ended through the instrument's own interface as well.
  Driver().ClearSent();
  CInstrument& instrument = Driver();
  EXPECT_TRUE(instrument.CancelCollimation());
  functions.clear();
  for (const auto& [function, payload] : Driver().Sent()) functions.push_back(function);
  EXPECT_THAT(functions, ElementsAre(F_STOP));
}

// An event cut anywhere before its last error gives no errors: each would read as 0, offered as the result.
TEST_F(RoboticOperationsTest, ACollimationEventCutShortGivesNoErrors) {
  ByteWriter start;
  start.Write<std::uint8_t>(TS_OK);
  ByteWriter result;
  result.Write<std::uint8_t>(TS_OK);
  result.Write<std::uint8_t>(0);
  for (const std::int32_t cc : {100, -200, 300}) {
    start.Write<std::int32_t>(cc);
    result.Write<std::int32_t>(cc);
  }
  test::WriteFile("Logs/CVTraffic.log", {});
  SetTrafficLogging(true);
  for (qsizetype length = 0; length < result.Bytes().size(); ++length) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(Driver().StartHVCollimation());
    Driver().OnFIEvent(
        Incoming(EV_START_CORRECTION | kEventKind, start.Bytes().first(std::min(length, start.Bytes().size() - 1))));
    Driver().OnFIEvent(Incoming(EV_CORRECTION | kEventKind, result.Bytes().first(length)));
    for (const double error : Driver().GetCollimationStartValues()) EXPECT_FALSE(IsSet(error));
    for (const double error : Driver().GetCollimationEndValues()) EXPECT_FALSE(IsSet(error));
  }
  SetTrafficLogging(false);
  EXPECT_EQ(QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log")).count("Short collimation event"),
            2 * result.Bytes().size())
      << "each cut event is named";
  ASSERT_TRUE(Driver().StartHVCollimation());
  Driver().OnFIEvent(Incoming(EV_CORRECTION | kEventKind, result.Bytes()));
  EXPECT_TRUE(IsSet(Driver().GetCollimationEndValues()[0])) << "a whole event gives its errors";
}

TEST_F(RoboticOperationsTest, ACollimationPointingOnANearTargetIsNotMeasuredWhenTheSurveyorSaysNo) {
  CompactEvent near = Idle();
  near.m_slope = 5'000'000;
  m_feeder.Stand(near);
  AwaitStandingRecord();
  int pointings = 0;
  AnswerCollimation(Driver(), pointings);
  ASSERT_TRUE(Driver().StartHVCollimation());
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1641}, DialogResult::No);
  EXPECT_FALSE(Driver().MeasureHVCollimation());
  surveyor.ExpectMessage(TextId{1641}, DialogResult::Yes);
  EXPECT_EQ(Driver().MeasureHVCollimation(), Face::One);
}

TEST_F(RoboticOperationsTest, ACollimationPointingWithoutADistanceLeavesTheNearTargetWarningToTheNext) {
  CompactEvent noDistance = Idle();
  m_feeder.Stand(noDistance);
  AwaitStandingRecord();
  int pointings = 0;
  AnswerCollimation(Driver(), pointings);
  ASSERT_TRUE(Driver().StartHVCollimation());
  test::Surveyor surveyor;
  EXPECT_EQ(Driver().MeasureHVCollimation(), Face::One);

  CompactEvent near = Idle();
  near.m_slope = 5'000'000;  // 50 m
  m_feeder.Stand(near);
  AwaitStandingRecord();
  surveyor.ExpectMessage(TextId{1641}, DialogResult::No);
  EXPECT_FALSE(Driver().MeasureHVCollimation());
}

TEST_F(RoboticOperationsTest, TheCompensatorCalibrationsVerdictIsToldAndDecidesWhetherItGoesOn) {
  struct Case {
    int m_error;
    std::optional<int> m_message;
    bool m_goesOn;
  };
  const std::array cases{Case{41, 1669, true}, Case{44, 1672, false}, Case{39, 1667, false}, Case{0, {}, true},
                         Case{12, {}, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_error);
    Driver().SetLastError(InstError::None);
    Driver().SetLastError(InstError{test.m_error});
    test::Surveyor surveyor;
    if (test.m_message) surveyor.ExpectMessage(TextId{static_cast<std::uint32_t>(*test.m_message)});
    EXPECT_EQ(Driver().CompensatorCollimationHelper(), test.m_goesOn);
    EXPECT_EQ(Driver().GetLastErrorCode(), InstError::None);
  }
}

/// The instrument's start of a compensator calibration: it gives its tilt offsets as they were.
void StartCompensatorCalibration(FakeMarlin& marlin) {
  ByteWriter start;
  start.Write<std::uint8_t>(TS_OK);
  for (const std::int32_t cc : {1, 2, 3, 4}) start.Write<std::int32_t>(cc);
  marlin.OnFIEvent(Incoming(EV_START_CORRECTION | kEventKind, start.Bytes()));
}

/// Calibrates the compensator from the collimation page, where `expected` says what the surveyor is told and answers,
/// and gives the functions sent to the instrument meanwhile.
std::vector<std::uint16_t> CalibrateCompensatorFromThePage(FakeMarlin& driver,
                                                           const std::function<void(test::Surveyor&)>& expected) {
  constexpr DialogId kCollimationScreen{148};
  constexpr ControlId kCompensator{5282};
  test::Surveyor surveyor;
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage(TextId{1666}, DialogResult::Ok);
    expected(surveyor);
    surveyor.Click(kCompensator);
    surveyor.Cancel();
  });
  driver.ClearSent();
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  std::vector<std::uint16_t> functions;
  for (const auto& [function, payload] : driver.Sent()) functions.push_back(function);
  return functions;
}

TEST_F(RoboticOperationsTest, ACompensatorCalibrationWhoseResultNeverComesIsToldAndNotStored) {
  Driver().m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    if (function == F_START_CORRECTION) StartCompensatorCalibration(marlin);
  };
  const test::FastClock clock{200};
  const test::SoundRecorder sounds;
  const std::vector<std::uint16_t> functions =
      CalibrateCompensatorFromThePage(Driver(), [](test::Surveyor& surveyor) { surveyor.ExpectMessage(TextId{1683}); });
  EXPECT_EQ(std::ranges::count(functions, F_MEASURE_CORRECTION), 1);
  EXPECT_EQ(std::ranges::count(functions, F_STORE_CORRECTION), 0);
  EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), 1);
}

// A link lost while the calibration's result is awaited brings no result: the wait ends with it, where it went on for
// a minute, and the instrument is not connected.
TEST_F(RoboticOperationsTest, ACompensatorCalibrationWhoseLinkIsLostEndsWithTheLink) {
  std::jthread pull;
  Driver().m_instrument = [&pull](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    if (function == F_START_CORRECTION) StartCompensatorCalibration(marlin);
    if (function == F_MEASURE_CORRECTION) {
      pull = std::jthread([&marlin] {
        std::this_thread::sleep_for(500ms);
        marlin.OnLyraDisconnected();
      });
    }
  };
  // In real time, so that the minute's wait is far longer than the link takes to go.
  const test::FastClock realTime{1};
  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::uint16_t> functions =
      CalibrateCompensatorFromThePage(Driver(), [](test::Surveyor& surveyor) { surveyor.ExpectMessage(TextId{1683}); });
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "the calibration ended with the link";
  pull = {};
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);
  EXPECT_EQ(std::ranges::count(functions, F_STORE_CORRECTION), 0);
}

// The instrument's verdict decides whether the calibration's values are offered for storing: a calibration that it
// says failed (not level enough, moved, beyond its range, failed) is told and not stored, one that differs from the
// last, little or much, is told and can be stored.
TEST_F(RoboticOperationsTest, ACompensatorCalibrationIsOfferedForStoringOnlyWhenTheInstrumentDidNotFailIt) {
  struct Case {
    const char* name;
    std::uint8_t status;
    std::uint8_t reason;
    std::optional<std::uint32_t> verdict;
    bool offered;
    /// A compensator beyond its range, or a calibration that failed, is told as the instrument reports it, and then
    /// again as the calibration's verdict.
    int told = 1;
  };
  const Case cases[] = {{"calibrated", TS_OK, 0, {}, true},
                        {"differs little from the last", TS_FAIL, 10, 1669, true},
                        {"differs from the last", TS_FAIL, 11, 1670, true},
                        {"differs much from the last", TS_FAIL, 12, 1671, true},
                        {"not level enough", TS_FAIL, 8, 1667, false},
                        {"moved meanwhile", TS_FAIL, 9, 1668, false},
                        {"beyond its range", TS_FAIL, 1, 1672, false, 2},
                        {"failed", TS_FAIL, 2, 1673, false, 2}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Driver().m_instrument = [&test](FakeMarlin& marlin, const FIMessage& request) {
      const std::uint16_t function = request.GetIdentifier();
      marlin.OnFIResponse(Response(function, TS_OK));
      if (function == F_START_CORRECTION) StartCompensatorCalibration(marlin);
      if (function == F_MEASURE_CORRECTION) {
        ByteWriter result;
        result.Write<std::uint8_t>(test.status);
        result.Write<std::uint8_t>(test.reason);
        for (const std::int32_t cc : {5, 6, 7, 8}) result.Write<std::int32_t>(cc);
        marlin.OnFIEvent(Incoming(EV_CORRECTION | kEventKind, result.Bytes()));
      }
    };
    const std::vector<std::uint16_t> functions =
        CalibrateCompensatorFromThePage(Driver(), [&](test::Surveyor& surveyor) {
          for (int told = 0; test.verdict && told < test.told; ++told) surveyor.ExpectMessage(TextId{*test.verdict});
          if (test.offered) {
            surveyor.ExpectMessage(TextId{1679}, DialogResult::Ok);
            surveyor.ExpectMessage(TextId{1719});
          }
        });
    EXPECT_EQ(std::ranges::count(functions, F_STORE_CORRECTION), test.offered ? 1 : 0);
  }
}

// A start or a result of the calibration cut short before its last tilt leaves that tilt unreported: the calibration
// is told unfinished and nothing is offered for storing, where each missing tilt was offered as 0.
TEST_F(RoboticOperationsTest, ACompensatorCalibrationWhoseEventIsCutShortOffersNothingToStore) {
  ByteWriter start;
  start.Write<std::uint8_t>(TS_OK);
  ByteWriter result;
  result.Write<std::uint8_t>(TS_OK);
  result.Write<std::uint8_t>(0);
  for (const std::int32_t cc : {1, 2, 3, 4}) {
    start.Write<std::int32_t>(cc);
    result.Write<std::int32_t>(cc + 4);
  }
  struct Case {
    const char* name;
    QByteArray start;
    QByteArray result;
  };
  const Case cases[] = {{"result without its last byte", start.Bytes(), result.Bytes().chopped(1)},
                        {"result with its status alone", start.Bytes(), result.Bytes().first(2)},
                        {"start cut after two tilts", start.Bytes().first(9), result.Bytes()}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Driver().m_instrument = [&test](FakeMarlin& marlin, const FIMessage& request) {
      const std::uint16_t function = request.GetIdentifier();
      marlin.OnFIResponse(Response(function, TS_OK));
      if (function == F_START_CORRECTION) marlin.OnFIEvent(Incoming(EV_START_CORRECTION | kEventKind, test.start));
      if (function == F_MEASURE_CORRECTION) marlin.OnFIEvent(Incoming(EV_CORRECTION | kEventKind, test.result));
    };
    const std::vector<std::uint16_t> functions = CalibrateCompensatorFromThePage(
        Driver(), [](test::Surveyor& surveyor) { surveyor.ExpectMessage(TextId{1683}); });
    EXPECT_EQ(std::ranges::count(functions, F_STORE_CORRECTION), 0);
  }
}

/// What the surveyor finds while a message of a collimation is up: the instrument free, so that a shot asked
/// meanwhile is taken and the screens' own commands run, where they waited for the message.
void ExpectInstrumentFree(FakeMarlin& driver) {
  EXPECT_FALSE(driver.IsLockHeld()) << "the instrument is held while the message is up";
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(iShotAsync(instrument, kShotAngles));
  EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(instrument); })) << "the shot waited for the message";
}

/// The script for such a message: the instrument is found free, and the message answered.
test::Surveyor::Script AnswerWithTheInstrumentFree(FakeMarlin& driver, test::Surveyor& surveyor, DialogResult answer) {
  return [&driver, &surveyor, answer] {
    ExpectInstrumentFree(driver);
    surveyor.Answer(answer);
  };
}

// The compensator calibration asks the surveyor before it starts and before it stores, and tells the outcome; the
// instrument is free meanwhile.
TEST_F(RoboticOperationsTest, TheCompensatorCalibrationAsksAndTellsWithTheInstrumentFree) {
  m_feeder.Stand(Measuring(kNewAngles));
  AwaitStandingRecord();
  Driver().m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    if (function == F_START_CORRECTION) StartCompensatorCalibration(marlin);
    if (function == F_MEASURE_CORRECTION) {
      ByteWriter result;
      result.Write<std::uint8_t>(TS_OK);
      result.Write<std::uint8_t>(0);
      for (const std::int32_t cc : {5, 6, 7, 8}) result.Write<std::int32_t>(cc);
      marlin.OnFIEvent(Incoming(EV_CORRECTION | kEventKind, result.Bytes()));
    }
  };
  constexpr DialogId kCollimationScreen{148};
  constexpr ControlId kCompensator{5282};
  test::Surveyor surveyor;
  const auto answerFree = [&](DialogResult answer) { return AnswerWithTheInstrumentFree(Driver(), surveyor, answer); };
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage("Level the instrument carefully", answerFree(DialogResult::Ok));
    surveyor.ExpectMessage("Store the new calibration?", answerFree(DialogResult::Ok));
    surveyor.ExpectMessage("The new compensator calibration is stored", answerFree(DialogResult::Ok));
    surveyor.Click(kCompensator);
    surveyor.Cancel();
  });
  Driver().ClearSent();
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  EXPECT_EQ(std::ranges::count(Driver().Sent(), F_STORE_CORRECTION, &std::pair<std::uint16_t, QByteArray>::first), 1);
}

// The telescope collimation tells a busy instrument as it starts and asks of a near target after the first pointing;
// the instrument is free meanwhile.
TEST_F(RoboticOperationsTest, TheTelescopeCollimationTellsAndAsksWithTheInstrumentFree) {
  constexpr DialogId kCollimationScreen{148};
  constexpr DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kFaceOneCount{5093};
  m_feeder.Stand(Measuring(kNewAngles, 5'000'000));  // measuring, 50 m away
  AwaitStandingRecord();
  int pointings = 0;
  AnswerCollimation(Driver(), pointings);
  test::Surveyor surveyor;
  const auto answerFree = [&](DialogResult answer) { return AnswerWithTheInstrumentFree(Driver(), surveyor, answer); };
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage(TextId{1433});
    surveyor.ExpectMessage("The instrument is busy", answerFree(DialogResult::Ok));
    surveyor.Expect(kCollimations, [&] {
      surveyor.ExpectMessage("The target is nearer than", answerFree(DialogResult::Yes));
      surveyor.Click(kMeasure);
      EXPECT_EQ(surveyor.Text(kFaceOneCount), "1");
      surveyor.ExpectMessage(TextId{1640}, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kOptical);
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  EXPECT_EQ(pointings, 1);
}

// The calibration waits up to a minute for its result. A link lost meanwhile brings none: the calibration is told
// unfinished at once, where the surveyor waited out the minute.
TEST_F(RoboticOperationsTest, ACompensatorCalibrationWhoseLinkIsLostIsToldUnfinishedAtOnce) {
  constexpr DialogId kCollimationScreen{148};
  constexpr ControlId kCompensator{5282};
  constexpr auto kAtOnce = 10s;
  const test::FastClock realTime{1};  // the minute is waited out as it is in the field
  const auto measuring = std::make_shared<std::atomic<bool>>(false);
  Driver().m_instrument = [measuring](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    if (function == F_MEASURE_CORRECTION) *measuring = true;
    if (function != F_START_CORRECTION) return;
    ByteWriter start;
    start.Write<std::uint8_t>(TS_OK);
    for (const std::int32_t cc : {1, 2, 3, 4}) start.Write<std::int32_t>(cc);
    marlin.OnFIEvent(Incoming(EV_START_CORRECTION | kEventKind, start.Bytes()));
  };
  std::jthread cablePulled([this, measuring](std::stop_token stop) {
    while (!*measuring && !stop.stop_requested()) std::this_thread::sleep_for(5ms);
    if (stop.stop_requested()) return;
    std::this_thread::sleep_for(200ms);
    Driver().OnLyraDisconnected();
  });
  test::Surveyor surveyor;
  std::chrono::steady_clock::duration told{};
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage(TextId{1666}, DialogResult::Ok);
    surveyor.ExpectMessage(TextId{1683});
    const auto start = std::chrono::steady_clock::now();
    surveyor.Click(kCompensator);
    told = std::chrono::steady_clock::now() - start;
    surveyor.Cancel();
  });
  Driver().ClearSent();
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  cablePulled.join();
  EXPECT_LT(told, kAtOnce) << "the calibration ended with the link";
  for (const auto& [function, payload] : Driver().Sent()) EXPECT_NE(function, F_STORE_CORRECTION);
}

/// An instrument that runs a tracker collimation on a prism `distanceCounts` away (in 0.01 mm): its offsets are 5 and
/// -5 cc before, 7 and -7 cc after, which it reports with the pointing numbered `resultAt`, with the status and reason
/// of `ending`.
struct TrackerEnding {
  FIStatus m_status = TS_OK;
  std::uint8_t m_reason = 0;
};
std::function<void(FakeMarlin&, const FIMessage&)> TrackerCollimator(std::atomic<std::uint32_t>& distanceCounts,
                                                                     int resultAt, TrackerEnding ending = {}) {
  return [&distanceCounts, resultAt, ending, pointings = 0](FakeMarlin& marlin, const FIMessage& request) mutable {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    ByteWriter event;
    event.Write<std::uint8_t>(TS_OK);
    if (function == F_START_CORRECTION) {
      for (const std::int32_t cc : {5, -5}) event.Write<std::int32_t>(cc);
      marlin.OnFIEvent(Incoming(EV_START_CORRECTION | kEventKind, event.Bytes()));
    } else if (function == F_MEASURE_CORRECTION) {
      event.Write<std::uint8_t>(0);
      event.Write<std::uint32_t>(distanceCounts);
      marlin.OnFIEvent(Incoming(EV_MEASURE_CORRECTION | kEventKind, event.Bytes()));
      if (++pointings == resultAt) {
        ByteWriter result;
        result.Write<std::uint8_t>(ending.m_status);
        result.Write<std::uint8_t>(ending.m_reason);
        for (const std::int32_t cc : {7, -7}) result.Write<std::int32_t>(cc);
        marlin.OnFIEvent(Incoming(EV_CORRECTION | kEventKind, result.Bytes()));
      }
    }
  };
}

TEST_F(RoboticOperationsTest, TheTrackerCollimationRefusesANearPrismAndTurnsBackToFaceOneBeforeStoring) {
  constexpr DialogId kPointingPrompt{5077};
  constexpr DialogId kResult{20195};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kStore{5139};
  std::atomic<std::uint32_t> distanceCounts = 1'500'000;  // 15 m
  // The instrument turns over when it is told to, and its records say on which face it stands.
  Driver().m_instrument = [this, collimator = TrackerCollimator(distanceCounts, 2), faceTwo = false](
                              FakeMarlin& marlin, const FIMessage& request) mutable {
    if (request.GetIdentifier() == F_SWITCH_FACE) {
      faceTwo = !faceTwo;
      CompactEvent pointing = Idle();
      if (faceTwo) pointing.m_angles[3] = 3 * kQuarterCircle;
      m_feeder.Stand(pointing);
    }
    collimator(marlin, request);
  };
  test::Surveyor surveyor;
  const auto measure = [&] { surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); }); };

  measure();
  surveyor.ExpectMessage(TextId{1705});
  EXPECT_FALSE(Driver().RunTrackerCollimation());
  EXPECT_EQ(std::ranges::count(Driver().Sent(), F_STORE_CORRECTION, &std::pair<std::uint16_t, QByteArray>::first), 0);

  distanceCounts = 5'000'000;  // 50 m: near, but the surveyor may go on
  Driver().ClearSent();
  measure();
  surveyor.ExpectMessage(TextId{1455}, DialogResult::Yes);
  measure();
  surveyor.Expect(kResult, [&] {
    std::vector<std::uint16_t> functions;
    for (const auto& [function, payload] : Driver().Sent()) functions.push_back(function);
    EXPECT_EQ(std::ranges::count(functions, F_SWITCH_FACE), 2) << "to face two for its pointing, and back";
    surveyor.Click(kStore);
  });
  surveyor.ExpectMessage(TextId{1437});
  ASSERT_TRUE(Driver().RunTrackerCollimation());
  EXPECT_EQ(Driver().Sent().back().first, F_STORE_CORRECTION);
  const CRoboticInstrument::CollimationValues values = Driver().GetCollimationProgress();
  EXPECT_NEAR(values.m_BeginTrackerMPixelX, 5 * kPi / 2'000'000, 1e-15);
  EXPECT_NEAR(values.m_EndTrackerMPixelY, -7 * kPi / 2'000'000, 1e-15);
}

// The tracker collimation, run from the collimation screen, holds the instrument for each of its exchanges, as every
// command does, so that no shot or screen's command comes between a correction request and the event it brings, where
// it held it for none; its prompts and messages leave the instrument free.
TEST_F(RoboticOperationsTest, TheTrackerCollimationHoldsTheInstrumentForItsExchangesOnly) {
  constexpr DialogId kCollimationScreen{148};
  constexpr DialogId kPointingPrompt{5077};
  constexpr DialogId kResult{20195};
  constexpr ControlId kTracker{5173};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kStore{5139};
  FICapabilities caps;
  caps.flags[3] = true;      // a tracker
  caps.bytes = {0, 0, 0x2};  // that locks on, in a telescope that turns
  Driver().SetCapabilities(caps);
  m_feeder.Stand(Measuring(kNewAngles));
  AwaitStandingRecord();
  std::atomic<std::uint32_t> distanceCounts = 5'000'000;  // 50 m: the surveyor is asked whether to go on
  std::vector<std::uint16_t> sentUnheld;
  Driver().m_instrument = [&sentUnheld, collimator = TrackerCollimator(distanceCounts, 2)](
                              FakeMarlin& marlin, const FIMessage& request) mutable {
    if (!marlin.IsLockHeld()) sentUnheld.push_back(request.GetIdentifier());
    collimator(marlin, request);
  };
  test::Surveyor surveyor;
  const auto answerFree = [&](DialogResult answer) { return AnswerWithTheInstrumentFree(Driver(), surveyor, answer); };
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.Expect(kPointingPrompt, [&] {
      ExpectInstrumentFree(Driver());
      surveyor.Click(kMeasure);
    });
    surveyor.ExpectMessage("nearer than 90 m", answerFree(DialogResult::Yes));
    surveyor.Expect(kPointingPrompt, [&] {
      ExpectInstrumentFree(Driver());
      // The instrument's second key turns the telescope from the prompt, as a command does.
      PostInstrumentMessage(InstrumentEvent::ChangeFaceKey);
      QCoreApplication::processEvents();
      surveyor.Click(kMeasure);
    });
    surveyor.Expect(kResult, [&] {
      ExpectInstrumentFree(Driver());
      surveyor.Click(kStore);
    });
    surveyor.ExpectMessage(LoadResourceString(TextId{1437}), answerFree(DialogResult::Ok));
    surveyor.Click(kTracker);
    surveyor.Cancel();
  });
  Driver().ClearSent();
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  const auto sent = Driver().Sent();
  EXPECT_EQ(std::ranges::count(sent, F_STORE_CORRECTION, &std::pair<std::uint16_t, QByteArray>::first), 1);
  EXPECT_EQ(std::ranges::count(sent, F_SWITCH_FACE, &std::pair<std::uint16_t, QByteArray>::first), 2)
      << "to face two for its pointing, and by the key";
  EXPECT_THAT(sentUnheld, testing::IsEmpty()) << "sent with the instrument free";
}

// The instrument's doubts about its result are put to the surveyor, who decides whether it is stored; a result that
// never comes is told, and nothing is stored.
TEST_F(RoboticOperationsTest, TheTrackerCollimationPutsTheInstrumentsDoubtsToTheSurveyorBeforeStoring) {
  constexpr DialogId kPointingPrompt{5077};
  constexpr DialogId kResult{20195};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kStore{5139};
  struct Case {
    int resultAt;
    std::uint8_t reason;
    std::optional<TextId> asked;
    DialogResult answer;
    bool stored;
  };
  const std::array cases{
      Case{2, 4, TextId{1125}, DialogResult::Yes, true}, Case{2, 5, TextId{1444}, DialogResult::No, false},
      Case{2, 6, TextId{1661}, DialogResult::Yes, true}, Case{2, 7, TextId{1662}, DialogResult::No, false},
      Case{3, 0, std::nullopt, DialogResult::Ok, false}};
  std::atomic<std::uint32_t> distanceCounts = 12'000'000;  // 120 m: far enough not to ask
  test::Surveyor surveyor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const TrackerEnding ending{.m_status = c.asked ? TS_FAIL : TS_OK, .m_reason = c.reason};
    Driver().m_instrument = TrackerCollimator(distanceCounts, c.resultAt, ending);
    Driver().ClearSent();
    surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); });
    surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); });
    surveyor.ExpectMessage(c.asked.value_or(TextId{1436}), c.answer);
    if (c.stored) {
      surveyor.Expect(kResult, [&] { surveyor.Click(kStore); });
      surveyor.ExpectMessage(TextId{1437});
    }
    EXPECT_EQ(Driver().RunTrackerCollimation(), c.stored);
    EXPECT_EQ(std::ranges::count(Driver().Sent(), F_STORE_CORRECTION, &std::pair<std::uint16_t, QByteArray>::first),
              c.stored ? 1 : 0);
  }
}

// An instrument that will not begin a collimation is told of on the screen and in the traffic log.
TEST_F(RoboticOperationsTest, ACollimationTheInstrumentWillNotBeginIsToldAndTraced) {
  constexpr DialogId kPointingPrompt{5077};
  constexpr ControlId kMeasure{5095};
  constexpr auto kTrace = "qxStartCollimation failed.";
  Driver().m_instrument = [](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, function == F_START_CORRECTION ? TS_NOT_ALLOWED : TS_OK));
  };
  test::WriteFile("Logs/CVTraffic.log", {});

  test::Surveyor surveyor;
  surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); });
  surveyor.ExpectMessage(TextId{1435});
  SetTrafficLogging(true);
  EXPECT_FALSE(Driver().RunTrackerCollimation());
  SetTrafficLogging(false);
  EXPECT_EQ(QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log")).count(kTrace), 1);
  for (const auto& [function, payload] : Driver().Sent()) EXPECT_NE(function, F_MEASURE_CORRECTION);
}

TEST_F(RoboticOperationsTest, TheTrackerCollimationPromptsForEachFaceAndStoresTheOffsetsTheSurveyorAccepts) {
  constexpr DialogId kPointingPrompt{5077};
  constexpr DialogId kResult{20195};
  constexpr ControlId kPrompt{5187};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kCancel{5138};
  constexpr ControlId kStore{5139};
  std::atomic<std::uint32_t> distanceCounts = 12'000'000;  // 120 m: far enough not to ask
  Driver().m_instrument = TrackerCollimator(distanceCounts, 2);
  test::Surveyor surveyor;
  surveyor.Expect(kPointingPrompt, [&] {
    EXPECT_TRUE(surveyor.Text(kPrompt).contains("330 ft")) << surveyor.Text(kPrompt).toStdString();
    surveyor.Picture("tracker_collimation_prompt");
    // The instrument's own measure key does what the button does.
    PostInstrumentMessage(InstrumentEvent::MeasureKey);
  });
  surveyor.Expect(kPointingPrompt, [&] {
    EXPECT_EQ(surveyor.Text(kPrompt), LoadResourceString(TextId{1663}));
    surveyor.Click(kMeasure);
  });
  surveyor.Expect(kResult, [&] {
    EXPECT_NE(surveyor.Text(ControlId{5140}), surveyor.Text(ControlId{5142}));
    surveyor.Picture("tracker_collimation_result");
    surveyor.ExpectMessage(TextId{1432}, DialogResult::No);
    surveyor.Click(kCancel);
    EXPECT_TRUE(surveyor.IsVisible(kStore)) << "the offsets are still there to store";
    surveyor.Click(kStore);
  });
  surveyor.ExpectMessage(TextId{1437});
  ASSERT_TRUE(Driver().RunTrackerCollimation());
  std::vector<std::uint16_t> functions;
  for (const auto& [function, payload] : Driver().Sent()) functions.push_back(function);
  EXPECT_EQ(std::ranges::count(functions, F_MEASURE_CORRECTION), 2);
  EXPECT_EQ(functions.back(), F_STORE_CORRECTION);
  EXPECT_NEAR(Driver().GetCollimationProgress().m_EndTrackerMPixelX, 7 * kPi / 2'000'000, 1e-15);

  // Cancelling the first prompt starts nothing.
  Driver().ClearSent();
  surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kCancel); });
  EXPECT_FALSE(Driver().RunTrackerCollimation());
  for (const auto& [function, payload] : Driver().Sent()) EXPECT_NE(function, F_START_CORRECTION);
}

TEST_F(RoboticOperationsTest, TheTelescopeIsCollimatedFromTheCollimationPageAndEachStepsResultShownInPlace) {
  constexpr DialogId kCollimationScreen{148};
  constexpr DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kChangeFace{5096};
  constexpr ControlId kFaceOneCount{5093};
  constexpr ControlId kFaceTwoCount{5094};
  constexpr ControlId kCurrentHorizontal{5097};
  const struct Units {
    Units() {
      iSetAngleUnits(AngleUnit::Gons);
      iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
    }
    ~Units() { SharedLibrarySettings().Set({}); }
  } units;
  FICapabilities motorised;
  motorised.bytes = {0, 0, 0x2};
  Driver().SetCapabilities(motorised);

  // Each step's start is waited for with the wait cursor shown.
  std::vector<int> waitCursorsAtStart;
  CollimateWith([&](const FIMessage&) {
    waitCursorsAtStart.push_back(platform::GetWaitCursorCount());
    return true;
  });

  test::Surveyor surveyor;
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage(TextId{1433});
    surveyor.Expect(kCollimations, [&] {
      // 100 centesimal seconds are 0.01 gon.
      EXPECT_EQ(surveyor.Text(kCurrentHorizontal), "0.010000");
      surveyor.Click(kMeasure);
      EXPECT_EQ(surveyor.Text(kFaceOneCount) + '/' + surveyor.Text(kFaceTwoCount), "1/0");
      surveyor.Click(kChangeFace);
      AwaitStandingRecord();
      surveyor.ExpectMessage(TextId{1448}, DialogResult::Yes);
      surveyor.Click(kMeasure);
    });
    // Yes to the first step's result leads on to the trunnion axis, which the surveyor leaves before measuring.
    surveyor.Expect(kCollimations, [&] {
      EXPECT_EQ(surveyor.Title(), LoadResourceString(TextId{1454}));
      surveyor.Cancel();
    });
    surveyor.Click(kOptical);
    surveyor.Cancel();
  });
  Driver().ClearSent();
  ASSERT_TRUE(iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true));
  ASSERT_EQ(surveyor.Messages().size(), 2);
  EXPECT_TRUE(surveyor.Messages()[0].contains("about 330 ft away")) << surveyor.Messages()[0].toStdString();
  EXPECT_TRUE(surveyor.Messages()[1].contains("0.010000 and -0.020000, now 0.001000 and -0.002000"))
      << surveyor.Messages()[1].toStdString();

  std::vector<QByteArray> corrections;
  for (const auto& [function, payload] : Driver().Sent()) {
    if (function == F_START_CORRECTION) corrections.push_back(payload);
  }
  EXPECT_THAT(corrections, ElementsAre(QByteArray(1, 1), QByteArray(1, 2))) << "both steps, then the trunnion axis";
  EXPECT_THAT(waitCursorsAtStart, testing::Each(testing::Gt(0)));
  EXPECT_EQ(std::ranges::count(Driver().Sent(), F_STORE_CORRECTION, &std::pair<std::uint16_t, QByteArray>::first), 1)
      << "the Marlin keeps the first step's result before it goes on";
}

// The first step's result is stored, and the trunnion axis begins without the instrument reporting its errors, as when
// its report is lost on the way: the errors shown as the instrument's own are not those it held before the store.
TEST_F(RoboticOperationsTest, ACollimationStepWhoseStartIsNotReportedShowsNoErrorsOfAnEarlierStep) {
  constexpr DialogId kCollimationScreen{148};
  constexpr DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kChangeFace{5096};
  constexpr std::array kCurrentErrors{ControlId{5097}, ControlId{5100}, ControlId{5174}};
  const struct Units {
    Units() { iSetAngleUnits(AngleUnit::Gons); }
    ~Units() { SharedLibrarySettings().Set({}); }
  } units;
  FICapabilities motorised;
  motorised.bytes = {0, 0, 0x2};
  Driver().SetCapabilities(motorised);

  constexpr std::uint8_t kTelescope = 1;
  CollimateWith([](const FIMessage& start) { return start.GetPayload() == QByteArray(1, kTelescope); });

  test::Surveyor surveyor;
  QStringList trunnionErrors;
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage(TextId{1433});
    surveyor.Expect(kCollimations, [&] {
      EXPECT_EQ(surveyor.Text(kCurrentErrors[0]), "0.010000");
      surveyor.Click(kMeasure);
      surveyor.Click(kChangeFace);
      AwaitStandingRecord();
      surveyor.ExpectMessage(TextId{1448}, DialogResult::Yes);
      surveyor.Click(kMeasure);
    });
    surveyor.Expect(kCollimations, [&] {
      for (const ControlId error : kCurrentErrors) trunnionErrors << surveyor.Text(error);
      surveyor.Cancel();
    });
    surveyor.Click(kOptical);
    surveyor.Cancel();
  });
  ASSERT_TRUE(iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true));
  EXPECT_THAT(trunnionErrors, ElementsAre("0.000000", "0.000000", "0.000000"));
}

// The cable pulled while the instrument measures a collimation pointing: the wait for its measurement ends at once
// and the pointing is told as failed; a pointing asked for while the link is gone is told the same, not dropped unseen.
TEST_F(RoboticOperationsTest, ACollimationPointingWhoseLinkIsLostIsToldAsFailedAtOnce) {
  constexpr DialogId kCollimationScreen{148};
  constexpr DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kFaceOneCount{5093};
  constexpr ControlId kFaceTwoCount{5094};
  constexpr TextId kPointingFailed{1450};
  constexpr auto kMeasureWait = 60s;
  std::optional<std::thread> pull;
  // The wait after the pull is timed while the process runs: a loaded machine's stall counts fifty times over on the
  // fixture's clock.
  const test::ProcessClock running;
  std::atomic<test::ProcessClock::RealClock::rep> pulledAt = 0;
  Driver().m_instrument = [&](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    marlin.OnFIResponse(Response(function, TS_OK));
    if (function == F_START_CORRECTION) {
      ByteWriter start;
      start.Write<std::uint8_t>(TS_OK);
      for (const std::int32_t cc : {100, -200, 300}) start.Write<std::int32_t>(cc);
      marlin.OnFIEvent(Incoming(EV_START_CORRECTION | kEventKind, start.Bytes()));
    } else if (function == F_MEASURE_CORRECTION && !pull) {
      // The instrument took the request; its measurement never comes, as the cable is pulled.
      pull.emplace([&marlin, &pulledAt] {
        std::this_thread::sleep_for(50ms);
        pulledAt = test::ProcessClock::RealClock::now().time_since_epoch().count();
        marlin.OnLyraDisconnected();
      });
    }
  };
  test::Surveyor surveyor;
  surveyor.Expect(kCollimationScreen, [&] {
    surveyor.ExpectMessage(TextId{1433});
    surveyor.Expect(kCollimations, [&] {
      surveyor.ExpectMessage(kPointingFailed);
      surveyor.Click(kMeasure);
      const test::ProcessClock::RealClock::time_point pulled{test::ProcessClock::RealClock::duration(pulledAt.load())};
      EXPECT_LT(running.Running(pulled, test::ProcessClock::RealClock::now()), Clock::RealTime(kMeasureWait / 2))
          << "the pointing waited out its measurement after the link was gone";
      surveyor.ExpectMessage(kPointingFailed);
      surveyor.Click(kMeasure);
      EXPECT_EQ(surveyor.Text(kFaceOneCount) + '/' + surveyor.Text(kFaceTwoCount), "0/0");
      surveyor.Cancel();
    });
    surveyor.Click(kOptical);
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  if (pull) pull->join();
  EXPECT_EQ(std::ranges::count_if(surveyor.Messages(),
                                  [](const QString& text) { return text.contains("could not measure this pointing"); }),
            2);
}

TEST_F(RoboticOperationsTest, TheSecondKeyInThePointingPromptTurnsOnlyAMotorisedInstrument) {
  constexpr ControlId kMeasure{5095};
  const test::SoundRecorder sounds;
  const auto pressSecondKey = [&] {
    PostInstrumentMessage(InstrumentEvent::ChangeFaceKey);
    QCoreApplication::processEvents();
  };
  test::Surveyor surveyor;
  struct Case {
    std::uint8_t m_turning;
    framework::FeedbackSound m_heard;
    bool m_turns;
  };
  for (const Case test :
       {Case{0, framework::FeedbackSound::Error, false}, Case{0x2, framework::FeedbackSound::SecondError, true}}) {
    FICapabilities caps;
    caps.bytes = {0, 0, test.m_turning};
    Driver().SetCapabilities(caps);
    Driver().ClearSent();
    CCvMarlinTrackerCollimationMeasureDlg prompt(Driver(), "Aim");
    const DialogResult result = surveyor.Run(prompt, [&] {
      pressSecondKey();
      EXPECT_EQ(sounds.Count(test.m_heard), 1) << "the prompt stays open";
      surveyor.Click(kMeasure);
    });
    EXPECT_EQ(result, DialogResult::Ok);
    const auto sent = Driver().Sent();
    EXPECT_EQ(std::ranges::count(sent, F_SWITCH_FACE, &std::pair<std::uint16_t, QByteArray>::first) > 0, test.m_turns);
  }
}

TEST_F(RoboticOperationsTest, TrackingLocksOnAtOnceOrSearchesFirstWithoutSnapToTarget) {
  // The instrument already follows the prism: nothing to send.
  EXPECT_TRUE(Driver().Track());
  EXPECT_TRUE(Driver().Sent().empty());
  EXPECT_TRUE(Driver().GetAutoLockStateSupposedToBe());

  CompactEvent manual = Idle();
  manual.m_workingMode = WM_MANUAL;
  m_feeder.Stand(manual);
  AwaitStandingRecord();
  EXPECT_TRUE(Driver().Track());
  EXPECT_THAT(Words(Driver(), F_SEARCH), testing::IsEmpty());
  const auto modes = Driver().Sent();
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.back(), (std::pair<std::uint16_t, QByteArray>{F_SET_INSTRUMENT_MODE, QByteArray("\x02\x01\x02", 3)}));

  MarlinSettings settings = Driver().Settings();
  settings.m_search.m_snapToTarget = false;
  Driver().StoreSettings(settings);
  Driver().ClearSent();
  EXPECT_TRUE(Driver().Track());
  EXPECT_EQ(Words(Driver(), F_SEARCH).size(), 1u);
}

TEST_F(RoboticOperationsTest, APrismThatWasLockedOnDuringAShotIsNotReportedLostAtOnceWhenItIsLostAgain) {
  FICapabilities tracker;
  tracker.flags.fill(true);
  tracker.bytes = {0, 0, 0x2};
  Driver().SetCapabilities(tracker);
  const test::SoundRecorder sounds;
  const auto heard = [&](framework::FeedbackSound sound) {
    QCoreApplication::processEvents();
    return sounds.Count(sound);
  };
  constexpr std::uint8_t kLockedOn = 1 << 5;
  constexpr std::uint8_t kLockedFine = 3 << 5;
  constexpr std::uint8_t kLost = 2 << 5;
  const auto withLock = [](std::uint8_t packed) {
    CompactEvent event = Idle();
    event.m_packed = packed;
    return event;
  };
  ASSERT_TRUE(Driver().Track());
  m_feeder.Stand(withLock(kLockedFine));
  ASSERT_TRUE(test::Eventually([&] { return heard(framework::FeedbackSound::Success) == 1; }));
  platform::Clock::Sleep(9000ms);  // long enough for the sound of a lost prism

  // A shot waits while the instrument locks on again, and then loses the prism.
  m_feeder.Stand(withLock(kLockedOn));
  AwaitStandingRecord();
  std::atomic<int> result = -1;
  CShotData shot;
  std::thread worker;
  {
    // From the shot on, the clock moves as the test moves it: a loaded machine's stall, counted fifty times over on
    // the fixture's clock, would pass for the seconds that keep the lost sound quiet.
    const test::HeldClock held;
    worker = ShootOnWorker(kShotAngles, result, shot);
    // On a busy machine the worker may start late: the prism is lost only once the shot has seen it locking on.
    EXPECT_TRUE(test::Eventually([&] { return Driver().m_lostSoundHolds > 0; }));
    held.Advance(1000ms);
    m_feeder.Stand(withLock(kLost));
    AwaitStandingRecord();
    held.Advance(6000ms);
    AwaitStandingRecord();
    EXPECT_EQ(heard(framework::FeedbackSound::Warning), 0) << "the lost sound keeps quiet after the lock";
  }
  EXPECT_TRUE(test::Eventually([&] { return heard(framework::FeedbackSound::Warning) == 1; }));
  Driver().CancelWait();
  worker.join();
  EXPECT_EQ(result, 0);
}

TEST_F(RoboticOperationsTest, WaitingForTheLockNeedsAConnection) {
  Driver().SetConnectionState(State::CVM_CON_WAITING);
  EXPECT_FALSE(Driver().StartAutoLocAndWait());
}

// A screen pauses its live values before each command: the cancel that ends them must not end the command too.
TEST_F(RoboticOperationsTest, CommandsAfterTheLiveValuesWerePausedReachTheInstrument) {
  CompactEvent standing = Idle();
  standing.m_flags = kNewIdleAngles;
  StandMotorised(standing);
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  const auto pauseLiveValues = [&] {
    ASSERT_TRUE(iTakeAsyncShotContinuous(instrument, kShotAngles));
    ASSERT_TRUE(iCancelWait(instrument));
    while (iWaitingForAsyncOp(instrument)) {
    }
    iAsyncOpStopped(instrument);
    Driver().ClearSent();
  };

  pauseLiveValues();
  EXPECT_TRUE(iFlipScope(instrument));
  EXPECT_EQ(Words(Driver(), F_SWITCH_FACE).size(), 1u);

  // Tracking without snapping on to the prism is a search.
  MarlinSettings settings = Driver().Settings();
  settings.m_search.m_snapToTarget = false;
  Driver().StoreSettings(settings);
  pauseLiveValues();
  EXPECT_TRUE(iTrack(instrument));
  EXPECT_EQ(Words(Driver(), F_SEARCH).size(), 1u);
}

// The traverse screen asks on a timer whether the instrument is connected: that asking starts no command, so a cancel
// the surveyor gave a search under way still ends it.
TEST_F(RoboticOperationsTest, ACancelGivenToASearchUnderWayHoldsThoughTheConnectionIsAskedAfterIt) {
  StandSearching();
  std::promise<void> sent;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  Driver().m_instrument = [&sent, released](FakeMarlin& driver, const FIMessage& request) {
    if (request.GetIdentifier() == F_SEARCH) {
      sent.set_value();
      released.wait();
    }
    driver.OnFIResponse(Response(request.GetIdentifier(), TS_OK));
  };
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);

  ASSERT_TRUE(iSearch(instrument, 0));
  sent.get_future().wait();
  EXPECT_TRUE(iCancelWait(instrument));
  EXPECT_TRUE(iSmartDetect(instrument));
  release.set_value();
  EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(instrument); })) << "the search went on";

  // Ends the search that went on, where it did.
  m_feeder.Stand(Idle());
  test::FinishAsyncOperation(instrument);
  AnswerWith(TS_OK);
}

// A search asked for while a live shot still waits for its data is taken up once that shot has ended. The surveyor's
// cancel given meanwhile is meant for the search: the worker's look at the connection before it starts the search
// leaves the cancel alone, and the search ends at once instead of searching on.
TEST_F(RoboticOperationsTest, ACancelGivenBeforeTheWorkerTakesUpASearchEndsIt) {
  StandSearching();
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);

  m_feeder.Hold();
  const int waits = Driver().m_dataWaits;
  ASSERT_TRUE(iTakeAsyncShotContinuous(instrument, kShotAngles));
  ASSERT_TRUE(test::Eventually([&] { return Driver().m_dataWaits > waits; })) << "the live shot waits for its data";
  ASSERT_TRUE(iSearch(instrument, 0));
  EXPECT_TRUE(iCancelWait(instrument));
  m_feeder.Release();
  EXPECT_TRUE(test::AsyncOperationEnds(instrument)) << "the search went on after the cancel";
  iAsyncOpStopped(instrument);
}

}  // namespace
}  // namespace instruments
