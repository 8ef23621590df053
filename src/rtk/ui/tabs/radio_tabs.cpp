/*
 * Shows a receiver radio's values on a tab and runs the radio's setup when its button is pressed.
 * The common path is CGpsModemTabSeacliff::ConfigureRadio, whose optional steps are switched by
 * the RadioProcedure that each constructor hands up. Derived tabs override ShowSettings to fill
 * the controls of their own layout; it runs on activation and again after a setup. The Satel tab
 * and the external Nexa tab have their own setup sequences instead. The values come from the
 * receiver or the host's modem, so the tabs read them afresh rather than keep copies.
 */
#include "rtk/ui/tabs/radio_tabs.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_tables.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/radio/caldris_radio_dialog.h"
#include "rtk/ui/radio/modem_settings_dialog.h"
#include "rtk/ui/radio/receiver_comm_dialog.h"
#include "rtk/ui/radio/satel_radio_dialog.h"

namespace rtk {
namespace {

constexpr DialogId kSeacliffLayout{1021};
constexpr DialogId kQuokkaLayout{1041};
constexpr DialogId kNexaInternalLayout{1026};
constexpr DialogId kInternalUhfLayout{1042};
constexpr DialogId kMorwickInternalLayout{1023};
constexpr DialogId kMorwickExternalLayout{1022};
constexpr DialogId kCaldrisExternalLayout{1024};
constexpr DialogId kCaldrisInternalLayout{1025};
constexpr DialogId kCaldrisNexaExternalLayout{1028};
constexpr DialogId kSatelLayout{1044};
constexpr DialogId kSeacliffBluetoothLayout{1075};
constexpr ControlId kFrequency{1160};
constexpr ControlId kSatelButton{1165};
constexpr ControlId kBluetoothDevice{1251};
constexpr TextId kNotSet{1362};
constexpr TextId kSatelNeedsReceiver{1386};
constexpr TextId kSatelNotReady{1405};
constexpr auto kNoDevice = "---";
constexpr ControlId kSensitivity{1010};
/// The receiver's GPS mode when it works as a base.
constexpr int kBaseGpsMode = 1;
constexpr ControlId kChannel{1009};
constexpr ControlId kProtocol{1157};
constexpr ControlId kProtocolLabel{1169};
constexpr ControlId kRadioMode{1133};
// These three types decide in CGpsModemTabInternalUHF::ShowSettings how the channel is written and
// whether a protocol is shown.
constexpr int kUhfType = 15;
constexpr int kFh915Type = 26;
constexpr int kFh915PlusType = 27;
// This type and the next are passed as configuredType, so the Morwick tabs activate them whatever
// type the host has current.
constexpr int kMorwickInternalType = 4;
constexpr int kLinkmarkType = 6;
constexpr ControlId kPortButton{1131};
constexpr ControlId kRadioButton{1132};

constexpr TextId kDataCollectorPort{1081};
constexpr TextId kRadioNotSetUp{1324};
constexpr TextId kTakeRadioSettings{1034};
constexpr TextId kPortNowAt{1060};
/// The receiver's own answer that the user has already been told.
constexpr rtkReceiverError kToldAlready = rtkReceiverError::AlreadyReported;
constexpr auto kShowCodeText = static_cast<rtkReceiverError>(101);
/// The internal Harrier micro radio is set up without the power question.
constexpr int kHarrierMicroType = 62;

}  // namespace

CGpsModemTabSeacliff::CGpsModemTabSeacliff(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kSeacliffLayout, receiverName, host, {}) {}

// Only kSeacliffLayout sets m_hasPort. A tab built on another layout gets no port line from the
// base ShowSettings and has to show one in its own override if its layout has the controls.
CGpsModemTabSeacliff::CGpsModemTabSeacliff(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                                           RadioProcedure procedure)
    : CGpsModemTabBase(layout, receiverName, host), m_procedure(procedure), m_hasPort(layout == kSeacliffLayout) {
  // The type is read from the host at the click, not at construction, so the handler follows a
  // later change of the host's modem type.
  OnClick(kPortButton, [this] { ChoosePortSettings(Host().GetModemType()); });
  OnClick(kRadioButton, [this] { ConfigureRadio(); });
}

void CGpsModemTabSeacliff::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (active) ShowSettings();
}

void CGpsModemTabSeacliff::ShowSettings() {
  if (m_hasPort) ShowPortSettings(true);
  ShowChannelAndSensitivity();
}

// The order of the tests matters. With showsReturnedCode the text of the code is shown even for
// kToldAlready; otherwise that code stays silent, so the user is not told twice. After that,
// showsErrorCode gives one fixed text whatever the code was, and without it kShowCodeText gets its
// own text and the remaining codes get the general message.
void CGpsModemTabSeacliff::ShowBeginFailure(rtkReceiverError result) const {
  if (m_procedure.showsReturnedCode) {
    MessageBoxText(rtkGetErrorString(result));
    return;
  }
  if (result == kToldAlready) return;
  if (m_procedure.showsErrorCode) {
    MessageBoxText(rtkGetErrorString(rtkReceiverError::ModemSessionNotStarted));
  } else if (result == kShowCodeText) {
    MessageBoxTextType(rtkGetErrorString(result), MessageStyle::Error);
  } else {
    std::ignore = MessageBoxByIdType(kRadioNotSetUp, MessageStyle::Error);  // the message itself tells it; OK only
  }
}

// Edits the radio without a connection; the false given to each dialog is true when the online
// path opens its dialog. With OfflineDialog::None the button does nothing. The switch has no
// default, so a new enumerator needs its own case here.
void CGpsModemTabSeacliff::EditOffline() {
  CRtkReceiver* receiver = Receiver();
  switch (m_procedure.offline) {
    case OfflineDialog::None:
      return;
    case OfflineDialog::Seacliff: {
      CSeacliffRadioSettingsDlg dialog(receiver, false, this);
      std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
      return;
    }
    case OfflineDialog::Caldris: {
      CCaldrisRadioSettingsDlg dialog(receiver, false, this);
      std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
      return;
    }
    case OfflineDialog::CaldrisSeacliff: {
      CCaldrisSeacliffRadioSettingsDlg dialog(receiver, false, this);
      std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
      return;
    }
  }
}

// Compares the port that the data collector talks through with the port set for the modem. If the
// receiver cannot tell its port, the radio counts as free and the setup goes on. For example, a
// data collector port of 2 and a modem port of 2 give the message and false, while 2 and 3 give
// true. The receiver pointer is not tested, so callers check HaveReceiver first.
bool CGpsModemTabSeacliff::PortIsFree() const {
  CRtkReceiver* receiver = Receiver();
  const CWaitCursor wait;
  int dataCollectorPort = -1;
  if (receiver->GetPort(dataCollectorPort) != rtkReceiverError::Ok || dataCollectorPort != receiver->GetModemPort()) {
    return true;
  }
  MessageBoxById(kDataCollectorPort);
  // The surveyor has been told of the port already; a close that fails changes nothing of that.
  if (m_procedure.closesPortOnMatch) std::ignore = receiver->CloseCom();
  return false;
}

// Runs the whole setup: check the receiver, edit offline if it is not connected, choose the link,
// check the port, activate the type, begin the session, show the dialog, end the session. Each
// early return comes before the session has begun or after beginning it has failed, so a session
// that did begin reaches EndRadioConfiguration. A return added between those two calls would skip
// it.
void CGpsModemTabSeacliff::ConfigureRadio() {
  if (!HaveReceiver()) return;
  CRtkReceiver* receiver = Receiver();
  // The early check needs a connection, because without one the click must still reach the offline
  // dialog. Tabs that leave checksPort on as well compare the ports again after the link is
  // reselected.
  if (m_procedure.checksPortFirst && Host().IsReceiverConnected() && !PortIsFree()) return;
  if (!Host().IsReceiverConnected()) return EditOffline();
  Host().ReselectModem();
  if (m_procedure.checksPort && !PortIsFree()) return;
  if (m_procedure.reselectsAfterCheck) Host().ReselectModem();
  // A fixed configuredType wins over the host's type: the internal Morwick tab activates 4 even if
  // the host has another type current. A failure ends the setup here without a message from this
  // method.
  if (Host().ActivateModemType(m_procedure.configuredType.value_or(Host().GetModemType())) != rtkReceiverError::Ok) {
    return;
  }
  // The power question needs both conditions: a tab with powerPrompt set still skips it when the
  // host's type is 62.
  const bool ask = m_procedure.powerPrompt && Host().GetModemType() != kHarrierMicroType;
  if (const rtkReceiverError begun = receiver->BeginRadioConfiguration(ask); begun != rtkReceiverError::Ok) {
    ShowBeginFailure(begun);
    // The values are read again although no dialog was shown, so that the tab matches the receiver
    // after the failed attempt.
    ShowSettings();
    return;
  }
  CBaseclassModemSettingsDlg dialog(receiver, true, this);
  const DialogResult result = dialog.DoModal();
  ShowSettings();
  // Whether the surveyor took the settings or not, the radio is back at work unless its session would not end.
  const rtkReceiverError ended = receiver->EndRadioConfiguration();
  // Only tabs that name an endFailure report a session that would not end, and they show that
  // error's text, not the text of the code returned.
  if (m_procedure.endFailure && ended != rtkReceiverError::Ok) {
    MessageBoxText(rtkGetErrorString(*m_procedure.endFailure));
  }
  // If the dialog reports kNothingShown there is no new radio setting to follow. The question
  // about the port also waits until the session has ended.
  if (result != CBaseclassModemSettingsDlg::kNothingShown && m_procedure.followsPort) FollowRadioPortSettings();
  ShowSettings();
}

// Offers to bring the receiver's port in line with the radio's serial settings. With the port at
// 9600 and the radio at 19200, the surveyor is asked, and Yes copies 19200 and the radio's parity
// into the modem settings, saves them and sets the port. If baud rate and parity both match
// already, nothing is asked; a difference in either one is enough for the question.
void CGpsModemTabSeacliff::FollowRadioPortSettings() {
  CRtkReceiver* receiver = Receiver();
  const CRtkDataModem* modem = receiver->GetDataModem();
  ModemSettings settings = receiver->GetModemSettings();
  // A negative radio baud rate ends the method here, before it could be compared or copied to the
  // port.
  if (!modem || !modem->CanReadPortSettings() || settings.m_radioBaudRate < 0) return;
  if (settings.m_radioBaudRate == settings.m_baudRate && settings.m_radioParity == settings.m_parity) return;
  if (MessageBoxByIdType(kTakeRadioSettings, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    return;
  }
  settings.m_baudRate = settings.m_radioBaudRate;
  settings.m_parity = settings.m_radioParity;
  // The changed settings are a local value, so they have to be handed back before
  // SaveModemCommSettings is called. Both happen before the port is switched, so a failure to
  // change the baud rate does not undo them.
  receiver->SetModemSettings(settings);
  const int type = Host().GetModemType();
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = receiver->SaveModemCommSettings(type);
  if (receiver->SetPortBaudRate(settings.m_port, settings.m_baudRate, settings.m_parity) != rtkReceiverError::Ok) {
    MessageBoxText(rtkGetErrorString(rtkReceiverError::BaudRateNotChanged));
  } else {
    std::ignore =
        MessageBoxText(Format(LoadResourceString(kPortNowAt), settings.m_baudRate, ParityName(settings.m_parity)));
    // As above.
    std::ignore = receiver->SaveModemCommSettings(type);
  }
  ShowPortSettings(true);
}

CGpsModemTabInternalUHF::CGpsModemTabInternalUHF(const QString& receiverName, int type, CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kInternalUhfLayout, receiverName, host,
                           {.offline = OfflineDialog::None, .followsPort = false}),
      m_type(type) {}

// Type 15 shows the plain channel number and a UHF protocol name, type 26 the short channel text
// and no protocol, and type 27 the short channel text and an FH915 protocol name. Other types show
// the plain number alone. The type is the one given at construction, not the host's current one.
void CGpsModemTabInternalUHF::ShowSettings() {
  ShowPortSettings();
  const CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  const int channel = receiver->GetRadioChannel();
  const bool shortChannel = m_type == kFh915Type || m_type == kFh915PlusType;
  SetDlgItemText(kChannel, shortChannel ? radio_tables::ShortChannelText(channel) : QString::number(channel));
  const bool protocol = m_type == kUhfType || m_type == kFh915PlusType;
  // The protocol controls are switched in both directions, so they are hidden again for types
  // without a protocol.
  ShowDlgItems({kProtocol, kProtocolLabel}, protocol);
  if (protocol) {
    const int index = receiver->GetRadioProtocol();
    // The same index is looked up in a different table for each type, so the name is right only if
    // the type matches the radio.
    SetDlgItemText(kProtocol, m_type == kUhfType ? radio_tables::JavadUhfProtocolName(index)
                                                 : radio_tables::JavadFh915ProtocolName(index));
  }
}

// Designated initializers must follow the order in which RadioProcedure declares its fields, and
// the fields left out keep their defaults. Here powerPrompt therefore stays true, while the port
// comparison is off.
CGpsModemTabMorwickInt::CGpsModemTabMorwickInt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabMorwickInt(kMorwickInternalLayout, receiverName, host,
                             {.offline = OfflineDialog::None,
                              .checksPort = false,
                              .followsPort = false,
                              .configuredType = kMorwickInternalType,
                              .showsReturnedCode = true,
                              .endFailure = rtkReceiverError::ModemSessionNotEnded}) {}

CGpsModemTabMorwickInt::CGpsModemTabMorwickInt(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                                               RadioProcedure procedure)
    : CGpsModemTabSeacliff(layout, receiverName, host, procedure) {}

void CGpsModemTabMorwickInt::ShowSettings() {
  // Layouts that share this method need not all have the port control, so the port is shown only
  // where the control exists. This comes before the receiver test and so also runs without a
  // receiver.
  if (GetDlgItem(ControlId{1130})) ShowPortSettings();
  const CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  SetDlgItemText(kChannel, QString::number(receiver->GetRadioChannel()));
  SetDlgItemText(kRadioMode, radio_tables::MorwickRadioModeName(receiver->GetRadioMode()));
}

// Unlike the internal radio, this one keeps the default checksPort, and a match with the data
// collector's port also closes the receiver's port.
CGpsModemTabMorwickExt::CGpsModemTabMorwickExt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabMorwickInt(kMorwickExternalLayout, receiverName, host,
                             {.offline = OfflineDialog::None,
                              .followsPort = false,
                              .configuredType = kLinkmarkType,
                              .closesPortOnMatch = true,
                              .showsReturnedCode = true,
                              .endFailure = rtkReceiverError::ModemSessionNotEnded}) {}

// With checksPortFirst set and checksPort left at its default, the ports are compared both before
// and after the host's link is reselected. Either match stops the setup and closes the port.
CGpsModemTabCaldrisExt::CGpsModemTabCaldrisExt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabCaldrisExt(kCaldrisExternalLayout, receiverName, host,
                             {.offline = OfflineDialog::Caldris,
                              .checksPortFirst = true,
                              .followsPort = false,
                              .closesPortOnMatch = true}) {}

CGpsModemTabCaldrisExt::CGpsModemTabCaldrisExt(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                                               RadioProcedure procedure)
    : CGpsModemTabSeacliff(layout, receiverName, host, procedure) {}

void CGpsModemTabCaldrisExt::ShowSettings() {
  if (GetDlgItem(ControlId{1130})) ShowPortSettings();
  if (const CRtkReceiver* receiver = Receiver()) SetDlgItemText(kChannel, QString::number(receiver->GetRadioChannel()));
}

CGpsModemTabCaldrisInt::CGpsModemTabCaldrisInt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabCaldrisExt(kCaldrisInternalLayout, receiverName, host,
                             {.offline = OfflineDialog::Caldris, .followsPort = false}) {}

CGpsModemTabCaldrisNexaInt::CGpsModemTabCaldrisNexaInt(const QString& receiverName, int /*type*/,
                                                       CSettingsModemBase& host)
    : CGpsModemTabCaldrisExt(kNexaInternalLayout, receiverName, host,
                             {.offline = OfflineDialog::CaldrisSeacliff,
                              .followsPort = false,
                              .closesPortOnMatch = true,
                              .reselectsAfterCheck = true}) {}

// Replaces the Caldris version instead of extending it, so the port and channel are shown here
// again before the sensitivity is added.
void CGpsModemTabCaldrisNexaInt::ShowSettings() {
  if (GetDlgItem(ControlId{1130})) ShowPortSettings();
  const CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  SetDlgItemText(kChannel, QString::number(receiver->GetRadioChannel()));
  SetDlgItemText(kSensitivity, radio_tables::SensitivityName(receiver->GetRadioSensitivity()));
}

CGpsModemTabCaldrisNexaExt::CGpsModemTabCaldrisNexaExt(const QString& receiverName, int /*type*/,
                                                       CSettingsModemBase& host)
    : CGpsModemTabCaldrisNexaInt(kCaldrisNexaExternalLayout, receiverName, host, {.followsPort = false}) {
  // This tab has its own layout and its own way of setting the radio up.
  OnClick(kRadioButton, [this] { ConfigureNexaRadio(); });
}

// Stands in for ConfigureRadio on this tab and does not consult the RadioProcedure. There is no
// session to begin or end: the receiver has to detect the radio first, and only then does the
// dialog open.
void CGpsModemTabCaldrisNexaExt::ConfigureNexaRadio() {
  if (!HaveReceiver()) return;
  CRtkReceiver* receiver = Receiver();
  if (!Host().IsReceiverConnected()) {
    CCaldrisSeacliffRadioSettingsDlg offline(receiver, false, this);
    std::ignore = offline.DoModal();  // the screen keeps or drops its own work either way
    return;
  }
  int dataCollectorPort = -1;
  // A failed GetPort lets the setup go on, as in PortIsFree. This comparison comes before
  // ReselectModem, so it uses the modem port as it stood at the click.
  if (receiver->GetPort(dataCollectorPort) == rtkReceiverError::Ok && dataCollectorPort == receiver->GetModemPort()) {
    MessageBoxById(kDataCollectorPort);
    // The surveyor has been told of the port already; a close that fails changes nothing of that.
    std::ignore = receiver->CloseCom();
    return;
  }
  Host().ReselectModem();
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    const CWaitCursor wait;
    // The argument is true for every GPS mode except base, mode 1. The answer is ignored because
    // DetectRadio decides whether the setup can go on.
    std::ignore = receiver->AskRadioPower(receiver->GetSettings().m_gpsMode != kBaseGpsMode);
    // The type has to be set before DetectRadio is called, so that the detection runs with the
    // host's current type. The block ends the wait cursor before a message or the dialog appears.
    receiver->SetRadioType(Host().GetModemType());
    result = receiver->DetectRadio();
  }
  if (result != rtkReceiverError::Ok) {
    MessageBoxText(rtkGetErrorString(rtkReceiverError::RadioNotDetected));
    return;
  }
  CCaldrisSeacliffRadioSettingsDlg dialog(receiver, true, this);
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  ShowSettings();
}

CGpsModemTabSatelInt::CGpsModemTabSatelInt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kSatelLayout, receiverName, host) {
  OnClick(kSatelButton, [this] { ConfigureRadio(); });
}

void CGpsModemTabSatelInt::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  SetDlgItemText(kFrequency, LoadResourceString(kNotSet));
}

void CGpsModemTabSatelInt::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (active) ShowFrequency();
}

// A missing modem and an empty frequency look the same to the user: both show the "not set" text.
void CGpsModemTabSatelInt::ShowFrequency() {
  const CRtkDataModem* modem = Host().GetModem();
  const QString frequency = modem ? modem->GetFeatureText(enumRtkDataModemFeature::Frequency) : QString();
  SetDlgItemText(kFrequency, frequency.isEmpty() ? LoadResourceString(kNotSet) : frequency);
}

// This radio has no offline dialog, so without a connection the user only gets a message. The link
// is reselected before the ports are compared, and a match leaves the receiver's port open.
void CGpsModemTabSatelInt::ConfigureRadio() {
  if (!HaveReceiver()) return;
  CRtkReceiver* receiver = Receiver();
  if (!Host().IsReceiverConnected()) {
    MessageBoxById(kSatelNeedsReceiver);
    return;
  }
  Host().ReselectModem();
  int dataCollectorPort = -1;
  if (receiver->GetPort(dataCollectorPort) == rtkReceiverError::Ok && dataCollectorPort == receiver->GetModemPort()) {
    MessageBoxById(kDataCollectorPort);
    return;
  }
  if (const rtkReceiverError activated = Host().ActivateModemType(Host().GetModemType());
      activated != rtkReceiverError::Ok) {
    // An error already reported to the user stops the setup without a second message.
    if (activated != kToldAlready) MessageBoxByIdType(kSatelNotReady, MessageStyle::Error);
    return;
  }
  CSatelRadioSettingsDlg dialog(receiver, Host().IsReceiverConnected(), this);
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  ShowFrequency();
}

// The base constructor has already bound the port button to the serial port chooser when this body
// binds it to the device picker.
CGpsModemTabSeacliffBluetooth::CGpsModemTabSeacliffBluetooth(const QString& receiverName, int /*type*/,
                                                             CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kSeacliffBluetoothLayout, receiverName, host,
                           {.checksPort = false, .powerPrompt = false, .followsPort = false}) {
  // Here the port button picks the Bluetooth device.
  OnClick(kPortButton, [this] { ChooseDevice(); });
}

void CGpsModemTabSeacliffBluetooth::ShowSettings() {
  const CRtkDataModem* modem = Host().GetModem();
  const QString device = modem ? modem->GetFeatureText(enumRtkDataModemFeature::BluetoothAddress) : QString();
  SetDlgItemText(kBluetoothDevice, device.isEmpty() ? QString(kNoDevice) : device);
  ShowChannelAndSensitivity();
}

// Cancelling the picker leaves everything as it was. After OK the type is activated before the
// address is stored, and if activation fails the chosen device is dropped.
void CGpsModemTabSeacliffBluetooth::ChooseDevice() {
  CBluetoothPickerDialog picker;
  if (const CRtkDataModem* modem = Host().GetModem()) {
    picker.SetSelection(modem->GetFeatureText(enumRtkDataModemFeature::BluetoothAddress));
  }
  if (picker.DoModal() != DialogResult::Ok) return;
  if (Host().ActivateModemType(Host().GetModemType()) != rtkReceiverError::Ok) return;
  // The modem is fetched again instead of reusing the earlier pointer, because ActivateModemType
  // has run in between.
  if (CRtkDataModem* modem = Host().GetModem()) {
    // Cannot fail: it only keeps the value in the modem's settings.
    std::ignore = modem->SetFeatureText(enumRtkDataModemFeature::BluetoothAddress, picker.GetSelection());
  }
  ShowSettings();
}

// With showsErrorCode set, a failed start shows the fixed session text instead of the general
// message, except when the user has already been told.
CGpsModemTabQuokka::CGpsModemTabQuokka(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kQuokkaLayout, receiverName, host,
                           {.checksPort = false, .showsErrorCode = true, .followsPort = false}) {}

CGpsModemTabOrvalisNexaInt::CGpsModemTabOrvalisNexaInt(const QString& receiverName, int /*type*/,
                                                       CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kNexaInternalLayout, receiverName, host, {.checksPort = false, .followsPort = false}) {}

}  // namespace rtk
