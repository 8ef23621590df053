#pragma once

#include <QString>

#include "corvane/setup/setup_values.h"

namespace corvane {

class CMultiBacksightEngine;
class CPointDatabase;
class ResectionEngineV2;

/// A station setup on its way from the setup screens to the job, or back from its record. Points are those of the job,
/// by name.
class StationSetupParameterBlock {
 public:
  StationSetupParameterBlock() = default;
  /// The defaults when there is no record. `points` are those of the job that holds it.
  StationSetupParameterBlock(const CPointDatabase& points, const CSurveyFileRecordStationSetup* record);

  /// A backsight point that is no longer in the job leaves the block without a backsight.
  void LoadFromRecord(const CPointDatabase& points, const CSurveyFileRecordStationSetup& record);

  /// Counts only while no backsight point is named.
  void SetBacksightAzimuth(double direction) { m_backsightAzimuth = direction; }
  void SetBacksightPointName(const QString& name) { m_backsightPointName = name; }
  [[nodiscard]] const QString& GetBacksightPointName() const { return m_backsightPointName; }
  /// Counter-clockwise from grid east; unset when a point is missing from `points` or has no position.
  [[nodiscard]] double GetBacksightAzimuth(const CPointDatabase& points) const;

  QString m_occupiedPointName;
  QString m_instrumentName;  ///< Empty for the active instrument.
  HeightOfInstrument m_instrumentHeight;
  PpmCorrection m_ppm;
  double m_refractionCoefficient = kUnset;
  SetupFlags m_flags;                  ///< Without ApplyPpm, which `m_ppm` holds.
  double m_instrumentCircle = kUnset;  ///< The reading on the backsight.

  // Borrowed, and stored with the setup: each solver's points when its flag is set, and the backsight's target.
  ResectionEngineV2* m_resection = nullptr;
  CMultiBacksightEngine* m_multiBacksight = nullptr;
  const CSmartTarget* m_target = nullptr;

 private:
  QString m_backsightPointName;
  double m_backsightAzimuth = kUnset;
};

}  // namespace corvane
