/*
 * Makes names fit for database records, fills bare records and their parameters, and answers
 * questions about zone kinds and ground setups. The naming functions share one rule, that a name
 * is valid when cleaning it changes nothing. Likewise the switch in GetZoneParameterMask alone
 * decides which zone kinds can be keyed in, and the other zone question is derived from its mask.
 */
#include "corvane/coordsys/records/record_objects.h"

#include <bit>
#include <cmath>

#include "corvane/coordsys/system_tolerances.h"

namespace corvane {
namespace {

constexpr qsizetype kMaxRecordNameLength = 32;
constexpr double kWgs84EccentricitySquared = 0.006694380004260835;

}  // namespace

bool IsValidRecordName(const QString& name) {
  // The empty name needs its own test, because cleaning leaves it unchanged. A name of 33
  // characters fails the comparison, since its cleaned form has 32.
  return !name.isEmpty() && name == MakeValidRecordName(name);
}

QString MakeValidRecordName(const QString& name) {
  QString valid = name.left(kMaxRecordNameLength);
  for (QChar& character : valid) {
    // Replacement is one for one, so the cut length holds. Different names can end up equal:
    // "Zürich" and "Zörich" both give "Z_rich".
    if (character < u' ' || character > u'~') character = u'_';
  }
  return valid;
}

void SetRecordName(components::Record& record, const QString& name) {
  record.SetName(MakeValidRecordName(name));
  record.SetShortName(record.GetName());
}

QString MakeCvName(const QString& name) {
  // The prefix is added without a cut: a name of 30 characters grows to 33 and loses its last one
  // in SetRecordName.
  return "CV_" + name;
}

std::shared_ptr<components::GridGeoidRecord> MakeGridGeoid(const QString& name, const QString& gridFile) {
  auto geoid = MakeNamedRecord<components::GridGeoidRecord>(name);
  geoid->SetGridFile(gridFile);
  return geoid;
}

ResultCode SetParameterValue(const QString& name, components::ZoneParameters& parameters,
                             components::ZoneParameter::Value value) {
  components::ZoneParameter* parameter = parameters.GetParameter(name);
  if (!parameter) return ResultCode::RecordNotFound;
  return parameter->IsReadOnly() ? ResultCode::Ok : parameter->SetValue(std::move(value));
}

bool IsUnsupportedKind(components::RecordKind kind) {
  using enum components::RecordKind;
  return kind == MultipleRegressionDatum || kind == CassiniZone || kind == DenmarkZone ||
         kind == ObliqueMercatorTwoPointsZone;
}

bool IsCommonZoneKind(ZoneType kind) {
  return CountParameterBits(GetZoneParameterMask(kind)) > 0;
}

ZoneFields GetZoneParameterMask(ZoneType kind) {
  using enum ZoneField;
  constexpr ZoneFields kOrigin{Latitude, Longitude, FalseNorthing, FalseEasting};
  switch (kind) {
    case ZoneType::AlbersEqualAreaConic:
    case ZoneType::Lambert2Parallel:
      return kOrigin | OrientationOne | OrientationTwo;
    case ZoneType::Lambert1Parallel:
    case ZoneType::ObliqueStereographic:
    case ZoneType::TransverseMercator:
      return kOrigin | ScaleFactor;
    case ZoneType::ObliqueMercatorAngle:
      return kOrigin | ScaleFactor | OrientationOne | OriginType | AzimuthType | ZoneField::Rectify;
    default:
      return {};
  }
}

int CountParameterBits(ZoneFields mask) {
  return std::popcount(static_cast<std::uint16_t>(mask.toInt()));
}

bool GroundSetupExists(const geodesy::GroundSetup& ground) {
  return ground.projectPoint || ground.scaleIsComputed || !IsNear(ground.scale, 1, kNegligibleGroundValue) ||
         !IsNear(ground.offset.northing, 0, kNegligibleGroundValue) ||
         !IsNear(ground.offset.easting, 0, kNegligibleGroundValue);
}

double PrimeVerticalRadiusWgs84(double sineOfLatitude) {
  // Takes the sine, not the angle. At the equator, with sine 0, the result is the semi-major axis
  // of 6378137 m; at a pole, with sine 1 or -1, it is about 6399593.6 m.
  return kWgs84SemiMajorAxis / std::sqrt(1 - kWgs84EccentricitySquared * sineOfLatitude * sineOfLatitude);
}

}  // namespace corvane
