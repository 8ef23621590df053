#pragma once

#include <chrono>
#include <span>

#include <QByteArrayView>

#include "framework/comm/com_types.h"

namespace framework {

inline constexpr std::chrono::milliseconds kDefaultReadTimeout{1000};
/// Serial ports do not take a shorter read time-out.
inline constexpr std::chrono::milliseconds kMinimumReadTimeout{10};

/// One way of reaching a device. The provider owns it and serialises the calls into it, except that a Read may run
/// beside any other call. Destruction closes the connection.
class CComMethod {
 public:
  virtual ~CComMethod() = default;

  virtual ComResult ApplySettings(const CComSettings& settings) = 0;

  [[nodiscard]] virtual bool IsOpen() const = 0;
  [[nodiscard]] virtual ComResult Open() = 0;
  virtual ComResult Close() = 0;
  virtual void SetOpenRetries(int retries) = 0;
  [[nodiscard]] virtual int GetOpenRetries() const = 0;

  virtual void SetTimeout(std::chrono::milliseconds timeout) = 0;
  [[nodiscard]] virtual std::chrono::milliseconds GetTimeout() const = 0;

  /// Throws away input that has not been read.
  virtual ComResult Purge() = 0;
  /// Waits up to the time-out for the buffer to fill.
  [[nodiscard]] virtual ComResult Read(std::span<char> buffer, qsizetype& got) = 0;
  [[nodiscard]] virtual ComResult Write(QByteArrayView bytes) = 0;
  /// Not const: a serial line asked may turn out to have hung up, and is closed for it as a read would close it.
  [[nodiscard]] virtual qsizetype GetBytesAvailable() = 0;

  // What only a serial line has.
  [[nodiscard]] virtual bool SupportsBreak() const { return false; }
  virtual ComResult SetBreak() { return ComResult::NotSupported; }
  virtual ComResult ClearBreak() { return ComResult::NotSupported; }
  /// These two take effect when the line is next set up.
  virtual void SetStopBits(StopBits /*stopBits*/) {}
  virtual void SetFlowControl(FlowControl /*flowControl*/) {}

  // What only a link that reconnects by itself has.
  virtual void SetAutoReopen(bool /*on*/) {}
  /// Whether a read that finds the link dropped closes the port, as a serial line's is closed, or leaves it open for
  /// the next write to make the link anew.
  virtual void SetCloseOnHangUp(bool /*on*/) {}
  virtual void SetShowWaitCursor(bool /*show*/) {}
  [[nodiscard]] virtual bool GetShowWaitCursor() const { return false; }
  virtual bool WasReopened(bool /*clear*/) { return false; }
};

}  // namespace framework
