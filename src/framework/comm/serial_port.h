#pragma once

#include <chrono>
#include <span>

#include <QByteArray>
#include <QString>

#include "framework/comm/com_method.h"
#include "framework/comm/reply_waits.h"

namespace framework {

/// A self-contained COM port whose operations answer true or false. Unlike CComProvider it neither locks, retries nor
/// reconnects. Ports over other links derive from it.
class CSerialPort {
 public:
  /// The most that WriteText and WriteArray take.
  static constexpr qsizetype kMaxWriteSize = 512;

  virtual ~CSerialPort() = default;

  /// Used by the next Open.
  void SetPortNumber(int portNumber) { m_portNumber = portNumber; }
  [[nodiscard]] int GetPortNumber() const { return m_portNumber; }
  /// "COM1:" while open, empty after Close.
  [[nodiscard]] const QString& GetDeviceName() const { return m_deviceName; }
  [[nodiscard]] int GetHandle() const { return m_device.Handle(); }

  // These reach an open port at once.
  /// A rate that is not positive is ignored.
  void SetBaudRate(int baudRate);
  void SetParity(Parity parity);
  void SetStopBits(StopBits stopBits);
  void SetDataBits(int dataBits);
  void SetFlowControl(FlowControl flowControl);

  [[nodiscard]] int GetBaudRate() const { return m_line.baudRate; }
  [[nodiscard]] Parity GetParity() const { return m_line.parity; }
  [[nodiscard]] int GetEffectiveDataBits() const { return m_line.EffectiveDataBits(); }
  [[nodiscard]] const LineSettings& GetDeviceControlBlock() const { return m_line; }

  void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = std::max(timeout, kMinimumReadTimeout); }
  [[nodiscard]] std::chrono::milliseconds GetTimeout() const { return m_timeout; }

  void MarkDataReceived() { m_activity.NoteDataReceived(); }
  [[nodiscard]] const PortActivity& GetActivity() const { return m_activity; }

  [[nodiscard]] virtual bool IsOpen() const { return m_device.IsOpen(); }
  [[nodiscard]] virtual bool Open();
  /// False when it was not open.
  virtual bool Close();
  virtual bool Purge();
  virtual bool SetBreak() { return m_device.SetBreak(true); }
  virtual bool ClearBreak() { return m_device.SetBreak(false); }

  [[nodiscard]] virtual bool Write(QByteArrayView bytes);
  [[nodiscard]] virtual bool WriteByte(std::uint8_t byte) { return Write(QByteArrayView(&byte, 1)); }
  [[nodiscard]] virtual bool WriteArray(const QByteArray& bytes);
  [[nodiscard]] virtual bool WriteText(const QString& text);

  [[nodiscard]] virtual qsizetype GetBytesAvailable() const { return m_device.BytesAvailable(); }
  /// Waits up to the time-out for the buffer to fill; true when anything came.
  [[nodiscard]] virtual bool Read(std::span<char> buffer, qsizetype& got);
  /// Waits 10 ms at most.
  [[nodiscard]] virtual bool ReadByte(std::uint8_t& byte);
  /// These two wait up to the time-out for a burst of bytes, and return when it ends.
  [[nodiscard]] virtual bool ReadText(QString& text);
  [[nodiscard]] virtual bool ReadArray(QByteArray& bytes);
  /// Drops bytes until the wanted one comes.
  [[nodiscard]] virtual bool ReadUntil(char wanted, std::chrono::milliseconds timeout);
  /// The first byte to come, or 0; see TakeFirstByte.
  virtual int GetBytes(char stop, std::chrono::milliseconds timeout);
  /// As CComProvider::ReadResponse, but without a first marker this is ReadToAnyChar.
  [[nodiscard]] virtual bool ReadResponse(QString& text, const QString& terminators, const QString& marker,
                                          const QString& otherMarker);
  /// Reads up to and including the first terminator character. After a failure the text holds what came.
  [[nodiscard]] virtual bool ReadToAnyChar(QString& text, const QString& terminators);

 protected:
  PortActivity m_activity;

 private:
  static constexpr int kDefaultBaudRate = 4800;

  [[nodiscard]] QByteArray ReadBurst(qsizetype maxSize, std::chrono::milliseconds timeout);
  [[nodiscard]] std::optional<std::uint8_t> NextByte();
  bool FinishRead(bool succeeded);

  SerialDevice m_device;
  LineSettings m_line{.baudRate = kDefaultBaudRate};
  int m_portNumber = 1;
  QString m_deviceName;
  std::chrono::milliseconds m_timeout = kDefaultReadTimeout;
};

}  // namespace framework
