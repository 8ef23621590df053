#include "corvane/routines/traverse_detection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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

/// The squares of a grid, as wide as the tolerance, that hold a backsight of some leg. A point whose own square and
/// the eight around it hold none is farther than the tolerance from every backsight, so no chain can close on it and
/// its chain need not be walked: most points of a job are sideshots, and the walk back is as long as the traverse.
class BacksightSquares {
 public:
  BacksightSquares(const LegsBySetup& legs, double tolerance)
      : m_side((std::isfinite(tolerance) && tolerance > kNarrowestSquare ? tolerance : kNarrowestSquare) * kMargin) {
    for (const auto& [setup, leg] : legs) {
      const std::optional<Square> square = SquareOf(leg.backsightLocation);
      if (square) {
        m_squares.insert(*square);
      } else {
        m_mayCloseAnywhere = true;  // a distance to an unplaced location counts as no distance at all
      }
    }
  }

  [[nodiscard]] bool MayCloseAt(const CLocation& location) const {
    const std::optional<Square> square = SquareOf(location);
    if (m_mayCloseAnywhere || !square) return true;
    for (std::int64_t column = square->column - 1; column <= square->column + 1; ++column) {
      for (std::int64_t row = square->row - 1; row <= square->row + 1; ++row) {
        if (m_squares.contains({column, row})) return true;
      }
    }
    return false;
  }

 private:
  static constexpr double kNarrowestSquare = 0.001;  // metres
  static constexpr double kFarthestSquare = 1e15;
  // A little wider than the tolerance, so that rounding in the division never puts a point within it two squares off.
  static constexpr double kMargin = 1.000001;

  struct Square {
    std::int64_t column = 0;
    std::int64_t row = 0;
    bool operator==(const Square&) const = default;
  };
  struct SquareHash {
    std::size_t operator()(const Square& square) const {
      return std::hash<std::int64_t>()(square.column * 0x9E3779B97F4A7C15ULL ^ square.row);
    }
  };

  [[nodiscard]] std::optional<Square> SquareOf(const CLocation& location) const {
    if (!location.HasPosition()) return std::nullopt;
    const double column = std::floor(location.x / m_side);
    const double row = std::floor(location.y / m_side);
    if (!(std::abs(column) < kFarthestSquare && std::abs(row) < kFarthestSquare)) return std::nullopt;
    return Square{static_cast<std::int64_t>(column), static_cast<std::int64_t>(row)};
  }

  double m_side;
  std::unordered_set<Square, SquareHash> m_squares;
  bool m_mayCloseAnywhere = false;
};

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
  const BacksightSquares backsights(legs, tolerance);
  std::vector<CDetectedTraverse> traverses;
  for (CPointRecord* point : job.GetPointDatabase().Points()) {
    const CLocation location = point->GetGridLocation();
    if (!location.HasPosition() || !backsights.MayCloseAt(location)) continue;
    const auto last = legs.find(GetMeasuringSetup(*point));
    if (last == legs.end()) continue;
    const Leg* first = FindFirstLeg(&last->second, location, tolerance, legs.size());
    if (first) traverses.push_back(MakeTraverse(*first, last->second, *point));
  }
  std::ranges::stable_sort(traverses, std::greater(), &CDetectedTraverse::m_precisionRatio);
  return traverses;
}

}  // namespace corvane
