/*
 * Lays icon buttons out in square cells, paints them and turns a press and release on one into a
 * posted command. Changes to the set of buttons or the size just mark the layout dirty;
 * LayOutIfDirty settles the rectangles at the next paint or mouse event. An empty rectangle is the
 * sign that a button did not fit: painting and hit testing pass it over, and ShowOverflowMenu
 * lists it. m_pressed holds the button from press to release.
 */
#include "corvane/controls/buttons/helix_tool_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr IconId kOverflowIcon{266};
constexpr TextId kOverflowText{5605};

}  // namespace

int ToolbarLayout::Measure(int buttons, QSize& size) const {
  const int along = (vertical ? size.height() : size.width()) - kInset;
  const int across = (vertical ? size.width() : size.height()) - kInset;
  const auto setAcross = [&](int value) { vertical ? size.setWidth(value) : size.setHeight(value); };
  // Too small for one whole cell: the bar gets no wider than it was, and the count comes from the
  // length alone, at least 1. A vertical bar 20 wide and 132 high gives 130 / 26 = 5.
  if (along < kStep || across < kStep) {
    setAcross(std::min(vertical ? size.width() : size.height(), kStep));
    return std::max(along / kStep, 1);
  }
  int inLine = 0;
  int line = 1;
  int fitting = 0;
  for (int button = 0; button < buttons; ++button) {
    ++inLine;
    if (inLine * kStep > along) {
      // A vertical bar 132 high has 130 along, so five cells of 26 fill a line. The sixth opens a
      // second line if maxLines allows it and 2 * 26 = 52 fits across; otherwise counting stops at
      // 5.
      if ((maxLines > 0 && line == maxLines) || (line + 1) * kStep > across) break;
      inLine = 1;
      ++line;
    }
    ++fitting;
  }
  setAcross(line * kStep + kInset);
  return fitting;
}

CHelixToolBar::CHelixToolBar()
    : Window(this, WindowKind::Static),
      m_overflow{kOverflowIcon, kOverflow, framework::LoadResourceString(kOverflowText)} {}

CHelixToolBar::~CHelixToolBar() = default;

QSize CHelixToolBar::sizeHint() const {
  // One column: ten buttons ask for 26 + 2 = 28 by 10 * 26 + 2 = 262.
  return {ToolbarLayout::kStep + ToolbarLayout::kInset,
          static_cast<int>(m_buttons.size()) * ToolbarLayout::kStep + ToolbarLayout::kInset};
}

bool CHelixToolBar::AddButton(IconId icon, ControlId command, const QString& text, Window* target) {
  // The button lives on the heap, so m_pressed and pointers from Find stay good while the vector
  // grows.
  m_buttons.push_back(std::make_unique<CToolbarButton>(CToolbarButton{icon, command, text, target}));
  m_bLayoutDirty = true;
  return true;
}

bool CHelixToolBar::RemoveButton(ControlId command) {
  const auto found = std::ranges::find(m_buttons, command, [](const auto& button) { return button->command; });
  if (found == m_buttons.end()) return false;
  // Must come before the erase, which frees the button; the release would otherwise use a dangling
  // pointer.
  if (m_pressed == found->get()) m_pressed = nullptr;
  m_buttons.erase(found);
  m_bLayoutDirty = true;
  update();
  return true;
}

void CHelixToolBar::RemoveAllButtons() {
  m_buttons.clear();
  m_pressed = nullptr;
  m_bLayoutDirty = true;
  update();
}

CToolbarButton* CHelixToolBar::Find(ControlId command) const {
  const auto found = std::ranges::find(m_buttons, command, [](const auto& button) { return button->command; });
  return found == m_buttons.end() ? nullptr : found->get();
}

bool CHelixToolBar::SetButtonCheck(ControlId command, bool checked) {
  CToolbarButton* button = Find(command);
  if (!button) return false;
  button->checked = checked;
  // A button behind the overflow needs no repaint; its check mark is read when the menu is built.
  if (!button->rect.isEmpty()) update(button->rect);
  return true;
}

bool CHelixToolBar::GetButtonCheck(ControlId command) const {
  const CToolbarButton* button = Find(command);
  return button && button->checked;
}

bool CHelixToolBar::HasButton(ControlId command) const {
  return Find(command) != nullptr;
}

int CHelixToolBar::MeasureButtons(QSize& size) const {
  return m_layout.Measure(static_cast<int>(m_buttons.size()), size);
}

void CHelixToolBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_bLayoutDirty = true;
}

void CHelixToolBar::LayOutIfDirty() {
  if (!m_bLayoutDirty) return;
  // A copy, since measuring writes the width or height needed back into it.
  QSize size = this->size();
  int shown = MeasureButtons(size);
  const int step = ToolbarLayout::kStep;
  const QRect client = rect();
  QRect cell(client.left() + 1, client.top() + 1, step, step);
  m_overflow.rect = QRect();
  int placed = 0;
  for (const auto& button : m_buttons) {
    button->rect = QRect();
    if (placed >= shown) continue;
    // With ten buttons and five places, four are placed, the fifth place goes to the overflow
    // button and shown drops to 4, so the test above leaves the remaining six without a rectangle.
    // With a single place the overflow button stands alone.
    if (placed == shown - 1 && std::ssize(m_buttons) > shown) {
      // The last place shows the overflow button, behind which the rest wait.
      m_overflow.rect = cell;
      --shown;
      continue;
    }
    button->rect = cell;
    ++placed;
    if (m_layout.vertical) {
      cell.translate(0, step);
      // The same limit as in Measure: in a height of 132 the fifth cell ends at 130 and stays,
      // while the sixth would end at 156 and starts the next line.
      if (cell.bottom() + 1 > client.bottom()) cell.moveTo(cell.left() + step, client.top() + 1);
    } else {
      cell.translate(step, 0);
      if (cell.right() + 1 > client.right()) cell.moveTo(client.left() + 1, cell.top() + step);
    }
  }
  m_bLayoutDirty = false;
}

void CHelixToolBar::DrawButton(QPainter& painter, const CToolbarButton& button) const {
  QStyleOptionButton frame;
  frame.initFrom(this);
  frame.rect = button.rect;
  if (button.pressed) frame.state |= QStyle::State_Sunken;
  if (button.checked && !button.pressed) frame.state |= QStyle::State_On;
  style()->drawControl(QStyle::CE_PushButtonBevel, &frame, &painter, this);
  const QPixmap icon = framework::LoadMediumIcon(button.icon);
  const QSize iconSize = framework::GetMediumIconSize();
  QRect place(QPoint(), iconSize);
  place.moveCenter(button.rect.center());
  if (button.pressed || button.checked) place.translate(1, 1);
  painter.drawPixmap(place, icon);
}

void CHelixToolBar::paintEvent(QPaintEvent* /*event*/) {
  LayOutIfDirty();
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  for (const auto& button : m_buttons) {
    if (!button->rect.isEmpty()) DrawButton(painter, *button);
  }
  if (!m_overflow.rect.isEmpty()) DrawButton(painter, m_overflow);
}

CToolbarButton* CHelixToolBar::ButtonAt(QPoint point) {
  for (const auto& button : m_buttons) {
    if (button->rect.contains(point)) return button.get();
  }
  return m_overflow.rect.contains(point) ? &m_overflow : nullptr;
}

void CHelixToolBar::Press(CToolbarButton& button) {
  button.pressed = true;
  update(button.rect);
}

void CHelixToolBar::mousePressEvent(QMouseEvent* event) {
  LayOutIfDirty();
  m_pressed = ButtonAt(event->position().toPoint());
  if (m_pressed) Press(*m_pressed);
}

void CHelixToolBar::mouseMoveEvent(QMouseEvent* event) {
  LayOutIfDirty();
  if (!m_pressed) return;
  const bool inside = (event->buttons() & Qt::LeftButton) && m_pressed->rect.contains(event->position().toPoint());
  // Repaints when the mouse crosses the edge, not on every move; the button rises outside and
  // sinks again on the way back.
  if (inside == m_pressed->pressed) return;
  m_pressed->pressed = inside;
  update(m_pressed->rect);
}

void CHelixToolBar::mouseReleaseEvent(QMouseEvent* event) {
  LayOutIfDirty();
  CToolbarButton* button = std::exchange(m_pressed, nullptr);
  if (!button) return;
  button->pressed = false;
  update(button->rect);
  // Letting go outside the button gives the press up without a sound or a command.
  if (!button->rect.contains(event->position().toPoint())) return;
  PlayFeedbackSound(FeedbackSound::KeyClick);
  if (button == &m_overflow) {
    ShowOverflowMenu(event->globalPosition().toPoint());
    return;
  }
  Window* target = button->target ? button->target : GetParent();
  if (target) target->PostCommand(button->command);
}

void CHelixToolBar::ShowOverflowMenu(QPoint at) {
  Menu menu;
  for (const auto& button : m_buttons) {
    if (!button->rect.isEmpty()) continue;
    menu.AppendItem(button->command, button->text, QIcon(framework::LoadMediumIcon(button->icon)));
    menu.CheckItem(button->command, button->checked);
  }
  if (Window* parent = GetParent()) menu.TrackPopupMenu(at, *parent);
}

}  // namespace corvane
