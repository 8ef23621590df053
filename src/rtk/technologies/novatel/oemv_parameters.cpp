#include "rtk/technologies/novatel/oemv_parameters.h"

#include <cmath>

#include "framework/angles.h"

namespace rtk {
namespace {

/// The board numbers GLONASS satellites behind its 37 GPS numbers.
constexpr int kGlonassOffset = 37;

bool IsGps(int number) {
  return number >= 1 && number <= 32;
}
bool IsGlonass(int number) {
  return number >= 38 && number <= 61;
}
bool IsSbas(int number) {
  return number >= 120 && number <= 138;
}

bool Keeps(const OemvSatelliteFilter& filter, int number) {
  return (filter.glonass || !IsGlonass(number)) && (filter.sbas || !IsSbas(number));
}

/// An azimuth or elevation in degrees as the angle counter-clockwise from east, or the zenith distance.
double FromNorthOrHorizon(double degrees) {
  return platform::IsSet(degrees) ? framework::mod2PI(framework::kHalfPi - degrees * framework::kRadiansPerDegree)
                                  : kUnset;
}

}  // namespace

CRtkSvOutputData OemvSatelliteList(const CNmeaGSV& group, const COemvPsrdop& dop, const OemvSatelliteFilter& filter) {
  CRtkSvOutputData list;
  list.m_error = group.HasReceived() ? rtkReceiverError::Ok : rtkReceiverError::Failed;
  for (const CNmeaGSV_Satellite& seen : group.m_satellites) {
    if (!Keeps(filter, seen.m_number)) continue;
    CSvInfo satellite;
    satellite.m_number = seen.m_number;
    satellite.m_signal = platform::IsSet(seen.m_snr) && seen.m_snr > 0 ? seen.m_snr : 0;
    satellite.m_direction = FromNorthOrHorizon(seen.m_azimuth);
    satellite.m_zenithDistance = FromNorthOrHorizon(seen.m_elevation);
    satellite.m_tracked = true;
    satellite.m_used = dop.Uses(seen.m_number);
    if (IsGps(seen.m_number)) {
      satellite.m_system = rtkSvSystem::Gps;
    } else if (IsGlonass(seen.m_number)) {
      satellite.m_system = rtkSvSystem::Glonass;
      satellite.m_number -= kGlonassOffset;
    } else if (IsSbas(seen.m_number)) {
      satellite.m_system = rtkSvSystem::Sbas;
      satellite.m_used = satellite.m_used || (filter.sbasSolution && satellite.m_signal > 0);
    } else {
      satellite.m_system = rtkSvSystem::Other;
    }
    list.m_satellites.push_back(satellite);
  }
  list.m_satelliteCount = static_cast<int>(list.m_satellites.size());
  // Without a dilution log, none yet or one refused as damaged, which satellites the solution used is not known.
  constexpr int kUnknownCount = -1;
  const bool dopsKnown = dop.m_received != platform::Clock::time_point{};
  list.m_satellitesUsed =
      dopsKnown ? static_cast<int>(std::ranges::count(list.m_satellites, true, &CSvInfo::m_used)) : kUnknownCount;
  return list;
}

int OemvSatellitesInView(const CNmeaGSV& group, const OemvSatelliteFilter& filter) {
  return static_cast<int>(std::ranges::count_if(
      group.m_satellites, [&](const CNmeaGSV_Satellite& seen) { return Keeps(filter, seen.m_number); }));
}

std::optional<CRtkPosition> OemvPosition(double latitude, double longitude, double height) {
  /// Closer to the earth's centre than this, a position is no position.
  constexpr double kLeastRadius = 6'000'000;
  CRtkPosition position;
  if (!platform::IsSet(latitude) || !platform::IsSet(longitude) || !platform::IsSet(height)) return position;
  position.SetLatLngHt({latitude, longitude, height});
  const Vector3& xyz = position.GetXYZ();
  if (std::hypot(xyz.x, xyz.y, xyz.z) < kLeastRadius) return std::nullopt;
  return position;
}

std::optional<CBaseLineRecord> OemvBaseline(const std::optional<CRtkPosition>& rover, const COemvRefstation& station,
                                            double varianceFactor) {
  if (!station.IsValid() || !rover || !platform::IsSet(rover->GetLatLngHt().latitude)) return std::nullopt;
  const Vector3& from = rover->GetXYZ();
  CBaseLineRecord baseline;
  baseline.m_delta = {from.x - station.m_x, from.y - station.m_y, from.z - station.m_z};
  baseline.m_varianceFactor = varianceFactor;
  return baseline;
}

}  // namespace rtk
