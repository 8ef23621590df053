// How CSmartTargetStore and the active instrument are kept in step.

#include "corvane/setup/smart_target_store.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

// Sent in place of the identifier when the target does not use one; the instrument is still
// called, not passed over.
constexpr int kNoTargetId = -1;

bool IsManualInstrumentActive() {
  const CInstHeader* header = iGetInstrumentHeader();
  return header && header->GetInstBrand() == brand::kManual;
}

// Each of these succeeds for an instrument that does not know the setting.

bool SendTargetId(InstrumentHandle instrument, const CSmartTarget& target) {
  if (!iGetCaps(instrument, InstCaps::TargetIds)) return true;
  return iSetTargetID(instrument, target.m_bUseTargetId ? target.m_nTargetId : kNoTargetId);
}

bool SendPrismSettings(InstrumentHandle instrument, const CSmartTarget& target) {
  // A refusal here ends the sequence, and the prism type is not sent.
  if (iGetCaps(instrument, InstCaps::RemoteTarget) && !iSetUsingRMT(instrument, target.m_bRemoteTarget)) return false;
  return !iGetCaps(instrument, InstCaps::PrismKinds) || iSetPrismType(instrument, target.m_nPrismType);
}

bool SendSplitVision(InstrumentHandle instrument, const CSmartTarget& target) {
  // Other target types count as a success without a call.
  if (!iGetCaps(instrument, InstCaps::SplitVision) || target.m_nType != TargetTypes::Prism) return true;
  return iSetSplitVision(instrument, target.m_bUseTargetId && target.m_bAlwaysUseId, target.m_nPrismType);
}

bool SendAllSettings(InstrumentHandle instrument, const CSmartTarget& target) {
  const bool typeAccepted = iSetEdmType(instrument, target.m_nType);
  const bool usesId = target.m_bUseTargetId && iGetCaps(instrument, InstCaps::TargetIds);
  // Called with false as well, and ahead of the early return, so that a check switched on for an
  // earlier target does not stay on.
  iSetMorwickAlwaysCheckTargetID(usesId && target.m_bAlwaysUseId);
  // An identifier goes out even after a refusal, so that the instrument never locks on to somebody else's target.
  if (!typeAccepted && !usesId) return false;
  // SendTargetId has to come before typeAccepted: the chain stops at the first false, and the
  // other order would hold the identifier back after a refused type.
  return SendTargetId(instrument, target) && typeAccepted && SendPrismSettings(instrument, target) &&
         SendSplitVision(instrument, target);
}

}  // namespace

bool CSmartTargetStore::ApplyTarget(CSmartTarget& target) {
  if (!iGetInstrumentHeader() || !CheckTargetTypeSupported(target.m_nType)) return false;

  const CWaitCursor waitCursor;
  const InstrumentHandle instrument = iGetInstrument();
  // Nothing may return between this call and its counterpart below, or the shot would not be
  // resumed.
  iPauseResumeAsyncShot(instrument, false);
  // The settings go to a manual instrument too; only their refusal is overlooked.
  const bool accepted = SendAllSettings(instrument, target) || IsManualInstrumentActive();
  iPauseResumeAsyncShot(instrument, true);

  if (accepted) target.m_bApplyPending = false;
  // A refused prism target still counts as applied for the caller, but m_bApplyPending is left as
  // it was, so a pending setup stays pending.
  return accepted || target.m_nType == TargetTypes::Prism;
}

bool CSmartTargetStore::SyncWithInstrument() {
  if (IsManualInstrumentActive()) return false;
  if (!m_pCurrent || !CheckTargetTypeSupported(m_pCurrent->m_nType)) SelectTargetOfType(TargetTypes::Prism);

  const InstrumentHandle instrument = iGetInstrument();
  const std::optional<TargetTypes> type = iGetEdmType(instrument);
  if (!type || !m_pCurrent) return false;
  // The instrument's type wins: if it reports Reflectorless while a prism target is current, a
  // reflectorless target is selected. Unknown leaves the current target in place.
  if (*type != TargetTypes::Unknown && *type != m_pCurrent->m_nType) SelectTargetOfType(*type);
  return SendTargetId(instrument, *m_pCurrent) && SendPrismSettings(instrument, *m_pCurrent);
}

}  // namespace corvane
