/*
 * Helpers that take a record through a CSIB block into a transformer and on to converted
 * coordinates, so a test can chain these steps in one expression. The block, transformer and
 * conversion steps check their results with EXPECT, which records a failure but lets the test run
 * on with whatever output was left.
 */
#pragma once

#include "components/database/csib.h"
#include "components/geodetic/coordinate_transformer.h"
#include "support/geodesy/geodesy_kit.h"

namespace components {

template <class Class, class... Arguments>
std::shared_ptr<Class> Named(const QString& name, Arguments... arguments) {
  auto record = std::make_shared<Class>(arguments...);
  record->SetName(name);
  record->SetShortName(name);
  return record;
}

inline QByteArray BlockOf(const Record& record, const DatumRecord* datum = nullptr,
                          const GeoidRecord* geoid = nullptr) {
  QByteArray block;
  EXPECT_EQ(CSIB().CreateCsib(record, datum, geoid, block), ResultCode::Ok);
  return block;
}

inline std::shared_ptr<CoordinateTransformer> TransformerOf(const QByteArray& block) {
  auto transformer = std::make_shared<CoordinateTransformer>();
  EXPECT_EQ(transformer->SetCoordinateSystemBlock(block), BlockStatus::Accepted);
  return transformer;
}

inline Coordinates Convert(const CoordinateTransformer& transformer, CoordinateKind from, const Coordinates& input,
                           CoordinateKind to) {
  Coordinates output;
  EXPECT_EQ(transformer.ConvertCoordinates(from, input, to, output), ResultCode::Ok);
  return output;
}

// Grid coordinates carry northing in first and easting in second, which is also the order of
// GridPoint.
inline geodesy::GridPoint PointOf(const Coordinates& grid) {
  return {grid.first, grid.second};
}
inline geodesy::LatLon PlaceOf(const Coordinates& geodetic) {
  return {geodetic.first, geodetic.second};
}

}  // namespace components
