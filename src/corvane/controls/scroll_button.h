#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QStringList>

#include "corvane/controls/scroll_item_type.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/data_exchange.h"

namespace corvane {

// From a scroll button to its parent: wParam is the new option, lParam the button's ControlId.
inline constexpr MessageId kMsgOptionChanged{0xA71D};
/// Only from a CSimpleScrollButton. The answer `kVetoOption` keeps the present option.
inline constexpr MessageId kMsgOptionChanging{0xA71C};
inline constexpr int kVetoOption = 'E';
// To a CScrollButton, which answers whether it stepped.
inline constexpr MessageId kMsgNextOption{0xA71E};
inline constexpr MessageId kMsgPreviousOption{0xA71F};

/// The look of a button that shows one of a few options and steps to the next when it is tapped.
class SteppingButton : public CCustomButton {
 protected:
  explicit SteppingButton(bool showsFocus);
  void DrawContent(QPainter& painter, const QRect& face) override;
};

struct CScrollItem {
  QString label;
  ScrollItemType kind;
  QString valueText;  ///< What the linked edit shows under this option.
};

/// The option button of an input row. Each option keeps the text that the linked edit held when the surveyor stepped
/// away from it. A second button can be made to follow.
class CScrollButton : public SteppingButton {
 public:
  struct Option {
    ScrollItemType kind;
    TextId label;
  };

  explicit CScrollButton(std::initializer_list<Option> options = {});

  /// The option's text starts as a zero of its kind, in the job's units.
  void AddItem(const QString& label, ScrollItemType kind);
  void RemoveItem(ScrollItemType kind);
  [[nodiscard]] bool HasItem(ScrollItemType kind) const;
  /// Replaces the labels in order, as many as there are.
  void SetItemTexts(const QStringList& labels);
  void SetItemValueText(ScrollItemType kind, const QString& text);

  /// A kind that the button does not have selects the first option.
  void SelectItem(ScrollItemType kind);
  void SelectNext() { Step(true); }
  void SelectPrevious() { Step(false); }
  [[nodiscard]] ScrollItemType GetCurrentItemId() const { return m_current.value_or(ScrollItemType::None); }

  /// Whether choosing an option puts its text into the linked edit.
  void SetCopyToEdit(bool copy) { m_copyToEdit = copy; }
  void EnableScrolling(bool enable) { m_scrollingEnabled = enable; }
  /// Selecting `own` makes the following button select `linked`; without such an entry that button steps.
  void LinkOption(ScrollItemType own, ScrollItemType linked) { m_linkMap[own] = linked; }
  /// Either may be null.
  void Link(const Window* edit, CScrollButton* follower);

 protected:
  void OnClicked() override;

 private:
  [[nodiscard]] CScrollItem* FindItem(std::optional<ScrollItemType> kind);
  bool StepForSurveyor(bool forward);
  void Step(bool forward);
  void Show(const CScrollItem& item);

  std::vector<CScrollItem> m_items;
  std::optional<ScrollItemType> m_current;
  std::map<ScrollItemType, ScrollItemType> m_linkMap;
  WindowHandle m_linkedEdit = WindowHandle::None;
  CScrollButton* m_follower = nullptr;
  bool m_copyToEdit = true;
  bool m_scrollingEnabled = true;
};

/// The first time round, puts the button in the place of a <custom>, links it and selects its option: the one chosen
/// beforehand, or else the first.
void DDX_ScrollButton(CDataExchange& dx, ControlId id, CScrollButton& button, const Window* edit,
                      CScrollButton* follower = nullptr);
void DDX_ScrollButtonSelect(CDataExchange& dx, ControlId id, CScrollButton& button, ScrollItemType kind,
                            const Window* edit, CScrollButton* follower = nullptr);

struct CSimpleScrollItem {
  QString label;
  int id;
};

/// A stepping button for screens, whose options have ids of the screen's own.
class CSimpleScrollButton : public SteppingButton {
 public:
  static constexpr int kNoItem = -1;

  CSimpleScrollButton() : SteppingButton(true) {}

  void AddItem(const QString& label, int id) { m_items.push_back({label, id}); }
  void SetBold(bool bold = true);
  /// An id that no option has selects the first. False when the parent vetoed, or there are no options.
  bool SelectItem(int id, bool silent = false);
  bool SelectNext(bool silent = false);
  [[nodiscard]] int GetCurrentItemId() const { return m_current ? m_items[*m_current].id : kNoItem; }
  /// The option that the next loading exchange selects.
  void SetSelectedId(int id) { m_idToSelect = id; }
  [[nodiscard]] int GetSelectedId() const { return m_idToSelect; }

 protected:
  void OnClicked() override;

 private:
  bool SelectAt(std::size_t index, bool silent);

  std::vector<CSimpleScrollItem> m_items;
  std::optional<std::size_t> m_current;
  int m_idToSelect = kNoItem;
};

void DDX_SimpleScrollButton(CDataExchange& dx, ControlId id, CSimpleScrollButton& button);

}  // namespace corvane
