#include "framework/ui/dialog_tool_bar.h"

#include <algorithm>
#include <optional>

#include <QBoxLayout>
#include <QEvent>

#include "framework/ui/dialog_messages.h"
#include "platform/resources.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr std::size_t kMostButtons = 8;
constexpr std::size_t kMostFacesKept = 256;
/// Where a button keeps the label that it shows when there is room for it, while it shows only its icon.
constexpr char kLabelProperty[] = "fullLabel";
/// Set while the button's tip is its label, given because only its icon shows; a tip of the button's own stays.
constexpr char kLabelTipProperty[] = "labelTip";

bool IsExit(ControlId command) {
  return command == kIdOk || command == kIdCancel;
}

QString Label(PushButton& button) {
  // A page may rename its button while only the icon shows: what it says last is the label.
  if (const QString text = button.GetWindowText(); !text.isEmpty()) button.setProperty(kLabelProperty, text);
  return button.property(kLabelProperty).toString();
}

/// How wide the button is with that text, measured on a stand-in of the same style, so that the bar's own buttons
/// stay as they are while it decides.
int MeasureWidth(const PushButton& button, const QString& text) {
  PushButton probe;
  for (const QByteArray& name : button.dynamicPropertyNames()) probe.setProperty(name, button.property(name));
  probe.setStyleSheet(button.styleSheet());
  probe.setFont(button.font());
  probe.setIconSize(button.iconSize());
  probe.SetIcon(button.GetIcon());
  probe.SetWindowText(text);
  return probe.sizeHint().expandedTo(probe.minimumSize()).expandedTo(button.minimumSize()).width();
}

/// All that the width of the button's face depends on.
QString FaceKey(const PushButton& button, const QString& text) {
  QStringList key{text,
                  button.styleSheet(),
                  button.font().toString(),
                  QString::number(button.GetIcon().cacheKey()),
                  QString::number(button.iconSize().width()),
                  QString::number(button.minimumWidth())};
  for (const QByteArray& name : button.dynamicPropertyNames()) {
    if (name != kLabelProperty && name != kLabelTipProperty)
      key << QString::fromLatin1(name) + '=' + button.property(name).toString();
  }
  return key.join(QChar(0x1F));
}

/// A button that shows only its icon says what it is in its tip.
void ShowLabelTip(PushButton& button, const QString& tip) {
  const bool tipIsLabel = button.property(kLabelTipProperty).toBool();
  if (!tipIsLabel && !button.toolTip().isEmpty()) return;
  button.setToolTip(tip);
  button.setProperty(kLabelTipProperty, !tip.isEmpty());
}

void ShowLabel(PushButton& button, bool labelled) {
  // Setting a button's face asks for a new layout, which fits the labels again: only a change may do so, or the bar
  // would lay itself out for ever.
  const QString label = labelled ? Label(button) : QString();
  ShowLabelTip(button, labelled ? QString() : Label(button));
  if (button.GetWindowText() != label) button.SetWindowText(label);
}

/// Whether the page shows any of the holder's buttons. The row around them hides itself with them, so only the buttons
/// themselves tell.
bool HasShownButton(const QWidget& holder) {
  return std::ranges::any_of(holder.findChildren<PushButton*>(),
                             [](const QWidget* button) { return !button->isHidden(); });
}

int Spacing(const QLayout* layout) {
  return layout ? std::max(0, layout->spacing()) : 0;
}

int Margins(const QLayout* layout) {
  if (!layout) return 0;
  const QMargins margins = layout->contentsMargins();
  return margins.left() + margins.right();
}

/// The space that a row of items takes between them.
int Gaps(int items, int spacing) {
  return items > 1 ? (items - 1) * spacing : 0;
}

// When a button gives up its label: the tools first, then Cancel, then Back, then a page's other buttons one by one
// from the left, the one that Enter presses last. OK, and a button that has no icon to fall back on, keep theirs.
constexpr int kKept = 0;
constexpr int kToolsTurn = 1;
constexpr int kCancelTurn = 2;
constexpr int kBackTurn = 3;
constexpr int kFirstPageTurn = 4;

}  // namespace

struct CDlgToolBar::Face {
  PushButton* button;
  int turn;
  int labelled;
  int bare;

  [[nodiscard]] bool Labelled(int dropped) const { return turn == kKept || turn > dropped; }
};

/// One line of buttons: how wide they are with and without their labels, and what lies between them.
struct CDlgToolBar::Row {
  std::vector<Face> faces;
  int fixed = 0;

  [[nodiscard]] int Width(int dropped) const {
    int width = fixed;
    for (const Face& face : faces) width += face.Labelled(dropped) ? face.labelled : face.bare;
    return width;
  }

  [[nodiscard]] int LastTurn() const {
    int last = kKept;
    for (const Face& face : faces) last = std::max(last, face.turn);
    return last;
  }

  /// The fewest labels given up that let the row fit, or none when even the icons alone do not.
  [[nodiscard]] std::optional<int> Fit(int room) const {
    for (int dropped = kKept; dropped <= LastTurn(); ++dropped) {
      if (Width(dropped) <= room) return dropped;
    }
    return std::nullopt;
  }

  /// Where nothing fits, every label that can go goes.
  void Show(std::optional<int> dropped) const {
    for (const Face& face : faces) ShowLabel(*face.button, face.Labelled(dropped.value_or(LastTurn())));
  }
};

CDlgToolBar::CDlgToolBar()
    : Window(this),
      m_pageRow(new QHBoxLayout),
      m_row(new QHBoxLayout),
      m_tools(new QHBoxLayout),
      m_exits(new QHBoxLayout) {
  SetStyleRole(*this, "bar");
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(kControlSpacing, kControlSpacing, kScreenMargin, kControlSpacing);
  rows->setSpacing(kControlSpacing);
  // A page's own buttons move up here when they do not fit beside the rest.
  m_pageRow->setSpacing(kControlSpacing);
  m_pageRow->addStretch();
  rows->addLayout(m_pageRow);
  m_row->setSpacing(0);
  m_tools->setSpacing(0);
  m_exits->setSpacing(kControlSpacing);
  m_row->addLayout(m_tools);
  m_row->addStretch();
  m_row->addLayout(m_exits);
  rows->addLayout(m_row);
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
  // The page's row may stretch inside its page, but here it is no wider than its buttons, which keep to the right.
  buttons.setSizePolicy(QSizePolicy::Maximum, buttons.sizePolicy().verticalPolicy());
  (m_pagesAbove ? m_pageRow : m_exits)->addWidget(&buttons);
  m_pageButtons.push_back({.holder = &buttons, .pageShown = !buttons.isHidden()});
  // While the holder is hidden no new layout reaches the bar, so it hears of the buttons themselves.
  for (auto* button : buttons.findChildren<PushButton*>()) button->installEventFilter(this);
}

void CDlgToolBar::ShowPageButtons(QWidget& buttons, bool show) {
  for (PageButtonsHolder& page : m_pageButtons) {
    if (page.holder == &buttons) page.pageShown = show;
  }
  buttons.setVisible(show && HasShownButton(buttons));
}

bool CDlgToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) HideEmptyPageButtons();
  return QFrame::eventFilter(watched, event);
}

void CDlgToolBar::HideEmptyPageButtons() {
  for (const PageButtonsHolder& page : m_pageButtons) {
    if (!page.holder) continue;
    const bool show = page.pageShown && HasShownButton(*page.holder);
    if (page.holder->isHidden() == show) page.holder->setVisible(show);
  }
}

bool CDlgToolBar::OnCommand(const Command& command) {
  return GetParent() && GetParent()->SendCommand(command);
}

bool CDlgToolBar::event(QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) FitLabels();
  return QFrame::event(event);
}

CDlgToolBar::Row CDlgToolBar::OwnButtons() const {
  Row row{.fixed = Margins(m_row)};
  int tools = 0;
  int exits = 0;
  for (const auto& button : m_buttons) {
    if (button->isHidden()) continue;
    const ControlId command = button->GetDlgCtrlID();
    const int turn = command == kIdCancel ? kCancelTurn : command == kIdOk ? kKept : kToolsTurn;
    ++(turn == kToolsTurn ? tools : exits);
    row.faces.push_back(MeasureFace(*button, turn));
  }
  row.fixed += Gaps(tools, Spacing(m_tools)) + Gaps(exits, Spacing(m_exits));
  return row;
}

CDlgToolBar::Row CDlgToolBar::PageButtons() const {
  Row row;
  int holders = 0;
  for (const PageButtonsHolder& page : m_pageButtons) {
    QWidget* buttons = page.holder;
    if (!buttons || buttons->isHidden()) continue;
    ++holders;
    // The page lays out its own row: what lies between its buttons is what its width holds beyond theirs.
    row.fixed += buttons->sizeHint().width();
    for (auto* button : buttons->findChildren<PushButton*>()) {
      if (button->isHidden()) continue;
      row.fixed -= button->sizeHint().expandedTo(button->minimumSize()).width();
      row.faces.push_back(MeasureFace(*button, kKept));
    }
  }
  row.fixed += Gaps(holders, Spacing(m_exits));
  GivePageTurns(row.faces);
  return row;
}

void CDlgToolBar::GivePageTurns(std::vector<Face>& faces) {
  const auto count = static_cast<int>(faces.size());
  for (int index = 0; index < count; ++index) {
    Face& face = faces[static_cast<std::size_t>(index)];
    if (face.button->GetIcon().isNull()) continue;
    if (face.button->GetDlgCtrlID() == kIdWizardBack) {
      face.turn = kBackTurn;
    } else {
      face.turn = kFirstPageTurn + index + (face.button->IsDefault() ? count : 0);
    }
  }
}

int CDlgToolBar::FaceWidth(const PushButton& button, const QString& text) const {
  // The same faces are measured at every layout: a stand-in is made only for a new one.
  const QString key = FaceKey(button, text);
  // A page that counts on its button's face would fill the memory for ever.
  if (m_faceWidths.size() == kMostFacesKept) m_faceWidths.clear();
  const auto known = m_faceWidths.find(key);
  return known != m_faceWidths.end() ? known->second
                                     : m_faceWidths.emplace(key, MeasureWidth(button, text)).first->second;
}

CDlgToolBar::Face CDlgToolBar::MeasureFace(PushButton& button, int turn) const {
  const QString label = Label(button);
  const int labelled = label.isEmpty() ? button.sizeHint().width() : FaceWidth(button, label);
  if (button.GetIcon().isNull()) return {&button, kKept, labelled, labelled};
  return {&button, turn, labelled, FaceWidth(button, QString())};
}

void CDlgToolBar::FitLabels() {
  const QMargins frame = contentsMargins();
  const int room = width() - frame.left() - frame.right() - Margins(layout());
  const Row own = OwnButtons();
  Row pages = PageButtons();
  // Both on one line, where every label that must stay fits there; else the page's buttons go to a line of their own.
  Row oneLine = own;
  oneLine.faces.insert(oneLine.faces.end(), pages.faces.begin(), pages.faces.end());
  oneLine.fixed += pages.fixed + (pages.faces.empty() || own.faces.empty() ? 0 : Spacing(m_exits));
  if (const auto dropped = oneLine.Fit(room); dropped || pages.faces.empty()) {
    PlacePageButtons(false);
    oneLine.Show(dropped);
    return;
  }
  PlacePageButtons(true);
  own.Show(own.Fit(room));
  pages.Show(pages.Fit(room));
}

void CDlgToolBar::PlacePageButtons(bool above) {
  if (above == m_pagesAbove) return;
  m_pagesAbove = above;
  QBoxLayout* to = above ? m_pageRow : m_exits;
  for (const PageButtonsHolder& page : m_pageButtons) {
    QWidget* buttons = page.holder;
    if (!buttons) continue;
    (above ? m_exits : m_pageRow)->removeWidget(buttons);
    to->addWidget(buttons);
  }
}

}  // namespace framework
