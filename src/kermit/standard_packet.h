#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>

#include "kermit/namespace.h"

// The published Kermit packet: one-character length, control quoting and the single-character block check. These are
// free functions, so that the wire format can be tested without a port.
namespace kermit {

inline constexpr char kSoh = 0x01;
inline constexpr char kControlPrefix = '#';
/// The most that a peer may ask a packet to hold: one character carries lengths up to 94.
inline constexpr int kLargestPacket = 94;
inline constexpr int kSmallestPacket = 10;

constexpr char ToChar(int value) {
  return static_cast<char>(value + 32);
}
constexpr int UnChar(char character) {
  return static_cast<std::uint8_t>(character) - 32;
}

/// The data characters that a packet of that largest length carries besides its sequence, type and check.
[[nodiscard]] int DataRoom(int maxLength);

/// The type-1 check of the Kermit protocol manual: a six-bit fold of the sum of the bytes.
[[nodiscard]] int BlockCheck(QByteArrayView bytes);

/// A whole packet with its end-of-line character. `checkOffset` 1 gives a check that any peer refuses; the handshake
/// puts its marker there instead.
[[nodiscard]] QByteArray BuildPacket(char type, int seq, QByteArrayView data, char eol, int checkOffset = 0);

struct Packet {
  char type = 0;
  int seq = 0;
  QByteArray data;
  char check = 0;  // the character as it came
  bool checkValid = false;
};

/// The packet in a line, or nothing when the line holds none whose length agrees with it.
[[nodiscard]] std::optional<Packet> ParsePacket(QByteArrayView line);

/// What a peer offers in its Send-Init data, with the defaults for fields it leaves out.
struct PeerParams {
  int maxLength = 80;
  int timeoutSeconds = 40;
  char eol = '\r';
  char quote = kControlPrefix;
};

[[nodiscard]] PeerParams ParsePeerParams(QByteArrayView data);
/// MAXL 90, time-out 7 s, no padding, CR, '#'.
[[nodiscard]] QByteArray OwnParams();

/// The encoding of one byte: quoted when it is a control character or the prefix.
[[nodiscard]] QByteArray EncodeByte(std::uint8_t byte);
/// Undoes the quoting with the prefix that the peer announced.
[[nodiscard]] QByteArray DecodeData(QByteArrayView data, char quote);
/// Whether every prefix in the data has the character it quotes: one alone at the end is a packet damaged on the way.
[[nodiscard]] bool IsWhollyQuoted(QByteArrayView data, char quote);

}  // namespace kermit
