#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/stream.h"
#include "instruments/drivers/packetlink/stream_buffers.h"
#include "platform/usb/usb_host.h"

namespace instruments {

/// A byte stream over an instrument's USB cable: one configuration, one interface, a bulk pipe in and a bulk pipe
/// out. Its thread sleeps until output is queued and writes it to the out pipe; a reader thread of its own waits on
/// the in pipe without a time limit, fills the input buffer and tells the one sink; each transfer that arrives is one
/// packet. The bus gives no one wait for both pipes, hence the two threads. A pipe that fails stops both and is told
/// to the sink as a dropped connection, as the bus may announce no removal for a device that stays plugged in.
class USBStream : public SimpleStream, public Thread {
 public:
  USBStream() = default;
  ~USBStream() override;

  /// Opens the device by its name, configures it, finds its two pipes and starts the thread. The buffers outlive a
  /// Close and serve the next Open.
  bool Open(const QString& deviceName);
  /// From the stream's own thread, as a sink told of a dropped connection closes it, it only stops the stream: the
  /// device is let go at the next Open or Close.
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
  /// Ends the transfers under way, which no stop would end.
  void wakeForStop() override;

 private:
  bool Fail(const char* trace);
  /// A pipe failed while the stream was not asked to stop.
  void PipeFailed(const char* trace);
  /// The reader thread: until the stream stops, waits for a transfer on the in pipe, or for room in a full input.
  void ReadInput();
  [[nodiscard]] bool startRead();
  [[nodiscard]] bool startWrite();

  mutable std::mutex m_deviceLock;
  std::unique_ptr<platform::UsbDevice> m_device;
  std::uint8_t m_inEndpoint = 0;
  std::uint8_t m_outEndpoint = 0;
  StreamBuffers m_buffers;
  std::atomic<StreamEventSink*> m_sink = nullptr;
  std::thread m_reader;
  std::atomic<std::thread::id> m_threadId;
  std::atomic<bool> m_pipeFailed = false;
  /// Set by writeBlock when output is queued, and by read when it makes room in a full input.
  ManualEvent m_outputQueued;
  ManualEvent m_roomMade;
};

}  // namespace instruments
