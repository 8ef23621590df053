#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

class CDescriptionDatabase;
class CPointDatabase;

/// The entries of the job that complete a typed text: those that begin with it, ignoring case, and every one for an
/// empty text or one that ends in "+". They are read where they lie in the job's own index, in its order, as many at a
/// time as a list is about to show, so that a key typed in a job of 100,000 points costs what it costs in one of 100.
class Completions {
 public:
  virtual ~Completions() = default;

  /// The next `count` entries; fewer, or none, once the last is taken.
  [[nodiscard]] virtual QStringList Take(int count) = 0;
};

/// The job's point names that complete `typed`, in natural order.
[[nodiscard]] std::unique_ptr<Completions> CompletePointName(const CPointDatabase& points, const QString& typed);
/// The job's descriptions that complete `typed`, in the order of the description list.
[[nodiscard]] std::unique_ptr<Completions> CompleteDescription(const CDescriptionDatabase& descriptions,
                                                               const QString& typed);

/// Whether every entry completes the text: it is empty, or ends in the "+" that appends an entry to what is typed.
[[nodiscard]] bool CompletesEverything(const QString& typed);

}  // namespace corvane
