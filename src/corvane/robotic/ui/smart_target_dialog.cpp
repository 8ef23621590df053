#include "corvane/robotic/ui/smart_target_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/robotic/ui/slant_height.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20710};
constexpr ControlId kVerticalOffset{669};
constexpr ControlId kIdAlways{1144};
constexpr ControlId kIdOnce{1156};
constexpr ControlId kName{2955};
constexpr ControlId kHeight{2956};
constexpr ControlId kPrismConstant{2957};
constexpr ControlId kType{2961};
constexpr ControlId kUseTargetId{2962};
constexpr ControlId kTargetId{2963};
constexpr ControlId kPrismKind{2964};
constexpr ControlId kUseVerticalOffset{2976};
constexpr ControlId kRemoteTarget{2995};
constexpr ControlId kPrismKindLabel{3237};
constexpr ControlId kPrismKindPicture{3238};
constexpr ControlId kHeightMenu{473};
constexpr ControlId kSlantHeight{778};

constexpr TextId kNewTargetName{5555};
constexpr TextId kBadName{7237};
constexpr TextId kNameTaken{3736};
constexpr TextId kNoTargetId{5407};
constexpr TextId kRefusedById{5327};
constexpr TextId kRefused{3133};
constexpr TextId kIdForRemoteTarget{5554};
constexpr TextId kIdFor360Prism{5225};
constexpr TextId kIdForTrackingPrism{5517};
constexpr TextId kCustomKind{4735};
constexpr TextId k360Kind{4733};
constexpr TextId kOwn360Kind{7238};
constexpr TextId kTrackingKind{4734};
constexpr TextId kSlantCommand{1948};

// The pictures of the prism kinds.
constexpr IconId k360Picture{20723};
constexpr IconId kOwn360Picture{20719};
constexpr IconId kTrackingPicture{20721};
constexpr IconId kTrackingWithIdPicture{20722};
constexpr TextId kSlantNote{5377};

constexpr int kNameLength = 32;
constexpr double kLargestConstant = 1000;
constexpr int kTargetIdCount = 9;
constexpr int kNewTargetId = 4;
/// The constants of the prism kinds that correct their own geometry, in millimetres.
constexpr double k360Constant = 2;
constexpr double kTrackingConstant = 10;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

bool IsValidTargetName(const QString& name) {
  return !name.contains(u'[') && !name.contains(u']') && !name.contains(u'\r') && !name.contains(u'\n');
}

}  // namespace

CSmartTargetDialog::CSmartTargetDialog(const JobHandle& job, CSmartTarget* target)
    : CDialogCE(kLayout),
      m_job(job),
      m_target(target),
      m_values(target ? *target : CSmartTarget(LoadResourceString(kNewTargetName), TargetTypes::Prism)) {
  ShowOkCancelButtons();
  if (!target) m_values.m_nTargetId = kNewTargetId;
  OnSelect(kType, [this] { OnTypeChanged(); });
  OnSelect(kPrismKind, [this] { OnPrismKindChanged(); });
  OnClick(kUseTargetId, [this] { OnUseTargetIdClicked(); });
  OnClick(kUseVerticalOffset, [this] {
    if (!UpdateData()) return;
    EnableDlgItem(kVerticalOffset, m_values.m_bUseVerticalOffset);
  });
  OnClick(kSlantHeight, [this] { OnSlantHeight(); });
}

void CSmartTargetDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kHeightMenu, m_heightMenu);
  DDX_Text(dx, kName, m_values.m_strName);
  if (dx.IsSaving()) {
    DDV_MaxChars(dx, m_values.m_strName, kNameLength);
    if (!IsValidTargetName(m_values.m_strName)) {
      PlayFeedbackSound(FeedbackSound::Error);
      FailDataExchange(dx, kBadName);
    }
  }
  // A prism hung below the mark has a negative height.
  DDX_TargetHeight(dx, kHeight, m_values.m_dHeight);
  DDX_Check(dx, kUseVerticalOffset, m_values.m_bUseVerticalOffset);
  // The offset under a box taken off keeps what the surveyor typed, for when the box is ticked again.
  if (m_values.m_bUseVerticalOffset) ExchangeVerticalOffset(dx);
  DDX_Millimetres(dx, kPrismConstant, m_values.m_dPrismConstant);
  if (dx.IsSaving()) DDV_MinMaxValue(dx, m_values.m_dPrismConstant, -kLargestConstant, kLargestConstant);
  DDX_Choice(dx, kType, m_values.m_nType);
  DDX_Choice(dx, kPrismKind, m_values.m_nPrismType);
  DDX_Check(dx, kUseTargetId, m_values.m_bUseTargetId);
  if (m_values.m_bUseTargetId || dx.IsLoading()) DDX_ComboIndex(dx, kTargetId, m_values.m_nTargetId);
  DDX_Check(dx, kRemoteTarget, m_values.m_bRemoteTarget);
  int always = m_values.m_bAlwaysUseId ? 1 : 0;
  DDX_Radio(dx, kIdOnce, always);
  m_values.m_bAlwaysUseId = always == 1;
}

void CSmartTargetDialog::ExchangeVerticalOffset(CDataExchange& dx) {
  DDX_SignedDistance(dx, kVerticalOffset, m_values.m_dVerticalOffset);
  if (dx.IsSaving()) DDV_HeightRange(dx, m_values.m_dVerticalOffset);
}

void CSmartTargetDialog::OnInitDialog() {
  if (m_target && m_target->m_bReadOnly) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  auto& kinds = Item<CCustomComboBox>(kPrismKind);
  kinds.AddStringWithData(kCustomKind, static_cast<int>(PrismTypes::Custom));
  // The instruments that take slant heights are the maker's own, whose 360° prism has a name of its own.
  kinds.AddStringWithData(
      FormatResourceStringValue(InstrumentTakesSlantHeights() ? kOwn360Kind : k360Kind, QStringLiteral("°")),
      static_cast<int>(PrismTypes::Prism360));
  if (Can(InstCaps::SecondPrismKind))
    kinds.AddStringWithData(kTrackingKind, static_cast<int>(PrismTypes::Tracking));
  else if (m_values.m_nPrismType == PrismTypes::Tracking)
    m_values.m_nPrismType = PrismTypes::Custom;
  auto& ids = Item<CCustomComboBox>(kTargetId);
  for (int id = 0; id < kTargetIdCount; ++id) ids.AddString(Format("%i", id));
  CDialogCE::OnInitDialog();
  if (InstrumentTakesSlantHeights()) {
    ShowDlgItem(kHeightMenu, false);
  } else {
    auto menu = std::make_unique<Menu>();
    menu->AppendItem(kSlantHeight, LoadResourceString(kSlantCommand));
    m_heightMenu.SetMenu(std::move(menu));
  }
  EnableDlgItem(kType, !m_target);
  if (Can(InstCaps::RemoteTarget)) SetDlgItemText(kUseTargetId, kIdForRemoteTarget);
  // Sets measured to a target know it by name, so it keeps its name while any run holds sets.
  const bool noSetsRun = iGetRepStatus() == InstRepetition::None;
  if (m_target) EnableDlgItem(kName, noSetsRun && !CRadialSideshots::IsAnyRunOpen());
  // While sets are measured, or a page of an angle-set run is open, the targets they use stay as they are.
  m_held = m_target && !(noSetsRun && SmartTargetEditingFlag());
  ArrangeControls();
  LoadControls();
  // The target's offset is shown also under a box that is off.
  CDataExchange show(*this, false);
  ExchangeVerticalOffset(show);
  EnableDlgItem(kVerticalOffset, m_values.m_bUseVerticalOffset);
  if (m_held) HoldValues();
}

void CSmartTargetDialog::HoldValues() {
  EnableDlgItems({kName, kHeight, kHeightMenu, kVerticalOffset, kUseVerticalOffset, kPrismConstant, kType, kPrismKind,
                  kUseTargetId, kTargetId, kIdOnce, kIdAlways, kRemoteTarget},
                 false);
}

void CSmartTargetDialog::OnSlantHeight() {
  if (!UpdateData()) return;
  const double slant = ZeroIfUnset(m_values.m_dHeight);
  const std::optional<double> vertical = AskVerticalFromSlant(slant);
  if (!vertical) return;
  m_values.m_dHeight = *vertical;
  // A history note; the target keeps the height that the surveyor chose.
  std::ignore = m_job.Document().AddNote(
      NoteType::Program, FormatResourceStringValue(kSlantNote, m_values.m_strName, FormatSlantHeight(slant),
                                                   FormatSlantHeight(*vertical)));
  LoadControls();
  FocusDlgItem(kHeight);
}

CSmartTargetStore& CSmartTargetDialog::Store() const {
  return m_job.Setup().GetTargetStore();
}

void CSmartTargetDialog::ArrangeControls() {
  const bool isPrism = m_values.m_nType == TargetTypes::Prism;
  const bool kinds = isPrism && Can(InstCaps::PrismKinds);
  const bool ids = isPrism && Can(InstCaps::TargetIds);
  const PrismTypes kind = kinds ? m_values.m_nPrismType : PrismTypes::Custom;
  ShowDlgItems({kPrismKind, kPrismKindLabel}, kinds);
  ShowDlgItem(kPrismKindPicture, kinds && kind != PrismTypes::Custom);
  if (kind == PrismTypes::Prism360) {
    Item<platform::StaticIcon>(kPrismKindPicture).SetIcon(InstrumentTakesSlantHeights() ? kOwn360Picture : k360Picture);
  } else if (kind == PrismTypes::Tracking) {
    Item<platform::StaticIcon>(kPrismKindPicture)
        .SetIcon(m_values.m_bUseTargetId ? kTrackingWithIdPicture : kTrackingPicture);
  }
  ShowDlgItem(kRemoteTarget, isPrism && Can(InstCaps::RemoteTarget));
  ShowDlgItems({kUseTargetId, kTargetId}, ids && (!kinds || kind != PrismTypes::Custom));
  const bool radios = kinds && kind == PrismTypes::Prism360 && Can(InstCaps::SplitVision);
  ShowDlgItems({kIdOnce, kIdAlways}, radios);
  EnableDlgItems({kIdOnce, kIdAlways}, radios && m_values.m_bUseTargetId && !Can(InstCaps::KeyedIn));
  EnableDlgItem(kTargetId, m_values.m_bUseTargetId);
  EnableDlgItem(kPrismConstant, kind == PrismTypes::Custom);
  if (!Can(InstCaps::RemoteTarget) && ids && kind == PrismTypes::Prism360) SetDlgItemText(kUseTargetId, kIdFor360Prism);
  if (!Can(InstCaps::RemoteTarget) && ids && kind == PrismTypes::Tracking)
    SetDlgItemText(kUseTargetId, kIdForTrackingPrism);
}

void CSmartTargetDialog::OnTypeChanged() {
  UpdateDataWithMode(false);
  // The type chosen counts, even where a field before it holds what is not yet a value.
  CDataExchange read(*this, true);
  DDX_Choice(read, kType, m_values.m_nType);
  if (!CheckTargetTypeSupported(m_values.m_nType)) {
    // Only the type goes back: a field that the read above did not reach keeps what the surveyor typed or chose.
    m_values.m_nType = TargetTypes::Prism;
    CDataExchange show(*this, false);
    DDX_Choice(show, kType, m_values.m_nType);
  }
  // Only after a refusal has put the prism back, so that its box can be ticked again.
  EnableDlgItem(kRemoteTarget, m_values.m_nType == TargetTypes::Prism);
  ArrangeControls();
}

void CSmartTargetDialog::OnPrismKindChanged() {
  if (!Can(InstCaps::PrismKinds)) return;
  // Only the kind and the constant that goes with it change: the other fields keep what the surveyor typed.
  CDataExchange read(*this, true);
  DDX_Choice(read, kPrismKind, m_values.m_nPrismType);
  switch (m_values.m_nPrismType) {
    case PrismTypes::Custom:
      m_values.m_dPrismConstant = 0;
      break;
    case PrismTypes::Prism360:
      m_values.m_dPrismConstant = k360Constant;
      break;
    case PrismTypes::Tracking:
      m_values.m_dPrismConstant = kTrackingConstant;
      break;
  }
  CDataExchange show(*this, false);
  DDX_Millimetres(show, kPrismConstant, m_values.m_dPrismConstant);
  ArrangeControls();
}

void CSmartTargetDialog::OnUseTargetIdClicked() {
  // The identifier chosen while the box was on is the one shown when it is ticked again.
  CDataExchange read(*this, true);
  if (m_values.m_bUseTargetId) DDX_ComboIndex(read, kTargetId, m_values.m_nTargetId);
  DDX_Check(read, kUseTargetId, m_values.m_bUseTargetId);
  CDataExchange show(*this, false);
  DDX_ComboIndex(show, kTargetId, m_values.m_nTargetId);
  ArrangeControls();
}

bool CSmartTargetDialog::RefuseTakenName() {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kNameTaken, MessageStyle::Error);
  FocusDlgItem(kName);
  return false;
}

bool CSmartTargetDialog::StoreEditedTarget() {
  CSmartTargetStore& store = Store();
  const QString oldName = m_target->m_strName;
  const bool renamed = oldName != m_values.m_strName;
  // The lookup ignores case, so a target cannot be renamed to another spelling of its own name either.
  if (renamed && store.NameExists(m_values.m_strName)) return RefuseTakenName();

  CSmartTarget edited = m_values;
  edited.m_bApplyPending = true;
  edited.m_bReadOnly = false;
  edited.m_recordId = {};
  if (m_target == store.GetCurrent()) {
    if (!m_target->IsSecondKeyTarget()) store.SetLastUsedName(m_target->m_nType, oldName);
    const bool restrictedId = edited.m_nTargetId != 0 && edited.m_nTargetId % 2 != 0;
    if (Can(InstCaps::RemoteTarget) && Can(InstCaps::TargetIds) && edited.m_bUseTargetId &&
        (restrictedId || edited.m_nTargetId > 6)) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kRefusedById);
      return false;
    }
    const CSmartTarget kept = *m_target;
    *m_target = edited;
    if (!store.SelectTarget(m_target, true)) {
      *m_target = kept;
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kRefused);
      return false;
    }
  } else {
    *m_target = edited;
  }
  if (renamed) [[maybe_unused]]
    const bool deleted = CSmartTargetStore::DeleteTargetSection(oldName);
  return true;
}

void CSmartTargetDialog::OnOK() {
  if (m_held) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  if (!UpdateData()) return;
  if (m_values.m_bUseTargetId && m_values.m_nTargetId < 0) {
    MessageBoxById(kNoTargetId);
    return;
  }
  if (m_values.m_nType != TargetTypes::Prism) m_values.m_nPrismType = PrismTypes::Custom;
  if (!m_target) {
    if (Store().NameExists(m_values.m_strName)) {
      [[maybe_unused]] const bool refused = RefuseTakenName();
      return;
    }
    CSmartTarget added = m_values;
    added.m_bReadOnly = false;
    Store().AddTarget(std::move(added));
  } else if (!StoreEditedTarget()) {
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
