/*
 * Configures a radio module over a byte stream and then carries packets through it, either on a
 * serial port or through a Bluetooth bridge. A start-up resets the shared state, opens the stream,
 * switches the module to its configuration mode, sends the settings one by one and switches back.
 * Received bytes come in through onData, which collects them in m_response for the waiting command
 * while m_configMode is set and otherwise hands them to the frame receiver. m_receptionLock guards
 * the answer and the receiver, and two events wake the waiting command: one for an answer, one for
 * giving up.
 */
#include "instruments/drivers/packetlink/cirronet_radio.h"

#include <array>

#include "instruments/drivers/packetlink/snp_bt_socket.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

// One wait inside DoCommand. The deadline below is checked between waits, so a silent module costs
// about two of them.
constexpr auto kCommandWait = 1000ms;
constexpr auto kPromptDeadline = 2000ms;
constexpr auto kConfigurationPause = 30ms;
constexpr auto kTurnOnBreak = 100ms;
constexpr auto kTurnOffBreak = 1000ms;
// The most that m_response holds; onData reads no more than the room left.
constexpr qsizetype kResponseArea = 2048;
constexpr int kFastRate = 115'200;
constexpr int kSlowRate = 9600;
constexpr qsizetype kShortestInfo = 56;
// SendSetting writes two hexadecimal digits, so no setting may go above this.
constexpr int kOneByte = 255;

constexpr auto kEnterConfiguration = "AT+RB EnableCirronetConfig\r\n";
constexpr auto kLeaveConfiguration = "AT+RB DisableCirronetConfig\r\n";

}  // namespace

CirronetRadio::CirronetRadio() {
  // The object is its own stream and its own sink, so modem line events come back to onEvent.
  setEventSink(this);
}

CirronetRadio::~CirronetRadio() {
  // Done here because the stream base's destructor can no longer reach this class's Close.
  CirronetRadio::Close();
}

// SetRate starts from these settings too, so a change of rate keeps the framing and the flow
// control.
platform::LineSettings CirronetRadio::configurePort() const {
  platform::LineSettings settings;
  settings.baudRate = kFastRate;
  settings.parity = platform::Parity::None;
  settings.dataBits = 8;
  settings.stopBits = platform::StopBits::One;
  settings.flowControl.ctsRts = true;
  return settings;
}

void CirronetModule::setRadioPacketConsumer(IRadioPacketConsumer* consumer) {
  const std::scoped_lock lock(m_receptionLock);
  m_consumer = consumer;
  // The consumer is held twice: the receiver has its own for packets, while m_consumer serves the
  // line and loss reports, which do not take the lock.
  m_receiver.SetConsumer(consumer);
}

// Has to run before the stream opens, so that the first bytes meet an empty receiver and a cleared
// quit event.
void CirronetModule::Restart(bool useBridge) {
  const std::scoped_lock lock(m_receptionLock);
  // A stream that went before is no reason to give this start-up up.
  m_quitEvent.reset();
  m_sendSequence = 0;
  m_receiver = RadioFrameReceiver();
  // The new receiver knows no consumer, so the one set earlier is handed over again.
  m_receiver.SetConsumer(m_consumer);
  m_useBridge = useBridge;
}

void CirronetRadio::Close() {
  // A module turned off drops its carrier and clear-to-send lines: that is not the far end going, so nothing is told
  // of it.
  setEventSink(nullptr);
  // The break needs an open port, so this comes before the stream is closed. It holds the caller
  // for a second.
  if (getHandle() != platform::Channel::kNoHandle) TurnOff();
  OverlappedComStream::Close();
}

// A short break turns the module on and a long one turns it off; the length is the only difference
// between the two methods.
void CirronetRadio::TurnOn() {
  if (!Device().SetBreak(true)) {
    WriteTrafficLog("CirronetRadio::TurnOn: the port is closed\n");
    return;
  }
  Clock::Sleep(kTurnOnBreak);
  std::ignore = Device().SetBreak(false);
}

void CirronetRadio::TurnOff() {
  if (!Device().SetBreak(true)) {
    WriteTrafficLog("CirronetRadio::TurnOff: the port is closed\n");
    return;
  }
  Clock::Sleep(kTurnOffBreak);
  std::ignore = Device().SetBreak(false);
}

void CirronetModule::ReportModemLines(std::uint32_t eventMask, const std::optional<platform::ModemLines>& lines) {
  // In the configuration mode the module's lines answer the mode switch, not the far end.
  if (m_configMode) return;
  if (!lines) {
    WriteTrafficLog("CirronetRadio: the modem lines cannot be read\n");
    return;
  }
  // Read once, so that the null test and both calls use the same pointer even if the consumer is
  // replaced meanwhile.
  IRadioPacketConsumer* consumer = m_consumer;
  if (!consumer) return;
  if ((eventMask & line_event::kCarrierDetect) != 0) consumer->OnRadioCarrierChange(lines->carrierDetect);
  if ((eventMask & line_event::kClearToSend) != 0) consumer->OnRadioCtsChange(lines->clearToSend);
}

// The mask tells which lines changed; their levels are read only now, when the event is handled.
void CirronetRadio::onEvent(std::uint32_t eventMask) {
  ReportModemLines(eventMask, GetModemStatus());
}

bool CirronetRadio::SetDtrLine(bool on) {
  if (Device().SetDataTerminalReady(on)) return true;
  WriteTrafficLog("CirronetRadio: the port is closed\n");
  return false;
}

bool CirronetModule::SwitchConfigurationMode(bool on) {
  // The module may answer the switch before the write or the line change returns: its answer, the prompt or the
  // status frame of data mode, is read in the mode it was switched to.
  const bool before = m_configMode.exchange(on);
  // With the bridge the switch is a text command in the stream, otherwise it is the DTR line.
  // CirronetRadio_BtSocket refuses the line, so without the bridge setting its switch fails and
  // the old mode is put back.
  const bool switched = m_useBridge ? WriteBytes(on ? kEnterConfiguration : kLeaveConfiguration) : SetDtrLine(on);
  if (!switched) m_configMode = before;
  return switched;
}

bool CirronetModule::SetDTR() {
  return SwitchConfigurationMode(true);
}

bool CirronetModule::ClearDTR() {
  return SwitchConfigurationMode(false);
}

// Takes m_receptionLock itself, so a caller must not hold it. An answer of fewer than two bytes
// has no prompt.
bool CirronetModule::HasPrompt() const {
  const std::scoped_lock lock(m_receptionLock);
  // The prompt "> " is looked for from the end.
  for (qsizetype at = m_response.size() - 1; at > 0; --at) {
    if (m_response[at] == ' ' && m_response[at - 1] == '>') return true;
  }
  return false;
}

// True means only that the prompt came; what the module answered is not judged. The answer stays
// in m_response until the next command clears it.
bool CirronetModule::DoCommand(QByteArrayView text, std::chrono::milliseconds wait) {
  {
    const std::scoped_lock lock(m_receptionLock);
    // Cleared before the write: an old prompt would end the wait at once, and clearing afterwards
    // could lose a quick answer.
    m_response.clear();
    m_responseEvent.reset();
  }
  if (!WriteBytes(text)) return false;
  const Stopwatch started;
  while (started.Elapsed() < kPromptDeadline) {
    // Index 0 is the answer, 1 is the request to quit, and an empty result is a wait that ran out.
    const std::optional<std::size_t> event = WaitForFirstEvent({&m_responseEvent, &m_quitEvent}, wait);
    if (!event) {
      WriteTrafficLog("CirronetRadio::DoCommand: no answer to %s\n", QString::fromLatin1(text).trimmed());
      continue;
    }
    // A start-up that is given up fails its commands at once.
    if (*event == 1u) return false;
    if (HasPrompt()) return true;
    {
      const std::scoped_lock lock(m_receptionLock);
      // With at most one byte there can be no prompt, so the next turn sleeps until more arrives.
      // A longer partial answer leaves the event set and is looked at again every millisecond. The
      // lock keeps this reset from wiping out the signal for bytes just added.
      if (m_response.size() <= 1) m_responseEvent.reset();
    }
    Clock::Sleep(1ms);
  }
  return false;
}

// Leaves the configuration mode first, so that entering it is a real change even if the module was
// still in it.
bool CirronetModule::SetConfigurationMode() {
  m_responseEvent.reset();
  if (!ClearDTR()) return false;
  Clock::Sleep(kConfigurationPause);
  {
    const std::scoped_lock lock(m_receptionLock);
    // A prompt left from before would be taken for the answer to the switch below.
    m_response.clear();
    m_responseEvent.reset();
  }
  if (!SetDTR()) return false;
  WriteTrafficLog("CirronetRadio::SetConfigurationMode: waiting two seconds for the prompt\n");
  const Stopwatch started;
  while (started.Elapsed() < kPromptDeadline) {
    const std::optional<std::size_t> event = WaitForFirstEvent({&m_responseEvent, &m_quitEvent}, kPromptDeadline);
    // An empty result equals neither index, so a wait that ran out falls through to the deadline
    // check.
    if (event == 1u) return false;
    if (event == 0u && HasPrompt()) return true;
    Clock::Sleep(1ms);
  }
  return false;
}

// Fails without sending when the value is out of range. The value goes as two hexadecimal digits:
// SetHoppingPattern(10) sends "wn0a" and a carriage return.
bool CirronetModule::SendSetting(const char* name, int value, int least, int most) {
  if (value < least || value > most) return false;
  return DoCommand(Format("%s%02x\r", name, value).toLatin1(), kCommandWait);
}

bool CirronetModule::SetTransceiverMode(int mode) {
  return SendSetting("wb", mode, 0, 1);
}

// Returns whether the module answered, not the mode; the same holds for the other queries ending
// in a question mark.
bool CirronetModule::GetTransceiverMode() {
  return DoCommand("wb?\r", kCommandWait);
}

bool CirronetModule::SetLockoutKey(int key) {
  return SendSetting("wl", key, 0, kOneByte);
}

bool CirronetModule::SetHoppingPattern(int pattern) {
  constexpr int kPatterns = 63;
  return SendSetting("wn", pattern, 0, kPatterns);
}

bool CirronetModule::SetHopDuration(int duration) {
  constexpr int kLongest = 254;
  return SendSetting("ph", duration, 0, kLongest);
}

// Zero is refused here, while the ranges of the other settings begin at zero.
bool CirronetModule::SetMaxNoRemotes(int remotes) {
  constexpr int kMost = 62;
  return SendSetting("pn", remotes, 1, kMost);
}

bool CirronetModule::SetParameterPw(int value) {
  constexpr int kMost = 52;
  return SendSetting("pw", value, 0, kMost);
}

bool CirronetModule::SetParameterSp(int value) {
  constexpr std::array kValues{0, 1, 2, 4, 9, 10, 12, 17, 18, 20};
  // The list is the real check; the range given to SendSetting then holds for each listed value.
  if (std::ranges::find(kValues, value) == kValues.end()) return false;
  return SendSetting("sp", value, 0, kOneByte);
}

bool CirronetModule::SetParameterPr(int value) {
  return SendSetting("pr", value, 0, kOneByte);
}

bool CirronetModule::SetParameterPx(int value) {
  return SendSetting("px", value, 0, 1);
}

bool CirronetModule::SetParameterDx(int value) {
  return SendSetting("dx", value, 0, kOneByte);
}

bool CirronetModule::SetParameterWw(int value) {
  return SendSetting("ww", value, 0, kOneByte);
}

bool CirronetModule::GetRemoteSlotSize() {
  return DoCommand("pl?\r", kCommandWait);
}

bool CirronetModule::GetRemoteSignalStrength() {
  return DoCommand("wr?\r", kCommandWait);
}

bool CirronetModule::SetDataRateDivisor(int divisor) {
  constexpr std::array kDivisors{0, 1, 3, 5, 7, 11, 15, 23, 95, 191};
  if (std::ranges::find(kDivisors, divisor) == kDivisors.end()) return false;
  return SendSetting("sd", divisor, 0, kOneByte);
}

bool CirronetModule::Flash() {
  return DoCommand("m>\r", kCommandWait);
}

bool CirronetModule::SetParameterM0() {
  return DoCommand("m0\r", kCommandWait);
}

// Needs the configuration mode. The chain stops at the first command that fails, leaving the
// earlier settings sent and the later ones not. The channel is sent as the hopping pattern, so one
// above 63 fails.
bool CirronetModule::ConfigureRadio(int channel, int key) {
  constexpr int kSp = 2;
  constexpr int kPr = 10;
  constexpr int kDx = 9;
  return DoCommand("zc0\r", kCommandWait) && SetTransceiverMode(0) && SetLockoutKey(key) &&
         SetHoppingPattern(channel) && SetParameterSp(kSp) && SetParameterPr(kPr) && SetParameterPx(0) &&
         SetParameterDx(kDx) && SetParameterWw(1);
}

// Needs the configuration mode. Both results are emptied first and filled only when the whole
// answer has been understood.
bool CirronetModule::ReadCirronetInfoString(QString& serial, QString& version) {
  serial.clear();
  version.clear();
  if (!DoCommand("z!\r", kCommandWait)) {
    WriteTrafficLog("CirronetRadio::ReadCirronetInfoString: no answer\n");
    return false;
  }
  QString text;
  {
    const std::scoped_lock lock(m_receptionLock);
    text = QString::fromLatin1(m_response);
  }
  if (text.size() < kShortestInfo) {
    WriteTrafficLog("CirronetRadio::ReadCirronetInfoString: the answer is too short\n");
    return false;
  }
  const QString model = "WIT2410 v";
  // Each search starts where the last one ended, and a miss passes -1 on. With the model text at 0
  // and "4.2 [01 23 45]" after it, the version ends at 12, giving "4.2", and the serial number is
  // the eight characters from 14, "01 23 45".
  const qsizetype versionAt = text.indexOf(model);
  const qsizetype versionEnd = versionAt < 0 ? -1 : text.indexOf(' ', versionAt + model.size());
  const qsizetype serialAt = versionEnd < 0 ? -1 : text.indexOf(" [", versionEnd);
  constexpr qsizetype kSerialLength = 8;
  const QString number = serialAt < 0 ? QString() : text.mid(serialAt + 2, kSerialLength);
  if (number.size() != kSerialLength || number[2] != ' ' || number[5] != ' ') {
    WriteTrafficLog("CirronetRadio::ReadCirronetInfoString: %s\n", text);
    return false;
  }
  version = text.mid(versionAt + model.size(), versionEnd - versionAt - model.size());
  serial = number;
  return true;
}

// Changes the port's rate only; the module has to be told separately.
bool CirronetRadio::SetRate(int baudRate) {
  platform::LineSettings settings = configurePort();
  settings.baudRate = baudRate;
  return Device().Configure(settings);
}

bool CirronetModule::ConfigureAtRates(const RadioLinkConfig& config, bool autoBaud) {
  bool ok = false;
  for (const int rate : {kFastRate, kSlowRate}) {
    // Stops after a success, and also when Quit was called, so that the second rate is not tried
    // in vain.
    if (ok || m_quitEvent.isSet()) break;
    if (!SetRate(rate)) {
      WriteTrafficLog("CirronetRadio::Initialize: invalid buad rate %d\n", rate);
    } else if (!SetConfigurationMode()) {
      WriteTrafficLog("CirronetRadio::Initialize: no configuration mode at %d baud\n", rate);
    } else {
      // The module's answers to these are not needed: the configuration below fails unless they took.
      std::ignore = DoCommand("\r", kCommandWait);
      if (rate != kFastRate) {
        // The divisor has to go out while the port still runs at the slow rate; only then does the
        // port move to the fast one, at which the rest is sent.
        std::ignore = SetDataRateDivisor(1);
        std::ignore = SetRate(kFastRate);
        std::ignore = Flash();
        WriteTrafficLog("Done  SetBaudRate(defaultBaudRate=%d)\n", kFastRate);
      }
      ok = ConfigureRadio(config.RadioChannel, config.LockoutKey);
      m_responseEvent.reset();
      // Done whether or not the settings took, so that received bytes go to the frame receiver
      // again.
      std::ignore = ClearDTR();
    }
    if (!autoBaud) break;
  }
  if (!ok) WriteTrafficLog("CirronetRadio::Initialize: the radio could not be configured\n");
  return ok;
}

bool CirronetRadio::Initialize(const RadioLinkConfig& config, bool autoBaud) {
  QString port = "COM2";
  if (config.useRadioPort) port = Format("COM%d", config.RadioPort + 1);
  // The bridge setting counts only together with a chosen port.
  Restart(config.useRadioPort && config.UseMorwickBridge);
  // Close takes the sink away, so each start-up sets it again.
  setEventSink(this);
  bool ok = false;
  if (!Open(port)) {
    WriteTrafficLog("CirronetRadio::Initialize: %s could not be opened\n", port);
  } else {
    TurnOn();
    ok = ConfigureAtRates(config, autoBaud);
  }
  // A failed start-up also turns the module off if the port had been opened.
  if (!ok) Close();
  // onData drops everything while the quit event is set, so it is cleared once the start-up is
  // over.
  EndStartUp();
  return ok;
}

// Keeps references only: the transport has to outlive this object.
CirronetRadio_BtSocket::CirronetRadio_BtSocket(SNPBTSocket& transport)
    : m_transport(transport), m_stream(transport.Stream()) {}

CirronetRadio_BtSocket::~CirronetRadio_BtSocket() {
  CirronetRadio_BtSocket::Close();
}

bool CirronetRadio_BtSocket::Initialize(const RadioLinkConfig& config, bool autoBaud) {
  Restart(config.UseMorwickBridge);
  WriteTrafficLog("CirronetRadio_BtSocket::Initialize: bridge %s (%012llx)\n", config.bridgeName,
                  static_cast<unsigned long long>(config.btAddress));
  bool ok = false;
  if (m_transport.OpenBridge(config.btAddress, config.btPin)) {
    m_stream.setEventSink(this);
    ok = ConfigureAtRates(config, autoBaud);
  } else {
    WriteTrafficLog("CirronetRadio_BtSocket::Initialize: the bridge could not be opened\n");
  }
  if (!ok) Close();
  EndStartUp();
  return ok;
}

void CirronetRadio_BtSocket::Close() {
  // Removed first, so that closing on purpose is not reported to the consumer as a lost stream.
  m_stream.setEventSink(nullptr);
  m_stream.Close();
}

bool CirronetRadio_BtSocket::IsStreamAlive() const {
  return m_stream.IsConnected();
}

bool CirronetRadio_BtSocket::WriteBytes(QByteArrayView bytes) {
  return m_stream.writeBlock(bytes);
}

void CirronetModule::sendRadioPacket(QByteArrayView packet) {
  // Held for the whole packet, so that the frames of two senders cannot mix or share the sequence
  // number unguarded.
  const std::scoped_lock lock(m_sendLock);
  // A frame that did not go shows as a time-out to the request above.
  for (const QByteArray& frame : RadioDataFrames(packet, m_sendSequence)) std::ignore = WriteBytes(frame);
}

void CirronetModule::onConnDrop(AbstractStream& /*stream*/) {
  WriteTrafficLog("CirronetRadio: the stream to the module has gone\n");
  // A start-up under way can get no more answers.
  Quit();
  if (IRadioPacketConsumer* consumer = m_consumer) consumer->OnRadioStreamLost();
}

void CirronetModule::onData(AbstractStream& stream) {
  if (m_quitEvent.isSet()) return;
  const std::scoped_lock lock(m_receptionLock);
  if (m_configMode) {
    // With 2000 bytes held and 100 waiting, 48 are read and the rest stay in the stream. A full
    // answer gives a room of zero, not a negative number.
    const auto room = static_cast<std::uint32_t>(std::max<qsizetype>(kResponseArea - m_response.size(), 0));
    const std::uint32_t count = std::min(stream.GetLengthInReadBuffer(), room);
    if (const std::optional<QByteArray> bytes = stream.read(count)) m_response += *bytes;
    m_responseEvent.set();
    return;
  }
  // Runs with m_receptionLock held, so nothing called from here may take that lock again.
  if (const std::optional<QByteArray> bytes = stream.read(stream.GetLengthInReadBuffer())) m_receiver.Receive(*bytes);
}

}  // namespace instruments
