#pragma once

#include <functional>
#include <memory>

class QBoxLayout;
class QWidget;

namespace platform {

class Window;
struct LayoutNode;

/// Makes the control for an element, or answers null for an element that it does not know.
using ControlFactory = std::function<std::unique_ptr<Window>(const LayoutNode&)>;

/// The widgets made from a <dialog> element.
struct BuiltLayout {
  std::unique_ptr<QWidget> body;
  std::unique_ptr<QWidget> buttons;  ///< The <buttons> row, which does not scroll; null without one.
  bool grows = false;                ///< The body holds a list, a map or the like that takes all the room.
};

/// Turns a <dialog> element into Qt layouts, and attaches its controls to a window in the file's order.
class LayoutBuilder {
 public:
  LayoutBuilder(Window& owner, ControlFactory factory) : m_owner(owner), m_factory(std::move(factory)) {}

  [[nodiscard]] BuiltLayout Build(const LayoutNode& dialog);

 private:
  void AddChildren(const LayoutNode& node, QBoxLayout& layout);
  void Add(const LayoutNode& node, QBoxLayout& layout);
  QWidget* MakeElement(const LayoutNode& node);
  QWidget* MakeBox(const LayoutNode& node);
  QWidget* MakeGrid(const LayoutNode& node);
  QWidget* MakeFormRow(const LayoutNode& node);
  QWidget* MakeCaption(const LayoutNode& node);
  QWidget* MakeControl(const LayoutNode& node);
  void Register(Window& window, const LayoutNode& node);

  Window& m_owner;
  ControlFactory m_factory;
};

}  // namespace platform
