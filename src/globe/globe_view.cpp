/*
 * Implements the globe control around two caches, an image of palette indices and a palette.
 * Setters that affect either one mark it stale and ask the window to update, and OnDraw rebuilds
 * what is stale before the host draws over a copy in its Paint event. The graticule and the host's
 * lines share one path, DrawViewSegment, which measures, paints or plots into the image according
 * to the current mode. The projection changes only when the image is built, so drawing and
 * measuring use the view of the last build.
 */
#include "globe/globe_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "globe/curves.h"
#include "globe/globe_window.h"
#include "globe/outline_table.h"
#include "globe/ring_filler.h"
#include "platform/system/components.h"

namespace globe {
namespace {

constexpr double kMinimumZoom = 0.1;
constexpr double kZoomFill = 0.9;               // the share of the tighter dimension that a zoomed rectangle fills
constexpr std::uint32_t kDefaultExtent = 5080;  // HIMETRIC: 2 inches

// OLE colours keep red in the low byte, so 0xFF0000 is blue and 0x0000FF is red.
constexpr OleColor kDefaultWater = 0xFF0000;
constexpr OleColor kDefaultLand = 0x00FF00;
constexpr OleColor kDefaultGrid = 0xFFFFFF;
constexpr OleColor kDefaultNationalBorder = 0x0000FF;
constexpr OleColor kDefaultStateBorder = 0xFF00FF;

constexpr std::int32_t kFontId = -512;
constexpr std::int32_t kMouseIconId = -522;

constexpr auto kProgramId = "Morwick.Core.Globe";
constexpr auto kVersionedProgramId = "Morwick.Core.Globe.1";

// Shared by all controls, while each control belongs to the thread that created it; hence atomic.
std::atomic<int> liveObjects{0};
std::atomic<int> serverLocks{0};

VariantBool ToVariantBool(VariantBool value) {
  return value != 0 ? kTrue : kFalse;
}

std::int32_t ToFlag(std::int32_t value) {
  return value != 0 ? 1 : 0;
}

// Shared by the getters of the layer flags, which report through a pointer and so have to answer
// for a null one.
Result GetFlag(std::int32_t flag, std::int32_t* value) {
  if (value == nullptr) return Result::Pointer;
  *value = flag;
  return Result::Ok;
}

}  // namespace

GlobeView::GlobeView() {
  ++liveObjects;
  ApplyDefaults();
}

GlobeView::~GlobeView() {
  // The container may have deleted the window already; the QPointer is null then and the delete
  // does nothing.
  delete window_.data();
  --liveObjects;
}

// Gives the extent its first value, as its members have no initialisers. The layer flags, the font
// and the mouse icon aren't touched, nor are the two stale flags, which start out true in a new
// control.
void GlobeView::ApplyDefaults() {
  backColor_ = 0;
  backStyle_ = glbOpaque;
  drawWidth_ = 1;
  foreColor_ = 0;
  enabled_ = kTrue;
  tabStop_ = kTrue;
  borderVisible_ = kTrue;
  appearance_ = glb3D;
  mousePointer_ = glbDefault;
  centralLatitude_ = 0.0;
  centralLongitude_ = 0.0;
  zoom_ = 1.0;
  waterColor_ = kDefaultWater;
  landColor_ = kDefaultLand;
  gridColor_ = kDefaultGrid;
  nationalBorderColor_ = kDefaultNationalBorder;
  stateBorderColor_ = kDefaultStateBorder;
  alignment_ = glbLeftJustify;
  extentWidth_ = kDefaultExtent;
  extentHeight_ = kDefaultExtent;
}

// --- Properties ---

void GlobeView::NeedRebuild() {
  rebuildNeeded_ = true;
  RequestRepaint();
}

// The cached image stores indices, not colours, so a new colour costs a palette and leaves the
// pixels as they are.
void GlobeView::NeedPalette() {
  paletteNeeded_ = true;
  RequestRepaint();
}

// Only schedules a paint: several property changes in a row can end up in a single pass.
void GlobeView::RequestRepaint() {
  if (window_) window_->update();
}

Result GlobeView::SetBackColor(OleColor color) {
  backColor_ = color;
  NeedPalette();
  return Result::Ok;
}

// InPlaceActivate reads the style when it creates the window; transparent then means taking over
// the container's background colour.
Result GlobeView::SetBackStyle(std::int32_t style) {
  if (style != glbTransparent && style != glbOpaque) return Result::InvalidArgument;
  backStyle_ = style;
  return Result::Ok;
}

Result GlobeView::SetDrawWidth(std::int32_t width) {
  drawWidth_ = width;
  return Result::Ok;
}

Result GlobeView::SetForeColor(OleColor color) {
  foreColor_ = color;
  return Result::Ok;
}

Result GlobeView::SetEnabled(VariantBool enabled) {
  enabled_ = ToVariantBool(enabled);
  return Result::Ok;
}

QWidget* GlobeView::Window() const {
  return window_.data();
}

Result GlobeView::SetTabStop(VariantBool tabStop) {
  tabStop_ = ToVariantBool(tabStop);
  return Result::Ok;
}

Result GlobeView::SetBorderVisible(VariantBool visible) {
  borderVisible_ = ToVariantBool(visible);
  return Result::Ok;
}

Result GlobeView::SetAppearance(std::int32_t appearance) {
  if (appearance != glbFlat && appearance != glb3D) return Result::InvalidArgument;
  appearance_ = appearance;
  return Result::Ok;
}

// Radians, stored as given. The projection follows at the next build, so until then the drawing
// methods still work with the old centre.
Result GlobeView::SetCentralLatitude(double latitude) {
  centralLatitude_ = latitude;
  NeedRebuild();
  return Result::Ok;
}

Result GlobeView::SetCentralLongitude(double longitude) {
  centralLongitude_ = longitude;
  NeedRebuild();
  return Result::Ok;
}

Result GlobeView::SetZoomFactor(double zoom) {
  zoom_ = zoom >= kMinimumZoom ? zoom : kMinimumZoom;  // a value that is not a number becomes the least too
  NeedRebuild();
  return Result::Ok;
}

Result GlobeView::SetWaterColor(OleColor color) {
  waterColor_ = color;
  NeedPalette();
  return Result::Ok;
}

Result GlobeView::SetLandColor(OleColor color) {
  landColor_ = color;
  NeedPalette();
  return Result::Ok;
}

Result GlobeView::SetGridColor(OleColor color) {
  gridColor_ = color;
  NeedPalette();
  return Result::Ok;
}

Result GlobeView::SetAlignment(std::int32_t alignment) {
  // The range test relies on the alignment constants being consecutive, 0 to 2.
  if (alignment < glbLeftJustify || alignment > glbCenter) return Result::InvalidArgument;
  alignment_ = alignment;
  return Result::Ok;
}

Result GlobeView::SetShowRivers(std::int32_t show) {
  // The layers are drawn into the cached image itself, so showing or hiding one takes a full
  // rebuild.
  showRivers_ = ToFlag(show);
  NeedRebuild();
  return Result::Ok;
}

Result GlobeView::ShowRivers(std::int32_t* show) const {
  return GetFlag(showRivers_, show);
}

Result GlobeView::SetShowNationalBorders(std::int32_t show) {
  showNationalBorders_ = ToFlag(show);
  NeedRebuild();
  return Result::Ok;
}

Result GlobeView::ShowNationalBorders(std::int32_t* show) const {
  return GetFlag(showNationalBorders_, show);
}

Result GlobeView::SetShowStateBorders(std::int32_t show) {
  showStateBorders_ = ToFlag(show);
  NeedRebuild();
  return Result::Ok;
}

Result GlobeView::ShowStateBorders(std::int32_t* show) const {
  return GetFlag(showStateBorders_, show);
}

Result GlobeView::SetNationalBorderColor(OleColor color) {
  nationalBorderColor_ = color;
  NeedPalette();
  return Result::Ok;
}

Result GlobeView::SetStateBorderColor(OleColor color) {
  stateBorderColor_ = color;
  NeedPalette();
  return Result::Ok;
}

// --- Stock object properties ---

bool GlobeView::ContainerAllowsEdit(std::int32_t dispId) const {
  // Asking stops at the first refusal, so later sinks may not hear of the edit. A null sink counts
  // as consent, and with no sinks every edit is allowed.
  return std::all_of(propertySinks_.begin(), propertySinks_.end(),
                     [dispId](const auto& sink) { return !sink || sink->OnRequestEdit(dispId); });
}

// Called after the new value is stored, so that a sink reading the property from OnChanged gets
// the new one.
void GlobeView::StockPropertyChanged(std::int32_t dispId) {
  dirty_ = true;
  for (const auto& sink : propertySinks_) {
    if (sink) sink->OnChanged(dispId);
  }
  RequestRepaint();
}

Result GlobeView::SetFont(const std::shared_ptr<QFont>& font) {
  // The copy keeps later changes to the caller's font out of the control. A null font stays null,
  // which clears the property.
  return SetFontByReference(font ? std::make_shared<QFont>(*font) : nullptr);
}

Result GlobeView::SetFontByReference(std::shared_ptr<QFont> font) {
  // On a refusal the old font stays and neither the dirty flag nor the sinks are touched.
  if (!ContainerAllowsEdit(kFontId)) return Result::False;
  font_ = std::move(font);
  StockPropertyChanged(kFontId);
  return Result::Ok;
}

Result GlobeView::SetMouseIcon(const std::shared_ptr<QPixmap>& icon) {
  return SetMouseIconByReference(icon ? std::make_shared<QPixmap>(*icon) : nullptr);
}

Result GlobeView::SetMouseIconByReference(std::shared_ptr<QPixmap> icon) {
  if (!ContainerAllowsEdit(kMouseIconId)) return Result::False;
  mouseIcon_ = std::move(icon);
  StockPropertyChanged(kMouseIconId);
  return Result::Ok;
}

Result GlobeView::SetMousePointer(std::int32_t pointer) {
  // Several pointers share a Qt shape, and glbIcon falls back to the arrow. glbCustom is left out
  // because its cursor comes from the mouse icon.
  static const std::map<std::int32_t, Qt::CursorShape> kShapes = {
      {glbDefault, Qt::ArrowCursor},      {glbArrow, Qt::ArrowCursor},         {glbCross, Qt::CrossCursor},
      {glbIbeam, Qt::IBeamCursor},        {glbIcon, Qt::ArrowCursor},          {glbSize, Qt::SizeAllCursor},
      {glbSizeNESW, Qt::SizeBDiagCursor}, {glbSizeNS, Qt::SizeVerCursor},      {glbSizeNWSE, Qt::SizeFDiagCursor},
      {glbSizeWE, Qt::SizeHorCursor},     {glbUpArrow, Qt::UpArrowCursor},     {glbHourglass, Qt::WaitCursor},
      {glbNoDrop, Qt::ForbiddenCursor},   {glbArrowHourglass, Qt::BusyCursor}, {glbQuestion, Qt::WhatsThisCursor},
      {glbSizeAll, Qt::SizeAllCursor},
  };
  // The cursor is made from the icon held at this moment, so the icon has to be set before the
  // custom pointer is chosen.
  if (pointer == glbCustom) {
    // Without a picture the previous cursor stays.
    if (mouseIcon_ && !mouseIcon_->isNull()) cursor_ = QCursor(*mouseIcon_);
  } else if (const auto shape = kShapes.find(pointer); shape != kShapes.end()) {
    cursor_ = QCursor(shape->second);
  } else {
    return Result::InvalidArgument;
  }
  // An unknown pointer has returned by now, leaving both the property and the cursor as they were.
  mousePointer_ = pointer;
  ApplyCursor();
  return Result::Ok;
}

// Runs both when the pointer changes and when the window is created, so the two can come in either
// order. Until a pointer has been set there is no cursor to apply, and the window keeps its own.
void GlobeView::ApplyCursor() {
  if (window_ && cursor_) window_->setCursor(*cursor_);
}

// --- Events ---

std::uint32_t GlobeView::Advise(std::shared_ptr<DGlobeEvents> sink) {
  // Cookies count up from 1 and the map is sorted by cookie, which is what makes events reach the
  // sinks in order of connection.
  const std::uint32_t cookie = nextCookie_++;
  sinks_.emplace(cookie, std::move(sink));
  return cookie;
}

Result GlobeView::Unadvise(std::uint32_t cookie) {
  // A cookie that is unknown or already disconnected erases nothing and gives Fail.
  return sinks_.erase(cookie) > 0 ? Result::Ok : Result::Fail;
}

// --- Window ---

QWidget* GlobeView::InPlaceActivate(QWidget* container) {
  // A second activation returns the existing window and ignores the container passed. If the old
  // container deleted the window, the pointer is null and a new one is made.
  if (!window_) {
    window_ = new GlobeWindow(*this, container);
    ApplyCursor();
    // Comes after the window's creation, because the ambient colour is read from the window's
    // parent.
    if (backStyle_ == glbTransparent) ApplyAmbientBackColor();
  }
  return window_.data();
}

void GlobeView::ApplyAmbientBackColor() {
  const QWidget* container = window_ ? window_->parentWidget() : nullptr;
  if (!container) return;
  const QColor ambient = container->palette().color(container->backgroundRole());
  // Packs red into the low byte: red 0x12, green 0x34 and blue 0x56 give 0x563412. Going through
  // SetBackColor also marks the palette stale.
  SetBackColor(static_cast<OleColor>(ambient.red() | ambient.green() << 8 | ambient.blue() << 16));
}

// --- Drawing ---

Result GlobeView::OnDraw(QPainter& target, const QRect& bounds) {
  // The bounds aren't compared with the cached image, so a change of size has to set
  // rebuildNeeded_. A failed build leaves the flag set, and the next paint tries again.
  if (rebuildNeeded_) {
    if (const Result built = BuildImage(bounds); !Succeeded(built)) return built;
  }
  if (paletteNeeded_) {
    // After the background, the colours follow the order of the Layer codes, as the blocks of 16
    // palette indices do.
    palette_ = BuildPalette({backColor_, waterColor_, landColor_, gridColor_, nationalBorderColor_, stateBorderColor_});
    paletteNeeded_ = false;
  }
  // An empty drawing area has nothing to paint on, so the Paint event isn't fired either.
  if (!image_.HasPixels()) return Result::Ok;

  // QPainter can't draw on an indexed image, hence the conversion. It also gives the host a copy,
  // so its drawing doesn't stay in the cached image.
  QImage offScreen = image_.WithPalette(palette_).convertToFormat(QImage::Format_RGB32);
  if (offScreen.isNull()) return Result::OutOfMemory;
  {
    // The inner scope ends this painter before offScreen is drawn onto the target.
    QPainter painter(&offScreen);
    // From here until it is reset, hDC returns this painter and DrawText has something to draw on.
    // The reset comes before the painter is destroyed, so no dangling pointer remains.
    paintPainter_ = &painter;
    SelectPen();
    paintMode_ = true;
    // A handler may change properties: that marks the caches stale for another pass, while this
    // one goes on with the view and the copy it has.
    FireEvent([](DGlobeEvents& sink) { sink.Paint(); });
    paintMode_ = false;
    DeselectPen();
    paintPainter_ = nullptr;
  }
  target.drawImage(bounds.topLeft(), offScreen);
  return Result::Ok;
}

Result GlobeView::BuildImage(const QRect& bounds) {
  // Sends the graticule's segments into the image rather than to a painter.
  paintMode_ = false;
  view_ = Projection(centralLatitude_, centralLongitude_, zoom_, bounds.width(), bounds.height());
  if (!image_.Allocate(bounds.width(), bounds.height())) return Result::OutOfMemory;

  const OutlineTable& outline = WorldOutline();
  RingFiller filler(view_, image_);
  const auto code = [](Layer layer) { return static_cast<std::uint8_t>(layer); };
  // Later layers overwrite earlier ones. Rivers and lakes carry the water code, so they must
  // follow the land; national borders follow state borders and win where both run; the graticule
  // lies on top.
  filler.FillRings(outline.Get(OutlineTable::Section::Land), code(Layer::Land));
  if (showRivers_) DrawPolylines(view_, outline.Get(OutlineTable::Section::Rivers), image_, code(Layer::Water));
  filler.FillRings(outline.Get(OutlineTable::Section::Lakes), code(Layer::Water));
  if (showStateBorders_) {
    DrawPolylines(view_, outline.Get(OutlineTable::Section::StateBorders), image_, code(Layer::StateBorder));
  }
  if (showNationalBorders_) {
    DrawPolylines(view_, outline.Get(OutlineTable::Section::NationalBorders), image_, code(Layer::NationalBorder));
  }
  layer_ = code(Layer::Grid);
  DrawGraticule(view_, zoom_, [this](QPointF from, QPointF to) { DrawViewSegment(from, to); });
  // Must come after all drawing, since it turns the layer codes into palette indices.
  image_.ShadeGlobe(view_, appearance_ == glb3D);

  paintMode_ = true;
  rebuildNeeded_ = false;
  return Result::Ok;
}

void GlobeView::DrawViewSegment(QPointF from, QPointF to) {
  const QPoint a = view_.PixelOf(from);
  const QPoint b = view_.PixelOf(to);
  // Measuring takes precedence over painting, so ZoomToAreaRectangle called from a Paint handler
  // leaves no lines behind. The box grows to hold both ends of each segment.
  if (measureMode_) {
    measureLeft_ = std::min({measureLeft_, a.x(), b.x()});
    measureTop_ = std::min({measureTop_, a.y(), b.y()});
    measureRight_ = std::max({measureRight_, a.x(), b.x()});
    measureBottom_ = std::max({measureBottom_, a.y(), b.y()});
  } else if (paintMode_) {
    if (paintPainter_) paintPainter_->drawLine(a, b);
  } else {
    image_.PlotLine(a.x(), a.y(), b.x(), b.y(), layer_);
  }
}

void GlobeView::SelectPen() {
  // With a pen already selected, a second call must not overwrite previousPen_, or the painter's
  // own pen would be lost.
  if (!paintPainter_ || penSelected_) return;
  previousPen_ = paintPainter_->pen();
  paintPainter_->setPen(QPen(QColor::fromRgb(ToRgb(foreColor_)), drawWidth_, Qt::SolidLine));
  penSelected_ = true;
}

// May be called again without harm: the pen is put back only while one is selected.
void GlobeView::DeselectPen() {
  if (paintPainter_ && penSelected_) paintPainter_->setPen(previousPen_);
  penSelected_ = false;
}

Result GlobeView::DrawGeodesicLine(double latitude1, double longitude1, double latitude2, double longitude2) {
  SelectPen();
  // The qualifier is needed because the member function of the same name hides the free one. The
  // free function supplies the segments, and DrawViewSegment decides where they go.
  globe::DrawGeodesicLine(view_, {latitude1, longitude1}, {latitude2, longitude2},
                          [this](QPointF from, QPointF to) { DrawViewSegment(from, to); });
  DeselectPen();
  return Result::Ok;
}

Result GlobeView::DrawMeridianLine(double latitude1, double longitude1, double latitude2) {
  SelectPen();
  globe::DrawMeridianLine(view_, latitude1, longitude1, latitude2,
                          [this](QPointF from, QPointF to) { DrawViewSegment(from, to); });
  DeselectPen();
  return Result::Ok;
}

Result GlobeView::DrawParallelLine(double latitude1, double longitude1, double longitude2) {
  SelectPen();
  globe::DrawParallelLine(view_, latitude1, longitude1, longitude2,
                          [this](QPointF from, QPointF to) { DrawViewSegment(from, to); });
  DeselectPen();
  return Result::Ok;
}

// Two meridians and two parallels, each selecting the pen for itself. From 170 to -170 degrees the
// difference is -340, so the second longitude becomes 190 and the parallels span 20 degrees.
Result GlobeView::DrawAreaRectangle(double latitude1, double longitude1, double latitude2, double longitude2) {
  // A rectangle that crosses the date line eastwards is drawn the short way.
  if (longitude2 - longitude1 <= -std::numbers::pi) longitude2 += 2 * std::numbers::pi;
  (void)DrawMeridianLine(latitude1, longitude1, latitude2);
  (void)DrawMeridianLine(latitude1, longitude2, latitude2);
  (void)DrawParallelLine(latitude1, longitude1, longitude2);
  (void)DrawParallelLine(latitude2, longitude1, longitude2);
  return Result::Ok;
}

Result GlobeView::ZoomToAreaRectangle(double latitude1, double longitude1, double latitude2, double longitude2) {
  // Starts with an inverted box, so that the first pixel measured replaces all four limits. Limits
  // still at their start values mean that no segment arrived.
  measureLeft_ = measureTop_ = INT_MAX;
  measureRight_ = measureBottom_ = INT_MIN;
  measureMode_ = true;
  (void)DrawAreaRectangle(latitude1, longitude1, latitude2, longitude2);
  measureMode_ = false;
  if (measureLeft_ == INT_MAX || measureTop_ == INT_MAX || measureRight_ == INT_MIN || measureBottom_ == INT_MIN) {
    return Result::Ok;  // nothing of the rectangle is on the near side
  }

  // The middle of the box in pixels, turned back into latitude and longitude by the view that
  // measured it.
  const Geographic centre =
      view_.ScreenToGeographic((measureLeft_ + measureRight_) / 2, (measureTop_ + measureBottom_) / 2);
  const int dx = measureRight_ - measureLeft_;
  const int dy = measureBottom_ - measureTop_;
  double zoom = zoom_;
  // A box without width or height keeps the current zoom, as the division needs both. In a 400 by
  // 300 view, a box of 200 by 100 at zoom 1 gives min(2, 3) * 0.9 = 1.8.
  if (dx != 0 && dy != 0) {
    zoom =
        std::min(static_cast<double>(view_.Width()) / dx, static_cast<double>(view_.Height()) / dy) * zoom_ * kZoomFill;
  }
  (void)SetCentralLatitude(centre.latitude);
  (void)SetCentralLongitude(centre.longitude);
  (void)SetZoomFactor(zoom);
  return Result::Ok;
}

Result GlobeView::DrawText(const QString& text, double latitude, double longitude) {
  // A negative z is on the far side of the globe, where the text would be hidden.
  const ViewVector v = view_.ToView(Geographic{latitude, longitude});
  if (v.z < 0.0) return Result::Ok;  // on the horizon is drawn
  // Text is drawn only inside a paint pass: Qt gives a painter on the window only while it paints.
  if (!font_ || !paintPainter_) return Result::Ok;

  SelectPen();
  QPainter& painter = *paintPainter_;
  const QFont previousFont = painter.font();
  const QPen linePen = painter.pen();
  painter.setFont(*font_);
  // Text takes the painter's text colour, black, not the fore colour of the lines.
  painter.setPen(Qt::black);
  const QPoint at = view_.PixelOf({v.x, v.y});
  // Measured for the painter's device, so that the width matches the resolution the text is drawn
  // at.
  const int width = QFontMetrics(*font_, painter.device()).horizontalAdvance(text);
  int x = at.x();
  // The point is the text's right end, middle or left end. For a text 60 wide at x = 200, drawing
  // starts at 140, 170 or 200.
  if (alignment_ == glbRightJustify) {
    x -= width;
  } else if (alignment_ == glbCenter) {
    x -= width / 2;
  }
  // Qt takes this point as the start of the baseline, so the letters stand above the position.
  painter.drawText(QPoint(x, at.y()), text);
  // The line pen goes back first, because DeselectPen then restores the painter's own pen; the
  // other way round the line pen would remain.
  painter.setPen(linePen);
  painter.setFont(previousFont);
  DeselectPen();
  return Result::Ok;
}

Result GlobeView::Repaint() {
  // Marks nothing stale: the next pass reuses the cached image and palette, and fires Paint again.
  RequestRepaint();
  return Result::Ok;
}

// --- Module ---

bool CanUnloadNow() {
  return liveObjects == 0 && serverLocks == 0;
}

void LockServer(bool lock) {
  // Each lock needs its matching unlock, or the count never returns to zero and CanUnloadNow keeps
  // answering false.
  serverLocks += lock ? 1 : -1;
}

void RegisterGlobeView() {
  // Both identifiers share this factory, and each call of it makes a separate control.
  const ComponentFactory<IGlobeView2> factory = [] { return std::make_shared<GlobeView>(); };
  RegisterComponent<IGlobeView2>(kProgramId, factory);
  RegisterComponent<IGlobeView2>(kVersionedProgramId, factory);
}

void UnregisterGlobeView() {
  // Registering a null factory is how an identifier is withdrawn.
  RegisterComponent<IGlobeView2>(kProgramId, nullptr);
  RegisterComponent<IGlobeView2>(kVersionedProgramId, nullptr);
}

}  // namespace globe
