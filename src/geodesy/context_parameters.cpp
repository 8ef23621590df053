// The parameters of a context's methods, by index.
#include "geodesy/context.h"

namespace geodesy {
namespace {

using Parameters = std::vector<MethodParameter>;

// The other overloads end here or in emplace_back, so the order of calls is the order of the
// indexes that callers ask for. Adding an entry in the middle moves every later index.
void Append(Parameters& list, std::initializer_list<MethodParameter> values) {
  list.insert(list.end(), values);
}

// The first value is spelled out as a MethodParameter so that the braces can only mean a list of
// parameters; three bare doubles could also be read as a Vector3.
void Append(Parameters& list, const Vector3& vector) {
  Append(list, {MethodParameter(vector.x), vector.y, vector.z});
}

void Append(Parameters& list, const SevenParameters& helmert) {
  Append(list, helmert.translation);
  Append(list, helmert.rotation);
  list.emplace_back(helmert.scale);
}

/// The count, the coefficients, the powers of U and those of V.
void Append(Parameters& list, const std::vector<Term>& terms) {
  // A polynomial takes four entries however many terms it has, because each vector goes in as a
  // single parameter.
  std::vector<double> coefficients;
  std::vector<int> uPowers;
  std::vector<int> vPowers;
  for (const Term& term : terms) {
    coefficients.push_back(term.coefficient);
    uPowers.push_back(term.uPower);
    vPowers.push_back(term.vPower);
  }
  Append(list, {static_cast<int>(terms.size()), coefficients, uPowers, vPowers});
}

// 1 when the reference carries no image of the grid and 0 when it does.
int StorageMode(const GridReference& grid) {
  return grid.image.empty() ? 1 : 0;
}

}  // namespace

// The mode is taken from the first grid alone. The two headers follow only if the pair opens;
// otherwise the list stops after three entries and no error is reported.
void tCsibContext::AppendGridPair(const GridReference& first, const GridReference& second, Parameters& list) const {
  Append(list, {StorageMode(first), first.fileName, second.fileName});
  if (const auto grids = GridPair::Open(first, second, m_locate)) {
    Append(list, {grids->first->Header(), grids->second->Header()});
  }
}

Parameters tCsibContext::ListDatumParameters() const {
  const DatumParameters& datum = m_definition.datum;
  Parameters list;
  if (datum.method == DatumMethod::Molodensky) Append(list, datum.helmert.translation);
  if (datum.method == DatumMethod::SevenParameter) Append(list, datum.helmert);
  if (datum.method == DatumMethod::Grid) AppendGridPair(datum.latitudeGrid, datum.longitudeGrid, list);
  if (datum.method == DatumMethod::MultipleRegression) {
    const RegressionPolynomials& set = *datum.regression;
    // This gives 17 entries: the scale and origin at 0 to 2, latitude at 3 to 6, longitude at 7 to
    // 10, height at 11 to 14, then the flag and the file name. The polynomials come from the
    // definition, which must hold them by now.
    list = {set.scale, set.originLatitudeDegrees, set.originLongitudeDegrees};
    for (const auto* terms : {&set.latitudeSeconds, &set.longitudeSeconds, &set.heightMetres}) Append(list, *terms);
    Append(list, {int{m_definition.gridsByReference}, datum.fileName});
  }
  return list;
}

Parameters tCsibContext::ListProjectionParameters() const {
  if (!m_projection) return {};
  const ProjectionParameters& projection = m_definition.projection;
  const auto& [origin, falseOrigin, scaleFactor] = projection.head;
  const auto [first, second] = projection.parallels.value_or(StandardParallels{});
  const CentralLine& line = projection.centralLine;

  Parameters list{origin.latitude, origin.longitude, falseOrigin.northing, falseOrigin.easting};
  // Albers has no scale factor here, so its own entries start at index 4 and those of the other
  // kinds at 5.
  if (projection.kind != ProjectionKind::Albers) list.emplace_back(scaleFactor);
  switch (projection.kind) {
    case ProjectionKind::Albers:
      Append(list, {MethodParameter(first), second});
      break;
    case ProjectionKind::Lambert:
      // Both parallels are listed even when the count is 1, which keeps them at indexes 6 and 7.
      Append(list, {MethodParameter(projection.parallels ? 2 : 1), first, second});
      break;
    case ProjectionKind::ObliqueMercator:
      Append(list, {static_cast<int>(line.given), int{line.rectified}, int{line.originAtCentre}, line.azimuth,
                    line.firstPoint.latitude, line.firstPoint.longitude, line.secondPoint.latitude,
                    line.secondPoint.longitude});
      break;
    case ProjectionKind::Plane:
      // The Vector3 only carries three numbers to the overload that appends them in this order.
      Append(list, Vector3{projection.plane.rotation, projection.plane.originHeight, projection.plane.originElevation});
      break;
    case ProjectionKind::PolarStereographic:
      list.emplace_back(origin.latitude < 0 ? 1 : 0);
      break;
    case ProjectionKind::DirectCalibration:
      Append(list, projection.calibration.origin);
      Append(list, projection.calibration.helmert);
      break;
    case ProjectionKind::UnitedKingdom:
      AppendGridPair(projection.northShiftGrid, projection.eastShiftGrid, list);
      break;
    case ProjectionKind::Denmark:
      list.emplace_back(static_cast<int>(projection.danishRegion));
      break;
    default:
      break;
  }
  return list;
}

Parameters tCsibContext::ListGeoidParameters() const {
  const GeoidParameters& geoid = m_definition.geoid;
  const auto& [origin, tilt] = geoid.calibration;
  switch (geoid.method) {
    case GeoidMethod::Grid:
      return {StorageMode(geoid.grid), geoid.grid.fileName};
    case GeoidMethod::SiteCalibrated:
      // Of the tilt, only the vertical translation, the rotations about x and y and the scale are
      // listed.
      return {origin.x, origin.y, origin.z, tilt.translation.z, tilt.rotation.x, tilt.rotation.y, tilt.scale};
    case GeoidMethod::Constant:
      return {geoid.separation};
    default:
      return {};
  }
}

}  // namespace geodesy
