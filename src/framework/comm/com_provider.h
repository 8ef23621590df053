#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>

#include <QByteArray>
#include <QStringList>

#include "framework/comm/com_types.h"
#include "framework/comm/reply_waits.h"

namespace framework {

class CComMethod;

/// The one channel to an instrument, a receiver or a modem: it owns the connection method, keeps its settings, retries
/// writes and offers the read patterns that drivers need.
///
/// Any thread may call it. Operations hold its recursive lock, the waiting reads byte by byte; ReadText and the two
/// terminator reads do without it, so that another thread can send a command (an abort, say) while they wait.
/// Without a method, operations answer NoMethod unless they say otherwise.
class CComProvider {
 public:
  CComProvider();
  virtual ~CComProvider();

  // Choosing the method. One of the same kind stays, with its open port; one of another kind is closed and replaced.
  ComResult ConfigureSerial(int portNumber, int baudRate, Parity parity, int dataBits = 0);
  ComResult ConfigureBluetoothComPort(const QString& deviceText, const QString& serviceText);
  ComResult ConfigureBluetoothSocket(const QString& deviceText, const QString& serviceText);
  ComResult SelectMethod(ComMethodKind kind);
  ComResult ReleaseMethod();
  [[nodiscard]] ComMethodKind GetMethodKind() const { return m_kind; }

  // Settings. These two reach an open port at once.
  void SetBaudRate(int baudRate);
  void SetParity(Parity parity);
  // These are only stored, until ApplySettings or one of the two above.
  void SetPortNumber(int portNumber);
  void SetDataBits(int dataBits);
  void SetBluetoothAddress(const QString& deviceText, const QString& serviceText);
  void ClearBluetoothAddress() { SetBluetoothAddress({}, {}); }
  ComResult ApplySettings();
  /// The serial and the Bluetooth settings, copied in one piece. Never waits for traffic.
  [[nodiscard]] CComSettings GetSettings() const;

  // These go to the method and are forgotten with it.
  void SetStopBits(StopBits stopBits);
  void SetFlowControl(FlowControl flowControl);
  virtual void SetTimeout(std::chrono::milliseconds timeout);
  [[nodiscard]] virtual std::chrono::milliseconds GetTimeout() const;
  void SetAutoReopen(bool on);
  /// For a Bluetooth COM port, whose dropped link is otherwise left open for the next write to make anew.
  void SetCloseOnHangUp(bool on);
  bool WasReopened(bool clear);
  void SetShowWaitCursor(bool show);
  [[nodiscard]] bool GetShowWaitCursor() const;

  /// With auto-open, a locked operation on a closed port first opens it; without, it answers CannotOpen.
  void SetAutoOpen(bool on) { m_autoOpen = on; }
  [[nodiscard]] bool GetAutoOpen() const { return m_autoOpen; }

  /// Whether there is a method. Its port may be closed: see IsPortOpen.
  [[nodiscard]] virtual bool IsOpen() const;
  [[nodiscard]] virtual bool IsPortOpen() const;
  [[nodiscard]] virtual ComResult Open();
  virtual ComResult Close();
  /// Closes the port and opens it again with extra retries.
  [[nodiscard]] ComResult Reopen();

  /// Holds other threads off for a command and its reply.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(m_lock); }
  [[nodiscard]] const PortActivity& GetActivity() const { return m_activity; }

  [[nodiscard]] virtual bool SupportsBreak() const;
  virtual ComResult SetBreak();
  virtual ComResult ClearBreak();
  /// Throws away input that has not been read.
  virtual ComResult Purge();

  /// Makes five attempts, reconnecting before the last.
  [[nodiscard]] virtual ComResult Write(QByteArrayView bytes);
  [[nodiscard]] ComResult WriteByte(std::uint8_t byte);
  [[nodiscard]] ComResult WriteArray(const QByteArray& bytes) { return Write(bytes); }
  /// As 8-bit text, with no line end added.
  [[nodiscard]] ComResult WriteText(const QString& text);
  [[nodiscard]] ComResult SendText(const QString& text) { return WriteText(text); }

  [[nodiscard]] virtual qsizetype GetBytesAvailable() const;
  /// Waits up to the time-out for the buffer to fill. When it does not, a serial port answers Ok if anything came and
  /// NoData otherwise, a socket Timeout; `got` counts the bytes either way.
  [[nodiscard]] virtual ComResult Read(std::span<char> buffer, qsizetype& got);
  [[nodiscard]] ComResult ReadByte(std::uint8_t& byte);
  /// Reads what is waiting, at most as much as the array's size, and cuts the array to that. Timeout when nothing is.
  [[nodiscard]] ComResult ReadAvailable(QByteArray& bytes);
  /// What comes within the time-out, as text up to the first zero byte. Timeout when nothing does.
  [[nodiscard]] ComResult ReadText(QString& text);

  /// Reads, a character a byte, until the text ends with the terminator; each byte is allowed the time-out. After a
  /// failure the text holds what came. An endless stream without the terminator gives Timeout.
  [[nodiscard]] ComResult ReadToTerminator(QString& text, const QString& terminator);
  [[nodiscard]] ComResult ReadToAnyTerminator(QString& text, const QStringList& terminators);
  /// Drops bytes until the wanted one comes. NoData without a method.
  [[nodiscard]] ComResult ReadUntil(char wanted, std::chrono::milliseconds timeout);
  /// The first byte to come, or 0; see TakeFirstByte.
  int GetBytes(char stop, std::chrono::milliseconds timeout);
  /// Reads until one of the markers is followed by any of the terminator characters, or the time-out and half a second
  /// have passed. Ok when a marker came, terminated or not. Without a first marker this is ReadToTerminator.
  /// NoData without a method.
  [[nodiscard]] ComResult ReadResponse(QString& text, const QString& terminators, const QString& marker,
                                       const QString& otherMarker = {});

 private:
  /// Shared, so that it outlives a read that runs without the lock.
  [[nodiscard]] std::shared_ptr<CComMethod> Method() const;
  void ReplaceMethod(ComMethodKind kind, std::shared_ptr<CComMethod> method);
  ComResult ConfigureBluetooth(ComMethodKind kind, const QString& deviceText, const QString& serviceText);
  template <typename Value>
  void Store(Value CComSettings::*setting, const Value& value);
  [[nodiscard]] ComResult EnsureOpen();
  [[nodiscard]] std::optional<std::uint8_t> NextByte();
  [[nodiscard]] ComResult ReadTerminated(QString& text, const QStringList& terminators);

  /// Held through traffic.
  mutable std::recursive_mutex m_lock;
  /// Held only for a moment, around the method pointer and the settings.
  mutable std::mutex m_stateLock;
  std::shared_ptr<CComMethod> m_method;
  CComSettings m_settings;
  std::atomic<ComMethodKind> m_kind = ComMethodKind::None;
  std::atomic<bool> m_autoOpen = false;
  PortActivity m_activity;
};

}  // namespace framework
