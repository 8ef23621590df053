#pragma once

// Differential and trigonometric levelling.

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

struct CSurveyFileRecordLeveling_LL_LevelOpenLoop final
    : TypedRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop, RecordType::LevelOpenLoop> {
  QString m_NA_LoopName;
  CDbId m_PN_LoopOpen_CBM_Id;  ///< The control benchmark on which the loop opens.
  QString m_Description;
};

struct CSurveyFileRecordLeveling_LC_LevelCloseLoop final
    : TypedRecord<CSurveyFileRecordLeveling_LC_LevelCloseLoop, RecordType::LevelCloseLoop> {
  CDbId m_LoopIdClosed;
  CDbId m_ClosedOnPoint;
  QString m_Description;
  double m_ElevationOfKnownCBMatClose = kUnset;
};

/// A two-peg test. A is read from the middle setup and B from the end setup, on staffs 1 and 2.
struct CSurveyFileRecordLeveling_LP_LevelPegTest final
    : TypedRecord<CSurveyFileRecordLeveling_LP_LevelPegTest, RecordType::LevelPegTest> {
  double m_A1 = kUnset;
  double m_B1 = kUnset;
  double m_A2 = kUnset;
  double m_B2 = kUnset;
  double m_HD = kUnset;  ///< The distance between the staffs.
  double m_ER = kUnset;  ///< The error found.
};

enum class LevelSight : std::int32_t { None = -1, Backsight = 0, Foresight = 1 };

enum class LevelShotType : std::int32_t {
  None = -1,
  TurningPoint = 0,
  BenchMark = 1,
  SideShot = 2,
  PegTest = 3,
  Stakeout = 4,
  ControlBenchMark = 5,
};

/// One sight, reduced from its readings. A backsight leaves the foresight's values unset, and the other way round.
struct CSurveyFileRecordLevelingReduced final
    : TypedRecord<CSurveyFileRecordLevelingReduced, RecordType::LevelingReduced> {
  CDbId m_LoopIdObserved;  ///< None for a peg test.
  LevelSight m_eBacksightOrForesight = LevelSight::None;
  CDbId m_PointObserved;
  LevelShotType m_eShotType = LevelShotType::None;
  QString m_Description;
  DbIdList m_ObservationList;
  double m_ComputedWorstResidual = kUnset;
  double m_VD = kUnset;  ///< The mean staff reading or height difference.
  double m_ComputedHeightOfInstrument = kUnset;
  double m_HD_BS = kUnset;
  double m_HD_FS = kUnset;
  double m_FSEL = kUnset;  ///< The elevation of the foresight point.
  double m_BSEL = kUnset;  ///< The elevation of the backsight point.

  /// Whether the sight and the kind of shot are of the kinds that there are, as only damage to the file leaves others.
  [[nodiscard]] bool IsOfKnownKinds() const {
    const auto sight = static_cast<std::int32_t>(m_eBacksightOrForesight);
    const auto shot = static_cast<std::int32_t>(m_eShotType);
    return sight >= static_cast<std::int32_t>(LevelSight::None) &&
           sight <= static_cast<std::int32_t>(LevelSight::Foresight) &&
           shot >= static_cast<std::int32_t>(LevelShotType::None) &&
           shot <= static_cast<std::int32_t>(LevelShotType::ControlBenchMark);
  }
};

enum class LevelMethod : std::int32_t {
  None = -1,
  ThreeWire = 0,
  SingleWire = 1,
  ElectronicLevel = 2,
  Trigonometric = 3,
  TrigonometricAlternating = 4,  ///< Backsight and foresight in face 1, then both in face 2.
};

/// One raw reading. The method gives the four values their meaning; those that it lacks read as unset.
struct CSurveyFileRecordLevelingObservation final
    : TypedRecord<CSurveyFileRecordLevelingObservation, RecordType::LevelingObservation> {
  [[nodiscard]] bool IsTrigonometric() const;

  [[nodiscard]] double GetUpperWire() const;
  [[nodiscard]] double GetCentreWire() const;
  [[nodiscard]] double GetLowerWire() const;
  [[nodiscard]] double GetStadiaConstant() const;
  [[nodiscard]] double GetVerticalReading() const;
  [[nodiscard]] double GetHorizontalDistance() const;
  [[nodiscard]] double GetFace1ZenithAngle() const;
  [[nodiscard]] double GetFace1SlopeDistance() const;
  [[nodiscard]] double GetFace2ZenithAngle() const;
  [[nodiscard]] double GetFace2SlopeDistance() const;

  // Each stores nothing unless m_eMethod is already the method that it serves.
  void SetThreeWireReading(double upper, double centre, double lower, double stadiaConstant);
  void SetSingleWireReading(double centre);
  void SetElectronicReading(double verticalReading, double horizontalDistance);
  void SetTrigonometricReading(double face1Zenith, double face1Distance, double face2Zenith, double face2Distance);

  LevelMethod m_eMethod = LevelMethod::None;
  CDbId m_Target;  ///< Of a trigonometric reading.
  double m_SourceA = kUnset;
  double m_SourceB = kUnset;
  double m_SourceC = kUnset;
  double m_SourceD = kUnset;
};

}  // namespace jobfile
