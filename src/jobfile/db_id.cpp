#include "jobfile/db_id.h"

#include <atomic>

namespace jobfile {
namespace {

// No job counts this far, so a larger number is damage. Following it would soon wrap the counter round to numbers in
// use.
constexpr std::uint32_t kLargestCredibleNumber = 0x7FFF'FFFF;

std::atomic<std::uint32_t> highestNumber{0};

}  // namespace

void CDbId::AssignNew() {
  m_number = ++highestNumber;
}

std::uint32_t CDbId::GetHighestNumber() {
  return highestNumber;
}

void CDbId::ResetHighestNumber() {
  highestNumber = 0;
}

void CDbId::RaiseHighestNumber(std::uint32_t number) noexcept {
  if (number > kLargestCredibleNumber) return;
  std::uint32_t seen = highestNumber.load(std::memory_order_relaxed);
  while (number > seen && !highestNumber.compare_exchange_weak(seen, number)) {
  }
}

}  // namespace jobfile
