#include "framework/ui/dialog_frame.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>

#include "platform/ui/controls.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kBoxMargin = 22;
constexpr int kBoxSpacing = 16;
constexpr QSize kScrollerHint{120, 80};

/// Scrolls a body that is too tall. In a box it asks for the body's whole size, elsewhere for next to nothing.
class BodyScroller : public QScrollArea {
 public:
  BodyScroller(QWidget* contents, bool fitsContents) : m_fitsContents(fitsContents) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(contents);
    contents->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  }

  QSize sizeHint() const override { return m_fitsContents ? widget()->sizeHint() : kScrollerHint; }
  QSize minimumSizeHint() const override { return {}; }
  bool hasHeightForWidth() const override { return m_fitsContents; }
  int heightForWidth(int width) const override {
    return widget()->hasHeightForWidth() ? widget()->heightForWidth(width) : widget()->sizeHint().height();
  }

 protected:
  bool event(QEvent* event) override {
    if (m_fitsContents && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      ShowBarOnlyIfTooTall();
    }
    return QScrollArea::event(event);
  }

  void resizeEvent(QResizeEvent* event) override {
    if (m_fitsContents) ShowBarOnlyIfTooTall();
    QScrollArea::resizeEvent(event);
  }

 private:
  // Qt keeps a bar that it once showed while the contents, narrowed by it, still overflow; a box whose contents
  // fit its whole width would then hide its last line behind a bar it does not need.
  void ShowBarOnlyIfTooTall() {
    const bool tooTall = heightForWidth(width()) > height();
    setVerticalScrollBarPolicy(tooTall ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }

  bool m_fitsContents;
};

/// Holds the widget within margins and, unless it is to be wide, centred at a readable width.
QWidget* Surround(std::unique_ptr<QWidget> widget, const QMargins& margins, bool wide) {
  constexpr int kMuchMoreThanTheSides = 10000;
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(margins);
  row->setSpacing(0);
  if (!wide) widget->setMaximumWidth(kReadableWidth);
  if (!wide) row->addStretch(1);
  row->addWidget(widget.release(), kMuchMoreThanTheSides);
  if (!wide) row->addStretch(1);
  return holder;
}

QSizePolicy TitlePolicy() {
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  return policy;
}

QBoxLayout& MakeColumn(QWidget& widget, int margin, int spacing) {
  auto* column = new QVBoxLayout(&widget);
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(spacing);
  return *column;
}

}  // namespace

DialogFrame::DialogFrame(FrameKind kind, BuiltLayout built) : m_kind(kind) {
  QBoxLayout& column = MakeColumn(*this, 0, kind == FrameKind::Screen ? 0 : kControlSpacing);
  switch (kind) {
    case FrameKind::Screen:
      AddTitle(column, "screenTitle");
      // A title longer than a narrow screen goes on over a second line rather than being cut; it never widens the
      // screen.
      m_title->setWordWrap(true);
      m_title->setSizePolicy(TitlePolicy());
      AddBody(column, std::move(built), {kScreenMargin, kScreenMargin, kScreenMargin, kScreenMargin});
      break;
    case FrameKind::Box: {
      auto* card = new QFrame;
      SetStyleRole(*card, "box");
      column.addWidget(card);
      QBoxLayout& inside = MakeColumn(*card, kBoxMargin, kBoxSpacing);
      AddTitle(inside, "boxTitle");
      AddBody(inside, std::move(built), {});
      break;
    }
    case FrameKind::Page:
      AddBody(column, std::move(built), {});
      break;
    case FrameKind::Inline:
      column.addWidget(built.body.release());
      if (built.buttons) column.addWidget(built.buttons.release());
      break;
  }
}

void DialogFrame::AddTitle(QBoxLayout& column, const QString& role) {
  m_title = new StaticText;
  SetStyleRole(*m_title, role);
  column.addWidget(m_title);
}

void DialogFrame::AddBody(QBoxLayout& column, BuiltLayout built, const QMargins& margins) {
  const bool wide = built.grows || m_kind == FrameKind::Box;
  m_scroller = new BodyScroller(Surround(std::move(built.body), margins, wide), m_kind == FrameKind::Box);
  column.addWidget(m_scroller, 1);
  if (!built.buttons) return;
  m_buttonRow = Surround(std::move(built.buttons), margins, wide);
  column.addWidget(m_buttonRow);
}

void DialogFrame::SetTitle(const QString& title) {
  if (!m_title) return;
  m_title->setText(title);
  if (m_kind == FrameKind::Box) m_title->setHidden(title.isEmpty());
}

void DialogFrame::AddToolBar(QWidget& toolBar) {
  layout()->addWidget(&toolBar);
}

void DialogFrame::ScrollToEnd() {
  if (m_scroller) m_scroller->verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
}

void ScrollIntoView(QWidget& widget) {
  for (QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
    if (auto* scroller = qobject_cast<QScrollArea*>(outer)) scroller->ensureWidgetVisible(&widget, 0, kTouchHeight);
  }
}

}  // namespace framework
