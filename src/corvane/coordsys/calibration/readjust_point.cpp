/*
 * Holds one job point through a change of coordinate system and answers what the change did to it.
 * The constructors sort a triple of coordinates into the geodetic or the grid fields by the source
 * kind, and GetX, GetY and GetZ read it back by the same kind. The readjust flags decide which
 * getters hand out the m_dNew values and which fall back on the stored ones, and m_bError
 * withholds the new values altogether. The new coordinates, scales and convergences are public
 * fields that no method here computes; the methods only compare, combine, clear or swap them.
 */
#include "corvane/coordsys/calibration/readjust_point.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

/// A point has not moved within these: about 0.15 mm on the earth, and a millimetre on the grid.
constexpr double kSameAngle = 2.42e-11;
constexpr double kSameMetres = 0.001;

// The comparison is strict, so a difference equal to the tolerance already counts as a move. On
// the grid 0.0004 m is the same place and 0.002 m is not.
bool Within(double first, double second, double tolerance) {
  return std::abs(first - second) < tolerance;
}

}  // namespace

CGeoCalcConvertPoint::CGeoCalcConvertPoint(const CDbId& id, double first, double second, double third, int sourceKind,
                                           int targetKind, ReadjustFlags flags)
    : m_id(id), m_nSourceKind(sourceKind), m_nTargetKind(targetKind), m_dwFlags(flags) {
  // Place chooses the fields by m_nSourceKind, so it can run only after the initialiser list has
  // set the kind.
  Place(first, second, third);
}

CGeoCalcConvertPoint::CGeoCalcConvertPoint(QString name, QString label, double first, double second, double third,
                                           int sourceKind, int targetKind, ReadjustFlags flags)
    : m_strName(std::move(name)),
      m_strLabel(std::move(label)),
      m_nSourceKind(sourceKind),
      m_nTargetKind(targetKind),
      m_dwFlags(flags) {
  Place(first, second, third);
}

// Wipes the whole point first, with its id, messages, flags and results. For a source kind that is
// neither geodetic nor grid it stops there, so even the name stays empty.
void CGeoCalcConvertPoint::Reinitialize(QString name, QString label, double first, double second, double third,
                                        int sourceKind, int targetKind, ReadjustFlags flags) {
  *this = {};
  if (sourceKind != kGrid && !IsGeodetic(sourceKind)) return;
  *this = CGeoCalcConvertPoint(std::move(name), std::move(label), first, second, third, sourceKind, targetKind, flags);
}

// Writes one triple and leaves the other alone, so a point can carry both positions. For kind 9,
// the triple 500, 2000, 30 gives east 500, north 2000 and elevation 30.
void CGeoCalcConvertPoint::Place(double first, double second, double third) {
  if (IsGeodetic(m_nSourceKind)) {
    m_dLatitude = first;
    m_dLongitude = second;
    m_dHeight = third;
  } else {
    m_dEast = first;
    m_dNorth = second;
    m_dElevation = third;
  }
}

// A latitude and longitude without a height do not count as a position.
bool CGeoCalcConvertPoint::HasGeodeticPosition() const {
  return IsSet(m_dLatitude) && IsSet(m_dLongitude) && IsSet(m_dHeight);
}

double CGeoCalcConvertPoint::GetX() const {
  return IsGeodeticKind() ? m_dLatitude : m_dEast;
}
double CGeoCalcConvertPoint::GetY() const {
  return IsGeodeticKind() ? m_dLongitude : m_dNorth;
}
double CGeoCalcConvertPoint::GetZ() const {
  return IsGeodeticKind() ? m_dHeight : m_dElevation;
}

// Sets the five flags that describe the point in the job. The two readjust flags keep their state,
// since the rules set those.
void CGeoCalcConvertPoint::SetFlags(bool excluded, bool onCurrentLayer, bool calibration, bool horizontal,
                                    bool vertical) {
  SetFlag(ReadjustFlag::Excluded, excluded);
  SetFlag(ReadjustFlag::OnCurrentLayer, onCurrentLayer);
  SetFlag(ReadjustFlag::Calibration, calibration);
  SetFlag(ReadjustFlag::CalibrationHorizontal, horizontal);
  SetFlag(ReadjustFlag::CalibrationVertical, vertical);
}

// Compares the results with the stored fields of the target kind, not of the source kind. A
// readjusted point with a missing result counts as changed.
bool CGeoCalcConvertPoint::HorizontalChanged() const {
  if (!HasFlag(ReadjustFlag::HorizontalReadjust)) return false;
  if (!IsSet(m_dNewX) || !IsSet(m_dNewY)) return true;
  if (IsGeodetic(m_nTargetKind)) {
    return !HasGeodeticPosition() || !Within(m_dLatitude, m_dNewX, kSameAngle) ||
           !Within(m_dLongitude, m_dNewY, kSameAngle);
  }
  if (m_nTargetKind == kGrid) return !Within(m_dNorth, m_dNewY, kSameMetres) || !Within(m_dEast, m_dNewX, kSameMetres);
  return true;
}

// The horizontal test comes before the vertical flag is looked at: a point whose horizontal
// readjust gave no result counts as vertically changed too, even when its height was not to be
// readjusted.
bool CGeoCalcConvertPoint::VerticalChanged() const {
  if (HasFlag(ReadjustFlag::HorizontalReadjust) && (!IsSet(m_dNewX) || !IsSet(m_dNewY))) return true;
  if (!HasFlag(ReadjustFlag::VerticalReadjust)) return false;
  if (!IsSet(m_dNewZ)) return true;
  if (IsGeodetic(m_nTargetKind)) return !HasGeodeticPosition() || !Within(m_dHeight, m_dNewZ, kSameMetres);
  if (m_nTargetKind == kGrid) return !Within(m_dElevation, m_dNewZ, kSameMetres);
  return true;
}

bool CGeoCalcConvertPoint::GetScaleRatio(double& ratio) const {
  ratio = 1;
  if (!IsSet(m_dOldCombinedScale) || !IsSet(m_dNewCombinedScale)) return false;
  ratio = m_dNewCombinedScale / m_dOldCombinedScale;
  return true;
}

bool CGeoCalcConvertPoint::GetRotationChange(double& change) const {
  change = 0;
  if (!IsSet(m_dOldConvergence) || !IsSet(m_dNewConvergence)) return false;
  change = m_dNewConvergence - m_dOldConvergence;
  return true;
}

// Both calls are made before the results are combined, so both outputs are filled even when the
// first one fails.
bool CGeoCalcConvertPoint::GetScaleAndRotationChange(double& ratio, double& change) const {
  const bool scale = GetScaleRatio(ratio);
  const bool rotation = GetRotationChange(change);
  return scale && rotation;
}

// This is a ratio of means, not a mean of ratios. With old factors 1 and 1 and new ones 1.0002 and
// 1.0004 it gives 2.0006 / 2 = 1.0003.
bool CGeoCalcConvertPoint::GetMeanScaleRatio(const CGeoCalcConvertPoint& first, const CGeoCalcConvertPoint& second,
                                             double& ratio) {
  ratio = 1;
  const double factors[] = {first.m_dOldCombinedScale, first.m_dNewCombinedScale, second.m_dOldCombinedScale,
                            second.m_dNewCombinedScale};
  if (!std::ranges::all_of(factors, [](double factor) { return IsSet(factor); })) return false;
  // The halves of the two means cancel.
  ratio = (first.m_dNewCombinedScale + second.m_dNewCombinedScale) /
          (first.m_dOldCombinedScale + second.m_dOldCombinedScale);
  return true;
}

// An error outweighs the flag: a failed point gives no result even for a coordinate that was not
// to be readjusted.
double CGeoCalcConvertPoint::Result(double value, ReadjustFlag flag, double stored) const {
  if (m_bError) return kUnset;
  return HasFlag(flag) ? value : stored;
}

double CGeoCalcConvertPoint::GetResultX() const {
  return Result(m_dNewX, ReadjustFlag::HorizontalReadjust, GetX());
}
double CGeoCalcConvertPoint::GetResultY() const {
  return Result(m_dNewY, ReadjustFlag::HorizontalReadjust, GetY());
}
double CGeoCalcConvertPoint::GetResultZ() const {
  return Result(m_dNewZ, ReadjustFlag::VerticalReadjust, GetZ());
}

// Unlike Result, a failed point falls back on its stored grid value here.
double CGeoCalcConvertPoint::GridAfterChange(double value, ReadjustFlag flag, double stored) const {
  if (m_nTargetKind != kGrid) return kUnset;
  return HasFlag(flag) && !m_bError ? value : stored;
}

double CGeoCalcConvertPoint::GetGridNorthAfterChange() const {
  return GridAfterChange(m_dNewY, ReadjustFlag::HorizontalReadjust, m_dNorth);
}
double CGeoCalcConvertPoint::GetGridEastAfterChange() const {
  return GridAfterChange(m_dNewX, ReadjustFlag::HorizontalReadjust, m_dEast);
}
double CGeoCalcConvertPoint::GetGridElevationAfterChange() const {
  return GridAfterChange(m_dNewZ, ReadjustFlag::VerticalReadjust, m_dElevation);
}

double CGeoCalcConvertPoint::NewValue(double value, ReadjustFlag flag) const {
  return HasFlag(flag) && !m_bError ? value : kUnset;
}

double CGeoCalcConvertPoint::GetNewNorth() const {
  return NewValue(m_dNewY, ReadjustFlag::HorizontalReadjust);
}
double CGeoCalcConvertPoint::GetNewEast() const {
  return NewValue(m_dNewX, ReadjustFlag::HorizontalReadjust);
}
double CGeoCalcConvertPoint::GetNewElevation() const {
  return NewValue(m_dNewZ, ReadjustFlag::VerticalReadjust);
}

// Dropping the error as well lets the getters hand out results again.
void CGeoCalcConvertPoint::ClearMessages() {
  m_astrMessages.clear();
  m_bError = false;
}

// Earlier notes are replaced, so the reason for the failure stands alone.
void CGeoCalcConvertPoint::SetError(const QString& text) {
  m_astrMessages = {text};
  m_bError = true;
}

QString CGeoCalcConvertPoint::GetMessagesText() const {
  return m_astrMessages.join("  | ");
}

// Combined scale 1 and convergence 0 count as set values, so the ratio and rotation getters then
// succeed with "no change" instead of returning false.
void CGeoCalcConvertPoint::ResetFactors() {
  m_dOldGridScale = m_dNewGridScale = kUnset;
  m_dOldCombinedScale = m_dNewCombinedScale = 1.0;
  m_dOldConvergence = m_dNewConvergence = 0;
}

// The flags stay, so a point marked for readjustment counts as changed until new results are
// written.
void CGeoCalcConvertPoint::ClearResults() {
  m_dNewX = m_dNewY = m_dNewZ = kUnset;
}

// The stored triple is read before the kinds are swapped and the results are placed after it,
// because GetX and Place both go by the source kind. A point going from kind 1 to 9 becomes one
// going from 9 to 1, with its former results in the grid fields and its latitude, longitude and
// height as results.
void CGeoCalcConvertPoint::Reverse() {
  const double storedX = GetX();
  const double storedY = GetY();
  const double storedZ = GetZ();
  std::swap(m_nSourceKind, m_nTargetKind);
  Place(m_dNewX, m_dNewY, m_dNewZ);
  m_dNewX = storedX;
  m_dNewY = storedY;
  m_dNewZ = storedZ;
  std::swap(m_dOldGridScale, m_dNewGridScale);
  std::swap(m_dOldCombinedScale, m_dNewCombinedScale);
  std::swap(m_dOldConvergence, m_dNewConvergence);
}

}  // namespace corvane
