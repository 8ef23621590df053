/*
 * Checks that the levelling method depends on the operating mode and the active instrument, not
 * just on the stored setting.
 */
#include "corvane/format/levelling_method.h"

#include "corvane/settings/settings.h"
#include "support/instruments/scripted_instrument.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(LevellingMethod, FollowsTheActiveInstrument) {
  LevelSettings& level = GetSettings().m_level;
  level.method = LevelMethod::SingleWire;
  level.levelSequence = true;

  test::InstrumentLibrary library;
  ASSERT_TRUE(iSetActiveInstrument(iGetDefaultInstrumentName(), false));
  // SingleWire is stored, but counts only once the mode is Levelling.
  EXPECT_EQ(GetLevellingMethod(GetSettings()), LevelMethod::ThreeWire);
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  EXPECT_EQ(GetLevellingMethod(GetSettings()), LevelMethod::SingleWire);

  const test::ScriptedInstrument totalStation;
  // Creating the total station is enough to change the answer; no setting is assigned in between.
  EXPECT_EQ(GetLevellingMethod(GetSettings()), LevelMethod::TrigonometricAlternating);
  EXPECT_EQ(GetLevellingMethodName(level.method), "Trigonometric");
}

}  // namespace
}  // namespace corvane
