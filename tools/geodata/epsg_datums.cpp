/*
 * Turns the ellipsoids, geographic systems and transformations of the EPSG tables into datum
 * records that lead to WGS 84. The constructor reads the tables, indexes the direct
 * transformations by source system, and then adds those that go through an equivalent datum, which
 * needs the direct ones complete. BestFor ranks the entries of a system for an area and has
 * MakeDatum build a record the first time an entry wins. MakeGridDatums works from a fixed list
 * instead.
 */
#include "epsg_datums.h"

#include <algorithm>
#include <cmath>

namespace geodata {
namespace {

using namespace components;
using geodesy::Extent;
using geodesy::SevenParameters;

constexpr int kWgs84Base = 4326;
constexpr int kWgs84Ellipsoid = 7030;
constexpr int kGrs80Ellipsoid = 7019;
constexpr int kPositionVectorMethod = 9606;
/// As the field program writes it, so that its own WGS 1984 compares equal to ours.
constexpr double kWgs84InverseFlattening = 298.2572229328697;

constexpr double kFullCoverage = 0.9;
// Above 0, so that BestFor does not reject the entry, yet small enough to lose to a real overlap.
constexpr double kTokenCoverage = 1e-9;

struct ShiftGrid {
  int code;
  int base;
  const char* name;
  /// The grid files are named by this and "_LAT" or "_LON": at most 8 characters, as the coordinate-system
  /// manager's datum grids take them.
  const char* fileStem;
};

// Stems of four characters fill the limit: "BETA" and "_LAT" make eight.
constexpr ShiftGrid kShiftGrids[] = {{15949, 4314, "DHDN (BeTA2007 grid)", "BETA"},
                                     {15960, 4275, "NTF (IGN grid)", "NTF"},
                                     {7788, 4149, "CH1903 (CHENyx06 grid)", "CH06"},
                                     {1670, 4272, "NZGD49 (LINZ grid)", "NZ2K"}};

// A box across the 180th meridian has its east below its west: from 170 to -170 degrees is -340 +
// 360 = 20, here in radians.
double Width(const Extent& area) {
  return area.east - area.west + (area.east < area.west ? geodesy::kTwoPi : 0);
}

double Size(const Extent& area) {
  return Width(area) * (area.north - area.south);
}

/// The part of `zone` that lies in `area`, from 0 to 1.
double Coverage(const Extent& area, const Extent& zone) {
  const auto overlap = [](double low, double high, double otherLow, double otherHigh) {
    return std::max(0.0, std::min(high, otherHigh) - std::max(low, otherLow));
  };
  double width = 0;
  // The area is also tried a turn to either side: one from 170 to 190 degrees meets a zone from
  // -180 to -170 only once it is moved to -190 to -170.
  for (const double west : {area.west - geodesy::kTwoPi, area.west, area.west + geodesy::kTwoPi}) {
    width += overlap(west, west + Width(area), zone.west, zone.west + Width(zone));
  }
  return width * overlap(area.south, area.north, zone.south, zone.north) / Size(zone);
}

}  // namespace

EpsgDatums::EpsgDatums(const EpsgTables& tables) {
  ReadEllipsoids(tables);
  ReadBases(tables);
  ReadTransformations(tables);
  for (const Transformation& each : m_transformations) {
    if (each.target == kWgs84Base) m_toWgs84.emplace(each.source, each);
  }
  AddTransformationsThroughTwins();

  m_wgs84 = std::make_shared<WGS84DatumRecord>();
  m_wgs84->SetEllipsoid(m_ellipsoids.at(kWgs84Ellipsoid));
  m_names.Name(*m_wgs84, "WGS 1984", kWgs84Base);
}

void EpsgDatums::ReadEllipsoids(const EpsgTables& tables) {
  RecordNames names;
  tables.ForEach(
      "SELECT code, name, semi_major_axis, uom_code, semi_minor_axis, uom_code, inv_flattening"
      " FROM ellipsoid WHERE auth_name = 'EPSG' ORDER BY deprecated, code",
      [&](Row row) {
        const int code = row.Code();
        QString name = row.Text();
        const double semiMajorAxis = row.Measure();
        // Each Measure takes a value and its unit, so the query names uom_code twice. A missing
        // semi-minor axis reads as 0 and leaves the inverse flattening to define the ellipsoid.
        const double semiMinorAxis = row.Measure();
        const double inverseFlattening = code == kWgs84Ellipsoid ? kWgs84InverseFlattening : row.Number();
        if (code == kWgs84Ellipsoid) name = "World Geodetic System 1984";
        if (code == kGrs80Ellipsoid) name = "Geodetic Ref System 1980";

        auto ellipsoid = std::make_shared<EllipsoidRecord>();
        const ResultCode result =
            semiMinorAxis > 0
                ? ellipsoid->SetDefinition(semiMajorAxis, EllipsoidDefinition::SemiMinorAxis, semiMinorAxis)
                : ellipsoid->SetDefinition(semiMajorAxis, EllipsoidDefinition::InverseFlattening, inverseFlattening);
        names.Name(*ellipsoid, name, code);
        if (Succeeded(result)) m_ellipsoids[code] = ellipsoid;
      });
}

void EpsgDatums::ReadBases(const EpsgTables& tables) {
  tables.ForEach(
      "SELECT g.code, g.name, d.ellipsoid_code, m.longitude, m.uom_code FROM geodetic_crs g"
      " JOIN geodetic_datum d ON d.auth_name = g.datum_auth_name AND d.code = g.datum_code"
      " JOIN prime_meridian m ON m.auth_name = d.prime_meridian_auth_name AND m.code = d.prime_meridian_code"
      " WHERE g.auth_name = 'EPSG'",
      [this](Row row) {
        // Braces evaluate from left to right, as the columns need; the same reads as function
        // arguments would have no fixed order.
        m_bases.insert({row.Code(), BaseSystem{row.Text(), row.Code(), row.Measure()}});
      });
  tables.ForEach(
      "SELECT source_crs_code, target_crs_code FROM other_transformation"
      " WHERE auth_name = 'EPSG' AND deprecated = 0 AND method_name = 'Longitude rotation'",
      [this](Row row) {
        const int source = row.Code();
        const int target = row.Code();
        // Base needs the systems read above and throws for a code it lacks. Comparing with 0 is
        // exact because Measure returns a zero unscaled.
        if (Base(target).primeMeridian == 0) m_greenwichTwins[source] = target;
      });
}

/// Geocentric translations, and the position-vector and coordinate-frame transformations.
void EpsgDatums::ReadTransformations(const EpsgTables& tables) {
  // A missing accuracy becomes 999 m, which loses to a smaller stated one at equal coverage. A
  // transformation comes out once for each of its areas of use.
  const QString query =
      QString(
          "SELECT h.code, h.name, source_crs_code, target_crs_code, ifnull(accuracy, 999), %1, method_code,"
          " tx, translation_uom_code, ty, translation_uom_code, tz, translation_uom_code,"
          " rx, rotation_uom_code, ry, rotation_uom_code, rz, rotation_uom_code,"
          " scale_difference, scale_difference_uom_code FROM helmert_transformation_table h %2"
          " WHERE h.auth_name = 'EPSG' AND h.deprecated = 0 AND method_code IN (9603, 9606, 9607)"
          " AND NOT EXISTS (SELECT 1 FROM supersession s WHERE superseded_table_name = 'helmert_transformation'"
          "   AND superseded_code = h.code AND replacement_table_name = 'helmert_transformation'"
          "   AND same_source_target_crs) ORDER BY h.code")
          .arg(kExtentColumns, JoinExtent("helmert_transformation", "h"));
  tables.ForEach(query, [this](Row row) {
    Transformation each{row.Code(), row.Text(), row.Code(), row.Code(), row.Number(), row.Extent()};
    // Position-vector rotations have the opposite sign to coordinate-frame ones, so they are
    // turned round to give the records one convention. The method column must be read here, just
    // before the shifts.
    const double rotationSign = row.Code() == kPositionVectorMethod ? -1 : 1;
    each.parameters.translation = {row.Measure(), row.Measure(), row.Measure()};
    each.parameters.rotation = geodesy::Vector3{row.Measure(), row.Measure(), row.Measure()} * rotationSign;
    // 20 parts per million become 1.00002. A missing difference gives exactly 1, which MakeDatum
    // tests for.
    each.parameters.scale = 1 + row.Measure();
    m_transformations.push_back(each);
  });
}

/// A system with no transformation of its own may have one to a modern datum, such as ETRS89, that is published as
/// equal to WGS 84.
void EpsgDatums::AddTransformationsThroughTwins() {
  // The copy stays fixed while m_toWgs84 grows, so a chain has at most one intermediate datum, and
  // a source can gain several entries rather than just its first.
  const auto direct = m_toWgs84;
  for (Transformation each : m_transformations) {
    if (direct.contains(each.source) || !direct.contains(each.target)) continue;
    const auto [first, last] = direct.equal_range(each.target);
    // Only a step without any shift can be left out: the parameters to the intermediate datum then
    // hold for WGS 84 too. The accuracies add up, 1 m and 1 m to 2 m.
    const auto nullStep =
        std::find_if(first, last, [](const auto& entry) { return entry.second.parameters == SevenParameters{}; });
    if (nullStep == last) continue;
    each.accuracyMetres += nullStep->second.accuracyMetres;
    m_toWgs84.emplace(each.source, each);
  }
}

std::shared_ptr<DatumRecord> EpsgDatums::BestFor(int base, const Extent& area) {
  if (base == kWgs84Base) return m_wgs84;
  if (const auto twin = m_greenwichTwins.find(base); twin != m_greenwichTwins.end()) base = twin->second;

  // A datum that is published as equal to WGS 84 anywhere is so in its outlying territories too.
  const auto coverage = [&area](const Transformation& each) {
    // Coverage gives NaN for a zone of no size (0 / 0); fmax passes over it and takes the other
    // value.
    return std::fmax(Coverage(each.area, area), each.parameters == SevenParameters{} ? kTokenCoverage : 0);
  };
  // Areas are boxes drawn a little wide, so nine tenths counts as all. Ties go to the smaller area, then the newer.
  const auto merit = [&coverage](const Transformation& each) {
    // Tuples compare from the left and the greatest wins. Coverages of 0.95 at 5 m and 0.91 at 2 m
    // both count as 0.9, so the 2 m entry wins; one of 0.5 at 1 m loses to both.
    return std::tuple(std::fmin(coverage(each), kFullCoverage), -each.accuracyMetres, -Size(each.area), each.code);
  };
  const auto [first, last] = m_toWgs84.equal_range(base);
  const auto best = std::max_element(
      first, last, [&merit](const auto& one, const auto& other) { return merit(one.second) < merit(other.second); });
  // An empty range gives last, which must not be dereferenced. Coverage leads the merit, so when
  // the best entry has none, no entry has any.
  if (best == last || coverage(best->second) == 0) return nullptr;

  // The base is already the Greenwich twin's here, so a system and its twin share one record.
  // Indexing adds a null pointer, which is filled on first use.
  auto& datum = m_datums[{base, best->second.code}];
  if (!datum) datum = MakeDatum(best->second);
  return datum;
}

std::shared_ptr<DatumRecord> EpsgDatums::MakeDatum(const Transformation& transformation) {
  const SevenParameters& parameters = transformation.parameters;
  std::shared_ptr<HelmertDatumRecord> datum;
  if (parameters.rotation == geodesy::Vector3{} && parameters.scale == 1) {
    datum = std::make_shared<MolodenskyDatumRecord>();
  } else {
    auto sevenParameter = std::make_shared<SevenParameterDatumRecord>();
    sevenParameter->SetRotations(parameters.rotation);
    sevenParameter->SetScale(parameters.scale);
    datum = sevenParameter;
  }
  datum->SetShifts(parameters.translation);

  // "OSGB36 to WGS 84 (6)" becomes "OSGB36 (6)".
  const BaseSystem& base = Base(transformation.source);
  const QString variant = transformation.name.mid(transformation.name.lastIndexOf(" ("));
  datum->SetEllipsoid(m_ellipsoids.at(base.ellipsoid));
  // The constructor has indexed all the entries by now, so whether a name carries its variant does
  // not depend on the zones asked for so far.
  m_names.Name(*datum, m_toWgs84.count(transformation.source) > 1 ? base.name + variant : base.name,
               transformation.code);
  datum->SetNotes(QString("EPSG:%1 %2, good to %3 m")
                      .arg(transformation.code)
                      .arg(transformation.name)
                      .arg(transformation.accuracyMetres));
  return datum;
}

// Makes and names new records on each call, without the cache that BestFor uses.
std::vector<std::shared_ptr<DatumRecord>> EpsgDatums::MakeGridDatums() {
  std::vector<std::shared_ptr<DatumRecord>> datums;
  for (const ShiftGrid& grid : kShiftGrids) {
    auto datum = std::make_shared<GridDatumRecord>();
    datum->SetLatitudeFile(grid.fileStem + QString("_LAT.dgf"));
    datum->SetLongitudeFile(grid.fileStem + QString("_LON.dgf"));
    datum->SetEllipsoid(m_ellipsoids.at(Base(grid.base).ellipsoid));
    m_names.Name(*datum, grid.name, grid.code);
    datums.push_back(datum);
  }
  return datums;
}

}  // namespace geodata
