/*
 * Holds the general modem settings dialog, with the field list inside it, and a separate dialog
 * for Seacliff radios. The general one asks the modem which features it supports, builds a row of
 * choices for each, and on OK copies the selections to the modem before ApplySettings. The
 * Seacliff one has fixed lists for channel and sensitivity and writes them through
 * WriteRadioChoice. Both read during OnInitDialog, note a failure in m_failed and close in
 * OnDialogShown.
 */
#include "rtk/ui/radio/modem_settings_dialog.h"

#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_tables.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/radio/radio_values.h"
#include "rtk/ui/radio/receiver_comm_dialog.h"

namespace rtk {
namespace {

constexpr DialogId kFieldsLayout{21328};
constexpr DialogId kModemLayout{1040};
constexpr ControlId kFields{3891};
constexpr TextId kTitleSuffix{1445};
constexpr TextId kNoChannels{1580};
constexpr TextId kSerialNotRead{1393};
constexpr TextId kSerialSettings{1606};
constexpr TextId kSerialLabel{1613};

constexpr DialogId kSeacliffLayout{1031};
constexpr ControlId kChannel{1009};
constexpr ControlId kSensitivity{1010};
constexpr ControlId kCurrentChannel{1057};
constexpr ControlId kCurrentSensitivity{1058};
constexpr ControlId kRadioBaud{1061};
constexpr ControlId kRadioParity{1062};
constexpr ControlId kProgram{1052};
constexpr ControlId kProgramCommand{1014};
constexpr TextId kProgramLabel{1087};
constexpr TextId kNotAvailable{1482};
constexpr int kChannelCount = 16;
constexpr int kOfflineChannel = 1;
/// A radio that does not tell its sensitivity is taken to be at this one.
constexpr int kUnreadSensitivity = 1;

/// A field's tag is its option's number plus one, as 0 tags a row that is only shown.
int TagOf(enumRtkDataModemFeature feature) {
  return static_cast<int>(feature) + 1;
}

// Undoes TagOf: tag 1 is feature 0. Tag 0 belongs to no feature, so callers must sort it out
// first.
enumRtkDataModemFeature FeatureOf(int tag) {
  return static_cast<enumRtkDataModemFeature>(tag - 1);
}

QString ErrorText(rtkReceiverError error) {
  return rtkGetErrorString(error);
}

}  // namespace

CModemSettingsFields::CModemSettingsFields(Window* parent) : CDynamicPositionCtrlsListCtrl(kFieldsLayout, parent) {}

// Builds one row for each supported feature, with its present choice selected. It stops at the
// first feature that cannot be read, after showing a message, and false then makes the dialog
// close. An empty `serialSettings` adds no row.
bool CModemSettingsFields::Fill(const CRtkDataModem& modem, const QString& serialSettings) {
  InitLayout();
  for (const enumRtkDataModemFeature feature : modem.Features()) {
    if (!modem.SupportsFeature(feature)) continue;
    CGenericSettingsList list;
    const rtkReceiverError result = modem.GetFeatureChoices(feature, list);
    // A successful answer without choices counts as a failure too, since the row would have
    // nothing to select. For the channel feature an empty list gets a message of its own, whatever
    // the result was.
    if (result != rtkReceiverError::Ok || list.choices.empty()) {
      const bool noChannels = feature == enumRtkDataModemFeature::Channel && list.choices.empty();
      MessageBoxText(noChannels ? LoadResourceString(kNoChannels)
                                : modem.GetErrorText(rtkReceiverError::ModemReadFailed));
      return false;
    }
    OptionDescription option{modem.GetFeatureName(feature), {}};
    for (const auto& choice : list.choices) option.choices.push_back({choice.text, choice.value});
    // The tag is how ApplyFields later finds the feature that a row belongs to.
    AddOptionRow(option, TagOf(feature), modem.GetFeatureChoice(feature));
  }
  if (!serialSettings.isEmpty()) AddTextRow(LoadResourceString(kSerialLabel), serialSettings);
  FinishLayout();
  return true;
}

// Needs SetModem to have been called. Each selection is set as a value and as its text. The first
// failure ends the loop, so the features of earlier rows have been set by then.
bool CModemSettingsFields::ApplyFields() {
  if (!m_modem) return false;
  for (const CDynamicPositionCtrlDataPtr& field : GetFields()) {
    // The serial settings row is only text and has no combo box; without this check the cast below
    // would fail and the whole call with it.
    if (field.tag == 0) continue;
    const auto* combo = dynamic_cast<const CCustomComboBox*>(field.control.get());
    if (!combo || combo->GetCurSel() < 0) return false;
    const enumRtkDataModemFeature feature = FeatureOf(field.tag);
    if (m_modem->SetFeatureChoice(feature, combo->GetItemData(combo->GetCurSel()).As<int>()) != rtkReceiverError::Ok ||
        m_modem->SetFeatureText(feature, combo->GetLBText(combo->GetCurSel())) != rtkReceiverError::Ok) {
      return false;
    }
  }
  return true;
}

CBaseclassModemSettingsDlg::CBaseclassModemSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent)
    : CDialogCEShared(kModemLayout, parent), m_receiver(receiver), m_connected(connected) {
  ShowOkCancelButtons();
}

void CBaseclassModemSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Dialog(dx, kFields, m_fields);
}

// The answer decides the serial row: empty where the modem cannot tell its port settings, a
// message where reading failed, else the rate and parity as text. Values that were read are also
// put into the receiver's settings, with the other fields kept. The receiver must not be null,
// which OnInitDialog has checked.
QString CBaseclassModemSettingsDlg::ReadSerialSettings() {
  CRtkDataModem* modem = m_receiver->GetDataModem();
  if (!modem || !modem->CanReadPortSettings()) return {};
  int baudRate = 0;
  int parity = 0;
  if (modem->ReadPortSettings(baudRate, parity) != rtkReceiverError::Ok) return LoadResourceString(kSerialNotRead);
  ModemSettings settings = m_receiver->GetModemSettings();
  settings.m_radioBaudRate = baudRate;
  settings.m_radioParity = parity;
  m_receiver->SetModemSettings(settings);
  return Format(LoadResourceString(kSerialSettings), baudRate, ParityName(parity));
}

void CBaseclassModemSettingsDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (!m_receiver) return;
  const CWaitCursor wait;
  CRtkDataModem* modem = m_receiver->GetDataModem();
  if (!modem) return;
  SetWindowText(m_receiver->GetModemName(modem->GetModemType()) + LoadResourceString(kTitleSuffix));
  m_fields.SetModem(modem);
  // ReadSerialSettings is an argument and so runs before Fill: the modem is asked for its port
  // settings first, then for its features. A failed serial read is only shown in its row and does
  // not close the dialog.
  m_failed = !m_fields.Fill(*modem, ReadSerialSettings());
}

void CBaseclassModemSettingsDlg::OnDialogShown() {
  if (!m_receiver || m_failed) EndDialog(kNothingShown);
}

void CBaseclassModemSettingsDlg::OnOK() {
  if (!m_connected) return;
  const CWaitCursor wait;
  // The fields go into the modem first, and ApplySettings follows only if all were accepted. After
  // either failure the dialog stays open with the user's selections.
  if (!m_fields.ApplyFields()) {
    MessageBoxTextType(ErrorText(rtkReceiverError::ModemWriteFailed), MessageStyle::Error);
    return;
  }
  CRtkDataModem* modem = m_receiver->GetDataModem();
  // A modem that is gone by now is reported as NoModemSelected through the same branch as a failed
  // write.
  if (const rtkReceiverError result = modem ? modem->ApplySettings() : rtkReceiverError::NoModemSelected;
      result != rtkReceiverError::Ok) {
    MessageBoxTextType(ErrorText(result), MessageStyle::Error);
    return;
  }
  EndDialog(DialogResult::Ok);
}

CSeacliffRadioSettingsDlg::CSeacliffRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent)
    : CDialogCEShared(kSeacliffLayout, parent), m_receiver(receiver), m_connected(connected) {
  ShowCloseButton();
  OnClick(kProgram, [this] { ProgramRadio(); });
  // Both controls lead to ProgramRadio, which does its own check of the connection, as only
  // kProgram is disabled offline.
  OnClick(kProgramCommand, [this] { ProgramRadio(); });
}

void CSeacliffRadioSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  // The list starts at channel 0, so the entry's index is the channel number and needs no shift.
  DDX_ComboIndex(dx, kChannel, m_channel);
  DDX_ComboIndex(dx, kSensitivity, m_sensitivity);
}

void CSeacliffRadioSettingsDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (!m_receiver) return;
  auto& sensitivities = Item<CCustomComboBox>(kSensitivity);
  for (int index = 0; index < radio_tables::kSensitivityCount; ++index) {
    sensitivities.AddString(radio_tables::SensitivityName(index));
  }
  auto& channels = Item<CCustomComboBox>(kChannel);
  // Lists channels 0 to 15; the order must match the index exchange in DoDataExchange.
  for (int channel = 0; channel < kChannelCount; ++channel) channels.AddString(QString::number(channel));
  SetDlgItemText(kProgram, LoadResourceString(kProgramLabel));
  if (m_connected) {
    ReadRadio();
  } else {
    // Without the radio there is nothing to read, and nothing is stored.
    m_channel = kOfflineChannel;
    m_sensitivity = 0;
    SetDlgItemText(kRadioBaud, LoadResourceString(kNotAvailable));
    SetDlgItemText(kRadioParity, LoadResourceString(kNotAvailable));
    EnableDlgItem(kProgram, false);
  }
  // Runs after both branches, as it shows the members that they set; LoadControls then selects the
  // same values in the lists filled above.
  ShowCurrent();
  LoadControls();
}

void CSeacliffRadioSettingsDlg::OnDialogShown() {
  if (!m_receiver || m_failed) EndDialog(CBaseclassModemSettingsDlg::kNothingShown);
}

// Reads all four values in one query. If the query fails the dialog closes; if it succeeds, each
// flag tells whether its own value came, and a missing rate or mode is shown as not available.
void CSeacliffRadioSettingsDlg::ReadRadio() {
  const CWaitCursor wait;
  bool sensitivityRead = false;
  bool channelRead = false;
  bool rateRead = false;
  bool modeRead = false;
  if (m_receiver->QueryRadioSettings(sensitivityRead, channelRead, rateRead, modeRead) != rtkReceiverError::Ok) {
    MessageBoxText(ErrorText(rtkReceiverError::ModemReadFailed));
    m_failed = true;
    return;
  }
  // Setting the assumed value in the receiver first makes the receiver, the stored entry and the
  // list agree on 1. m_sensitivityKnown remembers that the radio did not tell it.
  if (!sensitivityRead) m_receiver->SetRadioSensitivity(kUnreadSensitivity);
  m_sensitivity = m_receiver->GetRadioSensitivity();
  m_sensitivityKnown = sensitivityRead;
  StoreRadioValue(*m_receiver, "Sens", m_sensitivity);
  SetDlgItemText(kRadioBaud,
                 rateRead ? QString::number(m_receiver->GetRadioLinkRate()) : LoadResourceString(kNotAvailable));
  SetDlgItemText(kRadioParity,
                 modeRead ? ParityName(m_receiver->GetRadioLinkMode()) : LoadResourceString(kNotAvailable));
  m_channel = m_receiver->GetRadioChannel();
  StoreRadioValue(*m_receiver, "Channel", m_channel);
}

void CSeacliffRadioSettingsDlg::ShowCurrent() {
  SetDlgItemText(kCurrentChannel, QString::number(m_channel));
  // A sensitivity that the radio did not tell is not shown as if it had.
  SetDlgItemText(kCurrentSensitivity,
                 m_sensitivityKnown ? radio_tables::SensitivityName(m_sensitivity) : LoadResourceString(kNotAvailable));
}

void CSeacliffRadioSettingsDlg::ProgramRadio() {
  if (!m_connected || !UpdateData()) return;
  // The members hold the user's choice after UpdateData; the answer is the pair to show from now
  // on.
  const RadioChoice kept = WriteRadioChoice(
      *m_receiver, {m_channel, m_sensitivity}, true,
      [this](bool& channel, bool& sensitivity) { return m_receiver->ProgramRadio(channel, sensitivity); });
  // This must precede the assignments below, while m_sensitivity is still the user's choice. Say
  // the radio told none and the user picks 2: an answer of 2 makes the sensitivity known and it is
  // shown by name, whereas an answer of 1 leaves it shown as not available. Once known, it stays
  // known.
  m_sensitivityKnown = m_sensitivityKnown || kept.sensitivity == m_sensitivity;
  m_channel = kept.channel;
  m_sensitivity = kept.sensitivity;
  ShowCurrent();
  LoadControls();
}

}  // namespace rtk
