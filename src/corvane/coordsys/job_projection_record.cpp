/*
 * Compares coordinate systems held as plain values, clears parts of them and copies them to and
 * from the job file's record. Tables of member pointers drive the work: the same lists of numbers
 * tell operator== what to compare and the clearing methods what to put back to defaults.
 * ForEachSharedField pairs each shared field with its counterpart once, and both
 * CopyCoordinateSystem functions run over it in opposite directions. The orientation and
 * computed-scale flags are copied separately, because the file's record keeps them behind flags
 * and accessors. A new number therefore belongs in a table, a new shared field in the list of
 * pairs.
 */
#include "corvane/coordsys/job_projection_record.h"

#include <algorithm>
#include <span>

#include "corvane/coordsys/system_tolerances.h"

namespace corvane {
namespace {

using Job = CCvanProjectionRecord;

// One number to compare and how far two values may differ. An entry without a tolerance of its own
// is compared as a length.
struct ComparedNumber {
  double Job::*field;
  double tolerance = kLengthTolerance;
};

// The datum's rotations and scale are left out here, because they matter for one datum type only;
// RotationsAndScalesAgree looks after them.
constexpr ComparedNumber kZoneAndDatumNumbers[] = {
    {&Job::m_dOriginLat, kSystemAngleTolerance},
    {&Job::m_dOriginLng, kSystemAngleTolerance},
    {&Job::m_dOriginNorth},
    {&Job::m_dOriginEast},
    {&Job::m_dScaleFactor, kScaleFactorTolerance},
    {&Job::m_dOrientationOne, kSystemAngleTolerance},
    {&Job::m_dOrientationTwo, kSystemAngleTolerance},
    {&Job::m_dEllipseA},
    {&Job::m_dEllipse1F, kInverseFlatteningTolerance},
    {&Job::m_dTranslateX},
    {&Job::m_dTranslateY},
    {&Job::m_dTranslateZ},
};

constexpr ComparedNumber kRotations[] = {
    {&Job::m_dRotateX, kSystemAngleTolerance},
    {&Job::m_dRotateY, kSystemAngleTolerance},
    {&Job::m_dRotateZ, kSystemAngleTolerance},
};

// Also the list that ClearSiteParameters restores, so a number added here is both compared and
// cleared.
constexpr ComparedNumber kGroundNumbers[] = {
    {&Job::m_dGroundProjectLat, kSystemAngleTolerance},
    {&Job::m_dGroundProjectLng, kSystemAngleTolerance},
    {&Job::m_dGroundProjectHeight},
    {&Job::m_dGroundScale, kScaleFactorTolerance},
    {&Job::m_dGroundFalseNorthOffset},
    {&Job::m_dGroundFalseEastOffset},
};

// Like the ground numbers, these are compared by operator== and restored by ClearSiteParameters.
constexpr ComparedNumber kCalibrationNumbers[] = {
    {&Job::m_dHorizOriginNorth},
    {&Job::m_dHorizOriginEast},
    {&Job::m_dHorizTranslationNorth},
    {&Job::m_dHorizTranslationEast},
    {&Job::m_dHorizRotation, kSystemAngleTolerance},
    {&Job::m_dHorizScale, kScaleFactorTolerance},
    {&Job::m_dVertOriginNorth},
    {&Job::m_dVertOriginEast},
    {&Job::m_dVertConstant},
    {&Job::m_dVertSlopeNorth, kSlopeTolerance},
    {&Job::m_dVertSlopeEast, kSlopeTolerance},
};

// Compared by operator== and restored by ClearLocalization, but untouched by ClearSiteParameters.
constexpr ComparedNumber kLocalizationNumbers[] = {
    {&Job::m_dLocalBaseLat, kSystemAngleTolerance},
    {&Job::m_dLocalBaseLng, kSystemAngleTolerance},
    {&Job::m_dLocalBaseHt},
    {&Job::m_dLocalHOriginNorth},
    {&Job::m_dLocalHOriginEast},
    {&Job::m_dLocalHTranslationNorth},
    {&Job::m_dLocalHTranslationEast},
    {&Job::m_dLocalHRotation, kSystemAngleTolerance},
    {&Job::m_dLocalHScale, kScaleFactorTolerance},
    {&Job::m_dLocalVOriginNorth},
    {&Job::m_dLocalVOriginEast},
    {&Job::m_dLocalVConstant},
    {&Job::m_dLocalVSlopeNorth, kSlopeTolerance},
    {&Job::m_dLocalVSlopeEast, kSlopeTolerance},
};

// Names and grid files that must match, upper and lower case aside.
constexpr QString Job::*kComparedNames[] = {
    &Job::m_strZoneGroupName, &Job::m_strRecordName,
    &Job::m_strGeoidName,     &Job::m_strUkFileOne,
    &Job::m_strUkFileTwo,     &Job::m_strLatFile,
    &Job::m_strLngFile,       &Job::m_strVertFile,
    &Job::m_strGeoidFileName, &Job::m_strLocalizeRecordName,
};

// Stops at the first pair outside its tolerance.
bool NumbersAgree(const Job& first, const Job& second, std::span<const ComparedNumber> numbers) {
  return std::ranges::all_of(numbers, [&](const ComparedNumber& number) {
    return IsNear(first.*number.field, second.*number.field, number.tolerance);
  });
}

bool NamesAgree(const Job& first, const Job& second) {
  return std::ranges::all_of(kComparedNames, [&](auto name) { return EqualsIgnoringCase(first.*name, second.*name); });
}

// Modes, types and flags, which must match exactly. The tuple holds references into the job, so it
// must not outlive it.
auto Codes(const Job& job) {
  return std::tie(job.m_wHvnProjectionH, job.m_wHvnProjectionV, job.m_wProjectionRecordType, job.m_wZoneType,
                  job.m_wOriginCenter, job.m_wAzimuthFormat, job.m_wRectify, job.m_wProjectionArea, job.m_bSouthAzimuth,
                  job.m_bSouthGrid, job.m_bWestGrid, job.m_wDatumType);
}

// Only the first job's datum type is tested. That is enough because operator== compares the codes
// beforehand, so both jobs have the same type by the time this runs.
bool RotationsAndScalesAgree(const Job& first, const Job& second) {
  if (first.m_wDatumType != DatumType::SevenParameter) return true;
  // Both sides are read as factors before comparing, so a stored 0 agrees with a stored 1.0.
  const auto factor = [](const Job& job) { return job.m_dScalePpm > 0 ? job.m_dScalePpm : 1.0; };
  return NumbersAgree(first, second, kRotations) && IsNear(factor(first), factor(second), kDatumScaleTolerance);
}

// Two jobs without a ground scale or offset agree even if their project locations differ, since
// the location alone has no effect on this comparison.
bool GroundSetupsAgree(const Job& first, const Job& second) {
  if (first.HasGroundScaleOrOffset() != second.HasGroundScaleOrOffset()) return false;
  return !first.HasGroundScaleOrOffset() || NumbersAgree(first, second, kGroundNumbers);
}

// Takes the values from a fresh record rather than setting all to unset, because defaults differ:
// the ground scale returns to 1, its offsets to 0 and the calibration numbers to unset.
void RestoreDefaults(Job& job, std::span<const ComparedNumber> numbers) {
  const Job defaults;
  for (const ComparedNumber& number : numbers) job.*number.field = defaults.*number.field;
}

/// Calls `visit` with each field of the job's form and its counterpart in the job file.
void ForEachSharedField(auto& job, auto& file, auto visit) {
  visit(job.m_wProjectionRecordType, file.m_projectionType);
  visit(job.m_strZoneGroupName, file.m_zoneGroupName);
  visit(job.m_strRecordName, file.m_recordName);
  visit(job.m_strZoneName, file.m_zoneName);
  visit(job.m_strDatumName, file.m_datumName);
  visit(job.m_strEllipseName, file.m_ellipseName);
  visit(job.m_strGeoidName, file.m_geoidName);
  visit(job.m_strGeoidFileName, file.m_geoidFileName);

  visit(job.m_wZoneType, file.m_zoneType);
  visit(job.m_dOriginLat, file.m_originLatitude);
  visit(job.m_dOriginLng, file.m_originLongitude);
  visit(job.m_dOriginHeight, file.m_originHeight);
  visit(job.m_dOriginNorth, file.m_originNorth);
  visit(job.m_dOriginEast, file.m_originEast);
  visit(job.m_dOriginElevation, file.m_originElevation);
  visit(job.m_dScaleFactor, file.m_scaleFactor);
  visit(job.m_dOrientationOne, file.m_orientationOne);
  visit(job.m_dOrientationTwo, file.m_orientationTwo);
  visit(job.m_wOriginCenter, file.m_originCenter);
  visit(job.m_wAzimuthFormat, file.m_azimuthFormat);
  visit(job.m_wRectify, file.m_rectify);
  visit(job.m_wProjectionArea, file.m_projecitonArea);
  visit(job.m_strUkFileOne, file.m_ukFileOne);
  visit(job.m_strUkFileTwo, file.m_ukFileTwo);

  visit(job.m_dGroundProjectLat, file.m_groundProjectLatitude);
  visit(job.m_dGroundProjectLng, file.m_groundProjectLongitude);
  visit(job.m_dGroundProjectHeight, file.m_groundProjectHeight);
  visit(job.m_dGroundScale, file.m_groundScale);
  visit(job.m_dGroundFalseNorthOffset, file.m_groundFalseNorthOffset);
  visit(job.m_dGroundFalseEastOffset, file.m_groundFalseEastOffset);

  visit(job.m_wDatumType, file.m_datumType);
  visit(job.m_dEllipseA, file.m_ellipseA);
  visit(job.m_dEllipse1F, file.m_ellipse1f);
  visit(job.m_dRotateX, file.m_rotateX);
  visit(job.m_dRotateY, file.m_rotateY);
  visit(job.m_dRotateZ, file.m_rotateZ);
  visit(job.m_dTranslateX, file.m_translateX);
  visit(job.m_dTranslateY, file.m_translateY);
  visit(job.m_dTranslateZ, file.m_translateZ);
  visit(job.m_dScalePpm, file.m_scalePpm);
  visit(job.m_strLatFile, file.m_datumLatitudeFile);
  visit(job.m_strLngFile, file.m_datumLongitudeFile);
  visit(job.m_strVertFile, file.m_datumVerticalFile);

  visit(job.m_dHorizOriginNorth, file.m_horizontalOriginNorth);
  visit(job.m_dHorizOriginEast, file.m_horizontalOriginEast);
  visit(job.m_dHorizTranslationNorth, file.m_horizontalTranslationNorth);
  visit(job.m_dHorizTranslationEast, file.m_horizontalTranslationEast);
  visit(job.m_dHorizRotation, file.m_horizontalRotation);
  visit(job.m_dHorizScale, file.m_horizontalScale);
  visit(job.m_dVertOriginNorth, file.m_verticalOriginNorth);
  visit(job.m_dVertOriginEast, file.m_verticalOriginEast);
  visit(job.m_dVertConstant, file.m_verticalConstant);
  visit(job.m_dVertSlopeNorth, file.m_verticalSlopeNorth);
  visit(job.m_dVertSlopeEast, file.m_verticalSlopeEast);
}

}  // namespace

bool CCvanProjectionRecord::operator==(const CCvanProjectionRecord& other) const {
  // The codes come first: they are compared exactly, and RotationsAndScalesAgree relies on equal
  // datum types.
  return Codes(*this) == Codes(other) && NamesAgree(*this, other) && NumbersAgree(*this, other, kZoneAndDatumNumbers) &&
         RotationsAndScalesAgree(*this, other) && GroundSetupsAgree(*this, other) &&
         NumbersAgree(*this, other, kCalibrationNumbers) && NumbersAgree(*this, other, kLocalizationNumbers);
}

bool CCvanProjectionRecord::HasGroundScaleOrOffset() const {
  // One unset value makes the whole setup count as absent, even if the others would have an
  // effect.
  if (!IsSet(m_dGroundScale) || !IsSet(m_dGroundFalseNorthOffset) || !IsSet(m_dGroundFalseEastOffset)) return false;
  // Any one of the three is enough. Scale 1 with offsets 0 and 0 is no ground setup, while scale 1
  // with offsets 0 and 500 is one.
  return !IsNear(m_dGroundScale, 1, kNegligibleGroundValue) ||
         !IsNear(m_dGroundFalseNorthOffset, 0, kNegligibleGroundValue) ||
         !IsNear(m_dGroundFalseEastOffset, 0, kNegligibleGroundValue);
}

bool CCvanProjectionRecord::HasMapProjection() const {
  // Both names must be there as well as a type; a type alone is not enough.
  return !m_strZoneGroupName.isEmpty() && !m_strRecordName.isEmpty() &&
         m_wProjectionRecordType != CSurveyFileRecordProjection::kNoProjection;
}

bool CCvanProjectionRecord::HasLocalization() const {
  // The base position must be complete, but the horizontal and vertical adjustments may still be
  // unset.
  return !m_strLocalizeRecordName.isEmpty() && IsSet(m_dLocalBaseLat) && IsSet(m_dLocalBaseLng) &&
         IsSet(m_dLocalBaseHt);
}

bool CCvanProjectionRecord::HasShiftGridFile() const {
  return m_wZoneType != ZoneType::UnitedKingdomNationalGrid && !m_strUkFileTwo.isEmpty();
}

void CCvanProjectionRecord::ClearSiteParameters() {
  // The record type becomes the number of the zone's type, so the record no longer reads as a
  // site. The zone, the datum and the geoid's name stay; only the geoid's file name is cleared
  // below.
  m_wProjectionRecordType = static_cast<std::uint16_t>(m_wZoneType);
  m_bGroundComputedScale = false;
  m_nSiteAdjustmentTag = 0;
  m_strGeoidFileName.clear();
  RestoreDefaults(*this, kGroundNumbers);
  RestoreDefaults(*this, kCalibrationNumbers);
}

// Resets the whole localization with its tag, unlike ClearLocalBase, which only marks the base as
// absent.
void CCvanProjectionRecord::ClearLocalization() {
  m_strLocalizeRecordName.clear();
  m_nLocalAdjustmentTag = 0;
  RestoreDefaults(*this, kLocalizationNumbers);
}

void CCvanProjectionRecord::ClearLocalBase() {
  m_strLocalizeRecordName.clear();
  // Unsetting the latitude alone suffices, as HasLocalization needs all three base values. The
  // longitude and height keep their old numbers, so they must not be read without that check.
  m_dLocalBaseLat = kUnset;
}

void CCvanProjectionRecord::SetOptionLowByte(std::uint8_t lowByte) {
  constexpr std::uint16_t kHighByte = 0xFF00;
  // Keeps the record flags in the high byte. With an option of 0x0304 and a low byte of 0x07,
  // masking leaves 0x0300 and the result is 0x0307.
  m_wOption = static_cast<std::uint16_t>((m_wOption & kHighByte) | lowByte);
}

void CopyCoordinateSystem(const CSurveyFileRecordProjection& from, CCvanProjectionRecord& to) {
  // The target goes first here because it is the job's form; the visitor writes to its first
  // argument.
  ForEachSharedField(to, from, [](auto& job, const auto& file) { job = file; });
  to.m_bSouthAzimuth = from.IsSouthAzimuth();
  to.m_bSouthGrid = from.m_flags.testFlag(ProjectionFlag::SouthGrid);
  to.m_bWestGrid = from.m_flags.testFlag(ProjectionFlag::WestGrid);
  to.m_bGroundComputedScale = from.IsGroundScaleComputed();
}

void CopyCoordinateSystem(const CCvanProjectionRecord& from, CSurveyFileRecordProjection& to) {
  // The same pairs with the assignment turned round, so what one direction copies the other brings
  // back.
  ForEachSharedField(from, to, [](const auto& job, auto& file) { file = job; });
  to.SetSouthAzimuth(from.m_bSouthAzimuth);
  // Both grid directions are set in one call, from the two flags that the other direction reads
  // one by one.
  to.SetGridOrientation(from.m_bSouthGrid, from.m_bWestGrid);
  to.SetGroundScaleComputed(from.m_bGroundComputedScale);
}

}  // namespace corvane
