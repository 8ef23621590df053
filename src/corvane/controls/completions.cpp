#include "corvane/controls/completions.h"

#include <cstdlib>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

/// How a walk steps through the point names.
struct PointNameWalk {
  using Database = CPointDatabase;
  using Position = CPointDatabase::Position;

  static int Count(const Database& points) { return points.GetCount(); }
  static Position First(const Database& points) { return points.GetFirstPosition(); }
  static Position Last(const Database& points) { return points.GetLastPosition(); }
  static Position Find(const Database& points, const QString& name, bool exact) {
    return points.FindNodeByName(name, exact);
  }
  static QString Text(const Position& at) { return CPointDatabase::GetPointAt(at)->GetName(); }
  // The point stepped past needs no reading: the walk reads the one where it ends.
  static void Next(const Database& points, Position& at) { std::ignore = points.GetNext(at); }
  // The point stepped past needs no reading: the walk reads the one where it ends.
  static void Previous(const Database& points, Position& at) { std::ignore = points.GetPrev(at); }
};

/// How a walk steps through the descriptions.
struct DescriptionWalk {
  using Database = CDescriptionDatabase;
  using Position = CDescriptionDatabase::Position;

  static int Count(const Database& descriptions) { return descriptions.GetCount(); }
  static Position First(const Database& descriptions) { return descriptions.GetFirst(); }
  static Position Last(const Database& descriptions) { return descriptions.GetLast(); }
  static Position Find(const Database& descriptions, const QString& text, bool exact) {
    return descriptions.Find(text, exact);
  }
  static QString Text(const Position& at) { return CDescriptionDatabase::GetAt(at); }
  // The description stepped past needs no reading: the walk reads the one where it ends.
  static void Next(const Database& descriptions, Position& at) { std::ignore = descriptions.GetNext(at); }
  // The description stepped past needs no reading: the walk reads the one where it ends.
  static void Previous(const Database& descriptions, Position& at) { std::ignore = descriptions.GetPrev(at); }
};

template <class Index>
class WalkedEntries final : public CompletionEntries {
  using Position = typename Index::Position;

 public:
  explicit WalkedEntries(const typename Index::Database& database) : m_database(database) {}

  [[nodiscard]] int Count() const override { return Index::Count(m_database); }

  std::optional<QString> At(int row) override {
    const int count = Count();
    if (row < 0 || row >= count) return std::nullopt;
    auto [from, at] = Start(row, count);
    for (; at && from < row; ++from) Index::Next(m_database, at);
    for (; at && from > row; --from) Index::Previous(m_database, at);
    if (!at) return std::nullopt;
    m_last = Read{row, Index::Text(at), count};
    return m_last->text;
  }

  [[nodiscard]] int RowAtOrAfter(const QString& text) const override {
    const int count = Count();
    if (count == 0) return -1;
    if (text.isEmpty()) return 0;
    const Position found = Index::Find(m_database, text, /*exact=*/false);
    if (!found) return count - 1;
    int row = 0;
    for (Position at = Index::First(m_database); at && at != found; Index::Next(m_database, at)) ++row;
    return row;
  }

 private:
  /// The row read last, and how many entries the job had then.
  struct Read {
    int row = 0;
    QString text;
    int count = 0;
  };

  /// Where the walk to the row starts: the first entry, unless the row read last or the last entry is nearer; ties
  /// go to the first entry, then to the row read last.
  [[nodiscard]] std::pair<int, Position> Start(int row, int count) const {
    std::pair<int, Position> start{0, Index::First(m_database)};
    int distance = row;
    if (const std::optional<Position> last = FindLastRead(count); last && std::abs(m_last->row - row) < distance) {
      start = {m_last->row, *last};
      distance = std::abs(m_last->row - row);
    }
    if (count - 1 - row < distance) start = {count - 1, Index::Last(m_database)};
    return start;
  }

  [[nodiscard]] std::optional<Position> FindLastRead(int count) const {
    if (!m_last || m_last->count != count) return std::nullopt;
    const Position at = Index::Find(m_database, m_last->text, /*exact=*/true);
    return at ? std::optional(at) : std::nullopt;
  }

  const typename Index::Database& m_database;
  std::optional<Read> m_last;
};

}  // namespace

std::unique_ptr<CompletionEntries> PointNameEntries(const CPointDatabase& points) {
  return std::make_unique<WalkedEntries<PointNameWalk>>(points);
}

std::unique_ptr<CompletionEntries> DescriptionEntries(const CDescriptionDatabase& descriptions) {
  return std::make_unique<WalkedEntries<DescriptionWalk>>(descriptions);
}

bool Completes(const QString& entry, const QString& typed) {
  return entry.startsWith(typed, Qt::CaseInsensitive);
}

}  // namespace corvane
