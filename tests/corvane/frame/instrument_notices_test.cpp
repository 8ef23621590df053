#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/messages.h"
#include "rtk/library/receiver_messages.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kBatteryLow{5460};
constexpr TextId kCriticalError{4715};

/// The program runs with a robotic instrument, whose notices reach it as they would from the library's worker.
class InstrumentNotices : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("North Road");
    instrument = std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Robotic);
  }

  void Notice(InstrumentEvent event, Param value = {}) {
    PostInstrumentMessage(event, value);
    test::Surveyor::Settle();
  }

  test::RunningProgram program;
  std::unique_ptr<test::ScriptedInstrument> instrument;
};

TEST_F(InstrumentNotices, AreToldWhenNoScreenTakesThem) {
  program.ExpectMessage(kBatteryLow);
  Notice(InstrumentEvent::BatteryLow);

  // A flip request turns an idle motorised instrument to the other face.
  Notice(InstrumentEvent::ChangeFaceKey);
  EXPECT_EQ(instrument->Count("FlipScope"), 1);
  instrument->SetCaps(InstCaps::CanTurn, 0);
  Notice(InstrumentEvent::ChangeFaceKey);
  EXPECT_EQ(instrument->Count("FlipScope"), 1);
}

TEST_F(InstrumentNotices, ACriticalErrorIsToldOnceInThirtySeconds) {
  const test::HeldClock clock;
  program.ExpectMessage(kCriticalError);
  Notice(InstrumentEvent::CriticalError);
  clock.Advance(10s);
  Notice(InstrumentEvent::CriticalError);  // not told again
  clock.Advance(21s);
  program.ExpectMessage(kCriticalError);
  Notice(InstrumentEvent::CriticalError);
}

TEST_F(InstrumentNotices, TheInstrumentsOwnTargetTypeWins) {
  CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  ASSERT_TRUE(targets.SelectTargetOfType(TargetTypes::Reflectorless));
  // The notice says reflectorless, but the instrument measures to a prism.
  instrument->Change([](test::ScriptedState& state) { state.m_targetType = TargetTypes::Prism; });
  Notice(InstrumentEvent::EdmTypeChanged, Param(TargetTypes::Reflectorless));
  ASSERT_TRUE(targets.GetCurrent());
  EXPECT_EQ(targets.GetCurrent()->m_nType, TargetTypes::Prism);
}

TEST_F(InstrumentNotices, TheReceiversWarningsAreToldAndADroppedLinkMayBeDialledAgain) {
  program.ExpectMessage(TextId{7425});
  rtk::PostAutoMessage(rtk::ReceiverEvent::TechnologyNotice);
  test::Surveyor::Settle();

  program.ExpectMessage(TextId{7456}, DialogResult::No);
  rtk::PostAutoMessage(rtk::ReceiverEvent::LinkStateNotice);
  test::Surveyor::Settle();
  rtk::CancelDelayedAutoMessage(rtk::ReceiverEvent::LinkStateNotice);
}

}  // namespace
}  // namespace corvane
