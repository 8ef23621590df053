#pragma once

#include <cmath>
#include <numbers>

#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/known_point_solver.h"
#include "support/program/job_builder.h"

namespace corvane {

inline constexpr double kHalfTurn = std::numbers::pi;
inline constexpr double kDegree = kHalfTurn / 180;
inline constexpr double kSecond = kDegree / 3600;

inline double WithinTurn(double angle) {
  return angle - 2 * kHalfTurn * std::floor(angle / (2 * kHalfTurn));
}

inline CShotData RawShot(double circle, double zenith, double distance = kUnset) {
  CShotData shot;
  shot.m_horizontalAngle = circle;
  shot.m_zenithAngle = zenith;
  shot.m_slopeDistance = distance;
  return shot;
}

/// A faultless instrument on a flat earth, 1.5 m above its mark, that sights a prism 1.8 m high with -30 mm.
struct IdealStation {
  static constexpr double kInstrumentHeight = 1.5;

  [[nodiscard]] static CSmartTarget Prism() {
    CSmartTarget prism("Pole", TargetTypes::Prism);
    prism.m_dHeight = 1.8;
    prism.m_dPrismConstant = -30;
    return prism;
  }

  [[nodiscard]] CShotData Sight(const CLocation& point, bool face2 = false) const {
    const double east = point.x - mark.x;
    const double north = point.y - mark.y;
    const double up = point.z + 1.8 - mark.z - kInstrumentHeight;
    const double zenith = std::atan2(std::hypot(east, north), up);
    return RawShot(WithinTurn(std::atan2(east, north) + circleOnNorth + (face2 ? kHalfTurn : 0)),
                   face2 ? 2 * kHalfTurn - zenith : zenith,
                   withDistances ? std::hypot(east, north, up) + 0.030 : kUnset);
  }

  /// One accepted set, with an error in its circle readings and its distances.
  [[nodiscard]] ResectionEngineDataV2 Observe(const CPointRecord& point, double angleError = 0,
                                              double distanceError = 0) const {
    CRepSet set(GetSettings().m_repetition);
    set.m_status = RepSetStatus::Accepted;
    set.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
    set.m_measureMask.setFlag(RepetitionFlag::Distances, withDistances);
    for (const bool face2 : {false, true}) {
      if (face2 && !bothFaces) break;
      CShotData& shot = (face2 ? set.m_foresightFace2 : set.m_foresightFace1) = Sight(point.GetGridLocation(), face2);
      shot.m_horizontalAngle += angleError;
      shot.m_slopeDistance += distanceError;
    }
    set.ReduceForesightSet();
    ResectionEngineDataV2 observation{
        .m_point = &point, .m_target = Prism(), .m_useHorizontal = true, .m_useVertical = true};
    observation.m_sets.push_back(set);
    return observation;
  }

  [[nodiscard]] static StationSetupParameterBlock Block(const QString& station = {}, SetupFlags flags = {}) {
    StationSetupParameterBlock block;
    block.m_occupiedPointName = station;
    block.m_instrumentHeight = HeightOfInstrument(kInstrumentHeight);
    block.m_flags = flags;
    return block;
  }

  CLocation mark{5000, 2000, 100};
  double circleOnNorth = 37 * kDegree;
  bool withDistances = true;
  bool bothFaces = false;
};

/// Five known points, A to E, around the ideal station's mark.
inline void AddKnownPoints(JobBuilder& job) {
  job.AddPoint("A", {5100, 2150, 104});
  job.AddPoint("B", {5180, 1930, 97});
  job.AddPoint("C", {4890, 1880, 110});
  job.AddPoint("D", {4850, 2060, 99});
  job.AddPoint("E", {4990, 2025, 101});
}

/// Sets the job up on the ideal station's mark, point S, with A as the backsight and the circle as the instrument
/// reads it; true when the setup was applied.
inline bool SetUpOnIdealStation(JobBuilder& job, const IdealStation& station) {
  AddKnownPoints(job);
  job.AddPoint("S", station.mark);
  job.GetCurrentSetup().Initialise();
  CurrentSetup& setup = job.GetCurrentSetup();
  *setup.GetCurrentTarget() = IdealStation::Prism();
  StationSetupParameterBlock block = IdealStation::Block("S");
  block.SetBacksightPointName("A");
  block.m_instrumentCircle = station.Sight(job.Point("A").GetGridLocation()).m_horizontalAngle;
  return setup.ApplyStationSetup(block);
}

}  // namespace corvane
