#pragma once

#include "framework/namespace.h"
#include "platform/ui/controls.h"

namespace framework {

/// <edit>. It selects its text on getting the focus, and again at the first tap after a screen gave it the focus, so
/// that typing replaces the value; types in capitals when the program is set to; and sends its parent
/// kMsgEditLostFocus.
class CEasyEdit : public EditBox {
 public:
  /// Arrow keys are offered to the program first, as a joystick.
  void SetArrowKeyRouting(bool route) { m_routeArrowKeys = route; }
  void SetNoUpperCase(bool noUpperCase = true) { m_noUpperCase = noUpperCase; }
  void SetSelectAllOnFocus(bool selectAll) { m_selectAllOnFocus = selectAll; }

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  /// Runs after the tap or key that brought the focus.
  virtual void OnPostGetFocus();
  void OnTextChanged() override;
  void ApplyLayout(const LayoutNode& node) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_routeArrowKeys = false;
  bool m_noUpperCase = false;
  bool m_selectAllOnFocus = true;
  bool m_typedSinceFocus = false;
  bool m_tappedSinceFocus = false;
};

/// <password>. Unless it is always masked, it hides a stored password but shows one that is typed anew.
class CEasyPasswordEdit : public CEasyEdit {
 public:
  CEasyPasswordEdit();

  void SetAlwaysMasked(bool always) { m_alwaysMasked = always; }
  void SetWindowText(const QString& text) override;

 protected:
  /// The parent is not told.
  void OnTextChanged() override;

 private:
  bool m_alwaysMasked = true;
};

/// <scrolltext>: a text to read, with a scroll bar when it does not fit.
class CScrollingStatic : public MultiLineEdit {
 public:
  CScrollingStatic();

  void SetText(const QString& text) { SetWindowText(text); }
  /// Lines end in CR LF, however they were given.
  QString GetWindowText() const override { return toPlainText().replace("\n", "\r\n"); }
};

}  // namespace framework
