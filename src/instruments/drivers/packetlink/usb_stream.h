#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QString>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/stream.h"
#include "instruments/drivers/packetlink/stream_buffers.h"
#include "platform/usb/usb_host.h"

namespace instruments {

/// A byte stream over an instrument's USB cable: one configuration, one interface, a bulk pipe in and a bulk pipe
/// out. Its thread writes the output buffer to the out pipe and fills the input buffer from the in pipe, and tells
/// its one sink; each transfer that arrives is one packet. A pipe that fails stops the thread; the device's removal,
/// which the bus announces, is what its owner hears.
class USBStream : public SimpleStream, public Thread {
 public:
  USBStream() = default;
  ~USBStream() override;

  /// Opens the device by its name, configures it, finds its two pipes and starts the thread. The buffers outlive a
  /// Close and serve the next Open.
  bool Open(const QString& deviceName);
  void Close() override;
  void Flush();
  void setEventSink(StreamEventSink* sink) override { m_sink = sink; }
  [[nodiscard]] bool IsOpen() const;

  std::optional<QByteArray> read(std::uint32_t n) override;
  [[nodiscard]] std::uint32_t GetLengthInReadBuffer() const override;
  bool writeBlock(QByteArrayView bytes) override;

  [[nodiscard]] std::uint8_t InEndpoint() const { return m_inEndpoint; }
  [[nodiscard]] std::uint8_t OutEndpoint() const { return m_outEndpoint; }

 protected:
  void threadMain() override;

 private:
  bool Fail(const char* trace);
  bool startRead();
  bool startWrite();

  mutable std::mutex m_deviceLock;
  std::unique_ptr<platform::UsbDevice> m_device;
  std::uint8_t m_inEndpoint = 0;
  std::uint8_t m_outEndpoint = 0;
  StreamBuffers m_buffers;
  std::atomic<StreamEventSink*> m_sink = nullptr;
};

}  // namespace instruments
