#pragma once

#include <memory>
#include <mutex>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/stream.h"
#include "instruments/drivers/packetlink/stream_buffers.h"
#include "platform/ports/bluetooth.h"

namespace instruments {

/// A byte stream over an RFCOMM socket to a device's serial-port service, with a thread of its own that receives into
/// the input buffer, sends the output buffer and tells its one sink, also when the device goes away. The thread sleeps
/// in a wait on the socket until bytes arrive, output is queued or the stream stops.
class BTSocketStream : public SimpleStream, public Thread {
 public:
  ~BTSocketStream() override;

  /// Pairs with the device by its PIN, connects to it and starts the thread. False when the device refuses the pairing
  /// or the connection, or a socket is open already.
  bool Open(platform::BluetoothAddress address, const QString& pin);
  void Close() override;
  void setEventSink(StreamEventSink* sink) override;
  [[nodiscard]] bool IsConnected() const;
  [[nodiscard]] platform::BluetoothAddress GetAddress() const { return m_btAddress; }

  std::optional<QByteArray> read(std::uint32_t n) override;
  [[nodiscard]] std::uint32_t GetLengthInReadBuffer() const override;
  [[nodiscard]] std::uint32_t count() const { return GetLengthInReadBuffer(); }
  bool writeBlock(QByteArrayView bytes) override;

 protected:
  void threadMain() override;
  void wakeForStop() override { m_socket.Wake(); }

 private:
  bool Receive();
  bool Send();
  template <class Call>
  void TellSink(Call&& call);

  platform::RfcommSocket m_socket;
  ManualEvent m_writeRequest;
  platform::BluetoothAddress m_btAddress = 0;
  std::unique_ptr<InBuffer> m_pInBuffer;
  std::unique_ptr<OutBuffer> m_pOutBuffer;
  StreamEventSink* m_sink = nullptr;
  mutable std::recursive_mutex m_bufferLock;
  std::recursive_mutex m_sinkLock;
};

}  // namespace instruments
