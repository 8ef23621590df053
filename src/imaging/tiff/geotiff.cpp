/*
 * Files the value of a GeoTIFF key under a fixed position, found by searching a small table of key
 * ids. A key without a row in the table changes nothing.
 */
#include "imaging/tiff/geotiff.h"

namespace imaging {
namespace {

struct KeyPosition {
  std::uint16_t keyId;
  GeoTIFFInfo::Position position;
};

constexpr KeyPosition kKeyPositions[] = {
    {1024, GeoTIFFInfo::ModelType},         {1025, GeoTIFFInfo::RasterType},
    {3072, GeoTIFFInfo::ProjectedCSType},   {2048, GeoTIFFInfo::GeographicType},
    {3076, GeoTIFFInfo::ProjLinearUnits},   {2056, GeoTIFFInfo::GeogEllipsoid},
    {2051, GeoTIFFInfo::GeogPrimeMeridian}, {3074, GeoTIFFInfo::Projection},
    {2050, GeoTIFFInfo::GeogGeodeticDatum}, {4096, GeoTIFFInfo::VerticalCSType},
    {3075, GeoTIFFInfo::ProjCoordTrans},
};

}  // namespace

void GeoTIFFInfo::Update(const GeoKey& key) {
  for (const auto& [keyId, position] : kKeyPositions) {
    if (keyId == key.m_keyId) {
      // A repeated key replaces the earlier value. Key 3076 with value 9001 leaves 9001 at
      // ProjLinearUnits.
      m_values[position] = key.m_valueOffset;
      m_set = true;
    }
  }
}

}  // namespace imaging
