#include "instruments/drivers/pentax/pentax.h"

#include "framework/text/resource_strings.h"
#include "instruments/library.h"
#include "platform/system/clock.h"
#include "support/instruments/instrument_kit.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
const double kCircle = (123 + 45 / 60.0 + 6 / 3600.0) * kDegree;

class PentaxWire : public test::WiredInstrument {
 public:
  explicit PentaxWire(int model = CPentax::kPtsIii, const QStringList& settings = {})
      : WiredInstrument(brand::kPentax, model, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    On("a", "SAF 10.000 VVD 90.00.00 HHD 123.45.06\n");
    On("e", "VVD 90.15.30 HHD 245.28.10\n");
    On("h", "\n");
  }
};

class PentaxTest : public testing::Test {
 protected:
  const test::FastClock clock{20};
};

TEST_F(PentaxTest, AShotReadsTheTaggedFieldsAndIsAnswered) {
  PentaxWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 3.048, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(shot.m_horizontalAngle, kCircle, 1e-12);
  EXPECT_EQ(wire.Received(), "ah");
  EXPECT_EQ(wire.BaudRate(), 1200);

  // The distance may come tagged "SL" in place of "SA".
  wire.On("a", "SLM 12.345 VVD 90.00.00 HHD 123.45.06\n");
  CShotData tagged;
  ASSERT_TRUE(iTakeShot(wire, tagged));
  EXPECT_NEAR(tagged.m_slopeDistance, 12.345, 1e-12);

  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_zenithAngle, (90 + 15 / 60.0 + 30 / 3600.0) * kDegree, 1e-12);
  EXPECT_TRUE(wire.Received().endsWith("e"));
}

TEST_F(PentaxTest, UnknownUnitsAndErrorsDeliverNoShot) {
  PentaxWire wire;
  wire.On("a", "SAF 10.000 VVX 90.00.00 HHD 123.45.06\n");
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Received(), "ah") << "the distance that came is answered, though the shot fails on its zenith";
  wire.ClearReceived();
  wire.On("a", "SAQ 10.000 VVD 90.00.00 HHD 123.45.06\n");
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Received(), "a") << "a distance in no known unit is not answered";

  wire.On("a", "j03\n");
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1230});
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_FALSE(IsSet(shot.m_slopeDistance));
}

// The error that the instrument reports in place of its values is told with the instrument free, and before the
// shot's outcome: a shot asked while the message is up, by a screen or the surveyor, runs.
TEST_F(PentaxTest, AnErrorReplyIsToldWithTheInstrumentFree) {
  PentaxWire wire;
  wire.On("a", "j03\n");
  const InstrumentHandle pentax = wire;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1230}), [&] {
    EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the outcome came before the message";
    EXPECT_FALSE(pentax->IsLockHeld()) << "the instrument is held while the message is up";
    if (!pentax->IsLockHeld()) {
      CShotData angles(kShotAngles);
      EXPECT_TRUE(iTakeShot(wire, angles)) << "the shot asked while the message is up";
    }
    surveyor.Press(Qt::Key_Return);
  });
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); }));
  CShotData refused;
  EXPECT_FALSE(iGetShotData(wire, refused));
}

TEST_F(PentaxTest, AveragedDistancesAreAnnounced) {
  PentaxWire wire(CPentax::kPtsIii, {"DistAverage=1"});
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1227});
  CShotData shot;
  EXPECT_TRUE(iTakeShot(wire, shot));
}

// The cable comes out while the surveyor reads that the distance is averaged: the request never leaves the port, and
// the shot fails there and then instead of waiting a minute for an answer to it.
TEST_F(PentaxTest, ADistanceRequestThatNeverLeavesThePortFailsTheShotAtOnce) {
  PentaxWire wire(CPentax::kPtsIii, {"DistAverage=1"});
  test::Surveyor surveyor;
  surveyor.ExpectMessage("The instrument averages the distance.", [&] {
    wire.Unplug();
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::seconds(10));
  EXPECT_EQ(wire.Received(), "");
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The cable comes out once the request has gone: no answer can come over the closed port, and none is waited for,
// where a distance waited its minute and angles their 3 s.
class PentaxPulledAfterRequest : public PentaxTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(PentaxPulledAfterRequest, EndsTheShotAtOnce) {
  // At the real pace, so that a loaded machine's delays do not count twenty times over against the bound.
  const test::FastClock realPace{1};
  const QByteArray request = GetParam() == kShotAngles ? "e" : "a";
  PentaxWire wire;
  wire.On(request, "");
  wire.UnplugAfter(request);
  EXPECT_LT(test::TimeFailingShot(wire, GetParam()), std::chrono::milliseconds(1500));
  EXPECT_EQ(wire.Received(), request);
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

INSTANTIATE_TEST_SUITE_P(Shots, PentaxPulledAfterRequest,
                         testing::Values(std::uint32_t{kShotEverything}, std::uint32_t{kShotAngles}));

TEST_F(PentaxTest, TheCircleIsSetInSteps) {
  PentaxWire wire;
  wire.On("l", "m\n");
  wire.On("p60", "\n");
  wire.On("q", "\n");
  wire.On("HHD +0123.45.06\x03", "i\n");
  wire.On("p;0", "\n");
  EXPECT_TRUE(iSetCircle(wire, kCircle));
  EXPECT_EQ(wire.Received(), "lp60lqHHD +0123.45.06\x03lp;0");

  wire.On("HHD +0123.45.06\x03", "x\n");
  EXPECT_FALSE(iSetCircle(wire, kCircle));

  // In gons a hair below the full turn, as a backsight due north may come out, is 0: the instrument reads no 400.
  iSetAngleUnits(AngleUnit::Gons);
  wire.On("HHD +0000.00.00\x03", "i\n");
  wire.ClearReceived();
  EXPECT_TRUE(iSetCircle(wire, 2 * std::numbers::pi - 1e-9));
  EXPECT_TRUE(wire.Received().contains("HHD +0000.00.00\x03")) << wire.Received().toStdString();
}

// The cable comes out in the middle of setting the circle: the steps' answers cannot come over the closed port, and
// the circle is not set, at once, where the first step waited 3 s and the later ones 1 s each.
class PentaxCirclePulled : public PentaxTest, public testing::WithParamInterface<const char*> {};

TEST_P(PentaxCirclePulled, IsNotSetAndNotWaitedFor) {
  PentaxWire wire;
  wire.On("l", "m\n");
  wire.On(GetParam(), "");
  wire.UnplugAfter(GetParam());
  ASSERT_TRUE(iCheckOpenCom(wire));
  const platform::Clock::time_point start = platform::Clock::now();
  EXPECT_FALSE(iSetCircle(wire, kCircle));
  EXPECT_LT(platform::Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_TRUE(wire.Received().endsWith(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Steps, PentaxCirclePulled, testing::Values("l", "p60"));

TEST_F(PentaxTest, ThePcsLeavesItsCircleAlone) {
  PentaxWire wire(CPentax::kPcs);
  EXPECT_FALSE(iSetCircle(wire, kCircle));
  EXPECT_EQ(wire.Received(), "");
  EXPECT_TRUE(iGetCaps(wire, InstCaps::CircleCannotBeSet));
}

TEST_F(PentaxTest, TheSettingsPageKeepsItsChoices) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kAveraging{1136};
  constexpr ControlId kLeaveCircleAlone{5320};
  PentaxWire wire;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsChecked(kLeaveCircleAlone));
    surveyor.Check(kLeaveCircleAlone, false);
    surveyor.Choose(kAveraging, "Averaged");
    surveyor.Picture("pentax_general");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_FALSE(iGetCaps(wire, InstCaps::CircleCannotBeSet));
  EXPECT_EQ(iGetInstrument()->Section().GetInt("DistAverage", 0), 1);
}

TEST(PentaxReplies, DottedAngles) {
  EXPECT_DOUBLE_EQ(ParseDottedAngle("123.45.06").value(), 123.4506);
  EXPECT_DOUBLE_EQ(ParseDottedAngle("0.00.5").value(), 0.0005) << "five seconds";
  EXPECT_DOUBLE_EQ(ParseDottedAngle("10.20.30.5").value(), 10.20305) << "with tenths of a second";
  EXPECT_DOUBLE_EQ(ParseDottedAngle("399.99.99", 100).value(), 399.9999) << "centesimal parts of a grad";
  for (const char* damaged :
       {"123.45", "123.60.00", "123.45.60", "123.4.06", "12x.45.06", "-12.45.06", ".45.06", "123.45.", "123.45.+6",
        "123.45.6x", "123.45.nan", "123.45.0e56", "123.45.06.", "123.45.0.6.1", "123.45. 6"}) {
    EXPECT_FALSE(ParseDottedAngle(damaged)) << damaged;
  }
}

/// Each reply, as the answer to a whole shot, gives no shot and no value, and is named in the communications log.
void ExpectNoShot(PentaxWire& wire, std::initializer_list<const char*> replies) {
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    wire.On("a", reply);
    std::ignore = test::ExpectRefusedShot(wire, QString(reply).trimmed());
  }
}

// A reading that is damaged, beyond a circle or with minutes or seconds of 60 gives no shot, where the dotted angle
// without its seconds was a zenith of 0 and 999 degrees wrapped to 279.
TEST_F(PentaxTest, AnAngleThatNoInstrumentReadsGivesNoShot) {
  PentaxWire wire;
  ExpectNoShot(wire, {"SAF 10.000 VVD 90.00 HHD 123.45.06\n", "SAF 10.000 VVD 90.00.00 HHD 999.00.00\n",
                      "SAF 10.000 VVD 90.60.00 HHD 123.45.06\n", "SAF 10.000 VVD 90.00.00 HHD 123.45.60\n",
                      "SAF 10.000 VVD 9x.00.00 HHD 123.45.06\n", "SAF 10.000 VVC 1e308 HHD 123.45.06\n",
                      "SAF 10.000 VVD 90.00.00 HHG 400.00.01\n", "SAF 10.000 VVD 90.00.00 HHM 6400.5\n",
                      "SAF 10.000 VVC -0.1 HHD 123.45.06\n"});
  wire.On("a", "SAF 10.000 VVG 100.00.00 HHM 3200\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(shot.m_horizontalAngle, std::numbers::pi, 1e-12);
}

// The value starts after the blank behind its unit letter: a reply that lost that blank on the line gives no shot,
// where SAM123.457 was read as 23.457 m and HHD245.28.10 as 45 degrees 28 minutes 10 seconds.
TEST_F(PentaxTest, AFieldThatLostTheBlankBeforeItsValueOrIsSplitGivesNoShot) {
  PentaxWire wire;
  ExpectNoShot(wire, {"SAM123.457 VVD 90.15.30 HHD 245.28.10\n", "SAM 123.457 VVD90.15.30 HHD 245.28.10\n",
                      "SAM 123.457 VVD 90.15.30 HHD245.28.10\n"});
  // Nor is a value split on the line, whose first digits would read as 1 m or 0 seconds.
  ExpectNoShot(wire, {"SAM 1 23.457 VVD 90.15.30 HHD 245.28.10\n", "SAM 1\r23.457 VVD 90.15.30 HHD 245.28.10\n",
                      "SAM 123.457 VVD 90.15.3 0 HHD 245.28.10\n", "SAM 123.457 VVD 90.15.30 HHD 245.28.1 0\n"});
  wire.On("a", "SAM 123.457 VVD 90.15.30 HHD 245.28.10\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-12);
  EXPECT_NEAR(shot.m_horizontalAngle, (245 + 28 / 60.0 + 10 / 3600.0) * kDegree, 1e-12);
}

// A field given twice, as two replies run together on the line give it, tells no one reading: no shot, where the first
// was taken, the distance or the angles of the shot before stored beside this one's other values.
TEST_F(PentaxTest, AFieldGivenTwiceGivesNoShot) {
  PentaxWire wire;
  ExpectNoShot(wire, {"SAM 50.000 SAM 123.457 VVD 90.15.30 HHD 245.28.10\n",
                      "SAM 50.000 SAM 123.457 SLM 77.000 VVD 90.15.30 HHD 245.28.10\n",
                      "SAM 123.457 VVD 80.00.00 HHD 100.00.00 VVD 90.15.30 HHD 245.28.10\n",
                      "SAM 123.457 VVD 90.15.30 HHD 245.28.10 HHD 245.28.10\n"});
  wire.On("e", "VVD 80.00.00 VVD 90.15.30 HHD 245.28.10\n");
  std::ignore = test::ExpectRefusedShot(wire, "VVD 80.00.00 VVD 90.15.30 HHD 245.28.10", kShotAngles);
}

}  // namespace
}  // namespace instruments
