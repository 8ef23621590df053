/*
 * Implements two pages that read the same kind of satellite record through the refresh cycle, each
 * into a record of its own. The sky view passes its record to the plot and two count fields, and
 * can write a new elevation mask to the receiver. The satellite information page passes its record
 * to the signal bars together with a filter and the mask of tracked systems, and that mask also
 * decides which filter entries exist. Both pages blank their control by altering the record and
 * handing it over again: zero counts while the receiver keeps them waiting, a Cancelled status
 * when the values are cleared.
 */
#include "corvane/gnss/ui/status/gps_status_satellites.h"

#include <array>

#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/receivers/gnss_sv_tracking_dialog.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kSatViewLayout{1943};
constexpr DialogId kSatInfoLayout{2103};
constexpr ControlId kSkyPlot{918};
constexpr ControlId kSatellitesUsed{892};
constexpr ControlId kSatellitesListed{894};
constexpr ControlId kStatusLine{1217};
constexpr ControlId kElevationMask{3497};
constexpr ControlId kApplyMask{3498};
constexpr ControlId kSignalBars{3979};
constexpr ControlId kSystemFilter{3981};
constexpr ControlId kFilterIcon{3943};
constexpr ControlId kTrackingSettings{3980};

constexpr TextId kNoCount{3906};
constexpr TextId kAllSatellites{7373};
constexpr TextId kTrackedSystems{7355};
constexpr TextId kSystemEntry{4481};

constexpr int kHighestMask = 90;

/// The filter entries of the tracked systems, in the order in which they are offered.
struct SystemEntry {
  unsigned bit;
  TextId name;
  SatelliteFilter filter;
};
// The list order is the display order and does not follow the bit values: 0x10 comes before 0x8. A
// tracked bit without an entry here, such as 0x40, adds nothing to the filter.
constexpr std::array kSystemEntries{
    SystemEntry{0x1, TextId{1670}, SatelliteFilter::Gps},
    SystemEntry{0x2, TextId{2973}, SatelliteFilter::Glonass},
    SystemEntry{0x4, TextId{3115}, SatelliteFilter::BeiDou},
    SystemEntry{0x10, TextId{3326}, SatelliteFilter::Galileo},
    SystemEntry{0x8, TextId{3461}, SatelliteFilter::Qzss},
    SystemEntry{0x20, TextId{3462}, SatelliteFilter::Sbas},
    SystemEntry{0x100, TextId{7778}, SatelliteFilter::Irnss},
    SystemEntry{0x80, TextId{3420}, SatelliteFilter::CorrectionService},
};

// A negative count stands for unknown and gets the placeholder text. Other counts are padded to
// two places, so 7 becomes a space and 7, while 12 fills both.
QString CountText(int count) {
  return count < 0 ? LoadResourceString(kNoCount) : Format("%2d", count);
}

}  // namespace

CGpsStatusSatView::CGpsStatusSatView()
    : CGpsStatusRefreshPage(kSatViewLayout, UpdateMask::Satellites, StatusPageKind::SatelliteView, kStatusLine) {
  m_mask = m_editedMask = rtkGetElevationCutoffAngle(ActiveReceiver());
  OnClick(kApplyMask, [this] { OnApplyElevationMask(); });
}

void CGpsStatusSatView::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kSkyPlot, m_skyPlot);
  DDX_TextInt(dx, kElevationMask, m_editedMask);
  // Follows the exchange of the same field because it checks the value just read: 90 passes, 91
  // makes UpdateData(true) fail and OnApplyElevationMask stop before it reaches the receiver.
  DDV_MinMaxInt(dx, m_editedMask, 0, kHighestMask);
}

void CGpsStatusSatView::OnInitDialog() {
  CGpsStatusRefreshPage::OnInitDialog();
  // Without this capability the mask can be seen but not edited, and the button that would send it
  // is hidden.
  const bool live = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::LiveElevationCutoff) != 0;
  EnableDlgItem(kElevationMask, live);
  ShowDlgItem(kApplyMask, live);
}

void CGpsStatusSatView::OnActivate(bool active) {
  // The status line is reset before the base call, since the base reads at once and a read that
  // fails for good may already write its text there.
  ShowDlgItem(kStatusLine, false);
  SetDlgItemText(kStatusLine, QString());
  CGpsStatusRefreshPage::OnActivate(active);
}

rtkReceiverError CGpsStatusSatView::FetchRecord() {
  return ReadSatelliteInfo(ActiveReceiver(), m_record);
}

void CGpsStatusSatView::ShowRecord() {
  ShowDlgItem(kStatusLine, false);
  m_skyPlot.SetSatellites(&m_record);
  SetDlgItemText(kSatellitesUsed, CountText(m_record.m_satellitesUsed));
  SetDlgItemText(kSatellitesListed, CountText(m_record.m_satelliteCount));
}

// Replaces the base version without calling it, so ClearValues does not run here. The record's
// counts go to zero for the plot, while the two fields show the placeholder, because zero
// satellites would read as a real answer.
void CGpsStatusSatView::ShowRetry(const QString& text) {
  m_record.m_satelliteCount = m_record.m_satellitesUsed = 0;
  SetDlgItemText(kStatusLine, text);
  ShowDlgItem(kStatusLine);
  SetDlgItemText(kSatellitesUsed, kNoCount);
  SetDlgItemText(kSatellitesListed, kNoCount);
  m_skyPlot.SetSatellites(&m_record);
}

void CGpsStatusSatView::ClearValues() {
  // Only the status is changed; the counts stay in the record until the next read or ShowRetry
  // overwrites them.
  m_record.m_error = rtkReceiverError::Cancelled;
  m_skyPlot.SetSatellites(&m_record);
  SetDlgItemText(kSatellitesListed, QString());
  SetDlgItemText(kSatellitesUsed, QString());
}

void CGpsStatusSatView::OnApplyElevationMask() {
  if (!UpdateData(true)) return;
  if (!CheckRtkResult(rtkSetElevationCutoffAngleLive(ActiveReceiver(), m_editedMask))) return;
  PlayFeedbackSound(FeedbackSound::Success);
  // Reached only after the receiver has accepted the value, so a refused mask leaves m_mask at the
  // former one.
  m_mask = m_editedMask;
}

CGpsStatusSatInfo::CGpsStatusSatInfo()
    : CGpsStatusRefreshPage(kSatInfoLayout, UpdateMask::Satellites, StatusPageKind::SatelliteInfo, kStatusLine) {
  OnSelect(kSystemFilter, [this] { OnSystemFilterChanged(); });
  OnClick(kTrackingSettings, [this] { OnSvTracking(); });
}

void CGpsStatusSatInfo::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kSignalBars, m_bars);
}

void CGpsStatusSatInfo::OnInitDialog() {
  CGpsStatusRefreshPage::OnInitDialog();
  const ReceiverHandle receiver = ActiveReceiver();
  // Has to come before FillSystemFilter, which builds its entries from this mask. The result is
  // ignored: with a mask of 0 the filter still offers its two fixed entries.
  std::ignore = rtkGetSvTracking(receiver, m_trackingMask);
  ShowDlgItem(kTrackingSettings, rtkGetCaps(receiver, rtkReceiverCaps::SvTrackingSettings) != 0);
  if (rtkGetCaps(receiver, rtkReceiverCaps::WholeSystemsOnly) != 0) ShowDlgItems({kFilterIcon, kSystemFilter}, false);
  FillSystemFilter();
  // The choices stay disabled until ShowRecord has a record to apply them to.
  EnableChoices(false);
}

// Rebuilds the list from the tracking mask and keeps the selection by its item data, since
// positions shift when systems come or go. m_filter is then taken from the selected entry, so it
// cannot name a system that the list no longer offers.
void CGpsStatusSatInfo::FillSystemFilter() {
  auto& combo = Item<CCustomComboBox>(kSystemFilter);
  const int selected = combo.GetCurSel();
  const Param remembered = selected >= 0 ? combo.GetItemData(selected) : Param(0);
  combo.ResetContent();
  combo.AddStringWithData(kAllSatellites, SatelliteFilter::All);
  combo.AddStringWithData(kTrackedSystems, SatelliteFilter::Tracked);
  for (const SystemEntry& entry : kSystemEntries) {
    // A mask of 0x13 has the bits 0x1, 0x2 and 0x10, and so adds GPS, GLONASS and Galileo.
    if ((m_trackingMask & entry.bit) == 0) continue;
    combo.AddStringWithData(FormatResourceStringValue(kSystemEntry, LoadResourceString(entry.name)), entry.filter);
  }
  const int found = combo.FindItemData(remembered);
  // If Galileo was selected and the mask drops from 0x13 to 0x3, its entry is not found and the
  // selection falls back to the first one, all satellites.
  combo.SetCurSel(found >= 0 ? found : 0);
  m_filter = combo.GetItemData(combo.GetCurSel()).As<SatelliteFilter>();
}

void CGpsStatusSatInfo::OnSystemFilterChanged() {
  const auto& combo = Item<CCustomComboBox>(kSystemFilter);
  const int selected = combo.GetCurSel();
  const SatelliteFilter filter =
      selected >= 0 ? combo.GetItemData(selected).As<SatelliteFilter>() : SatelliteFilter::All;
  if (filter == m_filter) return;
  m_filter = filter;
  FillSystemFilter();
  UpdateSignalBars();
}

void CGpsStatusSatInfo::OnSvTracking() {
  // Ends the ticks and any waiting retry before the modal screen opens, so that no read replaces
  // the Cancelled status set below.
  StopUpdates();
  {
    const CWaitCursor wait;
    m_record.m_error = rtkReceiverError::Cancelled;
  }
  CGnssSvTrackingDialog tracking(this);
  // The mask changes only on Ok. The list and the bars are rebuilt in either case, and the bars
  // then get the cancelled record until a tick brings a new one.
  if (tracking.DoModal() == DialogResult::Ok) m_trackingMask = tracking.GetTrackedMask();
  FillSystemFilter();
  UpdateSignalBars();
  StartUpdates();
}

// The record, the filter and the mask reach the control only through here, so a change to one of
// them needs this call to become visible.
void CGpsStatusSatInfo::UpdateSignalBars() {
  m_bars.SetSatellites(&m_record, m_filter, m_trackingMask);
}

void CGpsStatusSatInfo::EnableChoices(bool enable) {
  EnableDlgItems({kSystemFilter, kTrackingSettings}, enable);
}

void CGpsStatusSatInfo::OnActivate(bool active) {
  ShowDlgItem(kStatusLine, false);
  // Done before the base call, whose immediate read may end in ShowRecord and enable the choices;
  // afterwards it would disable them again.
  if (active) EnableChoices(false);
  CGpsStatusRefreshPage::OnActivate(active);
}

rtkReceiverError CGpsStatusSatInfo::FetchRecord() {
  return ReadSatelliteInfo(ActiveReceiver(), m_record);
}

void CGpsStatusSatInfo::ShowRecord() {
  ShowDlgItem(kStatusLine, false);
  EnableChoices(true);
  UpdateSignalBars();
}

void CGpsStatusSatInfo::ShowRetry(const QString& text) {
  m_record.m_satelliteCount = m_record.m_satellitesUsed = 0;
  SetDlgItemText(kStatusLine, text);
  ShowDlgItem(kStatusLine);
  UpdateSignalBars();
  // The filter and the settings button come back with the next good read, through ShowRecord.
  EnableChoices(false);
}

void CGpsStatusSatInfo::ClearValues() {
  m_record.m_error = rtkReceiverError::Cancelled;
  UpdateSignalBars();
}

}  // namespace corvane
