#pragma once

#include <deque>

#include <QString>

namespace corvane {

/// The latest values that routines have shown in this run, which the surveyor can pick into a field.
class CPastResults {
 public:
  struct Result {
    QString label;
    QString value;
    QString unit;
  };

  /// Appends a result and forgets the oldest ones beyond the limit.
  void Add(const QString& label, const QString& value, const QString& unit = {});
  void RemoveAll() { m_results.clear(); }

  /// From the oldest to the newest.
  [[nodiscard]] const std::deque<Result>& GetResults() const { return m_results; }

 private:
  std::deque<Result> m_results;
};

[[nodiscard]] CPastResults& GetPastResults();

}  // namespace corvane
