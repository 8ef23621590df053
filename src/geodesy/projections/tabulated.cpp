// Grids that take part of their definition, or all of it, from a file.
#include <cmath>
#include <locale>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"

namespace geodesy {
namespace {

/// A Transverse Mercator projection whose coordinates, with the false origin added, are then corrected.
class CorrectedTransverseMercator : public MapProjection {
 protected:
  CorrectedTransverseMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid, Status badLatitude)
      : MapProjection(parameters.head, ellipsoid, badLatitude),
        m_base(std::move(*MakeTransverseMercator(parameters, ellipsoid))) {}

  // Both take and return grid coordinates that include the false origin, and a failure of either
  // ends the conversion with its status.
  virtual Result<GridPoint> Correct(const GridPoint& projected) const = 0;
  virtual Result<GridPoint> Uncorrect(const GridPoint& corrected) const = 0;

 private:
  Result<GridPoint> Project(const LatLon& place) const override {
    const auto projected = m_base->Forward({place.latitude, place.longitude});
    if (!projected) return projected.GetStatus();
    // The false origin is added for Correct and taken off again, because Project returns
    // coordinates without it.
    const auto corrected = Correct(projected->Point() + m_head.falseOrigin);
    if (!corrected) return corrected;
    return *corrected - m_head.falseOrigin;
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const auto projected = Uncorrect(point + m_head.falseOrigin);
    if (!projected) return projected.GetStatus();
    const auto [northing, easting] = *projected - m_head.falseOrigin;
    const auto position = m_base->Inverse({northing, easting});
    if (!position) return position.GetStatus();
    return position->Place();
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    // The scale is that of the base projection; the stretch of the correction is not in it.
    return m_base->PointScaleFactor({place.latitude, place.longitude});
  }

  std::unique_ptr<Projection> m_base;
};

/// The Ordnance Survey's grid from satellite coordinates: the national projection on GRS 80, then two shift grids.
class UnitedKingdom : public CorrectedTransverseMercator {
 public:
  UnitedKingdom(const ProjectionParameters& parameters, const GridPair& shifts)
      : CorrectedTransverseMercator(parameters, kGrs80, Status::TransverseMercatorLatitude), m_shifts(shifts) {}

 private:
  static constexpr Ellipsoid kGrs80{6378137.0, 6356752.3141};

  Result<GridPoint> Correct(const GridPoint& projected) const override { return m_shifts.AddShift(projected); }
  Result<GridPoint> Uncorrect(const GridPoint& corrected) const override { return m_shifts.RemoveShift(corrected); }

  GridPair m_shifts;
};

/// Two polynomials that take one pair of coordinates to another.
struct PolynomialMap {
  // The northing is the origin of u and the easting that of v.
  GridPoint origin;
  std::vector<Term> first;
  std::vector<Term> second;

  /// The degree, the first polynomial by rows of v, the first origin, the second by rows of u, the second origin.
  bool Read(std::istream& numbers) {
    constexpr int kMaxDegree = 20;
    double given = 0;
    // The limit is tested before the number sizes the loops: at degree 20 each polynomial has 21 ·
    // 22 / 2 = 231 terms. A fraction is cut off.
    if (!(numbers >> given) || given < 0 || given > kMaxDegree) return false;
    const int degree = static_cast<int>(given);
    // Reads the terms whose powers add up to no more than the degree. For degree 2 by rows of v
    // they are 1, u, u², v, uv, v²; by rows of u they are 1, v, v², u, uv, u².
    const auto readRows = [&](std::vector<Term>& terms, bool rowsOfV) {
      terms.clear();
      for (int row = 0; row <= degree; ++row) {
        for (int power = 0; power + row <= degree; ++power) {
          // Reads straight into the new term. After a failed read the stream ignores the later
          // ones, so the single test at the end of Read covers them all.
          numbers >> terms.emplace_back(rowsOfV ? Term{0, power, row} : Term{0, row, power}).coefficient;
        }
      }
    };
    readRows(first, true);
    numbers >> origin.northing;
    readRows(second, false);
    numbers >> origin.easting;
    return !numbers.fail();
  }

  GridPoint Apply(const GridPoint& point) const {
    const auto [u, v] = point - origin;
    return {SumOfTerms(first, u, v), SumOfTerms(second, u, v)};
  }
};

/// Systems 34 and 45: UTM, then the polynomials of the region. Their coefficients are not ours to ship. They are read
/// from a text file that holds the forward and the reverse table of each region in turn; without it nothing converts.
class Denmark : public CorrectedTransverseMercator {
 public:
  // The region has to be in range already, as it becomes an index from 0. A missing file does not
  // stop the construction: m_hasTables stays false and the conversions report it.
  Denmark(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid, const FileLocator& locate)
      : CorrectedTransverseMercator(parameters, ellipsoid, Status::DanishLatitude),
        m_region(static_cast<std::size_t>(parameters.danishRegion) - 1) {
    const auto path = locate(kTablesFile);
    if (!path) return;
    std::ifstream numbers(*path);
    // The decimal sign is then a point, whatever the global locale says.
    numbers.imbue(std::locale::classic());
    m_hasTables = true;
    // The file is read in sequence, so the tables of the regions before the wanted one are read
    // and overwritten. For m_region 2 six tables are read and the last two stay. A file that
    // cannot be opened fails at the first number.
    for (std::size_t region = 0; region <= m_region && m_hasTables; ++region) {
      m_hasTables = m_forward.Read(numbers) && m_reverse.Read(numbers);
    }
  }

 private:
  struct Box {
    GridPoint low;
    GridPoint high;

    bool Holds(const GridPoint& point) const {
      return point.northing > low.northing && point.northing < high.northing && point.easting > low.easting &&
             point.easting < high.easting;
    }
  };

  static constexpr char kTablesFile[] = "Denmark.dat";
  static constexpr double kRoundTripToleranceMetres = 0.06;
  // Picked by m_region, northing first: these bound the projected coordinates, the next set the
  // regional ones before mirroring.
  static constexpr Box kProjectedBoxes[] = {{{5900000, 300000}, {6500000, 900000}},
                                            {{5900000, 400000}, {6400000, 1000000}},
                                            {{6000000, 400000}, {6200000, 600000}}};
  static constexpr Box kRegionalBoxes[] = {{{-100000, -100000}, {500000, 500000}},
                                           {{-100000, -100000}, {400000, 400000}},
                                           {{-50000, -50000}, {150000, 150000}}};

  // Applies one table and checks the result with the opposite one, since polynomials can stray far
  // from the places they were fitted to. The presence of the tables is tested first: without them
  // the maps have no terms.
  Result<GridPoint> Checked(const GridPoint& point, const Box& box, const PolynomialMap& there,
                            const PolynomialMap& back) const {
    if (!m_hasTables) return Status::DanishTablesMissing;
    if (!box.Holds(point)) return Status::OutsideDanishRegion;
    const GridPoint result = there.Apply(point);
    const GridPoint miss = back.Apply(result) - point;
    // The axes are tested separately: misses of 0.05 m on both pass, although the distance is 0.07
    // m.
    if (std::max(std::abs(miss.northing), std::abs(miss.easting)) >= kRoundTripToleranceMetres) {
      return Status::DanishRoundTripFailed;
    }
    return result;
  }

  /// The regional x runs west, so it is mirrored about the false easting.
  GridPoint Mirrored(const GridPoint& point) const {
    // It is its own inverse, so both directions use it: with a false easting of 500,000, 200,000
    // becomes 800,000 and 800,000 becomes 200,000.
    return {point.northing, 2 * m_head.falseOrigin.easting - point.easting};
  }

  Result<GridPoint> Correct(const GridPoint& projected) const override {
    const auto regional = Checked(projected, kProjectedBoxes[m_region], m_forward, m_reverse);
    // The tables and boxes are in unmirrored coordinates, so the mirroring comes after the check
    // here and before it in Uncorrect.
    return regional ? Mirrored(*regional) : regional;
  }

  Result<GridPoint> Uncorrect(const GridPoint& corrected) const override {
    return Checked(Mirrored(corrected), kRegionalBoxes[m_region], m_reverse, m_forward);
  }

  std::size_t m_region;
  bool m_hasTables = false;
  PolynomialMap m_forward;
  PolynomialMap m_reverse;
};

/// Northings and eastings are tabulated by latitude and longitude, and the inverse is by Newton's method.
class GridProjection : public MapProjection {
 public:
  GridProjection(const ProjectionHead& head, const Ellipsoid& ellipsoid, const GridPair& tables)
      : MapProjection(head, ellipsoid, Status::GridProjectionNoConvergence), m_tables(tables) {
    const GridHeader& header = tables.first->Header();
    // The places here count longitudes eastward, so the middle of a west-positive table changes
    // sign.
    const double eastward = (header.coordinateFlags & GridHeader::kWestPositive) != 0 ? -1 : 1;
    m_middle = {ToRadians(header.south + header.north) / 2, eastward * ToRadians(header.west + header.east) / 2};
    m_reach = {ToRadians(header.north - header.south) / 2, ToRadians(header.east - header.west) / 2};
  }

 private:
  static constexpr int kMaxRounds = 30;
  // About 0.6 m on the ground, the step of the numerical slopes.
  static constexpr double kNudgeRadians = 1e-7;

  Result<GridPoint> Project(const LatLon& place) const override {
    return m_tables.Interpolate(place.latitude, place.longitude);
  }

  LatLon KeptInside(const LatLon& place) const {
    const auto within = [](double value, double middle, double reach) {
      return std::clamp(value, middle - reach, middle + reach);
    };
    return {within(place.latitude, m_middle.latitude, m_reach.latitude),
            within(place.longitude, m_middle.longitude, m_reach.longitude)};
  }

  /// Where to go from `place`, which maps to `reached`, to get to `point`. The slopes are taken towards the middle.
  Result<LatLon> NextEstimate(const LatLon& place, const GridPoint& reached, const GridPoint& point) const {
    // A nudge towards the middle keeps the probe within the tables even when the place lies on
    // their edge.
    const double latitudeNudge = std::copysign(kNudgeRadians, m_middle.latitude - place.latitude);
    const double longitudeNudge = std::copysign(kNudgeRadians, m_middle.longitude - place.longitude);
    const auto alongMeridian = Project({place.latitude + latitudeNudge, place.longitude});
    const auto alongParallel = Project({place.latitude, place.longitude + longitudeNudge});
    if (!alongMeridian || !alongParallel) return Status::OutsideGrid;

    const auto cross = [&reached](const GridPoint& first, const GridPoint& second) {
      return (first - reached).northing * (second - reached).easting -
             (first - reached).easting * (second - reached).northing;
    };
    // Cramer's rule for how many nudges lead to the point. If the nudges move the grid point by
    // (0.6, 0) and (0, 0.4) m and the target is (60, 20) m off, the area is 0.24 and the steps are
    // 24/0.24 = 100 and 12/0.24 = 50 nudges.
    const double area = cross(*alongMeridian, *alongParallel);
    return LatLon{place.latitude + latitudeNudge * cross(point, *alongParallel) / area,
                  place.longitude + longitudeNudge * cross(*alongMeridian, point) / area};
  }

  // Starts from the middle of the tables and returns the first estimate whose own projection lies
  // within the tolerance of the point, so a result has been tested through Project.
  Result<LatLon> Unproject(const GridPoint& point) const override {
    LatLon place = m_middle;
    bool leftTheTables = false;
    for (int round = 0; round < kMaxRounds; ++round) {
      const auto reached = Project(place);
      if (!reached) return reached.GetStatus();
      const GridPoint miss = *reached - point;
      if (std::hypot(miss.northing, miss.easting) < kLengthToleranceMetres) return place;
      const auto next = NextEstimate(place, *reached, point);
      if (!next) return next;
      // Held within the tables so that the next round can interpolate. The flag tells of the
      // latest step alone: a step that was cut short earlier is forgotten once an estimate falls
      // inside.
      place = KeptInside(*next);
      leftTheTables = place != *next;
    }
    // An iteration whose last step still pressed against the edge points to a target beyond the
    // tables; otherwise it failed inside them.
    return leftTheTables ? Status::OutsideGrid : Status::GridProjectionNoConvergence;
  }

  GridPair m_tables;
  LatLon m_middle;
  LatLon m_reach;
};

}  // namespace

NewProjection MakeUnitedKingdom(const ProjectionParameters& parameters, const FileLocator& locate) {
  // The shift grids are opened first, so a failure is reported here and no projection is made.
  const auto shifts = GridPair::Open(parameters.northShiftGrid, parameters.eastShiftGrid, locate);
  if (!shifts) return shifts.GetStatus();
  return MakeKind<UnitedKingdom>(parameters, *shifts);
}

NewProjection MakeDenmark(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid,
                          const FileLocator& locate) {
  // Tested ahead of the constructor, which subtracts 1 from the region and uses it as an index
  // into arrays of three boxes.
  if (parameters.danishRegion < DanishRegion::Jutland || parameters.danishRegion > DanishRegion::Bornholm) {
    return Status::ValueOutOfRange;
  }
  return MakeKind<Denmark>(parameters, ellipsoid, locate);
}

NewProjection MakeGridProjection(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid,
                                 const FileLocator& locate) {
  const auto tables = GridPair::OpenBehindHeader(parameters.combinedGridFile, kCombinedGridHeaderSize, locate);
  if (!tables) return tables.GetStatus();
  return MakeKind<GridProjection>(parameters.head, ellipsoid, *tables);
}

}  // namespace geodesy
