#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/format/past_results.h"

namespace instruments {
struct CShotData;
}  // namespace instruments

namespace rtk {
struct CQualityControl;
struct CRtkPositionOutputData;
}  // namespace rtk

namespace corvane {

class CJobFileDoc;
class CNewTrssPoint;
class CPointRecord;
class CSegment;
class GroundValues;
class RoadInForce;
struct TextForm;

using CPastResultsItem = CPastResults::Result;
using CResultsCache = std::vector<CPastResultsItem>;

/// A label, given as a text or by its id.
struct ResultLabel : QString {
  ResultLabel(const QString& text = {}) : QString(text) {}
  ResultLabel(const char* text) : QString(text) {}
  ResultLabel(TextId text);
};

/// The angles at a point between the legs to a back point and to a point ahead.
struct AngleBetweenLines {
  CLocation back;
  CLocation corner;
  CLocation ahead;
  double angleRight = kUnset;
  Inverse backLeg;  ///< Both legs run from the corner.
  Inverse aheadLeg;
};

/// Lines of label, value and unit in the job's units, made from metres and radians. Every value is also offered as a
/// past result. Models fill one through a reference; on its own it collects the lines, and a CResultListControl shows
/// them.
class ResultLines {
 public:
  /// The ground values are borrowed: those of the setup of the job that the lines are about.
  explicit ResultLines(const GroundValues& ground) : m_ground(&ground) {}
  virtual ~ResultLines() = default;

  /// The way in for every line.
  virtual void AddLine(const ResultLabel& label, const QString& value = {}, const QString& unit = {});
  virtual void AddBlankLine() { m_cache.emplace_back(); }
  virtual void DeleteAllLines() { m_cache.clear(); }
  /// Makes the columns as wide as their texts, where there are columns.
  virtual void AutoSizeColumns() {}
  /// The lines that were added while there was nothing to show them.
  [[nodiscard]] const CResultsCache& GetCache() const { return m_cache; }

  void SetRecordPastResults(bool record) { m_recordPastResults = record; }
  /// In place of those it was made with. They are borrowed.
  void SetGroundValues(const GroundValues& values) { m_ground = &values; }
  [[nodiscard]] const GroundValues& GetGroundValues() const { return *m_ground; }

  // One value (result_lines.cpp).

  void AddDistanceLine(const ResultLabel& label, double distance);
  /// For a vertical and for a slope distance, which are shown like any other.
  void AddDistanceLine2(const ResultLabel& label, double distance) { AddDistanceLine(label, distance); }
  void AddDistanceLine3(const ResultLabel& label, double distance) { AddDistanceLine(label, distance); }
  void AddPrefixedDistanceLine(const ResultLabel& label, double distance, const QString& prefix);
  /// For an elevation or a height.
  void AddConvertedDistanceLine(const ResultLabel& label, double elevation);
  void AddStationLine(const ResultLabel& label, double station);
  /// The station as the road shows it, behind its station equations; a plain station without a road.
  void AddStationWithZoneLine(const ResultLabel& label, double station, const RoadInForce* road);
  void AddAngleLine(const ResultLabel& label, double angle);
  /// For a signed angle.
  void AddAngleLine2(const ResultLabel& label, double angle);
  void AddPercentLine(const ResultLabel& label, double ratio);
  void AddNamedObjectLine(const ResultLabel& label, const CPointRecord* point);

  // One value on several lines.

  /// Without its sign; `withSide` names that as left or right on a second line.
  void AddSignedDistanceLine(const ResultLabel& label, double distance, bool withSide = true);
  /// These three show the form that the surveyor prefers, and the other below it in parentheses.
  void AddDirectionLine(const ResultLabel& azimuthLabel, const ResultLabel& bearingLabel, double direction);
  void AddDirectionLineWithSecondLabel(const ResultLabel& label, double direction, const ResultLabel& secondLabel);
  void AddAzimuthBearingLines(double direction);
  void AddAreaLines(const ResultLabel& label, double area);
  void AddVolumeLines(const ResultLabel& label, double volume);
  void AddCubicMetresAndYardsLines(const ResultLabel& label, double volume);
  /// Latitude, longitude and height.
  void AddGeodeticPositionLines(const QString& prefix, const CLocation& position);

  // A grid value and, where the job has a scale, its ground value (result_lines_ground.cpp). A line starts at
  // `location` and rises by `heightDifference`, which may be unset.

  void AddGridGroundDistanceLine(const ResultLabel& label, double distance, const CLocation& location,
                                 double heightDifference = kUnset);
  void AddSlopeDistanceWithGroundLines(const ResultLabel& label, double slopeDistance, const CLocation& location,
                                       double heightDifference);
  void AddSignedDistanceWithGroundLines(const ResultLabel& label, double distance, const CLocation& location,
                                        double heightDifference = kUnset);
  void AddAreaWithGroundLines(const ResultLabel& label, double area, const CLocation& location);
  void AddVolumeWithGroundLines(const ResultLabel& label, double area, double depth, const CLocation& location);
  void AddCoordinatesLines(const QString& prefix, const CLocation& location, bool colon = false);
  void AddGridCoordinateLines(const QString& prefix, const QString& unit, const CLocation& location, bool colon);
  void AddGroundCoordinateLines(const QString& prefix, const QString& unit, const CLocation& location, bool colon);

  // Reports on the geometry between points (result_lines_inverse.cpp).

  void AddInverseLines(const CPointRecord& from, const CPointRecord& to, const Inverse3D& inverse);
  /// `toFoot` runs from the point to its foot on the line; its distance is not used.
  void AddInverseToLineLines(const CLocation& point, double station, double offset, const Inverse3D& toFoot,
                             double slopeDistance);
  void AddAngleBetweenLinesReport(const AngleBetweenLines& angle);
  void AddPointLines(const CPointRecord& point);
  void AddSegmentKindLine(const ResultLabel& label, const CSegment* segment);

  // GNSS points (result_lines_gnss.cpp). The measurement kind is the GNSS routine's: 1 checks a known point, 7
  // averages with an existing one, and 8 measures the partner of a calibration point.

  /// In the surveyor's order; the elevation line only when its difference is set.
  void AddCoordinateDifferenceLines(double east, double north, double elevation);
  /// Nothing for a record that is not valid.
  void AddQualityControlLines(const rtk::CQualityControl* quality);
  /// Neither clears the list nor fits the columns. Without `pointOnly`, the receiver's position and quality follow.
  void AddGnssPointReport(const CPointRecord& point, const rtk::CRtkPositionOutputData& position, int kind,
                          bool pointOnly);
  /// Replaces the lines. A calibration point's partner is looked for in the job.
  void AddCalibrationPointReport(const CJobFileDoc& job, const CPointRecord& point,
                                 const rtk::CRtkPositionOutputData& position, int kind);
  /// The job's points of those names, with their descriptions and codes.
  void AddStoredPointList(const CJobFileDoc& job, const QStringList& names);

  // Shots of a total station, after they are stored (result_lines_traverse.cpp). A check shot is compared with the
  // point it checks, and a shot averaged with a point with that point and with where the shot alone puts it:
  // `observed`, which the job document computes from the builder.

  /// The reduced angles, and the slope distance where one was measured.
  void AddShotAngleLines(const instruments::CShotData* shot);
  void AddTraversePointLines(const CPointRecord& point, const CNewTrssPoint& builder, const CLocation& observed);
  /// A point not yet stored, as its builder has it: name, description and codes, and with `withShot` its shot.
  void AddTrssPreviewLines(const CNewTrssPoint& builder, bool withShot);
  /// `compact` leaves out the blank line between the point and its shot.
  void AddTraverseObservationReport(const CPointRecord& point, const CNewTrssPoint& builder, const CLocation& observed,
                                    bool compact);
  /// The angles and the slope distance as the instrument read them.
  void AddRawTraverseObservationReport(const CPointRecord& point, const CNewTrssPoint& builder, bool compact);

 private:
  using Formatter = std::function<QString(double, TextForm)>;

  void AddValue(const QString& label, const Formatter& format, double value, const QString& unit);
  /// The same value in another unit: it is remembered with the label, but shown without.
  void AddContinuation(const QString& label, const Formatter& format, double value, const QString& unit);
  void Remember(const QString& label, const QString& value, const QString& unit) const;

  [[nodiscard]] bool HasScale() const;
  /// Nothing when the ground distance cannot be computed, for which this adds a line.
  std::optional<double> ToGround(const QString& label, double distance, const CLocation& start,
                                 double heightDifference);
  void AddHorizontalCoordinates(const QString& prefix, const QString& unit, const CLocation& location, bool colon);
  void AddCoordinateDifferences(const CLocation& start, const Inverse3D& line);
  void AddGeodeticInverse(const CPointRecord& from, const CPointRecord& to);
  void AddLeg(TextId label, const Inverse& leg, const CLocation& start, const CLocation& end);
  void AddSpacerLine() { AddLine(QStringLiteral(" ")); }
  void AddCodesLine(const CPointRecord& point);
  void AddCoordinateKindLine();
  void AddReceiverLines(const rtk::CRtkPositionOutputData& position);
  void AddSolutionLines(const rtk::CRtkPositionOutputData& position);
  void AddShotTitleLine(const CPointRecord& point, const CNewTrssPoint& builder);
  void AddDescriptionAndCodesLines(const CPointRecord& point);
  void AddCheckDifferenceLines(const CPointRecord& point, const CLocation& observed);
  void AddShotDistanceLines(const instruments::CShotData& shot, double horizontalAngle, double zenithAngle,
                            double slopeDistance);

  CResultsCache m_cache;
  const GroundValues* m_ground;
  /// While the lines of one line between two known points are added: its far end, whose factor scales them.
  std::optional<CLocation> m_lineEnd;
  bool m_recordPastResults = true;
};

}  // namespace corvane
