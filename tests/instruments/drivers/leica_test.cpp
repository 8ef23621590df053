#include "instruments/drivers/leica/leica.h"

#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/leica/leica_replies.h"
#include "instruments/library.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/system/secrets.h"
#include "support/instruments/instrument_kit.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

constexpr double kHorizontal = 4.284250018596858;  // 245°28'10"
constexpr double kZenith = 1.575305094029215;      // 90°15'30"
constexpr double kSlope = 123.457;

constexpr auto kGsiReply = "21.324+24528100 22.324+09015300 31..00+00123457 \r\n";
constexpr auto kGeoComReply = "%R1P,0,0:0,4.284250018596858,1.575305094029215,123.457,2\r\n";

/// A Leica on the wire; the library starts in feet, so the units are set once it runs.
class LeicaWire : public test::WiredInstrument {
 public:
  explicit LeicaWire(const QStringList& settings = {}, DistanceUnit distances = DistanceUnit::Metres,
                     AngleUnit angles = AngleUnit::Degrees)
      : WiredInstrument(brand::kLeica, CLeica::kTotalStation, settings) {
    iSetSurveyUnits(distances);
    iSetAngleUnits(angles);
  }
};

/// Longer than the pause within which a second clearing of the distance sends nothing.
constexpr std::chrono::milliseconds kPastTheLastClearing{2000};

class LeicaTest : public testing::Test {
 protected:
  // The last clearing of the distance is the library's, whichever Leica instrument made it: the clearing of the test
  // before, which may have ended a moment ago, is put behind its pause, so that each test's shots clear as the first
  // shots of the day do.
  LeicaTest() { platform::Clock::Advance(kPastTheLastClearing); }

  const test::FastClock clock{20};
};

/// A total station that speaks GSI online, as the transcript has it.
void PlayGsi(test::WiredInstrument& wire) {
  for (const char* command : {"c\r\n", "SET/161/0\r\n", "SET/40/2\r\n", "SET/40/0\r\n", "SET/41/0\r\n", "SET/41/1\r\n",
                              "SET/160/0\r\n", "BEEP/0\r\n"}) {
    wire.On(command, "?\r\n");
  }
  wire.On("GET//WI13\r\n", "13....+00000000 \r\n");
  wire.On("GET/M/WI21/WI22\r\n", "21.324+24528100 22.324+09015300 \r\n");
  wire.On("GET/M/WI21/WI22/WI31\r\n", kGsiReply);
}

void PlayGeoCom(test::WiredInstrument& wire) {
  wire.On("%R1Q,17019:0\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,5035:\r\n", "%R1P,0,0:0,0,0\r\n");
  wire.On("%R1Q,17017:1\r\n", "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0,1\r\n");
  wire.On("%R1Q,2008:3\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,17017:2\r\n", kGeoComReply);
  wire.On("%R1Q,2113:0.000000000000000\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,11003:\r\n", "%R1P,0,0:0\r\n");
}

const QStringList kRoboticGeoCom{"Protocol1=0", "TurnMotor=1", "Remote=1"};

/// A robotic GeoCOM total station that takes every command of a settings send.
void PlayRoboticGeoCom(test::WiredInstrument& wire) {
  PlayGeoCom(wire);
  for (const char* command :
       {"%R1Q,9018:0\r\n", "%R1Q,17017:6\r\n", "%R1Q,1059:0\r\n", "%R1Q,1059:1\r\n", "%R1Q,9020:1\r\n"}) {
    wire.On(command, "%R1P,0,0:0\r\n");
  }
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,0\r\n");
}

/// A robotic GeoCOM total station that has waited for the prism and holds it.
void HoldThePrism(test::WiredInstrument& wire) {
  PlayRoboticGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));
}

void ExpectBenchShot(const CShotData& shot) {
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, kSlope, 1e-9);
}

/// Whether the next GSI shot, measured as the bench gives it, is preceded by the settings.
bool NextShotSendsTheSettings(LeicaWire& wire) {
  wire.ClearReceived();
  CShotData shot;
  EXPECT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  return wire.Received().contains("GET//WI13\r\n");
}

TEST_F(LeicaTest, GsiShotsSendTheSettingsOnceAndThenMeasure) {
  LeicaWire wire;
  PlayGsi(wire);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_EQ(wire.Received(),
            "c\r\nSET/161/0\r\nSET/40/2\r\nSET/41/0\r\nGET//WI13\r\nGET/M/WI21/WI22\r\n"
            "SET/160/0\r\nGET/M/WI21/WI22/WI31\r\n");

  wire.ClearReceived();
  CShotData second;
  ASSERT_TRUE(iTakeShot(wire, second));
  ExpectBenchShot(second);
  EXPECT_EQ(wire.Received(), "SET/160/0\r\nGET/M/WI21/WI22/WI31\r\n");
  EXPECT_EQ(wire.BaudRate(), 9600);
}

// Connected again, as a screen does that found it disconnected, the instrument is taken to know nothing of what it
// was sent: the next shot sends the settings again, and only that one. So also when they had just been sent on their
// own, as a change of target sends them.
TEST_F(LeicaTest, AnInstrumentConnectedAgainIsSentItsSettingsBeforeTheNextShot) {
  LeicaWire wire;
  PlayGsi(wire);
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
  ASSERT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
  iSendSettingsToInstrument(wire);
  ASSERT_EQ(iGetLastError(wire), InstError::None) << "the settings went on their own";
  ASSERT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
}

// Connected again, as a routine connects, or its settings stored, as the settings screen's OK stores them, beside the
// shots that another thread takes, as a scan takes them: what that leaves in doubt is taken up by the next shot under
// the instrument lock, not changed beside the one under way, and the shots go on with the settings sent again.
TEST_F(LeicaTest, AConnectionOrSettingsBesideShotsOnAnotherThreadAreTakenUpByTheNextShot) {
  LeicaWire wire;
  PlayGsi(wire);
  auto& driver = dynamic_cast<CLeica&>(*iGetInstrument());
  const std::function<void()> besideTheShots[] = {
      [&] { ASSERT_TRUE(iSmartConnect(wire, false)); },
      [&] { ASSERT_TRUE(iSmartConnect(wire, true)); },
      [&] { driver.StoreSettings(driver.Settings()); },
  };
  test::ShotsOnAnotherThread scan(wire);
  ASSERT_TRUE(scan.Go(1));
  for (const auto& step : besideTheShots) {
    wire.ClearReceived();
    step();
    ASSERT_TRUE(scan.Go(3));
    EXPECT_TRUE(wire.Received().contains("GET//WI13\r\n")) << "the settings go again";
  }
  scan.Stop();
}

// The status read, as the screens read it, while the cable is out beside the shots that another thread tries, as a scan
// tries them: the prism is forgotten beside those shots without changing what they read, and once the cable is back
// the shots measure again.
TEST_F(LeicaTest, TheStatusReadWithTheCableOutBesideShotsOnAnotherThreadLeavesThemToMeasureOnceItIsBack) {
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  std::atomic<bool> stop = false;
  std::thread scan([&] {
    while (!stop) {
      CShotData shot;
      std::ignore = iTakeShot(wire, shot);
    }
  });
  for (int pull = 0; pull < 3; ++pull) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    wire.Unplug();
    for (int read = 0; read < 20; ++read) {
      std::ignore = iGetStatus(wire);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    wire.PlugBackIn();
  }
  stop = true;
  scan.join();
  CShotData shot;
  EXPECT_TRUE(iTakeShot(wire, shot));
}

// Put away and taken up again, as when the surveyor works with another instrument in between, the instrument is
// taken to know nothing of what it was sent, also when its settings had just been sent on their own.
TEST_F(LeicaTest, AnInstrumentActivatedAgainIsSentItsSettingsBeforeTheNextShot) {
  LeicaWire wire;
  PlayGsi(wire);
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  iSendSettingsToInstrument(wire);
  ASSERT_EQ(iGetLastError(wire), InstError::None) << "the settings went on their own";
  ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
}

TEST_F(LeicaTest, TheMotorAccessWordIsNeitherLoggedNorStoredInTheClear) {
  LeicaWire wire({"TurnMotor=1"});
  PlayGsi(wire);
  wire.On("QUORBANT\r\n", "?\r\n");
  auto& driver = dynamic_cast<CLeica&>(*iGetInstrument());
  driver.StoreSettings(driver.Settings());
  const QString stored = driver.Section().GetString("MotorAccessWord");
  EXPECT_FALSE(stored.contains("QUORBANT")) << stored.toStdString();
  EXPECT_EQ(platform::OpenSecret(stored), "QUORBANT");
  driver.LoadSettings();

  ASSERT_TRUE(iCheckOpenCom(wire));
  iStartCommLogging(wire);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  iEndCommLogging(wire);
  EXPECT_TRUE(wire.Received().startsWith("QUORBANT\r\n")) << wire.Received().toStdString();
  const QByteArray log = test::ReadFile("Logs/HVN-log.txt");
  EXPECT_TRUE(log.contains("********"));
  EXPECT_FALSE(log.contains("QUORBANT"));
}

TEST_F(LeicaTest, GsiSettingsFollowTheJobUnits) {
  LeicaWire wire({}, DistanceUnit::UsSurveyFeet, AngleUnit::Gons);
  PlayGsi(wire);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains("SET/40/0\r\nSET/41/1\r\n"));
  ExpectBenchShot(shot);  // the words carry their own units
}

TEST_F(LeicaTest, GeoComShotsClearTheDistanceAfterMeasuring) {
  LeicaWire wire({"Protocol1=0"});
  PlayGeoCom(wire);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_EQ(wire.Received(),
            "%R1Q,17019:0\r\n%R1Q,5035:\r\n%R1Q,17017:1\r\n%R1Q,2008:3\r\n%R1Q,17017:2\r\n"
            "%R1Q,2008:3\r\n");
}

TEST_F(LeicaTest, GeoComValuesDoNotDependOnTheJobUnits) {
  const test::DecimalCommaLocale comma;
  LeicaWire wire({"Protocol1=0"}, DistanceUnit::UsSurveyFeet, AngleUnit::Gons);
  PlayGeoCom(wire);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  wire.ClearReceived();
  ASSERT_TRUE(iSetCircle(wire, 0));
  EXPECT_TRUE(wire.Received().contains("%R1Q,2113:0.000000000000000\r\n%R1Q,11003:\r\n"));
}

TEST_F(LeicaTest, AnglesOnlyAndTheCircle) {
  LeicaWire wire;
  PlayGsi(wire);
  wire.On("PUT/21...4+00000000 \r\n", "?\r\n");

  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_FALSE(IsSet(angles.m_slopeDistance));
  EXPECT_TRUE(wire.Received().endsWith("GET/M/WI21/WI22\r\n"));

  ASSERT_TRUE(iSetCircle(wire, 0));
  EXPECT_TRUE(wire.Received().endsWith("PUT/21...4+00000000 \r\nBEEP/0\r\n"));
}

TEST_F(LeicaTest, ARefusedCircleIsNotSet) {
  LeicaWire wire;
  PlayGsi(wire);
  wire.On("PUT/21...4+00000000 \r\n", "@E139\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_FALSE(iSetCircle(wire, 0));
}

TEST_F(LeicaTest, TheCircleInGonsIsSentInGons) {
  LeicaWire wire({}, DistanceUnit::Metres, AngleUnit::Gons);
  PlayGsi(wire);
  wire.On("PUT/21...2+10000000 \r\n", "?\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(iSetCircle(wire, std::numbers::pi / 2));
  EXPECT_TRUE(wire.Received().contains("PUT/21...2+10000000 \r\n"));

  // A circle a hair below the full turn, as a backsight due north may come out, is 0 gon: the instrument reads no 400.
  wire.On("PUT/21...2+00000000 \r\n", "?\r\n");
  wire.ClearReceived();
  EXPECT_TRUE(iSetCircle(wire, 2 * std::numbers::pi - 1e-9));
  EXPECT_TRUE(wire.Received().contains("PUT/21...2+00000000 \r\n")) << wire.Received().toStdString();
}

TEST_F(LeicaTest, QuickShotsInATrackingModeReadTheRunningDistanceAndABadReplyIsMeasuredAgainInstantly) {
  constexpr std::uint32_t kQuick = kShotEverything | kShotDistanceOptional;
  constexpr auto kMeasure = "GET/M/WI21/WI22/WI31\r\n";
  constexpr auto kInstant = "GET/I/WI21/WI22/WI31\r\n";
  LeicaWire wire({"LeicaEdmMode=2"});
  PlayGsi(wire);
  wire.On("SET/161/4\r\n", "?\r\n");
  wire.On(kInstant, kGsiReply);
  const auto shoot = [&](std::uint32_t flags) {
    wire.ClearReceived();
    CShotData shot(flags);
    EXPECT_TRUE(iTakeShot(wire, shot));
    ExpectBenchShot(shot);
    return wire.Received();
  };
  EXPECT_TRUE(shoot(kQuick).endsWith(kMeasure)) << "the first starts the distance meter";
  const QByteArray second = shoot(kQuick);
  EXPECT_TRUE(second.endsWith(kInstant) && !second.contains(kMeasure)) << "the second reads it";

  wire.On(kMeasure, "@E144\r\n");
  const QByteArray switched = shoot(kShotEverything);
  EXPECT_TRUE(switched.endsWith(QByteArray(kMeasure) + kInstant)) << switched.toStdString();
}

// The instrument on a cable pulled and plugged back in, connected again as a routine connects, or put away and taken up
// again may have been switched off and on meanwhile: its distance meter neither runs nor measures in the program
// chosen. The next shot sends the settings again and measures anew, where it read a running distance that was no
// longer there; also where the cable went back in before any shot was tried, and the port that hung up meanwhile was
// still taken as open.
TEST_F(LeicaTest, AnInstrumentWithItsCableBackOrConnectedAgainHasTheProgramSentAndANewDistanceMeasured) {
  constexpr std::uint32_t kQuick = kShotEverything | kShotDistanceOptional;
  constexpr auto kMeasure = "GET/M/WI21/WI22/WI31\r\n";
  constexpr auto kInstant = "GET/I/WI21/WI22/WI31\r\n";
  constexpr auto kTrackingProgram = "SET/161/4\r\n";
  LeicaWire wire({"LeicaEdmMode=2"});
  PlayGsi(wire);
  wire.On(kTrackingProgram, "?\r\n");
  wire.On(kInstant, kGsiReply);
  const auto shoot = [&] {
    wire.ClearReceived();
    CShotData shot(kQuick);
    EXPECT_TRUE(iTakeShot(wire, shot));
    ExpectBenchShot(shot);
    return wire.Received();
  };
  ASSERT_TRUE(shoot().contains(kTrackingProgram));
  ASSERT_TRUE(shoot().endsWith(kInstant)) << "a running distance is read";

  const auto unplugged = [&](int shotsWhileOut) {
    return [&wire, shotsWhileOut] {
      wire.Unplug();
      for (int shot = 0; shot < shotsWhileOut; ++shot) {
        CShotData lost(kQuick);
        EXPECT_FALSE(iTakeShot(wire, lost));
      }
      wire.PlugBackIn();
    };
  };
  const std::pair<const char*, std::function<void()>> links[] = {
      {"plugged back in before a shot", unplugged(0)},
      {"plugged back in after a shot", unplugged(1)},
      {"plugged back in after two shots", unplugged(2)},
      {"connected again", [&] { ASSERT_TRUE(iSmartConnect(wire, false)); }},
      {"connected again with progress", [&] { ASSERT_TRUE(iSmartConnect(wire, true)); }},
      {"put away and taken up",
       [&] {
         ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
         ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
       }},
  };
  for (const auto& [link, goAndComeBack] : links) {
    goAndComeBack();
    const QByteArray again = shoot();
    EXPECT_TRUE(again.contains(kTrackingProgram)) << link << ": " << again.toStdString();
    EXPECT_TRUE(again.endsWith(kMeasure)) << link << ": " << again.toStdString();
    const QByteArray next = shoot();
    EXPECT_FALSE(next.contains(kTrackingProgram)) << link;
    EXPECT_TRUE(next.endsWith(kInstant)) << link;
  }
}

TEST_F(LeicaTest, BadRepliesDeliverNoShot) {
  struct Case {
    const char* name;
    QByteArray reply;
  };
  const Case cases[] = {
      {"truncated", "21.324+24528100 22.324+0901\r\n"},
      {"an error code", "@E144\r\n"},
      {"no distance word", "21.324+24528100 22.324+09015300 81..00+00123457 \r\n"},
  };
  LeicaWire wire;
  PlayGsi(wire);
  CShotData good;
  ASSERT_TRUE(iTakeShot(wire, good));
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.name);
    wire.On("GET/M/WI21/WI22/WI31\r\n", bad.reply);
    wire.On("GET/I/WI21/WI22/WI31\r\n", bad.reply);
    CShotData shot;
    EXPECT_FALSE(iTakeShot(wire, shot));
    EXPECT_FALSE(IsSet(shot.m_slopeDistance));
    EXPECT_EQ(iGetLastError(wire), InstError::NoValues);
  }
}

TEST_F(LeicaTest, AGsiValueThatNoInstrumentMeasuresIsRefusedAndLogged) {
  const char* gsi[] = {
      "21.324+24528100 22.324+09015300 31..00-00123457 \r\n",  // a negative distance
      "21.324+44528100 22.324+09015300 31..00+00123457 \r\n",  // 445 degrees
      "21.324+24599900 22.324+09015300 31..00+00123457 \r\n",  // 99 minutes and 99 seconds
      "21.324+24560000 22.324+09015300 31..00+00123457 \r\n",  // 60 minutes
      "21.324+24528100 22.324+09015600 31..00+00123457 \r\n",  // 60 seconds
      "21.324+245281 22.324+09015300 31..00+00123457 \r\n",    // a word of six digits
      "21.322+40000000 22.324+09015300 31..00+00123457 \r\n",  // 400 gons
      // Units that no instrument writes the value in: a count of steps of some unit, 1,234 m or 3 rad as it came.
      "21.324+24528100 22.324+09015300 31..09+00001234 \r\n",
      "21.324+24528100 22.324+09015300 31..04+00123457 \r\n",
      "21.329+00000003 22.324+09015300 31..00+00123457 \r\n",
      "21.324+24528100 22.320+09015300 31..00+00123457 \r\n",
  };
  LeicaWire wire;
  PlayGsi(wire);
  for (const char* reply : gsi) {
    SCOPED_TRACE(reply);
    wire.On("GET/M/WI21/WI22/WI31\r\n", reply);
    wire.On("GET/I/WI21/WI22/WI31\r\n", reply);
    std::ignore = test::ExpectRefusedShot(wire, QString(reply).trimmed());
  }
}

TEST_F(LeicaTest, AGeoComValueThatNoInstrumentMeasuresIsRefusedAndLogged) {
  const char* geoCom[] = {
      "%R1P,0,0:0,4.284250018596858,1.575305094029215,1e308,2\r\n",
      "%R1P,0,0:0,4.284250018596858,1.575305094029215,-12.5,2\r\n",
      "%R1P,0,0:0,4.284250018596858,1e308,123.457,2\r\n",
      "%R1P,0,0:0,4.284250018596858,-0.1,123.457,2\r\n",
      "%R1P,0,0:0,1e308,1.575305094029215,123.457,2\r\n",
      "%R1P,0,0:0,4.284250018596858,1.575305094029215,25000,2\r\n",
      // A comma more shifts each value into the next one's place: a horizontal angle of 4 and a distance of 1.575 m.
      "%R1P,0,0:0,4,.284250018596858,1.575305094029215,123.457,2\r\n",
      "%R1P,0,0:0,4.284250018596858,1.575305094029215,1,23.457,2\r\n",
      // A blank inside a value, as a digit turned into one: 0.2842 and 23.457 m.
      "%R1P,0,0:0, .284250018596858,1.575305094029215,123.457,2\r\n",
      "%R1P,0,0:0,4.284250018596858,1.575305094029215, 23.457,2\r\n",
      // A leading digit lost, or turned into a sign: 0.2842 and 0.5753 rad.
      "%R1P,0,0:0,.284250018596858,1.575305094029215,123.457,2\r\n",
      "%R1P,0,0:0,4.284250018596858,+.575305094029215,123.457,2\r\n",
  };
  LeicaWire geoComWire({"Protocol1=0"});
  PlayGeoCom(geoComWire);
  for (const char* reply : geoCom) {
    SCOPED_TRACE(reply);
    geoComWire.On("%R1Q,17017:2\r\n", reply);
    geoComWire.On("%R1Q,17017:1\r\n", reply);
    std::ignore = test::ExpectRefusedShot(geoComWire, QString(reply).trimmed());
  }
  // The bench shot still measures.
  geoComWire.On("%R1Q,17017:2\r\n", kGeoComReply);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(geoComWire, shot));
  ExpectBenchShot(shot);
}

// A measurement answers the distance's mode after the distance: a reply that lost its end on the line, its line end
// still come, gives no shot, where 123.45 of 123.457 m, or the zenith's first digits, were taken.
TEST_F(LeicaTest, AGeoComReplyCutShortDeliversNoShot) {
  struct Case {
    const char* reply;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {"%R1P,0,0:0,4.284250018596858,1.575305094029215,123.45\r\n", kShotEverything},
      {"%R1P,0,0:0,4.284250018596858,1.575305094029215,1\r\n", kShotEverything},
      {"%R1P,0,0:0,4.284250018596858,1.5753\r\n", kShotAngles},
      {"%R1P,0,0:0,4.2842\r\n", kShotHorizontalAngle},
  };
  LeicaWire wire({"Protocol1=0"});
  PlayGeoCom(wire);
  for (const Case& cut : cases) {
    SCOPED_TRACE(cut.reply);
    wire.On("%R1Q,17017:2\r\n", cut.reply);
    wire.On("%R1Q,17017:1\r\n", cut.reply);
    CShotData shot(cut.flags);
    EXPECT_FALSE(iTakeShot(wire, shot));
    EXPECT_FALSE(IsSet(shot.m_slopeDistance));
    EXPECT_FALSE(IsSet(shot.m_zenithAngle));
    EXPECT_FALSE(IsSet(shot.m_horizontalAngle));
  }
  wire.On("%R1Q,17017:1\r\n", "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0,1\r\n");
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
}

TEST_F(LeicaTest, ASilentInstrumentFailsTheShot) {
  LeicaWire wire;
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_FALSE(IsSet(shot.m_horizontalAngle));
}

TEST_F(LeicaTest, APulledCableFailsTheNextShot) {
  LeicaWire wire;
  PlayGsi(wire);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  wire.Unplug();
  CShotData after;
  EXPECT_FALSE(iTakeShot(wire, after));
  EXPECT_FALSE(IsSet(after.m_slopeDistance));
}

// The port stays open while the program steers the instrument; when its cable comes out, a shot of a retired model
// is not sent again and again over the closed port for minutes, nor one in GSI waited for attempt after attempt.
class LeicaUnplugged : public LeicaTest, public testing::WithParamInterface<std::tuple<int, std::uint32_t>> {};

TEST_P(LeicaUnplugged, AShotOverAPortThatClosedFailsAtOnce) {
  const auto [model, flags] = GetParam();
  // A GSI shot would wait only a few seconds more: the clock runs slower, so that a loaded machine cannot blur them.
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  test::WiredInstrument wire(brand::kLeica, model);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_LT(test::TimeFailingShot(wire, flags), std::chrono::milliseconds(3500));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

// Nothing can answer over a port that has closed: the wait for the radio link ends, where it asked on until cancelled.
TEST_F(LeicaTest, TheRadioWaitOverAPortThatClosedEnds) {
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_TRUE(test::RadioWaitEndsByItself(wire));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Models, LeicaUnplugged,
                         testing::Combine(testing::Values(CLeica::kTotalStation, 1),
                                          testing::Values(std::uint32_t{kShotEverything}, std::uint32_t{kShotAngles})));

// A robotic instrument whose cable is pulled has missed no target: its shot fails at once, in either protocol and
// whether it tracks or not, where it waited out pass after pass over the closed port and then took it for a miss.
class LeicaRoboticUnplugged : public LeicaTest, public testing::WithParamInterface<QStringList> {};

TEST_P(LeicaRoboticUnplugged, AShotOverAPortThatClosedFailsAtOnce) {
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  test::WiredInstrument wire(brand::kLeica, CLeica::kTotalStation, GetParam());
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::milliseconds(3500));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Protocols, LeicaRoboticUnplugged,
                         testing::Values(QStringList{"Protocol1=0", "TurnMotor=1", "Remote=1"},
                                         QStringList{"TurnMotor=1", "Remote=1"},
                                         QStringList{"Protocol1=0", "TurnMotor=1", "Remote=1", "LeicaEdmMode=2"},
                                         QStringList{"TurnMotor=1", "Remote=1", "LeicaEdmMode=2"}));

// A turn, a joystick step, a start of tracking or a stop whose command never left the port did not happen: the screens
// that wait on it must not take the telescope for turned or stopped, and learn that the instrument is gone.
class LeicaMotorUnplugged : public LeicaTest, public testing::WithParamInterface<QStringList> {};

TEST_P(LeicaMotorUnplugged, AMotionOverAPortThatClosedFails) {
  iEnableRemoteControl(true);
  LeicaWire wire(GetParam());
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  ASSERT_TRUE(iTurnTo(wire, 1.0, 1.5));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the turn never reached the instrument";
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  EXPECT_FALSE(iTurn(wire, InstTurn::IncreaseHorizontal, 0, InstTurnStep::Default)) << "the joystick";
  if (GetParam().contains("Remote=1")) EXPECT_FALSE(iTrack(wire));
  EXPECT_FALSE(iStop(wire)) << "a stop that cannot be sent is reported, as the instrument goes on";
  iEnableRemoteControl(false);
}

// The face change the same, its cable pulled once the instrument said where it points.
TEST_F(LeicaTest, AGsiFaceChangeWhoseCableIsPulledFails) {
  LeicaWire wire({"TurnMotor=1"});
  PlayGsi(wire);
  const QByteArray pointing = "GET/M/WI21/WI22\r\n";
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter(pointing);
  EXPECT_FALSE(iFlipScope(wire));
  EXPECT_TRUE(wire.Received().contains(pointing)) << "the face change began";
}

// A search just after the prism was measured only tracks it again; with the cable pulled meanwhile that found nothing,
// and the screen waiting on the search learns that the instrument is gone.
TEST_F(LeicaTest, ASearchAfterAMeasuredPrismWhoseCableIsPulledFails) {
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_NEAR(shot.m_slopeDistance, kSlope, 1e-9) << "the search needs only to track";
  wire.Unplug();
  ASSERT_TRUE(iSearch(wire, 0));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "nothing was found";
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Protocols, LeicaMotorUnplugged,
                         testing::Values(QStringList{"Protocol1=0", "TurnMotor=1"}, QStringList{"TurnMotor=1"},
                                         kRoboticGeoCom, QStringList{"TurnMotor=1", "Remote=1"}));

// The cable pulled as a command went: the reply can no longer come, and the surveyor learns at once that the
// instrument is gone, where the exchange read the closed port until its own time was up (30 s for a GeoCOM shot, 20 s
// for a turn or a search, two minutes for a GSI face change) and a GeoCOM shot then paused before each of its attempts.
struct CutExchange {
  const char* name;
  QStringList settings;
  QByteArray command;
  std::function<bool(InstrumentHandle)> start;
  int model = CLeica::kTotalStation;
  /// A command answered first, as a search that finds the prism.
  QByteArray answered = {};
};

void PrintTo(const CutExchange& exchange, std::ostream* out) {
  *out << exchange.name;
}

class LeicaCutMidExchange : public LeicaTest, public testing::WithParamInterface<CutExchange> {};

TEST_P(LeicaCutMidExchange, EndsWhenThePortCloses) {
  const CutExchange& exchange = GetParam();
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  test::WiredInstrument wire(brand::kLeica, exchange.model, exchange.settings);
  iSetSurveyUnits(DistanceUnit::Metres);
  PlayGsi(wire);
  PlayRoboticGeoCom(wire);
  for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
  wire.On("CONF/177\r\n", "177/0000\r\n");
  if (!exchange.answered.isEmpty()) wire.On(exchange.answered, "?\r\n");
  wire.On(exchange.command, "");
  wire.UnplugAfter(exchange.command);
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingOperation(wire, [&] { return exchange.start(wire); }), std::chrono::milliseconds(3500));
  EXPECT_TRUE(wire.Received().contains(exchange.command));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

bool ShootEverything(InstrumentHandle wire) {
  return iShotAsync(wire, kShotEverything);
}

bool SearchNearby(InstrumentHandle wire) {
  return iSearch(wire, 0);
}

const CutExchange kCutExchanges[] = {
    {.name = "GeoComShot", .settings = {"Protocol1=0"}, .command = "%R1Q,17017:2\r\n", .start = ShootEverything},
    {.name = "GeoComTurn",
     .settings = {"Protocol1=0", "TurnMotor=1"},
     .command = "%R1Q,9027:1.000000000000000,1.500000000000000,0,0,0\r\n",
     .start = [](InstrumentHandle wire) { return iTurnTo(wire, 1.0, 1.5); }},
    {.name = "GsiSearch", .settings = {"TurnMotor=1", "Remote=1"}, .command = "POSIT/S/2/2\r\n", .start = SearchNearby},
    {.name = "GeoComPowerSearch",
     .settings = {"Protocol1=0", "TurnMotor=1", "Remote=1", "PowerSearch=1"},
     .command = "%R1Q,9051:-1,1\r\n",
     .start = SearchNearby},
    // The search found the prism; the lock that it then waits for cannot come.
    {.name = "GsiSearchThatFound",
     .settings = {"TurnMotor=1", "Remote=1"},
     .command = "GET/M/WI21/WI22/WI31\r\n",
     .start = SearchNearby,
     .answered = "POSIT/S/2/2\r\n"},
    // A retired model asks by a letter, and again after each period: a minute with a distance.
    {.name = "RetiredModelShot", .command = "O\r\n", .start = ShootEverything, .model = 1},
};

INSTANTIATE_TEST_SUITE_P(Exchanges, LeicaCutMidExchange, testing::ValuesIn(kCutExchanges),
                         [](const testing::TestParamInfo<CutExchange>& info) { return info.param.name; });

// The face change the same, which the screens ask for directly.
TEST_F(LeicaTest, AGsiFaceChangeCutMidExchangeEndsWhenThePortCloses) {
  const test::FastClock slower{5};
  LeicaWire wire({"TurnMotor=1"});
  PlayGsi(wire);
  wire.On("QUORBANT\r\n", "?\r\n");
  wire.On("CFACE\r\n", "");
  wire.UnplugAfter("CFACE\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  const test::ProgramStopwatch changing;
  EXPECT_FALSE(iFlipScope(wire));
  EXPECT_LT(changing.ElapsedRunning(), std::chrono::milliseconds(3500));
  EXPECT_TRUE(wire.Received().contains("CFACE\r\n"));
}

// A level that was reading a moment ago and whose cable is then pulled says at once that no reading came, through
// the worker as the levelling screens take it or to the caller, where it waited most of a minute on the closed port
// first; the line that hung up is not taken for a cable plugged back in.
TEST_F(LeicaTest, ALevelWhoseCableIsPulledSaysSoAtOnce) {
  const test::FastClock slower{5};
  test::WiredInstrument wire(brand::kLeica, CLeica::kLevel);
  iSetSurveyUnits(DistanceUnit::Metres);
  wire.On("GET/M/WI32/WI330\r\n", "32..00+00025000 330.08+00123456 \r\n");
  CShotData reading;
  ASSERT_TRUE(iTakeShot(wire, reading));
  wire.Unplug();
  {
    test::Surveyor surveyor;
    surveyor.ExpectMessage(TextId{1398});
    EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::milliseconds(3500));
    EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  }

  wire.PlugBackIn();
  ASSERT_TRUE(iTakeShot(wire, reading));
  wire.Unplug();
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1398});
  const platform::Stopwatch failing;
  EXPECT_FALSE(iTakeShot(wire, reading));
  EXPECT_LT(failing.Elapsed(), std::chrono::milliseconds(3500));
}

// A level whose cable was pulled and plugged back in before the next reading was asked gives that reading, taken by
// the caller or, as the levelling screens take it, through the worker: the line that hung up meanwhile is opened again
// before the level is asked, where the reading went to the line that had hung up and said that no reading came.
TEST_F(LeicaTest, ALevelWhoseCableIsPluggedBackInGivesTheNextReading) {
  test::WiredInstrument wire(brand::kLeica, CLeica::kLevel);
  iSetSurveyUnits(DistanceUnit::Metres);
  wire.On("GET/M/WI32/WI330\r\n", "32..00+00025000 330.08+00123456 \r\n");
  const auto readByCaller = [&](CShotData& reading) { return iTakeShot(wire, reading); };
  const auto readThroughWorker = [&](CShotData& reading) {
    if (!iShotAsync(wire, kShotEverything)) return false;
    test::FinishAsyncOperation(wire);
    return iGetShotData(wire, reading);
  };
  CShotData first;
  ASSERT_TRUE(iTakeShot(wire, first));

  for (const auto& read : {std::function<bool(CShotData&)>(readByCaller), std::function(readThroughWorker)}) {
    wire.Unplug();
    wire.PlugBackIn();
    wire.ClearReceived();
    CShotData reading;
    ASSERT_TRUE(read(reading)) << "the level is back";
    EXPECT_NEAR(reading.m_horizontalDistance, 25, 1e-12);
    EXPECT_NEAR(reading.m_verticalDistance, 1.23456, 1e-12);
    EXPECT_TRUE(wire.WaitFor("GET/M/WI32/WI330\r\n?\r\n")) << "asked once and acknowledged";
    EXPECT_EQ(iGetLastError(wire), InstError::None);
  }
}

// The surveyor learns at once that the instrument is gone, where the wait asked a closed port for the lock until the
// screen gave up on it.
TEST_F(LeicaTest, ALockWaitWhoseCableIsPulledEndsAtOnceAndReportsTheInstrumentDisconnected) {
  iEnableRemoteControl(true);
  LeicaWire wire({"TurnMotor=1", "Remote=1"});
  PlayGsi(wire);
  for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
  wire.On("CONF/177\r\n", "177/0000\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter("CONF/177\r\n");
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  iCancelWait(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

TEST_F(LeicaTest, ACancelEndsAShotInMidRead) {
  LeicaWire wire;
  PlayGsi(wire);
  wire.On("GET/M/WI21/WI22/WI31\r\n", "");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor("GET/M/WI21/WI22/WI31\r\n"));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
}

TEST_F(LeicaTest, TheSettingsPagesKeepTheirValues) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kGeoCom{5117};
  constexpr ControlId kMotor{1191};
  constexpr ControlId kRemote{1190};
  constexpr ControlId kEdmMode{5012};
  constexpr ControlId kSearchAfter{5112};

  LeicaWire wire({"LeicaEdmMode=14"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kRemote)) << "remote control is not enabled";
    surveyor.Check(kGeoCom);
    surveyor.Check(kMotor);
    surveyor.Choose(kEdmMode, "Reflectorless");
    surveyor.Picture("leica_general");
    surveyor.Choose(kTabs, "Search");
    surveyor.Choose(kSearchAfter, "999");
    surveyor.Picture("leica_search");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));

  CInstrument& instrument = *iGetInstrument();
  EXPECT_EQ(instrument.Section().GetInt("Protocol1", -1), 0);
  EXPECT_EQ(instrument.Section().GetInt("TurnMotor", -1), 1);
  EXPECT_EQ(instrument.Section().GetInt("LeicaEdmMode", -1), 4);
  EXPECT_EQ(instrument.Section().GetInt("SearchAfter", -1), 999);
  EXPECT_EQ(iGetEdmType(wire), TargetTypes::Reflectorless);
  EXPECT_TRUE(iGetCaps(wire, InstCaps::CanTurn));
  EXPECT_FALSE(iGetCaps(wire, InstCaps::RemoteControl));
}

TEST_F(LeicaTest, ARetiredModelsPageHidesTheRoboticOptionsAndTheLaserPointerWithItsLabel) {
  constexpr DialogId kSettingsScreen{148};
  constexpr int kRetiredModel = 2;
  const test::WiredInstrument wire(brand::kLeica, kRetiredModel);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    for (const int hidden : {1190, 1191, 1192, 1079, 5050, 5048, 5049}) {
      EXPECT_FALSE(surveyor.IsVisible(ControlId{hidden})) << hidden;
    }
    EXPECT_TRUE(surveyor.IsVisible(ControlId{5012}));
    surveyor.Cancel();
  });
  std::ignore = iShowUserSettings(wire, true, true);
}

// A reply that the link gave twice answers one request: the angles shot that follows within the pause in which no
// distance is cleared again reads its own answer, where it took the copy and stored the point with the angles of the
// shot before.
struct TwiceGivenReply {
  const char* name;
  QStringList settings;
  void (*play)(test::WiredInstrument&);
  const char* request;
  const char* before;
  const char* answer;
};

class LeicaReplyGivenTwice : public LeicaTest, public testing::WithParamInterface<TwiceGivenReply> {};

TEST_P(LeicaReplyGivenTwice, AnswersOnlyItsOwnShot) {
  const TwiceGivenReply& c = GetParam();
  // At the speed of the day, so that the next shot surely comes within the pause.
  const test::FastClock daySpeed{1};
  LeicaWire wire(c.settings);
  c.play(wire);
  wire.On(c.request, QByteArray(c.before) + c.before);
  CShotData before(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, before));
  wire.On(c.request, c.answer);
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Protocols, LeicaReplyGivenTwice,
                         testing::Values(TwiceGivenReply{"Gsi",
                                                         {},
                                                         PlayGsi,
                                                         "GET/M/WI21/WI22\r\n",
                                                         "21.324+10000000 22.324+08000000 \r\n",
                                                         "21.324+24528100 22.324+09015300 \r\n"},
                                         TwiceGivenReply{"GeoCom",
                                                         {"Protocol1=0"},
                                                         PlayGeoCom,
                                                         "%R1Q,17017:1\r\n",
                                                         "%R1P,0,0:0,1.745329251994330,1.396263401595464,0.0,1\r\n",
                                                         "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0,1\r\n"}),
                         [](const testing::TestParamInfo<TwiceGivenReply>& info) { return info.param.name; });

// A reply that a retired model gave after its shot had given up answers no request of the next: that shot reads its
// own answer, where it took the late one and stored the point with the angles of the shot before.
class LeicaRetiredLateReply : public LeicaTest, public testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(LeicaRetiredLateReply, IsNotTakenForTheNextShot) {
  const auto [model, request] = GetParam();
  test::WiredInstrument wire(brand::kLeica, model);
  wire.On(request, {});
  CShotData failed(kShotAngles);
  ASSERT_FALSE(iTakeShot(wire, failed));
  wire.Send("21.324+10000000 22.324+08000000 \r\n");
  // In real time, for the late reply to be on the line before the next shot.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  wire.On(request, "21.324+24528100 22.324+09015300 \r\n");
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
}

// The letter by which each retired model asks for angles.
INSTANTIATE_TEST_SUITE_P(Models, LeicaRetiredLateReply,
                         testing::Values(std::pair{1, "P\r\n"}, std::pair{2, "O\r\n"}, std::pair{3, "O\r\n"},
                                         std::pair{4, "C\r\n"}));

TEST_F(LeicaTest, AProfileCarriesTheSettingsAndAnOlderOneHasASpareWord) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "HorzRange=30", "TurnType1=0", "LeicaEdmMode=6"});
  const QString path = test::WriteFile("leica.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  const QByteArray saved = test::ReadFile(path);
  ASSERT_EQ(saved.size(), 4 * 12);

  ByteWriter older;
  older.Write<std::int32_t>(2);
  for (const int value : {2, 0, 1, 0, 0, 1, 1, 5, 10, 20, 77, 0}) older.Write<std::int32_t>(value);
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("older.ins", older.Bytes()), 0));
  const auto& leica = dynamic_cast<CLeica&>(*iGetInstrument());
  EXPECT_EQ(leica.Settings().m_edmMode, 2);
  EXPECT_TRUE(leica.Settings().m_acknowledgeRecordMode);
  EXPECT_EQ(leica.Settings().m_searchAfterSeconds, 20);
  EXPECT_EQ(leica.Settings().m_turnType, LeicaTurnType::RelativeSteps);
  EXPECT_EQ(leica.Section().GetInt("VertRange", -1), 10);

  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_EQ(leica.Settings().m_horizontalRangeDegrees, 30);
  EXPECT_EQ(leica.Settings().m_protocol, LeicaProtocol::GeoCom);

  ByteWriter newer;
  newer.Write<std::int32_t>(4);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("newer.ins", newer.Bytes()), 0));
  EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
}

TEST_F(LeicaTest, TargetTypesChooseTheDistanceMeterMode) {
  struct Case {
    int from;
    TargetTypes type;
    int to;
  };
  const Case cases[] = {{2, TargetTypes::Reflectorless, 6}, {5, TargetTypes::Reflectorless, 5},
                        {0, TargetTypes::Reflectorless, 5}, {6, TargetTypes::Prism, 2},
                        {4, TargetTypes::Prism, 0},         {3, TargetTypes::LongRangeReflectorless, 10}};
  LeicaWire wire;
  auto& leica = dynamic_cast<CLeica&>(*iGetInstrument());
  for (const Case& test : cases) {
    LeicaSettings settings = leica.Settings();
    settings.m_edmMode = test.from;
    leica.StoreSettings(settings);
    EXPECT_TRUE(iSetEdmType(wire, test.type));
    EXPECT_EQ(leica.Settings().m_edmMode, test.to) << test.from;
  }
  EXPECT_FALSE(iSetEdmType(wire, TargetTypes::LongRangePrism));
}

// A mode is in force once its measure program has reached the instrument; one that did not is refused, and the
// instrument is known to measure on in the mode it had.
TEST_F(LeicaTest, ADistanceMeterModeWhoseProgramDoesNotGoThroughIsRefused) {
  LeicaWire wire({"Protocol1=0"});
  PlayGeoCom(wire);
  wire.On("%R1Q,17019:1\r\n", "%R1P,0,0:0\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot)) << "the settings go first, with the program of the first mode";
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 11U);

  struct Case {
    int mode;
    bool accepted;
    int inForce;
    const char* sent;
  };
  const Case cases[] = {
      {1, true, 1, "%R1Q,17019:1\r\n"},
      {8, false, 1, "%R1Q,17019:7\r\n"},  // unanswered
      {1, true, 1, ""},                   // already in force: nothing to send
      {10, true, 10, ""},                 // no program for this one
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mode);
    wire.ClearReceived();
    EXPECT_EQ(iSetEdmMode(wire, modes[test.mode]), test.accepted);
    EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[test.inForce]));
    EXPECT_EQ(wire.Received().left(qstrlen(test.sent)), QByteArray(test.sent));
    if (qstrlen(test.sent) == 0) EXPECT_FALSE(wire.Received().contains("17019"));
  }
}

TEST_F(LeicaTest, ARoboticInstrumentReadsItsLockAndTurnsWithAPointInTheNumbers) {
  const test::DecimalCommaLocale comma;
  iEnableRemoteControl(true);
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1"});
  PlayGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  wire.On("%R1Q,9018:0\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,17017:6\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,1059:0\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,9020:1\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,5039:\r\n", "%R1P,0,0:0,0,75,1\r\n");
  wire.On("%R1Q,9027:1.000000000000000,1.500000000000000,0,0,0\r\n", "%R1P,0,0:0\r\n");

  EXPECT_TRUE(iGetCaps(wire, InstCaps::RemoteControl));
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  EXPECT_TRUE(wire.Received().contains("%R1Q,6021:\r\n%R1Q,9018:0\r\n")) << "a locked instrument is stopped first";

  EXPECT_TRUE(iTurnTo(wire, 1.0, 1.5));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));
  EXPECT_TRUE(wire.Received().contains("%R1Q,9027:1.000000000000000,1.500000000000000,0,0,0\r\n"));

  wire.On("%R1Q,9027:2.000000000000000,1.500000000000000,0,0,0\r\n", "%R1P,0,0:1283\r\n");
  EXPECT_TRUE(iTurnTo(wire, 2.0, 1.5));
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument refused the turn";
}

// The answer to a turn may pause on its way, as through a radio: what came before the pause is its start, where it was
// dropped, the rest taken for no answer, and the turn waited for a minute and was then reported refused.
TEST(LeicaSlowLine, ATurnWhoseAnswerPausesOnItsWayArrives) {
  const test::FastClock clock{5};
  LeicaWire wire({"Protocol1=0", "TurnMotor=1"});
  PlayGeoCom(wire);
  const QByteArray turn = "%R1Q,9027:1.000000000000000,1.500000000000000,0,0,0\r\n";
  wire.On(turn, "%R1P,0,");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurnTo(wire, 1.0, 1.5));
  ASSERT_TRUE(wire.WaitFor(turn));
  // Ten seconds of the driver's clock: longer than a read waits for its next byte, within the time a turn is given.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  wire.Send("0:0\r\n");
  const platform::Stopwatch answered;
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the turn arrived";
  EXPECT_LT(answered.Elapsed(), std::chrono::seconds(20)) << "within the turn's time";
}

// A GeoCOM turn is answered by its return code alone: a line with values that comes late ahead of it, as a copy of the
// angles read before the turn that the radio gave again, reported the turn done at once, though the instrument never
// answered it or refused it.
struct TurnAnswer {
  const char* name;
  QByteArray reply;
  bool turned;
};

class LeicaTurnAnswer : public LeicaTest, public testing::WithParamInterface<TurnAnswer> {};

TEST_P(LeicaTurnAnswer, IsTheTurnsOwn) {
  const test::FastClock faster{50};
  LeicaWire wire({"Protocol1=0", "TurnMotor=1"});
  PlayGeoCom(wire);
  wire.On("%R1Q,9027:1.000000000000000,1.500000000000000,0,0,0\r\n", GetParam().reply);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurnTo(wire, 1.0, 1.5));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_EQ(iGetShotData(wire, outcome), GetParam().turned);
}

const QByteArray kLateAngles = "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0,1\r\n";

INSTANTIATE_TEST_SUITE_P(Replies, LeicaTurnAnswer,
                         testing::Values(TurnAnswer{"LateAnglesThenNothing", kLateAngles, false},
                                         TurnAnswer{"LateAnglesThenARefusal", kLateAngles + "%R1P,0,0:8708\r\n", false},
                                         TurnAnswer{"LateAnglesThenTheTurn", kLateAngles + "%R1P,0,0:0\r\n", true}),
                         [](const testing::TestParamInfo<TurnAnswer>& info) { return info.param.name; });

// Nor is a face change answered by the lock-off before it that the radio gave twice: it was reported made at once,
// though the instrument never answered it.
TEST_F(LeicaTest, AFaceChangeIsAnsweredOnlyByItsOwnReply) {
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  wire.On("%R1Q,9018:0\r\n", "%R1P,0,0:0\r\n%R1P,0,0:0\r\n");
  wire.On("%R1Q,9028:1,0,0\r\n", "");
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_FALSE(iFlipScope(wire));
  EXPECT_TRUE(wire.Received().contains("%R1Q,9028:1,0,0\r\n"));
}

// A turn or face change that the instrument never answers, all its tries out, has not been made: the screen that waits
// on it must not take the telescope for turned, where an unanswered turn of either protocol, and a GeoCOM face change,
// were reported done.
class LeicaSilentMotor : public testing::TestWithParam<bool> {
 protected:
  const test::FastClock clock{50};
};

TEST_P(LeicaSilentMotor, ATurnOrFaceChangeThatIsNeverAnsweredFails) {
  const bool geoCom = GetParam();
  LeicaWire wire(geoCom ? QStringList{"Protocol1=0", "TurnMotor=1"} : QStringList{"TurnMotor=1"});
  geoCom ? PlayGeoCom(wire) : PlayGsi(wire);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurnTo(wire, 1.0, 1.5));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the turn was never answered";
  EXPECT_TRUE(wire.Received().contains(geoCom ? "%R1Q,9027:" : "POSIT/A/")) << "the turn was asked";
  EXPECT_FALSE(iFlipScope(wire)) << "the face change was never answered";
}

INSTANTIATE_TEST_SUITE_P(Protocols, LeicaSilentMotor, testing::Bool());

// A locked instrument is stopped for its settings; one that refuses the model line or the guide light is put back on
// its prism, where it stayed stopped and, found unlocked by the next attempt, was never tracked again.
class LeicaSettingsRefused : public LeicaTest, public testing::WithParamInterface<const char*> {};

TEST_P(LeicaSettingsRefused, ALockedInstrumentTracksAgain) {
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  wire.Once("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");  // locked until it is stopped
  wire.On(GetParam(), "%R1P,0,0:27\r\n");
  iSendSettingsToInstrument(wire);
  const QByteArray received = wire.Received();
  const qsizetype stopped = received.indexOf("%R1Q,9018:0\r\n");
  ASSERT_GE(stopped, 0);
  EXPECT_GT(received.indexOf("%R1Q,9020:1\r\n", stopped), stopped) << "locked on again";
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(ModelLineAndGuideLight, LeicaSettingsRefused,
                         testing::Values("%R1Q,5035:\r\n", "%R1Q,17017:6\r\n"));

// A setting changed while the instrument does not answer goes to it before the next shot, also when the settings had
// just been sent on their own, as a change of target sends them.
TEST_F(LeicaTest, ASettingChangedOutOfReachIsSentBeforeTheNextShot) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kGuideLight{1074};
  LeicaWire wire(kRoboticGeoCom);
  iEnableRemoteControl(true);
  PlayRoboticGeoCom(wire);
  iSendSettingsToInstrument(wire);
  ASSERT_EQ(iGetLastError(wire), InstError::None) << "the settings went on their own";

  const QByteArray angles = "%R1Q,17017:1\r\n";
  wire.On(angles, "");  // out of reach
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Check(kGuideLight);
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  wire.On(angles, "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0,1\r\n");

  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains("%R1Q,1059:1\r\n")) << "the guide light is switched on";
}

// Over a day's occasions the settings go once for each: the first shot, a change of target and the settings screen's
// OK each send them, and the shot after them does not send them again.
TEST_F(LeicaTest, ARoboticInstrumentIsSentItsSettingsOnceOnEachOccasion) {
  LeicaWire wire(kRoboticGeoCom);
  iEnableRemoteControl(true);
  PlayRoboticGeoCom(wire);
  // Each sending of the settings asks for the model line.
  EXPECT_EQ(test::SendingsOverADay(wire, "%R1Q,5035:\r\n"), (std::vector<qsizetype>{1, 1, 0, 1, 0}));
}

// A measurement is given the time of the model that answers the model line at this connection: an instrument
// connected again in place of a quicker model waits as long for its distance as that model needs, where it kept the
// quicker one's shorter wait.
TEST(LeicaMeasurementTime, FollowsTheModelConnectedNow) {
  using namespace std::chrono_literals;
  const test::FastClock clock{5};
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  wire.On("%R1Q,5039:\r\n", "%R1P,0,0:0,0,75,1\r\n");
  const auto shotTime = [&] {
    const platform::Clock::time_point start = platform::Clock::now();
    CShotData shot;
    EXPECT_TRUE(iTakeShot(wire, shot));
    return platform::Clock::now() - start;
  };

  wire.On("%R1Q,5035:\r\n", "%R1P,0,0:0,103,0\r\n");
  iSendSettingsToInstrument(wire);
  std::ignore = shotTime();  // the first also reads the battery
  const auto quicker = shotTime();

  wire.On("%R1Q,5035:\r\n", "%R1P,0,0:0,0,0\r\n");
  ASSERT_TRUE(iSmartConnect(wire, true));
  iSendSettingsToInstrument(wire);
  // The pause before its distance is read: half a second for the quicker models, one and a half for the others.
  EXPECT_GT(shotTime() - quicker, 500ms) << "another model connected in its place";
  iEnableRemoteControl(false);
}

// A lock read before the cable came out is not the instrument's lock once nothing can be read from it: the status says
// the lock is not known, where it went on showing the prism locked.
class LeicaLockUnplugged : public LeicaTest, public testing::WithParamInterface<bool> {};

TEST_P(LeicaLockUnplugged, ALockReadBeforeTheCableIsPulledIsNoLongerShownHeld) {
  const bool gsi = GetParam();
  iEnableRemoteControl(true);
  LeicaWire wire(gsi ? QStringList{"TurnMotor=1", "Remote=1"} : kRoboticGeoCom);
  if (gsi) {
    PlayGsi(wire);
    for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
    wire.On("CONF/177\r\n", "177/0001\r\n");
  } else {
    PlayRoboticGeoCom(wire);
    wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  }
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  test::FinishAsyncOperation(wire);
  ASSERT_FALSE(iGetInstrument()->IsPortOpen()) << "the failed shot found the port closed";
  (void)iGetStatus(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
  EXPECT_EQ(iGetStatus(wire), LoadResourceString(TextId{1240}));
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Protocols, LeicaLockUnplugged, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Gsi" : "GeoCom"; });

// GSI reads the lock by its configuration word 177: the wait asks again until the word says locked. A value that the
// instrument should not give leaves the lock undetermined, and a measurement in its place is no lock at all.
TEST_F(LeicaTest, AGsiLockWaitReadsTheLockWordUntilThePrismIsLocked) {
  iEnableRemoteControl(true);
  LeicaWire wire({"TurnMotor=1", "Remote=1"});
  PlayGsi(wire);
  for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
  const auto status = [&] { return iGetStatusMsgData(wire); };
  const auto statusText = [&](TextId id) { return status().GetStatusData_Status() == LoadResourceString(id); };
  ASSERT_TRUE(iCheckOpenCom(wire));

  wire.On("CONF/177\r\n", "177/0005\r\n");
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  ASSERT_TRUE(test::Eventually([&] { return statusText(TextId{1240}); })) << "a value outside 0 to 2";
  EXPECT_EQ(status().m_lockState, LockState::Undetermined);

  wire.On("CONF/177\r\n", "177/0000\r\n");
  ASSERT_TRUE(test::Eventually([&] { return statusText(TextId{1134}); })) << "not locked";
  EXPECT_EQ(status().m_lockState, LockState::NotLocked);
  wire.On("CONF/177\r\n", kGsiReply);
  wire.ClearReceived();
  ASSERT_TRUE(test::Eventually([&] { return wire.Received().count("CONF/177\r\n") >= 2; }))
      << "a measurement in the lock's place is asked again";
  EXPECT_TRUE(iWaitingForAsyncOp(wire));
  EXPECT_EQ(status().m_lockState, LockState::NotLocked);

  wire.On("CONF/177\r\n", "177/0001\r\n");
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the wait ends with the lock";
  EXPECT_EQ(status().m_lockState, LockState::Locked);
  EXPECT_TRUE(statusText(TextId{1236}));
}

// A lock word that is not wholly a number is no state of the instrument's: the lock is not known and the wait asks on,
// where the leading digit of 177/1x was read as locked and the wait ended without a prism.
TEST_F(LeicaTest, AGsiLockWordThatIsNotANumberLeavesTheLockUnknown) {
  iEnableRemoteControl(true);
  LeicaWire wire({"TurnMotor=1", "Remote=1"});
  PlayGsi(wire);
  for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
  const auto status = [&] { return iGetStatusMsgData(wire); };
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On("CONF/177\r\n", "177/0000\r\n");
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  for (const char* word : {"177/1x\r\n", "177/0001.5\r\n", "177/01 1\r\n", "177/1e0\r\n"}) {
    SCOPED_TRACE(word);
    wire.On("CONF/177\r\n", "177/0000\r\n");
    ASSERT_TRUE(test::Eventually([&] { return status().m_lockState == LockState::NotLocked; }));
    wire.On("CONF/177\r\n", word);
    ASSERT_TRUE(test::Eventually([&] { return status().m_lockState == LockState::Undetermined; }));
    EXPECT_EQ(status().GetStatusData_Status(), LoadResourceString(TextId{1240}));
    EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the wait ended without a lock";
  }
  wire.On("CONF/177\r\n", "177/0001\r\n");
  test::FinishAsyncOperation(wire);
  EXPECT_EQ(status().m_lockState, LockState::Locked);
}

// A lock wait is answered by the instrument: a lock read that goes unanswered, as when the radio drops, is no lock,
// where the wait took the lock read before and reported the prism locked. The wait asks on until it is cancelled.
TEST_F(LeicaTest, ALockWaitWhoseReadGoesUnansweredAsksOn) {
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  HoldThePrism(wire);

  wire.On("%R1Q,6021:\r\n", "");
  wire.ClearReceived();
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  ASSERT_TRUE(test::Eventually([&] { return wire.Received().count("%R1Q,6021:\r\n") >= 4; }))
      << "a whole lock read went unanswered, and the wait asked again";
  EXPECT_TRUE(iWaitingForAsyncOp(wire));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "no lock was read";
  iEnableRemoteControl(false);
}

// A lock read before the cable came out is not the instrument's lock once nothing can be read from it: a lock wait
// ends without it, where the wait reported the prism locked at once and the status stood at locked.
TEST_F(LeicaTest, ALockWaitWhoseCableIsPulledEndsWithoutTheLockReadBefore) {
  iEnableRemoteControl(true);
  LeicaWire wire({"TurnMotor=1", "Remote=1"});
  PlayGsi(wire);
  for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
  wire.On("CONF/177\r\n", "177/0001\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  wire.Unplug();
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "no lock comes through a pulled cable";
  ASSERT_FALSE(iGetInstrument()->IsPortOpen()) << "the wait found the port closed";
  (void)iGetStatus(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
  EXPECT_EQ(iGetStatus(wire), LoadResourceString(TextId{1240}));
}

// GSI turns to angles in the library's unit: packed degrees, minutes and seconds, or gons, each to four places.
TEST_F(LeicaTest, AGsiMotorTurnsToAnglesInTheProgramsUnitAndChangesFace) {
  struct Case {
    AngleUnit unit;
    const char* turn;
  };
  // 1 rad is 57 deg 17' 44.8" or 63.66198 gon; 1.5 rad is 85 deg 56' 37.2" or 95.49297 gon.
  const Case cases[] = {{AngleUnit::Degrees, "POSIT/A/57.1745/85.5637\r\n"},
                        {AngleUnit::Gons, "POSIT/A/63.6620/95.4930\r\n"}};
  LeicaWire wire({"TurnMotor=1"});
  PlayGsi(wire);
  wire.On("QUORBANT\r\n", "?\r\n");
  wire.On("CFACE\r\n", "?\r\n");
  for (const Case& test : cases) {
    iSetAngleUnits(test.unit);
    wire.On(test.turn, "?\r\n");
    wire.ClearReceived();
    EXPECT_TRUE(iTurnTo(wire, 1.0, 1.5));
    test::FinishAsyncOperation(wire);
    EXPECT_TRUE(wire.Received().contains(test.turn)) << wire.Received().toStdString();
    wire.ClearReceived();
    EXPECT_TRUE(iFlipScope(wire));
    EXPECT_TRUE(wire.Received().contains("QUORBANT\r\nCFACE\r\n")) << wire.Received().toStdString();
  }

  // A hair below the full turn, as a direction due north may come out, is 0 gon: the instrument reads no 400.
  iSetAngleUnits(AngleUnit::Gons);
  wire.On("POSIT/A/0.0000/95.4930\r\n", "?\r\n");
  wire.ClearReceived();
  EXPECT_TRUE(iTurnTo(wire, 2 * std::numbers::pi - 1e-9, 1.5));
  test::FinishAsyncOperation(wire);
  EXPECT_TRUE(wire.Received().contains("POSIT/A/0.0000/95.4930\r\n")) << wire.Received().toStdString();
}

/// The speed commands of the joystick's steps 1, 3, 5 ... 90 at 0.036 each.
QStringList JoystickSpeedCommands() {
  QStringList commands;
  for (const char* speed : {"0.04", "0.11", "0.18", "0.29", "0.36", "0.54", "0.72", "1.08", "1.44", "2.70", "3.24"}) {
    commands << QString("%R1Q,6004:%1,0\r\n").arg(speed);
  }
  return commands;
}

/// Answers an unlocked GeoCOM instrument's motor commands, and begins a joystick turn as the remote control does.
void BeginJoystickTurns(LeicaWire& wire) {
  constexpr auto kDone = "%R1P,0,0:0\r\n";
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,0\r\n");
  wire.On("%R1Q,6002:0\r\n", kDone);
  wire.On("%R1Q,6001:1\r\n", kDone);
  for (const QString& command : JoystickSpeedCommands()) wire.On(command.toLatin1(), kDone);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iForeStopBeforeJoystickTurn(wire));
  wire.ClearReceived();
}

// The joystick's speed grows by the steps 1, 3, 5 ... 90 at 0.036 each, a step every two seconds at the most.
TEST_F(LeicaTest, TheJoystickSpeedsUpStepByStepUpToTheTopSpeed) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1"});
  BeginJoystickTurns(wire);
  if (HasFatalFailure()) return;

  EXPECT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 0, InstTurnStep::Default));
  EXPECT_EQ(wire.Received(), "%R1Q,6021:\r\n%R1Q,6002:0\r\n%R1Q,6001:1\r\n%R1Q,6004:0.04,0\r\n")
      << "the first step starts the motor controller";

  QStringList sent;
  for (int call = 2; call <= 13; ++call) {
    Clock::Sleep(std::chrono::milliseconds(2001));
    wire.ClearReceived();
    EXPECT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 0, InstTurnStep::Default));
    sent << QString::fromLatin1(wire.Received());
  }
  QStringList expected = JoystickSpeedCommands().mid(1);
  expected << expected.back() << QString();
  EXPECT_EQ(sent, expected) << "the top speed twice, then nothing";
}

// Set to turn by steps, a GeoCOM instrument still turns by speed, and the program spaces the turns itself: each turn it
// sends raises the speed, right away, and the top speed goes on being sent.
TEST_F(LeicaTest, AGeoComInstrumentSetToStepsSpeedsUpWithEveryTurnTheProgramSends) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "TurnType1=0"});
  BeginJoystickTurns(wire);
  if (HasFatalFailure()) return;

  QStringList sent;
  for (int call = 1; call <= 13; ++call) {
    wire.ClearReceived();
    EXPECT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 1, InstTurnStep::Default));
    sent << QString::fromLatin1(wire.Received()).remove("%R1Q,6021:\r\n%R1Q,6002:0\r\n%R1Q,6001:1\r\n");
  }
  QStringList expected = JoystickSpeedCommands();
  expected << expected.back() << expected.back();
  EXPECT_EQ(sent, expected);
}

// The stop of a joystick turn cut off by a pulled cable leaves the motors turning; the stop with the cable back in
// stops the motor controller, where it only ended a lock the instrument did not hold.
TEST_F(LeicaTest, AJoystickStopCutOffByAPulledCableStopsTheMotorsOnceTheCableIsBack) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1"});
  constexpr auto kDone = "%R1P,0,0:0\r\n";
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,0\r\n");
  wire.On("%R1Q,6002:0\r\n", kDone);
  wire.On("%R1Q,6001:1\r\n", kDone);
  wire.On("%R1Q,6004:0.04,0\r\n", kDone);
  wire.On("%R1Q,9018:0\r\n", kDone);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 0, InstTurnStep::Default));
  wire.Unplug();
  EXPECT_FALSE(iStop(wire));

  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  EXPECT_TRUE(iStop(wire));
  EXPECT_EQ(wire.Received(), "%R1Q,6002:0\r\n");
}

TEST_F(LeicaTest, ARoboticShotReadsTheLockTheBatteryAndTheMeasurement) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1"});
  iEnableRemoteControl(true);
  PlayGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  wire.On("%R1Q,9018:0\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,17017:6\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,1059:0\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,5039:\r\n", "%R1P,0,0:0,80,0,1\r\n");

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 80");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 80);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
  EXPECT_EQ(iGetLinkStatus(wire), "Radio link good");
}

/// A robotic instrument whose battery read `command` is answered with each of `damaged` in turn, then with `good`, a
/// charge of 80 %, each read with a shot.
void ExpectOnlyAChargeShown(test::WiredInstrument& wire, const char* command, const QList<const char*>& damaged,
                            const char* good) {
  ASSERT_TRUE(iCheckOpenCom(wire));
  const int unread = iGetStatusMsgData(wire).m_batteryLevel;
  CShotData shot;
  constexpr auto kBatteryDue = std::chrono::seconds(61);  // a shot looks at the battery once a minute
  for (const char* reply : damaged) {
    SCOPED_TRACE(reply);
    wire.On(command, reply);
    wire.ClearReceived();
    platform::Clock::Advance(kBatteryDue);
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_TRUE(wire.Received().contains(command)) << "asked again";
    EXPECT_EQ(iGetBatteryStatus(wire), "");
    EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, unread);
  }
  wire.On(command, good);
  platform::Clock::Advance(kBatteryDue);
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 80");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 80);
}

// A battery that is not wholly a charge of 0 to 100 % is no reading, in either protocol: nothing is shown and the next
// shot asks again, where the leading digits of 8x or a charge of 180 were shown and kept for two minutes.
TEST_F(LeicaTest, AGeoComBatteryThatIsNoChargeIsNotShown) {
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  ExpectOnlyAChargeShown(
      wire, "%R1Q,5039:\r\n",
      {"%R1P,0,0:0,180,0,1\r\n", "%R1P,0,0:0,-5,0,1\r\n", "%R1P,0,0:0,8x,0,1\r\n", "%R1P,0,0:0,7.5,0,1\r\n"},
      "%R1P,0,0:0,80,0,1\r\n");
  iEnableRemoteControl(false);
}

TEST_F(LeicaTest, AGsiBatteryThatIsNoChargeIsNotShown) {
  iEnableRemoteControl(true);
  LeicaWire wire({"TurnMotor=1", "Remote=1"});
  PlayGsi(wire);
  for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
  wire.On("CONF/177\r\n", "177/0001\r\n");
  ExpectOnlyAChargeShown(wire, "CONF/90\r\n",
                         {"90/00180\r\n", "90/00-5\r\n", "90/008x\r\n", "90/0080 5\r\n", "90/9980\r\n"}, "90/0080\r\n");
  // The charge is the word's whole value: a full battery is not read from its last two digits as 0 %.
  wire.On("CONF/90\r\n", "90/0100\r\n");
  platform::Clock::Advance(std::chrono::seconds(121));  // a good reading stands for two minutes
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 100");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 100);
  iEnableRemoteControl(false);
}

// Nor is a battery read before the instrument was connected again, put away and taken up, or before its cable was
// pulled, the battery it has now: another may have been put in meanwhile. It is no longer shown once that is found,
// and the next shot asks for it, where the old reading stood until then, or for up to two minutes.
class LeicaBatteryComeBack : public LeicaTest, public testing::WithParamInterface<test::ComeBack> {};

TEST_P(LeicaBatteryComeBack, TheNextShotAsksForTheBatteryAgain) {
  constexpr auto kBattery = "%R1Q,5039:\r\n";
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  wire.On(kBattery, "%R1P,0,0:0,80,0,1\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetBatteryStatus(wire), "Battery: 80");
  ASSERT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 80);

  wire.On(kBattery, "%R1P,0,0:0,40,0,1\r\n");
  ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, GetParam()));
  EXPECT_EQ(iGetBatteryStatus(wire), "") << "the battery read before is still shown";
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, CStatusData::kNoLevel);
  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_TRUE(wire.Received().contains(kBattery)) << wire.Received().toStdString();
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 40");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 40);
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Occasions, LeicaBatteryComeBack,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<test::ComeBack>& info) {
                           return test::ComeBackName(info.param);
                         });

TEST_F(LeicaTest, TheLevelReadsItsStaffAndRefusesAnotherUnit) {
  test::WiredInstrument wire(brand::kLeica, CLeica::kLevel);
  iSetSurveyUnits(DistanceUnit::Metres);
  wire.On("GET/M/WI32/WI330\r\n", "32..00+00025000 330.08+00123456 \r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 1e-12);
  EXPECT_NEAR(shot.m_verticalDistance, 1.23456, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2 - std::atan(1.23456 / 25), 1e-12);
  EXPECT_TRUE(wire.WaitFor("?\r\n")) << "each reading is acknowledged";

  iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1397}), [&] {
    EXPECT_FALSE(static_cast<InstrumentHandle>(wire)->IsLockHeld()) << "the level is held while the message is up";
    surveyor.Press(Qt::Key_Return);
  });
  CShotData inFeet;
  EXPECT_FALSE(iTakeShot(wire, inFeet));
}

// A staff or distance word is read whole: a digit damaged, lost or split off on the line, or a second reply run into
// the first, gives no reading and names the reply in the communications log, where its leading digits were taken.
TEST_F(LeicaTest, ALevelReplyWhoseWordsAreNotWholeGivesNoReading) {
  test::WiredInstrument wire(brand::kLeica, CLeica::kLevel);
  iSetSurveyUnits(DistanceUnit::Metres);
  for (const char* damaged :
       {"32..00+0002500x 330.08+00123456 ", "32..00+00025000 330.08+0012345 ", "32..00+00025000 330.08+00123,56 ",
        "32..00+00025000 330.08+1e3 ", "32..00+2500 330.08+00123456 ", "32..00+00025000 330.0?+00123456 "}) {
    wire.On("GET/M/WI32/WI330\r\n", QByteArray(damaged) + "\r\n");
    iStartCommLogging(wire);
    CShotData shot;
    EXPECT_FALSE(iTakeShot(wire, shot)) << damaged;
    iEndCommLogging(wire);
    EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue) << damaged;
    EXPECT_TRUE(test::ReadFile("Logs/HVN-log.txt").contains(QByteArray(damaged).trimmed())) << damaged;
  }

  // The staff word's own unit gives its decimals, not a pair in the reply that follows it.
  wire.On("GET/M/WI32/WI330\r\n", "32..00+00025000 330.08+00123456 32..00+00025000 330.08+00654321 \r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_verticalDistance, 1.23456, 1e-12);
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 1e-12);
}

// A reading refused through the worker, as the levelling screens take it, is told with the level free and before
// the reading's outcome: a reading asked meanwhile, by a screen's timer or the surveyor, runs while the message is up.
TEST_F(LeicaTest, AReadingThatTheLevelRefusesIsToldWithTheLevelFree) {
  test::WiredInstrument wire(brand::kLeica, CLeica::kLevel);
  iSetSurveyUnits(DistanceUnit::Metres);
  wire.On("GET/M/WI32/WI330\r\n", "32..01+00025000 330.18+00123456 \r\n");
  const InstrumentHandle level = wire;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1396}), [&] {
    EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the outcome came before the message";
    EXPECT_FALSE(level->IsLockHeld()) << "the level is held while the message is up";
    if (!level->IsLockHeld()) {
      wire.On("GET/M/WI32/WI330\r\n", "32..00+00025000 330.08+00123456 \r\n");
      CShotData meanwhile;
      EXPECT_TRUE(iTakeShot(wire, meanwhile)) << "the reading asked while the message is up";
      EXPECT_NEAR(meanwhile.m_verticalDistance, 1.23456, 1e-12);
    }
    surveyor.Press(Qt::Key_Return);
  });
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); }));
  CShotData refused;
  EXPECT_FALSE(iGetShotData(wire, refused));
}

TEST_F(LeicaTest, APowerSearchThatFindsNothingFails) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1", "PowerSearch=1"});
  iEnableRemoteControl(true);
  PlayGeoCom(wire);
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,0\r\n");
  wire.On("%R1Q,9051:1,1\r\n", "%R1P,0,0:8710\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iSearch(wire, 1));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_TRUE(wire.Received().contains("%R1Q,9051:1,1\r\n"));
  EXPECT_FALSE(wire.Received().contains("%R1Q,9029")) << "no area search after a power search";
}

// A power search is answered by its return code alone. A line that carries values answers another request, as a copy
// of the lock read before the search that the radio gave twice, and a line already waiting answers the stop before it:
// either ended the search, as "not found" with the error sound while the instrument went on searching and found the
// prism, or as found, tracking, while it went on.
struct PowerSearchAnswer {
  const char* name;
  const char* lockRead;
  const char* stopAnswer;  ///< The lock-off sent when the lock read says locked, or none.
  const char* searchAnswer;
  bool found;
};

class LeicaPowerSearchAnswer : public LeicaTest, public testing::WithParamInterface<PowerSearchAnswer> {};

TEST_P(LeicaPowerSearchAnswer, IsTheSearchsOwn) {
  const PowerSearchAnswer& c = GetParam();
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1", "PowerSearch=1"});
  iEnableRemoteControl(true);
  PlayRoboticGeoCom(wire);
  wire.Once("%R1Q,6021:\r\n", c.lockRead);
  if (c.stopAnswer) wire.Once("%R1Q,9018:0\r\n", c.stopAnswer);
  wire.On("%R1Q,9051:1,1\r\n", c.searchAnswer);
  ASSERT_TRUE(iCheckOpenCom(wire));
  test::SoundRecorder sounds;
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 1));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_EQ(iGetShotData(wire, outcome), c.found);
  const QByteArray sent = wire.Received();
  EXPECT_EQ(sent.mid(sent.indexOf("%R1Q,9051:1,1\r\n")).contains("%R1Q,17017:2\r\n"), c.found)
      << "tracking follows a search that found the prism: " << sent.toStdString();
  EXPECT_EQ(sounds.Count(FeedbackSound::Error), 0);
  iEnableRemoteControl(false);
}

constexpr auto kNotLockedRead = "%R1P,0,0:0,0\r\n";
constexpr auto kSearchFound = "%R1P,0,0:0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Replies, LeicaPowerSearchAnswer,
    testing::Values(PowerSearchAnswer{"LockReadTwice", "%R1P,0,0:0,0\r\n%R1P,0,0:0,0\r\n", nullptr, kSearchFound, true},
                    PowerSearchAnswer{"LockReadCopiedAfterTheSearch", kNotLockedRead, nullptr,
                                      "%R1P,0,0:0,0\r\n%R1P,0,0:0\r\n", true},
                    PowerSearchAnswer{"MeasurementAheadOfTheAnswer", kNotLockedRead, nullptr,
                                      "%R1P,0,0:0,4.284250018596858,1.575305094029215,123.457,2\r\n%R1P,0,0:0\r\n",
                                      true},
                    PowerSearchAnswer{"StopAnsweredTwice", "%R1P,0,0:0,1\r\n", "%R1P,0,0:0\r\n%R1P,0,0:0\r\n",
                                      "%R1P,0,0:8710\r\n", false}),
    [](const testing::TestParamInfo<PowerSearchAnswer>& info) { return info.param.name; });

TEST(LeicaReplies, RefusalsAndWarningsBecomeMessages) {
  const test::InstrumentLibrary library;
  struct Case {
    const char* reply;
    int code;
    LeicaReplyError::Message message;
  };
  const Case cases[] = {
      {"@E139\r\n", 139, LeicaReplyError::Message::Set},
      {"@W127\r\n", 127, LeicaReplyError::Message::Clear},
      {"@E999\r\n", 999, LeicaReplyError::Message::Set},
      {"%R1P,0,0:18,0\r\n", 112, LeicaReplyError::Message::Set},
      {"%R1P,0,0:1284,1,2\r\n", 158, LeicaReplyError::Message::Set},
      {"%R1P,0,0:8710,\r\n", 182, LeicaReplyError::Message::Set},
      {"%R1P,0,0:0\r\n", 0, LeicaReplyError::Message::Keep},
  };
  for (const Case& test : cases) {
    const LeicaReplyError error = FindReplyError(test.reply);
    EXPECT_EQ(error.m_code, test.code) << test.reply;
    EXPECT_EQ(error.m_message, test.message) << test.reply;
  }
  EXPECT_TRUE(FindReplyError("@E999").m_text.endsWith(":999"));
  EXPECT_TRUE(FindReplyError("%R1P,0,0:8710,").m_noTarget);
}

TEST(LeicaReplies, GsiWordsCarryTheirUnits) {
  iSetSurveyUnits(DistanceUnit::Metres);
  EXPECT_NEAR(*DecodeGsiDistance("31..08+00000527 ", "31."), 0.00527, 1e-12);
  EXPECT_NEAR(*DecodeGsiDistance("31..01+00000527 ", "31."), 0.527 * 0.3048, 1e-12);
  iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
  EXPECT_NEAR(*DecodeGsiDistance("31..01+00000527 ", "31."), 0.527 * 1200 / 3937, 1e-12);
  iSetSurveyUnits(DistanceUnit::Metres);
  EXPECT_FALSE(DecodeGsiDistance("31..05+00000527 ", "31.")) << "an angle's unit";
  EXPECT_FALSE(DecodeGsiDistance("31..09-00000527 ", "31.")) << "no distance meter measures backwards";
  EXPECT_FALSE(DecodeGsiDistance("31..0", "31."));

  EXPECT_NEAR(*DecodeGsiAngle("21.322+00187639 ", "21."), 1.87639 * std::numbers::pi / 200, 1e-12);
  EXPECT_NEAR(*DecodeGsiAngle("21.324+00145239 ", "21."), (1 + 45.0 / 60 + 23.9 / 3600) * std::numbers::pi / 180,
              1e-12);
  EXPECT_FALSE(DecodeGsiAngle("21.324+00187639 ", "21.")) << "87 minutes and 63.9 seconds";
  EXPECT_FALSE(DecodeGsiAngle("21.329+00000003 ", "21.")) << "a unit that no instrument writes";
  EXPECT_FALSE(DecodeGsiAngle("21.320+00187639 ", "21.")) << "a distance's unit";
  EXPECT_FALSE(DecodeGsiAngle("21.324+ ", "21."));
}

TEST(LeicaReplies, MeasurementsNeedEveryValueAskedFor) {
  iSetSurveyUnits(DistanceUnit::Metres);
  const LeicaMeasurement full = DecodeLeicaMeasurement(kGeoComReply, kShotEverything);
  EXPECT_EQ(full.m_result, kLeicaDecoded);
  EXPECT_NEAR(full.m_slopeDistance, kSlope, 1e-12);

  const QString tooShort = "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0005,2\r\n";
  EXPECT_EQ(DecodeLeicaMeasurement(tooShort, kShotEverything).m_result, kLeicaDistanceTooShort);
  const LeicaMeasurement quick = DecodeLeicaMeasurement(tooShort, kShotEverything | kShotDistanceOptional);
  EXPECT_EQ(quick.m_result, kLeicaDecoded);
  EXPECT_FALSE(IsSet(quick.m_slopeDistance));

  EXPECT_EQ(DecodeLeicaMeasurement(QString(30, 'x'), kShotAngles).m_result, kLeicaReplyTooShort);
  EXPECT_EQ(DecodeLeicaMeasurement("", kShotAngles).m_result, kLeicaEmptyReply);
  EXPECT_EQ(DecodeLeicaMeasurement("%R1P,0,0:0,4.284250018596858,x,123.4\r\n", kShotAngles).m_result,
            kLeicaNoZenithAngle);
  EXPECT_EQ(DecodeLeicaMeasurement("%R1P,0,0:8,4.284250018596858,1.5753,12.3,0\r\n", kShotEverything).m_result,
            kLeicaNoDistance);
}

TEST_F(LeicaTest, ARoboticShotThatGoesUnansweredLeavesTheLinkLost) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1"});
  iEnableRemoteControl(true);
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::LinkLost) << "the program offers to restore the link by this error";
}

// A lock read before the link fell silent is not the instrument's lock once the link is lost: the status says the lock
// is not known, where it went on showing the prism locked.
TEST_F(LeicaTest, ALockReadBeforeTheLinkIsLostIsNoLongerShownHeld) {
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  HoldThePrism(wire);

  for (const char* command : {"%R1Q,6021:\r\n", "%R1Q,17017:1\r\n", "%R1Q,17017:2\r\n", "%R1Q,2008:3\r\n"}) {
    wire.On(command, "");
  }
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
  iEnableRemoteControl(false);
}

// The silence is watched on the link the instrument was heard over: a robotic Leica put away while it kept silent and
// taken up again later, connected again, or its cable pulled and plugged back in, is not taken to have lost its link at
// the first shot that goes unanswered, with the link recovery offered, but only once it has kept silent for eight
// seconds on the new link.
class LeicaSilence : public LeicaTest, public testing::WithParamInterface<test::ComeBack> {};

TEST_P(LeicaSilence, BeforeTheLinkWentDoesNotCountOnTheNewOne) {
  const test::FastClock faster{100};
  iEnableRemoteControl(true);
  LeicaWire wire({"TurnMotor=1", "Remote=1"});
  const auto unansweredShot = [&wire] {
    CShotData shot(kShotAngles);
    EXPECT_FALSE(iTakeShot(wire, shot));
    return iGetLastError(wire);
  };
  ASSERT_NE(unansweredShot(), InstError::LinkLost);
  platform::Clock::Sleep(std::chrono::seconds(20));
  ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, GetParam()));

  EXPECT_NE(unansweredShot(), InstError::LinkLost) << "the silence before counted on the new link";
  EXPECT_EQ(unansweredShot(), InstError::LinkLost)
      << "a link silent for longer than eight seconds was not taken as lost";
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Occasions, LeicaSilence,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<test::ComeBack>& info) {
                           return test::ComeBackName(info.param);
                         });

// Nor is the prism measured before the link was lost, or the cable pulled, the one it holds: a search, the link back,
// searches the area, where it only tracked again, as though the prism had just been measured, and answered found. So
// also where no status was read while the cable was out, as when a routine's shot failed and the surveyor searches at
// once, in either protocol.
/// How the link went: the cable pulled, with the status read while it was out or not, or with a second shot tried
/// while it was out, which found no port to open; or the instrument fell silent.
enum class Loss { UnpluggedStatusRead, UnpluggedGeoCom, UnpluggedGsi, UnpluggedTwoShots, Silent };

class LeicaSearchAfterLoss : public LeicaTest, public testing::WithParamInterface<Loss> {};

TEST_P(LeicaSearchAfterLoss, ASearchOnceTheLinkIsBackSearchesTheArea) {
  const Loss loss = GetParam();
  const bool gsi = loss == Loss::UnpluggedGsi;
  iEnableRemoteControl(true);
  LeicaWire wire(gsi ? QStringList{"TurnMotor=1", "Remote=1"} : kRoboticGeoCom);
  const auto play = [&] {
    if (gsi) {
      PlayGsi(wire);
      for (const char* command : {"QUORBANT\r\n", "SET/178/1\r\n", "SET/179/1\r\n"}) wire.On(command, "?\r\n");
      wire.On("CONF/177\r\n", "177/0001\r\n");
    } else {
      PlayRoboticGeoCom(wire);
      wire.On("%R1Q,9018:1\r\n", "%R1P,0,0:0\r\n");
    }
  };
  play();
  CShotData measured;
  ASSERT_TRUE(iTakeShot(wire, measured));
  ASSERT_NEAR(measured.m_slopeDistance, kSlope, 1e-9);

  if (loss == Loss::Silent) {
    for (const char* command : {"%R1Q,6021:\r\n", "%R1Q,17017:1\r\n", "%R1Q,17017:2\r\n", "%R1Q,2008:3\r\n"}) {
      wire.On(command, "");
    }
    CShotData lost;
    EXPECT_FALSE(iTakeShot(wire, lost));
    ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
    play();
  } else {
    wire.Unplug();
    for (int shot = 0; shot < (loss == Loss::UnpluggedTwoShots ? 2 : 1); ++shot) {
      ASSERT_TRUE(iShotAsync(wire, kShotEverything));
      test::FinishAsyncOperation(wire);
    }
    if (loss == Loss::UnpluggedStatusRead) (void)iGetStatus(wire);
    wire.PlugBackIn();
  }
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 0));
  EXPECT_TRUE(wire.WaitFor(gsi ? "POSIT/S/" : "%R1Q,9029:")) << wire.Received().toStdString();
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Losses, LeicaSearchAfterLoss,
                         testing::Values(Loss::UnpluggedStatusRead, Loss::UnpluggedGeoCom, Loss::UnpluggedGsi,
                                         Loss::UnpluggedTwoShots, Loss::Silent),
                         [](const testing::TestParamInfo<Loss>& info) {
                           switch (info.param) {
                             case Loss::UnpluggedStatusRead:
                               return "UnpluggedStatusRead";
                             case Loss::UnpluggedGeoCom:
                               return "UnpluggedGeoCom";
                             case Loss::UnpluggedGsi:
                               return "UnpluggedGsi";
                             case Loss::UnpluggedTwoShots:
                               return "UnpluggedTwoShots";
                             case Loss::Silent:
                               return "Silent";
                           }
                           return "";
                         });

// A tracking instrument that held the prism reads the running distance meter at once; once its cable was pulled and put
// back, a lock read that goes unanswered leaves the lock unknown, and the shot measures afresh, where it took the lock
// read before the pull and read the running distance of a meter that may have lost the prism.
TEST_F(LeicaTest, ATrackingShotOnceTheCableIsBackTakesNoLockReadBeforeThePull) {
  constexpr auto kInstant = "%R1Q,17017:1\r\n";
  constexpr auto kMeasure = "%R1Q,17017:2\r\n";
  iEnableRemoteControl(true);
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1", "LeicaEdmMode=2"});
  PlayRoboticGeoCom(wire);
  wire.On("%R1Q,17019:4\r\n", "%R1P,0,0:0\r\n");
  wire.On("%R1Q,5039:\r\n", "%R1P,0,0:0,80,0,1\r\n");
  wire.On("%R1Q,6021:\r\n", "%R1P,0,0:0,1\r\n");
  wire.On(kInstant, kGeoComReply);
  CShotData locked;
  ASSERT_TRUE(iTakeShot(wire, locked));
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  test::FinishAsyncOperation(wire);
  wire.PlugBackIn();
  wire.On("%R1Q,6021:\r\n", "");
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  // The settings go first, as the instrument may have been switched off and on; the shot follows its program.
  const QString received = wire.Received();
  const QString sent = received.mid(received.lastIndexOf("%R1Q,17019:4\r\n"));
  ASSERT_TRUE(sent.contains(kMeasure)) << received.toStdString();
  EXPECT_FALSE(sent.contains(kInstant) && sent.indexOf(kInstant) < sent.indexOf(kMeasure)) << received.toStdString();
  iEnableRemoteControl(false);
}

// A lost link ends with the instrument's next answer, even one that finds no target: it is talking again.
TEST_F(LeicaTest, ARefusalEndsALostLink) {
  LeicaWire wire({"Protocol1=0", "TurnMotor=1", "Remote=1", "PowerSearch=1"});
  iEnableRemoteControl(true);
  CShotData unanswered;
  EXPECT_FALSE(iTakeShot(wire, unanswered));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);

  wire.On("%R1Q,9051:1,1\r\n", "%R1P,0,0:8710,\r\n");
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 1));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(wire.Received().endsWith("%R1Q,9051:1,1\r\n")) << "the refusal is the last thing it heard";
  EXPECT_EQ(iGetLastError(wire), InstError::None);
}

constexpr auto kAreaSearch = "%R1Q,9029:0.174533,0.087266,0\r\n";  // 10° by 5°, in radians
constexpr auto kNoDistance = "%R1P,0,0:0,4.284250018596858,1.575305094029215,0.0,1\r\n";

/// A tracking GeoCOM instrument whose search-after time has run out at its first miss, and which searches 10° by 5°.
class SearchingLeicaWire : public LeicaWire {
 public:
  SearchingLeicaWire()
      : LeicaWire({"Protocol1=0", "TurnMotor=1", "Remote=1", "LeicaEdmMode=2", "SearchAfter=0", "HorzRange=10",
                   "VertRange=5"}) {
    PlayRoboticGeoCom(*this);
    On("%R1Q,17019:4\r\n", "%R1P,0,0:0\r\n");
    On("%R1Q,5039:\r\n", "%R1P,0,0:0,80,0,1\r\n");
    On(kAreaSearch, "%R1P,0,0:0\r\n");
  }

  /// How many searches the shot set off whose measurement the instrument answered with `reply`.
  qsizetype SearchesAfterAShot(const char* reply) {
    On("%R1Q,17017:2\r\n", reply);
    ClearReceived();
    CShotData shot;
    std::ignore = iTakeShot(*this, shot);
    return Received().count(kAreaSearch);
  }
};

// A tracking instrument that keeps measuring without a distance searches for the prism once, when the search-after time
// has run out after its first miss, and again only once a distance has been measured in between.
TEST_F(LeicaTest, ATrackingInstrumentThatKeepsMissingSearchesOnceUntilItMeasuresAgain) {
  SearchingLeicaWire wire;
  iEnableRemoteControl(true);
  EXPECT_EQ(wire.SearchesAfterAShot(kNoDistance), 1);
  EXPECT_EQ(wire.SearchesAfterAShot(kNoDistance), 0) << "one search while the prism stays lost";
  EXPECT_EQ(wire.SearchesAfterAShot(kGeoComReply), 0);
  EXPECT_EQ(wire.SearchesAfterAShot(kNoDistance), 1) << "lost again after a distance";
  iEnableRemoteControl(false);
}

// The instrument searched once for the prism it kept missing, and is then connected again, put away and taken up, or
// plugged back in after its cable was pulled: it may have been switched off and on meanwhile, and the shots that miss
// now count afresh, searching once the search-after time has run out after the first of them, where the search made
// before was taken as made for them and the instrument never searched again until it measured a distance.
class LeicaMissesAfter : public LeicaTest, public testing::WithParamInterface<std::optional<test::ComeBack>> {};

TEST_P(LeicaMissesAfter, ASearchIsMadeOnceForEachConnection) {
  const std::optional<test::ComeBack> meanwhile = GetParam();
  SearchingLeicaWire wire;
  iEnableRemoteControl(true);
  ASSERT_EQ(wire.SearchesAfterAShot(kNoDistance), 1);

  if (meanwhile) ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, *meanwhile));
  EXPECT_EQ(wire.SearchesAfterAShot(kNoDistance), meanwhile ? 1 : 0);
  EXPECT_EQ(wire.SearchesAfterAShot(kNoDistance), 0) << "one search while the prism stays lost";
  iEnableRemoteControl(false);
}

// A radio that drops and comes back on the same connection leaves the instrument as it was, switched on throughout: the
// search made for the prism it kept missing still stands, and the shots that miss once the link is back set off none.
TEST_F(LeicaTest, ARadioThatDropsAndComesBackKeepsTheSearchMadeForTheMisses) {
  SearchingLeicaWire wire;
  iEnableRemoteControl(true);
  ASSERT_EQ(wire.SearchesAfterAShot(kNoDistance), 1);

  for (const char* command : {"%R1Q,6021:\r\n", "%R1Q,17017:1\r\n", "%R1Q,17017:2\r\n", "%R1Q,2008:3\r\n"}) {
    wire.On(command, "");
  }
  CShotData silent;
  EXPECT_FALSE(iTakeShot(wire, silent));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
  PlayRoboticGeoCom(wire);
  ASSERT_TRUE(iRadioWait(wire));
  test::FinishAsyncOperation(wire);

  EXPECT_EQ(wire.SearchesAfterAShot(kNoDistance), 0) << "one search while the prism stays lost";
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Occasions, LeicaMissesAfter,
                         testing::Values(std::nullopt, test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<std::optional<test::ComeBack>>& info) {
                           return info.param ? test::ComeBackName(*info.param) : "Nothing";
                         });

// The link quality is that of the link in use: once the radio is back, the instrument connected again, put away and
// taken up, or its cable plugged back in, the remote control shows neither a lost nor a weak link for the exchanges
// that went unanswered before, where it said "Radio link lost" for three answered exchanges on the new link and "Radio
// link weak" until the seventh. The new link is judged once ten exchanges have been made on it.
enum class LinkBack { RadioWait, ConnectedAgain, PutAway, CablePulled };

std::string LinkBackName(LinkBack how) {
  constexpr std::array kNames{"RadioWait", "ConnectedAgain", "PutAway", "CablePulled"};
  return kNames[static_cast<std::size_t>(how)];
}

class LeicaLinkQuality : public LeicaTest, public testing::WithParamInterface<LinkBack> {};

TEST_P(LeicaLinkQuality, IsJudgedAfreshOnTheLinkThatIsBack) {
  const QString lost = LoadResourceString(TextId{1377});
  iEnableRemoteControl(true);
  LeicaWire wire(kRoboticGeoCom);
  PlayRoboticGeoCom(wire);
  ASSERT_TRUE(iCheckOpenCom(wire));
  for (const char* command : {"%R1Q,6021:\r\n", "%R1Q,17017:1\r\n", "%R1Q,17017:2\r\n", "%R1Q,2008:3\r\n"}) {
    wire.On(command, "");
  }
  for (int shot = 0; shot < 10 && iGetLinkStatus(wire) != lost; ++shot) {
    CShotData silent;
    EXPECT_FALSE(iTakeShot(wire, silent));
  }
  ASSERT_EQ(iGetLinkStatus(wire), lost);

  PlayRoboticGeoCom(wire);
  switch (GetParam()) {
    case LinkBack::RadioWait:
      ASSERT_TRUE(iRadioWait(wire));
      test::FinishAsyncOperation(wire);
      break;
    case LinkBack::ConnectedAgain:
      ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, test::ComeBack::ConnectedAgain));
      break;
    case LinkBack::PutAway:
      ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, test::ComeBack::PutAway));
      break;
    case LinkBack::CablePulled:
      ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, test::ComeBack::CablePulled));
      break;
  }
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_EQ(iGetLinkStatus(wire), "") << "the exchanges of the link before were judged";

  for (int shot = 0; shot < 10 && iGetLinkStatus(wire).isEmpty(); ++shot) {
    CShotData answered;
    EXPECT_TRUE(iTakeShot(wire, answered));
  }
  EXPECT_EQ(iGetLinkStatus(wire), LoadResourceString(TextId{1030}));
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Occasions, LeicaLinkQuality,
                         testing::Values(LinkBack::RadioWait, LinkBack::ConnectedAgain, LinkBack::PutAway,
                                         LinkBack::CablePulled),
                         [](const testing::TestParamInfo<LinkBack>& info) { return LinkBackName(info.param); });

}  // namespace
// The buttons do not know which protocol the instrument speaks, so they send both forms.
TEST_F(LeicaTest, TheLaserPointerButtonsSwitchItInEitherProtocol) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLaserOn{5048};
  constexpr ControlId kLaserOff{5049};
  LeicaWire wire;
  wire.On("%R1Q,1004:1\r\n", "%R1P,0,0:0\r\n");
  wire.On("SET/36/1\r\n", "?\r\n");
  wire.On("%R1Q,1004:0\r\n", "%R1P,0,0:0\r\n");
  wire.On("SET/36/0\r\n", "?\r\n");
  test::SoundRecorder sounds;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    // The settings of an instrument that is not connected: the port opened for the button is given back after it,
    // where it stayed in use and no other instrument could be moved onto it.
    ASSERT_FALSE(iIsPortInUse(1));
    wire.ClearReceived();
    surveyor.Click(kLaserOn);
    EXPECT_EQ(wire.Received(), "%R1Q,1004:1\r\nSET/36/1\r\n");
    EXPECT_FALSE(iIsPortInUse(1)) << "a port opened for the pointer alone is given back after it";

    ASSERT_TRUE(iCheckOpenCom(wire));
    wire.ClearReceived();
    surveyor.Click(kLaserOff);
    EXPECT_EQ(wire.Received(), "%R1Q,1004:0\r\nSET/36/0\r\n");
    EXPECT_TRUE(iIsPortInUse(1)) << "a connected instrument keeps its port";

    // A link that dropped closed the port under the driver: the button opens it again before it sends.
    std::ignore = iGetInstrument()->Port()->Close();
    wire.ClearReceived();
    surveyor.Click(kLaserOn);
    EXPECT_EQ(wire.Received(), "%R1Q,1004:1\r\nSET/36/1\r\n");

    // A cable pulled while the page is up takes neither form: the button says it failed.
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), 0);
    wire.Unplug();
    surveyor.Click(kLaserOff);
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1);
    surveyor.Cancel();
  });
  std::ignore = iShowUserSettings(wire, true, true);
  EXPECT_EQ(sounds.Count(FeedbackSound::Success), 3);
}

}  // namespace instruments
