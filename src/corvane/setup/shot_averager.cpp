/*
 * Keeps a running mean and spread of the horizontal angle, zenith angle and slope distance of
 * repeated shots, without storing the shots. Each new shot is tested against the three series as
 * they stand and only then added, so a refused shot changes nothing. The average shot is put
 * together from the three means and then reduced with the setup.
 */
#include "corvane/setup/shot_averager.h"

#include <cmath>
#include <tuple>

#include "corvane/setup/current_setup.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr int kFewestForDeviation = 4;
constexpr double kOutlierDeviations = 3;

}  // namespace

double CShotAverager::Series::FromMean(double value) const {
  // The remainder lies within half a turn either way, so with a mean of 359° a value of 1° is 2°
  // off, not -358°.
  return m_circular ? std::remainder(value - m_mean, kTwoPi) : value - m_mean;
}

void CShotAverager::Series::Add(double value) {
  if (!IsSet(value)) return;
  const double before = FromMean(value);
  m_mean += before / ++m_count;
  // One factor is taken before the mean moves and one after: 10 then 12 moves the mean to 11 and
  // adds 2 * 1 = 2.
  m_squares += before * FromMean(value);
}

double CShotAverager::Series::Mean() const {
  if (m_count == 0) return kUnset;
  // A circular mean can run below zero, as a first angle of 350° is held as -10°.
  return m_circular ? mod2PI(m_mean) : m_mean;
}

double CShotAverager::Series::Deviation() const {
  return m_count < kFewestForDeviation ? kUnset : std::sqrt(std::abs(m_squares) / (m_count - 1));
}

bool CShotAverager::Series::IsOutlier(double value) const {
  return IsSet(value) && IsSet(Deviation()) && std::abs(FromMean(value)) > kOutlierDeviations * Deviation();
}

void CShotAverager::Reset() {
  // Only the outlier switch and the acceptance rule are carried over; count, flags and series
  // start afresh.
  CShotAverager fresh(m_outlierTestOff);
  fresh.SetAcceptance(m_minimumCount, m_largestDeviation);
  *this = fresh;
}

void CShotAverager::SetAcceptance(int minimumCount, double largestDeviation) {
  m_minimumCount = minimumCount;
  m_largestDeviation = largestDeviation;
}

bool CShotAverager::IsAcceptable() const {
  return m_count >= m_minimumCount && (!IsSet(m_largestDeviation) || m_distance.Deviation() <= m_largestDeviation);
}

bool CShotAverager::AddShot(const CShotData& shot) {
  const bool isOutlier = m_circle.IsOutlier(shot.m_horizontalAngle) || m_zenith.IsOutlier(shot.m_zenithAngle) ||
                         m_distance.IsOutlier(shot.m_slopeDistance);
  if (isOutlier && !m_outlierTestOff) return false;

  // The first accepted shot's flags become those of the average; later shots' flags are not looked
  // at.
  if (m_count++ == 0) m_wantedValues = shot.m_flags;
  m_circle.Add(shot.m_horizontalAngle);
  m_zenith.Add(shot.m_zenithAngle);
  m_distance.Add(shot.m_slopeDistance);
  return true;
}

CShotData CShotAverager::GetAverageShot(const CurrentSetup& setup) const {
  CShotData shot(m_wantedValues);
  shot.m_horizontalAngle = m_circle.Mean();
  shot.m_zenithAngle = m_zenith.Mean();
  shot.m_slopeDistance = m_distance.Mean();
  // A failure shows in the reduced values, which stay unset.
  std::ignore = setup.ReduceShot(shot);
  return shot;
}

}  // namespace corvane
