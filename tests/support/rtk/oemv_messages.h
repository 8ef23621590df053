#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QtEndian>

#include "rtk/technologies/novatel/oemv_protocol.h"

// Messages as an OEMV board and its NMEA output write them, for the tests of the OEMV technologies.
namespace rtk::test {

/// "#" + body + "*" and the board's CRC, with the line end.
inline QByteArray AsciiLog(const QByteArray& body) {
  return "#" + body + "*" + QByteArray::number(OemvCrc32(body), 16).rightJustified(8, '0') + "\r\n";
}

/// "$" + body + "*" and the NMEA checksum, with the line end.
inline QByteArray Nmea(const QByteArray& body) {
  std::uint8_t sum = 0;
  for (const char character : body) sum ^= static_cast<std::uint8_t>(character);
  return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

/// The message with its CRC appended.
inline QByteArray WithCrc(const QByteArray& message) {
  std::array<char, 4> crc{};
  qToLittleEndian(OemvCrc32(message), crc.data());
  return message + QByteArray(crc.data(), crc.size());
}

/// The board's binary OK to a command of that id.
inline QByteArray BinaryOk(std::uint16_t id) {
  QByteArray message = BuildOemvBinaryCommand(id, QByteArray("\x01\0\0\0OK", 6));
  message[6] = static_cast<char>(COemvHeader::kReplyBit);
  message.chop(4);
  return WithCrc(message);
}

template <typename T>
void Append(QByteArray& bytes, T value) {
  std::array<char, sizeof(T)> raw{};
  qToLittleEndian(value, raw.data());
  bytes.append(raw.data(), sizeof(T));
}

/// The body of a binary BESTPOS at 51.5°, -0.125° and 45.25 m, with precisions of 0.03, 0.04 and 0.12 m, station
/// "AB", corrections 1.5 s old, and 14 satellites tracked, 12 in the solution, 11 with L1 and the given number with
/// L1 and L2.
inline QByteArray BestposBody(std::uint32_t positionType, std::uint32_t datum = 61, std::uint8_t withL1L2 = 11) {
  QByteArray body;
  Append<std::uint32_t>(body, 0);
  Append(body, positionType);
  for (const double value : {51.5, -0.125, 45.25}) Append(body, value);
  Append(body, -17.0F);
  Append(body, datum);
  for (const float value : {0.03F, 0.04F, 0.12F}) Append(body, value);
  body.append("AB\0\0", 4);
  Append(body, 1.5F);
  Append(body, 0.0F);
  body.append("\x0E\x0C\x0B", 3);
  body.append(static_cast<char>(withL1L2));
  return body;
}

}  // namespace rtk::test
