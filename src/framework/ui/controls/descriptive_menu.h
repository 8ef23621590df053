#pragma once

#include "framework/namespace.h"
#include "platform/ui/menu.h"

namespace framework {

struct MenuData {
  QString title;
  QString description;
  ControlId command{};
};

/// A pop-up menu whose entries have a bold title with a description below it.
class CDescriptiveMenu : public Menu {
 public:
  QAction& AppendItem(const MenuData& entry);

 private:
  void Highlight(const QAction* hovered);
};

}  // namespace framework
