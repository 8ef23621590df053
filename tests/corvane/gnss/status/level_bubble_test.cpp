#include "corvane/gnss/ui/status/level_bubble.h"

#include <cmath>

#include "corvane/gnss/status/gps_status_texts.h"
#include "corvane/gnss/ui/status/level_bubble_calib.h"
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

TEST(LevelBubbleCalibrationAge, CountsDownToTheLimitAndUpAfterIt) {
  struct Case {
    int days;
    int minutes;
    bool expired;
    QString text;
  };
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
  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::BubbleLevel && s_hasBubble ? 1 : 0;
  }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    std::ignore = TestReceiver::ReturnGpsPosition(position);
    position.m_tilt = {0.01, 0.002};
    return rtkReceiverError::Ok;
  }
  bool ToggleElectronLevelBubble(bool on) override { return on; }
  bool ElectronicLevelBubbleGetInfo(int& ageLimit, int& age, int& method, int& fourth) override {
    ageLimit = 2;
    age = 2879;
    method = 3;
    fourth = s_fourthReading;
    return true;
  }

  static inline bool s_hasBubble = true;
  static inline int s_fourthReading = 29;
};

class LevelBubble : public rtk::test::ActiveReceiverTest<BubbleReceiver> {
 protected:
  LevelBubble() {
    BubbleReceiver::s_hasBubble = true;
    BubbleReceiver::s_fourthReading = 29;
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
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
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return IsSet(bubble.GetTiltX()); }));
    EXPECT_NEAR(bubble.GetTiltX(), 0.63662, 1e-5);  // 0.01 rad in gon
    EXPECT_FALSE(surveyor.IsVisible(kCalibrate));
    surveyor.Picture("gnss_level_bubble");
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(RunLevelBubbleForMeasurement(status, position), DialogResult::Ok);
  EXPECT_DOUBLE_EQ(position.m_tilt[0], 0.01);
}

TEST_F(LevelBubble, TheCalibrationShowsHowLongItHoldsAndWarnsOfDrift) {
  // The bubble from its menu entry opens the calibration, from the receiver's readings of it.
  const auto calibrate = [&](const ::test::Surveyor::Script& script) {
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
  surveyor.ExpectMessage(kNoSuchFunction);
  RunLevelBubble();
  CRtkPositionOutputData position;
  EXPECT_EQ(RunLevelBubbleForMeasurement({}, position), DialogResult::Ok);
  EXPECT_FALSE(surveyor.IsOpen(kBubbleLayout));
}

}  // namespace
}  // namespace corvane
