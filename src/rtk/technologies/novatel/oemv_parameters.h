#pragma once

#include <optional>

#include "rtk/records/output_data.h"
#include "rtk/records/rtk_position.h"
#include "rtk/technologies/novatel/nmea_records.h"
#include "rtk/technologies/novatel/oemv_records.h"

// Receiver values that the OEMV technologies compute alike from their records.
namespace rtk {

/// Which satellites of the board's numbering a satellite list keeps.
struct OemvSatelliteFilter {
  bool glonass = true;
  bool sbas = true;
  /// SBAS satellites with a signal count as used while the board's solution is an SBAS one.
  bool sbasSolution = false;
};

/// The satellites in view of a complete GSV group, used when the DOP record lists them; its error is Ok once a group
/// has been completed.
[[nodiscard]] CRtkSvOutputData OemvSatelliteList(const CNmeaGSV& group, const COemvPsrdop& dop,
                                                 const OemvSatelliteFilter& filter);
/// The satellites of the group that the filter keeps.
[[nodiscard]] int OemvSatellitesInView(const CNmeaGSV& group, const OemvSatelliteFilter& filter);

/// A position from latitude and longitude in radians and the height; all unset when any is unset, and none when it
/// lies less than 6,000 km from the earth's centre.
[[nodiscard]] std::optional<CRtkPosition> OemvPosition(double latitude, double longitude, double height);

/// The rover's position less the reference station's, earth-centred; none without both.
[[nodiscard]] std::optional<CBaseLineRecord> OemvBaseline(const std::optional<CRtkPosition>& rover,
                                                          const COemvRefstation& station, double varianceFactor);

}  // namespace rtk
