#include <future>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/aspect/aspect10.h"
#include "instruments/drivers/aspect/aspect4.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/aspect/label_protocol.h"
#include "instruments/drivers/nikon/nikon_frames.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "support/instruments/instrument_kit.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr char kSoh = 0x01;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;

double Degrees(double degrees, double minutes = 0, double seconds = 0) {
  return (degrees + minutes / 60 + seconds / 3600) * kPi / 180;
}

/// The payloads of the frames in what the program sent, in their order.
QList<QByteArray> Payloads(const QByteArray& bytes) {
  QList<QByteArray> payloads;
  for (qsizetype at = bytes.indexOf(kSoh); at >= 0; at = bytes.indexOf(kSoh, at + 1)) {
    const qsizetype end = bytes.indexOf('\x03', at);
    if (end < 0) break;
    payloads << bytes.mid(at + 4, end - at - 4);
  }
  return payloads;
}

/// An Aspect that speaks the packet protocol: every frame is acknowledged with a frame of ACK, and queries are
/// answered with the reply frames given for them.
class AspectWire : public test::WiredInstrument {
 public:
  explicit AspectWire(int model, const QStringList& settings = {}, AngleUnit angles = AngleUnit::Degrees)
      : WiredInstrument(brand::kAspect4, model, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(angles);
    SetResponder([this](QByteArray& input) { return Respond(input); });
  }
  // The device's thread answers until the base goes, after the replies below: it must let go of them first.
  ~AspectWire() { SetResponder({}); }

  /// The reply frames of the command: the first follows its acknowledgement, and each further one the program's
  /// acknowledgement of the one before. A later call for the command replaces them.
  void Answer(const QByteArray& command, const QList<QByteArray>& replies) {
    const std::scoped_lock lock(m_mutex);
    m_replies[command] = replies;
  }
  /// The next time the command comes it is answered with this reply frame, and then as before.
  void AnswerOnce(const QByteArray& command, const QByteArray& reply) {
    const std::scoped_lock lock(m_mutex);
    m_once[command] = reply;
  }
  void Silence(const QByteArray& command) {
    const std::scoped_lock lock(m_mutex);
    m_silent[command] = true;
  }
  /// The command is answered with a frame of NAK, and nothing more.
  void Refuse(const QByteArray& command) {
    const std::scoped_lock lock(m_mutex);
    m_refused[command] = true;
  }

  QList<QByteArray> Commands() const {
    QList<QByteArray> commands;
    for (const QByteArray& payload : Payloads(Received())) {
      if (payload != QByteArray(1, kAck)) commands << payload;
    }
    return commands;
  }

  CAspect4& Driver() const { return dynamic_cast<CAspect4&>(*iGetInstrument()); }

 private:
  QByteArray Respond(QByteArray& input) {
    const qsizetype end = input.indexOf("\x04\r\n");
    if (end < 0) return {};
    const QList<QByteArray> payloads = Payloads(input.left(end + 1));
    input.remove(0, end + 3);
    if (payloads.isEmpty()) return {};
    const QByteArray& payload = payloads.front();
    const std::scoped_lock lock(m_mutex);
    if (payload.startsWith(kAck)) return m_pending.isEmpty() ? QByteArray() : m_pending.takeFirst();
    if (payload.startsWith(kNak) || m_silent.contains(payload)) return {};
    if (m_refused.contains(payload)) return NikonFrame(QByteArray(1, kNak));

    QByteArray reply = NikonFrame(QByteArray(1, kAck));
    const auto found =
        std::ranges::find_if(m_replies, [&](const auto& entry) { return payload.startsWith(entry.first); });
    m_pending.clear();
    if (const auto once = m_once.find(payload); once != m_once.end()) {
      reply += once->second;
      m_once.erase(once);
    } else if (found != m_replies.end() && !found->second.isEmpty()) {
      reply += found->second.front();
      m_pending = found->second.mid(1);
    }
    return reply;
  }

  std::mutex m_mutex;
  std::map<QByteArray, QList<QByteArray>> m_replies;
  std::map<QByteArray, QByteArray> m_once;
  std::map<QByteArray, bool> m_silent;
  std::map<QByteArray, bool> m_refused;
  QList<QByteArray> m_pending;
};

QByteArray Reply(const QByteArray& payload) {
  return NikonFrame(payload);
}

class AspectTest : public testing::Test {
 protected:
  const test::FastClock clock{20};
};

TEST(AspectFrames, FramesCarryTheirChecksum) {
  EXPECT_EQ(NikonFrame("$DNX"), QByteArray("\x01"
                                           "CT\x02$DNX\x03J\x04\r\n"));
  EXPECT_EQ(NikonFrame("?HAN").at(9), 'R');
}

TEST(AspectFrames, LabelAngles) {
  const test::InstrumentLibrary library;
  iSetAngleUnits(AngleUnit::Degrees);
  EXPECT_EQ(AspectLabelAngle(Degrees(10, 30)), "10.3000");
  EXPECT_EQ(AspectLabelAngle(Degrees(98, 7, 15.4)), "98.0715");
  iSetAngleUnits(AngleUnit::Gons);
  EXPECT_EQ(AspectLabelAngle(-kPi / 200), "399.0000");
}

TEST_F(AspectTest, ADistanceReplyWithTheAnglesEndsTheShot) {
  AspectWire wire(aspect::kAspect7);
  wire.Answer("$MSR", {Reply("SD 1234570 HA 24528100 VA 09015300")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_NEAR(shot.m_horizontalAngle, Degrees(245, 28, 10), 1e-9);
  EXPECT_NEAR(shot.m_zenithAngle, Degrees(90, 15, 30), 1e-9);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$LPT0", "$DNX", "!TGTP", "$MSR", "$DOF"}));
  EXPECT_TRUE(wire.Received().contains(NikonFrame(QByteArray(1, kAck)))) << "the reply is acknowledged";
}

TEST_F(AspectTest, AnglesMissingFromTheDistanceReplyAreAskedFor) {
  AspectWire wire(aspect::kAspect4, {"Target=1"}, AngleUnit::Gons);
  wire.Answer("$MSR", {Reply("SD 0012345")});
  wire.Answer("?HAN", {Reply("HA 12345670")});
  wire.Answer("?VAN", {Reply("VA 10000000")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 1.2345, 1e-9);
  EXPECT_NEAR(shot.m_horizontalAngle, 123.4567 * kPi / 200, 1e-9);
  EXPECT_NEAR(shot.m_zenithAngle, kPi / 2, 1e-9);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$DNX", "!TGTN", "$MSR", "$DOF", "?HAN", "?VAN"}));
}

TEST_F(AspectTest, RepliesAreReadInTheLibrarysUnits) {
  constexpr double kUsFoot = 1200.0 / 3937.0;
  const struct {
    DistanceUnit distances;
    AngleUnit angles;
    QByteArray reply;
    double slope;
    double horizontal;
    double zenith;
  } cases[] = {
      // Face two: the zenith angle is beyond half a turn.
      {DistanceUnit::Metres, AngleUnit::Degrees, "SD 1234570 HA 24528100 VA 27015300", 123.457, Degrees(245, 28, 10),
       Degrees(270, 15, 30)},
      {DistanceUnit::InternationalFeet, AngleUnit::Gons, "SD 0012345 HA 39999000 VA 30000000", 12.345 * 0.3048,
       399.99 * kPi / 200, 1.5 * kPi},
      // A reading just short of zero comes signed, and a full turn is none.
      {DistanceUnit::UsSurveyFeet, AngleUnit::Degrees, "SD 1000000 HA -0010000 VA 36000000", 1000 * kUsFoot,
       Degrees(359, 50), 0},
  };
  AspectWire wire(aspect::kAspect7);
  for (const auto& c : cases) {
    iSetAngleUnits(c.angles);
    iSetSurveyUnits(c.distances);
    wire.Answer("$MSR", {Reply(c.reply)});
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot)) << c.reply.constData();
    EXPECT_NEAR(shot.m_slopeDistance, c.slope, 1e-9) << c.reply.constData();
    EXPECT_NEAR(shot.m_horizontalAngle, c.horizontal, 1e-9) << c.reply.constData();
    EXPECT_NEAR(shot.m_zenithAngle, c.zenith, 1e-9) << c.reply.constData();
  }
}

// A field of dashes, which an instrument sends when it has no value, or one that no digit starts, gives no shot, where
// it was read as a distance or zenith of 0.
TEST_F(AspectTest, AFieldThatHoldsNoNumberGivesNoShot) {
  AspectWire wire(aspect::kAspect7);
  for (const char* reply : {"SD ------- HA 24528100 VA 09015300", "SD x1234570 HA 24528100 VA 09015300",
                            "SD 1234570 HA 24528100 VA --------"}) {
    wire.Answer("$MSR", {Reply(reply)});
    wire.Answer("?VAN", {Reply("VA --------")});
    CShotData shot;
    EXPECT_FALSE(iTakeShot(wire, shot)) << reply;
  }
}

// A value whose digits the line damaged, split by a blank, holding a letter, a point or a comma, or moved up into
// its separator's place, is refused with the reply named, where its leading digits were taken: "HA 245 28100" was
// stored as 0 degrees 02 minutes 45 seconds and "SD1234570" as 23.457 m.
TEST_F(AspectTest, AValueWhoseDigitsTheLineDamagedIsRefusedWithItsReply) {
  AspectWire wire(aspect::kAspect7);
  for (const char* reply : {"SD 123 4570 HA 24528100 VA 09015300", "SD 1234570 HA 245 28100 VA 09015300",
                            "SD 1234570 HA 2452x100 VA 09015300", "SD 123.4570 HA 24528100 VA 09015300",
                            "SD 123,4570 HA 24528100 VA 09015300", "SD 0x12345 HA 24528100 VA 09015300",
                            "SD 1234570 HA 2.45e7 VA 09015300", "SD 1234570 HA 24528100 VA 09015300zz",
                            "SD1234570 HA 24528100 VA 09015300", "SD 1234570 HA24528100 VA 09015300"}) {
    SCOPED_TRACE(reply);
    wire.Answer("$MSR", {Reply(reply)});
    std::ignore = test::ExpectRefusedShot(wire, reply);  // it checks the refusal and the log itself
  }
  // Blanks before a value and a sign are the instrument's own forms.
  wire.Answer("$MSR", {Reply("SD  +1234570 HA  24528100 VA 09015300")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_NEAR(shot.m_horizontalAngle, Degrees(245, 28, 10), 1e-9);
}

// A reply frame that ends before its check character has nothing to bear its values out: the shot gets none of them,
// where the values of a frame cut after its end of text were stored.
TEST_F(AspectTest, AReplyCutBeforeItsCheckCharacterGivesNoValues) {
  AspectWire wire(aspect::kAspect7);
  QByteArray cut = Reply("SD 1234570 HA 24528100 VA 09015300");
  cut.truncate(cut.indexOf('\x03') + 1);
  wire.Answer("$MSR", {cut});
  wire.Answer("?HAN", {Reply("HA 24528100")});
  wire.Answer("?VAN", {Reply("VA 09015300")});
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::NoValues);

  // An angle reply cut so is asked for once more, and not taken either time.
  wire.ClearReceived();
  wire.Answer("$MSR", {Reply("SD 1234570")});
  QByteArray angle = Reply("HA 24528100");
  angle.truncate(angle.indexOf('\x03') + 1);
  wire.Answer("?HAN", {angle});
  CShotData again;
  EXPECT_FALSE(iTakeShot(wire, again));
  EXPECT_EQ(wire.Commands().count("?HAN"), 2);
}

// Minutes or seconds of 60 and more, or more than a turn, are no packed angle: the shot is refused with the reply
// named, where HA 24560100 was read as 246 degrees 01 minutes.
TEST_F(AspectTest, AnAngleThatNoCircleReadsIsRefusedWithItsReply) {
  AspectWire wire(aspect::kAspect7);
  for (const char* reply : {"SD 1234570 HA 24560100 VA 09015300", "SD 1234570 HA 24528100 VA 09015600",
                            "SD 1234570 HA 36000100 VA 09015300", "SD 1234570 HA -0060000 VA 09015300"}) {
    SCOPED_TRACE(reply);
    wire.Answer("$MSR", {Reply(reply)});
    std::ignore = test::ExpectRefusedShot(wire, reply);  // it checks the refusal and the log itself
  }
}

// A distance reply whose angle no circle reads is damaged whole: its distance is not taken with the angles asked for
// after it, where the shot was stored with that distance and the angles of "?HAN" and "?VAN".
TEST_F(AspectTest, ADistanceReplyWithAnAngleThatNoCircleReadsGivesNoDistance) {
  AspectWire wire(aspect::kAspect7);
  wire.Answer("?HAN", {Reply("HA 24528100")});
  wire.Answer("?VAN", {Reply("VA 09015300")});
  wire.Answer("$MSR", {Reply("SD 1234570 HA 24560100 VA 09015300")});
  std::ignore = test::ExpectRefusedShot(wire, "SD 1234570 HA 24560100");  // it checks the refusal and the log itself
  EXPECT_FALSE(wire.Commands().contains("?HAN"));
}

// A shot that lacked its values tells so; the next one that is taken leaves no error standing, where the earlier
// shot's stayed after it.
TEST_F(AspectTest, AShotTakenAfterOneThatLackedItsValuesLeavesNoError) {
  AspectWire wire(aspect::kAspect7);
  wire.Answer("$MSR", {QByteArray("\x01"
                                  "CT\x02SD 12")});
  CShotData cut;
  ASSERT_FALSE(iTakeShot(wire, cut));
  ASSERT_EQ(iGetLastError(wire), InstError::NoValues);
  wire.Answer("$MSR", {Reply("SD 1234570 HA 24528100 VA 09015300")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::None);
}

TEST_F(AspectTest, AReplyInTwoPiecesIsReadWhole) {
  AspectWire wire(aspect::kAspect7);
  const QByteArray reply = Reply("SD 1234570 HA 24528100 VA 09015300");
  const qsizetype cut = reply.indexOf("VA");
  wire.Answer("$MSR", {reply.left(cut)});
  CShotData shot;
  std::future<bool> taken = std::async(std::launch::async, [&] { return iTakeShot(wire, shot); });
  ASSERT_TRUE(wire.WaitFor(NikonFrame("$MSR")));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a pause between the two pieces
  wire.Send(reply.mid(cut));
  ASSERT_TRUE(taken.get());
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_NEAR(shot.m_zenithAngle, Degrees(90, 15, 30), 1e-9);
  EXPECT_FALSE(wire.Commands().contains("?VAN")) << "the zenith angle came with the rest of the reply";
}

TEST_F(AspectTest, TheSimpleModelReadsDistancesInTenthsOfAMillimetreAndNeverAverages) {
  AspectWire wire(aspect::kAspect3, {"DistAverage=1"});
  iSetSurveyUnits(DistanceUnit::InternationalFeet);
  wire.Answer("$MSR", {Reply("SD 0100000 HA 00000000 VA 09000000")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 10 * 0.3048, 1e-9);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$DNX", "$MSR", "$DOF"})) << "no target command on this model";
  EXPECT_EQ(wire.Driver().Settings().m_distAverage, 0);
}

TEST_F(AspectTest, AveragingOnTheNewestModelIsToldTheCount) {
  AspectWire wire(aspect::kAspect9, {"DistAverage=1", "ShotAverage=3"});
  const QByteArray reading = Reply("SD 1000000");
  wire.Answer("$MSR", {reading, reading, reading});
  wire.Answer("?SDS", {Reply("SD 1000010 HA 00000000 VA 09000000")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 100.001, 1e-9);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$LPT0", "$DNX", "!AVE03", "!TGTP", "$MSR", "?SDS", "$DOF"}));
}

TEST_F(AspectTest, ACountOfOneMeasuresTwiceAndNeverAsksForTheAverage) {
  AspectWire wire(aspect::kAspect4, {"DistAverage=1"});
  wire.Answer("?AVE", {Reply("AV 01")});
  wire.Answer("$MSR", {Reply("SD 0012345 HA 00000000 VA 09000000")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$DNX", "?AVE", "!TGTP", "$MSR", "!TGTP", "$MSR", "$DOF"}));
}

// A count that is not wholly one is no count: the shot is refused, where the leading 3 of 3x averaged three readings
// whatever the instrument's own count. So is one whose frame came cut short or damaged, where the shot took a single
// reading in place of the average.
TEST_F(AspectTest, AnAveragingCountThatCannotBeReadRefusesTheShot) {
  AspectWire wire(aspect::kAspect4, {"DistAverage=1"});
  const QByteArray reading = Reply("SD 0012345 HA 00000000 VA 09000000");
  QByteArray cut = Reply("AV 03");
  cut.truncate(cut.indexOf('\x03') + 1);
  QByteArray damaged = Reply("AV 03");
  damaged[damaged.indexOf(kEot) - 1] = damaged[damaged.indexOf(kEot) - 1] == '0' ? '1' : '0';
  const QByteArray counts[] = {Reply("AV 3x"), Reply("AV -3"), Reply("AV 100"), Reply("AV 3.5"), cut, damaged};
  for (const QByteArray& frame : counts) {
    const QByteArray count = frame.mid(4, frame.indexOf('\x03') - 4);
    SCOPED_TRACE(count.toStdString());
    wire.Answer("?AVE", {frame});
    wire.Answer("$MSR", {reading, reading, reading});
    wire.Answer("?SDS", {reading});
    wire.ClearReceived();
    std::ignore = test::ExpectRefusedShot(wire, count);
    EXPECT_TRUE(wire.WaitFor(Reply("$DOF"))) << "the distance meter is switched off all the same";
    EXPECT_FALSE(wire.Commands().contains("?SDS"));
  }
}

TEST_F(AspectTest, TheGuideLightBracketsTheDistance) {
  AspectWire wire(aspect::kAspect7, {"LumiGuide=1"});
  wire.Answer("$MSR", {Reply("SD 0012345 HA 00000000 VA 09000000")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$LPT0", "$LPT0", "$CON", "$DNX", "!TGTP", "$MSR", "$DOF", "$COF"}));
}

// Continuous and tracking shots may go without their distance, as while the beam is off the prism: the angles
// still come. A shot that must have its distance fails without one.
TEST_F(AspectTest, AShotThatMayGoWithoutItsDistanceStillBringsTheAngles) {
  // The instrument that falls silent comes last, as it stays so.
  const struct {
    bool answered;
    std::uint32_t flags;
    bool taken;
  } cases[] = {
      {true, kShotEverything | kShotDistanceOptional, true},
      {true, kShotEverything, false},
      {false, kShotEverything | kShotDistanceOptional, true},
  };
  AspectWire wire(aspect::kAspect7);
  wire.Answer("?HAN", {Reply("HA 24528100")});
  wire.Answer("?VAN", {Reply("VA 09015300")});
  for (const auto& c : cases) {
    if (c.answered) {
      wire.Answer("$MSR", {Reply("E112 NO SIGNAL")});
    } else {
      wire.Silence("$MSR");
    }
    wire.ClearReceived();
    CShotData shot(c.flags);
    shot.m_slopeDistance = 7;
    ASSERT_EQ(iTakeShot(wire, shot), c.taken) << c.answered << " " << c.flags;
    if (!c.taken) {
      EXPECT_EQ(shot.m_slopeDistance, 7);
      EXPECT_EQ(iGetLastError(wire), InstError::NoValues);
      continue;
    }
    EXPECT_TRUE(shot.IsValid());
    EXPECT_EQ(shot.m_slopeDistance, 0) << "no distance";
    EXPECT_NEAR(shot.m_horizontalAngle, Degrees(245, 28, 10), 1e-9);
    EXPECT_NEAR(shot.m_zenithAngle, Degrees(90, 15, 30), 1e-9);
    EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$LPT0", "$DNX", "!TGTP", "$MSR", "$DOF", "?HAN", "?VAN"}));
  }
}

TEST_F(AspectTest, AnAveragingCountTheInstrumentRefusesSwitchesTheDistanceMeterAndGuideLightOff) {
  AspectWire wire(aspect::kAspect9, {"DistAverage=1", "ShotAverage=3", "LumiGuide=1"});
  wire.Silence("!AVE03");
  CShotData shot;
  shot.m_slopeDistance = 7;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(shot.m_slopeDistance, 7);
  EXPECT_TRUE(wire.WaitFor(NikonFrame("$COF")));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$LPT0", "$LPT0", "$CON", "$DNX", "!AVE03", "$DOF", "$COF"}));
}

TEST_F(AspectTest, ADamagedReplyIsRefusedAndFailsTheShot) {
  AspectWire wire(aspect::kAspect4);
  QByteArray damaged = Reply("SD 0012345 HA 00000000 VA 09000000");
  damaged[10] = '9';
  wire.Answer("$MSR", {damaged});
  wire.Answer("?HAN", {damaged});
  CShotData shot;
  shot.m_slopeDistance = 7;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(shot.m_slopeDistance, 7) << "a failed shot leaves the record alone";
  // What the driver sends last may still be on its way to the instrument when the refused shot returns.
  EXPECT_TRUE(wire.WaitFor(NikonFrame("$DOF"))) << "the distance meter is switched off all the same";
  EXPECT_TRUE(wire.Received().contains(NikonFrame(QByteArray(1, kNak))));
}

// An acknowledgement that came twice is read before the distance: the frame that holds the distance is the one
// checked, where the first frame was, and a distance damaged on its way was taken.
TEST_F(AspectTest, ADamagedReplyBehindAnotherFrameIsRefusedAllTheSame) {
  AspectWire wire(aspect::kAspect4);
  QByteArray damaged = Reply("SD 0012345 HA 00000000 VA 09000000");
  damaged[10] = '9';
  wire.Answer("$MSR", {NikonFrame(QByteArray(1, kAck)) + damaged});
  CShotData shot;
  shot.m_slopeDistance = 7;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(shot.m_slopeDistance, 7);
  EXPECT_TRUE(wire.Received().contains(NikonFrame(QByteArray(1, kNak))));
}

// A late answer to an angle query, read in one piece with the measurement, lends the shot none of its values: the
// frame that holds the distance gives them all, where the late frame's 100 degrees were stored beside its distance.
TEST_F(AspectTest, AFrameBeforeTheMeasurementLendsItNoValues) {
  AspectWire wire(aspect::kAspect7);
  for (const QByteArray& late : {Reply("HA 10000000"), Reply("VA 10000000")}) {
    SCOPED_TRACE(late.toStdString());
    wire.Answer("$MSR", {late + Reply("SD 1234570 HA 24528100 VA 09015300")});
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
    EXPECT_NEAR(shot.m_horizontalAngle, Degrees(245, 28, 10), 1e-9);
    EXPECT_NEAR(shot.m_zenithAngle, Degrees(90, 15, 30), 1e-9);
  }
}

// A measurement's frame that comes late, or again, ahead of an angle query's answer gives the shot none of its angles:
// the query is asked again, where the frame's 100 degrees were stored for the point's horizontal angle, or its 80
// degrees for the zenith.
TEST_F(AspectTest, AMeasurementFrameBeforeAnAnglesAnswerLendsItNoAngle) {
  const QByteArray late = Reply("SD 0050000 HA 10000000 VA 08000000");
  AspectWire wire(aspect::kAspect4);
  for (const char* query : {"?HAN", "?VAN"}) {
    SCOPED_TRACE(query);
    const QByteArray answer = query == std::string("?HAN") ? Reply("HA 24528100") : Reply("VA 09015300");
    wire.Answer("?HAN", {Reply("HA 24528100")});
    wire.Answer("?VAN", {Reply("VA 09015300")});
    wire.AnswerOnce(query, late + answer);
    wire.ClearReceived();
    CShotData shot(kShotAngles);
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_NEAR(shot.m_horizontalAngle, Degrees(245, 28, 10), 1e-9);
    EXPECT_NEAR(shot.m_zenithAngle, Degrees(90, 15, 30), 1e-9);
    EXPECT_EQ(wire.Commands().count(query), 2) << "the query is asked again";
  }
}

TEST_F(AspectTest, SettingTheCircleMarksTheConditionRecord) {
  AspectWire wire(aspect::kAspect4, {}, AngleUnit::Gons);
  wire.Answer("?CND", {Reply("CND 0123456789ABCDEFGHIJKLM")});
  ASSERT_TRUE(iSetCircle(wire, 256.7891 * kPi / 200));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"!HAN2567891", "$HAN", "?CND", "!CND0123456789ABVDEFGHIJ"}));

  // A hair below the full turn, as a backsight due north may come out, is 0 gon: the instrument reads no 400.
  wire.ClearReceived();
  wire.Answer("?CND", {Reply("CND 0123456789ABVDEFGHIJKLM")});
  ASSERT_TRUE(iSetCircle(wire, 2 * kPi - 1e-9));
  EXPECT_EQ(wire.Commands().value(0), "!HAN0000000");

  wire.ClearReceived();
  iSetAngleUnits(AngleUnit::Degrees);
  wire.Answer("?CND", {Reply("CND 0123456789ABVDEFGHIJKLM")});
  ASSERT_TRUE(iSetCircle(wire, Degrees(98, 7, 15)));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"!HAN0980715", "$HAN", "?CND"})) << "already marked";
}

TEST_F(AspectTest, AConditionRecordCutShortIsNotWrittenBack) {
  AspectWire wire(aspect::kAspect4);
  wire.Answer("?CND", {Reply("CND 0123456789AB")});
  EXPECT_FALSE(iSetCircle(wire, 0));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"!HAN0000000", "$HAN", "?CND", "?CND"}));
}

TEST_F(AspectTest, TheCircleIsSetWhenTheConditionRecordIsNeverAcknowledged) {
  AspectWire wire(aspect::kAspect4);
  wire.Silence("?CND");
  EXPECT_TRUE(iSetCircle(wire, 0));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"!HAN0000000", "$HAN", "?CND", "?CND"}));
}

// The instrument answers a command it will not take with a frame of NAK: a circle or stake-out value that it refused
// is not reported set, where every acknowledgement, NAK among them, was taken as the command's.
TEST_F(AspectTest, ACommandTheInstrumentRefusesIsNotTakenAsSet) {
  AspectWire wire(aspect::kAspect9, {"Send Stakeout=1", "DistAverage=1", "ShotAverage=3"});
  wire.Answer("?CND", {Reply("CND 0123456789ABVDEFGHIJKLM")});
  wire.Refuse("!HAN0000000");
  EXPECT_FALSE(iSetCircle(wire, 0));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"!HAN0000000"}));

  wire.ClearReceived();
  wire.Refuse("$HAN");
  EXPECT_FALSE(iSetCircle(wire, Degrees(90)));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"!HAN0900000", "$HAN"}));

  CStakeoutData data;
  data.m_reflectorHeight = 1.5;
  wire.Refuse("*!H-T0015000");
  EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::NotSent);

  // An averaging count that the instrument refuses refuses the shot.
  wire.Refuse("!AVE03");
  const QByteArray reading = Reply("SD 1234570 HA 24528100 VA 09015300");
  wire.Answer("$MSR", {reading, reading, reading});
  wire.Answer("?SDS", {reading});
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
}

TEST_F(AspectTest, TheSimpleModelHasNoConditionRecord) {
  AspectWire simple(aspect::kAspect3);
  EXPECT_TRUE(iSetCircle(simple, 0));
  EXPECT_EQ(simple.Commands(), (QList<QByteArray>{"!HAN0000000", "$HAN"}));
}

TEST_F(AspectTest, StakeoutValuesGoInTheInstrumentsUnits) {
  AspectWire wire(aspect::kAspect4, {"Send Stakeout=1"});
  EXPECT_EQ(iGetCaps(wire, InstCaps::ShowsStakeout), 1u);
  CStakeoutData data;
  data.m_reflectorHeight = 1.5;
  EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::Sent);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"*!H-T0015000"}));

  wire.ClearReceived();
  data.m_instrumentHeight = 1.25;
  data.m_stationEasting = 1000.5;
  data.m_stationNorthing = -20;
  data.m_stationElevation = 0;
  data.m_horizontalAngle = Degrees(45, 30);
  data.m_horizontalDistance = 12.5;
  data.m_verticalDistance = -0.5;
  EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::Sent);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"*!BSE0012500 000010005000 -00000200000 000000000000", "*!H-T0015000",
                                                "!SOD-00005000 00453000 000125000"}));

  wire.Silence("*!H-T0015000");
  EXPECT_EQ(iSendStakeoutData(wire, data), InstStakeout::NotSent);
}

TEST_F(AspectTest, TheLaserPointerIsOnlyForShotsWithoutAPrism) {
  AspectWire wire(aspect::kAspect9, {"Target=1"});
  EXPECT_EQ(iGetCaps(wire, InstCaps::DefaultBaudRate), 38400u);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  EXPECT_TRUE(iIsLaserPointerOn(wire));
  ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Prism));
  EXPECT_FALSE(iIsLaserPointerOn(wire));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"$LPT1", "$LPT0"}));
  EXPECT_EQ(iGetEdmType(wire), TargetTypes::Prism);
  EXPECT_FALSE(iSetEdmType(wire, TargetTypes::LongRangePrism));
}

TEST_F(AspectTest, ALaserPointerThatCannotBeSwitchedOffIsStillShownOn) {
  AspectWire wire(aspect::kAspect9, {"Target=1"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  wire.Unplug();
  EXPECT_FALSE(iLaserPointer(wire, ICLaserPointer::Off));
  EXPECT_TRUE(iIsLaserPointerOn(wire));
}

// A pointer asked to go off while the cable is out stays shown on, as it is; the shot with the cable back in switches
// it off, where it switched it on again and measured the prism with it.
void ExpectTheNextShotSwitchesThePointerOff(AspectWire& wire) {
  EXPECT_TRUE(iIsLaserPointerOn(wire)) << "the pointer could not be switched off";
  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Commands().value(0), "$LPT0");
  EXPECT_FALSE(wire.Commands().contains("$LPT1"));
  EXPECT_TRUE(wire.Commands().contains("!TGTP"));
  EXPECT_FALSE(iIsLaserPointerOn(wire));
}

TEST_F(AspectTest, APrismChosenWhileTheCableIsOutHasThePointerOffForTheNextShot) {
  AspectWire wire(aspect::kAspect9, {"Target=1"});
  wire.Answer("$MSR", {Reply("SD 1234570 HA 24528100 VA 09015300")});
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  wire.Unplug();
  ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Prism));
  ExpectTheNextShotSwitchesThePointerOff(wire);
}

TEST_F(AspectTest, APrismChosenOnTheSettingsPageWhileTheCableIsOutHasThePointerOffForTheNextShot) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTarget{1071};
  AspectWire wire(aspect::kAspect9, {"Target=1"});
  wire.Answer("$MSR", {Reply("SD 1234570 HA 24528100 VA 09015300")});
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  wire.Unplug();
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTarget, 0);
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  ExpectTheNextShotSwitchesThePointerOff(wire);
}

// The cable pulled once the command has gone out: its acknowledgement cannot come over the closed port, and is not
// waited for, where the screen was held its 10 s. The pointer follows the command that reached it.
TEST_F(AspectTest, ACommandWhoseCableIsPulledBeforeItIsAcknowledgedIsNotWaitedFor) {
  AspectWire wire(aspect::kAspect9, {"Target=1"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Silence("$LPT1");
  wire.UnplugAfter(NikonFrame("$LPT1"));
  const platform::Clock::time_point start = platform::Clock::now();
  EXPECT_TRUE(iLaserPointer(wire, ICLaserPointer::On));
  EXPECT_LT(platform::Clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(wire.Received().contains(NikonFrame("$LPT1")));
}

// The cable pulled once the shot has switched the distance meter on: the acknowledgement, which the shot goes on
// without, is not waited for either, where the shot was held its 10 s, and the instrument is reported gone.
TEST_F(AspectTest, AShotWhoseCableIsPulledOnceTheDistanceMeterIsAskedForEndsAtOnce) {
  AspectWire wire(aspect::kAspect9, {"Target=1"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Silence("$DNX");
  wire.UnplugAfter(NikonFrame("$DNX"));
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::seconds(3));
  EXPECT_TRUE(wire.Received().contains(NikonFrame("$DNX")));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

TEST_F(AspectTest, TheOlderModelsHaveNoLaserPointer) {
  AspectWire wire(aspect::kAspect4);
  EXPECT_FALSE(iLaserPointer(wire, ICLaserPointer::On));
  EXPECT_TRUE(wire.Commands().isEmpty());
}

TEST_F(AspectTest, TheTwoDistanceModes) {
  AspectWire wire(aspect::kAspect4);
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(iGetEdmMode(wire), modes[0]);
  ASSERT_TRUE(iSetToFastEdmMode(wire));
  EXPECT_EQ(iGetEdmMode(wire), modes[1]);
  EXPECT_FALSE(iSetEdmMode(wire, CEdmMode{"Other", false}));

  wire.Answer("$TRK", {Reply("SD 0012345 HA 00000000 VA 09000000")});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Commands().contains("$TRK"));
}

// The screens that show an instrument's battery read it beside its status, as the sets' progress does: an Aspect,
// which reports none, says so, and gives no level.
TEST_F(AspectTest, TheBatteryIsShownAsNotReportedBesideTheStatus) {
  AspectWire wire(aspect::kAspect7);
  std::ignore = iGetStatus(wire);
  EXPECT_EQ(iGetStatus(wire), LoadResourceString(TextId{1182}));
  EXPECT_EQ(iGetBatteryStatus(wire), LoadResourceString(TextId{1168}));
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, CStatusData::kNoLevel);
  EXPECT_TRUE(wire.Commands().isEmpty());
}

// The sets' progress reads the battery before the status as it first shows: an instrument that reports no battery says
// so from the moment it is taken up, and again taken up after it was put away, not only once its status was read.
struct NoBatteryReading {
  int brand;
  int model;
  /// The texts that it shows in place of a battery and a status that it reports; no text for a status left empty.
  TextId battery{1168};
  std::optional<TextId> status = TextId{1182};
};

class AnInstrumentThatReportsNoBattery : public testing::TestWithParam<NoBatteryReading> {
 protected:
  const test::FastClock clock{20};
};

TEST_P(AnInstrumentThatReportsNoBattery, SaysSoAsItIsTakenUp) {
  test::WiredInstrument wire(GetParam().brand, GetParam().model);
  for (int takenUp = 0; takenUp < 2; ++takenUp) {
    EXPECT_EQ(iGetBatteryStatus(wire), LoadResourceString(GetParam().battery)) << "taken up " << takenUp;
    EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, CStatusData::kNoLevel) << "taken up " << takenUp;
    const std::optional<TextId> status = GetParam().status;
    EXPECT_EQ(iGetStatus(wire), status ? LoadResourceString(*status) : QString()) << "taken up " << takenUp;
    ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
    ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  }
  EXPECT_TRUE(wire.Received().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, AnInstrumentThatReportsNoBattery,
                         testing::Values(NoBatteryReading{brand::kAspect4, aspect::kAspect7},
                                         NoBatteryReading{brand::kNikon, 0}, NoBatteryReading{brand::kPentax, 0},
                                         NoBatteryReading{brand::kSokkia, CSokkia::kSet, TextId{1168}, TextId{1168}},
                                         NoBatteryReading{brand::kZeiss, CZeiss::kSimple, TextId{1182}, {}}));

TEST_F(AspectTest, AProfileCarriesTheSettings) {
  AspectWire wire(aspect::kAspect9, {"DistAverage=1", "Target=1", "LumiGuide=1", "ShotAverage=7"});
  const QString path = test::WriteFile("aspect.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  ByteWriter expected;
  for (const int value : {3, 1, 0, 1, 0, 1, 7}) expected.Write<std::int32_t>(value);
  EXPECT_EQ(test::ReadFile(path), expected.Bytes());

  wire.Driver().StoreSettings({});
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_EQ(wire.Driver().Settings().m_shotAverage, 7);
  EXPECT_EQ(wire.Driver().Section().GetInt("LumiGuide", 0), 1);

  for (const int version : {1, 2}) {
    ByteWriter older;
    older.Write<std::int32_t>(version);
    EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("older.ins", older.Bytes()), 0));
    EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
  }
}

TEST_F(AspectTest, TheSettingsPageShowsALaserPointerThatCouldNotBeSwitched) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLaserPointer{5146};

  AspectWire wire(aspect::kAspect9, {"Target=1"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    wire.Unplug();
    surveyor.Check(kLaserPointer);
    EXPECT_FALSE(surveyor.IsChecked(kLaserPointer));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_FALSE(iIsLaserPointerOn(wire));
}

TEST_F(AspectTest, ThePointerSwitchedFromTheSettingsOfAnUnconnectedInstrumentGivesItsPortBack) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kLaserPointer{5146};
  constexpr ControlId kTarget{1071};

  AspectWire wire(aspect::kAspect9, {"Target=1"});
  ASSERT_FALSE(iIsPortInUse(1));
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Check(kLaserPointer);
    EXPECT_TRUE(wire.WaitFor(NikonFrame("$LPT1")));
    EXPECT_FALSE(iIsPortInUse(1)) << "the port is given back as soon as the pointer is switched";
    surveyor.Choose(kTarget, 0);
    EXPECT_TRUE(wire.WaitFor(NikonFrame("$LPT0"))) << "a prism target switches the pointer off";
    EXPECT_FALSE(iIsPortInUse(1));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().GetLaserPointerState(), ICLaserPointer::Off);
  EXPECT_FALSE(iIsPortInUse(1));
}

TEST_F(AspectTest, TheSettingsPageRefusesACountTheInstrumentCannotAverage) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kDistAverage{1136};
  constexpr ControlId kShotAverage{5285};
  constexpr ControlId kTarget{1071};
  constexpr ControlId kLaserPointer{5146};
  constexpr TextId kEnterWholeNumber{9002};

  AspectWire wire(aspect::kAspect9, {"Target=1"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kShotAverage));
    EXPECT_TRUE(surveyor.IsEnabled(kLaserPointer));
    surveyor.Check(kLaserPointer);
    EXPECT_TRUE(wire.WaitFor(NikonFrame("$LPT1")));
    surveyor.Choose(kDistAverage, 1);
    EXPECT_TRUE(surveyor.IsVisible(kShotAverage));
    surveyor.Type(kShotAverage, "100");
    surveyor.Picture("aspect4_general");
    surveyor.ExpectMessage(kEnterWholeNumber);
    surveyor.Ok();
    surveyor.Type(kShotAverage, "12");
    surveyor.Choose(kTarget, 0);
    EXPECT_FALSE(surveyor.IsChecked(kLaserPointer));
    EXPECT_FALSE(surveyor.IsEnabled(kLaserPointer));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  const Aspect4Settings settings = wire.Driver().Settings();
  EXPECT_EQ(settings.m_distAverage, 1);
  EXPECT_EQ(settings.m_shotAverage, 12);
  EXPECT_EQ(settings.m_target, 0);
  EXPECT_EQ(wire.Driver().Section().GetInt("ShotAverage", 0), 12);
  EXPECT_TRUE(wire.Commands().endsWith("$LPT0"));
}

TEST_F(AspectTest, TheSimpleModelsPageOffersOneReading) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kDistAverage{1136};
  constexpr ControlId kTarget{1071};
  constexpr ControlId kShotAverage{5285};

  AspectWire wire(aspect::kAspect3, {"DistAverage=1", "ShotAverage=0"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Entries(kDistAverage).size(), 1);
    EXPECT_FALSE(surveyor.IsVisible(kTarget));
    EXPECT_FALSE(surveyor.IsVisible(kShotAverage));
    surveyor.Picture("aspect3_general");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().Settings().m_distAverage, 0);
  EXPECT_EQ(wire.Driver().Settings().m_shotAverage, 0) << "only the newest model checks the count";
}

// The motorised model and its label protocol.

/// A motorised Aspect, answering the request for its labels with the given reply.
class Aspect10Wire : public test::WiredInstrument {
 public:
  explicit Aspect10Wire(const QStringList& settings = {})
      : WiredInstrument(brand::kAspect10, aspect::kMotorised, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
  }

  void Labels(const QByteArray& labels) { On("RG\r\n", labels + kEot); }

  QList<QByteArray> Commands() const {
    QList<QByteArray> commands = Received().split('\n');
    commands.removeAll({});
    for (QByteArray& command : commands) command.chop(1);
    return commands;
  }

  CAspect10& Driver() const { return dynamic_cast<CAspect10&>(*iGetInstrument()); }
};

constexpr auto kBenchLabels = "7=123.4530 8=90.1215 9=12.345";

void ExpectBenchLabels(const CShotData& shot) {
  EXPECT_NEAR(shot.m_horizontalAngle, Degrees(123, 45, 30), 1e-9);
  EXPECT_NEAR(shot.m_zenithAngle, Degrees(90, 12, 15), 1e-9);
  EXPECT_NEAR(shot.m_slopeDistance, 12.345, 1e-9);
}

TEST_F(AspectTest, TheLabelsOfAShot) {
  Aspect10Wire wire;
  wire.Labels(kBenchLabels);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchLabels(shot);
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"TG>", "RG"})) << "the standard mode triggers first";
}

// The labels of a shot that gave up waiting, the point before, come late: the next point's shot takes its own, where it
// took the point before's angles and distance. So also when they come while the next shot waits after its trigger.
TEST_F(AspectTest, LabelsThatCameAfterTheShotBeforeGaveUpAreNotTakenForTheNextPoint) {
  const QByteArray late = QByteArray("7=10.0000 8=80.0000 9=50.000") + kEot;
  Aspect10Wire wire;
  for (const bool duringTheTrigger : {false, true}) {
    SCOPED_TRACE(duringTheTrigger ? "during the trigger" : "before the shot");
    wire.On("RG\r\n", {});
    wire.On("TG>\r\n", {});
    CShotData before;
    EXPECT_FALSE(iTakeShot(wire, before));
    duringTheTrigger ? wire.On("TG>\r\n", late) : wire.Send(late);
    wire.Labels(kBenchLabels);
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    ExpectBenchLabels(shot);
  }
}

TEST_F(AspectTest, ALabelIsReadByItsOwnNumberAndADistanceMayBeOptional) {
  Aspect10Wire wire;
  wire.Labels("18=5 27=3 7=10.0000 8=90.0000");
  CShotData optional(kShotAngles | kShotDistanceOptional);
  ASSERT_TRUE(iTakeShot(wire, optional));
  EXPECT_NEAR(optional.m_zenithAngle, Degrees(90), 1e-9) << "18=5 is not the zenith";
  EXPECT_NEAR(optional.m_horizontalAngle, Degrees(10), 1e-9) << "27=3 is not the horizontal angle";
  EXPECT_EQ(optional.m_slopeDistance, 0);

  // The shot tries for 24 s, some ten times: a stall of the process, which the fast clock counts twenty times over,
  // spends the time of the tries, and a shot that stood still for more than a few of them is taken again.
  constexpr auto kStallOfSomeTries = std::chrono::seconds(6);
  constexpr int kShots = 12;
  QList<QByteArray> commands;
  for (int shot = 0; shot < kShots; ++shot) {
    wire.ClearReceived();
    const test::ProgramStopwatch shooting;
    CShotData distance;
    EXPECT_FALSE(iTakeShot(wire, distance));
    commands = wire.Commands();
    EXPECT_EQ(commands.count("TG"), commands.count("RG") / 5) << "a trigger after every fifth try";
    if (shooting.Stalled() < kStallOfSomeTries) break;
  }
  EXPECT_GE(commands.count("RG"), 5);
}

TEST_F(AspectTest, AGarbledLabelIsNoValue) {
  Aspect10Wire wire;
  wire.Labels("7=10.0000 8=90.0000 9=-");
  CShotData optional(kShotAngles | kShotDistanceOptional);
  EXPECT_FALSE(iTakeShot(wire, optional)) << "a garbled distance is not a missing one";
  // Not wholly a number: a decimal comma, a damaged digit, a blank inside.
  for (const char* labels : {"7=10.0000 8=x 9=5.000", "7=10,0000 8=90.0000 9=5.000", "7=10.0000 8=90.0000 9=5.0x0",
                             "7=10.0000 8=90.0 000 9=5.000"}) {
    wire.Labels(labels);
    CShotData shot;
    EXPECT_FALSE(iTakeShot(wire, shot)) << labels;
  }
}

// Minutes or seconds of 60 and more are no packed angle, and a gon beyond 400 none either: the shot is refused with
// the reply named, where 90.6099 was read as 91 degrees 01 minutes 39 seconds.
TEST_F(AspectTest, AnAngleThatNoCircleReadsIsRefusedAndLogged) {
  Aspect10Wire wire;
  for (const char* labels : {"7=10.0000 8=90.6000 9=5.000", "7=10.5960 8=90.0000 9=5.000", "7=360.0010 8=90 9=5.000"}) {
    SCOPED_TRACE(labels);
    wire.Labels(labels);
    std::ignore = test::ExpectRefusedShot(wire, labels);  // it checks the refusal and the log itself
  }
  iSetAngleUnits(AngleUnit::Gons);
  wire.Labels("7=400.0010 8=100.0000 9=5.000");
  std::ignore = test::ExpectRefusedShot(wire, "7=400.0010");  // it checks the refusal and the log itself
}

TEST_F(AspectTest, TheTrackingModeTakesTheSecondReply) {
  Aspect10Wire wire({"EdmMode=1"});
  wire.Labels("7=10.0000 8=90.0000 9=5.000");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Commands(), (QList<QByteArray>{"RG", "RG"}));
  EXPECT_EQ(iGetEdmMode(wire)->m_fast, true);
}

// The first reply of a tracking measurement, given twice as a radio gives it, is no second reply: the shot takes the
// distance that the instrument measured next, where the first reply's copy gave the point its 50 m for 12.345 m.
TEST_F(AspectTest, ATrackingShotTakesNoCopyOfItsFirstReplyForTheSecond) {
  const QByteArray first = QByteArray("7=10.0000 8=80.0000 9=50.000") + kEot;
  Aspect10Wire wire({"EdmMode=1"});
  wire.Labels(kBenchLabels);
  wire.Once("RG\r\n", first + first);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ExpectBenchLabels(shot);
}

TEST_F(AspectTest, TurningInStepsGoesOnFromWhereItStarted) {
  Aspect10Wire wire;
  wire.Labels("7=10.0000 8=80.0000");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 1, InstTurnStep{2}));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 1, InstTurnStep{2}));
  EXPECT_FALSE(iTurn(wire, InstTurn::DecreaseHorizontal, 1, InstTurnStep{2}));
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_EQ(commands.count("RG"), 1) << "the start is measured once";
  EXPECT_TRUE(commands.contains("WG,27=55.0000"));
  EXPECT_TRUE(commands.contains("WG,27=100.0000"));
  EXPECT_TRUE(commands.contains("WG,26=80.0000"));
  EXPECT_TRUE(commands.endsWith("WS=PH50V50"));

  ASSERT_TRUE(iStop(wire));
  EXPECT_TRUE(iTurn(wire, InstTurn::DecreaseHorizontal, 1, InstTurnStep{3}));
  EXPECT_TRUE(wire.Commands().contains("WG,27=280.0000"));
  EXPECT_FALSE(iTurn(wire, InstTurn::DecreaseHorizontal, 1, InstTurnStep{4})) << "no such step";
}

// The remote control's arrow keys ask for the default step, with 1 as the speed: they turn the instrument by the
// smallest step, 18 degrees, held or pressed again, where every press was refused and the instrument never turned.
TEST_F(AspectTest, TheRemoteControlsArrowKeysTurnByTheSmallestStep) {
  Aspect10Wire wire;
  wire.Labels("7=10.0000 8=80.0000");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iStop(wire));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseZenith, 1, InstTurnStep::Default));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseZenith, 1, InstTurnStep::Default));
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_TRUE(commands.contains("WG,26=98.0000")) << commands.join(' ').toStdString();
  EXPECT_TRUE(commands.contains("WG,26=116.0000")) << commands.join(' ').toStdString();
  EXPECT_EQ(commands.count("WG,27=10.0000"), 2);
}

// The instrument answers neither a step nor a circle, so only the failed write tells. Once the cable is back in, the
// step that never went out is not counted, where the next press turned two steps from the start.
TEST_F(AspectTest, ALabelStepThatCannotBeSentFailsAndIsNotCounted) {
  Aspect10Wire wire;
  wire.Labels("7=10.0000 8=80.0000");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 1, InstTurnStep{2}));
  wire.Unplug();
  EXPECT_FALSE(iTurn(wire, InstTurn::IncreaseHorizontal, 1, InstTurnStep{2}));

  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal, 1, InstTurnStep{2}));
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_EQ(commands.count("RG"), 1) << "the start is measured again";
  EXPECT_TRUE(commands.contains("WG,27=55.0000")) << commands.join(' ').toStdString();
}

TEST_F(AspectTest, ALabelCircleThatCannotBeSentIsNotSet) {
  Aspect10Wire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_FALSE(iSetCircle(wire, Degrees(12, 34, 56)));
}

// The cable comes out once the motors have been told to turn: the instrument's answer cannot come over the closed
// port, and the turn ends at once and reports the instrument gone, where it waited 10 s for that answer first and
// then, after the motors' settling time, reported the turn done.
TEST_F(AspectTest, ATurnWhoseCableIsPulledAfterTheMotorCommandIsNotWaitedFor) {
  // At the real pace, so that a loaded machine's delays do not count twenty times over against the bound.
  const test::FastClock realPace{1};
  Aspect10Wire wire;
  wire.On("WG,27=10.0000\r\n", QByteArray(1, kEot));
  wire.On("WG,26=90.0000\r\n", QByteArray(1, kEot));
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter("WS=PH50V50\r\n");
  const platform::Clock::time_point start = platform::Clock::now();
  ASSERT_TRUE(iTurnTo(wire, Degrees(10), kPi / 2));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(platform::Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_TRUE(wire.Commands().endsWith("WS=PH50V50"));
  EXPECT_FALSE(wire.Driver().IsPortOpen());
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

TEST_F(AspectTest, FlippingTurnsBothAxes) {
  Aspect10Wire wire;
  wire.Labels("7=300.0000 8=80.0000");
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iFlipScope(wire));
  EXPECT_TRUE(wire.Commands().contains("WG,27=120.0000"));
  EXPECT_TRUE(wire.Commands().contains("WG,26=280.0000"));
}

// A hair below a full turn, as a turn to a backsight on a zeroed circle can be, is 0 gon: 400 is no reading.
TEST_F(AspectTest, ATurnToAHairBelowAFullTurnInGonsGoesOutAsZero) {
  Aspect10Wire wire;
  iSetAngleUnits(AngleUnit::Gons);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurnTo(wire, 2 * kPi - 3e-15, kPi / 2));
  test::FinishAsyncOperation(wire);
  EXPECT_TRUE(wire.Commands().contains("WG,27=0.0000")) << wire.Received().toStdString();
  EXPECT_TRUE(wire.Commands().contains("WG,26=100.0000"));
  iSetAngleUnits(AngleUnit::Degrees);
}

TEST_F(AspectTest, WithoutTheMotorsNothingTurns) {
  Aspect10Wire still({"TurnMotor=0"});
  if (iTurnTo(still, 0, kPi / 2)) {
    test::FinishAsyncOperation(still);
    CShotData outcome;
    EXPECT_FALSE(iGetShotData(still, outcome));
  }
  EXPECT_FALSE(iFlipScope(still));
  EXPECT_EQ(iGetCaps(still, InstCaps::CanTurn), 0u);
  EXPECT_TRUE(still.Received().isEmpty());
}

TEST_F(AspectTest, TheMotorisedCircleAndProfile) {
  Aspect10Wire wire({"EdmMode=1", "TurnMotor=0"});
  ASSERT_TRUE(iSetCircle(wire, Degrees(12, 34, 56)));
  ASSERT_TRUE(wire.WaitFor("WG,21=12.3456\r\n"));

  const QString path = test::WriteFile("aspect10.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  ByteWriter expected;
  for (const int value : {1, 1, 0}) expected.Write<std::int32_t>(value);
  EXPECT_EQ(test::ReadFile(path), expected.Bytes());
  wire.Driver().StoreSettings({});
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_FALSE(wire.Driver().Settings().m_turnMotor);
}

TEST_F(AspectTest, TheMotorisedPageShowsTheModesHint) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kEdmMode{5012};
  constexpr ControlId kHint{5061};
  constexpr ControlId kTurnMotor{1191};

  Aspect10Wire wire({"EdmMode=7"});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Entries(kEdmMode).size(), 2);
    surveyor.Choose(kEdmMode, 1);
    EXPECT_EQ(surveyor.Text(kHint), LoadResourceString(TextId{1351}));
    surveyor.Check(kTurnMotor, false);
    surveyor.Picture("aspect10_general");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_EQ(wire.Driver().Settings().m_edmMode, 1);
  EXPECT_EQ(wire.Driver().Section().GetInt("TurnMotor", 1), 0);
}

}  // namespace
}  // namespace instruments
