/*
 * Decides what an import does with a point whose name is taken, asking through a callback and
 * reusing the replies. Points that the job uses have an answer and a base name of their own, apart
 * from those of the other points.
 */
#include "corvane/exchange/existing_points.h"

#include "corvane/editors/point_uses.h"

namespace corvane {

bool IsPointReferenced(const CPointRecord& point) {
  constexpr PointUses kReferencingUses = PointUse::OccupiedStation | PointUse::Backsight | PointUse::ControlLayer |
                                         PointUse::GnssBase | PointUse::CalibrationHorizontal |
                                         PointUse::CalibrationVertical | PointUse::CalibrationPoint;
  // One of these uses is enough.
  return (GetPointDisplayFlags(point) & kReferencingUses) != PointUses();
}

ExistingPointAnswer ExistingPointAnswers::Decide(const CPointRecord& existing, QString& base, QString& savedBase) {
  if (IsPointReferenced(existing)) return DecideReferenced(existing, base);
  // Until a reply is given for all, the stored answer is not reused and each point is asked about.
  if (!m_askExisting) return m_existingAnswer;
  const ExistingPointReply reply = m_ask(existing, /*isReferenced=*/false, base);
  m_existingAnswer = reply.answer;
  if (reply.forAll) m_askExisting = false;
  if (!reply.name.isEmpty()) base = savedBase = reply.name;
  return reply.answer;
}

ExistingPointAnswer ExistingPointAnswers::DecideReferenced(const CPointRecord& existing, QString& base) {
  // An overwrite for all does not carry over: a point that the job uses is then still asked about.
  const bool coveredByAll = !m_askExisting && (m_existingAnswer == ExistingPointAnswer::Skip ||
                                               m_existingAnswer == ExistingPointAnswer::Rename);
  if (!m_referencedAnswer) {
    if (coveredByAll) {
      m_referencedAnswer = m_existingAnswer;
    } else {
      const ExistingPointReply reply = m_ask(existing, /*isReferenced=*/true, base);
      // Such a point is never overwritten.
      m_referencedAnswer = reply.answer == ExistingPointAnswer::Overwrite ? ExistingPointAnswer::Skip : reply.answer;
      m_referencedBase = reply.name;
    }
  }
  // Put back for each such point, as the caller may pass another base; savedBase stays untouched.
  if (!m_referencedBase.isEmpty()) base = m_referencedBase;
  return *m_referencedAnswer;
}

}  // namespace corvane
