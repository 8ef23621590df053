#pragma once

#include <algorithm>
#include <vector>

#include "corvane/frame/home/home_menu.h"
#include "corvane/frame/home/menu_map.h"

namespace corvane {

/// A menu laid out as pages, and the surveyor's place in it. Items run down the left column and then down the right.
/// The current item is always one that exists, and the page in view is the one that holds it.
class CGridSubMenu {
 public:
  void SetItems(std::vector<MenuItem> items) {
    m_items = std::move(items);
    if (m_current >= GetItemCount()) m_current = 0;
  }

  /// An empty slot beyond the last item.
  [[nodiscard]] MenuItem GetItem(int index) const { return index < GetItemCount() ? m_items[index] : MenuItem(); }
  [[nodiscard]] int GetItemCount() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] int GetPageCount() const { return LastItem() / kItemsPerPage + 1; }
  [[nodiscard]] int GetCurrentItem() const { return m_current; }
  [[nodiscard]] int GetCurrentPage() const { return m_current / kItemsPerPage; }

  void SelectItem(int index) { m_current = std::clamp(index, 0, LastItem()); }

  void ScrollToPage(int page) {
    if (page >= 0 && page < GetPageCount() && page != GetCurrentPage()) m_current = page * kItemsPerPage;
  }

  /// Columns run on across the pages. A step over the edge does nothing.
  void MoveSelection(int columns, int rows) {
    const int column = m_current / kGridRows + columns;
    const int row = m_current % kGridRows + rows;
    if (row >= 0 && row < kGridRows && column >= 0 && column <= LastItem() / kGridRows)
      SelectItem(column * kGridRows + row);
  }

 private:
  [[nodiscard]] int LastItem() const { return std::max(GetItemCount() - 1, 0); }

  std::vector<MenuItem> m_items;
  int m_current = 0;
};

}  // namespace corvane
