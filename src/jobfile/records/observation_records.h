#pragma once

// Total-station measurements, raw as the instrument gave them: single shots, offsets and repetition sets.

#include "jobfile/record.h"

namespace jobfile {

enum class ObservationClassification : std::int32_t {
  None = -1,
  MeanTurnedAngle = 0,  ///< The mean of repetition sets.
  Normal = 1,
  Stakeout = 2,
  MatchedPair = 3,
  Check = 4,          ///< Never governs a point's position.
  MeanOfTwoEnds = 5,  ///< Reduced without curvature and refraction, which cancel.
};

struct CSurveyFileRecordConventionalObservation final
    : TypedRecord<CSurveyFileRecordConventionalObservation, RecordType::ConventionalObservation> {
  CDbId m_setupRecord;
  CDbId m_targetRecord;
  ObservationClassification m_classification = ObservationClassification::None;
  double m_angleRight = 0;
  double m_zenithAngle = 0;
  double m_slopeDistance = 0;  ///< Unset when no distance was measured.
  CDbId m_pointMetadata;
};

/// What the two kinds of offset share: the shot to a prism that stands beside the point.
struct ConventionalOffsetRecord : CSurveyFileRecord {
  [[nodiscard]] static constexpr bool Includes(RecordType type) {
    return type == RecordType::ConventionalOffsetDist || type == RecordType::ConventionalOffsetAngle;
  }

  CDbId m_Setup;
  CDbId m_TargetRecord;
  double m_AngleRight = kUnset;
  double m_ZenithAngle = kUnset;
  double m_SlopeDistance = kUnset;
  CDbId m_PointMetadata;
};

struct CSurveyFileRecordConventionalOffsetDist final
    : TypedRecord<CSurveyFileRecordConventionalOffsetDist, RecordType::ConventionalOffsetDist,
                  ConventionalOffsetRecord> {
  double m_TapeInOut = kUnset;
  double m_TapeRightLeft = kUnset;
  double m_TapeUpDown = kUnset;
};

struct CSurveyFileRecordConventionalOffsetAngle final
    : TypedRecord<CSurveyFileRecordConventionalOffsetAngle, RecordType::ConventionalOffsetAngle,
                  ConventionalOffsetRecord> {
  double m_OffsetHorizAngle = kUnset;   ///< The circle reading towards the point; unset for a vertical offset.
  double m_OffsetZenithAngle = kUnset;  ///< The zenith reading to the point; unset for a horizontal offset.
};

/// The prism whose height above the pole's tip is known.
enum class DualPrismFlag : std::uint32_t { PrismAHeightKnown = 0x1, PrismBHeightKnown = 0x2 };
using DualPrismFlags = QFlags<DualPrismFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(DualPrismFlags)

/// A hidden point at the tip of a pole with two prisms.
struct CSurveyFileRecordConventionalDualPrismOffset final
    : TypedRecord<CSurveyFileRecordConventionalDualPrismOffset, RecordType::ConventionalDualPrismOffset> {
  CDbId m_PrismAObservation;  ///< A repetition observation.
  CDbId m_PrismBObservation;
  CDbId m_setup;
  CDbId m_PointMetaData;
  DualPrismFlags m_DualPrismOffsetFlags;
};

enum class RepetitionShotType : std::int32_t {
  None = -1,
  BacksightFace1 = 0,
  BacksightFace2 = 1,
  ForesightFace1 = 2,
  ForesightFace2 = 3,
};

/// One reading of a set.
struct CSurveyFileRecordRepetitionObservation final
    : TypedRecord<CSurveyFileRecordRepetitionObservation, RecordType::RepetitionObservation> {
  CDbId m_targetRecord;
  RepetitionShotType m_shotType = RepetitionShotType::None;
  double m_angleRight = kUnset;
  double m_zenithAngle = kUnset;
  double m_slopeDistance = kUnset;
};

enum class RepetitionFlag : std::uint16_t { HorizontalAngles = 0x1, ZenithAngles = 0x2, Distances = 0x4 };
using RepetitionFlags = QFlags<RepetitionFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(RepetitionFlags)

struct CSurveyFileRecordRepetitionSet final : TypedRecord<CSurveyFileRecordRepetitionSet, RecordType::RepetitionSet> {
  RepetitionFlags m_repetitionFlags;  ///< The values that count; none when the set was rejected.
  DbIdList m_observationList;         ///< In the order observed.
};

/// The sets to one point, and the observation that holds their mean.
struct CSurveyFileRecordRepetitionStore final
    : TypedRecord<CSurveyFileRecordRepetitionStore, RecordType::RepetitionStore> {
  CDbId m_finalShot;
  CDbId m_setup;
  DbIdList m_setList;
};

enum class RepetitionType : std::int32_t {
  Repetition = 0,
  AngleSet = 1,
  UnequalSets = 2,  ///< The stores may hold different numbers of sets.
};

/// The stores of one run of rounds.
struct CSurveyFileRecordRepetitionRadial final
    : TypedRecord<CSurveyFileRecordRepetitionRadial, RecordType::RepetitionRadial> {
  RepetitionType m_repetitionType = RepetitionType::Repetition;
  DbIdList m_storeList;
};

/// A traverse leg measured from both of its ends.
struct CSurveyFileRecordShootFromTwoEnds final
    : TypedRecord<CSurveyFileRecordShootFromTwoEnds, RecordType::ShootFromTwoEnds> {
  CDbId m_finalShot;
  CDbId m_setup;
  DbIdList m_PreTraverseSets;
  DbIdList m_PostTraverseSets;
  double m_PostTraverseHeightOfInstrument = kUnset;
};

/// Whose elevation is derived. The benchmark is the other end.
enum class RemoteElevationUpdate : std::int32_t { None = 0, Station = 1, ObservedPoint = 2 };

struct CSurveyFileRecordRemoteElevation final
    : TypedRecord<CSurveyFileRecordRemoteElevation, RecordType::RemoteElevation> {
  CDbId m_Metadata;  ///< The point that takes the elevation.
  double m_FinalElevation = kUnset;
  double m_BenchmarkElevation = kUnset;
  DbIdList m_RepSets;
  RemoteElevationUpdate m_RemoteElevUpdate = RemoteElevationUpdate::None;
  CDbId m_Setup;
};

}  // namespace jobfile
