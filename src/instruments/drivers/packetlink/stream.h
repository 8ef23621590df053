#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>

// The byte streams of the packet link as the layers above them see them.
namespace instruments {

class AbstractStream;

/// The serial lines whose change `StreamEventSink::onEvent` reports, as bits of its mask.
namespace line_event {
inline constexpr std::uint32_t kClearToSend = 0x0008;
inline constexpr std::uint32_t kDataSetReady = 0x0010;
inline constexpr std::uint32_t kCarrierDetect = 0x0020;
}  // namespace line_event

/// Who is told what happens on a stream. The stream calls it on its own thread.
class StreamEventSink {
 public:
  virtual ~StreamEventSink() = default;
  /// The stream is connected and its thread runs.
  virtual void onConnection(AbstractStream& stream) = 0;
  /// New bytes are in the input buffer.
  virtual void onData(AbstractStream& stream) = 0;
  /// The peer or the device went away.
  virtual void onConnDrop(AbstractStream& stream) = 0;
  /// The serial lines of `line_event` in the mask changed.
  virtual void onEvent(std::uint32_t /*eventMask*/) {}
};

class AbstractStream {
 public:
  virtual ~AbstractStream() = default;
  /// Takes the first `n` bytes that arrived; nothing without an input buffer.
  virtual std::optional<QByteArray> read(std::uint32_t n) = 0;
  [[nodiscard]] virtual std::uint32_t GetLengthInReadBuffer() const = 0;
  /// Queues the bytes for the device; true when all were taken.
  virtual bool writeBlock(QByteArrayView bytes) = 0;
};

class SimpleStream : public AbstractStream {
 public:
  /// Stops the stream's thread, waits for it and releases the device.
  virtual void Close() = 0;
  /// The one sink, which is not owned; null removes it.
  virtual void setEventSink(StreamEventSink* sink) = 0;
};

}  // namespace instruments
