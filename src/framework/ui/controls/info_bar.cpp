/*
 * Draws one row of texts, icons and buttons, and turns taps on it into kMsgBarNotify messages to
 * its owner. Items are added first; Create then attaches the bar and numbers the items by their
 * place, from which OnCommand finds an item's command again. Taps that no item takes pass through
 * the press, move and release handlers, which report the bar's own command. The highlighted and
 * pressed states are kept apart and joined only for drawing.
 */
#include "framework/ui/controls/info_bar.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/controls/statics.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kFirstItemId = 57331;  // The others count down from it.
constexpr int kSmallestMargin = 2;

// A text with a command of its own, which keeps its taps from the bar beneath it.
class TappableText : public CHighlightedStaticBold {
 protected:
  // Overridden to do nothing, so that Qt counts the press as accepted: the release then comes
  // here, and the bar does not see a press.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A finger that slides off the text before it lifts cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) Notify(Notification::Clicked);
  }
};

}  // namespace

void CInfoItem::SetHighlight(bool on) {
  if (auto* text = dynamic_cast<CHighlightedStaticBold*>(m_control.get())) text->SetHighlighted(on);
}

CInfoBar::CInfoBar(Window& owner, const QString& text, QSize size, int margin, int clickCommand, int contextCommand,
                   int doubleClickCommand)
    : Window(this),
      m_owner(owner),
      m_row(new QHBoxLayout(this)),
      m_rowHeight(std::max(size.height(), kTouchHeight)),
      m_clickCommand(clickCommand),
      m_contextCommand(contextCommand),
      m_doubleClickCommand(doubleClickCommand) {
  SetWindowText(text);
  margin = std::max(margin, kSmallestMargin);
  m_row->setContentsMargins(kControlSpacing, margin, kControlSpacing, margin);
  m_row->setSpacing(0);
  // Keeps the row at its full height even when its items are lower or there are none.
  m_row->addStrut(m_rowHeight);
  m_row->addStretch(0);  // Takes the spare room when no item does.
}

CInfoItem& CInfoBar::AddItem(std::unique_ptr<Window> control, const QString& text, QSize size, int gap, int command) {
  const bool stretches = size.width() <= 0;
  control->SetWindowText(text);
  QWidget& widget = control->Widget();
  // An item asked to be 60 wide whose control wants 85 gets 85. A stretching item gets 1 rather
  // than 0, since 0 would leave Qt to use the control's own least width, and a long text could
  // then widen the whole row.
  widget.setMinimumWidth(stretches ? 1 : std::max(size.width(), widget.sizeHint().width()));
  // The stretch from the constructor must stay last, so the gap and then the control go in just
  // before it.
  m_row->insertSpacing(m_row->count() - 1, gap);
  m_row->insertWidget(m_row->count() - 1, &widget, stretches ? 1 : 0);
  return *m_items.emplace_back(std::make_unique<CInfoItem>(std::move(control), command));
}

CInfoItem& CInfoBar::AddText(const QString& text, QSize size, int gap, bool bold, bool highlighted, int command) {
  auto label = command != 0 ? std::make_unique<TappableText>() : std::make_unique<CHighlightedStaticBold>();
  label->SetBold(bold);
  label->SetHighlighted(highlighted);
  return AddItem(std::move(label), text, size, gap, command);
}

CInfoItem& CInfoBar::AddIconButton(const QString& text, QSize size, int gap, const QIcon& icon, int command) {
  return AddSizedIconButton(text, size, gap, icon, GetMediumIconSize(), false, command);
}

CInfoItem& CInfoBar::AddSizedIconButton(const QString& text, QSize size, int gap, const QIcon& icon, QSize iconSize,
                                        bool hidden, int command) {
  auto button = std::make_unique<CCustomIconButton>(false, false);
  button->SetIconAndSize(icon, iconSize);
  // The buttons of the rows stand in columns, whichever of them are hidden.
  QSizePolicy policy = button->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  button->setSizePolicy(policy);
  CInfoItem& item = AddItem(std::move(button), text, size, gap, command);
  if (hidden) item.GetWindow().ShowWindow(false);
  return item;
}

CInfoItem& CInfoBar::AddIcon(const QString& text, QSize size, int gap, const QIcon& icon) {
  auto picture = std::make_unique<CSmallIcon>();
  picture->SetIcon(icon);
  picture->SetCenterIcon(true);
  return AddItem(std::move(picture), text, size, gap, 0);
}

void CInfoBar::ShowDivider(bool show) {
  m_dividerShown = show;
  update();
}

// Call it after the last item is added, as items get their windows and ids here.
void CInfoBar::Create() {
  Attach(m_owner, ControlId{0});
  int id = kFirstItemId;
  // The first item gets 57331, the second 57330, the third 57329.
  for (const auto& item : m_items) item->GetWindow().Attach(*this, ControlId{id--});
}

void CInfoBar::SetHighlight(bool on) {
  m_highlighted = on;
  ShowHighlight();
}

void CInfoBar::ShowPressed(bool pressed) {
  m_pressed = pressed;
  ShowHighlight();
}

void CInfoBar::ShowHighlight() {
  // Lifting the finger clears the pressed state alone, so a bar that was highlighted before the
  // tap stays so.
  for (const auto& item : m_items) item->SetHighlight(m_highlighted || m_pressed);
  update();
}

void CInfoBar::PostToOwner(int command) {
  // Posted, so that the mouse or click handler has returned before the owner acts, perhaps by
  // removing this bar.
  m_owner.PostMessage(kMsgBarNotify, GetHandle(), command);
}

bool CInfoBar::OnCommand(const Command& command) {
  // Undoes the numbering of Create: id 57329 gives index 2. An id outside the items' range is left
  // for others to answer.
  const int index = kFirstItemId - static_cast<int>(command.id);
  if (command.code != Notification::Clicked || index < 0 || index >= std::ssize(m_items)) return false;
  PostToOwner(m_items[index]->GetCommand());
  return true;
}

void CInfoBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(m_highlighted || m_pressed ? kSelectedRow : kSurface));
  if (m_dividerShown) painter.fillRect(0, height() - 1, width(), 1, QColor(kHairline));
}

void CInfoBar::mousePressEvent(QMouseEvent* event) {
  m_tapping = event->button() == Qt::LeftButton;
  ShowPressed(m_tapping);
}

void CInfoBar::mouseMoveEvent(QMouseEvent* event) {
  if (m_tapping) ShowPressed(rect().contains(event->pos()));
}

void CInfoBar::mouseReleaseEvent(QMouseEvent* event) {
  if (std::exchange(m_tapping, false) && rect().contains(event->pos())) PostToOwner(m_clickCommand);
  ShowPressed(false);
}

// Qt sends press, release, double click and release. This leaves m_tapping false, so the second
// release reports no second click; the first click has been reported by then.
void CInfoBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PostToOwner(m_doubleClickCommand);
}

void CInfoBar::contextMenuEvent(QContextMenuEvent* event) {
  if (m_contextCommand == 0) return;
  // Ends the tap, so that the release after a long press is not reported as a click too.
  m_tapping = false;
  ShowPressed(false);
  m_contextPoint = event->globalPos();
  // Sent rather than posted, so the owner answers during the request; the point is stored first,
  // for it to read.
  m_owner.SendMessage(kMsgBarNotify, GetHandle(), m_contextCommand);
}

}  // namespace framework
