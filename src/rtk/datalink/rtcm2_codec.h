#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>

// RTCM SC-104 version 2 at the level of its 30-bit words, which travel six bits to a byte. A word is held in 32 bits:
// bits 31 and 30 are the last two parity bits of the word before it (D29* and D30*), bits 29 to 6 the data bits d1 to
// d24, and bits 5 to 0 its parity bits D25 to D30. When D30* is set the data bits travel inverted.
namespace rtk {

using Rtcm2Word = std::uint32_t;

inline constexpr int kRtcm2MaxDataWords = 31;

/// The six parity bits of a word, from D29*, D30* and its data, which are first taken back when they travel inverted.
[[nodiscard]] std::uint32_t ComputeParity(Rtcm2Word word);
[[nodiscard]] bool CheckParity(Rtcm2Word word);
/// The data bits as sent, with every other bit cleared.
[[nodiscard]] Rtcm2Word GetDataBits(Rtcm2Word word);
/// Data bits first to last, numbered from d1, as a number.
[[nodiscard]] std::uint32_t GetBits(Rtcm2Word dataBits, int first, int last);
/// Inverts the data when D30* is set and fills in the parity.
[[nodiscard]] Rtcm2Word EncodeWord(Rtcm2Word word);

/// What a byte given to DecodeByte completed.
enum class Rtcm2Event {
  None = 0,
  /// A message is complete, from the station wanted or from the same station as the one before.
  Message = 1,
  MessageFromOtherStation = 2,
  FirstHeaderWord = 3,
  /// The second header word was read, and data words follow.
  SecondHeaderWord = 4,
  SyncLost = 5,
};

/// The decoder's whole state, which the caller owns.
struct Rtcm2DecoderState {
  static constexpr int kNoStation = -1;
  static constexpr int kNoByteCount = 255;

  enum class Phase { FirstHeader = 0, SecondHeader = 1, Data = 2 };

  Phase phase = Phase::FirstHeader;
  bool inSync = false;
  int bitCount = 0;
  Rtcm2Word word = 0;
  /// Negative for any station.
  int wantedStation = kNoStation;
  int lastStation = kNoStation;
  int stationId = kNoStation;
  int messageType = 0;
  /// 1 or 2.
  int frameFormat = 2;
  int modifiedZCount = 0;
  int sequenceNumber = 0;
  int frameLength = 0;
  int health = 0;
  int dataWordCount = 0;
  /// The data bits of each word, taken back where they travelled inverted.
  std::array<Rtcm2Word, kRtcm2MaxDataWords> dataWords{};
  /// Up to kNoByteCount, which it keeps until a good word arrives.
  int bytesSinceGoodWord = kNoByteCount;
};

void ResetDecoder(Rtcm2DecoderState& state, int wantedStation);
/// In six-of-eight mode only bytes 0x40 to 0x7F carry bits, six each; otherwise every byte carries eight.
[[nodiscard]] Rtcm2Event DecodeByte(bool sixOfEight, std::uint8_t byte, Rtcm2DecoderState& state);

/// One message to be sent.
struct Rtcm2Message {
  int messageType = 0;
  int stationId = 0;
  int modifiedZCount = 0;
  /// The number of data words.
  int frameLength = 0;
  int sequenceNumber = 0;
  int health = 0;
  /// 1 or 2.
  int frameFormat = 2;
  /// The data bits of each word, in bits 29 to 6.
  std::array<Rtcm2Word, kRtcm2MaxDataWords> dataWords{};
  /// The last word sent, whose parity leads into the next message.
  Rtcm2Word lastWord = 0;
};

void InitMessageRecord(Rtcm2Message& message, int stationId);
/// Five bytes a word, two header words and the data words. Updates the message's last word.
[[nodiscard]] QByteArray EncodeMessage(Rtcm2Message& message);
/// Appends a word as five bytes of six bits each, from d1 on, the first bit lowest, each with 0x40 set.
void PackWord(Rtcm2Word word, QByteArray& out);

}  // namespace rtk
