/*
 * Pins the bytes of standard Kermit packets, so that independently written peers can read them.
 * Packets are built, then parsed back whole, damaged or behind noise; control characters are
 * quoted and unquoted; and a peer's parameters are read, with a fallback for values out of range.
 * Lengths, sequence numbers and checks each travel as one printable character, the value plus 32.
 */
#include "kermit/standard_packet.h"

#include "support/test_kit.h"

namespace kermit {
namespace {

TEST(StandardPacketTest, BuildsAPacketThatAnotherProgramSent) {
  // An acknowledgement of sequence 2, as written by an independent peer: "^A#\"Y@\r".
  EXPECT_EQ(BuildPacket('Y', 2, {}, '\r'), QByteArray("\x01#\"Y@\r"));
  // The two '#' are length 3 and sequence 3 (35 - 32). The sum 35 + 35 + 89 is 159; adding its top
  // two bits (2) gives 161, whose low six bits are 33, sent as 'A' (65).
  EXPECT_EQ(BuildPacket('Y', 3, {}, '\r'), QByteArray("\x01##YA\r"));
}

TEST(StandardPacketTest, ParsesOnlyLinesWhoseLengthAgreesWithTheirPacket) {
  // The parser takes a line without its end-of-line character, so that byte is dropped.
  const QByteArray good = BuildPacket('D', 5, "abc", '\r').chopped(1);
  const auto packet = ParsePacket("noise" + good);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->type, 'D');
  EXPECT_EQ(packet->seq, 5);
  EXPECT_EQ(packet->data, "abc");
  EXPECT_TRUE(packet->checkValid);

  struct Case {
    const char* what;
    QByteArray line;
  };
  const Case damaged[] = {
      {"no start of header", good.sliced(1)},
      {"cut short", good.chopped(2)},
      {"a length beyond the line", QByteArray("\x01~!Dab")},
      {"a length below its own fields", QByteArray("\x01\"!D")},
      {"nothing after the start", QByteArray("\x01")},
      {"a length short of the line, its check right for the shorter packet",
       BuildPacket('D', 5, "ab", '\r').chopped(1) + "c"},
      {"a length beyond one printable character, its check right",
       BuildPacket('D', 5, QByteArray(200, 'q'), '\r').chopped(1)},
  };
  for (const Case& test : damaged) EXPECT_FALSE(ParsePacket(test.line)) << test.what;
  // Two starts of header in a row: the second starts the packet.
  EXPECT_EQ(ParsePacket("\x01" + good)->data, "abc");
  EXPECT_EQ(ParsePacket("\x01\x01" + good)->data, "abc");

  QByteArray corrupted = good;
  corrupted[5] = 'X';
  // Byte 5 is the 'b' of the data. The length still agrees, so a packet comes back, marked as
  // failing its check.
  EXPECT_FALSE(ParsePacket(corrupted)->checkValid);
}

TEST(StandardPacketTest, QuotesControlCharactersAndThePrefix) {
  QByteArray encoded;
  for (const char byte : QByteArray("AB\r\n#\x7F\xE9\x8D")) encoded += EncodeByte(static_cast<std::uint8_t>(byte));
  // 0x8D is a carriage return with the high bit set, so it is quoted and sent as 0xCD (bit 6
  // flipped); 0xE9 passes unchanged.
  EXPECT_EQ(encoded, QByteArray("AB#M#J###?\xE9#\xCD"));
  EXPECT_EQ(DecodeData(encoded, '#'), QByteArray("AB\r\n#\x7F\xE9\x8D"));
  EXPECT_TRUE(IsWhollyQuoted(encoded, '#'));
  EXPECT_TRUE(IsWhollyQuoted("AB##", '#'));
  EXPECT_FALSE(IsWhollyQuoted("AB#", '#'));
  // The first two prefixes make one literal '#'; the third has nothing left to quote.
  EXPECT_FALSE(IsWhollyQuoted("AB###", '#'));
}

TEST(StandardPacketTest, TakesThePeersParametersWithinTheirLimits) {
  struct Case {
    QByteArray data;
    int maxLength;
    int timeout;
    char eol;
    char quote;
  };
  // The empty list shows the defaults. In "~* @-#", '~' is 126 - 32 = 94, '*' is 10 s and '-' is
  // 13, a carriage return.
  const Case cases[] = {
      {"", 80, 40, '\r', '#'},          {"~* @-#", 94, 10, '\r', '#'},
      {"\x7F* @-#", 94, 10, '\r', '#'},  // a length that one character cannot carry
      {"** @&@", 10, 10, '\x06', '#'},   // QCTL 64 is refused
      {"#* @!&", 80, 10, '\r', '&'},     // MAXL below 10, EOL below 2
      {"~  @-#", 94, 40, '\r', '#'},     // a time-out of 0 s
      {"~\xFF @-#", 94, 40, '\r', '#'},  // 223 s, beyond what a printable character carries
      {"~~ @-#", 94, 94, '\r', '#'},
  };
  for (const Case& test : cases) {
    const PeerParams params = ParsePeerParams(test.data);
    EXPECT_EQ(params.maxLength, test.maxLength) << test.data.toStdString();
    EXPECT_EQ(params.timeoutSeconds, test.timeout) << test.data.toStdString();
    EXPECT_EQ(params.eol, test.eol) << test.data.toStdString();
    EXPECT_EQ(params.quote, test.quote) << test.data.toStdString();
  }
  EXPECT_EQ(OwnParams(), QByteArray("z' @-#"));
}

}  // namespace
}  // namespace kermit
