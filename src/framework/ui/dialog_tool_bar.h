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
/// icons, and where the page's buttons still do not fit they move to a line of their own above the rest. A page whose
/// buttons are all hidden takes no room, so that the bar's own buttons keep to the right edge.
class CDlgToolBar : public QFrame, public Window {
 public:
  static constexpr ControlId kId{0xE800};

  CDlgToolBar();

  /// False when the bar is full.
  bool AddButton(ControlId command, IconId icon, TextId label);
  [[nodiscard]] PushButton* GetButton(ControlId command) const;
  /// Shows a wizard page's own buttons at the far right.
  void AddPageButtons(QWidget& buttons);
  /// Shows or hides a page's buttons with their page; while the page hides every one of them they take no room.
  void ShowPageButtons(QWidget& buttons, bool show);

 protected:
  bool OnCommand(const Command& command) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Face;
  struct Row;
  struct PageButtonsHolder {
    QPointer<QWidget> holder;
    bool pageShown = false;
  };

  void FitLabels();
  [[nodiscard]] Row OwnButtons() const;
  [[nodiscard]] Row PageButtons() const;
  static void GivePageTurns(std::vector<Face>& faces);
  [[nodiscard]] Face MeasureFace(PushButton& button, int turn) const;
  [[nodiscard]] int FaceWidth(const PushButton& button, const QString& text) const;
  void PlacePageButtons(bool above);
  void HideEmptyPageButtons();

  QBoxLayout* m_pageRow;
  QBoxLayout* m_row;
  QBoxLayout* m_tools;
  QBoxLayout* m_exits;
  std::vector<std::unique_ptr<PushButton>> m_buttons;
  std::vector<PageButtonsHolder> m_pageButtons;
  bool m_pagesAbove = false;
  mutable std::map<QString, int> m_faceWidths;
};

}  // namespace framework
