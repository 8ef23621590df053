#pragma once

#include <memory>

#include <QPointer>

#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/descriptive_menu.h"

namespace framework {

// What a menu button asks its target about each entry before the menu opens. wParam is the entry's ControlId, lParam
// points to the answer, and the answer counts only when the handler returns true.
inline constexpr MessageId kMsgMenuItemText{0xA723};     ///< A QString, holding the present text.
inline constexpr MessageId kMsgMenuItemChecked{0xA724};  ///< A bool, false at first.
inline constexpr MessageId kMsgMenuItemEnabled{0xA725};  ///< A bool, true at first.
inline constexpr MessageId kMsgMenuItemRemoved{0xA726};  ///< A bool, false at first. The entry is gone for good.

// What a descriptive menu button tells its target.
inline constexpr Notification kMenuOpening{-100};
inline constexpr Notification kMenuClosed{-101};

/// <menubutton>: a button with a drop-down triangle that opens a menu below itself. Its target, by default its parent,
/// gets the chosen command or, when there is no menu, a plain click.
class CMenuButton : public CCustomButton {
 public:
  explicit CMenuButton(bool showsFocus = true, bool flat = false);

  bool LoadMenu(MenuId id);
  void SetMenu(std::unique_ptr<Menu> menu);
  /// The caller keeps the menu.
  void SetMenu(Menu& menu);
  [[nodiscard]] Menu* GetMenu() const { return m_menu; }
  void SetNotifyTarget(const Window& target) { m_target = target.GetHandle(); }
  void ShowMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  [[nodiscard]] virtual QPoint GetMenuPosition() const;
  [[nodiscard]] virtual QColor GetTextColor() const;
  [[nodiscard]] virtual QColor GetArrowColor() const { return GetTextColor(); }
  virtual void DrawText(QPainter& painter, const QRect& area);
  virtual void DrawArrow(QPainter& painter, const QRect& area);

  void DrawContent(QPainter& painter, const QRect& face) override;
  void OnClicked() override;
  void ApplyLayout(const LayoutNode& node) override;
  void paintEvent(QPaintEvent* event) override;

  [[nodiscard]] Window* GetNotifyTarget() const;
  void NotifyTarget(Notification code);

 private:
  std::unique_ptr<Menu> m_ownedMenu;
  QPointer<Menu> m_menu;
  WindowHandle m_target = WindowHandle::None;
};

/// A menu button whose entries carry a description, and whose caption is the entry last chosen.
class CDescriptiveMenuButton : public CMenuButton {
 public:
  void AddItem(ControlId command, const QString& text, const QString& description);
  /// False when there is no such entry.
  bool SelectItem(ControlId command);
  [[nodiscard]] ControlId GetSelectedId() const { return m_selected; }
  void Clear();

 protected:
  void OnClicked() override;

 private:
  CDescriptiveMenu& EnsureMenu();

  ControlId m_selected{0};
};

}  // namespace framework
