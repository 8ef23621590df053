#pragma once

#include <memory>

#include <QString>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/stream.h"
#include "instruments/drivers/packetlink/stream_buffers.h"
#include "platform/ports/serial_device.h"

namespace instruments {

class SimpleSerialStream;

/// The carrier check of the serial links: true when the carrier-detect line changed and is now down. A line whose
/// state cannot be read counts as up.
[[nodiscard]] bool CarrierDropped(std::uint32_t eventMask, const SimpleSerialStream& stream);

/// A stream that has a port of its own.
class SimpleSerialStream : public SimpleStream {
 public:
  /// The open port's descriptor, or Channel::kNoHandle.
  [[nodiscard]] virtual int getHandle() const = 0;
  /// The lines that the device drives; nothing for a closed port or one without them, as a pseudo-terminal.
  [[nodiscard]] virtual std::optional<platform::ModemLines> GetModemStatus() const = 0;
};

/// A byte stream over a serial port, with a thread of its own that fills the input buffer from the port and empties
/// the output buffer into it, and tells its one sink. The sink is called on that thread, which sleeps in a wait on
/// the port until bytes arrive, output is queued, a line changes or the stream stops.
class OverlappedSerialStream : public SimpleSerialStream, public Thread {
 public:
  OverlappedSerialStream();
  ~OverlappedSerialStream() override;

  /// Opens a port by its name, "COM3" or "3", and starts the thread. The buffers outlive a Close and serve the next
  /// Open.
  bool Open(const QString& portName);
  void Close() override;
  void setEventSink(StreamEventSink* sink) override { m_sink = sink; }
  [[nodiscard]] int getHandle() const override;
  [[nodiscard]] std::optional<platform::ModemLines> GetModemStatus() const override;

  std::optional<QByteArray> read(std::uint32_t n) override;
  [[nodiscard]] std::uint32_t GetLengthInReadBuffer() const override;
  bool writeBlock(QByteArrayView bytes) override;

  virtual void Flush() {}

 protected:
  /// The line settings of the port.
  [[nodiscard]] virtual platform::LineSettings configurePort() const = 0;
  void threadMain() override;
  void wakeForStop() override { m_device.Wake(); }
  platform::SerialDevice& Device() { return m_device; }

 private:
  /// Sleeps until the port has input, takes waiting output, changes a line, or is woken; false when it failed.
  bool awaitActivity();
  bool startRead();
  bool startWrite();
  /// Tells the sink which lines changed since the last look.
  void watchModemLines();

  platform::SerialDevice m_device;
  StreamBuffers m_buffers;
  std::atomic<StreamEventSink*> m_sink = nullptr;
  std::optional<platform::ModemLines> m_lines;
};

/// A cable serial port at 115200 baud, 8 data bits, no parity, one stop bit and no handshake.
class OverlappedComStream : public OverlappedSerialStream {
 public:
  ~OverlappedComStream() override;
  /// Wakes the instrument's port: the handshake line goes on and one SLIP end is sent.
  void Flush() override;

 protected:
  [[nodiscard]] platform::LineSettings configurePort() const override;
};

/// A Bluetooth virtual serial port, which forgets what waits in either direction when it is flushed.
class BtComStream : public OverlappedComStream {
 public:
  void Flush() override;
};

}  // namespace instruments
