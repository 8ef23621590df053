/*
 * Turns a tree of layout elements into nested Qt widgets. Build fills a body column and makes the
 * dialog's button row apart from it. MakeElement picks a caption row, a grid, a box or a single
 * control for an element, and the containers call back into it for their children. Register ties
 * the windows among them to m_owner and applies the element's attributes. The functions at the top
 * share out spare room from the elements alone, while Box watches the finished widgets.
 */
#include "platform/ui/layout_builder.h"

#include <algorithm>
#include <array>

#include <QBoxLayout>
#include <QChildEvent>
#include <QFrame>
#include <QGridLayout>

#include "platform/ui/controls.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace platform {
namespace {

// Every caption takes the same share of its row, which lines up the rows of nested dialogs too.
constexpr int kCaptionShare = 2;
// Spacing aside, a row of 500 pixels gives 200 to the caption and 300 to the field, if their
// minimum sizes allow it.
constexpr int kFieldShare = 3;

// Far above the filler at the foot of a column, which so gets room only while nothing that grows is shown.
constexpr int kGrowStretch = 1000;
constexpr int kFillerStretch = 1;

using Names = std::initializer_list<std::string_view>;

bool IsOneOf(const LayoutNode& node, Names names) {
  return std::ranges::find(names, node.name) != names.end();
}

bool IsBox(const LayoutNode& node) {
  return IsOneOf(node, {"column", "form", "row", "group", "radios", "buttons"});
}

bool IsHorizontal(const LayoutNode& node) {
  return IsOneOf(node, {"row", "buttons"}) || (node.name == "radios" && node.Flag("horizontal"));
}

// A <field> hands its label to the compound row that takes its place, and that row shows it.
bool HasCaption(const LayoutNode& node) {
  return (node.Has("label") || node.Has("label-id")) && node.name != "field";
}

/// The element's share of spare height.
int VerticalGrowth(const LayoutNode& node) {
  // An explicit value wins, also 0, which keeps a container from growing whatever it holds.
  if (node.Has("grow")) return node.Number("grow");
  if (IsOneOf(node, {"list", "listbox", "tabs", "memo", "scrolltext", "view"})) return 1;
  const auto grows = [&](const LayoutNode& child) {
    // A <stretch> counts only in a vertical container; in a row it takes width.
    return child.name == "stretch" ? !IsHorizontal(node) : VerticalGrowth(child) > 0;
  };
  return std::ranges::any_of(node.children, grows) ? 1 : 0;
}

/// The element's share of spare width in a row.
int HorizontalGrowth(const LayoutNode& node, const LayoutNode& row) {
  if (node.Has("stretch")) return node.Number("stretch");
  if (node.Has("width") || IsOneOf(node, {"label", "icon", "smallicon", "divider"})) return 0;
  const bool isButton = IsOneOf(node, {"button", "menubutton", "back", "next", "finish"});
  if (!isButton) return 1;
  // Buttons with a text share a row of their own, and keep their size beside anything else.
  const auto isOther = [](const LayoutNode& sibling) {
    // A <stretch> among the siblings counts as something else too, so the buttons beside it keep
    // their size.
    return !IsOneOf(sibling, {"button", "menubutton", "back", "next", "finish"});
  };
  const bool iconOnly = node.Has("icon") && !node.Has("text");
  return iconOnly || std::ranges::any_of(row.children, isOther) ? 0 : 1;
}

bool WantsFullWidth(const LayoutNode& node) {
  if (IsOneOf(node, {"list", "tabs", "view"})) return VerticalGrowth(node) > 0;
  return std::ranges::any_of(node.children, WantsFullWidth);
}

/// A container that hides itself, caption and all, while everything else in it is hidden, and greys
/// its caption while everything else in it is disabled.
class Box : public QFrame {
 public:
  void SetCaption(QWidget* caption) { m_caption = caption; }

  /// Follows the contents from now on.
  void Follow() {
    m_following = true;
    Refresh();
  }

 protected:
  void childEvent(QChildEvent* event) override {
    // Runs for children added at any time, so the filter is in place before Follow is called.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    constexpr std::array kChanges{QEvent::ShowToParent, QEvent::HideToParent, QEvent::EnabledChange};
    // Changes of the caption are left out, as Refresh makes them itself.
    if (m_following && watched != m_caption && std::ranges::count(kChanges, event->type()) > 0) Refresh();
    return false;
  }

 private:
  void Refresh() {
    bool anyShown = false;
    bool anyEnabled = false;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Asks for explicit hiding, because before the dialog is shown none of the contents are
      // visible yet.
      if (child == m_caption || child->isWindow() || IsExplicitlyHidden(*child)) continue;
      anyShown = true;
      // This attribute marks a widget disabled in its own right; isEnabled would also be false
      // when just a parent is disabled.
      anyEnabled |= !child->testAttribute(Qt::WA_ForceDisabled);
    }
    if (m_caption) m_caption->setEnabled(anyEnabled);
    // Acts on a change only. A widget without a parent would open as a window of its own, so it is
    // not shown here. Hiding this box is in turn an event for a Box round it, so empty containers
    // collapse outwards.
    if (anyShown == IsExplicitlyHidden(*this) && (!anyShown || parentWidget())) setVisible(anyShown);
  }

  QWidget* m_caption = nullptr;
  bool m_following = false;
};

/// A container with an id, which the program shows, hides and enables as a whole.
class NamedBox : public Box, public Window {
 public:
  NamedBox() : Window(this, WindowKind::Static) {}

  void SetHeading(StaticText* heading) { m_heading = heading; }
  QString GetWindowText() const override { return m_heading ? m_heading->GetWindowText() : QString(); }
  void SetWindowText(const QString& text) override {
    if (m_heading) m_heading->SetWindowText(text);
  }

 private:
  StaticText* m_heading = nullptr;
};

QBoxLayout* MakeLayout(QWidget* widget, bool horizontal) {
  auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, widget);
  layout->setContentsMargins({});
  layout->setSpacing(kControlSpacing);
  return layout;
}

// Takes up the room that nothing else claims, so that elements without growth keep their size at
// the start of the row or column.
void AddFiller(QBoxLayout& layout) {
  layout.addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  layout.setStretch(layout.count() - 1, kFillerStretch);
}

}  // namespace

BuiltLayout LayoutBuilder::Build(const LayoutNode& dialog) {
  BuiltLayout built;
  built.body = std::make_unique<QWidget>();
  // The `wide` attribute decides; without it, a growing list, tabs or view at any depth does.
  built.grows = dialog.Flag("wide", WantsFullWidth(dialog));
  QBoxLayout* column = MakeLayout(built.body.get(), false);
  for (const LayoutNode& child : dialog.children) {
    // Only a direct child of the dialog is set apart. A <buttons> further down becomes an ordinary
    // row, and without a direct one the pointer stays null.
    if (child.name == "buttons") {
      built.buttons.reset(MakeBox(child));
    } else {
      Add(child, *column);
    }
  }
  AddFiller(*column);
  return built;
}

void LayoutBuilder::AddChildren(const LayoutNode& node, QBoxLayout& layout) {
  if (!IsHorizontal(node)) {
    for (const LayoutNode& child : node.children) Add(child, layout);
    AddFiller(layout);
    return;
  }
  for (const LayoutNode& child : node.children) {
    if (child.name == "stretch") {
      layout.addStretch(kGrowStretch);
    } else {
      // Two elements of growth 1 get 1000 parts each against the filler's 1, so they share the row
      // almost evenly. Growth 0 leaves an element at its own size.
      layout.addWidget(MakeElement(child), HorizontalGrowth(child, node) * kGrowStretch);
    }
  }
  AddFiller(layout);
}

void LayoutBuilder::Add(const LayoutNode& node, QBoxLayout& layout) {
  if (node.name == "stretch") {
    layout.addStretch(kGrowStretch);
  } else if (node.name == "space") {
    layout.addSpacing(node.Number("size", kControlSpacing));
  } else {
    layout.addWidget(MakeElement(node), VerticalGrowth(node) * kGrowStretch);
  }
}

QWidget* LayoutBuilder::MakeElement(const LayoutNode& node) {
  if (HasCaption(node)) return MakeFormRow(node);
  if (node.name == "grid") return MakeGrid(node);
  return IsBox(node) ? MakeBox(node) : MakeControl(node);
}

QWidget* LayoutBuilder::MakeBox(const LayoutNode& node) {
  NamedBox* named = node.Has("id") ? new NamedBox : nullptr;
  Box* box = named ? named : new Box;
  QBoxLayout* layout = MakeLayout(box, IsHorizontal(node));
  layout->setSpacing(node.Number("spacing", kControlSpacing));
  if (named) Register(*named, node);
  if (node.name == "group") {
    SetStyleRole(*box, "card");
    layout->setContentsMargins(kScreenMargin, kScreenMargin, kScreenMargin, kScreenMargin);
  }
  if (node.Has("title")) {
    auto* heading = new StaticText(node.Text("title"));
    SetStyleRole(*heading, "heading");
    layout->addWidget(heading);
    // As the caption, the heading is not counted among the contents, so it cannot keep an
    // otherwise empty box on show.
    box->SetCaption(heading);
    if (named) named->SetHeading(heading);
  }
  AddChildren(node, *layout);
  // Comes after the children, since Follow refreshes at once and would hide a box that is still
  // empty. A named box does not follow: the program shows and hides it, and a refresh would
  // override that.
  if (!named) box->Follow();
  return box;
}

QWidget* LayoutBuilder::MakeGrid(const LayoutNode& node) {
  auto* box = new Box;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins({});
  grid->setSpacing(node.Number("spacing", kControlSpacing));
  // At least one column, as the cell number is divided by this.
  const int columns = std::max(1, node.Number("columns", 2));
  int cell = 0;
  for (const LayoutNode& child : node.children) {
    const int span = child.Number("span", 1);
    // With 2 columns, spans of 1, 1 and 2 start at cells 0, 1 and 2: the first row is filled and
    // the third element takes the whole second row. A <space> uses up its cells without a widget.
    // Spans do not wrap, so an element must start where its span still fits.
    if (child.name != "space") grid->addWidget(MakeElement(child), cell / columns, cell % columns, 1, span);
    cell += span;
  }
  for (int column = 0; column < columns; ++column) grid->setColumnStretch(column, 1);
  box->Follow();
  return box;
}

QWidget* LayoutBuilder::MakeFormRow(const LayoutNode& node) {
  auto* row = new Box;
  QBoxLayout* layout = MakeLayout(row, true);
  QWidget* caption = MakeCaption(node);
  layout->addWidget(caption, kCaptionShare);
  // Makes the box or control directly. MakeElement would see the label again and come back here
  // without end.
  layout->addWidget(IsBox(node) ? MakeBox(node) : MakeControl(node), kFieldShare);
  row->SetCaption(caption);
  // The control has been registered by now, so one that starts hidden takes its row and caption
  // with it.
  row->Follow();
  return row;
}

QWidget* LayoutBuilder::MakeCaption(const LayoutNode& node) {
  auto* caption = new StaticText(node.Text("label"));
  SetStyleRole(*caption, "caption");
  const bool tall = VerticalGrowth(node) > 0 || (IsBox(node) && !IsHorizontal(node));
  if (tall) {
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Puts the caption level with the first line of a tall field: a touch height of 48 and a text
    // height of 20 would give a margin of 14.
    caption->setContentsMargins(0, (kTouchHeight - caption->fontMetrics().height()) / 2, 0, 0);
  }
  if (node.Has("label-id")) {
    caption->m_ownedByLayout = true;
    // With an id of its own, the caption can be reached apart from its field.
    caption->Attach(m_owner, ControlId{node.Number("label-id")});
  }
  return caption;
}

QWidget* LayoutBuilder::MakeControl(const LayoutNode& node) {
  // The factory is asked first, so it can replace a basic control; null passes the element on.
  std::unique_ptr<Window> made = m_factory ? m_factory(node) : nullptr;
  if (!made) made = MakeBasicControl(node);
  if (!made) qFatal("A layout uses the unknown element <%s>", node.name.c_str());

  Window& control = *made.release();  // The layout that the caller puts it in owns it.
  // The text is in place before Register attaches the window and hands it the remaining
  // attributes.
  if (node.Has("text") || node.name == "field") control.SetWindowText(node.Text(node.Has("text") ? "text" : "label"));
  Register(control, node);
  return &control.Widget();
}

void LayoutBuilder::Register(Window& window, const LayoutNode& node) {
  window.m_ownedByLayout = true;
  // Without an id in the layout the window keeps the one it already has.
  window.Attach(m_owner, node.Has("id") ? node.Id() : window.GetDlgCtrlID());
  window.Adopt(node);
  // Hiding and disabling come last, on a window that is already attached and has taken its
  // attributes.
  if (node.Flag("hidden")) window.ShowWindow(false);
  if (node.Flag("disabled")) window.EnableWindow(false);
}

}  // namespace platform
