// The remote control with a real driver: a Marlin on its cable, through the packet link that the test plays.

#include "corvane/robotic/ui/remote_control.h"
#include "corvane/settings/settings.h"
#include "instruments/drivers/marlin_fakes.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace instruments::marlin_fakes;
using instruments::FIMessage;

constexpr ControlId kEdmModeButton{1224};
constexpr DialogId kRemoteControl{1887};
constexpr int kFirstModeCommand = 1001;

/// Answers as the instrument does, and reports the instrument mode that it is set to in its next data.
void ReportSetModes(FakeMarlin& marlin) {
  marlin.m_instrument = [answer = marlin.m_instrument](FakeMarlin& instrument, const FIMessage& request) {
    // The answer is written over the request.
    const bool setsModes = request.GetIdentifier() == instruments::F_SET_INSTRUMENT_MODE;
    const QByteArray modes = request.GetPayload().toByteArray();
    answer(instrument, request);
    if (!setsModes) return;
    instrument.OnFIEvent(CompactEvent{.m_measurementMode = static_cast<std::uint8_t>(modes[1]),
                                      .m_workingMode = static_cast<std::uint8_t>(modes[0]),
                                      .m_targetMode = static_cast<std::uint8_t>(modes[2])}
                             .Message());
  };
}

// The surveyor tracks a prism; the computer sleeps and wakes. The instrument comes back from the sleep in its standard
// mode, and a prism does not stop its distance meter of itself, so the dialog puts it back in the mode the surveyor
// chose. The dialog went on showing tracking and asking for tracked distances of an instrument that measured once.
TEST(RemoteControlWithAMarlin, TrackingAPrismGoesOnInTrackingOnceTheComputerWakes) {
  const test::FastClock clock{50};
  const test::TestDriver driver(instruments::brand::kMarlin, instruments::MakeDriver<FakeMarlin>);
  const test::WiredInstrument wire(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  auto& marlin = dynamic_cast<FakeMarlin&>(*instruments::iGetInstrument(test::WiredInstrument::kName));
  ConnectByCable(marlin);
  ReportSetModes(marlin);
  marlin.OnFIEvent(CompactEvent{}.Message());

  StationJob job;
  job.AddPoint("1", {1000, 1000, 10});
  job.Occupy("1");
  ASSERT_TRUE(job.SelectPoleAsTarget());

  test::Surveyor surveyor;
  CRemoteControl dialog(JobHandle{job, GetSettings()}, "10", false, false);
  surveyor.Expect(kRemoteControl, [&] {
    // The Marlin lists tracking first.
    surveyor.ExpectMenu(ControlId{kFirstModeCommand});
    surveyor.Click(kEdmModeButton);
    ASSERT_EQ(marlin.LastSentModes().m_measurement, instruments::MM_TRACKING);
    ASSERT_EQ(marlin.LastSentModes().m_target, instruments::TM_IM_PRISM);
    ASSERT_TRUE(dialog.GetEdmMode().m_fast);
    ASSERT_FALSE(instruments::iGetCaps(wire, instruments::InstCaps::QuickDistanceMeterStop));

    // The instrument's notices reach the dialog, as the program hands them on to the screen in front.
    const instruments::InstrumentEventClaim notices(dialog.GetHandle());
    // As the program's sleep watch tells the instrument library.
    instruments::iOnPowerEventSuspend();
    instruments::iOnPowerEventResume();
    // Awake, the instrument answers at once, before the dialog sees its link gone.
    ASSERT_TRUE(test::Eventually([&] { return marlin.GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
    marlin.OnSNPMessage(LinkMessage(kInstrumentReady));
    ASSERT_TRUE(test::Eventually([&] { return marlin.GetConnectionState() == State::CVM_CON_SERIAL_CONNECTED; }));

    EXPECT_TRUE(test::Surveyor::WaitUntil([&] {
      return marlin.LastSentModes().m_measurement == instruments::MM_TRACKING;
    })) << "the instrument measures once, where the surveyor chose tracking";
    const std::optional<instruments::CEdmMode> running = instruments::iGetEdmMode(wire);
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->m_fast);
    EXPECT_EQ(dialog.GetEdmMode().m_name, running->m_name);
    EXPECT_EQ(dialog.GetEdmModeButton().GetMode().m_name, running->m_name);
    EXPECT_TRUE(dialog.GetCycle().IsDistanceMode());
    surveyor.Cancel();
  });
  std::ignore = dialog.DoModal();
}

}  // namespace
}  // namespace corvane
