#pragma once

#include <memory>
#include <vector>

#include "cscore/entries/record_array.h"
#include "cscore/ui/list_ctrl_ex.h"

namespace platform {
class Menu;
}

namespace cscore {

class CVARNUDatumGroupRecord;
class CVARNUDoc;

/// A list of database records for the manager's panes and the selection wizard. Each row shows an entry, holding a
/// share of it, with the icon of its kind (predefined, the user's, hidden), the document that filled it and the
/// menu that its context menu opens. Properties and Edit open the entry's sheet through the document.
class CVARNUListCtrl : public CListCtrlEx {
 public:
  /// The Properties and Edit commands.
  static constexpr ControlId kPropertiesCommand{32771};
  static constexpr ControlId kEditCommand{32857};
  /// Options word bit that lists the projections of release 2.2 (Denmark and after).
  static constexpr std::uint32_t kListNewProjections = 512;

  CVARNUListCtrl();
  ~CVARNUListCtrl() override;

  /// Inserts a row for the entry; the new row, or -1.
  int InsertRecordItem(int position, CVARNURecordPtr entry, CVARNUDoc* owner, MenuId menu);
  CVARNURecord* GetItemRecord(int row) const;
  CVARNUDoc* GetItemOwner(int row) const;
  MenuId GetItemMenu(int row) const;
  /// The menu of the row under a point of the list; none off the rows.
  MenuId MenuAtPoint(const QPoint& point) const;
  /// Removes rows and lets go of their entries.
  void DeleteRecordItem(int row);
  void DeleteAllRecordItems();

  /// Shows the properties of the one selected entry, for a datum group those of its method for the document's
  /// block version; read-only.
  void OnProperties();
  bool CanShowProperties() const;
  /// The one selected entry is the user's and can be edited.
  bool CanEdit() const;
  /// Enable the command in a menu, which makes it its default when it is the first item.
  void OnUpdateProperties(platform::Menu& menu) const;
  void OnUpdateEdit(platform::Menu& menu) const;
  /// Opens the selected entry's sheet, read-only unless it is editable; a renamed entry moves to the top.
  void EditSelectedRecord();

  // Filling, from the document's lists.
  void AddRecordList(const CVARNURecordArray& entries, CVARNUDoc& owner, MenuId menu);
  /// The datum groups, each first given the document's block version.
  void AddDatumGroups(CVARNUDoc& owner, MenuId menu);
  /// The members of a group that are shown at the document's block version; with `options`, only the kinds that
  /// they list.
  void AddGroupMembers(const CVARNURecordArray& members, CVARNUDoc& owner, MenuId menu,
                       std::optional<std::uint32_t> options = std::nullopt);

  /// Kinds before the projections of release 2.2 always; those only with kListNewProjections.
  static bool IsKindListed(const CVARNURecord& entry, std::uint32_t options);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct tItemData {
    MenuId m_MenuId;
    CVARNURecordPtr m_Entry;
    CVARNUDoc* m_Owner = nullptr;
  };

  const tItemData* DataOf(int row) const;
  /// The entry whose properties a row shows: a datum group's method for the block version, else the entry.
  CVARNURecord* PropertiesEntry(int row) const;
  void OnDeleteItem(int row);
  void Fill(const CVARNURecordArray& entries, CVARNUDoc& owner, MenuId menu);
  static void UpdateCommand(platform::Menu& menu, ControlId command, bool enabled);

  std::vector<std::unique_ptr<tItemData>> m_Items;
  bool m_MenuShownByPress = false;
};

}  // namespace cscore
