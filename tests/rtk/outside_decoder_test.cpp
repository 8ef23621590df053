#include <random>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "rtk/datalink/rtcm2_codec.h"
#include "rtk/decoders/correction_decoders.h"
#include "support/rtk/correction_frames.h"
#include "support/test_kit.h"

// gpsd's decoder is the outside reference: what the library cuts out of a stream and what it encodes must be what
// gpsdecode finds and reads there.
namespace rtk::test {
namespace {

/// The messages that gpsdecode reads from the bytes, as JSON objects.
std::vector<QJsonObject> Gpsdecode(const QByteArray& bytes) {
  QProcess decoder;
  decoder.start("gpsdecode", {"-j"});
  EXPECT_TRUE(decoder.waitForStarted());
  decoder.write(bytes);
  decoder.closeWriteChannel();
  EXPECT_TRUE(decoder.waitForFinished(10000));
  std::vector<QJsonObject> messages;
  for (const QByteArray& line : decoder.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) messages.push_back(QJsonDocument::fromJson(line).object());
  }
  return messages;
}

QByteArray Noise(int size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes;
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(random()));
  return bytes;
}

/// Noise without the byte that starts an RTCM 3 frame, so that no false start holds a frame back at the stream's end.
QByteArray NoiseBetweenFrames(int size, unsigned seed) {
  return Noise(size, seed).replace('\xD3', '\x2A');
}

TEST(OutsideDecoder, FindsTheSameRtcm3FramesInNoise) {
  // A station position as the standard prints it, and frames of other messages between noise.
  QByteArray stream = QByteArray::fromHex("D300133ED7D30202980EDEEF34B4BD62AC0941986F33360B98");
  for (int i = 0; i < 12; ++i) {
    QByteArray message = Noise(8 + i * 17, 40 + i);
    // Numbers of messages that are the makers' own, whose contents gpsdecode leaves alone.
    const int number = 4001 + i * 3;
    message[0] = static_cast<char>(number >> 4);
    message[1] = static_cast<char>((number & 0xF) << 4 | (message[1] & 0x0F));
    stream += NoiseBetweenFrames(i * 5, 70 + i) + Rtcm3Frame(message);
  }
  CRtcm3Decoder decoder(4116);
  ASSERT_TRUE(decoder.AddBytes(stream));
  std::vector<int> ours;
  std::array<char, 4116> frame{};
  qsizetype length = 0;
  while (decoder.GetMessage(frame, length)) {
    ours.push_back((static_cast<std::uint8_t>(frame[3]) << 4) | (static_cast<std::uint8_t>(frame[4]) >> 4));
  }
  std::vector<int> theirs;
  for (const QJsonObject& message : Gpsdecode(stream)) {
    if (message["class"] == "RTCM3") theirs.push_back(message["type"].toInt());
  }
  EXPECT_EQ(ours.size(), 13U);
  EXPECT_EQ(ours, theirs);
}

TEST(OutsideDecoder, ReadsTheRtcm2MessagesThatTheWordCodecWrites) {
  constexpr int kSpecialMessage = 16;
  QByteArray stream;
  Rtcm2Word lastWord = 0;
  for (int sequence = 0; sequence < 4; ++sequence) {
    Rtcm2Message message;
    InitMessageRecord(message, 100 + sequence);
    message.messageType = kSpecialMessage;
    message.modifiedZCount = 1000 + sequence * 10;
    message.sequenceNumber = sequence;
    message.health = sequence % 2;
    message.lastWord = lastWord;
    // "SURVEY" three letters to a word.
    const QByteArray text = "SURVEY";
    message.frameLength = 2;
    for (int word = 0; word < message.frameLength; ++word) {
      const auto letter = [&](int i) { return static_cast<Rtcm2Word>(static_cast<std::uint8_t>(text[word * 3 + i])); };
      message.dataWords[word] = (letter(0) << 16 | letter(1) << 8 | letter(2)) << 6;
    }
    stream += EncodeMessage(message);
    lastWord = message.lastWord;
  }
  const std::vector<QJsonObject> messages = Gpsdecode(stream);
  ASSERT_EQ(messages.size(), 4U);
  CRtcm2Decoder decoder(660);
  ASSERT_TRUE(decoder.AddBytes(Noise(7, 3) + stream));
  std::array<char, 660> frame{};
  qsizetype length = 0;
  int found = 0;
  while (decoder.GetMessage(frame, length)) ++found;
  EXPECT_EQ(found, 4) << "the library's own decoder finds every message that gpsdecode reads";
  for (int sequence = 0; sequence < 4; ++sequence) {
    const QJsonObject& read = messages[sequence];
    EXPECT_EQ(read["class"], "RTCM2");
    EXPECT_EQ(read["type"].toInt(), kSpecialMessage);
    EXPECT_EQ(read["station_id"].toInt(), 100 + sequence);
    EXPECT_DOUBLE_EQ(read["zcount"].toDouble(), (1000 + sequence * 10) * 0.6);
    EXPECT_EQ(read["seqnum"].toInt(), sequence);
    EXPECT_EQ(read["station_health"].toInt(), sequence % 2);
    EXPECT_EQ(read["message"].toString(), "SURVEY");
  }
}

}  // namespace
}  // namespace rtk::test
