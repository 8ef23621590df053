/*
 * Checks the OEMV code in three layers, from pure functions up to a running link. The protocol
 * tests call the CRC, pattern, encoding and decoding functions directly on built messages. The
 * framer tests append raw bytes and drain the result until nothing complete is left. The link
 * tests send commands through a serial provider to a fake device whose answers are set beforehand,
 * then compare the error code and the number of sends. The platform clock is shared by the whole
 * process, so a test that holds it or changes its speed has to set it back to 1.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QtEndian>

#include "framework/comm/com_provider.h"
#include "platform/system/clock.h"
#include "rtk/technologies/novatel/oemv_link.h"
#include "rtk/technologies/novatel/oemv_protocol.h"
#include "support/fake_device.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using framework::ComResult;
using framework::Parity;

// The fake device and the serial provider both take this number; they meet on the same line only
// while the two agree.
constexpr int kPort = 7;
constexpr std::uint16_t kVersionId = 37;
// The framer waits longer for this id than for kVersionId: the time-out test lets 3000 ms pass on
// it, while a kVersionId message is given up after 101 ms.
constexpr std::uint16_t kTrackstatId = 83;
constexpr std::uint16_t kLogId = 1;

// The CRC covers the body without the leading '#' and the '*'. Hex conversion drops leading zeros,
// so the digits are padded to eight before the star is put in front: a CRC of 0x1A2B becomes
// "*00001a2b".
QByteArray AsciiLog(const QByteArray& body) {
  return "#" + body + QByteArray::number(OemvCrc32(body), 16).rightJustified(8, '0').prepend('*') + "\r\n";
}

// The checksum is the XOR of the characters between '$' and '*', written as two upper-case hex
// digits. For the body "AB" it is 0x41 ^ 0x42 = 0x03, sent as "*03".
QByteArray Nmea(const QByteArray& body) {
  std::uint8_t sum = 0;
  for (const char character : body) sum ^= static_cast<std::uint8_t>(character);
  return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

/// A binary message as the board sends it; a reply carries the reply bit.
QByteArray Binary(std::uint16_t id, const QByteArray& body, bool reply = false) {
  // The built command ends in a four-byte CRC over header and body. Setting the reply bit changes
  // a byte under that CRC, so the old one is cut off and a new one is computed over the changed
  // message; without this each reply would fail its check.
  QByteArray message = BuildOemvBinaryCommand(id, body);
  if (!reply) return message;
  message[6] = static_cast<char>(COemvHeader::kReplyBit);
  message.chop(4);
  std::array<char, 4> crc{};
  // The CRC goes out low byte first whatever the byte order of the host.
  qToLittleEndian(OemvCrc32(message), crc.data());
  return message + QByteArray(crc.data(), 4);
}

// A reply body starts with the status as four little-endian bytes, followed by the text: status 1
// with "OK" gives 01 00 00 00 'O' 'K'.
QByteArray BinaryReply(std::uint16_t id, std::uint32_t status, const QByteArray& text) {
  std::array<char, 4> raw{};
  qToLittleEndian(status, raw.data());
  return Binary(id, QByteArray(raw.data(), 4) + text, true);
}

TEST(OemvProtocolTest, TheCrcIsTheBoardsUninvertedCrc32) {
  // The common CRC-32 of these nine digits is CBF43926. The value here differs because the
  // register starts at zero and is not inverted at the end, so a stock CRC-32 routine cannot be
  // swapped in.
  EXPECT_EQ(OemvCrc32("123456789"), 0x2DFD2D88U);
  const QByteArray body = R"(VERSIONA,COM1,0,55.0,FINESTEERING,1500,100.000,00000000,3681,4000;1,GPSCARD,"G2L","SN1",)"
                          R"("HW","3.800","B","2010/01/01","10:00:00")";
  // The check accepts hex digits of either case, with or without the line end. One wrong digit
  // fails, and so does a line that has no star and checksum.
  EXPECT_TRUE(CheckOemvAsciiCrc("#" + body + "*6cd56303\r\n"));
  EXPECT_TRUE(CheckOemvAsciiCrc("#" + body + "*6CD56303"));
  EXPECT_FALSE(CheckOemvAsciiCrc("#" + body + "*6cd56304\r\n"));
  EXPECT_FALSE(CheckOemvAsciiCrc("#" + body + "\r\n"));
}

// A mismatch must not throw away everything matched so far, because the bytes just read may
// already hold the start of the real message.
TEST(OemvProtocolTest, PatternsFallBackToTheLongestTailThatStillBeginsThem) {
  struct Case {
    QByteArray pattern;
    QByteArray fed;
    /// The byte on which the pattern completes, or -1.
    qsizetype completesAt;
  };
  // In "GET_GET_DEVICE" the 'G' at index 4 breaks the match where 'D' was due, but it begins the
  // pattern anew, so the match ends at index 13. In "\xAA\xAA\x44\x12" the second AA replaces the
  // first as the start. "<O<K" never completes, since after the second '<' an 'O' is due.
  const std::vector<Case> cases{
      {"<OK", "<<OK", 3},  {"GET_DEVICE", "GET_GET_DEVICE", 13}, {"\xAA\x44\x12", "\xAA\xAA\x44\x12", 3},
      {"$GP", "$G$GP", 4}, {"STATUS", "STATSTATUS", 9},          {"<OK", "<O<K", -1},
  };
  for (const Case& test : cases) {
    CPatternMatch pattern(test.pattern, OemvMessageKind::AbbreviatedReply);
    qsizetype completed = -1;
    // Every byte is fed even after a completion, since Feed stands first in the condition; the
    // index kept is that of the first completion.
    for (qsizetype i = 0; i < test.fed.size(); ++i)
      if (pattern.Feed(static_cast<std::uint8_t>(test.fed[i])) && completed < 0) completed = i;
    EXPECT_EQ(completed, test.completesAt) << test.fed.toStdString();
  }
  CPatternMatch twice("<OK", OemvMessageKind::AbbreviatedReply);
  for (const char byte : QByteArray("<OK<OK")) std::ignore = twice.Feed(static_cast<std::uint8_t>(byte));
  for (const char byte : QByteArray("<O")) EXPECT_FALSE(twice.Feed(static_cast<std::uint8_t>(byte)));
  EXPECT_TRUE(twice.Feed('K')) << "a completed pattern starts over with the next byte";
}

// The command is built, decoded again and then damaged in different ways, so that each kind of
// damage shows its own result.
TEST(OemvProtocolTest, BinaryCommandsCarryTheirHeaderAndACheckedCrc) {
  const QByteArray command = OemvBinarySendHexCommand(OemvPortOfIndex(1), "\x01\xFF");
  const auto header = DecodeBinaryHeader(command);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->headerLength, 28);
  EXPECT_EQ(header->messageId, kOemvSendHexId);
  EXPECT_EQ(header->portAddress, COemvHeader::kThisPort);
  EXPECT_EQ(header->messageLength, 10);
  // The body is the port as four bytes, the data length 2 as four bytes, then the two data bytes:
  // 4 + 4 + 2 = 10. The literal needs its explicit size because it contains zero bytes.
  EXPECT_EQ(command.mid(28, 10), QByteArray("\x02\0\0\0\x02\0\0\0\x01\xFF", 10)) << "COM2 is port 2 of SENDHEX";
  EXPECT_EQ(CheckOemvBinaryMessage(command), rtkReceiverError::Ok);

  QByteArray damaged = command;
  // Byte 30 is the third byte of the body, past the 28-byte header, so the header still decodes
  // and the CRC alone reveals the change.
  damaged[30] = '\x07';
  EXPECT_EQ(CheckOemvBinaryMessage(damaged), rtkReceiverError::BadChecksum);
  // One byte short, the message no longer has the length its header gives. That is reported as a
  // bad reply, not as a bad checksum.
  EXPECT_EQ(CheckOemvBinaryMessage(command.chopped(1)), rtkReceiverError::BadReply);
  EXPECT_FALSE(DecodeBinaryHeader(command.mid(1)));

  // The explicit length of 4 carries the two padding zeros into the decoder, which must leave them
  // out of the text.
  const COemvResponse reply = DecodeBinaryResponse(BinaryReply(951, 1, QByteArray("OK\0\0", 4)), 5);
  EXPECT_EQ(reply.m_messageId, 951);
  EXPECT_EQ(reply.m_status, COemvResponse::kOk);
  EXPECT_EQ(reply.m_text, u"OK");
}

TEST(OemvProtocolTest, TextRepliesAreJudgedWord_for_word) {
  struct Case {
    QByteArray line;
    rtkReceiverError result;
    bool retry;
  };
  // The retry flag separates final refusals from answers worth another attempt. An invalid message
  // id is retried, while an unknown log or a wrong lock-out state is final. The comparison is
  // case-sensitive: "<ok" does not count as OK and is retried.
  const std::vector<Case> cases{
      {"<OK\r\n", rtkReceiverError::Ok, false},
      {"<ERROR:Requested log does not exist\r\n", rtkReceiverError::CommandRefused, false},
      {"<ERROR:PRN not locked out\r\n", rtkReceiverError::SatelliteNotLockedOut, false},
      {"<ERROR:PRN already locked out\r\n", rtkReceiverError::SatelliteAlreadyLockedOut, false},
      {"<ERROR:Invalid Message ID\r\n", rtkReceiverError::CommandRefused, true},
      {"<ok\r\n", rtkReceiverError::CommandRefused, true},
  };
  for (const Case& test : cases) {
    const COemvResponse reply = DecodeAbbreviatedResponse(test.line, 0);
    EXPECT_EQ(reply.m_status == COemvResponse::kOk, test.result == rtkReceiverError::Ok);
    const OemvReplyVerdict verdict = JudgeOemvReply(reply.m_text);
    EXPECT_EQ(verdict.result, test.result) << test.line.toStdString();
    EXPECT_EQ(verdict.retry, test.retry) << test.line.toStdString();
  }
}

TEST(OemvProtocolTest, CommandLinesHaveTheBoardsNumberForms) {
  EXPECT_EQ(OemvFixNoneCommand(), "FIX NONE 0.000000\r\n");
  // Latitude and longitude carry eleven decimals, the height four.
  EXPECT_EQ(OemvFixPositionCommand(51.5, -0.125, 45.25), "FIX POSITION 51.50000000000 -0.12500000000 45.2500\r\n");
  EXPECT_EQ(OemvRtkQualityLevelCommand(1), "RTKQUALITYLEVEL NORMAL\r\n");
  EXPECT_EQ(OemvRtkQualityLevelCommand(0), "RTKQUALITYLEVEL EXTRA_SAFE\r\n");
  EXPECT_EQ(OemvSbasControlCommand(false), "SBASCONTROL DISABLE AUTO\r\n");
  // The number after the port counts bytes, not hex digits: 0A BC is 2, followed by four
  // upper-case digits with the leading zero kept.
  EXPECT_EQ(OemvSendHexCommand(OemvPortOfIndex(3), "\x0A\xBC"), "SENDHEX AUX 2 0ABC\r\n");
  EXPECT_EQ(OemvPorts().FindText(64), u"COM2");
  EXPECT_EQ(OemvPorts().FindText(5), u"NOPORTS");
  EXPECT_EQ(OemvPorts().FindValue(u"AUX"_qs), 2208);
  // Indexes count from zero, so 1 is COM2 and 3 is AUX, and 4 lies past them and gives 0. In the
  // other direction port 96 is index 2, while a port without an index gives an empty result
  // instead of a number that could pass for an index.
  EXPECT_EQ(OemvPortOfIndex(4), 0);
  EXPECT_EQ(OemvIndexOfPort(96), 2);
  EXPECT_FALSE(OemvIndexOfPort(192));
}

// The framer.

std::vector<OemvFrame> FrameAll(OemvFramer& framer, int* dropped = nullptr) {
  // One Append can complete several messages, so Extract is called until it reports Incomplete. A
  // result that is neither Message nor Incomplete stands for a message thrown away; it is counted
  // if the caller passed a counter, and the loop goes on behind it.
  std::vector<OemvFrame> frames;
  for (;;) {
    OemvFrame frame;
    const OemvFramer::Result result = framer.Extract(frame);
    if (result == OemvFramer::Result::Incomplete) return frames;
    if (result == OemvFramer::Result::Message)
      frames.push_back(frame);
    else if (dropped)
      ++*dropped;
  }
}

TEST(OemvFramerTest, CutsEveryKindOfMessageAndDropsWhatFailsItsCheck) {
  OemvFramer framer;
  const QByteArray log = AsciiLog("ECUTOFFA,COM1,0,70.0,FINESTEERING,1500,1.000,00000000,0,4000;10.0");
  QByteArray badLog = log;
  // The '1' of "10.0" becomes '2', which leaves the framing intact and breaks the CRC.
  badLog[badLog.indexOf(';') + 1] = '2';
  QByteArray badBinary = Binary(kVersionId, "abc");
  // Index 29 is the second body byte behind the 28-byte header, the 'b' of "abc".
  badBinary[29] = 'x';
  // The stream mixes good and damaged messages back to back, so a failed one must not swallow its
  // successor. The right checksum of the GPVTG sentence is 4F; the replacement turns "*4F" into
  // "*04F", which no longer matches. The leading noise is skipped without being counted, and the
  // sentence at the end stays open.
  framer.Append("noise" + log + "<OK\r\n" + Nmea("GPGGA,1,2,3") + badLog + Nmea("GPVTG,1").replace("*", "*0") +
                badBinary + Binary(kVersionId, "abcd") + "$GNGSA,x");
  int dropped = 0;
  const std::vector<OemvFrame> frames = FrameAll(framer, &dropped);
  ASSERT_EQ(frames.size(), 4U);
  EXPECT_EQ(frames[0].kind, OemvMessageKind::AsciiLog);
  EXPECT_EQ(frames[0].name, u"ECUTOFFA");
  EXPECT_EQ(frames[0].bytes, log);
  EXPECT_EQ(frames[1].kind, OemvMessageKind::AbbreviatedReply);
  EXPECT_EQ(frames[2].name, u"GPGGA");
  EXPECT_EQ(frames[3].kind, OemvMessageKind::Binary);
  ASSERT_TRUE(frames[3].header);
  EXPECT_EQ(frames[3].header->messageId, kVersionId);
  EXPECT_EQ(dropped, 3) << "the damaged log, sentence and binary message";

  framer.Append(",y*00");
  EXPECT_TRUE(FrameAll(framer).empty()) << "a sentence waits for its line end";
}

TEST(OemvFramerTest, AStartThatArrivesByteByByteStillBeginsItsMessage) {
  OemvFramer framer;
  const QByteArray message = Binary(kVersionId, "abcd");
  std::vector<OemvFrame> frames;
  // Extracting after each byte makes the framer decide on the least possible input. It must keep a
  // lone first sync byte, which could be the start of a message, and still drop "xy".
  for (const char byte : "xy" + message + "<OK\r\n") {
    framer.Append(QByteArray(1, byte));
    for (OemvFrame& frame : FrameAll(framer)) frames.push_back(std::move(frame));
  }
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_EQ(frames[0].bytes, message) << "the sync bytes came in three reads";
  EXPECT_EQ(frames[1].kind, OemvMessageKind::AbbreviatedReply);
}

TEST(OemvFramerTest, AStalledMessageIsGivenUpAfterItsKindsTimeOut) {
  // From here time moves by Advance alone, so the limits are tested without real waiting.
  platform::Clock::Hold();
  OemvFramer framer;
  const QByteArray trackstat = Binary(kTrackstatId, QByteArray(200, 't'));
  const QByteArray other = Binary(kVersionId, QByteArray(200, 'v'));
  // Forty bytes are the 28-byte header and 12 bytes of body, enough to know the id that decides
  // how long to wait.
  framer.Append(trackstat.first(40));
  EXPECT_TRUE(FrameAll(framer).empty());
  platform::Clock::Advance(3000ms);
  EXPECT_TRUE(FrameAll(framer).empty()) << "the tracking log may take four seconds";
  framer.Append(trackstat.sliced(40));
  std::vector<OemvFrame> frames = FrameAll(framer);
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(frames[0].bytes, trackstat);

  framer.Append(other.first(40));
  EXPECT_TRUE(FrameAll(framer).empty());
  // For this id 101 ms is already too long, so the next Extract gives the message up and counts it
  // as dropped.
  platform::Clock::Advance(101ms);
  int dropped = 0;
  EXPECT_TRUE(FrameAll(framer, &dropped).empty());
  EXPECT_EQ(dropped, 1);
  // The remaining bytes have no header, and 'v' begins no message, so the framer passes over them
  // to the "<OK" behind.
  framer.Append(other.sliced(40) + "<OK\r\n");
  frames = FrameAll(framer);
  // The clock runs again before the ASSERT below, which would leave the test at once on a failure.
  platform::Clock::SetSpeed(1);
  ASSERT_EQ(frames.size(), 1U) << "the rest of the stalled message is no message";
  EXPECT_EQ(frames[0].kind, OemvMessageKind::AbbreviatedReply);
}

// The link over a fake board on a pseudo-terminal.

class OemvLinkTest : public testing::Test {
 protected:
  // The callback writes into m_logs, which is therefore declared before m_link. The checks are
  // EXPECTs because an ASSERT returns from its function and cannot be used in a constructor.
  OemvLinkTest() : m_link([this](const OemvFrame& frame) { m_logs.push_back(frame.name); }) {
    // The link's time-outs run at twenty times normal speed, which keeps the tests that wait for
    // missing answers short.
    platform::Clock::SetSpeed(20);
    EXPECT_EQ(m_port.ConfigureSerial(kPort, 9600, Parity::None), ComResult::Ok);
    EXPECT_EQ(m_port.Open(), ComResult::Ok);
    m_link.SetProvider(&m_port);
    EXPECT_EQ(m_link.Start(), rtkReceiverError::Ok);
  }
  ~OemvLinkTest() override {
    // The link stops first, while the provider, the device and the log list it works with still
    // exist.
    m_link.Stop();
    platform::Clock::SetSpeed(1);
  }

  // Counts plain text within all the bytes received, so a command's name is enough and each resend
  // adds one.
  [[nodiscard]] int TimesSent(const QByteArray& command) const { return m_device.Received().count(command); }

  ::test::FakeDevice m_device{kPort};
  framework::CComProvider m_port;
  std::vector<QString> m_logs;
  OemvLink m_link;
};

TEST_F(OemvLinkTest, ACommandIsTriedSixTimesUnlessItsRefusalIsFinal) {
  m_device.On("SAVECONFIG\r\n", "<OK\r\n");
  EXPECT_EQ(m_link.SendAsciiCommand("SAVECONFIG\r\n"), rtkReceiverError::Ok);
  EXPECT_EQ(TimesSent("SAVECONFIG"), 1);

  // This refusal can be retried, so the command goes out once and then five more times before the
  // refusal is returned.
  m_device.On("ECUTOFF 10.000000\r\n", "<ERROR:Invalid Message\r\n");
  EXPECT_EQ(m_link.SendAsciiCommand("ECUTOFF 10.000000\r\n"), rtkReceiverError::CommandRefused);
  EXPECT_EQ(TimesSent("ECUTOFF"), 6);

  m_device.On("LOCKOUT 5\r\n", "<ERROR:PRN already locked out\r\n");
  EXPECT_EQ(m_link.SendAsciiCommand("LOCKOUT 5\r\n"), rtkReceiverError::SatelliteAlreadyLockedOut);
  EXPECT_EQ(TimesSent("LOCKOUT"), 1);

  // The device has no answer for RESET. The second argument counts the retries after the first
  // send, so 1 means two sends.
  EXPECT_EQ(m_link.SendAsciiCommand("RESET 0\r\n", 1), rtkReceiverError::NoFreshData);
  EXPECT_EQ(TimesSent("RESET"), 2);
}

TEST_F(OemvLinkTest, ABoardThatAnswersLateGivesEachCommandItsOwnAnswer) {
  // In real time: the board answers the first attempt after the link has written the second, and the second just
  // after the link, taking the first answer, would have gone on to the next command.
  platform::Clock::SetSpeed(1);
  int attempts = 0;
  // The responder sees the input gathered so far. It returns nothing until a line is complete, and
  // removes that line so that the next call starts with the following command.
  m_device.SetResponder([&attempts](QByteArray& input) -> QByteArray {
    const qsizetype end = input.indexOf("\r\n");
    if (end < 0) return {};
    const QByteArray line = input.first(end);
    input.remove(0, end + 2);
    if (line != "SAVECONFIG") return "<ERROR:PRN already locked out\r\n";
    ++attempts;
    // This sleep is in real time. The first answer comes after the link has resent, and the
    // second, 300 ms later, comes while LOCKOUT is waiting for its own answer.
    std::this_thread::sleep_for(attempts == 1 ? 2000ms : 300ms);
    return "<OK\r\n";
  });
  EXPECT_EQ(m_link.SendAsciiCommand("SAVECONFIG\r\n"), rtkReceiverError::Ok);
  EXPECT_EQ(m_link.SendAsciiCommand("LOCKOUT 5\r\n"), rtkReceiverError::SatelliteAlreadyLockedOut)
      << "the answer owed to the resent command is not the next command's";
  // The responder refers to the local attempts, so it is removed before the test's scope ends; the
  // device lives longer.
  m_device.SetResponder({});
  EXPECT_EQ(TimesSent("SAVECONFIG"), 2);
  EXPECT_EQ(TimesSent("LOCKOUT"), 1);
}

TEST_F(OemvLinkTest, AnAnswerThatCameBeforeTheCommandIsNotItsAnswer) {
  m_device.Send("<OK\r\n");
  // Until the link has the early answer: a command written before that would take it as its own, rightly.
  const platform::Deadline deadline(2000ms);
  // The default time point means that nothing has been received yet. The deadline keeps a lost
  // answer from blocking the test for good.
  while (m_link.LastReceived() == platform::Clock::time_point{} && !deadline.HasPassed()) {
    platform::Clock::Sleep(10ms);
  }
  // Without this check the test could pass for the wrong reason, the early answer never having
  // arrived.
  ASSERT_NE(m_link.LastReceived(), platform::Clock::time_point{});
  EXPECT_EQ(m_link.SendAsciiCommand("UNLOCKOUTALL\r\n", 0), rtkReceiverError::NoFreshData);
}

TEST_F(OemvLinkTest, ALogRequestWaitsForItsOkAndThenForItsLog) {
  const QByteArray log = AsciiLog("GLOECUTOFFA,COM1,0,70.0,FINESTEERING,1500,1.000,00000000,0,4000;90.0");
  // The other log's name is the tail of the requested one, so the link has to compare whole names
  // to pass over it.
  m_device.On("LOG COM1 GLOECUTOFFA ONCE 0.00\r\n",
              "<OK\r\n" + AsciiLog("ECUTOFFA,COM1,0,1,FINESTEERING,1,1.000,0,0,1;5.0") + log);
  OemvFrame found;
  ASSERT_EQ(m_link.SendAsciiLogRequest("LOG COM1 GLOECUTOFFA ONCE 0.00\r\n", u"GLOECUTOFFA"_qs, found),
            rtkReceiverError::Ok);
  EXPECT_EQ(found.bytes, log);
  EXPECT_EQ(m_logs, (std::vector<QString>{u"ECUTOFFA"_qs, u"GLOECUTOFFA"_qs})) << "logs also reach the records";

  m_device.On("LOG COM1 SBASCONTROLA ONCE 0.00\r\n", "<OK\r\n");
  // The OK arrives but the log does not, so the whole request is repeated: one send and two
  // retries make three.
  EXPECT_EQ(m_link.SendAsciiLogRequest("LOG COM1 SBASCONTROLA ONCE 0.00\r\n", u"SBASCONTROLA"_qs, found, 2, 300ms),
            rtkReceiverError::NoFreshData);
  EXPECT_EQ(TimesSent("SBASCONTROLA"), 3);
}

TEST_F(OemvLinkTest, ABinaryCommandTakesOnlyTheReplyToItsOwnId) {
  const QByteArray command = BuildOemvBinaryCommand(951, QByteArray(8, '\0'));
  // The reply to id 178 comes first and also says OK; the link has to skip it and wait for 951.
  m_device.On(command, BinaryReply(178, 1, "OK") + BinaryReply(951, 1, "OK"));
  EXPECT_EQ(m_link.SendBinaryCommand(command, 5, 2000ms), rtkReceiverError::Ok);

  const QByteArray refused = BuildOemvBinaryCommand(36, QByteArray(8, '\1'));
  // If the foreign OK were taken, this command would seem to succeed; its own reply carries status
  // 31. The refusal is final, so the command is sent once.
  m_device.On(refused, BinaryReply(178, 1, "OK") + BinaryReply(36, 31, "Message timed out"));
  EXPECT_EQ(m_link.SendBinaryCommand(refused, 5, 2000ms), rtkReceiverError::CommandRefused);
  EXPECT_EQ(m_device.Received().count(refused), 1);

  const QByteArray logRequest = BuildOemvBinaryCommand(kLogId, QByteArray(32, '\2'));
  m_device.On(logRequest, BinaryReply(kLogId, 1, "OK"));
  OemvFrame log;
  // The request itself is acknowledged, but no log with id 41 follows within 300 ms, so each of
  // the three attempts runs out.
  EXPECT_EQ(m_link.SendBinaryCommandForLog(logRequest, 41, log, 2, 300ms), rtkReceiverError::NoFreshData);
  EXPECT_EQ(m_device.Received().count(logRequest), 3) << "a log that does not come sends the request again";
}

}  // namespace
}  // namespace rtk::test
