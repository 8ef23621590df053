/*
 * Keeps a scrolling column of bars, and finds, highlights, replaces and removes them by position.
 * m_bars and the layout hold the bars in the same order, with a stretch after them in the layout;
 * Insert and RemoveBar change both together. A bar's message reaches the handler set up in the
 * constructor, which passes it to OnBarNotify. The selection is not stored: the selected bar is
 * the first one that is highlighted. Create or CreateInPlaceOf must come before GetBarSize is
 * asked, as they set the row height.
 */
#include "framework/ui/controls/info_bar_control.h"

#include <map>

#include <QBoxLayout>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>

#include "platform/ui/theme.h"

namespace framework {

CInfoBarControl::CInfoBarControl(Window& parent, const QString& text) : Window(this), m_parent(parent) {
  SetWindowText(text);
  SetStyleRole(*this, "bars");
  auto* stack = new QWidget;
  m_column = new QVBoxLayout(stack);
  m_column->setContentsMargins({});
  m_column->setSpacing(0);
  // Takes the room below the bars, so that a few of them stay together at the top.
  m_column->addStretch(1);
  setWidget(stack);
  stack->setBackgroundRole(QPalette::Base);
  setWidgetResizable(true);
  setFocusPolicy(Qt::NoFocus);
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &CInfoBarControl::StepScroll);

  OnMessage(kMsgBarNotify, [this](Param handle, Param command) {
    // A posted message can arrive after its bar has gone; the handle then leads to no bar, and the
    // message is dropped.
    if (auto* bar = dynamic_cast<CInfoBar*>(FromHandle(handle.As<WindowHandle>())))
      OnBarNotify(*bar, command.As<int>());
    return true;
  });
}

CInfoBarControl::~CInfoBarControl() = default;

// The scroll bar's arrows move by the first bar's height, and its page steps by three quarters of what is in view.
void CInfoBarControl::StepScroll(int action) {
  QScrollBar& bar = *verticalScrollBar();
  const int line = m_bars.empty() ? bar.singleStep() : m_bars.front()->height();
  // With 400 in view, a page step is 300, so a quarter of the old view stays in sight.
  const int page = bar.pageStep() * 3 / 4;
  const std::map<int, int> steps{{QAbstractSlider::SliderSingleStepAdd, line},
                                 {QAbstractSlider::SliderSingleStepSub, -line},
                                 {QAbstractSlider::SliderPageStepAdd, page},
                                 {QAbstractSlider::SliderPageStepSub, -page}};
  // Qt has already moved the slider position by its own step but not yet the value, so this
  // replaces that step: from 100 with a first bar 48 high, the down arrow leads to 148. Actions
  // not in the map, such as dragging, keep Qt's position.
  if (const auto step = steps.find(action); step != steps.end()) bar.setSliderPosition(bar.value() + step->second);
}

void CInfoBarControl::Create(int rowHeight) {
  m_rowHeight = std::max(rowHeight, kTouchHeight);
  Attach(m_parent, ControlId{0});
}

bool CInfoBarControl::CreateInPlaceOf(ControlId id, int rowHeight) {
  m_rowHeight = std::max(rowHeight, kTouchHeight);
  return SubclassDlgItem(id, m_parent);
}

CInfoBar& CInfoBarControl::Insert(std::unique_ptr<CInfoBar> bar, int index) {
  bar->Create();
  m_column->insertWidget(index, bar.get());
  bar->show();
  // The reference is to the bar itself, so it stays valid when the vector moves its pointers.
  return **m_bars.insert(m_bars.begin() + index, std::move(bar));
}

CInfoBar& CInfoBarControl::AddBar(std::unique_ptr<CInfoBar> bar) {
  return Insert(std::move(bar), GetBarCount());
}

bool CInfoBarControl::InsertBarBefore(std::unique_ptr<CInfoBar> bar, Position position) {
  // When this fails, the bar that was passed in is destroyed with the parameter.
  if (!bar || !GetBarAt(position)) return false;
  Insert(std::move(bar), *position);
  return true;
}

bool CInfoBarControl::ReplaceBar(std::unique_ptr<CInfoBar> bar, Position position) {
  // A new bar put at 2 pushes the old one to 3, which is why the one after the position goes.
  return InsertBarBefore(std::move(bar), position) && RemoveBar(*position + 1);
}

bool CInfoBarControl::RemoveBar(Position position) {
  if (!GetBarAt(position)) return false;
  // The bar may be in the middle of the context request that removes it.
  CInfoBar* bar = m_bars[*position].release();
  m_bars.erase(m_bars.begin() + *position);
  m_column->removeWidget(bar);
  bar->DestroyWindow();
  bar->hide();
  // The list and the layout are already without the bar, so counts and positions are right on
  // return, though the object lives until the event loop deletes it.
  bar->deleteLater();
  return true;
}

void CInfoBarControl::DestroyAllBars() {
  while (!m_bars.empty()) RemoveBar(GetBarCount() - 1);
}

CInfoBar* CInfoBarControl::GetBarAt(Position position) const {
  // No position, a negative one and one past the end all give null, so callers may pass on the
  // result of a search unchecked.
  return position && *position >= 0 && *position < GetBarCount() ? m_bars[*position].get() : nullptr;
}

CInfoBarControl::Position CInfoBarControl::FindBar(const std::function<bool(const CInfoBar&)>& matches) const {
  for (int index = 0; index < GetBarCount(); ++index) {
    if (matches(*m_bars[index])) return index;
  }
  return std::nullopt;
}

CInfoBarControl::Position CInfoBarControl::FindBarByText(const QString& text) const {
  return FindBar([&](const CInfoBar& bar) { return bar.GetText().compare(text, Qt::CaseInsensitive) == 0; });
}

CInfoBarControl::Position CInfoBarControl::FindBarPosition(const CInfoBar* wanted) const {
  return FindBar([&](const CInfoBar& bar) { return &bar == wanted; });
}

void CInfoBarControl::SelectBar(Position position) {
  const CInfoBar* selected = GetBarAt(position);
  if (!selected) return;
  for (const auto& bar : m_bars) bar->SetHighlight(bar.get() == selected);
}

bool CInfoBarControl::SelectBarByText(const QString& text) {
  const Position position = FindBarByText(text);
  SelectBar(position);
  return position.has_value();
}

CInfoBar* CInfoBarControl::GetSelectedBar() const {
  return GetBarAt(FindBar(&CInfoBar::IsHighlighted));
}

QString CInfoBarControl::GetSelectedText() const {
  const CInfoBar* bar = GetSelectedBar();
  return bar ? bar->GetText() : QString();
}

// The timer is bound to the bar, so the scrolling is dropped if the bar is deleted first.
void CInfoBarControl::ScrollToBar(Position position) {
  const CInfoBar* bar = GetBarAt(position);
  if (!bar) return;
  // A bar that has just been added has no place until the layouts have run.
  QTimer::singleShot(0, bar, [this, bar] { verticalScrollBar()->setValue(bar->y()); });
}

}  // namespace framework
