#include "corvane/controls/completions.h"

#include <algorithm>
#include <optional>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

constexpr QChar kAppendMark = u'+';

bool IsDigit(QChar character) {
  return character >= u'0' && character <= u'9';
}

qsizetype DigitsFrom(const QString& text, qsizetype from) {
  const auto end = std::find_if_not(text.begin() + from, text.end(), IsDigit);
  return end - (text.begin() + from);
}

/// Point names in natural order, where a run of digits sorts by its length first. The names that begin with a text
/// ending in the digits D are those whose run there is D followed by no more digits, then by one, and so on: one block
/// of the index for each length of the run, one after the other. A text that ends in anything else begins one block.
/// Each batch is looked up again after the last name taken, so that a change to the job in between harms nothing.
class PointNameCompletions final : public Completions {
 public:
  PointNameCompletions(const CPointDatabase& points, const QString& typed)
      : m_points(points), m_typed(typed), m_all(CompletesEverything(typed)) {
    const qsizetype trailing = std::find_if_not(typed.rbegin(), typed.rend(), IsDigit) - typed.rbegin();
    m_runStart = typed.size() - trailing;
    m_runLength = trailing;
  }

  QStringList Take(int count) override {
    QStringList taken;
    CPointDatabase::Position at = Resume();
    while (taken.size() < count && at) {
      const QString& name = CPointDatabase::GetPointAt(at)->GetName();
      if (m_all || IsInBlock(name)) {
        taken.append(name);
        std::ignore = m_points.GetNext(at);
      } else if (NextBlock()) {
        at = Resume();
      } else {
        at = nullptr;
      }
    }
    m_last = taken.isEmpty() ? m_last : taken.back();
    if (!at) m_done = true;
    return taken;
  }

 private:
  [[nodiscard]] bool EndsInDigits() const { return m_runLength > 0; }

  /// The first name not yet taken.
  [[nodiscard]] CPointDatabase::Position Resume() const {
    if (m_done) return nullptr;
    if (!m_last) return m_all ? m_points.GetFirstPosition() : m_points.FindNodeByName(BlockStart(), /*exact=*/false);
    CPointDatabase::Position at = m_points.FindNodeByName(*m_last, /*exact=*/false);
    if (at && ComparePointNames(CPointDatabase::GetPointAt(at)->GetName(), *m_last) == 0)
      std::ignore = m_points.GetNext(at);
    return at;
  }

  /// The least name of the block: the run filled up with zeros to its length.
  [[nodiscard]] QString BlockStart() const {
    return m_typed + QString(m_runLength - (m_typed.size() - m_runStart), u'0');
  }

  [[nodiscard]] bool IsInBlock(const QString& name) const {
    if (!name.startsWith(m_typed, Qt::CaseInsensitive)) return false;
    return !EndsInDigits() || DigitsFrom(name, m_runStart) == m_runLength;
  }

  bool NextBlock() {
    if (!EndsInDigits() || m_runStart + m_runLength >= kMaxPointNameLength) return false;
    ++m_runLength;
    m_last.reset();
    return true;
  }

  const CPointDatabase& m_points;
  const QString m_typed;
  const bool m_all;
  qsizetype m_runStart = 0;       ///< Where the typed text's last run of digits begins.
  qsizetype m_runLength = 0;      ///< The length of that run in the names of the block taken now.
  std::optional<QString> m_last;  ///< The last name taken from the block.
  bool m_done = false;
};

/// Descriptions sort ignoring case, so those that begin with a text lie together from the first at or after it.
class DescriptionCompletions final : public Completions {
 public:
  DescriptionCompletions(const CDescriptionDatabase& descriptions, const QString& typed)
      : m_descriptions(descriptions), m_typed(typed), m_all(CompletesEverything(typed)) {}

  QStringList Take(int count) override {
    QStringList taken;
    CDescriptionDatabase::Position at = Resume();
    while (taken.size() < count && at) {
      if (!m_all && !CDescriptionDatabase::GetAt(at).startsWith(m_typed, Qt::CaseInsensitive)) {
        at = nullptr;
        break;
      }
      taken.append(m_descriptions.GetNext(at));
    }
    m_last = taken.isEmpty() ? m_last : taken.back();
    if (!at) m_done = true;
    return taken;
  }

 private:
  [[nodiscard]] CDescriptionDatabase::Position Resume() const {
    if (m_done) return nullptr;
    if (!m_last) return m_all ? m_descriptions.GetFirst() : m_descriptions.Find(m_typed, /*exact=*/false);
    CDescriptionDatabase::Position at = m_descriptions.Find(*m_last, /*exact=*/false);
    if (at && CDescriptionDatabase::GetAt(at).compare(*m_last, Qt::CaseInsensitive) == 0)
      std::ignore = m_descriptions.GetNext(at);
    return at;
  }

  const CDescriptionDatabase& m_descriptions;
  const QString m_typed;
  const bool m_all;
  std::optional<QString> m_last;
  bool m_done = false;
};

}  // namespace

bool CompletesEverything(const QString& typed) {
  return typed.isEmpty() || typed.endsWith(kAppendMark);
}

std::unique_ptr<Completions> CompletePointName(const CPointDatabase& points, const QString& typed) {
  return std::make_unique<PointNameCompletions>(points, typed);
}

std::unique_ptr<Completions> CompleteDescription(const CDescriptionDatabase& descriptions, const QString& typed) {
  return std::make_unique<DescriptionCompletions>(descriptions, typed);
}

}  // namespace corvane
