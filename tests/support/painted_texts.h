#pragma once

#include <QStringList>

class QWidget;

namespace test {

/// The texts that the widget and its children draw, in the order drawn, as their painting hands them to the paint
/// engine: what a screen shows once it has shortened, wrapped or elided them.
[[nodiscard]] QStringList PaintedTexts(QWidget& widget);

}  // namespace test
