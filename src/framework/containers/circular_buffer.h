#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>

namespace framework {

/// A byte ring of fixed size between a producer thread and a consumer thread. Every operation is locked.
class CCircularBuffer {
 public:
  enum class WhenFull { Refuse, OverwriteOldest };

  CCircularBuffer(qsizetype capacity, WhenFull whenFull);

  /// All or nothing: false when the bytes exceed the capacity, or do not fit into a ring that refuses.
  [[nodiscard]] bool Write(QByteArrayView bytes);

  /// Takes the oldest bytes, as many as there are up to the destination's size, and returns their number.
  /// Nothing when the destination is larger than the ring.
  [[nodiscard]] std::optional<qsizetype> Read(std::span<char> destination);
  /// As Read, but the bytes stay in the ring.
  [[nodiscard]] std::optional<qsizetype> Peek(std::span<char> destination) const;
  /// The unread byte that lies `index` places after the oldest.
  [[nodiscard]] std::optional<std::uint8_t> PeekAt(qsizetype index) const;

  /// Discards up to `count` unread bytes. A count above the capacity is ignored.
  void Skip(qsizetype count);
  void Reset();

  [[nodiscard]] qsizetype GetCount() const;
  /// How many writes have overwritten unread bytes.
  [[nodiscard]] int GetOverrunCount() const;

  /// The first `count` bytes of the storage (0: all) in hexadecimal, "+" at the write and "-" at the read position.
  [[nodiscard]] QString Dump(qsizetype count = 0) const;

 private:
  [[nodiscard]] qsizetype Wrap(qsizetype offset) const;
  [[nodiscard]] std::optional<qsizetype> CopyOldest(std::span<char> destination) const;
  void DropOldest(qsizetype count);

  mutable std::mutex m_lock;
  QByteArray m_storage;
  WhenFull m_whenFull;
  qsizetype m_readPosition = 0;
  qsizetype m_count = 0;
  int m_overruns = 0;
};

}  // namespace framework
