/*
 * Turns a job's units, coordinate system, notes and linked files into elements of the output. The
 * code has two layers: functions that fill an element they are given, and record functions that
 * open an element with a new id and a time and mostly leave its content to the first layer. A
 * change of projection drives most of it: the new projection is compared with m_currentProjection,
 * the differing parts become records, and a record naming the whole system follows them, then the
 * calibration points if an adjustment changed. Content depends on the zone and datum type, and a
 * value that does not apply is passed on as kUnset instead of 0. Failures travel up as a false
 * result, with records written before them left in place.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "converter/library/converter_paths.h"
#include "converter/vocabulary/coordinate_system_vocabulary.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"

namespace converter {
namespace {

constexpr int kLengthDecimals = 4;
// Scales need more decimals than lengths because they multiply whole coordinates: a step of
// 0.000000001 on a northing of 5,000,000 already moves it by 0.005.
constexpr int kScaleDecimals = 9;
// One step in the eleventh decimal of a degree is about a thousandth of a millimetre on the
// ground, a degree of latitude being roughly 111 km.
constexpr int kAngleDecimals = 11;
// An earth flattening is near 1/298, or 0.00335, so two of the 14 decimals go to leading zeros and
// 12 significant digits remain.
constexpr int kFlatteningDecimals = 14;
constexpr int kPpmScaleDecimals = 11;
constexpr int kResidualDecimals = 4;

// The datum's own ellipsoid is always the one of WGS 84, which the transformation starts from.
constexpr double kWgs84SemiMajorAxis = 6378137.0;
constexpr double kWgs84Flattening = 0.003352810671830989;

using enum ZoneType;

// A type missing from the list gives false without any warning. A new ZoneType therefore has to be
// added to each list below that applies to it, or its parameters are silently left out.
bool IsOneOf(ZoneType type, std::initializer_list<ZoneType> types) {
  return std::ranges::find(types, type) != types.end();
}

/// The zones whose projection has a scale factor of its own.
bool HasProjectionScale(ZoneType type) {
  // ScaleOnly must stay out of this list: WriteProjection writes its factor from another field,
  // and listing it would produce a second Scale element. The conics with two parallels are absent
  // too, as their parallels already determine the scale.
  return IsOneOf(type, {CassiniSoldner, Lambert1Parallel, Mercator, ObliqueConformalCylindrical, ObliqueMercatorAngle,
                        ObliqueStereographic, PolarStereographic, TransverseMercator, StereographicDouble});
}

// These are the zones of HasProjectionScale plus the two conics with two parallels. For a type
// outside the list, neither the central point nor the false coordinates are written.
bool HasOrigin(ZoneType type) {
  return IsOneOf(type, {AlbersEqualAreaConic, CassiniSoldner, Lambert1Parallel, Mercator, ObliqueConformalCylindrical,
                        ObliqueMercatorAngle, ObliqueStereographic, PolarStereographic, TransverseMercator,
                        Lambert2Parallel, StereographicDouble});
}

// The two parallels are kept in m_orientationOne and m_orientationTwo. Other zone types use the
// first of these fields for a different angle, so it can only be read together with the zone type.
bool HasParallels(ZoneType type) {
  return type == AlbersEqualAreaConic || type == Lambert2Parallel;
}

// The correction is derived from the scale mode. WriteProjection and WriteCorrectionsRecord both
// ask here, which keeps their ApplySeaLevelCorrection values in agreement.
bool HasSeaLevelCorrection(const CSurveyFileRecordProjection& projection) {
  const ScaleMode mode = projection.GetScaleMode();
  return mode == ScaleMode::FixedWithElevation || mode == ScaleMode::Projection;
}

// Counterpart of IsOneOf for datums. A type in none of the lists of WriteDatum ends up with its
// Type element alone.
bool IsDatumOfType(DatumType type, std::initializer_list<DatumType> types) {
  return std::ranges::find(types, type) != types.end();
}

/// h of the horizontal residual, which counts only for a pair used horizontally.
double HorizontalResidual(const CGpsControlPointResidual& residual) {
  // Returning 0 here would look like a perfect fit, so a pair not used horizontally yields kUnset.
  if (!residual.m_ControlFlags.testFlag(GpsControlFlag::UseHorizontally)) return kUnset;
  // Both components are needed, since kUnset is a marker and must not enter the arithmetic. With
  // 0.003 north and 0.004 east the result is 0.005.
  if (!IsSet(residual.m_ResidualNorth) || !IsSet(residual.m_ResidualEast)) return kUnset;
  return std::hypot(residual.m_ResidualNorth, residual.m_ResidualEast);
}

}  // namespace

// The one distance unit of the record also decides the units of heights and areas and the
// stationing format. The azimuth format, latitude and longitude units, coordinate order and grade
// units are fixed texts that do not follow the record.
void CQwfJobWriter::WriteUnits(const Element& parent, const CSurveyFileRecordUnits& units) {
  WriteText(parent, "DistanceUnits", DistanceUnitToText(units.m_distanceUnit));
  WriteText(parent, "HeightUnits", DistanceUnitToText(units.m_distanceUnit));
  WriteText(parent, "AngleUnits", AngleUnitToText(units.m_angleUnit));
  WriteText(parent, "AzimuthFormat", "Azimuth");
  WriteText(parent, "LatitudeLongitudeUnits", "DMSDegrees");
  WriteText(parent, "CoordinateOrder", "North-East-Elevation");
  WriteText(parent, "TemperatureUnits", TemperatureUnitToText(units.m_temperatureUnit));
  WriteText(parent, "PressureUnits", PressureUnitToText(units.m_pressureUnit));
  WriteText(parent, "GradeUnits", "Percentage");
  WriteText(parent, "AreaUnits", AreaUnitToText(units.m_distanceUnit));
  WriteText(parent, "StationingFormat", StationingFormatToText(units.m_distanceUnit));
}

void CQwfJobWriter::WriteSystemNames(const Element& parent, const CSurveyFileRecordProjection& projection) {
  WriteText(parent, "SystemName", projection.m_zoneGroupName);
  WriteText(parent, "ZoneName", projection.m_recordName);
  WriteText(parent, "DatumName", projection.m_datumName);
}

void CQwfJobWriter::WriteEllipsoid(const Element& parent, const CSurveyFileRecordProjection& projection) {
  WriteNumber(parent, "EarthRadius", projection.m_ellipseA, kLengthDecimals);
  // A job without an ellipsoid has no flattening, rather than a flattening of 0.
  const bool hasFlattening = IsSet(projection.m_ellipse1f) && projection.m_ellipse1f != 0;
  // The field holds the inverse flattening: 298.257223563 is written as 0.00335281066475. The test
  // above also keeps the division away from 0.
  WriteNumber(parent, "Flattening", hasFlattening ? 1.0 / projection.m_ellipse1f : kUnset, kFlatteningDecimals);
}

// Adds two children to the parent, Projection and LocalSite. With withCorrections the azimuth,
// orientation and sea level settings go inside Projection; WriteProjectionRecord passes false
// because those settings have a CorrectionsRecord of their own.
void CQwfJobWriter::WriteProjection(const Element& parent, const CSurveyFileRecordProjection& projection,
                                    bool withCorrections) {
  const ZoneType type = projection.m_zoneType;
  {
    // The enclosing block ends the life of this element before WriteLocalSite creates the next
    // child of the same parent.
    const Element element(parent.GetFile(), &parent, "Projection");
    WriteText(element, "Type", ProjectionTypeToText(projection));
    // The two scale conditions exclude each other, so at most one Scale is written: the survey's
    // factor for ScaleOnly, the projection's own factor for the listed zones.
    if (type == ScaleOnly) WriteNumber(element, "Scale", projection.m_surveyScaleFactor, kScaleDecimals);
    if (HasProjectionScale(type)) WriteNumber(element, "Scale", projection.m_scaleFactor, kScaleDecimals);
    // m_ukFileTwo has two roles. For UnitedKingdomNationalGrid it is the east grid file, written
    // further down; for other zones it names a shift grid. Without the type test the east grid
    // would also appear as a shift grid.
    if (type != UnitedKingdomNationalGrid && !projection.m_ukFileTwo.isEmpty()) {
      WriteText(element, "ShiftGridFileName", RemoveExtension(projection.m_ukFileTwo));
    }
    if (HasOrigin(type)) {
      WriteDegrees(element, "CentralLatitude", projection.m_originLatitude, kAngleDecimals);
      WriteDegrees(element, "CentralLongitude", projection.m_originLongitude, kAngleDecimals);
      WriteNumber(element, "FalseNorthing", projection.m_originNorth, kLengthDecimals);
      WriteNumber(element, "FalseEasting", projection.m_originEast, kLengthDecimals);
    }
    if (HasParallels(type)) {
      WriteDegrees(element, "Parallel1", projection.m_orientationOne, kAngleDecimals);
      WriteDegrees(element, "Parallel2", projection.m_orientationTwo, kAngleDecimals);
    }
    if (type == ObliqueMercatorAngle) {
      // Here m_orientationOne is the azimuth of the projection. The type is not in HasParallels,
      // so the same value is not written as Parallel1 as well.
      WriteDegrees(element, "Azimuth", projection.m_orientationOne, kAngleDecimals);
      WriteText(element, "AzimuthAt", AzimuthAtToText(projection.m_azimuthFormat));
      WriteText(element, "OriginAt", OriginAtToText(projection.m_originCenter));
      // Every value other than Rectify::No is written as true.
      WriteText(element, "Rectify", BoolToText(projection.m_rectify != Rectify::No));
    }
    if (type == Krovak) WriteDegrees(element, "FerroConstant", projection.m_orientationOne, kAngleDecimals);
    if (type == UnitedKingdomNationalGrid) {
      WriteText(element, "NorthGridFile", RemoveExtension(projection.m_ukFileOne));
      WriteText(element, "EastGridFile", RemoveExtension(projection.m_ukFileTwo));
    }
    if (type == Denmark) WriteText(element, "Area", DenmarkAreaToText(projection.m_projecitonArea));
    if (type == ProjectionGrid) WriteText(element, "ProjectionGridFile", RemoveExtension(projection.m_ukFileOne));
    if (withCorrections) {
      WriteText(element, "SouthAzimuth", BoolToText(projection.IsSouthAzimuth()));
      WriteText(element, "GridOrientation", GridOrientationToText(projection.GetGridOrientationCode()));
      WriteText(element, "ApplySeaLevelCorrection", BoolToText(HasSeaLevelCorrection(projection)));
    }
  }
  WriteLocalSite(parent, projection);
}

void CQwfJobWriter::WriteLocalSite(const Element& parent, const CSurveyFileRecordProjection& projection) {
  const Element element(parent.GetFile(), &parent, "LocalSite");
  WriteText(element, "Type", GroundScaleFactorTypeText(projection));
  // Without a project point the latitude and longitude are replaced by kUnset, so that stored
  // values are not taken for a real place. The height is written as stored in either case.
  const bool noLocation = projection.HasGroundWithoutProjectPoint();
  WriteDegrees(element, "ProjectLocationLatitude", noLocation ? kUnset : projection.m_groundProjectLatitude,
               kAngleDecimals);
  WriteDegrees(element, "ProjectLocationLongitude", noLocation ? kUnset : projection.m_groundProjectLongitude,
               kAngleDecimals);
  WriteNumber(element, "ProjectLocationHeight", projection.m_groundProjectHeight, kLengthDecimals);
  // Scale and offsets are written only for a ground system; otherwise LocalSite ends after the
  // location.
  if (IsGroundSystem(projection)) {
    WriteNumber(element, "GroundScaleFactor", projection.m_groundScale, kScaleDecimals);
    WriteNumber(element, "NorthingOffset", projection.m_groundFalseNorthOffset, kLengthDecimals);
    WriteNumber(element, "EastingOffset", projection.m_groundFalseEastOffset, kLengthDecimals);
  }
}

// The order of the elements follows the order of the tests: ellipsoid, rotations, translations,
// scale. The parametric and seven parameter tests are each repeated to interleave them, so merging
// the equal conditions would change the order in the output.
void CQwfJobWriter::WriteDatum(const Element& parent, const CSurveyFileRecordProjection& projection) {
  using enum DatumType;
  const DatumType type = projection.m_datumType;
  WriteText(parent, "Type", DatumTypeToText(type));
  if (IsDatumOfType(type, {ThreeParameter, SevenParameter, Grid, RtcmGrid}))
    WriteText(parent, "Direction", "WGS84ToLocal");
  // For grid datums the datum's name serves as the grid's name, and it is written unchanged,
  // without RemoveExtension.
  if (IsDatumOfType(type, {Grid, RtcmGrid})) WriteText(parent, "GridName", projection.m_datumName);
  const bool parametric = IsDatumOfType(type, {ThreeParameter, SevenParameter});
  if (parametric) {
    WriteNumber(parent, "EarthRadius", kWgs84SemiMajorAxis, kLengthDecimals);
    WriteNumber(parent, "Flattening", kWgs84Flattening, kFlatteningDecimals);
  }
  if (type == SevenParameter) {
    WriteDegrees(parent, "RotationX", projection.m_rotateX, kAngleDecimals);
    WriteDegrees(parent, "RotationY", projection.m_rotateY, kAngleDecimals);
    WriteDegrees(parent, "RotationZ", projection.m_rotateZ, kAngleDecimals);
  }
  if (parametric) {
    WriteNumber(parent, "TranslationX", projection.m_translateX, kLengthDecimals);
    WriteNumber(parent, "TranslationY", projection.m_translateY, kLengthDecimals);
    WriteNumber(parent, "TranslationZ", projection.m_translateZ, kLengthDecimals);
  }
  // The value stays in parts per million and is not turned into a factor: 1.5 is written as 1.5,
  // not as 1.0000015.
  if (type == SevenParameter) WriteNumber(parent, "Scale", projection.m_scalePpm, kPpmScaleDecimals);
}

// Type is written even when there is no plane adjustment, so a change to a system without one
// still leaves a record that says so.
void CQwfJobWriter::WriteHorizontalAdjustment(const Element& parent, const CSurveyFileRecordProjection& projection) {
  WriteText(parent, "Type", HorizontalAdjustmentTypeText(projection));
  if (!HasPlaneAdjustment(projection)) return;
  WriteNumber(parent, "OriginNorth", projection.m_horizontalOriginNorth, kLengthDecimals);
  WriteNumber(parent, "OriginEast", projection.m_horizontalOriginEast, kLengthDecimals);
  WriteNumber(parent, "TranslationNorth", projection.m_horizontalTranslationNorth, kLengthDecimals);
  WriteNumber(parent, "TranslationEast", projection.m_horizontalTranslationEast, kLengthDecimals);
  WriteDegrees(parent, "Rotation", projection.m_horizontalRotation, kAngleDecimals);
  WriteNumber(parent, "ScaleFactor", projection.m_horizontalScale, kScaleDecimals);
}

void CQwfJobWriter::WriteVerticalAdjustment(const Element& parent, const CSurveyFileRecordProjection& projection) {
  WriteText(parent, "Type", VerticalAdjustmentTypeText(projection));
  if (HasInclinedPlane(projection)) {
    WriteNumber(parent, "OriginNorth", projection.m_verticalOriginNorth, kLengthDecimals);
    WriteNumber(parent, "OriginEast", projection.m_verticalOriginEast, kLengthDecimals);
    // Slopes are height per unit of distance and get the decimals of a scale: 0.00001 amounts to
    // 0.01 over 1000 units, and four decimals would round it to 0.
    WriteNumber(parent, "SlopeNorthPerUnit", projection.m_verticalSlopeNorth, kScaleDecimals);
    WriteNumber(parent, "SlopeEastPerUnit", projection.m_verticalSlopeEast, kScaleDecimals);
    WriteNumber(parent, "ConstantAdjustment", projection.m_verticalConstant, kLengthDecimals);
  }
  // The geoid does not depend on the inclined plane: either may be present without the other.
  if (!projection.m_geoidName.isEmpty()) WriteText(parent, "GeoidName", projection.m_geoidName);
}

void CQwfJobWriter::WriteCombinedScaleFactor(const Element& parent, const CSurveyFileRecordProjection& projection) {
  {
    const Element location(parent.GetFile(), &parent, "Location");
    WriteText(location, "Latitude", {});
    WriteText(location, "Longitude", {});
    WriteText(location, "Height", {});
  }
  const bool fromProjection = projection.GetScaleMode() == ScaleMode::Projection;
  // In projection mode the survey's scale factor is withheld and kUnset is passed instead; the
  // other modes write it.
  WriteNumber(parent, "Scale", fromProjection ? kUnset : projection.m_surveyScaleFactor, kScaleDecimals);
}

void CQwfJobWriter::WriteNeighbourhoodAdjustment(const Element& parent) {
  WriteText(parent, "Applied", "false");
  WriteText(parent, "WeightExponent", "0.5");
}

bool CQwfJobWriter::WriteUnitsRecord(const Element& fieldBook, const CSurveyFileRecordUnits& units) {
  const CQwfElement element(*this, fieldBook, "UnitsRecord", NewId(), TimeText(units));
  WriteUnits(element, units);
  return true;
}

// Only the parts of the coordinate system that differ from the one written last are written again.
bool CQwfJobWriter::WriteProjectionChange(const Element& fieldBook, const CSurveyFileRecordProjection& projection) {
  // m_currentProjection is only read here. It has to be moved on outside this function once the
  // records are written, or the next change is compared with an outdated system.
  const CSurveyFileRecordProjection* current = m_currentProjection;
  bool systemChanged = false;
  bool calibrationChanged = false;
  // A change of corrections or ellipsoid alone gets its own record but leaves systemChanged false,
  // so no CoordinateSystemRecord follows it.
  if (!SameCorrections(current, projection)) WriteCorrectionsRecord(fieldBook, projection);
  if (!SameEllipsoid(current, projection)) WriteEllipsoidRecord(fieldBook, projection);
  if (!SameProjection(current, projection)) {
    WriteProjectionRecord(fieldBook, projection);
    systemChanged = true;
  }
  if (!SameDatum(current, projection)) {
    WriteDatumRecord(fieldBook, projection);
    systemChanged = true;
  }
  if (!SameHorizontalAdjustment(current, projection)) {
    WriteHorizontalAdjustmentRecord(fieldBook, projection);
    // Calibration points belong to the adjustments, so a new adjustment of either kind asks for
    // them as well as for the system record.
    systemChanged = calibrationChanged = true;
  }
  if (!SameVerticalAdjustment(current, projection)) {
    WriteVerticalAdjustmentRecord(fieldBook, projection);
    systemChanged = calibrationChanged = true;
  }
  if (!systemChanged) return true;
  // The system record comes after the parts it names and before the calibration points. If only
  // the datum differs, the output is DatumRecord, then CoordinateSystemRecord, and no points.
  if (!WriteCoordinateSystemRecord(fieldBook, projection)) return false;
  return !calibrationChanged || WriteCalibrationPointRecords(fieldBook, projection);
}

void CQwfJobWriter::WriteCorrectionsRecord(const Element& fieldBook, const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "CorrectionsRecord", NewId(), TimeText(projection));
  WriteText(element, "SouthAzimuth", BoolToText(projection.IsSouthAzimuth()));
  WriteText(element, "GridOrientation", GridOrientationToText(projection.GetGridOrientationCode()));
  WriteText(element, "MagneticDeclination", "0.00");
  WriteText(element, "Distances", "GridDistance");
  WriteText(element, "ApplySeaLevelCorrection", BoolToText(HasSeaLevelCorrection(projection)));
  const Element neighbourhood(*this, &element, "NeighbourhoodAdjustment");
  WriteNeighbourhoodAdjustment(neighbourhood);
}

void CQwfJobWriter::WriteEllipsoidRecord(const Element& fieldBook, const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "EllipsoidRecord", NewId(), TimeText(projection));
  WriteEllipsoid(element, projection);
}

void CQwfJobWriter::WriteProjectionRecord(const Element& fieldBook, const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "ProjectionRecord", NewId(), TimeText(projection));
  // The corrections are left out here because WriteProjectionChange compares and writes them
  // separately.
  WriteProjection(element, projection, false);
}

void CQwfJobWriter::WriteDatumRecord(const Element& fieldBook, const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "DatumRecord", NewId(), TimeText(projection));
  WriteDatum(element, projection);
}

void CQwfJobWriter::WriteHorizontalAdjustmentRecord(const Element& fieldBook,
                                                    const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "HorizontalAdjustmentRecord", NewId(), TimeText(projection));
  WriteHorizontalAdjustment(element, projection);
}

void CQwfJobWriter::WriteVerticalAdjustmentRecord(const Element& fieldBook,
                                                  const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "VerticalAdjustmentRecord", NewId(), TimeText(projection));
  WriteVerticalAdjustment(element, projection);
}

// Holds only the names of the system, zone and datum; the parameters are in the records written
// before it. Notes attached to the projection go inside this element, and their outcome is the
// function's result.
bool CQwfJobWriter::WriteCoordinateSystemRecord(const Element& fieldBook,
                                                const CSurveyFileRecordProjection& projection) {
  const CQwfElement element(*this, fieldBook, "CoordinateSystemRecord", NewId(), TimeText(projection));
  WriteSystemNames(element, projection);
  return WriteNotesOf(element, {&projection});
}

bool CQwfJobWriter::WriteCalibrationPointRecords(const Element& fieldBook,
                                                 const CSurveyFileRecordProjection& projection) {
  // The table leads from the projection's record number to the number of the record holding its
  // residuals.
  const std::optional<std::uint32_t> number =
      m_tables.m_calibrationResidualsByRecord.Get(projection.GetId().GetNumber());
  const auto* residuals = number ? Lookup<CSurveyFileRecordGpsCalibrationResiduals>(CDbId(*number)) : nullptr;
  // Having no residuals is not an error: a system without them simply gets no calibration point
  // records.
  if (!residuals) return true;
  for (const CGpsControlPointResidual& residual : residuals->m_residuals) {
    const auto* grid = Lookup<CSurveyFileRecordPointMetaData>(residual.m_GridPoint);
    const auto* gnss = Lookup<CSurveyFileRecordPointMetaData>(residual.m_GnssPoint);
    // Both points are looked up before the element is created, so a failing pair leaves no
    // half-filled record. Pairs handled earlier in the loop have already been written.
    if (!grid || !gnss) return ReportRecordError("Failed to get meta data for calibration point record", *residuals);

    // Every point record takes its time from the residuals record they share, not from its own
    // points.
    const CQwfElement element(*this, fieldBook, "CalibrationPointRecord", NewId(), TimeText(*residuals));
    WriteText(element, "GridPointName", grid->m_pointName);
    WriteText(element, "WGS84PointName", gnss->m_pointName);
    WriteText(element, "Dimension", DimensionText(residual.m_ControlFlags));
    const double horizontal = HorizontalResidual(residual);
    const double vertical = residual.m_ResidualVertical;
    WriteNumber(element, "HorizontalResidual", horizontal, kResidualDecimals);
    WriteNumber(element, "VerticalResidual", vertical, kResidualDecimals);
    // The 3D residual needs both parts; a pair used in one dimension only gets kUnset. For
    // example, 0.005 horizontal and 0.012 vertical give 0.013.
    WriteNumber(element, "Residual3D", IsSet(horizontal) && IsSet(vertical) ? std::hypot(horizontal, vertical) : kUnset,
                kResidualDecimals);
    const Element gridResidual(element.GetFile(), &element, "GridResidual");
    WriteText(gridResidual, "DeltaNorth", {});
    WriteText(gridResidual, "DeltaEast", {});
    WriteText(gridResidual, "DeltaElevation", {});
  }
  return true;
}

// The note's own text comes first, and the notes attached to it are added to the same Notes
// element.
bool CQwfJobWriter::WriteNoteRecord(const Element& fieldBook, const CSurveyFileRecordNote& note) {
  const CQwfElement element(*this, fieldBook, "NoteRecord", NewId(), TimeText(note));
  const Element notes(element.GetFile(), &element, "Notes");
  WriteText(notes, "Note", note.m_text);
  // A note on this note has no record of its own to be written with: it follows it here.
  return WriteNotes(notes, note);
}

bool CQwfJobWriter::WriteExternalFileRecord(const Element& fieldBook, const CSurveyFileRecordExternalFile& file) {
  // Media files are written after the other records, and other kinds of file not at all.
  if (file.m_type == ExternalFileType::FeatureLibrary) WriteFeatureCodingRecord(fieldBook, file);
  if (file.m_type == ExternalFileType::PostProcessing) WritePostProcessRecord(fieldBook, file);
  // Kinds of file that produce no record here still count as success.
  return true;
}

void CQwfJobWriter::WriteFeatureCodingRecord(const Element& fieldBook, const CSurveyFileRecordExternalFile& file) {
  const CQwfElement element(*this, fieldBook, "FeatureCodingRecord", NewId(), TimeText(file));
  // The library is named after its file without the extension, while SourceFilename keeps the full
  // name.
  WriteText(element, "LibraryName", RemoveExtension(file.m_fileName));
  WriteText(element, "SourceFilename", file.m_fileName);
  WriteText(element, "AttributeCheckSum", "0");
  WriteText(element, "AttributesStored", "true");
}

void CQwfJobWriter::WritePostProcessRecord(const Element& fieldBook, const CSurveyFileRecordExternalFile& file) {
  const CQwfElement element(*this, fieldBook, "PostProcessRecord", NewId(), TimeText(file));
  WriteText(element, "FileName", file.m_fileName);
}

// Reads the job's projection, not m_currentProjection, so the answer does not follow the
// comparison state of WriteProjectionChange. Without a job projection it is false.
bool CQwfJobWriter::IsSouthAzimuth() const {
  return m_jobProjection && m_jobProjection->IsSouthAzimuth();
}

}  // namespace converter
