#include "corvane/robotic/ui/smart_targets_row.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/robotic/ui/slant_height.h"
#include "corvane/robotic/ui/smart_target_manager.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20708};
constexpr MenuId kMenu{20708};
constexpr ControlId kIcon{652};
constexpr ControlId kManageTargets{777};
constexpr ControlId kSlantHeight{778};
constexpr int kFirstTargetCommand = 7777;
constexpr int kTargetCommands = 101;
/// More would not fit a menu on a small screen; the manager lists them all.
constexpr int kMostMenuTargets = 12;

constexpr TextId kHeightLabel{5409};
constexpr TextId kFixedHeight{5171};
constexpr TextId kNoHeightLabel{7054};
constexpr TextId kManage{3007};
constexpr TextId kManageMore{2915};
constexpr TextId kSlantCommand{1948};
constexpr TextId kSlantNote{5376};

constexpr IconId kBacksightIcon{1758};
constexpr IconId kTypeIcons[] = {IconId{20924}, IconId{20955}, IconId{20723}, IconId{20724}};

constexpr double kHeightChange = 0.001;

CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

CSmartTargetStore& Store() {
  return Setup().GetTargetStore();
}

IconId IconOfType(TargetTypes type) {
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kTypeIcons) ? kTypeIcons[index] : kTypeIcons[0];
}

bool IsGnssMode() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

}  // namespace

CCompoundSmartTargetsCtrl::CCompoundSmartTargetsCtrl() : CCompoundControl(kLayout, kMenu) {
  for (int index = 0; index < kTargetCommands; ++index)
    OnClick(ControlId{kFirstTargetCommand + index}, [this, index] { PickTarget(index); });
  OnClick(kManageTargets, [this] { OnManageTargets(); });
  OnClick(kSlantHeight, [this] { OnSlantHeight(); });
}

bool CCompoundSmartTargetsCtrl::ShowsBacksightTarget() const {
  const CurrentSetup& setup = Setup();
  return setup.HasBacksightTarget() && setup.GetBacksightTarget()->m_strName == m_strTargetName;
}

void CCompoundSmartTargetsCtrl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  DDX_Control(dx, kIcon, m_icon);
  if (IsGnssMode()) return;
  CSmartTargetStore& store = Store();
  if (dx.IsLoading()) {
    const CSmartTarget* current = store.GetCurrent();
    m_strTargetName = current ? current->m_strName : QString();
    const CSmartTarget* shown = store.FindByName(m_strTargetName);
    m_dValue = shown ? shown->m_dHeight : kUnset;
    const bool backsight = !m_bBacksightControl && ShowsBacksightTarget();
    m_icon.LoadCachedIcon(backsight ? kBacksightIcon : IconOfType(shown ? shown->m_nType : TargetTypes::Prism));
  }
  DDX_TargetHeight(dx, kRowEdit, m_dValue);
  if (dx.IsLoading()) {
    // The target may have changed by another way than this row's menu.
    ShowHeightOrText(!m_bBacksightControl && ShowsBacksightTarget());
    return;
  }
  store.SetTargetHeight(m_strTargetName, m_dValue);
  if (std::abs(ZeroIfUnset(m_dValue) - m_dLastPostedHeight) > kHeightChange) {
    // The screens that show the target refresh their rows.
    const CSmartTarget* current = store.GetCurrent();
    PostInstrumentMessage(InstrumentEvent::TargetChanged, current ? current->m_nType : TargetTypes::Unknown);
    m_dLastPostedHeight = ZeroIfUnset(m_dValue);
  }
}

void CCompoundSmartTargetsCtrl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  if (!IsGnssMode()) SetLabel(LoadResourceString(kHeightLabel));
}

void CCompoundSmartTargetsCtrl::OnDialogShown() {
  CCompoundControl::OnDialogShown();
  Layout(Setup().IsHorizontalOnlySetup() || GetSettings().m_general.operatingMode == OperatingMode::Levelling);
  TakeUpCurrentTarget();
  ShowHeightOrText(!m_bBacksightControl && ShowsBacksightTarget());
}

void CCompoundSmartTargetsCtrl::TakeUpCurrentTarget() {
  if (IsGnssMode()) return;
  CSmartTargetStore& store = Store();
  CSmartTarget* current = store.GetCurrent();
  // As a pick of it would: a target whose set-up the instrument has not taken yet, refused or never sent while the
  // instrument could not be reached, is sent now, before the screen measures to it. One that it has taken goes nowhere,
  // and nor does one of a kind that the instrument does not measure to.
  if (!current || !store.SelectTarget(current, false)) return;
  LoadControls();
}

void CCompoundSmartTargetsCtrl::PrepareMenu(Menu& menu) {
  menu.clear();
  const CSmartTargetStore& store = Store();
  const CSmartTarget* current = store.GetCurrent();
  m_strTargetName = current ? current->m_strName : QString();
  int shown = 0;
  int index = 0;
  bool offerSlant = false;
  for (const CSmartTarget* target : store.Targets()) {
    const int position = index++;
    const bool isCurrent = target == current;
    // The current target may lie beyond the entries that the menu shows; its slant height is still offered.
    offerSlant |= isCurrent && target->m_nType == TargetTypes::Prism && !InstrumentTakesSlantHeights();
    if (target->IsSecondKeyTarget() || shown == kMostMenuTargets) continue;
    ++shown;
    const ControlId command{kFirstTargetCommand + position};
    menu.AppendItem(command, target->m_strName);
    menu.CheckItem(command, isCurrent);
  }
  menu.addSeparator();
  menu.AppendItem(kManageTargets, LoadResourceString(index < kMostMenuTargets + 1 ? kManage : kManageMore));
  menu.EnableItem(kManageTargets, m_bCanManageTargets);
  // A setup without station elevations has no use for the target's vertical height.
  if (offerSlant && !(Setup().IsBacksightKnown() && Setup().IsHorizontalOnlySetup())) {
    menu.addSeparator();
    menu.AppendItem(kSlantHeight, LoadResourceString(kSlantCommand));
  }
}

void CCompoundSmartTargetsCtrl::PickTarget(int index) {
  CSmartTargetStore& store = Store();
  int position = 0;
  QString name;
  for (const CSmartTarget* target : store.Targets()) {
    if (position++ == index) name = target->m_strName;
  }
  if (name.isEmpty()) return;
  if (!store.SelectTargetByName(name, false)) {
    if (name != m_strTargetName) PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  // Loading shows the new target's height, in the field or as the backsight's fixed text.
  LoadControls();
  PostToScreen(kMsgRowCommand);
}

void CCompoundSmartTargetsCtrl::OnManageTargets() {
  CSmartTargetManagerDialog manager(JobHandle::OpenJob());
  manager.m_bBacksightControl = m_bBacksightControl;
  manager.DoModal();
  LoadControls();
}

void CCompoundSmartTargetsCtrl::OnSlantHeight() {
  if (!UpdateData()) return;
  const double slant = ZeroIfUnset(m_dValue);
  const std::optional<double> vertical = AskVerticalFromSlant(slant);
  if (!vertical) return;
  Store().SetTargetHeight(m_strTargetName, *vertical);
  // A history note; the target keeps the height that the surveyor chose.
  std::ignore = GetJobDocument()->AddNote(
      NoteType::Program, FormatResourceStringValue(kSlantNote, FormatSlantHeight(slant), FormatSlantHeight(*vertical)));
  LoadControls();
  FocusDlgItem(kRowEdit);
}

void CCompoundSmartTargetsCtrl::Layout(bool labelOnly) {
  const bool locked = Setup().m_targetsLocked;
  m_bLabelMode = !locked && labelOnly;
  const bool hideParts = locked || labelOnly;
  ShowDlgItems({kRowEdit}, !hideParts);
  ShowDlgItems({kRowMenuButton, kIcon}, !locked);
  if (locked) {
    const bool levelling = GetSettings().m_general.operatingMode == OperatingMode::Levelling;
    SetLabel(levelling ? LoadResourceString(kNoHeightLabel)
                       : LoadResourceString(kFixedHeight) + QStringLiteral(": ") + FormatDistance(m_dValue, kWithUnit));
  } else {
    // The label stands in for the field, so it ends without a colon.
    SetLabel(labelOnly ? LoadResourceString(kNoHeightLabel) : LoadResourceString(kHeightLabel));
  }
}

void CCompoundSmartTargetsCtrl::ShowHeightOrText(bool asText) {
  if (Setup().m_targetsLocked || m_bLabelMode || !GetEdit()) return;
  ShowDlgItem(kRowEdit, !asText);
  SetLabel(asText ? LoadResourceString(kFixedHeight) + QStringLiteral(": ") + FormatDistance(m_dValue, kWithUnit)
                  : LoadResourceString(kHeightLabel));
}

}  // namespace corvane
