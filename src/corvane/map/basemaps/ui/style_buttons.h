#pragma once

#include <vector>

#include <QImage>

#include "corvane/namespace.h"
#include "framework/ui/controls/buttons.h"
#include "platform/color.h"

namespace corvane {

/// A button that shows a colour, and offers the palette of base-map colours when tapped. The parent hears of the tap
/// once the colour has been chosen.
class CColorButton : public framework::CCustomButton {
 public:
  /// The colours offered, as commands 1 to 16 of the menu.
  static const std::vector<platform::ColorRef>& Palette();

  [[nodiscard]] platform::ColorRef GetColor() const { return m_color; }
  /// A colour that is not in the palette is shown and kept all the same.
  void SetColor(platform::ColorRef color);

 protected:
  void OnClicked() override;
  void DrawContent(QPainter& painter, const QRect& face) override;

 private:
  platform::ColorRef m_color = 0;
};

/// A button that shows one of a list of symbols, and offers them all when tapped.
class CIconButton : public framework::CCustomButton {
 public:
  void SetIcons(std::vector<QImage> icons);
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_icons.size()); }
  /// -1 for none.
  [[nodiscard]] int GetSelection() const { return m_selection; }
  void SetSelection(int index);

 protected:
  void OnClicked() override;
  void DrawContent(QPainter& painter, const QRect& face) override;

 private:
  std::vector<QImage> m_icons;
  int m_selection = -1;
};

}  // namespace corvane
