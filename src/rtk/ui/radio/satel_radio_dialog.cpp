/*
 * Shows a Satel radio's frequencies and version and programs a new frequency while the receiver is
 * in a radio session. OnInitDialog opens the session and OnCancel, the way out through the Close
 * button, ends it. In between, Program hands the frequency to the modem and ShowRadio reads back
 * what it reports. The member m_current holds that last reading, against which an edited frequency
 * is compared on closing.
 */
#include "rtk/ui/radio/satel_radio_dialog.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/text/format.h"
#include "rtk/datalink/radio_modems.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1045};
constexpr ControlId kCentreFrequency{1168};
constexpr ControlId kCurrentFrequency{1160};
constexpr ControlId kVersion{1161};
constexpr ControlId kNewFrequency{1126};
constexpr ControlId kProgram{1167};

constexpr TextId kNeedsReceiver{1394};
constexpr TextId kNotStarted{1487};
constexpr TextId kNotProgrammed{1446};
constexpr TextId kProgramChange{1488};

}  // namespace

CSatelRadioSettingsDlg::CSatelRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent)
    : CDialogCEShared(kLayout, parent), m_receiver(receiver), m_connected(connected) {
  ShowCloseButton();
  OnClick(kProgram, [this] {
    const CWaitCursor wait;
    if (UpdateData()) std::ignore = Program();
  });
}

// Null without a receiver, without a modem, or when the link is not a CSatelModem; callers check
// for it.
CSatelModem* CSatelRadioSettingsDlg::Modem() const {
  return m_receiver ? dynamic_cast<CSatelModem*>(m_receiver->GetDataModem()) : nullptr;
}

void CSatelRadioSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kNewFrequency, m_frequency);
}

void CSatelRadioSettingsDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (!m_receiver) return;
  if (!m_connected) {
    MessageBoxByIdType(kNeedsReceiver, MessageStyle::Warning);
    m_failed = true;
    return;
  }
  const CWaitCursor wait;
  if (const rtkReceiverError begun = m_receiver->BeginRadioConfiguration(true); begun != rtkReceiverError::Ok) {
    // AlreadyReported means that the surveyor has been told, so a second message is left out.
    if (begun != rtkReceiverError::AlreadyReported) MessageBoxByIdType(kNotStarted, MessageStyle::Error);
    m_failed = true;
    return;
  }
  // Set only once the session has begun, so that OnCancel ends no session that never started.
  m_inSession = true;
  ShowRadio();
  // Starting from the current frequency makes closing without an edit find no difference and ask
  // nothing.
  m_frequency = m_current;
  LoadControls();
}

// A failure is recorded in OnInitDialog and acted on here. It always comes before the session
// begins, so ending directly leaves none open.
void CSatelRadioSettingsDlg::OnDialogShown() {
  if (!m_receiver || m_failed) EndDialog(DialogResult::Cancel);
}

void CSatelRadioSettingsDlg::ShowRadio() {
  const CSatelModem* modem = Modem();
  m_current = modem ? modem->GetFeatureText(enumRtkDataModemFeature::Frequency) : QString();
  SetDlgItemText(kCentreFrequency, modem ? Format("%.4lf", modem->GetCentreFrequency()) : QString());
  SetDlgItemText(kCurrentFrequency, m_current);
  SetDlgItemText(kVersion, modem ? modem->GetVersion() : QString());
}

bool CSatelRadioSettingsDlg::Program() {
  CSatelModem* modem = Modem();
  // The steps stop at the first failure: settings are applied only after the modem has accepted
  // the frequency.
  if (!modem || modem->SetFeatureText(enumRtkDataModemFeature::Frequency, m_frequency) != rtkReceiverError::Ok ||
      modem->ApplySettings() != rtkReceiverError::Ok) {
    MessageBoxByIdType(kNotProgrammed, MessageStyle::Error);
    return false;
  }
  // Reading the radio again renews m_current, so a frequency just programmed is not offered again
  // on closing.
  ShowRadio();
  return true;
}

void CSatelRadioSettingsDlg::OnCancel() {
  // The frequencies are compared as text, so "440.5" against "440.5000" counts as a change and
  // brings the question.
  if (m_inSession && UpdateDataWithMode(false) && m_frequency != m_current &&
      MessageBoxByIdType(kProgramChange, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes) {
    const CWaitCursor wait;
    std::ignore = Program();
  }
  // Ended after any programming, which needs the session. A failed Program has shown its message
  // by then, and the dialog closes all the same.
  if (m_inSession) std::ignore = m_receiver->EndRadioConfiguration();
  m_inSession = false;
  EndDialog(DialogResult::Cancel);
}

}  // namespace rtk
