// How CurrentSetup switches between the foresight's target, the backsight's and that of the second measure key.

#include "corvane/setup/current_setup.h"

namespace corvane {

void CurrentSetup::Initialise() {
  m_backsightTarget = m_targets.FindByName(m_targets.Load());
}

TargetTypes CurrentSetup::GetCurrentTargetType() const {
  return GetCurrentTarget() ? GetCurrentTarget()->m_nType : TargetTypes::Unknown;
}

// Without a backsight target of its own, the backsight shares the current one; the result is null
// only when neither exists.
CSmartTarget* CurrentSetup::GetBacksightTarget() const {
  return m_backsightTarget ? m_backsightTarget : GetCurrentTarget();
}

// An unknown name leaves the earlier choice in place, and only a real change is saved.
void CurrentSetup::SetBacksightTarget(const QString& name) {
  CSmartTarget* target = m_targets.FindByName(name);
  if (target && std::exchange(m_backsightTarget, target) != target) m_targets.Save();
}

void CurrentSetup::ClearBacksightTarget() {
  if (std::exchange(m_backsightTarget, nullptr)) m_targets.Save();
}

// With no backsight target set this succeeds without selecting anything. The in-use check keeps a
// second call from saving the backsight's target over the foresight's.
bool CurrentSetup::UseBacksightTarget() {
  if (!m_backsightTarget || m_backsightTargetInUse) return true;
  SaveCurrentTarget();
  m_backsightTargetInUse = m_targets.SelectTarget(m_backsightTarget, false);
  return m_backsightTargetInUse;
}

// A failed selection leaves the flag set, so a later call tries again.
bool CurrentSetup::RestoreForesightTarget() {
  if (m_backsightTargetInUse && SelectSavedTarget(false)) m_backsightTargetInUse = false;
  return !m_backsightTargetInUse;
}

// Refuses while the backsight's target is in use, because both switches share one saved target.
// Pair each call with EndSecondKeyTarget before the next, or the second key's own target and name
// get saved as the ones to return to.
bool CurrentSetup::BeginSecondKeyTarget() {
  if (m_backsightTargetInUse) return false;
  SaveCurrentTarget();
  m_savedReflectorlessName = m_targets.GetLastUsedName(TargetTypes::Reflectorless);
  m_targets.SetLastUsedName(TargetTypes::Reflectorless, CSmartTarget::kSecondKeyName);
  return m_targets.SelectTargetByName(CSmartTarget::kSecondKeyName, true);
}

bool CurrentSetup::EndSecondKeyTarget() {
  if (m_backsightTargetInUse) return false;
  m_targets.SetLastUsedName(TargetTypes::Reflectorless, m_savedReflectorlessName);
  return SelectSavedTarget(true);
}

// The type is saved beside the pointer so that SelectSavedTarget still has something to select by
// after ForgetTarget has dropped the pointer.
void CurrentSetup::SaveCurrentTarget() {
  m_savedTarget = GetCurrentTarget();
  m_savedTargetType = m_savedTarget ? m_savedTarget->m_nType : TargetTypes::Prism;
}

bool CurrentSetup::SelectSavedTarget(bool force) {
  return m_savedTarget ? m_targets.SelectTarget(m_savedTarget, force) : m_targets.SelectTargetOfType(m_savedTargetType);
}

void CurrentSetup::ForgetTarget(const CSmartTarget& target) {
  if (m_backsightTarget == &target) m_backsightTarget = nullptr;
  if (m_savedTarget == &target) m_savedTarget = nullptr;
}

// Scopes may nest: m_wasInUse is read before the switch, so an inner scope leaves the target alone
// and the outermost one restores it.
BacksightTargetScope::BacksightTargetScope(CurrentSetup& setup)
    : m_setup(setup), m_wasInUse(setup.IsBacksightTargetInUse()) {
  m_setup.UseBacksightTarget();
}

BacksightTargetScope::~BacksightTargetScope() {
  if (!m_wasInUse) m_setup.RestoreForesightTarget();
}

}  // namespace corvane
