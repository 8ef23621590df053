#pragma once

#include "framework/namespace.h"
#include "platform/ui/controls.h"

namespace framework {

/// A push button that can be coloured, held down by the program, and painted on by a derived class.
class CCustomButton : public PushButton {
 public:
  /// Without `showsFocus`, a tap leaves the focus where it is.
  explicit CCustomButton(bool showsFocus = true, bool flat = false);

  void SetColors(const QColor& fill, const QColor& frame);
  void SetPressed(bool pressed);
  [[nodiscard]] bool IsPressed() const { return m_pressed; }

 protected:
  /// Paints over the face, within its frame.
  virtual void DrawContent(QPainter& /*painter*/, const QRect& /*face*/) {}
  void SetInk(const QColor& ink);
  void paintEvent(QPaintEvent* event) override;

 private:
  void Restyle();

  QColor m_fill;
  QColor m_frame;
  QColor m_ink;
  bool m_flat;
  bool m_pressed = false;
};

class CCustomColoredTextButton : public CCustomButton {
 public:
  void SetTextColor(const QColor& color) { SetInk(color); }
};

/// A button that shows an icon, grey while disabled, and perhaps a text.
class CCustomIconButton : public CCustomButton {
 public:
  using CCustomButton::CCustomButton;

  void SetIconAndSize(const QIcon& icon, QSize size);
  void SetIconIdAndSize(IconId icon, QSize size);
  void SetButtonText(const QString& text) { SetWindowText(text); }
};

/// <button>
class CCustomIconTextButton : public CCustomIconButton {};

}  // namespace framework
