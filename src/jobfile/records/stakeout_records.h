#pragma once

// What was to be staked, and how far off the stake is. Deltas are design minus as-staked.

#include "jobfile/record.h"

namespace jobfile {

enum class StakeoutDeltaFlag : std::uint16_t {
  Current = 0x1,  ///< The deltas agree with the current coordinates.
  Surface = 0x2,  ///< Staked to a surface.
  Pending = 0x4,  ///< The deltas are still to be checked.
};
using StakeoutDeltaFlags = QFlags<StakeoutDeltaFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(StakeoutDeltaFlags)

/// What all five kinds of stake share.
struct StakeoutRecord : CSurveyFileRecord {
  [[nodiscard]] static constexpr bool Includes(RecordType type) {
    using enum RecordType;
    return type == StakeoutPoint || type == StakeoutLine || type == StakeoutSlopeStake ||
           type == StakeoutPointSlopeStake || type == StakeoutLevelPoint;
  }

  StakeoutDeltaFlags m_DeltaFlags;
  CDbId m_AsStakedObservation;  ///< The measurement taken on the stake.
  double m_DesignElevation = kUnset;
};

/// A stake at a design position: on a point or along a line.
struct PositionStakeoutRecord : StakeoutRecord {
  [[nodiscard]] static constexpr bool Includes(RecordType type) {
    return type == RecordType::StakeoutPoint || type == RecordType::StakeoutLine;
  }

  double m_DesignNorthing = kUnset;
  double m_DesignEasting = kUnset;
  double m_DeltaNorthing = kUnset;
  double m_DeltaEasting = kUnset;
  double m_DeltaElevation = kUnset;
};

struct CSurveyFileRecordStakeoutPoint final
    : TypedRecord<CSurveyFileRecordStakeoutPoint, RecordType::StakeoutPoint, PositionStakeoutRecord> {
  CDbId m_DesignPointId;  ///< None when the design position is no point of the job.
};

struct CSurveyFileRecordStakeoutLine final
    : TypedRecord<CSurveyFileRecordStakeoutLine, RecordType::StakeoutLine, PositionStakeoutRecord> {
  CDbId m_DesignLineId;
  double m_DesignStation = kUnset;
  double m_DesignOffset = kUnset;
  double m_AsStakedStation = kUnset;
  double m_AsStakedOffset = kUnset;
};

enum class UsedSlope : std::int32_t { Cut = 0, Fill = 1 };
enum class StakeSide : std::int32_t { OnLine = 0, Right = 1, Left = 2 };

/// A catch point, or the reference stake set back from it. Slopes are horizontal over vertical.
struct SlopeStakeoutRecord : StakeoutRecord {
  [[nodiscard]] static constexpr bool Includes(RecordType type) {
    return type == RecordType::StakeoutSlopeStake || type == RecordType::StakeoutPointSlopeStake;
  }

  double m_AsStakedElevation = kUnset;
  double m_AheadOnStation = kUnset;
  double m_HorizontalToHinge = kUnset;
  double m_VerticalToHinge = kUnset;
  UsedSlope m_UsedSlope = UsedSlope::Cut;
  double m_DesignSlope = kUnset;
  double m_ObserveredSlope = kUnset;
  double m_ReferenceOffset = kUnset;  ///< Unset for the catch point itself.
  double m_ReferenceDesignNorth = kUnset;
  double m_ReferenceDesignEast = kUnset;
  double m_ReferenceDesignElevation = kUnset;
  double m_ReferenceDeltaNorth = kUnset;
  double m_ReferenceDeltaEast = kUnset;
  double m_ReferenceDeltaElevation = kUnset;
};

/// A slope that starts beside a line or a road.
struct CSurveyFileRecordStakeoutSlopeStake final
    : TypedRecord<CSurveyFileRecordStakeoutSlopeStake, RecordType::StakeoutSlopeStake, SlopeStakeoutRecord> {
  CDbId m_DesignLineId;
  double m_DesignStation = kUnset;
  StakeSide m_Side = StakeSide::OnLine;
  double m_HorizontalToCenterline = kUnset;
  double m_VerticalToCenterline = kUnset;
};

/// A slope that starts at a point.
struct CSurveyFileRecordStakeoutPointSlopeStake final
    : TypedRecord<CSurveyFileRecordStakeoutPointSlopeStake, RecordType::StakeoutPointSlopeStake, SlopeStakeoutRecord> {
  CDbId m_DesignPointId;
  double m_DesignAzimuth = kUnset;  ///< Counter-clockwise from grid east.
};

/// An elevation staked with a level. Its as-staked observation is a reduced level record.
struct CSurveyFileRecordStakeoutLevelPoint final
    : TypedRecord<CSurveyFileRecordStakeoutLevelPoint, RecordType::StakeoutLevelPoint, StakeoutRecord> {
  CDbId m_LoopIdObserved;
  CDbId m_DesignPointId;
  CDbId m_AsStakedPointId;
  double m_DeltaElevation = kUnset;
};

}  // namespace jobfile
