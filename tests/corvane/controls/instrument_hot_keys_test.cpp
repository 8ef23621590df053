#include "corvane/controls/instrument_hot_keys.h"

#include "instruments/capabilities.h"
#include "support/instruments/scripted_instrument.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Kind = test::ScriptedInstrument::Kind;

TEST(InstrumentHotKeys, StopOnlyWhatCanSearchAndTrack) {
  test::Surveyor surveyor;
  {
    test::ScriptedInstrument robotic(Kind::Robotic);
    RunHotKeyAction(HotKeyAction::Stop);
    EXPECT_EQ(robotic.Count("Stop"), 1);
  }
  test::ScriptedInstrument mechanical(Kind::Mechanical);
  RunHotKeyAction(HotKeyAction::Stop);
  EXPECT_EQ(mechanical.Count("Stop"), 0) << "nothing to stop: only the error sound";
}

TEST(InstrumentHotKeys, AnInstrumentThatConnectsByItselfNeitherSearchesNorStopsWithoutItsLink) {
  test::Surveyor surveyor;
  test::ScriptedInstrument robotic(Kind::Robotic);
  robotic.SetCaps(instruments::InstCaps::SmartConnection);
  robotic.SetCaps(instruments::InstCaps{76});
  robotic.Change([](test::ScriptedState& state) { state.m_reachable = false; });
  RunHotKeyAction(HotKeyAction::SearchWhenIdle);
  EXPECT_EQ(robotic.Count("Search"), 0);
  RunHotKeyAction(HotKeyAction::Stop);
  EXPECT_EQ(robotic.Count("Stop"), 0);
}

}  // namespace
}  // namespace corvane
