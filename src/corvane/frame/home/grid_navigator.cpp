#include "corvane/frame/home/grid_navigator.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "framework/system/main_window.h"
#include "framework/ui/painting/text_fitting.h"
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
constexpr int kDotPitch = 56;
constexpr int kDotRadius = 6;

}  // namespace

void CGridPageSelector::SetState(int page, int pageCount, const QString& title) {
  m_page = page;
  m_pageCount = pageCount;
  SetWindowText(title);
  update();
}

QRect CGridPageSelector::GetDotRect(int page) const {
  return {(width() - m_pageCount * kDotPitch) / 2 + page * kDotPitch, 0, kDotPitch, height()};
}

void CGridPageSelector::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  bold.setPixelSize(kTitleSize);
  painter.setFont(bold);
  painter.setPen(QPen(Qt::white, 1.5));

  const bool hasDots = m_pageCount > 1;
  const QRect titleLine = rect().adjusted(0, 0, 0, hasDots ? -kDotsHeight : 0);
  QString title = GetWindowText();
  FitTextWithEllipsis(title, QFontMetrics(bold), titleLine);
  painter.drawText(titleLine, Qt::AlignCenter, title);
  for (int page = 0; hasDots && page < m_pageCount; ++page) {
    painter.setBrush(page == m_page ? QBrush(Qt::white) : QBrush());
    painter.drawEllipse(QPoint(GetDotRect(page).center().x(), height() - kDotsHeight + kDotRadius), kDotRadius,
                        kDotRadius);
  }
}

void CGridPageSelector::mouseReleaseEvent(QMouseEvent* event) {
  for (int page = 0; page < m_pageCount; ++page) {
    if (GetDotRect(page).contains(event->pos())) {
      Notify(Notification::Select, page);
      return;
    }
  }
  // The page chosen clicks as the menu turns to it; a tap beside the marks is heard too.
  PlayFeedbackSound(FeedbackSound::KeyClick);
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
  m_mainMenuButton.SetIcon(inSubmenu ? kBackIcon : kMainMenuIcon, kMainMenuCaption);
}

void CGridNavigator::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), QColor(kHeaderGround));
}

}  // namespace corvane
