#pragma once

#include <vector>

#include "corvane/namespace.h"
#include "framework/ui/controls/buttons.h"

namespace corvane {

/// One entry of a fly-out: the command that its screen receives, its text and its icon.
struct CFlyoutData {
  ControlId command;
  QString text;
  IconId icon;
};

/// A button with a triangle that opens a fly-out of icon entries beside itself; the entry chosen is posted to the
/// button's parent as a command. While it is open, the buttons linked to it are drawn shaded.
class CFlyoutButton : public framework::CCustomButton {
 public:
  enum class Direction { Left = 0, Right = 1, Down = 2, Up = 3 };

  explicit CFlyoutButton(Direction direction = Direction::Down, bool showsFocus = true, bool flat = false);

  void AddLinkedButton(CFlyoutButton* button);
  void AddEntry(ControlId command, const QString& text, IconId icon);
  void RemoveEntry(ControlId command);
  void RemoveAllEntries() { m_entries.clear(); }
  [[nodiscard]] const std::vector<CFlyoutData>& GetEntries() const { return m_entries; }
  [[nodiscard]] bool IsShaded() const { return m_shaded; }

 protected:
  void DrawContent(QPainter& painter, const QRect& face) override;
  virtual void DrawArrow(QPainter& painter, const QRect& area);

 private:
  void OpenFlyout();
  void SetShaded(bool shaded);
  [[nodiscard]] QPoint FlyoutPosition(QSize flyout) const;

  Direction m_direction;
  bool m_shaded = false;
  std::vector<CFlyoutButton*> m_linked;
  std::vector<CFlyoutData> m_entries;
};

/// A push button that also tells its parent, with kMsgLongPress, when it has been held for a second. A parent that
/// answers non-zero takes the press for itself, and no click follows.
class CEditableButton : public PushButton {
 public:
  static constexpr MessageId kMsgLongPress{0xFF9D};
  static constexpr auto kLongPress = std::chrono::milliseconds(1000);

  CEditableButton();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void OnHeld();

  bool m_longPress = false;
};

}  // namespace corvane
