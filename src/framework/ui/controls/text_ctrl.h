#pragma once

#include <QWidget>

#include "framework/namespace.h"
#include "platform/ui/theme.h"
#include "platform/ui/window.h"

namespace framework {

class CDataExchange;

/// <readout>: a text in a font, colours and direction of its own, for results that are read from a distance. A line
/// that is too long for the control is drawn smaller, since a number with digits cut off would mislead.
class CTextCtrl : public QWidget, public Window {
 public:
  CTextCtrl();

  void SetText(const QString& text) { SetWindowText(text); }
  [[nodiscard]] QString GetText() const { return GetWindowText(); }
  void SetWindowText(const QString& text) override;

  void SetFaceName(const QString& face);
  /// In pixels; the sign is ignored.
  void SetFontHeight(int height);
  void SetBold(bool bold);
  [[nodiscard]] bool IsBold() const { return m_bold; }
  /// A vertical text reads upwards unless `topToBottom`.
  void SetVertical(bool vertical, bool topToBottom = false);
  void SetWordWrap(bool wrap);
  void SetAlignment(Qt::Alignment horizontal);
  [[nodiscard]] Qt::Alignment GetAlignment() const { return m_alignment; }
  /// Without one, the dialog shows through.
  void SetFillColor(const QColor& color);
  void SetTextColor(const QColor& color);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  [[nodiscard]] QFont TextFont() const;
  /// Draws into `area`, which for a vertical text has been turned with the painter.
  virtual void DrawText(QPainter& painter, const QRect& area);
  void ApplyLayout(const LayoutNode& node) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();

  QString m_face = "Tahoma";
  int m_fontHeight = 22;
  Qt::Alignment m_alignment = Qt::AlignLeft;
  QColor m_fillColor;
  QColor m_textColor = kInk;
  bool m_bold = false;
  bool m_vertical = false;
  bool m_topToBottom = false;
  bool m_wordWrap = false;
};

void DDX_TextCtrl(CDataExchange& dx, ControlId id, CTextCtrl& control, QString& text);

}  // namespace framework
