/*
 * Calls a function once input has settled, and clears a job of temporary points and polylines that
 * are no longer needed. IdleWatch restarts a single timer at each release or hide event, and
 * IsProgramIdle decides when it fires whether the call goes ahead. Deleting unused polylines
 * before unused points lets the points of those lines go in the same round.
 */
#include "corvane/frame/idle_work.h"

#include <unordered_set>

#include <QApplication>
#include <QThread>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/jobdata/selection.h"
#include "framework/ui/dialog_shared.h"

namespace corvane {
namespace {

constexpr std::chrono::milliseconds kPause{400};

bool IsSelected(const CJobFileDoc& job, const CRecord& record) {
  return job.GetCurrentSelection() && job.GetCurrentSelection()->Contains(record);
}

std::vector<CPolyRecord*> PolylinesOf(const CJobFileDoc& job) {
  std::vector<CPolyRecord*> lines;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline))
    lines.push_back(static_cast<CPolyRecord*>(record));
  return lines;
}

void SparePointsOf(const CPolyRecord& line, std::unordered_set<CPointRecord*>& doomed) {
  // A line without segments still uses its start point, so that is spared separately.
  doomed.erase(line.GetStartPoint());
  for (const auto& chain : {line.HorizontalSegments(), line.VerticalSegments()}) {
    for (const auto& segment : chain) {
      doomed.erase(segment->GetStartPoint());
      doomed.erase(segment->GetEndPoint());
    }
  }
}

}  // namespace

IdleWatch::IdleWatch(std::function<void()> onIdle) {
  m_pause.setSingleShot(true);
  connect(&m_pause, &QTimer::timeout, this, [onIdle = std::move(onIdle)] {
    // A call that falls in a busy moment is dropped, not postponed; the next input or Wake starts
    // a new wait.
    if (IsProgramIdle()) onIdle();
  });
  QApplication::instance()->installEventFilter(this);
}

void IdleWatch::Wake() {
  // Starting a running timer restarts it: events at 0, 300 and 500 ms give one call at 900 ms.
  m_pause.start(kPause);
}

// A screen that closes by itself hides, which counts like input.
bool IdleWatch::eventFilter(QObject*, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease || type == QEvent::Hide) Wake();
  return false;
}

bool IsProgramIdle() {
  const CCorvaneDoc* job = GetJobDocument();
  // The main event loop is level 1; a nested one, as a modal dialog runs, makes it 2.
  return job && job->HasJob() && !job->IsBusy() && CDialogCEShared::GetDialogStack().empty() &&
         QThread::currentThread()->loopLevel() <= 1;
}

void DeleteUnusedTemporaryPoints(CJobFileDoc& job) {
  std::unordered_set<CPointRecord*> doomed;
  for (CPointRecord* point : job.GetPointDatabase().Points()) {
    if (point->IsTemporary() && !point->IsExternalReference() && !IsSelected(job, *point)) doomed.insert(point);
  }
  if (doomed.empty()) return;
  for (const CPolyRecord* line : PolylinesOf(job)) SparePointsOf(*line, doomed);
  // Removal waits until the walk over Points() is over, so the collection does not change under
  // the loop.
  for (CPointRecord* point : doomed) job.GetPointDatabase().RemovePoint(*point);
}

void DeleteUnusedTemporaryPolylines(CJobFileDoc& job) {
  CRecordDatabase& records = job.GetRecordDatabase();
  // PolylinesOf returns a separate list, so deleting records does not disturb this loop.
  for (const CPolyRecord* line : PolylinesOf(job)) {
    const bool isPicked = line->IsTemporaryRecord() && line->GetOwnerKind() == PolyOwnerKind::Basemap;
    if (isPicked && !IsSelected(job, *line)) records.DeleteRecordAt(records.FindRecord(line));
  }
}

}  // namespace corvane
