/*
 * Brings incoming points into a job one at a time through Take, which picks one of three routes.
 * Reference mode adds a temporary record at once and asks nothing; a new, classified point under
 * an unused name joins a batch; anything else first flushes the batch through Finish and is then
 * settled against the job's existing point and written by Store. The batch, its callbacks and its
 * name set are filled and cleared together, and the counts and the rename base last for the
 * object's life. Call Finish after the last Take to learn whether the final batch was written.
 */
#include "corvane/document/point_intake.h"

#include "corvane/document/import_cancel.h"
#include "corvane/document/import_options.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"

namespace corvane {
namespace {

constexpr QStringView kReferenceSuffix = u"_REF";

std::unique_ptr<CTemporaryPointRecord> MakePointRecord(const IncomingPoint& point, ImportMode mode) {
  std::unique_ptr<CTemporaryPointRecord> record = mode == ImportMode::Reference
                                                      ? std::make_unique<CExtRefPointRecord>()
                                                      : std::make_unique<CTemporaryPointRecord>();
  record->SetName(point.name);
  record->SetDescription(point.description);
  record->SetLocation(point.grid, false);
  if (point.IsGeodetic()) record->SetGeodeticPosition(point.geodetic);
  record->SetPositionGeodetic(point.IsGeodetic());
  record->SetLayerId(point.layer);
  return record;
}

}  // namespace

// The document is kept by reference here and in the answer callback, and the destructor may still
// write to it, so it must outlive this object.
PointIntake::PointIntake(CCorvaneDoc& document, ImportMode mode)
    : m_document(document),
      m_mode(mode),
      m_answers([&document](const CPointRecord& existing, const ImportedPoint& imported, bool isReferenced,
                            const QString& proposedName) {
        return document.GetScreens().AskAboutExistingPoint(existing, imported, isReferenced, proposedName);
      }) {}

// The result is dropped, so a caller that must know of a failed write calls Finish itself first.
// Callbacks still held back can run from here, so whatever they capture must be alive until then.
PointIntake::~PointIntake() {
  std::ignore = Finish();  // an import that stopped short keeps what came before the stop
}

bool PointIntake::Take(const IncomingPoint& point, const JobPointTaker& onJobPoint) {
  const CPointRecord* existing = m_document.GetPointDatabase().FindPointByName(point.name);
  if (m_mode == ImportMode::Reference) return TakeAsReference(point, existing);
  if (CanHoldBack(point, existing)) {
    m_heldBack.push_back(KeyinPointOf(point, point.name));
    m_heldBackTakers.push_back(onJobPoint);
    m_heldBackNames.insert(point.name);
    ++m_counts.stored;
    // With 63 points held this returns true without writing; the 64th triggers the write, whose
    // result becomes that of Take.
    return m_heldBack.size() < kPointsWrittenTogether || Finish();
  }
  // What follows may ask about the job's points or name one anew, so the job must have every point taken so far.
  if (!Finish()) return false;
  // The flush may just have written this very name. If a file lists "A" twice, the first is held
  // back, the second finds "A" among the held names, and only this second lookup sees it as an
  // existing point.
  existing = m_document.GetPointDatabase().FindPointByName(point.name);
  if (!existing) return Store(point, point.name, onJobPoint);

  if (!point.isControl && CJobFileDoc::IsSamePoint(*existing, *MakePointRecord(point, m_mode))) {
    if (onJobPoint) onJobPoint(existing->GetMetaDataId());
    ++m_counts.identical;
    return true;
  }
  const ImportedPoint imported{point.name, point.description, point.IsGeodetic() ? point.geodetic : point.grid,
                               point.IsGeodetic() ? CoordinateKind::Geodetic : CoordinateKind::Grid};
  QString base = m_renameBase;
  QString name = point.name;
  switch (m_answers.Decide(*existing, imported, base, m_renameBase)) {
    case ExistingPointAnswer::Overwrite:
      ++m_counts.overwritten;
      break;
    case ExistingPointAnswer::Skip:
      // The job's point stands for the file's from here on.
      if (onJobPoint) onJobPoint(existing->GetMetaDataId());
      ++m_counts.skipped;
      return true;
    case ExistingPointAnswer::Rename:
      // The name given becomes the new base, so the next rename carries on from it.
      name = m_renameBase = m_document.GetNextPointName(base);
      ++m_counts.renamed;
      break;
    case ExistingPointAnswer::Cancel:
      NoteImportCancelled();
      return false;
  }
  return Store(point, name, onJobPoint);
}

bool PointIntake::CanHoldBack(const IncomingPoint& point, const CPointRecord* existing) const {
  // The lookup in the job cannot see points still held back, hence the separate check of their
  // names.
  return !existing && point.classification && !m_heldBackNames.contains(point.name);
}

bool PointIntake::Finish() {
  if (m_heldBack.empty()) return true;
  const bool isStored = JobPointStore(m_document).StoreNewKeyinPoints(m_heldBack);
  if (isStored) {
    // Both vectors share one index, and the stored ids are read only after the write has
    // succeeded.
    for (std::size_t index = 0; index < m_heldBack.size(); ++index) {
      if (m_heldBackTakers[index]) m_heldBackTakers[index](m_heldBack[index].m_storedRecordId);
    }
  } else {
    // Take counted these points when it held them back, so a failed write of 64 takes 64 off
    // again.
    m_counts.stored -= static_cast<int>(m_heldBack.size());
  }
  m_heldBack.clear();
  m_heldBackTakers.clear();
  m_heldBackNames.clear();
  return isStored;
}

// Off the control layer the point must have a classification, as value() throws on an empty
// optional; both callers check this first.
CNewKeyinPoint PointIntake::KeyinPointOf(const IncomingPoint& point, const QString& name) const {
  const bool isControlLayer = point.layer == m_document.GetLayerDatabase().GetControlLayerId();
  CNewKeyinPoint data(m_document, name, point.description, point.IsGeodetic() ? point.geodetic : point.grid,
                      point.IsGeodetic() ? CoordinateKind::Geodetic : CoordinateKind::Grid);
  data.m_layerId = point.layer;
  data.m_classification = isControlLayer ? PointClassification::Control : point.classification.value();
  return data;
}

bool PointIntake::TakeAsReference(const IncomingPoint& point, const CPointRecord* existing) {
  std::unique_ptr<CTemporaryPointRecord> record = MakePointRecord(point, m_mode);
  if (existing && CJobFileDoc::IsSamePoint(*existing, *record)) {
    ++m_counts.identical;
    return true;
  }
  if (existing) {
    // A clash is settled without a question: for an existing "P1" the next name is sought from
    // "P1_REF".
    record->SetName(m_document.GetNextPointName(existing->GetName() + kReferenceSuffix.toString()));
    ++m_counts.renamed;
  }
  if (!m_document.GetPointDatabase().AddPoint(std::move(record))) return false;
  ++m_counts.stored;
  return true;
}

// Also serves overwritten and renamed points, which therefore count as stored too.
bool PointIntake::Store(const IncomingPoint& point, const QString& name, const JobPointTaker& onJobPoint) {
  bool isStored = false;
  if (point.classification) {
    CNewKeyinPoint data = KeyinPointOf(point, name);
    isStored = JobPointStore(m_document).ReplacePoint(data);
  } else {
    // Only the elevation of the grid position is passed on.
    CNewVerticalKeyinPoint data(m_document, name, point.description, point.grid.z);
    data.m_layerId = point.layer;
    if (point.layer == m_document.GetLayerDatabase().GetControlLayerId())
      data.m_classification = PointClassification::Control;
    isStored = JobPointStore(m_document).ReplaceVerticalPoint(data);
  }
  const CPointRecord* stored = isStored ? m_document.GetPointDatabase().FindPointByName(name) : nullptr;
  if (!stored) return false;
  if (onJobPoint) onJobPoint(stored->GetMetaDataId());
  ++m_counts.stored;
  return true;
}

}  // namespace corvane
