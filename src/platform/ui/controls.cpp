#include "platform/ui/controls.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "platform/ui/icons.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace platform {
namespace {

constexpr int kToggleTextGap = 10;

Qt::Alignment HorizontalAlignment(const LayoutNode& node) {
  const QString align = node.Text("align");
  if (align == "center") return Qt::AlignHCenter;
  return align == "right" ? Qt::AlignRight : Qt::AlignLeft;
}

}  // namespace

StaticText::StaticText(const QString& text) : QLabel(text), Window(this, WindowKind::Static) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
}

void StaticText::SetBold(bool bold) {
  SetStyleProperty(*this, "bold", bold);
}

void StaticText::SetTextColor(const QColor& color) {
  setStyleSheet(color.isValid() ? "color: " + color.name() : QString());
}

// Qt would break even a short text to make it squarer; ours asks for its whole length first.
QSize StaticText::sizeHint() const {
  ensurePolished();
  const QSize plain = QLabel::sizeHint();
  const int width = fontMetrics().size(0, text()).width() + contentsMargins().left() + contentsMargins().right() + 2;
  if (!wordWrap() || width <= plain.width()) return plain;
  const int bounded = std::min(width, kReadableWidth);
  return {bounded, heightForWidth(bounded)};
}

void StaticText::ApplyLayout(const LayoutNode& node) {
  setAlignment(HorizontalAlignment(node) | Qt::AlignVCenter);
  setWordWrap(node.Flag("wrap", true));
}

StaticIcon::StaticIcon() : Window(this, WindowKind::Static) {
  setFixedSize(kIconSide, kIconSide);
}

void StaticIcon::SetIcon(const QIcon& icon) {
  m_icon = icon;
  update();
}

void StaticIcon::SetIcon(IconId icon) {
  SetIcon(LoadIcon(icon));
}

void StaticIcon::ApplyLayout(const LayoutNode& node) {
  const int side = node.Number("size", kIconSide);
  setFixedSize(side, side);
  if (node.Has("icon")) SetIcon(node.Icon("icon"));
}

void StaticIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

PushButton::PushButton() : Window(this, WindowKind::Button) {
  setIconSize({kIconSide, kIconSide});
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

QString PushButton::GetWindowText() const {
  return m_text;
}

void PushButton::SetWindowText(const QString& text) {
  m_text = text;
  RefreshFace();
}

void PushButton::SetIcon(const QIcon& icon) {
  m_icon = icon;
  RefreshFace();
}

void PushButton::SetIconId(IconId icon) {
  SetIcon(LoadIcon(icon));
}

void PushButton::SetDefault(bool isDefault) {
  m_default = isDefault;
  SetStyleProperty(*this, "marked", isDefault);
  RefreshFace();
}

void PushButton::OnClicked() {
  Notify(Notification::Clicked);
}

void PushButton::ApplyLayout(const LayoutNode& node) {
  if (node.Has("icon")) SetIcon(node.Icon("icon"));
  if (node.Flag("default")) SetDefault(true);
  if (node.Flag("toggle")) setCheckable(true);
}

void PushButton::RefreshFace() {
  // Qt sets the text hard against the icon, and takes an ampersand for a shortcut.
  const QString gap = m_icon.isNull() || m_text.isEmpty() ? "" : " ";
  setText(gap + QString(m_text).replace("&", "&&"));
  setIcon(m_default ? TintedIcon(m_icon, Qt::white) : m_icon);
  SetStyleProperty(*this, "iconOnly", m_text.isEmpty() && !m_icon.isNull());
}

template <typename Button>
ToggleButton<Button>::ToggleButton(WindowKind kind) : Window(this, kind), m_label(new StaticText) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kIconSide + kToggleTextGap, 0, 0, 0);
  layout->addWidget(m_label);
  m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_label->setMinimumHeight(kToggleHeight);
  this->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QObject::connect(this, &Button::clicked, this, [this] { Notify(Notification::Clicked); });
}

template <typename Button>
void ToggleButton<Button>::SetWindowText(const QString& text) {
  m_label->setText(text);
  this->setAccessibleName(text);
}

template <typename Button>
QSize ToggleButton<Button>::sizeHint() const {
  return this->layout()->sizeHint();
}

template <typename Button>
QSize ToggleButton<Button>::minimumSizeHint() const {
  return this->layout()->minimumSize();
}

template <typename Button>
void ToggleButton<Button>::ApplyLayout(const LayoutNode& node) {
  if (node.Flag("checked")) SetCheck(true);
}

template class ToggleButton<QCheckBox>;
template class ToggleButton<QRadioButton>;

RadioButton::RadioButton() : ToggleButton(WindowKind::RadioButton) {
  setAutoExclusive(false);
  connect(this, &QRadioButton::toggled, this, [this](bool checked) {
    if (!checked) return;
    for (RadioButton* other : Group()) {
      if (other != this) other->setChecked(false);
    }
  });
}

std::vector<RadioButton*> RadioButton::Group() {
  if (!GetParent()) return {this};
  std::vector<RadioButton*> group;
  for (Window* sibling : GetParent()->Children()) {
    auto* radio = dynamic_cast<RadioButton*>(sibling);
    if (radio && radio->GroupName() == GroupName()) group.push_back(radio);
  }
  return group;
}

std::optional<int> RadioButton::Value() const {
  const LayoutNode* node = GetLayoutNode();
  return node && node->Has("value") ? std::optional(node->Number("value")) : std::nullopt;
}

QString RadioButton::GroupName() const {
  return GetLayoutNode() ? GetLayoutNode()->Text("group") : QString();
}

void EditControl::ApplyLayout(const LayoutNode& node) {
  if (node.Has("limit")) SetLimitText(node.Number("limit"));
  if (node.Flag("readonly")) {
    SetReadOnly();
    SetTabStop(node.Flag("tab-stop"));
  }
}

EditBox::EditBox() : EditControl(this) {
  connect(this, &QLineEdit::textEdited, this, [this] { OnEdited(); });
}

void EditBox::SetWindowText(const QString& text) {
  m_accepted = text;
  if (text == this->text()) return;  // Keeps the caret while a screen reloads under the surveyor's fingers.
  setText(text);
  if (!hasFocus()) setCursorPosition(0);
}

void EditBox::OnEdited() {
  const QString typed = text();
  int caret = cursorPosition();
  QString kept = m_upperCase ? typed.toUpper() : typed;
  const int allowed = std::max<int>(GetLimitText(), m_accepted.size());
  if (const int excess = std::min<int>(kept.size() - allowed, caret); excess > 0) {
    caret -= excess;
    kept.remove(caret, excess);
  }
  if (kept != typed) {
    setText(kept);
    setCursorPosition(caret);
  }
  m_accepted = kept;
  OnTextChanged();
}

void EditBox::OnTextChanged() {
  Notify(Notification::Change);
}

void EditBox::ApplyLayout(const LayoutNode& node) {
  EditControl::ApplyLayout(node);
  setPlaceholderText(node.Text("hint"));
  setAlignment(HorizontalAlignment(node) | Qt::AlignVCenter);
}

void EditBox::focusInEvent(QFocusEvent* event) {
  // Qt selects everything when the focus comes by Tab; whether to do so is left to derived classes.
  QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
  QLineEdit::focusInEvent(event->reason() == Qt::TabFocusReason ? &plain : event);
  Notify(Notification::SetFocus);
}

void EditBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Notify(Notification::KillFocus);
}

MultiLineEdit::MultiLineEdit() : EditControl(this) {
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { OnEdited(); });
}

void MultiLineEdit::SetWindowText(const QString& text) {
  const QScopedValueRollback setting(m_settingText, true);
  setPlainText(text);
  m_acceptedLength = toPlainText().size();
}

void MultiLineEdit::OnEdited() {
  if (m_settingText || isReadOnly()) return;
  if (const int excess = toPlainText().size() - std::max(GetLimitText(), m_acceptedLength); excess > 0) {
    const QScopedValueRollback setting(m_settingText, true);
    QTextCursor typed = textCursor();
    typed.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
    typed.removeSelectedText();
  }
  m_acceptedLength = toPlainText().size();
  Notify(Notification::Change);
}

bool MultiLineEdit::WantsKey(const KeyEvent& key) const {
  return key.key == VirtualKey::Enter && !isReadOnly();
}

QSize MultiLineEdit::sizeHint() const {
  return {4 * kRowHeight, 2 * kRowHeight};
}

void MultiLineEdit::ScrollToEnd() {
  moveCursor(QTextCursor::End);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

ProgressBar::ProgressBar() : Window(this) {
  setTextVisible(false);
  setValue(0);
}

Slider::Slider() : QSlider(Qt::Horizontal), Window(this) {
  SetTabStop(true);
  connect(this, &QSlider::actionTriggered, this, [this] {
    setValue(sliderPosition());
    Notify(Notification::Select, value());
  });
}

void Slider::ApplyLayout(const LayoutNode& node) {
  setRange(node.Number("min"), node.Number("max", maximum()));
}

std::unique_ptr<Window> MakeBasicControl(const LayoutNode& node) {
  const std::string& name = node.name;
  if (name == "label" || name == "field" || name == "custom" || name == "view") return std::make_unique<StaticText>();
  if (name == "value") {
    auto value = std::make_unique<StaticText>();
    SetStyleRole(*value, "value");
    return value;
  }
  if (name == "icon") return std::make_unique<StaticIcon>();
  if (name == "button") return std::make_unique<PushButton>();
  if (name == "check") return std::make_unique<CheckBox>();
  if (name == "radio") return std::make_unique<RadioButton>();
  if (name == "edit") return std::make_unique<EditBox>();
  if (name == "memo") return std::make_unique<MultiLineEdit>();
  if (name == "progress") return std::make_unique<ProgressBar>();
  if (name == "slider") return std::make_unique<Slider>();
  return nullptr;
}

}  // namespace platform
