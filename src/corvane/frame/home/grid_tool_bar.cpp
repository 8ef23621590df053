/*
 * Builds a row or column of icon buttons, paints them and passes their taps to the bar's parent. A
 * click makes the button send a notification, and OnCommand in the bar forwards the button's id.
 * The bar keeps its buttons in m_buttons and places them through m_layout, so adding and removing
 * have to touch both.
 */
#include "corvane/frame/home/grid_tool_bar.h"

#include <algorithm>

#include <QBoxLayout>
#include <QPainter>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/icons.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr QRgb kBarGround = 0xFF1D'3C5A;
constexpr int kButtonIconSide = 32;
constexpr int kOverlaySide = 18;
constexpr int kCaptionSize = 13;
constexpr int kCaptionHeight = 18;

}  // namespace

CGridToolButton::CGridToolButton(IconId icon, TextId caption) : Window(this, WindowKind::Button) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Without focus a tap leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  SetIcon(icon, caption);
  connect(this, &QAbstractButton::clicked, this, [this] { Notify(Notification::Clicked); });
}

void CGridToolButton::SetIcon(IconId icon, TextId caption) {
  m_icon = icon;
  setText(LoadResourceString(caption));
  update();
}

bool CGridToolButton::SetOverlay(std::size_t slot, IconId overlay) {
  if (slot >= kOverlaySlots) return false;
  m_overlays[slot] = overlay;
  update();
  return true;
}

void CGridToolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (isDown()) painter.fillRect(rect(), QColor(kHighlight));
  const QColor ink(isEnabled() ? kSurface : kOutline);
  // Icon and caption are centred as one block of 50 pixels. At a height of 80, top is (80 - 32 -
  // 18) / 2 = 15 and the icon fills rows 15 to 46; bottom() is that last row, so the caption
  // starts at 48 after one blank row.
  const int top = (height() - kButtonIconSide - kCaptionHeight) / 2;
  const QRect picture((width() - kButtonIconSide) / 2, top, kButtonIconSide, kButtonIconSide);
  TintedIcon(LoadIcon(m_icon), ink).paint(&painter, picture);
  for (const IconId overlay : m_overlays) {
    // Every mark gets the same square, starting at the icon's top right pixel and reaching
    // outwards, so a higher slot covers a lower one.
    if (overlay) LoadIcon(overlay).paint(&painter, QRect(picture.topRight(), QSize(kOverlaySide, kOverlaySide)));
  }

  QFont small = font();
  small.setPixelSize(kCaptionSize);
  painter.setFont(small);
  painter.setPen(ink);
  painter.drawText(QRect(0, picture.bottom() + 2, width(), kCaptionHeight), Qt::AlignCenter, text());
}

CGridToolBar::CGridToolBar() : Window(this), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
  m_layout->setContentsMargins({});
  m_layout->setSpacing(0);
}

CGridToolButton& CGridToolBar::AddButton(ControlId command, IconId icon, TextId caption) {
  // The vector holds pointers, so the returned reference survives later additions. It is destroyed
  // before the QWidget base, so the buttons are gone by the time Qt deletes remaining children.
  CGridToolButton& button = *m_buttons.emplace_back(std::make_unique<CGridToolButton>(icon, caption));
  button.Attach(*this, command);
  m_layout->addWidget(&button, 1);
  return button;
}

CGridToolButton* CGridToolBar::FindButton(ControlId command) const {
  const auto found =
      std::ranges::find_if(m_buttons, [command](const auto& button) { return button->GetDlgCtrlID() == command; });
  return found != m_buttons.end() ? found->get() : nullptr;
}

bool CGridToolBar::RemoveButton(ControlId command) {
  const auto found =
      std::ranges::find_if(m_buttons, [command](const auto& button) { return button->GetDlgCtrlID() == command; });
  if (found == m_buttons.end()) return false;
  // The layout has to let go first, because the erase destroys the button and with it any
  // reference that AddButton returned.
  m_layout->removeWidget(found->get());
  m_buttons.erase(found);
  return true;
}

bool CGridToolBar::SetButtonIcon(ControlId command, IconId icon, TextId caption) {
  CGridToolButton* button = FindButton(command);
  if (button) button->SetIcon(icon, caption);
  return button != nullptr;
}

bool CGridToolBar::SetButtonOverlay(ControlId command, std::size_t slot, IconId overlay) {
  CGridToolButton* button = FindButton(command);
  // False stands for a missing button as well as for a slot out of range.
  return button && button->SetOverlay(slot, overlay);
}

void CGridToolBar::SetVertical(bool vertical) {
  m_layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

bool CGridToolBar::OnCommand(const Command& command) {
  if (m_clickSound) PlayFeedbackSound(FeedbackSound::KeyClick);
  GetParent()->PostCommand(command.id);
  return true;
}

void CGridToolBar::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), QColor(kBarGround));
}

}  // namespace corvane
