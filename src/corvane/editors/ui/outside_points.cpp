#include "corvane/editors/ui/outside_points.h"

#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/reference_file.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/jobdata/ui/point_exists.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr TextId kTemporaryPointStored{1755};
constexpr TextId kReferencePointTaken{3031};
constexpr TextId kTakenFromReferenceFile{7767};

/// A note on the new point that says which file it came from.
void NoteTheReferenceFile(CCorvaneDoc& document, const QString& name) {
  const CPointRecord* stored = document.GetPointDatabase().FindPointByName(name);
  const CSurveyFileRecordExternalFile* file = JobReferenceFile(document).GetReferenceLinkRecord();
  if (!stored || !file) return;
  const QString text = FormatResourceStringValue(kTakenFromReferenceFile, PlainFileName(file->m_fileName));
  // The point is stored; the note only names the file it came from.
  std::ignore = document.AddNote(NoteType::Program, text, stored->GetMetaDataId());
}

/// Inside another screen's work the reference point stays, and a copy is stored under a free name.
bool StoreCopyUnderFreeName(CCorvaneDoc& document, const CPointRecord& point, QString& name) {
  const QString proposal = document.GetNextPointName(point.GetName());
  if (CPointExists(/*offerOverwrite=*/false).Ask(point.GetName(), proposal) != ExistingPointAction::UseNewName) {
    return false;
  }
  const bool isGeodetic = point.IsPositionGeodetic();
  CNewKeyinPoint copy(document, proposal, point.GetDescription(),
                      isGeodetic ? point.GetGeodeticPosition() : point.GetGridLocation(),
                      isGeodetic ? CoordinateKind::Geodetic : CoordinateKind::Grid);
  if (!JobPointStore(document).ReplacePoint(copy)) return false;
  name = proposal;
  return true;
}

bool TakeOverReferencePoint(CCorvaneDoc& document, CPointRecord* point, QString& name) {
  const bool stored = CDialogCE::IsAnyDialogModal() ? StoreCopyUnderFreeName(document, *point, name) : [&] {
    MessageBoxOptional(kReferencePointTaken);
    const QString ownName = point->GetName();
    if (!JobPointStore(document).CopyReferencePointToJob(point)) return false;
    name = ownName;
    return true;
  }();
  if (stored) NoteTheReferenceFile(document, name);
  return stored;
}

bool KeyInTemporaryPoint(const JobHandle& job, const CPointRecord& point, QString& name) {
  MessageBoxOptional(kTemporaryPointStored);
  CCorvaneDoc& document = job.Document();
  // Proposing a name must not move on the name offered for the next new point.
  const QString nextName = document.m_lastPointName;
  QString own = point.GetName();
  while (own.startsWith(u'$')) own.remove(0, 1);
  const QString proposal = document.GetNextPointName(IsValidPointName(own) ? own : QString());
  document.m_lastPointName = nextName;

  CTemporaryPointRecord copy(proposal, point.GetDescription(), point.GetGridLocation(), point.GetGeodeticPosition());
  CEditPointDlg editor(job, copy, /*existing=*/false, /*locationLocked=*/false);
  if (editor.DoModal() != DialogResult::Ok || !editor.GetStoredPoint()) return false;
  name = editor.GetStoredPoint()->GetName();
  return true;
}

}  // namespace

bool KeyInPointWithDialog(const JobHandle& job, CPointRecord* point, QString& name) {
  name.clear();
  if (!point || !point->IsTemporary()) return false;
  if (point->IsExternalReference()) return TakeOverReferencePoint(job.Document(), point, name);
  return KeyInTemporaryPoint(job, *point, name);
}

}  // namespace corvane
