/*
 * Shows a Caldris radio's channel, and in the Seacliff variant its sensitivity, and writes a new
 * choice to the radio. OnInitDialog fills the lists and reads the radio through ReadRadio, or
 * shows sample channels when there is no connection. ProgramRadio takes the user's choice, writes
 * it and shows what was kept. A failed read is only noted in m_failed, and OnDialogShown then
 * closes the dialog.
 */
#include "rtk/ui/radio/caldris_radio_dialog.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/datalink/radio_tables.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/radio/modem_settings_dialog.h"
#include "rtk/ui/radio/radio_values.h"

namespace rtk {
namespace {

constexpr DialogId kCaldrisLayout{1033};
constexpr DialogId kCaldrisSeacliffLayout{1034};
constexpr ControlId kChannel{1009};
constexpr ControlId kSensitivity{1010};
constexpr ControlId kCurrentChannel{1057};
constexpr ControlId kCurrentSensitivity{1058};
constexpr ControlId kProgram{1052};
constexpr ControlId kProgramCommand{1014};
constexpr TextId kProgramLabel{1087};
constexpr int kOfflineChannel = 1;
/// What the list holds while the radio cannot be asked for its own.
constexpr std::array kOfflineChannels{"1 / 469.5000", "2 / 469.5500", "3 / 469.6000"};

}  // namespace

CCaldrisRadioSettingsDlg::CCaldrisRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent)
    : CCaldrisRadioSettingsDlg(kCaldrisLayout, receiver, connected, parent, false) {}

CCaldrisRadioSettingsDlg::CCaldrisRadioSettingsDlg(DialogId layout, CRtkReceiver* receiver, bool connected,
                                                   Window* parent, bool sensitivity)
    : CDialogCEShared(layout, parent), m_receiver(receiver), m_connected(connected), m_hasSensitivity(sensitivity) {
  ShowCloseButton();
  OnClick(kProgram, [this] { ProgramRadio(); });
  // Both controls start the same write. Only kProgram is disabled offline, so ProgramRadio checks
  // the connection itself.
  OnClick(kProgramCommand, [this] { ProgramRadio(); });
}

void CCaldrisRadioSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  // The list's first entry is channel 1.
  int entry = m_channel - 1;
  DDX_ComboIndex(dx, kChannel, entry);
  // Channel 3 is loaded as entry 2 and saved as 2 + 1 = 3. Both directions have to shift by one,
  // or the channel would move at every exchange.
  if (dx.IsSaving()) m_channel = entry + 1;
  // Only the Seacliff layout is given a sensitivity, so the other one must not exchange it.
  if (m_hasSensitivity) DDX_ComboIndex(dx, kSensitivity, m_sensitivity);
}

void CCaldrisRadioSettingsDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (!m_receiver) return;
  SetDlgItemText(kProgram, LoadResourceString(kProgramLabel));
  if (m_hasSensitivity) {
    auto& sensitivities = Item<CCustomComboBox>(kSensitivity);
    for (int index = 0; index < radio_tables::kSensitivityCount; ++index) {
      sensitivities.AddString(radio_tables::SensitivityName(index));
    }
  }
  if (m_connected) {
    ReadRadio();
  } else {
    auto& channels = Item<CCustomComboBox>(kChannel);
    for (const char* channel : kOfflineChannels) channels.AddString(QString::fromLatin1(channel));
    m_channel = kOfflineChannel;
    m_sensitivity = 0;
    EnableDlgItem(kProgram, false);
  }
  ShowCurrent();
  LoadControls();
}

void CCaldrisRadioSettingsDlg::OnDialogShown() {
  // Closes with kNothingShown, which tells the caller that the dialog had nothing to offer, as
  // distinct from a user closing it.
  if (!m_receiver || m_failed) EndDialog(CBaseclassModemSettingsDlg::kNothingShown);
}

void CCaldrisRadioSettingsDlg::ReadRadio() {
  const CWaitCursor wait;
  // The list is filled first, and if that fails the channel is not asked for. Either failure gives
  // the same message and leaves the stored values untouched.
  if (m_receiver->FillRadioChannels(Item<CCustomComboBox>(kChannel)) != rtkReceiverError::Ok ||
      m_receiver->ReadRadioChannel() != rtkReceiverError::Ok) {
    MessageBoxText(rtkGetErrorString(rtkReceiverError::ModemReadFailed));
    m_failed = true;
    return;
  }
  m_channel = m_receiver->GetRadioChannel();
  StoreRadioValue(*m_receiver, "Channel", m_channel);
  if (m_hasSensitivity) {
    m_sensitivity = m_receiver->GetRadioSensitivity();
    StoreRadioValue(*m_receiver, "Sens", m_sensitivity);
  }
}

void CCaldrisRadioSettingsDlg::ShowCurrent() {
  SetDlgItemText(kCurrentChannel, QString::number(m_channel));
  if (m_hasSensitivity) SetDlgItemText(kCurrentSensitivity, radio_tables::SensitivityName(m_sensitivity));
}

void CCaldrisRadioSettingsDlg::ProgramRadio() {
  // UpdateData moves the selections into m_channel and m_sensitivity, which are then handed over
  // as the wanted values.
  if (!m_connected || !UpdateData()) return;
  const RadioChoice kept = WriteRadioChoice(
      *m_receiver, {m_channel, m_sensitivity}, m_hasSensitivity,
      [this](bool& channel, bool& sensitivity) { return m_receiver->WriteRadioChannel(channel, sensitivity); });
  // What WriteRadioChoice answers replaces the choice, and reloading the controls makes the lists
  // agree with it even where it differs from what the user picked.
  m_channel = kept.channel;
  m_sensitivity = kept.sensitivity;
  ShowCurrent();
  LoadControls();
}

CCaldrisSeacliffRadioSettingsDlg::CCaldrisSeacliffRadioSettingsDlg(CRtkReceiver* receiver, bool connected,
                                                                   Window* parent)
    : CCaldrisRadioSettingsDlg(kCaldrisSeacliffLayout, receiver, connected, parent, true) {}

}  // namespace rtk
