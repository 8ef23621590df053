#include "framework/ui/controls/descriptive_menu.h"

#include <QBoxLayout>
#include <QWidgetAction>

#include "platform/ui/controls.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kEntryWidth = 360;

QWidget* MakeEntryWidget(const MenuData& entry) {
  auto* widget = new QFrame;
  SetStyleRole(*widget, "menuEntry");
  // The menu itself follows the pointer and takes the tap.
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(kScreenMargin, kControlSpacing, kScreenMargin, kControlSpacing);
  column->setSpacing(2);
  for (const auto& [text, role] : {std::pair(entry.title, "bold"), std::pair(entry.description, "note")}) {
    auto* label = new StaticText(text);
    SetStyleRole(*label, role);
    column->addWidget(label);
  }
  widget->ensurePolished();
  widget->setFixedSize(kEntryWidth, widget->heightForWidth(kEntryWidth));
  return widget;
}

}  // namespace

QAction& CDescriptiveMenu::AppendItem(const MenuData& entry) {
  auto* item = new QWidgetAction(this);
  item->setText(entry.title);
  item->setData(static_cast<int>(entry.command));
  item->setDefaultWidget(MakeEntryWidget(entry));
  connect(item, &QAction::hovered, this, [this, item] { Highlight(item); });
  addAction(item);
  return *item;
}

void CDescriptiveMenu::Highlight(const QAction* hovered) {
  for (auto* item : findChildren<QWidgetAction*>()) SetStyleProperty(*item->defaultWidget(), "held", item == hovered);
}

}  // namespace framework
