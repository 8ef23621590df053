#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "instruments/shot_data.h"
#include "jobfile/db_id.h"

namespace corvane {

class CCorvaneDoc;
class CLocation;
class CRepSetList;
class ResultLines;

/// Compares a measurement on the backsight with the setup in force, and reports it as result lines and as notes of
/// the setup; the full check also stores the shot as a check observation of the backsight point. There is no
/// tolerance: the differences are shown and recorded, whatever their size. The shots are already reduced.
class BacksightCheck {
 public:
  BacksightCheck(CCorvaneDoc& document, ResultLines& lines) : m_document(document), m_lines(lines) {}

  /// The circle only. Without a station or backsight point that a backsight record names, reports nothing.
  void ReportAngleCheck(const CShotData& shot);
  /// Circle, distance and height. Needs the station and the backsight point; false reports nothing.
  bool ReportFullCheck(const CShotData& shot, bool withSound);
  /// The position that the shot gives for a known point, against the point's coordinates. Needs the station and the
  /// point; false reports nothing.
  bool ReportPointCheck(const CShotData& shot, const QString& pointName);
  /// The face differences and means of the backsight sets of the setup; the distances only `withDistances`.
  void AddSetLines(const CRepSetList& sets, bool withDistances);
  /// The station, backsight, circle, corrections and weather of the setup.
  void AddSetupSummaryLines(bool afterOtherLines = false);

  /// The angle between the backsight's direction and the direction that the circle gives for the reading.
  [[nodiscard]] double AngleError(double reading, double backsightDirection) const;

 private:
  [[nodiscard]] double BacksightDirection() const;
  void AddWeatherLines();
  void AddDifferenceLines(const CLocation& differences);
  void AddReducedShotNote(const CShotData& shot, const CDbId& first);

  CCorvaneDoc& m_document;
  ResultLines& m_lines;
};

}  // namespace corvane
