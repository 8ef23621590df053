/*
 * Shows the receiver's post-processing status, with a layout that depends on what the receiver can
 * do. The capabilities decide at dialog start which fields are visible, and each good read of the
 * refresh cycle then fills them. Logging state and time left are handled apart from battery and
 * memory, because those two are shown whether or not the receiver logs. The logging state field
 * doubles as the status field, where the base page writes its waiting texts.
 */
#include "corvane/gnss/ui/status/gps_status_static_kinematic.h"

#include "corvane/format/number_format.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1968};
constexpr ControlId kLoggingState{462};
constexpr ControlId kIntervalLabel{1562};
constexpr ControlId kInterval{520};
constexpr ControlId kEpochTextLabel{1014};
constexpr ControlId kEpochText{461};
constexpr ControlId kEpochCounterLabel{1016};
constexpr ControlId kEpochCounter{932};
constexpr ControlId kBattery{663};
constexpr ControlId kFreeMemory{933};
constexpr ControlId kTimeLeftLabel{4015};
constexpr ControlId kTimeLeft{463};

constexpr TextId kLogging{4012};
// Has the same number as kTimeLeftLabel above, but texts and controls are separate types and
// cannot be mixed up.
constexpr TextId kNotLogging{4015};
constexpr TextId kToFile{7467};
constexpr TextId kNoCount{3906};
constexpr TextId kEpochs{2426};
constexpr TextId kHoursLeft{7466};

// A double, so that the division keeps the fraction: 5400 seconds give 1.5 hours, not 1.
constexpr double kSecondsPerHour = 3600;

// Asked both when the layout is set up and when a record is shown, so that the two agree on
// whether there is a counter to fill.
bool CountsEpochs() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::EpochCounter) != 0;
}

}  // namespace

CGpsStatusStaticKinematic::CGpsStatusStaticKinematic()
    : CGpsStatusRefreshPage(kLayout, UpdateMask::PostProcessingStatus, StatusPageKind::Logging, kLoggingState) {}

void CGpsStatusStaticKinematic::OnInitDialog() {
  CGpsStatusRefreshPage::OnInitDialog();
  const ReceiverHandle receiver = ActiveReceiver();
  if (CountsEpochs()) {
    ShowDlgItems({kEpochCounterLabel, kEpochCounter});
    SetDlgItemText(kEpochCounterLabel, rtkEpochCounterTag(receiver, false));
  } else {
    SetDlgItemText(kEpochTextLabel, kEpochs);
    ShowDlgItems({kEpochCounterLabel, kEpochCounter}, false);
  }
  // Only hides the pair; ShowLogging still writes the interval into the hidden field.
  if (rtkGetCaps(receiver, rtkReceiverCaps::NoLoggingInterval) != 0) ShowDlgItems({kInterval, kIntervalLabel}, false);
}

rtkReceiverError CGpsStatusStaticKinematic::FetchRecord() {
  return ReadPostProcessStatus(ActiveReceiver(), m_record);
}

void CGpsStatusStaticKinematic::ShowRecord() {
  ShowLogging();
  SetDlgItemText(kBattery, FormatBatteryLevel(m_record.m_batteryPercent));
  SetDlgItemText(kFreeMemory, FormatFreeMemory(m_record.m_freeMemoryBytes));
  ShowTimeLeft();
}

void CGpsStatusStaticKinematic::ShowLogging() {
  if (!m_record.m_logging) {
    SetDlgItemText(kLoggingState, kNotLogging);
    // Empties what the last logging left behind, since the early return skips the lines that would
    // overwrite it.
    for (const ControlId field : {kInterval, kEpochText, kEpochCounter}) SetDlgItemText(field, QString());
    return;
  }
  QString state = LoadResourceString(kLogging);
  // Without a file name the state stands alone, instead of ending in a file phrase with nothing in
  // it.
  if (!m_record.m_loggingFile.isEmpty()) state += FormatResourceStringValue(kToFile, m_record.m_loggingFile);
  SetDlgItemText(kLoggingState, state);
  SetDlgItemText(kInterval, FormatLoggingInterval(m_record.m_loggingIntervalSeconds));
  if (!CountsEpochs()) return;
  // The count is used only when the record marks it as valid; otherwise both fields show the
  // placeholder rather than a number that means nothing.
  if (m_record.m_epochCountValid) {
    SetDlgItemText(kEpochText, m_record.m_loggingText);
    SetDlgItemText(kEpochCounter, rtkFormatEpochCounter(ActiveReceiver(), 0, m_record.m_loggedEpochs, false));
  } else {
    SetDlgItemText(kEpochText, kNoCount);
    SetDlgItemText(kEpochCounter, kNoCount);
  }
}

void CGpsStatusStaticKinematic::ShowTimeLeft() {
  // A negative value means that the time is unknown, and then label and value are both hidden.
  // Zero is a known value and stays visible.
  const bool known = m_record.m_loggingSecondsLeft >= 0;
  ShowDlgItems({kTimeLeftLabel, kTimeLeft}, known);
  SetDlgItemText(kTimeLeft, known ? FormatResourceStringValue(
                                        kHoursLeft, FormatNumber(m_record.m_loggingSecondsLeft / kSecondsPerHour, 1))
                                  : QString());
}

// Also empties the logging state, which is the base page's status field; the base ShowRetry
// therefore clears first and writes its text afterwards. The visibility of the time left is not
// touched here and changes only in ShowTimeLeft.
void CGpsStatusStaticKinematic::ClearValues() {
  for (const ControlId field :
       {kLoggingState, kInterval, kEpochText, kEpochCounter, kBattery, kFreeMemory, kTimeLeft}) {
    SetDlgItemText(field, QString());
  }
}

}  // namespace corvane
