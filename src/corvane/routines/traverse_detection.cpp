#include "corvane/routines/traverse_detection.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "corvane/document/position_sources.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

using Setup = CSurveyFileRecordStationSetup;

/// A setup whose station was shot from its backsight.
struct Leg {
  CPointRecord* station = nullptr;
  CPointRecord* backsight = nullptr;
  CLocation backsightLocation;
  CDbId previousSetup;
  const Leg* previous = nullptr;
};

using LegsBySetup = std::unordered_map<CDbId, Leg>;

/// None for a point that was not shot, directly or by a taped or turned offset.
CDbId GetMeasuringSetup(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  return source && source->GetTypeId() != RecordType::ConventionalDualPrismOffset ? GetShotSetupId(*source) : CDbId();
}

LegsBySetup FindLegs(const CJobFileDoc& job) {
  LegsBySetup legs;
  for (const Setup* setup : job.GetRecordIndex().FindAll<Setup>()) {
    CPointRecord* station = job.GetPointDatabase().FindPointById(setup->m_occupyPoint);
    CPointRecord* backsight = job.GetPointDatabase().FindPointById(setup->m_backsightPoint);
    if (!station || !backsight || !backsight->HasHorizontal()) continue;
    const Setup* previous = job.FindRecord<Setup>(GetMeasuringSetup(*station));
    if (previous && previous->m_occupyPoint == setup->m_backsightPoint) {
      legs[setup->GetId()] = {station, backsight, backsight->GetGridLocation(), previous->GetId()};
    }
  }
  for (auto& [setup, leg] : legs) {
    if (const auto found = legs.find(leg.previousSetup); found != legs.end()) leg.previous = &found->second;
  }
  return legs;
}

/// The first leg of the chain that closes at the location, or null. Only a chain that runs in a circle is longer than
/// `mostLegs`.
const Leg* FindFirstLeg(const Leg* leg, const CLocation& end, double tolerance, std::size_t mostLegs) {
  for (; leg && mostLegs > 0; leg = leg->previous, --mostLegs) {
    if (leg->backsightLocation.HorizontalDistanceTo(end) <= tolerance) return leg;
  }
  return nullptr;
}

CDetectedTraverse MakeTraverse(const Leg& first, const Leg& last, CPointRecord& end) {
  std::vector<CPointRecord*> backwards{&end, last.station, last.backsight};
  for (const Leg* leg = &last; leg != &first; leg = leg->previous) backwards.push_back(leg->previous->backsight);

  auto polyline = std::make_unique<CPolyRecord>(PolyStorage::Temporary);
  polyline->SetName("Traverse");
  for (auto point = backwards.rbegin(); point != backwards.rend(); ++point) polyline->AppendPoint(**point);
  const double misclosure = first.backsightLocation.HorizontalDistanceTo(end.GetGridLocation());
  const double ratio = misclosure > 0 ? polyline->GetLength() / misclosure : std::numeric_limits<double>::infinity();
  return {std::move(polyline), ratio};
}

}  // namespace

std::vector<CDetectedTraverse> DetectTraverses(const CJobFileDoc& job, double tolerance) {
  const LegsBySetup legs = FindLegs(job);
  std::vector<CDetectedTraverse> traverses;
  for (CPointRecord* point : job.GetPointDatabase().Points()) {
    const auto last = legs.find(GetMeasuringSetup(*point));
    if (last == legs.end() || !point->HasHorizontal()) continue;
    const Leg* first = FindFirstLeg(&last->second, point->GetGridLocation(), tolerance, legs.size());
    if (first) traverses.push_back(MakeTraverse(*first, last->second, *point));
  }
  std::ranges::stable_sort(traverses, std::greater(), &CDetectedTraverse::m_precisionRatio);
  return traverses;
}

}  // namespace corvane
