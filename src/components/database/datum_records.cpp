/*
 * Ties an ellipsoid's chosen defining value to its axes, and carries the values of datum records
 * through the archive. An ellipsoid keeps its major axis and one further value as given; other
 * forms are derived on demand from the two axes. SetDefinition() checks before it stores, whereas
 * Transfer() fills the fields first and checks afterwards, since the same code serves reading and
 * writing. Datum classes with values of their own call DatumRecord::Transfer() first, so the order
 * of calls there is the layout of the bytes.
 */
#include "components/database/datum_records.h"

#include <cmath>

#include "components/database/record_archive.h"

namespace components {
namespace {

/// b/a. Not a number for a definition that is none of ours.
double AxisRatio(double semiMajorAxis, EllipsoidDefinition definition, double value) {
  switch (definition) {
    case EllipsoidDefinition::SemiMinorAxis:
      return value / semiMajorAxis;
    case EllipsoidDefinition::Flattening:
      return 1 - value;
    case EllipsoidDefinition::InverseFlattening:
      // An inverse flattening of 300 gives 1 - 1/300, about 0.99667.
      return 1 - 1 / value;
    case EllipsoidDefinition::Eccentricity:
      // From e² = 1 - (b/a)². A value above 1 makes the root not a number.
      return std::sqrt(1 - value * value);
    case EllipsoidDefinition::EccentricitySquared:
      return std::sqrt(1 - value);
    case EllipsoidDefinition::SecondEccentricity:
      // The second eccentricity is measured against b: its square is (a/b)² - 1, hence the
      // reciprocal.
      return 1 / std::sqrt(1 + value * value);
    case EllipsoidDefinition::SecondEccentricitySquared:
      return 1 / std::sqrt(1 + value);
  }
  // The archive reads a definition as a plain number, so one outside the enumeration can get here.
  return std::nan("");
}

}  // namespace

ResultCode EllipsoidRecord::SetDefinition(double semiMajorAxis, EllipsoidDefinition definition, double value) {
  const geodesy::Ellipsoid axes{semiMajorAxis, semiMajorAxis * AxisRatio(semiMajorAxis, definition, value)};
  if (!axes.IsValid()) return ResultCode::InvalidValue;
  m_semiMajorAxis = semiMajorAxis;
  m_definition = definition;
  m_value = value;
  return ResultCode::Ok;
}

double EllipsoidRecord::GetValue(EllipsoidDefinition definition) const {
  if (definition == m_definition) return m_value;
  // A stored minor axis is used as it is. Dividing it by a and multiplying again could change its
  // last bits.
  const bool hasAxis = m_definition == EllipsoidDefinition::SemiMinorAxis;
  const geodesy::Ellipsoid axes{
      m_semiMajorAxis, hasAxis ? m_value : m_semiMajorAxis * AxisRatio(m_semiMajorAxis, m_definition, m_value)};
  switch (definition) {
    case EllipsoidDefinition::Flattening:
      return axes.Flattening();
    case EllipsoidDefinition::InverseFlattening:
      // For a sphere a - b is zero, and the result is infinite.
      return axes.a / (axes.a - axes.b);
    case EllipsoidDefinition::Eccentricity:
      return axes.Eccentricity();
    case EllipsoidDefinition::EccentricitySquared:
      return axes.EccentricitySquared();
    case EllipsoidDefinition::SecondEccentricity:
      return std::sqrt(axes.SecondEccentricitySquared());
    case EllipsoidDefinition::SecondEccentricitySquared:
      return axes.SecondEccentricitySquared();
    // The minor axis itself, when the ellipsoid was defined by another value.
    default:
      return axes.b;
  }
}

void EllipsoidRecord::Transfer(RecordArchive& archive) {
  archive(m_semiMajorAxis, m_definition, m_value);
  // Bytes can hold what SetDefinition() refuses: no earth has such a shape.
  if (!geodesy::Ellipsoid{m_semiMajorAxis, m_semiMajorAxis * AxisRatio(m_semiMajorAxis, m_definition, m_value)}
           .IsValid()) {
    // Takes effect only when reading from a file; while writing or cloning, Refuse() does nothing.
    archive.Refuse();
  }
}

void DatumRecord::Transfer(RecordArchive& archive) {
  archive.Link(m_ellipsoid, RecordFamily::Ellipsoid);
  // Left out of comparisons, so datums that differ only in this mark are equal.
  if (!archive.IsValuesOnly()) archive(m_selectable);
}

geodesy::SevenParameters HelmertDatumRecord::GetParameters(DatumDirection direction) const {
  return direction == m_direction ? m_parameters : m_parameters.Inverted();
}

void HelmertDatumRecord::Transfer(RecordArchive& archive) {
  DatumRecord::Transfer(archive);
  archive(m_parameters, m_direction);
}

void MultipleRegressionDatumRecord::Transfer(RecordArchive& archive) {
  DatumRecord::Transfer(archive);
  archive(m_parameterFile);
}

void GridDatumRecord::Transfer(RecordArchive& archive) {
  DatumRecord::Transfer(archive);
  // The vertical file's name is carried even when the flag is off, so a leftover name still counts
  // in IsEqual().
  archive(m_latitudeFile, m_longitudeFile, m_hasVerticalFile, m_verticalFile);
}

}  // namespace components
