#include "framework/comm/com_provider.h"
#include "instruments/drivers/laser_atlanta/laser_atlanta.h"
#include "instruments/drivers/laser_craft/laser_craft.h"
#include "instruments/drivers/laser_tech/laser_tech.h"
#include "instruments/drivers/riegl/riegl.h"
#include "instruments/library.h"
#include "instruments/port_io.h"
#include "platform/files/bytes.h"
#include "support/instruments/bound_bluetooth.h"
#include "support/instruments/instrument_kit.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr double kDegree = std::numbers::pi / 180;

class Rangefinders : public testing::Test {
 protected:
  Rangefinders() {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
  }

  test::InstrumentLibrary library;
};

/// A rangefinder sends its records by itself: the shot is started, and then the record arrives.
std::optional<CShotData> ShotFromRecord(test::WiredInstrument& wire, const QByteArray& record,
                                        std::uint32_t flags = kShotEverything) {
  EXPECT_TRUE(iShotAsync(wire, flags));
  EXPECT_TRUE(test::Eventually([&] { return iGetInstrument()->Port() != nullptr; }));
  wire.Send(record);
  test::FinishAsyncOperation(wire);
  CShotData shot(flags);
  return iGetShotData(wire, shot) ? std::optional(shot) : std::nullopt;
}

TEST_F(Rangefinders, LaserAtlantaRecordsGiveTheirVerticalAngleEitherWay) {
  CLaserAtlanta driver(brand::kLaserAtlanta, {});
  CShotData shot;
  ASSERT_TRUE(driver.ParseRecord("$LA1KA,12.5,M,45.0,D,,80.0,D,*6A\r\n", shot));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 12.5);
  EXPECT_NEAR(shot.m_horizontalAngle, 45 * kDegree, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, 100 * kDegree, 1e-12);
  ASSERT_TRUE(driver.ParseRecord("$LA1KA,12.5,M,45.0,D,,80.0,D,,*46\r\n", shot));
  EXPECT_NEAR(shot.m_zenithAngle, 80 * kDegree, 1e-12);
  ASSERT_TRUE(driver.ParseRecord("$LA1KD,0,12.5,M,x,45.0,D,x,80.0,D*73\r\n", shot));
  EXPECT_NEAR(shot.m_zenithAngle, 100 * kDegree, 1e-12);
}

TEST_F(Rangefinders, BadRecordsSayWhy) {
  struct Case {
    const char* record;
    InstError error;
  };
  const Case cases[] = {
      {"$LA1KD,1,12.5,M,45.0,D,,80.0,D*5E\r\n", InstError::UnexpectedReply},
      {"$LA1KA,12.5,M,45.0,D,,80.0,D,*6B\r\n", InstError::NoUsableValue},
      {"$LA1KA,,M,45.0,D,,80.0,D,*72\r\n", InstError::NoDistance},
      {"$LA1KA,12.5,X,45.0,D,,80.0,D,*7F\r\n", InstError::NoDistance},
      // A checksum of four digits whose last two are the record's sum.
      {"$LA1KA,12.5,M,45.0,D,,80.0,D,*116A\r\n", InstError::NoUsableValue},
  };
  test::WiredInstrument wire(brand::kLaserAtlanta);
  for (const Case& bad : cases) {
    EXPECT_FALSE(ShotFromRecord(wire, bad.record)) << bad.record;
    EXPECT_EQ(iGetLastError(wire), bad.error) << bad.record;
  }
  EXPECT_EQ(wire.Received(), "") << "a rangefinder is never sent anything";
}

/// The record with its checksum and line end.
QByteArray Sentence(const QByteArray& body) {
  std::uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<std::uint8_t>(c);
  return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

/// Each record refused by the device that sends it, the reason noted, and the record named in the log.
void ExpectRefused(test::WiredInstrument& wire, std::initializer_list<QByteArray> bodies) {
  for (const QByteArray& body : bodies) {
    SCOPED_TRACE(body.toStdString());
    iStartCommLogging(wire);
    EXPECT_FALSE(ShotFromRecord(wire, Sentence(body)));
    iEndCommLogging(wire);
    EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue);
    EXPECT_TRUE(
        test::ReadFile("Logs/HVN-log.txt")
            .contains("Reply refused, it holds a value that no instrument measures: " + Sentence(body).trimmed()));
  }
}

TEST_F(Rangefinders, AnAngleThatNoDeviceReadsGivesNoShotAndIsLogged) {
  // A Laser Atlanta gives its direction and its vertical angle from the nadir.
  test::WiredInstrument wire(brand::kLaserAtlanta);
  ExpectRefused(wire,
                {"LA1KA,12.5,M,400.0,D,,80.0,D,", "LA1KA,12.5,M,-45.0,D,,80.0,D,", "LA1KA,12.5,M,1e300,D,,80.0,D,",
                 "LA1KA,12.5,M,45.0,D,,250.0,D,", "LA1KA,12.5,M,45.0,D,,-100.0,D,"});
  // The ends of each range are readings.
  const std::optional<CShotData> shot = ShotFromRecord(wire, Sentence("LA1KA,12.5,M,360.0,D,,0.0,D,"));
  ASSERT_TRUE(shot);
  EXPECT_NEAR(shot->m_zenithAngle, std::numbers::pi, 1e-12);
}

TEST_F(Rangefinders, AMissingValueThatIsAllowedStaysUnset) {
  test::WiredInstrument wire(brand::kLaserAtlanta, 0, {"RejectWithoutSlopeDistance=0"});
  const std::optional<CShotData> shot = ShotFromRecord(wire, "$LA1KA,,M,45.0,D,,80.0,D,*72\r\n");
  ASSERT_TRUE(shot);
  EXPECT_FALSE(IsSet(shot->m_slopeDistance));
  EXPECT_NEAR(shot->m_horizontalAngle, 45 * kDegree, 1e-12);
  EXPECT_TRUE(iGetCaps(wire, InstCaps::AcceptsNoDistance));
}

TEST_F(Rangefinders, LaserCraftTakesBothItsRecords) {
  CLaserCraft driver(brand::kLaserCraft, {});
  CShotData shot;
  ASSERT_TRUE(driver.ParseRecord("$PLCI,12.5,M,45.0,D,,80.0,D*66\r\n", shot));
  EXPECT_NEAR(shot.m_zenithAngle, 80 * kDegree, 1e-12);
  EXPECT_FALSE(driver.ParseRecord("$LA1KB,12.5,M*00\r\n", shot));
  EXPECT_EQ(driver.GetLastErrorCode(), InstError::UnexpectedReply);
  driver.SelectModel(CLaserCraft::kFastModel);
  EXPECT_EQ(driver.GetCaps(InstCaps::DefaultBaudRate), 19'200u);
}

/// A TruPulse that acknowledges its set-up: the first shot is started, and has set it up.
void StartTheFirstTruPulseShot(test::WiredInstrument& wire) {
  wire.On("$MM,2\r\n", "$OK\r\n");
  wire.On("$TM,0\r\n", "$OK\r\n");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor("$MM,2\r\n$TM,0\r\n"));
}

// A TruPulse passes over a record it cannot take, as a damaged one, for the next that the surveyor fires.
TEST_F(Rangefinders, ATruPulseInclinationBeyondTheVerticalIsPassedOverAndLogged) {
  test::WiredInstrument wire(brand::kLaserTech);
  StartTheFirstTruPulseShot(wire);
  const QByteArray good = Sentence("PLTIT,HV,12.0,M,45.0,D,5.0,D,12.5,M");
  wire.Send(good);
  test::FinishAsyncOperation(wire);
  for (const QByteArray body : {"PLTIT,HV,12.0,M,45.0,D,95.0,D,12.5,M", "PLTIT,HV,12.0,M,45.0,D,-90.5,D,12.5,M"}) {
    SCOPED_TRACE(body.toStdString());
    iStartCommLogging(wire);
    const std::optional<CShotData> shot = ShotFromRecord(wire, Sentence(body) + good);
    iEndCommLogging(wire);
    ASSERT_TRUE(shot);
    EXPECT_NEAR(shot->m_zenithAngle, 85 * kDegree, 1e-12);
    EXPECT_TRUE(
        test::ReadFile("Logs/HVN-log.txt")
            .contains("Reply refused, it holds a value that no instrument measures: " + Sentence(body).trimmed()));
  }
}

TEST_F(Rangefinders, ATruPulseIsSetUpOnceAndGivesItsInclinationAsAZenith) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
  wire.On("$MM,2\r\n", "$OK\r\n");
  wire.On("$TM,0\r\n", "$OK\r\n");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor("$MM,2\r\n$TM,0\r\n"));
  wire.Send("$PLTIT,HV,10.0,F,270.0,D,5.0,D,10.1,F*66\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, 270 * kDegree, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, 85 * kDegree, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 10.1 * 1200 / 3937, 1e-12);

  wire.ClearReceived();
  EXPECT_FALSE(ShotFromRecord(wire, "$PLTIT,HV,10.0,F,270.0,D,5.0,D,,F*78\r\n"));
  EXPECT_EQ(iGetLastError(wire), InstError::NoDistance);
  EXPECT_EQ(wire.Received(), "") << "set up once";
}

/// A TruPulse answers its first set-up command with a measurement fired meanwhile, and the second with
/// `secondAnswer` (nothing when it does not know the command): the measurement is the first shot.
void ExpectSetUpMeasurementTaken(const QByteArray& secondAnswer) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  wire.On("$MM,2\r\n", "$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
  if (!secondAnswer.isEmpty()) wire.On("$TM,0\r\n", secondAnswer);
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_EQ(wire.Received(), "$MM,2\r\n$TM,0\r\n");
  EXPECT_NEAR(shot.m_horizontalAngle, 270 * kDegree, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, 85 * kDegree, 1e-12);
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 10.1);
}

TEST_F(Rangefinders, AMeasurementThatComesDuringTheSetUpOfATruPulseIsTaken) {
  ExpectSetUpMeasurementTaken({});
}

TEST_F(Rangefinders, AMeasurementThatComesBeforeTheSetUpIsAcknowledgedIsTaken) {
  ExpectSetUpMeasurementTaken("$OK\r\n");
}

// The record pauses midway, as it may over Bluetooth, while the shot's wait for a line runs out and another begins.
TEST_F(Rangefinders, ATruPulseRecordThatPausesAcrossTheWaitForALineIsTaken) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  ASSERT_NO_FATAL_FAILURE(StartTheFirstTruPulseShot(wire));
  Clock::Sleep(7s);
  wire.Send("$PLTIT,HV,10.0,M,270.0,D,");
  Clock::Sleep(5s);
  wire.Send("5.0,D,10.1,M*66\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 10.1);
}

// The surveyor learns at once that the instrument has gone, where the shot read the closed port on until its 30 s
// were out and then said no distance had come.
TEST_F(Rangefinders, ATruPulseShotWhoseCableIsPulledEndsAtOnceAndReportsTheInstrumentDisconnected) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  wire.On("$MM,2\r\n", "$OK\r\n");
  wire.On("$TM,0\r\n", "$OK\r\n");
  wire.UnplugAfter("$TM,0\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), 2000ms);
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);

  // Plugged in again, the next shot measures.
  test::FakeDevice pluggedInAgain;
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  // Sent until taken: the port empties itself as it opens.
  ASSERT_TRUE(test::Eventually([&] {
    pluggedInAgain.Send("$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
    Clock::Sleep(50ms);
    return !iWaitingForAsyncOp(wire);
  }));
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 10.1);
}

// The set-up that the pulled cable cut off goes to the device plugged in again, where the next shots went without it
// and the device measured on in the modes it had.
TEST_F(Rangefinders, ATruPulseWhoseCableIsPulledDuringItsSetUpIsSetUpWhenPluggedInAgain) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  wire.On("$MM,2\r\n", "$OK\r\n");
  wire.UnplugAfter("$MM,2\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), 5000ms);
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);

  test::FakeDevice pluggedInAgain;
  pluggedInAgain.On("$MM,2\r\n", "$OK\r\n");
  pluggedInAgain.On("$TM,0\r\n", "$OK\r\n");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(pluggedInAgain.WaitFor("$MM,2\r\n$TM,0\r\n"));
  pluggedInAgain.Send("$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 10.1);
}

// A TruPulse whose cable was pulled between shots and plugged back in, with a shot tried while it was out or not, or
// that was put away and taken up again, may have been switched off and on meanwhile, or be another: it is set up again
// before its next shot, where the shots went without the set-up and the device measured on in the modes it had.
class TruPulseSetUpAgain : public Rangefinders, public testing::WithParamInterface<int> {};

TEST_P(TruPulseSetUpAgain, AfterAPulledCableOrAPutAway) {
  constexpr int kPutAway = -1;
  const int shotsWhileOut = GetParam();
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  ASSERT_NO_FATAL_FAILURE(StartTheFirstTruPulseShot(wire));
  wire.Send("$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
  test::FinishAsyncOperation(wire);

  if (shotsWhileOut == kPutAway) {
    ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
    ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  } else {
    test::PullTheCableForShots(wire, shotsWhileOut);
  }
  wire.ClearReceived();
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  EXPECT_TRUE(wire.WaitFor("$MM,2\r\n$TM,0\r\n")) << wire.Received().toStdString();
  wire.Send("$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 10.1);
}

INSTANTIATE_TEST_SUITE_P(PulledOrPutAway, TruPulseSetUpAgain, testing::Values(0, 1, -1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param < 0 ? std::string("PutAway")
                                                 : "CablePulledShotsWhileOut" + std::to_string(info.param);
                         });

// A link over a Bluetooth virtual COM port that drops, the rangefinder out of range, ends the shot and tells the
// surveyor that the instrument has gone, where the port answered "nothing yet" at once and the shot asked it again and
// again until its 30 s were out. In range again, the next shot connects it.
TEST_F(Rangefinders, ARangefinderWhoseBluetoothComPortDropsIsReportedDisconnectedAtOnce) {
  const test::FastClock clock{20};
  const test::BoundToComOne stack;
  test::WiredInstrument wire(brand::kLaserAtlanta);
  ASSERT_TRUE(iDeactivateInstrument(wire));
  iGetInstrument(test::WiredInstrument::kName)
      ->SetConnection({.m_port = kBluetoothPort, .m_bluetoothAddress = "Rangefinder (0012A1B2C3D4)"});
  // The device was reached before through its COM port.
  Library().Ports().GetPooledPort(kBluetoothPort)->ConfigureBluetoothComPort("Rangefinder (0012A1B2C3D4)", {});
  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  ASSERT_TRUE(iCheckOpenCom(wire));

  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  wire.Unplug();
  const Stopwatch watch;
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); }));
  EXPECT_LT(watch.Elapsed(), std::chrono::seconds(3));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);

  test::FakeDevice inRangeAgain;
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(test::Eventually([&] {
    inRangeAgain.Send("$LA1KA,12.5,M,45.0,D,,80.0,D,*6A\r\n");
    Clock::Sleep(50ms);
    return !iWaitingForAsyncOp(wire);
  }));
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 12.5);
}

/// A record's start that a link dropping bytes left without its rest, and the whole record of the next measurement.
struct CutRecord {
  const char* name;
  int brand;
  int model;
  QStringList settings;
  QByteArray cut;
  QByteArray whole;
  double distance;
  std::chrono::seconds pause;
};

void PrintTo(const CutRecord& record, std::ostream* out) {
  *out << record.name;
}

class RecordCutShort : public Rangefinders, public testing::WithParamInterface<CutRecord> {};

// The surveyor measures again, and the whole record that follows is the shot, also where the start came during an
// earlier wait for a line.
TEST_P(RecordCutShort, IsPassedOverForTheWholeOneThatFollows) {
  const CutRecord& test = GetParam();
  const test::FastClock clock{20};
  test::WiredInstrument wire(test.brand, test.model, test.settings);
  wire.On("$MM,2\r\n", "$OK\r\n");
  wire.On("$TM,0\r\n", "$OK\r\n");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(test::Eventually([&] { return iGetInstrument()->Port() != nullptr; }));
  if (test.brand == brand::kLaserTech) ASSERT_TRUE(wire.WaitFor("$MM,2\r\n$TM,0\r\n"));
  wire.Send(test.cut);
  Clock::Sleep(test.pause);
  wire.Send(test.whole);
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, test.distance);
}

INSTANTIATE_TEST_SUITE_P(
    Rangefinders, RecordCutShort,
    testing::Values(
        CutRecord{"LaserAtlanta",
                  brand::kLaserAtlanta,
                  0,
                  {},
                  "$LA1KA,12.5,M,4",
                  "$LA1KA,21.5,M,45.0,D,,80.0,D,*6A\r\n",
                  21.5,
                  2s},
        CutRecord{
            "LaserCraft", brand::kLaserCraft, 0, {}, "$PLCI,12.5,M,4", "$PLCI,21.5,M,45.0,D,,80.0,D*66\r\n", 21.5, 2s},
        CutRecord{"Riegl",
                  brand::kRiegl,
                  CRiegl::kWithAngles,
                  {"RejectWithoutHorizAngle=0"},
                  "$RGL,123.457,M,x,",
                  "$RGL,21.500,M,x,x,x,x,x,x,90.0,D,90.2583,D*30\r",
                  21.5,
                  2s},
        CutRecord{"TruPulse",
                  brand::kLaserTech,
                  0,
                  {},
                  "$PLTIT,HV,10.0,M,270.0,D,",
                  "$PLTIT,HV,12.0,M,90.0,D,5.0,D,12.1,M*5A\r\n",
                  12.1,
                  12s},
        // A record that lost bytes from its middle and its line end still has its checksum, which fails.
        CutRecord{"LaserAtlantaLostItsMiddle",
                  brand::kLaserAtlanta,
                  0,
                  {},
                  "$LA1KA,12.5.0,D,,80.0,D,*6A",
                  "$LA1KA,21.5,M,45.0,D,,80.0,D,*6A\r\n",
                  21.5,
                  2s},
        CutRecord{"TruPulseLostItsMiddle",
                  brand::kLaserTech,
                  0,
                  {},
                  "$PLTIT,HV,10.0,M,D,5.0,D,10.1,M*66",
                  "$PLTIT,HV,12.0,M,90.0,D,5.0,D,12.1,M*5A\r\n",
                  12.1,
                  2s}),
    [](const testing::TestParamInfo<CutRecord>& info) { return std::string(info.param.name); });

TEST_F(Rangefinders, RieglRecordsWithAngles) {
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kWithAngles, {"RejectWithoutHorizAngle=0"});
  const std::optional<CShotData> shot = ShotFromRecord(wire, "$RGL,123.457,M,x,x,x,x,x,x,90.0,D,90.2583,D*00\r");
  ASSERT_TRUE(shot);
  EXPECT_NEAR(shot->m_horizontalAngle, 270 * kDegree, 1e-12);
  EXPECT_NEAR(shot->m_zenithAngle, 90.2583 * kDegree, 1e-12);
  EXPECT_DOUBLE_EQ(shot->m_slopeDistance, 123.457);

  const std::optional<CShotData> feet = ShotFromRecord(wire, "$RGL,123.457,F,x,x,x,x,x,x,,D,90.2583,D*1C\r");
  ASSERT_TRUE(feet);
  EXPECT_FALSE(IsSet(feet->m_horizontalAngle));
  EXPECT_NEAR(feet->m_slopeDistance, 123.457 * 0.3048, 1e-12);
  EXPECT_FALSE(ShotFromRecord(wire, "$RGL,123.457,F,x,x,x,x,x,x,,D,90.2583,D*1D\r"));
  EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue);
  EXPECT_EQ(iGetInstrument()->GetType(), InstType::TotalStation);

  // A unit letter that is none of metres, yards and feet leaves the distance unknown; a record that gives none is in
  // the unit that the configuration set.
  for (const QByteArray body : {"RGL,123.457,K,x,x,x,x,x,x,,D,90.2583,D", "RGL,123.457,0,x,x,x,x,x,x,,D,90.2583,D"}) {
    SCOPED_TRACE(body.toStdString());
    EXPECT_FALSE(ShotFromRecord(wire, Sentence(body).chopped(1)));
    EXPECT_EQ(iGetLastError(wire), InstError::NoDistance);
  }
  const std::optional<CShotData> unitless =
      ShotFromRecord(wire, Sentence("RGL,123.457,,x,x,x,x,x,x,,D,90.2583,D").chopped(1));
  ASSERT_TRUE(unitless);
  EXPECT_DOUBLE_EQ(unitless->m_slopeDistance, 123.457);
  const std::optional<CShotData> small =
      ShotFromRecord(wire, Sentence("RGL,123.457,f,x,x,x,x,x,x,,D,90.2583,D").chopped(1));
  ASSERT_TRUE(small);
  EXPECT_NEAR(small->m_slopeDistance, 123.457 * 0.3048, 1e-12);
}

// A record that the surveyor fired on the device before the shot was asked, as at the point before, waits on the port:
// the shot that triggers the rangefinder takes the record of its own trigger.
TEST_F(Rangefinders, ARieglShotThatTriggersTheRangefinderTakesTheRecordOfItsTrigger) {
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kDistanceOnly, {"AutoTrigger=1"});
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Send("r50.000 i-10.0\r");
  ASSERT_TRUE(test::Eventually([] { return PortBytesAvailable(*iGetInstrument()) > 0; }));
  wire.On("\x18", "r123.457 i-0.2583\r");
  CShotData shot(kShotSlopeDistance | kShotZenithAngle);
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 123.457);
  EXPECT_NEAR(shot.m_zenithAngle, 90.2583 * kDegree, 1e-12);
}

TEST_F(Rangefinders, TheRieglWithoutAnglesReadsItsLetters) {
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kDistanceOnly);
  const std::optional<CShotData> shot =
      ShotFromRecord(wire, "r123.457 i-0.2583\r", kShotSlopeDistance | kShotZenithAngle);
  ASSERT_TRUE(shot);
  EXPECT_DOUBLE_EQ(shot->m_slopeDistance, 123.457);
  EXPECT_NEAR(shot->m_zenithAngle, 90.2583 * kDegree, 1e-12);

  EXPECT_FALSE(ShotFromRecord(wire, "r123.457\r"));
  EXPECT_EQ(iGetLastError(wire), InstError::NoZenithAngle);
  // Below the nadir: no zenith of 190 degrees.
  EXPECT_FALSE(ShotFromRecord(wire, "r123.457 i-100.5\r", kShotSlopeDistance | kShotZenithAngle));
  EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue);
}

// A value after its letter that goes on past its number is no reading: "12,5" and "12x" are not 12, "123 .457", a value
// a blank split, is not 123, and the "r" of a word is no distance.
TEST_F(Rangefinders, ARieglValueThatIsNotWhollyANumberIsRefused) {
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kDistanceOnly);
  for (const QByteArray reply : {"r12,5 i-0.2583\r", "r12x i-0.2583\r", "r123.457 i-0,2583\r", "Error 5\r",
                                 "r123 .457 i-0.2583\r", "r123.457 i-0.25 83\r"}) {
    SCOPED_TRACE(reply.toStdString());
    iStartCommLogging(wire);
    EXPECT_FALSE(ShotFromRecord(wire, reply, kShotSlopeDistance | kShotZenithAngle));
    iEndCommLogging(wire);
    EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue);
    EXPECT_TRUE(test::ReadFile("Logs/HVN-log.txt")
                    .contains("Reply refused, it holds a value that no instrument measures: " + reply.trimmed()));
  }
  const std::optional<CShotData> joined =
      ShotFromRecord(wire, "r123.457i-0.2583\r", kShotSlopeDistance | kShotZenithAngle);
  ASSERT_TRUE(joined);
  EXPECT_DOUBLE_EQ(joined->m_slopeDistance, 123.457);
  EXPECT_NEAR(joined->m_zenithAngle, 90.2583 * kDegree, 1e-12);
}

TEST_F(Rangefinders, TheRieglCircleIsSetThroughItsOffset) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kWithAngles);
  wire.On("\x0C", "\r");
  for (const char* command : {"EH0\r", "W\r", "EH24500\r"}) wire.On(command, "\r");
  // The measurement of the present circle follows the answer to the last command before it.
  wire.On("Q\r", "\r$RGL,123.457,M,x,x,x,x,x,x,90.0,D,90.2583,D*00\r");
  EXPECT_TRUE(iSetCircle(wire, 25 * kDegree));
  EXPECT_TRUE(wire.Received().contains("EH24500\r")) << wire.Received().toStdString();

  wire.Unplug();
  EXPECT_FALSE(iSetCircle(wire, 25 * kDegree)) << "nothing answered";
}

// The circle is refused as soon as the cable comes out, where the wait for the rangefinder's answer ran its 3 s on the
// closed port.
TEST_F(Rangefinders, ARieglCircleWhoseCableIsPulledBeforeTheAnswerIsRefusedAtOnce) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kWithAngles);
  wire.UnplugAfter("\x0C");
  const Stopwatch watch;
  EXPECT_FALSE(iSetCircle(wire, 25 * kDegree));
  EXPECT_LT(watch.Elapsed(), 1000ms);
}

/// A Riegl record with angles, framed and checksummed as the rangefinder sends it.
QByteArray RieglRecordWithAngles(const QByteArray& horizontalDegrees) {
  const QByteArray body = "RGL,123.457,M,x,x,x,x,x,x," + horizontalDegrees + ",D,90.2583,D";
  std::uint8_t checksum = 0;
  for (const char c : body) checksum ^= static_cast<std::uint8_t>(c);
  return "$" + body + "*" + QByteArray::number(checksum, 16).rightJustified(2, '0').toUpper() + "\r";
}

TEST_F(Rangefinders, TheRieglCircleOffsetIsTheWholeHundredthsOfTheTurnBetweenTheReadingAndTheCircle) {
  const test::FastClock clock{20};
  struct Case {
    const char* reading;  // what the rangefinder reads, clockwise the other way round
    double circle;        // degrees
    const char* offset;
  };
  // The rangefinder's horizontal angle runs the other way, so its reading r stands for 360 - r: a circle c wants the
  // offset 360 - (c - (360 - r)) = 720 - c - r, in hundredths of a degree of the one turn.
  const Case cases[] = {
      {"90.0", 25, "EH24500\r"},  {"10.1", 0, "EH34990\r"},    {"47.11", 0, "EH31289\r"}, {"359.99", 0, "EH1\r"},
      {"200.37", 0, "EH15963\r"}, {"123.45", 90, "EH14655\r"}, {"0.0", 0, "EH0\r"},       {"12.3456", 0, "EH34765\r"},
  };
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kWithAngles);
  wire.On("\x0C", "\r");
  for (const char* command : {"EH0\r", "W\r", "Q\r"}) wire.On(command, "\r");
  for (const Case& c : cases) {
    // The measurement of the present circle follows the answer to the last command before it.
    wire.Once("Q\r", "\r" + RieglRecordWithAngles(c.reading));
    wire.ClearReceived();
    EXPECT_TRUE(iSetCircle(wire, c.circle * kDegree)) << c.reading;
    const QByteArray sent = wire.Received();
    // The offset goes out after the measurement, between the second call and its storing.
    EXPECT_TRUE(sent.contains(QByteArray("\x0C") + c.offset + "W\r")) << c.reading << ": " << sent.toStdString();
  }
}

TEST_F(Rangefinders, TheRieglPageSetsUpTheRangefinder) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kRejectWithoutHorizontalAngle{1075};
  constexpr ControlId kConfigure{5054};
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kRiegl, CRiegl::kWithAngles);
  iSetSurveyUnits(DistanceUnit::Metres);
  wire.On("\x10", "\r");
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsChecked(kRejectWithoutHorizontalAngle)) << "the model with angles always has one";
    surveyor.Picture("riegl_general");
    for (const bool dropped : {false, true}) {
      // A link that dropped closed the port under the driver: the button opens it again.
      if (dropped) {
        ASSERT_TRUE(iGetInstrument()->CheckOpenCom());
        std::ignore = iGetInstrument()->Port()->Close();
      } else {
        ASSERT_FALSE(iIsPortInUse(1));
      }
      wire.ClearReceived();
      surveyor.ExpectMessage("9600,N,8,1", DialogResult::Yes);
      surveyor.ExpectMessage(TextId{1302});
      surveyor.Click(kConfigure);
      EXPECT_TRUE(
          wire.Received().contains("\x10"
                                   "F17\rCB6\rCP0\rU0\rW\rQ\r"))
          << dropped;
      EXPECT_FALSE(iIsPortInUse(1)) << dropped << ": a port opened for the configuration alone is given back after it";
    }
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
}

TEST_F(Rangefinders, TheSettingsPageAndTheProfile) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kRejectWithoutDistance{1077};
  constexpr ControlId kDeclination{1036};
  constexpr ControlId kConfigure{5054};

  test::WiredInstrument wire(brand::kLaserAtlanta);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kConfigure));
    surveyor.Check(kRejectWithoutDistance, false);
    surveyor.Type(kDeclination, "12.30");
    surveyor.Picture("rangefinder_general");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_TRUE(iUsingMagneticDeclination(wire));
  // Keyed as 12°30' east; the program takes it in degrees, and in a job kept in gons the same figure is gons.
  EXPECT_DOUBLE_EQ(iGetMagneticDeclination(wire), 12.5);
  iSetAngleUnits(AngleUnit::Gons);
  EXPECT_DOUBLE_EQ(iGetMagneticDeclination(wire), 12.3 * 0.9);
  iSetAngleUnits(AngleUnit::Degrees);

  const QString path = test::WriteFile("laser.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  ByteWriter expected;
  for (const int value : {1, 0, 1, 0, 1}) expected.Write<std::int32_t>(value);
  expected.Write<double>(12.3);
  expected.Write<std::int32_t>(0);
  EXPECT_EQ(test::ReadFile(path), expected.Bytes());

  ByteWriter other;
  other.Write<std::int32_t>(2);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("v2.ins", other.Bytes()), 0));
  EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
  EXPECT_DOUBLE_EQ(iGetMagneticDeclination(wire), 12.5) << "the refused block leaves the settings";

  // Read back into an instrument set otherwise, the block is its settings, and they are kept at once.
  const InstrumentSection section = iGetInstrument()->Section();
  section.WriteInt("RejectWithoutSlopeDistance", 1);
  section.WriteDouble("MagneticDeclinationValue", 3);
  iGetInstrument()->LoadSettings();
  ASSERT_DOUBLE_EQ(iGetMagneticDeclination(wire), 3);
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_DOUBLE_EQ(iGetMagneticDeclination(wire), 12.5);
  EXPECT_TRUE(iGetCaps(wire, InstCaps::AcceptsNoDistance));
  EXPECT_DOUBLE_EQ(section.GetDouble("MagneticDeclinationValue", 0), 12.3);
  EXPECT_EQ(section.GetInt("RejectWithoutSlopeDistance", 1), 0);
}

}  // namespace
}  // namespace instruments
