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

/// A point measured with GNSS.
class CNewGpsPoint : public CNewRecordData {
 public:
  explicit CNewGpsPoint(QString name = {}, QString description = {}, GnssPointKind kind = GnssPointKind::Data);

  /// Stores the measurement as m_existingPointAction says: beside a point of its name as a check or another
  /// observation, averaged with it on the grid or geodetically, or otherwise as a new point in its place. Gives the
  /// point; null when nothing could be stored.
  CPointRecord* Store();
  /// Takes the receiver's position, asks for the details that m_prompts switches on (and the name with `promptName`)
  /// and stores the point. The description row, when given, lends its codes and is kept in step. False when the
  /// surveyor cancels or nothing could be stored, as GetStoreOutcome then tells.
  [[nodiscard]] bool SetGnssPosition(const CRtkPositionOutputData& position, bool promptName,
                                     CCompoundSmartDescCtrl* descriptionControl);

  /// The confirmation of the point's name and layer before it is stored; the builder keeps the layer chosen. False
  /// when cancelled.
  [[nodiscard]] bool PromptForLayer();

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

 protected:
  /// Runs the point prompt with these rows under the title, and takes the answers. The prompt's name row offers the
  /// next free name for one that another point has, as a staked point never takes another's place.
  [[nodiscard]] bool PromptWith(const PointPrompts& rows, TextId title);
};

/// A point shot with a rangefinder from a GNSS point.
class CNewGpsOffsetPoint : public CNewRecordData {
 public:
  explicit CNewGpsOffsetPoint(QString name = {}, QString description = {}, KdlFeatureCodeInfoList attributes = {});

  /// Stores the point in the place of one that has its name, once the surveyor agrees to that. Null when the reference
  /// point is missing, the surveyor keeps the point of the name, or the point cannot be placed.
  CPointRecord* Store();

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

  explicit CNewGpsOffsetDistDistPoint(QString name = {}, QString description = {},
                                      KdlFeatureCodeInfoList attributes = {});

  /// As CNewGpsOffsetPoint::Store.
  CPointRecord* Store();

  std::array<Sight, 2> m_sights;
  int m_solutionIndex = 0;  ///< which of the two intersections was chosen, from 0
};

}  // namespace corvane
