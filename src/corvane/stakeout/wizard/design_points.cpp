/*
 * Works on a selection of points that the job keeps as its design list: it counts them, filters
 * them and writes their marks. GetJobDesignPoints finds the job's companion, whose List hands out
 * the selection and first refills it from the job's marks if it is detached. The helpers take that
 * selection as a parameter, so they work on any selection they are given.
 */
#include "corvane/stakeout/wizard/design_points.h"

#include <algorithm>
#include <cassert>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/selection.h"

namespace corvane {

std::vector<CPointRecord*> DesignPointRecords(const CSelection& list) {
  std::vector<CPointRecord*> points;
  for (CRecord* record : list.GetRecords()) {
    if (auto* point = dynamic_cast<CPointRecord*>(record)) points.push_back(point);
  }
  return points;
}

DesignPointCounts CountDesignPoints(const CSelection& list) {
  DesignPointCounts counts;
  counts.total = list.GetCount();
  const std::vector<CPointRecord*> points = DesignPointRecords(list);
  counts.staked = static_cast<int>(std::ranges::count_if(points, &CPointRecord::IsStaked));
  // The total counts every record of the selection, but only point records can be staked: 5
  // records with 2 staked points leave 3.
  counts.remaining = std::max(0, counts.total - counts.staked);
  return counts;
}

bool PassesFilter(const CPointRecord& point, DesignPointFilter filter) {
  switch (filter) {
    case DesignPointFilter::Unstaked:
      return !point.IsStaked();
    case DesignPointFilter::Staked:
      return point.IsStaked();
    case DesignPointFilter::All:
      break;
  }
  return true;
}

std::vector<CPointRecord*> ListDesignPoints(const CCorvaneDoc& job, const CSelection& list, DesignPointFilter filter) {
  std::vector<CPointRecord*> shown;
  // Walks the database and not the selection, so the result follows the database's order.
  for (CPointRecord* point : job.GetPointDatabase().Points()) {
    if (list.Contains(*point) && PassesFilter(*point, filter)) shown.push_back(point);
  }
  return shown;
}

bool SetStakeMarks(CCorvaneDoc& job, CPointRecord& point, bool isDesignPoint, bool isStaked) {
  return JobPointStore(job).SetPointStakeMarks(point, isDesignPoint, isStaked);
}

void JobDesignPoints::Register() {
  RegisterJobCompanion("design points", [](CCorvaneDoc& job) { return std::make_unique<JobDesignPoints>(job); });
}

CSelection& JobDesignPoints::List() {
  // JobClosing detaches the list, so the first call after that fills it again.
  if (!m_list.IsAttached()) Rebuild();
  return m_list;
}

void JobDesignPoints::Rebuild() {
  m_list.Detach();
  m_list.Attach(m_job.GetRecordDatabase());
  m_job.SelectMarkedDesignPoints(m_list);
}

JobDesignPoints& GetJobDesignPoints(const CCorvaneDoc& job) {
  JobDesignPoints* points = job.FindCompanion<JobDesignPoints>();
  // Register must have run first, since a reference cannot stand for a missing companion.
  assert(points && "the stakeout registers its companion with the other areas'");
  return *points;
}

}  // namespace corvane
