/*
 * Checks the RTCM 2 encoder and decoder against each other, and the word parity against a separate
 * bit-by-bit calculation. SampleMessage fills a record, EncodeMessage turns it into bytes, and
 * Decode feeds these one at a time to DecodeByte, gathering the events and the final state. The
 * tests vary what the stream holds: the carried parity bits, several messages in a row, two
 * stations, a flipped bit and eight-bit packing. The state carries the decoder from byte to byte,
 * so ResetDecoder has to come before the first one.
 */
#include "rtk/datalink/rtcm2_codec.h"

#include <random>

#include "support/test_kit.h"

namespace rtk {
namespace {

using testing::ElementsAreArray;

/// The parity equations written out bit by bit, as IS-GPS-200 prints them.
std::uint32_t ReferenceParity(std::uint32_t word) {
  const auto bit = [&](int position) { return (word >> position) & 1U; };
  // Bits 31 and 30 hold the last two parity bits of the word before; each equation below starts
  // from one of them.
  const std::uint32_t d29s = bit(31);
  const std::uint32_t d30s = bit(30);
  std::uint32_t d[25];
  // Data bit n sits at position 30 - n, so d1 is bit 29 and d24 is bit 6. Data is sent inverted
  // when D30* is set, and the XOR undoes that before the sums are taken.
  for (int n = 1; n <= 24; ++n) d[n] = bit(30 - n) ^ d30s;
  const auto x = [&](std::initializer_list<int> bits) {
    std::uint32_t sum = 0;
    for (const int n : bits) sum ^= d[n];
    return sum;
  };
  const std::uint32_t d25 = d29s ^ x({1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23});
  const std::uint32_t d26 = d30s ^ x({2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24});
  const std::uint32_t d27 = d29s ^ x({1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22});
  const std::uint32_t d28 = d30s ^ x({2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23});
  const std::uint32_t d29 = d30s ^ x({1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24});
  const std::uint32_t d30 = d29s ^ x({3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24});
  return d25 << 5 | d26 << 4 | d27 << 3 | d28 << 2 | d29 << 1 | d30;
}

Rtcm2Message SampleMessage(int frameLength, int format = 2) {
  Rtcm2Message message;
  InitMessageRecord(message, 517);
  message.frameFormat = format;
  message.messageType = format == 2 ? 18 : 9;
  message.modifiedZCount = 4321;
  message.sequenceNumber = 5;
  message.health = 1;
  message.frameLength = frameLength;
  // Data fills bits 29 to 6, so the mask leaves parity and carried bits clear. For i = 1 the
  // product 0x14B4B4A needs 25 bits; shifted it is 0x52D2D280, which the mask cuts to 0x12D2D280.
  for (int i = 0; i < frameLength; ++i) message.dataWords[i] = (0xA5A5A5U * (i + 1) << 6) & 0x3FFFFFC0;
  return message;
}

struct Decoded {
  std::vector<Rtcm2Event> events;
  Rtcm2DecoderState state;
};

// Runs a freshly reset decoder in six-of-eight mode and leaves out the None events, so the last
// entry is the last thing really reported.
Decoded Decode(const QByteArray& bytes, int wantedStation = -1) {
  Decoded result;
  ResetDecoder(result.state, wantedStation);
  for (const char byte : bytes) {
    const Rtcm2Event event = DecodeByte(true, static_cast<std::uint8_t>(byte), result.state);
    if (event != Rtcm2Event::None) result.events.push_back(event);
  }
  return result;
}

TEST(Rtcm2Codec, ParityFollowsTheGpsEquations) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    // The top two random bits act as the carried parity bits, so plain and inverted data are both
    // covered.
    const std::uint32_t word = random();
    ASSERT_EQ(ComputeParity(word), ReferenceParity(word)) << std::hex << word;
    EXPECT_TRUE(CheckParity(EncodeWord(word)));
  }
}

TEST(Rtcm2Codec, AnEncodedMessageDecodesWithEveryField) {
  for (const int format : {1, 2}) {
    // These are the four combinations of the carried bits, D29* in bit 1 and D30* in bit 0.
    for (const Rtcm2Word lastWord : {0U, 1U, 2U, 3U}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", last word " << lastWord);
      Rtcm2Message message = SampleMessage(3, format);
      message.lastWord = lastWord;
      const QByteArray bytes = EncodeMessage(message);
      // Two header words and three data words make 5 x 30 = 150 bits, which at six to a byte are
      // 25 bytes.
      ASSERT_EQ(bytes.size(), 25);
      for (const char byte : bytes) EXPECT_EQ(static_cast<std::uint8_t>(byte) & 0xC0, 0x40);

      // A lead-in of noise that is not six-of-eight, and a word's worth of filler before it.
      const Decoded decoded = Decode(QByteArray("\x00\x3F\x80\xFF", 4) + bytes);
      ASSERT_FALSE(decoded.events.empty());
      EXPECT_EQ(decoded.events.back(), Rtcm2Event::Message);
      // The number is taken modulo 1024 or 4096 by format; 517 is below both, so it must come back
      // unchanged.
      EXPECT_EQ(decoded.state.stationId, 517 % (format == 2 ? 1024 : 4096));
      EXPECT_EQ(decoded.state.messageType, message.messageType);
      EXPECT_EQ(decoded.state.frameFormat, format);
      EXPECT_EQ(decoded.state.modifiedZCount, 4321);
      EXPECT_EQ(decoded.state.sequenceNumber, 5);
      EXPECT_EQ(decoded.state.health, 1);
      ASSERT_EQ(decoded.state.dataWordCount, 3);
      EXPECT_THAT(std::vector(decoded.state.dataWords.begin(), decoded.state.dataWords.begin() + 3),
                  ElementsAreArray(message.dataWords.begin(), message.dataWords.begin() + 3));
    }
  }
}

TEST(Rtcm2Codec, MessagesInARowAreEachReportedOnce) {
  Rtcm2Message message = SampleMessage(2);
  QByteArray stream;
  for (int i = 0; i < 5; ++i) {
    // The lengths run 0, 1, 2, 0, 1, so messages of a header alone are followed by longer ones and
    // the other way round.
    message.frameLength = i % 3;
    message.modifiedZCount = i;
    stream += EncodeMessage(message);
  }
  const Decoded decoded = Decode(stream);
  EXPECT_EQ(std::count(decoded.events.begin(), decoded.events.end(), Rtcm2Event::Message), 5);
  EXPECT_EQ(std::count(decoded.events.begin(), decoded.events.end(), Rtcm2Event::SyncLost), 0);
  EXPECT_EQ(decoded.state.modifiedZCount, 4);
  EXPECT_EQ(decoded.state.bytesSinceGoodWord, 0);
}

TEST(Rtcm2Codec, AMessageFromAnotherStationIsToldApart) {
  Rtcm2Message first = SampleMessage(0);
  Rtcm2Message second = SampleMessage(0);
  second.stationId = 12;
  second.lastWord = 0;
  const QByteArray stream = EncodeMessage(first) + EncodeMessage(second);
  // With no station asked for, the decoder stays with 517, the first it heard, and tells station
  // 12 apart. Asked for 12, it ends on a plain Message.
  EXPECT_EQ(Decode(stream).events.back(), Rtcm2Event::MessageFromOtherStation);
  EXPECT_EQ(Decode(stream, 12).events.back(), Rtcm2Event::Message);
}

TEST(Rtcm2Codec, AParityFailureDropsTheMessageAndTheNextPreambleStartsOver) {
  Rtcm2Message message = SampleMessage(3);
  QByteArray broken = EncodeMessage(message);
  // A word takes five bytes, so bytes 15 to 19 are the second data word after two header words.
  // Flipping bit 2 leaves the top two bits alone, so the byte still passes as six-of-eight and the
  // parity has to catch it.
  broken[17] = static_cast<char>(broken[17] ^ 0x04);  // A bit of the second data word.
  const QByteArray good = EncodeMessage(message);
  const Decoded decoded = Decode(broken + good);
  ASSERT_GE(decoded.events.size(), 2U);
  EXPECT_NE(std::find(decoded.events.begin(), decoded.events.end(), Rtcm2Event::SyncLost), decoded.events.end());
  EXPECT_EQ(std::count(decoded.events.begin(), decoded.events.end(), Rtcm2Event::Message), 1);
  EXPECT_EQ(decoded.events.back(), Rtcm2Event::Message);
}

TEST(Rtcm2Codec, AHeaderWrongOnlyInD29StarIsAccepted) {
  Rtcm2Message message = SampleMessage(0);
  message.lastWord = 2;  // D29* set, so the header is sent with that parity.
  // D29* enters the sums for D25, D27 and D30 and does not invert the data, so the header word
  // differs from what the decoder expects by 0x29 in its parity alone.
  const QByteArray bytes = EncodeMessage(message);
  // Received after a word whose D29 was clear: the decoder sees D29* clear and must take it as flipped.
  const Decoded decoded = Decode(bytes);
  EXPECT_EQ(decoded.events.front(), Rtcm2Event::FirstHeaderWord);
  EXPECT_EQ(decoded.events.back(), Rtcm2Event::Message);
}

TEST(Rtcm2Codec, EightBitModeTakesEveryBit) {
  Rtcm2Message message = SampleMessage(1);
  const QByteArray six = EncodeMessage(message);
  // The same bits, eight to a byte, lowest bit first.
  std::vector<int> bits;
  for (const char byte : six) {
    for (int i = 0; i < 6; ++i) bits.push_back((byte >> i) & 1);
  }
  Rtcm2DecoderState state;
  ResetDecoder(state, -1);
  Rtcm2Event last = Rtcm2Event::None;
  // Three words are 90 bits, so the twelfth byte carries the last two and is padded with zeros.
  // The message has to be reported in spite of that padding.
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= static_cast<std::uint8_t>(bits[i + j] << j);
    const Rtcm2Event event = DecodeByte(false, byte, state);
    if (event != Rtcm2Event::None) last = event;
  }
  EXPECT_EQ(last, Rtcm2Event::Message);
  EXPECT_EQ(state.dataWords[0], message.dataWords[0]);
}

}  // namespace
}  // namespace rtk
