/*
 * Keeps the shown values in one queue shared through GetPastResults, adding at the back and
 * dropping from the front whenever an addition or a new limit leaves too many.
 */
#include "corvane/format/past_results.h"

#include "framework/run_memory.h"

namespace corvane {
namespace {

constexpr size_t kMaxResults = 50;

}  // namespace

CPastResults::CPastResults() : m_capacity(kMaxResults) {}

void CPastResults::Add(const QString& label, const QString& value, const QString& unit) {
  m_results.push_back({label, value, unit});
  // Trimming follows the append, so with a capacity of zero the new result goes too.
  DropOldest();
}

void CPastResults::SetCapacity(std::size_t capacity) {
  m_capacity = capacity;
  DropOldest();
}

void CPastResults::ResetCapacity() {
  SetCapacity(kMaxResults);
}

void CPastResults::DropOldest() {
  while (m_results.size() > m_capacity) m_results.pop_front();
}

CPastResults& GetPastResults() {
  static framework::RunMemory<CPastResults> results;
  return *results;
}

}  // namespace corvane
