/*
 * Checks the level bubble screen, the calibration screen behind it and the text for the
 * calibration's age. A simulated receiver answers from static members, which the tests change
 * before or while a screen is open. The screen takes up a new tilt only with a later reading, so
 * the scripts wait for the value before they check what is drawn. Each script is registered with
 * the surveyor before the call that opens its screen, and results handed back are checked after
 * that call returns.
 */
#include "corvane/gnss/ui/status/level_bubble.h"

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

#include "corvane/gnss/status/gps_status_texts.h"
#include "corvane/gnss/ui/status/level_bubble_calib.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kBubbleLayout{4074};
constexpr DialogId kCalibrationLayout{1930};
constexpr ControlId kCalibrate{2588};
constexpr ControlId kAgeState{2558};
constexpr ControlId kTimeLeft{2559};
constexpr ControlId kWarning{2542};
constexpr TextId kNoSuchFunction{5499};
constexpr ControlId kLevelText{1199};
constexpr TextId kNotLevel{7720};
constexpr TextId kCalibrationRunOut{7731};

TEST(LevelBubbleCalibrationAge, CountsDownToTheLimitAndUpAfterIt) {
  struct Case {
    int days;
    int minutes;
    bool expired;
    QString text;
  };
  // The limit is in days and the age in minutes: 2 days are 2880 minutes, so at 2879 one is left.
  // At 1500 minutes a limit of 1440 is passed by 60, shown as 1 h 0 min. An age equal to the limit
  // has not expired yet. For 3 days, 4320 - 60 = 4260 minutes are 2 days and 23 hours.
  for (const Case& c : {Case{2, 2879, false, "1 min"}, Case{1, 1500, true, "1 h 0 min"}, Case{1, 1440, false, "0 min"},
                        Case{3, 60, false, "2 days 23 h 0 min"}}) {
    const CalibrationAge age = DescribeCalibrationAge(c.days, c.minutes);
    EXPECT_EQ(age.expired, c.expired) << c.days << " days, " << c.minutes << " min";
    EXPECT_EQ(age.text, c.text);
  }
}

/// A receiver with a level bubble, tilted as a test says.
class BubbleReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 54;
  /// The state of the bubble's calibration that this receiver reports: it has run out.
  static constexpr int kRunOut = 4;
  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::BubbleLevel && s_hasBubble ? 1 : 0;
  }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    // The base class fills in the whole position first, and only the tilt is then replaced by the
    // one the test has set.
    std::ignore = TestReceiver::ReturnGpsPosition(position);
    // Tilt takes the same lock, so a reading cannot combine the x of one tilt with the y of
    // another.
    const std::scoped_lock lock(s_lock);
    position.m_tilt = s_tilt;
    return rtkReceiverError::Ok;
  }
  bool ToggleElectronLevelBubble(bool on) override { return on; }
  bool ElectronicLevelBubbleCalibStatus(RxLevelBubbleCalibStatus& status) override {
    status = RxLevelBubbleCalibStatus{kRunOut};
    return true;
  }
  // A limit of 2 days and an age of 2879 minutes leave the 1 min that the calibration screen must
  // show. The last reading decides on the drift warning: it stays hidden at 29 and appears at 30.
  bool ElectronicLevelBubbleGetInfo(int& ageLimit, int& age, int& method, int& fourth) override {
    ageLimit = 2;
    age = 2879;
    method = 3;
    fourth = s_fourthReading;
    return true;
  }

  static void Tilt(double x, double y) {
    const std::scoped_lock lock(s_lock);
    s_tilt = {x, y};
  }

  // These are static so that a test can set them without holding the receiver object. They outlive
  // a test, so the fixture's constructor puts the values back.
  static inline bool s_hasBubble = true;
  static inline int s_fourthReading = 29;
  static inline std::mutex s_lock;
  static inline std::array<double, 2> s_tilt{0.01, 0.002};  // radians
};

class LevelBubble : public rtk::test::ActiveReceiverTest<BubbleReceiver> {
 protected:
  LevelBubble() {
    BubbleReceiver::s_hasBubble = true;
    BubbleReceiver::s_fourthReading = 29;
    BubbleReceiver::Tilt(0.01, 0.002);
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    // The faster clock shortens the waiting for readings; the destructor returns it to 1 so that
    // later tests are not affected.
    Clock::SetSpeed(25);
  }
  ~LevelBubble() override { Clock::SetSpeed(1); }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(LevelBubble, OverAMeasurementEnterAcceptsAndHandsBackTheLatestPosition) {
  CRtkStatusOutputData status;
  CRtkPositionOutputData position;
  surveyor.Expect(kBubbleLayout, [&] {
    const auto& bubble = dynamic_cast<const CCvLevelBubble&>(surveyor.Front());
    // The tilt is unset until the first reading has arrived.
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return IsSet(bubble.GetTiltX()); }));
    EXPECT_NEAR(bubble.GetTiltX(), 0.63662, 1e-5);  // 0.01 rad in gon
    // Opened for a measurement, the screen does not offer the calibration; the menu entry does.
    EXPECT_FALSE(surveyor.IsVisible(kCalibrate));
    surveyor.Picture("gnss_level_bubble");
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(RunLevelBubbleForMeasurement(status, position), DialogResult::Ok);
  // The position handed back keeps the receiver's radians, although the screen shows gon.
  EXPECT_DOUBLE_EQ(position.m_tilt[0], 0.01);
}

TEST_F(LevelBubble, ThePoleIsLevelWithinFiveSixthsOfAGonAndKeepsItsColourUpToSevenSixths) {
  struct Reading {
    double x, y;  // gon
    bool level;
    bool levelVial;
    // For the second reading, 1.0 / (5/6) = 1.2, times 20 pixels is 24 to the left. The centre is
    // then at x = 28, and the 32-pixel square around it starts at x = 12.
    QRect bubble;  // in the 105-pixel picture
  };
  // Worked by hand: the bubble lies m / (5/6) times the scale radius from the centre (52, 52), away from the tilt's
  // direction; the radius is 20 pixels while the vial is level, else 6 to 10 growing with the tilt.
  const Reading readings[] = {
      {0.63662, 0.12732, true, true, {22, 38, 32, 32}},  // 15.3 px at 258.7 degrees
      {1.0, 0, false, true, {12, 36, 32, 32}},           // between the limits the level colour stays
      {1.90986, 0, false, false, {22, 44, 16, 16}},      // 22.9 px left, radius 10
      {1.0, 0, false, false, {32, 44, 16, 16}},          // and the colour of being out of level stays too
  };
  surveyor.Expect(kBubbleLayout, [&] {
    const auto& dialog = dynamic_cast<const CCvLevelBubble&>(surveyor.Front());
    // The order of the readings matters: 1.0 gon comes twice with the same tilt, and only the
    // reading before it decides which colour stays.
    for (const Reading& reading : readings) {
      SCOPED_TRACE(reading.x);
      BubbleReceiver::Tilt(reading.x * std::numbers::pi / 200, reading.y * std::numbers::pi / 200);
      // Waiting for x alone is enough, because each reading's x differs from the one before, and
      // the first reading equals the tilt that the fixture has set.
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return std::abs(dialog.GetTiltX() - reading.x) < 1e-4; }));
      const C3dLevelBubbleCtrl& bubble = dialog.GetBubble();
      EXPECT_EQ(bubble.IsLevel(), reading.level);
      EXPECT_EQ(bubble.ShowsLevelVial(), reading.levelVial);
      EXPECT_EQ(bubble.BubblePlace(), reading.bubble);
      ::test::Surveyor::Settle();
      // The text follows the strict level limit and not the vial's colour. Being out of level goes
      // before the notice that the calibration has run out, which this receiver reports
      // throughout.
      EXPECT_EQ(surveyor.Text(kLevelText), LoadResourceString(reading.level ? kCalibrationRunOut : kNotLevel));
    }
    surveyor.Cancel();
  });
  RunLevelBubble();
}

TEST_F(LevelBubble, TheCalibrationShowsHowLongItHoldsAndWarnsOfDrift) {
  // The bubble from its menu entry opens the calibration, from the receiver's readings of it.
  const auto calibrate = [&](const ::test::Surveyor::Script& script) {
    // The calibration is expected inside the bubble's script, before the click that opens it. The
    // script passed in must close the calibration itself, after which the bubble screen is
    // cancelled here.
    surveyor.Expect(kBubbleLayout, [&] {
      surveyor.Expect(kCalibrationLayout, script);
      surveyor.Click(kCalibrate);
      surveyor.Cancel();
    });
    RunLevelBubble();
  };
  calibrate([&] {
    EXPECT_EQ(surveyor.Text(kAgeState), "The calibration is good for another");
    EXPECT_EQ(surveyor.Text(kTimeLeft), "1 min");
    EXPECT_FALSE(surveyor.IsVisible(kWarning));
    surveyor.Picture("gnss_level_bubble_calibration");
    surveyor.Cancel();
  });

  BubbleReceiver::s_fourthReading = 30;
  calibrate([&] {
    EXPECT_TRUE(surveyor.IsVisible(kWarning));
    EXPECT_TRUE(dynamic_cast<const CLevelBubbleCalib&>(surveyor.Front()).IsRotation())
        << "the last calibration turned the pole";
    surveyor.Cancel();
  });
}

TEST_F(LevelBubble, AReceiverWithoutABubbleRefusesTheMenuAndPassesTheMeasurement) {
  BubbleReceiver::s_hasBubble = false;
  // From the menu a missing bubble is answered with a message. Before a measurement it counts as
  // accepted, without a screen, so that the measurement can go on.
  surveyor.ExpectMessage(kNoSuchFunction);
  RunLevelBubble();
  CRtkPositionOutputData position;
  EXPECT_EQ(RunLevelBubbleForMeasurement({}, position), DialogResult::Ok);
  EXPECT_FALSE(surveyor.IsOpen(kBubbleLayout));
}

}  // namespace
}  // namespace corvane
