/*
 * Edits the limits that GNSS positions must meet for each kind of measurement, and on a second
 * page the settings for post-processing. The first page owns one tab for each kind it offers; a
 * tab works on a copy of that kind's criteria, and CriteriaOfKind finds the same place again for
 * writing back. A limit counts only while its box is ticked: an unticked one is neither read,
 * checked nor stored. When the page applies, the tabs write first, and the receiver is then told
 * which solutions to count. The post-processing page stands apart and stores its copy whole.
 */
#include "corvane/settings/ui/gnss_criteria_pages.h"

#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/tolerance_fields.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kTabLayout{21320};
constexpr ControlId kHeading{3863};
constexpr ControlId kMeasureModeCaption{3860};
constexpr ControlId kMeasureMode{3852};
constexpr ControlId kUseHrms{3854};
constexpr ControlId kHrms{3838};
constexpr ControlId kUseVrms{3855};
constexpr ControlId kVrms{3839};
constexpr ControlId kUsePdop{3856};
constexpr ControlId kPdop{3840};
constexpr ControlId kUseMinSv{3857};
constexpr ControlId kMinSv{3865};
constexpr ControlId kUseDuration{3853};
constexpr ControlId kDuration{3842};
constexpr ControlId kDurationCaption{3862};
constexpr ControlId kAutoAccept{3858};
constexpr ControlId kBubbleLevel{3880};
constexpr ControlId kTopoBubble{3871};
constexpr ControlId kTopoCaption{3864};

constexpr TextId kHeadingText{7051};
constexpr TextId kAnyDifferential{1280};
constexpr TextId kFixedOnly{1965};
constexpr TextId kEpochsLabel{7650};
constexpr TextId kAutoAcceptNeedsDuration{7049};
constexpr TextId kRealTime{3035};

constexpr int kMostSatellites = 99;
constexpr double kLargestPdop = 99;
constexpr int kShortestDuration = 3;
constexpr int kLongestDuration = 9999;

constexpr DialogId kPageLayout{1996};
constexpr ControlId kTabs{3851};

/// The tabs in their order, with their titles.
struct KindTab {
  GnssMeasurementKind kind;
  TextId title;
};
// The page builds its tabs and their titles from this table by index, so it needs at least as many
// rows as the page has tabs. NvqStakeout has no row because it shares the criteria of Nvq.
constexpr KindTab kKindTabs[] = {
    {GnssMeasurementKind::Data, TextId{1759}},     {GnssMeasurementKind::Topo, TextId{1949}},
    {GnssMeasurementKind::Check, TextId{2850}},    {GnssMeasurementKind::Control, TextId{2916}},
    {GnssMeasurementKind::Stakeout, TextId{1524}}, {GnssMeasurementKind::Nvq, TextId{3420}},
};

TextId TitleOf(GnssMeasurementKind kind) {
  for (const KindTab& tab : kKindTabs) {
    if (tab.kind == kind) return tab.title;
  }
  // A kind without a row of its own, such as NvqStakeout, gets the first title.
  return kKindTabs[0].title;
}

/// The name in the tab's heading; topographic points are also the real-time ones.
QString HeadingNameOf(GnssMeasurementKind kind) {
  if (kind == GnssMeasurementKind::Topo) return LoadResourceString(kRealTime) + "/" + LoadResourceString(TitleOf(kind));
  return LoadResourceString(TitleOf(kind));
}

/// A ticked criterion's value is read and checked; an unticked one is shown but left alone.
template <typename Exchange>
void ExchangeIfUsed(CDataExchange& dx, ControlId check, bool& used, Exchange exchange) {
  // The tick is exchanged first, so on saving the test below goes by the box as it stands now. A
  // bad number beside an unticked box is then not read and cannot cause a refusal.
  DDX_Check(dx, check, used);
  if (dx.IsLoading() || used) exchange();
}

constexpr DialogId kPostProcessLayout{1969};
constexpr ControlId kAutonomousStore{436};
constexpr ControlId kMemoryThreshold{941};
constexpr ControlId kSatelliteThreshold{939};
constexpr ControlId kUseThresholds{942};
constexpr ControlId kHdopThreshold{940};
// The position in this list is the value stored in rtkAutonomousStorePoint, so reordering the
// entries would change what stored settings mean.
constexpr TextId kAutonomousChoices[] = {TextId{3380}, TextId{2119}};

}  // namespace

// Returns a reference into the settings passed in, so the same lookup serves for copying a kind's
// criteria and for writing them back. Topo leaves the switch for the last return, which also
// catches any value not listed.
GnssCriteria& CriteriaOfKind(GnssCriteriaSettings& settings, GnssMeasurementKind kind) {
  switch (kind) {
    case GnssMeasurementKind::Data:
      return settings.data;
    case GnssMeasurementKind::Check:
      return settings.check;
    case GnssMeasurementKind::Control:
      return settings.control;
    case GnssMeasurementKind::Stakeout:
      return settings.stakeout;
    case GnssMeasurementKind::Nvq:
    case GnssMeasurementKind::NvqStakeout:
      return settings.nvq;
    case GnssMeasurementKind::Topo:
      break;
  }
  return settings.topo;
}

CProgramSettingsGpsModeTypeTab::CProgramSettingsGpsModeTypeTab(GnssMeasurementKind kind)
    : CEasyTabPage(kTabLayout),
      m_kind(kind),
      m_criteria(CriteriaOfKind(GetSettings().m_gnssCriteria, kind)),
      m_promptLevelBubble(GetSettings().m_gnssCriteria.promptLevelBubbleBeforeOccupy) {
  if (IsTopo()) {
    // Topographic points are never timed, nor accepted by themselves.
    m_criteria.useDuration = false;
    m_criteria.duration = 99;
    m_criteria.autoAccept = false;
  }
  for (const ControlId check : {kUseDuration, kUseHrms, kUseVrms, kUsePdop, kUseMinSv}) {
    OnClick(check, [this] { EnableFields(); });
  }
}

void CProgramSettingsGpsModeTypeTab::DoDataExchange(CDataExchange& dx) {
  GnssCriteria& c = m_criteria;
  DDX_Check(dx, kBubbleLevel, c.bubbleLevel);
  DDX_Check(dx, kTopoBubble, m_promptLevelBubble);
  DDX_Choice(dx, kMeasureMode, c.measureMode);
  ExchangeIfUsed(dx, kUseHrms, c.useHrms, [&] {
    ExchangeKeepingDigits(dx, kHrms, c.hrms,
                          [](CDataExchange& inner, ControlId id, double& value) { DDX_Distance(inner, id, value); });
  });
  ExchangeIfUsed(dx, kUseVrms, c.useVrms, [&] {
    ExchangeKeepingDigits(dx, kVrms, c.vrms, [](CDataExchange& inner, ControlId id, double& value) {
      DDX_VerticalDistance(inner, id, value);
      // A precision is never negative, so a negative limit would refuse every position.
      if (inner.IsSaving()) DDV_DistanceRange(inner, value);
    });
  });
  ExchangeIfUsed(dx, kUsePdop, c.usePdop, [&] {
    DDX_Real(dx, kPdop, c.pdop, 1);
    // Ranges are tested on saving only, so a stored value outside them can still be shown and
    // corrected.
    if (dx.IsSaving()) DDV_MinMaxDouble(dx, c.pdop, 0, kLargestPdop);
  });
  ExchangeIfUsed(dx, kUseMinSv, c.useMinSv, [&] {
    DDX_TextInt(dx, kMinSv, c.minSv);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, c.minSv, 0, kMostSatellites);
  });
  ExchangeIfUsed(dx, kUseDuration, c.useDuration, [&] {
    DDX_TextInt(dx, kDuration, c.duration);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, c.duration, kShortestDuration, kLongestDuration);
  });
  DDX_Check(dx, kAutoAccept, c.autoAccept);
  // Both ticks must have been read by now. EnableFields already keeps clicks from producing this
  // pair; here the rule is enforced on whatever the controls hold when they are saved.
  if (dx.IsSaving() && c.autoAccept && !c.useDuration) {
    MessageBoxByIdType(kAutoAcceptNeedsDuration, MessageStyle::Error);
    dx.Fail();
  }
}

void CProgramSettingsGpsModeTypeTab::OnInitDialog() {
  auto& modes = Item<CCustomComboBox>(kMeasureMode);
  // The order matters, since the selected entry is exchanged with measureMode.
  modes.AddString(kAnyDifferential);
  modes.AddString(kFixedOnly);
  CEasyTabPage::OnInitDialog();
  SetDlgItemText(kHeading, FormatResourceStringValue(kHeadingText, HeadingNameOf(m_kind)));
  const ReceiverHandle receiver = rtkGetInstrument(QString());
  // A hidden box still takes part in the exchange, so the stored choice survives work with a
  // receiver that lacks the level.
  ShowDlgItem(kBubbleLevel, rtkGetCaps(receiver, rtkReceiverCaps::BubbleLevel) != 0);
  ShowDlgItems({kTopoCaption, kTopoBubble}, IsTopo());
  ShowDlgItems({kUseDuration, kDuration, kDurationCaption, kAutoAccept}, !IsTopo());
  if (m_kind == GnssMeasurementKind::Nvq) {
    // The mode is hidden but still exchanged, so it goes back as it was. The duration field stays
    // in use under another caption.
    ShowDlgItems({kMeasureModeCaption, kMeasureMode}, false);
    SetDlgItemText(kUseDuration, kEpochsLabel);
  }
  // This has to follow the loading of the controls. It takes the ticks from them, and with boxes
  // not yet filled it would switch off every criterion in the copy.
  EnableFields();
}

void CProgramSettingsGpsModeTypeTab::EnableFields() {
  GnssCriteria& c = m_criteria;
  // Only the ticks are read here, not the numbers, so clicking a box never brings up a complaint
  // about a value.
  c.useHrms = IsDlgButtonChecked(kUseHrms);
  c.useVrms = IsDlgButtonChecked(kUseVrms);
  c.usePdop = IsDlgButtonChecked(kUsePdop);
  c.useMinSv = IsDlgButtonChecked(kUseMinSv);
  EnableDlgItem(kHrms, c.useHrms);
  EnableDlgItem(kVrms, c.useVrms);
  EnableDlgItem(kPdop, c.usePdop);
  EnableDlgItem(kMinSv, c.useMinSv);
  // The timing controls are hidden for topographic points, and the values set in the constructor
  // must stand.
  if (IsTopo()) return;
  c.useDuration = IsDlgButtonChecked(kUseDuration);
  EnableDlgItem(kDuration, c.useDuration);
  // Accepting by itself needs an occupation time to wait for.
  if (!c.useDuration) {
    // Both the copy and the box are cleared. No exchange runs here, so a tick left in the box
    // would be read back at the next saving.
    c.autoAccept = false;
    CheckDlgButton(kAutoAccept, false);
  }
  EnableDlgItem(kAutoAccept, c.useDuration);
}

void CProgramSettingsGpsModeTypeTab::Apply(GnssCriteriaSettings& stored) const {
  GnssCriteria& target = CriteriaOfKind(stored, m_kind);
  const GnssCriteria& c = m_criteria;
  target.measureMode = c.measureMode;
  target.useHrms = c.useHrms;
  target.useVrms = c.useVrms;
  target.usePdop = c.usePdop;
  target.useMinSv = c.useMinSv;
  // A limit is written only while it is in use, so an unticked one keeps its last stored value for
  // later. If the stored PDOP limit is 6 and 3 is keyed before the box is unticked, 6 stays.
  if (c.useHrms) target.hrms = c.hrms;
  if (c.useVrms) target.vrms = c.vrms;
  if (c.usePdop) target.pdop = c.pdop;
  if (c.useMinSv) target.minSv = c.minSv;
  target.bubbleLevel = c.bubbleLevel;
  if (IsTopo()) {
    // This prompt is one setting for all kinds, though every tab holds a copy of it. Only the
    // topographic tab shows it, so only that tab may write it; the others would put back the value
    // from when they were built. Returning here also keeps the stored timing.
    stored.promptLevelBubbleBeforeOccupy = m_promptLevelBubble;
    return;
  }
  target.useDuration = c.useDuration;
  if (c.useDuration) target.duration = c.duration;
  target.autoAccept = c.autoAccept;
}

CProgramSettingsGpsMode::CProgramSettingsGpsMode() : CProgramSettingsPage(kPageLayout) {
  // All tabs are built with the page, so Apply can go through every one of them. A tab that was
  // not shown writes back what it copied.
  for (std::size_t index = 0; index < m_kinds.size(); ++index)
    m_kinds[index] = std::make_unique<CProgramSettingsGpsModeTypeTab>(kKindTabs[index].kind);
}

void CProgramSettingsGpsMode::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CProgramSettingsGpsMode::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  // The tabs are passed by reference and stay owned by m_kinds. The index pairs each with the
  // title of its own kind.
  for (std::size_t index = 0; index < m_kinds.size(); ++index)
    m_tabs.AddPage(LoadResourceString(kKindTabs[index].title), *m_kinds[index]);
  LoadControls();
}

void CProgramSettingsGpsMode::OnActivate(bool active) {
  // Leaving the page keeps what its tabs hold, so that turning between the outer tabs loses nothing.
  if (!active) std::ignore = UpdateDataWithMode(true);
  CProgramSettingsPage::OnActivate(active);
}

void CProgramSettingsGpsMode::Apply() {
  GnssCriteriaSettings& stored = GetSettings().m_gnssCriteria;
  for (const auto& tab : m_kinds) tab->Apply(stored);
  // The receiver counts the epochs that the kind now measured accepts: that of a running occupation, else topographic
  // points.
  const GnssCriteria& measured = GetCriteriaOfMode(GetGnssOccupationState().mode);
  // AnyDifferential has corrected epochs counted, and any other choice fixed ones. A receiver that
  // does not accept this is not reported.
  std::ignore =
      rtk::rtkSetEpochCountingMode(rtk::rtkGetInstrument({}), measured.measureMode == AcceptedSolutions::AnyDifferential
                                                                  ? rtk::rtkEpochCountingMode::Corrected
                                                                  : rtk::rtkEpochCountingMode::Fixed);
}

CProgramSettingsPostProcess::CProgramSettingsPostProcess()
    : CProgramSettingsPage(kPostProcessLayout), m_postProcess(GetSettings().m_postProcess) {}

void CProgramSettingsPostProcess::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kAutonomousStore, m_postProcess.rtkAutonomousStorePoint);
  DDX_TextInt(dx, kMemoryThreshold, m_postProcess.memoryThreshold);
  // Each check directly follows the exchange of its own field, because it names none. Unlike the
  // limits in the tabs, these thresholds are checked even when useThresholds is off.
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_postProcess.memoryThreshold, 0, 999999999);
  DDX_TextInt(dx, kSatelliteThreshold, m_postProcess.satelliteThreshold);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_postProcess.satelliteThreshold, 4, kMostSatellites);
  DDX_Check(dx, kUseThresholds, m_postProcess.useThresholds);
  DDX_TextDouble(dx, kHdopThreshold, m_postProcess.hdopThreshold);
  if (dx.IsSaving()) DDV_MinMaxDouble(dx, m_postProcess.hdopThreshold, 0, 12);
}

void CProgramSettingsPostProcess::OnInitDialog() {
  auto& choices = Item<CCustomComboBox>(kAutonomousStore);
  // The entries go in before the base class's OnInitDialog, so that a stored index finds its entry
  // when the controls are loaded.
  for (const TextId choice : kAutonomousChoices) choices.AddString(choice);
  CProgramSettingsPage::OnInitDialog();
}

void CProgramSettingsPostProcess::Apply() {
  // The whole group is replaced by the copy made when the page was built, including values that
  // the page does not show.
  GetSettings().m_postProcess = m_postProcess;
}

}  // namespace corvane
