#include "framework/ui/controls/control_factory.h"

#include <map>

#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/divider.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/controls/text_ctrl.h"
#include "framework/ui/dialog_messages.h"
#include "platform/ui/icons.h"
#include "platform/ui/layout_node.h"

namespace framework {
namespace {

template <typename Control>
std::unique_ptr<Window> Make(const LayoutNode&) {
  return std::make_unique<Control>();
}

std::unique_ptr<Window> MakeDivider(const LayoutNode& node) {
  return node.Flag("vertical") ? Make<CDialogVerticalDivider>(node) : Make<CDialogDivider>(node);
}

std::unique_ptr<Window> MakeWizardButton(ControlId id, const QString& text, const QString& glyph) {
  auto button = std::make_unique<CCustomIconTextButton>();
  button->SetDlgCtrlID(id);
  button->SetWindowText(text);
  button->SetIcon(GlyphIcon(glyph));
  button->SetDefault(id != kIdWizardBack);
  return button;
}

}  // namespace

std::unique_ptr<Window> MakeFrameworkControl(const LayoutNode& node) {
  static const std::map<std::string, std::unique_ptr<Window> (*)(const LayoutNode&)> kMakers = {
      {"edit", Make<CEasyEdit>},
      {"password", Make<CEasyPasswordEdit>},
      {"scrolltext", Make<CScrollingStatic>},
      {"combo", Make<CCustomComboBox>},
      {"button", Make<CCustomIconTextButton>},
      {"menubutton", Make<CMenuButton>},
      {"smallicon", Make<CSmallAnimatedIcon>},
      {"readout", Make<CTextCtrl>},
      {"list", Make<CEasyListCtrl>},
      {"listbox", Make<CEasyListBox>},
      {"tabs", Make<StaticText>},  // Stands in until DDX_EasyTab.
      {"divider", MakeDivider},
      {"back", [](const LayoutNode&) { return MakeWizardButton(kIdWizardBack, "Back", "arrow_back"); }},
      {"next", [](const LayoutNode&) { return MakeWizardButton(kIdWizardNext, "Next", "arrow_forward"); }},
      {"finish", [](const LayoutNode&) { return MakeWizardButton(kIdWizardFinish, "Finish", "check"); }},
  };
  const auto found = kMakers.find(node.name);
  return found == kMakers.end() ? nullptr : found->second(node);
}

}  // namespace framework
