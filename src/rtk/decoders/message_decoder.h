#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>

#include <QByteArray>
#include <QString>

#include "framework/containers/circular_buffer.h"
#include "platform/system/clock.h"

// Stream decoders: bytes from receivers, radios and correction sources arrive in pieces of any size; a decoder keeps
// them in a ring and cuts complete, verified messages out of it.
namespace rtk {

class CMessageDecoder {
 public:
  explicit CMessageDecoder(qsizetype capacity);
  virtual ~CMessageDecoder() = default;
  CMessageDecoder(const CMessageDecoder&) = delete;
  CMessageDecoder& operator=(const CMessageDecoder&) = delete;

  /// Appends a copy of what another ring holds, which keeps it. All or nothing, as AddBytes.
  virtual bool AddBuffer(const framework::CCircularBuffer& source);
  /// False, with nothing stored, when the bytes do not fit into the free space.
  virtual bool AddBytes(QByteArrayView bytes);
  /// The next complete message, taken out of the ring. Nothing is written past the destination's end; a message
  /// that can never fit is dropped.
  virtual bool GetMessage(std::span<char> destination, qsizetype& length);
  /// Whether a message comes out, which is consumed. For telling the format of a stream on a fresh decoder.
  virtual bool ContainsMessage();
  virtual void Reset();

  [[nodiscard]] qsizetype GetCount() const;
  [[nodiscard]] qsizetype GetFreeSpace() const;
  [[nodiscard]] qsizetype GetCapacity() const { return m_capacity; }

 protected:
  using Clock = platform::Clock;

  /// One try at cutting a message out. Sets `retry` when a failed try has dropped a byte and another may succeed.
  virtual bool Attempt(std::span<char> destination, qsizetype& length, bool& retry);
  /// Repeats attempts while they ask to, and empties a full ring that gives nothing, so that noise cannot block it.
  bool ExtractWithRetries(std::span<char> destination, qsizetype& length);

  /// Ends an attempt on a frame of `total` bytes that has been copied out: a frame that passed its check is taken
  /// out of the ring; otherwise one byte is dropped, to look for the next frame from there.
  bool AcceptCheckedFrame(bool passed, qsizetype total, qsizetype& length, bool& retry);

  [[nodiscard]] std::uint8_t ByteAt(qsizetype index) const;
  /// The place of the first byte equal to `value` from `from` on, or -1.
  [[nodiscard]] qsizetype Find(std::uint8_t value, qsizetype from = 0) const;
  [[nodiscard]] bool StartsWith(QByteArrayView text) const;
  void Discard(qsizetype count) { m_buffer.Skip(count); }
  /// Takes the oldest bytes into the destination, which must be large enough.
  void Move(std::span<char> destination, qsizetype count);
  void Copy(std::span<char> destination, qsizetype count) const;

  mutable std::recursive_mutex m_lock;
  framework::CCircularBuffer m_buffer;

 private:
  qsizetype m_capacity;
};

/// Lines for the terminal window: printable characters up to a carriage return or line feed.
class CTerminalDecoder : public CMessageDecoder {
 public:
  explicit CTerminalDecoder(qsizetype capacity);

  /// A lone carriage return gives an empty line; a line feed after a line end gives none.
  bool GetMessage(std::span<char> destination, qsizetype& length) override;
  void Reset() override;

 private:
  QByteArray m_line;
};

/// Passes the correction-service stream on in pieces of at most kPieceSize bytes.
class CNvqDecoder : public CMessageDecoder {
 public:
  static constexpr qsizetype kPieceSize = 240;

  explicit CNvqDecoder(qsizetype capacity);

  bool GetMessage(std::span<char> destination, qsizetype& length) override;
};

/// Replies of receivers that speak the $PVTX protocol, their NMEA sentences, and caster source tables relayed by them.
class CPvtxDecoder : public CMessageDecoder {
 public:
  /// What GetMessage gives when a source table is complete; the table is then read with GetSourceTable.
  static constexpr QByteArrayView kSourceTableReply = "$PVTXR,NTR,TBL";

  explicit CPvtxDecoder(qsizetype capacity);

  bool GetMessage(std::span<char> destination, qsizetype& length) override;
  void Reset() override;
  [[nodiscard]] QString GetSourceTable() const;

 protected:
  bool Attempt(std::span<char> destination, qsizetype& length, bool& retry) override;

 private:
  bool CollectSourceTable(std::span<char> destination, qsizetype& length);
  /// True, with the first byte passed over, when a reply of that many bytes could never be held whole.
  bool PassOverUnholdable(qsizetype total, bool& retry);
  bool TakeVectorReply(std::span<char> destination, qsizetype& length, bool& retry);
  bool TakeFileReply(std::span<char> destination, qsizetype& length, bool& retry);
  bool TakeSentence(std::span<char> destination, qsizetype& length, bool& retry);
  bool Deliver(std::span<char> destination, qsizetype& length, qsizetype total, bool& retry);

  QByteArray m_sourceTable;
  bool m_collecting = false;
  Clock::time_point m_collectionStart{};
  bool m_filePending = false;
  Clock::time_point m_fileStart{};
};

}  // namespace rtk
