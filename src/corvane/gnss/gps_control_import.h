#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "corvane/coordsys/projection_transformer.h"
#include "corvane/gnss/gps_data_sheet.h"
#include "corvane/gnss/gps_import_control_point.h"

namespace corvane {

class CCorvaneDoc;
class CHvnProjection;
class CPointRecord;

/// Where the control coordinates of the import come from.
enum class ControlSource : int { OpusSolutions = 0, NgsDatasheets = 1, KeyedIn = 2 };

/// What follows the import.
enum class ControlImportAction : int { RecomputeCalibration = 0, StartGnssSurvey = 1, Nothing = 2 };

/// The control import: the job points chosen as control, the marks loaded from data sheets, and the conversion of their
/// control coordinates to the job's grid without its site calibration. Apply stores each pair in the job as GNSS
/// control, which a site calibration then uses. It owns its import points and marks; user-interface thread only.
class GpsControlImport {
 public:
  /// The transformer is the job's coordinate system with its site calibration taken out; false when the job has no
  /// coordinate system that converts.
  [[nodiscard]] bool SetUpTransformer(CHvnProjection& engine);
  [[nodiscard]] CProjectionTransformer& GetTransformer() { return m_Transformer; }

  [[nodiscard]] std::vector<std::unique_ptr<CGpsImportControlPointContainer>>& ImportPoints() { return m_ImportPoints; }
  [[nodiscard]] const std::vector<std::unique_ptr<CGpsImportControlPointContainer>>& ImportPoints() const {
    return m_ImportPoints;
  }
  CGpsImportControlPointContainer& AddImportPoint(const QString& jobPointName);
  [[nodiscard]] std::vector<std::unique_ptr<CGpsDataSheetPoint>>& DataSheetPoints() { return m_DataSheetPoints; }

  [[nodiscard]] int CountUnassigned() const;
  /// The first import point, in list order, without control coordinates; none when all have them.
  [[nodiscard]] CGpsImportControlPointContainer* FirstUnassigned() const;
  [[nodiscard]] CGpsImportControlPointContainer* FindImportPoint(const QString& jobPointName) const;

  /// Stores every import point's control coordinates as a keyed-in point paired with its job point, then does the
  /// action. False, leaving what was stored for earlier points, when a job point has gone or has no geodetic position,
  /// a store fails or the calibration cannot be solved (which is told). Control stored by an earlier Apply of this
  /// import is not stored again, so that an Apply tried again after a failure adds no second point or pair.
  [[nodiscard]] bool Apply(CCorvaneDoc& document, ControlImportAction action);
  /// Solves the job's site calibration, horizontal and vertical, from all its GNSS control pairs and stores it.
  [[nodiscard]] bool Calibrate(CCorvaneDoc& document);

 private:
  [[nodiscard]] bool StorePair(CCorvaneDoc& document, CGpsImportControlPointContainer& importPoint);
  /// The keyed-in point of the import point's control coordinates: the one this import stored for them, or else one
  /// stored now with its note. None when it cannot be stored.
  [[nodiscard]] static const CPointRecord* StoreControlPoint(CCorvaneDoc& document,
                                                             CGpsImportControlPointContainer& importPoint);

  std::vector<std::unique_ptr<CGpsImportControlPointContainer>> m_ImportPoints;
  std::vector<std::unique_ptr<CGpsDataSheetPoint>> m_DataSheetPoints;
  CProjectionTransformer m_Transformer;
};

}  // namespace corvane
