// The exported functions on a receiver's line: whether its port is open, a quiet identity, the search for its baud
// rate, the change of its own port settings, the data collector's side of the line, and the receiver port in use.
// They take no lock but the quiet identity's: the program calls them while it sets a receiver up.

#include <mutex>

#include "framework/comm/com_provider.h"
#include "framework/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr TextId kNotReadyForPortSettings{1006};
constexpr TextId kPortSettingsRefused{1154};

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

/// Holds a driver's background service off for as long as it lives: a baud-rate search needs the line to itself.
class BackgroundServiceHold {
 public:
  explicit BackgroundServiceHold(CRtkReceiver& receiver)
      : m_receiver(receiver), m_wasOn(receiver.HasBackgroundService()) {
    m_receiver.SetBackgroundService(false);
  }
  BackgroundServiceHold(const BackgroundServiceHold&) = delete;
  BackgroundServiceHold& operator=(const BackgroundServiceHold&) = delete;
  ~BackgroundServiceHold() { m_receiver.SetBackgroundService(m_wasOn); }

 private:
  CRtkReceiver& m_receiver;
  bool m_wasOn;
};

/// The receiver port settings change failed: the surveyor is told, the port closed.
rtkReceiverError RefusePortSettings(CRtkReceiver& receiver, TextId reason) {
  framework::MessageBoxById(reason);
  // The refusal is what the surveyor has been told; the port is let go however it ends.
  std::ignore = receiver.CloseCom();
  return rtkReceiverError::Failed;
}

}  // namespace

bool rtkPortIsOpen(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver && receiver->PortIsOpen();
}

rtkReceiverError rtkGetReceiverInfoQuiet(ReceiverHandle handle, CRtkReceiverInfo& info) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const std::scoped_lock library(ReceiverLibrary().LibraryLock());
  if (receiver->OpenPort(false) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  if (receiver->GetReceiverInfoQuiet(info) != rtkReceiverError::Ok) {
    // The result is that of the work before; a port that will not close is reported at its next open.
    std::ignore = receiver->CloseCom();
    return rtkReceiverError::NoIdentity;
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkAutoDetect(ReceiverHandle handle, int portNumber, int& result) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  receiver->SetComPort(portNumber);
  const BackgroundServiceHold hold(*receiver);
  if (receiver->OpenPort(false) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  const rtkReceiverError found = receiver->AutoDetect(portNumber, result);
  // The result is that of the work before; a port that will not close is reported at its next open.
  std::ignore = receiver->CloseCom();
  return found;
}

rtkReceiverError rtkSetReceiverComms(ReceiverHandle handle, int baudRate, Parity parity) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const platform::CWaitCursor wait;
  // Callers take a port that does not open for a receiver that is not there.
  if (receiver->OpenPort(false) != rtkReceiverError::Ok) return rtkReceiverError::NoReceiver;
  rtkReceiverMode mode = rtkReceiverMode::Unknown;
  std::ignore = receiver->GetReceiverMode(mode);
  if (mode == rtkReceiverMode::Unknown) return RefusePortSettings(*receiver, kNotReadyForPortSettings);

  int port = -1;
  std::ignore = receiver->GetPort(port);
  const int oldBaudRate = receiver->GetReceiverBaudRate();
  const Parity oldParity = receiver->GetReceiverParity();
  if (receiver->ConfigureReceiverPort(port, baudRate, static_cast<int>(parity)) != rtkReceiverError::Ok) {
    receiver->SetBaudRate(oldBaudRate);
    receiver->SetParity(oldParity);
    return RefusePortSettings(*receiver, kPortSettingsRefused);
  }
  receiver->ApplyReceiverComms();
  // The result is that of the work before; a port that will not close is reported at its next open.
  std::ignore = receiver->CloseCom();
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkSetDCCommParams(ReceiverHandle handle, int portNumber, int baudRate, Parity parity) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  std::ignore = ReceiverLibrary().ReceiverPort().ConfigureSerial(portNumber, baudRate, parity);
  receiver->SetComPort(portNumber);
  receiver->SetBaudRate(baudRate);
  receiver->SetParity(parity);
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkGetPort(ReceiverHandle handle, int& port) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (receiver->OpenPort(true) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  return receiver->GetPort(port);
}

}  // namespace rtk
