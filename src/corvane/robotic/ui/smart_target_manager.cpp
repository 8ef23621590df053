#include "corvane/robotic/ui/smart_target_manager.h"

#include <algorithm>

#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/robotic/ui/smart_target_dialog.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20712};
constexpr ControlId kTargets{1127};
constexpr ControlId kEdit{2954};
constexpr ControlId kUse{2955};
constexpr ControlId kNew{2956};
constexpr ControlId kDelete{2957};
constexpr ControlId kSort{2958};

constexpr TextId kNameHeading{1445};
constexpr TextId kTypeHeading{4648};
constexpr TextId kHeightHeading{5171};
constexpr TextId kOffsetHeading{5556};
constexpr TextId kConstantHeading{5294};
constexpr TextId kIdHeading{5436};
constexpr TextId kBacksightTargetNotEditable{7175};
constexpr TextId kBacksightTargetNotRemovable{7176};
constexpr TextId kDeleteTarget{5408};
constexpr TextId kListedPrism{2270};
constexpr TextId kUnknownType{3585};
constexpr TextId kTargetsNotSaved{9861};

constexpr IconId kUnusedIcon{15079};
constexpr IconId kCurrentIcon{1789};
constexpr IconId kUsedIcon{212};
constexpr int kConstantDecimals = 1;

QString NoValue() {
  return QStringLiteral("---");
}

/// The list names a prism plainly as a target, and says so of a type that a newer program wrote into the file.
QString ListedTypeText(TargetTypes type) {
  switch (type) {
    case TargetTypes::Prism:
      return LoadResourceString(kListedPrism);
    case TargetTypes::Reflectorless:
    case TargetTypes::LongRangePrism:
    case TargetTypes::LongRangeReflectorless:
      return GetTargetTypeText(type);
    default:
      return LoadResourceString(kUnknownType);
  }
}

}  // namespace

CSmartTargetManagerDialog::CSmartTargetManagerDialog(const JobHandle& job) : CDialogCE(kLayout), m_job(job) {
  ShowCloseButton();
  OnClick(kNew, [this] { OnNew(); });
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kUse, [this] { OnUse(); });
  OnClick(kSort, [this] { OnSort(); });
  OnClick(kDelete, [this] { OnDelete(); });
  OnNotify(kTargets, Notification::DoubleClick, [this] { OnEdit(); });
}

CSmartTargetManagerDialog::~CSmartTargetManagerDialog() {
  // Closed by the program rather than by the surveyor, as when it ends: the targets are written without a word.
  std::ignore = SaveTargets();
}

void CSmartTargetManagerDialog::OnCancel() {
  // A target made or changed here that the file does not take serves only this run: without a word it would be gone
  // at the next start, and the shots to it reduced with the target that the file still holds.
  if (!SaveTargets())
    MessageBoxTextType(FormatResourceStringValue(kTargetsNotSaved, CSmartTargetStore::FileName()), MessageStyle::Error);
  CDialogCE::OnCancel();
}

bool CSmartTargetManagerDialog::SaveTargets() {
  if (std::exchange(m_saved, true)) return true;
  return Store().Save();
}

CSmartTargetStore& CSmartTargetManagerDialog::Store() const {
  return m_job.Setup().GetTargetStore();
}

void CSmartTargetManagerDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kTargets, m_list);
}

void CSmartTargetManagerDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // A measurement holds its target.
  if (m_job.Setup().m_targetsLocked) {
    EndDialog(DialogResult::Ok);
    return;
  }
  // A target that is not current shows no picture, so that the current one stands out.
  for (const IconId icon : {kUnusedIcon, kCurrentIcon, kUsedIcon}) m_list.AddIcon(icon);
  FillList();
}

bool CSmartTargetManagerDialog::PreTranslateMessage(const KeyEvent& key) {
  // Enter neither edits nor closes: the list is for looking at.
  if (key.down && key.key == VirtualKey::Enter) return true;
  return CDialogCE::PreTranslateMessage(key);
}

bool CSmartTargetManagerDialog::CanCloseAll(bool opening) {
  // A screen that was over the list may have changed the targets or the instrument that it shows them for.
  if (!opening && IsWindow()) FillList();
  return CDialogCE::CanCloseAll(opening);
}

bool CSmartTargetManagerDialog::IsBacksightTargetInForce(const CSmartTarget& target) const {
  const CurrentSetup& setup = m_job.Setup();
  return setup.HasBacksightTarget() && setup.GetBacksightTarget()->m_strName == target.m_strName;
}

void CSmartTargetManagerDialog::FillList() {
  CSmartTargetStore& store = Store();
  const bool withIds = iGetCaps(iGetInstrument(), InstCaps::TargetIds) != 0;
  m_list.DeleteAllItems();
  m_list.DeleteAllColumns();
  for (const TextId heading : {kNameHeading, kTypeHeading, kHeightHeading, kOffsetHeading, kConstantHeading})
    m_list.AddColumn(LoadResourceString(heading));
  if (withIds) m_list.AddColumn(LoadResourceString(kIdHeading));

  int currentRow = -1;
  QStringList names;
  for (const CSmartTarget* target : store.Targets()) {
    if (target->IsSecondKeyTarget()) continue;
    QStringList cells{target->m_strName, ListedTypeText(target->m_nType), FormatDistance(target->m_dHeight, kWithUnit),
                      target->m_bUseVerticalOffset ? FormatDistance(target->m_dVerticalOffset, kWithUnit) : NoValue(),
                      FormatNumber(target->m_dPrismConstant, kConstantDecimals)};
    if (withIds) cells << (target->UsesTargetId() ? Format("%i", target->GetTargetId()) : NoValue());
    const bool isCurrent = target == store.GetCurrent();
    const int row = m_list.AddRow(cells, {}, isCurrent ? 1 : -1);
    names << target->m_strName;
    if (isCurrent) currentRow = row;
  }
  if (currentRow < 0) {
    // No row is the current target: the instrument is set up for it again, or for a prism, whose row is shown.
    if (!store.SelectTarget(nullptr, true)) [[maybe_unused]]
      const bool selected = store.SelectTargetOfType(TargetTypes::Prism);
    if (const CSmartTarget* current = store.GetCurrent()) {
      const auto named = std::ranges::find_if(
          names, [&](const QString& name) { return name.compare(current->m_strName, Qt::CaseInsensitive) == 0; });
      if (named != names.end()) currentRow = static_cast<int>(named - names.begin());
    }
  }
  if (currentRow >= 0) {
    m_list.SelectItem(currentRow);
    m_list.EnsureVisible(currentRow);
  }
  m_list.AutoSizeColumns();
}

CSmartTarget* CSmartTargetManagerDialog::SelectedTarget() const {
  const int row = m_list.GetSelectedItem();
  if (row < 0) return Store().GetCurrent();
  return Store().FindByName(m_list.GetItemText(row, 0));
}

void CSmartTargetManagerDialog::OnNew() {
  CSmartTargetDialog dialog(m_job, nullptr);
  if (dialog.DoModal() == DialogResult::Ok) FillList();
}

void CSmartTargetManagerDialog::OnEdit() {
  CSmartTarget* target = SelectedTarget();
  if (!target) return;
  if (!m_bBacksightControl && IsBacksightTargetInForce(*target)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kBacksightTargetNotEditable, MessageStyle::Warning);
    return;
  }
  CSmartTargetDialog dialog(m_job, target);
  if (dialog.DoModal() == DialogResult::Ok) FillList();
}

void CSmartTargetManagerDialog::OnUse() {
  const CSmartTarget* target = SelectedTarget();
  if (target) [[maybe_unused]]
    const bool selected = Store().SelectTargetByName(target->m_strName, false);
  FillList();
}

void CSmartTargetManagerDialog::OnSort() {
  Store().SortByName();
  FillList();
}

void CSmartTargetManagerDialog::OnDelete() {
  CSmartTargetStore& store = Store();
  const int row = m_list.GetSelectedItem();
  if (row < 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  const QString name = m_list.GetItemText(row, 0);
  if (MessageBoxTextType(FormatResourceStringValue(kDeleteTarget, name), MessageStyle::YesNo) != DialogResult::Yes)
    return;
  CSmartTarget* target = store.FindByName(name);
  if (!target) return;
  if (IsBacksightTargetInForce(*target)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kBacksightTargetNotRemovable, MessageStyle::Warning);
    return;
  }
  const TargetTypes type = target->m_nType;
  const bool wasCurrent = target == store.GetCurrent();
  if (store.RemoveTarget(*target)) {
    if (wasCurrent) [[maybe_unused]]
      const bool selected = store.SelectTargetOfType(type);
    if (store.GetLastUsedName(type).compare(name, Qt::CaseInsensitive) == 0) store.SetLastUsedName(type, {});
  }
  FillList();
}

}  // namespace corvane
