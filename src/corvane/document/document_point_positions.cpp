#include <tuple>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/derivation_index.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/position_sources.h"
#include "corvane/features/job_features.h"
#include "corvane/features/linework_state.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointHasMoved{6661};
constexpr TextId kSetUpAgain{4636};
constexpr TextId kSetBaseAgain{6660};

using Reduction = CSurveyFileRecordPointReduction;

/// The flags that come with a position. The others are the surveyor's marks, which no recalculation touches.
constexpr PointFlags kPositionFlags = PointFlag::HasGeodetic | PointFlag::GeodeticSource;

void CopyGeodeticPosition(const Reduction& from, Reduction& to) {
  to.m_currentLatitude = from.m_currentLatitude;
  to.m_currentLongitude = from.m_currentLongitude;
  to.m_currentHeight = from.m_currentHeight;
}

/// The height that goes with an elevation of a record that gives only an elevation, at the point's place: through the
/// coordinate system, its geoid among it. Where nothing converts it, the height stays as it was.
void TakeHeightFromElevation(const CCorvaneDoc& document, Reduction& candidate) {
  const CLocation grid(&candidate);
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (!grid.HasPosition3D() || !(engine.IsTransformerReady() || engine.HasActiveTransformer())) return;
  const auto geodetic =
      engine.Convert(components::CoordinateKind::Grid, {grid.y, grid.x, grid.z}, components::CoordinateKind::Wgs84);
  if (geodetic) candidate.m_currentHeight = geodetic->third;
}

/// Completes the candidate with what the point keeps: its plan position under a source that gives only an elevation,
/// and such an elevation under any other source.
void MergeWithCurrent(const CCorvaneDoc& document, const Reduction& current, bool isVerticalOnly,
                      Reduction& candidate) {
  candidate.m_pointFlags = (candidate.m_pointFlags & kPositionFlags) | (current.m_pointFlags & ~kPositionFlags);
  if (isVerticalOnly) {
    candidate.m_horizontalSource = current.m_horizontalSource;
    candidate.m_currentNorth = current.m_currentNorth;
    candidate.m_currentEast = current.m_currentEast;
  } else if (current.m_verticalSource) {
    candidate.m_verticalSource = current.m_verticalSource;
    candidate.m_currentElevation = current.m_currentElevation;
  }

  const CSurveyFileRecord* horizontalSource = document.FindRecord(candidate.m_horizontalSource);
  if (!horizontalSource) return;
  if (!IsGeodeticPositionSource(*horizontalSource)) {
    // A geodetic position that came with the candidate was worked out for another elevation.
    if (candidate.m_verticalSource) candidate.m_pointFlags &= ~kPositionFlags;
    document.ComputeGeodeticPosition(candidate);
    return;
  }
  candidate.m_pointFlags |= PointFlag::GeodeticSource;
  if (isVerticalOnly) {
    candidate.m_pointFlags |= PointFlag::HasGeodetic;
    CopyGeodeticPosition(current, candidate);
  }
  // The receiver's latitude and longitude stay; its height gives way to the elevation that governs the point, so that
  // the point's geodetic and grid positions agree.
  if (candidate.m_verticalSource) TakeHeightFromElevation(document, candidate);
}

void TakePosition(const Reduction& candidate, Reduction& current) {
  current.m_horizontalSource = candidate.m_horizontalSource;
  current.m_verticalSource = candidate.m_verticalSource;
  current.m_pointFlags = candidate.m_pointFlags;
  CLocation(&candidate).StoreToPointData(&current);
  CopyGeodeticPosition(candidate, current);
}

/// A job's own point takes the place of a reference point of the same name. Another stored point keeps its name.
void FileNewPoint(CPointDatabase& points, std::unique_ptr<CPointRecord> point) {
  if (points.AddPoint(std::move(point))) return;
  // A point that is refused stays here.
  const CPointRecord* namesake = points.FindPointByName(point->GetName());
  if (namesake && namesake->IsTemporary()) points.ReplacePoint(std::move(point));
}

bool MovesCalibration(const CCorvaneDoc& document, const CPointRecord& point, const PositionChange& change) {
  const auto* pair = document.FindRecord<CSurveyFileRecordGpsControl>(document.FindCalibrationControl(point.GetName()));
  if (!pair || !point.IsCalibrationPoint()) return false;
  const CDbId id = point.GetMetaDataId();
  return (pair->m_GridPoint == id && change.OnGrid()) || (pair->m_GpsPoint == id && change.geodetic);
}

}  // namespace

bool CCorvaneDoc::ApplyPointReduction(const CSurveyFileRecord& source, Reduction& candidate) {
  const CSurveyFileRecordPointMetaData* metaData = source.IsDeleted() ? nullptr : GetSourcePointMetaData(source);
  Reduction* current = metaData ? FindRecord<Reduction>(metaData->m_reduction) : nullptr;
  if (!current) return false;

  const CDbId& pointId = metaData->GetId();
  CPointRecord* point = metaData->IsDeleted() ? FindDeletedPoint(pointId) : GetPointDatabase().FindPointById(pointId);
  std::unique_ptr<CPointRecord> newPoint = point ? nullptr : std::make_unique<CPointRecord>(*this, pointId);
  if (newPoint) point = newPoint.get();

  const bool isVerticalOnly = IsVerticalOnlySource(source);
  MergeWithCurrent(*this, *current, isVerticalOnly, candidate);
  const bool governs = source.GetId() == (isVerticalOnly ? current->m_verticalSource : current->m_horizontalSource);
  const bool takesOver =
      !governs && (isVerticalOnly ? TakesVerticalPosition(*point, source) : TakesHorizontalPosition(*point, source));
  const PositionChange change = governs || takesOver ? CompareReductions(*current, candidate) : PositionChange();
  const bool isChanged = takesOver || change.Any();

  const CLocation before(current);
  if (isChanged) {
    TakePosition(candidate, *current);
    point->SetHorizontalSourceId(current->m_horizontalSource);
    point->SetVerticalSourceId(current->m_verticalSource);
    TellCompanions([&](JobCompanion& companion) { companion.LayerPointsChanged(point->GetLayerId()); });
    // A position worked out without the job's coordinate system is not written over the one worked out with it.
    const bool keepsStored = m_keepsStoredPositions && m_coordinateSystem->IsProjectionRefused();
    // The stored position is only a convenience: if it cannot be written, the next opening derives it again.
    if (!keepsStored) std::ignore = m_JobFile.WriteRecord(*current);
  }

  if (newPoint) {
    if (metaData->IsDeleted()) {
      m_DeletedPoints[pointId] = std::move(newPoint);
    } else {
      FileNewPoint(GetPointDatabase(), std::move(newPoint));
    }
    return true;
  }
  if (takesOver) m_derivations->Invalidate();
  if (change.OnGrid() && !metaData->IsDeleted()) {
    GetMappingDatabase().UpdatePoint(*point);
    if (m_features->OpenLines().LineworkPointListContains(pointId)) m_lineworkPointMoved = true;
    CPolyRecordData::OnPointMoved(*point, before, !m_bCalculating);
  }
  if (change.OnGrid() || change.geodetic) OnPointPositionChanged(*point, change);
  return isChanged;
}

void CCorvaneDoc::PositionUnwrittenPoint(const CSurveyFileRecord& source, Reduction candidate) {
  const CSurveyFileRecordPointMetaData* metaData = GetSourcePointMetaData(source);
  Reduction* current = metaData ? FindRecord<Reduction>(metaData->m_reduction) : nullptr;
  if (!current || current->GetFilePosition()) return;
  MergeWithCurrent(*this, *current, IsVerticalOnlySource(source), candidate);
  TakePosition(candidate, *current);
}

void CCorvaneDoc::OnPointPositionChanged(const CPointRecord& point, const PositionChange& change) {
  if (!m_coordinateSystem->IsStoringEquivalentCalibration() && MovesCalibration(*this, point, change))
    m_bCalculationWarning = true;
  CurrentSetup& setup = *m_pCurrentSetup;
  QStringList consequences;
  if (change.plan && setup.IsBacksightKnown() &&
      (&point == setup.GetOccupiedPoint() || &point == setup.GetBacksightPoint())) {
    setup.ClearStationSetup();
    consequences.append(LoadResourceString(kSetUpAgain));
  }
  if (change.geodetic && &point == setup.GetGnssSetup().GetGnssBasePoint()) {
    setup.GetGnssSetup().ClearGnssSetup();
    consequences.append(LoadResourceString(kSetBaseAgain));
  }
  if (!consequences.isEmpty())
    MessageBoxText(FormatResourceStringValue(kPointHasMoved, point.GetName()) + u' ' + consequences.join(", ") + u'.');
}

CSurveyFileRecordPointMetaData* CCorvaneDoc::GetSourcePointMetaData(const CSurveyFileRecord& source) const {
  return FindRecord<CSurveyFileRecordPointMetaData>(GetSourcePointId(source));
}

void CCorvaneDoc::ComputeGeodeticPosition(Reduction& reduction) const {
  if (reduction.m_pointFlags.testAnyFlags(kPositionFlags)) return;
  CopyGeodeticPosition(Reduction(), reduction);
  const CLocation grid(&reduction);
  CHvnProjection& engine = m_pCurrentSetup->GetProjectionEngine();
  if (!grid.HasPosition3D() || !(engine.IsTransformerReady() || engine.HasActiveTransformer())) return;
  const auto geodetic =
      engine.Convert(components::CoordinateKind::Grid, {grid.y, grid.x, grid.z}, components::CoordinateKind::Wgs84);
  if (!geodetic) return;
  reduction.m_currentLatitude = geodetic->first;
  reduction.m_currentLongitude = geodetic->second;
  reduction.m_currentHeight = geodetic->third;
  reduction.m_pointFlags |= PointFlag::HasGeodetic;
}

}  // namespace corvane
