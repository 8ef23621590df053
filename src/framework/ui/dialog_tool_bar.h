#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QFrame>
#include <QPointer>
#include <QString>

#include "framework/namespace.h"
#include "platform/ui/controls.h"

class QBoxLayout;

namespace framework {

/// The bar along the foot of a screen: tools at the left, and at the right the buttons that leave the screen. Their
/// commands go to the screen, and a wizard page's own buttons stand beside them. A label is shown whole or not at all:
/// where the window is too narrow, the tools, then Cancel, then Back and then the page's other buttons show only their
/// icons, and where the page's buttons still do not fit they move to a line of their own above the rest.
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
  struct Face;
  struct Row;

  void FitLabels();
  [[nodiscard]] Row OwnButtons() const;
  [[nodiscard]] Row PageButtons() const;
  static void GivePageTurns(std::vector<Face>& faces);
  [[nodiscard]] Face MeasureFace(PushButton& button, int turn) const;
  [[nodiscard]] int FaceWidth(const PushButton& button, const QString& text) const;
  void PlacePageButtons(bool above);

  QBoxLayout* m_pageRow;
  QBoxLayout* m_row;
  QBoxLayout* m_tools;
  QBoxLayout* m_exits;
  std::vector<std::unique_ptr<PushButton>> m_buttons;
  std::vector<QPointer<QWidget>> m_pageButtons;
  bool m_pagesAbove = false;
  mutable std::map<QString, int> m_faceWidths;
};

}  // namespace framework
