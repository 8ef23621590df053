#include "corvane/controls/instrument_hot_keys.h"
#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"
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
#include "support/window_pauses.h"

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

// The laser pointer belongs to the total station, which the levelling mode may use too: only a GNSS survey goes
// without.
TEST_F(InstrumentNotices, EveryScreenOutsideAGnssSurveySwitchesTheLaserPointer) {
  constexpr ControlId kAlignmentListCommand{32777};
  constexpr DialogId kAlignmentList{2050};
  instrument->SetCaps(InstCaps::LaserPointer);
  OperatingMode& mode = GetSettings().m_general.operatingMode;
  const OperatingMode before = mode;
  for (const auto& [surveyMode, offered] :
       {std::pair{OperatingMode::Levelling, true}, {OperatingMode::Conventional, true}, {OperatingMode::Gnss, false}}) {
    mode = surveyMode;
    program.Expect(kAlignmentList, [&] {
      const bool shown = program.Find(framework::kIdLaserPointer) != nullptr;
      EXPECT_EQ(shown, offered) << static_cast<int>(surveyMode);
      if (shown) {
        program.Click(framework::kIdLaserPointer);
        EXPECT_EQ(instrument->State().m_status.m_laserPointer, SwitchState::On) << static_cast<int>(surveyMode);
        program.Click(framework::kIdLaserPointer);
        EXPECT_EQ(instrument->State().m_status.m_laserPointer, SwitchState::Off) << static_cast<int>(surveyMode);
      }
      program.CloseWindow();
    });
    program.RunCommand(kAlignmentListCommand);
  }
  mode = before;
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

// A robotic Sokkia tells of the target type it was sent while it searches for its prism. The program's question for
// the type the instrument holds went out in the middle of the search, and the two could take each other's answers: the
// search failing though the prism was found, or the target changing to one that the instrument was not set to.
TEST(InstrumentNoticesOfASokkiaRobotic, ATargetTypeToldDuringASearchKeepsThePrismAndLetsTheSearchFindIt) {
  const ::test::FastClock clock{20};
  ::test::RunningProgram program;
  program.StartWithNewJob("North Road");
  ::test::WiredInstrument wire(instruments::brand::kSokkiaRobotic);
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  const QByteArray ack("\x06");
  const auto framed = [](const char* command) {
    return instruments::FrameRoboticCommand(command, true, true).toLatin1();
  };
  for (const QByteArray& command : {QByteArray("*R\r\n"), QByteArray("*ST0\r\n"), QByteArray("Xa\r\n"), framed("/C 0"),
                                    QByteArray("*/PA 0,1,6.0000,6.0000,63,\r\n"), framed("*/PA 2,1,6.0000,6.0000")}) {
    wire.On(command, ack);
  }
  wire.On("A\r\n", "A,SRX,1.0,ABC,42,D5\r\n");
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  wire.On("C\r\n", instruments::FrameRoboticCommand("C,2,", true, false).toLatin1());
  // The instrument takes the search at once and tells when it has found the prism.
  wire.On(framed("*SJ000000"), ack);
  ASSERT_TRUE(::test::Eventually([&] { return iSmartDetect(wire); })) << "the instrument never connected";
  CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  ASSERT_TRUE(targets.SelectTargetOfType(TargetTypes::Prism));

  ASSERT_TRUE(iSearch(wire));
  ASSERT_TRUE(wire.WaitFor(framed("*SJ000000"))) << "the search never started";
  PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(TargetTypes::Prism));
  ::test::Surveyor::Settle();
  const QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.endsWith(framed("*SJ000000"))) << "only the search went to the instrument: " << sent.toStdString();
  ASSERT_TRUE(targets.GetCurrent());
  EXPECT_EQ(targets.GetCurrent()->m_nType, TargetTypes::Prism);

  wire.Send("OK\r\n");
  ::test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the prism was found";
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
  using RealClock = ::test::WindowPauses::RealClock;
  ::test::WindowPauses pauses;
  std::optional<RealClock::time_point> asked;
  std::optional<RealClock::time_point> told;
  program.ExpectMessage("data link has dropped", [&] {
    pauses.Start();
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
  pauses.Stop();
  ASSERT_TRUE(asked && told);
  const auto limit =
      std::chrono::duration_cast<RealClock::duration>(platform::Clock::RealTime(rtk::CSocketPort::kConnectTimeout));
  EXPECT_GE(*told - *asked, limit) << "the refusal waits for the link to give up";
  // A stall of the whole process delays the refusal as it delays the dial, and is not counted against it.
  EXPECT_LT(pauses.Running(*asked, *told), limit + std::chrono::seconds(2))
      << "the refusal is told once the link has given up";
  // A window held by the dial would pause for all of it.
  EXPECT_LT(pauses.Longest(*asked, *told), limit / 2) << "the window served its events while the link was dialled";
}

}  // namespace
}  // namespace corvane
