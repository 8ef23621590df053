#pragma once

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/db_id.h"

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

/// A point that an import brings, with its position on the grid or as latitude, longitude and height.
struct ImportedPoint {
  QString name;  ///< Empty for a point that is to be named from the start name.
  QString description;
  CLocation position = CLocation::InitNull();
  CoordinateKind kind = CoordinateKind::Grid;
};

/// Asks the surveyor about the point that an import brings. A point that the job uses (a station, a backsight) may
/// only be skipped or renamed; any other answer about it stops the import.
using AskAboutExistingPoint = std::function<ExistingPointReply(
    const CPointRecord& existing, const ImportedPoint& imported, bool isReferenced, const QString& proposedName)>;

/// Whether the job uses the point in a way that overwriting would upset.
[[nodiscard]] bool IsPointReferenced(const CPointRecord& point);

/// The surveyor's answers, which hold for the rest of one import. A point that the job uses is asked about once, and
/// that answer holds for all such points; an answer "for all" for the others covers them too when it is no overwrite.
class ExistingPointAnswers {
 public:
  explicit ExistingPointAnswers(AskAboutExistingPoint ask) : m_ask(std::move(ask)) {}

  /// What to do with the point. `base` is the name to number on from, which an answer may change; `savedBase` is the
  /// one that later points start from.
  [[nodiscard]] ExistingPointAnswer Decide(const CPointRecord& existing, const ImportedPoint& imported, QString& base,
                                           QString& savedBase);

 private:
  [[nodiscard]] ExistingPointAnswer DecideReferenced(const CPointRecord& existing, const ImportedPoint& imported,
                                                     QString& base);

  AskAboutExistingPoint m_ask;
  bool m_askExisting = true;
  ExistingPointAnswer m_existingAnswer = ExistingPointAnswer::Cancel;
  std::optional<ExistingPointAnswer> m_referencedAnswer;
  QString m_referencedBase;
};

/// What an import did with its points.
struct ImportCounts {
  int stored = 0;  ///< New, overwritten and renamed points together.
  int identical = 0;
  int renamed = 0;
  int overwritten = 0;
  int skipped = 0;  ///< Points the surveyor skipped, and records that made no point.
  /// Lines that say what made a record unreadable, after the counts.
  QStringList problems;

  /// The lines of the summary: the file's first, then each count that is not 0. Points of a reference file are
  /// counted as linked.
  [[nodiscard]] QStringList Describe(const QString& fileName, bool isReference = false) const;
};

/// Stores the points of one import into the job as keyed-in points on a layer, and settles names that the job has
/// with the surveyor. Points put onto the control layer are control points.
class ImportedPointStore {
 public:
  /// Whether the job's point already is what the import brings, so that it needs no storing.
  using IsSameAs = std::function<bool(const CPointRecord& existing, const ImportedPoint& point)>;

  ImportedPointStore(CCorvaneDoc& document, AskAboutExistingPoint ask, CDbId layer, QString startName = {});
  ImportedPointStore(const ImportedPointStore&) = delete;
  ImportedPointStore& operator=(const ImportedPointStore&) = delete;
  /// Ends as Finish() does when that was not called: an import that stops keeps the points before the stop, those
  /// held back too, as the surveyor is told of them. Their writing failing is then told to the surveyor in a message,
  /// as no caller is left to hear of it; an import that stops calls Finish() itself, to say so in its own words.
  ~ImportedPointStore();

  /// False when the import must stop: the surveyor cancelled, or the point could not be stored. New points are held
  /// back and written together, all or none, which spares a write and a wait each; this or a later call, or Finish(),
  /// reports their failure.
  [[nodiscard]] bool Store(const ImportedPoint& point, const IsSameAs& isSame);
  /// Stores the points held back, works the job out again and writes what was stored to the disk at once, which is far
  /// quicker than a point at a time; when the import only added points, only their lines are worked out. False when
  /// that failed, and then `counts` leaves out the points that could not be stored. Called once, also when the import
  /// stopped short.
  [[nodiscard]] bool Finish();

  ImportCounts counts;

 private:
  /// New points are held back until there are this many, to be written together.
  static constexpr std::size_t kPointsWrittenTogether = 64;

  [[nodiscard]] bool CanHoldBack(const QString& name) const;
  void HoldBack(CNewKeyinPoint point);
  /// Stores the points held back. False when they could not be stored, and then none is.
  [[nodiscard]] bool StoreHeldBack();
  /// Stores the point in place of the job's point of its name, and keeps `m_knownPoints` as the job's.
  [[nodiscard]] bool Overwrite(CNewKeyinPoint& data, const CPointRecord& existing);

  CCorvaneDoc& m_document;
  CSurveyFileDelayWriteHelper m_writes{m_document};
  std::optional<CSurveyFileDelayCalculationHelper> m_calculation{std::in_place, m_document};
  ExistingPointAnswers m_answers;
  CDbId m_layer;
  QString m_savedBase;
  bool m_isAdditionOnly = true;  ///< Every point stored so far took a name that the job did not have.
  bool m_isFinished = false;
  /// A point could not be written, which ended the import as a cancel would; Finish() reports it.
  bool m_hasFailedToWrite = false;
  std::vector<CNewKeyinPoint> m_heldBack;  ///< In the file's order, under names that the job does not have.
  std::vector<QString> m_heldBackNames;    ///< Theirs, in name order.
  /// The points that the job's records name as known points, gathered at the first overwrite, so that an overwrite of
  /// a point that none names walks through no records: a file that overwrites a point a record costs in proportion to
  /// its length. The import's own records name none.
  std::optional<std::unordered_set<CDbId>> m_knownPoints;
};

}  // namespace corvane
