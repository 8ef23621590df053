/*
 * Holds what the tabs of the different kinds of link share: finding their receiver and showing its
 * port, channel and sensitivity. The receiver is looked up by name whenever it is needed, while
 * the host page supplies the modem and loads the port settings. The Show methods fill controls by
 * number, so the layout of a tab that calls them has to carry those controls.
 */
#include "rtk/ui/tabs/modem_tab.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_tables.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/radio/receiver_comm_dialog.h"

namespace rtk {
namespace {

constexpr ControlId kPortName{1130};
constexpr ControlId kBaudRate{1205};
constexpr ControlId kParity{1004};
constexpr ControlId kPortButton{1131};
constexpr ControlId kChannel{1009};
constexpr ControlId kSensitivity{1010};

constexpr TextId kNoReceiver{1117};
constexpr TextId kNoSuchPort{1023};
constexpr TextId kNotSet{1362};

}  // namespace

CGpsModemTabBase::CGpsModemTabBase(DialogId layout, const QString& receiverName, CSettingsModemBase& host)
    : CEasyTabPage(layout), m_name(receiverName), m_host(host) {}

CRtkReceiver* CGpsModemTabBase::Receiver() const {
  // Null when no receiver is registered under this name. The tab keeps no pointer between calls,
  // so the result has to be checked each time.
  return ReceiverLibrary().FindReceiver(m_name);
}

bool CGpsModemTabBase::HaveReceiver() const {
  if (Receiver()) return true;
  MessageBoxById(kNoReceiver);
  return false;
}

void CGpsModemTabBase::ShowPortSettings(bool portButtonByCapability) {
  if (!HaveReceiver()) return;
  // Has to come before the reads below, which take port, baud rate and parity from the receiver.
  std::ignore = m_host.LoadModemPortSettings();
  const CRtkReceiver& receiver = *Receiver();
  const int port = receiver.GetModemPort();
  QString portName;
  // Ports count from 0: with 3 ports, 0 to 2 have a name, while -1 or 3 brings the message and an
  // empty name. Baud rate and parity are shown either way.
  if (port < 0 || port >= receiver.GetReceiverPortCount()) {
    MessageBoxById(kNoSuchPort);
  } else {
    portName = receiver.GetReceiverPortName(port);
  }
  SetDlgItemText(kPortName, portName);
  SetDlgItemText(kBaudRate, QString::number(receiver.GetModemBaudRate()));
  SetDlgItemText(kParity, ParityName(receiver.GetModemParity()));
  if (portButtonByCapability) ShowDlgItem(kPortButton, receiver.GetCaps(rtkReceiverCaps::ModemPortSetByReceiver) == 0);
}

void CGpsModemTabBase::ChoosePortSettings(int type) {
  if (!HaveReceiver()) return;
  CReceiverCommDlg dialog(*Receiver(), type, m_host.IsReceiverConnected(), this);
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  // Called without an argument, so the port button keeps the visibility it has.
  ShowPortSettings();
}

void CGpsModemTabBase::ShowChannelAndSensitivity() {
  if (!HaveReceiver()) return;
  const CRtkReceiver& receiver = *Receiver();
  QString channel;
  QString sensitivity;
  // The host's modem takes precedence; the receiver's own radio values serve when there is none.
  if (const CRtkDataModem* modem = m_host.GetModem()) {
    channel = modem->GetFeatureText(enumRtkDataModemFeature::Channel);
    sensitivity = modem->GetFeatureText(enumRtkDataModemFeature::Sensitivity);
  } else {
    channel = QString::number(receiver.GetRadioChannel());
    sensitivity = radio_tables::SensitivityName(receiver.GetRadioSensitivity());
  }
  SetDlgItemText(kChannel, channel.isEmpty() ? LoadResourceString(kNotSet) : channel);
  SetDlgItemText(kSensitivity, sensitivity.isEmpty() ? LoadResourceString(kNotSet) : sensitivity);
}

}  // namespace rtk
