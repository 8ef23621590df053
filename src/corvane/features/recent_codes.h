#pragma once

#include <array>
#include <vector>

#include <QHash>
#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// A code the surveyor entered, with how often.
struct CUserEnteredCodeString {
  int useCount = 1;
  QString code;
};

/// The codes entered in this job, most used first once sorted.
class CSortableRecentCodesArray {
 public:
  /// Counts more uses of the code, ignoring case; the first use adds it.
  void Count(const QString& code, int uses = 1);
  /// Most used first; codes used equally often keep their order.
  void Sort();
  void Clear() {
    m_entries.clear();
    m_positions.clear();
  }
  [[nodiscard]] const std::vector<CUserEnteredCodeString>& Entries() const { return m_entries; }

 private:
  std::vector<CUserEnteredCodeString> m_entries;
  QHash<QString, std::size_t> m_positions;  ///< each entry's place, by its code folded to one case
};

/// The entry of the recent codes that offers more of them, which is no code.
inline constexpr QStringView kMoreRecentCodes = u"+\u2026";

/// The three codes used last, the latest first, and the code picked for the next point.
struct RecentFeatureCodes {
  static constexpr int kCount = 3;

  std::array<QString, kCount> latest;
  QString picked;

  /// Brings the code to the front, ignoring case; a code not among them pushes out the oldest.
  void Use(const QString& code);
};

}  // namespace corvane
