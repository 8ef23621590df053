/*
 * Runs the whole manager application against a prepared system database and checks the main window
 * from outside: tabs, panes, menus, keys, clipboard, drag and drop, registry and remote editing.
 * Commands go through the frame to the active pane, change records in the document's database, and
 * the results are read back from the pane rows and from the database. Tab indexes are fixed
 * throughout: 0 coordinate system groups, 1 sites, 2 datum groups, 3 ellipsoids, 4 geoids; tabs 0
 * and 2 also use the right pane for the members of the chosen group. Dialogs and messages are
 * announced to the surveyor before the action that opens them.
 */
#include "csmanager/ui/main_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QtEndian>

#include "components/geodata_folder.h"
#include "cscore/document/app_manager.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/zone_record.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/application.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/record_data_source.h"
#include "platform/system/named_mutex.h"
#include "platform/ui/menu.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr DialogId kDependantRecordsLayout{218};
constexpr ControlId kSelectedRecords{2172};
constexpr ControlId kDependentRecords{2173};
constexpr ControlId kHide{32779};
constexpr ControlId kRename{32789};
constexpr ControlId kDuplicate{32820};
constexpr DialogId kNamesLayout{130};
constexpr ControlId kNewName{1030};
constexpr ControlId kNewExportName{1036};
constexpr ControlId kDelete{32778};
constexpr ControlId kHiddenRecords{32774};
constexpr ControlId kAddEllipsoid{32829};
constexpr ControlId kAddZoneGroup{32836};
constexpr DialogId kEllipsoidLayout{1067};
constexpr DialogId kZoneGroupLayout{1087};
constexpr ControlId kEllipsoidName{1041};
constexpr ControlId kEllipsoidExportName{1043};
constexpr ControlId kSemiMajorAxis{1045};
constexpr ControlId kSemiMinorAxis{1047};
constexpr ControlId kCopy{57634};
constexpr ControlId kPaste{57637};
constexpr TextId kNoCsibWithoutDatum{162};
constexpr TextId kSaveChanges{394};
constexpr ControlId kAddDatumGrid{32834};
constexpr DialogId kDatumGroupLayout{2176};
constexpr ControlId kCreateNewGroup{2229};
constexpr DialogId kDatumSheetLayout{100};
constexpr ControlId kDatumName{1039};
constexpr ControlId kDatumEllipsoid{1041};
constexpr ControlId kDatumExportName{1042};
constexpr ControlId kLatitudeFile{1054};
constexpr ControlId kLongitudeFile{1055};
constexpr char kSettingsKey[] = "Software\\Morwick\\VARNU\\Settings";

// Searches just the rows the pane lists at the moment, so the right tab and group must be chosen
// first. It gives null when no row has the name, and the first match when several do.
CVARNURecord* RowsEntry(const CVARNUListView& view, const QString& name) {
  for (int row = 0; row < view.GetItemCount(); ++row) {
    if (view.GetItemText(row, 0) == name) return view.GetItemRecord(row);
  }
  return nullptr;
}

QStringList RowsOf(const CVARNUListView& view) {
  QStringList rows;
  for (int row = 0; row < view.GetItemCount(); ++row) rows.append(view.GetItemText(row, 0));
  return rows;
}

/// The manager started without a file, on a new database made from the system database.
class MainFrameTest : public testing::Test {
 protected:
  MainFrameTest() {
    // The system database must be in place before InitInstance, because the new document is made
    // from it during the start. The frame and document pointers are fetched afterwards for the
    // same reason.
    InstallSystemDatabase(system.database);
    GetAppManager().SetResourceDirectory(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(app.InitInstance());
    frame = app.GetMainFrame();
    document = app.GetDocument();
  }

  void ChooseTab(int tab) {
    frame->GetTabCtrl().setCurrentIndex(tab);
    // Lets pending events run, so that the panes have caught up with the new tab before a test
    // reads their rows.
    test::Surveyor::Settle();
  }
  CVARNUListView& Left() { return frame->GetLeftPane(); }
  CVARNUListView& Right() { return frame->GetRightPane(); }
  // Also makes the pane active, which decides where a following SendCommand of a record command
  // ends up. The assertion leaves just this helper when it fails; the calling test runs on.
  void Select(CVARNUListView& view, const QString& name) {
    ASSERT_TRUE(view.SelectItemByName(name, true)) << name.toStdString();
    frame->SetActiveView(&view);
  }

  // Members are destroyed in reverse order, so the application goes before the surveyor and the
  // database it was started on. Keep the declarations in this order.
  ManagerDatabase system;
  test::Surveyor surveyor;
  CVARNUApp app{{}};
  CMainFrame* frame = nullptr;
  CVARNUDoc2* document = nullptr;
};

TEST_F(MainFrameTest, EachTabListsItsKindAndTheMemberPaneFollowsTheChosenGroup) {
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), "Varnu Manager - Untitled");
  surveyor.Picture("csmanager-frame");

  EXPECT_EQ(RowsOf(Left()), QStringList{"Group"});
  // The right pane is already filled at the start, without a selection made by the test.
  EXPECT_EQ(RowsOf(Right()), QStringList{"Zone"});
  EXPECT_TRUE(frame->GetSplitter().IsRightColumnShown());

  ChooseTab(1);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Quarry"});
  // Sites have no members, so the right column is folded away. It returns on tab 2, where groups
  // have members again.
  EXPECT_FALSE(frame->GetSplitter().IsRightColumnShown());
  ChooseTab(3);
  EXPECT_EQ(RowsOf(Left()), (QStringList{"Bessel", "Clarke"}));
  ChooseTab(4);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Geoid"});

  ChooseTab(2);
  EXPECT_EQ(RowsOf(Left()), (QStringList{"Helmert datum", "Old datum"}));
  EXPECT_TRUE(frame->GetSplitter().IsRightColumnShown());
  Select(Left(), "Old datum");
  // The member pane names each transformation by its method, not by the name it shares with its
  // group.
  EXPECT_EQ(RowsOf(Right()), QStringList{"Molodensky"});
  Select(Left(), "Helmert datum");
  EXPECT_EQ(RowsOf(Right()), QStringList{"Seven Parameter"});
  // Several groups name no members.
  Left().SetItemSelected(0, true);
  Left().SetItemSelected(1, true);
  EXPECT_TRUE(RowsOf(Right()).isEmpty());

  surveyor.Resize(QSize(480, 560));
  surveyor.Picture("csmanager-frame-small");
  // The smaller window must still show its texts in full; the failure message lists those that
  // were cut.
  EXPECT_TRUE(surveyor.CutTexts().isEmpty()) << surveyor.CutTexts().join(", ").toStdString();
}

TEST_F(MainFrameTest, ADragOfSeveralRecordsShowsTheOutlineOfEachAndADragOfOneItsIcon) {
  ChooseTab(3);
  CVARNUListView& list = Left();
  ASSERT_EQ(RowsOf(list), (QStringList{"Bessel", "Clarke"}));
  list.SetItemSelected(0, true);
  list.SetItemSelected(1, true);
  const QRect first = list.visualRect(list.model()->index(0, 0));
  const QRect second = list.visualRect(list.model()->index(1, 0));
  // The pointer is put in the middle of the second row, so the first row's outline has to lie
  // above the hot spot in the picture.
  const QPoint dragPoint = second.center();
  QPoint hotSpot;
  const QImage outlines = list.DragPicture(dragPoint, hotSpot).toImage();
  ASSERT_FALSE(outlines.isNull());
  // Each icon's outline crosses the middle of its row at the row's left edge, as seen from the pointer.
  const auto opaque = [&](const QPoint& inView) {
    // Converts from view to picture coordinates: the drag point itself lands exactly on the hot
    // spot. With a drag point of (50, 30) and a hot spot of (50, 25), the view point (0, 10) is
    // looked up at (0, 5). A point outside the picture counts as transparent.
    const QPoint at = inView - dragPoint + hotSpot;
    return outlines.rect().contains(at) && qAlpha(outlines.pixel(at)) > 0;
  };
  for (const QRect& row : {first, second}) {
    EXPECT_TRUE(opaque({row.left(), row.center().y()}));
    EXPECT_FALSE(opaque({row.left() + 3, row.center().y()}));  // an outline, not a picture
  }
  // The picture must span both rows. The allowance of one icon height covers icons that are
  // smaller than their rows.
  EXPECT_GE(outlines.height(), second.bottom() - first.top() - list.iconSize().height());

  // With one record left selected, the same call gives the plain icon at the list's icon size.
  list.SetItemSelected(0, false);
  const QPixmap icon = list.DragPicture(dragPoint, hotSpot);
  EXPECT_EQ(icon.size(), list.iconSize());
}

TEST_F(MainFrameTest, TheItemMenuCarriesTheRowsMenuAndItsEntriesReachThePane) {
  ChooseTab(3);
  Select(Left(), "Bessel");
  // Fills the frame's item menu from the pane's selection. That menu is the fourth in the menu
  // bar, hence index 3 below.
  Left().UpdateItemMenu();
  QMenu* item = frame->menuBar()->actions().at(3)->menu();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->menuAction()->isEnabled());
  QAction* hide = nullptr;
  for (QAction* action : item->actions()) {
    // Menu entries carry their command number as data, so an entry is found without relying on its
    // text or position.
    if (action->data().toInt() == static_cast<int>(kHide)) hide = action;
  }
  ASSERT_NE(hide, nullptr);
  // Other records depend on Bessel, so hiding it asks first. Cancelling must leave it visible,
  // which the check after the trigger confirms.
  surveyor.Expect(kDependantRecordsLayout, [&] { surveyor.Cancel(); });
  hide->trigger();
  EXPECT_FALSE(document->GetDatabase()->GetEllipsoids()[0]->IsHidden());

  // An empty menu id stands for no item menu, and the frame then disables the menu's title.
  frame->SetItemMenu(MenuId{});
  EXPECT_FALSE(item->menuAction()->isEnabled());
}

TEST_F(MainFrameTest, TheEditMenuAddsARecordOnItsTabAndTheKeysReachTheirCommands) {
  // The handler is registered before the command is sent, because the dialog is answered while
  // SendCommand is still running.
  surveyor.Expect(kEllipsoidLayout, [&] {
    surveyor.Type(kEllipsoidName, "Airy");
    surveyor.Type(kEllipsoidExportName, "AIRY");
    surveyor.Type(kSemiMajorAxis, "6377563.396");
    surveyor.Type(kSemiMinorAxis, "6356256.909");
    surveyor.Ok();
  });
  frame->SendCommand(kAddEllipsoid);
  // No tab was chosen beforehand: the add command itself switches to the ellipsoids and leaves the
  // new record selected.
  EXPECT_EQ(frame->GetSelectedTab(), 3);
  EXPECT_EQ(RowsOf(Left()), (QStringList{"Airy", "Bessel", "Clarke"}));
  EXPECT_EQ(Left().GetSelectedEntries().front()->GetDisplayName(), "Airy");
  EXPECT_EQ(document->GetDatabase()->GetEllipsoids().size(), 3U);

  // A new record that is cancelled leaves nothing behind.
  surveyor.Expect(kZoneGroupLayout, [&] { surveyor.Cancel(); });
  frame->SendCommand(kAddZoneGroup);
  EXPECT_EQ(frame->GetSelectedTab(), 0);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Group"});
  EXPECT_EQ(document->GetDatabase()->GetZoneGroups().size(), 1U);

  ChooseTab(3);
  Select(Left(), "Bessel");
  // A key press goes to the widget with the focus, unlike SendCommand, so the pane needs the focus
  // before Delete is pressed.
  Left().setFocus();
  surveyor.Expect(kDependantRecordsLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Confirm Delete");
    surveyor.Cancel();
  });
  surveyor.Press(Qt::Key_Delete);
}

TEST_F(MainFrameTest, FSixAndShiftFSixMoveTheFocusToTheOtherPane) {
  // The frame must be shown for a pane to hold the keyboard focus. Focus and active view are set
  // separately, and both are checked after each key.
  frame->show();
  Left().setFocus();
  frame->SetActiveView(&Left());
  test::Surveyor::Settle();
  surveyor.Press(Qt::Key_F6);
  EXPECT_EQ(frame->GetActiveView(), &Right());
  EXPECT_TRUE(Right().hasFocus());
  surveyor.Press(Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(frame->GetActiveView(), &Left());
  EXPECT_TRUE(Left().hasFocus());
}

TEST_F(MainFrameTest, ARemoteEditEndsWithTheWindowOutOfSightAndASecondOneIsRefusedMeanwhile) {
  // The value does not fit a signed 32-bit integer as written, so it is cast to the negative
  // number that EditFile returns.
  constexpr std::int32_t kInUse = static_cast<std::int32_t>(0x80030100);
  EXPECT_EQ(document->EditFile(nullptr), 0);
  EXPECT_EQ(document->GetEditingMode(), CVARNUDoc::tEditingMode::RemoteEdit);
  // The first remote edit is still running, so a second one gets the error code and the first goes
  // on undisturbed.
  EXPECT_EQ(document->EditFile(nullptr), kInUse);
  EXPECT_TRUE(frame->isVisible());

  document->SetModifiedFlag(true);
  // Cancel stops the closing altogether: the window stays and the remote edit continues, so the
  // client is not released by a change of mind.
  surveyor.ExpectMessage(kSaveChanges, framework::DialogResult::Cancel);
  frame->close();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(document->GetEditingMode(), CVARNUDoc::tEditingMode::RemoteEdit);

  // No drops the changes and ends the edit. The window is hidden but the frame object remains, as
  // the last check shows.
  surveyor.ExpectMessage(kSaveChanges, framework::DialogResult::No);
  frame->close();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(document->GetEditingMode(), CVARNUDoc::tEditingMode::None);
  EXPECT_NE(app.GetMainFrame(), nullptr);
}

TEST_F(MainFrameTest, ARemoteEditThatAClientWaitsForHoldsItsMutexUntilTheSurveyorHasDecidedOnTheChanges) {
  using Result = platform::NamedMutex::WaitResult;
  // The client's own handle on the mutex, opened under the name that is passed to EditFileAndWait
  // below. Trying to lock it shows whether the document still holds it.
  const auto client = platform::NamedMutex::Create("Local\\FieldWaits");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(document->EditFileAndWait(nullptr, "Local\\FieldWaits", "Field program"), 0);
  EXPECT_EQ(document->GetEditingMode(), CVARNUDoc::tEditingMode::RemoteEditAndWait);
  EXPECT_EQ(document->OnUpdateAppExit(), "Exit & Return to Field program");
  // A timeout means that the document holds the mutex. It must still do so after the cancelled
  // close further down.
  EXPECT_EQ(client->TryLock(), Result::Timeout);

  document->SetModifiedFlag(true);
  surveyor.ExpectMessage(kSaveChanges, framework::DialogResult::Cancel);
  frame->close();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(client->TryLock(), Result::Timeout);

  surveyor.ExpectMessage(kSaveChanges, framework::DialogResult::No);
  frame->close();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(document->GetEditingMode(), CVARNUDoc::tEditingMode::None);
  EXPECT_EQ(document->OnUpdateAppExit(), "Exit");
  // The client gets the lock once the edit has really ended, that is, after the answer No has
  // closed the window.
  EXPECT_EQ(client->TryLock(), Result::Obtained);
}

TEST_F(MainFrameTest, TheRecordCommandsFollowWhatIsSelected) {
  // Builds a fresh menu on each call and lets the frame and then the left pane update it, so the
  // result reflects the selection at that moment. The pair holds enabled first, then checked.
  const auto stateOf = [&](ControlId command) {
    platform::Menu menu(MenuId{171});
    frame->UpdateFrameCommands(menu);
    Left().UpdateMenu(menu);
    const QAction* item = menu.FindItem(command);
    return std::pair{item->isEnabled(), item->isChecked()};
  };
  ChooseTab(3);
  // Index 1 is Clarke. As a system record it can no longer be deleted or renamed, but it can still
  // be hidden.
  document->GetDatabase()->GetEllipsoids()[1]->SetSystem(true);
  Select(Left(), "Clarke");
  EXPECT_FALSE(stateOf(kDelete).first);
  EXPECT_FALSE(stateOf(ControlId{32789}).first);
  EXPECT_TRUE(stateOf(kHide).first);

  // A hidden and a visible record together cannot be hidden or shown at once.
  frame->SendCommand(kHiddenRecords);
  document->GetDatabase()->GetEllipsoids()[0]->SetHidden(true);
  Left().RefreshList();
  Left().SetItemSelected(0, true);
  Left().SetItemSelected(1, true);
  EXPECT_FALSE(stateOf(kHide).first);
  Select(Left(), "Bessel");
  // For a hidden record alone the entry is enabled and ticked; choosing it would show the record
  // again.
  EXPECT_EQ(stateOf(kHide), std::pair(true, true));
}

TEST_F(MainFrameTest, ATransformationDroppedOnAGroupJoinsItWhenTheGroupHasNoneOfItsMethod) {
  ChooseTab(2);
  Select(Left(), "Helmert datum");
  Select(Right(), "Seven Parameter");
  frame->SendCommand(kCopy);
  // The clipboard holds the same kind of data as a drag would, so it can serve as the payload of
  // the drop events below.
  const QMimeData* dragged = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(Left().CanPasteData(dragged));

  // Dropped on "Old datum", which has only a Molodensky transformation.
  const int row = Left().GetItemText(0, 0) == "Old datum" ? 0 : 1;
  const QPoint onGroup = Left().visualRect(Left().model()->index(row, 0)).center();
  // The events go straight to the viewport in the order a real drag has: enter, move, drop. The
  // point must lie inside the target row, because the drop position picks the group.
  QDragEnterEvent enter(onGroup, Qt::CopyAction, dragged, Qt::LeftButton, {});
  QApplication::sendEvent(Left().viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent over(onGroup, Qt::CopyAction, dragged, Qt::LeftButton, {});
  QApplication::sendEvent(Left().viewport(), &over);
  EXPECT_TRUE(over.isAccepted());
  // The row under the pointer gets a background colour as long as the drag hovers over it.
  EXPECT_TRUE(Left().GetItemBackColor(row).isValid());
  surveyor.Picture("csmanager-drop");
  QDropEvent drop(QPointF(onGroup), Qt::CopyAction, dragged, Qt::LeftButton, {});
  QApplication::sendEvent(Left().viewport(), &drop);

  CVARNUDatumGroupRecord* old = document->FindDatumGroupByName("Old datum");
  // The group had its Molodensky member at index 0, so the newcomer is at index 1. It takes over
  // the group's name and ellipsoid, which keeps all members of a group consistent.
  ASSERT_EQ(old->GetMembers().GetSize(), 2);
  EXPECT_EQ(old->GetMember(1)->GetDisplayName(), "Seven Parameter");
  EXPECT_EQ(old->GetMember(1)->GetRecordName(), "Old datum");
  EXPECT_EQ(old->GetMember(1)->GetEllipsoid(), old->GetMember(0)->GetEllipsoid());
  // It is a copy, so the source group keeps its own transformation.
  EXPECT_EQ(document->FindDatumGroupByName("Helmert datum")->GetMembers().GetSize(), 1);
}

TEST_F(MainFrameTest, TheStatusLineEndsWithTheLockKeysThatShowOnlyWhileOn) {
  std::vector<QString> names;
  for (const QLabel* pane : frame->GetLockPanes()) {
    names.push_back(pane->accessibleName());
    // The tests' screen has no keyboard lights to read, so every key counts as off.
    EXPECT_TRUE(pane->text().isEmpty());
    // The pane reserves room for its name even while it is empty, so the text fits when the key
    // goes on.
    EXPECT_GT(pane->minimumWidth(), pane->fontMetrics().horizontalAdvance(pane->accessibleName()));
  }
  EXPECT_EQ(names, std::vector<QString>({"CAP", "NUM", "SCRL"}));
}

TEST_F(MainFrameTest, TheStartRegistersTheEditorsClassWithTheProgramsPath) {
  const QString program = QCoreApplication::applicationFilePath();
  // The entries are written during InitInstance, which the fixture has already called, so the test
  // merely reads them.
  auto& registry = platform::Registry::User();
  const QString classKey = "Software\\Classes\\CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}";
  EXPECT_EQ(registry.GetText(classKey + "\\LocalServer32", ""), program);
  EXPECT_EQ(registry.GetText(classKey + "\\DefaultIcon", ""), program + ",0");
  EXPECT_EQ(registry.GetText("Software\\Classes\\Morwick.VARNUEditor\\CurVer", ""), "Morwick.VARNUEditor.2");
  EXPECT_EQ(registry.SubKeys("Software\\Classes\\CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}").size(), 6);
}

TEST_F(MainFrameTest, HidingARecordThatOthersUseAsksAndHidesThemTooAndShowingOneShowsWhatItUses) {
  ChooseTab(3);
  Select(Left(), "Bessel");
  surveyor.Expect(kDependantRecordsLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Confirm Hide");
    EXPECT_EQ(surveyor.Entries(kSelectedRecords), QStringList{"Ellipsoid Bessel"});
    // The list follows the chain from the ellipsoid to the datum, the coordinate system and the
    // site. Each line names the record it directly depends on, not the one that was selected.
    EXPECT_EQ(surveyor.Entries(kDependentRecords),
              (QStringList{"Datum Transformation Old datum (Molodensky)  - depends on Ellipsoid Bessel",
                           "Coordinate System Zone (Group)  - depends on Datum Transformation Old datum (Molodensky)",
                           "Site Quarry  - depends on Coordinate System Zone (Group)"}));
    surveyor.Picture("csmanager-dependants");
    surveyor.Ok();
  });
  frame->SendCommand(kHide);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Clarke"});
  EXPECT_TRUE(system.database.GetRecordCount() > 0);
  // Sites and zones have different record types, so both are cast to the common base to fit one
  // list.
  for (const tGeolibDatabaseRecord* record :
       {static_cast<tGeolibDatabaseRecord*>(document->GetDatabase()->GetSites()[0]),
        static_cast<tGeolibDatabaseRecord*>(document->GetDatabase()->GetZones()[0])}) {
    EXPECT_TRUE(record->IsHidden()) << record->GetName().toStdString();
  }
  EXPECT_TRUE(document->IsModified());
  EXPECT_TRUE(frame->windowTitle().endsWith(" * "));

  // With hidden records shown, showing the site again shows all that it uses.
  ChooseTab(1);
  frame->SendCommand(kHiddenRecords);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Quarry"});
  Select(Left(), "Quarry");
  // The same command shows a record that is hidden. Showing works in the opposite direction from
  // hiding: the site needs its coordinate system, datum and ellipsoid, so these become visible
  // too, and no confirmation is expected.
  frame->SendCommand(kHide);
  EXPECT_FALSE(document->GetDatabase()->GetSites()[0]->IsHidden());
  EXPECT_FALSE(document->GetDatabase()->GetZones()[0]->IsHidden());
  EXPECT_FALSE(document->GetDatabase()->GetEllipsoids()[0]->IsHidden());
  EXPECT_TRUE(document->GetDatabase()->GetDatumConversions()[0]->GetName() == "Old datum" &&
              !document->GetDatabase()->GetDatumConversions()[0]->IsHidden());
}

TEST_F(MainFrameTest, DeletingADatumGroupDeletesItsTransformationsAndWhatDependsOnThem) {
  ChooseTab(2);
  Select(Left(), "Old datum");
  surveyor.Expect(kDependantRecordsLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Confirm Delete");
    surveyor.Cancel();
  });
  // The first round is cancelled and must leave both groups in the list; the second one is
  // confirmed.
  frame->SendCommand(kDelete);
  EXPECT_EQ(RowsOf(Left()), (QStringList{"Helmert datum", "Old datum"}));

  surveyor.Expect(kDependantRecordsLayout, [&] { surveyor.Ok(); });
  frame->SendCommand(kDelete);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Helmert datum"});
  EXPECT_EQ(NamesOf(document->GetDatumGroups()), QStringList{"Helmert datum"});
  // Deleting spreads to the records that depend on the datum, first the zone and then the site. It
  // does not spread to what the datum itself uses, so both ellipsoids are still there.
  EXPECT_TRUE(document->GetDatabase()->GetZones().empty());
  EXPECT_TRUE(document->GetDatabase()->GetSites().empty());
  EXPECT_TRUE(document->GetSites().IsEmpty());
  EXPECT_EQ(document->GetDatabase()->GetEllipsoids().size(), 2U);
  ChooseTab(0);
  // The coordinate system group stays although its one member is gone. Unlike a datum group, it is
  // a record of its own in the database.
  EXPECT_EQ(RowsOf(Left()), QStringList{"Group"});
  EXPECT_TRUE(RowsOf(Right()).isEmpty());
}

TEST_F(MainFrameTest, DeletingEveryTransformationOfAGroupTakesTheGroupOffTheList) {
  ChooseTab(2);
  Select(Left(), "Helmert datum");
  Select(Right(), "Seven Parameter");
  surveyor.Expect(kDependantRecordsLayout, [&] {
    EXPECT_EQ(surveyor.Entries(kSelectedRecords), QStringList{"Datum Transformation Helmert datum (Seven Parameter)"});
    // Nothing depends on this transformation, yet deleting still asks for confirmation, with an
    // empty second list.
    EXPECT_TRUE(surveyor.Entries(kDependentRecords).isEmpty());
    surveyor.Ok();
  });
  frame->SendCommand(kDelete);
  EXPECT_EQ(RowsOf(Left()), QStringList{"Old datum"});
  // A datum group exists through its transformations. Once the last one is deleted, the group must
  // leave both the pane and the document's list.
  EXPECT_EQ(NamesOf(document->GetDatumGroups()), QStringList{"Old datum"});
}

TEST_F(MainFrameTest, TheLayoutIsStoredOnClosingAndAPlacementOfTenNumbersIsIgnored) {
  ChooseTab(1);
  frame->close();
  auto& registry = platform::Registry::User();
  // A missing value turns into an empty string, which splits into a single part, so the size check
  // below fails cleanly before any index is used.
  const QStringList widths = registry.GetText(kSettingsKey, "Column Widths").value_or("").split(',');
  ASSERT_EQ(widths.size(), 5);
  EXPECT_EQ(widths[0], "1");
  EXPECT_GT(widths[1].toInt(), 10);
  EXPECT_GT(widths[3].toInt(), 10);
  EXPECT_EQ(registry.GetText(kSettingsKey, "Window Pos").value_or("").split(',').size(), 11);

  // This placement is one number short of the eleven that closing writes, so the window must keep
  // its geometry.
  ASSERT_TRUE(registry.Set(kSettingsKey, "Window Pos", QString("44,0,1,-1,-1,-1,-1,10,10,300")));
  const QRect before = frame->geometry();
  frame->RestoreLayout();
  EXPECT_EQ(frame->geometry(), before);
  EXPECT_EQ(frame->GetSelectedTab(), 0);

  // With eleven numbers the last four are left, top, right and bottom: 820 - 20 gives a width of
  // 800 and 630 - 30 a height of 600.
  ASSERT_TRUE(registry.Set(kSettingsKey, "Window Pos", QString("44,0,1,-1,-1,-1,-1,20,30,820,630")));
  frame->RestoreLayout();
  EXPECT_EQ(frame->geometry().size(), QSize(800, 600));
}

TEST_F(MainFrameTest, CopiedRecordsCarryTheirKeysAndPasteOnlyIntoADatabaseOfTheSameVersion) {
  ChooseTab(3);
  Select(Left(), "Bessel");
  frame->SendCommand(kCopy);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  // The text form is the record's key followed by a line break.
  EXPECT_EQ(copied->text(), QString::fromLatin1(document->GetEllipsoids().GetAt(0)->BuildKey() + '\n'));
  EXPECT_TRUE(Left().CanPasteData(copied));
  const int records = document->GetDatabase()->GetRecordCount();
  frame->SendCommand(kPaste);
  // The record is already in this database, so pasting it back must not add a second one.
  EXPECT_EQ(document->GetDatabase()->GetRecordCount(), records);
  ChooseTab(4);
  // The clipboard still holds an ellipsoid, which the geoid tab refuses.
  EXPECT_FALSE(Left().CanPasteData(copied));

  ChooseTab(3);
  // Raising the level by one makes the database differ from the one the records were copied from,
  // and the paste is refused on the very tab that accepted it before.
  document->GetDatabase()->SetUpgradeLevel(document->GetDatabase()->GetUpgradeLevel() + 1);
  EXPECT_FALSE(Left().CanPasteData(QApplication::clipboard()->mimeData()));
}

TEST_F(MainFrameTest, ACoordinateSystemWithoutADatumIsLeftOutOfTheCopiedBlocksWithAMessage) {
  // The cast relies on tab 0 being open from the start, where the right pane lists coordinate
  // systems. RowsEntry must find the row, as its result is dereferenced at once.
  auto& zone = static_cast<CVARNUZoneRecord&>(*RowsEntry(Right(), "Zone"));
  zone.GetZoneRecord()->SetDatum(nullptr);
  Select(Right(), "Zone");
  frame->SendCommand(kCopy);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  const QString csib = MimeTypeOf(kCsibFormat);
  ASSERT_TRUE(copied->hasFormat(csib));
  // Announced only now because the block is made when its data is asked for, not when the record
  // is copied. Copying and asking for the format pass without a message.
  surveyor.ExpectMessage(kNoCsibWithoutDatum);
  EXPECT_TRUE(copied->data(csib).isEmpty());
  // The manager's own format does not need the datum and is still filled.
  EXPECT_FALSE(copied->data(MimeTypeOf("VARNUZone")).isEmpty());
}

TEST_F(MainFrameTest, TheCopiedBlocksOfASiteHoldOneInformationBlock) {
  ChooseTab(1);
  Select(Left(), "Quarry");
  frame->SendCommand(kCopy);
  const QByteArray blocks = QApplication::clipboard()->mimeData()->data(MimeTypeOf(kCsibFormat));
  ASSERT_GE(blocks.size(), 6);
  // The data starts with a 4-byte count of blocks, followed by a 2-byte length that covers the
  // rest. For 106 bytes in all, the length would read 100. Both are little-endian.
  EXPECT_EQ(qFromLittleEndian<std::uint32_t>(blocks.constData()), 1U);
  EXPECT_EQ(qFromLittleEndian<std::uint16_t>(blocks.constData() + 4), blocks.size() - 6);
  // Opening another database renders the clipboard first; its records are still there to paste.
  ASSERT_TRUE(document->OnNewDocument());
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->data(MimeTypeOf("VARNUSite")).isEmpty());
}

// The menu closes as the pane takes the focus back, and the pane then asks for its item menu again while the chosen
// entry is still being carried out.
TEST_F(MainFrameTest, AnEntryChosenWithTheMouseFromTheItemMenuIsCarriedOutAndTheMenuOutlivesIt) {
  ChooseTab(1);
  frame->activateWindow();
  Left().setFocus();
  Select(Left(), "Quarry");
  test::Surveyor::Settle();
  QMenu* item = frame->menuBar()->actions().at(3)->menu();
  ASSERT_NE(item, nullptr);
  // Opens the real menu and clicks in the middle of the entry, so that closing, focus changes and
  // the command happen in their natural order. It returns right after the click without looking at
  // further entries, since the menu may have been refilled meanwhile, and gives false if the
  // command is not in the menu.
  const auto choose = [&](ControlId command) {
    item->popup(frame->mapToGlobal(QPoint(0, 0)));
    test::Surveyor::Settle();
    for (QAction* action : item->actions()) {
      if (action->data().toInt() != static_cast<int>(command)) continue;
      QTest::mouseClick(item, Qt::LeftButton, {}, item->actionGeometry(action).center());
      test::Surveyor::Settle();
      return true;
    }
    return false;
  };

  surveyor.Expect(kNamesLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Rename");
    surveyor.Type(kNewName, "Quarry North");
    surveyor.Type(kNewExportName, "QUARRYN");
    surveyor.Ok();
  });
  // The rename dialog is opened and answered within the click. A second command from the same menu
  // then shows that the menu is still usable.
  ASSERT_TRUE(choose(kRename));
  EXPECT_EQ(RowsOf(Left()), QStringList{"Quarry North"});

  surveyor.Expect(kNamesLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Duplicate Record");
    surveyor.Cancel();
  });
  ASSERT_TRUE(choose(kDuplicate));
  EXPECT_EQ(RowsOf(Left()), QStringList{"Quarry North"});
}

TEST_F(MainFrameTest, ANewDatumGridTakesTheGridFilesThatShipWithTheProgram) {
  // The manager works in the folder where the field program keeps its grids, by default the home's, which takes the
  // shipped grids.
  ASSERT_TRUE(platform::Registry::User().Set("Software\\Morwick\\Share", "CurrentGeoDataDirectory", QString()));
  GetAppManager().SetResourceDirectory(components::GeodataFolder());
  // Two dialogs follow each other: first the choice of a group, where a new one is asked for, then
  // the sheet for the transformation.
  surveyor.Expect(kDatumGroupLayout, [&] {
    surveyor.Check(kCreateNewGroup);
    surveyor.Ok();
  });
  surveyor.Expect(kDatumSheetLayout, [&] {
    // The list offers all the grid files, those for longitude included, so picking the matching
    // pair is left to the user.
    EXPECT_EQ(surveyor.Entries(kLatitudeFile),
              (QStringList{"BETA_LAT.dgf", "BETA_LON.dgf", "CH06_LAT.dgf", "CH06_LON.dgf", "NTF_LAT.dgf", "NTF_LON.dgf",
                           "NZ2K_LAT.dgf", "NZ2K_LON.dgf"}));
    surveyor.Type(kDatumName, "DHDN grid");
    surveyor.Type(kDatumExportName, "DHDNGRID");
    surveyor.Choose(kDatumEllipsoid, "Bessel");
    surveyor.Choose(kLatitudeFile, "BETA_LAT.dgf");
    surveyor.Choose(kLongitudeFile, "BETA_LON.dgf");
    surveyor.Ok();
  });
  frame->SendCommand(kAddDatumGrid);
  const tDatumGridRecord* made = nullptr;
  for (const tDatumConversionRecord* datum : document->GetDatabase()->GetDatumConversions()) {
    // The cast gives null for a transformation of another kind, so the assertion below also fails
    // if the right name was given to the wrong type.
    if (datum->GetName() == "DHDN grid") made = dynamic_cast<const tDatumGridRecord*>(datum);
  }
  ASSERT_NE(made, nullptr) << "the sheet took the shipped files";
  EXPECT_EQ(made->GetLatitudeFile(), "BETA_LAT.dgf");
  EXPECT_EQ(made->GetLongitudeFile(), "BETA_LON.dgf");
}

}  // namespace
}  // namespace csmanager
