/*
 * Fills two tabs of the GNSS status dialog from the receiver's status record and passes the
 * surveyor's link commands to the receiver. In both pages FetchRecord reads into m_record and
 * ShowRecord writes the fields from it, so a page shows what the last read left there. The
 * correction format is the exception: GetCorrectionFormatText asks the receiver again each time a
 * record is shown. Button handlers hold a PausedUpdates guard while their command runs, so that
 * the page's own updates stay stopped until the command is over.
 */
#include "corvane/gnss/ui/status/gps_status_data_link.h"

#include <array>

#include "corvane/format/number_format.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kDataLinkLayout{1942};
constexpr DialogId kCellModemLayout{2172};
constexpr ControlId kLinkType{881};
constexpr ControlId kSolution{878};
constexpr ControlId kLinkQuality{827};
constexpr ControlId kCorrectionAge{805};
constexpr ControlId kCorrectionFormat{828};
constexpr ControlId kRadioOptionsLabel{3275};
constexpr ControlId kRadioSettings{651};
constexpr ControlId kHangUp{2984};
constexpr ControlId kDial{2985};
constexpr ControlId kInternalRadioSettings{2986};

struct OptionRow {
  ControlId name;
  ControlId value;
};
// The index of a row is also the index into the receiver's option list: the first option goes to
// the first pair of controls, the second to the next. Options beyond the rows listed here are not
// shown.
constexpr std::array kOptionRows{OptionRow{ControlId{3268}, ControlId{3272}},
                                 OptionRow{ControlId{3269}, ControlId{3273}}};

constexpr TextId kNotReceiving{3397};
constexpr TextId kSeconds{2278};
constexpr TextId kNetworkWord{6178};

/// A base sends corrections and hears none, so its link has no quality or age to show.
bool HearsNoCorrections(const CRtkStatusOutputData& status) {
  return GetLinkType(status) == kBaseLinkType;
}

/// A receiver that gives no age leaves it negative.
QString CorrectionAgeText(double seconds) {
  // Zero is a real age and is formatted; only a value below zero gives the unset text.
  if (seconds < 0) return FormatUnset();
  return FormatNumber(seconds, 2) + u' ' + LoadResourceString(kSeconds);
}

/// Stops the page's updates for a command that talks to the receiver, and starts them again afterwards.
class PausedUpdates {
 public:
  // Must be a named local, as a temporary would end at once and start the updates before the
  // command ran. Declared first in a handler, it is destroyed last, so updates resume after the
  // wait cursor is gone, on every way out. It cannot be copied, because the copy's destructor
  // would start the updates a second time.
  explicit PausedUpdates(CGpsStatusRefreshPage& page) : m_page(page) { m_page.StopUpdates(); }
  ~PausedUpdates() { m_page.StartUpdates(); }
  PausedUpdates(const PausedUpdates&) = delete;
  PausedUpdates& operator=(const PausedUpdates&) = delete;

 private:
  CGpsStatusRefreshPage& m_page;
};

void SoundOutcome(bool success) {
  PlayFeedbackSound(success ? FeedbackSound::Success : FeedbackSound::Error);
}

}  // namespace

// Joins the name of the format and, for a virtual reference station, the network's word. The mode
// counts only if its read succeeds; a failed read still gives the plain format name.
QString GetCorrectionFormatText() {
  const ReceiverHandle receiver = ActiveReceiver();
  QString text = rtkGetCorrectionFormatString(rtkGetCorrectionFormat(receiver));
  RoverNetworkMode mode = RoverNetworkMode::SingleBase;
  if (rtkGetRoverNetworkMode(receiver, mode) == rtkReceiverError::Ok && mode == RoverNetworkMode::Vrs) {
    text += u' ' + LoadResourceString(kNetworkWord);
  }
  return text;
}

CGpsStatusDataLink::CGpsStatusDataLink()
    : CGpsStatusRefreshPage(kDataLinkLayout, UpdateMask::Status, StatusPageKind::Link, kLinkType) {
  OnClick(kRadioSettings, [this] { OnRadioSettings(); });
}

rtkReceiverError CGpsStatusDataLink::FetchRecord() {
  return ReadReceiverStatus(ActiveReceiver(), m_record);
}

// The link falls into one of three cases: a base gets blank quality and age, a rover that hears
// corrections gets its figures, and a rover that hears none gets the "not receiving" text with a
// blank age. The base test comes first because a base would otherwise be reported as not
// receiving.
void CGpsStatusDataLink::ShowRecord() {
  SetDlgItemText(kLinkType, GetLinkTypeText(GetLinkType(m_record)));
  if (HearsNoCorrections(m_record)) {
    SetDlgItemText(kLinkQuality, QString());
    SetDlgItemText(kCorrectionAge, QString());
  } else if (m_record.m_receivingCorrections) {
    if (m_record.m_linkQualityPercent >= 0)
      SetDlgItemText(kLinkQuality, Format("%d %%", m_record.m_linkQualityPercent));
    SetDlgItemText(kCorrectionAge, CorrectionAgeText(m_record.m_correctionAgeSeconds));
  } else {
    SetDlgItemText(kLinkQuality, LoadResourceString(kNotReceiving));
    SetDlgItemText(kCorrectionAge, QString());
  }
  SetDlgItemText(kCorrectionFormat, GetCorrectionFormatText());

  const std::vector<CRtkOptionPair> options = m_record.m_radioOptions.GetOptions();
  // Needs both a receiver with modem settings and at least one option. Otherwise the whole block
  // is hidden, the settings button included, and the rows are not filled.
  const bool hasOptions = rtkSupportsModemSettings(ActiveReceiver()) && !options.empty();
  ShowRadioOptions(hasOptions);
  if (!hasOptions) return;
  for (std::size_t row = 0; row < kOptionRows.size(); ++row) {
    // ShowRadioOptions has just shown every row, so rows without an option are hidden again here.
    // With one option, row 0 is filled and row 1 hidden; the test also keeps options[row] within
    // the list.
    const bool present = row < options.size();
    ShowDlgItems({kOptionRows[row].name, kOptionRows[row].value}, present);
    if (!present) continue;
    SetDlgItemText(kOptionRows[row].name, options[row].m_name);
    SetDlgItemText(kOptionRows[row].value, options[row].m_value);
  }
}

void CGpsStatusDataLink::ShowRadioOptions(bool show) {
  ShowDlgItems({kRadioSettings, kRadioOptionsLabel}, show);
  for (const OptionRow& row : kOptionRows) ShowDlgItems({row.name, row.value}, show);
}

void CGpsStatusDataLink::ClearValues() {
  for (const ControlId field : {kLinkType, kLinkQuality, kCorrectionAge, kCorrectionFormat}) {
    SetDlgItemText(field, QString());
  }
  for (const OptionRow& row : kOptionRows) {
    SetDlgItemText(row.name, QString());
    SetDlgItemText(row.value, QString());
  }
}

// The refresh at the end runs while the guard still holds, so the page shows the state after the
// settings dialog before regular updates resume.
void CGpsStatusDataLink::OnRadioSettings() {
  const PausedUpdates paused(*this);
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  std::ignore = CheckRtkResult(rtkShowRadioSettings(ActiveReceiver(), false));
  PaintNow();
  Refresh();
}

CGpsStatusCellModem::CGpsStatusCellModem()
    : CGpsStatusRefreshPage(kCellModemLayout, UpdateMask::Status, StatusPageKind::Link, kSolution) {
  OnClick(kHangUp, [this] { OnHangUp(); });
  OnClick(kDial, [this] { OnDial(); });
  OnClick(kInternalRadioSettings, [this] { OnInternalRadioSettings(); });
}

void CGpsStatusCellModem::OnInitDialog() {
  CGpsStatusRefreshPage::OnInitDialog();
  // Asked once, when the page opens; ShowRecord does not touch this button again.
  ShowDlgItem(kInternalRadioSettings, rtkRtkBridgeEnabled(ActiveReceiver()));
  Refresh();
}

rtkReceiverError CGpsStatusCellModem::FetchRecord() {
  return ReadReceiverStatus(ActiveReceiver(), m_record);
}

void CGpsStatusCellModem::ShowRecord() {
  SetDlgItemText(kLinkType, GetLinkTypeText(GetLinkType(m_record)));
  SetDlgItemText(kSolution, GetSolutionTypeText(m_record.m_solutionType));
  if (HearsNoCorrections(m_record)) {
    SetDlgItemText(kLinkQuality, QString());
    SetDlgItemText(kCorrectionAge, QString());
    // A base has no incoming link to dial or drop, so both buttons go. They come back below once a
    // record shows another link type.
    ShowDlgItems({kHangUp, kDial}, false);
  } else {
    ShowDlgItem(kHangUp);
    // Hanging up is offered on every link that is not a base's, dialling only while the setup
    // wizard is open or the GNSS setup is complete.
    ShowDlgItem(kDial, CGpsEasyStartSurveyWizard::IsOpen() || IsGnssSetupCompleteNow());
    if (m_record.m_receivingCorrections) {
      if (m_record.m_linkQualityPercent >= 0) {
        SetDlgItemText(kLinkQuality, Format("%02d  %%", m_record.m_linkQualityPercent));
      }
      SetDlgItemText(kCorrectionAge, CorrectionAgeText(m_record.m_correctionAgeSeconds));
    } else {
      SetDlgItemText(kLinkQuality, LoadResourceString(kNotReceiving));
      SetDlgItemText(kCorrectionAge, QString());
    }
  }
  SetDlgItemText(kCorrectionFormat, GetCorrectionFormatText());
}

void CGpsStatusCellModem::ClearValues() {
  for (const ControlId field : {kCorrectionAge, kLinkType, kLinkQuality, kSolution, kCorrectionFormat}) {
    SetDlgItemText(field, QString());
  }
}

void CGpsStatusCellModem::OnHangUp() {
  const PausedUpdates paused(*this);
  const CWaitCursor wait;
  const bool hungUp = CheckRtkResult(rtkHangUpCurrentModem(ActiveReceiver(), m_modem));
  // The sound reports the hang-up alone. It comes before the filter reset, whose result does not
  // change it.
  SoundOutcome(hungUp);
  // A filter that kept the corrections of the ended call would go on with a stale solution.
  if (hungUp) std::ignore = CheckRtkResult(rtkResetKalmanFilter(ActiveReceiver()), true);
}

void CGpsStatusCellModem::OnDial() {
  const PausedUpdates paused(*this);
  const CWaitCursor wait;
  // The dialling is an argument of SoundOutcome, so it has finished, and its result has been
  // checked, before the sound plays. It acts on the modem chosen by SetModemSelection, as OnHangUp
  // does.
  SoundOutcome(CheckRtkResult(DialLink(ActiveReceiver(), m_modem)));
}

void CGpsStatusCellModem::OnInternalRadioSettings() {
  const PausedUpdates paused(*this);
  SoundOutcome(CheckRtkResult(rtkShowInternalRadioSettings(ActiveReceiver())));
}

}  // namespace corvane
