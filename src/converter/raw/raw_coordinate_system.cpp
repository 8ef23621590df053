/*
 * Turns a projection record into the coordinate-system lines of a raw file, and linked-file
 * records into comment lines. WriteProjection drives the first part: it writes ES itself, then
 * calls one writer after another in a fixed order and stops at the first that fails.
 * WriteGridConventions in turn calls WriteCoordinateSystemNames, so CS closes the set right after
 * CG. Each of these lines starts with the DeletionPrefix of the same record, and lengths pass
 * through m_format. WriteExternalFile stands apart and shares only the handling of notes.
 */
#include <cmath>

#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"
#include "platform/text/format.h"

// The lines of a coordinate system (ES, ST, PJ, DG or DT, HA, VA, CG and CS) and the comments of linked files.
namespace converter {
namespace {

using Projection = CSurveyFileRecordProjection;

/// The semi-major axis and inverse flattening that a seven-parameter datum states.
constexpr double kDatumSemiMajorAxis = 6378137.0;
constexpr double kDatumInverseFlattening = 298.2572229328697;
constexpr double kPartsPerMillion = 1e6;
/// An option that the coordinate-system database leaves at all bits set is written as 4.
constexpr int kAllBitsOption = -1;
constexpr int kWrittenAllBitsOption = 4;
// The margin within which an offset counts as 0 and a scale as 1, so that rounding noise does not
// pass for a ground projection.
constexpr double kGroundTolerance = 1e-12;

/// Zones that carry their centre, azimuth, rectification and area options and two file names.
bool HasLongParameters(ZoneType zone) {
  // The answer decides the layout of PJ: a code added here gains the fields CT to FT and has OO
  // and OT written as angles instead of latitudes.
  const auto code = static_cast<int>(zone);
  return code == 2056 || code == 2063 || code == 2064 || code == 2069;
}

// True only when the kind bit is clear and all three values differ from neutral. One neutral value
// is enough for false: offsets of 1000 and 2000 with a scale of exactly 1 give no ground
// projection, and so an empty HT on the ST line.
bool HasGroundProjection(const Projection& projection) {
  return (projection.m_projectionType & Projection::kZoneKindBit) == 0 &&
         std::abs(projection.m_groundFalseNorthOffset) >= kGroundTolerance &&
         std::abs(projection.m_groundFalseEastOffset) >= kGroundTolerance &&
         std::abs(projection.m_groundScale - 1) >= kGroundTolerance;
}

int GridOrientationCode(GridOrientation orientation) {
  switch (orientation) {
    case GridOrientation::NorthEast:
      return 1;
    case GridOrientation::SouthWest:
      return 2;
    case GridOrientation::NorthWest:
      return 3;
    case GridOrientation::SouthEast:
      return 4;
  }
  return 1;
}

// A slope of 0.000025 becomes 25.0000. An unset ratio gives an empty text, which keeps it apart
// from a slope of 0.
QString PartsPerMillionText(double ratio) {
  return IsSet(ratio) ? FormatFixed(ratio * kPartsPerMillion, 4) : QString();
}

}  // namespace

// Returns false as soon as one line cannot be written, since the && chain skips the writers after
// it. The order of the calls is the order of the lines in the file, so moving one changes the
// output.
bool CRawWriter::WriteProjection(const Projection& projection) {
  // An ellipsoid that damage left without its flattening gives an empty IF, as every other value that is none.
  constexpr int kInverseFlatteningDecimals = 10;
  if (HasPendingNotes(projection) && !WriteNotes(projection)) return false;
  // A record without a projection has no lines beyond its notes; the result then says only whether
  // the writer has failed so far.
  if (projection.m_projectionType == Projection::kNoProjection) return !m_writeFailed;
  const QString prefix = DeletionPrefix(projection);
  const bool written =
      WriteLine(Format("%sES,RD%s,IF%s,EM%s\n", prefix, m_format.FormatDistance(projection.m_ellipseA, 1),
                       FormatFixed(projection.m_ellipse1f, kInverseFlatteningDecimals), projection.m_ellipseName)) &&
      WriteGroundProjection(projection) && WriteProjectionParameters(projection) && WriteDatum(projection) &&
      WriteHorizontalAdjustment(projection) && WriteVerticalAdjustment(projection) && WriteGridConventions(projection);
  if (!written) return false;
  return !HasPendingNotes(projection) || WriteNotes(projection);
}

bool CRawWriter::WriteGroundProjection(const Projection& projection) {
  constexpr int kGeodeticDecimals = 11;
  const bool ground = HasGroundProjection(projection);
  return WriteLine(Format("%sST,LA%s,LN%s,HT%s,SC%s,N %s,E %s\n", DeletionPrefix(projection),
                          FormatLatitude(projection.m_groundProjectLatitude, kGeodeticDecimals),
                          FormatLongitude(projection.m_groundProjectLongitude, kGeodeticDecimals),
                          ground ? m_format.FormatDistance(projection.m_groundProjectHeight, 4) : QString(),
                          FormatFixed(projection.m_groundScale, 9),
                          m_format.FormatDistance(projection.m_groundFalseNorthOffset, 1),
                          m_format.FormatDistance(projection.m_groundFalseEastOffset, 1)));
}

bool CRawWriter::WriteProjectionParameters(const Projection& projection) {
  constexpr int kDecimals = 9;
  // The part common to both layouts has no line end yet; each branch below adds its own tail and
  // the line break.
  QString line = Format(
      "%sPJ,TP%d,LA%s,LN%s,HT%s,N %s,E %s,EL%s,SC%s", DeletionPrefix(projection),
      static_cast<int>(projection.m_zoneType), FormatLatitude(projection.m_originLatitude, kDecimals),
      FormatLongitude(projection.m_originLongitude, kDecimals), m_format.FormatDistance(projection.m_originHeight, 4),
      m_format.FormatDistance6(projection.m_originNorth), m_format.FormatDistance6(projection.m_originEast),
      m_format.FormatDistance(projection.m_originElevation, 3), FormatFixed(projection.m_scaleFactor, kDecimals));
  if (!HasLongParameters(projection.m_zoneType)) {
    // The two values are standard parallels here, so they are latitudes whatever the job's angle unit.
    return WriteLine(line + Format(",OO%s,OT%s\n", FormatLatitude(projection.m_orientationOne, kDecimals),
                                   FormatLatitude(projection.m_orientationTwo, kDecimals)));
  }
  return WriteLine(
      line +
      Format(",OO%s,OT%s,CT%d,AF%d,RY%d,AE%d,FO%s,FT%s\n", m_format.FormatAngle(projection.m_orientationOne, kDecimals),
             m_format.FormatAngle(projection.m_orientationTwo, kDecimals), static_cast<int>(projection.m_originCenter),
             static_cast<int>(projection.m_azimuthFormat), static_cast<int>(projection.m_rectify),
             static_cast<int>(projection.m_projecitonArea), projection.m_ukFileOne, projection.m_ukFileTwo));
}

// A grid datum gives DG with its name, the three types listed together give DT, and any other type
// gives no line but still counts as success, so the chain in WriteProjection goes on to HA.
bool CRawWriter::WriteDatum(const Projection& projection) {
  const QString prefix = DeletionPrefix(projection);
  switch (projection.m_datumType) {
    case DatumType::Grid:
      // Deleted, the line is a comment like the others of its record, so that no reader takes the grid as in force.
      return WriteLine(Format("%sDG,FI%s\n", prefix, projection.m_datumName));
    case DatumType::ThreeParameter:
    case DatumType::SevenParameter:
    case DatumType::NoDatum:
      break;
    default:
      return true;
  }
  // An unset rotation is written as 0.0 and an unset translation as a length of 0, so DT has a
  // number in each of these fields.
  const auto rotation = [this](double radians) {
    return IsSet(radians) ? FormatFixed(ToSignedAngleUnit(m_format.Angles(), radians), 11) : QStringLiteral("0.0");
  };
  const auto translation = [this](double metres) { return m_format.FormatDistance(IsSet(metres) ? metres : 0, 4); };
  // Despite its name the field is used as a factor, which ScaleToPpm converts below. Unset and 0
  // both become 1, the factor that changes nothing.
  const double factor = IsSet(projection.m_scalePpm) && projection.m_scalePpm != 0 ? projection.m_scalePpm : 1;
  // RD and IF come from the constants, not from the record's ellipsoid, which the ES line carries.
  // Ten decimals turn the flattening constant into 298.2572229329.
  return WriteLine(Format(
      "%sDT,DA%d,RD%s,IF%.10lf,OX%s,OY%s,OZ%s,LX%s,LY%s,LZ%s,SP%s\n", prefix, static_cast<int>(projection.m_datumType),
      m_format.FormatDistance(kDatumSemiMajorAxis, 1), kDatumInverseFlattening, rotation(projection.m_rotateX),
      rotation(projection.m_rotateY), rotation(projection.m_rotateZ), translation(projection.m_translateX),
      translation(projection.m_translateY), translation(projection.m_translateZ), FormatFixed(ScaleToPpm(factor), 9)));
}

bool CRawWriter::WriteHorizontalAdjustment(const Projection& projection) {
  const QString prefix = DeletionPrefix(projection);
  // The north origin alone decides: when it is unset the line keeps its labels with empty values,
  // and the other fields are not looked at.
  if (!IsSet(projection.m_horizontalOriginNorth)) return WriteLine(prefix + QStringLiteral("HA,N ,E ,TH,TE,RT,SC\n"));
  return WriteLine(Format(
      "%sHA,N %s,E %s,TH%s,TE%s,RT%s,SC%s\n", prefix, m_format.FormatDistance6(projection.m_horizontalOriginNorth),
      m_format.FormatDistance6(projection.m_horizontalOriginEast),
      m_format.FormatDistance6(projection.m_horizontalTranslationNorth),
      m_format.FormatDistance6(projection.m_horizontalTranslationEast),
      m_format.FormatAngle(projection.m_horizontalRotation, 9), FormatFixed(projection.m_horizontalScale, 9)));
}

bool CRawWriter::WriteVerticalAdjustment(const Projection& projection) {
  const bool hasOrigin = IsSet(projection.m_verticalOriginNorth);
  const bool hasGeoid = !projection.m_geoidName.isEmpty();
  // Origin and geoid together give 3, a geoid alone 2 and an origin alone 1. With neither, the
  // value is 1 as well.
  const int model = hasOrigin ? (hasGeoid ? 3 : 1) : (hasGeoid ? 2 : 1);
  return WriteLine(Format("%sVA,PV%d,N %s,E %s,LZ%s,SO%s,SA%s,GN%s\n", DeletionPrefix(projection), model,
                          m_format.FormatDistance6(projection.m_verticalOriginNorth),
                          m_format.FormatDistance6(projection.m_verticalOriginEast),
                          m_format.FormatDistance(projection.m_verticalConstant, 3),
                          PartsPerMillionText(projection.m_verticalSlopeNorth),
                          PartsPerMillionText(projection.m_verticalSlopeEast), projection.m_geoidName));
}

bool CRawWriter::WriteGridConventions(const Projection& projection) {
  return WriteLine(Format("%sCG,AO%d,GO%d\n", DeletionPrefix(projection), projection.IsSouthAzimuth() ? 2 : 1,
                          GridOrientationCode(projection.GetGridOrientationCode()))) &&
         WriteCoordinateSystemNames(projection);
}

bool CRawWriter::WriteCoordinateSystemNames(const Projection& projection) {
  const int option = projection.m_option == kAllBitsOption ? kWrittenAllBitsOption : projection.m_option;
  return WriteLine(Format("%sCS,CO%d,ZG%s,ZN%s,DN%s\n", DeletionPrefix(projection), option, projection.m_zoneGroupName,
                          projection.m_recordName, projection.m_datumName));
}

// Writes one comment line, such as --Loaded Road File: followed by the name. Pending notes go
// first, so they appear even for a type that gets no line. The state word tells of a deletion, and
// the line is a comment in either case, so no DeletionPrefix is needed.
bool CRawWriter::WriteExternalFile(const CSurveyFileRecordExternalFile& file) {
  if (HasPendingNotes(file) && !WriteNotes(file)) return false;
  const bool photo = file.m_type == ExternalFileType::Picture;
  const QString state = file.IsDeleted() ? QStringLiteral("Unloaded")
                        : photo          ? QStringLiteral("Captured")
                                         : QStringLiteral("Loaded");
  QString kind;
  switch (file.m_type) {
    case ExternalFileType::FeatureLibrary:
      kind = QStringLiteral("Feature File");
      break;
    // Only a picture in force that is linked to a record is left out. A deleted one is written
    // here even when linked, as is one with no link.
    case ExternalFileType::Picture:
      // A photo of a point is named with the point's lines.
      if (!file.IsDeleted() && !file.m_linkedRecord.IsNone()) return true;
      kind = QStringLiteral("Photo File");
      break;
    case ExternalFileType::Basemap:
      kind = QStringLiteral("Basemap File");
      break;
    case ExternalFileType::Road:
      kind = QStringLiteral("Road File");
      break;
    case ExternalFileType::PostProcessing:
      kind = QStringLiteral("Post-Process File");
      break;
    case ExternalFileType::Results:
      kind = QStringLiteral("Results File");
      break;
    case ExternalFileType::TextResults:
      kind = QStringLiteral("Report File");
      break;
    default:
      return true;
  }
  return WriteLine(Format("--%s %s: %s\n", state, kind, CommentText(file.m_fileName)));
}

}  // namespace converter
