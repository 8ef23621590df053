#pragma once

#include <atomic>

#include <QByteArray>
#include <QByteArrayView>

// The framing of packets on a byte stream of the packet link: SLIP, as RFC 1055 publishes it. There is no check value
// in the framing; a packet carries its own length.
namespace instruments {

/// Who takes the packets that a decoder cuts out of the bytes received: the link layer.
class PacketConsumer {
 public:
  virtual ~PacketConsumer() = default;
  /// One complete packet, which may be empty.
  virtual void OnPacketData(QByteArrayView packet) = 0;
  /// The framing was broken; `bytes` are those gathered, or the chunk being decoded on an overrun.
  virtual void OnPacketError(QByteArrayView bytes) = 0;
};

inline constexpr qsizetype kSlipBufferSize = 16'384;

/// Encodes one packet into a frame ended by END, with no END ahead of it. A packet whose frame would not fit in
/// kSlipBufferSize bytes gives nothing, rather than a frame without its end.
class SlipEncoder {
 public:
  [[nodiscard]] QByteArray Encode(QByteArrayView packet) const;
};

/// Cuts packets out of the bytes received, keeping its state between chunks, so that a packet may span several.
class SlipDecoder {
 public:
  SlipDecoder();

  void SetConsumer(PacketConsumer* consumer) { m_consumer = consumer; }
  void Decode(QByteArrayView bytes);

 private:
  void PushByte(char byte);
  void DBPushByte(char byte);

  enum class State { Normal, Escaped };
  State m_state = State::Normal;
  QByteArray m_Buffer;
  /// Set as a link attaches its stream, while the stream's thread may already be decoding.
  std::atomic<PacketConsumer*> m_consumer = nullptr;
};

}  // namespace instruments
