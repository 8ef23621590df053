#pragma once

// Angles and distances from one unit into the others, whatever the job's own units.

#include <optional>

#include <QString>

namespace corvane {

class GroundValues;
class ResultLines;

/// The forms an angle is read from; a bearing is read as a direction and converted to its azimuth.
enum class AngleForm { Dms = 0, DecimalDegrees = 1, Gons = 2, Radians = 3, Mils = 4, Bearing = 5 };

/// The angle in radians; a bearing gives its azimuth clockwise from north. Nothing for a text of no such angle.
[[nodiscard]] std::optional<double> ReadAngleForm(const QString& text, AngleForm form);
/// The angle in every form, and taken as an azimuth, its quadrant bearing.
void ReportAngleForms(ResultLines& lines, double radians);

/// The units a distance is read from.
enum class DistanceForm {
  Metres = 0,
  InternationalFeet = 1,
  UsSurveyFeet = 2,
  FeetInches = 3,
  Chains = 4,
  Links = 5,
  Yards = 6,
};

/// The distance in metres; nothing for a text of no such distance.
[[nodiscard]] std::optional<double> ReadDistanceForm(const QString& text, DistanceForm form);
/// The distance in every unit and, where the job has a combined factor, as a ground distance on the grid and a grid
/// distance on the ground.
void ReportDistanceForms(ResultLines& lines, double metres);

/// The job's combined factor, grid over ground, where the job keeps one factor for every place; else nothing.
[[nodiscard]] std::optional<double> JobCombinedFactor(const GroundValues& ground);

}  // namespace corvane
