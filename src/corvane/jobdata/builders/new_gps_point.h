#pragma once

#include <array>
#include <memory>
#include <optional>

#include "corvane/core/location.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "instruments/shot_data.h"

namespace rtk {
struct CRtkPositionOutputData;
}

namespace corvane {

/// Why a GNSS point was measured.
enum class GnssPointKind { Check = 1, Data = 2, Stakeout = 6, Autonomous = 7 };

/// A point measured with GNSS. The job document prompts for it and stores it.
class CNewGpsPoint : public CNewRecordData {
 public:
  explicit CNewGpsPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                        GnssPointKind kind = GnssPointKind::Data);

  GnssPointKind m_kind;
  ExistingPointAction m_existingPointAction = ExistingPointAction::None;
  /// The receiver's measurement, with its quality and its baseline.
  std::shared_ptr<const CRtkPositionOutputData> m_position;
  bool m_isPostProcessed = false;
  CLocation m_geodeticPosition = CLocation::InitNull();
  CLocation m_location = CLocation::InitNull();
  QString m_referencePointName;  ///< the control point that this one was measured on, if any
  /// The title of the point prompt where it is not the usual one.
  std::optional<TextId> m_promptTitle;
};

/// A point shot with a rangefinder from a GNSS point.
class CNewGpsOffsetPoint : public CNewRecordData {
 public:
  explicit CNewGpsOffsetPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                              KdlFeatureCodeInfoList attributes = {});

  QString m_referencePointName;
  CShotData m_shot;
  double m_heightOfInstrument = kUnset;  ///< of the rangefinder above the reference point
  double m_heightOfRod = kUnset;
  bool m_isMagneticBearing = false;
  double m_magneticDeclination = kUnset;
};

/// A point fixed by its distances from two GNSS points.
class CNewGpsOffsetDistDistPoint : public CNewRecordData {
 public:
  struct Sight {
    QString referencePointName;
    double slopeDistance = kUnset;
    double zenithAngle = kUnset;
    double laserHeight = kUnset;
    double targetHeight = kUnset;
  };

  explicit CNewGpsOffsetDistDistPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                                      KdlFeatureCodeInfoList attributes = {});

  std::array<Sight, 2> m_sights;
  int m_solutionIndex = 0;  ///< which of the two intersections was chosen, from 0
};

}  // namespace corvane
