#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace jobfile {

/// The number of a job record; 0 names no record.
///
/// Every id that is made or copied raises a program-wide counter of the highest number seen, from which new records are
/// numbered, so a number that anything still refers to is never given out again. Safe on any thread.
class CDbId {
 public:
  constexpr CDbId() = default;
  explicit CDbId(std::uint32_t number) noexcept : m_number(number) { RaiseHighestNumber(m_number); }
  CDbId(const CDbId& other) noexcept : CDbId(other.m_number) {}
  CDbId& operator=(const CDbId& other) noexcept {
    m_number = other.m_number;
    RaiseHighestNumber(m_number);
    return *this;
  }
  ~CDbId() = default;

  [[nodiscard]] std::uint32_t GetNumber() const { return m_number; }
  [[nodiscard]] bool IsNone() const { return m_number == 0; }
  explicit operator bool() const { return !IsNone(); }

  /// Takes the next free number.
  void AssignNew();

  friend bool operator==(const CDbId&, const CDbId&) = default;
  friend std::strong_ordering operator<=>(const CDbId&, const CDbId&) = default;

  /// The id of a record as its head stores it. The numbering passes the number even where it went past what any job
  /// counts to, as it does after damage left a reference near that bound: the record holds the number, which must not
  /// be given out again.
  [[nodiscard]] static CDbId OfStoredRecord(std::uint32_t number) noexcept;

  [[nodiscard]] static std::uint32_t GetHighestNumber();
  /// Starts the numbering afresh; for when the job is closed.
  static void ResetHighestNumber();

 private:
  static void RaiseHighestNumber(std::uint32_t number) noexcept;
  static void RaiseHighestNumberTo(std::uint32_t number, std::uint32_t largestTaken) noexcept;

  std::uint32_t m_number = 0;
};

using DbIdList = std::vector<CDbId>;

}  // namespace jobfile

template <>
struct std::hash<jobfile::CDbId> {
  std::size_t operator()(const jobfile::CDbId& id) const noexcept { return id.GetNumber(); }
};
