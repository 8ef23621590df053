#pragma once

#include <array>
#include <cstdint>

#include "imaging/namespace.h"

namespace imaging {

/// One key of a GeoTIFF key directory.
struct GeoKey {
  std::uint16_t m_keyId = 0;
  std::uint16_t m_tagLocation = 0;
  std::uint16_t m_count = 0;
  std::uint16_t m_valueOffset = 0;
};

/// The values of the GeoTIFF keys that describe the image's coordinate system, kept as they stand in the file. The
/// georeference itself comes from the model tags alone.
class GeoTIFFInfo {
 public:
  enum Position {
    ModelType,
    RasterType,
    ProjectedCSType,
    GeographicType,
    ProjLinearUnits,
    Unused,
    GeogEllipsoid,
    GeogPrimeMeridian,
    Projection,
    GeogGeodeticDatum,
    VerticalCSType,
    ProjCoordTrans,
    kPositions,
  };

  void Clear() { *this = {}; }
  /// Stores the key's value at its key's position and marks the information set; other keys are passed over.
  void Update(const GeoKey& key);
  bool IsSet() const { return m_set; }
  std::uint32_t Get(Position position) const { return m_values[position]; }

 private:
  std::array<std::uint32_t, kPositions> m_values{};
  bool m_set = false;
};

}  // namespace imaging
