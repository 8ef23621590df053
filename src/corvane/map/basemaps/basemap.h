#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/map/basemaps/basemap_record.h"
#include "geometry/affine.h"
#include "geometry/elements/element.h"
#include "geometry/rect.h"
#include "geometry/search_tree.h"

class QPainter;

namespace geometry {
class CGeomTransformer;
}

namespace corvane {

class CBasemap;
class CBasemapSet;
class PluginBinding;

/// Why a base map could not be loaded; the program shows `BasemapLoadErrorText` for it.
enum class BasemapStatus : int {
  Loaded = 0,  ///< also a load that the surveyor cancelled
  Failed = 1,
  CannotOpen = 3,
  NotUnderstood = 7,
  NoGeoreference = 8,
  UnsupportedImage = 9,
  NeedsProjection = 10,  ///< the file is in latitude and longitude, and the job has no coordinate system
  OtherDatum = 11,       ///< the file is in latitude and longitude on a datum that lies apart from WGS 84
  /// The file is in latitude and longitude from a prime meridian other than Greenwich, or with axes in units of their
  /// own.
  OtherMeridianOrUnits = 12,
  /// The image's GeoTIFF keys place it in latitude and longitude, or in a unit that is not read.
  ImageNotOnAGrid = 13,
  /// Decoding the image would need more memory than any base map may take.
  ImageTooLarge = 14,
  /// The file is in latitude and longitude, and the job's coordinate system can place none of its features.
  NonePlaced = 15,
};

/// The message for a status, naming the file.
[[nodiscard]] QString BasemapLoadErrorText(BasemapStatus status, const QString& fileName);
/// What to tell of the features that a loaded base map left off the map, as its coordinate system could not place
/// them; empty when it placed them all.
[[nodiscard]] QString BasemapUnplacedText(const CBasemap& basemap, const QString& fileName);

/// Turns longitude and latitude, in degrees, into the job's grid; none when the point cannot be converted.
using GeodeticToGrid = std::function<std::optional<geometry::CPoint2D>(const geometry::CPoint2D& longitudeLatitude)>;

/// The elements of a vector base map that carry one layer name, and whether they are shown and may be picked.
class CBasemapLayer {
 public:
  [[nodiscard]] const QString& GetName() const { return m_name; }
  [[nodiscard]] bool IsVisible() const { return m_visible; }
  /// Picking needs the layer shown as well.
  [[nodiscard]] bool IsSelectable() const { return m_visible && m_selectable; }
  /// Shows or hides its elements. Hiding also stops them from being picked.
  void SetVisible(bool on);
  /// Making the layer selectable also shows it.
  void SetSelectable(bool on);

  /// Polylines, multipoints and arcs.
  [[nodiscard]] int GetLineCount() const { return m_lineCount; }
  /// Points, those inside blocks included.
  [[nodiscard]] int GetPointCount() const { return m_pointCount; }

 private:
  friend class CBasemap;
  CBasemapLayer(CBasemap& basemap, QString name) : m_basemap(&basemap), m_name(std::move(name)) {}
  void Count(const geometry::CCADElement& element);

  CBasemap* m_basemap;
  QString m_name;
  bool m_visible = true;
  bool m_selectable = true;
  int m_lineCount = 0;
  int m_pointCount = 0;
  std::vector<int> m_elements;
};

/// One loaded base map: a vector drawing whose elements it holds, or an image that its plug-in keeps open. Changed on
/// the user-interface thread only, and each change first stops the set's drawing, which reads it.
class CBasemap {
 public:
  CBasemap(const CBasemap&) = delete;
  CBasemap& operator=(const CBasemap&) = delete;
  ~CBasemap();

  [[nodiscard]] std::int32_t GetId() const { return m_id; }
  [[nodiscard]] const QString& GetFilePath() const { return m_path; }
  /// Read through the raster plug-in, which keeps the image open.
  [[nodiscard]] bool IsRaster() const;
  /// The file gave longitude and latitude, which were turned into grid coordinates.
  [[nodiscard]] bool IsGeodetic() const { return m_geodetic; }

  [[nodiscard]] bool IsVisible() const { return m_visible; }
  void SetVisible(bool on);

  /// Metres per file unit, multiplied into every element by `ApplyScale`.
  [[nodiscard]] double GetScale() const { return m_scale; }
  void SetScale(double metresPerUnit) { m_scale = metresPerUnit; }
  /// Nothing when the scale is within 1e-9 of 1, and nothing for geodetic elements, which are in grid metres.
  void ApplyScale();

  [[nodiscard]] const BasemapDisplaySettings& GetDisplaySettings() const { return m_style; }
  /// A drawing exchange file keeps its own colours, so it takes only the point symbol.
  void SetDisplaySettings(const BasemapDisplaySettings& settings);
  /// Restyles every element.
  void ApplyDisplaySettings();

  /// Places the base map's coordinates on the job's grid. A transformation that is not set places nothing.
  void SetTransformation(const geometry::CAffine& placement);
  [[nodiscard]] const geometry::CAffine& GetTransformation() const { return m_placement; }
  /// Grid to base-map coordinates, and back; unchanged while no placement is set.
  [[nodiscard]] geometry::CPoint2D ToBasemap(const geometry::CPoint2D& grid) const;
  [[nodiscard]] geometry::CPoint2D ToGround(const geometry::CPoint2D& own) const;

  [[nodiscard]] bool HasElements() const { return GetElementCount() > 0; }
  /// How many features of a file in longitude and latitude the job's coordinate system could not place, and which the
  /// last loading left off the map.
  [[nodiscard]] int GetUnplacedCount() const { return m_unplaced; }
  [[nodiscard]] int GetElementCount() const { return static_cast<int>(m_elements.size()); }
  /// Null for an index out of range.
  [[nodiscard]] const geometry::CCADElement* GetElement(int index) const;

  [[nodiscard]] bool HasLayers() const { return !m_layers.empty(); }
  [[nodiscard]] CBasemapLayer* FindLayer(const QString& name);
  /// By name, in the order of names.
  [[nodiscard]] std::map<QString, CBasemapLayer>& Layers() { return m_layers; }
  [[nodiscard]] const std::map<QString, CBasemapLayer>& Layers() const { return m_layers; }

  /// In grid coordinates, through the placement. False for an empty base map and an image without a georeference.
  [[nodiscard]] bool GetExtents(geometry::CRect2D& extents) const;
  /// Files the visible elements anew, after layers were shown or hidden.
  void RebuildIndex();
  /// The visible elements whose extents meet the grid rectangle, by index.
  [[nodiscard]] bool FindElementsInRect(const geometry::CRect2D& grid, std::vector<int>& indices) const;
  /// Whether the element is a block with one of its points inside the grid rectangle.
  [[nodiscard]] bool BlockTouchesRect(int index, const geometry::CRect2D& grid) const;
  /// Whether the element is one of its own, or a point of one of its blocks.
  [[nodiscard]] bool Holds(const geometry::CCADElement& element) const;
  /// Draws one of its elements, through its placement, on a painter whose view is of the grid: highlighted, or plain.
  /// False when it does not hold the element.
  bool DrawElementHighlighted(QPainter& painter, const geometry::CGeomTransformer& view,
                              const geometry::CCADElement& element, bool highlighted) const;

 private:
  friend class CBasemapSet;
  friend class CBasemapLayer;
  using Progress = std::function<bool(int percent)>;

  CBasemap(CBasemapSet& set, std::int32_t id, QString path, double scale);
  [[nodiscard]] BasemapStatus Load(const Progress& progress, const GeodeticToGrid& toGrid);
  [[nodiscard]] BasemapStatus LoadVector(PluginBinding& plugin, const Progress& progress, const GeodeticToGrid& toGrid);
  void Add(std::unique_ptr<geometry::CCADElement> element, const GeodeticToGrid& toGrid);
  void Clear();
  void BeforeChange() const;

  /// Draws on the set's drawing thread. False when it was stopped.
  bool Draw(QPainter& painter, const geometry::CGeomTransformer& view, const std::function<bool()>& keepGoing) const;
  bool DrawVector(QPainter& painter, const geometry::CGeomTransformer& view,
                  const std::function<bool()>& keepGoing) const;
  bool DrawRaster(QPainter& painter, const geometry::CGeomTransformer& view) const;
  /// The grid view turned into one of the base map's own coordinates, for the painter's viewport.
  [[nodiscard]] geometry::CGeomTransformer PlacedView(const QPainter& painter,
                                                      const geometry::CGeomTransformer& view) const;
  [[nodiscard]] std::optional<geometry::CRect2D> ImageExtents() const;

  CBasemapSet& m_set;
  const std::int32_t m_id;
  QString m_path;
  bool m_visible = true;
  bool m_geodetic = false;
  int m_unplaced = 0;
  double m_scale;
  BasemapDisplaySettings m_style;
  geometry::CAffine m_placement;
  std::vector<std::unique_ptr<geometry::CCADElement>> m_elements;
  std::map<QString, CBasemapLayer> m_layers;
  mutable geometry::CSearchTree m_index;
  std::unique_ptr<PluginBinding> m_vector;  // kept while its elements live
  std::unique_ptr<PluginBinding> m_raster;  // keeps the image open
};

}  // namespace corvane
