/*
 * Tests GNSS receiver support at three depths: raw bytes through the framer, single sentences
 * through the record parsers, and whole receivers talking to a scripted board. The fixtures join a
 * board and a receiver on one port. A test scripts the board's replies or refusals, opens the
 * port, calls the technology or the brand, and compares the commands that the board logged or the
 * parameters that the receiver gives out. Streamed sentences are taken while the test runs on, so
 * a test waits for a marker or polls a parameter before it looks. The command log gathers across
 * steps and has to be emptied before the step whose commands are compared.
 */
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "framework/system/tick_count.h"
#include "platform/system/clock.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/decoders/datum_decoding.h"
#include "rtk/library/receiver_library.h"
#include "rtk/technologies/markon/markon_models.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/rtk/correction_frames.h"
#include "support/rtk/markon_board.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Board and receiver must be given the same port number to meet; the fixtures pass this one unless
// a model needs another.
constexpr int kPort = 5;
// Model numbers as the brand takes them in its constructor, SetModel and Add. The tests check the
// technology's own TechnologyModel separately, through GetModelNumber.
constexpr int kFlexon500Model = 6;
constexpr int kMarkon200Model = 3;
constexpr int kMarkon800Model = 5;
// Radians in a degree. Sentences carry degrees and minutes while the records hold radians, so
// 4530.0000 is expected as 45.5 * kDegree, about 0.794.
constexpr double kDegree = std::numbers::pi / 180;

// The framer.

struct Framed {
  // What one call of Extract reported. Incomplete never lands here, because FrameAll leaves those
  // rounds out.
  MarkonFramer::Result result;
  // The sentence without its checksum and closing line break. A source table arrives here as one
  // string that keeps its inner line breaks.
  QString sentence;
  // The bytes behind the two length bytes of a relay; the length itself is not part of them.
  QByteArray payload;
};

/// Everything that the bytes give, in order, until nothing more is complete.
std::vector<Framed> FrameAll(MarkonFramer& framer) {
  std::vector<Framed> framed;
  for (;;) {
    // A fresh value each round, so that a payload from the round before cannot be mistaken for one
    // that belongs to the next sentence.
    Framed one{};
    bool again = false;
    one.result = framer.Extract(one.sentence, one.payload, again);
    if (one.result == MarkonFramer::Result::Incomplete) {
      // Incomplete has two meanings: with again set, this call gave nothing but another may, and
      // without it the buffer holds nothing complete. Stopping on Incomplete alone would miss a
      // good sentence that stands behind a dropped one.
      if (again) continue;
      return framed;
    }
    // Any other result is kept, so SourceTableGivenUp reaches the caller as an entry of its own.
    framed.push_back(one);
  }
}

// Each case has its own framer, because bytes that wait for their end would otherwise run into the
// next case.
TEST(MarkonFramerTest, CutsSentencesAndDropsWhatIsNoSentence) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList sentences;
  };
  // WithChecksum works out the checksum, so the first case carries one that holds. The "xx" put in
  // front of it there must be skipped to reach the "$".
  const QByteArray acknowledged = WithChecksum("$PVTXR,ACK").toLatin1();
  // By the NMEA rule the checksum is the XOR of the characters between "$" and "*". For PVTXR,ACK
  // that is 3D, so the *00 below is wrong and only the NAK behind it may come out.
  const std::vector<Case> cases{
      {"a checksum that holds is removed", "xx" + acknowledged + "\r\n", {"$PVTXR,ACK"}},
      {"without a checksum the sentence stands", "$PVTXR,ACK,NME\r\n", {"$PVTXR,ACK,NME"}},
      {"a wrong checksum drops the sentence", "$PVTXR,ACK*00\r\n$PVTXR,NAK\r\n", {"$PVTXR,NAK"}},
      {"NMEA talkers", "$GPGGA,1,2\r\n$GLGSV,3\r\n$GNGST,4\r\n", {"$GPGGA,1,2", "$GLGSV,3", "$GNGST,4"}},
      {"another start is skipped byte by byte", "$XXYYZZ,1\r\n$PVTXR,RID,A\r\n", {"$PVTXR,RID,A"}},
      {"a sentence without its end waits", "$PVTXR,POS,1,2", {}},
  };
  for (const Case& test : cases) {
    MarkonFramer framer;
    framer.Append(test.bytes);
    QStringList sentences;
    // Every result adds an entry, even one with an empty sentence. A dropped sentence therefore
    // has to show as Incomplete, or the lists would differ in length.
    for (const Framed& framed : FrameAll(framer)) sentences.append(framed.sentence);
    EXPECT_EQ(sentences, test.sentences) << test.name;
  }
}

TEST(MarkonFramerTest, APayloadWaitsForItsDeclaredLength) {
  MarkonFramer framer;
  // An RTCM 3 frame of ten message bytes.
  const QByteArray body = QByteArray::fromHex("d3000a") + QByteArray(13, '\x5a');
  // The length 0x0010 is big-endian and counts the whole frame: 3 header bytes, 10 message bytes
  // and 3 CRC bytes make 16. Ten of them are sent here, so six are still to come and nothing may
  // be given out yet.
  framer.Append(QByteArray("$PVTXR,VST,") + QByteArray::fromHex("0010") + body.first(10));
  EXPECT_TRUE(FrameAll(framer).empty());
  // No line break stands between the payload's last byte and the next "$": the declared length
  // alone ends the payload. One byte too many taken would spoil the acknowledgement.
  framer.Append(body.sliced(10) + "$PVTXR,ACK\r\n");
  const std::vector<Framed> framed = FrameAll(framer);
  ASSERT_EQ(framed.size(), 2U);
  EXPECT_EQ(framed[0].result, MarkonFramer::Result::Payload);
  // The filler bytes are no real CRC, yet the frame comes out whole. The framer cuts by length and
  // leaves the check of the contents to whoever takes the payload.
  EXPECT_EQ(framed[0].payload, body);
  EXPECT_EQ(framed[1].sentence, "$PVTXR,ACK");
}

TEST(MarkonFramerTest, ASourceTableOverSeveralReadsIsOneReply) {
  MarkonFramer framer;
  // The header line is complete in itself but must not be given out as a sentence; it opens a
  // reply that runs to ENDSOURCETABLE.
  framer.Append("$PVTXR,NTR,TBL\r\nSTR;MOUNT1;");
  EXPECT_TRUE(FrameAll(framer).empty());
  // The closing word is itself split between two reads, so the end has to be looked for in the
  // gathered bytes and not in the last read alone.
  framer.Append("RTCM 3\r\nENDSOURCE");
  EXPECT_TRUE(FrameAll(framer).empty());
  framer.Append("TABLE\r\n$PVTXR,ACK\r\n");
  const std::vector<Framed> framed = FrameAll(framer);
  ASSERT_EQ(framed.size(), 2U);
  // The inner line breaks stay, since they part the table's records; the one after the closing
  // word is removed.
  EXPECT_EQ(framed[0].sentence, "$PVTXR,NTR,TBL\r\nSTR;MOUNT1;RTCM 3\r\nENDSOURCETABLE");
  EXPECT_EQ(framed[1].sentence, "$PVTXR,ACK");
}

TEST(MarkonFramerTest, ASourceTableThatStopsIsGivenUp) {
  // With the clock held, only Advance moves the time, and the wait for a stalled table can be
  // tested without spending it.
  platform::Clock::Hold();
  MarkonFramer framer;
  framer.Append("$PVTXR,NTR,TBL\r\nSTR;");
  EXPECT_TRUE(FrameAll(framer).empty());
  // One millisecond more than 16 s; the framer must have lost patience with the table by then.
  platform::Clock::Advance(16001ms);
  // One more byte comes in after the silence. A lone "$" completes nothing, so the only result
  // expected is that the table was given up.
  framer.Append("$");
  const std::vector<Framed> framed = FrameAll(framer);
  ASSERT_EQ(framed.size(), 1U);
  EXPECT_EQ(framed[0].result, MarkonFramer::Result::SourceTableGivenUp);
  // Lets the clock run again. It is shared by the whole process, and tests that wait on it would
  // see no time pass if it stayed held.
  platform::Clock::SetSpeed(1);
}

// The records.

TEST(MarkonRecordsTest, PositionSentences) {
  // One record serves all four parses, so each must also clear what the one before it left behind.
  CMarkonPOS position;
  ASSERT_EQ(
      ParsePositionSentence("$PVTXR,POS,3,9,120000.00,4530.0000,S,01015.0000,W,101.5,2.0,90.0,1,2,3,4,5,6", position),
      rtkReceiverError::Ok);
  // 4530.0000 is 45 degrees and 30 minutes, 45.5°, and S makes it negative. 01015.0000 is 10
  // degrees and 15 minutes, 10.25°, negative for W.
  EXPECT_NEAR(position.m_latitude, -45.5 * kDegree, 1e-12);
  EXPECT_NEAR(position.m_longitude, -10.25 * kDegree, 1e-12);
  EXPECT_DOUBLE_EQ(position.m_height, 101.5);
  // The sentence counts its bearing clockwise from north, and the record counts its angle
  // counterclockwise from east. A bearing of 90.0 therefore becomes 90° - 90° = 0.
  EXPECT_NEAR(position.m_bearing, 0, 1e-12) << "east";
  // The sentence's mode 3 is not passed on as it stands: it becomes solution type 5, and mode 1
  // becomes 1.
  EXPECT_EQ(position.GetSolutionType(), 5);
  // Fields are counted from 1 with "$PVTXR" as the first. Field 15 is then the third value behind
  // the bearing, here 3.
  EXPECT_DOUBLE_EQ(position.Extra(15), 3);

  // A receiver without a fix leaves its coordinates empty. That is a sound sentence: the record is
  // valid and says only that it has no position.
  ASSERT_EQ(ParsePositionSentence("$PVTXR,POS,1,0,120001.00,,,,,", position), rtkReceiverError::Ok);
  EXPECT_TRUE(position.IsValid());
  EXPECT_FALSE(position.HasPositionValues());
  EXPECT_EQ(position.GetSolutionType(), 1);

  // A hemisphere letter other than the known ones fails the sentence as a whole and leaves the
  // record invalid, which is stricter than the handling of a damaged number.
  EXPECT_EQ(ParsePositionSentence("$PVTXR,POS,3,9,120000.00,4530.0,X,01015.0,W,1", position),
            rtkReceiverError::BadReply);
  EXPECT_FALSE(position.IsValid());

  // A damaged coordinate leaves the whole position unset, and other damaged values their reset values.
  ASSERT_EQ(
      ParsePositionSentence("$PVTXR,POS,3,9,120000.00,4530.0000,S,01015.0000,W,101.5x,2.0,9o,1,2,x,4,5,6", position),
      rtkReceiverError::Ok);
  EXPECT_FALSE(position.HasPositionValues());
  EXPECT_EQ(position.m_latitude, kUnset);
  // The mode field still says 3, but without coordinates the solution type falls back to 1, so no
  // caller sees a precise solution that has no position.
  EXPECT_EQ(position.GetSolutionType(), 1);
  EXPECT_EQ(position.m_bearing, kUnset);
  EXPECT_EQ(position.Extra(15), kUnset);
}

TEST(MarkonRecordsTest, SatelliteSentencesKeepFortyAndNumberBySystem) {
  // The sentence names 45 satellites and does carry 45, so the cut to 40 comes from the parser's
  // limit and not from a short sentence.
  QString sentence = "$PVTXR,SAT,45";
  // One number from each numbering range; the expected values show the shifts. 33 becomes 120
  // (plus 87), 70 becomes 6 (minus 64), 100 becomes 4 (minus 96), 195 becomes 3 (minus 192), and
  // 170 lies in none of those ranges and stays a GPS number.
  const int numbers[] = {33, 70, 170, 100, 195};
  for (int index = 0; index < 45; ++index) {
    // Each satellite takes five fields: number, azimuth, elevation, signal and use. The first
    // signal is 120 and the others are -5, to reach past both ends of the signal's range.
    sentence += QStringLiteral(",%1,90,30,%2,%3").arg(numbers[index % 5]).arg(index == 0 ? 120 : -5).arg("U");
  }
  CMarkonSAT satellites;
  ASSERT_EQ(ParseSatelliteSentence(sentence, satellites), rtkReceiverError::Ok);
  ASSERT_EQ(satellites.m_satellites.size(), 40U);
  const auto& list = satellites.m_satellites;
  EXPECT_EQ(std::pair(list[0].m_number, list[0].m_system), std::pair(120, rtkSvSystem::Sbas));
  EXPECT_EQ(std::pair(list[1].m_number, list[1].m_system), std::pair(6, rtkSvSystem::Glonass));
  EXPECT_EQ(std::pair(list[2].m_number, list[2].m_system), std::pair(170, rtkSvSystem::Gps));
  EXPECT_EQ(std::pair(list[3].m_number, list[3].m_system), std::pair(4, rtkSvSystem::Galileo));
  EXPECT_EQ(std::pair(list[4].m_number, list[4].m_system), std::pair(3, rtkSvSystem::Qzss));
  // Signals are held to 0 through 100: 120 is cut to 100, and -5 is raised to 0.
  EXPECT_DOUBLE_EQ(list[0].m_signal, 100);
  EXPECT_DOUBLE_EQ(list[1].m_signal, 0);
  // The record holds the angle from the zenith, so an elevation of 30° is stored as 90° - 30° =
  // 60°.
  EXPECT_NEAR(list[0].m_zenithDistance, 60 * kDegree, 1e-12);
  EXPECT_TRUE(list[0].m_used);

  // A count of 0 is no error, yet the record is then not valid; the satellites of the sentence
  // before must not linger in it.
  EXPECT_EQ(ParseSatelliteSentence("$PVTXR,SAT,0", satellites), rtkReceiverError::Ok);
  EXPECT_FALSE(satellites.IsValid());
}

TEST(MarkonRecordsTest, TimeAndDifferentialSentences) {
  CMarkonZDA time;
  ASSERT_EQ(ParseTimeSentence("$GPZDA,120000.50,06,01,1980", time), rtkReceiverError::Ok);
  EXPECT_TRUE(time.IsValid());
  const CGpsTime gpsTime = time.GetGpsTime();
  // GPS time begins on 6 January 1980, so that date lies in week 0.
  EXPECT_EQ(gpsTime.GetWeek(), 0);
  // GetSeconds gives whole seconds, so the half second of 120000.50 does not show. UTC is turned
  // into GPS time by adding the offset: 43,200 plus the offset.
  EXPECT_EQ(gpsTime.GetSeconds(), 12U * 3600 + gpsTime.GetOffsetToUtc()) << "the first day of GPS time, at noon";
  // This parser takes the GP talker only. The refused sentence also makes the record invalid,
  // though it held a good time before.
  EXPECT_EQ(ParseTimeSentence("$GNZDA,120000.50,06,01,1980", time), rtkReceiverError::BadReply);
  EXPECT_FALSE(time.IsValid());

  CMarkonDDS differential;
  // The count is the third value behind DDS, here 7, and RT3 is the receiver's word for the RTCM 3
  // format.
  ASSERT_EQ(ParseDifferentialSentence("$PVTXR,DDS,1,X,7,Y,RT3,2,3", differential), rtkReceiverError::Ok);
  EXPECT_EQ(differential.m_differentialCount, 7);
  EXPECT_EQ(differential.GetCorrectionFormat(), CorrectionFormat::Rtcm30);
}

// Names must match to the letter, in case as well. The first two lines show that a name need not
// look like the model it stands for.
TEST(MarkonRecordsTest, ModelNamesAndDatumsCompareExactly) {
  EXPECT_EQ(MarkonModelNumberFromName("GPocket100"), TechnologyModel::GeoPocket100);
  EXPECT_EQ(MarkonModelNumberFromName("Markon100"), TechnologyModel::Markon200);
  EXPECT_EQ(MarkonModelNumberFromName("FLEXON500"), TechnologyModel::None);
  EXPECT_EQ(NvqDatumToShortText(26), "CGCS2000");
  // A number without a datum gives an empty text, and a text without a datum gives -1. Neither
  // falls back to some other datum.
  EXPECT_EQ(NvqDatumToShortText(27), "");
  EXPECT_EQ(NvqDatumFromShortText("ETRS89"), 16);
  EXPECT_EQ(NvqDatumFromShortText("etrs89"), -1);
}

// Fixture for a receiver that a test drives directly, with no library handle. The destructor
// closes the port while the board still exists, since members are destroyed only after its body
// has run.
class MarkonTest : public ReceiverLibraryTest {
 protected:
  // JoinMarkonModels comes before SetModel, so the model is set once more when the Markon models
  // are known to the program, although the constructor of the receiver was given it already.
  explicit MarkonTest(int model = kFlexon500Model, int port = kPort) : m_board(port), m_receiver("Rover", model) {
    JoinMarkonModels();
    m_receiver.SetModel(model);
    m_receiver.SetComPort(port);
  }
  // The result is dropped because a test may have closed the port itself or never opened it.
  ~MarkonTest() override { std::ignore = m_receiver.CloseCom(); }

  // Casting to a reference throws std::bad_cast when the model brought another technology, so the
  // test stops there and does not go on with a wrong object.
  [[nodiscard]] CMarkonTechnology& Technology() const {
    return dynamic_cast<CMarkonTechnology&>(*m_receiver.GetTechnology());
  }
  /// The commands sent since the last look, without their "$PVTXS," or "$PVTXQ,".
  QStringList TakeCommands() {
    QStringList bodies;
    // "$PVTXS," and "$PVTXQ," are both seven characters long, so one cut serves both:
    // "$PVTXS,RDP,ON" becomes "RDP,ON". Orders and queries look alike in the lists after that.
    for (const QString& command : m_board.Commands()) bodies.append(command.mid(7));
    // Emptying the log makes the next look start from here. Many tests call this only for that
    // effect and ignore the list.
    m_board.ClearCommands();
    return bodies;
  }
  /// Sends the sentences, then satellites of a count of their own, and waits until the receiver has taken those:
  /// it reads in order, so every sentence before them has been read.
  void SendAndWait(const QStringList& sentences) {
    for (const QString& sentence : sentences) m_board.Send(sentence);
    // The count grows by one with each call, so a list left from an earlier call cannot satisfy
    // the wait. The parser keeps at most 40 satellites, which limits a test to 40 calls.
    QString satellites = QStringLiteral("$PVTXR,SAT,%1").arg(++m_marker);
    for (int index = 0; index < m_marker; ++index) satellites += ",5,90,30,40,U";
    m_board.Send(satellites);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      CRtkParameterContainer value;
      // The size is compared as well as the success: success alone would also come from an older
      // list that is still fresh.
      return Technology().GetParameter(RtkParameters::Satellites, value) == rtkReceiverError::Ok &&
             value.Get<CRtkSvOutputData>()->m_satellites.size() == static_cast<std::size_t>(m_marker);
    }));
  }
  // GetReceiverInfo identifies the receiver and starts its outputs, which sends a row of commands.
  // They are thrown away here, so a test that calls Open sees only what its own steps send.
  void Open() {
    ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::Ok);
    std::ignore = TakeCommands();
  }

  // Declared before the receiver, so it is built first and destroyed last.
  MarkonBoard m_board;
  COrvalisPrecisionBrand m_receiver;
  // Satellite count of the last marker that SendAndWait sent; 0 means none yet.
  int m_marker = 0;
};

// Checks the commands of the first contact in full, and then that a second request repeats neither
// the identity query nor the start of the outputs.
TEST_F(MarkonTest, AFlexonIsIdentifiedAndStartsItsOutputsOnce) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  ASSERT_EQ(Technology().GetModelNumber(), TechnologyModel::Flexon500);
  CRtkReceiverInfo info;
  ASSERT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::Ok);
  EXPECT_EQ(info.m_serialNumber, "FX0123456");
  EXPECT_EQ(info.m_firmware, "S812");
  // The digits behind the letter of the firmware text: S812 gives 812, a number that can be
  // compared.
  EXPECT_EQ(Technology().FirmwareNumber(), 812);
  // The bits add up to 0x4F. They come from the options in the identity reply, whose words are
  // compared below.
  EXPECT_EQ(info.m_capabilities, 0x4 | 0x1 | 0x8 | 0x2 | 0x40);
  QStringList words;
  // Options are counted from 1, and a null pointer behind the last one ends the loop.
  for (int index = 1; const CRtkOptionPair* option = info.GetOption(index); ++index) words.append(option->m_value);
  EXPECT_EQ(words, QStringList({"RTK", "GLONASS", "FASTOUTPUT", "GALILEO"}));
  // The order matters: the receiver is identified and its port asked before anything is started,
  // and NME,ALL,B,OFF clears the old outputs before the new ones go on. Position, vector,
  // statistics and time come every 0.2 s, satellites only every 5 s.
  EXPECT_EQ(TakeCommands(), QStringList({"RID", "PRT", "CTS,B", "CTS,B,OFF", "BEEP,ON,5", "NPT,1,0", "GPS", "GLO",
                                         "SBA", "GAL", "NME,ALL,B,OFF", "NME,POS,B,ON,0.2", "NME,VEC,B,ON,0.2",
                                         "NME,GST,B,ON,0.2", "NME,ZDA,B,ON,0.2", "NME,SAT,B,ON,5"}))
      << "fast output at baud code 7; the Flexon 500 has no differential status";

  // The port is still asked each time, since the connection may have changed, but a repeated RID
  // or NME command here would mean that the state kept from the first call was lost.
  ASSERT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::Ok);
  EXPECT_EQ(TakeCommands(), QStringList({"PRT"})) << "the identity is fresh and the outputs run";

  QString name;
  TechnologyModel model = TechnologyModel::None;
  int capabilities = 0;
  ASSERT_EQ(Technology().Identify(name, model, capabilities), rtkReceiverError::Ok);
  // The name that Identify gives is the serial number, not the name of the model.
  EXPECT_EQ(name, "FX0123456");
  EXPECT_EQ(model, TechnologyModel::Flexon500);
}

// A port speed code that no speed has is not taken for a fast one: the receiver streams at its usual rate, where a
// code of 70 had it stream five times a second over whatever line it had.
TEST_F(MarkonTest, APortSpeedCodeThatNoSpeedHasGivesTheUsualOutputRate) {
  struct Case {
    const char* reply;
    const char* period;
  };
  // Only the exact code 7 counts as fast. 70 would pass a test for "7 or more", and 7x and -7
  // would pass a reader that stops at, or ignores, what is no digit.
  for (const Case test : {Case{"$PVTXR,PRT,B,7", "0.2"}, Case{"$PVTXR,PRT,B,70", "0.5"}, Case{"$PVTXR,PRT,B,7x", "0.5"},
                          Case{"$PVTXR,PRT,B,-7", "0.5"}}) {
    SCOPED_TRACE(test.reply);
    // Outputs are started once for each opened port, so each reply needs a new connection. In the
    // first round nothing is open yet, which is why the result is ignored.
    std::ignore = m_receiver.CloseCom();
    m_board.SetReply("PRT", test.reply);
    ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::Ok);
    EXPECT_TRUE(TakeCommands().contains(QStringLiteral("NME,POS,B,ON,%1").arg(test.period)));
  }
}

TEST_F(MarkonTest, AnIdentityWithoutOptionsCannotBeRead) {
  // The options field, between the firmware S812 and the 0 behind it, is empty, while everything
  // around it is sound.
  m_board.SetReply("RID", "$PVTXR,RID,FLEXON500,0,S812,,0,FX0123456");
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  EXPECT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::BadReply);
  // After a failed identity the receiver claims nothing: no feature and an empty capability mask,
  // not the model's usual ones.
  EXPECT_FALSE(Technology().HasFeature(TechnologyFeature::FirstSwitch));
  EXPECT_EQ(Technology().GetCapabilityMask(), 0U);
}

TEST_F(MarkonTest, CommandsAreAcknowledgedRefusedOrLeftUnanswered) {
  Open();
  // The refusal is for this very command, so RDP,OFF is still acknowledged and shows the
  // difference between the two results.
  m_board.Refuse("RDP,ON");
  EXPECT_EQ(Technology().SetInternalRadioPower(true), rtkReceiverError::CommandRefused);
  EXPECT_EQ(Technology().SetInternalRadioPower(false), rtkReceiverError::Ok);
  // Port 3 returns Ok without a command, while port 0 is sent as A. The list below therefore holds
  // three commands for four calls.
  EXPECT_EQ(Technology().SetGgaOutput(3, true), rtkReceiverError::Ok);
  EXPECT_EQ(Technology().SetGgaOutput(0, true), rtkReceiverError::Ok);
  EXPECT_EQ(TakeCommands(), QStringList({"RDP,ON", "RDP,OFF", "NME,GGA,A,ON,10"})) << "port D is left alone";

  m_board.SetReply("PRT", "$PVTXR,XYZ");
  // Starts at 0, a real port number, so that the -1 expected below can only have been written by
  // the failed call.
  int port = 0;
  EXPECT_EQ(Technology().GetConnectedPort(port), rtkReceiverError::NoFreshData) << "another reply is passed over";
  EXPECT_EQ(port, -1);

  int baud = 4800;
  int parity = 0;
  // 4800 is refused for port 0, yet port 2 takes the same call with Ok and sends nothing; the list
  // below has only the command for 38400, which goes out as code 7.
  EXPECT_EQ(Technology().SetPortBaudRate(0, baud, parity), rtkReceiverError::NotSupported);
  EXPECT_EQ(Technology().SetPortBaudRate(2, baud, parity), rtkReceiverError::Ok);
  baud = 38400;
  EXPECT_EQ(Technology().SetPortBaudRate(0, baud, parity), rtkReceiverError::Ok);
  // The comma in the filter leaves out the bare PRT, the query for the connected port, and keeps
  // only the orders that set a speed.
  EXPECT_EQ(TakeCommands().filter("PRT,"), QStringList({"PRT,A,7"}));

  QString reply;
  // Modem commands are passed whole, with their start. An order needs only its acknowledgement,
  // while a query hands back the receiver's sentence in reply.
  EXPECT_EQ(Technology().SendModemCommand("$PVTXS,NTR,MTP,OFF", reply), rtkReceiverError::Ok);
  m_board.SetReply("NTR,STA", "$PVTXR,NTR,STA,1");
  EXPECT_EQ(Technology().SendModemCommand("$PVTXQ,NTR,STA", reply), rtkReceiverError::Ok);
  EXPECT_EQ(reply, "$PVTXR,NTR,STA,1");
}

/// Waits, for two real seconds at most, for the parameter to have a value or none.
bool WaitForParameter(CMarkonTechnology& technology, RtkParameters key, bool present) {
  // Uses the steady clock and not platform::Clock, so the limit holds whatever the program's own
  // clock is doing.
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (std::chrono::steady_clock::now() < end) {
    CRtkParameterContainer value;
    // Comparing the success with present lets one loop wait for a value to appear or to vanish. On
    // a timeout the result is false, which tests also use to show that a value never came.
    if ((technology.GetParameter(key, value) == rtkReceiverError::Ok) == present) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST_F(MarkonTest, StreamedSentencesGiveTheReceiversValuesWhileTheyAreFresh) {
  Open();
  // Atomic, because the notice may be given on another thread while this one waits.
  std::atomic<int> completed = 0;
  Technology().SetNotifier([&](TechnologyNotice notice) {
    if (notice == TechnologyNotice::SolutionComplete) ++completed;
  });
  // The 12.0 behind the height is the age of the corrections in seconds. It is large on purpose:
  // the receiver must then say that it is not receiving corrections and give no age.
  m_board.Send("$PVTXR,POS,3,9,120000.00,4530.0000,N,01015.0000,E,101.5,12.0,0,1,2,3,4,5,6");
  m_board.Send("$PVTXR,VEC,0,0,120000.00,1.0,2.0,3.0,0.1,0.2,0.3,0.5,0.5,0.5");
  m_board.Send("$GPGST,120000.00,0.6,1,1,0,0.03,0.04,0.05");
  m_board.Send(WithChecksum("$GPZDA,120000.00,06,01,2025"));
  // Satellites are sent last and waited for first. The receiver reads in order, so once they are
  // there the whole epoch has been taken.
  m_board.Send("$PVTXR,SAT,2,5,90,30,40,U,70,180,45,35,-");
  ASSERT_TRUE(WaitForParameter(Technology(), RtkParameters::SatellitesTracked, true));
  // Position, vector and statistics carry the same time, 120000.00, and together complete one
  // solution, not one for each sentence.
  EXPECT_EQ(completed, 1);

  CRtkParameterContainer value;
  ASSERT_EQ(Technology().GetParameter(RtkParameters::Position, value), rtkReceiverError::Ok);
  EXPECT_NEAR(value.Get<CRtkPosition>()->GetLatLngHt().latitude, 45.5 * kDegree, 1e-12);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::SolutionType, value), rtkReceiverError::Ok);
  EXPECT_EQ(*value.Get<int>(), 5);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::HorizontalPrecision, value), rtkReceiverError::Ok);
  // The horizontal precision joins the latitude and longitude deviations: sqrt(0.03² + 0.04²) =
  // 0.05.
  EXPECT_DOUBLE_EQ(*value.Get<double>(), 0.05);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::Baseline, value), rtkReceiverError::Ok);
  // The fourth term is the correlation times the two deviations it links: 0.5 * 0.1 * 0.2 = 0.01.
  EXPECT_NEAR(value.Get<CBaseLineRecord>()->m_covariance[3], 0.5 * 0.1 * 0.2, 1e-12);
  // The residual 0.6 of the statistics sentence over the 3 in field 15 of the position sentence
  // gives 0.2.
  EXPECT_NEAR(value.Get<CBaseLineRecord>()->m_varianceFactor, 0.6 / 3, 1e-12);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::Satellites, value), rtkReceiverError::Ok);
  EXPECT_EQ(value.Get<CRtkSvOutputData>()->m_satellites.size(), 2U);
  // The 9 is the count in the position sentence. The satellite sentence lists two and marks one as
  // used, so counting the list would give 1.
  EXPECT_EQ(value.Get<CRtkSvOutputData>()->m_satellitesUsed, 9);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::ReceivingCorrections, value), rtkReceiverError::Ok);
  EXPECT_FALSE(*value.Get<bool>()) << "corrections 12 s old are not current";
  EXPECT_NE(Technology().GetParameter(RtkParameters::CorrectionAge, value), rtkReceiverError::Ok);
  // Keys that this receiver has no value for must fail and not hand back an empty or older value.
  for (const int absent : {4, 14, 20, 21, 33, 34, 39}) {
    EXPECT_NE(Technology().GetParameter(static_cast<RtkParameters>(absent), value), rtkReceiverError::Ok) << absent;
  }

  // Statistics for 120001.00 have no position or vector of their own time. They neither complete a
  // solution nor keep the old position alive.
  m_board.Send("$GNGST,120001.00,0.6,1,1,0,0.03,0.04,0.05");
  EXPECT_TRUE(WaitForParameter(Technology(), RtkParameters::Position, false)) << "gone a second after the last";
  EXPECT_EQ(completed, 1) << "statistics of another epoch complete nothing";
}

// A satellite sentence cut short of the satellites it counts lists none, where it listed every satellite it never
// named as satellite -1; an azimuth beyond the circle is none, where 400 degrees drew the satellite at 40.
TEST_F(MarkonTest, ASatelliteSentenceCutShortListsNoSatellitesAndAnAzimuthBeyondTheCircleIsNone) {
  Open();
  // Gives a copy of the list, or nothing when the receiver has none, so the waits below can tell
  // "no list" from "an empty list".
  const auto satellites = [&]() -> std::optional<CRtkSvOutputData> {
    CRtkParameterContainer value;
    if (Technology().GetParameter(RtkParameters::Satellites, value) != rtkReceiverError::Ok) return std::nullopt;
    return *value.Get<CRtkSvOutputData>();
  };
  // Three kinds of cut: one satellite where twelve are counted, a second satellite without its
  // last field, and a satellite with nothing but its number.
  for (const char* cut : {"$PVTXR,SAT,12,5,90,30,40,U", "$PVTXR,SAT,2,5,90,30,40,U,70,180,45", "$PVTXR,SAT,3,5"}) {
    // A whole sentence comes first, so that there is a list which the cut one can take away.
    // Satellite 7 is in none of the cut sentences, which tells this list from any other.
    m_board.Send("$PVTXR,SAT,1,7,90,30,40,U");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      const std::optional<CRtkSvOutputData> list = satellites();
      return list && list->m_satellites.size() == 1 && list->m_satellites[0].m_number == 7;
    })) << cut;
    m_board.Send(cut);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !satellites(); })) << cut;
  }
  // Three satellites are listed, and only their azimuths differ in soundness: 400 and -10 lie
  // outside the circle, 360 is its end and still counts.
  m_board.Send("$PVTXR,SAT,3,5,400,30,40,U,6,-10,45,35,-,8,360,45,35,-");
  std::optional<CRtkSvOutputData> list;
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
    list = satellites();
    return list && list->m_satellites.size() == 3;
  }));
  EXPECT_FALSE(platform::IsSet(list->m_satellites[0].m_direction)) << "400 degrees";
  EXPECT_FALSE(platform::IsSet(list->m_satellites[1].m_direction)) << "-10 degrees";
  // Directions are stored counterclockwise from east, like the bearing of a position, so north is
  // a quarter turn, pi / 2.
  EXPECT_NEAR(list->m_satellites[2].m_direction, std::numbers::pi / 2, 1e-12) << "360 degrees is north";
}

// A sentence without a checksum that is cut short runs on into the next one's "$": it is dropped there, and the next
// is read whole, where the two were read as one and the next one's fields taken for the cut one's: its statistics
// gave deviations of 1 m across and 0 m in height, and its satellites one numbered "$PVTXR" 2° high.
TEST_F(MarkonTest, ASentenceCutShortIsNotReadOnIntoTheNext) {
  Open();
  // The first statistics sentence breaks off behind 0.6 and runs straight into the whole one. Only
  // the whole one may count: sqrt(0.03² + 0.04²) = 0.05 across, and its last field, 0.05, in
  // height.
  SendAndWait({"$PVTXR,POS,3,9,120000.00,4530.0000,S,01015.0000,W,101.5,2.0,90.0,1,2,3,4,5,6",
               "$PVTXR,VEC,0,0,120000.00,1.0,2.0,3.0,0.1,0.2,0.3,0.5,0.5,0.5",
               "$GPGST,120000.00,0.6,$GPGST,120000.00,0.6,1,1,0,0.03,0.04,0.05",
               WithChecksum("$GPZDA,120000.00,06,01,2025")});
  CRtkPositionOutputData position;
  ASSERT_EQ(m_receiver.ReturnGpsPosition(position), rtkReceiverError::Ok);
  EXPECT_DOUBLE_EQ(position.m_horizontalPrecision, 0.05);
  EXPECT_DOUBLE_EQ(position.m_verticalPrecision, 0.05);

  m_board.Send("$PVTXR,SAT,2,5,90,30,40,U,$PVTXR,SAT,3,7,90,30,40,U,8,180,45,35,U,9,270,10,20,-");
  CRtkParameterContainer value;
  // Waits for a count other than the marker's, which is 1 here. The next sentence would bring 3,
  // and the numbers compared below show whose satellites they are.
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
    return Technology().GetParameter(RtkParameters::Satellites, value) == rtkReceiverError::Ok &&
           value.Get<CRtkSvOutputData>()->m_satellites.size() != static_cast<std::size_t>(m_marker);
  }));
  std::vector<int> numbers;
  for (const CSvInfo& satellite : value.Get<CRtkSvOutputData>()->m_satellites) numbers.push_back(satellite.m_number);
  EXPECT_EQ(numbers, (std::vector{7, 8, 9}));
}

TEST_F(MarkonTest, APositionSentenceWithADamagedCoordinateGivesTheProgramNoPosition) {
  Open();
  // Sends one complete epoch around the given position sentence and returns what the program would
  // see. The other sentences are sound, so a missing position can only come from the one under
  // test.
  const auto positionAfter = [&](const QString& sentence) {
    SCOPED_TRACE(sentence.toStdString());
    SendAndWait({sentence, "$PVTXR,VEC,0,0,120000.00,1.0,2.0,3.0,0.1,0.2,0.3,0.5,0.5,0.5",
                 "$GPGST,120000.00,0.6,1,1,0,0.03,0.04,0.05", WithChecksum("$GPZDA,120000.00,06,01,2025")});
    CRtkPositionOutputData position;
    // The result is stored in the output's own error field, so the caller gets the return value
    // and the position in one object.
    position.m_error = m_receiver.ReturnGpsPosition(position);
    return position;
  };
  // Latitude, longitude and height are all 0, which is a real place. Code that took 0 for "not
  // set" would fail here.
  const QString whole = "$PVTXR,POS,3,9,120000.00,0000.0000,N,00000.0000,E,0.0,2.0,90.0,1,2,3,4,5,6";
  CRtkPositionOutputData position = positionAfter(whole);
  ASSERT_EQ(position.m_error, rtkReceiverError::Ok);
  EXPECT_TRUE(position.HasValidPosition()) << "on the equator, the prime meridian and the ellipsoid";

  // Each sentence differs from the whole one in a single field: letters or nothing in a number,
  // nan, minutes of 60 or more, degrees beyond 90 or 180, and a mode with a letter behind it.
  for (const char* damaged : {
           "$PVTXR,POS,3,9,120000.00,0000.0000,N,0000x.0000,E,0.0,2.0,90.0,1,2,3,4,5,6",   // longitude
           "$PVTXR,POS,3,9,120000.00,0000.0000,N,,E,0.0,2.0,90.0,1,2,3,4,5,6",             //
           "$PVTXR,POS,3,9,120000.00,0000.0000,N,00000.0000,E,0.0x,2.0,90.0,1,2,3,4,5,6",  // height
           "$PVTXR,POS,3,9,120000.00,0000.0000,N,00000.0000,E,,2.0,90.0,1,2,3,4,5,6",      //
           "$PVTXR,POS,3,9,120000.00,0000.0000,N,00000.0000,E,nan,2.0,90.0,1,2,3,4,5,6",   //
           "$PVTXR,POS,3,9,120000.00,4575.0000,N,00000.0000,E,0.0,2.0,90.0,1,2,3,4,5,6",   // 75 minutes
           "$PVTXR,POS,3,9,120000.00,9930.0000,N,00000.0000,E,0.0,2.0,90.0,1,2,3,4,5,6",   // 99.5°
           "$PVTXR,POS,3,9,120000.00,0000.0000,N,18030.0000,E,0.0,2.0,90.0,1,2,3,4,5,6",   // 180.5°
           "$PVTXR,POS,3x,9,120000.00,0000.0000,N,00000.0000,E,0.0,2.0,90.0,1,2,3,4,5,6",  // mode
       }) {
    position = positionAfter(damaged);
    // Either outcome is accepted, an error or an output without a valid position; what must not
    // come is a valid one made from the fields that are left.
    EXPECT_FALSE(position.m_error == rtkReceiverError::Ok && position.HasValidPosition()) << damaged;
    // The whole sentence is sent again after each damaged one, so the next round starts with a
    // position that the damaged sentence has to take away.
    ASSERT_TRUE(positionAfter(whole).HasValidPosition());
  }
}

// Values that a board cannot measure reach the program as none: a rover off the earth is no position, and a
// dilution or precision below 0, which would pass every limit of a survey and be stored with the point, is no value.
TEST_F(MarkonTest, ARoverOffTheEarthAndDilutionsOrPrecisionsBelowNothingAreNoValues) {
  Open();
  // The vector and the time stay the same in each case, so a difference in the output comes from
  // the position or from the statistics.
  const auto epoch = [&](const QString& position, const QString& statistics) {
    SendAndWait({position, "$PVTXR,VEC,0,0,120000.00,1.0,2.0,3.0,0.1,0.2,0.3,0.5,0.5,0.5", statistics,
                 WithChecksum("$GPZDA,120000.00,06,01,2025")});
    CRtkPositionOutputData output;
    output.m_error = m_receiver.ReturnGpsPosition(output);
    return output;
  };
  const auto position = [](QStringView height, QStringView dilutions) {
    // Places the height, and the three dilutions as fields 15 to 17. The first of them is the PDOP
    // that is compared below.
    return u"$PVTXR,POS,3,9,120000.00,4530.0000,N,01015.0000,E,%1,2.0,0,1,2,%2,6"_s.arg(height, dilutions);
  };
  const QString statistics = "$GPGST,120000.00,0.6,1,1,0,0.03,0.04,0.05";
  struct Case {
    const char* name;
    QString position;
    QString statistics;
    bool hasPosition;
    double pdop;
    double verticalPrecision;
    // Most cases leave the horizontal precision alone, so sqrt(0.03² + 0.04²) = 0.05 is the
    // default and only the exceptions state another value.
    double horizontalPrecision = 0.05;
  };
  // A bad value takes away only what rests on it. The height of -7,000,000 m, deeper than the
  // earth's centre, removes the position but leaves the PDOP at 3; a bad latitude deviation
  // removes the horizontal precision but leaves the vertical at 0.05.
  const std::vector<Case> cases{
      {"whole", position(u"101.5", u"3,4,5"), statistics, true, 3, 0.05},
      {"a height of 1e300 m", position(u"1e300", u"3,4,5"), statistics, false, 3, 0.05},
      {"a height inside the earth", position(u"-7000000", u"3,4,5"), statistics, false, 3, 0.05},
      {"dilutions below 0", position(u"101.5", u"-1.5,-4,-5"), statistics, true, kUnset, 0.05},
      {"dilutions of 0", position(u"101.5", u"0,0,0"), statistics, true, kUnset, 0.05},
      {"deviations below 0", position(u"101.5", u"3,4,5"), "$GPGST,120000.00,0.6,1,1,0,-0.03,-0.04,-0.05", true, 3,
       kUnset, kUnset},
      // Where the plan's precision took the square of a deviation below 0, or of none, for a measured one.
      {"a latitude deviation below 0", position(u"101.5", u"3,4,5"), "$GPGST,120000.00,0.6,1,1,0,-0.03,0.04,0.05", true,
       3, 0.05, kUnset},
      {"no longitude deviation", position(u"101.5", u"3,4,5"), "$GPGST,120000.00,0.6,1,1,0,0.03,,0.05", true, 3, 0.05,
       kUnset},
  };
  for (const Case& test : cases) {
    const CRtkPositionOutputData output = epoch(test.position, test.statistics);
    // Even a case without a usable position returns Ok: the epoch was received, and the parts of
    // it that are no values are marked one by one.
    ASSERT_EQ(output.m_error, rtkReceiverError::Ok) << test.name;
    EXPECT_EQ(output.HasValidPosition(), test.hasPosition) << test.name;
    EXPECT_EQ(output.m_pdop, test.pdop) << test.name;
    EXPECT_EQ(output.m_verticalPrecision, test.verticalPrecision) << test.name;
    EXPECT_NEAR(output.m_horizontalPrecision, test.horizontalPrecision, 1e-12) << test.name;
    // All the dilutions are damaged together, so where the PDOP is unset the HDOP must be unset as
    // well.
    if (test.pdop == kUnset) EXPECT_EQ(output.m_hdop, kUnset) << test.name;
    if (test.hasPosition) EXPECT_NEAR(output.m_position.latitude, 45.5 * kDegree, 1e-12) << test.name;
  }
}

// The vector's scalar is the residual over the dilution of field 15; where either is no value it stays one.
TEST_F(MarkonTest, AVectorsScalarThatWouldDivideByNothingOrBeNegativeStaysOne) {
  Open();
  const auto scalar = [&](QStringView dilution, const QString& statistics) {
    // Field 15, which the given dilution fills, is the divisor of the scalar. The rest of the
    // sentence is sound in each call.
    QStringList sentences{u"$PVTXR,POS,3,9,120000.00,4530.0000,N,01015.0000,E,101.5,2.0,0,1,2,%1,4,5,6"_s.arg(dilution),
                          "$PVTXR,VEC,0,0,120000.00,1.0,2.0,3.0,0.1,0.2,0.3,0.5,0.5,0.5"};
    // An empty text sends no statistics at all, which is not the same as sending a damaged
    // sentence.
    if (!statistics.isEmpty()) sentences.append(statistics);
    SendAndWait(sentences);
    CRtkParameterContainer value;
    EXPECT_EQ(Technology().GetParameter(RtkParameters::Baseline, value), rtkReceiverError::Ok);
    // A missing record gives kUnset, which equals none of the expected scalars, so the check fails
    // and no null pointer is followed.
    return value.Get<CBaseLineRecord>() ? value.Get<CBaseLineRecord>()->m_varianceFactor : kUnset;
  };
  const QString statistics = "$GPGST,120000.00,0.6,1,1,0,0.03,0.04,0.05";
  // Has to be the first call: the later ones send statistics, and after them the receiver would no
  // longer be without any.
  EXPECT_EQ(scalar(u"3", ""), 1) << "before any statistics";
  EXPECT_NEAR(scalar(u"3", statistics), 0.2, 1e-12);
  EXPECT_EQ(scalar(u"0", statistics), 1) << "a dilution of 0";
  EXPECT_EQ(scalar(u"-1.5", statistics), 1) << "a dilution below 0";
  // -0.6 / 3 would be -0.2, and a negative factor would turn variances negative; the scalar stays
  // 1.
  EXPECT_EQ(scalar(u"3", "$GPGST,120000.00,-0.6,1,1,0,0.03,0.04,0.05"), 1) << "a residual below 0";
}

// A relay's length that disagrees with the length of the frame it holds is no payload: waited for, it took the
// sentences behind it as its bytes, and the epoch's position was lost.
// Each term of the vector's covariance comes from the deviations and the correlation it needs, or is none.
TEST_F(MarkonTest, AVectorsCovarianceHasNoTermFromADeviationOrCorrelationThatIsNone) {
  Open();
  // Sends a sound position with the vector under test and reads the six covariance terms back.
  const auto covariance = [&](const QString& vector) {
    SendAndWait({"$PVTXR,POS,3,9,120000.00,4530.0000,N,01015.0000,E,101.5,2.0,0,1,2,3,4,5,6", vector});
    CRtkParameterContainer value;
    EXPECT_EQ(Technology().GetParameter(RtkParameters::Baseline, value), rtkReceiverError::Ok) << vector.toStdString();
    return value.Get<CBaseLineRecord>() ? value.Get<CBaseLineRecord>()->m_covariance
                                        : CBaseLineRecord::kUnsetCovariance;
  };
  using Terms = std::array<double, 6>;
  const QString head = "$PVTXR,VEC,0,0,120000.00,1.0,2.0,3.0";
  // The terms are the three variances and then the pairs first-second, first-third and
  // second-third. From 0.1, 0.2 and 0.3 with correlations of 0.5 come 0.01, 0.04 and 0.09, then
  // 0.5 * 0.1 * 0.2 = 0.01, 0.5 * 0.1 * 0.3 = 0.015 and 0.5 * 0.2 * 0.3 = 0.03. A negative first
  // deviation removes the three terms that use it, and a correlation beyond 1 or -1 removes only
  // its own.
  const std::pair<QString, Terms> cases[] = {
      {head + ",0.1,0.2,0.3,0.5,0.5,0.5", {0.01, 0.04, 0.09, 0.01, 0.015, 0.03}},
      {head, CBaseLineRecord::kUnsetCovariance},
      {head + ",-0.1,0.2,0.3,0.5,0.5,0.5", {kUnset, 0.04, 0.09, kUnset, kUnset, 0.03}},
      {head + ",0.1,0.2,0.3,5,-1.5,0.5", {0.01, 0.04, 0.09, kUnset, kUnset, 0.03}},
  };
  for (const auto& [vector, terms] : cases) {
    const Terms got = covariance(vector);
    for (std::size_t term = 0; term < terms.size(); ++term) {
      EXPECT_NEAR(got[term], terms[term], 1e-12) << vector.toStdString() << " term " << term;
    }
  }
}

TEST_F(MarkonTest, ARelayWhoseLengthDisagreesWithItsFrameTakesNoSentenceBehindIt) {
  Open();
  // The frame itself is sound, with its true length and CRC, so the length told in front of it is
  // the only thing wrong.
  const std::vector<std::uint8_t> bytes = Parameters(kHelmertMessage).Bytes();
  const QByteArray frame = Rtcm3Frame(QByteArray(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes)));
  const QString position = "$PVTXR,POS,3,9,120000.00,4530.0000,N,01015.0000,E,101.5,2.0,0,1,2,3,4,5,6";
  // The first length reaches over the position sentence behind the frame; the second stops three
  // bytes early, which leaves out the frame's CRC.
  for (const qsizetype told : {frame.size() + position.size() + 4, frame.size() - 3}) {
    // The length goes out as two bytes, high byte first, as the framer reads it.
    const char length[] = {static_cast<char>(told >> 8), static_cast<char>(told & 0xFF)};
    // Latin-1 maps each byte to one character, so binary bytes pass through a QString unchanged.
    // UTF-8 would alter those from 0x80 up.
    SendAndWait({QString::fromLatin1("$PVTXR,VST," + QByteArray(length, 2) + frame), position,
                 WithChecksum("$GPZDA,120000.00,06,01,2025")});
    CRtkPositionOutputData output;
    output.m_error = m_receiver.ReturnGpsPosition(output);
    EXPECT_TRUE(output.HasValidPosition()) << told;
  }
}

// A time of day or a date that is none gives no time, where it was taken as midnight or as the start of GPS time;
// a time with a tenth of a second is its time of day, where anything but hundredths was midnight.
TEST_F(MarkonTest, ATimeSentenceGivesItsTimeOfDayOrNoTime) {
  Open();
  // Sends a time sentence with a valid checksum, so what is judged is the time and the date and
  // not the transfer.
  const auto gpsTime = [&](const QString& time, const QString& date) -> std::optional<CGpsTime> {
    SendAndWait({WithChecksum(u"$GPZDA,%1,%2"_s.arg(time, date))});
    CRtkParameterContainer value;
    if (Technology().GetParameter(RtkParameters::GpsTime, value) != rtkReceiverError::Ok) return std::nullopt;
    return *value.Get<CGpsTime>();
  };
  const std::optional<CGpsTime> noon = gpsTime("120000.00", "06,01,2025");
  ASSERT_TRUE(noon);
  // The remainder by a day removes the days since the week began. What is left is noon, 43,200 s,
  // plus the offset from UTC to GPS time.
  EXPECT_EQ(noon->GetSeconds() % (24 * 3600), 12U * 3600 + noon->GetOffsetToUtc()) << "a Monday at noon";
  // The fraction may be shorter or absent. Both spellings mean the same noon, so the week and the
  // seconds must equal those of the full form.
  for (const char* time : {"120000.0", "120000"}) {
    const std::optional<CGpsTime> same = gpsTime(time, "06,01,2025");
    ASSERT_TRUE(same) << time;
    EXPECT_EQ(same->GetSeconds(), noon->GetSeconds()) << time;
    EXPECT_EQ(same->GetWeek(), noon->GetWeek()) << time;
  }
  // A letter in the minutes, 75 minutes, hour 25, a digit missing, a letter in the fraction, 31
  // February and day 0. The last two show that the date is checked against the calendar.
  const std::pair<const char*, const char*> none[] = {
      {"1200x0.00", "06,01,2025"}, {"127500.00", "06,01,2025"}, {"250000.00", "06,01,2025"}, {"12000.00", "06,01,2025"},
      {"120000.0x", "06,01,2025"}, {"120000.00", "31,02,2025"}, {"120000.00", "00,01,2025"},
  };
  for (const auto& [time, date] : none) EXPECT_FALSE(gpsTime(time, date)) << time << " " << date;
}

// Follows one receiver from no role to rover and then to base. Corrections may be sent to it only
// in the middle stage.
TEST_F(MarkonTest, ARoverTakesCorrectionsAndABaseSendsItsMessages) {
  Open();
  CCorrectionDataBlock block;
  // Three bytes of data, of which only the first is set here; the relay expected further down
  // holds d3 00 00.
  block.m_count = 3;
  block.m_data[0] = 0xD3;
  EXPECT_EQ(Technology().SendCorrectionData(block), rtkReceiverError::Failed) << "not a rover yet";

  CRtkInputData input;
  input.m_elevationCutoffDegrees = 10;
  EXPECT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Failed)
      << "an antenna without a measured height";
  // Empties the log after the failed attempt, so the list below holds the commands of the
  // successful set-up alone.
  std::ignore = TakeCommands();
  input.m_collectionAntenna.m_measuredHeight = 1.5;
  EXPECT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  // The values of the input show up in the list: the cutoff of 10 in PEM and ELM, the measured
  // height of 1.5 in ANT. CPD,MOD,ROV turns the receiver into a rover only after its satellites,
  // base and antenna have been set.
  EXPECT_EQ(TakeCommands(),
            QStringList({"CPD,AFP,99.0", "CPD,RST", "DYN,8", "CPD,FST,ON", "PEM,10", "ELM,10", "GNS,CFG,4", "GPS,ON",
                         "GLO,ON", "SBA,OFF", "GAL,OFF", "CPD,VRS,0", "ANP,OWN,Unknown Broadcast",
                         "ANT,0.0000,0.0000,1.5000,0.0,0.0", "ANR,OFF", "CPD,MOD,ROV", "MEM,0", "RCP,REF,,0"}));
  EXPECT_EQ(Technology().SendCorrectionData(block), rtkReceiverError::Ok);
  // The same relay form that the receiver uses towards the program: the length 0003 high byte
  // first, then the three bytes, then a line break.
  EXPECT_TRUE(m_board.WaitFor(QByteArray("$PVTXR,VST,") + QByteArray::fromHex("0003d30000") + "\r\n"));

  // GPS alone leaves GLONASS out, so the base's message list below has 1004 for GPS observations
  // and no GLONASS counterpart.
  ASSERT_EQ(Technology().SetSvTracking(CMarkonTechnology::kGpsBit), rtkReceiverError::Ok);
  std::ignore = TakeCommands();
  // Ports are counted from 0 as A, so 2 is C. It shows in BAS,C,RT3, the port on which the base
  // sends its messages.
  Technology().SetModemPort(2);
  input.m_stationIndex = -1;
  input.m_baseAntenna.m_measuredHeight = 2;
  // South and west are negative radians here and turn into degrees and minutes with a letter:
  // -45.5° goes out as 4530.0000000,S and -10.25° as 1015.0000000,W.
  input.m_basePosition = {-45.5 * kDegree, -10.25 * kDegree, 100};
  // The format is refused late: the steps up to the position have already gone out when the call
  // returns NotSupported. No station or message command may follow them.
  EXPECT_EQ(Technology().SetupBase(CorrectionFormat::QtrX, input), rtkReceiverError::NotSupported);
  QStringList commands = TakeCommands();
  EXPECT_EQ(commands.filter("STI"), QStringList());
  EXPECT_EQ(commands.last(), "POS,4530.0000000,S,1015.0000000,W,100.0000") << "the last step before the messages";

  EXPECT_EQ(Technology().SetupBase(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  commands = TakeCommands();
  const qsizetype messages = commands.indexOf("RTC,TYP,1000");
  // indexOf gives -1 when the command is missing. Stopping here keeps mid() from comparing a list
  // that begins in the wrong place.
  ASSERT_GT(messages, 0);
  EXPECT_EQ(commands.mid(messages), QStringList({"RTC,TYP,1000", "RTC,TYP,1004,1", "RTC,TYP,1006,11", "RTC,TYP,1033,13",
                                                 "STI,1", "CPD,MOD,BAS,1", "BAS,C,RT3", "MEM,0"}))
      << "without GLONASS";
  EXPECT_EQ(Technology().GetSetupState(), CMarkonTechnology::SetupState::Base);
  // The base role ends the right to pass corrections in, just as the missing role did at the
  // start.
  EXPECT_EQ(Technology().SendCorrectionData(block), rtkReceiverError::Failed);
}

TEST_F(MarkonTest, ADatumMessageIsTakenOnlyWholeAsItsFrameChecksItAndWithTheNamesAndPlacesOfADatum) {
  Open();
  std::atomic<int> datums = 0;
  // Counts the accepted datums. Many are sent below and one is good, so the final count tells
  // whether a bad one slipped through.
  Technology().SetNotifier([&](TechnologyNotice notice) {
    if (notice == TechnologyNotice::DatumParameters) ++datums;
  });
  // Tells the frame's actual size, so the relay is consistent and each refusal has to come from
  // the frame or its message.
  const auto relay = [&](const QByteArray& frame) {
    const char length[] = {static_cast<char>(frame.size() >> 8), static_cast<char>(frame.size() & 0xFF)};
    m_board.Send(QString::fromLatin1("$PVTXR,VST," + QByteArray(length, 2) + frame));
  };
  const auto message = [](const BitWriter& parameters) {
    const std::vector<std::uint8_t> bytes = parameters.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  };
  // A message that is sound except for the names or the rotation point under test.
  const auto molodenski = [&](Names names, RotationPoint point) {
    return Rtcm3Frame(message(Parameters(kMolodenskiBadekasMessage, 0, 1, {}, 1000, {}, names, point)));
  };
  const QByteArray helmert = message(Parameters(kHelmertMessage));

  // Read on into the CRC, a message a byte short would have its last fields from the CRC's bits.
  relay(Rtcm3Frame(helmert.chopped(1)));
  // Here the CRC belongs to the undamaged message and one flipped bit breaks it. In the relay
  // above, the message was shortened before it was framed, so its CRC held and only its length was
  // wrong.
  QByteArray damaged = Rtcm3Frame(helmert);
  damaged[20] = static_cast<char>(damaged[20] ^ 0x10);
  relay(damaged);
  // Cut after framing: the relay's length agrees with the bytes sent, but the frame's last CRC
  // byte is missing.
  relay(Rtcm3Frame(helmert).chopped(1));
  // The names are the datum's on the screens and in the job, and the target's names the transformation's file.
  relay(molodenski({"SRC", "LO\x1b[2JCL"}, {}));
  // Control characters of several kinds: the escape above, a line feed here, then a NUL inside the
  // name and 0x85 from the upper control range. Each would upset a screen or a file that shows the
  // name.
  relay(molodenski({"S\nRC", "LOCL"}, {}));
  relay(molodenski({"SRC", QByteArray("LO\0CL", 5)}, {}));
  relay(molodenski({"SRC",
                    "LO\x85"
                    "CL"},
                   {}));
  // 17,000 km from the centre, and 6,478,138 m: each a point in space.
  relay(molodenski({}, {.x = 17'000'000'000LL, .y = 0, .z = 0}));
  // The coordinates are in millimetres. 6,478,138,000 is about 100 km more than the earth's
  // equatorial radius, so even a point just outside the earth is refused.
  relay(molodenski({}, {.x = 0, .y = 0, .z = 6'478'138'000LL}));
  // A rotation point at the centre, or deep inside the earth, is a point of a network; names may hold any letters.
  relay(molodenski({"ETRS89",
                    "B\xf6hm-S\xfc"
                    "d 2"},
                   {.x = 0, .y = 0, .z = 0}));

  // The payloads are read in turn: once the last has come, those before it were read.
  const QString last = QString::fromLatin1(
      "B\xf6hm-S\xfc"
      "d 2");
  // Looks for the target name of the last message, which no other message carries, so an earlier
  // datum cannot end the wait.
  const auto lastTaken = [&] {
    CRtkParameterContainer value;
    if (Technology().GetParameter(RtkParameters::DatumParameters, value) != rtkReceiverError::Ok) return false;
    const CDatumRTCMParameters* datum = value.Get<CDatumRTCMParameters>();
    return datum && datum->m_targetName == last && datum->m_rotationPoint.z == 0;
  };
  EXPECT_TRUE(::test::Surveyor::WaitUntil(lastTaken));
  // Compared only after the last message was taken. Before that a count of 0 or 1 would say
  // nothing about the messages still to be read.
  EXPECT_EQ(datums, 1);
}

// Heights, as the program reckons them once the receiver is the active one.

constexpr char kMarkedAntennaFile[] = R"([AntennaGroup]
Group1=Field

[Field]
Ant1=Zephyr

[Zephyr]
Manufacturer=Markon
CharCode=ZP
Type=12
PctOffset=0.10
IniOffset=0.02
MeasMethod0=0.0,0.300,0,"Bottom of antenna mount"
MeasMethod1=0.0,0.050,0,"Bottom of notch"
MeasMethod2=0.1,0.350,0,"Slant measure mark"
)";

// Fixture for tests through the library's functions and a handle, as the program uses them. It
// writes an antenna file of its own, so the heights can be worked out by hand.
class MarkonHeightsTest : public ReceiverLibraryTest {
 protected:
  // Indexes of MeasMethod1 and MeasMethod2 in the antenna file above; they must be changed
  // together with it.
  static constexpr int kNotch = 1;
  static constexpr int kSlantMark = 2;

  MarkonHeightsTest() : m_board(kPort) {
    ::test::WriteFile("Antenna.ini", kMarkedAntennaFile);
    // The library restarts after the file is written and before the instrument is added, so that
    // it starts with these antennas.
    Restart();
    JoinMarkonModels();
    EXPECT_TRUE(Add("Base", COrvalisPrecisionBrand::kBrand, kFlexon500Model, kPort));
    // The handle is not checked here, since ASSERT cannot be used in a constructor. Tests check it
    // before use or through the result of their first call.
    m_handle = rtkSetActiveInstrument("Base");
  }
  ~MarkonHeightsTest() override { rtkCloseCom(m_handle); }

  // Gives an antenna measured to the chosen mark. Only the name, the mark and the height are set
  // by hand; LookupAntenna fills in the offsets of the type.
  static CAntenna Zephyr(int mark, double height) {
    CAntenna antenna;
    antenna.m_name = "Zephyr";
    antenna.m_measureToIndex = mark;
    antenna.m_measuredHeight = height;
    EXPECT_EQ(ReceiverLibrary().AntennaFile().LookupAntenna(antenna), rtkReceiverError::Ok);
    return antenna;
  }

  MarkonBoard m_board;
  ReceiverHandle m_handle = nullptr;
};

TEST_F(MarkonHeightsTest, ThePhaseCentreLiesEachOffsetAboveTheMarkOnce) {
  ASSERT_NE(m_handle, nullptr);
  // 2.000 to the notch, 0.050 from the notch to the reference, 0.020 of the file's second offset, 0.100 to the
  // phase centre.
  const CAntenna notch = Zephyr(kNotch, 2.0);
  EXPECT_NEAR(notch.AntennaHeightReferencePc(), 2.07, 1e-9);
  // The phase centre is 0.100 above the reference, so the two heights must differ by exactly that.
  // A difference of 0.200 would mean that the offset had been counted twice.
  EXPECT_NEAR(notch.AntennaHeightApc(), 2.17, 1e-9);
  EXPECT_NEAR(notch.AntennaHeightRoverUsedPc(), 2.07, 1e-9) << "a format that carries no antenna";

  // A slant of 2.000 at 0.100 from the axis stands sqrt(4 - 0.01) high.
  const CAntenna slant = Zephyr(kSlantMark, 2.0);
  // The mark is 0.100 from the axis, so the slant is the long side of a right triangle and the
  // vertical part is sqrt(3.99), about 1.9975. With 0.350, 0.020 and 0.100 added, the phase centre
  // stands about 2.4675 high.
  EXPECT_NEAR(slant.AntennaHeightApc(), std::sqrt(3.99) + 0.35 + 0.02 + 0.10, 1e-9);
}

// The receiver's settings keep its antenna's name, mark and height; read back at the next start, the antenna takes the
// offsets of its type from the antenna file again: 2.000 + 0.050 + 0.020 + 0.100 = 2.170 m to the phase centre, where
// it came back 2.050 m high, short of the file's offset and the phase centre's.
TEST_F(MarkonHeightsTest, TheReceiversAntennaReadAtTheNextStartHasTheOffsetsOfItsType) {
  ASSERT_NE(m_handle, nullptr);
  ASSERT_EQ(rtkSetReceiverAntenna(m_handle, Zephyr(kNotch, 2.0)), rtkReceiverError::Ok);
  // Reads the settings back within the same run, which stands for the next start of the program.
  ASSERT_EQ(rtkLoadGpsAntennaFromRegistry(m_handle), rtkReceiverError::Ok);
  CAntenna stored;
  ASSERT_EQ(rtkGetReceiverAntenna(m_handle, stored), rtkReceiverError::Ok);
  EXPECT_EQ(stored.m_name, "Zephyr");
  EXPECT_EQ(stored.m_measureToIndex, kNotch);
  EXPECT_NEAR(rtkGetGpsAntennaHt(m_handle), 2.17, 1e-9);

  // A manual antenna keeps the offset that was typed for it.
  CAntenna manual;
  manual.m_name = "Manual";
  manual.m_measureToIndex = 0;
  manual.m_measuredHeight = 1.5;
  ASSERT_EQ(ReceiverLibrary().AntennaFile().LookupAntenna(manual), rtkReceiverError::Ok);
  // Set after the lookup, so that the typed offset is the last word and is not replaced by what
  // the lookup gives.
  manual.m_verticalOffset = 0.25;
  ASSERT_EQ(rtkSetReceiverAntenna(m_handle, manual), rtkReceiverError::Ok);
  ASSERT_EQ(rtkLoadGpsAntennaFromRegistry(m_handle), rtkReceiverError::Ok);
  // 1.500 measured plus the typed 0.250. If the reload looked the antenna up like a listed type,
  // the 0.250 would be lost.
  EXPECT_NEAR(rtkGetGpsAntennaHt(m_handle), 1.75, 1e-9);
}

TEST_F(MarkonHeightsTest, ASlantMeasuredBaseSendsItsOffsetFromTheFirstMark) {
  ASSERT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
  // The current settings are read, changed in two places and written back, so the others keep
  // their values.
  CSurveySettingsBlock settings;
  ASSERT_EQ(rtkGetSurveySettings(m_handle, settings), rtkReceiverError::Ok);
  settings.m_setupType = rtkSetupType::Base;
  settings.m_correctionFormat = CorrectionFormat::Rtcm30;
  ASSERT_EQ(rtkSetSurveySettings(m_handle, settings), rtkReceiverError::Ok);
  // Opening the port and storing the settings send commands too; they must not take part in the
  // search below.
  m_board.ClearCommands();

  CRtkInputData input;
  input.m_elevationCutoffDegrees = 10;
  // The base is sent the slant and the radius as measured, 2.0000 and 0.1000, and not the vertical
  // height of about 1.9975. Only the third value is worked out here.
  input.m_baseAntenna = Zephyr(kSlantMark, 2.0);
  input.m_collectionAntenna = input.m_baseAntenna;
  input.m_basePosition = {45.5 * kDegree, 10.25 * kDegree, 100};
  CRtkPositionOutputData position;
  ASSERT_EQ(rtkReceiverSet(m_handle, rtkReceiverMode::Base, input, position), rtkReceiverError::Ok);
  // The slant mark lies 0.350 - 0.300 below the first mark; the file's second offset adds 0.020.
  EXPECT_TRUE(m_board.Commands().contains("$PVTXS,ANT,2.0000,0.1000,0.0700,0.0,0.0"))
      << m_board.Commands().join(' ').toStdString();
}

TEST_F(MarkonTest, SatelliteTrackingNeedsGpsOrGlonass) {
  Open();
  // Neither Galileo alone nor GLONASS alone is accepted, whereas another test sets GPS alone with
  // success.
  EXPECT_EQ(Technology().SetSvTracking(CMarkonTechnology::kGalileoBit), rtkReceiverError::NotSupported);
  EXPECT_EQ(Technology().SetSvTracking(CMarkonTechnology::kGlonassBit), rtkReceiverError::NotSupported);
  unsigned mask = 0;
  ASSERT_EQ(Technology().GetDefaultSvTracking(mask), rtkReceiverError::Ok);
  // One bit more, 0x02, than the 0x21 that a Markon 200 without GLONASS reports as supported.
  EXPECT_EQ(mask, 0x23U);
  int first = 0;
  int last = 0;
  // A number that is no system must be refused and not used to look up a range.
  EXPECT_EQ(Technology().GetPrnRange(static_cast<CMarkonTechnology::System>(6), first, last),
            rtkReceiverError::NotSupported);
  // An empty range, whose last number is below its first, so a loop from first to last runs no
  // round even if the error is ignored.
  EXPECT_EQ(std::pair(first, last), std::pair(0, -1));
  ASSERT_EQ(Technology().GetPrnRange(CMarkonTechnology::System::Qzss, first, last), rtkReceiverError::Ok);
  EXPECT_EQ(std::pair(first, last), std::pair(193, 202));
}

// Runs without opening the port: these options and texts are kept in the technology and need no
// receiver.
TEST_F(MarkonTest, BrandOptionsAndCacheData) {
  CMarkonTechnology& technology = Technology();
  EXPECT_EQ(technology.GetBrandOptionCount(), 4);
  EXPECT_EQ(technology.GetBrandOptionDefault(2), 1);
  // The value of an option is the index of its choice, not the choice's text. For option 0 the
  // index 1 is accepted and 2 is not.
  technology.SetBrandOptionValue(0, 1);
  EXPECT_EQ(technology.GetBrandOptionValue(0), 1) << "memory 2";
  technology.SetBrandOptionValue(0, 2);
  EXPECT_EQ(technology.GetBrandOptionValue(0), 0) << "an unknown choice falls back to memory 0";
  QStringList choices;
  technology.GetBrandOptionChoices(2, choices);
  EXPECT_EQ(choices, QStringList({"95.0", "99.0", "99.9"}));
  // Entry 1 is filled before entry 0 on purpose: once entry 0 is set, entry 1 must read as empty,
  // and in the other order that would not show.
  technology.SetCacheData(1, "Other");
  technology.SetCacheData(0, "Network");
  EXPECT_EQ(technology.GetCacheData(0), "Network");
  EXPECT_EQ(technology.GetCacheData(1), "");
}

TEST_F(MarkonTest, TheFileListLeavesOutDeletedFilesAndFlagsTheCurrentOne) {
  Open();
  // The current file comes with its folder while the list has bare names, so the two must be
  // matched by the name behind the last slash.
  m_board.SetReply("FIL,CUR", "$PVTXR,FIL,CUR,/data/RUN2.DAT");
  // Of five records two may stay. D marks a deleted file, and 2k and -10 are no sizes. An empty
  // date and time do not disqualify a file: RUN2.DAT is listed with an empty date text.
  m_board.SetReply("FIL,LST,0",
                   "$PVTXR,FIL,LST,0,1,RUN1.DAT,2048,06012025,120000,A\r\n"
                   "$PVTXR,FIL,LST,0,1,OLD.DAT,10,06012025,120000,D\r\n"
                   "$PVTXR,FIL,LST,0,1,CUT.DAT,2k,06012025,120000,A\r\n"
                   "$PVTXR,FIL,LST,0,1,LESS.DAT,-10,06012025,120000,A\r\n"
                   "$PVTXR,FIL,LST,0,1,RUN2.DAT,512,,,A");
  std::vector<CRxFileInfo> files;
  ASSERT_EQ(Technology().GetListOfRxFiles(files), rtkReceiverError::Ok);
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0].m_name, "RUN1.DAT");
  EXPECT_EQ(files[0].m_sizeBytes, 2048U);
  EXPECT_FALSE(files[0].m_dateText.isEmpty());
  EXPECT_FALSE(files[0].m_flagged);
  EXPECT_EQ(files[1].m_name, "RUN2.DAT");
  EXPECT_TRUE(files[1].m_dateText.isEmpty());
  EXPECT_TRUE(files[1].m_flagged);
}

// A "$" inside a field that begins no sentence is the receiver's text: a file named with one is listed, where a
// sentence cut short runs on only into a sentence's start.
TEST_F(MarkonTest, AFileWhoseNameHoldsADollarIsListed) {
  Open();
  m_board.SetReply("FIL,CUR", "$PVTXR,FIL,CUR,/data/RUN2.DAT");
  // The first name has a "$" before a digit. The second is harder: "$GPS" begins like a GP talker,
  // but no sentence starts with it, so the record must not be cut there.
  m_board.SetReply("FIL,LST,0",
                   "$PVTXR,FIL,LST,0,1,PAY$1.DAT,2048,06012025,120000,A\r\n"
                   "$PVTXR,FIL,LST,0,1,BASE$GPS.DAT,1024,06012025,120000,A\r\n"
                   "$PVTXR,FIL,LST,0,1,RUN2.DAT,512,06012025,120000,A");
  std::vector<CRxFileInfo> files;
  ASSERT_EQ(Technology().GetListOfRxFiles(files), rtkReceiverError::Ok);
  ASSERT_EQ(files.size(), 3U);
  EXPECT_EQ(files[0].m_name, "PAY$1.DAT");
  EXPECT_EQ(files[0].m_sizeBytes, 2048U);
  EXPECT_EQ(files[1].m_name, "BASE$GPS.DAT");
  EXPECT_EQ(files[1].m_sizeBytes, 1024U);
  EXPECT_EQ(files[2].m_name, "RUN2.DAT");
}

TEST_F(MarkonTest, TheTerminalTakesEverySentence) {
  Open();
  // The outputs are stopped first, so that the user's window is not flooded with the streamed
  // sentences.
  Technology().TerminalWindow_ToggleMode(true);
  EXPECT_TRUE(Technology().TerminalWindow_IsInTerminalWindowMode());
  EXPECT_EQ(TakeCommands(), QStringList({"NME,ALL,B,OFF"}));
  // An acknowledgement would otherwise be used up as the answer to a command; in terminal mode it
  // must reach the window.
  m_board.Send("$PVTXR,ACK");
  EXPECT_EQ(Technology().TerminalWindow_Receive(2000), "$PVTXR,ACK");
  // The first call took the sentence out, so a second one finds nothing and returns an empty text
  // once its shorter wait is over.
  EXPECT_EQ(Technology().TerminalWindow_Receive(100), "");
  Technology().TerminalWindow_ToggleMode(false);
  // Leaving the mode starts the outputs again without a new connection.
  EXPECT_TRUE(TakeCommands().contains("NME,POS,B,ON,0.2"));
}

TEST_F(MarkonTest, PowerAndMemoryAreGivenOnlyWhenTheReceiverTells) {
  Open();
  // The board has no reply scripted for power yet, so the wait runs its full two seconds and gives
  // up.
  EXPECT_FALSE(WaitForParameter(Technology(), RtkParameters::Battery, true)) << "no answer is no status";
  m_board.SetReply("PWR", "$PVTXR,PWR,1,2,3,4,80");
  m_board.SetReply("FLS,0", "$PVTXR,FLS,100");
  ASSERT_TRUE(WaitForParameter(Technology(), RtkParameters::Battery, true));
  CRtkParameterContainer value;
  ASSERT_EQ(Technology().GetParameter(RtkParameters::Battery, value), rtkReceiverError::Ok);
  // The charge is the last of the five values behind PWR.
  EXPECT_EQ(*value.Get<int>(), 80);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::FreeMemory, value), rtkReceiverError::Ok);
  // The receiver counts in kilobytes and the parameter in bytes: 100 * 1024 = 102,400.
  EXPECT_EQ(*value.Get<std::int64_t>(), 100 * 1024);
}

// A charge or a free memory that is no such number is no status: it showed an empty battery, a charge of 250 % or a
// full memory.
TEST_F(MarkonTest, APowerOrMemoryReplyOfNoSuchNumberGivesNoStatus) {
  Open();
  struct Replies {
    const char* power;
    const char* memory;
  };
  // Each row damages one reply and leaves the other sound. The last one is a plain number, but
  // times 1024 it is about 1.02e20 and passes the 9.22e18 that 64 bits can hold.
  const Replies damaged[] = {
      {"$PVTXR,PWR,1,2,3,4,8x", "$PVTXR,FLS,100"},
      {"$PVTXR,PWR,1,2,3,4,250", "$PVTXR,FLS,100"},
      {"$PVTXR,PWR,1,2,3,4,-5", "$PVTXR,FLS,100"},
      {"$PVTXR,PWR,1,2,3,4,", "$PVTXR,FLS,100"},
      {"$PVTXR,PWR,1,2", "$PVTXR,FLS,100"},
      {"$PVTXR,PWR,1,2,3,4,80", "$PVTXR,FLS,lots"},
      {"$PVTXR,PWR,1,2,3,4,80", "$PVTXR,FLS,-100"},
      {"$PVTXR,PWR,1,2,3,4,80", "$PVTXR,FLS,"},
      {"$PVTXR,PWR,1,2,3,4,80", "$PVTXR,FLS,99999999999999999"},
  };
  for (const Replies& replies : damaged) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(replies.power, replies.memory).toStdString());
    m_board.SetReply("PWR", replies.power);
    m_board.SetReply("FLS,0", replies.memory);
    CRtkParameterContainer value;
    // Battery and memory are given together or not at all: a damaged memory reply takes the sound
    // charge with it, and the other way round.
    EXPECT_NE(Technology().GetParameter(RtkParameters::Battery, value), rtkReceiverError::Ok);
    EXPECT_NE(Technology().GetParameter(RtkParameters::FreeMemory, value), rtkReceiverError::Ok);
  }
  // A full battery and an empty memory are what they say.
  m_board.SetReply("PWR", "$PVTXR,PWR,1,2,3,4,100");
  // 0 is a real amount and must not be taken for a missing one.
  m_board.SetReply("FLS,0", "$PVTXR,FLS,0");
  CRtkParameterContainer value;
  ASSERT_EQ(Technology().GetParameter(RtkParameters::Battery, value), rtkReceiverError::Ok);
  EXPECT_EQ(*value.Get<int>(), 100);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::FreeMemory, value), rtkReceiverError::Ok);
  EXPECT_EQ(*value.Get<std::int64_t>(), 0);
}

// A memory card of some gigabytes is told in full, where its kilobytes times 1024 passed what a 32-bit count of bytes
// holds and the status showed a memory that was less than empty.
TEST_F(MarkonTest, AMemoryCardOfSomeGigabytesIsToldInFull) {
  Open();
  // The power reply has to be sound as well, since the memory is not given without it.
  m_board.SetReply("PWR", "$PVTXR,PWR,1,2,3,4,80");
  // 3,000,000 * 1024 = 3,072,000,000 bytes, more than the 2,147,483,647 that a signed 32-bit
  // number holds.
  m_board.SetReply("FLS,0", "$PVTXR,FLS,3000000");
  ASSERT_TRUE(WaitForParameter(Technology(), RtkParameters::FreeMemory, true));
  // The value that the brand gives the receiver's status as its free memory.
  CRtkParameterContainer value;
  ASSERT_EQ(Technology().GetParameter(RtkParameters::FreeMemory, value), rtkReceiverError::Ok);
  // The factor is widened before the multiplication, so the expected value cannot overflow either.
  EXPECT_EQ(*value.Get<std::int64_t>(), std::int64_t{3'000'000} * 1024);
}

// The links, started through the brand as a survey's set-up starts them.

struct LinkSetUp {
  // The brand's number for the kind of link, as ChangeCurrentModem takes it.
  int modemType;
  // The same link can behave differently in each role: with a network base, link 48 also sends
  // NTR,SRV with the mount point, which a rover does not.
  rtkSetupType setupType;
  /// What the board hears of the link, in order, among the set-up's commands.
  QStringList linkCommands;
};

TEST_F(MarkonTest, EveryLinkOfTheFlexonStartsAsBaseAndAsRoverThroughTheBrand) {
  Open();
  // Scripts what the board reports about these commands by itself, apart from the replies to
  // queries. The second key ends in a comma, so that it serves whatever mount point follows.
  m_board.SetFollowUp("MDM,INI", "$PVTXR,MDM,INI,OK");
  m_board.SetFollowUp("NTR,MTP,", "$PVTXR,NTR,OK");
  using enum rtkSetupType;
  // Made of the feature texts set in the loop below, then AUT for the power mode, which the test
  // leaves alone, and the network generation 1.
  const QString modem = "MDM,PAR,apn.example,user,secret,1234,AUT,1";
  // Links with an empty list must send no modem, caster or TCP command at all; those commands
  // belong to the receiver's own network link.
  const std::vector<LinkSetUp> cases{
      {48, NetworkRover, {modem, "MDM,INI", "NTR,PAR,caster.example,2101,surveyor,pass"}},
      {48, NetworkBase, {modem, "MDM,INI", "NTR,PAR,caster.example,2101,surveyor,pass", "NTR,SRV,BASE1"}},
      {56, Base, {}},
      {56, NetworkBase, {}},
      {55, Base, {}},
      {55, Rover, {}},
      {55, NetworkBase, {}},
  };
  std::vector<int> radios;
  ASSERT_EQ(Technology().GetModemList(radios), rtkReceiverError::Ok);
  std::vector<LinkSetUp> all = cases;
  // Adds the radios that the technology itself reports, so a radio added there is tested without a
  // change here. The types already listed above are passed over.
  for (const int type : radios) {
    // The data collector's own network link is tested with the network links.
    if (type == 19 || type == 48 || type == 55 || type == 56) continue;
    for (const rtkSetupType setup : {Base, Rover}) {
      // Asks first whether the radio may take the role, since the loop below asserts that it may.
      if (m_receiver.IsModemTypeAllowed(type, setup)) all.push_back({type, setup, {}});
    }
  }
  // Without a lower bound, an empty list of radios would let the test pass with next to nothing
  // tested.
  ASSERT_GT(all.size(), cases.size() + 10) << "the radios, as base and as rover where they may be";

  for (const LinkSetUp& test : all) {
    const QString name = QString("link %1, setup %2").arg(test.modemType).arg(static_cast<int>(test.setupType));
    ASSERT_TRUE(m_receiver.IsModemTypeAllowed(test.modemType, test.setupType)) << name.toStdString();
    // The role is set before the modem is changed, because whether a link is allowed depends on
    // it.
    m_receiver.SetSetupType(test.setupType);
    ASSERT_EQ(m_receiver.ChangeCurrentModem(test.modemType), rtkReceiverError::Ok) << name.toStdString();
    CRtkDataModem& link = *m_receiver.GetDataModem();
    for (const auto& [feature, text] : std::vector<std::pair<enumRtkDataModemFeature, QString>>{
             {enumRtkDataModemFeature::AccessPointName, "apn.example"},
             {enumRtkDataModemFeature::Login, "user"},
             {enumRtkDataModemFeature::Password, "secret"},
             {enumRtkDataModemFeature::SimPin, "1234"}}) {
      // Links differ in the features they have, so only the supported ones are set.
      if (link.SupportsFeature(feature)) std::ignore = link.SetFeatureText(feature, text);
    }
    if (link.SupportsFeature(enumRtkDataModemFeature::NetworkGeneration)) {
      std::ignore = link.SetFeatureChoice(enumRtkDataModemFeature::NetworkGeneration, 1);
    }
    CSurveySettingsBlock settings;
    settings.m_setupType = test.setupType;
    settings.m_correctionFormat = CorrectionFormat::Rtcm30;
    settings.m_linkText = "caster.example";
    settings.m_linkValue = 2101;
    settings.m_casterUser = "surveyor";
    settings.m_casterPassword = "pass";
    // The caster values are given for every link. A radio has to ignore them, which its empty
    // command list proves.
    settings.m_baseNetworkMode = 1;
    settings.m_casterBaseMountPoint = "BASE1";
    ASSERT_EQ(m_receiver.SetSurveySettings(settings), rtkReceiverError::Ok) << name.toStdString();
    std::ignore = TakeCommands();

    const bool base = test.setupType == Base || test.setupType == NetworkBase;
    CRtkInputData input;
    input.m_collectionAntenna.m_measuredHeight = 1.5;
    input.m_baseAntenna.m_measuredHeight = 2;
    input.m_basePosition = {45.5 * kDegree, 10.25 * kDegree, 100};
    CRtkPositionOutputData position;
    EXPECT_EQ(m_receiver.ReceiverSet(base ? rtkReceiverMode::Base : rtkReceiverMode::Rover, input, position),
              rtkReceiverError::Ok)
        << name.toStdString();
    const QStringList commands = TakeCommands();
    // Confirms that the receiver did take its role. Otherwise a set-up that stopped early could
    // pass for a link that sends nothing.
    EXPECT_TRUE(commands.contains(base ? "CPD,MOD,BAS,0" : "CPD,MOD,ROV")) << name.toStdString();
    QStringList heard;
    for (const QString& command : commands) {
      // Keeps only the link's own commands, in the order in which they were sent; the rest of the
      // set-up is compared in other tests.
      if (command.startsWith("MDM,") || command.startsWith("NTR,") || command.startsWith("TCP,")) heard.append(command);
    }
    EXPECT_EQ(heard, test.linkCommands) << name.toStdString();
    // Ends the link, so that the next round starts its own from nothing and does not inherit this
    // one's connection.
    EXPECT_EQ(m_receiver.HangUpCurrentModem(RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok) << name.toStdString();
  }
}

TEST_F(MarkonTest, TheReceiversCasterClientListsAndTakesAMountPoint) {
  Open();
  m_board.SetFollowUp("MDM,INI", "$PVTXR,MDM,INI,OK");
  m_board.SetFollowUp("NTR,LOD", "$PVTXR,NTR,OK");
  m_board.SetFollowUp("NTR,MTP,", "$PVTXR,NTR,OK");
  // Two records, one of which holds the closing word inside its last field. Two services can come
  // out only if the table ends where the word stands on a line of its own.
  m_board.SetReply("NTR,TBL",
                   "$PVTXR,NTR,TBL\r\nSTR;NEAR;Near;RTCM 3.1;;2;GPS;NET;GBR;51.5;0.1;1;1;gen;none;B;N;9600;\r\n"
                   // The word that ends the table, in a record's last field, is no end of it.
                   "STR;FAR;Far;RTCM 3.2;;2;GPS;NET;GBR;52.5;0.1;1;1;gen;none;B;N;9600;ENDSOURCETABLE\r\n"
                   "ENDSOURCETABLE");
  m_receiver.SetSetupType(rtkSetupType::NetworkRover);
  ASSERT_EQ(m_receiver.ChangeCurrentModem(48), rtkReceiverError::Ok);
  CSurveySettingsBlock settings;
  settings.m_setupType = rtkSetupType::NetworkRover;
  settings.m_linkText = "caster.example";
  settings.m_linkValue = 2101;
  settings.m_casterUser = "surveyor";
  settings.m_casterPassword = "pass";
  ASSERT_EQ(m_receiver.SetSurveySettings(settings), rtkReceiverError::Ok);
  std::ignore = TakeCommands();

  CNTRIPServiceList services;
  ASSERT_EQ(m_receiver.GetNTRIPServices(services, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  ASSERT_EQ(services.GetServiceCount(), 2);
  EXPECT_EQ(services.GetServiceAt(services.GetTailServicePosition()).GetServiceName(), "FAR");
  const CNTRIPServiceData near = services.GetServiceAt(services.GetHeadServicePosition());
  EXPECT_EQ(near.GetServiceName(), "NEAR");
  // The table does not name the caster, so each service takes the address from the settings.
  EXPECT_EQ(near.GetIPAddress(), "caster.example");
  ASSERT_EQ(m_receiver.SetNTRIPService(&near, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  // No access point, login, password or PIN was set in this test, so their four places stay empty
  // between the commas. The places must be there, since the receiver reads the fields by position.
  const QString modem = "MDM,PAR,,,,,AUT,0";
  // Listing starts the modem, logs in, has the table loaded and then reads it. Choosing a mount
  // point goes through the modem and the login again before it names the mount point.
  EXPECT_EQ(TakeCommands(),
            QStringList({modem, "MDM,INI", "NTR,PAR,caster.example,2101,surveyor,pass", "NTR,LOD", "NTR,TBL", modem,
                         "MDM,INI", "NTR,PAR,caster.example,2101,surveyor,pass", "NTR,MTP,NEAR"}));

  // The hang-up is part of what is compared: its NTR,MTP,OFF opens the list below, ahead of the
  // commands of the new call.
  ASSERT_EQ(m_receiver.HangUpCurrentModem(RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  ASSERT_EQ(m_receiver.DialCurrentModem(RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  QStringList again = TakeCommands();
  EXPECT_EQ(again.filter("NTR,"),
            QStringList({"NTR,MTP,OFF", "NTR,PAR,caster.example,2101,surveyor,pass", "NTR,MTP,NEAR"}))
      << "starting the link again takes the mount point up again";

  // The refusal comes at the last step of the call and must reach the caller as CommandRefused,
  // not end as a link that seems to be up.
  m_board.Refuse("NTR,MTP,NEAR");
  EXPECT_EQ(m_receiver.DialCurrentModem(RTKMODEM_SELECTION::Primary), rtkReceiverError::CommandRefused);
  // SetSurveySettings accepts the password; it is refused only when a sentence has to be built
  // from it.
  settings.m_casterPassword = "a,b";
  ASSERT_EQ(m_receiver.SetSurveySettings(settings), rtkReceiverError::Ok);
  std::ignore = TakeCommands();
  CNTRIPServiceData other = near;
  // A copy under another name, so the request is for a mount point that is not already in use.
  other.SetServiceName("OTHER");
  EXPECT_EQ(m_receiver.SetNTRIPService(&other, RTKMODEM_SELECTION::Primary), rtkReceiverError::Failed)
      << "a comma would split the sentence";
  // The check comes before the first command: nothing may be sent, not even the start of the
  // modem.
  EXPECT_EQ(TakeCommands(), QStringList());
}

TEST_F(MarkonTest, TheCellModemIsSwitchedAndItsSettingsReadBack) {
  Open();
  // Built directly on the receiver and not chosen as its current modem, so only its own commands
  // are seen.
  COV4InternalGprsModem modem(&m_receiver);
  // One field where six are needed; a short reply is refused as a whole and nothing is taken from
  // it.
  m_board.SetReply("MDM", "$PVTXR,MDM,apn.example");
  EXPECT_EQ(modem.ReadSettingsFromReceiver(), rtkReceiverError::BadReply);
  m_board.SetReply("MDM", "$PVTXR,MDM,apn.example,user,secret,1234,MAN,1");
  ASSERT_EQ(modem.ReadSettingsFromReceiver(), rtkReceiverError::Ok);
  EXPECT_EQ(modem.GetFeatureText(enumRtkDataModemFeature::AccessPointName), "apn.example");
  EXPECT_EQ(modem.GetFeatureText(enumRtkDataModemFeature::SimPin), "1234");
  // MAN is not the starting value: in the tests where no settings are read the modem sends AUT.
  // Finding MAN here shows that the reply was read.
  EXPECT_EQ(modem.GetFeatureText(enumRtkDataModemFeature::PowerMode), "MAN");
  EXPECT_EQ(modem.GetFeatureChoice(enumRtkDataModemFeature::NetworkGeneration), 1);
  // A generation or power mode that the receiver does not have, or the answer to another command, is a damaged reply:
  // the settings read before stay, where a generation of 7 was taken and any power mode but MAN read as AUT.
  for (const char* damaged : {"$PVTXR,MDM,apn2,user2,secret,1234,AUT,7", "$PVTXR,MDM,apn2,user2,secret,1234,AUT,-1",
                              "$PVTXR,MDM,apn2,user2,secret,1234,AUT,1x", "$PVTXR,MDM,apn2,user2,secret,1234,AUT,",
                              "$PVTXR,MDM,apn2,user2,secret,1234,OFF,0", "$PVTXR,MDM,INI,OK"}) {
    m_board.SetReply("MDM", damaged);
    EXPECT_EQ(modem.ReadSettingsFromReceiver(), rtkReceiverError::BadReply) << damaged;
  }
  // The damaged replies carry apn2 and user2, so a single field taken from one of them would show
  // here.
  EXPECT_EQ(modem.GetFeatureText(enumRtkDataModemFeature::AccessPointName), "apn.example");
  EXPECT_EQ(modem.GetFeatureText(enumRtkDataModemFeature::PowerMode), "MAN");
  EXPECT_EQ(modem.GetFeatureChoice(enumRtkDataModemFeature::NetworkGeneration), 1);
  std::ignore = TakeCommands();
  ASSERT_EQ(modem.SetFeatureText(enumRtkDataModemFeature::Login, "other"), rtkReceiverError::Ok);
  EXPECT_EQ(modem.ApplySettings(), rtkReceiverError::Failed) << "sent, though a receiver not registered keeps nothing";
  // Switching on sends the settings first and the order after them, so the modem starts with the
  // values last chosen.
  EXPECT_EQ(modem.PowerOn(), rtkReceiverError::Ok);
  EXPECT_EQ(modem.PowerOff(), rtkReceiverError::Ok);
  // The login is the one just set; the other fields come from the reply read before. A change to
  // one feature must not blank the rest.
  const QString sent = "MDM,PAR,apn.example,other,secret,1234,MAN,1";
  EXPECT_EQ(TakeCommands(), QStringList({sent, sent, "MDM,ON", sent, "MDM,OFF"}));
  m_board.Refuse("MDM,ON");
  EXPECT_EQ(modem.PowerOn(), rtkReceiverError::CommandRefused);

  CMarkonSeacliffInternalOspreyModem radio(&m_receiver);
  EXPECT_EQ(radio.PowerOn(), rtkReceiverError::NotSupported) << "a radio has no cell modem";
}

// Fixture for the small model. Each of its tests scripts the identity before it opens the port,
// because the features depend on the firmware and serial number told there.
class Markon200Test : public MarkonTest {
 protected:
  /// The Markon 200 is always on the controller's port 2.
  Markon200Test() : MarkonTest(kMarkon200Model, 2) {}
};

TEST_F(Markon200Test, EarlyFirmwareTracksGpsAndSbasOnly) {
  m_board.SetReply("RID", "$PVTXR,RID,MK200,0,V126,KSG,0,02001234");
  m_board.SetReply("PRT", "$PVTXR,PRT,B,9");
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  ASSERT_EQ(Technology().GetModelNumber(), TechnologyModel::Markon200);
  CRtkReceiverInfo info;
  ASSERT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::Ok);
  // 15 in all. The text KSG in the identity stands where the options are.
  EXPECT_EQ(info.m_capabilities, 13 + 2);
  EXPECT_FALSE(Technology().SupportsGlonass()) << "a serial number beginning 0200";
  unsigned mask = 0;
  ASSERT_EQ(Technology().GetSupportedSvTracking(mask), rtkReceiverError::Ok);
  // GPS and SBAS without GLONASS; the Flexon 500's default of 0x23 has the bit 0x02 more.
  EXPECT_EQ(mask, 0x21U);
  EXPECT_EQ(Technology().SetSvTracking(CMarkonTechnology::kGlonassBit), rtkReceiverError::NotSupported);
  std::ignore = TakeCommands();
  // Setting the constellation mode is not the same as tracking: the same bit that SetSvTracking
  // has just refused is accepted here and sends the receiver's general mode.
  EXPECT_EQ(Technology().SetConstellationMode(CMarkonTechnology::kGlonassBit), rtkReceiverError::Ok);
  EXPECT_EQ(TakeCommands(), QStringList({"GNS,CFG,4"}));

  // This reply makes the rover set-up stop with RoverNotReady, an error of its own that a caller
  // can tell from a failed or refused command.
  m_board.SetReply("A2D", "$PVTXR,A2D,0,1");
  CRtkInputData input;
  EXPECT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::RoverNotReady);
  EXPECT_EQ(Technology().GetFreeMemory(1), 0) << "no storage profile";
}

TEST_F(Markon200Test, LaterFirmwareChoosesItsDualFrequencyMode) {
  m_board.SetReply("RID", "$PVTXR,RID,MK200,0,V210,KSG,0,02001234");
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(Technology().GetReceiverInfo(info), rtkReceiverError::Ok);
  std::ignore = TakeCommands();
  // With firmware V210 the mode chooses between two settings: DSL when the GLONASS bit is set, SSL
  // when it is not. V126 sends GNS,CFG,4 for the same call.
  EXPECT_EQ(Technology().SetConstellationMode(CMarkonTechnology::kGlonassBit | 1), rtkReceiverError::Ok);
  EXPECT_EQ(Technology().SetConstellationMode(1), rtkReceiverError::Ok);
  EXPECT_EQ(TakeCommands(), QStringList({"CFG,DSL", "CFG,SSL"}));
}

// Fixture for the model that gives out its reference. The board gets a sound answer to each query
// about the reference before the port is opened, so a test has to spoil only the one it is about.
class Markon800Test : public MarkonTest {
 protected:
  Markon800Test() : MarkonTest(kMarkon800Model) {
    m_board.SetReply("RID", "$PVTXR,RID,MK800,0,V830,KSFO,0,MK8001234");
    m_board.SetReply("RCP,OWN", "$PVTXR,RCP,OWN,Markon800");
    // The differential count starts at 5. The tests send a sentence with 6 when they want the
    // reference to count as renewed.
    m_board.SetReply("DDS", "$PVTXR,DDS,1,X,5,Y,RT3,0,0");
    m_board.SetReply("CPD,POS", "$PVTXR,CPD,POS,4530.0000,N,01015.0000,E,250.0");
    m_board.SetReply("CPD,ANT", "$PVTXR,CPD,ANT,0,0,1.2000");
    m_board.SetReply("ANP,RCV", "$PVTXR,ANP,RCV,REFANT,0,0,25,0,0,0");
    m_board.SetReply("RCP,REF", "$PVTXR,RCP,REF,REF1");
    m_board.SetReply("QZS", "$PVTXR,QZS,OFF");
  }

  // Gives the value, or nothing on any error, so a test can ask for absence and for content in the
  // same way.
  [[nodiscard]] std::optional<CRtkParameterContainer> Parameter(RtkParameters key) {
    CRtkParameterContainer value;
    if (Technology().GetParameter(key, value) != rtkReceiverError::Ok) return std::nullopt;
    return value;
  }
};

TEST_F(Markon800Test, TheReferenceIsGivenOutOnceTheDifferentialCountPassesTheReset) {
  Open();
  CRtkInputData input;
  input.m_collectionAntenna.m_measuredHeight = 1.5;
  ASSERT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  EXPECT_TRUE(TakeCommands().contains("DIF,RST")) << "the Markon 800 resets its differential count";

  // The board still tells a count of 5, the one at the reset. A position asked now could belong to
  // the base used before, so it is held back.
  EXPECT_FALSE(Parameter(RtkParameters::BasePosition)) << "the count has not grown past the reset";
  m_board.Send("$PVTXR,DDS,1,X,6,Y,RT3,0,0");
  // Waits in real time, a little over a second, for the receiver to take the sentence and be ready
  // to ask about the reference.
  std::this_thread::sleep_for(1100ms);
  const std::optional<CRtkParameterContainer> position = Parameter(RtkParameters::BasePosition);
  ASSERT_TRUE(position);
  EXPECT_NEAR(position->Get<CRtkPosition>()->GetLatLngHt().latitude, 45.5 * kDegree, 1e-12);
  const std::optional<CRtkParameterContainer> antenna = Parameter(RtkParameters::BaseAntenna);
  ASSERT_TRUE(antenna);
  // The antenna reply gives 1.2000 m and the receiver-antenna reply an offset of 25 mm: 1.225 m in
  // all.
  EXPECT_NEAR(antenna->Get<CAntenna>()->m_measuredHeight, 1.2 + 0.025, 1e-12) << "with the reference's offset";
  ASSERT_TRUE(Parameter(RtkParameters::BaseName));
  EXPECT_EQ(*Parameter(RtkParameters::BaseName)->Get<QString>(), "REF1");
  std::ignore = TakeCommands();

  // One minute of latitude further north, about 1.85 km: far more than noise, so it has to be
  // another base.
  m_board.SetReply("CPD,POS", "$PVTXR,CPD,POS,4531.0000,N,01015.0000,E,250.0");
  std::this_thread::sleep_for(1600ms);
  EXPECT_FALSE(Parameter(RtkParameters::BasePosition)) << "a moved reference is withheld";
  EXPECT_FALSE(Parameter(RtkParameters::BaseName));
  // The move starts the cycle again with one reset of the count; the reference comes back only
  // when the count has passed it.
  EXPECT_EQ(TakeCommands().filter("DIF,RST"), QStringList({"DIF,RST"}));
}

TEST_F(Markon800Test, AReferenceThatTheReceiverNoLongerReportsSoundlyTakesItsNameAlong) {
  Open();
  CRtkInputData input;
  // No antenna height is given: this model accepts a rover without one, while the Flexon 500
  // refuses such an input.
  ASSERT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  m_board.Send("$PVTXR,DDS,1,X,6,Y,RT3,0,0");
  // True only when the position and the name are both there and the name is the expected one.
  const auto named = [&] {
    const std::optional<CRtkParameterContainer> name = Parameter(RtkParameters::BaseName);
    return Parameter(RtkParameters::BasePosition) && name && *name->Get<QString>() == "REF1";
  };
  ASSERT_TRUE(::test::Surveyor::WaitUntil(named));

  // Once its records are due again, the reference's position is asked afresh and refused.
  m_board.SetReply("CPD,POS", "$PVTXR,CPD,POS,4530.0000,N,01015.0000,E,1e300");
  // Waits for the position to go, since the sound one is kept until the receiver asks again.
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !Parameter(RtkParameters::BasePosition); }));
  EXPECT_FALSE(Parameter(RtkParameters::BaseName)) << "the name of a reference that is not given out";
  m_board.SetReply("CPD,POS", "$PVTXR,CPD,POS,4530.0000,N,01015.0000,E,250.0");
  EXPECT_TRUE(::test::Surveyor::WaitUntil(named)) << "the same reference, sound again";
}

TEST_F(Markon800Test, AReferencePositionWithADamagedCoordinateIsNeverGivenOut) {
  for (const char* damaged :
       {"$PVTXR,CPD,POS,4530.0000,N,0101x.0000,E,250.0", "$PVTXR,CPD,POS,4530.0000,N,,E,250.0",
        "$PVTXR,CPD,POS,4530.0000,N,01015.0000,E,nan", "$PVTXR,CPD,POS,9130.0000,N,01015.0000,E,0",
        // Heights that no base on the earth has, as corrections with a base off the earth give them.
        "$PVTXR,CPD,POS,4530.0000,N,01015.0000,E,1e300", "$PVTXR,CPD,POS,4530.0000,N,01015.0000,E,-6371000.0"}) {
    // The damaged reply is in place before the port is opened, so the receiver never has a sound
    // position to fall back on.
    m_board.SetReply("CPD,POS", damaged);
    Open();
    CRtkInputData input;
    ASSERT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
    // The count passes the reset in each round, so the position is due. If it does not come, its
    // own damage is the reason and not a missing renewal.
    m_board.Send("$PVTXR,DDS,1,X,6,Y,RT3,0,0");
    std::this_thread::sleep_for(1100ms);
    EXPECT_FALSE(Parameter(RtkParameters::BasePosition)) << damaged;
    // A new connection for each reply; what was learnt about the reference must not pass from one
    // round to the next.
    std::ignore = m_receiver.CloseCom();
  }
}

TEST_F(Markon800Test, ALoggingIntervalThatIsNoNumberGivesNoRecordingStatus) {
  // Recording and occupation are answered soundly, so the interval is the only thing that can
  // spoil the status.
  m_board.SetReply("REC", "$PVTXR,REC,Y");
  m_board.SetReply("OCC", "$PVTXR,OCC,X,0,OCC1");
  Open();
  for (const char* damaged : {"$PVTXR,DRI,nan", "$PVTXR,DRI,inf", "$PVTXR,DRI,-1", "$PVTXR,DRI,1.5x"}) {
    m_board.SetReply("DRI", damaged);
    EXPECT_FALSE(Parameter(RtkParameters::LoggingInterval)) << damaged;
  }
  // The same query with a sound number shows that the refusals above came from the values and not
  // from a status that is never given.
  m_board.SetReply("DRI", "$PVTXR,DRI,1.5");
  const std::optional<CRtkParameterContainer> interval = Parameter(RtkParameters::LoggingInterval);
  ASSERT_TRUE(interval);
  EXPECT_EQ(*interval->Get<double>(), 1.5);
}

// The occupation state is 0 while one runs: a state that is no number, or a name with control characters in it, is
// no status, where an empty or damaged state read as an occupation running.
TEST_F(Markon800Test, AnOccupationStateThatIsNoNumberGivesNoRecordingStatus) {
  // The other two answers of the recording status are sound here, which leaves the occupation as
  // the only one under test.
  m_board.SetReply("REC", "$PVTXR,REC,Y");
  m_board.SetReply("DRI", "$PVTXR,DRI,1.5");
  Open();
  for (const char* damaged :
       {"$PVTXR,OCC,X,,OCC1", "$PVTXR,OCC,X,0x,OCC1", "$PVTXR,OCC,X", "$PVTXR,OCC,X,0,OC\x1b[2JC1"}) {
    // The parameter asked for is a plain truth value, so a damaged state must show as no value:
    // "false" would already claim that no occupation runs.
    m_board.SetReply("OCC", damaged);
    EXPECT_FALSE(Parameter(RtkParameters::EpochCountValid)) << damaged;
  }
  m_board.SetReply("OCC", "$PVTXR,OCC,X,0,OCC1");
  const std::optional<CRtkParameterContainer> state = Parameter(RtkParameters::EpochCountValid);
  ASSERT_TRUE(state);
  // State 0 means that one is running, so the sound reply gives true.
  EXPECT_TRUE(*state->Get<bool>());
}

TEST_F(Markon800Test, AReferenceAntennaHeightThatIsNoNumberOrANameWithControlCharactersKeepsTheReferenceBack) {
  // One damaged reply and the query it answers. The queries differ from row to row, so both have
  // to be named.
  struct Case {
    const char* query;
    const char* damaged;
  };
  // Read as numbers leniently, "1.2x" would be an antenna on its mark and "inf" a height past any base; the name
  // that the base's corrections give may become the name of the base point in the job.
  for (const auto& [query, damaged] :
       {Case{"CPD,ANT", "$PVTXR,CPD,ANT,0,0,1.2x"}, Case{"CPD,ANT", "$PVTXR,CPD,ANT,0,0,inf"},
        Case{"CPD,ANT", "$PVTXR,CPD,ANT,0,0,0x1p0"}, Case{"CPD,ANT", "$PVTXR,CPD,ANT,0,0,1e30"},
        Case{"ANP,RCV", "$PVTXR,ANP,RCV,REFANT,0,0,1e30,0,0,0"}, Case{"RCP,REF", "$PVTXR,RCP,REF,RE\x1b[2J"},
        Case{"RCP,REF", "$PVTXR,RCP,REF,REF\x07"}}) {
    // The three sound replies are put back in each round, since the round before replaced one of
    // them; the damaged one goes in after them and wins.
    m_board.SetReply("CPD,ANT", "$PVTXR,CPD,ANT,0,0,1.2000");
    m_board.SetReply("ANP,RCV", "$PVTXR,ANP,RCV,REFANT,0,0,25,0,0,0");
    m_board.SetReply("RCP,REF", "$PVTXR,RCP,REF,REF1");
    m_board.SetReply(query, damaged);
    Open();
    CRtkInputData input;
    ASSERT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
    m_board.Send("$PVTXR,DDS,1,X,6,Y,RT3,0,0");
    std::this_thread::sleep_for(1100ms);
    // The reference is given out whole or not at all: damage to its antenna or to its name holds
    // back all three values, the sound position among them.
    EXPECT_FALSE(Parameter(RtkParameters::BaseAntenna)) << damaged;
    EXPECT_FALSE(Parameter(RtkParameters::BasePosition)) << damaged;
    EXPECT_FALSE(Parameter(RtkParameters::BaseName)) << damaged;
    std::ignore = m_receiver.CloseCom();
  }
}

}  // namespace
}  // namespace rtk::test
