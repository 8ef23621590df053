#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "corvane/namespace.h"

// What an import does with a point whose name the job already has.

namespace corvane {

class CPointRecord;

/// What to do with an imported point whose name the job already has.
enum class ExistingPointAnswer { Overwrite = 0, Skip = 1, Rename = 2, Cancel = 3 };

struct ExistingPointReply {
  ExistingPointAnswer answer = ExistingPointAnswer::Cancel;
  QString name;         ///< The new name, for a rename.
  bool forAll = false;  ///< The same for every later point, without asking.
};

/// Asks the surveyor. A point that the job uses (a station, a control point) may only be skipped or renamed.
using AskAboutExistingPoint =
    std::function<ExistingPointReply(const CPointRecord& existing, bool isReferenced, const QString& proposedName)>;

/// Whether the job uses the point in a way that overwriting would upset.
[[nodiscard]] bool IsPointReferenced(const CPointRecord& point);

/// The surveyor's answers, which hold for the rest of one import. A point that the job uses is asked about once, and
/// that answer holds for all such points; an answer "for all" for the others covers them too when it is no overwrite.
class ExistingPointAnswers {
 public:
  explicit ExistingPointAnswers(AskAboutExistingPoint ask) : m_ask(std::move(ask)) {}

  /// What to do with the point. `base` is the name to number on from, which an answer may change; `savedBase` is the
  /// one that later points start from.
  [[nodiscard]] ExistingPointAnswer Decide(const CPointRecord& existing, QString& base, QString& savedBase);

 private:
  [[nodiscard]] ExistingPointAnswer DecideReferenced(const CPointRecord& existing, QString& base);

  AskAboutExistingPoint m_ask;
  bool m_askExisting = true;
  ExistingPointAnswer m_existingAnswer = ExistingPointAnswer::Cancel;
  std::optional<ExistingPointAnswer> m_referencedAnswer;
  QString m_referencedBase;
};

}  // namespace corvane
