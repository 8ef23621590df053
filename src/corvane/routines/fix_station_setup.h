#pragma once

#include <unordered_map>
#include <unordered_set>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
class CSurveyFileRecord;
struct CSurveyFileRecordStationSetup;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CPointRecord;
class ResultLines;

/// Follows the job's records from points back to the one record that fixes their station: a station setup oriented by
/// a keyed azimuth, or a keyed-in point. Remembers each point's root for as long as it lives, so that a long traverse
/// is walked once, and refuses chains that lead back to a record already on the way. Reads the open job as it is;
/// make one for each computation.
class StationRootFinder {
 public:
  explicit StationRootFinder(const CCorvaneDoc& document) : m_document(document) {}

  /// The station setup or the keyed-in point's metadata record; null when the records lead to no single one.
  [[nodiscard]] const jobfile::CSurveyFileRecord* FindRootRecord(const CPointRecord& point);

 private:
  [[nodiscard]] const jobfile::CSurveyFileRecord* FindRootOf(const CDbId& metaDataId);
  [[nodiscard]] const jobfile::CSurveyFileRecord* SearchRoot(const CDbId& metaDataId);

  const CCorvaneDoc& m_document;
  std::unordered_map<CDbId, const jobfile::CSurveyFileRecord*> m_roots;  ///< null for a point without one
  std::unordered_set<CDbId> m_onPath;
};

/// Whether two roots stand for the same station: the same record, setups on one point, or a setup on the keyed point.
[[nodiscard]] bool RootsAgree(const jobfile::CSurveyFileRecord& first, const jobfile::CSurveyFileRecord& second);

/// A station setup that was oriented wrongly, or set on wrong coordinates, corrected after the fact: by turning the
/// keyed backsight azimuth from which the orientation derives, or by moving the station's keyed-in point. The preview
/// is written to a result list; applying backs up the job, writes the corrected record and recomputes the job.
class CFixStationSetup {
 public:
  explicit CFixStationSetup(CCorvaneDoc& document) : m_document(document) {}

  /// From the two points and the correct azimuth from A to B (radians counter-clockwise from east).
  [[nodiscard]] bool ComputeRotation(ResultLines& lines, bool apply);
  /// From the measured point P and the keyed-in point K that marks where P really is.
  [[nodiscard]] bool ComputeTranslation(ResultLines& lines, bool apply);

  QString m_pointA;
  QString m_pointB;
  double m_correctAzimuth = 0;
  QString m_measuredPoint;
  QString m_knownPoint;

 private:
  /// The setup whose keyed backsight azimuth orients both roots; null, with the reason written, when there is none.
  [[nodiscard]] const jobfile::CSurveyFileRecordStationSetup* ChooseSetupToRotate(ResultLines& lines);
  void AddDependentPoints(ResultLines& lines, const CPointRecord* station) const;
  /// Asks before the setup in force is changed, and before its station's dependants move; then backs up the job.
  [[nodiscard]] bool PrepareToApply(bool touchesCurrentSetup, const QString& stationName);

  CCorvaneDoc& m_document;
};

}  // namespace corvane
