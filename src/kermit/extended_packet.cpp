#include "kermit/extended_packet.h"

#include "kermit/standard_packet.h"

namespace kermit {
namespace {

constexpr int kLengthDigit = 64;

}  // namespace

QByteArray BuildExtendedPacket(char type, int seq, QByteArrayView data, int checkOffset) {
  const auto length = static_cast<int>(data.size());
  QByteArray packet;
  packet.reserve(length + 6);
  packet.append(kSoh);
  packet.append(ToChar(length / kLengthDigit));
  packet.append(ToChar(length % kLengthDigit));
  packet.append(ToChar(seq));
  packet.append(type);
  packet.append(data);
  packet.append(ToChar(BlockCheck(packet) + checkOffset));
  return packet;
}

std::optional<qsizetype> ExtendedDataLength(char high, char low) {
  // The characters count as signed bytes, so that a high byte gives a negative length and is refused.
  const int length = (static_cast<signed char>(high) - 32) * kLengthDigit + (static_cast<signed char>(low) - 32);
  if (length < 0 || length > kLargestExtendedData) return std::nullopt;
  return length;
}

}  // namespace kermit
