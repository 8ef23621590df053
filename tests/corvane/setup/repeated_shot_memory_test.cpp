/*
 * Feeds one memory a run of shots in which each call is judged by what the earlier ones left
 * behind, so their order matters. Yes at the prompt discards the shot and returns true, while No
 * keeps it and returns false.
 */
#include "corvane/setup/repeated_shot_memory.h"

#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kDiscardRepeatedShot{3900};

CShotData Shot(double circleSeconds, double distance) {
  CShotData shot;
  // A negative angle wraps into the circle: -10 seconds becomes 359°59'50", 20 seconds from the
  // shot at 10.
  shot.m_horizontalAngle = mod2PI(circleSeconds / 3600 * kPi / 180);
  shot.m_zenithAngle = kHalfPi;
  shot.m_slopeDistance = distance;
  return shot;
}

TEST(RepeatedShotMemory, AsksOnlyAboutARepeatFromTheSameStation) {
  test::Surveyor surveyor;
  RepeatedShotMemory memory;
  GetSettings().m_surveying.detectDupShots = true;
  EXPECT_FALSE(memory.IsDuplicateShot(Shot(-10, 100), "1", GetSettings()));

  // Within 30 seconds across the zero of the circle. A discarded shot is not the one to compare with.
  surveyor.ExpectMessage(kDiscardRepeatedShot, DialogResult::Yes);
  EXPECT_TRUE(memory.IsDuplicateShot(Shot(10, 100.1), "1", GetSettings()));
  // Lies 0.2 m from the kept 100 but only 0.1 m from the discarded 100.1, so a prompt here would
  // mean the wrong shot was remembered.
  EXPECT_FALSE(memory.IsDuplicateShot(Shot(10, 100.2), "1", GetSettings()));
  EXPECT_FALSE(memory.IsDuplicateShot(Shot(45, 100.2), "1", GetSettings()));
  EXPECT_FALSE(memory.IsDuplicateShot(Shot(45, 100.2), "2", GetSettings()));

  surveyor.ExpectMessage(kDiscardRepeatedShot, DialogResult::No);
  EXPECT_FALSE(memory.IsDuplicateShot(Shot(45, kUnset), "2", GetSettings()));

  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  EXPECT_FALSE(memory.IsDuplicateShot(Shot(45, kUnset), "2", GetSettings()));
}

}  // namespace
}  // namespace corvane
