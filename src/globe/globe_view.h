#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCursor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPointer>
#include <QRgb>
#include <QVariant>

#include "globe/globe_image.h"
#include "globe/globe_interfaces.h"
#include "globe/projection.h"

class QRect;

namespace globe {

class GlobeWindow;

/// A property bag: persisted properties by name.
using PropertyBag = QMap<QString, QVariant>;

/// The standard property pages that the control lists, each once.
enum class PropertyPage { Color, Font, Picture };

/// The globe control object: the view, the cached globe image and its palette, the drawing methods, the properties
/// with their persistence, and the event sinks. Its window exists once a container activates it in place. Used only
/// by the thread that created it; an event handler may call back into it.
class GlobeView : public IGlobeView2 {
 public:
  GlobeView();
  ~GlobeView() override;
  GlobeView(const GlobeView&) = delete;
  GlobeView& operator=(const GlobeView&) = delete;

  // IGlobeView
  Result SetBackColor(OleColor color) override;
  [[nodiscard]] OleColor BackColor() const override { return backColor_; }
  Result SetBackStyle(std::int32_t style) override;
  [[nodiscard]] std::int32_t BackStyle() const override { return backStyle_; }
  Result SetDrawWidth(std::int32_t width) override;
  [[nodiscard]] std::int32_t DrawWidth() const override { return drawWidth_; }
  Result SetFont(const std::shared_ptr<QFont>& font) override;
  Result SetFontByReference(std::shared_ptr<QFont> font) override;
  [[nodiscard]] std::shared_ptr<QFont> Font() const override { return font_; }
  Result SetForeColor(OleColor color) override;
  [[nodiscard]] OleColor ForeColor() const override { return foreColor_; }
  Result SetEnabled(VariantBool enabled) override;
  [[nodiscard]] VariantBool Enabled() const override { return enabled_; }
  [[nodiscard]] QWidget* Window() const override;
  Result SetTabStop(VariantBool tabStop) override;
  [[nodiscard]] VariantBool TabStop() const override { return tabStop_; }
  Result SetBorderVisible(VariantBool visible) override;
  [[nodiscard]] VariantBool BorderVisible() const override { return borderVisible_; }
  Result SetAppearance(std::int32_t appearance) override;
  [[nodiscard]] std::int32_t Appearance() const override { return appearance_; }
  Result SetMousePointer(std::int32_t pointer) override;
  [[nodiscard]] std::int32_t MousePointer() const override { return mousePointer_; }
  Result SetMouseIcon(const std::shared_ptr<QPixmap>& icon) override;
  Result SetMouseIconByReference(std::shared_ptr<QPixmap> icon) override;
  [[nodiscard]] std::shared_ptr<QPixmap> MouseIcon() const override { return mouseIcon_; }
  Result SetCentralLatitude(double latitude) override;
  [[nodiscard]] double CentralLatitude() const override { return centralLatitude_; }
  Result SetCentralLongitude(double longitude) override;
  [[nodiscard]] double CentralLongitude() const override { return centralLongitude_; }
  Result SetZoomFactor(double zoom) override;
  [[nodiscard]] double ZoomFactor() const override { return zoom_; }
  Result SetWaterColor(OleColor color) override;
  [[nodiscard]] OleColor WaterColor() const override { return waterColor_; }
  Result SetLandColor(OleColor color) override;
  [[nodiscard]] OleColor LandColor() const override { return landColor_; }
  Result SetGridColor(OleColor color) override;
  [[nodiscard]] OleColor GridColor() const override { return gridColor_; }
  Result DrawGeodesicLine(double latitude1, double longitude1, double latitude2, double longitude2) override;
  Result DrawMeridianLine(double latitude1, double longitude1, double latitude2) override;
  Result DrawParallelLine(double latitude1, double longitude1, double longitude2) override;
  Result DrawAreaRectangle(double latitude1, double longitude1, double latitude2, double longitude2) override;
  Result Repaint() override;
  Result ZoomToAreaRectangle(double latitude1, double longitude1, double latitude2, double longitude2) override;
  [[nodiscard]] QPainter* hDC() const override { return paintPainter_; }
  Result DrawText(const QString& text, double latitude, double longitude) override;
  Result SetAlignment(std::int32_t alignment) override;
  [[nodiscard]] std::int32_t Alignment() const override { return alignment_; }

  // IGlobeView2
  Result SetShowRivers(std::int32_t show) override;
  Result ShowRivers(std::int32_t* show) const override;
  Result SetShowNationalBorders(std::int32_t show) override;
  Result ShowNationalBorders(std::int32_t* show) const override;
  Result SetShowStateBorders(std::int32_t show) override;
  Result ShowStateBorders(std::int32_t* show) const override;
  Result SetNationalBorderColor(OleColor color) override;
  [[nodiscard]] OleColor NationalBorderColor() const override { return nationalBorderColor_; }
  Result SetStateBorderColor(OleColor color) override;
  [[nodiscard]] OleColor StateBorderColor() const override { return stateBorderColor_; }

  // Events: sinks are called in the order they were connected.
  [[nodiscard]] std::uint32_t Advise(std::shared_ptr<DGlobeEvents> sink);
  Result Unadvise(std::uint32_t cookie);
  /// The container's sinks that are asked before Font or MouseIcon change.
  void AdvisePropertyNotify(std::shared_ptr<PropertyNotifySink> sink) { propertySinks_.push_back(std::move(sink)); }

  // Persistence. A stream or storage Load and InitNew answer Unexpected once the object was initialised by one of
  // them; a property-bag Load makes no such check.
  Result InitNew();
  Result Load(const QByteArray& stream);
  Result Save(QByteArray& stream, bool clearDirty = true);
  Result LoadFromStorage(const QMap<QString, QByteArray>& storage);
  Result SaveToStorage(QMap<QString, QByteArray>& storage);
  Result Load(const PropertyBag& bag);
  Result Save(PropertyBag& bag, bool clearDirty = true);
  [[nodiscard]] bool IsDirty() const { return dirty_; }
  [[nodiscard]] static std::vector<PropertyPage> PropertyPages();
  /// The extent in HIMETRIC (hundredths of a millimetre).
  void SetExtent(std::uint32_t width, std::uint32_t height);
  [[nodiscard]] QSize Extent() const;

  /// Creates the control's window inside the container's and returns it; the window lives until the control is
  /// destroyed or the container deletes it.
  QWidget* InPlaceActivate(QWidget* container);

  /// The paint pass: builds the image when the view or the layers changed, builds the palette when a colour did,
  /// lets the host draw over a copy of the image in the Paint event, and copies the result to the target. `bounds`
  /// is the drawing area.
  [[nodiscard]] Result OnDraw(QPainter& target, const QRect& bounds);

  /// The pixels of the cached image (palette indices after a build) and the palette: for the window and for tests.
  [[nodiscard]] const GlobeImage& Image() const { return image_; }
  [[nodiscard]] QList<QRgb> Palette() const { return palette_; }
  [[nodiscard]] const Projection& View() const { return view_; }

 private:
  friend class GlobeWindow;

  Result BuildImage(const QRect& bounds);
  void DrawViewSegment(QPointF from, QPointF to);
  void SelectPen();
  void DeselectPen();
  void NeedRebuild();
  void NeedPalette();
  void RequestRepaint();
  void ApplyCursor();
  [[nodiscard]] bool ContainerAllowsEdit(std::int32_t dispId) const;
  void StockPropertyChanged(std::int32_t dispId);
  void ApplyDefaults();
  void ApplyAmbientBackColor();

  // Events, fired by the window.
  template <typename Fire>
  void FireEvent(Fire fire);

  // View and layers.
  double centralLatitude_ = 0.0;
  double centralLongitude_ = 0.0;
  double zoom_ = 1.0;
  std::int32_t showRivers_ = 1;
  std::int32_t showNationalBorders_ = 1;
  std::int32_t showStateBorders_ = 1;
  // Colours.
  OleColor backColor_ = 0;
  OleColor foreColor_ = 0;
  OleColor waterColor_ = 0;
  OleColor landColor_ = 0;
  OleColor gridColor_ = 0;
  OleColor nationalBorderColor_ = 0;
  OleColor stateBorderColor_ = 0;
  // Stock properties.
  std::int32_t backStyle_ = glbOpaque;
  std::int32_t drawWidth_ = 1;
  VariantBool enabled_ = kTrue;
  VariantBool tabStop_ = kTrue;
  VariantBool borderVisible_ = kTrue;
  std::int32_t appearance_ = glb3D;
  std::int32_t mousePointer_ = glbDefault;
  std::int32_t alignment_ = glbLeftJustify;
  std::shared_ptr<QFont> font_;
  std::shared_ptr<QPixmap> mouseIcon_;
  std::optional<QCursor> cursor_;
  std::uint32_t extentWidth_;
  std::uint32_t extentHeight_;

  // Drawing.
  Projection view_;
  GlobeImage image_;
  QList<QRgb> palette_;
  std::uint8_t layer_ = static_cast<std::uint8_t>(Layer::Grid);
  bool rebuildNeeded_ = true;
  bool paletteNeeded_ = true;
  bool paintMode_ = true;
  bool measureMode_ = false;
  int measureLeft_ = INT_MAX;
  int measureTop_ = INT_MAX;
  int measureRight_ = INT_MIN;
  int measureBottom_ = INT_MIN;
  QPainter* paintPainter_ = nullptr;
  bool penSelected_ = false;
  QPen previousPen_;

  // Container.
  bool initialised_ = false;
  bool dirty_ = false;
  QPointer<GlobeWindow> window_;
  std::map<std::uint32_t, std::shared_ptr<DGlobeEvents>> sinks_;
  std::uint32_t nextCookie_ = 1;
  std::vector<std::shared_ptr<PropertyNotifySink>> propertySinks_;
};

template <typename Fire>
void GlobeView::FireEvent(Fire fire) {
  // A handler may connect or disconnect sinks; the ones connected when the event started are all called.
  std::vector<std::shared_ptr<DGlobeEvents>> sinks;
  sinks.reserve(sinks_.size());
  for (const auto& [cookie, sink] : sinks_) sinks.push_back(sink);
  for (const auto& sink : sinks) {
    if (sink) fire(*sink);
  }
}

/// Counts live controls and server locks: the library may be unloaded when both are none.
[[nodiscard]] bool CanUnloadNow();
void LockServer(bool lock);

/// Makes the control known by its program identifiers, "Morwick.Core.Globe" and "Morwick.Core.Globe.1", as an
/// IGlobeView2; unregistering removes both.
void RegisterGlobeView();
void UnregisterGlobeView();

}  // namespace globe
