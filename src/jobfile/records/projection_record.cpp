/*
 * Packs the azimuth sense, the grid directions, the scale mode and two ground markers into one
 * flag word, each setter changing its own bits only.
 */
#include "jobfile/records/projection_record.h"

namespace jobfile {
namespace {

// Position of the lowest bit of ScaleModeMask, 0x60; change the two together.
constexpr int kScaleModeShift = 5;

}  // namespace

bool CSurveyFileRecordProjection::IsSouthAzimuth() const {
  return m_flags.testFlag(ProjectionFlag::SouthAzimuth);
}

void CSurveyFileRecordProjection::SetSouthAzimuth(bool south) {
  m_flags.setFlag(ProjectionFlag::SouthAzimuth, south);
}

GridOrientation CSurveyFileRecordProjection::GetGridOrientationCode() const {
  const bool west = m_flags.testFlag(ProjectionFlag::WestGrid);
  if (m_flags.testFlag(ProjectionFlag::SouthGrid))
    return west ? GridOrientation::SouthWest : GridOrientation::SouthEast;
  return west ? GridOrientation::NorthWest : GridOrientation::NorthEast;
}

void CSurveyFileRecordProjection::SetGridOrientationCode(GridOrientation orientation) {
  using enum GridOrientation;
  // SouthWest stands in both tests and so sets both bits; NorthEast stands in neither and clears
  // both.
  SetGridOrientation(orientation == SouthEast || orientation == SouthWest,
                     orientation == NorthWest || orientation == SouthWest);
}

void CSurveyFileRecordProjection::SetGridOrientation(bool southGrid, bool westGrid) {
  m_flags.setFlag(ProjectionFlag::SouthGrid, southGrid);
  m_flags.setFlag(ProjectionFlag::WestGrid, westGrid);
}

ScaleMode CSurveyFileRecordProjection::GetScaleMode() const {
  // Two bits give 0 to 3, and each is a named mode: 0x60 >> 5 is 3, Projection.
  return static_cast<ScaleMode>((m_flags & ProjectionFlag::ScaleModeMask).toInt() >> kScaleModeShift);
}

void CSurveyFileRecordProjection::SetScaleMode(ScaleMode mode) {
  // Clear the old mode first, because the OR below only adds bits: Fixed (0x20) joined by
  // FixedWithElevation (0x40) would read back as Projection. The mask there keeps an out-of-range
  // mode from reaching neighbouring flags.
  m_flags.setFlag(ProjectionFlag::ScaleModeMask, false);
  m_flags |= ProjectionFlags::fromInt(static_cast<unsigned>(mode) << kScaleModeShift) & ProjectionFlag::ScaleModeMask;
}

bool CSurveyFileRecordProjection::IsGroundScaleComputed() const {
  return m_flags.testFlag(ProjectionFlag::GroundScaleComputed);
}

void CSurveyFileRecordProjection::SetGroundScaleComputed(bool computed) {
  m_flags.setFlag(ProjectionFlag::GroundScaleComputed, computed);
}

bool CSurveyFileRecordProjection::HasGroundWithoutProjectPoint() const {
  return m_flags.testFlag(ProjectionFlag::GroundWithoutProjectPoint);
}

bool CSurveyFileRecordProjection::HasShiftGridFile() const {
  return m_zoneType != ZoneType::UnitedKingdomNationalGrid && !m_ukFileTwo.isEmpty();
}

}  // namespace jobfile
