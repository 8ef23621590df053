#pragma once

#include <QWidget>

#include "framework/namespace.h"
#include "platform/ui/theme.h"
#include "platform/ui/window.h"

namespace framework {

/// <divider>: a line between the sections of a dialog, with its window text as a caption at the left end.
class CDialogDivider : public QWidget, public Window {
 public:
  explicit CDialogDivider(bool boldCaption = true, const QColor& color = kHeaderGround);

  void SetStyle(bool boldCaption);
  void SetColor(const QColor& color);
  void SetLineWidth(int width);
  void SetWindowText(const QString& text) override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  [[nodiscard]] QColor LineColor() const;
  [[nodiscard]] int LineWidth() const { return m_lineWidth; }

 private:
  QColor m_color;
  int m_lineWidth = 2;
};

/// <divider vertical="true">, which has no caption.
class CDialogVerticalDivider : public CDialogDivider {
 public:
  explicit CDialogVerticalDivider(bool boldCaption = true, const QColor& color = kHeaderGround);

  QSize sizeHint() const override { return {LineWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace framework
