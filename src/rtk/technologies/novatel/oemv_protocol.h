#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtk/receiver_error.h"

namespace rtk {

/// One vocabulary table of the board: its words with their numeric codes, and the pair answered for a word or a
/// code that the table lacks. Duplicates are allowed; the first pair wins.
class COemvEnumList {
 public:
  COemvEnumList() = default;
  COemvEnumList(QString defaultWord, int defaultCode)
      : m_defaultWord(std::move(defaultWord)), m_defaultCode(defaultCode) {}

  void Add(const QString& word, int code) { m_pairs.emplace_back(word, code); }
  /// Exact, case-sensitive comparison.
  [[nodiscard]] int FindValue(const QString& word) const;
  [[nodiscard]] QString FindText(int code) const;

 private:
  std::vector<std::pair<QString, int>> m_pairs;
  QString m_defaultWord;
  int m_defaultCode = -1;
};

/// The board's port identifiers.
[[nodiscard]] const COemvEnumList& OemvPorts();
/// The port word of a port index 0 to 3 (COM1, COM2, COM3, AUX); NOPORTS for any other index.
[[nodiscard]] int OemvPortOfIndex(int index);
/// The index 0 to 3 of a port code, or nothing for another port.
[[nodiscard]] std::optional<int> OemvIndexOfPort(int port);

/// What a message that the board sends is, told by the bytes it starts with.
enum class OemvMessageKind { None = -1, Binary = 0, Nmea = 1, CompanionText = 2, AsciiLog = 3, AbbreviatedReply = 4 };

/// Recognises one start pattern in a stream of bytes. After a byte that breaks a partial match it falls back to the
/// longest tail of what was matched that still begins the pattern, so "<<OK" completes "<OK".
class CPatternMatch {
 public:
  CPatternMatch(QByteArray pattern, OemvMessageKind kind) : m_pattern(std::move(pattern)), m_kind(kind) {}

  /// True when this byte completes the pattern.
  bool Feed(std::uint8_t byte);
  void Reset() { m_matched = 0; }
  /// How many of the last bytes fed begin the pattern.
  [[nodiscard]] qsizetype Matched() const { return m_matched; }
  [[nodiscard]] OemvMessageKind GetKind() const { return m_kind; }
  [[nodiscard]] const QByteArray& Pattern() const { return m_pattern; }

 private:
  QByteArray m_pattern;
  qsizetype m_matched = 0;
  OemvMessageKind m_kind;
};

/// The board's CRC-32: reflected polynomial 0xEDB88320, initial value 0, no final inversion.
[[nodiscard]] std::uint32_t OemvCrc32(QByteArrayView bytes);

/// The 28-byte header of a binary message, every field little-endian.
struct COemvHeader {
  static constexpr qsizetype kLength = 28;
  static constexpr std::uint8_t kReplyBit = 0x80;
  /// THISPORT, the address of every command built here.
  static constexpr std::uint8_t kThisPort = 192;

  std::uint8_t headerLength = 0;
  std::uint16_t messageId = 0;
  std::uint8_t messageType = 0;
  std::uint8_t portAddress = 0;
  std::uint16_t messageLength = 0;
  std::uint16_t sequence = 0;
  std::uint8_t idleTime = 0;
  std::uint8_t timeStatus = 0;
  std::uint16_t week = 0;
  std::uint32_t milliseconds = 0;
  std::uint32_t receiverStatus = 0;
  std::uint16_t reserved = 0;
  std::uint16_t softwareVersion = 0;
};

/// The message with `inserted` put in before every `byte`, for a device on the line that takes that byte for the start
/// of a command of its own.
[[nodiscard]] QByteArray EscapeBinaryMessage(QByteArrayView message, std::uint8_t byte, std::uint8_t inserted);

/// The three sync bytes of every binary message.
inline constexpr char kOemvBinarySync[] = "\xAA\x44\x12";

/// A binary command: the header with length 28, the message id, THISPORT and the body's length, then the body and the
/// CRC over both.
[[nodiscard]] QByteArray BuildOemvBinaryCommand(std::uint16_t messageId, QByteArrayView body);
/// The header of a whole binary message; nothing when it is shorter than a header or lacks the sync bytes.
[[nodiscard]] std::optional<COemvHeader> DecodeBinaryHeader(QByteArrayView message);
/// Ok when the message holds its header, its body and a CRC that matches; BadReply when it is cut short,
/// BadChecksum when the CRC differs.
[[nodiscard]] rtkReceiverError CheckOemvBinaryMessage(QByteArrayView message);
/// A line "#...*hhhhhhhh": the eight hexadecimal digits are the CRC of what lies between "#" and "*".
[[nodiscard]] bool CheckOemvAsciiCrc(QByteArrayView line);

/// The decoded reply to a command.
struct COemvResponse {
  static constexpr int kOk = 1;

  std::uint32_t m_receivedTick = 0;
  /// The binary command answered; 0 for a text reply.
  int m_messageId = 0;
  /// Binary: the response id (1 OK); text: 1 for "OK", else -1.
  int m_status = -1;
  QString m_text;
};

/// The reply of a binary message that has been checked: its response id, then the text.
[[nodiscard]] COemvResponse DecodeBinaryResponse(QByteArrayView message, std::uint32_t receivedTick);
/// "<OK" or "<ERROR:..." with its line end.
[[nodiscard]] COemvResponse DecodeAbbreviatedResponse(QByteArrayView line, std::uint32_t receivedTick);

/// What a text reply makes of an ASCII command's attempt.
struct OemvReplyVerdict {
  rtkReceiverError result;
  /// Another attempt may still succeed.
  bool retry;
};
[[nodiscard]] OemvReplyVerdict JudgeOemvReply(const QString& text);

// The ASCII command lines whose forms go beyond a word or two.

/// FIX POSITION with latitude and longitude in degrees (eleven decimals) and the height (four).
[[nodiscard]] QByteArray OemvFixPositionCommand(double latitudeDegrees, double longitudeDegrees, double height);
/// FIX NONE 0.000000, which clears a fixed position.
[[nodiscard]] QByteArray OemvFixNoneCommand();
/// SENDHEX: the bytes as upper-case hexadecimal, two digits a byte.
[[nodiscard]] QByteArray OemvSendHexCommand(int port, QByteArrayView bytes);
/// RTKQUALITYLEVEL: 1 NORMAL, anything else EXTRA_SAFE.
[[nodiscard]] QByteArray OemvRtkQualityLevelCommand(int level);
[[nodiscard]] QByteArray OemvSbasControlCommand(bool enable);

/// The binary SENDHEX command that sends the bytes out of a port of the board (COM1, COM2, COM3 or AUX).
inline constexpr std::uint16_t kOemvSendHexId = 178;
[[nodiscard]] QByteArray OemvBinarySendHexCommand(int port, QByteArrayView bytes);

/// When the board sends a log that it was asked for.
enum class OemvTrigger : std::uint32_t { OnNew = 0, OnChanged = 1, OnTime = 2, OnNext = 3, Once = 4, OnMark = 5 };
inline constexpr std::uint16_t kOemvLogId = 1;
inline constexpr std::uint16_t kOemvUnlogId = 36;
/// The port code of COM1, where the controller is connected.
inline constexpr int kOemvCom1 = 32;
/// The binary LOG command: that message id in binary form on the port, with its trigger and period, no offset and
/// no hold.
[[nodiscard]] QByteArray OemvBinaryLogCommand(int port, std::uint16_t messageId, OemvTrigger trigger,
                                              double periodSeconds);
/// The binary UNLOG command for that message id on the port.
[[nodiscard]] QByteArray OemvBinaryUnlogCommand(int port, std::uint16_t messageId);

}  // namespace rtk
