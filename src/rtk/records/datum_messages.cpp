#include "rtk/records/datum_messages.h"

#include <tuple>

namespace rtk {
namespace {

auto Components(const Vector3& vector) {
  return std::tuple(vector.x, vector.y, vector.z);
}

auto ComparedFields(const CDatumRTCMParameters& datum) {
  return std::tuple(
      datum.m_messageNumber, datum.m_sourceName.size(), datum.m_targetName.size(), datum.m_systemIdentification,
      datum.m_transformationMessages, datum.m_plateNumber, datum.m_computationIndicator, datum.m_heightIndicator,
      datum.m_originLatitude, datum.m_originLongitude, datum.m_latitudeExtension, datum.m_longitudeExtension,
      Components(datum.m_translation), Components(datum.m_rotation), datum.m_scale, Components(datum.m_rotationPoint),
      datum.m_sourceSemiMajorAxis, datum.m_sourceSemiMinorAxis, datum.m_targetSemiMajorAxis,
      datum.m_targetSemiMinorAxis, datum.m_horizontalQuality, datum.m_verticalQuality);
}

auto ModelFields(const CDatumRTCMResGrid& grid) {
  return std::tuple(grid.m_systemIdentification, grid.m_horizontalShift, grid.m_verticalShift, grid.m_latitudeSpacing,
                    grid.m_longitudeSpacing, grid.m_horizontalInterpolation, grid.m_verticalInterpolation,
                    grid.m_horizontalQuality, grid.m_verticalQuality, grid.m_modifiedJulianDay);
}

}  // namespace

bool CDatumRTCMParameters::operator==(const CDatumRTCMParameters& other) const {
  return ComparedFields(*this) == ComparedFields(other);
}

bool CDatumRTCMResGrid::EqualExceptPayload(const CDatumRTCMResGrid& other) const {
  return ModelFields(*this) == ModelFields(other);
}

}  // namespace rtk
