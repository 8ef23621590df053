#include "corvane/exchange/dc_file.h"

#include <cmath>
#include <numbers>

#include <QFileInfo>

#include "components/database/datum_records.h"
#include "components/database/zone_parameters.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kStoredCount{5630};
constexpr TextId kRenamedCount{5628};
constexpr TextId kNoPoints{7765};
constexpr TextId kCancelled{7780};
constexpr TextId kBadGeodeticPoint{7758};
constexpr TextId kBadShortGeodeticPoint{7759};
constexpr TextId kNotVersion10{7760};
constexpr TextId kBadAngleUnit{7761};
constexpr TextId kUnsupportedOption{7762};
constexpr TextId kOptionNeedsMode{7763};
constexpr TextId kGridChanged{7764};
constexpr TextId kNoNumber{9411};
constexpr TextId kControlCharacter{9572};
constexpr TextId kHalfAPlace{9651};
constexpr TextId kNoPlace{9656};

constexpr int kUnknownCode = 98;
constexpr int kDeletedCode = 25;
constexpr std::array<const char*, 98> kCodes = {
    "1X", "2F", "2X", "AC", "AJ", "AR", "AT", "BA", "BD", "BF", "BL", "BS", "CA", "CB", "CC", "CD", "CG",
    "CL", "CM", "CN", "CO", "CP", "CS", "CT", "D2", "DL", "DM", "DO", "DP", "ED", "ES", "F1", "F2", "FB",
    "FC", "FD", "FF", "FL", "FS", "FX", "IC", "IN", "IR", "IS", "IX", "KD", "KI", "KM", "KP", "LB", "LN",
    "LR", "LQ", "M1", "M2", "MA", "MC", "MD", "MP", "MS", "NF", "NL", "NM", "NX", "OS", "PC", "PE", "PJ",
    "PS", "PT", "RE", "RO", "RP", "RS", "RT", "SA", "SC", "SF", "SG", "SI", "SN", "SO", "SR", "SS", "SX",
    "TA", "TL", "TM", "TN", "TO", "TP", "TR", "TS", "TV", "WF", "WS", "WX", "XD",
};

// The record types, as the base-36 numbers of their two characters.
constexpr int kHeader = 0;                  // "00"
constexpr int kDatumTransformation = 153;   // "49"
constexpr int kHorizontalAdjustment = 180;  // "50"
constexpr int kProjection = 220;            // "64"
constexpr int kEllipsoid = 221;             // "65"
constexpr int kGeodeticPoint = 222;         // "66"
constexpr int kShortGeodeticPoint = 224;    // "68"
constexpr int kGridPoint = 225;             // "69"
constexpr int kDatumByName = 256;           // "74"
constexpr int kProjectionMode = 260;        // "78"
constexpr int kVerticalAdjustment = 289;    // "81"
constexpr int kSystemByName = 440;          // "C8"
constexpr int kExtendedProjection = 468;    // "D0"
constexpr int kProjectionModeToo = 472;     // "D4"
constexpr int kGroundCoordinates = 473;     // "D5"
constexpr int kGridFile = 476;              // "D8"

constexpr qsizetype kNumberWidth = 16;
constexpr qsizetype kTypeAndCodeSize = 4;
constexpr qsizetype kLongestName = 16;
constexpr qsizetype kHeaderFlagsEnd = 46;
constexpr double kPpm = 1e6;
constexpr double kLargestLatitude = 90;
/// Longitudes run from 180° west to 360° east, as the files write them either way.
constexpr double kLowestLongitude = -180;
constexpr double kHighestLongitude = 360;
constexpr double kPolarFalseOrigin = 2'000'000;
constexpr double kPolarScale = 0.994;
/// An ellipsoid's minor axis is a (1 - 1/inverse flattening): at 1 it is nothing, below it the figure turns inside out.
constexpr double kSmallestInverseFlattening = 1;
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr qsizetype kLongestProgressName = 16;

using ZoneType = jobfile::ZoneType;
using ProjectionFlag = jobfile::ProjectionFlag;

/// The columns of a line, counted from 1 as the format counts them. A number field that is not wholly a number, or one
/// beyond the range of coordinates, reads as unset, and its text goes to `badNumber` when one is given.
class DcLine {
 public:
  explicit DcLine(QStringView line, QString* badNumber = nullptr) : m_line(line), m_badNumber(badNumber) {}

  [[nodiscard]] QString Text(qsizetype first, qsizetype last) const {
    return m_line.mid(first - 1, last - first + 1).toString();
  }
  [[nodiscard]] QString TrimmedText(qsizetype first, qsizetype last) const { return Text(first, last).trimmed(); }
  /// Unset when blank.
  [[nodiscard]] double Number(qsizetype first) const {
    const QString text = Text(first, first + kNumberWidth - 1);
    // Every number of the format, a coordinate or a parameter of a projection, lies within the range of coordinates.
    const std::optional<double> read = ParseNumberOrUnset(text);
    const std::optional<double> number = read ? CoordinateOrUnset(*read) : std::nullopt;
    if (!number && m_badNumber && m_badNumber->isEmpty()) *m_badNumber = text.trimmed();
    return number.value_or(kUnset);
  }
  [[nodiscard]] QChar Flag(qsizetype column) const { return column <= m_line.size() ? m_line[column - 1] : u'0'; }
  [[nodiscard]] qsizetype Size() const { return m_line.size(); }

 private:
  QStringView m_line;
  QString* m_badNumber;
};

bool IsSet(double value) {
  return value > -9.99e7;
}

ZoneType ZoneTypeOf(QChar flag) {
  switch (flag.unicode()) {
    case u'2':
      return ZoneType::Plane;
    case u'4':
      return ZoneType::Mercator;
    case u'5':
      return ZoneType::Lambert1Parallel;
    case u'6':
      return ZoneType::Lambert2Parallel;
    case u'7':
      return ZoneType::NewZealandMapGrid;
    case u'8':
    case u'?':
      return ZoneType::ObliqueMercatorAngle;
    case u'9':
      return ZoneType::CassiniSoldner;
    case u':':
      return ZoneType::ObliqueStereographic;
    case u';':
      return ZoneType::RdStereographic;
    case u'<':
    case u'=':
    case u'A':
      return ZoneType::PolarStereographic;
    case u'@':
      return ZoneType::ObliqueConformalCylindrical;
    case u'B':
      return ZoneType::AlbersEqualAreaConic;
    case u'C':
      return ZoneType::Krovak;
    case u'D':
      return ZoneType::UnitedKingdomNationalGrid;
    case u'E':
      return ZoneType::Denmark;
    case u'F':
      return ZoneType::HungarianEov;
    case u'G':
      return ZoneType::StereographicDouble;
    case u'H':
      return ZoneType::ProjectionGrid;
    default:
      return ZoneType::TransverseMercator;
  }
}

/// The kinds of zone that take their scale factor from the record; the others have none or a fixed one.
bool TakesScaleFactor(ZoneType zone) {
  switch (zone) {
    case ZoneType::TransverseMercator:
    case ZoneType::Mercator:
    case ZoneType::Lambert1Parallel:
    case ZoneType::ObliqueMercatorAngle:
    case ZoneType::ObliqueStereographic:
    case ZoneType::RdStereographic:
    case ZoneType::PolarStereographic:
    case ZoneType::ObliqueConformalCylindrical:
    case ZoneType::Krovak:
    case ZoneType::StereographicDouble:
      return true;
    default:
      return false;
  }
}

bool IsLatitude(double degrees) {
  return !IsSet(degrees) || std::abs(degrees) <= kLargestLatitude;
}

bool IsLongitude(double degrees) {
  return !IsSet(degrees) || (degrees >= kLowestLongitude && degrees <= kHighestLongitude);
}

/// A scale that is given is one that a job can apply: at 0 every distance vanishes, below it the grid is mirrored, and
/// one of 1e-10 or 1e300 puts every point on one spot or far off the earth.
bool IsScale(double scale) {
  return !IsSet(scale) || geodesy::IsUsableScaleFactor(scale);
}

bool IsSkippedClass(QChar flag) {
  return QStringView(u"6789:").contains(flag);
}

std::optional<DatumGridFiles> LookUpDatumInDatabase(const QString& name) {
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  if (database.FindGridDatum(name) != ResultCode::Ok) return std::nullopt;
  const auto* datum = dynamic_cast<const components::GridDatumRecord*>(database.GetAddRefInterface().get());
  if (!datum) return std::nullopt;
  return DatumGridFiles{datum->GetLatitudeFile(), datum->GetLongitudeFile(), datum->GetVerticalFile()};
}

/// One conversion: the units in force and what has been read.
class DcConversion {
 public:
  DcConversion(QStringList& messages, std::vector<std::unique_ptr<CTemporaryPointRecord>>* points,
               CSurveyFileRecordProjection& projection, const CConvDcFile::DatumLookup& lookup)
      : m_messages(messages), m_points(points), m_projection(projection), m_lookup(lookup) {}

  /// False when the conversion must stop: also for a line that holds a number field that is not wholly a number.
  [[nodiscard]] bool Read(int type, QStringView line, int lineNumber);
  void Finish();

 private:
  [[nodiscard]] double Length(double value) const { return IsSet(value) ? value * m_metresPerUnit : value; }
  [[nodiscard]] double Angle(double value) const { return AngleToRadians(value, m_grads); }
  static double Degrees(double value) { return DegreesToRadians(value); }
  void Fail(TextId message) { m_messages.append(LoadResourceString(message)); }
  /// Refuses the line for the first value that no coordinate system holds, as for a field that is no number.
  void RefuseUnless(bool possible, double value);

  [[nodiscard]] bool ReadRecord(int type, QStringView line);
  [[nodiscard]] bool Apply(const DcHeaderRecord& record);
  void Apply(const DcDatumTransformationRecord& record);
  void Apply(const DcHorizontalAdjustmentRecord& record);
  void Apply(const DcProjectionRecord& record);
  void Apply(const DcExtendedProjectionRecord& record);
  void Apply(const DcEllipsoidRecord& record);
  void Apply(const DcDatumGridRecord& record);
  [[nodiscard]] bool Apply(const DcProjectionModeRecord& record);
  void Apply(const DcVerticalAdjustmentRecord& record);
  void Apply(const DcCoordinateSystemNameRecord& record);
  void Apply(const DcGroundScaleRecord& record);
  void Apply(const DcGridFileRecord& record);
  [[nodiscard]] bool ReadGeodeticPoint(const std::optional<DcPointRecord>& record, TextId failure);
  void ReadGridPoint(const DcPointRecord& record);
  void AddPoint(const QString& name, const QString& description, const CLocation& grid, const CLocation& geodetic);

  QStringList& m_messages;
  std::vector<std::unique_ptr<CTemporaryPointRecord>>* m_points;
  CSurveyFileRecordProjection& m_projection;
  const CConvDcFile::DatumLookup& m_lookup;
  bool m_grads = false;
  double m_metresPerUnit = 1.0;
  bool m_eastFirst = false;
  ImportedNames m_names;
  int m_pointCount = 0;
  /// The first number field of the line being read that is not wholly a number.
  QString m_badNumber;
  /// The point of the line being read that gives one horizontal coordinate without the other, or none at all.
  struct PlaceFault {
    QString name;
    TextId message;
  };
  std::optional<PlaceFault> m_placeFault;
};

/// A number of the file as it was written: 15 digits give back any decimal of that many without a trailing 0.
QString NumberText(double value) {
  constexpr int kShownDigits = 15;
  return QString::number(value, 'g', kShownDigits);
}

void DcConversion::RefuseUnless(bool possible, double value) {
  if (!possible && m_badNumber.isEmpty()) m_badNumber = NumberText(value);
}

bool DcConversion::Read(int type, QStringView line, int lineNumber) {
  // A point's name and description would keep the character as it stands and hand it to whatever shows or exports
  // the point; its numbers would not read.
  const bool isPoint = type == kGeodeticPoint || type == kShortGeodeticPoint || type == kGridPoint;
  if (isPoint && m_points && HoldsControlCharacter(line)) {
    m_messages.append(FormatResourceStringValue(kControlCharacter, lineNumber));
    return false;
  }
  m_badNumber.clear();
  m_placeFault.reset();
  const std::size_t pointsBefore = m_points ? m_points->size() : 0;
  const bool goOn = ReadRecord(type, line);
  if (m_badNumber.isEmpty() && !m_placeFault) return goOn;
  // The record is refused whole, and with it the file: a coordinate read as 0 or a scale as nothing would move every
  // point, and a point stored on a north without an east, a latitude without a longitude or nothing would stand
  // nowhere.
  if (m_points) m_points->resize(pointsBefore);
  m_messages.append(m_badNumber.isEmpty()
                        ? FormatResourceStringValue(m_placeFault->message, lineNumber, m_placeFault->name)
                        : FormatResourceStringValue(kNoNumber, lineNumber, m_badNumber));
  return false;
}

bool DcConversion::ReadRecord(int type, QStringView line) {
  switch (type) {
    case kHeader:
      return Apply(CDcFile::ParseHeaderRecord(line));
    case kDatumTransformation:
      Apply(CDcFile::ParseDatumTransformationRecord(line, &m_badNumber));
      return true;
    case kHorizontalAdjustment:
      Apply(CDcFile::ParseHorizontalAdjustmentRecord(line, &m_badNumber));
      return true;
    case kProjection:
      Apply(CDcFile::ParseProjectionRecord(line, &m_badNumber));
      return true;
    case kExtendedProjection:
      Apply(CDcFile::ParseExtendedProjectionRecord(line, &m_badNumber));
      return true;
    case kEllipsoid:
      Apply(CDcFile::ParseEllipsoidRecord(line, &m_badNumber));
      return true;
    case kGeodeticPoint:
      return !m_points || ReadGeodeticPoint(CDcFile::ParseGeodeticPointRecord(line, &m_badNumber), kBadGeodeticPoint);
    case kShortGeodeticPoint:
      return !m_points ||
             ReadGeodeticPoint(CDcFile::ParseShortGeodeticPointRecord(line, &m_badNumber), kBadShortGeodeticPoint);
    case kGridPoint:
      if (m_points) ReadGridPoint(CDcFile::ParseGridPointRecord(line, &m_badNumber));
      return true;
    case kDatumByName:
      Apply(CDcFile::ParseDatumGridRecord(line));
      return true;
    case kProjectionMode:
    case kProjectionModeToo:
      return Apply(CDcFile::ParseProjectionModeRecord(line));
    case kVerticalAdjustment:
      Apply(CDcFile::ParseVerticalAdjustmentRecord(line, &m_badNumber));
      return true;
    case kSystemByName:
      Apply(CDcFile::ParseCoordinateSystemNameRecord(line));
      return true;
    case kGroundCoordinates:
      Apply(CDcFile::ParseGroundScaleRecord(line, &m_badNumber));
      return true;
    case kGridFile:
      Apply(CDcFile::ParseGridFileRecord(line));
      return true;
    default:
      return true;
  }
}

bool DcConversion::Apply(const DcHeaderRecord& record) {
  if (!record.version.contains("V10", Qt::CaseInsensitive)) m_messages.append(LoadResourceString(kNotVersion10));
  // A header too short for its flags leaves the units as they are.
  if (!record.hasUnits) return true;
  switch (record.distanceUnit.unicode()) {
    case u'2':
      m_metresPerUnit = DistanceToMetres(1.0, 1);
      break;
    case u'3':
      m_metresPerUnit = DistanceToMetres(1.0, 2);
      break;
    default:
      // Metres, also for a flag left blank or of no other code: the older collectors wrote such headers for metres.
      m_metresPerUnit = 1.0;
  }
  m_eastFirst = record.coordinateOrder == u'2';
  if (record.angleUnit != u'1' && record.angleUnit != u'2') {
    Fail(kBadAngleUnit);
    return false;
  }
  m_grads = record.angleUnit == u'2';
  return true;
}

void DcConversion::Apply(const DcDatumTransformationRecord& record) {
  // A rotation beyond a turn is no rotation between two datums, and a scale of -1000000 ppm or less makes every
  // distance nothing or mirrors it.
  for (const double rotation : {record.rotateX, record.rotateY, record.rotateZ}) {
    RefuseUnless(!IsSet(rotation) || std::abs(Angle(rotation)) <= kFullTurn, rotation);
  }
  RefuseUnless(!IsSet(record.scalePpm) || record.scalePpm > -kPpm, record.scalePpm);
  CSurveyFileRecordProjection& p = m_projection;
  if (record.kind == u'1' || record.kind == u'3') p.m_datumType = jobfile::DatumType::ThreeParameter;
  if (record.kind == u'2') p.m_datumType = jobfile::DatumType::SevenParameter;
  p.m_rotateX = Angle(record.rotateX);
  p.m_rotateY = Angle(record.rotateY);
  p.m_rotateZ = Angle(record.rotateZ);
  p.m_translateX = Length(record.translateX);
  p.m_translateY = Length(record.translateY);
  p.m_translateZ = Length(record.translateZ);
  // The record holds parts per million, the job the factor.
  p.m_scalePpm = 1 + record.scalePpm / kPpm;
}

void DcConversion::Apply(const DcHorizontalAdjustmentRecord& record) {
  CSurveyFileRecordProjection& p = m_projection;
  if (!IsSet(record.originNorth)) {
    p.m_horizontalOriginNorth = p.m_horizontalOriginEast = p.m_horizontalTranslationNorth =
        p.m_horizontalTranslationEast = p.m_horizontalRotation = p.m_horizontalScale = kUnset;
    return;
  }
  RefuseUnless(IsScale(record.scale), record.scale);
  p.m_horizontalOriginNorth = Length(record.originNorth);
  p.m_horizontalOriginEast = Length(record.originEast);
  p.m_horizontalTranslationNorth = Length(record.translationNorth);
  p.m_horizontalTranslationEast = Length(record.translationEast);
  p.m_horizontalRotation = Angle(record.rotation);
  p.m_horizontalScale = record.scale;
  p.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
}

void DcConversion::Apply(const DcProjectionRecord& record) {
  CSurveyFileRecordProjection& p = m_projection;
  const QChar kind = record.kind;
  p.m_zoneType = ZoneTypeOf(kind);
  if (p.m_projectionType != CSurveyFileRecordProjection::kZoneBasedSite) {
    p.m_projectionType = static_cast<std::uint16_t>(p.m_zoneType);
  }
  if (kind == u'<' || kind == u'=') {
    // The polar stereographic zones of the poles have fixed parameters, whatever the record says.
    p.m_originLatitude = (kind == u'<' ? 1 : -1) * std::numbers::pi / 2;
    p.m_originLongitude = 0;
    p.m_originNorth = p.m_originEast = kPolarFalseOrigin;
    p.m_scaleFactor = kPolarScale;
  } else {
    RefuseUnless(IsLatitude(record.originLatitude), record.originLatitude);
    RefuseUnless(IsLongitude(record.originLongitude), record.originLongitude);
    RefuseUnless(!TakesScaleFactor(p.m_zoneType) || IsScale(record.scaleFactor), record.scaleFactor);
    p.m_originLatitude = Degrees(record.originLatitude);
    p.m_originLongitude = Degrees(record.originLongitude);
    p.m_originNorth = Length(record.falseNorth);
    p.m_originEast = Length(record.falseEast);
    p.m_scaleFactor = record.scaleFactor;
  }
  p.m_originHeight = Length(record.originHeight);
  p.m_originElevation = Length(record.originElevation);
  p.m_orientationOne = Angle(record.orientationOne);
  p.m_orientationTwo = p.m_zoneType == ZoneType::ObliqueMercatorAngle ? kUnset : Angle(record.orientationTwo);
}

void DcConversion::Apply(const DcExtendedProjectionRecord& record) {
  Apply(static_cast<const DcProjectionRecord&>(record));
  using namespace jobfile;
  CSurveyFileRecordProjection& p = m_projection;
  p.m_originCenter = record.originCentre == u'1' ? OriginAt::Equator : OriginAt::ProjectionCentre;
  p.m_azimuthFormat = record.azimuthFormat == u'1' ? AzimuthAt::Equator : AzimuthAt::ProjectionCentre;
  p.m_rectify = record.rectify == u'1' ? Rectify::No : Rectify::Yes;
  switch (record.area.unicode()) {
    case u'1':
      p.m_projecitonArea = DenmarkArea::Zeeland;
      break;
    case u'2':
      p.m_projecitonArea = DenmarkArea::Jutland;
      break;
    case u'3':
      p.m_projecitonArea = DenmarkArea::Bornholm;
      break;
    default:
      p.m_projecitonArea = static_cast<DenmarkArea>(4);
  }
  p.m_ukFileOne = record.gridFileOne;
  p.m_ukFileTwo = record.gridFileTwo;
}

void DcConversion::Apply(const DcEllipsoidRecord& record) {
  RefuseUnless(!IsSet(record.semiMajorAxis) || record.semiMajorAxis > 0, record.semiMajorAxis);
  RefuseUnless(!IsSet(record.inverseFlattening) || record.inverseFlattening > kSmallestInverseFlattening,
               record.inverseFlattening);
  m_projection.m_ellipseA = Length(record.semiMajorAxis);
  m_projection.m_ellipse1f = record.inverseFlattening;
}

void DcConversion::Apply(const DcDatumGridRecord& record) {
  m_projection.m_datumName = record.datumName;
  m_projection.m_datumType = jobfile::DatumType::Grid;
  if (const std::optional<DatumGridFiles> files = m_lookup(record.datumName)) {
    m_projection.m_datumLatitudeFile = files->latitude;
    m_projection.m_datumLongitudeFile = files->longitude;
    m_projection.m_datumVerticalFile = files->vertical;
  }
}

bool DcConversion::Apply(const DcProjectionModeRecord& record) {
  const bool modeTwo = record.mode == 2;
  const QChar option = record.option;
  m_projection.m_flags.setFlag(ProjectionFlag::SouthAzimuth, modeTwo);
  if (option == u'3' || option == u'4') {
    Fail(kUnsupportedOption);
    return false;
  }
  if (option == u'2' && !modeTwo) {
    Fail(kOptionNeedsMode);
    return false;
  }
  if (option == u'1') {
    m_projection.m_flags &= ~jobfile::ProjectionFlags(ProjectionFlag::SouthGrid | ProjectionFlag::WestGrid);
  } else if (option == u'2') {
    m_projection.m_flags |= ProjectionFlag::SouthGrid | ProjectionFlag::WestGrid;
    m_messages.append(LoadResourceString(kGridChanged));
  }
  return true;
}

void DcConversion::Apply(const DcVerticalAdjustmentRecord& record) {
  CSurveyFileRecordProjection& p = m_projection;
  if (!record.isAdjusted) {
    p.m_verticalOriginNorth = p.m_verticalOriginEast = p.m_verticalConstant = p.m_verticalSlopeNorth =
        p.m_verticalSlopeEast = kUnset;
  } else {
    p.m_verticalOriginNorth = Length(record.originNorth);
    p.m_verticalOriginEast = Length(record.originEast);
    p.m_verticalConstant = Length(record.constant);
    p.m_verticalSlopeNorth = record.slopeNorth;
    p.m_verticalSlopeEast = record.slopeEast;
    p.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  }
  p.m_geoidName = record.geoidName;
}

void DcConversion::Apply(const DcCoordinateSystemNameRecord& record) {
  CSurveyFileRecordProjection& p = m_projection;
  const QChar option = record.option;
  p.m_option = option == u'1' ? 1 : option == u'2' ? 2 : option == u'3' ? 3 : 4;
  p.m_zoneGroupName = record.zoneGroupName;
  p.m_recordName = record.zoneName;
  p.m_datumName = record.datumName;
  p.m_flags |= ProjectionFlag::ScaleModeMask;
  p.m_horizontalProjectionMode = jobfile::HorizontalProjectionMode::MapProjection;
  p.m_verticalProjectionMode = jobfile::VerticalProjectionMode::GeoidOrCalibration;
}

void DcConversion::Apply(const DcGroundScaleRecord& record) {
  if (!IsSet(record.scale) || !IsSet(record.falseNorthOffset) || !IsSet(record.falseEastOffset)) return;
  if (record.scale == 1 && record.falseNorthOffset == 0 && record.falseEastOffset == 0 && record.latitude == 0) return;
  RefuseUnless(IsScale(record.scale), record.scale);
  RefuseUnless(IsLatitude(record.latitude), record.latitude);
  RefuseUnless(IsLongitude(record.longitude), record.longitude);
  CSurveyFileRecordProjection& p = m_projection;
  p.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  p.m_groundProjectLatitude = Degrees(record.latitude);
  p.m_groundProjectLongitude = Degrees(record.longitude);
  p.m_groundProjectHeight = IsSet(record.height) ? Length(record.height) : 0;
  p.m_groundScale = record.scale;
  p.m_groundFalseNorthOffset = Length(record.falseNorthOffset);
  p.m_groundFalseEastOffset = Length(record.falseEastOffset);
}

void DcConversion::Apply(const DcGridFileRecord& record) {
  if (!record.fileName.isEmpty()) m_projection.m_ukFileTwo = record.fileName;
}

bool DcConversion::ReadGeodeticPoint(const std::optional<DcPointRecord>& record, TextId failure) {
  if (!record) {
    Fail(failure);
    return false;
  }
  if (IsSkippedClass(record->pointClass)) return true;
  // A latitude past a pole or a longitude past a turn and a half is no position; the job would keep the point without
  // any, and say nothing.
  if (IsSet(record->first) && std::abs(record->first) > kLargestLatitude) {
    m_badNumber = NumberText(record->first);
    return true;
  }
  if (IsSet(record->second) && (record->second < kLowestLongitude || record->second > kHighestLongitude)) {
    m_badNumber = NumberText(record->second);
    return true;
  }
  // A height alone is no position.
  if (IsSet(record->first) != IsSet(record->second) || !IsSet(record->first)) {
    m_placeFault = {record->name, IsSet(record->first) || IsSet(record->second) ? kHalfAPlace : kNoPlace};
    return true;
  }
  const CLocation geodetic{Degrees(record->first), Degrees(record->second), Length(record->height)};
  AddPoint(record->name, record->description, CLocation::InitNull(), geodetic);
  return true;
}

void DcConversion::ReadGridPoint(const DcPointRecord& record) {
  if (IsSkippedClass(record.pointClass)) return;
  // A point of elevation alone has neither.
  if (IsSet(record.first) != IsSet(record.second)) {
    m_placeFault = {record.name, kHalfAPlace};
    return;
  }
  if (!IsSet(record.first) && !IsSet(record.height)) {
    m_placeFault = {record.name, kNoPlace};
    return;
  }
  const double first = Length(record.first);
  const double second = Length(record.second);
  const double elevation = Length(record.height);
  const CLocation grid = m_eastFirst ? CLocation{first, second, elevation} : CLocation{second, first, elevation};
  AddPoint(record.name, record.description, grid, CLocation::InitNull());
}

void DcConversion::AddPoint(const QString& name, const QString& description, const CLocation& grid,
                            const CLocation& geodetic) {
  auto point = std::make_unique<CTemporaryPointRecord>(QString(), description.left(kLongestName), grid, geodetic);
  point->SetPositionGeodetic(geodetic.HasPosition());
  // A name that the point still refuses leaves it without one, to be named when it is stored.
  std::ignore = point->SetName(MakeUniquePointName(name.left(kLongestName), m_names));
  ++m_pointCount;
  m_points->push_back(std::move(point));
}

void DcConversion::Finish() {
  m_messages.append(m_pointCount > 0 ? FormatResourceStringValue(kStoredCount, m_pointCount)
                                     : LoadResourceString(kNoPoints));
  if (!m_names.messages.isEmpty()) {
    m_messages.append(m_names.messages);
    m_messages.append(FormatResourceStringValue(kRenamedCount, static_cast<int>(m_names.messages.size())));
  }
}

/// A point record up to its class: the name, three numbers, the description.
DcPointRecord ParsePoint(const DcLine& line) {
  return {line.TrimmedText(5, 20), line.Number(21),          line.Number(37),
          line.Number(53),         line.TrimmedText(69, 84), line.Flag(86)};
}

}  // namespace

// The file and its records.

bool CDcFile::OpenForReading(const QString& path) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  // Read byte by byte, a file saved with the mark of UTF-8 began with a line of no record type, so that its header
  // and with it its unit were passed over, and a file saved as UTF-16 or with its lines ended by CR alone held no line
  // of a record at all. The text is held once, and a line taken from it at a time.
  m_text = DecodeTextFile(*bytes);
  m_position = 0;
  return true;
}

bool CDcFile::ReadLine(QString& line) {
  if (m_position >= m_text.size()) return false;
  qsizetype end = m_position;
  while (end < m_text.size() && m_text[end] != u'\n' && m_text[end] != u'\r') ++end;
  line = m_text.sliced(m_position, end - m_position);
  // CR LF, LF and CR alone each end a line.
  if (end < m_text.size() && m_text[end] == u'\r') ++end;
  if (end < m_text.size() && m_text[end] == u'\n') ++end;
  m_position = end;
  return true;
}

int CDcFile::GetRecordType(QStringView line) {
  bool isNumber = false;
  const int type = line.left(2).toString().toInt(&isNumber, 36);
  return isNumber ? type : -1;
}

int CDcFile::GetCodeIndex(QStringView line) {
  const QString code = line.mid(2, 2).toString();
  const auto found = std::ranges::find(kCodes, code, [](const char* entry) { return QString(entry); });
  return found == kCodes.end() ? kUnknownCode : static_cast<int>(found - kCodes.begin());
}

DcHeaderRecord CDcFile::ParseHeaderRecord(QStringView text) {
  const DcLine line(text);
  return {line.TrimmedText(25, 40), line.Size() >= kHeaderFlagsEnd, line.Flag(41), line.Flag(42), line.Flag(45)};
}

DcDatumTransformationRecord CDcFile::ParseDatumTransformationRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  return {line.Flag(5),    line.Number(6),  line.Number(22), line.Number(38),
          line.Number(54), line.Number(70), line.Number(86), line.Number(102)};
}

DcHorizontalAdjustmentRecord CDcFile::ParseHorizontalAdjustmentRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  return {line.Number(5), line.Number(21), line.Number(37), line.Number(53), line.Number(69), line.Number(85)};
}

DcProjectionRecord CDcFile::ParseProjectionRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  return {line.Flag(5),    line.Number(6),  line.Number(22),  line.Number(38),  line.Number(54),
          line.Number(70), line.Number(86), line.Number(102), line.Number(118), line.Number(134)};
}

DcExtendedProjectionRecord CDcFile::ParseExtendedProjectionRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  DcExtendedProjectionRecord record;
  static_cast<DcProjectionRecord&>(record) = ParseProjectionRecord(text, badNumber);
  record.originCentre = line.Flag(150);
  record.azimuthFormat = line.Flag(151);
  record.rectify = line.Flag(152);
  record.area = line.Flag(153);
  record.gridFileOne = line.TrimmedText(154, 185);
  record.gridFileTwo = line.TrimmedText(186, 217);
  return record;
}

DcEllipsoidRecord CDcFile::ParseEllipsoidRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  return {line.Number(5), line.Number(21)};
}

std::optional<DcPointRecord> CDcFile::ParseGeodeticPointRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  if (line.Size() <= kTypeAndCodeSize) return std::nullopt;
  return ParsePoint(line);
}

std::optional<DcPointRecord> CDcFile::ParseShortGeodeticPointRecord(QStringView text, QString* badNumber) {
  return ParseGeodeticPointRecord(text, badNumber);
}

DcPointRecord CDcFile::ParseGridPointRecord(QStringView text, QString* badNumber) {
  return ParsePoint(DcLine(text, badNumber));
}

DcDatumGridRecord CDcFile::ParseDatumGridRecord(QStringView text) {
  return {DcLine(text).TrimmedText(5, 36)};
}

DcProjectionModeRecord CDcFile::ParseProjectionModeRecord(QStringView text) {
  const DcLine line(text);
  return {line.Flag(5) == u'2' ? 2 : 1, line.Flag(6)};
}

DcVerticalAdjustmentRecord CDcFile::ParseVerticalAdjustmentRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  return {line.Flag(5) != u'2', line.Number(6),  line.Number(22),          line.Number(38),
          line.Number(54),      line.Number(70), line.TrimmedText(86, 117)};
}

DcCoordinateSystemNameRecord CDcFile::ParseCoordinateSystemNameRecord(QStringView text) {
  const DcLine line(text);
  return {line.Flag(5), line.TrimmedText(6, 37), line.TrimmedText(38, 69), line.TrimmedText(70, 101)};
}

DcGroundScaleRecord CDcFile::ParseGroundScaleRecord(QStringView text, QString* badNumber) {
  const DcLine line(text, badNumber);
  return {line.Number(5), line.Number(21), line.Number(37), line.Number(53), line.Number(69), line.Number(85)};
}

DcGridFileRecord CDcFile::ParseGridFileRecord(QStringView text) {
  const DcLine line(text);
  return {line.Size() > kTypeAndCodeSize ? line.Text(5, line.Size()) : QString()};
}

// The conversion.

CConvDcFile::CConvDcFile(DatumLookup lookup)
    : m_lookup(lookup ? std::move(lookup) : DatumLookup(LookUpDatumInDatabase)) {}

bool CConvDcFile::Convert(const QString& path, QStringList& messages,
                          std::vector<std::unique_ptr<CTemporaryPointRecord>>* points,
                          CSurveyFileRecordProjection& projection) {
  CDcFile file;
  if (!file.OpenForReading(path)) return false;
  const qsizetype length = file.GetLength();
  ProgressScope progress;
  progress.SetTitle(QFileInfo(path).completeBaseName().toUpper().left(kLongestProgressName));
  progress.Show({});

  DcConversion conversion(messages, points, projection, m_lookup);
  QString line;
  int lineNumber = 0;
  while (file.ReadLine(line)) {
    ++lineNumber;
    if (line.isEmpty()) continue;
    if (progress.IsCancelled()) {
      messages.append(LoadResourceString(kCancelled));
      return false;
    }
    progress.SetPosition(length > 0 ? static_cast<int>(file.GetPosition() * 100 / length) : 0);
    if (CDcFile::GetCodeIndex(line) == kDeletedCode) continue;
    if (!conversion.Read(CDcFile::GetRecordType(line), line, lineNumber)) return false;
  }
  conversion.Finish();
  return true;
}

}  // namespace corvane
