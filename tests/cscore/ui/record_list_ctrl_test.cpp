/*
 * Checks the list control that shows record entries: which rows appear, their icons, which
 * commands are allowed, and how entries are shared, edited and released. ZoneList builds the data
 * from the bottom up: database records, group entries that wrap them, then an empty list. Each
 * test sets the document's version and calls AddGroupMembers, which stores the entry, the owning
 * document and a menu id with each row. The last test covers the plain list class underneath.
 */
#include "cscore/ui/record_list_ctrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include "cscore/document/document.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/records_kit.h"
#include "platform/resources.h"
#include "platform/ui/menu.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

constexpr MenuId kRecordMenu{900};

/// A list of the small database's zone group members, the group's zone first.
struct ZoneList {
  // Declared first so that it is destroyed last: the entries and the list below refer to records
  // that it owns.
  SmallDatabase small;
  CVARNUDoc document;
  CVARNUZoneGroupRecord group{nullptr, 1.1};
  CVARNUListCtrl list;
  tDenmarkZoneRecord* denmark = nullptr;

  ZoneList() {
    list.AddColumn("Name");
    tZoneIdentity identity{.m_Identity = UserIdentity("Jutland"), .m_ZoneGroup = small.group, .m_Datum = small.datum};
    // The database takes ownership of the new zone, and the pointer it returns is used for the
    // entry below.
    denmark = small.Add(std::make_unique<tDenmarkZoneRecord>(identity, tDenmarkZoneRecord::kJutland));
    // The order of these calls sets the row order that the tests count on: the plain zone in row
    // 0, the Danish one in row 1.
    group.AddMember(std::make_shared<CVARNUZoneRecord>(small.zone, &group));
    group.AddMember(std::make_shared<CVARNUZoneRecord>(denmark, &group));
  }
};

TEST(RecordListCtrlTest, RowsShowTheKindsIconForTheUsersAndHiddenRecords) {
  ZoneList fixture;
  // The hidden zone is still expected as a row, because the document is told to show hidden
  // records before the list is filled.
  fixture.small.zone->SetHidden(true);
  fixture.document.SetShowHidden(true);
  ASSERT_EQ(fixture.document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu);
  ASSERT_EQ(fixture.list.GetItemCount(), 2);
  EXPECT_EQ(fixture.list.GetItemText(0, 0), "Zone");
  // The icon is the kind's base index plus an offset for the state: 3 for the hidden zone, 1 for
  // the user's own record.
  EXPECT_EQ(fixture.list.GetItemImage(0), CVARNUZoneRecord::kImageIndex + 3);
  EXPECT_EQ(fixture.list.GetItemImage(1), CVARNUZoneRecord::kImageIndex + 1);
  EXPECT_EQ(fixture.list.GetItemRecord(1), fixture.group.GetMember(1));
  EXPECT_EQ(fixture.list.GetItemOwner(1), &fixture.document);
  EXPECT_EQ(fixture.list.GetItemMenu(1), kRecordMenu);
  // Row -1, as when nothing is selected, gives null rather than an error.
  EXPECT_EQ(fixture.list.GetItemRecord(-1), nullptr);
}

TEST(RecordListCtrlTest, TheNationalProjectionsAreListedOnlyWhenTheOptionsAskForThem) {
  ZoneList fixture;
  ASSERT_EQ(fixture.document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  // Zero switches off the optional kinds, so the Danish zone is left out and one row remains. The
  // calls without this argument list both.
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu, 0);
  EXPECT_EQ(fixture.list.GetItemCount(), 1);
  // Emptied first so that the second count does not include the row from the first filling.
  fixture.list.DeleteAllRecordItems();
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu,
                               CVARNUListCtrl::kListNewProjections);
  EXPECT_EQ(fixture.list.GetItemCount(), 2);
}

TEST(RecordListCtrlTest, PropertiesNeedOneSelectedRecordAndEditingOneOfTheUsers) {
  ZoneList fixture;
  fixture.list.SetExtendedStyle(framework::ListStyle::MultipleSelection);
  // A system record can be looked at but not edited, which separates the two questions asked
  // below.
  fixture.small.zone->SetSystem(true);
  ASSERT_EQ(fixture.document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu);
  fixture.list.SelectItem(0);
  EXPECT_TRUE(fixture.list.CanShowProperties());
  EXPECT_FALSE(fixture.list.CanEdit());
  // Adds to the selection instead of replacing it. With two rows selected neither command applies.
  fixture.list.SetItemSelected(1, true);
  EXPECT_FALSE(fixture.list.CanShowProperties());
  EXPECT_FALSE(fixture.list.CanEdit());
  // SelectItem replaces the selection, so the user's own record is now the single one.
  fixture.list.SelectItem(1);
  EXPECT_TRUE(fixture.list.CanEdit());

  platform::Menu menu;
  menu.AppendItem(CVARNUListCtrl::kPropertiesCommand, "Properties");
  menu.AppendItem(CVARNUListCtrl::kEditCommand, "Edit");
  fixture.list.OnUpdateProperties(menu);
  fixture.list.OnUpdateEdit(menu);
  EXPECT_TRUE(menu.FindItem(CVARNUListCtrl::kEditCommand)->isEnabled());
  // Updating the properties command also makes it the menu's default action.
  EXPECT_EQ(menu.defaultAction(), menu.FindItem(CVARNUListCtrl::kPropertiesCommand));
  // The same menu is updated again, so the handler has to disable the item as well as enable it.
  fixture.list.SelectItem(0);
  fixture.list.OnUpdateEdit(menu);
  EXPECT_FALSE(menu.FindItem(CVARNUListCtrl::kEditCommand)->isEnabled());
}

TEST(RecordListCtrlTest, ARenamedRecordMovesToTheTop) {
  ZoneList fixture;
  ASSERT_EQ(fixture.document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu);
  // Stands in for the edit dialog: it renames the entry and reports OK. It is installed for the
  // whole zone kind and not for this list, so it is removed again after the edit.
  SetRecordEditor(tKindGroup::Zone, [](const tEditRequest& request) {
    EXPECT_FALSE(request.readOnly);
    request.entry.SetNames("Bornholm", "Bornholm");
    return framework::DialogResult::Ok;
  });
  // The plain document shows records read-only; the editor's document lets them be changed.
  struct EditingDocument : CVARNUDoc {
    // Passes the request on to the entry, which calls the editor installed above with this
    // document as context.
    framework::DialogResult EditRecord(CVARNURecord& entry, bool readOnly) override {
      return entry.Edit(readOnly, *this);
    }
  } editing;
  fixture.list.DeleteAllRecordItems();
  ASSERT_EQ(editing.SetCSIBVersion(1.2), tAutomationResult::Ok);
  // The rows are added again because each one keeps the document it was added with, and the edit
  // goes through that document.
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), editing, kRecordMenu);
  fixture.list.SelectItem(1);
  fixture.list.EditSelectedRecord();
  SetRecordEditor(tKindGroup::Zone, nullptr);
  // The Danish zone was in row 1; after the edit it is in row 0 under its new name, and the other
  // zone has moved down.
  EXPECT_EQ(fixture.list.GetItemText(0, 0), "Bornholm");
  EXPECT_EQ(fixture.list.GetItemText(1, 0), "Zone");
  // The moved row must keep its menu id, not just its text.
  EXPECT_EQ(fixture.list.GetItemMenu(0), kRecordMenu);
}

TEST(RecordListCtrlTest, DeletingTheRowsLetsGoOfEachEntryOnce) {
  ZoneList fixture;
  ASSERT_EQ(fixture.document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  const CVARNURecordPtr zone = fixture.group.GetMembers().Share(0);
  // Taken after zone itself holds a share, so later differences come from the list alone.
  const long before = zone.use_count();
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu);
  EXPECT_EQ(zone.use_count(), before + 1);
  // Row 1 holds the other entry, so the count for zone must not change.
  fixture.list.DeleteRecordItem(1);
  EXPECT_EQ(zone.use_count(), before + 1);
  fixture.list.DeleteAllRecordItems();
  EXPECT_EQ(zone.use_count(), before);
}

TEST(RecordListCtrlTest, ARightClickFollowedByTheContextMenuMessageShowsTheMenuOnce) {
  platform::DefineResource(kRecordMenu, R"(<menu id="900"><item id="32771" text="Properties"/></menu>)");
  ZoneList fixture;
  ASSERT_EQ(fixture.document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  fixture.list.AddGroupMembers(fixture.group.GetMembers(), fixture.document, kRecordMenu);
  // The list has to be sized, shown and laid out before a row has a rectangle to click on.
  fixture.list.resize(300, 200);
  fixture.list.show();
  QApplication::processEvents();
  int shown = 0;
  // Called in place of showing the menu; returning nothing means that no item was chosen. It
  // captures a local by reference, so it is removed before the test ends.
  platform::SetMenuDriver([&shown](platform::Menu&) -> std::optional<platform::ControlId> {
    ++shown;
    return std::nullopt;
  });
  const QPoint onRow = fixture.list.visualRect(fixture.list.model()->index(0, 0)).center();
  QTest::mousePress(fixture.list.viewport(), Qt::RightButton, {}, onRow);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onRow, fixture.list.viewport()->mapToGlobal(onRow));
  // A right click arrives both as a press and as this message. The press has already shown the
  // menu and selected the row, so this one must not show it again.
  QApplication::sendEvent(fixture.list.viewport(), &menuEvent);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fixture.list.GetSelectedItem(), 0);

  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, onRow, fixture.list.viewport()->mapToGlobal(onRow));
  // A context menu message from the keyboard does not add to the count either.
  QApplication::sendEvent(fixture.list.viewport(), &keyboard);
  EXPECT_EQ(shown, 1);
  platform::SetMenuDriver(nullptr);
}

TEST(ListCtrlExTest, AFullWidthColumnFillsTheListAndOnlyExistingColumnsAreRenamed) {
  CListCtrlEx list;
  list.resize(300, 200);
  list.show();
  QApplication::processEvents();
  list.InsertFullWidthColumn(TextId{245}, framework::ColumnAlign::Left, false);
  EXPECT_EQ(list.GetColumnHeading(0), "Coordinate System");
  // The column matches the viewport and not the 300 pixels of the widget, so the frame around the
  // list is not counted.
  EXPECT_EQ(list.GetColumnWidth(0), list.viewport()->width());
  EXPECT_TRUE(list.SetColumnText(0, "Site"));
  EXPECT_EQ(list.GetColumnHeading(0), "Site");
  // The list has one column, so index 1 does not exist; the call reports false instead of adding a
  // column.
  EXPECT_FALSE(list.SetColumnText(1, "Zone"));
}

}  // namespace
}  // namespace cscore
