/*
 * Tests the screen on which a surveyor keys in a shot by hand, reached through
 * CCorvaneApp::TakeBacksightPointShot with an instrument whose values are keyed in. The mask given
 * to KeyIn says which values are wanted, and so which fields can be edited. Buttons beside the
 * fields switch the form a value is typed in, while the shot that comes back holds an angle to the
 * right, a zenith angle and a slope distance. The chosen forms are remembered from one shot to the
 * next, so a test that depends on a form checks or sets it before typing.
 */
#include "corvane/frame/application.h"
#include "framework/angles.h"
#include "framework/run_memory.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kManualShot{1859};
constexpr ControlId kDistanceButton{563};
constexpr ControlId kDistance{354};
constexpr ControlId kVerticalButton{561};
constexpr ControlId kVertical{344};
constexpr ControlId kHorizontalButton{565};
constexpr ControlId kHorizontal{564};
constexpr TextId kNotGreater{5878};

class ManualShot : public testing::Test {
 protected:
  ManualShot() {
    instrument.SetCaps(InstCaps::KeyedIn);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
  }

  /// Takes a shot to a backsight point, as the station setup does, with the manual instrument: the script keys it in,
  /// and the shot is given after OK.
  std::optional<CShotData> KeyIn(std::uint32_t wanted, const test::Surveyor::Script& script) {
    CShotData shot(wanted);
    surveyor.Expect(kManualShot, script);
    // A cancelled screen makes the call fail, which the tests see as an empty optional rather than
    // a shot with unset values.
    return CCorvaneApp::TakeBacksightPointShot(kUnset, kUnset, shot) ? std::optional(shot) : std::nullopt;
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(ManualShot, AnglesAloneLeaveTheDistanceOut) {
  const std::optional<CShotData> shot = KeyIn(kShotAngles, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kDistance));
    EXPECT_FALSE(surveyor.IsEnabled(kDistanceButton));
    // The click doesn't lead to the vertical distance here: that form needs a distance to be
    // turned into an angle, and none is wanted.
    surveyor.Click(kVerticalButton);
    EXPECT_EQ(surveyor.Text(kVerticalButton), "Zenith angle");
    surveyor.Type(kHorizontal, "30");
    surveyor.Type(kVertical, "95");
    surveyor.Ok();
  });
  ASSERT_TRUE(shot);
  EXPECT_DOUBLE_EQ(shot->m_horizontalAngle, DegreesToRadians(30));
  EXPECT_DOUBLE_EQ(shot->m_zenithAngle, DegreesToRadians(95));
  EXPECT_FALSE(IsSet(shot->m_slopeDistance));
}

TEST_F(ManualShot, AShotWithoutAHorizontalAngleIsTypedFromItsVerticalValue) {
  // A field can hold the keyboard focus only in an active window, and both the focus check and
  // TypeText below depend on it.
  surveyor.ActivateEachDialog();
  const std::optional<CShotData> shot = KeyIn(kShotZenithAngle | kShotDistances, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kHorizontal));
    EXPECT_TRUE(surveyor.HasFocus(kVertical));
    // Typed without naming a field, so the value arrives only if the focus starts on the vertical
    // field, the first one enabled.
    surveyor.TypeText("95");
    surveyor.Type(kDistance, "40");
    surveyor.Ok();
  });
  ASSERT_TRUE(shot);
  EXPECT_DOUBLE_EQ(shot->m_zenithAngle, DegreesToRadians(95));
  EXPECT_DOUBLE_EQ(shot->m_slopeDistance, 40);
}

TEST_F(ManualShot, TakesAnAngleLeftAndDistancesAndRemembersTheirForms) {
  const std::optional<CShotData> shot = KeyIn(kShotEverything, [&] {
    surveyor.Click(kHorizontalButton);
    EXPECT_EQ(surveyor.Text(kHorizontalButton), "Horizontal angle left");
    surveyor.Type(kHorizontal, "30");
    surveyor.Click(kVerticalButton);
    // Switching the vertical value to a distance has switched this one too, without a click on its
    // own button.
    EXPECT_EQ(surveyor.Text(kDistanceButton), "Horizontal distance");
    surveyor.Type(kVertical, "0");
    surveyor.Type(kDistance, "0.001");
    // The refusal leaves the screen open with its other fields filled, so only the distance is
    // typed again before the second OK.
    surveyor.ExpectMessage(kNotGreater);
    surveyor.Ok();
    surveyor.Type(kDistance, "10");
    surveyor.Picture("manual_shot");
    surveyor.Ok();
  });
  ASSERT_TRUE(shot);
  // 30 degrees to the left is 360 - 30 = 330 degrees to the right.
  EXPECT_NEAR(shot->m_horizontalAngle, DegreesToRadians(330), 1e-12);
  // No height difference over 10 m horizontally is a level sight: the zenith angle is 90 degrees
  // and the slope distance stays 10.
  EXPECT_DOUBLE_EQ(shot->m_zenithAngle, kHalfPi);
  EXPECT_DOUBLE_EQ(shot->m_slopeDistance, 10);

  KeyIn(kShotEverything, [&] {
    EXPECT_EQ(surveyor.Text(kHorizontalButton), "Horizontal angle left");
    EXPECT_EQ(surveyor.Text(kVerticalButton), "Vertical distance");
    EXPECT_EQ(surveyor.Text(kDistanceButton), "Horizontal distance");
    surveyor.Cancel();
  });
  // Without a distance the remembered vertical distance can't be used, so the zenith angle is
  // offered in its place.
  KeyIn(kShotAngles, [&] {
    EXPECT_EQ(surveyor.Text(kVerticalButton), "Zenith angle");
    surveyor.Cancel();
  });

  // They are kept for the run of the program only: the next run offers the first forms again.
  framework::ForgetRunMemory();
  KeyIn(kShotEverything, [&] {
    EXPECT_EQ(surveyor.Text(kHorizontalButton), "Horizontal angle right");
    EXPECT_EQ(surveyor.Text(kVerticalButton), "Zenith angle");
    EXPECT_EQ(surveyor.Text(kDistanceButton), "Slope distance");
    surveyor.Cancel();
  });
}

TEST_F(ManualShot, AVerticalDifferenceAndHorizontalDistanceGiveTheSlopeShot) {
  const std::optional<CShotData> shot = KeyIn(kShotEverything, [&] {
    // The form chosen last comes first.
    if (surveyor.Text(kVerticalButton) != "Vertical distance") surveyor.Click(kVerticalButton);
    surveyor.Type(kVertical, "-3");
    surveyor.Type(kDistance, "4");
    surveyor.Ok();
  });
  ASSERT_TRUE(shot);
  // 4 m across and 3 m down give a slope of 5 m. The sight falls below the horizon, so atan(3/4),
  // about 36.87 degrees, is added to 90.
  EXPECT_DOUBLE_EQ(shot->m_slopeDistance, 5);
  EXPECT_NEAR(shot->m_zenithAngle, kHalfPi + std::atan2(3, 4), 1e-12);
}

// A zenith angle is a reading of the vertical circle: -10° and 400°, which no circle reads, were handed on as the
// shot.
TEST_F(ManualShot, AZenithBeyondTheCircleIsRefused) {
  constexpr TextId kNotAValue{1321};
  // Angles are typed as degrees, then minutes and seconds after the point: 359.5959 is 359°59'59",
  // or 359 + 59/60 + 59/3600 degrees. A full 360 is taken and comes back as 0, while -0.0001, one
  // second below zero, is refused.
  const struct {
    const char* typed;
    double zenith;  // degrees; none where refused
  } cases[] = {{"359.5959", 359.99972222222222}, {"360", 0}, {"0", 0}, {"-10", -1}, {"-0.0001", -1}, {"400", -1}};
  for (const auto& [typed, zenith] : cases) {
    SCOPED_TRACE(typed);
    const bool refused = zenith < 0;
    const std::optional<CShotData> shot = KeyIn(kShotEverything, [&] {
      if (surveyor.Text(kVerticalButton) != "Zenith angle") surveyor.Click(kVerticalButton);
      surveyor.Type(kHorizontal, "30");
      surveyor.Type(kVertical, typed);
      surveyor.Type(kDistance, "10");
      if (refused) surveyor.ExpectMessage(kNotAValue);
      surveyor.Ok();
      if (refused) {
        EXPECT_TRUE(surveyor.IsOpen(kManualShot));
        // A refused value keeps the screen open, so it must be cancelled for KeyIn to return, and
        // then without a shot.
        surveyor.Cancel();
      }
    });
    ASSERT_EQ(shot.has_value(), !refused);
    if (shot) EXPECT_NEAR(shot->m_zenithAngle, DegreesToRadians(zenith), 1e-12);
  }
}

}  // namespace
}  // namespace corvane
