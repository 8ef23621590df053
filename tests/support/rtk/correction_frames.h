#pragma once

#include <cstdint>

#include <QByteArray>

// Correction frames built by hand, for the decoders and format detection.
namespace rtk::test {

/// An RTCM 3 frame around a message, with its CRC-24Q.
QByteArray Rtcm3Frame(const QByteArray& message);
/// A maker packet with its length, checksum and ETX. Type 0x95 takes two length bytes.
QByteArray KpatPacket(std::uint8_t type, const QByteArray& data, std::uint8_t status = 0x20);

}  // namespace rtk::test
