/*
 * Works out what a total station would read to given coordinates and stores such readings as
 * sideshots or repetition sets. Occupy keeps the station's location and the backsight azimuth,
 * from which Sight derives each shot, so it has to come before Sight, Aim and Shoot. Angles are in
 * radians and distances in metres.
 */
#include "support/program/station_job.h"

#include <cmath>

#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"

namespace corvane {
namespace {

double AzimuthOf(const CLocation& from, const CLocation& to) {
  // Easting difference first, which gives a clockwise angle from grid north: 30 east and 40 north
  // is 0.6435.
  return std::atan2(to.x - from.x, to.y - from.y);
}

}  // namespace

StationJob::StationJob() {
  m_target.m_dHeight = kTargetHeight;
  // The target holds its prism constant in millimetres, whereas Sight subtracts it in metres.
  m_target.m_dPrismConstant = kPrismConstant * kMillimetresPerMetre;
}

void StationJob::Occupy(const QString& station, const QString& backsight, SetupFlags flags) {
  // A copy, so the point object may go away afterwards. Point throws if the station is not stored.
  m_station = Point(station).GetGridLocation();
  m_backsightAzimuth = backsight.isEmpty() ? 0 : AzimuthOf(m_station, Point(backsight).GetGridLocation());
  StationSetupParameterBlock block;
  block.m_occupiedPointName = station;
  block.SetBacksightPointName(backsight);
  block.SetBacksightAzimuth(kHalfPi);
  block.m_instrumentHeight = HeightOfInstrument(kInstrumentHeight);
  block.m_instrumentCircle = kBacksightCircle;
  block.m_flags = flags;
  ASSERT_TRUE(GetCurrentSetup().ApplyStationSetup(block));
}

bool StationJob::SelectPoleAsTarget() {
  CSmartTargetStore& targets = GetCurrentSetup().GetTargetStore();
  // Every call adds `m_target` to the store once more before selecting it.
  return targets.SelectTarget(&targets.AddTarget(m_target), /*force=*/true);
}

CShotData StationJob::Sight(const CLocation& mark, double targetHeight) const {
  const double horizontal = std::hypot(mark.x - m_station.x, mark.y - m_station.y);
  // From the instrument's axis to the target, with an unset elevation counted as 0. From {5000,
  // 2000, 100} to {5030, 2040, 101} it is 101 + 1.8 - 100 - 1.55 = 1.25, over 50 horizontally.
  const double vertical = ZeroIfUnset(mark.z) + targetHeight - ZeroIfUnset(m_station.z) - kInstrumentHeight;
  CShotData shot;
  shot.m_horizontalAngle = mod2PI(AzimuthOf(m_station, mark) - m_backsightAzimuth + kBacksightCircle);
  // The horizontal distance comes first, so 0 is straight up and a level sight is half pi.
  shot.m_zenithAngle = std::atan2(horizontal, vertical);
  // Taking off the negative constant lengthens the reading: 50.0156 becomes 50.0456.
  shot.m_slopeDistance = std::hypot(horizontal, vertical) - kPrismConstant;
  return shot;
}

CShotData StationJob::OnFace2(CShotData shot) {
  // Half a turn on the circle, and the zenith angle counted from the other side: 1.5458 becomes
  // 4.7374. The distance stays.
  shot.m_horizontalAngle = mod2PI(shot.m_horizontalAngle + kPi);
  shot.m_zenithAngle = kTwoPi - shot.m_zenithAngle;
  return shot;
}

CPointRecord& StationJob::Shoot(const QString& name, const CLocation& mark) {
  // The builder points at `m_target`, so it must not outlive the job.
  CNewTrssPoint shot = Aim(name, mark);
  EXPECT_TRUE(JobPointStore(*this).StorePoint(shot));
  return Point(name);
}

CRepSet StationJob::MeasureSet(const CShotData& foresight) {
  using enum RepetitionShotType;
  CRepSet set(GetSettings().m_repetition);
  set.m_status = RepSetStatus::Accepted;
  set.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  set.m_backsightFace1.m_horizontalAngle = kBacksightCircle;
  set.m_backsightFace1.m_zenithAngle = kHalfPi;
  set.m_backsightFace2 = OnFace2(set.m_backsightFace1);
  set.m_foresightFace1 = foresight;
  set.m_foresightFace2 = OnFace2(foresight);
  // A braced list is evaluated from left to right, so the observations are stored in this order:
  // backsight, foresight, then both again on face 2 in reverse.
  set.m_observationIds = {
      JobRepetitionRecords(*this).StoreRepetitionObservation(set.m_backsightFace1, BacksightFace1, m_target),
      JobRepetitionRecords(*this).StoreRepetitionObservation(set.m_foresightFace1, ForesightFace1, m_target),
      JobRepetitionRecords(*this).StoreRepetitionObservation(set.m_foresightFace2, ForesightFace2, m_target),
      JobRepetitionRecords(*this).StoreRepetitionObservation(set.m_backsightFace2, BacksightFace2, m_target)};
  // Reduced before it is stored, so that the set handed to the store already holds its results and
  // observation ids.
  set.ReduceRepSet(kBacksightCircle);
  set.m_setRecordId = JobRepetitionRecords(*this).StoreRepetitionSet(set);
  return set;
}

}  // namespace corvane
