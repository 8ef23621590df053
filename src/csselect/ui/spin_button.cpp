/*
 * Builds a control of two arrow buttons that move a position within a range. The position stays
 * inside the range at all times, and each change of either ends in RefreshArrows, which disables
 * the arrow that has nowhere left to go. Only Step, run by a click, notifies the parent.
 */
#include "csselect/ui/spin_button.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QSizePolicy>
#include <QToolButton>

#include "platform/ui/icons.h"

namespace csselect {
namespace {

constexpr int kArrowSize = 40;

QToolButton* MakeArrow(QWidget& parent, const char* glyph) {
  // The parent widget owns the button and deletes it, so the raw pointers kept in the control need
  // no cleanup.
  auto* arrow = new QToolButton(&parent);
  arrow->setIcon(platform::GlyphIcon(glyph));
  arrow->setFixedSize(kArrowSize, kArrowSize);
  // A click on an arrow leaves the focus where it is; the control as a whole takes it instead.
  arrow->setFocusPolicy(Qt::NoFocus);
  return arrow;
}

}  // namespace

CSpinButtonCtrl::CSpinButtonCtrl()
    : Window(this), m_Left(MakeArrow(*this, "chevron_left")), m_Right(MakeArrow(*this, "chevron_right")) {
  SetTabStop(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_Left);
  row->addWidget(m_Right);
  connect(m_Left, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(m_Right, &QToolButton::clicked, this, [this] { Step(1); });
  // The range starts as 0 to 0, so both arrows are disabled until SetRange widens it.
  RefreshArrows();
}

void CSpinButtonCtrl::SetRange(int lowest, int highest) {
  m_Lowest = lowest;
  // A reversed range shrinks to its lowest value, so 5 to 2 becomes 5 to 5. std::clamp below
  // requires bounds in order.
  m_Highest = std::max(lowest, highest);
  m_Position = std::clamp(m_Position, m_Lowest, m_Highest);
  RefreshArrows();
}

void CSpinButtonCtrl::SetPos(int position) {
  m_Position = std::clamp(position, m_Lowest, m_Highest);
  RefreshArrows();
}

void CSpinButtonCtrl::Step(int step) {
  const int next = m_Position + step;
  if (next < m_Lowest || next > m_Highest) return;
  m_Position = next;
  RefreshArrows();
  // Sent last, so a handler that calls GetPos or SetRange meets the new position.
  Notify(Notification::Select, m_Position);
}

void CSpinButtonCtrl::RefreshArrows() {
  m_Left->setEnabled(m_Position > m_Lowest);
  m_Right->setEnabled(m_Position < m_Highest);
}

}  // namespace csselect
