#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CDescriptionDatabase;
class CPointDatabase;

/// Every entry the job holds of one kind, in the job's own order, as a list of rows that copies none of them: a row's
/// text is read where it lies, by walking the job's index from the nearest of its first entry, its last entry and the
/// row read last, so that drawing and scrolling a list of 100,000 points costs a step or two a row.
///
/// A change to the job while the list is open harms nothing: the row read last is found again by its text, and a
/// change in the number of entries forgets it.
class CompletionEntries {
 public:
  virtual ~CompletionEntries() = default;

  [[nodiscard]] virtual int Count() const = 0;
  /// Nothing outside the rows, or where the job has fewer entries than the row needs.
  [[nodiscard]] virtual std::optional<QString> At(int row) = 0;
  /// The row of the first entry at or after the text in the job's order; the last row when the text sorts after every
  /// entry, and -1 when there is none.
  [[nodiscard]] virtual int RowAtOrAfter(const QString& text) const = 0;
};

/// The job's point names, in natural order.
[[nodiscard]] std::unique_ptr<CompletionEntries> PointNameEntries(const CPointDatabase& points);
/// The job's descriptions, in the order of its description list.
[[nodiscard]] std::unique_ptr<CompletionEntries> DescriptionEntries(const CDescriptionDatabase& descriptions);

/// Whether the entry completes the typed text: it begins with it, capitals or not.
[[nodiscard]] bool Completes(const QString& entry, const QString& typed);

}  // namespace corvane
