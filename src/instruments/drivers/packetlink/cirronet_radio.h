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

/// A spread-spectrum radio module on a serial port of the data collector. It is configured with short text commands,
/// each answered with the prompt "> ", and then carries radio packets in frames; it is its own stream's sink.
class CirronetRadio : public OverlappedComStream, public StreamEventSink {
 public:
  CirronetRadio();
  ~CirronetRadio() override;

  /// Opens the module's port and configures it, at 115200 baud and then, with `autoBaud`, at 9600 baud.
  bool Initialize(const RadioLinkConfig& config, bool autoBaud);
  /// Ends a start-up early; every configuration wait fails at once.
  void Quit() { m_quitEvent.set(); }
  void setRadioPacketConsumer(IRadioPacketConsumer* consumer);
  void sendRadioPacket(QByteArrayView packet);
  void Close() override;

  /// Sends a command and waits for the prompt, two seconds at most.
  bool DoCommand(QByteArrayView text, std::chrono::milliseconds wait);
  bool SetConfigurationMode();
  bool SetDTR();
  bool ClearDTR();
  void TurnOn();
  void TurnOff();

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
  void onConnDrop(AbstractStream&) override {}

 protected:
  [[nodiscard]] platform::LineSettings configurePort() const override;

 private:
  bool SendSetting(const char* name, int value, int least, int most);
  bool WriteText(QByteArrayView text);
  [[nodiscard]] bool HasPrompt() const;
  bool SetRate(int baudRate);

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

}  // namespace instruments
