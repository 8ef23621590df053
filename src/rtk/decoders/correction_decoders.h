#pragma once

#include "rtk/decoders/message_decoder.h"

// Decoders of binary correction frames, which pass on only frames whose check has been verified.
namespace rtk {

/// RTCM 3 frames: 0xD3, a 10-bit length, the message and a CRC-24Q.
class CRtcm3Decoder : public CMessageDecoder {
 public:
  static constexpr std::uint8_t kPreamble = 0xD3;
  /// Preamble and length before the message, CRC after it.
  static constexpr qsizetype kFrameOverhead = 6;

  explicit CRtcm3Decoder(qsizetype capacity);

  bool GetMessage(std::span<char> destination, qsizetype& length) override;

 protected:
  bool Attempt(std::span<char> destination, qsizetype& length, bool& retry) override;
};

/// CRC-24Q, as RTCM 3 frames carry it after the message.
[[nodiscard]] std::uint32_t ComputeCrc24q(QByteArrayView bytes);

/// The maker's KPAT packets, and the lone acknowledgements that come between them.
class CKpatDecoder : public CMessageDecoder {
 public:
  static constexpr std::uint8_t kStx = 0x02;
  static constexpr std::uint8_t kEtx = 0x03;
  static constexpr std::uint8_t kAck = 0x06;
  static constexpr std::uint8_t kNak = 0x15;
  /// The type whose length takes two bytes.
  static constexpr std::uint8_t kLongPacketType = 0x95;

  explicit CKpatDecoder(qsizetype capacity);

  /// A lone ACK or NAK gives a message of one byte.
  bool GetMessage(std::span<char> destination, qsizetype& length) override;
  /// Only a whole packet with a good checksum tells that a stream is KPAT; a lone ACK or NAK byte is common in any
  /// binary stream and proves nothing.
  bool ContainsMessage() override;

 protected:
  bool Attempt(std::span<char> destination, qsizetype& length, bool& retry) override;

 private:
  bool m_pending = false;
  Clock::time_point m_pendingSince{};
};

/// RTCM 2 messages in the six-of-eight byte format. Each verified message is sent on encoded afresh, its parity chained
/// to the last word that any of these decoders wrote.
class CRtcm2Decoder : public CMessageDecoder {
 public:
  /// Two header words and 31 data words of five bytes.
  static constexpr qsizetype kLongestMessage = 165;

  explicit CRtcm2Decoder(qsizetype capacity);

  bool GetMessage(std::span<char> destination, qsizetype& length) override;

 protected:
  bool Attempt(std::span<char> destination, qsizetype& length, bool& retry) override;
};

}  // namespace rtk
