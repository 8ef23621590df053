#pragma once

#include "geodesy/positions.h"
#include "rtk/records/datum_messages.h"

namespace corvane {

/// A network's datum transformation as RTCM 3 sends it, from ETRS89 to a Bessel datum, over a 2° square about its
/// origin.
inline CDatumRTCMParameters NetworkTransformation(double originLatitudeDegrees = 49,
                                                  double originLongitudeDegrees = 9) {
  using geodesy::ToRadians;
  return {.m_messageNumber = 1021,
          .m_sourceName = "ETRS89",
          .m_targetName = "Potsdam",
          .m_systemIdentification = 7,
          .m_computationIndicator = 1,
          .m_originLatitude = ToRadians(originLatitudeDegrees),
          .m_originLongitude = ToRadians(originLongitudeDegrees),
          .m_latitudeExtension = ToRadians(2),
          .m_longitudeExtension = ToRadians(2),
          .m_translation = {-590, -70, -415},
          .m_scale = 1 - 7e-6,
          .m_targetSemiMajorAxis = 6377397.155,
          .m_targetSemiMinorAxis = 6356078.9628};
}

}  // namespace corvane
