#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "framework/namespace.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/theme.h"

namespace framework {

enum class ItemOrientation { Leaf = 0, Horizontal = 1, Vertical = 2 };

/// A node of the tree that makes up a painted face, such as a status button's. It places its children side by side or
/// one above the other, and they paint over it. Screens are not built from these, but from layout files.
class CLayoutItem {
 public:
  explicit CLayoutItem(ItemOrientation orientation = ItemOrientation::Leaf) : m_orientation(orientation) {}
  virtual ~CLayoutItem() = default;

  /// Appends a child made from the arguments.
  template <typename Item = CLayoutItem, typename... Arguments>
  Item& Add(Arguments&&... arguments) {
    return static_cast<Item&>(*m_children.emplace_back(std::make_unique<Item>(std::forward<Arguments>(arguments)...)));
  }
  void DeleteChildren() { m_children.clear(); }

  void SetOrientation(ItemOrientation orientation) { m_orientation = orientation; }
  void SetMargins(int left, int top, int right, int bottom) { m_margins = {left, top, right, bottom}; }
  void SetMargins(int horizontal, int vertical) { SetMargins(horizontal, vertical, horizontal, vertical); }
  void SetMargins(int all) { SetMargins(all, all); }
  /// Without margins. For a text or an icon, a positive side is its fixed size.
  void SetMinimumSize(QSize size) { m_minimum = size; }
  /// Its share of the room that its parent has left; without one, it gets what it needs.
  void SetWeight(int weight) { m_weight = weight; }
  /// A widget that `MoveWindows` keeps on the item's rectangle.
  void SetWindow(QWidget* window) { m_window = window; }

  /// What the item needs, with its margins.
  [[nodiscard]] QSize GetSize() const { return ContentSize().grownBy(m_margins); }
  [[nodiscard]] int GetWidth() const { return GetSize().width(); }
  [[nodiscard]] int GetHeight() const { return GetSize().height(); }

  /// Also places all descendants.
  void SetRect(const QRect& rectangle);
  [[nodiscard]] const QRect& GetRect() const { return m_rectangle; }
  [[nodiscard]] QRect GetInnerRect() const { return m_rectangle.marginsRemoved(m_margins); }
  void DrawAll(QPainter& painter) const;
  void MoveWindows() const;

 protected:
  [[nodiscard]] virtual QSize ContentSize() const;
  /// The painter is clipped to the inner rectangle.
  virtual void Draw(QPainter& /*painter*/) const {}
  [[nodiscard]] QSize FixedOr(QSize natural) const;

 private:
  ItemOrientation m_orientation;
  QRect m_rectangle;
  QMargins m_margins;
  QSize m_minimum{0, 0};
  int m_weight = 0;
  std::vector<std::unique_ptr<CLayoutItem>> m_children;
  QPointer<QWidget> m_window;
};

class CSolidRectItem : public CLayoutItem {
 public:
  explicit CSolidRectItem(const QColor& fill = Qt::white) : color(fill) {}

  QColor color;

 protected:
  void Draw(QPainter& painter) const override;
};

class CTextItem : public CLayoutItem {
 public:
  static constexpr int kOneCentredLine = Qt::AlignVCenter | Qt::TextSingleLine;

  explicit CTextItem(QString shown = {}, const QFont& textFont = {}, int flags = kOneCentredLine,
                     const QColor& ink = kInk)
      : text(std::move(shown)), font(textFont), format(flags), color(ink) {}

  QString text;
  /// Measured in place of the text, so that a changing value does not move its neighbours.
  QString sampleText;
  QFont font;
  int format;
  QColor color;

 protected:
  [[nodiscard]] QSize ContentSize() const override;
  void Draw(QPainter& painter) const override;
};

class CIconItem : public CLayoutItem {
 public:
  explicit CIconItem(QIcon shown = {}, QSize iconSize = GetSmallIconSize(), Qt::Alignment place = Qt::AlignCenter)
      : icon(std::move(shown)), size(iconSize), alignment(place) {}

  QIcon icon;
  QSize size;
  Qt::Alignment alignment;

 protected:
  [[nodiscard]] QSize ContentSize() const override { return FixedOr(size); }
  void Draw(QPainter& painter) const override;
};

}  // namespace framework
