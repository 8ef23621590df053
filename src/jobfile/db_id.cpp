#include "jobfile/db_id.h"

#include <atomic>

namespace jobfile {
namespace {

// No job counts this far, so a larger number is damage. Following it would soon wrap the counter round to numbers in
// use.
constexpr std::uint32_t kLargestCredibleNumber = 0x7FFF'FFFF;
/// What the numbering reaches from that bound in a job's lifetime, and far short of wrapping round.
constexpr std::uint32_t kLargestNumberGivenOut = kLargestCredibleNumber + 0x0100'0000;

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

CDbId CDbId::OfStoredRecord(std::uint32_t number) noexcept {
  RaiseHighestNumberTo(number, kLargestNumberGivenOut);
  CDbId id;
  id.m_number = number;
  return id;
}

void CDbId::RaiseHighestNumber(std::uint32_t number) noexcept {
  RaiseHighestNumberTo(number, kLargestCredibleNumber);
}

void CDbId::RaiseHighestNumberTo(std::uint32_t number, std::uint32_t largestTaken) noexcept {
  if (number > largestTaken) return;
  std::uint32_t seen = highestNumber.load(std::memory_order_relaxed);
  while (number > seen && !highestNumber.compare_exchange_weak(seen, number)) {
  }
}

}  // namespace jobfile
