#pragma once

#include <memory>

#include "corvane/jobdata/builders/new_gps_point.h"
#include "jobfile/records/stakeout_records.h"

// The builders of staked points: four kinds of stake, each measured with a total station or with GNSS. A routine hands
// one to the job document, which prompts for it and stores it; a builder with an empty name stores the stake without a
// point.
namespace corvane {

class CSmartTarget;

/// What was to be staked. Its stake record is the same however the stake was measured.
class StakeDesign {
 public:
  StakeDesign() = default;
  StakeDesign(const StakeDesign&) = default;
  StakeDesign& operator=(const StakeDesign&) = default;
  virtual ~StakeDesign() = default;

  /// Null for a design position that is no point of the job.
  void SetDesignPoint(const CPointRecord* point);
  /// For a line or a road.
  void SetDesignRecord(const CDbId& id);

  /// The record of this kind of stake, filled but for the observation, which the document links.
  [[nodiscard]] virtual std::unique_ptr<StakeoutRecord> MakeStakeRecord() const;

  CDbId m_designRecordId;
  QString m_designName;
  CLocation m_designLocation = CLocation::InitNull();
  bool m_isSurfaceStake = false;
  bool m_playFeedbackSound = true;

 protected:
  void FillDesignPosition(PositionStakeoutRecord& record) const;
};

/// A design position staked with a total station.
class CNewStakeoutPoint : public CNewRecordData, public StakeDesign {
 public:
  explicit CNewStakeoutPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                             const CShotData& shot = {});

  const CSmartTarget* m_target = nullptr;
  CShotData m_shot;
  CLocation m_location = CLocation::InitNull();  ///< as staked
};

/// A design position staked with GNSS.
class CNewGpsStakeoutPoint : public CNewGpsPoint, public StakeDesign {
 public:
  explicit CNewGpsStakeoutPoint(const CJobFileDoc& job, QString name = {}, QString description = {});

  /// Takes the prompt switches of staked points from the settings again, for the next point.
  void SetPromptDefaults();
};

/// A stake at a station and offset of a line. Offsets are positive to the right.
template <class Builder>
class LineStake : public Builder {
 public:
  using Builder::Builder;

  [[nodiscard]] std::unique_ptr<StakeoutRecord> MakeStakeRecord() const override {
    auto record = std::make_unique<CSurveyFileRecordStakeoutLine>();
    this->FillDesignPosition(*record);
    record->m_DesignLineId = this->m_designRecordId;
    record->m_DesignStation = m_designStation;
    record->m_DesignOffset = m_designOffset;
    record->m_AsStakedStation = m_asStakedStation;
    record->m_AsStakedOffset = m_asStakedOffset;
    return record;
  }

  double m_designStation = kUnset;
  double m_designOffset = kUnset;
  double m_asStakedStation = kUnset;
  double m_asStakedOffset = kUnset;
};

/// A slope stake. The routine puts its values straight into a record of the stake's type.
template <class Builder, class Record, CDbId Record::*DesignId>
class SlopeStake : public Builder {
 public:
  using Builder::Builder;

  [[nodiscard]] std::unique_ptr<StakeoutRecord> MakeStakeRecord() const override {
    auto record = std::make_unique<Record>(m_slope);
    (*record).*DesignId = this->m_designRecordId;
    return record;
  }

  Record m_slope;
};

template <class Builder>
using LineSlopeStake =
    SlopeStake<Builder, CSurveyFileRecordStakeoutSlopeStake, &CSurveyFileRecordStakeoutSlopeStake::m_DesignLineId>;
template <class Builder>
using PointSlopeStake = SlopeStake<Builder, CSurveyFileRecordStakeoutPointSlopeStake,
                                   &CSurveyFileRecordStakeoutPointSlopeStake::m_DesignPointId>;

using CNewStakeoutLinePoint = LineStake<CNewStakeoutPoint>;
using CNewStakeoutSlopePoint = LineSlopeStake<CNewStakeoutPoint>;
using CNewStakeoutPointSlopePoint = PointSlopeStake<CNewStakeoutPoint>;
using CNewGpsStakeoutLinePoint = LineStake<CNewGpsStakeoutPoint>;
using CNewGpsStakeoutSlopePoint = LineSlopeStake<CNewGpsStakeoutPoint>;
using CNewGpsStakeoutPointSlopePoint = PointSlopeStake<CNewGpsStakeoutPoint>;

class CLevelObservationScreen;

/// An elevation staked with a level.
class CNewStakeoutLevelPoint : public CNewRecordData, public StakeDesign {
 public:
  explicit CNewStakeoutLevelPoint(const CJobFileDoc& job, QString name = {}, QString description = {});

  /// The document also links the point that was staked.
  [[nodiscard]] std::unique_ptr<StakeoutRecord> MakeStakeRecord() const override;

  /// `LevelToExisting` or `UseNewName`.
  ExistingPointAction m_storeMethod = ExistingPointAction::UseNewName;
  CDbId m_loopId;
  double m_elevation = kUnset;                 ///< as observed
  CLevelObservationScreen* m_owner = nullptr;  ///< Borrowed.
};

}  // namespace corvane
