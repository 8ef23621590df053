#include "corvane/gnss/quickstart/easy_start_calibration.h"

#include <array>
#include <span>
#include <utility>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

/// A job of at most this many points may be started from one calibration pair and the base beside it.
constexpr int kOnePointJobSize = 3;

bool IsLocalisationMode(const CProjectionEngine& engine) {
  return engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
}

bool SameName(const CPointRecord* point, const QString& name) {
  return point && point->GetName().compare(name, Qt::CaseInsensitive) == 0;
}

/// The job's only point, when it has full grid coordinates and names the base, starts a site without a projection.
bool IsOnlyPointTheBase(const CCorvaneDoc& document, const QString& name) {
  const CPointRecord* only = *document.GetPointDatabase().Points().begin();
  return only->Has3DPosition() && SameName(only, name) &&
         !document.GetCurrentSetup().GetProjectionEngine().HasProjection();
}

/// Whether `first` is a calibration point paired with `second`.
bool IsPair(const CPointRecord* first, const CPointRecord* second) {
  return first && second && first->IsCalibrationPoint() && SameName(second, first->GetCalibrationPartnerText());
}

/// The base's own pair among the job's first points, in name order; a null pair when the base is in none of them.
std::pair<const CPointRecord*, const CPointRecord*> PairOfBase(std::span<const CPointRecord* const> points,
                                                               const CPointRecord* base) {
  for (std::size_t i = 0; base && i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if ((points[i] == base || points[j] == base) && IsPair(points[i], points[j])) return {points[i], points[j]};
    }
  }
  return {};
}

/// A small job that holds one calibration pair, perhaps beside the GNSS base point.
bool IsSinglePairJob(const CCorvaneDoc& document, const QString& name) {
  std::array<const CPointRecord*, kOnePointJobSize> first{};
  std::size_t count = 0;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (count == first.size()) break;
    first[count++] = point;
  }
  auto [p1, p2, p3] = first;
  const CPointRecord* base = document.GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  // A base that is one half of a pair stays in it, whatever stands beside the two; otherwise, with a third point, the
  // base is taken to stand beside the pair.
  bool besideThePair = p3 != nullptr;
  if (const auto [own, partner] = PairOfBase(std::span(first.data(), count), base); own) {
    p1 = own;
    p2 = partner;
    besideThePair = false;
  } else if (p3 && p1 == base) {
    p1 = p2;
    p2 = p3;
  } else if (p3 && p2 == base) {
    p2 = p3;
  }
  if (!IsPair(p1, p2)) return false;
  const CPointRecord* grid = p1->GetSourceCode() == CoordinateKind::Geodetic ? p2 : p1;
  if (!grid->Has3DPosition()) return false;
  if (besideThePair) return true;
  if (!SameName(p1, name) && !SameName(p2, name)) return false;
  return !document.GetCurrentSetup().GetProjectionEngine().IsTransformerReady();
}

}  // namespace

EasyStartCalibrationCounts CountEasyStartCalibrationPoints(const CCorvaneDoc& document, const QString& baseName,
                                                           bool baseVertical) {
  EasyStartCalibrationCounts counts;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (point->GetSourceCode() == CoordinateKind::Grid || !point->IsCalibrationPoint()) continue;
    ++counts.points;
    if (point->IsCalibrationHorizontal()) ++counts.horizontal;
    const bool vertical = point->GetName() == baseName ? baseVertical : point->IsCalibrationVertical();
    if (vertical) ++counts.vertical;
  }
  return counts;
}

bool CanUseOnePointCalibration(const CCorvaneDoc& document, const QString& name) {
  if (!IsLocalisationMode(document.GetCurrentSetup().GetProjectionEngine())) return false;
  const int count = document.GetPointDatabase().GetCount();
  if (count == 0) return false;
  if (count == 1 && IsOnlyPointTheBase(document, name)) return true;
  return count <= kOnePointJobSize && IsSinglePairJob(document, name);
}

QString FindFirstHorizontalControlPoint(const CCorvaneDoc& document) {
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (point->IsCalibrationHorizontal()) return point->GetName();
  }
  return {};
}

}  // namespace corvane
