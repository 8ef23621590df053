/*
 * Loads a background map through a plug-in, either as vector elements held in memory or as an
 * image whose file stays open, and draws, searches and restyles it. Load tries the vector binding
 * first; elements then pass through Add, which converts or scales them and files them under their
 * layer, and RebuildIndex makes them findable. Coordinates are kept in the map's own system, and
 * the optional placement is applied on the way in and out. Drawing runs on another thread, so code
 * that changes the map's state first calls BeforeChange, which cancels the drawing and waits for
 * it.
 */
#include "corvane/map/basemaps/basemap.h"

#include <cmath>

#include <QPainter>

#include "corvane/map/basemaps/basemap_plugins.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "framework/text/resource_strings.h"
#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "geometry/view_transformer.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using geometry::CAD_TYPE;
using geometry::CCADElement;
using geometry::CPoint2D;
using geometry::CRect2D;

// A scale this close to 1 counts as no scaling, so coordinates are not multiplied needlessly.
constexpr double kScaleTolerance = 1e-9;
constexpr int kElementsBetweenChecks = 100;
constexpr int kProgressEvery = 100;
constexpr int kSmallestImagePixels = 2;
constexpr int kImageMarkHalfSize = 1;

struct StatusText {
  BasemapStatus status;
  TextId text;
};
// A status without an entry here, such as CannotOpen or Failed, gets the general kCannotLoad text.
constexpr StatusText kStatusTexts[] = {
    {BasemapStatus::NotUnderstood, TextId{2697}},    {BasemapStatus::NoGeoreference, TextId{7213}},
    {BasemapStatus::UnsupportedImage, TextId{4930}}, {BasemapStatus::NeedsProjection, TextId{7818}},
    {BasemapStatus::OtherDatum, TextId{9931}},       {BasemapStatus::OtherMeridianOrUnits, TextId{9932}},
    {BasemapStatus::ImageNotOnAGrid, TextId{9933}},  {BasemapStatus::ImageTooLarge, TextId{9934}},
    {BasemapStatus::NonePlaced, TextId{9856}}};
constexpr TextId kCannotLoad{4202};
constexpr TextId kUnplacedFeatures{9853};

// Translates the error of a failed vector open. Loaded can come out even then; LoadVector turns it
// into Failed, so that a failed open is never reported as success.
BasemapStatus VectorStatus(int error) {
  switch (error) {
    case 1:
    case 7:
      return BasemapStatus::CannotOpen;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      return BasemapStatus::Loaded;
    case 8:
      return BasemapStatus::NotUnderstood;
    case 9:
      return BasemapStatus::OtherDatum;
    case 10:
      return BasemapStatus::OtherMeridianOrUnits;
    default:
      return BasemapStatus::Failed;
  }
}

BasemapStatus RasterStatus(int error) {
  switch (error) {
    case 0:
      return BasemapStatus::Loaded;
    case 2:
      return BasemapStatus::CannotOpen;
    case 3:
      return BasemapStatus::NoGeoreference;
    case 4:
      return BasemapStatus::UnsupportedImage;
    case 5:
      return BasemapStatus::ImageNotOnAGrid;
    case 6:
      return BasemapStatus::ImageTooLarge;
    default:
      return BasemapStatus::Failed;
  }
}

/// How far, in pixels, a georeference may move a corner of the image off the north-up rectangle that it is drawn as.
constexpr double kNegligibleTurn = 0.5;

/// Whether the image's georeference keeps its columns running east and its rows south, turning no corner more than
/// half a pixel.
bool LiesNorthUp(const PluginBinding& raster) {
  // The top left, top right and bottom left corners are enough: they give the size and the drift
  // along each edge. With 1000 rows over a height of 500, a pixel is 0.5 high, so the top right
  // corner may lie at most 0.25 above or below the top left one. A mirrored image gives a negative
  // width or height and is refused.
  const imaging::FFFunctions& ff = raster.FF();
  const imaging::FFHandle file = raster.File();
  const double columns = ff.getNumColumns(file);
  const double rows = ff.getNumRows(file);
  double west = 0, north = 0, east = 0, northEast = 0, southWest = 0, south = 0;
  if (columns <= 0 || rows <= 0 || !ff.imageToMap(file, 0, 0, &west, &north) ||
      !ff.imageToMap(file, columns, 0, &east, &northEast) || !ff.imageToMap(file, 0, rows, &southWest, &south)) {
    return false;
  }
  const double width = east - west;
  const double height = north - south;
  return width > 0 && height > 0 && std::abs(northEast - north) <= kNegligibleTurn * height / rows &&
         std::abs(southWest - west) <= kNegligibleTurn * width / columns;
}

bool IsLine(CAD_TYPE type) {
  return type == CAD_TYPE::CAD_POLYLINE || type == CAD_TYPE::CAD_MULTIPOINT || type == CAD_TYPE::CAD_ARC;
}

/// Points and polylines are turned from longitude and latitude into the grid, vertex by vertex.
bool ConvertToGrid(CCADElement& element, const GeodeticToGrid& toGrid) {
  // The height is kept; only the plan position is converted. False means that a position has no
  // place in the grid. A polyline may by then be partly converted, so the caller has to discard
  // the element, as Add does.
  if (auto* point = dynamic_cast<geometry::CCADPoint*>(&element)) {
    const std::optional<CPoint2D> grid = toGrid(point->m_Point);
    if (!grid) return false;
    point->m_Point = geometry::CPoint3D(*grid, point->m_Point.z());
    return true;
  }
  auto* polyline =
      element.GetType() == CAD_TYPE::CAD_POLYLINE ? dynamic_cast<geometry::CCADPolyline*>(&element) : nullptr;
  if (!polyline) return true;
  geometry::CPolyline& vertices = polyline->m_Polyline;
  for (int i = 0; i < vertices.GetNumPoints(); ++i) {
    const geometry::CPoint3D vertex = vertices.GetPoint(i);
    const std::optional<CPoint2D> grid = toGrid(vertex);
    if (!grid) return false;
    (void)vertices.SetPointAt(i, {*grid, vertex.z()});
  }
  return true;
}

// A block passes the style on to its elements, nested blocks included, and takes none itself. With
// keepColours the colours, fill and line width stay as the file gave them, but the symbol or hatch
// is still replaced.
void Restyle(CCADElement& element, const BasemapDisplaySettings& style, bool keepColours) {
  if (auto* block = dynamic_cast<geometry::CCADBlock*>(&element)) {
    for (int i = 0; i < block->GetNumElements(); ++i) Restyle(*block->GetElement(i), style, keepColours);
    return;
  }
  if (!keepColours) {
    element.SetFgColor(style.lineColor);
    element.SetBgColor(style.fillColor);
    element.SetTransparent(!style.filled);
    element.SetLineWidth(style.lineWidth);
  }
  element.SetHatchIndex(element.GetType() == CAD_TYPE::CAD_POINT ? style.pointSymbol : style.hatchIndex);
}

}  // namespace

QString BasemapUnplacedText(const CBasemap& basemap, const QString& fileName) {
  // The total is the unplaced plus the loaded elements: 3 unplaced beside 97 loaded reads as 3 of
  // 100. Elements that Add drops for having no extents are in neither number.
  if (basemap.GetUnplacedCount() == 0) return {};
  return platform::Format(framework::LoadResourceString(kUnplacedFeatures), basemap.GetUnplacedCount(),
                          basemap.GetUnplacedCount() + basemap.GetElementCount(), fileName);
}

QString BasemapLoadErrorText(BasemapStatus status, const QString& fileName) {
  TextId text = kCannotLoad;
  for (const StatusText& entry : kStatusTexts) {
    if (entry.status == status) text = entry.text;
  }
  return platform::Format(framework::LoadResourceString(text), fileName);
}

// The drawing layers

void CBasemapLayer::SetVisible(bool on) {
  // Hiding a layer also makes it unselectable, and showing it again does not bring that back. The
  // layer holds positions in the base map's element list, not the elements, so those positions
  // must stay valid as long as the layer does.
  m_basemap->BeforeChange();
  m_visible = on;
  if (!on) m_selectable = false;
  for (const int index : m_elements) m_basemap->m_elements[index]->SetVisible(on);
}

void CBasemapLayer::SetSelectable(bool on) {
  m_basemap->BeforeChange();
  m_selectable = on;
  // A selectable layer has to be visible, so selecting a hidden one shows it. SetVisible(true)
  // leaves m_selectable alone, which is why the flag can be set first.
  if (on && !m_visible) SetVisible(true);
}

void CBasemapLayer::Count(const CCADElement& element) {
  if (IsLine(element.GetType())) ++m_lineCount;
  if (element.GetType() == CAD_TYPE::CAD_POINT) ++m_pointCount;
  if (const auto* block = dynamic_cast<const geometry::CCADBlock*>(&element)) {
    // FindElement moves the position on past each hit, so the loop ends after the last point. Only
    // the points of a block are counted, not its lines.
    int at = 0;
    while (block->FindElement(at, CAD_TYPE::CAD_POINT)) ++m_pointCount;
  }
}

// The base map

CBasemap::CBasemap(CBasemapSet& set, std::int32_t id, QString path, double scale)
    : m_set(set), m_id(id), m_path(std::move(path)), m_scale(scale) {}

// Clearing here, rather than leaving it to member destruction, stops the drawing and releases the
// elements before their plug-in binding, whatever order the members are declared in.
CBasemap::~CBasemap() {
  Clear();
}

void CBasemap::BeforeChange() const {
  m_set.CancelDrawAndWait();
}

bool CBasemap::IsRaster() const {
  return m_raster && m_raster->IsOpen();
}

void CBasemap::SetVisible(bool on) {
  BeforeChange();
  m_visible = on;
}

void CBasemap::Clear() {
  // Drawing must have stopped before anything is released, since the drawing thread reads the
  // index, the elements and the open image. Path, scale, placement, style and visibility are kept,
  // so the map can be loaded again with them.
  BeforeChange();
  m_index.Clear();
  m_layers.clear();
  m_elements.clear();  // while the binding to the plug-in that made them holds
  m_vector.reset();
  m_raster.reset();
  m_geodetic = false;
  m_unplaced = 0;
}

BasemapStatus CBasemap::Load(const Progress& progress, const GeodeticToGrid& toGrid) {
  Clear();
  const std::optional<QString> module = BasemapPlugins::Get().FindModuleFor(m_path);
  if (!module) return BasemapStatus::Failed;
  // The raster use is tried only if the module offers no vector binding; a vector file that fails
  // to load is not retried as an image.
  if (std::unique_ptr<PluginBinding> vector = PluginBinding::Bind(*module, imaging::FFUse::Vector)) {
    const BasemapStatus status = LoadVector(*vector, progress, toGrid);
    if (status == BasemapStatus::Loaded && HasElements()) {
      // The binding is kept although the file is already closed, because the elements came from
      // this plug-in and must be destroyed while it is bound.
      m_vector = std::move(vector);
    } else {
      // Any elements left go now, while the local binding still holds. After a cancelled load the
      // status is Loaded with no elements, so Loaded alone does not prove that there is something
      // to show.
      Clear();
    }
    return status;
  }

  std::unique_ptr<PluginBinding> raster = PluginBinding::Bind(*module, imaging::FFUse::Raster);
  if (!raster) return BasemapStatus::Failed;
  int error = 0;
  if (!raster->Open(m_path, error))
    return RasterStatus(error) == BasemapStatus::Loaded ? BasemapStatus::Failed : RasterStatus(error);
  // The image is drawn north up, its columns running east and its rows south: one that its georeference turns or
  // mirrors would be drawn with every feature on it out of place.
  if (!LiesNorthUp(*raster)) {
    raster->Close();
    return BasemapStatus::NoGeoreference;
  }
  // Unlike a vector file, the image stays open: extents and drawing read from it each time.
  m_raster = std::move(raster);
  return BasemapStatus::Loaded;
}

BasemapStatus CBasemap::LoadVector(PluginBinding& plugin, const Progress& progress, const GeodeticToGrid& toGrid) {
  // Asked first without a file, so that a plug-in that always delivers latitude and longitude is
  // turned away before opening when there is no conversion to the grid.
  m_geodetic = plugin.FF().isGeodetic(imaging::kNoFile);
  if (m_geodetic && !toGrid) return BasemapStatus::NeedsProjection;
  int error = 0;
  if (!plugin.Open(m_path, error)) {
    const BasemapStatus status = VectorStatus(error);
    return status == BasemapStatus::Loaded ? BasemapStatus::Failed : status;
  }
  // A plug-in may learn only from the file, as from a shape file's projection file, that it is in latitude and
  // longitude.
  if (!m_geodetic && plugin.FF().isGeodetic(plugin.File())) {
    m_geodetic = true;
    if (!toGrid) {
      plugin.Close();
      return BasemapStatus::NeedsProjection;
    }
  }
  int read = 0;
  while (CCADElement* next = plugin.FF().readFeature(plugin.File(), false)) {
    // Each feature is owned from here on, so a progress marker or a rejected element is freed at
    // the end of the round.
    std::unique_ptr<CCADElement> element(next);
    if (element->GetType() != CAD_TYPE::CAD_PROGRESS) Add(std::move(element), m_geodetic ? toGrid : GeodeticToGrid());
    // Progress is reported after every 100 features read, markers included, and a false answer
    // cancels the load. A smaller file never reports.
    if (++read % kProgressEvery == 0 && progress && !progress(plugin.FF().getLoadProgress(plugin.File()))) {
      plugin.Close();
      Clear();
      return BasemapStatus::Loaded;  // cancelled: nothing loaded, and nothing to report
    }
  }
  plugin.Close();
  // Drawing and searching go through the index alone, so elements added without this step would
  // not appear.
  RebuildIndex();
  // A drawing of which nothing could be shown is no base map, and must not pass for one; nor is a sound file that lies
  // wholly where the job's coordinate system places nothing a damaged one.
  if (HasElements()) return BasemapStatus::Loaded;
  return m_unplaced > 0 ? BasemapStatus::NonePlaced : BasemapStatus::NotUnderstood;
}

void CBasemap::Add(std::unique_ptr<CCADElement> element, const GeodeticToGrid& toGrid) {
  // An element is converted or scaled, never both: converted positions are already in grid units.
  // One that cannot be converted is only counted, and that count later separates NonePlaced from
  // NotUnderstood.
  if (toGrid && !ConvertToGrid(*element, toGrid)) {
    ++m_unplaced;
    return;
  }
  if (!toGrid && std::abs(m_scale - 1) > kScaleTolerance) element->UnitConversion(m_scale);
  if (element->GetExtents().IsRectNull()) return;

  const QString& name = element->GetLayerName();
  auto layer = m_layers.find(name);
  if (layer == m_layers.end()) layer = m_layers.emplace(name, CBasemapLayer(*this, name)).first;
  layer->second.Count(*element);
  // The count before the push is the position the element is about to take, so this line must come
  // before the push_back. With 5 elements held, the new one is recorded as 5.
  layer->second.m_elements.push_back(GetElementCount());
  m_elements.push_back(std::move(element));
}

void CBasemap::ApplyScale() {
  // Elements converted from latitude and longitude are in grid units already and must not be
  // scaled.
  if (std::abs(m_scale - 1) <= kScaleTolerance || m_geodetic) return;
  BeforeChange();
  for (const auto& element : m_elements) element->UnitConversion(m_scale);
  RebuildIndex();
}

void CBasemap::SetDisplaySettings(const BasemapDisplaySettings& settings) {
  BeforeChange();
  // A DXF drawing keeps its own colours and lines, so only the point symbol is taken over. The
  // settings are merely stored here; ApplyDisplaySettings puts them on the elements.
  if (GetBasemapFileKind(m_path) == BasemapFileKind::Dxf) {
    m_style.pointSymbol = settings.pointSymbol;
  } else {
    m_style = settings;
  }
}

void CBasemap::ApplyDisplaySettings() {
  BeforeChange();
  const bool keepColours = GetBasemapFileKind(m_path) == BasemapFileKind::Dxf;
  for (const auto& element : m_elements) Restyle(*element, m_style, keepColours);
}

void CBasemap::SetTransformation(const geometry::CAffine& placement) {
  BeforeChange();
  m_placement = placement;
}

CPoint2D CBasemap::ToBasemap(const CPoint2D& grid) const {
  // Without a placement, or when it cannot be reversed for this point, the point comes back
  // unchanged. ToGround does the same in the other direction.
  return m_placement.IsSet() ? m_placement.ReverseTransform(grid).value_or(grid) : grid;
}

CPoint2D CBasemap::ToGround(const CPoint2D& own) const {
  return m_placement.IsSet() ? m_placement.ForwardTransform(own).value_or(own) : own;
}

const CCADElement* CBasemap::GetElement(int index) const {
  return index >= 0 && index < GetElementCount() ? m_elements[index].get() : nullptr;
}

CBasemapLayer* CBasemap::FindLayer(const QString& name) {
  const auto found = m_layers.find(name);
  return found == m_layers.end() ? nullptr : &found->second;
}

std::optional<CRect2D> CBasemap::ImageExtents() const {
  const imaging::FFFunctions& ff = m_raster->FF();
  const imaging::FFHandle file = m_raster->File();
  // Image positions are pixel corners: the image reaches the far corner of its last column and row.
  const double columns = ff.getNumColumns(file);
  const double rows = ff.getNumRows(file);
  double west = 0, north = 0, east = 0, northEast = 0, southWest = 0, south = 0;
  if (!ff.imageToMap(file, 0, 0, &west, &north) || !ff.imageToMap(file, columns, 0, &east, &northEast) ||
      !ff.imageToMap(file, 0, rows, &southWest, &south)) {
    return std::nullopt;
  }
  // The image is taken to lie north up.
  return CRect2D(west, east, south, north);
}

// In the placed coordinates when a placement is set. Hidden elements do not widen the result,
// while the base map's own visibility plays no part. False means there are no usable extents.
bool CBasemap::GetExtents(CRect2D& extents) const {
  extents.SetRectEmpty();
  if (IsRaster()) {
    const std::optional<CRect2D> image = ImageExtents();
    if (!image) return false;
    extents = *image;
  } else {
    if (!HasElements()) return false;
    for (const auto& element : m_elements) {
      if (element->IsVisible()) extents.UnionRect(extents, element->GetExtents());
    }
  }
  if (m_placement.IsSet()) extents = m_placement.ForwardTransform(extents).value_or(extents);
  return !extents.IsRectNull();
}

void CBasemap::RebuildIndex() {
  BeforeChange();
  m_index.Clear();
  // Entries are keyed by position in m_elements, which is what searches return. Hidden elements
  // are left out, so the index reflects the visibility at the time of the last rebuild.
  for (int i = 0; i < GetElementCount(); ++i) {
    if (m_elements[i]->IsVisible()) m_index.AddElement(i, m_elements[i]->GetExtents());
  }
  m_index.Rebuild();
  (void)m_index.GetDataExtents();
}

bool CBasemap::FindElementsInRect(const CRect2D& grid, std::vector<int>& indices) const {
  const CRect2D own = m_placement.IsSet() ? m_placement.ReverseTransform(grid).value_or(grid) : grid;
  std::vector<geometry::ElementId> found;
  {
    // The drawing thread queries the same index, so each search holds the set's mutex, and only
    // for the search itself. RebuildIndex does not take it; it relies on BeforeChange having
    // stopped the drawing.
    const std::scoped_lock lock(m_set.m_indexMutex);
    (void)m_index.Find(own, found);
  }
  // Hits are appended to what the caller already has, while the return value speaks of this search
  // alone.
  for (const geometry::ElementId id : found) indices.push_back(static_cast<int>(id));
  return !found.empty();
}

bool CBasemap::BlockTouchesRect(int index, const CRect2D& grid) const {
  // A position out of range gives a null element, which fails the cast just as an element that is
  // no block does. Only the block's points are tested, so a line crossing the rectangle does not
  // count.
  const auto* block = dynamic_cast<const geometry::CCADBlock*>(GetElement(index));
  if (!block) return false;
  const CRect2D own = m_placement.IsSet() ? m_placement.ReverseTransform(grid).value_or(grid) : grid;
  int at = 0;
  while (const auto* point = static_cast<const geometry::CCADPoint*>(block->FindElement(at, CAD_TYPE::CAD_POINT))) {
    if (own.PtInRect(point->m_Point)) return true;
  }
  return false;
}

// Drawing, on the set's drawing thread

geometry::CGeomTransformer CBasemap::PlacedView(const QPainter& painter, const geometry::CGeomTransformer& view) const {
  // Placed, the view maps the base map's own coordinates, so that its window and clipping are in them too.
  geometry::CGeomTransformer placed = view;
  if (m_placement.IsSet()) {
    geometry::CAffine combined = view.GetAffine();
    // QRect's right and bottom name the last pixel, not the edge after it: a viewport 800 wide
    // from 0 has right 799, hence the added 1. If the transformations cannot be combined, the view
    // is used without the placement.
    const QRect area = painter.viewport();
    if (combined.CombineWith(m_placement)) {
      (void)placed.SetTransformation(platform::CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1),
                                     combined);
    }
  }
  return placed;
}

bool CBasemap::Draw(QPainter& painter, const geometry::CGeomTransformer& view,
                    const std::function<bool()>& keepGoing) const {
  const geometry::CGeomTransformer placed = PlacedView(painter, view);
  // False means that keepGoing stopped the drawing. Only vector maps ask it; an image is drawn in
  // one go.
  return IsRaster() ? DrawRaster(painter, placed) : DrawVector(painter, placed, keepGoing);
}

bool CBasemap::Holds(const CCADElement& element) const {
  for (const auto& own : m_elements) {
    // Compares addresses, without looking into the element passed in, and also finds points inside
    // a block. The search is linear.
    if (own.get() == &element) return true;
    const auto* block = dynamic_cast<const geometry::CCADBlock*>(own.get());
    if (!block) continue;
    int at = 0;
    while (const CCADElement* point = block->FindElement(at, CAD_TYPE::CAD_POINT)) {
      if (point == &element) return true;
    }
  }
  return false;
}

bool CBasemap::DrawElementHighlighted(QPainter& painter, const geometry::CGeomTransformer& view,
                                      const CCADElement& element, bool highlighted) const {
  if (!Holds(element)) return false;
  element.Draw(PlacedView(painter, view), painter, highlighted);
  return true;
}

bool CBasemap::DrawVector(QPainter& painter, const geometry::CGeomTransformer& view,
                          const std::function<bool()>& keepGoing) const {
  // The view is in the base map's own coordinates.
  const CRect2D shown = view.GetClipRect();
  std::vector<geometry::ElementId> inView;
  {
    const std::scoped_lock lock(m_set.m_indexMutex);
    (void)m_index.Find(shown, inView);
  }
  std::sort(inView.begin(), inView.end());  // in the file's order, so that later elements lie on top
  for (std::size_t i = 0; i < inView.size(); ++i) {
    // Asked before elements 0, 100, 200 and so on, so a cancelled drawing can stop before its
    // first element.
    if (i % kElementsBetweenChecks == 0 && !keepGoing()) return false;
    const CCADElement& element = *m_elements[inView[i]];
    // Checked again because a layer may have been hidden since the index was built.
    if (element.IsVisible()) element.Draw(view, painter, false);
  }
  return true;
}

bool CBasemap::DrawRaster(QPainter& painter, const geometry::CGeomTransformer& view) const {
  const imaging::FFFunctions& ff = m_raster->FF();
  const imaging::FFHandle file = m_raster->File();
  const unsigned columns = ff.getNumColumns(file);
  const unsigned rows = ff.getNumRows(file);
  if (columns == 0 || rows == 0) return true;
  const auto toDevice = [&](double column, double row) -> std::optional<CPoint2D> {
    double east = 0, north = 0;
    if (!ff.imageToMap(file, column, row, &east, &north)) return std::nullopt;
    return view.WorldToDeviceExact({east, north});
  };
  // Image positions are pixel corners: the last column and row reach the far corner.
  const std::optional<CPoint2D> topLeft = toDevice(0, 0);
  const std::optional<CPoint2D> topRight = toDevice(columns, 0);
  const std::optional<CPoint2D> bottomRight = toDevice(columns, rows);
  if (!topLeft || !topRight || !bottomRight) return true;  // an image without a georeference is not drawn
  const CPoint2D origin = *topLeft;
  const CPoint2D right = *topRight;
  const CPoint2D far = *bottomRight;
  // Normalized so that width and height are positive, as the intersection with the viewport needs.
  const QRectF image = QRectF(QPointF(origin.x(), origin.y()), QPointF(far.x(), far.y())).normalized();
  const QRectF clipped = image.intersected(QRectF(painter.viewport()));
  if (clipped.isEmpty()) return true;

  // An image this small on screen is not read at all; a black square of 3 by 3 pixels around its
  // top left corner marks it.
  if (clipped.width() <= kSmallestImagePixels || clipped.height() <= kSmallestImagePixels) {
    const QPoint at(static_cast<int>(origin.x()), static_cast<int>(origin.y()));
    painter.fillRect(QRect(at - QPoint(kImageMarkHalfSize, kImageMarkHalfSize), QSize(3, 3)), Qt::black);
    return true;
  }
  // Image columns per device pixel: 4000 columns across 1000 pixels give 4.
  const double columnStep = columns / (right.x() - origin.x());
  const double rowStep = rows / (far.y() - origin.y());
  // Rounded up so that a partly covered last pixel is filled too.
  const auto width = static_cast<unsigned>(std::ceil(clipped.width()));
  const auto height = static_cast<unsigned>(std::ceil(clipped.height()));
  // An image cut off on the left starts at the next whole device pixel. With its left edge at
  // -100.5, the viewport at 0 and a step of 4, that is floor(100.5) + 1 = 101 pixels, or column
  // 404.
  const double firstColumn =
      clipped.left() > image.left() ? (std::floor(clipped.left() - image.left()) + 1) * std::abs(columnStep) : 0;
  const double firstRow =
      clipped.top() > image.top() ? (std::floor(clipped.top() - image.top()) + 1) * std::abs(rowStep) : 0;
  // Limited to what is left of the image, so that reading never runs past the last column: 800
  // pixels at a step of 4 ask for 3200 of the remaining 3596. Starting a pixel further in can
  // leave nothing, which the check below catches.
  const double sourceColumns = std::min(width * std::abs(columnStep), columns - firstColumn);
  const double sourceRows = std::min(height * std::abs(rowStep), rows - firstRow);
  if (sourceColumns <= 0 || sourceRows <= 0) return true;

  std::unique_ptr<imaging::FFBitmap> bitmap(ff.createDIB(file, &painter, height, width, true));
  if (!bitmap) return true;
  // The variant taking fractional positions is optional in a plug-in. Without it the source
  // rectangle is cut to whole pixels, so a first column of 404.7 becomes 404.
  if (ff.readRectToDIBDouble) {
    ff.readRectToDIBDouble(file, bitmap.get(), 0, 0, height, width, firstRow, firstColumn, sourceRows, sourceColumns,
                           std::abs(columnStep), std::abs(rowStep), nullptr);
  } else {
    ff.readRectToDIB(file, bitmap.get(), 0, 0, height, width, static_cast<unsigned>(firstRow),
                     static_cast<unsigned>(firstColumn), static_cast<unsigned>(sourceRows),
                     static_cast<unsigned>(sourceColumns), std::abs(columnStep), std::abs(rowStep), nullptr);
  }
  painter.drawImage(QPointF(clipped.left(), clipped.top()), *bitmap, QRectF(0, 0, width, height));
  return true;
}

}  // namespace corvane
