#include "corvane/setup/smart_target_store.h"

#include <algorithm>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/messages.h"

namespace corvane {
namespace {

constexpr TextId kLastOfItsType{1380};

TextId DefaultNameOf(TargetTypes type) {
  switch (type) {
    case TargetTypes::Reflectorless:
      return TextId{2873};
    case TargetTypes::LongRangePrism:
      return TextId{3335};
    case TargetTypes::LongRangeReflectorless:
      return TextId{3735};
    default:
      return TextId{2849};
  }
}

/// Whether the instrument has yet to take this target's set-up. One of a kind that it does not measure to has nothing
/// to send: the surveyor was told so when the instrument was taken up, and is not told again by every screen that takes
/// the target as it stands.
bool IsOwedToInstrument(const CSmartTarget& target) {
  return target.m_bApplyPending && IsTargetTypeSupported(target.m_nType);
}

auto ListedAs(TargetTypes type) {
  return [type](const auto& target) { return target->m_nType == type && !target->IsSecondKeyTarget(); };
}

}  // namespace

CSmartTargetStore::~CSmartTargetStore() {
  if (m_loaded) Save();
}

CSmartTarget* CSmartTargetStore::FindByName(const QString& name) const {
  const auto found = std::ranges::find_if(
      m_targets, [&](const auto& target) { return target->m_strName.compare(name, Qt::CaseInsensitive) == 0; });
  return found == m_targets.end() ? nullptr : found->get();
}

CSmartTarget* CSmartTargetStore::FirstOfType(TargetTypes type) const {
  const auto found = std::ranges::find_if(m_targets, ListedAs(type));
  return found == m_targets.end() ? nullptr : found->get();
}

CSmartTarget& CSmartTargetStore::FirstOrNewOfType(TargetTypes type) {
  if (CSmartTarget* first = FirstOfType(type)) return *first;
  // A target of another type may bear the default name already; under the same name the new one would share its section
  // of the file and overwrite that target's height and constant at the next save.
  return AddTarget({FreeName(LoadResourceString(DefaultNameOf(type))), type});
}

QString CSmartTargetStore::FreeName(const QString& name) const {
  if (!NameExists(name)) return name;
  for (int number = 2;; ++number) {
    const QString suffix = ' ' + QString::number(number);
    const QString numbered = name.left(CSmartTarget::kMaxNameLength - suffix.size()) + suffix;
    if (!NameExists(numbered)) return numbered;
  }
}

CSmartTarget& CSmartTargetStore::AddTarget(CSmartTarget target) {
  return *m_targets.emplace_back(std::make_unique<CSmartTarget>(std::move(target)));
}

void CSmartTargetStore::SortByName() {
  std::ranges::sort(m_targets, {}, &CSmartTarget::m_strName);
}

bool CSmartTargetStore::RemoveTarget(const CSmartTarget& target) {
  const auto position = std::ranges::find(m_targets, &target, [](const auto& member) { return member.get(); });
  if (position == m_targets.end()) return false;

  const bool typeIsNeeded = target.m_nType == TargetTypes::Prism || target.m_nType == TargetTypes::Reflectorless;
  if (typeIsNeeded && std::ranges::count_if(m_targets, ListedAs(target.m_nType)) <= 1) {
    MessageBoxById(kLastOfItsType);
    return false;
  }

  DeleteTargetSection(target.m_strName);
  if (m_pCurrent == &target) m_pCurrent = nullptr;
  if (m_owner.forgetTarget) m_owner.forgetTarget(target);
  m_targets.erase(position);
  return true;
}

void CSmartTargetStore::SetTargetHeight(const QString& name, double height) {
  CSmartTarget* target = FindByName(name);
  if (!target || target->m_bReadOnly || target->m_dHeight == height) return;
  target->m_dHeight = height;
  // The height must outlive a program that is ended without closing, or the next run reduces shots with the old one.
  if (m_loaded) Save();
}

void CSmartTargetStore::ClearRecordIds() {
  for (const auto& target : m_targets) target->m_recordId = {};
}

QString CSmartTargetStore::GetLastUsedName(TargetTypes type) const {
  const auto found = m_lastUsedNames.find(type);
  return found == m_lastUsedNames.end() ? QString() : found->second;
}

bool CSmartTargetStore::SelectTarget(CSmartTarget* target, bool force) {
  // The current target is taken as it stands, unless the instrument refused its set-up: picked again, it is sent again,
  // or the instrument would go on measuring to the target it had.
  if (target && target == m_pCurrent && !force && !IsOwedToInstrument(*target)) return true;
  if (!target) target = m_pCurrent;
  if (!target || !target->IsValid()) return false;

  if (target->m_bApplyPending) {
    if (!ApplyTarget(*target)) return false;
    PostInstrumentMessage(InstrumentEvent::TargetChanged, target->m_nType);
  }
  if (m_pCurrent) {
    // A target that stays current keeps the set-up it has: marked, every later pick of it would send it all again.
    if (m_pCurrent != target) m_pCurrent->m_bApplyPending = true;
    if (!m_pCurrent->IsSecondKeyTarget()) SetLastUsedName(m_pCurrent->m_nType, m_pCurrent->m_strName);
  }
  m_pCurrent = target;
  return true;
}

bool CSmartTargetStore::SelectTargetOfType(TargetTypes type) {
  // The remembered target may have been renamed, removed or given another type since.
  CSmartTarget* lastUsed = FindByName(GetLastUsedName(type));
  if (lastUsed && lastUsed->m_nType == type && SelectTarget(lastUsed, false)) return true;

  CSmartTarget& first = FirstOrNewOfType(type);
  return &first != lastUsed && SelectTarget(&first, false);
}

void CSmartTargetStore::ReturnToPrismTarget() {
  if (!m_pCurrent) return;
  if (m_pCurrent->m_nType != TargetTypes::Reflectorless && m_pCurrent->m_nType != TargetTypes::LongRangePrism) return;
  if (CSmartTarget* prism = FindByName(GetLastUsedName(TargetTypes::Prism))) m_pCurrent = prism;
}

bool& SmartTargetEditingFlag() {
  static bool editable = true;
  return editable;
}

}  // namespace corvane
