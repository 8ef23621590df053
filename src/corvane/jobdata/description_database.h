#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>

#include "corvane/namespace.h"
#include "framework/containers/position.h"

namespace corvane {

/// Negative, zero or positive as `a` sorts before, with or after `b` ignoring case, as `QString::compare` orders them
/// with `Qt::CaseInsensitive`. ASCII letters, which are most of what descriptions hold, are folded without Unicode's
/// tables, which fold them alike; the rest from the first other character on is left to Qt.
[[nodiscard]] int CompareIgnoringCase(QStringView a, QStringView b);

/// The point descriptions that the surveyor can pick from, sorted and without duplicates ignoring case, and the table
/// that expands short codes into descriptions.
class CDescriptionDatabase {
 public:
  /// A description, with its first characters folded and packed in their order where they are ASCII: two entries
  /// whose packed characters differ sort as those do, which a descent through many descriptions mostly settles without
  /// reading the texts.
  class Entry {
   public:
    explicit Entry(QString text);
    // NOLINTNEXTLINE(google-explicit-constructor): an entry reads as its text
    operator const QString&() const { return m_text; }
    [[nodiscard]] const QString& Text() const { return m_text; }
    [[nodiscard]] bool operator<(const Entry& other) const {
      if (m_isPacked && other.m_isPacked && m_packed != other.m_packed) return m_packed < other.m_packed;
      return CompareIgnoringCase(m_text, other.m_text) < 0;
    }

   private:
    QString m_text;
    std::uint64_t m_packed = 0;  ///< the first characters, lower case, one a byte from the highest; zeros past the end
    bool m_isPacked = false;     ///< whether those characters are all ASCII
  };

  using Set = std::set<Entry>;
  /// A place in the sorted descriptions; none past either end.
  using Position = ContainerPosition<Set>;

  /// None for an empty text, and for one that is present already; the form added first stays.
  Position AddDescription(const QString& text);
  /// Adds the description as `AddDescription` does, without saying whether it was new. A job's points offer theirs by
  /// the thousand as it opens or takes in a file; they are sorted in together when the list is next read, which
  /// spares a search of the whole list for each.
  void Offer(const QString& text);
  /// Removes the description only if it is written exactly so, capitals included.
  void Remove(const QString& text);
  /// Removes the descriptions and keeps the codes.
  void RemoveAll();
  void Clear();

  /// Unless `exact`, a text that is not present gives the first description after it.
  [[nodiscard]] Position Find(const QString& text, bool exact = true) const;
  [[nodiscard]] const Set& Descriptions() const { return Sorted(); }
  [[nodiscard]] int GetCount() const { return static_cast<int>(Sorted().size()); }

  [[nodiscard]] Position GetFirst() const { return {Sorted(), Sorted().begin()}; }
  [[nodiscard]] Position GetLast() const { return Position::Last(Sorted()); }
  [[nodiscard]] static QString GetAt(const Position& position) { return position.Get()->Text(); }
  /// These give the description at the position and then move the position.
  QString GetNext(Position& position) const { return GetAt(std::exchange(position, position.Next(Sorted()))); }
  QString GetPrev(Position& position) const { return GetAt(std::exchange(position, position.Previous(Sorted()))); }

  /// Of several descriptions for one code, the first counts.
  void AddCodedDescription(const QString& code, const QString& description);
  /// Blanks around the text are ignored; capitals count.
  [[nodiscard]] QString LookupCodedDescription(const QString& text, const QString& fallback) const;

 private:
  /// The descriptions, with those offered since the last read sorted in.
  const Set& Sorted() const;

  // Sorting in what was offered changes neither the descriptions nor their order, so a read that does it is const.
  mutable Set m_descriptions;
  mutable std::vector<Entry> m_offered;  ///< in the order offered, not yet in `m_descriptions`
  QHash<QString, QString> m_codedDescriptions;
};

}  // namespace corvane
