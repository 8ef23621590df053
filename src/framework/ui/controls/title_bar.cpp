/*
 * Draws a strip with the parent's title and manages a row of command buttons. The row runs from
 * right to left and ends in a stretch, which must stay its last item: new buttons go in before it,
 * and painting reads its geometry to find the room left for the title. The buttons are children of
 * the widget, and the list beside the layout serves to find them by command. A click posts a
 * command to a window looked up at that moment.
 */
#include "framework/ui/controls/title_bar.h"

#include <QBoxLayout>
#include <QPainter>
#include <QWindow>

#include "framework/system/main_window.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/painting/text_fitting.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kButtonGap = 4;
constexpr int kShortCommandMask = 0xFFFF;

}  // namespace

class CTitleButton : public CCustomIconButton {
 public:
  using CCustomIconButton::CCustomIconButton;

  // Slots that were never set hold null icons, which paint nothing, so indexes may be filled in
  // any order and with gaps.
  std::array<QIcon, CHelixTitleBar::kOverlayCount> overlays;

 protected:
  void DrawContent(QPainter& painter, const QRect& face) override {
    for (const QIcon& overlay : overlays) overlay.paint(&painter, face);
  }
};

CHelixTitleBar::CHelixTitleBar() : m_row(new QHBoxLayout(this)) {
  m_row->setDirection(QBoxLayout::RightToLeft);
  m_row->setContentsMargins(kButtonGap, kButtonGap, kButtonGap, kButtonGap);
  m_row->setSpacing(kButtonGap);
  m_row->addStretch(1);
  setFixedHeight(kTouchHeight + 2 * kButtonGap);
}

void CHelixTitleBar::Create(Window& parent) {
  Attach(parent, ControlId{0});
  SetWindowText("Title Bar");
}

CTitleButton& CHelixTitleBar::AddButton(ControlId command, Window* target, bool fullCommandId, bool noFrame) {
  auto* button = new CTitleButton(/*showsFocus=*/false, noFrame);
  button->SetDlgCtrlID(command);
  // Only the posted command is shortened: 0x12345 is posted as 0x2345. The button keeps the full
  // id, and FindButton needs that one.
  const ControlId posted = fullCommandId ? command : ControlId{static_cast<int>(command) & kShortCommandMask};
  const WindowHandle receiver = target ? target->GetHandle() : WindowHandle::None;
  // Captures a handle instead of the target's pointer and resolves it on each click; if no window
  // is found, nothing is posted. Without a target the parent is asked for at click time, so
  // buttons may be added before Create.
  connect(button, &QPushButton::clicked, this, [this, posted, receiver] {
    if (Window* window = receiver == WindowHandle::None ? GetParent() : FromHandle(receiver))
      window->PostCommand(posted);
    if (m_clickSound) PlayFeedbackSound(FeedbackSound::KeyClick);
  });
  // Searched before the new button joins the list, so a Help button being added does not find
  // itself. With Help present, A and then B give the row A, B, Help, stretch, counted from the
  // right end.
  CTitleButton* help = FindButton(kIdHelp);
  m_row->insertWidget(help ? m_row->indexOf(help) : m_row->count() - 1, button);
  return *m_buttons.emplace_back(button);
}

void CHelixTitleBar::AddTextButton(const QString& text, ControlId command, Window* target, bool fullCommandId) {
  AddButton(command, target, fullCommandId, /*noFrame=*/false).SetWindowText(text);
}

void CHelixTitleBar::AddIconButton(const QIcon& icon, ControlId command, Window* target, bool fullCommandId,
                                   bool noFrame, bool smallIcon) {
  AddButton(command, target, fullCommandId, noFrame)
      .SetIconAndSize(icon, smallIcon ? GetSmallIconSize() : GetLargeIconSize());
}

CTitleButton* CHelixTitleBar::FindButton(ControlId command) const {
  const auto found = std::ranges::find(m_buttons, command, &CTitleButton::GetDlgCtrlID);
  return found == m_buttons.end() ? nullptr : *found;
}

// The unique_ptr takes over the button and deletes it on return, after the list has dropped the
// pointer; Qt then removes the widget from its parent and layout. For an unknown command it holds
// null, which the list does not contain, so the answer is false.
bool CHelixTitleBar::RemoveButton(ControlId command) {
  const std::unique_ptr<CTitleButton> button(FindButton(command));
  return std::erase(m_buttons, button.get()) > 0;
}

bool CHelixTitleBar::SetButtonText(ControlId command, const QString& text) {
  CTitleButton* button = FindButton(command);
  if (button) button->SetWindowText(text);
  return button != nullptr;
}

bool CHelixTitleBar::SetButtonIcon(ControlId command, const QIcon& icon) {
  CTitleButton* button = FindButton(command);
  if (button) button->SetIcon(icon);
  return button != nullptr;
}

bool CHelixTitleBar::SetButtonOverlay(ControlId command, int index, const QIcon& icon) {
  CTitleButton* button = FindButton(command);
  if (!button || index < 0 || index >= kOverlayCount) return false;
  button->overlays[index] = icon;
  // The overlay is written straight into the button's array, so the repaint has to be asked for
  // here.
  button->update();
  return true;
}

void CHelixTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(isActiveWindow() ? kHeaderGround : kOutline));
  if (!GetParent()) return;
  // The stretch lies left of the innermost button, so its right edge is where the title must end.
  const QRect room = m_row->itemAt(m_row->count() - 1)->geometry();
  const QRect title(kScreenMargin, 0, room.right() - kScreenMargin, height());
  painter.setFont(CreateDerivedFont(*this, QFont::Bold, FontSize::Large));
  painter.setPen(kSurface);
  QString text = GetParent()->GetWindowText();
  // Measures with the painter's font, which must therefore be set before this, and shortens the
  // local copy of the title only.
  FitTextWithEllipsis(text, painter.fontMetrics(), title);
  painter.drawText(title, Qt::AlignVCenter, text);
}

void CHelixTitleBar::mousePressEvent(QMouseEvent*) {
  // windowHandle is null for a parent without a native window of its own, as is usual for an
  // embedded child, and the press then does nothing.
  if (QWindow* own = GetParent() ? GetParent()->Widget().windowHandle() : nullptr) own->startSystemMove();
}

}  // namespace framework
