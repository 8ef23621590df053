#include "instruments/drivers/link_history.h"

#include <algorithm>
#include <iterator>

#include "framework/text/resource_strings.h"
#include "instruments/namespace.h"

namespace instruments {
namespace {

constexpr TextId kLinkGood{1030};
constexpr TextId kLinkPoor{1375};
constexpr TextId kLinkBad{1377};

}  // namespace

void LinkHistory::Record(bool answered) {
  m_entries[m_next] = answered ? 1 : 0;
  m_next = (m_next + 1) % m_entries.size();
}

QString LinkHistory::StatusText() const {
  if (std::ranges::count(m_entries, kUnknown) > 0) return {};
  constexpr std::ptrdiff_t kFewFailures = 3;
  const std::ptrdiff_t failures = std::ranges::count(m_entries, 0);
  const std::ptrdiff_t successes = std::ssize(m_entries) - failures;
  if (failures <= kFewFailures) return LoadResourceString(kLinkGood);
  return LoadResourceString(successes > kFewFailures ? kLinkPoor : kLinkBad);
}

int LinkHistory::Known() const {
  return static_cast<int>(std::ssize(m_entries) - std::ranges::count(m_entries, kUnknown));
}

int LinkHistory::Answered() const {
  return static_cast<int>(std::ranges::count(m_entries, 1));
}

}  // namespace instruments
