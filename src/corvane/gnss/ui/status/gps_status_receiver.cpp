/*
 * Shows the receiver's health on one tab: battery, memory, satellites, dilution of precision,
 * precisions, and a baseline or datum row. Capabilities read when the page opens decide which
 * controls appear at all; after that FetchRecord fills m_record and ShowRecord writes the fields
 * from it. ShowBaselineRow runs as part of ShowRecord and passes its outcome to ShowDatumRow, so
 * that the baseline and the datum are not shown together.
 */
#include "corvane/gnss/ui/status/gps_status_receiver.h"

#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1961};
constexpr ControlId kSolution{878};
constexpr ControlId kLinkType{881};
constexpr ControlId kSatellitesUsed{892};
constexpr ControlId kSatellitesTracked{893};
constexpr ControlId kHdop{815};
constexpr ControlId kVdop{820};
constexpr ControlId kPdop{825};
constexpr ControlId kHorizontalPrecision{812};
constexpr ControlId kVerticalPrecision{816};
constexpr ControlId kBaselineLabel{3703};
constexpr ControlId kBaseline{817};
constexpr ControlId kDatumLabel{1587};
constexpr ControlId kDatum{752};
constexpr ControlId kBatteryLabel{998};
constexpr ControlId kBattery{663};
constexpr ControlId kFreeMemory{884};
constexpr ControlId kResetFilter{1417};

constexpr TextId kInternalAntenna{7000};

// The fields that ClearValues blanks; a new value field has to be added here as well. The solution
// field is not listed, so clearing leaves its text in place.
constexpr ControlId kValueFields[] = {kBattery,           kHdop,     kHorizontalPrecision, kFreeMemory,        kPdop,
                                      kLinkType,          kBaseline, kSatellitesUsed,      kSatellitesTracked, kVdop,
                                      kVerticalPrecision, kDatum};

// A datum of 0 is treated like Unknown: there is nothing to show.
constexpr int kNoDatum = 0;

bool HasNoPosition(SolutionType solution) {
  return solution == SolutionType::Other || solution == SolutionType::NoPosition;
}

}  // namespace

CGpsStatusReceiver::CGpsStatusReceiver()
    : CGpsStatusRefreshPage(kLayout, UpdateMask::Status, StatusPageKind::Link, kSolution) {
  OnClick(kResetFilter, [this] { OnResetFilter(); });
}

void CGpsStatusReceiver::OnInitDialog() {
  CGpsStatusRefreshPage::OnInitDialog();
  const ReceiverHandle receiver = ActiveReceiver();
  // The capabilities are asked once here, and no refresh changes the visibility of these controls.
  // The baseline row, by contrast, starts hidden and is decided anew with each record.
  ShowDlgItems({kBatteryLabel, kBattery}, rtkGetCaps(receiver, rtkReceiverCaps::BatteryLevel) != 0);
  ShowDlgItem(kFreeMemory, rtkGetCaps(receiver, rtkReceiverCaps::ExtendedCapabilities) != 0);
  ShowDlgItem(kResetFilter, rtkGetCaps(receiver, rtkReceiverCaps::FilterReset) != 0);
  ShowDlgItems({kBaselineLabel, kBaseline}, false);
}

void CGpsStatusReceiver::OnActivate(bool active) {
  // std::exchange returns the old flag and clears it in one step. While the flag is set, one call
  // is swallowed without reaching the base class; later calls go through.
  if (std::exchange(m_firstActivation, false)) return;
  CGpsStatusRefreshPage::OnActivate(active);
}

rtkReceiverError CGpsStatusReceiver::FetchRecord() {
  return ReadReceiverStatus(ActiveReceiver(), m_record);
}

void CGpsStatusReceiver::ShowRecord() {
  SetDlgItemText(kBattery, FormatBatteryLevel(m_record.m_batteryPercent));
  SetDlgItemText(kFreeMemory, FormatFreeMemory(m_record.m_freeMemoryBytes));
  SetDlgItemText(kSatellitesUsed, FormatSatelliteCount(m_record.m_satellitesUsed));
  SetDlgItemText(kSatellitesTracked, FormatSatelliteCount(m_record.m_satellitesTracked));
  SetDlgItemText(kLinkType, GetLinkTypeText(GetLinkType(m_record)));
  SetDlgItemText(kSolution, GetSolutionTypeText(m_record.m_solutionType));
  ShowBaselineRow();

  const bool noPosition = HasNoPosition(m_record.m_solutionType);
  // A value that the receiver does not give comes as -1.
  const auto shown = [&](double value, const QString& text) {
    // A missing position takes precedence over a missing value. An HDOP of -1 shows dashes with a
    // position and a blank without one, while 0 counts as given and is shown as a number. The text
    // is formatted before this test and dropped if not needed.
    if (noPosition) return QString();
    return value >= 0 ? text : QStringLiteral("---");
  };
  SetDlgItemText(kHdop, shown(m_record.m_hdop, FormatNumber(m_record.m_hdop, 2)));
  SetDlgItemText(kVdop, shown(m_record.m_vdop, FormatNumber(m_record.m_vdop, 2)));
  SetDlgItemText(kPdop, shown(m_record.m_pdop, FormatNumber(m_record.m_pdop, 2)));
  SetDlgItemText(kHorizontalPrecision,
                 shown(m_record.m_horizontalPrecision, FormatPrecision(m_record.m_horizontalPrecision, kWithUnit)));
  SetDlgItemText(kVerticalPrecision,
                 shown(m_record.m_verticalPrecision, FormatPrecision(m_record.m_verticalPrecision, kWithUnit)));
}

void CGpsStatusReceiver::ShowBaselineRow() {
  const ReceiverHandle receiver = ActiveReceiver();
  QString text;
  // The internal antenna notice takes the place of the baseline even when a valid one exists. If
  // neither applies, the text stays empty, and that hides the row.
  if (rtkGetCaps(receiver, rtkReceiverCaps::InternalAntennaWarning) != 0 && !rtkUsingExternalAntenna(receiver)) {
    text = LoadResourceString(kInternalAntenna);
  } else if (m_record.m_baseline.IsBaselineValid()) {
    text = FormatBaselineLength(m_record.m_baseline.GetVectorLength(), m_record.m_solutionType);
  }
  const bool shown = !text.isEmpty();
  SetDlgItemText(kBaseline, text);
  ShowDlgItems({kBaselineLabel, kBaseline}, shown);
  ShowDatumRow(shown);
}

void CGpsStatusReceiver::ShowDatumRow(bool baselineShown) {
  const int datum = m_record.m_nvqDatum;
  // Requires a hidden baseline row, a correction service solution and a known datum, all at once.
  // The text is written only then; otherwise hiding the row is enough.
  const bool shown = !baselineShown && m_record.m_solutionType == SolutionType::CorrectionService &&
                     datum != static_cast<int>(NVQ_DATUM::Unknown) && datum != kNoDatum;
  if (shown) SetDlgItemText(kDatum, rtkGetShortNvqDatumString(static_cast<NVQ_DATUM>(datum)));
  ShowDlgItems({kDatumLabel, kDatum}, shown);
}

void CGpsStatusReceiver::ClearValues() {
  for (const ControlId field : kValueFields) SetDlgItemText(field, QString());
  // The emptied baseline field would leave its label standing alone. ShowBaselineRow settles the
  // row's visibility again with the next record.
  ShowDlgItem(kBaselineLabel, false);
}

void CGpsStatusReceiver::OnResetFilter() {
  const CWaitCursor wait;
  // Only success is heard here; a failure is left to CheckRtkResult.
  if (CheckRtkResult(rtkResetKalmanFilter(ActiveReceiver()))) PlayFeedbackSound(FeedbackSound::Success);
}

}  // namespace corvane
