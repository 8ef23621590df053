#include "instruments/drivers/sokkia/sokkia.h"

#include <atomic>
#include <functional>
#include <thread>

#include <QCoreApplication>

#include "framework/text/resource_strings.h"
#include "instruments/drivers/sokkia/sokkia_replies.h"
#include "instruments/library.h"
#include "instruments/messages.h"
#include "instruments/port_io.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using platform::Clock;

constexpr double kHorizontal = 4.284250018596858;  // 245°28'10"
constexpr double kZenith = 1.575305094029215;      // 90°15'30"
constexpr double kSlope = 123.457;

const QByteArray kAck("\x06", 1);
const QByteArray kNul("\x00", 1);
const QByteArray kDc1("\x11");
const QByteArray kDc2("\x12");
constexpr auto kBasicReply = "0123457 0901530 2452810\r\n";
constexpr auto kEaReply = "Ea 0000,0,1.500,0,123.457,90.1530,245.2810,66\r\n";

/// A Sokkia on the wire; the library starts in feet, so the units are set once it runs.
class SokkiaWire : public test::WiredInstrument {
 public:
  explicit SokkiaWire(int model = CSokkia::kBasic, const QStringList& settings = {},
                      AngleUnit angles = AngleUnit::Degrees)
      : WiredInstrument(brand::kSokkia, model, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(angles);
    On("Xa\r\n", kAck);
    On(kDc1, kBasicReply);
    On(kNul, kBasicReply);
    On("/Dc 0.0000,40\r\n", kAck);
  }

  CSokkia& Driver() const { return dynamic_cast<CSokkia&>(*iGetInstrument()); }
};

/// A motorised Sokkia in its tracking mode, which streams its distances once a shot has started the stream.
class TrackingSokkiaWire : public SokkiaWire {
 public:
  TrackingSokkiaWire() : SokkiaWire(CSokkia::kMotorised, {"SokkiaEdmMode=2", "UpdateRate=5"}) {
    On("Xe\r\n", kAck);
    On("Ea\r\n", kEaReply);
  }
};

/// A motorised Sokkia in its tracking mode whose quick shots ask for the angles alone, answered with their checksum.
class QuickSokkiaWire : public SokkiaWire {
 public:
  explicit QuickSokkiaWire(int updateRateSeconds)
      : SokkiaWire(CSokkia::kMotorised, {"SokkiaEdmMode=2", QStringLiteral("UpdateRate=%1").arg(updateRateSeconds)}) {
    On("Xe\r\n", kAck);
    On("Ea\r\n", kEaReply);
    On(kNul, "0123457 0901530 2452810 8E\r\n");
  }
};

/// A motorised Sokkia that answers a battery reading with `statusLine` in its status mode, and ends that mode.
class BatterySokkiaWire : public SokkiaWire {
 public:
  explicit BatterySokkiaWire(const QByteArray& statusLine = "*ST1 2,75,0,0,0,0,0,0,0,0,0,0,B0\r\n")
      : SokkiaWire(CSokkia::kMotorised) {
    On("Ea\r\n", kEaReply);
    On("*ST1\r\n", statusLine);
    On("*ST0\r\n", kAck);
  }
};

class SokkiaTest : public testing::Test {
 protected:
  const test::FastClock clock{20};
};

/// A line that the instrument sends in two parts, with a pause between them on the program's clock.
struct SplitLine {
  const char* name;
  QByteArray first;
  std::chrono::milliseconds pause;
  QByteArray second;
};

void ExpectBenchShot(const CShotData& shot) {
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, kSlope, 1e-9);
}

TEST_F(SokkiaTest, TheFirstShotSendsTheDistanceMeterModeAndEachShotIsAcknowledged) {
  SokkiaWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  ASSERT_TRUE(wire.WaitFor(kDc2));
  EXPECT_EQ(wire.Received(), "Xa\r\n" + kDc1 + kDc2);
  EXPECT_EQ(wire.BaudRate(), 9600);

  wire.ClearReceived();
  CShotData second;
  ASSERT_TRUE(iTakeShot(wire, second));
  ExpectBenchShot(second);
  ASSERT_TRUE(wire.WaitFor(kDc2));
  EXPECT_EQ(wire.Received(), kDc1 + kDc2);
}

TEST_F(SokkiaTest, AnglesOnlyAndTheCircle) {
  const test::DecimalCommaLocale comma;
  SokkiaWire wire;
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_FALSE(IsSet(angles.m_slopeDistance));
  EXPECT_TRUE(wire.Received().contains(kNul));

  ASSERT_TRUE(iSetCircle(wire, 0));
  EXPECT_TRUE(wire.Received().endsWith("/Dc 0.0000,40\r\n"));
}

TEST_F(SokkiaTest, AnglesInGonsAreReadInGons) {
  SokkiaWire wire(CSokkia::kBasic, {}, AngleUnit::Gons);
  wire.On(kDc1, "0123457 1002870 2727963\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_zenithAngle, 100.287 * std::numbers::pi / 200, 1e-12);
  EXPECT_NEAR(shot.m_horizontalAngle, 272.7963 * std::numbers::pi / 200, 1e-12);

  // A hair below the full turn, as a backsight due north may come out, is 0 gon: the instrument reads no 400.
  ASSERT_TRUE(iSetCircle(wire, 2 * std::numbers::pi - 1e-9));
  EXPECT_TRUE(wire.Received().endsWith("/Dc 0.0000,40\r\n")) << wire.Received().toStdString();
}

TEST_F(SokkiaTest, TheSetModelAsksAndAcknowledgesTwice) {
  SokkiaWire wire(CSokkia::kSet);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  ASSERT_TRUE(wire.WaitFor(kDc2 + kDc2));
  EXPECT_EQ(wire.Received(), kDc1 + kDc1 + kDc2 + kDc2);
  EXPECT_EQ(wire.BaudRate(), 1200);
}

TEST_F(SokkiaTest, TheMotorisedModelMeasuresWithEa) {
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", kEaReply);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  ASSERT_TRUE(wire.WaitFor("Ea\r\n" + kAck));
  EXPECT_EQ(wire.Received(), "Xa\r\nEa\r\n" + kAck);
}

// A reply that comes after its shot gave up holds what was measured for the point before: the motorised model, when it
// does not track, asks the next shot's distance with the port emptied, where the late reply was taken for the new
// point's distance.
TEST_F(SokkiaTest, AReplyThatCameAfterItsShotGaveUpIsNotTakenForTheNext) {
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", "");
  CShotData unanswered;
  ASSERT_FALSE(iTakeShot(wire, unanswered));
  const QString late = "Ea 0000,0,1.500,0,50.000,90.1530,245.2810,";
  wire.Send((late + SokkiaChecksum(late) + "\r\n").toLatin1());
  ASSERT_TRUE(test::Eventually([&] { return PortBytesAvailable(wire.Driver()) > 0; }));
  wire.On("Ea\r\n", kEaReply);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
}

struct BadReply {
  const char* name;
  QByteArray request;
  QByteArray reply;
  std::uint32_t flags;
};

void ExpectNoShot(SokkiaWire& wire, std::span<const BadReply> cases) {
  for (const BadReply& bad : cases) {
    SCOPED_TRACE(bad.name);
    wire.On(bad.request, bad.reply);
    CShotData shot(bad.flags);
    EXPECT_FALSE(iTakeShot(wire, shot));
    EXPECT_FALSE(IsSet(shot.m_zenithAngle));
  }
}

TEST_F(SokkiaTest, ADamagedOrRefusedReplyDeliversNoShot) {
  const BadReply cases[] = {
      {"an error code in place of the zenith", kDc1, "0123457 E572    2452810\r\n", kShotEverything},
      {"a short first field", kDc1, "123457 0901530 2452810  \r\n", kShotEverything},
      {"a truncated line", kDc1, "0123457 0901530\r\n", kShotEverything},
  };
  SokkiaWire wire;
  ExpectNoShot(wire, cases);
}

TEST_F(SokkiaTest, AValueThatNoInstrumentMeasuresIsRefusedAndLogged) {
  const char* basic[] = {
      "-012345 0901530 2452810",  // a negative distance
      "0123457 0909930 2452810",  // 99 minutes
      "0123457 0906030 2452810",  // 60 minutes
      "0123457 0901560 2452810",  // 60 seconds
      "0123457 0901530 3652810",  // 365 degrees
      // Fields of seven characters that are not numbers as the instrument writes them.
      "1.2e+03 0901530 2452810",  // would be 1.2 m
      "0123.45 0901530 2452810",  // whole millimetres only: would be 0.12345 m
      "0123457 9.0e+01 2452810",
      "0123457 0901530 2.4e+02",
      "0123457 09x1530 2452810",
      // A last character turned into a line end or a tab: 12.345 m, a zenith of 9 degrees 01 minutes 53 seconds.
      "012345\r 0901530 2452810",
      "0123457 090153\t 2452810",
  };
  SokkiaWire wire;
  for (const char* reply : basic) {
    SCOPED_TRACE(reply);
    wire.On(kDc1, QByteArray(reply) + "\r\n");
    std::ignore = test::ExpectRefusedShot(wire, reply);
  }
  // A field with a blank inside is no number at all.
  const BadReply blank[] = {{"a blank inside the angle", kDc1, "0123457 0901530 245 810\r\n", kShotEverything}};
  ExpectNoShot(wire, blank);
}

TEST_F(SokkiaTest, AnEaValueThatNoInstrumentMeasuresIsRefusedAndLogged) {
  const char* fields[] = {"-123.457,90.1530,245.2810", "123.457,90.9930,245.2810", "123.457,90.1530,245.6010",
                          "1e308,90.1530,245.2810",
                          // Values not written as the instrument writes them: a sign, digits and one point.
                          "1.2e+02,90.1530,245.2810",  // would be 120 m
                          "123.457,9.01530E1,245.2810", "123.457,90.1530,2452810e-4", "123.457,90.15 30,245.2810",
                          "0x7B,90.1530,245.2810", "123.457,90.1530,inf", "123.457,90.1530,245.2810x",
                          // A comma more: 123.4 m at a zenith of 57 degrees, the checksum passed by.
                          "123.4,57,90.1530,245.2810",
                          // A carriage return inside: a horizontal angle of 2 degrees.
                          "123.457,90.1530,2\r45.2810"};
  SokkiaWire wire(CSokkia::kMotorised);
  for (const char* values : fields) {
    SCOPED_TRACE(values);
    const QString checked = QString("Ea 0000,0,1.500,0,%1,").arg(values);
    wire.On("Ea\r\n", (checked + SokkiaChecksum(checked) + "\r\n").toLatin1());
    std::ignore = test::ExpectRefusedShot(wire, checked);
  }
}

// A refused reply names its value in the log and says so; a shot after it that fails otherwise, by a reply cut short,
// says what that shot's failure is, where it still said that a value was one no instrument measures.
class SokkiaAfterARefusal : public SokkiaTest, public testing::WithParamInterface<int> {};

TEST_P(SokkiaAfterARefusal, AShotGivesItsOwnReason) {
  const int model = GetParam();
  SokkiaWire wire(model);
  const QByteArray request = model == CSokkia::kEa ? QByteArray("Ea\r\n") : kDc1;
  const QByteArray cut = model == CSokkia::kEa ? "Ea 0000,0,1.500,0,123.457\r\n" : "0123457 0901530\r\n";
  const QByteArray refused =
      model == CSokkia::kEa ? "Ea 0000,0,1.500,0,-123.457,90.1530,245.2810\r\n" : "-012345 0901530 2452810\r\n";
  wire.On(request, cut);
  CShotData first;
  ASSERT_FALSE(iTakeShot(wire, first));
  const InstError cutReason = iGetLastError(wire);
  ASSERT_NE(cutReason, InstError::NoUsableValue);

  wire.On(request, refused);
  CShotData second;
  ASSERT_FALSE(iTakeShot(wire, second));
  ASSERT_EQ(iGetLastError(wire), InstError::NoUsableValue);

  wire.On(request, cut);
  CShotData third;
  ASSERT_FALSE(iTakeShot(wire, third));
  EXPECT_EQ(iGetLastError(wire), cutReason);
}

INSTANTIATE_TEST_SUITE_P(Models, SokkiaAfterARefusal, testing::Values(CSokkia::kBasic, CSokkia::kEa));

// What is left of a reply cut short runs into the next one on the line: each field would take the place of another,
// where a distance's field before a whole basic reply made the distance the zenith and the zenith the horizontal angle,
// and an Ea reply cut after its third field gave a distance of 0 m at a zenith of 1 degree 50 minutes.
TEST_F(SokkiaTest, ARestOfAReplyRunIntoTheNextIsRefusedAndLogged) {
  SokkiaWire basic;
  for (const char* reply : {"0123457 0123457 0901530 2452810", "0123457 0901530 0123457 0901530 2452810",
                            "0123457 0901530 2452810 0123457"}) {
    SCOPED_TRACE(reply);
    basic.On(kDc1, QByteArray(reply) + "\r\n");
    std::ignore = test::ExpectRefusedShot(basic, reply);
  }
  basic.On(kDc1, kBasicReply);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(basic, shot));
  ExpectBenchShot(shot);
}

TEST_F(SokkiaTest, ARestOfAnEaReplyRunIntoTheNextIsRefusedAndLogged) {
  SokkiaWire ea(CSokkia::kEa);
  for (const char* reply : {"Ea 0000,0,1.500,Ea 0000,0,1.500,0,123.457,90.1530,245.2810",
                            "Ea 0000,0,1.500,0Ea 0000,0,1.500,0,123.457,90.1530,245.2810"}) {
    SCOPED_TRACE(reply);
    ea.On("Ea\r\n", QByteArray(reply) + "\r\n");
    test::Surveyor surveyor;
    surveyor.ExpectMessage(TextId{1006});  // the commas of two replies, more than one reply has
    std::ignore = test::ExpectRefusedShot(ea, reply);
  }
}

TEST_F(SokkiaTest, TheMotorisedModelChecksItsReplies) {
  const BadReply cases[] = {
      {"a changed byte", "Ea\r\n", "Ea 0000,0,1.500,0,123.457,90.1530,245.2811,66\r\n", kShotEverything},
      {"a changed byte in the basic reply", kNul, "0123457 0901530 2452810 8F\r\n", kShotAngles},
      {"an error code", "Ea\r\n", "Ea E572\r\n", kShotEverything},
  };
  SokkiaWire wire(CSokkia::kMotorised);
  ExpectNoShot(wire, cases);

  wire.On(kNul, "0123457 0901530 2452810 8E\r\n");
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
}

// On the checksummed link a reply that lacks its checksum is damaged: a comma lost on the line moved each value into
// the place of the one before it, and 90.153 m, a zenith of 245 degrees 28 minutes and a horizontal angle of 66
// degrees, the checksum's digits, were taken.
TEST_F(SokkiaTest, AMotorisedReplyWithoutTheChecksumOfItsLinkDeliversNoShot) {
  const BadReply cases[] = {
      {"a comma lost", "Ea\r\n", "Ea 00000,1.500,0,123.457,90.1530,245.2810,66\r\n", kShotEverything},
      {"the checksum lost", "Ea\r\n", "Ea 0000,0,1.500,0,123.457,90.1530,245.2810\r\n", kShotEverything},
  };
  SokkiaWire wire(CSokkia::kMotorised);
  ExpectNoShot(wire, cases);
  wire.On("Ea\r\n", kEaReply);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
}

// An instrument that said it was busy and is then connected again, put away and taken up, or plugged back in after its
// cable was pulled, may have been switched off and on meanwhile, or be another: the status says nothing of it until it
// answers, where the instrument was still shown busy.
/// The status as a screen that asks for it again and again shows it: each answer is the one that the last asking read.
QString ShownStatus(InstrumentHandle instrument) {
  std::ignore = iGetStatus(instrument);
  return iGetStatus(instrument);
}

class SokkiaBusy : public SokkiaTest, public testing::WithParamInterface<test::ComeBack> {};

TEST_P(SokkiaBusy, IsNotShownOfTheInstrumentConnectedAgain) {
  const QString busy = LoadResourceString(TextId{1359});
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", "Ea E200\r\n");
  CShotData refused;
  ASSERT_FALSE(iTakeShot(wire, refused));
  ASSERT_EQ(ShownStatus(wire), busy);

  ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, GetParam()));
  EXPECT_EQ(ShownStatus(wire), QString());
}

INSTANTIATE_TEST_SUITE_P(Occasions, SokkiaBusy,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<test::ComeBack>& info) {
                           return test::ComeBackName(info.param);
                         });

TEST_F(SokkiaTest, QuickShotsWhileTrackingReuseTheLastDistance) {
  TrackingSokkiaWire wire;
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  EXPECT_NEAR(full.m_slopeDistance, 123.457, 1e-9);
  EXPECT_EQ(wire.Received(), "Xe\r\nEa\r\n") << "a tracking stream is not acknowledged";

  wire.ClearReceived();
  CShotData quick(kShotEverything | kShotDistanceOptional);
  ASSERT_TRUE(iTakeShot(wire, quick));
  ExpectBenchShot(quick);
  EXPECT_EQ(wire.Received(), "") << "within the same period the last values serve";
}

// The instrument goes on tracking while the surveyor looks at the screen, and its lines of where the prism stood wait
// on the port: the shot takes the newest one, where it took the oldest, 50 m of a prism that had since gone on to 70 m.
// The newest may still be coming, or have noise behind it.
TEST_F(SokkiaTest, AShotWhileTrackingTakesTheNewestLineOfTheStream) {
  const auto line = [](const char* distance) {
    const QString checked = QString("Ea 0000,0,1.500,0,%1,90.1530,245.2810,").arg(distance);
    return (checked + SokkiaChecksum(checked) + "\r\n").toLatin1();
  };
  const QByteArray older = line("50.000") + line("60.000");
  const QByteArray newest = line("70.000");
  constexpr qsizetype kComeSoFar = 20;
  const SplitLine cases[] = {
      {"all come", older + newest, 0ms, {}},
      {"the newest still coming", older + newest.first(kComeSoFar), 300ms, newest.sliced(kComeSoFar)},
      {"noise behind the newest", older + newest + "#~", 0ms, {}},
      {"a line of noise behind the newest", older + newest + "#~\r\n", 0ms, {}},
  };
  constexpr auto kByteTimeOut = 1000ms;
  const test::ProcessClock process;
  for (const SplitLine& arrival : cases) {
    SCOPED_TRACE(arrival.name);
    TrackingSokkiaWire wire;
    CShotData full;
    ASSERT_TRUE(iTakeShot(wire, full));
    wire.Send(arrival.first);
    ASSERT_TRUE(iShotAsync(wire, kShotEverything));
    const bool told = test::SendPausedLine(wire, process, {}, arrival.pause, arrival.second, kByteTimeOut);
    test::FinishAsyncOperation(wire);
    CShotData shot;
    if (told) {
      ASSERT_TRUE(iGetShotData(wire, shot));
      EXPECT_NEAR(shot.m_slopeDistance, 70, 1e-9);
      EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
    }
    iDeactivateInstrument(wire);
    iDeleteRegisteredInstrument(test::WiredInstrument::kName);
  }
}

// A stream that fills its link leaves the port never empty: the shot takes a line of it that is new, where it read
// line after line behind the newest for a thousand lines, minutes on a slow link.
TEST_F(SokkiaTest, AShotWhileTrackingEndsOnAStreamThatKeepsThePortFull) {
  const auto line = [](int index) {
    const QString checked = QString("Ea 0000,0,1.500,0,%1,90.1530,245.2810,").arg(50.0 + index * 0.001, 0, 'f', 3);
    return (checked + SokkiaChecksum(checked) + "\r\n").toLatin1();
  };
  constexpr auto kLineTime = 50ms;  // the program's time that each line takes to come
  TrackingSokkiaWire wire;
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  std::atomic<bool> stop{false};
  std::thread instrument([&] {
    // Each burst ends a few bytes into the next line, as a link that is never idle delivers it.
    QByteArray stream = line(0) + line(1);
    for (int next = 2; !stop; ++next) {
      const qsizetype burst = stream.indexOf('\n') + 1 + 10;
      wire.Send(stream.first(burst));
      stream.remove(0, burst);
      stream += line(next);
      Clock::Sleep(kLineTime);
    }
  });
  const test::ProgramStopwatch watch;
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  const bool ended = test::AsyncOperationEnds(wire);
  const auto took = watch.ElapsedRunning();
  stop = true;
  instrument.join();
  ASSERT_TRUE(ended);
  EXPECT_LT(took, 10s);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot));
  EXPECT_GT(shot.m_slopeDistance, 50);
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
}

// A quick shot whose angles came damaged is not answered, by the next quick shot of the same period, from the values
// that it could not refresh: that one asks again, where it delivered the older angles as measured.
TEST_F(SokkiaTest, AQuickShotThatFailedLeavesNoValuesForTheNext) {
  SokkiaWire wire(CSokkia::kMotorised, {"SokkiaEdmMode=2", "UpdateRate=10"});
  wire.On("Xe\r\n", kAck);
  wire.On("Ea\r\n", kEaReply);
  wire.On(kNul, "0123457 0901530 2452810\r\n");  // without the checksum that the motorised link carries
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  const test::HeldClock held;
  held.Advance(2000ms);
  wire.ClearReceived();
  for (int shot = 1; shot <= 2; ++shot) {
    CShotData quick(kShotEverything | kShotDistanceOptional);
    EXPECT_FALSE(iTakeShot(wire, quick)) << "quick shot " << shot;
  }
  EXPECT_EQ(wire.Received(), kNul + kNul);
}

// A full measurement starts the quick periods afresh: a quick shot seconds after it, in a period whose number a quick
// shot after the measurement before had read, asks the instrument, where it asked nothing and delivered the full
// measurement's angles, seconds old, as measured.
TEST_F(SokkiaTest, AFullMeasurementStartsTheQuickPeriodsAfresh) {
  QuickSokkiaWire wire(10);
  const test::HeldClock held;
  constexpr auto kThirdPeriod = 4600ms;
  const auto quickShot = [&] {
    wire.ClearReceived();
    CShotData quick(kShotEverything | kShotDistanceOptional);
    EXPECT_TRUE(iTakeShot(wire, quick));
    return wire.Received();
  };
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  held.Advance(kThirdPeriod);
  EXPECT_EQ(quickShot(), kNul) << "the first quick shot of a period asks";
  ASSERT_TRUE(iTakeShot(wire, full));
  held.Advance(kThirdPeriod);
  EXPECT_EQ(quickShot(), kNul) << "the same period under the newer measurement";
  EXPECT_EQ(quickShot(), "") << "within the period the values just read serve";
}

// A tracking stream that has stopped, as when the instrument was switched off and on, brings no distance: the shot
// stops the tracking and measures anew, where it asked for nothing and failed after waiting out the reply's time.
TEST_F(SokkiaTest, ADistanceFromATrackingStreamThatHasStoppedIsMeasuredAnew) {
  TrackingSokkiaWire wire;
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  {
    const test::HeldClock held;
    held.Advance(std::chrono::seconds(10));
  }
  const test::FastClock fast;
  wire.ClearReceived();
  // Timed while the process runs: a loaded machine's stall would count twenty times over on the program's clock.
  const test::ProcessStopwatch shooting;
  CShotData again;
  ASSERT_TRUE(iTakeShot(wire, again));
  ExpectBenchShot(again);
  EXPECT_EQ(wire.Received(), kDc2 + kDc2 + kDc2 + "Ea\r\n");
  EXPECT_LT(shooting.Elapsed(), Clock::RealTime(std::chrono::seconds(10))) << "it waited out the reply's time";
}

// The cable comes out while the instrument streams its tracking distances: the shot that looks for the stream ends
// at once, the instrument reported disconnected, where it waited 3 s for the stream on the closed port.
TEST_F(SokkiaTest, AShotWhoseTrackingStreamWasCutByAPulledCableEndsAtOnce) {
  TrackingSokkiaWire wire;
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  wire.Unplug();
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::milliseconds(1500));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The instrument on a cable pulled and plugged back in may have been switched off and on meanwhile, or be another one,
// and measure in a mode of its own: the next shot sends the mode chosen again, also where a second shot was tried while
// the cable was out and found no port to open, and where none was tried, the port that hung up meanwhile still open.
TEST_F(SokkiaTest, ACablePulledAndPluggedBackInHasTheDistanceMeterModeSentWithTheNextShot) {
  SokkiaWire wire(CSokkia::kBasic, {"SokkiaEdmMode=1"});
  wire.On("Xc\r\n", kAck);
  const auto shootAndReceive = [&] {
    wire.ClearReceived();
    CShotData shot;
    EXPECT_TRUE(iTakeShot(wire, shot));
    ExpectBenchShot(shot);
    EXPECT_TRUE(wire.WaitFor(kDc2));
    return wire.Received();
  };
  ASSERT_TRUE(shootAndReceive().startsWith("Xc\r\n"));
  ASSERT_FALSE(shootAndReceive().contains("Xc")) << "a mode in force is sent once";

  for (const int shotsWhileOut : {0, 1, 2}) {
    test::PullTheCableForShots(wire, shotsWhileOut);
    const QByteArray received = shootAndReceive();
    EXPECT_TRUE(received.startsWith("Xc\r\n")) << shotsWhileOut << ": " << received.toStdString();
    EXPECT_FALSE(shootAndReceive().contains("Xc")) << shotsWhileOut;
  }
}

TEST_F(SokkiaTest, TheLaserModuleGivesItsTwoDistancesAndItsErrors) {
  SokkiaWire wire(CSokkia::kLaserModule);
  wire.On("LM\r\n", "LM 1.234,5.678\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_verticalDistance, 1.234, 1e-12);
  EXPECT_NEAR(shot.m_horizontalDistance, 5.678, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, std::sqrt(5.678 * 5.678 + 1.234 * 1.234), 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2 - std::atan(1.234 / 5.678), 1e-12);
  EXPECT_TRUE(wire.WaitFor(kAck + "\r\n")) << "each reading is acknowledged";

  // A distance that is not wholly a number, as a decimal comma or a damaged digit gives it, is no reading.
  for (const char* damaged : {"LM 1,234,5.678", "LM 1.234,5,678", "LM 1.2x4,5.678", "LM 1.234,5.6 78"}) {
    wire.On("LM\r\n", QByteArray(damaged) + "\r\n");
    std::ignore = test::ExpectRefusedShot(wire, damaged);  // it checks the refusal and the log itself
  }

  test::Surveyor surveyor;
  wire.On("LM\r\n", "LM E430\r\n");
  surveyor.ExpectMessage(TextId{1403});
  CShotData weak;
  EXPECT_FALSE(iTakeShot(wire, weak));

  wire.On("LM\r\n", "LM E999\r\n");
  surveyor.ExpectMessage("The laser module reports error 999.");
  CShotData other;
  EXPECT_FALSE(iTakeShot(wire, other));
}

// The zenith and slope of a laser module's reading lay out its two distances again, straight up or down too, where a
// reading of 2 m straight up, with no horizontal distance, was given a level sight of 2 m.
TEST_F(SokkiaTest, TheLaserModulesZenithAndSlopeGiveItsTwoDistances) {
  SokkiaWire wire(CSokkia::kLaserModule);
  for (const auto& [reply, up, across] : {std::tuple{"LM 1.234,5.678", 1.234, 5.678},
                                          {"LM -0.750,3.000", -0.75, 3.0},
                                          {"LM 2.000,0.000", 2.0, 0.0},
                                          {"LM -1.500,0.000", -1.5, 0.0}}) {
    SCOPED_TRACE(reply);
    wire.On("LM\r\n", QByteArray(reply) + "\r\n");
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_NEAR(shot.m_slopeDistance * std::cos(shot.m_zenithAngle), up, 1e-12);
    EXPECT_NEAR(shot.m_slopeDistance * std::sin(shot.m_zenithAngle), across, 1e-12);
  }
}

TEST_F(SokkiaTest, TheMotorisedModelReadsItsBatteryOnceAMinute) {
  BatterySokkiaWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_FALSE(wire.Received().contains("*ST1")) << "not in the first minute";
  {
    const test::FastClock faster{2000};
    platform::Clock::Sleep(std::chrono::seconds(61));
  }
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n"));
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 75");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 75);
}

// Nor is a battery read before the instrument was connected again, put away and taken up, or before its cable was
// pulled, the battery it has now: another may have been put in meanwhile. It is no longer shown once that is found, and
// the next shot asks for it, where the old reading stood for a minute after the connection, or until a minute had
// passed since it was read. The parameter is the occasion, or the shots tried while the cable was out.
class SokkiaBatteryComeBack : public SokkiaTest, public testing::WithParamInterface<int> {};
constexpr int kConnectedAgain = -1;
constexpr int kPutAway = -2;

TEST_P(SokkiaBatteryComeBack, TheNextShotAsksForTheBatteryAgain) {
  const int shotsWhileOut = GetParam();
  BatterySokkiaWire wire;
  const test::HeldClock held;
  held.Advance(std::chrono::seconds(61));
  CShotData shot;
  {
    const test::FastClock fast;
    ASSERT_TRUE(iTakeShot(wire, shot));
  }
  ASSERT_EQ(iGetBatteryStatus(wire), "Battery: 75");

  held.Advance(std::chrono::seconds(5));
  const QByteArray changed = "*ST1 2,40,0,0,0,0,0,0,0,0,0,0,";
  wire.On("*ST1\r\n", changed + SokkiaChecksum(QString::fromLatin1(changed)).toLatin1() + "\r\n");
  if (shotsWhileOut == kConnectedAgain) {
    ASSERT_TRUE(iSmartConnect(wire, true));
  } else if (shotsWhileOut == kPutAway) {
    ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
    ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  } else {
    const test::FastClock fast;
    test::PullTheCableForShots(wire, shotsWhileOut);
  }
  if (shotsWhileOut != 0) EXPECT_EQ(iGetBatteryStatus(wire), "") << "the battery read before is still shown";
  wire.ClearReceived();
  {
    const test::FastClock fast;
    ASSERT_TRUE(iTakeShot(wire, shot));
  }
  ExpectBenchShot(shot);
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n")) << wire.Received().toStdString();
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 40");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 40);
}

INSTANTIATE_TEST_SUITE_P(Occasions, SokkiaBatteryComeBack, testing::Values(kConnectedAgain, kPutAway, 0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           if (info.param == kConnectedAgain) return std::string("ConnectedAgain");
                           if (info.param == kPutAway) return std::string("PutAwayAndTakenUp");
                           return "CablePulledFor" + std::to_string(info.param) + "Shots";
                         });

// A status request that the instrument refused, as one damaged on the line, is sent again whole, with its line end:
// without it the instrument waits for the rest of the line and the reading is lost.
TEST_F(SokkiaTest, ARefusedBatteryReadingIsAskedAgainAsALine) {
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", kEaReply);
  wire.Once("*ST1\r\n", QByteArray(1, '\x15'));
  wire.On("*ST1\r\n", "*ST1 2,75,0,0,0,0,0,0,0,0,0,0,B0\r\n");
  wire.On("*ST0\r\n", kAck);
  {
    const test::HeldClock held;
    held.Advance(std::chrono::seconds(61));
  }
  const test::FastClock fast;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n*ST1\r\n")) << wire.Received().toStdString();
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 75);
}

// A damaged status line still leaves the instrument in its status mode, which it is told to end.
TEST_F(SokkiaTest, ADamagedBatteryReadingEndsTheStatusModeAndIsNotShown) {
  BatterySokkiaWire wire("*ST1 2,75,0,0,0,0,0,0,0,0,0,0,B1\r\n");
  {
    const test::HeldClock held;
    held.Advance(std::chrono::seconds(61));
  }
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n*ST0\r\n")) << wire.Received().toStdString();
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, -1);
}

// Nor is a line whose sum agrees but whose charge is none, as 180 or 8x, where those were shown as Battery: 180 and 8.
TEST_F(SokkiaTest, ABatteryReadingThatIsNoChargeIsNotShown) {
  BatterySokkiaWire wire;
  for (const char* charge : {"180", "8x", "-5", "7.5", ""}) {
    SCOPED_TRACE(charge);
    const QString checked = QStringLiteral("*ST1 2,%1,0,0,0,0,0,0,0,0,0,0,").arg(QLatin1StringView(charge));
    wire.On("*ST1\r\n", (checked + SokkiaChecksum(checked) + "\r\n").toLatin1());
    {
      const test::HeldClock held;
      held.Advance(std::chrono::seconds(61));
    }
    wire.ClearReceived();
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_TRUE(wire.WaitFor("*ST1\r\n*ST0\r\n")) << "the status mode is ended all the same";
    EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, -1);
    EXPECT_EQ(iGetBatteryStatus(wire), "");
  }
}

// A battery reading answered by something other than the status line, as one cut short, may still have put the
// instrument into its status mode, which it is told to end; one left unanswered is not held up by that too.
struct BatteryAnswer {
  const char* answer;
  bool endsStatusMode;
};

class SokkiaBatteryAnswer : public SokkiaTest, public testing::WithParamInterface<BatteryAnswer> {};

TEST_P(SokkiaBatteryAnswer, EndsTheStatusModeOnlyOfAnInstrumentThatAnswered) {
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", kEaReply);
  if (*GetParam().answer != 0) wire.On("*ST1\r\n", GetParam().answer);
  wire.On("*ST0\r\n", kAck);
  {
    const test::HeldClock held;
    held.Advance(std::chrono::seconds(61));
  }
  const test::FastClock fast;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n")) << "the battery was due";
  EXPECT_EQ(wire.Received().contains("*ST0\r\n"), GetParam().endsStatusMode) << wire.Received().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, SokkiaBatteryAnswer,
                         testing::Values(BatteryAnswer{"*ST1 2\r\n", true}, BatteryAnswer{"", false}));

// A battery reading that the instrument leaves unanswered holds the shot up by its five reads, ten seconds; it is
// asked again a minute later, not at every shot.
TEST_F(SokkiaTest, AnUnansweredBatteryReadingIsAskedAgainOnlyAMinuteLater) {
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", kEaReply);
  CShotData shot;
  // The minute passes on a held clock, and each shot on a fast one.
  const auto shootAfter = [&](std::chrono::seconds pause) {
    {
      const test::HeldClock held;
      held.Advance(pause);
    }
    wire.ClearReceived();
    const test::FastClock fast;
    return iTakeShot(wire, shot);
  };

  ASSERT_TRUE(shootAfter(std::chrono::seconds(61)));
  ASSERT_TRUE(wire.Received().contains("*ST1\r\n")) << "the battery was due";
  ASSERT_TRUE(shootAfter(std::chrono::seconds(1)));
  ExpectBenchShot(shot);
  EXPECT_FALSE(wire.Received().contains("*ST1")) << "asked again at the next shot";
  ASSERT_TRUE(shootAfter(std::chrono::seconds(61)));
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n")) << "not asked again after a minute";
}

// The battery reading stops the tracking stream and starts it again: the quick shot after it reads the stream, where
// a request for angles would find a tracking line in front of their answer.
TEST_F(SokkiaTest, TheBatteryReadingLeavesTheTrackingStreamToTheNextShots) {
  SokkiaWire wire(CSokkia::kMotorised, {"SokkiaEdmMode=2", "UpdateRate=9"});
  wire.On("Xe\r\n", kAck);
  wire.On("Ea\r\n", kEaReply);
  wire.On("*ST1\r\n", "*ST1 2,75,0,0,0,0,0,0,0,0,0,0,B0\r\n");
  wire.On("*ST0\r\n", kAck);
  // The battery falls due a minute after connecting, and tracking shots stay quick for nine seconds after a full
  // one: the clock is moved on at once, so that no time the machine takes to wake a sleep counts beyond the minute.
  const auto wait = [](std::chrono::seconds time) {
    const test::HeldClock held;
    held.Advance(time);
  };

  wait(std::chrono::seconds(55));
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  EXPECT_EQ(wire.Received(), "Xe\r\nEa\r\n") << "the battery is not due yet";

  wait(std::chrono::seconds(5));
  wire.ClearReceived();
  // Slow enough that the instrument's first tracking line is in before the shot looks for it.
  const test::FastClock slower{2};
  CShotData quick(kShotEverything | kShotDistanceOptional);
  ASSERT_TRUE(iTakeShot(wire, quick));
  ExpectBenchShot(quick);
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n"));
  EXPECT_TRUE(wire.Received().endsWith("*ST0\r\nEa\r\n")) << "nothing is asked of a tracking instrument";
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 75");
}

// A warning that the instrument's reply gives is told with the instrument free, and before the shot's outcome: a
// shot asked while the message is up, by a screen or the surveyor, runs.
TEST_F(SokkiaTest, AShotsWarningIsToldWithTheInstrumentFree) {
  SokkiaWire wire(CSokkia::kEa);
  wire.On("Ea\r\n", "Ea 0100,0,1.500,0,123.457,90.1530,245.2810\r\n");
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1005}), [&] {
    EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the outcome came before the message";
    EXPECT_FALSE(wire.Driver().IsLockHeld()) << "the instrument is held while the message is up";
    if (!wire.Driver().IsLockHeld()) {
      wire.On("Ea\r\n", "Ea 0000,0,1.500,0,123.457,90.1530,245.2810\r\n");
      CShotData meanwhile;
      EXPECT_TRUE(iTakeShot(wire, meanwhile)) << "the shot asked while the message is up";
      ExpectBenchShot(meanwhile);
    }
    surveyor.Press(Qt::Key_Return);
  });
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); }));
  CShotData warned;
  EXPECT_TRUE(iGetShotData(wire, warned)) << "a warning does not fail the shot";
}

// The circle that a basic model without motors does not take is told once the instrument is free again.
TEST_F(SokkiaTest, ACircleNotTakenIsToldWithTheInstrumentFree) {
  SokkiaWire wire(CSokkia::kBasic, {"EnableMotors=2"});
  wire.On("/Dc 0.0000,40\r\n", "");
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1006}), [&] {
    EXPECT_FALSE(wire.Driver().IsLockHeld()) << "the instrument is held while the message is up";
    ASSERT_TRUE(iShotAsync(wire, kShotAngles));
    EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the shot waited for the message";
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_FALSE(iSetCircle(wire, 0));
  EXPECT_EQ(surveyor.Messages().size(), 1);
}

/// Takes the shots triggered on the instrument.
struct RecordedShots : MessageTarget {
  RecordedShots() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    if (message.id == RecordShotMessage()) shots.push_back(*message.wParam.As<const CShotData*>());
    return {};
  }

  std::vector<CShotData> shots;
};

// Record mode waits for the surveyor's key without end. A line held up by a pause keeps its start when its end comes;
// a start whose next byte does not come within the byte time-out is a line whose end never came, and is not put in
// front of the next one, where its distance and angles were taken for the next shot's.
TEST_F(SokkiaTest, InRecordModeAPausedLineIsWholeAndALineWhoseEndNeverCameIsNotTakenForTheNext) {
  // In real time, so that the pauses keep their lengths against the program's time-outs, even next to the byte
  // time-out of a second.
  const test::FastClock realTime{1};
  const SplitLine cases[] = {
      {"paused in its middle", "0123457 0901530 ", 300ms, "2452810\r\n"},
      {"paused before its line feed", "0123457 0901530 2452810\r", 300ms, "\n"},
      {"paused just under a second", "0123457 0901530 ", 850ms, "2452810\r\n"},
      {"cut before its line feed", "0200000 0800000 1000000\r", 3000ms, kBasicReply},
      {"cut in its middle", "0200000 08", 3000ms, kBasicReply},
      {"cut just over a second before the next", "0200000 0800000 1000000\r", 1100ms, kBasicReply},
  };
  // A pass whose pause a stall of the process ran out together with the byte time-out says nothing, and the case is
  // sent again.
  constexpr auto kByteTimeOut = 1000ms;
  constexpr int kPasses = 12;
  const test::ProcessClock process;
  for (const SplitLine& line : cases) {
    SCOPED_TRACE(line.name);
    bool told = false;
    for (int pass = 0; pass < kPasses && !told; ++pass) {
      SokkiaWire wire;
      RecordedShots window;
      ASSERT_TRUE(iStartRecordMode(wire, window.GetHandle()));
      // The driver may still be emptying the port when the first key press comes, so the surveyor presses again.
      int polls = 0;
      ASSERT_TRUE(test::Eventually([&] {
        if (polls++ % 100 == 0) wire.Send(kBasicReply);
        return !window.shots.empty();
      }));
      // The next shot begins by emptying the port.
      Clock::Sleep(500ms);
      window.shots.clear();
      told = test::SendPausedLine(wire, process, line.first, line.pause, line.second, kByteTimeOut);
      if (told) {
        ASSERT_TRUE(test::Eventually([&] { return !window.shots.empty(); }));
        ExpectBenchShot(window.shots[0]);
      }
      EXPECT_TRUE(iStopRecordMode(wire));
      iDeactivateInstrument(wire);
      iDeleteRegisteredInstrument(test::WiredInstrument::kName);
    }
    EXPECT_TRUE(told) << "the process stood still in the pause of every pass";
  }
}

// A motorised Sokkia left streaming its tracking distances by the last shot records only the lines of the surveyor's
// measure key: record mode stops the stream first, where it took the streamed lines for measurements, or ended at the
// first line that the emptying of the port had cut.
TEST_F(SokkiaTest, RecordModeStopsTheTrackingStreamThatTheLastShotLeftRunning) {
  // The instrument streams a whole line every tenth of a second, from its "Ea" until it is told to stop.
  std::atomic<bool> streaming = false;
  SokkiaWire wire(CSokkia::kMotorised, {"SokkiaEdmMode=2", "UpdateRate=5"});
  wire.SetResponder([&streaming](QByteArray& input) {
    QByteArray reply;
    if (input.contains("Xe\r\n")) reply = kAck;
    if (input.contains("Ea\r\n")) streaming = true;
    if (input.contains(kDc2)) streaming = false;
    input.clear();
    return reply;
  });
  const std::jthread stream([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      if (streaming) wire.Send(kEaReply);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  ExpectBenchShot(full);

  RecordedShots window;
  ASSERT_TRUE(iStartRecordMode(wire, window.GetHandle()));
  // Ten lines' worth of real time.
  const auto recording = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      test::Eventually([&] { return std::chrono::steady_clock::now() - recording > 1s || !window.shots.empty(); }));
  EXPECT_TRUE(window.shots.empty()) << window.shots.size() << " streamed lines were recorded";
  EXPECT_TRUE(wire.Received().contains(kDc2 + kDc2 + kDc2));

  window.shots.clear();
  wire.Send(kEaReply);
  ASSERT_TRUE(test::Eventually([&] { return !window.shots.empty(); }));
  ExpectBenchShot(window.shots[0]);
  EXPECT_TRUE(iStopRecordMode(wire));
}

TEST_F(SokkiaTest, LinesBetweenTheAnswersArePassedOver) {
  SokkiaWire wire;
  wire.On(kDc1, "! DONE,2863\r\n! DONE,123\r\n0123457 0901530 2452810\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchShot(shot);
}

// A line can stall on its way, as over a radio or a Bluetooth adapter: what came before the pause is part of the reply.
TEST_F(SokkiaTest, AReplyThatPausesOnItsWayIsReadWhole) {
  SokkiaWire wire;
  wire.On(kDc1, "01");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(kDc1));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  wire.Send("23457 0901530 2452810\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot));
  ExpectBenchShot(shot);
}

// A refusal that comes without a line end, or with one, is a refusal all the same: the request goes again, and the
// line end of the refusal is no part of the answer to the request sent again.
void ExpectRefusalsSentAgain(SokkiaWire& wire, const QByteArray& request, const QByteArray& acknowledged) {
  for (const char* refusal : {"\x15", "\x15\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(refusal));
    wire.Once(request, refusal);
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    ExpectBenchShot(shot);
    EXPECT_EQ(wire.Received().count(request), 2) << wire.Received().toStdString();
    ASSERT_TRUE(wire.WaitFor(acknowledged));
    wire.ClearReceived();
  }
}

TEST_F(SokkiaTest, ARefusedRequestIsSentAgain) {
  SokkiaWire wire;
  ExpectRefusalsSentAgain(wire, kDc1, kDc2);
}

TEST_F(SokkiaTest, ARefusedMotorisedMeasurementIsSentAgain) {
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", kEaReply);
  ExpectRefusalsSentAgain(wire, "Ea\r\n", "Ea\r\n" + kAck);
}

// A motorised Sokkia in status mode answers with its status line; one that is cut off or refused leaves it sending
// status until it is told to stop.
TEST_F(SokkiaTest, AMeasurementAnsweredByABrokenStatusLineEndsTheStatusMode) {
  const test::FastClock faster{200};
  const struct {
    const char* name;
    QByteArray reply;
  } cases[] = {
      {"cut off", "*ST1 2,75,0,0"},
      {"refused", "*ST1 2,E200\r\n"},
  };
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("*ST0\r\n", kAck);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    wire.On("Ea\r\n", test.reply);
    wire.ClearReceived();
    CShotData shot;
    EXPECT_FALSE(iTakeShot(wire, shot));
    EXPECT_TRUE(wire.Received().endsWith("Ea\r\n*ST0\r\n")) << wire.Received().toStdString();
  }
}

TEST_F(SokkiaTest, AModeThatWasNotAcknowledgedIsSentAgain) {
  SokkiaWire wire;
  wire.On("Xa\r\n", "");
  const auto shoot = [&] {
    CShotData shot;
    EXPECT_TRUE(iTakeShot(wire, shot));
    EXPECT_TRUE(wire.WaitFor(kDc1 + kDc2)) << "the acknowledgement of the shot";
    const QByteArray sent = wire.Received();
    wire.ClearReceived();
    return sent;
  };
  EXPECT_TRUE(shoot().startsWith("Xa\r\n"));
  wire.On("Xa\r\n", kAck);
  EXPECT_TRUE(shoot().startsWith("Xa\r\n"));
  EXPECT_FALSE(shoot().contains("Xa"));
}

// A mode chosen is in force once the instrument has acknowledged it; one it did not is refused, and the instrument is
// taken to measure on in the mode it had. As the unanswered mode may have reached it all the same, the next shot sends
// the mode in force again, and so does choosing it before a shot.
TEST_F(SokkiaTest, ADistanceMeterModeThatIsNotAcknowledgedIsRefused) {
  SokkiaWire wire;
  wire.On("Xc\r\n", kAck);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot)) << "the first shot sends the first mode";
  ASSERT_TRUE(wire.WaitFor(kDc2));
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 3U);

  struct Case {
    int mode;
    bool accepted;
    int inForce;
    const char* sent;
    bool shoot;  // a shot after the choice
    const char* shotSends;
  };
  const Case cases[] = {
      {1, true, 1, "Xc\r\n", true, ""},
      {1, true, 1, "", true, ""},               // already in force: nothing to send
      {2, false, 1, "Xe\r\n", false, ""},       // unanswered
      {1, true, 1, "Xc\r\n", true, ""},         // in force, or not if the unanswered one was taken
      {2, false, 1, "Xe\r\n", true, "Xc\r\n"},  // the shot sends the mode in force, once
      {1, true, 1, "", true, ""},
      {0, true, 0, "Xa\r\n", true, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mode);
    wire.ClearReceived();
    EXPECT_EQ(iSetEdmMode(wire, modes[test.mode]), test.accepted);
    EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[test.inForce]));
    EXPECT_EQ(wire.Received().left(qstrlen(test.sent)), QByteArray(test.sent));
    if (qstrlen(test.sent) == 0) EXPECT_FALSE(wire.Received().contains('X'));
    if (!test.shoot) continue;
    wire.ClearReceived();
    ASSERT_TRUE(iTakeShot(wire, shot));
    ASSERT_TRUE(wire.WaitFor(kDc1 + kDc2));
    const QByteArray shotSent = wire.Received();
    EXPECT_EQ(shotSent.left(qstrlen(test.shotSends)), QByteArray(test.shotSends));
    if (qstrlen(test.shotSends) == 0) EXPECT_FALSE(shotSent.contains('X')) << "the shot changed the mode";
    EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[test.inForce]));
  }
}

// A robotic Sokkia connected again once its link came back, as after it was switched off and on, may measure in
// another mode than the one the program sent before: the next shot sends the mode chosen again, stopping the stream
// first, where it took the mode for sent and asked the instrument for tracking distances it did not stream.
TEST_F(SokkiaTest, AConnectionAgainSendsTheModeChosenWithTheNextShot) {
  TrackingSokkiaWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_EQ(wire.Received(), "Xe\r\nEa\r\n");

  ASSERT_TRUE(iSmartConnect(wire, true));
  wire.ClearReceived();
  CShotData again;
  ASSERT_TRUE(iTakeShot(wire, again));
  ExpectBenchShot(again);
  EXPECT_EQ(wire.Received(), kDc2 + kDc2 + kDc2 + "Xe\r\nEa\r\n");
}

// So also when it is connected again, as a routine connects, beside the shots that another thread takes, as a scan
// takes them: the next shot under the instrument lock forgets the mode sent, not the routine beside the shot under way,
// and the shots go on with the mode sent again.
TEST_F(SokkiaTest, AConnectionBesideShotsOnAnotherThreadSendsTheModeWithTheNextShot) {
  TrackingSokkiaWire wire;
  test::ShotsOnAnotherThread scan(wire);
  ASSERT_TRUE(scan.Go(1));
  for (const bool showProgress : {false, true}) {
    wire.ClearReceived();
    ASSERT_TRUE(iSmartConnect(wire, showProgress));
    ASSERT_TRUE(scan.Go(3));
    EXPECT_TRUE(wire.Received().contains("Xe\r\n")) << "the mode goes again";
  }
  scan.Stop();
}

// The instrument connected again, perhaps switched off and on, moved or another one on the cable, has its distance
// measured by the next quick shot, where that shot gave the distance measured before the connection with its new
// angles.
TEST_F(SokkiaTest, AQuickShotAfterAConnectionAgainMeasuresItsDistance) {
  QuickSokkiaWire wire(30);
  const test::HeldClock held;
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  ExpectBenchShot(full);

  held.Advance(2000ms);
  ASSERT_TRUE(iSmartConnect(wire, true));
  wire.On("Ea\r\n", "Ea 0000,0,1.500,0,50.000,90.1530,245.2810,25\r\n");
  CShotData quick(kShotEverything | kShotDistanceOptional);
  ASSERT_TRUE(iTakeShot(wire, quick));
  EXPECT_NEAR(quick.m_slopeDistance, 50, 1e-9);
}

// An instrument turned, or its circle set, points elsewhere than the values last measured say: the next quick shot
// measures its distance, where it gave the distance of the target before the turn, with its new angles.
struct SokkiaMotion {
  const char* m_name;
  std::function<bool(InstrumentHandle)> m_move;
};

class SokkiaMotionTest : public SokkiaTest, public testing::WithParamInterface<SokkiaMotion> {};

TEST_P(SokkiaMotionTest, AQuickShotAfterItMeasuresItsDistance) {
  QuickSokkiaWire wire(30);
  const QByteArray turnTo = "*DHA2452810VA0901530,";
  wire.On(turnTo + SokkiaChecksum(QString::fromLatin1(turnTo)).toLatin1() + "\r\n", "OK\r\n");
  wire.On("*R\r\n", "\r\n");
  CShotData full;
  ASSERT_TRUE(iTakeShot(wire, full));
  ExpectBenchShot(full);

  ASSERT_TRUE(GetParam().m_move(wire));
  wire.On("Ea\r\n", "Ea 0000,0,1.500,0,50.000,90.1530,245.2810,25\r\n");
  CShotData quick(kShotEverything | kShotDistanceOptional);
  ASSERT_TRUE(iTakeShot(wire, quick));
  EXPECT_NEAR(quick.m_slopeDistance, 50, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    TurnsAndCircle, SokkiaMotionTest,
    testing::Values(SokkiaMotion{"CircleSet", [](InstrumentHandle wire) { return iSetCircle(wire, 0); }},
                    SokkiaMotion{
                        "JoystickTurn",
                        [](InstrumentHandle wire) { return iTurn(wire, InstTurn::IncreaseHorizontal) && iStop(wire); }},
                    SokkiaMotion{"TurnTo",
                                 [](InstrumentHandle wire) {
                                   const bool started = iTurnTo(wire, kHorizontal, kZenith);
                                   test::FinishAsyncOperation(wire);
                                   return started;
                                 }}),
    [](const testing::TestParamInfo<SokkiaMotion>& info) { return std::string(info.param.m_name); });

// Before any mode has reached the instrument, the one chosen stands and goes with the next shot.
TEST_F(SokkiaTest, AModeChosenBeforeTheFirstShotGoesWithIt) {
  SokkiaWire wire;
  wire.On("Xe\r\n", "");
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 3U);
  EXPECT_TRUE(iSetEdmMode(wire, modes[2]));
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[2]));
  wire.On("Xe\r\n", kAck);
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().startsWith("Xe\r\n"));
}

// While the program steers the instrument its port stays open; once the cable is out, the request for a measurement
// cannot leave it, and no answer to it is waited for.
class SokkiaUnplugged : public SokkiaTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(SokkiaUnplugged, ARequestThatCannotBeSentIsNotWaitedFor) {
  // An angle shot would wait only a few seconds more: the clock runs slower, so that a loaded machine cannot blur them.
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  SokkiaWire wire(CSokkia::kMotorised);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_LT(test::TimeFailingShot(wire, GetParam()), std::chrono::milliseconds(2500));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

// Nothing can answer over a port that has closed: the wait for the radio link ends, where it asked on until cancelled.
TEST_F(SokkiaTest, TheRadioWaitOverAPortThatClosedEnds) {
  iEnableRemoteControl(true);
  SokkiaWire wire(CSokkia::kMotorised);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_TRUE(test::RadioWaitEndsByItself(wire));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

// The cable pulled while the motorised model measures: the request left, and no answer can come over the closed port.
// In a slow distance mode the driver waits for the answer itself; in a fast one, the port reads it.
class SokkiaPulledAfterMeasuring : public SokkiaTest, public testing::WithParamInterface<const char*> {};

TEST_P(SokkiaPulledAfterMeasuring, EndsAtOnce) {
  const test::FastClock slower{5};
  SokkiaWire wire(CSokkia::kMotorised, {GetParam()});
  wire.On("Xe\r\n", kAck);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter("Ea\r\n");
  // Waited out, the reply's time-out is 30 s.
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::milliseconds(2500));
  EXPECT_TRUE(wire.Received().contains("Ea\r\n"));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

INSTANTIATE_TEST_SUITE_P(DistanceModes, SokkiaPulledAfterMeasuring,
                         testing::Values("SokkiaEdmMode=0", "SokkiaEdmMode=2"));

INSTANTIATE_TEST_SUITE_P(Shots, SokkiaUnplugged,
                         testing::Values(std::uint32_t{kShotEverything}, std::uint32_t{kShotAngles}));

// The radio wait asks until the instrument answers, so an error that it gives to each request, as an instrument that
// is not level, is told while the wait goes on asking, and once while the message is up, not once for every request.
TEST_F(SokkiaTest, AnErrorRepeatedThroughTheRadioWaitIsToldWhileItAsks) {
  SokkiaWire wire;
  wire.On(kNul, "E114\r\n");
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1010}), [&] {
    EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the message waited for the end of the wait";
    const qsizetype asked = wire.Received().count(kNul);
    EXPECT_TRUE(test::Eventually([&] { return wire.Received().count(kNul) >= asked + 2; }))
        << "the wait stood while the message was up";
    wire.On(kNul, kBasicReply);
    EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the levelled instrument answered";
    surveyor.Press(Qt::Key_Return);
  });
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(test::Eventually([&] {
    QCoreApplication::processEvents();
    return !surveyor.Messages().isEmpty() && !iWaitingForAsyncOp(wire);
  }));
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the radio wait succeeded";
  EXPECT_EQ(surveyor.Messages().size(), 1);
}

TEST_F(SokkiaTest, SilenceAndACancelDeliverNoShot) {
  SokkiaWire wire;
  wire.On(kDc1, "");
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));

  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(kDc1));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, shot));
}

// A Sokkia that keeps silent is given up at each read once the port time-out and its half second have passed: the
// angles of a motorised one, read within two seconds, after two and a half, and the distance-meter mode, sent four
// times with a second's pause after each, within three seconds, and the last within the five that stopping the
// tracking before the last two left, after some twenty-one. Each read blocked for a whole time-out more than that:
// four seconds and some thirty-three.
struct SilentRead {
  const char* what;
  int model;
  QStringList settings;
  QByteArray unanswered;
  qsizetype attempts;
  std::chrono::milliseconds bound;
};

class SokkiaSilentRead : public SokkiaTest, public testing::WithParamInterface<SilentRead> {};

TEST_P(SokkiaSilentRead, EndsWithinTheTimeOutAndHalfASecond) {
  const SilentRead& read = GetParam();
  SokkiaWire wire(read.model, read.settings);
  wire.On("Ea\r\n", kEaReply);
  if (read.unanswered == kNul) {
    CShotData first;
    ASSERT_TRUE(iTakeShot(wire, first));
  }
  wire.On(read.unanswered, {});
  wire.ClearReceived();

  const test::ProgramStopwatch reading;
  CShotData shot(kShotAngles);
  std::ignore = iTakeShot(wire, shot);
  const auto took = reading.Elapsed();
  const auto stalled = reading.Stalled();
  EXPECT_EQ(wire.Received().count(read.unanswered), read.attempts) << wire.Received().toHex(' ').toStdString();
  EXPECT_GE(took, read.bound - 500ms) << "it gave up before the port time-out";
  // A whole time-out more is a second and a half more at the least; the second allowed is the pace of a loaded
  // machine, whose every delay the fast clock counts twenty times over.
  EXPECT_LE(took - stalled, read.bound + 1000ms)
      << "it waited beyond the time-out and its allowance (" << took.count() << " ms, of which the process stood still "
      << stalled.count() << " ms)";
}

INSTANTIATE_TEST_SUITE_P(Reads, SokkiaSilentRead,
                         testing::Values(SilentRead{"angles", CSokkia::kMotorised, {}, kNul, 1, 2500ms},
                                         SilentRead{"mode",
                                                    CSokkia::kBasic,
                                                    {"SokkiaEdmMode=1"},
                                                    "Xc\r\n",
                                                    4,
                                                    3 * 3500ms + 5500ms + 4 * (50ms + 1000ms) + 2 * 500ms}),
                         [](const testing::TestParamInfo<SilentRead>& info) { return std::string(info.param.what); });

// The link text judges the last ten exchanges: an unanswered shot is one of them, however it is noticed.
TEST_F(SokkiaTest, AShotLeftUnansweredCountsOnceInTheLinkStatus) {
  SokkiaWire wire;
  for (int shot = 0; shot < 10; ++shot) {
    CShotData good(kShotAngles);
    ASSERT_TRUE(iTakeShot(wire, good));
  }
  EXPECT_EQ(iGetLinkStatus(wire), LoadResourceString(TextId{1030}));

  wire.On(kNul, "");
  for (int shot = 0; shot < 2; ++shot) {
    CShotData unanswered(kShotAngles);
    EXPECT_FALSE(iTakeShot(wire, unanswered));
  }
  EXPECT_EQ(iGetLinkStatus(wire), LoadResourceString(TextId{1030})) << "two failures of ten";

  for (int shot = 0; shot < 2; ++shot) {
    CShotData unanswered(kShotAngles);
    EXPECT_FALSE(iTakeShot(wire, unanswered));
  }
  EXPECT_EQ(iGetLinkStatus(wire), LoadResourceString(TextId{1375})) << "four failures of ten";
}

// A robotic Sokkia that has kept silent is reported as having lost its link until it answers again, and only silence
// since its last answer counts: an answered measurement ends both.
TEST_F(SokkiaTest, ALostLinkEndsWithTheNextAnswer) {
  const test::FastClock faster{50};
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("*ST1\r\n", "*ST1 2,75,0,0,0,0,0,0,0,0,0,0,B0\r\n");
  wire.On("*ST0\r\n", kAck);
  const auto shoot = [&wire](std::uint32_t flags, const QByteArray& reply) {
    wire.On(flags == kShotAngles ? kNul : QByteArray("Ea\r\n"), reply);
    CShotData shot(flags);
    return iTakeShot(wire, shot);
  };
  ASSERT_TRUE(shoot(kShotEverything, kEaReply));
  // Five unanswered requests for angles, two and a half seconds each, keep it silent for ten seconds from the first
  // time-out: well past eight, where four came half a second short of it.
  for (int shot = 0; shot < 5; ++shot) EXPECT_FALSE(shoot(kShotAngles, ""));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
  ASSERT_TRUE(shoot(kShotEverything, kEaReply));
  EXPECT_EQ(iGetLastError(wire), InstError::None);

  EXPECT_FALSE(shoot(kShotEverything, ""));
  ASSERT_TRUE(shoot(kShotEverything, kEaReply));
  platform::Clock::Sleep(std::chrono::seconds(20));
  EXPECT_FALSE(shoot(kShotEverything, ""));
  EXPECT_NE(iGetLastError(wire), InstError::LinkLost) << "one reply missed after twenty seconds of answers";
}

// The first shot on a new link sends the distance-meter mode again before anything else, and the link's silence is
// counted from the moment that mode went unanswered. The link is judged then, as the shot sends its next request:
// what that request waits for decides how long the rest of the shot keeps the link silent, two and a half seconds
// for the angles alone but ten for the battery, read for the first time a minute after connecting (a minute that a
// pulled cable does not start again), and a loaded machine carries the shot past that minute or not. The shot goes
// through the worker, as the screens take it, and must fail.
InstError LinkErrorOnceTheModeWentUnanswered(SokkiaWire& wire) {
  wire.ClearReceived();
  EXPECT_TRUE(iShotAsync(wire, kShotAngles));
  const bool askedOn = test::Eventually([&wire] {
    const QByteArray sent = wire.Received();
    return sent.contains("*ST1\r\n") || sent.contains(kNul);
  });
  const InstError error = iGetLastError(wire);
  EXPECT_TRUE(askedOn) << "the shot asked for nothing after the distance-meter mode: " << wire.Received().toStdString();
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  return error;
}

// The silence is watched on the link the instrument was heard over: a robotic Sokkia put away while it kept silent
// and taken up again later is not taken to have lost its link at the first request that goes unanswered, only once it
// has kept silent for eight seconds on the new one.
TEST_F(SokkiaTest, ASilenceBeforeThePutAwayDoesNotCountOnTheNewLink) {
  const test::FastClock faster{50};
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("Ea\r\n", kEaReply);
  CShotData answered;
  ASSERT_TRUE(iTakeShot(wire, answered));
  for (const QByteArray& request : {kNul, QByteArray("Ea\r\n"), QByteArray("Xa\r\n"), QByteArray("*ST1\r\n")}) {
    wire.On(request, {});
  }
  const auto unansweredShot = [&wire] {
    CShotData shot(kShotAngles);
    EXPECT_FALSE(iTakeShot(wire, shot));
    return iGetLastError(wire);
  };
  ASSERT_NE(unansweredShot(), InstError::LinkLost);
  ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
  platform::Clock::Sleep(std::chrono::seconds(20));
  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  EXPECT_NE(LinkErrorOnceTheModeWentUnanswered(wire), InstError::LinkLost)
      << "the silence before the put-away counted on the new link";
  EXPECT_EQ(unansweredShot(), InstError::LinkLost)
      << "a link silent for longer than eight seconds was not taken as lost";
}

// So also for a robotic Sokkia that a routine connects again while it keeps silent, or whose cable is pulled and
// plugged back in: the silence before does not count towards a lost link on the new one.
class SokkiaSilence : public SokkiaTest, public testing::WithParamInterface<test::ComeBack> {};

TEST_P(SokkiaSilence, BeforeTheLinkWentDoesNotCountOnTheNewOne) {
  const test::FastClock faster{50};
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On("*ST1\r\n", "*ST1 2,75,0,0,0,0,0,0,0,0,0,0,B0\r\n");
  wire.On("*ST0\r\n", kAck);
  wire.On("Ea\r\n", kEaReply);
  CShotData first(kShotEverything);
  ASSERT_TRUE(iTakeShot(wire, first));
  wire.On(kNul, "");
  const auto unansweredAngles = [&wire] {
    CShotData shot(kShotAngles);
    EXPECT_FALSE(iTakeShot(wire, shot));
    return iGetLastError(wire);
  };
  ASSERT_NE(unansweredAngles(), InstError::LinkLost);
  Clock::Sleep(std::chrono::seconds(20));
  ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, GetParam()));
  // Nor does it answer the distance-meter mode that the first shot on the new link sends again, or its battery.
  for (const char* request : {"Xa\r\n", "*ST1\r\n"}) wire.On(request, "");

  EXPECT_NE(LinkErrorOnceTheModeWentUnanswered(wire), InstError::LinkLost)
      << "the silence before counted on the new link";
  for (int shot = 0; shot < 3; ++shot) std::ignore = unansweredAngles();
  EXPECT_EQ(iGetLastError(wire), InstError::LinkLost) << "a link silent for more than eight seconds is lost";
}

INSTANTIATE_TEST_SUITE_P(Occasions, SokkiaSilence,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<test::ComeBack>& info) {
                           return test::ComeBackName(info.param);
                         });

TEST_F(SokkiaTest, TheJoystickTurnsAtTheSpeedSetAndStopsOnce) {
  SokkiaWire wire(CSokkia::kBasic, {"HorzSpeed=4"});
  wire.On("*R\r\n", kAck + "\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_TRUE(iTurn(wire, InstTurn::DecreaseHorizontal, 0, InstTurnStep::Default));
  EXPECT_TRUE(wire.WaitFor("*JH-15V+00,5C\r\n"));
  wire.ClearReceived();
  EXPECT_TRUE(iStop(wire));
  EXPECT_EQ(wire.Received(), "*R\r\n");
  wire.ClearReceived();
  EXPECT_TRUE(iStop(wire));
  EXPECT_EQ(wire.Received(), kDc2 + kDc2 + kDc2);
}

// A joystick turn that cannot be sent, its cable pulled, did not start: the screen waits for no key-up to stop it. A
// stop that cannot be sent is reported too.
TEST_F(SokkiaTest, AJoystickTurnOrStopOverAPortThatClosedFails) {
  SokkiaWire wire(CSokkia::kBasic);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_FALSE(iTurn(wire, InstTurn::DecreaseHorizontal, 0, InstTurnStep::Default));
  EXPECT_FALSE(iStop(wire));
}

// The stop of a turn that cannot reach the instrument, its cable pulled, leaves it turning; the stop with the cable
// back in ends the turn, where it only stopped a tracking the instrument was not doing.
TEST_F(SokkiaTest, AJoystickStopCutOffByAPulledCableIsSentAgainByTheNextStop) {
  SokkiaWire wire(CSokkia::kBasic, {"HorzSpeed=4"});
  wire.On("*R\r\n", kAck + "\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseHorizontal, 0, InstTurnStep::Default));
  EXPECT_TRUE(wire.WaitFor("*JH-15V+00,5C\r\n"));
  wire.Unplug();
  EXPECT_FALSE(iStop(wire));

  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  EXPECT_TRUE(iStop(wire));
  EXPECT_EQ(wire.Received(), "*R\r\n");
}

TEST_F(SokkiaTest, TurningToAnglesWaitsForOk) {
  SokkiaWire wire(CSokkia::kMotorised);
  const QByteArray command = "*DHA2452810VA0901530,";
  wire.On(command + SokkiaChecksum(QString::fromLatin1(command)).toLatin1() + "\r\n", "OK\r\n");
  EXPECT_TRUE(iTurnTo(wire, kHorizontal, kZenith));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));
}

// A turn's "OK" that the radio gave twice answers no later motion: the next turn, left unanswered, was reported done at
// once while the instrument had not moved, and a search that found nothing reported the prism found.
struct MotionAfterTwiceGivenOk {
  const char* name;
  bool (*start)(InstrumentHandle);
};

class SokkiaOkGivenTwice : public SokkiaTest, public testing::WithParamInterface<MotionAfterTwiceGivenOk> {};

TEST_P(SokkiaOkGivenTwice, AnswersOnlyItsOwnTurn) {
  const auto framed = [](const QByteArray& command) {
    return command + SokkiaChecksum(QString::fromLatin1(command)).toLatin1() + "\r\n";
  };
  SokkiaWire wire(CSokkia::kMotorised);
  wire.On(framed("*DHA2452810VA0901530,"), "OK\r\nOK\r\n");
  wire.On(framed("*DHA1224405VA0901530,"), "");
  wire.On(framed("*SJ000000,"), kAck);
  ASSERT_TRUE(iTurnTo(wire, kHorizontal, kZenith));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  ASSERT_TRUE(iGetShotData(wire, outcome));
  ASSERT_TRUE(GetParam().start(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument never said it was done";
}

INSTANTIATE_TEST_SUITE_P(Motions, SokkiaOkGivenTwice,
                         testing::Values(
                             MotionAfterTwiceGivenOk{
                                 "Turn", [](InstrumentHandle wire) { return iTurnTo(wire, kHorizontal / 2, kZenith); }},
                             MotionAfterTwiceGivenOk{"Search", [](InstrumentHandle wire) { return iSearch(wire, 0); }}),
                         [](const testing::TestParamInfo<MotionAfterTwiceGivenOk>& info) { return info.param.name; });

// The other face: half a turn round and the zenith mirrored, 350° 80° becoming 170° 280°.
TEST_F(SokkiaTest, FlippingTheScopeTurnsToTheOtherFaceOfWhereItPoints) {
  SokkiaWire wire;
  wire.On(kNul, "0000000 0800000 3500000\r\n");
  const QByteArray command = "*DHA1700000VA2800000,";
  wire.On(command + SokkiaChecksum(QString::fromLatin1(command)).toLatin1() + "\r\n", "OK\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_TRUE(iFlipScope(wire));
  EXPECT_TRUE(wire.Received().contains(command)) << wire.Received().toStdString();
}

TEST_F(SokkiaTest, OnlyTheMotorisedModelSearches) {
  SokkiaWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 0));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(wire.Received(), "");
}

// Once the cable is out, a search or a lock cannot reach the instrument: each fails after only the pauses that it makes
// before it asks, and the surveyor is told the instrument is gone rather than that no prism was found.
TEST_F(SokkiaTest, ASearchOrLockThatCannotBeSentFailsAtOnce) {
  SokkiaWire wire(CSokkia::kMotorised);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();

  // The first failed write has the port try to open again, some 2.7 s, before it counts as closed; the search's own
  // pauses are 1.5 s. A search that asks again over the dead port takes more than 10 s, a lock 7.5 s.
  platform::Clock::time_point start = platform::Clock::now();
  ASSERT_TRUE(iSearch(wire, 0));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(platform::Clock::now() - start, std::chrono::seconds(7));
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);

  start = platform::Clock::now();
  EXPECT_FALSE(iTrack(wire));
  EXPECT_LT(platform::Clock::now() - start, std::chrono::milliseconds(4500));
}

// The cable pulled once a turn or a search has gone out: its answer cannot come, and the operation ends at once rather
// than when its time is up (20 s for the turn; for the search the 5 s of its acknowledgement and the pause before
// asking again, and once acknowledged the 75 s that it may take to find the prism).
struct SentMotion {
  const char* name;
  QByteArray command;
  bool (*start)(InstrumentHandle);
  QByteArray answer = {};
  /// Well short of the soonest that the motion, sent after its second, would give up on the closed port without
  /// noticing it.
  std::chrono::seconds limit = std::chrono::seconds(5);
};

void PrintTo(const SentMotion& motion, std::ostream* out) {
  *out << motion.name;
}

class SokkiaPulledAfterMotion : public SokkiaTest, public testing::WithParamInterface<SentMotion> {};

TEST_P(SokkiaPulledAfterMotion, EndsAtOnce) {
  // Sped up less than the others, so that the seconds between the soonest and the wrongful end are not lost to a busy
  // machine's delays.
  const test::FastClock clock{2};
  const QByteArray line =
      GetParam().command + SokkiaChecksum(QString::fromLatin1(GetParam().command)).toLatin1() + "\r\n";
  SokkiaWire wire(CSokkia::kMotorised);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(line, GetParam().answer);
  wire.UnplugAfter(line);
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(GetParam().start(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(Clock::now() - start, GetParam().limit);
  EXPECT_TRUE(wire.Received().contains(line));
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, SokkiaPulledAfterMotion,
    testing::Values(SentMotion{"Turn",
                               "*DHA2452810VA0901530,",
                               [](InstrumentHandle wire) { return iTurnTo(wire, kHorizontal, kZenith); },
                               {},
                               std::chrono::seconds(12)},
                    SentMotion{"Search", "*SJ000000,", [](InstrumentHandle wire) { return iSearch(wire, 0); }},
                    SentMotion{"AcknowledgedSearch", "*SJ000000,",
                               [](InstrumentHandle wire) { return iSearch(wire, 0); }, kAck, std::chrono::seconds(12)}),
    [](const testing::TestParamInfo<SentMotion>& info) { return std::string(info.param.name); });

TEST_F(SokkiaTest, EachModelAnswersWhatItCanDo) {
  const struct {
    int model;
    QStringList settings;
    InstCaps query;
    std::uint32_t answer;
  } cases[] = {
      {CSokkia::kBasic, {}, InstCaps::DefaultBaudRate, 9600},
      {CSokkia::kMotorised, {"EnableMotors=1"}, InstCaps::DefaultBaudRate, 1200},
      {CSokkia::kBasic, {}, InstCaps::CanTurn, 1},
      {CSokkia::kMotorised, {"EnableMotors=2"}, InstCaps::CanTurn, 0},
      {CSokkia::kBasic, {}, InstCaps::Tracks, 1},
      {CSokkia::kBasic, {}, InstCaps::AutoLock, 0},
      {CSokkia::kMotorised, {}, InstCaps::AutoLock, 1},
      {CSokkia::kBasic, {}, InstCaps::RecordMode, 0},
      {CSokkia::kSet, {}, InstCaps::RecordMode, 1},
      {CSokkia::kBasic, {}, InstCaps{46}, 1},
      {CSokkia::kLaserModule, {}, InstCaps{60}, 1},
      {CSokkia::kLaserModule, {}, InstCaps::CircleCannotBeSet, 1},
      {CSokkia::kMotorised, {"UpdateRate=10"}, InstCaps::ContinuousShotIntervalMs, 10'000},
      {CSokkia::kMotorised, {"EnableMotors=2"}, InstCaps::ContinuousShotIntervalMs, 3'600'000},
      {CSokkia::kLaserModule, {}, InstCaps::SettingsUnavailable, 1},
  };
  SokkiaWire wire;
  CSokkia& driver = wire.Driver();
  for (const auto& [model, settings, query, answer] : cases) {
    driver.SelectModel(model);
    driver.StoreSettings({});
    for (const QString& setting : settings) {
      driver.Section().WriteInt(setting.section('=', 0, 0), setting.section('=', 1).toInt());
    }
    driver.LoadSettings();
    EXPECT_EQ(iGetCaps(wire, query), answer) << "model " << model << ", query " << static_cast<int>(query);
  }
}

TEST_F(SokkiaTest, TheSettingsPagesKeepTheirValues) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kNoMotors{5070};
  constexpr ControlId kLinkNote{5072};
  constexpr ControlId kEdmMode{5012};
  constexpr ControlId kUpdateRate{5113};
  constexpr ControlId kHorizontalSpeed{5115};

  SokkiaWire wire(CSokkia::kMotorised, {"SokkiaEdmMode=5"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kLinkNote));
    surveyor.Check(kNoMotors);
    EXPECT_FALSE(surveyor.IsVisible(kLinkNote));
    surveyor.Choose(kEdmMode, "Tracking");
    surveyor.Choose(kUpdateRate, "30");
    surveyor.Picture("sokkia_general");
    surveyor.Choose(kTabs, "Search");
    surveyor.Choose(kHorizontalSpeed, "Speed 2");
    surveyor.Picture("sokkia_search");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  const SokkiaSettings settings = wire.Driver().Settings();
  EXPECT_EQ(settings.m_motors, SokkiaMotors::Off);
  EXPECT_EQ(settings.m_edmMode, 2);
  EXPECT_EQ(settings.m_updateRateSeconds, 30);
  EXPECT_EQ(settings.m_horizontalSpeed, 1);
  EXPECT_EQ(wire.Driver().Section().GetInt("UpdateRate", 0), 30);
  EXPECT_EQ(iGetCaps(wire, InstCaps::ContinuousShotIntervalMs), 3'600'000u);
  EXPECT_EQ(iGetCaps(wire, InstCaps::DefaultBaudRate), 1200u);
}

// The basic model switches its guide light from the page and has no tracking distance to keep; the others the
// reverse, each row going with its label.
class SokkiaGeneralPage : public testing::TestWithParam<int> {
 protected:
  const test::FastClock clock{20};
};

TEST_P(SokkiaGeneralPage, ShowsTheRowsOfItsModel) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kGuideLightRow[] = {ControlId{5208}, ControlId{5069}, ControlId{5068}};
  constexpr ControlId kUpdateRateRow[] = {ControlId{5209}, ControlId{5113}, ControlId{5210}};
  const SokkiaWire wire(GetParam());
  const bool basic = GetParam() == CSokkia::kBasic;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, "General");
    for (const ControlId id : kGuideLightRow) EXPECT_EQ(surveyor.IsVisible(id), basic);
    for (const ControlId id : kUpdateRateRow) EXPECT_EQ(surveyor.IsVisible(id), !basic);
    surveyor.Cancel();
  });
  iShowUserSettings(wire, true, true);
}

INSTANTIATE_TEST_SUITE_P(Models, SokkiaGeneralPage, testing::Values(CSokkia::kBasic, CSokkia::kMotorised));

// The models with the simple page: its box says whether the circle is left alone, and the library reads that back.
TEST_F(SokkiaTest, TheSimplePageLeavesTheCircleAloneOrNot) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLeaveCircleAlone{5320};
  SokkiaWire wire(CSokkia::kSet, {"NotToSendReadCircle=1"});
  ASSERT_EQ(iGetCaps(wire, InstCaps::CircleCannotBeSet), 1u);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    ASSERT_TRUE(surveyor.IsVisible(kLeaveCircleAlone));
    EXPECT_TRUE(surveyor.IsChecked(kLeaveCircleAlone));
    surveyor.Check(kLeaveCircleAlone, false);
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().Section().GetInt("NotToSendReadCircle", 1), 0);
  EXPECT_EQ(iGetCaps(wire, InstCaps::CircleCannotBeSet), 0u);
}

TEST_F(SokkiaTest, AProfileCarriesTheSettings) {
  SokkiaWire wire(CSokkia::kMotorised, {"EnableMotors=2", "SokkiaEdmMode=1", "UpdateRate=5", "HorzSpeed=3"});
  const QString path = test::WriteFile("sokkia.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  ByteWriter expected;
  for (const int value : {3, 2, 1, 5, 3, 0}) expected.Write<std::int32_t>(value);
  EXPECT_EQ(test::ReadFile(path), expected.Bytes());

  wire.Driver().StoreSettings({});
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_EQ(wire.Driver().Settings().m_motors, SokkiaMotors::Off);
  EXPECT_EQ(wire.Driver().Section().GetInt("HorzSpeed", 0), 3);

  ByteWriter newer;
  newer.Write<std::int32_t>(4);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("newer.ins", newer.Bytes()), 0));
  EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
}

TEST(SokkiaReplies, CommandsCarryTheirChecksum) {
  EXPECT_EQ(FrameSokkiaCommand("*R", true, true, "\r\n"), "*R,A8\r\n");
  EXPECT_EQ(FrameSokkiaCommand("*R", false, true, "\r\n"), "*R\r\n");
  EXPECT_EQ(FrameSokkiaCommand("/Dc 45.3015", true, true, "\r\n"), "/Dc 45.3015,82\r\n");
  EXPECT_TRUE(HasSokkiaChecksum(kEaReply, 0, QString(kEaReply).lastIndexOf(',')));
  EXPECT_FALSE(HasSokkiaChecksum("Ea 0,", 0, 4)) << "no room for the digits";
}

TEST(SokkiaReplies, AJoystickCommandMovesOneAxisAtItsOwnSpeed) {
  EXPECT_EQ(SokkiaJoystickCommand(InstTurn::IncreaseHorizontal, 15, 7), "*JH+15V+00");
  EXPECT_EQ(SokkiaJoystickCommand(InstTurn::DecreaseHorizontal, 15, 7), "*JH-15V+00");
  EXPECT_EQ(SokkiaJoystickCommand(InstTurn::DecreaseZenith, 15, 7), "*JH+00V-07");
  EXPECT_EQ(SokkiaJoystickCommand(InstTurn::IncreaseZenith, 15, 7), "*JH+00V+07");
}

TEST(SokkiaReplies, ErrorCodes) {
  EXPECT_FALSE(FindSokkiaError("0123457 0901530 2452810\r\n").m_failed);
  const SokkiaReplyError silent = FindSokkiaError("E114 E572\r\n");
  EXPECT_TRUE(silent.m_failed);
  EXPECT_FALSE(silent.m_message);
  EXPECT_EQ(FindSokkiaError("E114 E573").m_message, TextId{1019});
  EXPECT_TRUE(FindSokkiaError("E200").m_busy);
}

TEST(SokkiaReplies, TheBasicReplyNeedsOnlyTheValuesAskedFor) {
  const test::InstrumentLibrary library;
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  const QString shortDistance = "123457 0901530 2452810  \r\n";
  EXPECT_FALSE(ParseSokkiaBasicReply(shortDistance, kShotEverything, CSokkia::kBasic));
  const QString basic = "0123457 0901530 2452810\r\n";
  EXPECT_NEAR(ParseSokkiaBasicReply(shortDistance, kShotAngles, CSokkia::kBasic)->m_zenithAngle, kZenith, 1e-12);
  EXPECT_EQ(ParseSokkiaBasicReply(basic, kShotEverything, 4)->m_horizontalAngle, 0) << "model 4 has no circle";
  const auto laser = ParseSokkiaEaReply("Ea 0000,0,1.500,0,,90.1530,245.2810\r\n", kShotAngles);
  ASSERT_TRUE(laser);
  EXPECT_NEAR(laser->m_zenithAngle, kZenith, 1e-12);
  EXPECT_FALSE(ParseSokkiaEaReply("Ea 0000,0,1.500,0,,90.1530,245.2810\r\n", kShotEverything));
}

// The basic model's guide light, from its page: the command goes out once a shot has opened the port, an
// acknowledgement plays the success sound, and silence the error sound with its message, which is shown with the
// instrument free so that a shot asked meanwhile runs while it is up.
TEST_F(SokkiaTest, TheGuideLightSwitchesFromThePage) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kGuideLightOn{5069};
  constexpr ControlId kGuideLightOff{5068};
  const test::SoundRecorder sounds;
  SokkiaWire wire;
  wire.On("*GLON\r\n", kAck);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    ASSERT_TRUE(surveyor.IsEnabled(kGuideLightOn));
    wire.ClearReceived();
    surveyor.Click(kGuideLightOn);
    EXPECT_TRUE(wire.Received().endsWith("*GLON\r\n"));
    surveyor.ExpectMessage(LoadResourceString(TextId{1009}), [&] {
      EXPECT_FALSE(wire.Driver().IsLockHeld()) << "the instrument is held while the message is up";
      ASSERT_TRUE(iShotAsync(wire, kShotAngles));
      EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the shot waited for the message";
      surveyor.Press(Qt::Key_Return);
    });
    surveyor.Click(kGuideLightOff);
    EXPECT_TRUE(wire.Received().contains("*GLOFF\r\n"));
    surveyor.Cancel();
  });
  iShowUserSettings(wire, true, true);
  EXPECT_EQ(sounds.Count(framework::FeedbackSound::Success), 1);
  EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), 1);
}

}  // namespace
}  // namespace instruments
