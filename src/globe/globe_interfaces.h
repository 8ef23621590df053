#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "globe/palette.h"
#include "globe/result.h"

class QFont;
class QPainter;
class QPixmap;
class QWidget;

namespace globe {

/// Booleans of the control's surface: true is -1; a write stores -1 for any non-zero value.
using VariantBool = std::int16_t;
inline constexpr VariantBool kTrue = -1;
inline constexpr VariantBool kFalse = 0;

enum BackStyleConstants : std::int32_t { glbTransparent = 0, glbOpaque = 1 };
enum AppearanceConstants : std::int32_t { glbFlat = 0, glb3D = 1 };
enum AlignmentConstants : std::int32_t { glbLeftJustify = 0, glbRightJustify = 1, glbCenter = 2 };
enum MousePointerConstants : std::int32_t {
  glbDefault = 0,
  glbArrow = 1,
  glbCross = 2,
  glbIbeam = 3,
  glbIcon = 4,
  glbSize = 5,
  glbSizeNESW = 6,
  glbSizeNS = 7,
  glbSizeNWSE = 8,
  glbSizeWE = 9,
  glbUpArrow = 10,
  glbHourglass = 11,
  glbNoDrop = 12,
  glbArrowHourglass = 13,
  glbQuestion = 14,
  glbSizeAll = 15,
  glbCustom = 99,
};

/// The globe control as its hosts program it. Angles are radians; colours are OLE colours, read back as stored.
/// Drawing methods are meant for the host's Paint handler: they draw over the globe in that paint pass only.
class IGlobeView {
 public:
  virtual ~IGlobeView() = default;

  virtual Result SetBackColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor BackColor() const = 0;
  virtual Result SetBackStyle(std::int32_t style) = 0;
  [[nodiscard]] virtual std::int32_t BackStyle() const = 0;
  virtual Result SetDrawWidth(std::int32_t width) = 0;
  [[nodiscard]] virtual std::int32_t DrawWidth() const = 0;
  /// The by-value write keeps a copy of the font, the by-reference one the font itself; both ask the container
  /// first and answer False when it refuses.
  virtual Result SetFont(const std::shared_ptr<QFont>& font) = 0;
  virtual Result SetFontByReference(std::shared_ptr<QFont> font) = 0;
  [[nodiscard]] virtual std::shared_ptr<QFont> Font() const = 0;
  virtual Result SetForeColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor ForeColor() const = 0;
  virtual Result SetEnabled(VariantBool enabled) = 0;
  [[nodiscard]] virtual VariantBool Enabled() const = 0;
  /// The control's window, null while it has none.
  [[nodiscard]] virtual QWidget* Window() const = 0;
  virtual Result SetTabStop(VariantBool tabStop) = 0;
  [[nodiscard]] virtual VariantBool TabStop() const = 0;
  /// Applied when the window is created.
  virtual Result SetBorderVisible(VariantBool visible) = 0;
  [[nodiscard]] virtual VariantBool BorderVisible() const = 0;
  virtual Result SetAppearance(std::int32_t appearance) = 0;
  [[nodiscard]] virtual std::int32_t Appearance() const = 0;
  virtual Result SetMousePointer(std::int32_t pointer) = 0;
  [[nodiscard]] virtual std::int32_t MousePointer() const = 0;
  virtual Result SetMouseIcon(const std::shared_ptr<QPixmap>& icon) = 0;
  virtual Result SetMouseIconByReference(std::shared_ptr<QPixmap> icon) = 0;
  [[nodiscard]] virtual std::shared_ptr<QPixmap> MouseIcon() const = 0;
  virtual Result SetCentralLatitude(double latitude) = 0;
  [[nodiscard]] virtual double CentralLatitude() const = 0;
  virtual Result SetCentralLongitude(double longitude) = 0;
  [[nodiscard]] virtual double CentralLongitude() const = 0;
  /// Never below 0.1.
  virtual Result SetZoomFactor(double zoom) = 0;
  [[nodiscard]] virtual double ZoomFactor() const = 0;
  virtual Result SetWaterColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor WaterColor() const = 0;
  virtual Result SetLandColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor LandColor() const = 0;
  virtual Result SetGridColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor GridColor() const = 0;

  virtual Result DrawGeodesicLine(double latitude1, double longitude1, double latitude2, double longitude2) = 0;
  virtual Result DrawMeridianLine(double latitude1, double longitude1, double latitude2) = 0;
  virtual Result DrawParallelLine(double latitude1, double longitude1, double longitude2) = 0;
  virtual Result DrawAreaRectangle(double latitude1, double longitude1, double latitude2, double longitude2) = 0;
  virtual Result Repaint() = 0;
  /// Centres the view on the rectangle and zooms so that it fills 90 % of the tighter dimension.
  virtual Result ZoomToAreaRectangle(double latitude1, double longitude1, double latitude2, double longitude2) = 0;
  /// The painter of the paint pass, null outside one.
  [[nodiscard]] virtual QPainter* hDC() const = 0;
  virtual Result DrawText(const QString& text, double latitude, double longitude) = 0;
  virtual Result SetAlignment(std::int32_t alignment) = 0;
  [[nodiscard]] virtual std::int32_t Alignment() const = 0;
};

/// The map layers and border colours added in the second version of the interface. Not persisted.
class IGlobeView2 : public IGlobeView {
 public:
  /// Stores 1 for any non-zero value.
  virtual Result SetShowRivers(std::int32_t show) = 0;
  /// Pointer when `show` is null.
  virtual Result ShowRivers(std::int32_t* show) const = 0;
  virtual Result SetShowNationalBorders(std::int32_t show) = 0;
  virtual Result ShowNationalBorders(std::int32_t* show) const = 0;
  virtual Result SetShowStateBorders(std::int32_t show) = 0;
  virtual Result ShowStateBorders(std::int32_t* show) const = 0;
  virtual Result SetNationalBorderColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor NationalBorderColor() const = 0;
  virtual Result SetStateBorderColor(OleColor color) = 0;
  [[nodiscard]] virtual OleColor StateBorderColor() const = 0;
};

/// The events that the control fires to its hosts. Shift is 1 for Shift, plus 2 for Ctrl, plus 4 for Alt; Button is
/// 1 left, 2 right, 4 middle (a mask for MouseMove). A position off the globe is latitude 10.0, longitude 10.0.
/// Codes passed by reference are the control's copies: a handler that changes them changes nothing.
class DGlobeEvents {
 public:
  virtual ~DGlobeEvents() = default;
  virtual void Click() {}
  virtual void DblClick() {}
  virtual void KeyDown(std::int16_t& /*keyCode*/, std::int16_t /*shift*/) {}
  virtual void KeyPress(std::int16_t& /*keyAscii*/) {}
  virtual void KeyUp(std::int16_t& /*keyCode*/, std::int16_t /*shift*/) {}
  virtual void MouseDown(std::int16_t /*button*/, std::int16_t /*shift*/, double /*latitude*/, double /*longitude*/) {}
  virtual void MouseMove(std::int16_t /*button*/, std::int16_t /*shift*/, double /*latitude*/, double /*longitude*/) {}
  virtual void MouseUp(std::int16_t /*button*/, std::int16_t /*shift*/, double /*latitude*/, double /*longitude*/) {}
  /// Draw with the control's methods here: they draw over the globe of this paint pass.
  virtual void Paint() {}
};

/// What the container answers for the stock properties Font and MouseIcon.
class PropertyNotifySink {
 public:
  virtual ~PropertyNotifySink() = default;
  /// False refuses the edit.
  virtual bool OnRequestEdit(std::int32_t dispId) = 0;
  virtual void OnChanged(std::int32_t dispId) = 0;
};

}  // namespace globe
