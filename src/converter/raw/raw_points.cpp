/*
 * Writes points whose position comes from other records, and averages the repetition sets that
 * such a point was measured with. WriteRemoteElevation takes its mean from AverageRepetitionSets,
 * reduces it with the station setup if there is one, and writes an RE line followed by an SP line.
 * WritePointInDirection writes an SP line from the computed position, or just a comment with the
 * measurement when the record did not supply the point's position. Both fetch the point and its
 * reduction before writing anything, so a missing one leaves no partial output.
 */
#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Points that other records compute: remote elevations and points in a direction, and the mean of repetition sets.
namespace converter {
namespace {

/// The sums of one face's readings of a set.
struct FaceSums {
  double angle = 0;
  int angles = 0;
  double zenith = 0;
  int zeniths = 0;
  double distance = 0;
  int distances = 0;
};

// A reading counts only if the set's flags use that quantity and the shot holds a value for it.
// Leaving out the IsSet test would add the unset marker to the sum as if it were a measurement.
void Add(FaceSums& sums, const CSurveyFileRecordRepetitionObservation& shot, RepetitionFlags used) {
  if (used.testFlag(RepetitionFlag::HorizontalAngles) && IsSet(shot.m_angleRight)) {
    sums.angle += shot.m_angleRight;
    ++sums.angles;
  }
  if (used.testFlag(RepetitionFlag::ZenithAngles) && IsSet(shot.m_zenithAngle)) {
    sums.zenith += shot.m_zenithAngle;
    ++sums.zeniths;
  }
  if (used.testFlag(RepetitionFlag::Distances) && IsSet(shot.m_slopeDistance)) {
    sums.distance += shot.m_slopeDistance;
    ++sums.distances;
  }
}

/// The mean of both faces, the face-2 mean first turned into face 1 by `toFaceOne`.
template <class ToFaceOne>
double MeanOfFaces(double faceOne, int faceOnes, double faceTwo, int faceTwos, ToFaceOne toFaceOne) {
  if (faceOnes == 0 && faceTwos == 0) return kUnset;
  if (faceTwos == 0) return faceOne / faceOnes;
  if (faceOnes == 0) return faceTwo / faceTwos;
  // Each face weighs one half, however many readings it has. For zeniths of 90.00 degrees on face
  // 1 and 270.02 on face 2, the second turns into 360 - 270.02 = 89.98 and the mean is 89.99.
  return (NormalizeRadians(toFaceOne(faceTwo / faceTwos)) + faceOne / faceOnes) / 2;
}

}  // namespace

// Returns false when a set is missing or the shots do not share one target. `mean` is assigned
// only after all sets have been read, so a failed call leaves it as the caller passed it. An empty
// list succeeds with unset values.
bool CRawWriter::AverageRepetitionSets(const jobfile::DbIdList& sets, RepetitionMean& mean) {
  FaceSums faceOne;
  FaceSums faceTwo;
  CDbId target;
  for (const CDbId& number : sets) {
    const auto* set = LookupRecord<CSurveyFileRecordRepetitionSet>(number);
    if (!set) return false;
    for (const CDbId& shotNumber : set->m_observationList) {
      const auto* shot = LookupRecord<CSurveyFileRecordRepetitionObservation>(shotNumber);
      if (!shot) return ReportError("No observation for repetition set", *set);
      // The first shot fixes the target, and the later ones must match it. Backsight shots take
      // part in this test too, although only foresights are added to the sums.
      if (target.IsNone()) target = shot->m_targetRecord;
      if (shot->m_targetRecord != target) return false;
      if (shot->m_shotType == RepetitionShotType::ForesightFace1) Add(faceOne, *shot, set->m_repetitionFlags);
      if (shot->m_shotType == RepetitionShotType::ForesightFace2) Add(faceTwo, *shot, set->m_repetitionFlags);
    }
  }
  mean.angleRight = MeanOfFaces(faceOne.angle, faceOne.angles, faceTwo.angle, faceTwo.angles,
                                [](double angle) { return angle + kPi; });
  mean.zenith = MeanOfFaces(faceOne.zenith, faceOne.zeniths, faceTwo.zenith, faceTwo.zeniths,
                            [](double zenith) { return kTwoPi - zenith; });
  const int distances = faceOne.distances + faceTwo.distances;
  // Distances need no conversion between faces, so they form one pool: two on face 1 and one on
  // face 2 are divided by three, unlike the angles, where each face has equal weight.
  mean.distance = distances > 0 ? (faceOne.distance + faceTwo.distance) / distances : kUnset;
  mean.target = target;
  return true;
}

bool CRawWriter::WriteRemoteElevation(const CSurveyFileRecordRemoteElevation& remote) {
  const auto* setup = LookupRecord<Setup>(remote.m_Setup);
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(remote.m_Metadata);
  if (!point) return ReportError("Failed to get meta data for key in record", remote);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("Failed to get reduction for key in record metadata", *point);
  const QString prefix = DeletionPrefix(*point);
  RepetitionMean mean;
  const bool averaged = AverageRepetitionSets(remote.m_RepSets, mean);
  // A deleted record writes nothing and counts as success, but its point and reduction must still
  // have been found.
  if (remote.IsDeleted()) return true;
  const auto* target = LookupRecord<Target>(mean.target);
  if (!target) return false;

  // This choice affects the FE field of the RE line only. The SP line below takes the final
  // elevation in either case.
  const double elevation = remote.m_RemoteElevUpdate == RemoteElevationUpdate::ObservedPoint
                               ? remote.m_FinalElevation
                               : remote.m_BenchmarkElevation;
  const QString name = GetRawPointName(point);
  QString line;
  if (setup) {
    CObservationReduction reduced;
    // The reduction gets a zero angle when none was measured. The horizontal angle is not printed
    // in the RE line, so the zero does not show up in the output.
    reduced.m_rawHorizontalAngle = IsSet(mean.angleRight) ? mean.angleRight : 0;
    reduced.m_rawZenithAngle = mean.zenith;
    reduced.m_rawSlopeDistance = mean.distance;
    ReduceObservation(reduced, *target, *setup);
    line = Format("%sRE,OP%s,FE%s,ZE%s,SD%s,--", prefix, name, m_format.FormatDistance(elevation, 3),
                  averaged ? m_format.FormatAngle(reduced.m_zenithAngle, 6) : QString(),
                  averaged ? m_format.FormatDistance6(reduced.m_slopeDistance) : QString());
    if (!WritePointLine(*point, line, prefix)) return false;
  } else {
    // Without a setup nothing can be reduced, so the mean values are printed as measured, and the
    // whole line is a comment. The SP line after it is still written with the point's own prefix.
    line = Format("--Remote elev before station setup,OP%s,FE%s,ZE%s,SD%s,--", name,
                  m_format.FormatDistance(elevation, 3), averaged ? m_format.FormatAngle(mean.zenith, 6) : QString(),
                  averaged ? m_format.FormatDistance6(mean.distance) : QString());
    if (!WritePointLine(*point, line, QStringLiteral("--"))) return false;
  }
  line =
      Format("%sSP,PN%s,N %s,E %s,EL%s,--", prefix, name, m_format.FormatDistance6(reduction->m_currentNorth),
             m_format.FormatDistance6(reduction->m_currentEast), m_format.FormatDistance(remote.m_FinalElevation, 3));
  return WritePointLine(*point, line, prefix) && WritePointNotes(remote, *point, *reduction);
}

bool CRawWriter::WritePointInDirection(const CSurveyFileRecordPointInDirection& record) {
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(record.m_PointMetaData);
  if (!point) return ReportError("Failed to get meta data for point in direction record", record);
  const auto* source = LookupRecord<CSurveyFileRecordPointMetaData>(record.m_Source);
  if (!source) return ReportError("Failed to get source meta data for point in direction record", record);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("Failed to get reduction for point in direction record metadata", *point);
  const QString prefix = DeletionPrefix(*point);

  // The map leads from the number of a record to the reduction it produced. A missing entry means
  // that this record is not the source of the point's horizontal position.
  const auto computed = m_reductionsByHorizontalSource.find(record.GetId().GetNumber());
  if (computed == m_reductionsByHorizontalSource.end()) {
    // A later record gave the point its position: only the measurement is kept, as a comment.
    return WriteLine(Format("--Point In Direction,OP%s,FP%s,AR%s,HD%s,VD%s\n", GetRawPointName(source),
                            GetRawPointName(point), m_format.FormatAngle(record.m_Azimuth, 6),
                            m_format.FormatDistance6(record.m_Hd), m_format.FormatDistance6(record.m_VdElevation)));
  }
  // The coordinates come from the reduction that this record computed, which need not be the one
  // the point refers to. The notes below still go with the point's own reduction.
  const auto* position = LookupRecord<CSurveyFileRecordPointReduction>(computed->second);
  if (!position) return false;
  const QString line = Format(
      "%sSP,PN%s,N %s,E %s,EL%s,--", prefix, GetRawPointName(point), m_format.FormatDistance6(position->m_currentNorth),
      m_format.FormatDistance6(position->m_currentEast), m_format.FormatDistance(position->m_currentElevation, 3));
  return WritePointLine(*point, line, prefix) && WritePointNotes(record, *point, *reduction);
}

}  // namespace converter
