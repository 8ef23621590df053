/*
 * Drives the one port that the receiver library owns, so whatever is set here stays on it for the
 * next receiver to use it. OpenPort opens the collector's side, loads the settings, starts the
 * wait thread for a streaming link, and then lets the receiver prepare itself. CloseCom stops the
 * worker, lets the receiver take its leave, stops the wait thread and closes. Automatic reopening
 * is switched off for the length of a close and on again afterwards. The receiver's own mode and
 * port calls answer NotSupported here.
 */
#include <array>

#include "framework/comm/com_provider.h"
#include "framework/system/host_device.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "platform/system/computer_clock.h"
#include "platform/text/format.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/rtk_receiver.h"

// How a receiver reaches the library's port: opening and closing it, its line, and a plain command and its reply.
namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr TextId kBluetoothNotReached{1215};
constexpr TextId kBluetoothNotReachedYes{1289};
constexpr TextId kBluetoothNotReachedNo{15030};
constexpr TextId kSerialPortNotOpened{1122};

// Indexed by port number. An empty entry gives an empty name, except that entry 0 is not looked up
// at all.
constexpr std::array kDataCollectorPortNames{"", "COM1", "COM2", "", "Bluetooth"};
constexpr std::array kReceiverPortNames{"A", "B", "C", "D", "E", "F"};
constexpr int kEightDataBits = 8;
constexpr int kDefaultDataBits = 0;

constexpr auto kReplyPause = 500ms;
constexpr auto kBluetoothReplyPause = 100ms;
// Time given to a wait thread that has just been started before the receiver is prepared.
constexpr auto kStreamStartPause = 1000ms;
constexpr auto kLastUsedLayout = "%04d-%02d-%02d,%02d:%02d:%02d";
constexpr auto kLastUsedKey = "LastUsedTime";

framework::CComProvider& Port() {
  return ReceiverLibrary().ReceiverPort();
}

}  // namespace

// Port 4 gives "Bluetooth", port 3 an empty name, and a number outside the table is built up, so 5
// gives "COM5" and 0 gives "COM0".
QString CRtkReceiver::DataCollectorPortName(int index) {
  if (index >= 1 && index < static_cast<int>(kDataCollectorPortNames.size())) return kDataCollectorPortNames[index];
  return "COM" + QString::number(index);
}

// 0 to 5 give A to F; any other index gives a null string.
QString CRtkReceiver::GetReceiverPortName(int index) const {
  return index >= 0 && index < static_cast<int>(kReceiverPortNames.size()) ? kReceiverPortNames[index] : QString();
}

// The header keeps the rate in either case. A closed serial port gets it later, when
// OpenDataCollectorPort configures the line.
void CRtkReceiver::SetBaudRate(int baudRate) {
  CInstHeader::SetBaudRate(baudRate);
  if (Port().IsPortOpen()) Port().SetBaudRate(baudRate);
}

// Eight bits need both a parity and a receiver that asks for them; otherwise the default value
// goes to the port.
int CRtkReceiver::DataBitsFor(Parity parity) const {
  return parity != Parity::None && UsesParityDataBits() ? kEightDataBits : kDefaultDataBits;
}

// The data bits depend on the parity, so they are set first, and on a closed port too; the parity
// itself goes only to an open one.
void CRtkReceiver::SetParity(Parity parity) {
  CInstHeader::SetParity(parity);
  Port().SetDataBits(DataBitsFor(parity));
  if (Port().IsPortOpen()) Port().SetParity(parity);
}

// Setting each value to itself pushes what the header holds out to an open port.
void CRtkReceiver::ApplyReceiverComms() {
  SetBaudRate(GetBaudRate());
  SetParity(GetParity());
  // Into the registration file's memory, for its next save.
  std::ignore = SaveReceiverHeader();
}

bool CRtkReceiver::PortIsOpen() const {
  return Port().IsPortOpen();
}

// Quiet suppresses the messages, not the attempt. A receiver that needs no port succeeds without
// opening anything.
rtkReceiverError CRtkReceiver::OpenDataCollectorPort(bool quiet) {
  if (GetCaps(rtkReceiverCaps::NeedsNoPort) != 0) return rtkReceiverError::Ok;
  framework::CComProvider& port = Port();
  port.SetPortNumber(GetComPort());
  const bool bluetooth = GetComPort() == kBluetoothPort;
  if (bluetooth) {
    if (!framework::IsBluetoothAvailable()) return rtkReceiverError::Failed;
    if (GetBluetoothAddress().isEmpty()) {
      // The port is shared, so an address configured earlier must not stay on it when this
      // receiver has none.
      port.ClearBluetoothAddress();
    } else {
      port.ConfigureBluetoothSocket(GetBluetoothAddress(), GetBluetoothPin());
    }
  } else {
    port.ConfigureSerial(GetComPort(), GetBaudRate(), GetParity(), DataBitsFor(GetParity()));
  }
  if (port.Open() == ComResult::Ok) return rtkReceiverError::Ok;
  // A port number below 1 names no port, so the surveyor is told nothing about it.
  if (GetComPort() < 1 || quiet) return rtkReceiverError::PortNotOpened;
  if (bluetooth) {
    ResetConnectionState();
    // A receiver that is not paired is paired in the system's own Bluetooth settings.
    const framework::DialogResult paired = framework::MessageBoxTextWithLabels(
        LoadResourceString(kBluetoothNotReached), framework::MessageStyle::YesNo | framework::MessageStyle::Warning,
        LoadResourceString(kBluetoothNotReachedYes), LoadResourceString(kBluetoothNotReachedNo));
    // The No button carries its own label here, and choosing it is what opens the system's
    // settings.
    if (paired == framework::DialogResult::No) framework::ShowDeviceBluetoothSettings();
  } else {
    framework::MessageBoxText(
        platform::Format(LoadResourceString(kSerialPortNotOpened), DataCollectorPortName(GetComPort())));
  }
  return rtkReceiverError::PortNotOpened;
}

// An open port returns at once, without loading the settings or preparing the receiver again. A
// failure to open comes out as PortNotOpened whatever its cause, such as missing Bluetooth.
rtkReceiverError CRtkReceiver::OpenPort(bool quiet) {
  m_openingCounter = 0;
  Port().SetAutoReopen(true);
  if (PortIsOpen()) return rtkReceiverError::Ok;
  if (OpenDataCollectorPort(quiet) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  // Matters when there is no registration file: LoadSettings then returns without choosing a link
  // type.
  if (m_settings.m_currentDataModem == -1) m_settings.m_currentDataModem = GetDefaultModem(m_settings.m_setupType);
  LoadSettings();
  NotifySolutionState(0);
  if (m_streamingLink && !IsWaitThreadRunning()) {
    if (StartWaitThread() != rtkReceiverError::Ok) return rtkReceiverError::Ok;
    Clock::Sleep(kStreamStartPause);
  }
  std::ignore = PrepareOpenedPort();
  SaveLastUsedTime();
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::CloseCom() {
  framework::CComProvider& port = Port();
  // Otherwise the port could be reopened while it is being shut down. It is set back at the end,
  // whether or not the close succeeded.
  port.SetAutoReopen(false);
  if (IsWorkerRunning()) std::ignore = StopWorker();
  // The port closes whether or not the receiver took its leave, and the close's own result is returned.
  std::ignore = PrepareClosePort();
  // The wait thread still runs while the receiver takes its leave, and is stopped before the port
  // closes under it.
  if (m_streamingLink && IsWaitThreadRunning()) std::ignore = StopWaitThread();
  const bool closed = port.Close() == ComResult::Ok;
  port.SetAutoReopen(true);
  return closed ? rtkReceiverError::Ok : rtkReceiverError::PortNotClosed;
}

// Written in UTC with zero-padded fields, so a change of the collector's time zone does not shift
// it.
void CRtkReceiver::SaveLastUsedTime() {
  CIniFile* file = GetHeaderIni();
  if (!file) return;
  const QDateTime now = platform::GetComputerClock().Now().toUTC();
  const QDate date = now.date();
  const QTime time = now.time();
  file->WriteString(Section(), kLastUsedKey,
                    platform::Format(kLastUsedLayout, date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                     time.second()));
}

// The base answers from here to SetPortBaudRate leave their outputs untouched, so callers must go
// by the result.
rtkReceiverError CRtkReceiver::GetReceiverMode(rtkReceiverMode& /*mode*/) {
  return rtkReceiverError::NotSupported;
}

rtkReceiverError CRtkReceiver::SetReceiverMode(rtkReceiverMode /*mode*/) {
  return rtkReceiverError::NotSupported;
}

rtkReceiverError CRtkReceiver::GetPort(int& /*port*/) {
  return rtkReceiverError::NotSupported;
}

rtkReceiverError CRtkReceiver::SetPortBaudRate(int /*receiverPort*/, int /*baudRate*/, int /*parity*/) {
  return rtkReceiverError::NotSupported;
}

// A default-constructed QByteArray is null and is refused, so the caller must hand in a reply that
// is at least empty but not null. The flags are not used here.
rtkReceiverError CRtkReceiver::SendAndReceive(QByteArrayView command, QByteArray& reply, int /*flags*/) {
  if (command.isNull() || reply.isNull()) return rtkReceiverError::Failed;
  framework::CComProvider& port = Port();
  if (port.Write(command) != ComResult::Ok) return rtkReceiverError::SendFailed;
  // The wait is fixed, not ended by the reply: each exchange takes at least 500 ms, or 600 ms over
  // Bluetooth.
  Clock::Sleep(kReplyPause + (GetComPort() == kBluetoothPort ? kBluetoothReplyPause : 0ms));
  // What has come in the pause is the reply; nothing at all is an empty reply, not a failure.
  const ComResult read = port.ReadAvailable(reply);
  // Clears whatever the caller's array held, so that old bytes are not taken for an answer.
  if (read == ComResult::Timeout) reply.clear();
  return read == ComResult::Ok || read == ComResult::Timeout ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

}  // namespace rtk
