#pragma once

// What the map draws beside points and lines: base maps and surfaces.

#include <array>
#include <vector>

#include <QByteArray>
#include <QString>

#include "jobfile/record.h"

namespace jobfile {

enum class BasemapLayerFlag : std::uint16_t { Visible = 0x1, Selectable = 0x2 };
using BasemapLayerFlags = QFlags<BasemapLayerFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(BasemapLayerFlags)

struct CSurveyFileBasemapLayer {
  QString m_layerName;
  BasemapLayerFlags m_layerFlags;
};

enum class BasemapFlag : std::uint32_t {
  Visible = 0x01,
  Filled = 0x02,
  Oriented = 0x04,  ///< The placement matrix applies.

  // The unit of the map's coordinates takes two bits, both clear when it is not known. Compare under the mask.
  UnitMask = 0x18,
  Metres = 0x08,
  InternationalFeet = 0x10,
  UsSurveyFeet = 0x18,
};
using BasemapFlags = QFlags<BasemapFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(BasemapFlags)

struct CSurveyFileRecordBasemap final : TypedRecord<CSurveyFileRecordBasemap, RecordType::Basemap> {
  static constexpr std::int32_t kNoPointSymbol = -1;

  BasemapFlags m_BasemapFlags;
  std::int32_t m_SortOrder = 0;
  std::uint32_t m_LineColor = 0;  ///< 0x00BBGGRR.
  std::uint32_t m_FillColor = 0;
  std::int32_t m_PointSymbol = kNoPointSymbol;
  std::array<double, 9> m_Affine{};  ///< The placement matrix, row by row: the fields m_Affine0 to m_Affine8.
  CDbId m_FileRecord;                ///< The external-file record that names the map's file.
  std::vector<CSurveyFileBasemapLayer> m_layers;
};

enum class SurfaceSourceType : std::int32_t {
  None = 0,
  Layer = 1,  ///< Triangulated anew from the points of a layer; its triangles are never stored.
  Dxf = 2,
  SurfaceFile = 3,
  LandXml = 4,
};

struct CSurveyFileRecordDtm final : TypedRecord<CSurveyFileRecordDtm, RecordType::Dtm> {
  static constexpr int kTriangleSize = 76;

  QString m_SurfaceName;
  SurfaceSourceType m_SourceType = SurfaceSourceType::None;
  CDbId m_Layer;
  CDbId m_Boundary;
  DbIdList m_Breaklines;
  std::uint32_t m_TriangleCount = 0;
  double m_dNorthBoundary = kUnset;
  double m_dEastBoundary = kUnset;
  double m_dSouthBoundary = kUnset;
  double m_dWestBoundary = kUnset;
  /// kTriangleSize bytes a triangle, packed by the surface, which must check the size against m_TriangleCount.
  QByteArray m_Triangles;
};

}  // namespace jobfile
