#pragma once

#include <QLineEdit>
#include <QWidget>

#include "valueconv/objects/converter_edit_control.h"

namespace valueconv {

/// The edit box of a control, which tells the control when it loses the focus.
class ConverterEditBox : public QLineEdit {
 public:
  ConverterEditBox(EditControlBase& control, QWidget* window);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  EditControlBase& m_control;
};

/// The control's window inside its container: nothing but its edit box, which it gives the focus.
class ConverterEditWindow : public QWidget {
 public:
  ConverterEditWindow(EditControlBase& control, QWidget* container, const QRect& position);

  [[nodiscard]] ConverterEditBox& EditBox() const { return *m_editBox; }

 private:
  ConverterEditBox* m_editBox;
};

}  // namespace valueconv
