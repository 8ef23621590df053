/*
 * Implements the strip above the tiles: a main menu button, a page selector and a home button.
 * CGridNavigator receives the page, page count and title through SetState and hands them to the
 * selector, which paints them and turns a tap on a mark into a Select notification. The selector
 * does not change its own page; the mark moves when the owner calls SetState again.
 */
#include "corvane/frame/home/grid_navigator.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "framework/system/main_window.h"
#include "framework/ui/painting/text_fitting.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr ControlId kNavigator{57128};
constexpr IconId kHomeIcon{21132};
constexpr IconId kMainMenuIcon{21133};
constexpr IconId kBackIcon{21140};
constexpr TextId kHomeCaption{61301};
constexpr TextId kMainMenuCaption{61302};

constexpr int kStripHeight = 72;
constexpr int kButtonWidth = 88;
constexpr int kTitleSize = 23;
constexpr int kDotsHeight = 26;
constexpr IconId kCurrentPageIcon{21131};
constexpr IconId kOtherPageIcon{21134};

}  // namespace

void CGridPageSelector::SetState(int page, int pageCount, const QString& title) {
  m_page = page;
  m_pageCount = pageCount;
  SetWindowText(title);
  update();
}

// With a width of 400 and three pages a cell is 100 wide, so page 0 covers 50 to 150 and its
// centre lies at a quarter of the width. The half cells left at both ends belong to no page.
QRect CGridPageSelector::GetDotRect(int page) const {
  const int cell = CellWidth();
  return {page * cell + cell / 2, 0, cell, height()};
}

int CGridPageSelector::HitTest(QPoint point) const {
  for (int page = 0; page < m_pageCount; ++page) {
    if (GetDotRect(page).contains(point)) return page;
  }
  return -1;
}

void CGridPageSelector::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  bold.setPixelSize(kTitleSize);
  painter.setFont(bold);
  painter.setPen(Qt::white);

  // A menu of one page shows its one mark too, so that the title keeps its place from menu to menu.
  const QRect titleLine = rect().adjusted(0, 0, 0, -kDotsHeight);
  QString title = GetWindowText();
  FitTextWithEllipsis(title, QFontMetrics(bold), titleLine);
  painter.drawText(titleLine, Qt::AlignCenter, title);
  const QSize icon = framework::GetSmallIconSize();
  for (int page = 0; page < m_pageCount; ++page) {
    // The mark is painted in the bottom kDotsHeight pixels only, while HitTest accepts the full
    // height, so a tap on the title above a mark counts too.
    const QRect mark = GetDotRect(page).adjusted(0, titleLine.height(), 0, 0);
    if (page == GetPressedPage()) painter.fillRect(mark, Qt::black);
    const QPixmap picture = framework::LoadSmallIcon(page == m_page ? kCurrentPageIcon : kOtherPageIcon);
    painter.drawPixmap(QRect(QPoint(mark.center().x() - icon.width() / 2, mark.center().y() - icon.height() / 2), icon),
                       picture);
  }
}

void CGridPageSelector::mousePressEvent(QMouseEvent* event) {
  m_pressed = true;
  m_pointer = event->pos();
  update();
}

void CGridPageSelector::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed) return;
  const int before = GetPressedPage();
  m_pointer = event->pos();
  // Sliding to another mark moves the highlight, and the release chooses the mark then under the
  // pointer. Moves within one mark need no repaint.
  if (GetPressedPage() != before) update();
}

void CGridPageSelector::mouseReleaseEvent(QMouseEvent* event) {
  if (!std::exchange(m_pressed, false)) return;
  const int page = HitTest(event->pos());
  update();
  // The page chosen clicks as the menu turns to it; a tap beside the marks is heard too.
  if (page >= 0) {
    // No sound is played here, because CGridMenu::OnCommand plays the click for Select when the
    // navigator passes it on.
    Notify(Notification::Select, page);
  } else {
    PlayFeedbackSound(FeedbackSound::KeyClick);
  }
}

CGridNavigator::CGridNavigator()
    : Window(this), m_mainMenuButton(kMainMenuIcon, kMainMenuCaption), m_homeButton(kHomeIcon, kHomeCaption) {
  setFixedHeight(kStripHeight);
  m_mainMenuButton.setFixedWidth(kButtonWidth);
  m_homeButton.setFixedWidth(kButtonWidth);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins({});
  row->addWidget(&m_mainMenuButton);
  row->addWidget(&m_selector, 1);
  row->addWidget(&m_homeButton);
}

void CGridNavigator::Create(Window& parent) {
  Attach(parent, kNavigator);
  m_mainMenuButton.Attach(*this, kMainMenuButton);
  m_selector.Attach(*this, kPageSelector);
  m_homeButton.Attach(*this, kHomeButton);
}

void CGridNavigator::SetState(int page, int pageCount, const QString& title, bool inSubmenu) {
  m_selector.SetState(page, pageCount, title);
  // Only the icon changes: the control id stays kMainMenuButton, so a tap in a submenu shows the
  // main menu, which is the way back.
  m_mainMenuButton.SetIcon(inSubmenu ? kBackIcon : kMainMenuIcon, kMainMenuCaption);
}

}  // namespace corvane
