#pragma once

#include <memory>
#include <vector>

#include <QFrame>
#include <QPointer>

#include "framework/namespace.h"
#include "platform/ui/controls.h"

class QBoxLayout;

namespace framework {

/// The bar along the foot of a screen: tools at the left, and at the right the buttons that leave the screen. Their
/// commands go to the screen. The tools, and then Cancel, drop their labels when the window is too narrow for them.
class CDlgToolBar : public QFrame, public Window {
 public:
  static constexpr ControlId kId{0xE800};

  CDlgToolBar();

  /// False when the bar is full.
  bool AddButton(ControlId command, IconId icon, TextId label);
  [[nodiscard]] PushButton* GetButton(ControlId command) const;
  /// Shows a wizard page's own buttons at the far right.
  void AddPageButtons(QWidget& buttons);

 protected:
  bool OnCommand(const Command& command) override;
  bool event(QEvent* event) override;

 private:
  void FitLabels();

  QBoxLayout* m_tools;
  QBoxLayout* m_exits;
  std::vector<std::unique_ptr<PushButton>> m_buttons;
  std::vector<QPointer<QWidget>> m_pageButtons;
};

}  // namespace framework
