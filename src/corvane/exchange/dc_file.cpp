#include "corvane/exchange/dc_file.h"

#include <numbers>

#include <QFileInfo>

#include "components/database/datum_records.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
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
constexpr qsizetype kLongestName = 16;
constexpr qsizetype kHeaderFlagsEnd = 46;
constexpr double kPpm = 1e6;
constexpr double kPolarFalseOrigin = 2'000'000;
constexpr double kPolarScale = 0.994;
constexpr qsizetype kLongestProgressName = 16;

using ZoneType = jobfile::ZoneType;
using ProjectionFlag = jobfile::ProjectionFlag;

/// The columns of a line, counted from 1 as the format counts them.
class DcLine {
 public:
  explicit DcLine(QStringView line) : m_line(line) {}

  [[nodiscard]] QString Text(qsizetype first, qsizetype last) const {
    return m_line.mid(first - 1, last - first + 1).toString();
  }
  [[nodiscard]] QString TrimmedText(qsizetype first, qsizetype last) const { return Text(first, last).trimmed(); }
  /// Unset when blank.
  [[nodiscard]] double Number(qsizetype first) const {
    return ParseNumberOrUnset(Text(first, first + kNumberWidth - 1));
  }
  [[nodiscard]] QChar Flag(qsizetype column) const { return column <= m_line.size() ? m_line[column - 1] : u'0'; }
  [[nodiscard]] qsizetype Size() const { return m_line.size(); }

 private:
  QStringView m_line;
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

  /// False when the conversion must stop.
  [[nodiscard]] bool Read(int type, const DcLine& line);
  void Finish();

 private:
  [[nodiscard]] double Length(double value) const { return IsSet(value) ? value * m_metresPerUnit : value; }
  [[nodiscard]] double Angle(double value) const {
    return IsSet(value) ? value * std::numbers::pi / (m_grads ? 200.0 : 180.0) : value;
  }
  static double Degrees(double value) { return DegreesToRadians(value); }
  void Fail(TextId message) { m_messages.append(LoadResourceString(message)); }

  [[nodiscard]] bool ReadHeader(const DcLine& line);
  void ReadDatumTransformation(const DcLine& line);
  void ReadHorizontalAdjustment(const DcLine& line);
  void ReadProjection(const DcLine& line, bool extended);
  [[nodiscard]] bool ReadProjectionMode(const DcLine& line);
  void ReadVerticalAdjustment(const DcLine& line);
  void ReadSystemByName(const DcLine& line);
  void ReadGroundCoordinates(const DcLine& line);
  [[nodiscard]] bool ReadGeodeticPoint(const DcLine& line, TextId failure);
  void ReadGridPoint(const DcLine& line);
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
};

bool DcConversion::Read(int type, const DcLine& line) {
  switch (type) {
    case kHeader:
      return ReadHeader(line);
    case kDatumTransformation:
      ReadDatumTransformation(line);
      return true;
    case kHorizontalAdjustment:
      ReadHorizontalAdjustment(line);
      return true;
    case kProjection:
      ReadProjection(line, false);
      return true;
    case kExtendedProjection:
      ReadProjection(line, true);
      return true;
    case kEllipsoid:
      m_projection.m_ellipseA = Length(line.Number(5));
      m_projection.m_ellipse1f = line.Number(21);
      return true;
    case kGeodeticPoint:
      return !m_points || ReadGeodeticPoint(line, kBadGeodeticPoint);
    case kShortGeodeticPoint:
      return !m_points || ReadGeodeticPoint(line, kBadShortGeodeticPoint);
    case kGridPoint:
      if (m_points) ReadGridPoint(line);
      return true;
    case kDatumByName: {
      m_projection.m_datumName = line.TrimmedText(5, 36);
      m_projection.m_datumType = jobfile::DatumType::Grid;
      if (const std::optional<DatumGridFiles> files = m_lookup(m_projection.m_datumName)) {
        m_projection.m_datumLatitudeFile = files->latitude;
        m_projection.m_datumLongitudeFile = files->longitude;
        m_projection.m_datumVerticalFile = files->vertical;
      }
      return true;
    }
    case kProjectionMode:
    case kProjectionModeToo:
      return ReadProjectionMode(line);
    case kVerticalAdjustment:
      ReadVerticalAdjustment(line);
      return true;
    case kSystemByName:
      ReadSystemByName(line);
      return true;
    case kGroundCoordinates:
      ReadGroundCoordinates(line);
      return true;
    case kGridFile:
      if (line.Size() > 4) m_projection.m_ukFileTwo = line.Text(5, line.Size());
      return true;
    default:
      return true;
  }
}

bool DcConversion::ReadHeader(const DcLine& line) {
  const QString version = line.TrimmedText(25, 40);
  if (!version.contains("V10", Qt::CaseInsensitive)) m_messages.append(LoadResourceString(kNotVersion10));
  // A header too short for its flags leaves the units as they are.
  if (line.Size() < kHeaderFlagsEnd) return true;
  switch (line.Flag(42).unicode()) {
    case u'2':
      m_metresPerUnit = DistanceToMetres(1.0, 1);
      break;
    case u'3':
      m_metresPerUnit = DistanceToMetres(1.0, 2);
      break;
    default:
      m_metresPerUnit = 1.0;
  }
  m_eastFirst = line.Flag(45) == u'2';
  const QChar angle = line.Flag(41);
  if (angle != u'1' && angle != u'2') {
    Fail(kBadAngleUnit);
    return false;
  }
  m_grads = angle == u'2';
  return true;
}

void DcConversion::ReadDatumTransformation(const DcLine& line) {
  const QChar kind = line.Flag(5);
  if (kind == u'1' || kind == u'3') m_projection.m_datumType = jobfile::DatumType::ThreeParameter;
  if (kind == u'2') m_projection.m_datumType = jobfile::DatumType::SevenParameter;
  m_projection.m_rotateX = Angle(line.Number(6));
  m_projection.m_rotateY = Angle(line.Number(22));
  m_projection.m_rotateZ = Angle(line.Number(38));
  m_projection.m_translateX = Length(line.Number(54));
  m_projection.m_translateY = Length(line.Number(70));
  m_projection.m_translateZ = Length(line.Number(86));
  // The record holds parts per million, the job the factor.
  m_projection.m_scalePpm = 1 + line.Number(102) / kPpm;
}

void DcConversion::ReadHorizontalAdjustment(const DcLine& line) {
  CSurveyFileRecordProjection& p = m_projection;
  const double originNorth = line.Number(5);
  if (!IsSet(originNorth)) {
    p.m_horizontalOriginNorth = p.m_horizontalOriginEast = p.m_horizontalTranslationNorth =
        p.m_horizontalTranslationEast = p.m_horizontalRotation = p.m_horizontalScale = kUnset;
    return;
  }
  p.m_horizontalOriginNorth = Length(originNorth);
  p.m_horizontalOriginEast = Length(line.Number(21));
  p.m_horizontalTranslationNorth = Length(line.Number(37));
  p.m_horizontalTranslationEast = Length(line.Number(53));
  p.m_horizontalRotation = Angle(line.Number(69));
  p.m_horizontalScale = line.Number(85);
  p.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
}

void DcConversion::ReadProjection(const DcLine& line, bool extended) {
  CSurveyFileRecordProjection& p = m_projection;
  const QChar kind = line.Flag(5);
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
    p.m_originLatitude = Degrees(line.Number(6));
    p.m_originLongitude = Degrees(line.Number(22));
    p.m_originNorth = Length(line.Number(54));
    p.m_originEast = Length(line.Number(70));
    p.m_scaleFactor = line.Number(102);
  }
  p.m_originHeight = Length(line.Number(38));
  p.m_originElevation = Length(line.Number(86));
  p.m_orientationOne = Angle(line.Number(118));
  p.m_orientationTwo = p.m_zoneType == ZoneType::ObliqueMercatorAngle ? kUnset : Angle(line.Number(134));
  if (!extended) return;

  using namespace jobfile;
  p.m_originCenter = line.Flag(150) == u'1' ? OriginAt::Equator : OriginAt::ProjectionCentre;
  p.m_azimuthFormat = line.Flag(151) == u'1' ? AzimuthAt::Equator : AzimuthAt::ProjectionCentre;
  p.m_rectify = line.Flag(152) == u'1' ? Rectify::No : Rectify::Yes;
  switch (line.Flag(153).unicode()) {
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
  p.m_ukFileOne = line.TrimmedText(154, 185);
  p.m_ukFileTwo = line.TrimmedText(186, 217);
}

bool DcConversion::ReadProjectionMode(const DcLine& line) {
  const bool modeTwo = line.Flag(5) == u'2';
  const QChar option = line.Flag(6);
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

void DcConversion::ReadVerticalAdjustment(const DcLine& line) {
  CSurveyFileRecordProjection& p = m_projection;
  if (line.Flag(5) == u'2') {
    p.m_verticalOriginNorth = p.m_verticalOriginEast = p.m_verticalConstant = p.m_verticalSlopeNorth =
        p.m_verticalSlopeEast = kUnset;
  } else {
    p.m_verticalOriginNorth = Length(line.Number(6));
    p.m_verticalOriginEast = Length(line.Number(22));
    p.m_verticalConstant = Length(line.Number(38));
    p.m_verticalSlopeNorth = line.Number(54);
    p.m_verticalSlopeEast = line.Number(70);
    p.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  }
  p.m_geoidName = line.TrimmedText(86, 117);
}

void DcConversion::ReadSystemByName(const DcLine& line) {
  CSurveyFileRecordProjection& p = m_projection;
  const QChar option = line.Flag(5);
  p.m_option = option == u'1' ? 1 : option == u'2' ? 2 : option == u'3' ? 3 : 4;
  p.m_zoneGroupName = line.TrimmedText(6, 37);
  p.m_recordName = line.TrimmedText(38, 69);
  p.m_datumName = line.TrimmedText(70, 101);
  p.m_flags |= ProjectionFlag::ScaleModeMask;
  p.m_horizontalProjectionMode = jobfile::HorizontalProjectionMode::MapProjection;
  p.m_verticalProjectionMode = jobfile::VerticalProjectionMode::GeoidOrCalibration;
}

void DcConversion::ReadGroundCoordinates(const DcLine& line) {
  const double latitude = line.Number(5);
  const double scale = line.Number(53);
  const double falseNorth = line.Number(69);
  const double falseEast = line.Number(85);
  if (!IsSet(scale) || !IsSet(falseNorth) || !IsSet(falseEast)) return;
  if (scale == 1 && falseNorth == 0 && falseEast == 0 && latitude == 0) return;
  CSurveyFileRecordProjection& p = m_projection;
  p.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  p.m_groundProjectLatitude = Degrees(latitude);
  p.m_groundProjectLongitude = Degrees(line.Number(21));
  const double height = line.Number(37);
  p.m_groundProjectHeight = IsSet(height) ? Length(height) : 0;
  p.m_groundScale = scale;
  p.m_groundFalseNorthOffset = Length(falseNorth);
  p.m_groundFalseEastOffset = Length(falseEast);
}

bool DcConversion::ReadGeodeticPoint(const DcLine& line, TextId failure) {
  if (line.Size() <= 4) {
    Fail(failure);
    return false;
  }
  if (IsSkippedClass(line.Flag(86))) return true;
  const CLocation geodetic{Degrees(line.Number(21)), Degrees(line.Number(37)), Length(line.Number(53))};
  AddPoint(line.TrimmedText(5, 20), line.TrimmedText(69, 84), CLocation::InitNull(), geodetic);
  return true;
}

void DcConversion::ReadGridPoint(const DcLine& line) {
  if (IsSkippedClass(line.Flag(86))) return;
  const double first = Length(line.Number(21));
  const double second = Length(line.Number(37));
  const CLocation grid = m_eastFirst ? CLocation{first, second, Length(line.Number(53))}
                                     : CLocation{second, first, Length(line.Number(53))};
  AddPoint(line.TrimmedText(5, 20), line.TrimmedText(69, 84), grid, CLocation::InitNull());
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

}  // namespace

CConvDcFile::CConvDcFile(DatumLookup lookup)
    : m_lookup(lookup ? std::move(lookup) : DatumLookup(LookUpDatumInDatabase)) {}

int CConvDcFile::GetRecordType(QStringView line) {
  bool isNumber = false;
  const int type = line.left(2).toString().toInt(&isNumber, 36);
  return isNumber ? type : -1;
}

int CConvDcFile::GetCodeIndex(QStringView line) {
  const QString code = line.mid(2, 2).toString();
  const auto found = std::ranges::find(kCodes, code, [](const char* entry) { return QString(entry); });
  return found == kCodes.end() ? kUnknownCode : static_cast<int>(found - kCodes.begin());
}

bool CConvDcFile::Convert(const QString& path, QStringList& messages,
                          std::vector<std::unique_ptr<CTemporaryPointRecord>>* points,
                          CSurveyFileRecordProjection& projection) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  ProgressScope progress;
  progress.SetTitle(QFileInfo(path).completeBaseName().toUpper().left(kLongestProgressName));
  progress.Show({});

  DcConversion conversion(messages, points, projection, m_lookup);
  const QString text = QString::fromLatin1(*bytes);
  qsizetype position = 0;
  while (position < text.size()) {
    qsizetype end = text.indexOf(u'\n', position);
    if (end < 0) end = text.size();
    QStringView line = QStringView(text).mid(position, end - position);
    if (line.endsWith(u'\r')) line.chop(1);
    progress.SetPosition(static_cast<int>(end * 100 / text.size()));
    position = end + 1;
    if (line.isEmpty()) continue;
    if (progress.IsCancelled()) {
      messages.append(LoadResourceString(kCancelled));
      return false;
    }
    if (GetCodeIndex(line) == kDeletedCode) continue;
    if (!conversion.Read(GetRecordType(line), DcLine(line))) return false;
  }
  conversion.Finish();
  return true;
}

}  // namespace corvane
