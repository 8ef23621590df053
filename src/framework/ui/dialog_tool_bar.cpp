#include "framework/ui/dialog_tool_bar.h"

#include <QBoxLayout>
#include <QEvent>

#include "framework/ui/dialog_messages.h"
#include "platform/resources.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr std::size_t kMostButtons = 8;
constexpr int kLabelPadding = 20;  // What a label adds to a square button, besides its own width.

bool IsExit(ControlId command) {
  return command == kIdOk || command == kIdCancel;
}

int LabelWidth(const PushButton& button) {
  return button.fontMetrics().horizontalAdvance(button.toolTip()) + kLabelPadding;
}

void ShowLabel(PushButton& button, bool labelled) {
  // Setting a button's face asks for a new layout, which fits the labels again: only a change may do so, or the bar
  // would lay itself out for ever.
  const QString label = labelled ? button.toolTip() : QString();
  if (button.GetWindowText() != label) button.SetWindowText(label);
}

/// The wizard's Back among a page's own buttons, its label kept as its tip so that it can be taken off and put back.
PushButton* BackButton(const QWidget& buttons) {
  for (auto* button : buttons.findChildren<PushButton*>()) {
    if (button->GetDlgCtrlID() != kIdWizardBack || button->isHidden()) continue;
    if (button->toolTip().isEmpty()) button->setToolTip(button->GetWindowText());
    return button;
  }
  return nullptr;
}

}  // namespace

CDlgToolBar::CDlgToolBar() : Window(this), m_tools(new QHBoxLayout), m_exits(new QHBoxLayout) {
  SetStyleRole(*this, "bar");
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kControlSpacing, kControlSpacing, kScreenMargin, kControlSpacing);
  row->setSpacing(0);
  m_tools->setSpacing(0);
  m_exits->setSpacing(kControlSpacing);
  row->addLayout(m_tools);
  row->addStretch();
  row->addLayout(m_exits);
}

bool CDlgToolBar::AddButton(ControlId command, IconId icon, TextId label) {
  if (m_buttons.size() == kMostButtons) return false;
  PushButton& button = *m_buttons.emplace_back(std::make_unique<PushButton>());
  button.Attach(*this, command);
  button.SetTabStop(false);
  button.setFocusPolicy(Qt::NoFocus);
  button.SetIconId(icon);
  button.SetWindowText(LoadResource(label));
  button.setToolTip(button.GetWindowText());
  if (IsExit(command)) {
    m_exits->insertWidget(0, &button);
  } else {
    SetStyleRole(button, "flat");
    m_tools->addWidget(&button);
  }
  return true;
}

PushButton* CDlgToolBar::GetButton(ControlId command) const {
  return dynamic_cast<PushButton*>(GetDlgItem(command));
}

void CDlgToolBar::AddPageButtons(QWidget& buttons) {
  m_exits->addWidget(&buttons);
  m_pageButtons.emplace_back(&buttons);
}

bool CDlgToolBar::OnCommand(const Command& command) {
  return GetParent() && GetParent()->SendCommand(command);
}

bool CDlgToolBar::event(QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) FitLabels();
  return QFrame::event(event);
}

void CDlgToolBar::FitLabels() {
  int spare = width() - kScreenMargin - kControlSpacing;
  std::vector<PushButton*> backs;
  for (const QWidget* buttons : m_pageButtons) {
    if (!buttons || buttons->isHidden()) continue;
    spare -= buttons->sizeHint().width();
    if (PushButton* back = BackButton(*buttons)) {
      backs.push_back(back);
      // Measured as if it showed its label, whatever it shows now.
      if (back->GetWindowText().isEmpty()) spare -= LabelWidth(*back);
    }
  }
  int toolLabels = 0;
  int cancelLabel = 0;
  for (const auto& button : m_buttons) {
    spare -= kTouchHeight;
    if (IsExit(button->GetDlgCtrlID())) {
      spare -= LabelWidth(*button) + kControlSpacing;
      if (button->GetDlgCtrlID() == kIdCancel) cancelLabel = LabelWidth(*button);
    } else {
      toolLabels += LabelWidth(*button);
    }
  }
  for (const auto& button : m_buttons) {
    const ControlId command = button->GetDlgCtrlID();
    const bool labelled = command == kIdOk || spare >= (command == kIdCancel ? 0 : toolLabels);
    ShowLabel(*button, labelled);
  }
  // Where even Cancel's label leaves too little room, the page's buttons are not to be squeezed: Back keeps its arrow.
  for (PushButton* back : backs) ShowLabel(*back, spare + cancelLabel >= 0);
}

}  // namespace framework
