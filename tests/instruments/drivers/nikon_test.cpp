#include "instruments/drivers/nikon/nikon.h"

#include <numbers>

#include "instruments/drivers/nikon/nikon_frames.h"
#include "instruments/library.h"
#include "platform/files/bytes.h"
#include "support/instruments/instrument_kit.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

constexpr double kHorizontal = 4.284250018596858;  // 245°28'10"
constexpr double kZenith = 1.575305094029215;      // 90°15'30"
constexpr double kSlope = 123.457;

// The frames as the instrument's manual has them, with their check characters worked out by hand.
const QByteArray kOk(
    "\x01"
    "CT\x02\x06\x03"
    "B\x04\r\n");
const QByteArray kAckFrame = kOk;
const QByteArray kNakFrame(
    "\x01"
    "CT\x02\x15\x03"
    "Q\x04\r\n");
const QByteArray kLaserOn(
    "\x01"
    "CT\x02$LPT1\x03"
    "A\x04\r\n");
const QByteArray kLaserOff(
    "\x01"
    "CT\x02$LPT0\x03"
    "@\x04\r\n");
const QByteArray kDistanceOn(
    "\x01"
    "CT\x02$DNX\x03"
    "J\x04\r\n");
const QByteArray kPrismTarget(
    "\x01"
    "CT\x02!TGTP\x03\x5C\x04\r\n");
const QByteArray kMeasure(
    "\x01"
    "CT\x02$MSR\x03"
    "R\x04\r\n");
const QByteArray kDistanceOff(
    "\x01"
    "CT\x02$DOF\x03"
    "9\x04\r\n");
const QByteArray kShot(
    "\x01"
    "CT\x02SD:001234570 HA:24528100 VA:09015300\x03"
    "O\x04\r\n");
const QByteArray kDamagedShot(
    "\x01"
    "CT\x02SD:001234570 HA:24528100 VA:09015300\x03"
    "P\x04\r\n");
const QByteArray kAskHorizontal(
    "\x01"
    "CT\x02?HAN\x03"
    "R\x04\r\n");
const QByteArray kAskZenith(
    "\x01"
    "CT\x02?VAN\x03"
    " \x04\r\n");
const QByteArray kHorizontalReply(
    "\x01"
    "CT\x02HA:24528100\x03"
    "U\x04\r\n");
const QByteArray kHorizontalAsHr(
    "\x01"
    "CT\x02HR:24528100\x03"
    "&\x04\r\n");
const QByteArray kAskCount(
    "\x01"
    "CT\x02?AVE\x03"
    "W\x04\r\n");
const QByteArray kZenithReply(
    "\x01"
    "CT\x02VA:09015300\x03"
    "_\x04\r\n");

/// A Nikon on the wire that answers every command with OK, as the transcript has it.
class NikonWire : public test::WiredInstrument {
 public:
  explicit NikonWire(int model = CNikon::kTopGun, const QStringList& settings = {})
      : WiredInstrument(brand::kNikon, model, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    for (const QByteArray& command : {kLaserOff, kDistanceOn, kPrismTarget, kDistanceOff}) On(command, kOk);
    On(kMeasure, kOk + kShot);
    On(kAskHorizontal, kOk + kHorizontalReply);
    On(kAskZenith, kOk + kZenithReply);
  }

  CNikon& Driver() const { return dynamic_cast<CNikon&>(*iGetInstrument()); }
};

class NikonTest : public testing::Test {
 protected:
  const test::FastClock clock{20};
};

void ExpectBenchShot(const CShotData& shot) {
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, kSlope, 1e-9);
}

TEST_F(NikonTest, AShotMeasuresAndAcknowledgesTheOneFrame) {
  NikonWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_EQ(wire.Received(), kDistanceOn + kMeasure + kAckFrame + kDistanceOff);
  EXPECT_EQ(wire.BaudRate(), 4800);
}

TEST_F(NikonTest, TheNivoSetsItsLaserPointerAndTarget) {
  const test::DecimalCommaLocale comma;
  NikonWire wire(CNikon::kNivo);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_EQ(wire.Received(), kLaserOff + kDistanceOn + kPrismTarget + kMeasure + kAckFrame + kDistanceOff);
  EXPECT_EQ(wire.BaudRate(), 38400);
}

TEST_F(NikonTest, AnglesAreAskedForOneByOne) {
  NikonWire wire;
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  // No reply follows the last acknowledgement, so nothing else shows that it has come over the line.
  EXPECT_TRUE(wire.WaitFor(kAskZenith + kAckFrame));
  EXPECT_EQ(wire.Received(), kAskHorizontal + kAckFrame + kAskZenith + kAckFrame);

  wire.On(kAskHorizontal, kOk + kHorizontalAsHr);
  CShotData again(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, again));
  EXPECT_NEAR(again.m_horizontalAngle, kHorizontal, 1e-12);
}

TEST_F(NikonTest, ARefusedFrameIsReadAgainAndNeverTakenAsItCame) {
  NikonWire wire;
  wire.On(kMeasure, kOk + kDamagedShot);
  wire.On(kNakFrame, kShot);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_TRUE(wire.Received().contains(kMeasure + kNakFrame + kAckFrame));

  wire.On(kNakFrame, kDamagedShot);
  CShotData refused;
  EXPECT_FALSE(iTakeShot(wire, refused));
  EXPECT_FALSE(IsSet(refused.m_slopeDistance));
}

// An acknowledgement that came twice is read before the values: the frame that holds them is the one checked, and
// refused, where the first frame was checked and the damaged one taken as it came.
TEST_F(NikonTest, ADamagedFrameBehindAnotherIsRefusedAllTheSame) {
  NikonWire wire;
  wire.On(kMeasure, kOk + kOk + kDamagedShot);
  wire.On(kNakFrame, kShot);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_TRUE(wire.Received().contains(kMeasure + kNakFrame + kAckFrame));
}

// A late answer to an angle query, read in one piece with the measurement, lends the shot none of its values: the
// frame that holds the distance gives them all, where the late frame's 100 degrees were stored beside its distance.
TEST_F(NikonTest, AFrameBeforeTheMeasurementLendsItNoValues) {
  NikonWire wire;
  for (const QByteArray& late : {NikonFrame("HA:10000000"), NikonFrame("VA:10000000")}) {
    SCOPED_TRACE(late.toStdString());
    wire.On(kMeasure, kOk + late + kShot);
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    ExpectBenchShot(shot);
  }
}

// A measurement's frame that comes late, or again, ahead of an angle query's answer gives the shot none of its angles:
// the query is asked again, where the frame's 100 degrees were stored for the point's horizontal angle beside the
// zenith of its own answer, or its 80 degrees for the zenith.
TEST_F(NikonTest, AMeasurementFrameBeforeAnAnglesAnswerLendsItNoAngle) {
  const QByteArray late = NikonFrame("SD:000500000 HA:10000000 VA:08000000");
  NikonWire wire;
  for (const auto& [ask, answer] : {std::pair(kAskHorizontal, kHorizontalReply), std::pair(kAskZenith, kZenithReply)}) {
    SCOPED_TRACE(answer.toStdString());
    wire.ClearReceived();
    wire.Once(ask, kOk + late + answer);
    CShotData shot(kShotAngles);
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
    EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
    EXPECT_EQ(wire.Received().count(ask), 2) << "the query is asked again";
  }
}

TEST_F(NikonTest, AValueThatNoInstrumentMeasuresIsRefusedAndLogged) {
  const char* values[] = {
      "SD:-01234570 HA:24528100 VA:09015300",  // -123.457 m
      "SD:3.05e304 HA:24528100 VA:09015300",
      "SD:001234570 HA:44528100 VA:09015300",  // 445 degrees
      "SD:001234570 HA:24599900 VA:09015300",  // 99 minutes and 99 seconds
      "SD:001234570 HA:24528100 VA:09060000",  // 60 minutes
      // A value split by a blank, or not a number, whose frame's check still agrees.
      "SD:0012345 70 HA:24528100 VA:09015300",
      "SD:001234570 HA:2452 8100 VA:09015300",
      "SD:0x1234570 HA:24528100 VA:09015300",
      // Whole steps only: a point or an exponent is no form a reply takes.
      "SD:1.234570 HA:24528100 VA:09015300",
      "SD:1234570e0 HA:24528100 VA:09015300",
      // The separator lost: the value's first digit stands in its place, and 23.457 m would be read behind it.
      "SD1234570 HA:24528100 VA:09015300",
  };
  NikonWire wire;
  for (const char* frame : values) {
    SCOPED_TRACE(frame);
    wire.On(kMeasure, kOk + NikonFrame(frame));
    std::ignore = test::ExpectRefusedShot(wire, frame);
  }
}

TEST_F(NikonTest, AFrameWithoutAllThreeValuesFailsTheShot) {
  NikonWire wire;
  wire.On(kMeasure, kOk + QByteArray("\x01"
                                     "CT\x02SD:001234570\x03"
                                     "$\x04\r\n"));
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().endsWith(kDistanceOff)) << "the distance meter is switched off all the same";
}

TEST_F(NikonTest, SilenceAndACancelDeliverNoShot) {
  NikonWire wire;
  wire.On(kMeasure, kOk);
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));

  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(kMeasure));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, shot));
}

TEST_F(NikonTest, AveragedDistancesAreCountedAndThenAskedFor) {
  NikonWire wire(CNikon::kNivo, {"DistAverage=1", "ShotAverage=3"});
  const QByteArray average(
      "\x01"
      "CT\x02!AVE03\x03\x5C\x04\r\n");
  const QByteArray askDistance(
      "\x01"
      "CT\x02?SDS\x03%\x04\r\n");
  const QByteArray averaged(
      "\x01"
      "CT\x02SD:001234560 HA:24528100 VA:09015300\x03"
      "N\x04\r\n");
  wire.On(average, kOk);
  wire.On(kMeasure, kOk + kShot);
  wire.On(kAckFrame, {});
  wire.Once(kAckFrame, kShot);
  wire.Once(kAckFrame, kShot);
  wire.On(askDistance, kOk + averaged);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.456, 1e-9);
  EXPECT_EQ(wire.Received().count(kAckFrame), 4);
  EXPECT_TRUE(wire.Received().contains(average + kPrismTarget + kMeasure));
  EXPECT_TRUE(wire.Received().contains(askDistance));
}

// The models before the Nivo keep their own averaging count, which the shot asks for.
TEST_F(NikonTest, AnInstrumentsOwnAveragingCountIsAskedForAndCounted) {
  NikonWire wire(CNikon::kTopGun, {"DistAverage=1"});
  const QByteArray count(
      "\x01"
      "CT\x02"
      "AV:03\x03"
      "0\x04\r\n");
  const QByteArray askDistance(
      "\x01"
      "CT\x02?SDS\x03%\x04\r\n");
  const QByteArray averaged(
      "\x01"
      "CT\x02SD:001234560 HA:24528100 VA:09015300\x03"
      "N\x04\r\n");
  wire.On(kAskCount, kOk + count);
  wire.On(kMeasure, kOk + kShot);
  wire.On(kAckFrame, {});
  wire.Once(kAckFrame, {});
  wire.Once(kAckFrame, kShot);
  wire.Once(kAckFrame, kShot);
  wire.On(askDistance, kOk + averaged);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.456, 1e-9);
  EXPECT_TRUE(wire.Received().startsWith(kDistanceOn + kAskCount + kAckFrame + kMeasure))
      << "this model is sent no target";
  EXPECT_EQ(wire.Received().count(kAckFrame), 5) << "the count, three distances and the average";
  EXPECT_TRUE(wire.Received().contains(askDistance));
}

// A count that is not wholly one is no count: the shot is refused, where the leading 3 of 3x averaged three readings
// whatever the instrument's own count.
TEST_F(NikonTest, AnAveragingCountThatCannotBeReadRefusesTheShot) {
  NikonWire wire(CNikon::kTopGun, {"DistAverage=1"});
  wire.On(kMeasure, kOk + kShot);
  wire.On(kAckFrame, kShot);
  wire.On(NikonFrame("?SDS"), kOk + kShot);
  for (const char* count : {"AV:3x", "AV:-3", "AV:100", "AV:"}) {
    SCOPED_TRACE(count);
    wire.On(kAskCount, kOk + NikonFrame(count));
    wire.ClearReceived();
    std::ignore = test::ExpectRefusedShot(wire, count);
    EXPECT_TRUE(wire.WaitFor(kDistanceOff)) << "the distance meter is switched off all the same";
  }
}

// An averaged shot whose cable is pulled between its distances tells the surveyor at once that the instrument has gone,
// where it waited for the distances still to come on the closed port until the shot was cancelled.
TEST_F(NikonTest, AnAveragedShotWhoseCableIsPulledEndsAtOnce) {
  NikonWire wire(CNikon::kNivo, {"DistAverage=1", "ShotAverage=3"});
  const QByteArray average(
      "\x01"
      "CT\x02!AVE03\x03\x5C\x04\r\n");
  wire.On(average, kOk);
  wire.On(kMeasure, kOk + kShot);
  wire.UnplugAfter(kAckFrame);
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::seconds(3));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The cable pulled once a command of the shot has gone out: its acknowledgement cannot come over the closed port.
TEST_F(NikonTest, AShotWhoseCableIsPulledBeforeACommandIsAcknowledgedEndsAtOnce) {
  NikonWire wire;
  wire.On(kDistanceOn, "");
  wire.UnplugAfter(kDistanceOn);
  // Waited out, the acknowledgement takes 10 s.
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::seconds(3));
  EXPECT_TRUE(wire.Received().contains(kDistanceOn));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

TEST_F(NikonTest, TheCircleIsSetAndTheConditionRecordPutRight) {
  NikonWire wire;
  const double angle = (47 + 25 / 60.0 + 36 / 3600.0) * std::numbers::pi / 180;
  const QByteArray set(
      "\x01"
      "CT\x02!HAN0472536\x03_\x04\r\n");
  const QByteArray apply(
      "\x01"
      "CT\x02$HAN\x03"
      "7\x04\r\n");
  const QByteArray ask(
      "\x01"
      "CT\x02?CND\x03"
      "P\x04\r\n");
  const QByteArray write(
      "\x01"
      "CT\x02!CND0123456789ABVDEFGHIJ\x03"
      "I\x04\r\n");
  wire.On(set, kOk);
  wire.On(apply, kOk);
  wire.On(ask, kOk + QByteArray("\x01"
                                "CT\x02"
                                "CND:0123456789ABXDEFGHIJ\x03$\x04\r\n"));
  wire.On(write, kOk);
  ASSERT_TRUE(iSetCircle(wire, angle));
  EXPECT_EQ(wire.Received(), set + apply + ask + kAckFrame + write);

  wire.ClearReceived();
  wire.On(ask, kOk + QByteArray("\x01"
                                "CT\x02"
                                "CND:0123456789ABVDEFGHIJ\x03\"\x04\r\n"));
  ASSERT_TRUE(iSetCircle(wire, angle));
  EXPECT_FALSE(wire.Received().contains(write));

  wire.On(ask, kOk + QByteArray("\x01"
                                "CT\x02"
                                "CND:0123\x03"
                                "a\x04\r\n"));
  EXPECT_FALSE(iSetCircle(wire, angle)) << "a record too short to hold the flag";

  // A record that holds the flag but ends a few characters short: the frame's own end is no part of it, and written
  // back it would fill the instrument's conditions with the frame's end, check character and all.
  for (const QByteArray& record : {QByteArray("0123456789ABXDEFG"), QByteArray("0123456789ABXDEFGHI")}) {
    SCOPED_TRACE(record.toStdString());
    wire.ClearReceived();
    wire.On(ask, kOk + NikonFrame("CND:" + record));
    EXPECT_FALSE(iSetCircle(wire, angle));
    EXPECT_FALSE(wire.Received().contains("!CND"));
  }
}

// The instrument answers a command it will not take with its NAK frame: a circle or stake-out value that it refused
// is not reported set, where every acknowledgement, NAK among them, was taken as the command's.
TEST_F(NikonTest, ACommandTheInstrumentRefusesIsNotTakenAsSet) {
  NikonWire wire(2, {"Send Stakeout=1"});
  const QByteArray set(
      "\x01"
      "CT\x02!HAN0472536\x03_\x04\r\n");
  wire.On(set, kNakFrame);
  wire.On(QByteArray("\x01"
                     "CT\x02$HAN\x03"
                     "7\x04\r\n"),
          kOk);
  EXPECT_FALSE(iSetCircle(wire, (47 + 25 / 60.0 + 36 / 3600.0) * std::numbers::pi / 180));
  EXPECT_EQ(wire.Received(), set) << "nothing more after the refusal";

  wire.ClearReceived();
  const QByteArray reflector(
      "\x01"
      "CT\x02*!H-T0015000\x03&\x04\r\n");
  wire.On(reflector, kNakFrame);
  CStakeoutData data;
  data.m_reflectorHeight = 1.5;
  EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::NotSent);
}

// In gons a hair below the full turn, as a backsight due north may come out, is 0: the instrument reads no 400.
TEST_F(NikonTest, InGonsACircleAHairBelowAFullTurnIsSetAsZero) {
  NikonWire wire;
  iSetAngleUnits(AngleUnit::Gons);
  const QByteArray set(
      "\x01"
      "CT\x02!HAN0000000\x03"
      "D\x04\r\n");
  wire.On(set, kOk);
  wire.On(QByteArray("\x01"
                     "CT\x02$HAN\x03"
                     "7\x04\r\n"),
          kOk);
  wire.On(QByteArray("\x01"
                     "CT\x02?CND\x03"
                     "P\x04\r\n"),
          kOk + QByteArray("\x01"
                           "CT\x02"
                           "CND:0123456789ABVDEFGHIJ\x03\"\x04\r\n"));
  ASSERT_TRUE(iSetCircle(wire, 2 * std::numbers::pi - 1e-9));
  EXPECT_TRUE(wire.Received().startsWith(set)) << wire.Received().toStdString();
}

TEST_F(NikonTest, StakeoutValuesGoToTheDisplay) {
  NikonWire wire(2, {"Send Stakeout=1"});
  const QByteArray reflector(
      "\x01"
      "CT\x02*!H-T0015000\x03&\x04\r\n");
  wire.On(reflector, kOk);
  CStakeoutData data;
  data.m_reflectorHeight = 1.5;
  EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::Sent);
  EXPECT_EQ(wire.Received(), reflector);
  EXPECT_TRUE(iGetCaps(wire, InstCaps::ShowsStakeout));
}

// The station, the reflector and the point to set out, in tenths of millimetres and the circle's packed degrees: a
// station without an elevation, or a point given without its circle reading, goes with 0, never with the unset value.
TEST_F(NikonTest, AWholePointToSetOutGoesInThreeCommands) {
  const auto frame = [](const char* command, char check) {
    return QByteArray("\x01") + "CT\x02" + command + '\x03' + check + "\x04\r\n";
  };
  const double circle = (47 + 25 / 60.0 + 36 / 3600.0) * std::numbers::pi / 180;
  const QByteArray station = frame("*!BSE0015000 000010005000 000020002500 000001007500", '3');
  const QByteArray reflector = frame("*!H-T0015000", '&');
  const QByteArray sight = frame("!SOD-00012500 00472536 000251250", 'R');
  struct Case {
    double stationElevation;
    double circle;
    QByteArray station;
    QByteArray sight;
  };
  NikonWire wire(2, {"Send Stakeout=1"});
  for (const Case& check :
       {Case{100.75, circle, station, sight},
        Case{platform::kUnset, circle, frame("*!BSE0015000 000010005000 000020002500 000000000000", '&'), sight},
        Case{100.75, platform::kUnset, station, frame("!SOD-00012500 00000000 000251250", '7')}}) {
    for (const QByteArray& command : {check.station, reflector, check.sight}) wire.On(command, kOk);
    wire.ClearReceived();
    CStakeoutData data;
    data.m_instrumentHeight = 1.5;
    data.m_reflectorHeight = 1.5;
    data.m_horizontalAngle = check.circle;
    data.m_horizontalDistance = 25.125;
    data.m_verticalDistance = -1.25;
    data.m_stationEasting = 1000.5;
    data.m_stationNorthing = 2000.25;
    data.m_stationElevation = check.stationElevation;
    EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::Sent);
    EXPECT_EQ(wire.Received(), check.station + reflector + check.sight)
        << check.stationElevation << " " << check.circle;
  }
}

TEST_F(NikonTest, ItCountsAsConnectedAndNeverTurns) {
  NikonWire wire;
  // A screen that lost its instrument connects it again; a Nikon needs nothing for that and may go on.
  EXPECT_TRUE(iSmartConnect(wire, true));
  EXPECT_FALSE(iTrack(wire));
  EXPECT_FALSE(iTurn(wire, InstTurn::IncreaseHorizontal));
  EXPECT_FALSE(iTurnTo(wire, kHorizontal, kZenith));
  EXPECT_TRUE(wire.Received().isEmpty());
}

TEST_F(NikonTest, TheSettingsPageShowsWhatTheModelHas) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kGuideLight{1189};
  constexpr ControlId kLaserPointer{5146};
  constexpr ControlId kTarget{1071};
  constexpr ControlId kAveraging{1136};
  constexpr ControlId kShotAverage{5285};

  NikonWire wire(CNikon::kNivo);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kGuideLight));
    EXPECT_FALSE(surveyor.IsEnabled(kLaserPointer)) << "not with a prism";
    EXPECT_FALSE(surveyor.IsVisible(kShotAverage));
    surveyor.Choose(kTarget, "No prism");
    EXPECT_TRUE(surveyor.IsEnabled(kLaserPointer));
    surveyor.Choose(kAveraging, "Averaged");
    surveyor.Type(kShotAverage, "5");
    surveyor.Picture("nikon_general");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().Settings().m_target, NikonTarget::NonPrism);
  EXPECT_EQ(wire.Driver().Section().GetInt("ShotAverage", 0), 5);
  EXPECT_EQ(iGetEdmType(wire), TargetTypes::Reflectorless);
}

// The count of averaged distances is checked only while the Nivo averages; once averaging is off the hidden count
// does not keep the surveyor on the page.
TEST_F(NikonTest, TheShotAverageCountIsCheckedOnlyWhileTheNivoAverages) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kAveraging{1136};
  constexpr ControlId kShotAverage{5285};
  constexpr TextId kEnterWholeNumber{9002};

  NikonWire wire(CNikon::kNivo);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kAveraging, "Averaged");
    surveyor.Type(kShotAverage, "150");
    surveyor.Choose(kAveraging, "Single");
    EXPECT_FALSE(surveyor.IsVisible(kShotAverage));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_FALSE(wire.Driver().Settings().m_averageDistances);
  EXPECT_EQ(wire.Driver().Section().GetInt("ShotAverage", 0), 150);

  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kAveraging, "Averaged");
    surveyor.ExpectMessage(kEnterWholeNumber);
    surveyor.Ok();
    surveyor.Type(kShotAverage, "99");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().Settings().m_shotAverage, 99);
}

// Averaging that was kept is shown as it stands when the settings are opened again, and kept by an OK.
TEST_F(NikonTest, KeptAveragingIsShownAndKeptWhenTheSettingsAreOpenedAgain) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kAveraging{1136};
  constexpr ControlId kShotAverage{5285};

  NikonWire wire(CNikon::kNivo, {"DistAverage=1", "ShotAverage=3"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Text(kAveraging), "Averaged");
    EXPECT_TRUE(surveyor.IsVisible(kShotAverage));
    EXPECT_EQ(surveyor.Text(kShotAverage), "3");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_TRUE(wire.Driver().Settings().m_averageDistances);
  EXPECT_EQ(wire.Driver().Section().GetInt("DistAverage", 0), 1);
}

TEST_F(NikonTest, ThePointerSwitchedFromTheSettingsOfAnUnconnectedInstrumentGivesItsPortBack) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLaserPointer{5146};
  constexpr ControlId kTarget{1071};

  NikonWire wire(CNikon::kNivo);
  wire.On(kLaserOn, kOk);
  ASSERT_FALSE(iIsPortInUse(1));
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTarget, "No prism");
    surveyor.Check(kLaserPointer);
    EXPECT_TRUE(wire.WaitFor(kLaserOn));
    EXPECT_FALSE(iIsPortInUse(1)) << "the port is given back as soon as the pointer is switched";
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().GetLaserPointerState(), ICLaserPointer::On);
  EXPECT_FALSE(iIsPortInUse(1));
}

// A pointer whose cable is pulled cannot be switched: it is shown as it still is, where it was shown switched and the
// switch reported done.
TEST_F(NikonTest, APointerThatCannotBeSwitchedIsShownAsItStillIs) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLaserPointer{5146};
  constexpr ControlId kTarget{1071};

  NikonWire wire(CNikon::kNivo, {"Target=2"});
  wire.On(kLaserOn, kOk);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  EXPECT_TRUE(iIsLaserPointerOn(wire));
  wire.Unplug();
  EXPECT_FALSE(iLaserPointer(wire, ICLaserPointer::Off));
  EXPECT_TRUE(iIsLaserPointerOn(wire));

  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    ASSERT_TRUE(surveyor.IsChecked(kLaserPointer));
    surveyor.Check(kLaserPointer, false);
    EXPECT_TRUE(surveyor.IsChecked(kLaserPointer)) << "the pointer is still on";
    surveyor.Choose(kTarget, "Prism");
    EXPECT_TRUE(surveyor.IsChecked(kLaserPointer)) << "a prism chosen cannot switch it off either";
    surveyor.Cancel();
  });
  std::ignore = iShowUserSettings(wire, true, true);
  EXPECT_EQ(wire.Driver().GetLaserPointerState(), ICLaserPointer::On);
}

// A prism chosen while the pointer cannot be switched off leaves it on, as it is; the shot with the cable back in
// switches it off for the prism, where it switched the pointer on again and measured the prism with it.
TEST_F(NikonTest, APrismChosenWhileThePointerCannotBeSwitchedOffHasItOffForTheNextShot) {
  NikonWire wire(CNikon::kNivo, {"Target=2"});
  wire.On(kLaserOn, kOk);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  wire.Unplug();
  ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Prism));
  EXPECT_TRUE(iIsLaserPointerOn(wire)) << "the pointer could not be switched off";

  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().startsWith(kLaserOff)) << wire.Received().toStdString();
  EXPECT_FALSE(wire.Received().contains(kLaserOn));
  EXPECT_FALSE(iIsLaserPointerOn(wire));
}

TEST_F(NikonTest, EachModelShowsTheControlsItHasAndAPrismSwitchesThePointerOff) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kGuideLight{1189};
  constexpr ControlId kLaserPointer{5146};
  constexpr ControlId kTarget{1071};
  constexpr ControlId kStakeout{5183};
  struct Case {
    int m_model;
    bool m_guideLight;
    bool m_targets;
    bool m_laserPointer;
  };
  NikonWire wire(CNikon::kNivo);
  test::Surveyor surveyor;
  for (const Case test : {Case{CNikon::kTopGun, true, false, false}, Case{CNikon::kReflectiveTarget, true, true, false},
                          Case{CNikon::kLaserPointerModel, false, true, true}, Case{CNikon::kNivo, true, true, true}}) {
    SCOPED_TRACE(test.m_model);
    wire.Driver().SelectModel(test.m_model);
    surveyor.Expect(kSettingsScreen, [&] {
      EXPECT_EQ(surveyor.IsVisible(kGuideLight), test.m_guideLight);
      EXPECT_EQ(surveyor.IsVisible(kTarget), test.m_targets);
      EXPECT_EQ(surveyor.IsVisible(kStakeout), test.m_targets);
      EXPECT_EQ(surveyor.IsVisible(kLaserPointer), test.m_laserPointer);
      surveyor.Cancel();
    });
    EXPECT_FALSE(iShowUserSettings(wire, true, true));
  }

  wire.On(kLaserOn, kOk);
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTarget, "No prism");
    surveyor.Check(kLaserPointer);
    EXPECT_TRUE(wire.WaitFor(kLaserOn));
    wire.ClearReceived();
    surveyor.Choose(kTarget, "Prism");
    EXPECT_TRUE(wire.WaitFor(kLaserOff));
    EXPECT_FALSE(surveyor.IsChecked(kLaserPointer));
    EXPECT_FALSE(surveyor.IsEnabled(kLaserPointer));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().GetLaserPointerState(), ICLaserPointer::Off);
}

// The model with a pointer that does not report it (capability 81 is the Nivo's alone) keeps its pointer free of the
// target: it is switched with a prism as without one, and choosing the prism leaves it on.
TEST_F(NikonTest, ThePointerOfTheModelThatDoesNotReportItIsFreeOfTheTarget) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLaserPointer{5146};
  constexpr ControlId kTarget{1071};

  NikonWire wire(CNikon::kLaserPointerModel);
  wire.On(kLaserOn, kOk);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsEnabled(kLaserPointer)) << "with the prism";
    surveyor.Check(kLaserPointer);
    EXPECT_TRUE(wire.WaitFor(kLaserOn));
    surveyor.Choose(kTarget, "No prism");
    surveyor.Choose(kTarget, "Prism");
    EXPECT_TRUE(surveyor.IsChecked(kLaserPointer));
    EXPECT_TRUE(surveyor.IsEnabled(kLaserPointer));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_FALSE(wire.Received().contains(kLaserOff));
  EXPECT_EQ(wire.Driver().GetLaserPointerState(), ICLaserPointer::On);

  // A prism chosen in the program, as with a target of the job, leaves it on alike, and the next shot keeps it on.
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Prism));
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_FALSE(wire.Received().contains(kLaserOff)) << wire.Received().toStdString();
  EXPECT_TRUE(wire.Received().startsWith(kLaserOn)) << wire.Received().toStdString();
  EXPECT_EQ(wire.Driver().GetLaserPointerState(), ICLaserPointer::On);
}

// A target that the model has no entry for (the reflective target of the model that the instrument was before) shows
// as the prism and is stored so: the next shot measures, where every distance failed.
TEST_F(NikonTest, ATargetTheModelLacksIsShownAndKeptAsThePrism) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTarget{1071};

  NikonWire wire(CNikon::kNivo, {"Target=1"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Text(kTarget), "Prism");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().Settings().m_target, NikonTarget::Prism);
  EXPECT_EQ(wire.Driver().Section().GetInt("Target", -1), 0);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
}

TEST_F(NikonTest, AnOlderProfileLeavesTheLaterValues) {
  NikonWire wire(CNikon::kNivo, {"Send Stakeout=1", "ShotAverage=7"});
  ByteWriter older;
  for (const int value : {1, 1, 1, 0, 2}) older.Write<std::int32_t>(value);
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("v1.ins", older.Bytes()), 0));
  const NikonSettings settings = wire.Driver().Settings();
  EXPECT_TRUE(settings.m_averageDistances);
  EXPECT_EQ(settings.m_target, NikonTarget::NonPrism);
  EXPECT_TRUE(settings.m_sendStakeout);
  EXPECT_EQ(settings.m_shotAverage, 7);

  ByteWriter newer;
  newer.Write<std::int32_t>(4);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("v4.ins", newer.Bytes()), 0));
}

TEST(NikonFrames, ValuesFollowTheLibraryUnits) {
  const test::InstrumentLibrary library;
  iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
  iSetAngleUnits(AngleUnit::Gons);
  const NikonValues values = ReadNikonValues("SD:000405042 HA:27279630 VA:10028700");
  EXPECT_NEAR(values.m_slopeDistance, 405.042 * 1200 / 3937, 1e-9);
  EXPECT_NEAR(values.m_horizontalAngle, 272.7963 * std::numbers::pi / 200, 1e-12);
  EXPECT_FALSE(IsSet(ReadNikonValues("SD:E0001 HA:").m_slopeDistance));
  EXPECT_EQ(NikonStakeoutLength(1.5), 4921);
  EXPECT_EQ(NikonStakeoutField(-4921, 9), "-00004921");
}

}  // namespace
}  // namespace instruments
