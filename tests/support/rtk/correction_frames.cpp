#include "support/rtk/correction_frames.h"

#include "rtk/decoders/correction_decoders.h"

namespace rtk::test {

QByteArray Rtcm3Frame(const QByteArray& message) {
  QByteArray frame;
  frame.append(static_cast<char>(CRtcm3Decoder::kPreamble));
  frame.append(static_cast<char>(message.size() >> 8 & 0x03));
  frame.append(static_cast<char>(message.size() & 0xFF));
  frame.append(message);
  const std::uint32_t crc = ComputeCrc24q(frame);
  frame.append(static_cast<char>(crc >> 16 & 0xFF));
  frame.append(static_cast<char>(crc >> 8 & 0xFF));
  frame.append(static_cast<char>(crc & 0xFF));
  return frame;
}

QByteArray KpatPacket(std::uint8_t type, const QByteArray& data, std::uint8_t status) {
  QByteArray packet;
  packet.append(static_cast<char>(CKpatDecoder::kStx));
  packet.append(static_cast<char>(status));
  packet.append(static_cast<char>(type));
  if (type == CKpatDecoder::kLongPacketType) packet.append(static_cast<char>(data.size() >> 8));
  packet.append(static_cast<char>(data.size() & 0xFF));
  packet.append(data);
  std::uint8_t sum = 0;
  for (qsizetype i = 1; i < packet.size(); ++i) sum = static_cast<std::uint8_t>(sum + packet[i]);
  packet.append(static_cast<char>(sum));
  packet.append(static_cast<char>(CKpatDecoder::kEtx));
  return packet;
}

}  // namespace rtk::test
