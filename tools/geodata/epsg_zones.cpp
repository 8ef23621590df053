/*
 * Turns the dataset's projected systems into zone records, each with a datum, a projection, an
 * area and display settings. MakeZones reads the systems with one query and then tries to build a
 * zone from each; a system that gets no datum or no projection is dropped without a message.
 * Angles arrive in radians and lengths in metres, so the later steps convert no units. Systems are
 * served in ascending code, which decides who keeps the plain name when two clash. Zones with the
 * same base system share one group record.
 */
#include "epsg_zones.h"

#include <cmath>

namespace geodata {
namespace {

using namespace components;
using geodesy::CentralLine;
using geodesy::Ellipsoid;
using geodesy::ProjectionKind;
using geodesy::ProjectionParameters;

// ReadSystems casts the method column straight to this type, so the numbers must be the dataset's
// own. A method that is not listed passes the cast and is turned away at the end of ToProjection.
enum class Method {
  KrovakNorthOrientated = 1041,
  LambertOneParallel = 9801,
  LambertTwoParallels = 9802,
  MercatorA = 9804,
  MercatorB = 9805,
  TransverseMercator = 9807,
  TransverseMercatorSouthOrientated = 9808,
  ObliqueStereographic = 9809,
  PolarStereographicA = 9810,
  NewZealandMapGrid = 9811,
  HotineA = 9812,
  HotineB = 9815,
  Krovak = 9819,
  Albers = 9822,
  PolarStereographicB = 9829,
};

// The dataset has a code for each parameter in each of its roles. A method has one of each list at most.
using Codes = std::initializer_list<int>;
constexpr Codes kOriginLatitude{8801, 8811, 8821, 8832};
constexpr Codes kOriginLongitude{8802, 8812, 8822, 8833};
constexpr Codes kFalseEasting{8806, 8816, 8826};
constexpr Codes kFalseNorthing{8807, 8817, 8827};
constexpr Codes kScaleFactor{8805, 8815, 8819};
constexpr Codes kFirstParallel{8823};
constexpr Codes kSecondParallel{8824};
constexpr Codes kCentralLineAzimuth{8813};
constexpr Codes kSkewAngle{8814};
constexpr int kMaxParameters = 7;

constexpr int kHungarianGrid = 23700;
// About 0.002 seconds of arc. FitCentralLine also applies it to a difference of sines.
constexpr double kSameAngleRadians = 1e-8;

// ReadSystems fills the first six members by position, so their order must stay that of the SELECT
// list.
struct ProjectedSystem {
  int code = 0;
  QString name;
  int base = 0;
  int unit = 0;
  Method method = {};
  geodesy::Extent area;
  std::map<int, double> values;

  // The first code of the list that the system has wins. A parameter that is absent counts as
  // `otherwise`, so the scale factor is asked for with 1 and not with the default 0.
  double Value(Codes codes, double otherwise = 0) const {
    for (const int each : codes) {
      if (values.contains(each)) return values.at(each);
    }
    return otherwise;
  }
};

/// A system that has several areas of use is given the first.
std::map<int, ProjectedSystem> ReadSystems(const EpsgTables& tables) {
  QString parameterColumns;
  for (int number = 1; number <= kMaxParameters; ++number) {
    parameterColumns += QString(", c.param%1_code, c.param%1_value, c.param%1_uom_code").arg(number);
  }
  const QString query =
      QString(
          "SELECT p.code, p.name, p.geodetic_crs_code, a.uom_code, c.method_code, %1%2 FROM projected_crs p %3"
          " JOIN conversion_table c ON c.auth_name = p.conversion_auth_name AND c.code = p.conversion_code"
          " JOIN axis a ON a.coordinate_system_auth_name = p.coordinate_system_auth_name"
          "   AND a.coordinate_system_code = p.coordinate_system_code AND a.coordinate_system_order = 1"
          " WHERE p.auth_name = 'EPSG' AND p.deprecated = 0 ORDER BY p.code, x.code")
          .arg(kExtentColumns, parameterColumns, JoinExtent("projected_crs", "p"));

  std::map<int, ProjectedSystem> systems;
  tables.ForEach(query, [&systems](Row row) {
    // Each Row call takes the next column, so the calls must run in the order of the query. Braces
    // guarantee evaluation from left to right, which parentheses would not.
    ProjectedSystem system{row.Code(), row.Text(), row.Code(), row.Code(), Method{row.Code()}, row.Extent()};
    for (int number = 1; number <= kMaxParameters; ++number) system.values.insert({row.Code(), row.Measure()});
    // Rows of one system arrive sorted by the code of the area, and emplace ignores a key that is
    // there already, so the first area stays.
    systems.emplace(system.code, system);
  });
  return systems;
}

/// Our grids are turned to north by the line's azimuth at the centre or at the equator, and by no other angle.
bool FitCentralLine(const ProjectedSystem& system, const Ellipsoid& ellipsoid, ProjectionParameters& projection) {
  // Reads the origin from projection.head, which must be filled before the call. On false the
  // projection is already partly changed and must be discarded.
  const double azimuth = system.Value(kCentralLineAzimuth);
  const double skew = system.Value(kSkewAngle);
  const bool fromCentre = system.method == Method::HotineB;
  if (fromCentre && std::abs(azimuth - geodesy::kHalfPi) < kSameAngleRadians && skew == azimuth) {
    projection.kind = system.code == kHungarianGrid ? ProjectionKind::Hungarian : ProjectionKind::ObliqueCylindrical;
    return true;
  }
  // The skew can stand for the azimuth in both cases: it either equals the azimuth at the centre
  // or has to be the azimuth at the equator, which the last lines check.
  projection.kind = ProjectionKind::ObliqueMercator;
  const auto given = skew == azimuth ? CentralLine::Given::AzimuthAtCentre : CentralLine::Given::AzimuthAtEquator;
  projection.centralLine = {.given = given, .rectified = true, .originAtCentre = fromCentre, .azimuth = skew};

  // Along a great circle the sine of the azimuth times the cosine of the latitude is constant; the
  // exponent carries this over to the ellipsoid. On a sphere it is 1, and an azimuth of 30° at
  // latitude 60° gives 0.5 × 0.5 = 0.25, about 14.5° at the equator.
  const double latitude = projection.head.origin.latitude;
  const double exponent = std::sqrt(1 + ellipsoid.SecondEccentricitySquared() * std::pow(std::cos(latitude), 4));
  const double sineAtEquator = std::sin(azimuth) * std::cos(std::asin(std::sin(latitude) / exponent));
  return skew == azimuth || std::abs(std::sin(skew) - sineAtEquator) < kSameAngleRadians;
}

/// Empty for a projection that we do not have.
std::optional<ProjectionParameters> ToProjection(const ProjectedSystem& system, const BaseSystem& base,
                                                 const Ellipsoid& ellipsoid) {
  // The longitude of origin counts from the base system's own prime meridian, which is added here;
  // the sum can leave the usual range and is folded back.
  ProjectionParameters projection;
  projection.head = {
      {system.Value(kOriginLatitude), geodesy::FoldLongitude(system.Value(kOriginLongitude) + base.primeMeridian)},
      {system.Value(kFalseNorthing), system.Value(kFalseEasting)},
      system.Value(kScaleFactor, 1)};
  // Returns a copy, so parallels and scale factor must be set before it is called.
  const auto as = [&projection](ProjectionKind kind) {
    projection.kind = kind;
    return projection;
  };
  const double first = system.Value(kFirstParallel);
  const double second = system.Value(kSecondParallel);

  switch (system.method) {
    case Method::TransverseMercator:
    case Method::TransverseMercatorSouthOrientated:
      return as(ProjectionKind::TransverseMercator);
    case Method::LambertOneParallel:
      return as(ProjectionKind::Lambert);
    case Method::LambertTwoParallels:
    case Method::Albers:
      // The greater latitude goes first, whatever the order in the dataset: -36° and -18° become
      // {-18°, -36°}.
      projection.parallels = {std::max(first, second), std::min(first, second)};
      return as(system.method == Method::Albers ? ProjectionKind::Albers : ProjectionKind::Lambert);
    case Method::MercatorB:
      // This variant gives a parallel of true scale instead of a scale factor at the equator. The
      // ratio of the two radii converts it: on a sphere, a parallel of 60° gives 0.5.
      projection.head.scaleFactor = ellipsoid.ParallelRadius(first) / ellipsoid.a;
      [[fallthrough]];
    case Method::MercatorA:
      return as(ProjectionKind::Mercator);
    case Method::ObliqueStereographic:
      return as(ProjectionKind::DoubleStereographic);
    case Method::PolarStereographicA:
    case Method::PolarStereographicB:
      return as(ProjectionKind::PolarStereographic);
    case Method::NewZealandMapGrid:
      return as(ProjectionKind::NewZealand);
    case Method::Krovak:
    case Method::KrovakNorthOrientated:
      return as(ProjectionKind::Krovak);
    case Method::HotineA:
    case Method::HotineB:
      if (FitCentralLine(system, ellipsoid, projection)) return projection;
  }
  // Reached by methods without a case and by oblique systems that FitCentralLine refuses.
  return std::nullopt;
}

// Affects the display only, since the parameters are in metres by now. A unit that is not listed
// is shown as metres.
LengthUnit DisplayUnit(int unit) {
  static const std::map<int, LengthUnit> kUnits{{9002, LengthUnit::InternationalFoot},
                                                {9003, LengthUnit::UsSurveyFoot},
                                                {9031, LengthUnit::NamibianMetre},
                                                {9036, LengthUnit::Kilometre},
                                                {9098, LengthUnit::Link}};
  return kUnits.contains(unit) ? kUnits.at(unit) : LengthUnit::Metre;
}

// Null if the system cannot be used. The datum is found first because ToProjection needs the axes
// of its ellipsoid.
std::shared_ptr<ZoneRecord> MakeZone(const ProjectedSystem& system, EpsgDatums& datums) {
  const auto datum = datums.BestFor(system.base, system.area);
  if (!datum) return nullptr;
  const auto projection = ToProjection(system, datums.Base(system.base), datum->GetEllipsoid()->GetAxes());
  if (!projection) return nullptr;

  auto zone = std::make_shared<ZoneRecord>(ZoneKindOf(*projection));
  zone->GetParameters().SetFromProjection(*projection);
  zone->SetDatum(datum);
  zone->SetExtent(system.area);
  // The projection kind is the same for both orientations of a method, so the direction of the
  // axes is kept only here.
  const bool countsSouthWest =
      system.method == Method::Krovak || system.method == Method::TransverseMercatorSouthOrientated;
  zone->GetDisplaySettings() = {.southAzimuth = countsSouthWest,
                                .southGrid = countsSouthWest,
                                .westGrid = countsSouthWest,
                                .horizontalUnit = DisplayUnit(system.unit),
                                .verticalUnit = DisplayUnit(system.unit)};
  return zone;
}

// Each group has its own set of zone names, so zones in different groups may have the same name.
struct Group {
  std::shared_ptr<ZoneGroupRecord> record;
  RecordNames zoneNames;
};

}  // namespace

std::vector<std::shared_ptr<ZoneRecord>> MakeZones(const EpsgTables& tables, EpsgDatums& datums) {
  RecordNames groupNames;
  std::map<int, Group> groups;
  std::vector<std::shared_ptr<ZoneRecord>> zones;
  for (const auto& [code, system] : ReadSystems(tables)) {
    const auto zone = MakeZone(system, datums);
    if (!zone) continue;

    // Done only once a zone exists, so that no group is left empty. A new entry has a null record,
    // which is then made and named.
    Group& group = groups[system.base];
    if (!group.record) {
      group.record = std::make_shared<ZoneGroupRecord>();
      groupNames.Name(*group.record, datums.Base(system.base).name, system.base);
    }
    zone->SetZoneGroup(group.record);
    // "NAD83 / Texas Central" is "Texas Central" in its group.
    group.zoneNames.Name(*zone, system.name.contains(" / ") ? system.name.section(" / ", 1) : system.name, code);
    zones.push_back(zone);
  }
  return zones;
}

}  // namespace geodata
