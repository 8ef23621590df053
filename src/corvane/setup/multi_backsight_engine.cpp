/*
 * Finds how far an instrument's circle is turned from grid azimuths by comparing circle readings
 * with the directions computed from coordinates. Solve looks up the station through its metadata
 * record, has the observations reduced against it, then feeds one running mean per face. CanWeight
 * decides once for the whole solution, so precision weights and equal weights never meet in one
 * mean. The corrections and the reference bearing are cleared at the start of Solve and read
 * afterwards through the getters.
 */
#include "corvane/setup/multi_backsight_engine.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "framework/angles.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

/// A weighted mean of angles that may lie on both sides of half a turn.
class AngleMean {
 public:
  void Add(double angle, double weight) {
    // Each later angle is first moved to within half a turn of the mean so far. In degrees, 179
    // followed by -179 is taken as 181, which gives a mean of 180 and not 0.
    if (m_weights > 0) angle = m_sum / m_weights + SignedAngle(angle - m_sum / m_weights);
    m_sum += weight * angle;
    m_weights += weight;
  }
  [[nodiscard]] double Get() const { return m_weights > 0 ? SignedAngle(m_sum / m_weights) : kUnset; }

 private:
  double m_sum = 0;
  double m_weights = 0;
};

const CSurveyFileRecordPointReduction* FindReduction(const CJobFileDoc& job, const CDbId& metaDataId) {
  // The id names a metadata record, which in turn points to the reduction; null when either is
  // absent.
  const auto* metaData = job.FindRecord<CSurveyFileRecordPointMetaData>(metaDataId);
  return metaData ? job.FindRecord<CSurveyFileRecordPointReduction>(metaData->m_reduction) : nullptr;
}

}  // namespace

void CMultiBacksightEngine::Reset() {
  ResetParameters();
  m_referenceBearing = m_face1Correction = m_face2Correction = kUnset;
}

MultiBacksightResult CMultiBacksightEngine::Solve(const CJobFileDoc& job) {
  m_referenceBearing = m_face1Correction = m_face2Correction = kUnset;
  const CSurveyFileRecordPointReduction* stationRecord = FindReduction(job, m_stationRecordId);
  const CLocation station(stationRecord);
  if (!stationRecord || !ReduceObservations(station, m_scaling)) return MultiBacksightResult::DataMissing;

  const bool weighted = CanWeight();
  AngleMean face1;
  AngleMean face2;
  for (const ResectionEngineDataV2& backsight : m_observations) {
    if (!backsight.m_useHorizontal) continue;
    if (!backsight.m_point) return MultiBacksightResult::DataMissing;
    const Inverse line = station.InverseTo(backsight.GetLocation());
    if (!IsSet(line.direction)) continue;

    // Turns a direction counted anticlockwise from east into an azimuth clockwise from north: 0
    // becomes a quarter turn.
    const double azimuth = mod2PI(kHalfPi - line.direction);
    const auto add = [&](AngleMean& mean, const CShotData& shot, double faceTurn) {
      if (!IsSet(shot.m_horizontalAngle)) return;
      // Face 2 reads half a turn away, so that is taken off first. With an azimuth of 30 degrees,
      // readings of 40 on face 1 and 220 on face 2 both give 10.
      mean.Add(shot.m_horizontalAngle - faceTurn - azimuth, weighted ? WeightOf(shot, line.distance) : 1.0);
    };
    for (const CRepSet* set : backsight.CountingSets()) {
      add(face1, set->m_foresightFace1, 0);
      add(face2, set->m_foresightFace2, kPi);
      // Only the first backsight with a counting set becomes the reference; later ones still add
      // to the means.
      if (IsSet(m_referenceBearing)) continue;
      m_referenceBearing = azimuth;
      m_referencePointName = backsight.m_point->GetName();
    }
  }

  m_face1Correction = face1.Get();
  m_face2Correction = face2.Get();
  // One face with readings is enough; the other correction then stays unset.
  const bool oriented = IsSet(m_face1Correction) || IsSet(m_face2Correction);
  return oriented ? MultiBacksightResult::Solved : MultiBacksightResult::NoOrientation;
}

bool CMultiBacksightEngine::CanWeight() const {
  for (const ResectionEngineDataV2& backsight : m_observations) {
    if (!backsight.m_useHorizontal && !backsight.m_useVertical) continue;
    for (const CRepSet* set : backsight.CountingSets()) {
      // A single counting set without distances switches the whole solution to equal weights.
      if (!set->Measures(RepetitionFlag::Distances)) return false;
    }
  }
  // With a zero angular precision WeightOf would give no reading a positive weight, and both means
  // would stay unset.
  return m_precisions.horizontalAngle != 0;
}

/// A short sight suffers more from the centring of instrument and target.
double CMultiBacksightEngine::WeightOf(const CShotData& shot, double computedDistance) const {
  const double distance = shot.m_horizontalDistance > 0 ? shot.m_horizontalDistance : computedDistance;
  const double pointing = m_precisions.horizontalAngle * m_precisions.horizontalAngle;
  const double centringAngle = m_precisions.centering / distance;
  // The pointing variance over the total variance, with centring counted once for each end of the
  // line. For an angular precision of 0.00001 and a centring of 0.001, a distance of 100 weighs
  // 1/3 and a distance of 10 about 0.005.
  return pointing / (pointing + 2 * centringAngle * centringAngle);
}

}  // namespace corvane
