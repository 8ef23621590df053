#pragma once

#include <optional>

#include <QScrollArea>

#include "framework/ui/controls/info_bar.h"

class QVBoxLayout;

namespace framework {

/// A scrolling list of information bars, which it owns. A derived control fills it and answers the bars.
class CInfoBarControl : public QScrollArea, public Window {
 public:
  /// A bar's index, or none.
  using Position = std::optional<int>;

  CInfoBarControl(Window& parent, const QString& text = {});
  ~CInfoBarControl() override;

  /// As a child that the caller puts into a layout.
  void Create(int rowHeight);
  /// In the place of the parent's <view> with that id; false when there is none.
  bool CreateInPlaceOf(ControlId id, int rowHeight);
  /// What to construct bars with.
  [[nodiscard]] QSize GetBarSize() const { return {viewport()->width(), m_rowHeight}; }

  CInfoBar& AddBar(std::unique_ptr<CInfoBar> bar);
  // These three answer false for a position that holds no bar.
  bool InsertBarBefore(std::unique_ptr<CInfoBar> bar, Position position);
  bool ReplaceBar(std::unique_ptr<CInfoBar> bar, Position position);
  bool RemoveBar(Position position);
  void DestroyAllBars();

  [[nodiscard]] int GetBarCount() const { return static_cast<int>(m_bars.size()); }
  [[nodiscard]] CInfoBar* GetBarAt(Position position) const;
  /// Ignores case.
  [[nodiscard]] Position FindBarByText(const QString& text) const;
  [[nodiscard]] Position FindBarPosition(const CInfoBar* bar) const;

  /// Highlights that bar alone. Without such a bar, nothing changes.
  void SelectBar(Position position);
  bool SelectBarByText(const QString& text);
  [[nodiscard]] CInfoBar* GetSelectedBar() const;
  [[nodiscard]] QString GetSelectedText() const;
  /// Brings the bar to the top, as far as the list scrolls.
  void ScrollToBar(Position position);

 protected:
  /// The surveyor tapped a bar or one of its items. The handler may remove the bar.
  virtual void OnBarNotify(CInfoBar& /*bar*/, int /*command*/) {}

 private:
  /// Called as an action of the scroll bar is taken, before its value follows.
  void StepScroll(int action);
  [[nodiscard]] Position FindBar(const std::function<bool(const CInfoBar&)>& matches) const;
  CInfoBar& Insert(std::unique_ptr<CInfoBar> bar, int index);

  Window& m_parent;
  QVBoxLayout* m_column;
  std::vector<std::unique_ptr<CInfoBar>> m_bars;
  int m_rowHeight = 0;
};

}  // namespace framework
