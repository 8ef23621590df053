#pragma once

#include <vector>

#include <QImage>

#include "corvane/namespace.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// A button that shows the chosen one of its icons, such as a point symbol, and offers them all when tapped. The
/// parent hears of the tap once an icon has been chosen.
class CIconButton : public framework::CCustomButton {
 public:
  static constexpr int kNone = -1;
  static constexpr int kIconSize = 32;

  CIconButton();

  /// Its index.
  int AddIcon(const QImage& icon);
  [[nodiscard]] int GetIconCount() const { return static_cast<int>(m_icons.size()); }
  [[nodiscard]] const QImage& GetIcon(int index) const { return m_icons.at(static_cast<std::size_t>(index)); }
  /// The index, or -1 past the icons.
  int SetSelection(int index);
  [[nodiscard]] int GetSelection() const { return m_selection; }

 protected:
  void OnClicked() override;
  void DrawContent(QPainter& painter, const QRect& face) override;

 private:
  std::vector<QImage> m_icons;
  int m_selection = kNone;
};

/// The icons of an icon button, of which a tap chooses one.
class CIconButtonDialog : public CDialogCE {
 public:
  explicit CIconButtonDialog(CIconButton& button);

 protected:
  void OnInitDialog() override;

 private:
  void OnIconTapped(int row);

  CIconButton& m_button;
};

}  // namespace corvane
