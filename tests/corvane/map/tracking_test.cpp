/*
 * Checks the tracking map from its arithmetic up to a scripted robotic instrument. The first tests
 * call the motion, recentring and staleness functions directly. FedTrackMap then replaces the
 * source with a queue, so that the drawing, the guidance text and the compass arrow can be checked
 * without an instrument. The TrackingInstrument tests use the real CTrackMapCtrl, where the source
 * is chosen before tracking starts and positions arrive while the map is repainted. Settings, the
 * map view state and the controller compass are shared by the whole program, so tests reset or
 * restore those they depend on.
 */
#include "corvane/map/tracking.h"

#include <deque>
#include <set>

#include <QTimer>

#include "corvane/format/angle_format.h"
#include "corvane/format/controller_compass.h"
#include "corvane/format/distance_format.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/compass.h"
#include "framework/ui/dialog_shared.h"
#include "instruments/instruments.h"
#include "map_fixture.h"
#include "rtk/drivers/nmea/nmea_sentences.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Builds the state after two good updates. The Shift between the two Accept calls makes room for
// the second position while keeping the first, and the given interval between their times is what
// the speed is worked out from.
TrackedPositions TwoUpdates(const CLocation& from, const CLocation& to, platform::Clock::duration apart) {
  TrackedPositions positions;
  const auto start = platform::Clock::now();
  positions.Accept(from, start);
  positions.Shift();
  positions.Accept(to, start + apart);
  positions.failedUpdates = 0;
  return positions;
}

TEST(Tracking, PredictsWhereAMovingPositionWillBeInFiveSeconds) {
  const Motion motion = ComputeMotion(TwoUpdates({0, 0}, {0, 2}, 1000ms), TrackSource::Instrument);
  ASSERT_TRUE(motion.IsMoving());
  EXPECT_DOUBLE_EQ(motion.speed, 2.0);
  // Two metres north in one second is 2 m/s, so five seconds on from (0, 2) the position is at 2 +
  // 5 * 2 = 12.
  EXPECT_THAT(motion.predicted, IsAt({0, 12, kUnset}, 1e-9));

  // Five centimetres are too little to count as moving with an instrument, and half a metre is too
  // little with a position receiver.
  EXPECT_FALSE(ComputeMotion(TwoUpdates({0, 0}, {0, 0.05}, 1000ms), TrackSource::Instrument).IsMoving());
  EXPECT_FALSE(ComputeMotion(TwoUpdates({0, 0}, {0, 0.5}, 1000ms), TrackSource::PositionReceiver).IsMoving())
      << "a position receiver must move a metre";
  // 0.08 along and 0.08 up make a slope distance of 0.113. That counts as moving, so the limit for
  // an instrument lies between 0.05 and 0.113.
  EXPECT_TRUE(ComputeMotion(TwoUpdates({0, 0, 0}, {0, 0.08, 0.08}, 1000ms), TrackSource::Instrument).IsMoving())
      << "the slope distance counts";
}

TEST(Tracking, RecentresOnlyWhenThePositionLeavesTheInnerPartOfTheView) {
  // The window is given as west, east, north, south. For this view of 100 by 100 the inner part
  // starts 10 in from the edge: 10 and 90 still belong to it, while 9.9 and 95 do not.
  EXPECT_FALSE(NeedsRecentring({50, 50}, 0, 100, 100, 0));
  EXPECT_FALSE(NeedsRecentring({10, 90}, 0, 100, 100, 0)) << "on the inner edge";
  EXPECT_TRUE(NeedsRecentring({9.9, 50}, 0, 100, 100, 0));
  EXPECT_TRUE(NeedsRecentring({50, 95}, 0, 100, 100, 0));
  // A null position has no place to centre on, so it never asks for a move.
  EXPECT_FALSE(NeedsRecentring(CLocation::InitNull(), 0, 100, 100, 0));
}

TEST(Tracking, StaysStaleFromTheFirstFailedUpdate) {
  TrackedPositions positions;
  ++positions.failedUpdates;
  EXPECT_TRUE(positions.IsStale());
  positions.fallback = {5, 5};
  // No position has been accepted yet, so the fallback is what gets shown.
  EXPECT_THAT(positions.Shown(), IsAt({5, 5, kUnset}));
}

/// A tracking map that takes its positions from the test.
class FedTrackMap : public CTrackMapCtrl {
 public:
  // The source is fixed here, so these tests can start tracking without calling ChooseSource.
  FedTrackMap() { SetSourceKind(TrackSource::Instrument); }
  std::deque<CLocation> m_feed;
  /// The solution as an NMEA receiver's reader keeps it after these sentences.
  void Receive(const std::vector<QString>& sentences) {
    // A reference to the map's own receiver data, so the motion stays from one call to the next
    // until a later sentence overwrites it.
    rtk::CRtkPositionOutputData& position = ReceiverPosition();
    position.m_error = rtk::rtkReceiverError::Ok;
    for (const QString& text : sentences) {
      const std::optional<rtk::NmeaSentence> sentence = rtk::RecogniseNmeaSentence(text);
      // A failed ASSERT leaves this function only; the test that called it carries on.
      ASSERT_TRUE(sentence.has_value()) << text.toStdString();
      rtk::ReadMotion(*sentence, position);
    }
  }

 protected:
  bool StartSource() override { return true; }
  void StopSource() override {}
  // Hands over one queued position per call, opening the update before the position is accepted.
  // An empty queue returns false, meaning that nothing new has come.
  bool PollSource() override {
    if (m_feed.empty()) return false;
    BeginUpdate();
    AcceptPosition(m_feed.front());
    m_feed.pop_front();
    return true;
  }
};

using TrackingMap = test_map::MapTest;

TEST_F(TrackingMap, DrawsTheMovingPositionAndFollowsItOutOfTheView) {
  m_job.AddPoint("1", {0, 0, 0});
  FedTrackMap map;
  test_map::Show(map);
  map.ZoomToExtents({-50, 50, 50, -50});
  ASSERT_TRUE(map.StartTracking());
  // Two positions for two repaints, because a direction and a speed need a previous position as
  // well as a current one.
  map.m_feed = {{10, 10}, {12, 10}};
  map.repaint();
  map.repaint();
  const QImage picture = test_map::PictureOf(map, "map_tracking");
  // A square of 16 by 16 pixels centred on the newest position, (12, 10).
  EXPECT_TRUE(test_map::HasInk(picture, QRect(map.GetView().WorldToDevice(12, 10) - QPoint(8, 8), QSize(16, 16))));
  EXPECT_TRUE(test_map::HasInk(picture, QRect(4, 360, 120, 30))) << "the direction and speed at the foot";

  GetMapViewState().following = true;
  // The view spans -50 to 50, so its inner part ends at 40 and an east of 48 forces a move. The
  // new window runs from -2 to 98.
  map.m_feed = {{48, 10}};
  map.repaint();
  const WorldWindow window = map.GetView().GetWindow();
  EXPECT_NEAR((window.west + window.east) / 2, 48, 1e-9) << "recentred on the position";
  EXPECT_NEAR(window.Width(), 100, 1e-9) << "at the same scale";
  map.StopTracking();
  EXPECT_FALSE(map.IsTracking());
}

TEST_F(TrackingMap, InGnssModeTheLineAtTheFootGivesTheReceiversOwnCourseAndSpeed) {
  // The mode is kept and put back at the end because the settings outlive this test. The checks
  // between are EXPECTs, which do not leave the test early.
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  FedTrackMap map;
  // Directions in a Motion are counted from east, so a quarter turn is north, which the text shows
  // as the azimuth 0. A speed of 1 m/s reads as 3.60 km/h.
  const Motion north{.direction = kHalfPi, .distance = 1, .speed = 1};
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  EXPECT_EQ(map.GetGuidanceText(north), "0°00'00\" @ 3.60 km/h") << "no solution yet: the computed pair";
  // In the RMC sentence 010.0 is the speed in knots and 090.0 the course: 10 * 1.852 = 18.52 km/h.
  map.Receive({"$GPRMC,123519,A,4807.038,N,01131.000,E,010.0,090.0,230394,003.1,W"});
  EXPECT_EQ(map.GetGuidanceText(north), "90°00'00\" @ 18.52 km/h") << "due east at ten knots";
  // The speed comes from the knots field: 5 * 1.852 = 9.26, where the sentence's own rounded km/h
  // field would have given 9.30.
  map.Receive({"$GPVTG,315.0,T,312.0,M,005.0,N,009.3,K"});
  EXPECT_EQ(map.GetGuidanceText(north), "315°00'00\" @ 9.26 km/h") << "north-west at five knots";
  // The receiver's course and speed are still held by the map, so the return to the computed pair
  // comes from the mode alone.
  GetSettings().m_general.operatingMode = OperatingMode::ConventionalOnly;
  EXPECT_EQ(map.GetGuidanceText(north), "0°00'00\" @ 3.60 km/h") << "only a GNSS survey takes the receiver's";
  GetSettings().m_general.operatingMode = mode;
}

TEST_F(TrackingMap, TheLineToTheTargetEndsInAnArrowHeadAtTheTarget) {
  m_job.AddPoint("1", {0, 0, 0});
  FedTrackMap map;
  test_map::Show(map);
  map.ZoomToExtents({-50, 50, 50, -50});
  ASSERT_TRUE(map.StartTracking());
  map.SetTarget({30, 10});
  // The same place twice, so the surveyor stands still. The line to the target runs level from -10
  // to 30 and is halfway at 10.
  map.m_feed = {{-10, 10}, {-10, 10}};
  map.repaint();
  map.repaint();
  // Converted to a format without transparency, so that a pixel can be compared directly with an
  // opaque white.
  const QImage picture = test_map::PictureOf(map, "map_tracking_target").convertToFormat(QImage::Format_RGB32);
  // The head is wider than the line: ink two pixels beside the line at its end, and none there halfway along it.
  const auto inkBeside = [&](double east) {
    const QPoint on = map.GetView().WorldToDevice(east, 10);
    // Looks at the five columns that end at the given place, in the rows three above and three
    // below it. The line arrives from the west, so the head lies on that side of the target.
    int count = 0;
    for (int x = on.x() - 4; x <= on.x(); ++x) {
      for (const int y : {on.y() - 3, on.y() + 3}) count += picture.pixel(x, y) != qRgb(255, 255, 255);
    }
    return count;
  };
  EXPECT_GT(inkBeside(30), 0) << "the head at the target";
  EXPECT_EQ(inkBeside(10), 0) << "the line alone halfway";
  map.StopTracking();
}

/// Points due east, and reads so from the first reading on.
class EastCompass final : public framework::CDataCollectorCompass {
 public:
  void Reset() override {}
  bool Open() override { return m_open = true; }
  bool Read() override {
    // A compass heading is counted from north, so the quarter turn that means north in a Motion is
    // east here.
    m_heading = kHalfPi;
    return true;
  }
  bool SetMode(std::int32_t) override { return true; }
  bool SetCorrection(double) override { return true; }
};

/// How many yellow pixels, the fill of the position arrow, lie within the rectangle.
int CountArrowFill(const QImage& picture, const QRect& rect) {
  const QImage area = picture.copy(rect).convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) count += area.pixel(x, y) == qRgb(255, 255, 0);
  }
  return count;
}

// A surveyor who stands still is an icon, unless the compass says which way he faces: then the arrow points that way.
TEST_F(TrackingMap, WithTheCompassAStandingSurveyorIsAnArrowAlongItsHeading) {
  m_job.AddPoint("1", {0, 0, 0});
  EastCompass compass;
  // Runs the same scene with or without the compass and returns the yellow pixels in the western
  // and the eastern half of a square of 32 by 32 around the position. The compass and its setting
  // are in place before the map is made, and both are withdrawn after tracking stops, so that no
  // later map reads a compass that has gone out of scope.
  const auto standing = [&](bool withCompass) {
    SetControllerCompass(withCompass ? &compass : nullptr);
    GetSettings().m_compass.enabled = withCompass;
    FedTrackMap map;
    test_map::Show(map);
    map.ZoomToExtents({-50, 50, 50, -50});
    EXPECT_TRUE(map.StartTracking());
    // Two equal positions give no motion, so an arrow in the picture can have come only from the
    // compass.
    map.m_feed = {{10, 10}, {10, 10}};
    map.repaint();
    map.repaint();
    const QImage picture = test_map::PictureOf(map, withCompass ? "map_tracking_compass" : "map_tracking_standing");
    map.StopTracking();
    GetSettings().m_compass.enabled = false;
    SetControllerCompass(nullptr);
    const QPoint at = map.GetView().WorldToDevice(10, 10);
    return std::pair(CountArrowFill(picture, QRect(at.x() - 16, at.y() - 16, 16, 32)),
                     CountArrowFill(picture, QRect(at.x(), at.y() - 16, 16, 32)));
  };
  const auto [behindWithout, aheadWithout] = standing(false);
  EXPECT_EQ(behindWithout + aheadWithout, 0) << "an icon, not the arrow";
  const auto [behind, ahead] = standing(true);
  EXPECT_GT(ahead + behind, 0) << "the arrow";
}

/// Stands on point 1 with point 2, north of it, as the backsight.
void OccupyOneFacingTwo(StationJob& job) {
  job.AddPoint("1", {1000, 1000, 10});
  job.AddPoint("2", {1000, 1100, 10});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1", "2");
}

TEST(TrackingInstrument, FollowsThePrismAndTurnsToATap) {
  // The view state is shared by all maps of the program, so it is reset to leave out what earlier
  // tests set.
  GetMapViewState() = {};
  // Declared before the job and the map, so that it is destroyed after them.
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  StationJob job;
  OccupyOneFacingTwo(job);
  instrument.Change([](test::ScriptedState& state) {
    // The prism is a quarter turn clockwise from the backsight and 50 away. The backsight is
    // north, so the prism is due east of the station, at (1050, 1000).
    state.m_target = test::Sighting{.m_circle = StationJob::kBacksightCircle + kHalfPi, .m_distance = 50};
    state.m_pointing = *state.m_target;
    state.m_locked = true;
  });
  CTrackMapCtrl map;
  // Chosen with the instrument already present and the station set up. Tracking starts from the
  // source picked here.
  map.ChooseSource();
  ASSERT_EQ(map.GetSourceKind(), TrackSource::Instrument);
  test_map::Show(map, {400, 400}, /*withTools=*/true);
  map.ZoomToExtents({900, 1100, 1100, 900});
  ASSERT_TRUE(map.StartTracking());
  // Readings come in while the map repaints, so the condition itself repaints until a position is
  // there.
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
    map.repaint();
    return map.GetPositions().current.HasPosition();
  }));
  EXPECT_NEAR(map.GetPositions().current.x, 1050, 0.1) << "a quarter turn clockwise from the backsight to the north";
  EXPECT_NEAR(map.GetPositions().current.y, 1000, 0.1);
  EXPECT_EQ(map.GetGuidanceText({}), "Standing") << "no survey buttons";
  // Gathers the icon numbers over four repaints. The icon alternates between two symbols, and a
  // set keeps each once, whichever of them comes first.
  const auto symbols = [&] {
    std::set<int> shown;
    for (int paint = 0; paint < 4; ++paint) {
      map.repaint();
      if (map.GetPositionIcon()) shown.insert(map.GetPositionIcon()->number);
    }
    return shown;
  };
  EXPECT_EQ(symbols(), (std::set<int>{20687, 20688})) << "standing, blinking, with a prism";
  // Takes a stored reflectorless target if there is one. Otherwise the second half adds one named
  // Wall and selects it.
  ASSERT_TRUE(job.GetCurrentSetup().SelectStoredTarget(TargetTypes::Reflectorless) ||
              job.GetCurrentSetup().GetTargetStore().SelectTarget(
                  &job.GetCurrentSetup().GetTargetStore().AddTarget({"Wall", TargetTypes::Reflectorless}), true));
  EXPECT_EQ(symbols(), (std::set<int>{20980, 20955})) << "without a reflector a symbol of its own";
  ASSERT_TRUE(job.GetCurrentSetup().SelectStoredTarget(TargetTypes::Prism));
  map.SetSurveyButtons(true);
  const CShotData& shot = map.GetCurrentShot();
  // With the survey buttons shown, the text becomes the reduced horizontal angle, zenith angle and
  // slope distance of the current shot, in that order.
  EXPECT_EQ(map.GetGuidanceText({}), FormatAngleDefault(shot.m_reducedHorizontalAngle) + " " +
                                         FormatAngleDefault(shot.m_reducedZenithAngle) + " " +
                                         FormatDistance(shot.m_reducedSlopeDistance, {.withUnit = true}))
      << "the instrument's readings in place of the motion";
  map.SetSurveyButtons(false);

  const double before = instrument.State().m_pointing.m_circle;
  // The command turns the next tap into a turn of the instrument, so it has to be sent again
  // before the second tap further down.
  map.SendCommand(platform::ControlId{33116});
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.GetView().WorldToDevice(1000, 900));
  test::Surveyor::Settle();
  // The instrument pointed east and the tapped place is due south, a quarter turn clockwise.
  // mod2PI keeps the difference valid when the circle passes zero.
  EXPECT_NEAR(mod2PI(instrument.State().m_pointing.m_circle - before), kHalfPi, 0.01) << "on to the south";

  // A turn that the instrument answers with an error is not heard as made.
  instrument.Change([](test::ScriptedState& state) { state.m_refusesTurns = true; });
  // The next turn is tried only once the current shot has a horizontal angle.
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
    map.repaint();
    return IsSet(map.GetCurrentShot().m_horizontalAngle);
  }));
  // Starts listening here, so sounds from the successful turn above are not counted.
  const test::SoundRecorder heard;
  map.SendCommand(platform::ControlId{33116});
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.GetView().WorldToDevice(1080, 1000));
  test::Surveyor::Settle();
  // The first turn and the refused one: the instrument was asked both times, and the error is its
  // answer to the second.
  EXPECT_EQ(instrument.Count("TurnTo"), 2);
  EXPECT_THAT(heard.sounds, testing::ElementsAre(FeedbackSound::Error));
  map.StopTracking();
}

TEST(TrackingInstrument, ATurnWaitsForABusyInstrumentAndIsCancelledWithTheWait) {
  constexpr platform::DialogId kCancelDialog{15036};
  GetMapViewState() = {};
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  StationJob job;
  OccupyOneFacingTwo(job);
  instrument.Change([](test::ScriptedState& state) {
    state.m_target = test::Sighting{.m_circle = StationJob::kBacksightCircle, .m_distance = 50};
    state.m_pointing = *state.m_target;
    // Keeps the measurement started below from finishing, so the instrument stays busy when the
    // turn is asked for.
    state.m_holding = true;
  });
  CTrackMapCtrl map;
  map.ChooseSource();
  test_map::Show(map, {400, 400}, /*withTools=*/true);
  map.ZoomToExtents({900, 1100, 1100, 900});
  ASSERT_TRUE(iShotAsync(instrument, kShotEverything)) << "a measurement that does not end";

  test::Surveyor surveyor;
  QString shownText;
  int ticks = 0;
  QTimer cancel;
  // TurnToTappedPoint does not return while its dialog is open, so the dialog has to be answered
  // from a timer. The text is read before the dialog is cancelled, as it cannot be read once that
  // has closed. Without a dialog, 500 ticks of 10 ms end the wait after about five seconds.
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    const auto& open = framework::CDialogCEShared::GetDialogStack();
    if (!open.empty() && open.back()->GetLayoutId() == kCancelDialog) {
      shownText = surveyor.Text(platform::ControlId{15037});
      surveyor.Cancel();
    } else if (++ticks > 500) {
      iCancelWait(instrument);  // no dialog came: end the wait so that the test fails instead of hanging
    }
  });
  cancel.start(std::chrono::milliseconds(10));
  const double before = instrument.State().m_pointing.m_circle;
  // False means that the turn was not made. The tapped place is due south while the instrument
  // points north, so a turn would have changed the circle by half a circle.
  EXPECT_FALSE(map.TurnToTappedPoint(map.GetView().WorldToDevice(1000, 900)));
  cancel.stop();
  EXPECT_EQ(shownText, "Waiting for the instrument to finish");
  EXPECT_EQ(instrument.State().m_pointing.m_circle, before) << "not turned";
  iCancelWait(instrument);
}

TEST(TrackingInstrument, TracksThePrismInTheFastDistanceModeAndPutsTheSurveyorsModeBack) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  // The laser pointer is switched on as a capability before the station is set up, because it
  // decides which target the tracking uses.
  instrument.Change([](test::ScriptedState& state) { state.m_caps[instruments::InstCaps::LaserPointer] = 1; });
  StationJob job;
  OccupyOneFacingTwo(job);
  // A reflectorless target is selected first, so that the change to the prism can be seen when
  // tracking starts.
  ASSERT_TRUE(job.GetCurrentSetup().SelectStoredTarget(TargetTypes::Reflectorless));

  CTrackMapCtrl map;
  map.ChooseSource();
  ASSERT_TRUE(map.StartTracking());
  EXPECT_EQ(instrument.State().m_edmMode.m_name, "Tracking");
  EXPECT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Prism) << "the laser pointer's rule";
  map.StopTracking();
  // Stopping gives back the distance mode that starting had replaced, so StopTracking has to
  // follow StartTracking.
  EXPECT_EQ(instrument.State().m_edmMode.m_name, "Standard");
}

}  // namespace
}  // namespace corvane
