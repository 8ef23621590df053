#pragma once

#include <optional>

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "platform/ui/window.h"

namespace platform {

/// <label>: plain text that wraps. It also stands in for <field>, <custom> and <view> until they are bound.
class StaticText : public QLabel, public Window {
 public:
  explicit StaticText(const QString& text = {});

  QString GetWindowText() const override { return text(); }
  void SetWindowText(const QString& text) override { setText(text); }
  void SetBold(bool bold);
  /// An invalid colour goes back to the usual one.
  void SetTextColor(const QColor& color);
  QSize sizeHint() const override;

 protected:
  void ApplyLayout(const LayoutNode& node) override;
};

/// <icon>: a picture of a fixed size.
class StaticIcon : public QWidget, public Window {
 public:
  StaticIcon();

  void SetIcon(const QIcon& icon);
  void SetIcon(IconId icon);
  [[nodiscard]] const QIcon& GetIcon() const { return m_icon; }

 protected:
  void ApplyLayout(const LayoutNode& node) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon m_icon;
};

/// <button>. One that carries the default mark is bold and red, and Enter presses it.
class PushButton : public QPushButton, public Window {
 public:
  PushButton();

  QString GetWindowText() const override;
  void SetWindowText(const QString& text) override;
  void SetIcon(const QIcon& icon);
  void SetIconId(IconId icon);
  [[nodiscard]] const QIcon& GetIcon() const { return m_icon; }
  [[nodiscard]] bool IsDefault() const { return m_default; }
  void SetDefault(bool isDefault);

 protected:
  /// The surveyor pressed the button; the base tells the parent.
  virtual void OnClicked();
  void ApplyLayout(const LayoutNode& node) override;

 private:
  void RefreshFace();

  QString m_text;
  QIcon m_icon;
  bool m_default = false;
};

/// What check boxes and radio buttons share: a text that wraps, and the whole row to tap on.
template <typename Button>
class ToggleButton : public Button, public Window {
 public:
  QString GetWindowText() const override { return m_label->text(); }
  void SetWindowText(const QString& text) override;
  [[nodiscard]] bool GetCheck() const { return this->isChecked(); }
  void SetCheck(bool checked) { this->setChecked(checked); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  explicit ToggleButton(WindowKind kind);
  void ApplyLayout(const LayoutNode& node) override;
  bool hitButton(const QPoint& position) const override { return this->rect().contains(position); }

 private:
  StaticText* m_label;
};

extern template class ToggleButton<QCheckBox>;
extern template class ToggleButton<QRadioButton>;

/// <check>
class CheckBox : public ToggleButton<QCheckBox> {
 public:
  CheckBox() : ToggleButton(WindowKind::CheckBox) {}
};

/// <radio>. Its group is the <radios> round it or, without one, the dialog's other loose radio buttons.
class RadioButton : public ToggleButton<QRadioButton> {
 public:
  RadioButton();

  /// The buttons of its group, itself included, in layout order.
  [[nodiscard]] std::vector<RadioButton*> Group();
  /// The layout's `value` attribute: what choosing this button stands for, when not its position.
  [[nodiscard]] std::optional<int> Value() const;

 protected:
  void nextCheckState() override { setChecked(true); }

 private:
  [[nodiscard]] QString GroupName() const;
};

/// What edits of one and of several lines share, so that the data exchange can serve both.
class EditControl : public Window {
 public:
  /// The most characters that the surveyor can type. A longer text set by the program is not cut.
  void SetLimitText(int characters) { m_limit = characters; }
  [[nodiscard]] int GetLimitText() const { return m_limit; }
  virtual void SelectAll() = 0;
  virtual void SetReadOnly(bool readOnly = true) = 0;

 protected:
  explicit EditControl(QWidget* widget) : Window(widget, WindowKind::Edit) {}
  void ApplyLayout(const LayoutNode& node) override;

 private:
  int m_limit = std::numeric_limits<int>::max();
};

/// An edit of one line.
class EditBox : public QLineEdit, public EditControl {
 public:
  EditBox();

  QString GetWindowText() const override { return text(); }
  void SetWindowText(const QString& text) override;
  void SelectAll() override { selectAll(); }
  void SetReadOnly(bool readOnly = true) override { setReadOnly(readOnly); }
  /// Turns what is typed into capitals.
  void SetUpperCase(bool upperCase) { m_upperCase = upperCase; }

 protected:
  /// The surveyor changed the text; the base tells the parent.
  virtual void OnTextChanged();
  void ApplyLayout(const LayoutNode& node) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnEdited();

  QString m_accepted;
  bool m_upperCase = false;
};

/// <memo>: an edit of several lines, in which Enter starts a new line.
class MultiLineEdit : public QPlainTextEdit, public EditControl {
 public:
  MultiLineEdit();

  QString GetWindowText() const override { return toPlainText(); }
  void SetWindowText(const QString& text) override;
  void SelectAll() override { selectAll(); }
  void SetReadOnly(bool readOnly = true) override { setReadOnly(readOnly); }
  bool WantsKey(const KeyEvent& key) const override;
  void ScrollToEnd();
  QSize sizeHint() const override;

 private:
  void OnEdited();

  int m_acceptedLength = 0;
  bool m_settingText = false;
};

/// <progress>
class ProgressBar : public QProgressBar, public Window {
 public:
  ProgressBar();
};

/// <slider>
class Slider : public QSlider, public Window {
 public:
  Slider();

 protected:
  void ApplyLayout(const LayoutNode& node) override;
};

/// The control of this file that an element stands for, or null.
[[nodiscard]] std::unique_ptr<Window> MakeBasicControl(const LayoutNode& node);

}  // namespace platform
