#include <QTimer>

#include "corvane/controls/instrument_hot_keys.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/datalink/socket_port.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/running_program.h"
#include "support/rtk/loopback.h"
#include "support/rtk/test_receiver.h"
#include "support/test_kit.h"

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
    instrument = std::make_unique<::test::ScriptedInstrument>(::test::ScriptedInstrument::Kind::Robotic);
  }

  void Notice(InstrumentEvent event, Param value = {}) {
    PostInstrumentMessage(event, value);
    ::test::Surveyor::Settle();
  }

  ::test::RunningProgram program;
  std::unique_ptr<::test::ScriptedInstrument> instrument;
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
  const ::test::HeldClock clock;
  clock.Advance(31s);  // past the quiet time of any critical error reported before this test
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
  instrument->Change([](::test::ScriptedState& state) { state.m_targetType = TargetTypes::Prism; });
  Notice(InstrumentEvent::EdmTypeChanged, Param(TargetTypes::Reflectorless));
  ASSERT_TRUE(targets.GetCurrent());
  EXPECT_EQ(targets.GetCurrent()->m_nType, TargetTypes::Prism);
}

// A motorised Aspect tells the type it was last given when its settings are confirmed; before any target was set up
// for it that is no type at all, which made the program add a target of no type to the surveyor's list.
TEST(InstrumentNoticesOfAnAspect, SettingsConfirmedBeforeItWasGivenATargetLeaveTheTargetsAsTheyWere) {
  constexpr instruments::DialogId kSettingsScreen{148};
  ::test::RunningProgram program;
  program.StartWithNewJob("North Road");
  const ::test::WiredInstrument wire(instruments::brand::kAspect10, instruments::aspect::kMotorised);
  const CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  const CSmartTarget* current = targets.GetCurrent();
  const auto count = std::ranges::distance(targets.Targets());

  program.Expect(kSettingsScreen, [&] { program.Ok(); });
  RunHotKeyAction(HotKeyAction::InstrumentSettings);
  ::test::Surveyor::Settle();

  EXPECT_EQ(std::ranges::distance(targets.Targets()), count);
  EXPECT_TRUE(std::ranges::none_of(targets.Targets(),
                                   [](const CSmartTarget* target) { return target->m_nType == TargetTypes::Unknown; }));
  EXPECT_EQ(targets.GetCurrent(), current);
}

TEST_F(InstrumentNotices, TheReceiversWarningsAreToldAndADroppedLinkMayBeDialledAgain) {
  program.ExpectMessage(TextId{7425});
  rtk::PostAutoMessage(rtk::ReceiverEvent::TechnologyNotice);
  ::test::Surveyor::Settle();

  program.ExpectMessage(TextId{7456}, DialogResult::No);
  rtk::PostAutoMessage(rtk::ReceiverEvent::LinkStateNotice);
  ::test::Surveyor::Settle();
  rtk::CancelDelayedAutoMessage(rtk::ReceiverEvent::LinkStateNotice);
}

/// A receiver that dials its data link again as the maker's receivers do: by connecting the link.
class DiallingReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 56;
  using TestReceiver::TestReceiver;
  ~DiallingReceiver() override { HangUpLinks(); }
  DiallingReceiver(const DiallingReceiver&) = delete;
  DiallingReceiver& operator=(const DiallingReceiver&) = delete;

  rtkReceiverError DialCurrentModem(RTKMODEM_SELECTION /*link*/) override {
    rtk::CRtkDataModem* link = GetDataModem();
    return link ? link->Connect() : rtkReceiverError::NoModemSelected;
  }
};

/// The program with a receiver whose data link is the data collector's network connection to a caster that never
/// answers: a port on the loopback address whose queue is full.
class ReceiverLinkNotices : public rtk::test::ReceiverLibraryTest {
 protected:
  ReceiverLinkNotices() {
    JoinReceiverBrand(DiallingReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<DiallingReceiver>(name); });
  }
  ~ReceiverLinkNotices() override { LeaveReceiverBrand(DiallingReceiver::kBrand); }

  void SetUp() override {
    program.StartWithNewJob("North Road");  // which starts the receiver library, told to the program's window
    ASSERT_TRUE(Add("Rover", DiallingReceiver::kBrand));
    ASSERT_NE(rtkSetActiveInstrument("Rover"), nullptr);
    auto* rover = dynamic_cast<DiallingReceiver*>(rtk::ReceiverLibrary().FindRegisteredReceiver("Rover"));
    ASSERT_NE(rover, nullptr);
    ASSERT_EQ(rover->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
    rtk::CRtkDataModem* link = rover->GetDataModem();
    ASSERT_NE(link, nullptr);
    std::ignore = link->SetFeatureText(enumRtkDataModemFeature::ServerAddress, "127.0.0.1");
    std::ignore = link->SetFeatureChoice(enumRtkDataModemFeature::ServerPort, silent.Port());
  }

  const rtk::test::UnansweringLoopbackPort silent;
  ::test::RunningProgram program;
};

TEST_F(ReceiverLinkNotices, DiallingADroppedLinkAgainKeepsTheWindowServingUntilTheRefusalIsTold) {
  using RealClock = std::chrono::steady_clock;
  std::vector<RealClock::time_point> ticks;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(RealClock::now()); });
  std::optional<RealClock::time_point> asked;
  std::optional<RealClock::time_point> told;
  program.ExpectMessage("data link has dropped", [&] {
    timer.start(std::chrono::milliseconds(10));
    asked = RealClock::now();
    program.Answer(DialogResult::Yes);
  });
  program.ExpectMessage("did not respond", [&] {
    told = RealClock::now();
    program.Press(Qt::Key_Return);
  });
  rtk::PostAutoMessage(rtk::ReceiverEvent::LinkStateNotice);
  // Told once: the notice's repeat a second later is another test's. It is taken back before the clock runs fast,
  // where the repeat would come sooner than a loaded machine may show the first notice.
  rtk::CancelDelayedAutoMessage(rtk::ReceiverEvent::LinkStateNotice);
  // The link gives a caster that never answers its 30 seconds, which take three here: long enough that a window held
  // by the dial stands out from the pauses of a loaded machine.
  const ::test::FastClock fast(10);
  ::test::Surveyor::Settle();
  timer.stop();
  ASSERT_TRUE(asked && told);
  const auto limit =
      std::chrono::duration_cast<RealClock::duration>(platform::Clock::RealTime(rtk::CSocketPort::kConnectTimeout));
  EXPECT_GE(*told - *asked, limit) << "the refusal waits for the link to give up";
  EXPECT_LT(*told - *asked, limit + std::chrono::seconds(2)) << "the refusal is told once the link has given up";
  // The window's longest pause between asking and telling; one held by the dial would pause for all of it.
  auto longestGap = RealClock::duration::zero();
  RealClock::time_point last = *asked;
  for (const RealClock::time_point tick : ticks) {
    if (tick > *told) break;
    longestGap = std::max(longestGap, tick - last);
    last = tick;
  }
  longestGap = std::max(longestGap, *told - last);
  EXPECT_LT(longestGap, limit / 2) << "the window served its events while the link was dialled";
}

}  // namespace
}  // namespace corvane
