/*
 * Builds correction messages and frames from given fields, for a decoder to read back. Parameters
 * packs the bits of a datum message, which Rtcm3Frame can wrap once they are bytes; KpatPacket
 * frames the maker's own packets.
 */
#include "support/rtk/correction_frames.h"

#include "rtk/decoders/correction_decoders.h"
#include "rtk/decoders/datum_decoding.h"

namespace rtk::test {

BitWriter Parameters(int number, int computation, int transformationMessages, Axes axes, std::int64_t originLongitude,
                     Area area, const Names& names, RotationPoint rotationPoint) {
  BitWriter w;
  // A name's length takes five bits, so 31 characters is the limit.
  w.Put(number, 12).Put(names.source.size(), 5).Text(names.source).Put(names.target.size(), 5).Text(names.target);
  w.Put(7, 8).Put(transformationMessages, 10).Put(3, 5).Put(computation, 4).Put(1, 2);
  w.Put(area.latitude, 19).Put(originLongitude, 20).Put(area.latitudeExtension, 14).Put(area.longitudeExtension, 14);
  // Put keeps a negative number's low bits, which is two's complement: -345 goes out in 23 bits as
  // 8388263.
  w.Put(-123456, 23).Put(234567, 23).Put(-345, 23);
  w.Put(-1000000, 32).Put(2000000, 32).Put(-3000000, 32);
  w.Put(-123456, 25);
  if (number == kMolodenskiBadekasMessage) w.Put(rotationPoint.x, 35).Put(rotationPoint.y, 35).Put(rotationPoint.z, 35);
  w.Put(axes.sourceMajor, 24).Put(axes.sourceMinor, 25).Put(axes.targetMajor, 24).Put(axes.targetMinor, 25);
  w.Put(5, 3).Put(2, 3);
  return w;
}

QByteArray Rtcm3Frame(const QByteArray& message) {
  QByteArray frame;
  frame.append(static_cast<char>(CRtcm3Decoder::kPreamble));
  // The length has ten bits: 1020, or 0x3FC, goes out as 0x03 and 0xFC, and a message over 1023
  // bytes does not fit.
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
  // The sum skips the STX and wraps at 256; type 6 with no data and status 0x20 gives 0x26.
  for (qsizetype i = 1; i < packet.size(); ++i) sum = static_cast<std::uint8_t>(sum + packet[i]);
  packet.append(static_cast<char>(sum));
  packet.append(static_cast<char>(CKpatDecoder::kEtx));
  return packet;
}

}  // namespace rtk::test
