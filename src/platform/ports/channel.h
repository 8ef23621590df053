#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <shared_mutex>
#include <span>

#include <QByteArrayView>

namespace platform {

/// A two-way byte stream over a descriptor: what serial devices and sockets share. One thread may read while another
/// writes, and Close from any thread ends their waits.
class Channel {
 public:
  static constexpr int kNoHandle = -1;

  /// What ended a wait for activity.
  struct Activity {
    bool readable = false;  ///< Input waits, or the peer has gone, which the next read tells.
    bool writable = false;
    bool woken = false;  ///< By Wake.
  };

  Channel();
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  [[nodiscard]] bool IsOpen() const { return m_open; }
  [[nodiscard]] int Handle() const;
  /// True when it was not open.
  bool Close();

  /// Reads until the buffer is full or the time is up. With a `gap`, a silence of that length after the first byte
  /// also ends the read. Gives the number of bytes, or nothing when the channel is closed or its peer has gone.
  [[nodiscard]] std::optional<qsizetype> Read(std::span<char> buffer, std::chrono::milliseconds timeout,
                                              std::optional<std::chrono::milliseconds> gap = {});

  /// The number of bytes written, which falls short when the peer stops taking them, or nothing on an error.
  [[nodiscard]] std::optional<qsizetype> Write(QByteArrayView bytes);

  [[nodiscard]] qsizetype BytesAvailable() const;
  /// Whether the peer has gone, as a terminal whose device was unplugged: nothing will come again.
  [[nodiscard]] bool HasHungUp() const;

  /// Sleeps, without a time limit, until input waits (with `input`), output may go (with `output`), or Wake is called.
  /// A peer that has gone ends it as input would. Nothing when the channel is closed.
  [[nodiscard]] std::optional<Activity> WaitForActivity(bool input, bool output) const;
  /// Ends the wait for activity under way, or else the next one. From any thread.
  void Wake() const;

 protected:
  enum class Kind { Terminal, Socket };

  /// Takes the descriptor over, in place of any earlier one.
  void Adopt(int descriptor, Kind kind);
  /// An ioctl on the descriptor. False when closed or refused.
  bool Control(unsigned long request, const void* argument = nullptr) const;

 private:
  /// True when the descriptor is ready or has failed; false at the time-out.
  [[nodiscard]] bool Wait(short events, std::chrono::milliseconds timeout) const;

  mutable std::shared_mutex m_inUse;
  std::atomic<bool> m_open = false;
  int m_descriptor = kNoHandle;
  Kind m_kind = Kind::Terminal;
  /// An event descriptor that Wake signals.
  int m_wake = kNoHandle;
};

}  // namespace platform
