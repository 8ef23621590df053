#include <random>
#include <vector>

#include "rtk/datalink/rtcm2_codec.h"
#include "rtk/decoders/correction_decoders.h"
#include "rtk/decoders/message_decoder.h"
#include "support/rtk/correction_frames.h"
#include "support/test_kit.h"

namespace rtk {
namespace {

using test::KpatPacket;
using test::Rtcm3Frame;
using testing::ElementsAre;

/// Takes every message the decoder gives now.
std::vector<QByteArray> Drain(CMessageDecoder& decoder, qsizetype capacity = 4200) {
  std::vector<QByteArray> messages;
  std::vector<char> destination(static_cast<std::size_t>(capacity));
  qsizetype length = 0;
  while (decoder.GetMessage(destination, length)) messages.emplace_back(destination.data(), length);
  return messages;
}

/// Feeds the stream in pieces of 1 to 9 bytes, taking messages after each.
std::vector<QByteArray> FeedInPieces(CMessageDecoder& decoder, const QByteArray& stream, unsigned seed = 3) {
  std::mt19937 random(seed);
  std::vector<QByteArray> messages;
  for (qsizetype at = 0; at < stream.size();) {
    const qsizetype piece = std::min<qsizetype>(1 + random() % 9, stream.size() - at);
    EXPECT_TRUE(decoder.AddBytes(stream.mid(at, piece)));
    at += piece;
    for (QByteArray& message : Drain(decoder)) messages.push_back(std::move(message));
  }
  return messages;
}

QByteArray Noise(int size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes;
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(random()));
  return bytes;
}

// ---- RTCM 3 ---------------------------------------------------------------------------------------------------

TEST(Rtcm3Decoder, TheCrcIsCrc24q) {
  EXPECT_EQ(ComputeCrc24q("123456789"), 0xCDE703U);
  // A station-position message 1005 as the standard prints it.
  const QByteArray printed = QByteArray::fromHex("D300133ED7D30202980EDEEF34B4BD62AC0941986F33360B98");
  EXPECT_EQ(Rtcm3Frame(printed.mid(3, 0x13)), printed);
}

TEST(Rtcm3Decoder, EveryGoodFrameComesOutOnceFromPiecesAndNoise) {
  std::vector<QByteArray> frames;
  QByteArray stream;
  for (int i = 0; i < 40; ++i) {
    frames.push_back(Rtcm3Frame(Noise(1 + i * 23 % 900, 100 + i)));
    stream += Noise(i % 5 * 7, 200 + i) + frames.back();
  }
  CRtcm3Decoder decoder(4116);
  EXPECT_EQ(FeedInPieces(decoder, stream), frames);
}

TEST(Rtcm3Decoder, ACorruptedFrameIsDroppedAndTheNextIsFound) {
  const QByteArray good = Rtcm3Frame("\x3E\xD0\x01\x02\x03\x04\x05");
  QByteArray bad = Rtcm3Frame("\x3E\xD0\x01\x02\x03\x04\x06");
  bad[5] = 0x7F;
  CRtcm3Decoder decoder(4116);
  ASSERT_TRUE(decoder.AddBytes("xyz" + bad + good));
  EXPECT_THAT(Drain(decoder), ElementsAre(good));
  EXPECT_EQ(decoder.GetCount(), 0);

  ASSERT_TRUE(decoder.AddBytes("no preamble in here"));
  EXPECT_TRUE(Drain(decoder).empty());
  EXPECT_EQ(decoder.GetCount(), 0);
}

TEST(Rtcm3Decoder, AFrameLargerThanTheDestinationIsNotWrittenPastItsEnd) {
  const QByteArray frame = Rtcm3Frame(Noise(100, 9));
  CRtcm3Decoder decoder(4116);
  ASSERT_TRUE(decoder.AddBytes(frame));
  std::vector<char> destination(120, '\x55');
  qsizetype length = 0;
  EXPECT_FALSE(decoder.GetMessage(std::span(destination).first(50), length));
  EXPECT_EQ(destination[50], '\x55');
  EXPECT_TRUE(decoder.GetMessage(destination, length));
  EXPECT_EQ(QByteArray(destination.data(), length), frame);
}

TEST(Rtcm3Decoder, AFullRingOfNoiseIsEmptiedSoThatLaterFramesGetThrough) {
  CRtcm3Decoder decoder(256);
  // A preamble announcing a frame longer than the ring, then filler up to the brim.
  QByteArray blocker = QByteArray::fromHex("D303FF") + QByteArray(253, 'a');
  ASSERT_TRUE(decoder.AddBytes(blocker));
  EXPECT_TRUE(Drain(decoder).empty());
  EXPECT_EQ(decoder.GetCount(), 0);
  const QByteArray frame = Rtcm3Frame("\x01\x02\x03");
  ASSERT_TRUE(decoder.AddBytes(frame));
  EXPECT_THAT(Drain(decoder), ElementsAre(frame));
}

// ---- KPAT -----------------------------------------------------------------------------------------------------

TEST(KpatDecoder, PacketsAndAcknowledgementsComeOutInOrder) {
  const QByteArray shortPacket = KpatPacket(0x40, "abcdef");
  const QByteArray longPacket = KpatPacket(CKpatDecoder::kLongPacketType, Noise(300, 5));
  ASSERT_EQ(longPacket.size(), 307);
  QByteArray broken = KpatPacket(0x40, "abcde");
  broken[broken.size() - 2] = static_cast<char>(broken[broken.size() - 2] + 1);

  CKpatDecoder decoder(1044);
  const std::vector<QByteArray> messages = FeedInPieces(decoder, "\x06" + shortPacket + broken + longPacket + "\x15");
  EXPECT_THAT(messages, ElementsAre(QByteArray("\x06"), shortPacket, longPacket, QByteArray("\x15")));
}

TEST(KpatDecoder, APacketThatCannotFitIsDroppedAndTheStreamResynchronises) {
  const QByteArray large = KpatPacket(0x40, QByteArray(200, 'x'));
  const QByteArray small = KpatPacket(0x41, "ok");
  CKpatDecoder decoder(1044);
  ASSERT_TRUE(decoder.AddBytes(large + small));
  EXPECT_THAT(Drain(decoder, 100), ElementsAre(small));
}

TEST(KpatDecoder, AnIncompletePacketIsAbandonedAfterHalfASecond) {
  const ::test::HeldClock clock;
  const QByteArray good = KpatPacket(0x41, "ok");
  CKpatDecoder decoder(1044);
  // The head of a packet of 200 bytes, whose rest never comes.
  ASSERT_TRUE(decoder.AddBytes(KpatPacket(0x40, Noise(200, 2)).first(20) + good));
  EXPECT_TRUE(Drain(decoder).empty());
  clock.Advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(Drain(decoder).empty());
  clock.Advance(std::chrono::milliseconds(200));
  EXPECT_THAT(Drain(decoder), ElementsAre(good));
}

// ---- Format recognition ---------------------------------------------------------------------------------------

TEST(CorrectionFormat, OnlyAWholeVerifiedFrameTellsTheFormat) {
  // RTCM 3 data full of the bytes that KPAT uses for acknowledgements.
  const QByteArray rtcm3 = Rtcm3Frame(QByteArray(40, '\x06')) + Rtcm3Frame(QByteArray(10, '\x15'));
  const QByteArray kpat = "\x06" + KpatPacket(0x40, "xyz");

  struct Case {
    QByteArray stream;
    bool rtcm3;
    bool kpat;
  };
  for (const auto& [stream, isRtcm3, isKpat] :
       {Case{rtcm3, true, false}, Case{kpat, false, true}, Case{QByteArray("\x06\x15\x06"), false, false}}) {
    CRtcm3Decoder rtcm3Decoder(stream.size());
    CKpatDecoder kpatDecoder(stream.size());
    ASSERT_TRUE(rtcm3Decoder.AddBytes(stream));
    ASSERT_TRUE(kpatDecoder.AddBytes(stream));
    EXPECT_EQ(rtcm3Decoder.ContainsMessage(), isRtcm3) << stream.toHex().toStdString();
    EXPECT_EQ(kpatDecoder.ContainsMessage(), isKpat) << stream.toHex().toStdString();
  }
}

TEST(CorrectionFormat, ContainsMessageConsumesWhatItFinds) {
  CRtcm3Decoder decoder(4116);
  ASSERT_TRUE(decoder.AddBytes(Rtcm3Frame("\x01\x02")));
  EXPECT_TRUE(decoder.ContainsMessage());
  EXPECT_FALSE(decoder.ContainsMessage());
}

// ---- RTCM 2 ---------------------------------------------------------------------------------------------------

Rtcm2Message Rtcm2Sample(int type, int dataWords) {
  Rtcm2Message message;
  InitMessageRecord(message, 301);
  message.messageType = type;
  message.modifiedZCount = 1200 + type;
  message.sequenceNumber = 3;
  message.frameLength = dataWords;
  for (int i = 0; i < dataWords; ++i) message.dataWords[i] = (0x5A3C1DU * (i + type) << 6) & 0x3FFFFFC0;
  return message;
}

using Rtcm2Messages = std::vector<std::vector<std::uint32_t>>;

/// The type and data words of each message in a stream, read back with the word codec.
Rtcm2Messages ReadRtcm2(const std::vector<QByteArray>& messages) {
  Rtcm2Messages read;
  for (const QByteArray& bytes : messages) {
    Rtcm2DecoderState state;
    ResetDecoder(state, -1);
    std::vector<std::uint32_t> fields;
    for (const char byte : bytes) {
      if (DecodeByte(true, static_cast<std::uint8_t>(byte), state) != Rtcm2Event::Message) continue;
      fields = {static_cast<std::uint32_t>(state.messageType), static_cast<std::uint32_t>(state.stationId)};
      fields.insert(fields.end(), state.dataWords.begin(), state.dataWords.begin() + state.dataWordCount);
    }
    EXPECT_EQ(bytes.size(), 10 + 5 * (static_cast<qsizetype>(fields.size()) - 2));
    read.push_back(fields);
  }
  return read;
}

std::vector<std::uint32_t> Fields(const Rtcm2Message& message) {
  std::vector<std::uint32_t> fields{static_cast<std::uint32_t>(message.messageType),
                                    static_cast<std::uint32_t>(message.stationId)};
  fields.insert(fields.end(), message.dataWords.begin(), message.dataWords.begin() + message.frameLength);
  return fields;
}

TEST(Rtcm2Decoder, MessagesArrivingInSmallPiecesAreEachPassedOn) {
  QByteArray stream = "\x01\x02";
  Rtcm2Message first = Rtcm2Sample(1, 12);
  Rtcm2Message second = Rtcm2Sample(3, 4);
  Rtcm2Message third = Rtcm2Sample(31, 0);
  second.lastWord = third.lastWord = 0;
  stream += EncodeMessage(first);
  second.lastWord = first.lastWord;
  stream += EncodeMessage(second);
  third.lastWord = second.lastWord;
  stream += EncodeMessage(third);

  for (const unsigned seed : {1U, 2U, 3U}) {
    CRtcm2Decoder decoder(660);
    EXPECT_EQ(ReadRtcm2(FeedInPieces(decoder, stream, seed)),
              (Rtcm2Messages{Fields(first), Fields(second), Fields(third)}));
  }
}

TEST(Rtcm2Decoder, AMessageCutShortGivesNothingAndTheNextComesThrough) {
  // The first six words of a message of ten data words, and a message whose parity does not follow on from them, as
  // when a radio drops the rest of a message.
  Rtcm2Message cut = Rtcm2Sample(1, 10);
  const QByteArray head = EncodeMessage(cut).first(30);
  // The last byte of a word carries its parity bits D25 to D30 from the lowest bit up.
  const auto lastByte = static_cast<std::uint8_t>(head.back());
  const Rtcm2Word sixthWord = (lastByte >> 4 & 1U) << 1 | (lastByte >> 5 & 1U);
  for (const Rtcm2Word brokenChain : {1U, 2U, 3U}) {
    Rtcm2Message next = Rtcm2Sample(9, 3);
    next.lastWord = sixthWord ^ brokenChain;
    CRtcm2Decoder decoder(660);
    EXPECT_EQ(ReadRtcm2(FeedInPieces(decoder, head + EncodeMessage(next))), (Rtcm2Messages{Fields(next)}))
        << brokenChain;
  }
}

// ---- Text decoders --------------------------------------------------------------------------------------------

TEST(TerminalDecoder, LinesEndAtACarriageReturnOrLineFeed) {
  CTerminalDecoder decoder(64);
  ASSERT_TRUE(decoder.AddBytes("ab\r\ncd"));
  EXPECT_THAT(Drain(decoder), ElementsAre(QByteArray("ab")));
  ASSERT_TRUE(
      decoder.AddBytes("e\x01\x7F"
                       "f\n\r"));
  EXPECT_THAT(Drain(decoder), ElementsAre(QByteArray("cdef"), QByteArray()));
}

TEST(TerminalDecoder, ALineTooLongForTheDestinationIsDropped) {
  CTerminalDecoder decoder(64);
  ASSERT_TRUE(decoder.AddBytes("0123456789\rok\r"));
  EXPECT_TRUE(Drain(decoder, 5).empty());
  EXPECT_EQ(decoder.GetCount(), 0);
  ASSERT_TRUE(decoder.AddBytes("ok\r"));
  EXPECT_THAT(Drain(decoder, 5), ElementsAre(QByteArray("ok")));
}

TEST(NvqDecoder, PassesTheStreamOnInPiecesOf240) {
  CNvqDecoder decoder(1024);
  const QByteArray stream = Noise(300, 4);
  ASSERT_TRUE(decoder.AddBytes(stream));
  EXPECT_THAT(Drain(decoder), ElementsAre(stream.first(240), stream.mid(240)));
}

TEST(MessageDecoder, BytesThatDoNotFitAreRefusedWhole) {
  CNvqDecoder decoder(10);
  EXPECT_TRUE(decoder.AddBytes(""));
  EXPECT_TRUE(decoder.AddBytes("123456"));
  EXPECT_FALSE(decoder.AddBytes("78901"));
  EXPECT_EQ(decoder.GetFreeSpace(), 4);
  framework::CCircularBuffer other(16, framework::CCircularBuffer::WhenFull::Refuse);
  ASSERT_TRUE(other.Write("7890"));
  EXPECT_TRUE(decoder.AddBuffer(other));
  EXPECT_EQ(other.GetCount(), 4);
  EXPECT_THAT(Drain(decoder), ElementsAre(QByteArray("1234567890")));
}

// ---- $PVTX and NMEA -------------------------------------------------------------------------------------------

constexpr QByteArrayView kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

TEST(PvtxDecoder, SentencesAreCheckedAndGivenWithoutChecksumAndLineEnd) {
  const QByteArray gga = kGga.toByteArray();
  CPvtxDecoder decoder(1024);
  const QByteArray stream = "noise$PXYZ,1*00\r\n" + gga + "*48\r\n" + gga + "*47\r\n$GPVTG,054.7,T\r\n";
  EXPECT_THAT(FeedInPieces(decoder, stream), ElementsAre(gga, QByteArray("$GPVTG,054.7,T")));
}

QByteArray LengthBytes(int length) {
  return QByteArray(1, static_cast<char>(length >> 8)) + static_cast<char>(length & 0xFF);
}

TEST(PvtxDecoder, VectorRepliesAreTakenWholeByTheirLength) {
  const QByteArray reply = "$PVTXR,VST," + LengthBytes(5) + "\x01\r\n\x02\x03";
  ASSERT_EQ(reply.size(), 18);
  CPvtxDecoder decoder(1024);
  ASSERT_TRUE(decoder.AddBytes(reply.first(17)));
  EXPECT_TRUE(Drain(decoder).empty());
  ASSERT_TRUE(decoder.AddBytes(reply.mid(17)));
  EXPECT_THAT(Drain(decoder), ElementsAre(reply));
}

TEST(PvtxDecoder, AVectorReplyLongerThanTheDestinationIsDropped) {
  const QByteArray reply = "$PVTXR,VST," + LengthBytes(60) + QByteArray(60, 'v');
  CPvtxDecoder decoder(1024);
  ASSERT_TRUE(decoder.AddBytes(reply + "$GPVTG,1\r\n"));
  std::vector<char> destination(80, '\x55');
  qsizetype length = 0;
  EXPECT_TRUE(decoder.GetMessage(std::span(destination).first(40), length));
  EXPECT_EQ(QByteArray(destination.data(), length), "$GPVTG,1");
  EXPECT_EQ(destination[40], '\x55');
}

TEST(PvtxDecoder, AReplyHeadInsideOtherDataGivingMoreThanTheDecoderHoldsHoldsUpNothingBehindIt) {
  const QByteArray gga = kGga.toByteArray();
  CPvtxDecoder decoder(1024);
  const QByteArray stream = "\x10\x02$PVTXR,VST," + LengthBytes(4000) + "\x00\xff\x03" + gga + "*47\r\n" +
                            "$PVTXR,FIL,GET," + LengthBytes(1500) + "\x7f\x01\x02\x03\x04" + "$GPVTG,054.7,T\r\n";
  EXPECT_THAT(FeedInPieces(decoder, stream), ElementsAre(gga, QByteArray("$GPVTG,054.7,T")));
}

TEST(MessageDecoder, NoneWritesPastTheSpaceItIsGivenAndFormatDetectionOffersAWholeDecoder) {
  constexpr qsizetype kGiven = 40;
  constexpr char kGuard = '\x55';
  std::vector<char> destination(kGiven + 1, kGuard);
  const auto given = std::span(destination).first(kGiven);
  qsizetype length = 0;

  CNvqDecoder passThrough(1024);
  ASSERT_TRUE(passThrough.AddBytes(Noise(300, 5)));
  ASSERT_TRUE(passThrough.GetMessage(given, length));
  EXPECT_EQ(length, kGiven);
  EXPECT_EQ(destination[kGiven], kGuard);

  // An RTCM 2 message of twelve data words takes 70 bytes; one without data words, 10.
  Rtcm2Message tooLong = Rtcm2Sample(1, 12);
  Rtcm2Message fits = Rtcm2Sample(3, 0);
  QByteArray stream = EncodeMessage(tooLong);
  fits.lastWord = tooLong.lastWord;
  stream += EncodeMessage(fits);
  std::ranges::fill(destination, kGuard);
  CRtcm2Decoder rtcm2(660);
  ASSERT_TRUE(rtcm2.AddBytes(stream));
  ASSERT_TRUE(rtcm2.GetMessage(given, length));
  EXPECT_EQ(length, 10);
  EXPECT_EQ(destination[kGiven], kGuard);

  // A reply longer than the least that detection offers is still found in a decoder that can hold it.
  CPvtxDecoder large(4096);
  ASSERT_TRUE(large.AddBytes("$PVTXR,VST," + LengthBytes(3000) + QByteArray(3000, 'v')));
  EXPECT_TRUE(large.ContainsMessage());
}

QByteArray FileReply(const QByteArray& data, int sumOffset = 0) {
  QByteArray body = LengthBytes(static_cast<int>(data.size())) + data + QByteArray(5, '\0');
  std::uint8_t sum = 0;
  for (const char byte : body) sum = static_cast<std::uint8_t>(sum + byte);
  return "$PVTXR,FIL,GET," + body + static_cast<char>(sum + sumOffset);
}

TEST(PvtxDecoder, FileRepliesMustAddUp) {
  const QByteArray good = FileReply("file contents");
  CPvtxDecoder decoder(1024);
  EXPECT_THAT(FeedInPieces(decoder, FileReply("file contents", 1) + good), ElementsAre(good));
}

TEST(PvtxDecoder, ASourceTableIsCollectedUpToItsEnd) {
  const QByteArray table = "$PVTXR,NTR,TBL\r\nSTR;MOUNT1;Town;RTCM 3.2;\r\nSTR;MOUNT2;\r\nENDSOURCETABLE\r\n";
  CPvtxDecoder decoder(1024);
  EXPECT_THAT(FeedInPieces(decoder, table.chopped(2) + "$GPVTG,1\r\n"),
              ElementsAre(CPvtxDecoder::kSourceTableReply.toByteArray(), QByteArray("$GPVTG,1")));
  EXPECT_EQ(decoder.GetSourceTable(), QString::fromLatin1(table.chopped(2)));
}

}  // namespace
}  // namespace rtk
