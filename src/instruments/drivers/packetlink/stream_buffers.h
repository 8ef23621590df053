#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

// The input and output buffers of a byte stream of the packet link. Both are linear: the bytes held start at the
// front, and what is taken is removed by moving the rest down. The device is reached through the stream's functions,
// which answer the bytes moved, 0 when the device would have to wait, or nothing when it failed.
namespace instruments {

inline constexpr std::uint32_t kStreamBufferCapacity = 65'528;

using DeviceRead = std::function<std::optional<std::uint32_t>(std::span<char> into)>;
using DeviceWrite = std::function<std::optional<std::uint32_t>(std::span<const char> bytes)>;
/// How many bytes a socket holds; nothing when it cannot say.
using DeviceWaiting = std::function<std::optional<std::uint32_t>()>;

/// What arrived from the device and has not been read. The stream's thread fills it; any thread takes from it.
class InBuffer {
 public:
  InBuffer();
  virtual ~InBuffer() = default;

  [[nodiscard]] std::uint32_t Count() const { return m_count; }
  void Reset();

  /// Takes the first `n` bytes, which the caller has counted.
  std::uint32_t Pop(char* destination, std::uint32_t n);
  /// Reads what the device holds, as much as there is room for, into the staging area. The bytes read; nothing
  /// when the read fails.
  std::optional<std::uint32_t> StartRead(const DeviceRead& read);
  /// Appends the first `n` bytes of the staging area.
  void ReadCompleted(std::uint32_t n);
  /// Appends bytes read elsewhere, as many as there is room for; the number taken.
  std::uint32_t Append(QByteArrayView bytes);
  [[nodiscard]] std::uint32_t Room() const { return Free(); }
  /// Takes what the socket holds, as much as there is room for. False when the socket cannot be read.
  bool Receive(const DeviceWaiting& waiting, const DeviceRead& read);

 private:
  [[nodiscard]] std::uint32_t Free() const { return kStreamBufferCapacity - m_count; }
  void AppendStaged(std::uint32_t n);

  std::atomic<std::uint32_t> m_count = 0;
  std::vector<char> m_data;
  std::vector<char> m_staging;
  mutable std::mutex m_dataLock;
};

/// What is still to be sent to the device. Any thread appends; the stream's thread writes it out. The device is
/// written outside the lock that appending takes, so that a port that stalls keeps no sender waiting: only the stream's
/// thread takes bytes from the front, and what others append lies behind the bytes in flight.
class OutBuffer {
 public:
  OutBuffer();
  virtual ~OutBuffer() = default;

  [[nodiscard]] std::uint32_t Count() const { return m_count; }
  void Reset();

  /// Appends what fits, and answers how many bytes it took.
  std::uint32_t Append(QByteArrayView source);
  /// Writes all the bytes held, unless a write is still being finished. The bytes written, which WriteCompleted then
  /// removes; nothing when the write fails.
  std::optional<std::uint32_t> OverlappedWrite(const DeviceWrite& write);
  /// Removes the first `n` bytes; false when bytes remain to be written.
  bool WriteCompleted(std::uint32_t n);
  /// Sends what the socket takes without waiting; false when nothing went.
  bool Send(const DeviceWrite& send);
  [[nodiscard]] bool IsWritePending() const { return m_WritePending; }

 private:
  void RemoveFront(std::uint32_t n);

  std::atomic<std::uint32_t> m_count = 0;
  std::vector<char> m_data;
  std::atomic<bool> m_WritePending = false;
  mutable std::mutex m_dataLock;
  /// Held while the device is written, so that a reset waits for the bytes in flight. Taken before m_dataLock.
  std::mutex m_deviceLock;
};

/// The two buffers of a stream whose own thread moves the bytes between them and its device. They are made at the
/// first Prepare and emptied at each later one, so that they outlive a close of the device.
class StreamBuffers {
 public:
  void Prepare();
  /// Takes the first `n` bytes that arrived; nothing before the first Prepare.
  [[nodiscard]] std::optional<QByteArray> Read(std::uint32_t n);
  [[nodiscard]] std::uint32_t Waiting() const;
  /// Whether the input has room for more, and whether output waits to be written.
  [[nodiscard]] bool HasRoom() const { return m_input && m_input->Count() < kStreamBufferCapacity; }
  [[nodiscard]] bool HasOutput() const { return m_output && m_output->Count() > 0; }
  /// Queues the bytes for the device; true when all were taken.
  bool Write(QByteArrayView bytes);
  /// Reads what the device holds into the input: the bytes read, or nothing when the device failed.
  [[nodiscard]] std::optional<std::uint32_t> Fill(const DeviceRead& read);
  /// The room in the input, and a way to fill it with bytes read outside the buffer's lock: a read that waits long
  /// must not keep the input from those who take from it. No room before the first Prepare.
  [[nodiscard]] std::uint32_t InputRoom() const { return m_input ? m_input->Room() : 0; }
  std::uint32_t Keep(QByteArrayView bytes) { return m_input ? m_input->Append(bytes) : 0; }
  /// Writes out what waits; false when the device failed. What the device did not take yet waits for the next pass.
  [[nodiscard]] bool Drain(const DeviceWrite& write);

 private:
  std::unique_ptr<InBuffer> m_input;
  std::unique_ptr<OutBuffer> m_output;
};

}  // namespace instruments
