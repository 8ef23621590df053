#include <cmath>

#include "framework/angles.h"
#include "level_screens_kit.h"
#include "support/instruments/scripted_instrument.h"

namespace corvane::test_levelling {
namespace {

constexpr ControlId kTurnToTurningPoint{2713};
constexpr ControlId kHeightOfInstrument{2709};

// A total station levels by its zenith angles: a backsight 30 m away 1° above the horizontal reads the staff
// equivalent -30 sin 1° = -0.523572, and a foresight as far 1° below reads +0.523572. From BM1 at 100.000 the
// collimation is 99.476428 and the turning point lies 2 × 0.523572 lower, at 98.952856. Each sight is pointed on
// face 1 and face 2, and each pointing is preceded by one that finds the instrument's face.
TEST_F(LevelScreensTest, ATotalStationLevelsThroughBothFaces) {
  test::ScriptedInstrument totalStation;
  GetSettings().m_level.levelSequence = false;
  OpenLoop();
  const double up = DegreesToRadians(1);
  const auto pointing = [&](double circle, double zenith) {
    totalStation.QueueShot({.m_circle = circle, .m_zenith = zenith, .m_distance = 30});  // finds the face
    totalStation.QueueShot({.m_circle = circle, .m_zenith = zenith, .m_distance = 30});
  };
  // The backsight behind, the foresight ahead; face 2 turns the circle by half a turn.
  pointing(0, kHalfPi - up);
  pointing(kPi, 3 * kHalfPi + up);
  pointing(kPi, kHalfPi + up);
  pointing(0, 3 * kHalfPi - up);

  ObserveTheOpenLoop([&] {
    surveyor.Expect(kShotsPrompt, [&] {
      for (int press = 0; press < 4; ++press) surveyor.Click(kMeasure);
    });
    surveyor.Expect(kResultWithBacksight, [&] {
      EXPECT_EQ(surveyor.Text(kHeightOfInstrument), "99.476");
      EXPECT_EQ(surveyor.Text(kElevationText), "98.953 m");
      surveyor.Click(kStore);
    });
    surveyor.Click(kTurnToTurningPoint);
    surveyor.Cancel();
  });
  EXPECT_NEAR(Loop().m_currentElevation, 100 - 60 * std::sin(up), 1e-6);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordLevelingObservation>().size(), 2u);
}

}  // namespace
}  // namespace corvane::test_levelling
