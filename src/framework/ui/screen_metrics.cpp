#include "framework/ui/screen_metrics.h"

#include <cmath>

#include <QApplication>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QWidget>

#include "platform/ui/icons.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

bool SizeTo(QWidget& control, QSize size) {
  if (control.parentWidget()) control.setFixedSize(size);
  return control.parentWidget() != nullptr;
}

double PointsOf(FontSize size) {
  switch (size) {
    case FontSize::Small:
      return 7.5;
    case FontSize::Large:
      return 12;
    case FontSize::Largest:
      return 13;
    default:
      return static_cast<int>(size) < 0 ? -static_cast<int>(size) : GetDefaultFontPointSize();
  }
}

QFont Sized(QFont font, QFont::Weight weight, FontSize size) {
  font.setWeight(weight);
  font.setPixelSize(FontHeightForSize(size));
  return font;
}

}  // namespace

QPixmap LoadSmallIcon(IconId id) {
  return LoadBitmapForScreen(id, GetSmallIconSize());
}

QPixmap LoadMediumIcon(IconId id) {
  return LoadBitmapForScreen(id, GetMediumIconSize());
}

QPixmap LoadLargeIcon(IconId id) {
  return LoadBitmapForScreen(id, GetLargeIconSize());
}

QPixmap LoadBitmapForScreen(IconId id, QSize size) {
  return LoadIcon(id).pixmap(size, qApp->devicePixelRatio());
}

bool SizeToSmallIcon(QWidget& control) {
  return SizeTo(control, GetSmallIconSize());
}

bool SizeToMediumIcon(QWidget& control) {
  return SizeTo(control, GetMediumIconSize());
}

bool SizeToLargeIcon(QWidget& control) {
  return SizeTo(control, GetLargeIconSize());
}

int FontHeightForSize(FontSize size) {
  return static_cast<int>(std::lround(kTextHeight * PointsOf(size) / GetDefaultFontPointSize()));
}

QFont CreateDerivedFont(const QWidget& widget, QFont::Weight weight, FontSize size) {
  return Sized(widget.font(), weight, size);
}

std::optional<QFont> CreateFontByName(const QString& face, QFont::Weight weight, FontSize size) {
  if (face.isEmpty()) return std::nullopt;
  InstallTheme();
  if (face == "Courier New") return Sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), weight, size);
  return Sized(face == "Tahoma" || face == "Arial" ? QApplication::font() : QFont(face), weight, size);
}

QColor RandomColor() {
  return QColor::fromRgb(QRandomGenerator::global()->generate());
}

}  // namespace framework
