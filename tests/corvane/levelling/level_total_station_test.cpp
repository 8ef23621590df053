#include <cmath>

#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "level_screens_kit.h"
#include "support/instruments/scripted_instrument.h"

namespace corvane::test_levelling {
namespace {

constexpr ControlId kTurnToTurningPoint{2713};
constexpr ControlId kHeightOfInstrument{2709};
constexpr TextId kAimAtTarget{4371};
constexpr TextId kAimAtBacksight{3091};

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
      EXPECT_EQ(surveyor.Text(kHeightOfInstrument), "99.4764");  // between the last decimals: one more
      EXPECT_EQ(surveyor.Text(kElevationText), "98.953 m");
      surveyor.Click(kStore);
    });
    surveyor.Click(kTurnToTurningPoint);
    surveyor.Cancel();
  });
  EXPECT_NEAR(Loop().m_currentElevation, 100 - 60 * std::sin(up), 1e-6);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordLevelingObservation>().size(), 2u);
}

// A servo total station that takes a reading on the wrong face is turned over and reads again, where one without a
// servo leaves that to the surveyor.
TEST_F(LevelScreensTest, AServoTotalStationReadingOnTheWrongFaceIsTurnedOver) {
  test::ScriptedInstrument totalStation(test::ScriptedInstrument::Kind::Servo);
  GetSettings().m_level.levelSequence = false;
  OpenLoop();
  const double up = DegreesToRadians(1);
  const auto measure = [&](double circle, double zenith) {
    totalStation.AimAt({.m_circle = circle, .m_zenith = zenith, .m_distance = 30});
    surveyor.Click(kMeasure);
  };
  ObserveTheOpenLoop([&] {
    surveyor.Expect(kShotsPrompt, [&] {
      // The backsight's face 1 is found on face 1, but the telescope has been turned over when it is read.
      totalStation.QueueShot({.m_circle = 0, .m_zenith = kHalfPi - up, .m_distance = 30});
      totalStation.QueueShot({.m_circle = kPi, .m_zenith = 3 * kHalfPi + up, .m_distance = 30});
      measure(0, kHalfPi - up);
      measure(kPi, 3 * kHalfPi + up);
      measure(kPi, kHalfPi + up);
      measure(0, 3 * kHalfPi - up);
    });
    surveyor.Expect(kResultWithBacksight, [&] {
      EXPECT_EQ(surveyor.Text(kHeightOfInstrument), "99.4764");  // between the last decimals: one more
      surveyor.Click(kStore);
    });
    surveyor.Click(kTurnToTurningPoint);
    surveyor.Cancel();
  });
  // A turn over after each of the four readings, and one for the reading on the wrong face.
  EXPECT_EQ(totalStation.Count("FlipScope"), 5);
  EXPECT_NEAR(Loop().m_currentElevation, 100 - 60 * std::sin(up), 1e-6);
}

// In the alternating order (backsight, foresight, foresight, backsight) a servo total station found pointing elsewhere
// for the backsight's face 2 is turned to it: once it got there the surveyor is asked to aim at the target, and when
// it did not, warned to aim at the backsight.
TEST_F(LevelScreensTest, ATurnToTheSecondFaceOfTheBacksightIsToldByWhetherItWasMade) {
  test::ScriptedInstrument totalStation(test::ScriptedInstrument::Kind::Servo);
  GetSettings().m_level.levelSequence = true;
  OpenLoop();
  const double up = DegreesToRadians(1);
  const test::Sighting backsightFace2{.m_circle = kPi, .m_zenith = 3 * kHalfPi + up, .m_distance = 30};
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "turned");
    totalStation.Change([&](test::ScriptedState& state) {
      state.m_refusesTurns = refused;
      state.m_commands.clear();
    });
    const auto measure = [&](const test::Sighting& sighting) {
      totalStation.AimAt(sighting);
      surveyor.Click(kMeasure);
    };
    ObserveTheOpenLoop([&] {
      surveyor.Expect(kShotsPrompt, [&] {
        measure({.m_circle = 0, .m_zenith = kHalfPi - up, .m_distance = 30});
        measure({.m_circle = kPi, .m_zenith = kHalfPi + up, .m_distance = 30});
        // The run's first foresight face 2 is checked against a backsight face 2 that this order reads last.
        if (!refused) surveyor.ExpectMessage(TextId{5301});
        measure({.m_circle = 0, .m_zenith = 3 * kHalfPi - up, .m_distance = 30});
        surveyor.ExpectMessage(framework::LoadResourceString(refused ? kAimAtBacksight : kAimAtTarget), [&] {
          EXPECT_NEAR(totalStation.State().m_pointing.m_circle, refused ? kPi + 0.35 : kPi, 1e-9);
          totalStation.AimAt(backsightFace2);  // by hand, where the instrument did not turn
          surveyor.Answer(DialogResult::Ok);
        });
        // Face 2, but 20 degrees to the side of the backsight and 5 degrees below it.
        measure({.m_circle = kPi + 0.35, .m_zenith = backsightFace2.m_zenith + 0.09, .m_distance = 30});
      });
      surveyor.Expect(kResultWithBacksight, [&] {
        surveyor.ExpectMessage(TextId{4096}, DialogResult::Yes);
        surveyor.Cancel();
      });
      surveyor.Click(kTurnToTurningPoint);
      surveyor.Cancel();
    });
    EXPECT_EQ(totalStation.Count("TurnTo"), 1);
  }
}

}  // namespace
}  // namespace corvane::test_levelling
