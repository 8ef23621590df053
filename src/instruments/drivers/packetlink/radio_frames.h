#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

// The frames in which the spread-spectrum radio module carries packets: data frames of at most 82 bytes with a
// sequence number, and the module's own status and disconnect frames.
namespace instruments {

/// Who hears what comes through the radio module. It is called on the module's reception thread.
class IRadioPacketConsumer {
 public:
  virtual ~IRadioPacketConsumer() = default;
  virtual void OnRadioPacket(QByteArrayView packet) = 0;
  virtual void OnRadioCarrierChange(bool present) = 0;
  virtual void OnRadioCtsChange(bool high) = 0;
  virtual void OnConnectPacket(QByteArrayView frame) = 0;
  virtual void OnDisconnectPacket(QByteArrayView frame) = 0;
  /// The stream that reaches the module has gone: a cable pulled, an adapter taken out, the bridge out of reach.
  virtual void OnRadioStreamLost() {}
};

inline constexpr qsizetype kRadioFrameData = 82;

/// The data frames of one packet, numbered from `sequence`, which each frame advances by one.
[[nodiscard]] std::vector<QByteArray> RadioDataFrames(QByteArrayView packet, std::uint16_t& sequence);

/// Cuts the frames out of the bytes that the module sends in data mode, and puts the packets back together.
class RadioFrameReceiver {
 public:
  void SetConsumer(IRadioPacketConsumer* consumer) { m_consumer = consumer; }
  void Receive(QByteArrayView bytes);
  [[nodiscard]] int GetLastSequence() const { return m_lastSequence; }

 private:
  void TakeByte(char byte);
  void Reassemble();

  IRadioPacketConsumer* m_consumer = nullptr;
  QByteArray m_frame;
  QByteArray m_message;
  QByteArray m_status;
  int m_lastSequence = 0;
  int m_expectedSequence = 0;
  bool m_awaitingFirst = true;
};

}  // namespace instruments
