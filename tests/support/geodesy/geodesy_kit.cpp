/*
 * Gives tests reference values from PROJ, distances between positions, and grid files made from a
 * function. ProjReference owns one PROJ operation, which its methods evaluate; angles go in as
 * radians.
 */
#include "support/geodesy/geodesy_kit.h"

#include <proj.h>

#include <cmath>

#include <QRegularExpression>

#include "platform/files/home.h"

namespace test {

ProjReference::ProjReference(const std::string& definition)
    : m_operation(proj_create(nullptr, definition.c_str()), proj_destroy) {
  EXPECT_TRUE(m_operation) << definition;
}

// Reduces a coordinate system to its bare projection: without `+type=crs` PROJ creates an
// operation that can be run, and without units it gives metres.
ProjReference ProjReference::ProjectionOf(int epsgCode) {
  const ProjReference system("EPSG:" + std::to_string(epsgCode));
  QString definition = proj_as_proj_string(nullptr, system.m_operation.get(), PJ_PROJ_4, nullptr);
  static const QRegularExpression kBesideProjection(R"(\+(type|units|to_meter|towgs84|nadgrids)=\S+)");
  // Keeps the east-west value first, where Project expects it.
  definition.remove(kBesideProjection).replace("+axis=swu", "+axis=wsu");
  // Naming only the ellipsoid leaves out any datum shift.
  definition.replace("+datum=NAD27", "+ellps=clrk66").replace("+datum=NAD83", "+ellps=GRS80");
  return ProjReference(definition.toStdString());
}

// HUGE_VAL as the time tells PROJ that none is given.
geodesy::Vector3 ProjReference::Forward(const geodesy::Vector3& input) const {
  const PJ_XYZ output = proj_trans(m_operation.get(), PJ_FWD, proj_coord(input.x, input.y, input.z, HUGE_VAL)).xyz;
  return {output.x, output.y, output.z};
}

geodesy::GridPoint ProjReference::Project(const geodesy::LatLon& place) const {
  const geodesy::Vector3 point = Forward({place.longitude, place.latitude, 0});
  return {point.y, point.x};
}

double ProjReference::ParallelScale(const geodesy::LatLon& place) const {
  return proj_factors(m_operation.get(), proj_coord(place.longitude, place.latitude, 0, 0)).parallel_scale;
}

double ProjReference::Convergence(const geodesy::LatLon& place) const {
  return proj_factors(m_operation.get(), proj_coord(place.longitude, place.latitude, 0, 0)).meridian_convergence;
}

// Treats the area as flat, so it suits small distances. The remainder takes the short way across
// the date line: 179.9° and -179.9° are 0.2° apart, not 359.8°.
double Apart(const geodesy::LatLon& first, const geodesy::LatLon& second) {
  const double east = std::remainder(first.longitude - second.longitude, geodesy::kTwoPi) * std::cos(first.latitude);
  return geodesy::kWgs84.a * std::hypot(first.latitude - second.latitude, east);
}

double Apart(const geodesy::GridPoint& first, const geodesy::GridPoint& second) {
  return std::hypot(first.northing - second.northing, first.easting - second.easting);
}

geodesy::Bytes MakeGrid(geodesy::GridHeader header, const std::function<double(double, double)>& valueAt) {
  // Both edges carry nodes, hence the added one: from 40 to 41 at 0.25 there are 5 rows. Rounding
  // absorbs a quotient such as 3.9999.
  header.rows = static_cast<int>(std::lround((header.north - header.south) / header.rowSpacing)) + 1;
  header.columns = static_cast<int>(std::lround((header.east - header.west) / header.columnSpacing)) + 1;
  std::vector<float> values;
  // Values run west to east within a row, and rows from south to north.
  for (int row = 0; row < header.rows; ++row) {
    for (int column = 0; column < header.columns; ++column) {
      const double value = valueAt(header.south + row * header.rowSpacing, header.west + column * header.columnSpacing);
      values.push_back(static_cast<float>(value));
    }
  }
  return geodesy::MakeGridImage(header, values);
}

QByteArray ToByteArray(const geodesy::Bytes& bytes) {
  return QByteArrayView(bytes).toByteArray();
}

// Does not look whether the file exists.
std::optional<std::filesystem::path> LocateInHome(const std::string& name) {
  return platform::HomePath(QString::fromStdString(name)).toStdString();
}

}  // namespace test
