#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include <QString>

#include "instruments/drivers/packetlink/radio_frames.h"
#include "instruments/drivers/packetlink/serial_stream.h"

namespace instruments {

/// The radio settings of a link, from the instrument's settings.
struct RadioLinkConfig {
  std::uint8_t RadioPort = 0;  ///< Zero-based: 0 is COM1.
  std::uint8_t RadioChannel = 1;
  std::uint8_t LockoutKey = 1;
  std::uint8_t spare = 0;
  bool useRadioPort = true;  ///< Without it the radio is on COM2.
  bool UseMorwickBridge = false;
  QString bridgeName;
  std::uint64_t btAddress = 0;
  QString btPin;
};

/// What both ways to the spread-spectrum radio module share: its commands, answered with the prompt "> ", its
/// configuration mode, and the frames in which it carries packets. It is the sink of the stream that reaches it.
class CirronetModule : public StreamEventSink {
 public:
  ~CirronetModule() override = default;

  virtual bool Initialize(const RadioLinkConfig& config, bool autoBaud) = 0;
  virtual void Close() = 0;
  /// Whether the stream to the module still runs.
  [[nodiscard]] virtual bool IsStreamAlive() const = 0;
  /// Ends a start-up early; every configuration wait fails at once.
  void Quit() { m_quitEvent.set(); }
  void setRadioPacketConsumer(IRadioPacketConsumer* consumer);
  void sendRadioPacket(QByteArrayView packet);

  /// Sends a command and waits for the prompt, two seconds at most.
  bool DoCommand(QByteArrayView text, std::chrono::milliseconds wait);
  bool SetConfigurationMode();
  bool SetDTR();
  bool ClearDTR();

  bool ConfigureRadio(int channel, int key);
  bool SetTransceiverMode(int mode);
  bool GetTransceiverMode();
  bool SetLockoutKey(int key);
  bool SetHoppingPattern(int pattern);
  bool SetHopDuration(int duration);
  bool SetMaxNoRemotes(int remotes);
  bool SetParameterPw(int value);
  bool SetParameterSp(int value);
  bool SetParameterPr(int value);
  bool SetParameterPx(int value);
  bool SetParameterDx(int value);
  bool SetParameterWw(int value);
  bool GetRemoteSlotSize();
  bool GetRemoteSignalStrength();
  bool SetDataRateDivisor(int divisor);
  bool Flash();
  bool SetParameterM0();
  bool ReadCirronetInfoString(QString& serial, QString& version);

  void onConnection(AbstractStream&) override {}
  void onData(AbstractStream& stream) override;
  /// Tells the consumer, which cannot learn it from the module once its stream has gone.
  void onConnDrop(AbstractStream&) override;

 protected:
  /// Writes to the stream that reaches the module.
  virtual bool WriteBytes(QByteArrayView bytes) = 0;
  /// Sets the module's configuration line directly; false where only the bridge can.
  virtual bool SetDtrLine(bool on) = 0;
  /// False for a rate that the port refuses.
  virtual bool SetRate(int baudRate) = 0;
  /// Starts afresh: numbering, reassembly and the bridge.
  void Restart(bool useBridge);
  /// Outside the configuration mode, tells the consumer of a carrier or clear-to-send line that changed.
  void ReportModemLines(std::uint32_t eventMask, const std::optional<platform::ModemLines>& lines);
  /// Tries the rates in turn until the module is configured.
  bool ConfigureAtRates(const RadioLinkConfig& config, bool autoBaud);
  void EndStartUp() { m_quitEvent.reset(); }

 private:
  bool SendSetting(const char* name, int value, int least, int most);
  [[nodiscard]] bool HasPrompt() const;
  bool SwitchConfigurationMode(bool on);

  std::atomic<IRadioPacketConsumer*> m_consumer = nullptr;
  std::atomic<bool> m_configMode = false;
  std::atomic<bool> m_useBridge = false;
  std::uint16_t m_sendSequence = 0;
  std::mutex m_sendLock;
  RadioFrameReceiver m_receiver;
  ManualEvent m_responseEvent;
  ManualEvent m_quitEvent;
  QByteArray m_response;
  mutable std::mutex m_receptionLock;
};

/// The radio module on a serial port of the data collector; it is itself the stream of that port.
class CirronetRadio : public OverlappedComStream, public CirronetModule {
 public:
  CirronetRadio();
  ~CirronetRadio() override;

  /// Opens the module's port and configures it, at 115200 baud and then, with `autoBaud`, at 9600 baud.
  bool Initialize(const RadioLinkConfig& config, bool autoBaud) override;
  /// Turns the module off and closes its port.
  void Close() override;
  [[nodiscard]] bool IsStreamAlive() const override { return !isDead(); }
  void onEvent(std::uint32_t eventMask) override;
  void TurnOn();
  void TurnOff();

 protected:
  [[nodiscard]] platform::LineSettings configurePort() const override;
  bool WriteBytes(QByteArrayView bytes) override { return writeBlock(bytes); }
  bool SetDtrLine(bool on) override;
  bool SetRate(int baudRate) override;
};

class SNPBTSocket;
class BTSocketStream;

/// The radio module inside the radio bridge, reached over the Bluetooth socket of the transport that owns it. Only
/// the bridge can switch it to its configuration mode.
class CirronetRadio_BtSocket : public CirronetModule {
 public:
  explicit CirronetRadio_BtSocket(SNPBTSocket& transport);
  ~CirronetRadio_BtSocket() override;

  /// Opens the socket to the bridge and configures the module behind it.
  bool Initialize(const RadioLinkConfig& config, bool autoBaud) override;
  void Close() override;
  [[nodiscard]] bool IsStreamAlive() const override;

 protected:
  bool WriteBytes(QByteArrayView bytes) override;
  bool SetDtrLine(bool) override { return false; }
  bool SetRate(int) override { return true; }

 private:
  SNPBTSocket& m_transport;
  BTSocketStream& m_stream;
};

}  // namespace instruments
