/*
 * Decodes and encodes 30-bit words, with a state machine on the receiving side. DecodeByte feeds
 * bits to DecodeBit, which shifts them into state.word and hands a full word to the reader for the
 * current phase: first header, second header or data. Out of sync, a first header is tried after
 * each single bit; in sync, only at word ends, and a word that fails drops back to the hunt.
 * EncodeMessage goes the other way through EncodeWord and PackWord. Each word's last two parity
 * bits govern the next word, so words must be handled in the order they travel.
 */
#include "rtk/datalink/rtcm2_codec.h"

#include <bit>
#include <initializer_list>

namespace rtk {
namespace {

constexpr int kWordBits = 30;
constexpr int kDataBits = 24;
constexpr int kBitsPerByte = 8;
constexpr int kBitsPerSixOfEightByte = 6;
constexpr std::uint8_t kSixOfEightMarker = 0x40;
constexpr std::uint8_t kSixOfEightMask = 0xC0;
constexpr std::uint32_t kLowSixBits = 0x3F;
constexpr Rtcm2Word kDataMask = 0x3FFFFFC0;
constexpr Rtcm2Word kD29Star = 1U << 31;
constexpr Rtcm2Word kD30Star = 1U << 30;
/// The parity bits that D29* alone changes.
constexpr std::uint32_t kD29StarMask = 0x29;

constexpr std::uint32_t kPreambleFormat2 = 0x66;
constexpr std::uint32_t kPreambleFormat1 = 0x8B;
constexpr std::uint32_t kPreambleMask = 0xFF;

/// The data bits that enter each parity bit D25 to D30, after the GPS interface specification (IS-GPS-200, table
/// 20-XIV), which RTCM SC-104 version 2 adopts. D29* enters D25, D27 and D30; D30* enters D26, D28 and D29.
constexpr std::initializer_list<int> kParityEquations[] = {
    {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23},    {2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24},
    {1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22},     {2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23},
    {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24}, {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24},
};
constexpr std::uint32_t kD30StarMask = 0x16;

/// For each data bit d1 to d24, the parity bits it enters.
constexpr std::array<std::uint32_t, kDataBits> MakeDataMasks() {
  // Turns the equations around, so that one lookup for each data bit replaces six sums. D25 is the
  // highest of the six bits and D30 the lowest: d1 enters D25, D27 and D29, so its mask is 0x20 |
  // 0x08 | 0x02 = 0x2A.
  std::array<std::uint32_t, kDataBits> masks{};
  for (int parity = 0; parity < 6; ++parity) {
    for (const int bit : kParityEquations[parity]) masks[bit - 1] |= 1U << (5 - parity);
  }
  return masks;
}
constexpr std::array<std::uint32_t, kDataBits> kDataMasks = MakeDataMasks();

/// Bit n of the data, from d1.
constexpr bool DataBit(Rtcm2Word word, int n) {
  return (word >> (kWordBits - n)) & 1U;
}

/// The parity of plain data bits, given D29* and D30*.
std::uint32_t ParityOfPlain(Rtcm2Word word) {
  std::uint32_t parity = 0;
  if (word & kD29Star) parity ^= kD29StarMask;
  if (word & kD30Star) parity ^= kD30StarMask;
  for (int n = 1; n <= kDataBits; ++n) {
    // Each parity bit is a sum modulo 2, so the masks of the set data bits can be combined by
    // exclusive or, all six equations at once.
    if (DataBit(word, n)) parity ^= kDataMasks[n - 1];
  }
  return parity;
}

// Flips only the 24 data bits; the parity bits and the two bits carried over from the word before
// stay as received. They must, since D30* is what tells that the word is inverted.
Rtcm2Word Uninverted(Rtcm2Word word) {
  return (word & kD30Star) ? word ^ kDataMask : word;
}

// Bytes carry their first bit lowest, while a word holds its first bit highest. Bit i moves to 5 -
// i, so 000110 becomes 011000; doing it twice gives the bits back, which lets sending and
// receiving share it.
std::uint32_t ReverseSixBits(std::uint32_t bits) {
  std::uint32_t reversed = 0;
  for (int i = 0; i < kBitsPerSixOfEightByte; ++i) reversed |= ((bits >> i) & 1U) << (kBitsPerSixOfEightByte - 1 - i);
  return reversed;
}

Rtcm2Event EndMessage(Rtcm2DecoderState& state) {
  state.phase = Rtcm2DecoderState::Phase::FirstHeader;
  state.bitCount = 0;
  // With no wanted station, a message counts as foreign only when the station changes: stations 5,
  // 5, 7, 7 give Message, Message, MessageFromOtherStation, Message. The comparison has to come
  // before lastStation is overwritten.
  const bool fromWanted = state.wantedStation < 0 ? (state.stationId == state.lastStation ||
                                                     state.lastStation == Rtcm2DecoderState::kNoStation)
                                                  : state.stationId == state.wantedStation;
  state.lastStation = state.stationId;
  return fromWanted ? Rtcm2Event::Message : Rtcm2Event::MessageFromOtherStation;
}

Rtcm2Event LoseSync(Rtcm2DecoderState& state) {
  state.inSync = false;
  state.phase = Rtcm2DecoderState::Phase::FirstHeader;
  return Rtcm2Event::SyncLost;
}

/// Looks at the word as a first header word, which it accepts when its preamble and parity hold.
Rtcm2Event TryFirstHeader(Rtcm2DecoderState& state) {
  Rtcm2Word word = state.word;
  const std::uint32_t preamble = (word >> (kWordBits - 8)) & kPreambleMask;
  int format = 0;
  bool inverted = false;
  // A word sent after one that ended in a set D30 arrives inverted, so 0x66 may be seen as 0x99
  // and 0x8B as 0x74. Both forms are accepted, and the form itself tells what D30* was.
  if (preamble == kPreambleFormat2 || preamble == (~kPreambleFormat2 & kPreambleMask)) {
    format = 2;
    inverted = preamble != kPreambleFormat2;
  } else if (preamble == kPreambleFormat1 || preamble == (~kPreambleFormat1 & kPreambleMask)) {
    format = 1;
    inverted = preamble != kPreambleFormat1;
  }
  bool accepted = false;
  if (format != 0) {
    // D30* is set from the preamble instead of from the bit received. D29* cannot be read off that
    // way, but a wrong one upsets exactly the parity bits in kD29StarMask; that one difference is
    // therefore accepted and D29* is flipped. A header can thus be recognised even when the two
    // bits before it were damaged or never received.
    word = inverted ? (word | kD30Star) : (word & ~kD30Star);
    const std::uint32_t difference = ComputeParity(word) ^ (word & kLowSixBits);
    if (difference == kD29StarMask) word ^= kD29Star;
    accepted = difference == 0 || difference == kD29StarMask;
  }
  if (!accepted) return state.inSync ? LoseSync(state) : Rtcm2Event::None;

  const Rtcm2Word data = GetDataBits(word);
  // Out of sync the header may have ended at any bit, so counting restarts here to make the next
  // 30 bits the second header.
  state.bitCount = 0;
  state.phase = Rtcm2DecoderState::Phase::SecondHeader;
  state.frameFormat = format;
  if (format == 2) {
    state.messageType = static_cast<int>(GetBits(data, 9, 14));
    // Six bits cannot hold 64, so it travels as 0. EncodeMessage turns it back by keeping only the
    // low six bits. Format 1 has four bits for the type and treats 16 the same way.
    if (state.messageType == 0) state.messageType = 64;
    state.stationId = static_cast<int>(GetBits(data, 15, 24));
  } else {
    state.messageType = static_cast<int>(GetBits(data, 9, 12));
    if (state.messageType == 0) state.messageType = 16;
    state.stationId = static_cast<int>(GetBits(data, 13, 24));
  }
  return Rtcm2Event::FirstHeaderWord;
}

Rtcm2Event ReadSecondHeader(Rtcm2DecoderState& state, bool good) {
  if (!good) return LoseSync(state);
  // Sync is declared only here, after two words in a row have held, because a preamble with
  // matching parity can also turn up by chance in other data.
  state.inSync = true;
  const Rtcm2Word data = GetDataBits(state.word);
  state.modifiedZCount = static_cast<int>(GetBits(data, 1, 13));
  state.sequenceNumber = static_cast<int>(GetBits(data, 14, 16));
  state.frameLength = static_cast<int>(GetBits(data, 17, 21));
  state.health = static_cast<int>(GetBits(data, 22, 24));
  state.dataWordCount = 0;
  // A message without data has to end here. In the Data phase the count would be compared only
  // after it had become 1, so it would never equal 0 and would run on past the end of dataWords.
  if (state.frameLength == 0) return EndMessage(state);
  state.phase = Rtcm2DecoderState::Phase::Data;
  return Rtcm2Event::SecondHeaderWord;
}

Rtcm2Event ReadDataWord(Rtcm2DecoderState& state, bool good) {
  if (!good) return LoseSync(state);
  // The index stays in range because the length is a five-bit field, 31 at most, and the phase
  // ends as soon as the count reaches it.
  state.dataWords[static_cast<std::size_t>(state.dataWordCount++)] = GetDataBits(state.word);
  return state.dataWordCount == state.frameLength ? EndMessage(state) : Rtcm2Event::None;
}

Rtcm2Event DecodeBit(Rtcm2DecoderState& state, std::uint32_t bit) {
  // After 30 shifts the last two bits of the word before stand in bits 31 and 30, just where the
  // parity check looks for D29* and D30*.
  state.word = (state.word << 1) | bit;
  const bool complete = ++state.bitCount == kWordBits;
  bool good = false;
  if (complete) {
    state.bitCount = 0;
    good = CheckParity(state.word);
    if (good) state.bytesSinceGoodWord = 0;
  }
  using Phase = Rtcm2DecoderState::Phase;
  if (complete && state.phase == Phase::SecondHeader) return ReadSecondHeader(state, good);
  if (complete && state.phase == Phase::Data) return ReadDataWord(state, good);
  // In sync a first header can only end where a word ends. Out of sync the word boundary is
  // unknown, so every bit is tried as the last one of a header.
  if (state.phase == Phase::FirstHeader && (complete || !state.inSync)) return TryFirstHeader(state);
  return Rtcm2Event::None;
}

}  // namespace

std::uint32_t ComputeParity(Rtcm2Word word) {
  return ParityOfPlain(Uninverted(word));
}

bool CheckParity(Rtcm2Word word) {
  return ComputeParity(word) == (word & kLowSixBits);
}

Rtcm2Word GetDataBits(Rtcm2Word word) {
  return Uninverted(word) & kDataMask;
}

// For bits 9 to 14 the shift is 30 - 14 = 16 and the mask is 0x3F. The word must already be free
// of inversion, as GetDataBits leaves it.
std::uint32_t GetBits(Rtcm2Word dataBits, int first, int last) {
  const int width = last - first + 1;
  return (dataBits >> (kWordBits - last)) & ((1U << width) - 1);
}

// Expects D29* and D30* in bits 31 and 30 and plain data below them. The parity is taken from the
// plain data even when the data goes out inverted, which is how ComputeParity checks it at the
// other end.
Rtcm2Word EncodeWord(Rtcm2Word word) {
  const Rtcm2Word plain = word & ~kLowSixBits;
  const Rtcm2Word sent = (plain & kD30Star) ? plain ^ kDataMask : plain;
  return sent | ParityOfPlain(plain);
}

void ResetDecoder(Rtcm2DecoderState& state, int wantedStation) {
  state = {};
  state.wantedStation = wantedStation;
}

Rtcm2Event DecodeByte(bool sixOfEight, std::uint8_t byte, Rtcm2DecoderState& state) {
  if (sixOfEight && (byte & kSixOfEightMask) != kSixOfEightMarker) return Rtcm2Event::None;
  if (state.bytesSinceGoodWord != Rtcm2DecoderState::kNoByteCount) ++state.bytesSinceGoodWord;
  // With fewer than 24 bits gathered, six more cannot complete a word, so they can go in together,
  // reversed to match the order of the loop below. From 24 bits on the loop has to run, so that
  // DecodeBit sees the word end.
  if (sixOfEight && state.inSync && state.bitCount < kWordBits - kBitsPerSixOfEightByte) {
    state.word = (state.word << kBitsPerSixOfEightByte) | ReverseSixBits(byte & kLowSixBits);
    state.bitCount += kBitsPerSixOfEightByte;
    return Rtcm2Event::None;
  }
  // A message that completes ends the byte's events: the next needs a full word more.
  Rtcm2Event result = Rtcm2Event::None;
  const int bits = sixOfEight ? kBitsPerSixOfEightByte : kBitsPerByte;
  for (int i = 0; i < bits; ++i) {
    const Rtcm2Event event = DecodeBit(state, (byte >> i) & 1U);
    if (event != Rtcm2Event::None) result = event;
  }
  return result;
}

// The type, the Z-count, the length and the data words are left as they are, so the caller has to
// fill them in. A zero last word makes the first word go out uninverted.
void InitMessageRecord(Rtcm2Message& message, int stationId) {
  message.lastWord = 0;
  message.stationId = stationId;
  message.frameFormat = 2;
  message.health = 0;
  message.sequenceNumber = 0;
}

void PackWord(Rtcm2Word word, QByteArray& out) {
  for (int byte = 0; byte < 5; ++byte) {
    const std::uint32_t bits = (word >> (kWordBits - kBitsPerSixOfEightByte * (byte + 1))) & kLowSixBits;
    out.append(static_cast<char>(kSixOfEightMarker | ReverseSixBits(bits)));
  }
}

QByteArray EncodeMessage(Rtcm2Message& message) {
  QByteArray out;
  Rtcm2Word previous = message.lastWord;
  const auto send = [&](Rtcm2Word data) {
    // The last two parity bits of the word just sent become D29* and D30* of this one. Through
    // lastWord the chain also runs from one message to the next, so a receiver that stays in sync
    // finds the parity unbroken.
    previous = EncodeWord(((previous & 3U) << kWordBits) | (data & kDataMask));
    PackWord(previous, out);
  };
  // The reverse of GetBits: bits of the value that do not fit the field are dropped. The preamble
  // in bits 1 to 8 is shifted left by 30 - 8 = 22.
  const auto field = [](std::uint32_t value, int first, int last) {
    const int width = last - first + 1;
    return (value & ((1U << width) - 1)) << (kWordBits - last);
  };
  const auto type = static_cast<std::uint32_t>(message.messageType);
  const auto station = static_cast<std::uint32_t>(message.stationId);
  if (message.frameFormat == 1) {
    send(field(kPreambleFormat1, 1, 8) | field(type, 9, 12) | field(station, 13, 24));
  } else {
    send(field(kPreambleFormat2, 1, 8) | field(type, 9, 14) | field(station, 15, 24));
  }
  send(field(static_cast<std::uint32_t>(message.modifiedZCount), 1, 13) |
       field(static_cast<std::uint32_t>(message.sequenceNumber), 14, 16) |
       field(static_cast<std::uint32_t>(message.frameLength), 17, 21) |
       field(static_cast<std::uint32_t>(message.health), 22, 24));
  const int words = std::min(message.frameLength, kRtcm2MaxDataWords);
  for (int i = 0; i < words; ++i) send(message.dataWords[static_cast<std::size_t>(i)]);
  message.lastWord = previous;
  return out;
}

}  // namespace rtk
