#include "kermit/standard_packet.h"

namespace kermit {
namespace {

constexpr int kOwnMaxLength = 90;
constexpr int kOwnTimeoutSeconds = 7;
constexpr char kOwnEol = '\r';
constexpr int kLengthOverhead = 3;  // SEQ, TYPE and CHECK
constexpr std::uint8_t kControlFlip = 0x40;
constexpr std::uint8_t kSevenBits = 0x7F;
constexpr std::uint8_t kDelete = 0x7F;
constexpr int kShortestTimeoutSeconds = 1;
constexpr int kLongestTimeoutSeconds = 94;

bool IsControl(std::uint8_t byte) {
  const std::uint8_t low = byte & kSevenBits;
  return low < 32 || low == kDelete;
}

bool IsValidQuote(std::uint8_t quote) {
  return (quote >= 33 && quote <= 62) || (quote >= 96 && quote <= 126);
}

}  // namespace

int DataRoom(int maxLength) {
  return maxLength - kLengthOverhead;
}

int BlockCheck(QByteArrayView bytes) {
  int sum = 0;
  for (const char byte : bytes) sum += static_cast<std::uint8_t>(byte);
  sum &= 0xFFF;
  return (sum + ((sum & 0xC0) >> 6)) & 0x3F;
}

QByteArray BuildPacket(char type, int seq, QByteArrayView data, char eol, int checkOffset) {
  QByteArray packet;
  packet.reserve(data.size() + 6);
  packet.append(kSoh);
  packet.append(ToChar(static_cast<int>(data.size()) + kLengthOverhead));
  packet.append(ToChar(seq));
  packet.append(type);
  packet.append(data);
  packet.append(ToChar(BlockCheck(QByteArrayView(packet).sliced(1)) + checkOffset));
  packet.append(eol);
  return packet;
}

std::optional<Packet> ParsePacket(QByteArrayView line) {
  // A packet's bytes hold no control character, so a start of header begins a new packet: the last one is the
  // packet, and one before it is noise or a packet cut short.
  const qsizetype start = line.lastIndexOf(kSoh);
  if (start < 0) return std::nullopt;
  const QByteArrayView body = line.sliced(start + 1);
  if (body.isEmpty()) return std::nullopt;
  const int length = UnChar(body[0]);
  // The check ends the line: bytes beyond it show a length damaged on the way, whose check may still agree with the
  // shorter packet it gives, and would lose the rest of the data.
  if (length < kLengthOverhead || body.size() != length + 1) return std::nullopt;
  // A length character beyond the printable ones is no length of the protocol's, whatever the check says.
  if (length > kLargestPacket) return std::nullopt;

  const qsizetype dataLength = length - kLengthOverhead;
  Packet packet;
  packet.seq = UnChar(body[1]);
  packet.type = body[2];
  packet.data = body.sliced(3, dataLength).toByteArray();
  packet.check = body[3 + dataLength];
  packet.checkValid = UnChar(packet.check) == BlockCheck(body.first(3 + dataLength));
  if (packet.seq < 0 || packet.seq > 63) return std::nullopt;
  return packet;
}

PeerParams ParsePeerParams(QByteArrayView data) {
  PeerParams params;
  if (data.size() >= 1) {
    const int maxLength = UnChar(data[0]);
    // One length character cannot describe more than 94, whatever the peer says.
    if (maxLength >= kSmallestPacket) params.maxLength = std::min(maxLength, kLargestPacket);
  }
  // A time-out of 0, or one beyond what a printable character carries, is no time-out to keep to: the default stays.
  if (data.size() >= 2 && UnChar(data[1]) >= kShortestTimeoutSeconds && UnChar(data[1]) <= kLongestTimeoutSeconds) {
    params.timeoutSeconds = UnChar(data[1]);
  }
  if (data.size() >= 5) {
    const int eol = UnChar(data[4]);
    if (eol >= 2 && eol <= 31) params.eol = static_cast<char>(eol);
  }
  if (data.size() >= 6 && IsValidQuote(static_cast<std::uint8_t>(data[5]))) params.quote = data[5];
  return params;
}

QByteArray OwnParams() {
  QByteArray params;
  params.append(ToChar(kOwnMaxLength));
  params.append(ToChar(kOwnTimeoutSeconds));
  params.append(ToChar(0));
  params.append(static_cast<char>(0 ^ kControlFlip));
  params.append(ToChar(kOwnEol));
  params.append(kControlPrefix);
  return params;
}

QByteArray EncodeByte(std::uint8_t byte) {
  QByteArray encoded;
  if (IsControl(byte)) return encoded.append(kControlPrefix).append(static_cast<char>(byte ^ kControlFlip));
  if ((byte & kSevenBits) == kControlPrefix) encoded.append(kControlPrefix);
  return encoded.append(static_cast<char>(byte));
}

bool IsWhollyQuoted(QByteArrayView data, char quote) {
  for (qsizetype i = 0; i < data.size(); ++i) {
    if (data[i] != quote) continue;
    if (i + 1 == data.size()) return false;
    ++i;
  }
  return true;
}

QByteArray DecodeData(QByteArrayView data, char quote) {
  QByteArray decoded;
  decoded.reserve(data.size());
  for (qsizetype i = 0; i < data.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(data[i]);
    if (byte == static_cast<std::uint8_t>(quote) && i + 1 < data.size()) {
      byte = static_cast<std::uint8_t>(data[++i]);
      const std::uint8_t low = byte & kSevenBits;
      if (low >= 63 && low <= 95) byte ^= kControlFlip;
    }
    decoded.append(static_cast<char>(byte));
  }
  return decoded;
}

}  // namespace kermit
