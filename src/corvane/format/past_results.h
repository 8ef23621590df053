#pragma once

#include <deque>

#include <QString>

namespace corvane {

/// The latest values that routines have shown in this run, which the surveyor can pick into a field.
class CPastResults {
 public:
  CPastResults();

  struct Result {
    QString label;
    QString value;
    QString unit;
  };

  /// Appends a result and forgets the oldest ones beyond the limit.
  void Add(const QString& label, const QString& value, const QString& unit = {});
  void RemoveAll() { m_results.clear(); }
  /// How many results are kept, for a screen that shows more for a while; the oldest beyond it go at once.
  void SetCapacity(std::size_t capacity);
  void ResetCapacity();

  /// From the oldest to the newest.
  [[nodiscard]] const std::deque<Result>& GetResults() const { return m_results; }

 private:
  void DropOldest();

  std::deque<Result> m_results;
  std::size_t m_capacity;
};

[[nodiscard]] CPastResults& GetPastResults();

}  // namespace corvane
