/*
 * Keeps the shown results in one list per process, built on the first call of GetPastResults.
 */
#include "corvane/routines/past_results.h"

namespace corvane {
namespace {

constexpr size_t kMaxResults = 50;

}  // namespace

void CPastResults::Add(const QString& label, const QString& value, const QString& unit) {
  m_results.push_back({label, value, unit});
  // The 51st result pushes out the first.
  if (m_results.size() > kMaxResults) m_results.pop_front();
}

CPastResults& GetPastResults() {
  static CPastResults results;
  return results;
}

}  // namespace corvane
