// Grid values with their ground counterparts, and coordinates.
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/setup/results/coordinate_order.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kGround{2383};
constexpr TextId kGridHeading{5438};
constexpr TextId kGroundHeading{5467};
constexpr TextId kElevation{5771};
constexpr TextId kElevationAxis{5785};

constexpr double kSmallestScaledArea = 0.001;

// An empty prefix adds no blank, so the name starts at the edge.
QString Join(const QString& prefix, const QString& name) {
  return prefix.isEmpty() ? name : prefix + ' ' + name;
}

QString GroundLabel(const QString& label) {
  return Join(label, LoadResourceString(kGround));
}

bool IsWorthScaling(double area) {
  // Judged by size, so a negative area of -20 is scaled, while one of 0.0005 gets no ground lines.
  return IsSet(area) && std::abs(area) >= kSmallestScaledArea;
}

double VolumeOf(double area, double depth) {
  return IsSet(area) && IsSet(depth) ? area * depth : kUnset;
}

}  // namespace

bool ResultLines::HasScale() const {
  return m_ground->GetScaleMode() != ScaleMode::None;
}

// Two ways lead to the ground distance. While `m_lineEnd` is set, both ends of the line are used
// and `heightDifference` plays no part; otherwise the start and the height difference are used.
std::optional<double> ResultLines::ToGround(const QString& label, double distance, const CLocation& start,
                                            double heightDifference) {
  std::optional<double> ground;
  if (IsSet(distance)) {
    ground = m_lineEnd ? m_ground->GridToGroundLineDistance(distance, start, *m_lineEnd)
                       : m_ground->GridToGroundDistance(distance, start, heightDifference);
  }
  // Covers an unset distance as well as a failed conversion. As the line with the unset text is
  // added here, callers have to deal with success only.
  if (!ground) AddLine(GroundLabel(label), FormatUnset());
  return ground;
}

void ResultLines::AddGridGroundDistanceLine(const ResultLabel& label, double distance, const CLocation& location,
                                            double heightDifference) {
  AddDistanceLine(label, distance);
  if (!HasScale()) return;
  if (const auto ground = ToGround(label, distance, location, heightDifference)) {
    AddDistanceLine(GroundLabel(label), *ground);
  }
}

void ResultLines::AddSlopeDistanceWithGroundLines(const ResultLabel& label, double slopeDistance,
                                                  const CLocation& location, double heightDifference) {
  AddDistanceLine(label, slopeDistance);
  // An unset slope distance ends here with its one line, while AddGridGroundDistanceLine would add
  // an unset ground line too.
  if (!IsSet(slopeDistance) || !HasScale()) return;
  // Only the horizontal part is scaled, and a line shorter than its rise has none.
  const double rise = IsSet(heightDifference) ? heightDifference : 0;
  // A slope distance of 5 with a rise of 3 has a horizontal part of 4. At a factor of 1.001 that
  // becomes 4.004, and with the unscaled rise put back the ground slope distance is about 5.0032.
  // An unset height difference counts as no rise, so then the whole distance is scaled.
  const double squared = slopeDistance * slopeDistance - rise * rise;
  if (const auto ground = ToGround(label, squared < 0 ? kUnset : std::sqrt(squared), location, heightDifference)) {
    AddDistanceLine(GroundLabel(label), std::hypot(*ground, rise));
  }
}

void ResultLines::AddSignedDistanceWithGroundLines(const ResultLabel& label, double distance, const CLocation& location,
                                                   double heightDifference) {
  AddSignedDistanceLine(label, distance);
  // A fixed scale does not depend on the place. In the other scaled modes a location without a
  // full position means no ground line at all, instead of one with the unset text.
  const bool needsLocation = m_ground->GetScaleMode() != ScaleMode::Fixed;
  if (!HasScale() || (needsLocation && !location.HasPosition3D())) return;
  if (const auto ground = ToGround(label, distance, location, heightDifference)) {
    // The side was already named below the grid value.
    AddSignedDistanceLine(GroundLabel(label), *ground, /*withSide=*/false);
  }
}

void ResultLines::AddAreaWithGroundLines(const ResultLabel& label, double area, const CLocation& location) {
  AddAreaLines(label, area);
  if (!IsWorthScaling(area) || !HasScale()) return;
  // Converting one metre yields the scale factor at the location, which applies once for each
  // dimension: at 1.0002, 1000 square metres become about 1000.4.
  if (const auto metre = ToGround(label, 1, location, kUnset)) AddAreaLines(GroundLabel(label), area * *metre * *metre);
}

void ResultLines::AddVolumeWithGroundLines(const ResultLabel& label, double area, double depth,
                                           const CLocation& location) {
  AddVolumeLines(label, VolumeOf(area, depth));
  if (!IsWorthScaling(area) || !HasScale()) return;
  if (const auto metre = ToGround(label, 1, location, kUnset)) {
    // Only the area is scaled, not the depth: at a factor of 1.0002, an area of 1000 with a depth
    // of 2 goes from 2000 to about 2000.8. An unset depth makes both volumes unset.
    AddVolumeLines(GroundLabel(label), VolumeOf(area * *metre * *metre, depth));
  }
}

void ResultLines::AddCoordinatesLines(const QString& prefix, const CLocation& location, bool colon) {
  const bool withGround = m_ground->UsesGroundCoordinates();
  if (withGround) AddLine(kGridHeading);
  AddGridCoordinateLines(prefix, GetDistanceUnitName(), location, colon);
  // If the conversion fails, the ground heading is left out together with its lines, and the grid
  // part stands alone.
  if (const auto ground = withGround ? m_ground->GridToGround(location) : std::nullopt) {
    AddLine(kGroundHeading);
    AddGroundCoordinateLines(prefix, GetDistanceUnitName(), *ground, colon);
  }
}

void ResultLines::AddHorizontalCoordinates(const QString& prefix, const QString& unit, const CLocation& location,
                                           bool colon) {
  for (const auto& [name, value] : InDisplayOrder({GetNorthingLabel, location.y}, {GetEastingLabel, location.x})) {
    // The name is a function because it is needed twice: with the colon, if asked for, in the
    // shown line, and without it in the past results, so that the same value is remembered under
    // one label either way.
    AddLine(Join(prefix, name(colon)), FormatCoordinate(value), unit);
    Remember(Join(prefix, name(false)), FormatCoordinate(value, kEditForm), unit);
  }
}

void ResultLines::AddGridCoordinateLines(const QString& prefix, const QString& unit, const CLocation& location,
                                         bool colon) {
  // The elevation follows the horizontal pair whatever their display order is.
  AddHorizontalCoordinates(prefix, unit, location, colon);
  const QString label = Join(prefix, LoadResourceString(NamesCoordinatesByAxis() ? kElevationAxis : kElevation));
  AddLine(colon ? label + ':' : label, FormatElevation(location.z), unit);
  Remember(label, FormatElevation(location.z, kEditForm), unit);
}

void ResultLines::AddGroundCoordinateLines(const QString& prefix, const QString& unit, const CLocation& location,
                                           bool colon) {
  // Ground coordinates are horizontal only, so no elevation line follows. With an empty prefix the
  // labels begin with the word for ground.
  AddHorizontalCoordinates(GroundLabel(prefix), unit, location, colon);
}

}  // namespace corvane
