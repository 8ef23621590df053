// The remote control with a real driver: a robotic Leica on its cable, speaking GeoCOM.

#include <functional>
#include <mutex>

#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/easy_tab.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{489};
constexpr ControlId kEdmModeButton{1224};
constexpr DialogId kRemoteControl{1887};
constexpr int kFirstTargetCommand = 7777;
constexpr int kFirstModeCommand = 1001;

/// A Leica that answers every GeoCOM request, sighting a prism 20 m away.
QByteArray AnswerGeoCom(QByteArray& input) {
  QByteArray replies;
  for (qsizetype end; (end = input.indexOf("\r\n")) >= 0; input.remove(0, end + 2)) {
    const QByteArray request = input.left(end);
    if (request.startsWith("%R1Q,17017:")) {
      replies += "%R1P,0,0:0,0.500000000000000,1.570796326794897,20.000,2\r\n";
    } else if (request.startsWith("%R1Q,6021:")) {
      replies += "%R1P,0,0:0,1\r\n";  // locked on to the prism
    } else if (request.startsWith("%R1Q,5035:")) {
      replies += "%R1P,0,0:0,0,0\r\n";
    } else {
      replies += request.startsWith("%R1Q,") ? "%R1P,0,0:0\r\n" : "?\r\n";
    }
  }
  return replies;
}

/// Where the target stands in the list of the targets row's menu.
int ListIndexOf(const CSmartTargetStore& store, const std::function<bool(const CSmartTarget&)>& wanted) {
  int index = 0;
  for (const CSmartTarget* target : store.Targets()) {
    if (wanted(*target)) break;
    ++index;
  }
  return index;
}

CRemoteControlResults& ResultsPage(test::Surveyor& surveyor) {
  auto& tabs = dynamic_cast<CEasyTab&>(*surveyor.Find(kTabs));
  return dynamic_cast<CRemoteControlResults&>(*tabs.GetPage(0));
}

// A prism picked on the remote control while the Leica measures without one puts it in its prism mode, and leaves the
// prism current. The program's rule for a prism, the reflectorless mode replaced by its standard one, found a mode of
// that name among the Leica's, the one that sends no program as it measures long range without a prism: the Leica
// went on measuring without a prism, and told the program so, which then made a reflectorless target current.
TEST(RemoteControlWithALeica, APrismPickedWhileTheLeicaMeasuresWithoutOnePutsItInItsPrismMode) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(instruments::brand::kLeica, instruments::CLeica::kTotalStation,
                             {"Protocol1=0", "TurnMotor=1", "Remote=1", "LeicaEdmMode=4"});
  instruments::iSetSurveyUnits(DistanceUnit::Metres);
  instruments::iSetAngleUnits(AngleUnit::Degrees);
  wire.SetResponder(AnswerGeoCom);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_EQ(iGetEdmType(wire), TargetTypes::Reflectorless);

  StationJob job;
  job.AddPoint("1", {1000, 1000, 10});
  job.Occupy("1");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
  const QString prism = store.GetCurrent()->m_strName;
  ASSERT_TRUE(store.SelectTargetOfType(TargetTypes::Reflectorless));
  const int index = ListIndexOf(store, [&](const CSmartTarget& target) { return target.m_strName == prism; });

  test::Surveyor surveyor;
  CRemoteControl dialog(JobHandle{job, GetSettings()}, "10", false, false);
  surveyor.Expect(kRemoteControl, [&] {
    // The surveyor measures without a prism in the Leica's plain reflectorless mode, the fifth it lists.
    surveyor.ExpectMenu(ControlId{kFirstModeCommand + 4});
    surveyor.Click(kEdmModeButton);
    ASSERT_EQ(surveyor.Text(kEdmModeButton), LoadResourceString(instruments::TextId{1269}));
    CRemoteControlResults& results = ResultsPage(surveyor);
    wire.ClearReceived();
    const test::SoundRecorder sounds;
    surveyor.ExpectMenu(ControlId{kFirstTargetCommand + index});
    surveyor.Click({ControlId{2953}, kRowMenuButton});
    ASSERT_EQ(store.GetCurrent()->m_strName, prism);
    // The notice that the row posts, as the program hands it on to the screens.
    std::ignore = platform::SendMessage(results.GetHandle(), InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                        TargetTypes::Prism);
    EXPECT_EQ(iGetEdmType(wire), TargetTypes::Prism);
    EXPECT_TRUE(wire.Received().contains("%R1Q,17019:0\r\n")) << "the prism's program was not sent";
    EXPECT_EQ(surveyor.Text(kEdmModeButton), LoadResourceString(instruments::TextId{1275}));
    EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), 0) << "an error sound for a prism picked";
    surveyor.Cancel();
  });
  std::ignore = dialog.DoModal();
}

// A long-range target without a prism, picked on the remote control while the Leica tracks the prism, puts the Leica
// in its long-range mode, which measures once and does not track, as the mode button then shows: the dialog measures
// in that mode too, and asks the Leica for its live angles alone. It went on in the tracking mode it had before, the
// button alone telling of the change, and so waited for tracked distances that never came, and then, still asking for
// distances, had the Leica measure one anew at every tick.
TEST(RemoteControlWithALeica, AModeTheLeicaTakesForANewTargetIsTheModeTheRemoteControlMeasuresIn) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(instruments::brand::kLeica, instruments::CLeica::kTotalStation,
                             {"Protocol1=0", "TurnMotor=1", "Remote=1"});
  instruments::iSetSurveyUnits(DistanceUnit::Metres);
  instruments::iSetAngleUnits(AngleUnit::Degrees);
  wire.SetResponder(AnswerGeoCom);
  ASSERT_TRUE(iCheckOpenCom(wire));

  StationJob job;
  job.AddPoint("1", {1000, 1000, 10});
  job.Occupy("1");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
  CSmartTarget* pole = store.GetCurrent();
  ASSERT_TRUE(store.SelectTargetOfType(TargetTypes::LongRangeReflectorless));
  ASSERT_TRUE(store.SelectTarget(pole, /*force=*/true));
  const int longRange = ListIndexOf(
      store, [](const CSmartTarget& target) { return target.m_nType == TargetTypes::LongRangeReflectorless; });

  test::Surveyor surveyor;
  CRemoteControl dialog(JobHandle{job, GetSettings()}, "10", false, false);
  surveyor.Expect(kRemoteControl, [&] {
    // The surveyor tracks the prism, in the third mode that the Leica lists.
    surveyor.ExpectMenu(ControlId{kFirstModeCommand + 2});
    surveyor.Click(kEdmModeButton);
    ASSERT_EQ(surveyor.Text(kEdmModeButton), LoadResourceString(instruments::TextId{1170}));
    ASSERT_TRUE(dialog.GetCycle().IsDistanceMode());
    CRemoteControlResults& results = ResultsPage(surveyor);
    surveyor.ExpectMenu(ControlId{kFirstTargetCommand + longRange});
    surveyor.Click({ControlId{2953}, kRowMenuButton});
    ASSERT_EQ(store.GetCurrent()->m_nType, TargetTypes::LongRangeReflectorless);
    std::ignore = platform::SendMessage(results.GetHandle(), InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                        TargetTypes::LongRangeReflectorless);
    const QString longRangeMode = LoadResourceString(instruments::TextId{1349});
    EXPECT_EQ(surveyor.Text(kEdmModeButton), longRangeMode);
    EXPECT_EQ(dialog.GetEdmMode().m_name, longRangeMode);
    EXPECT_FALSE(dialog.GetCycle().IsDistanceMode()) << "the remote control waits for tracked distances";
    wire.ClearReceived();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return wire.Received().count("%R1Q,17017:") >= 3; }));
    EXPECT_FALSE(wire.Received().contains("%R1Q,17017:2")) << "the live values measure a distance at every tick";
    surveyor.Cancel();
  });
  std::ignore = dialog.DoModal();
}

}  // namespace
}  // namespace corvane
