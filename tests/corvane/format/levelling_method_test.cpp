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
  EXPECT_EQ(GetLevellingMethod(), LevelMethod::ThreeWire);
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  EXPECT_EQ(GetLevellingMethod(), LevelMethod::SingleWire);

  const test::ScriptedInstrument totalStation;
  EXPECT_EQ(GetLevellingMethod(), LevelMethod::TrigonometricAlternating);
  EXPECT_EQ(GetLevellingMethodName(), "Trigonometric");
}

}  // namespace
}  // namespace corvane
