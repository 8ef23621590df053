/*
 * Reads a field's text as a plain value first and, if that fails, as point names joined by
 * hyphens, so text that is a valid number never reaches the point lookup. ParsePointNameList finds
 * the points, the geometry helpers measure between them and return kUnset when they can't, and
 * Derived turns that into an empty result. Values from points carry true as their second member,
 * which marks them as computed rather than typed.
 */
#include "corvane/format/point_parser.h"

#include <algorithm>

#include "corvane/core/directions.h"
#include "corvane/core/units.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/value_parser.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

struct Line {
  CLocation from;
  CLocation to;
};

std::optional<Line> ParseLine(const CJobFileDoc& job, const QString& text) {
  const auto points = ParsePointNameList(job, text, 2);
  if (!points) return {};
  return Line{points->front()->GetGridLocation(), points->back()->GetGridLocation()};
}

std::optional<ParsedValue> Derived(double value) {
  if (!IsSet(value)) return {};
  return ParsedValue{value, true};
}

double AngleOfLine(const Line& line, AngleKind kind) {
  if (kind == AngleKind::Vertical || kind == AngleKind::Zenith) return line.from.VerticalAngleTo(line.to);

  const double direction = line.from.InverseTo(line.to).direction;
  // An unset direction has to leave before the conversion, because arithmetic on the marker could
  // make it look like a real angle.
  if (kind == AngleKind::Azimuth || !IsSet(direction)) return direction;
  return mod2PI(DirectionToAzimuthRadians(direction));
}

double AngleAtMiddlePoint(const std::vector<CPointRecord*>& points, AngleKind kind) {
  const CLocation middle = points[1]->GetGridLocation();
  const double back = middle.InverseTo(points[0]->GetGridLocation()).direction;
  const double ahead = middle.InverseTo(points[2]->GetGridLocation()).direction;
  if (!IsSet(back) || !IsSet(ahead)) return kUnset;
  // The clockwise angle depends on the order of the points: with back at 10° and ahead at 280° it
  // is 270°, while the smaller side is 90°.
  return kind == AngleKind::SmallerSide ? SmallerAngleBetween(back, ahead) : ClockwiseAngle(back, ahead);
}

/// Unset when the text is not two points with the coordinates that it takes.
double DistanceBetweenPoints(const CJobFileDoc& job, const QString& text, DistanceKind kind) {
  const std::optional<Line> line = ParseLine(job, text);
  if (!line) return kUnset;

  switch (kind) {
    case DistanceKind::Slope:
      return line->from.SlopeDistanceTo(line->to);
    case DistanceKind::Vertical:
      return line->from.HeightDifferenceTo(line->to);
    case DistanceKind::Horizontal:
      return line->from.HorizontalDistanceTo(line->to);
  }
  return kUnset;
}

}  // namespace

std::optional<std::vector<CPointRecord*>> ParsePointNameList(const CJobFileDoc& job, const QString& text, int count) {
  // A name that itself contains a hyphen can't be used here: "A-1-2" splits into three parts and
  // fails a count of two.
  const QStringList names = text.split(u'-');
  if (names.size() != count) return {};

  std::vector<CPointRecord*> points;
  for (const QString& name : names) {
    CPointRecord* point = job.GetPointDatabase().FindPointByName(name.trimmed());
    // Records are compared by pointer after the lookup, so "1-1" is refused however the name was
    // typed. One unknown name rejects the whole list.
    if (!point || std::ranges::count(points, point) > 0) return {};
    points.push_back(point);
  }
  return points;
}

std::optional<ParsedValue> ParseAngleValue(const QString& text, AngleKind kind) {
  const std::optional<double> angle = ParseAngle(text, kind);
  return angle ? std::optional<ParsedValue>(ParsedValue{*angle}) : std::nullopt;
}

std::optional<ParsedValue> ParseAngleOrPoints(const CJobFileDoc& job, const QString& text, AngleKind kind) {
  if (std::optional<ParsedValue> angle = ParseAngleValue(text, kind)) return angle;
  if (const std::optional<Line> line = ParseLine(job, text)) return Derived(AngleOfLine(*line, kind));
  // An angle at a corner has a meaning for these two kinds alone; for the others "1-2-3" is no
  // value.
  if (kind != AngleKind::SmallerSide && kind != AngleKind::Horizontal) return {};

  const auto corner = ParsePointNameList(job, text, 3);
  return corner ? Derived(AngleAtMiddlePoint(*corner, kind)) : std::nullopt;
}

std::optional<ParsedValue> ParseDistanceValue(const QString& text, std::optional<double> currentMetres) {
  if (auto length = ParseFeetInches(text, true, currentMetres)) return length;
  return ParseDistanceWithUnit(text);
}

std::optional<ParsedValue> ParseDistanceOrPoints(const CJobFileDoc& job, const QString& text, DistanceKind kind,
                                                 std::optional<double> currentMetres) {
  if (auto length = ParseDistanceValue(text, currentMetres)) return length;
  return Derived(DistanceBetweenPoints(job, text, kind));
}

std::optional<ParsedValue> ParseGradeOrPoints(const CJobFileDoc& job, const QString& text) {
  if (const std::optional<double> grade = ParsePercent(text)) return ParsedValue{*grade};

  const double rise = DistanceBetweenPoints(job, text, DistanceKind::Vertical);
  const double run = DistanceBetweenPoints(job, text, DistanceKind::Horizontal);
  // A run of zero, one point straight above the other, has no grade and would divide by zero. A
  // rise of 2 m over 50 m gives the ratio 0.04.
  return IsSet(rise) && run > 0 ? Derived(rise / run) : std::nullopt;
}

std::optional<ParsedValue> ParseSmallLengthOrPoints(const CJobFileDoc& job, const QString& text, DistanceKind kind) {
  if (const auto length = ParseSmallLength(text)) return length;

  std::optional<ParsedValue> length = Derived(DistanceBetweenPoints(job, text, kind));
  // Scaled after Derived has dropped an unset distance, so the marker is never multiplied; 0.0125
  // m becomes 12.5.
  if (length) length->value *= kMillimetresPerMetre;
  return length;
}

}  // namespace corvane
