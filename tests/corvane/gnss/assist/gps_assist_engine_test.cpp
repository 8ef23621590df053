/*
 * Checks how the assist engine pairs instrument samples with GNSS readings, fits the instrument's
 * grid to the pairs and draws its status, screen values and turning angles from them. FakeAssist
 * stands in for the receiver and for the conditions the engine asks about; Track queues a reading
 * and then hands over the instrument sample, during which the engine fetches that reading. A
 * reading is paired one call after it arrived, so n good readings give n - 1 pairs, an offset that
 * runs through the expected counts. The instrument's coordinates are the reading's metres plus
 * constant shifts, so the right result of a fit is known beforehand.
 */
#include "corvane/gnss/assist/gps_assist_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "corvane/document/job_companion.h"
#include "corvane/gnss/assist/gps_assist_job.h"
#include "corvane/settings/settings.h"
#include "geodesy/positions.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using geodesy::ToRadians;

constexpr double kEarthRadius = 6371000;
constexpr double kCentreLatitude = ToRadians(50);
constexpr double kCentreLongitude = ToRadians(10);
/// The instrument's grid lies this far from the receiver's metres about the centre, and this far below.
constexpr double kGridNorth = 5000;
constexpr double kGridEast = 3000;
// A reading at the default height of 100 therefore goes with an instrument elevation of 50.
constexpr double kElevationBelowHeight = 50;

/// The receiver's answer to one read.
struct Reading {
  // Tests name just the members they care about and leave the others at values good enough for the
  // engine. Designated initialisers must follow the order of declaration, so moving a member
  // breaks the calls that use them.
  double north = 0;  ///< metres north of the centre
  double east = 0;
  std::uint32_t tick = 0;
  int satellites = 8;
  double pdop = 1.5;
  double height = 100;
};

/// An engine whose receiver gives the readings queued for it, with an instrument that has auto-lock until told.
class FakeAssist : public GpsAssistEngine {
 public:
  // Takes the next queued reading and reports false when there is none, which the engine answers
  // with -1. A reading is used up by one call, so a test has to queue as many as the engine will
  // fetch.
  bool RefreshGnssPosition() override {
    if (readings.empty()) return false;
    const Reading reading = readings.front();
    readings.pop_front();
    m_position.InitData();
    m_position.m_error = rtkReceiverError::Ok;
    m_position.m_solutionType = SolutionType::Fixed;
    // Metres become radians on a sphere: 10 m north is 10 / 6371000, about 1.57e-6. A parallel at
    // 50 degrees is shorter than the equator by the cosine, about 0.643, so eastings are divided
    // by that as well.
    m_position.m_position = {kCentreLatitude + reading.north / kEarthRadius,
                             kCentreLongitude + reading.east / (kEarthRadius * std::cos(kCentreLatitude)),
                             reading.height};
    m_position.m_timeStamp = reading.tick;
    m_position.m_satellitesUsed = reading.satellites;
    m_position.m_pdop = reading.pdop;
    return true;
  }

  /// An instrument sample at the spot of the reading, on the instrument's grid, with the reading arriving then.
  int Track(const Reading& reading, double northError = 0, bool isShot = false) {
    // The reading has to be in the queue before the call, since the engine fetches it from inside.
    // northError moves the instrument's side alone, which gives the pair a disagreement of known
    // size.
    readings.push_back(reading);
    return AddGpsAssistPointPair(kGridNorth + reading.north + northError, kGridEast + reading.east,
                                 reading.height - kElevationBelowHeight, reading.tick, isShot);
  }

  std::deque<Reading> readings;
  // These four answer the overrides below. Their defaults let the engine collect: no calibration
  // of the job's own, an instrument with auto-lock, a GNSS survey and an open receiver.
  bool calibrationInForce = false;
  bool autoLock = true;
  bool gnssSurvey = true;
  bool receiverOpen = true;

 protected:
  bool IsJobCalibrationInForce() const override { return calibrationInForce; }
  bool IsInstrumentAutoLocked() const override { return autoLock; }
  bool IsGnssSurveyActive() const override { return gnssSurvey; }
  bool IsReceiverOpen() const override { return receiverOpen; }
};

/// Walks 2 m a step northwards on a bend, since points on a line give no inclined plane; one reading a second.
Reading Step(int i, int satellites = 8) {
  // Step(5), for example, lies 10 m north and 0.05 * 25 = 1.25 m east, at tick 6000.
  return {.north = 2.0 * i, .east = 0.05 * i * i, .tick = 1000u * (i + 1), .satellites = satellites};
}

TEST(GpsAssistEngine, PairsEachReadingOneCallLaterAndFitsTheInstrumentsGrid) {
  FakeAssist engine;
  EXPECT_EQ(engine.Track(Step(0)), 0);
  EXPECT_TRUE(engine.GetPairs().empty());
  EXPECT_EQ(engine.GetGnssSamples().size(), 1u);

  // With the first call that makes seven readings and six pairs; the reading of Step(6) is still
  // waiting for its partner.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(engine.Track(Step(i)), 0) << i;
  ASSERT_EQ(engine.GetPairs().size(), 6u);
  const auto& first = engine.GetPairs().front();
  EXPECT_EQ(first.m_calibration.name, "Cntrl Point #0");
  EXPECT_FALSE(IsSet(first.m_rotation));  // it set the origin
  EXPECT_TRUE(first.m_calibration.useVertical);
  EXPECT_EQ(engine.GetGoodPairCount(), 6);
  EXPECT_TRUE(engine.IsSolved());
  EXPECT_TRUE(engine.IsReady());

  // The newest pair was converted through the fit, which holds the shift between the two sensors.
  const auto& newest = engine.GetPairs().back();
  // The newest pair is that of Step(5), hence the 10 m north and 1.25 m east on top of the grid's
  // shifts.
  EXPECT_TRUE(newest.InSync);
  EXPECT_NEAR(newest.TransNorth, kGridNorth + 10, 0.01);
  EXPECT_NEAR(newest.TransEast, kGridEast + 1.25, 0.01);
  EXPECT_NEAR(newest.TransElev, 100 - kElevationBelowHeight, 0.01);

  // The sphere's local plane and the grid run the same way round: the rotations are near 0.
  EXPECT_NEAR(engine.ComputeMeanRotation(), 0, 0.01);
}

TEST(GpsAssistEngine, ReadingsThatAreNotNewerOrTooWeakAreIgnored) {
  FakeAssist engine;
  EXPECT_EQ(engine.Track(Step(0)), 0);
  Reading same = Step(1);
  // An equal tick counts as not newer, although the position has moved.
  same.tick = Step(0).tick;
  EXPECT_EQ(engine.Track(same), 0);
  Reading weak = Step(2);
  weak.pdop = 7.01;
  EXPECT_EQ(engine.Track(weak), 0);
  EXPECT_EQ(engine.GetGnssSamples().size(), 1u);
  EXPECT_EQ(engine.GetLastGnssTick(), weak.tick);  // a weak reading still counts as seen

  // The limit of 7.0 itself is still accepted, where 7.01 was refused. The two readings kept are
  // those of Step(0) and Step(3), which give one pair.
  Reading justGoodEnough = Step(3);
  justGoodEnough.pdop = 7.0;
  EXPECT_EQ(engine.Track(justGoodEnough), 0);
  EXPECT_EQ(engine.GetGnssSamples().size(), 2u);
  EXPECT_EQ(engine.GetPairs().size(), 1u);
}

TEST(GpsAssistEngine, NoPositionReadFailsTheCallButKeepsTheInstrumentSample) {
  FakeAssist engine;
  // No reading is queued, so the refresh fails. The instrument sample is kept all the same, for a
  // later reading to be matched with.
  EXPECT_EQ(engine.AddGpsAssistPointPair(1, 2, 3, 1000, false), -1);
  EXPECT_EQ(engine.GetInstrumentSamples().size(), 1u);
}

TEST(GpsAssistEngine, TheJobsOwnCalibrationTakesOver) {
  FakeAssist engine;
  engine.calibrationInForce = true;
  EXPECT_EQ(engine.Track(Step(0)), 0);
  EXPECT_EQ(engine.Track(Step(1)), 0);
  // With the job's calibration in force the calls succeed without storing anything, and
  // UpdateProjection reports success though there are no pairs to fit.
  EXPECT_TRUE(engine.GetInstrumentSamples().empty());
  EXPECT_TRUE(engine.GetGnssSamples().empty());
  EXPECT_TRUE(engine.UpdateProjection());
}

TEST(GpsAssistEngine, TheInstrumentPositionIsTakenAtTheReadingsTick) {
  struct Case {
    const char* what;
    std::uint32_t gnssTick;
    double north;
  };
  // Instrument samples at ticks 1000 (north 0) and 2000 (north 10).
  const Case cases[] = {
      {"between two samples", 1250, 2.5},
      {"on a sample", 2000, 10},
      {"before every sample", 500, 0},
  };
  for (const auto& c : cases) {
    FakeAssist engine;
    // The first reading is paired in the second call, when samples on both sides of its tick
    // exist. At tick 1250 it is a quarter of the way from 1000 to 2000, which gives a north of
    // 0.25 * 10 = 2.5. At tick 500 the first sample is taken as it is, without extrapolating.
    engine.readings.push_back({.tick = c.gnssTick});
    EXPECT_EQ(engine.AddGpsAssistPointPair(0, 0, 0, 1000, false), 0);
    engine.readings.push_back({.north = 40, .tick = 5000});  // makes the pair of the first reading
    EXPECT_EQ(engine.AddGpsAssistPointPair(10, 0, 0, 2000, false), 0);
    ASSERT_FALSE(engine.GetPairs().empty()) << c.what;
    EXPECT_DOUBLE_EQ(engine.GetPairs().front().North(), c.north) << c.what;
  }

  // Newer than every sample: the newest one.
  FakeAssist engine;
  engine.readings.push_back({.tick = 9000});
  EXPECT_EQ(engine.AddGpsAssistPointPair(0, 0, 0, 1000, false), 0);
  engine.readings.push_back({.north = 40, .tick = 9500});
  EXPECT_EQ(engine.AddGpsAssistPointPair(10, 0, 0, 2000, false), 0);
  ASSERT_EQ(engine.GetPairs().size(), 1u);
  EXPECT_DOUBLE_EQ(engine.GetPairs().front().North(), 10);
}

TEST(GpsAssistEngine, AShotPairsWithTheSampleBeforeItsOwn) {
  FakeAssist engine;
  // Tick 1500 is midway between the samples, so interpolation would give a north of 8. For a shot
  // the earlier sample is taken unchanged, hence 7.
  engine.readings.push_back({.tick = 1500});
  EXPECT_EQ(engine.AddGpsAssistPointPair(7, 0, 0, 1000, true), 0);
  engine.readings.push_back({.north = 5, .tick = 2500});
  EXPECT_EQ(engine.AddGpsAssistPointPair(9, 0, 0, 2000, true), 0);
  ASSERT_EQ(engine.GetPairs().size(), 1u);
  EXPECT_DOUBLE_EQ(engine.GetPairs().front().North(), 7);
}

TEST(GpsAssistEngine, NoMoreThanThreePairsInARowAtOneSpot) {
  FakeAssist engine;
  for (int i = 0; i < 5; ++i) {
    Reading still{.tick = 1000u * (i + 1)};
    (void)engine.Track(still);
  }
  // Five readings would give four pairs, but the fourth in a row at the spot is refused.
  EXPECT_EQ(engine.GetPairs().size(), 3u);
  // 0.6 m away is another spot.
  (void)engine.Track({.north = 0.6, .tick = 6000});
  (void)engine.Track({.north = 5, .tick = 7000});
  // The call with 0.6 m dealt with the last reading at the old spot, which was refused too. The
  // call with 5 m then paired the one at 0.6 m, the fourth pair to be kept.
  EXPECT_EQ(engine.GetPairs().size(), 4u);
  EXPECT_NEAR(engine.GetPairs().back().North() - kGridNorth, 0.6, 1e-9);
}

TEST(GpsAssistEngine, WeakHeightsAreForcedIntoTheFitOnlyUntilGoodOnesCome) {
  FakeAssist engine;
  for (int i = 0; i <= 3; ++i) (void)engine.Track(Step(i, 4));
  // None of the three pairs, read with 4 satellites, counts as good. The fit still needs a height,
  // so the first pair alone is made to give one.
  ASSERT_EQ(engine.GetPairs().size(), 3u);
  EXPECT_EQ(engine.GetGoodPairCount(), 0);
  EXPECT_TRUE(engine.IsVerticalForced());
  EXPECT_TRUE(engine.GetPairs()[0].m_calibration.useVertical);
  EXPECT_FALSE(engine.GetPairs()[1].m_calibration.useVertical);

  // The call for Step(4) still pairs the weak Step(3); the next two pair Step(4) and Step(5), read
  // with 9 satellites. These two good pairs end the forcing, and the first pair's height is taken
  // out of the fit again.
  for (int i = 4; i <= 6; ++i) (void)engine.Track(Step(i, 9));
  EXPECT_EQ(engine.GetGoodPairCount(), 2);
  EXPECT_FALSE(engine.IsVerticalForced());
  EXPECT_FALSE(engine.GetPairs()[0].m_calibration.useVertical);
}

TEST(GpsAssistEngine, ThePairsAreCheckedAgainstTheFitAfterTheFitsThin) {
  FakeAssist engine;
  for (int i = 0; i <= 20; ++i) ASSERT_EQ(engine.Track(Step(i)), 0) << i;
  // Twenty-one readings have given twenty pairs. The calls that follow make pairs 21 to 24, short
  // of the thirtieth, where the next fit would take the errors in.
  ASSERT_EQ(engine.GetAcceptedPairCount(), 20);

  // From the twentieth pair the fit is made at every tenth only, so these are measured against the fit as it stands.
  EXPECT_EQ(engine.Track(Step(21), 9.9), 0);
  EXPECT_EQ(engine.Track(Step(22)), 0);  // pairs the 9.9 m error
  EXPECT_TRUE(engine.GetPairs().back().InSync);
  // The limit lies between the two errors: 9.9 m passes and 10.1 m does not. The failure shows in
  // the call after this one, which makes the pair.
  EXPECT_EQ(engine.Track(Step(23), 10.1), 0);
  EXPECT_EQ(engine.Track(Step(24)), -1);  // pairs the 10.1 m error
  EXPECT_FALSE(engine.GetPairs().back().InSync);
  EXPECT_NEAR(engine.GetPairs().back().TransNorthDiff, 10.1, 0.01);
  EXPECT_EQ(engine.GetPairs().size(), 24u);  // it stays
}

TEST(GpsAssistEngine, PruningDropsTheWorstPairPastOneHundred) {
  FakeAssist engine;
  // One instrument position, that of Step(50), is 3 m off. Pair names count from 0, so it belongs
  // to the pair named #50, the one that has to go when the number of pairs passes 100.
  for (int i = 0; i <= 100; ++i) (void)engine.Track(Step(i), i == 50 ? 3 : 0);
  ASSERT_EQ(engine.GetPairs().size(), 100u);
  EXPECT_EQ(engine.GetInstrumentSamples().size(), 100u);
  for (const auto& pair : engine.GetPairs()) EXPECT_TRUE(IsSet(pair.m_residualMagnitude));

  (void)engine.Track(Step(101));
  (void)engine.Track(Step(102));
  ASSERT_EQ(engine.GetPairs().size(), 100u);
  for (const auto& pair : engine.GetPairs()) EXPECT_NE(pair.m_calibration.name, "Cntrl Point #50");
  // The samples are trimmed along with the pairs, so the lists do not grow with the length of the
  // survey.
  EXPECT_LE(engine.GetInstrumentSamples().size(), 101u);
  EXPECT_LE(engine.GetGnssSamples().size(), 101u);
}

TEST(GpsAssistEngine, TheDisagreementCounter) {
  FakeAssist engine;
  EXPECT_EQ(engine.CountGpsAssistChanges(), 1);  // no pairs: it only counts
  EXPECT_EQ(engine.CountGpsAssistChanges(), 2);

  for (int i = 0; i <= 3; ++i) (void)engine.Track(Step(i));
  // The calls above may have changed the counter, so it is set to 0 for the numbers that follow.
  engine.SetChangeCount(0);
  EXPECT_EQ(engine.CountGpsAssistChanges(), 1);  // the baseline
  EXPECT_EQ(engine.CountGpsAssistChanges(), 2);  // nothing moved
  (void)engine.Track(Step(4));
  // Both moved the same way, so only the count of this call is added; the successful call took one off.
  EXPECT_EQ(engine.CountGpsAssistChanges(), 2);

  engine.autoLock = false;
  // The returned value and the stored one part here: without auto-lock the call returns 100, while
  // the counter itself stands at 10.
  EXPECT_EQ(engine.CountGpsAssistChanges(), 100);
  EXPECT_EQ(engine.GetChangeCount(), 10);
}

TEST(GpsAssistEngine, AResetStartsCollectingAgainFromTheSameOrigin) {
  FakeAssist engine;
  for (int i = 0; i <= 4; ++i) (void)engine.Track(Step(i));
  ASSERT_TRUE(engine.ResetGpsAssist());
  EXPECT_TRUE(engine.GetPairs().empty());
  EXPECT_TRUE(engine.GetGnssSamples().empty());
  EXPECT_TRUE(engine.GetInstrumentSamples().empty());
  EXPECT_FALSE(engine.IsReady());
  EXPECT_EQ(engine.GetStatusCode(), -1);
  EXPECT_FALSE(IsSet(engine.GetMeanRotation()));

  // The origin stays, so the first pair after the reset, 10 m away from it, has a rotation.
  (void)engine.Track({.north = 10, .east = 10, .tick = 100000});
  (void)engine.Track({.north = 20, .east = 20, .tick = 101000});
  ASSERT_EQ(engine.GetPairs().size(), 1u);
  EXPECT_TRUE(IsSet(engine.GetPairs().front().m_rotation));
  EXPECT_NEAR(engine.GetPairs().front().m_rotation, 0, 0.01);
}

TEST(GpsAssistEngine, AJobOpenedOutsideTheGnssModeStartsTheAssistanceAfresh) {
  StationJob job;
  // The companion is registered for this test's span, so that reopening the job runs the reset on
  // the program's shared engine.
  const ScopedJobCompanion reset("gnss assistance", [](CCorvaneDoc&) { return std::make_unique<GpsAssistJobReset>(); });
  GeneralSettings& general = GetSettings().m_general;
  const OperatingMode before = general.operatingMode;
  for (const OperatingMode mode : {OperatingMode::Gnss, OperatingMode::Conventional}) {
    general.operatingMode = mode;
    // The 3 is a mark: it survives a job opened in the GNSS mode, and turns to 0 when the reset
    // has run.
    GetGpsAssist().SetChangeCount(3);
    job.Reopen();
    EXPECT_EQ(GetGpsAssist().GetChangeCount(), mode == OperatingMode::Gnss ? 3 : 0) << static_cast<int>(mode);
  }
  general.operatingMode = before;
}

TEST(GpsAssistEngine, TheStatusIsReadyAfterTheFifthPairOrWithTheJobsCalibration) {
  FakeAssist engine;
  for (int i = 0; i <= 4; ++i) (void)engine.Track(Step(i));
  // Five readings give four pairs, one short. The sixth reading completes the fifth pair and turns
  // the status to Ready.
  ASSERT_EQ(engine.GetAcceptedPairCount(), 4);
  AssistState state = engine.GetAssistStatus();
  EXPECT_EQ(state.code, AssistStatus::Collecting);
  EXPECT_FALSE(state.ready);
  EXPECT_FALSE(state.text.isEmpty());

  (void)engine.Track(Step(5));
  state = engine.GetAssistStatus();
  EXPECT_EQ(state.code, AssistStatus::Ready);
  EXPECT_TRUE(state.ready);
  EXPECT_EQ(engine.GetStatusCode(), 3);
  EXPECT_EQ(engine.GetStatusText(), state.text);

  // Five pairs are not enough by themselves: a closed receiver or the lack of a GNSS survey takes
  // the readiness away, although the pairs are still there.
  engine.receiverOpen = false;
  EXPECT_EQ(engine.GetAssistStatus().code, AssistStatus::NoReceiver);
  engine.receiverOpen = true;
  engine.gnssSurvey = false;
  EXPECT_EQ(engine.GetAssistStatus().code, AssistStatus::NoGnssSurvey);
  EXPECT_FALSE(engine.GetAssistStatus().ready);

  FakeAssist calibrated;
  // This engine has had no reading at all; the job's calibration takes the place of the pairs.
  calibrated.calibrationInForce = true;
  EXPECT_TRUE(calibrated.GetAssistStatus().ready);
}

TEST(GpsAssistEngine, TheStatusValuesWaitForTheFit) {
  FakeAssist engine;
  // The reading is queued but not tracked, so the call fetches it itself. Latitude needs no fit
  // and is filled in, while the values on the grid stay unset.
  engine.readings.push_back({.north = 10, .tick = 1000});
  const AssistStatusValues values = engine.GetAssistStatusValues();
  EXPECT_NEAR(values.latitude, kCentreLatitude + 10 / kEarthRadius, 1e-12);
  EXPECT_EQ(values.north, AssistStatusValues::kUnsetValue);
  EXPECT_EQ(values.readingByProjection, AssistStatusValues::kUnsetValue);
  EXPECT_EQ(values.readingByRotation, AssistStatusValues::kUnsetValue);
}

TEST(GpsAssistEngine, ATurnPointsWhereTheInstrumentWouldReadTheReceiver) {
  StationJob job;
  job.AddPoint("1", {kGridEast, kGridNorth, 100});
  job.Occupy("1");
  FakeAssist engine;
  // The station is the instrument's axis, not the mark on the ground, so the instrument height is
  // added to the point's 100. The pole stands 30 east and 40 north of it, 50 away, and the job's
  // own sight to it gives the expected angles.
  const CLocation station{kGridEast, kGridNorth, 100 + StationJob::kInstrumentHeight};
  const CLocation pole{kGridEast + 30, kGridNorth + 40, 103};
  const CShotData sight = job.Sight(pole, 0);
  constexpr double kFallbackZenith = 1.5;

  AssistTurn turn = engine.ComputeTurn(station, pole, kFallbackZenith);
  EXPECT_NEAR(turn.horizontalAngle, sight.m_horizontalAngle, 1e-9);
  EXPECT_DOUBLE_EQ(turn.zenith, kFallbackZenith);  // no search window asked for
  EXPECT_FALSE(turn.narrowSearchWindow);

  // With the search window and trusted heights the zenith points at the pole too.
  engine.SetSearchWindow(true);
  // The calibration in force is what makes the heights trusted in this engine, which has no pairs.
  engine.calibrationInForce = true;
  turn = engine.ComputeTurn(station, pole, kFallbackZenith);
  EXPECT_NEAR(turn.zenith, sight.m_zenithAngle, 1e-9);
  EXPECT_TRUE(turn.narrowSearchWindow);

  // Straight above the station there is no direction.
  turn = engine.ComputeTurn(station, {kGridEast, kGridNorth + 0.0005, 110}, kFallbackZenith);
  // Half a millimetre counts as no distance, so the angle is 0 and the zenith falls back, instead
  // of pointing along a direction that means nothing.
  EXPECT_EQ(turn.horizontalAngle, 0);
  EXPECT_DOUBLE_EQ(turn.zenith, kFallbackZenith);
}

TEST(GpsAssistEngine, ATurnBeforeTheFitIsRefused) {
  StationJob job;
  job.AddPoint("1", {kGridEast, kGridNorth, 100});
  job.Occupy("1");
  FakeAssist engine;
  // Readings are queued so that a missing position cannot be what stops the turn; without a single
  // pair there is no fit.
  for (int i = 1; i <= 3; ++i) engine.readings.push_back(Step(i));
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{4683});
  bool searched = false;
  engine.TurnToGnssPosition(1.5, [&] { searched = true; });
  EXPECT_FALSE(searched);
}

}  // namespace
}  // namespace corvane
