/*
 * Builds the rows of the point list as borrowed pointers and keeps them sorted by name, then by
 * metadata id. Fill gathers live and deleted points as two sorted runs and merges them; Update
 * later moves or drops a single point without another pass over the job. Both admit a temporary
 * point only when it is an external reference. The searches walk the rows and answer with row
 * indexes, which may no longer fit after the next Fill or Update.
 */
#include "corvane/editors/point_list.h"

#include <algorithm>
#include <iterator>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/quick_access_map.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

bool ShowsLivePoints(PointListFilter filter) {
  return filter != PointListFilter::Deleted;
}

bool ShowsDeletedPoints(PointListFilter filter) {
  return filter == PointListFilter::Deleted || filter == PointListFilter::All;
}

bool Less(const CPointRecord* first, const CPointRecord* second) {
  return IsBeforeInPointList(*first, *second);
}

bool HasCode(const CCorvaneDoc& document, const QuickAccessMap& features, const CPointRecord& point,
             const QString& code) {
  const auto links = features.GetLinks(point.GetMetaDataId());
  return std::ranges::any_of(links, [&](const CDbId& id) {
    const auto* feature = document.FindRecord<CSurveyFileRecordFeature>(id);
    return feature && feature->m_userCodeName.compare(code, Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

// The id breaks ties, so that a live point and a deleted one of the same name still have a fixed
// order.
bool IsBeforeInPointList(const CPointRecord& first, const CPointRecord& second) {
  const int byName = ComparePointNames(first.GetName(), second.GetName());
  if (byName != 0) return byName < 0;
  return first.GetMetaDataId() < second.GetMetaDataId();
}

bool PassesFilter(const CPointRecord& point, PointListFilter filter) {
  // Deletion is settled first, so the switch below sees live points only; a deleted design point
  // therefore fails DesignOrStaked.
  if (point.IsDeleted()) return ShowsDeletedPoints(filter);
  switch (filter) {
    case PointListFilter::Live:
    case PointListFilter::All:
      return true;
    case PointListFilter::Deleted:
      return false;
    case PointListFilter::DesignOrStaked:
      return point.IsDesignPoint() || point.IsStaked();
    case PointListFilter::StakedDesign:
      return point.IsDesignPoint() && point.IsStaked();
    case PointListFilter::Staked:
      return point.IsStaked();
  }
  return false;
}

void ShownPoints::Fill(const CCorvaneDoc& document, PointListFilter filter) {
  m_filter = filter;
  m_points.clear();
  std::vector<CPointRecord*> deleted;
  if (ShowsDeletedPoints(filter)) {
    deleted = document.GetDeletedPoints();
    // The merge below needs both runs in the order of Less, and only the live points come sorted.
    std::ranges::sort(deleted, Less);
  }
  std::vector<CPointRecord*> live;
  if (ShowsLivePoints(filter)) {
    // The database is in name order already, and holds each name once.
    for (CPointRecord* point : document.GetPointDatabase().Points()) {
      const bool isJobOrReference = !point->IsTemporary() || point->IsExternalReference();
      if (isJobOrReference && PassesFilter(*point, filter)) live.push_back(point);
    }
  }
  m_points.reserve(live.size() + deleted.size());
  // A live point comes before a deleted one that compares equal.
  std::ranges::merge(live, deleted, std::back_inserter(m_points), Less);
}

void ShownPoints::Update(CPointRecord& point) {
  // The old entry is found by address, since a changed name may have left it out of order. It must
  // go before Insert, whose binary search needs sorted rows, and the point would otherwise be
  // listed twice.
  std::erase(m_points, &point);
  const bool isJobOrReference = !point.IsTemporary() || point.IsExternalReference();
  if (isJobOrReference && PassesFilter(point, m_filter)) Insert(point);
}

void ShownPoints::Insert(CPointRecord& point) {
  const auto place = std::ranges::upper_bound(m_points, &point, Less);
  m_points.insert(place, &point);
}

std::optional<std::size_t> ShownPoints::IndexOf(const CPointRecord& point) const {
  const auto found = std::ranges::find(m_points, &point);
  if (found == m_points.end()) return std::nullopt;
  return static_cast<std::size_t>(found - m_points.begin());
}

std::optional<std::size_t> ShownPoints::FindByName(const QString& name) const {
  const auto found = std::ranges::find_if(
      m_points, [&](const CPointRecord* point) { return point->GetName().compare(name, Qt::CaseInsensitive) == 0; });
  if (found == m_points.end()) return std::nullopt;
  return static_cast<std::size_t>(found - m_points.begin());
}

std::optional<std::size_t> ShownPoints::FindNext(const CCorvaneDoc& document, std::optional<std::size_t> after,
                                                 PointSearch by, const QString& text) const {
  // A search by name takes no notice of `after` and gives the first match each time.
  if (by == PointSearch::Name) return FindByName(text);
  // Collected once for the whole search rather than for each row, and only when codes are looked
  // at.
  const QuickAccessMap features =
      by == PointSearch::Code ? document.CollectLinkedRecords(RecordType::Feature) : QuickAccessMap();
  const auto matches = [&](const CPointRecord& point) {
    if (by == PointSearch::Code) return HasCode(document, features, point, text);
    return point.GetDescription().contains(text, Qt::CaseInsensitive);
  };
  // With five rows and `after` 3, the rows tried are 4, 0, 1, 2 and 3, so the row where the search
  // began comes last. With `after` 4, start is 5, which the remainder turns into row 0. In an
  // empty list the loop does not run, so nothing is divided by zero.
  const std::size_t start = after ? *after + 1 : 0;
  const std::size_t count = m_points.size();
  // To the end, then round from the first row to where the search began.
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t row = (start + step) % count;
    if (matches(*m_points[row])) return row;
  }
  return std::nullopt;
}

}  // namespace corvane
