/*
 * Tests single controls, menus and the geometry that keeps pop-ups inside the program's window.
 * Open builds a modeless screen from a scrap of layout and returns its main control, which a test
 * then works through its own methods, as the program would, or through the surveyor, as a user
 * would. Handlers are set on the screen before Open, so they also catch what happens while a
 * control is being filled. The placement functions are checked as plain arithmetic on rectangles,
 * with no window at all.
 */
#include <QAbstractItemView>

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/descriptive_menu.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/sample_screens.h"
#include "framework/ui/window_helpers.h"
#include "platform/ui/drop_down.h"

namespace framework::sample {
namespace {

using testing::ElementsAre;

constexpr ControlId kControl{1000};
constexpr ControlId kSecond{1001};

class ControlTest : public DialogTest {
 protected:
  // Each layout must give the control under test the id 1000, and Control must be the type that
  // its element creates.
  template <typename Control>
  Control& Open(const QString& elements) {
    // ASSERT_TRUE would not compile here, since it returns without a value and this function
    // returns a reference.
    EXPECT_TRUE(screen.CreateModeless(Layout(90030, "Points", elements)));
    surveyor.Settle();
    return screen.Item<Control>(kControl);
  }

  CDialogCE screen{DialogId{}};
};

TEST_F(ControlTest, TypingReplacesAValueAndFollowsTheCapitalsSetting) {
  mainWindow.settings[MainWindowQuestion::UpperCaseEntry] = true;
  auto& password = Open<CEasyPasswordEdit>(R"(<password id="1000"/><edit id="1001" text="12.5"/>)");
  surveyor.TypeText("abc");
  surveyor.Press(Qt::Key_Tab);
  // Tab selects the whole text of the field it enters, so "bm1" replaces "12.5". The capitals
  // setting changes this field but leaves the password as typed.
  surveyor.TypeText("bm1");
  EXPECT_EQ(password.GetWindowText(), "abc");
  EXPECT_EQ(surveyor.Text(kSecond), "BM1");
}

TEST_F(ControlTest, AStoredPasswordIsNeverShownButANewOneMayBe) {
  auto& password = Open<CEasyPasswordEdit>(R"(<password id="1000"/>)");
  password.SetAlwaysMasked(false);
  password.SetWindowText("secret");
  EXPECT_NE(password.displayText(), "secret");
  surveyor.Type(kControl, "n");
  // Undo must neither bring back the stored password nor take away the "n"; only then does "ew"
  // complete "new".
  surveyor.Press(Qt::Key_Z, Qt::ControlModifier);
  surveyor.TypeText("ew");
  EXPECT_EQ(password.displayText(), "new");
}

TEST_F(ControlTest, AComboBoxSearchesAndExchanges) {
  auto& combo = Open<CCustomComboBox>(R"(<combo id="1000"/>)");
  combo.AddStringWithData("UTM North", 31);
  combo.AddStringWithData("UTM", 32);
  EXPECT_EQ(combo.GetCurSel(), -1);
  // Until SetExactCase the search ignores case and accepts the start of an entry, so "utm" stops
  // at "UTM North", row 0. Afterwards only "UTM" itself will do, and a search given row 1 still
  // finds row 1.
  EXPECT_EQ(combo.SelectStringExact(-1, "utm"), 0);
  combo.SetExactCase();
  EXPECT_EQ(combo.SelectStringExact(-1, "utm"), -1);
  EXPECT_EQ(combo.SelectStringExact(1, "UTM"), 1);

  // The flag is the direction: false fills the control from the variable, true reads the control
  // back.
  CDataExchange load(screen, false);
  CDataExchange save(screen, true);
  // No entry carries 99, so loading falls back on the first row, and saving turns 99 into that
  // row's 31.
  int zone = 99;
  DDX_ComboItemData(load, kControl, zone);
  DDX_ComboItemData(save, kControl, zone);
  EXPECT_EQ(zone, 31);
  // This exchange compares whole entries without regard to case, even after SetExactCase, and
  // saves the list's own spelling.
  QString text = "utm";
  DDX_ComboStringExact(load, kControl, text);
  DDX_ComboStringExact(save, kControl, text);
  EXPECT_EQ(text, "UTM");
}

TEST_F(ControlTest, AListReportsOnlyWhatTheSurveyorDoes) {
  std::vector<int> selected;
  int opened = -1;
  screen.OnSelect(kControl, [&](const Command& command) { selected.push_back(command.row); });
  screen.OnNotify(kControl, Notification::DoubleClick, [&](const Command& command) { opened = command.row; });
  auto& list = Open<CEasyListCtrl>(R"(
      <list id="1000" checks="true"><heading text="Point"/><heading text=""/><heading text="Elevation" align="right"/></list>
      <row><listbox id="1001"><item text="Control"/><item text="Topo"/></listbox><memo text="Notes"/></row>
      <slider label="Scale"/>)");
  // The heading without text makes no column, so three headings give two.
  EXPECT_EQ(list.GetColumnCount(), 2);
  const int image = list.AddIcon(IconId{15095});
  for (const int number : {3, 1, 2}) list.AddRow({Format("CP%1", number), "101.250"}, number, image);
  // The check belongs to the row and not to its place: CP3 is checked in row 0 and sorting by
  // number carries it to row 2. CP2 lands in row 1.
  list.SetCheck(0);
  list.SortItems([](Param left, Param right) { return left.As<int>() < right.As<int>(); });
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_EQ(list.SelectItemByData(2), 1);
  EXPECT_EQ(list.SelectItemByData(9), std::nullopt);
  EXPECT_EQ(list.GetSelectedItem(), 1);

  surveyor.Choose(kControl, "CP3");
  surveyor.Choose(kSecond, "Topo");
  surveyor.Picture("list");
  surveyor.DoubleClick(kControl, 0);
  list.DeleteItem(0);
  // Only the surveyor's two acts are reported: CP3 in row 2, then row 0 by the double click.
  // SelectItemByData, the choice in the other list and DeleteItem add nothing.
  EXPECT_THAT(selected, ElementsAre(2, 0));
  EXPECT_EQ(opened, 0);
  // Deleting the selected row selects no other in its place.
  EXPECT_EQ(list.GetSelectedItem(), -1);
}

TEST_F(ControlTest, AColumnOfNoWidthIsHiddenUntilItGetsOne) {
  auto& list = Open<CEasyListCtrl>(R"(<list id="1000"><heading text="Feature"/><heading text="Key"/></list>)");
  list.AddRow({"Kerb", "K1"});
  list.SetColumnWidth(0, 0);
  // Sizing to the contents must pass over a column of width 0, or it would show again.
  list.AutoSizeColumns();
  EXPECT_TRUE(list.isColumnHidden(0)) << "no sliver of its heading shows";
  list.SetColumnWidth(0, 80);
  EXPECT_FALSE(list.isColumnHidden(0));
  EXPECT_EQ(list.GetColumnWidth(0), 80);
}

TEST_F(ControlTest, ALongListAsksOnlyForASampleOfItsRows) {
  auto& list = Open<CEasyListCtrl>(R"(<list id="1000"><heading text="Point"/></list>)");
  int asked = 0;
  list.SetTextSource([&](int row, int) {
    ++asked;
    return QString::number(row);
  });
  list.SetItemCount(100'000);
  // Selecting the last row also scrolls to it, so it is the row found at the bottom edge of the
  // view.
  list.SelectItem(99'999);
  surveyor.Picture("long_list");
  EXPECT_EQ(list.rowAt(list.viewport()->height() - 1), 99'999);
  // Measuring every row would ask 100,000 times. The bound leaves room for a sample and for the
  // rows drawn.
  EXPECT_LT(asked, 2'000);
}

TEST(MenuPlace, APopUpStaysInsideTheProgramsWindowAsFarAsItFits) {
  const QRect window(100, 50, 900, 700);  // right edge 999, bottom 749
  const QSize menu(273, 267);
  struct Case {
    QPoint asked;
    QPoint shown;
  };
  // The furthest a menu may go is 100 + 900 - 273 = 727 across and 50 + 700 - 267 = 483 down; the
  // nearest is the window's own corner, 100 and 50.
  for (const auto& [asked, shown] : {
           Case{{300, 200}, {300, 200}},  // inside already
           Case{{815, -7}, {727, 50}},    // over the mode button: centred on it and above it, past the right and top
           Case{{40, 600}, {100, 483}},   // past the left and the bottom
       }) {
    EXPECT_EQ(PlaceInside(window, asked, menu), shown) << asked.x() << ',' << asked.y();
  }
  // Taller than the window: from its top, and out at the bottom only.
  EXPECT_EQ(PlaceInside(window, {500, 300}, {273, 900}), QPoint(500, 50));

  // Dropped from a button at its bottom left corner: above the button rather than over it, where there is room.
  struct FromButton {
    QRect button;
    QSize size;
    QPoint shown;
  };
  // For the second button the menu would reach 744 + 267 = 1011, past the window, so it starts at
  // 700 - 267 = 433. In the third case 600 rows fit neither below 244 nor above 200, and the menu
  // is pushed up to 750 - 600 = 150.
  for (const auto& [button, size, shown] : {
           FromButton{{700, 100, 44, 44}, menu, {700, 144}},        // room below
           FromButton{{700, 700, 44, 44}, menu, {700, 433}},        // none below: it ends on the button's top
           FromButton{{300, 200, 44, 44}, {273, 600}, {300, 150}},  // room on neither side: over the button
       }) {
    // QRect's bottom is its last row, top + height - 1, so one more is the first row below the
    // button: 100 + 43 + 1 = 144.
    EXPECT_EQ(PlaceInside(window, button.bottomLeft() + QPoint(0, 1), size, button), shown) << button.y();
  }
}

TEST(DropDownPlace, AListOpensBelowOrAboveItsControlInsideTheProgramsWindow) {
  const QRect window(100, 50, 480, 560);  // right edge 579, bottom 609
  const QSize list(266, 402);
  struct Case {
    QRect control;
    QRect shown;
  };
  // Below, the list starts on the control's last row: 90 + 42 - 1 = 131. Above, it ends on the
  // first: 520 - 402 + 1 = 119. A list that fits on neither side is shortened to the larger one,
  // as with 610 - 209 = 401 rows below against 168 - 50 + 1 = 119 above. The right edge allows x
  // up to 580 - 266 = 314.
  for (const auto& [control, shown] : {
           // The list's top or bottom row is the control's.
           Case{{300, 90, 266, 42}, {300, 131, 266, 402}},   // room below
           Case{{300, 520, 266, 42}, {300, 119, 266, 402}},  // room above only
           Case{{300, 168, 266, 42}, {300, 209, 266, 401}},  // room on neither side: the larger one, below
           Case{{400, 350, 100, 42}, {314, 50, 266, 301}},   // the larger side above, and back from the right edge
           Case{{300, 309, 266, 42}, {300, 350, 266, 260}},  // as much room on each side: below
       }) {
    EXPECT_EQ(PlaceDropDown(window, control, list), shown) << control.x() << ',' << control.y();
  }
}

TEST_F(ControlTest, AComboBoxListStaysInsideTheProgramsWindow) {
  auto& combo = Open<CCustomComboBox>(R"(<combo id="1000"/>)");
  for (int shift = 0; shift < 12; ++shift) combo.AddString(QString::number(1200 << shift));
  // The last entry is chosen, so a shortened list has to scroll to show it.
  combo.SetCurSel(11);
  surveyor.Resize({kSmallestWindow.width(), 300});  // the screen has room below the window, the window has none
  surveyor.Settle();
  combo.showPopup();
  surveyor.Settle();
  // The list is a window of its own, placed in screen coordinates, so the program's window and the
  // control are mapped to those too.
  const QRect list = combo.view()->window()->geometry();
  const QRect window(combo.window()->mapToGlobal(QPoint()), combo.window()->size());
  const QRect control(combo.mapToGlobal(QPoint()), combo.size());
  const QRect chosen = combo.view()->visualRect(combo.view()->currentIndex());
  // Measured while the list is open; the checks come after hidePopup, so a failing one leaves no
  // pop-up behind.
  const bool chosenShown = combo.view()->viewport()->rect().contains(chosen);
  combo.hidePopup();
  EXPECT_TRUE(window.contains(list)) << list.y() << '+' << list.height() << " in " << window.y() << '+'
                                     << window.height();
  EXPECT_EQ(list.top(), control.bottom());
  EXPECT_GE(list.height(), 3 * kRowHeight);
  EXPECT_TRUE(chosenShown) << "the chosen entry is scrolled out of the shortened list";
}

TEST_F(ControlTest, MenusComeFromFilesAndPostTheChoice) {
  constexpr ControlId kInverse{0x8002};
  const MenuId id{90000};
  DefineResource(id, R"(<menu id="90000"><item id="0x8001" text="Map" icon="map"/><separator/>
      <submenu text="Compute"><item id="0x8002" text="Inverse"/></submenu></menu>)");
  int chosen = 0;
  mainWindow.OnClick(kInverse, [&] { ++chosen; });
  Menu menu(id);
  surveyor.ExpectMenu(kInverse);
  menu.TrackPopupMenu({}, mainWindow);
  // The choice is posted, not sent, so the click arrives only once waiting events are handled.
  surveyor.Settle();
  EXPECT_EQ(chosen, 1);

  CDescriptiveMenu described;
  described.AppendItem({"Fast", "One reading.", kControl});
  described.AppendItem({"Precise", QString("Averages several readings. ").repeated(4), kSecond});
  // Lays the menu out before the row heights are read. The long description wraps, which makes its
  // row the taller.
  described.adjustSize();
  EXPECT_GT(described.actionGeometry(described.FindItem(kSecond)).height(),
            described.actionGeometry(described.FindItem(kControl)).height());
}

TEST_F(ControlTest, AMemoCountsTheLinesItShowsAndTheWindowAroundItIsFound) {
  auto& memo = Open<MultiLineEdit>(R"(<memo id="1000"/>)");
  memo.SetWindowText("Station 1\nStation 2\n\nBacksight");
  surveyor.Settle();
  // The empty line counts as well: three line breaks make four lines.
  EXPECT_EQ(GetEditLineCount(memo), 4);
  memo.SetWindowText(QString("Long note ").repeated(40));
  surveyor.Settle();
  // This text has no line break, so more than one line can come only from wrapping.
  EXPECT_GT(GetEditLineCount(memo), 1);

  // The modeless screen is part of the main window, so the search upwards passes it and ends
  // there.
  EXPECT_EQ(FindPopupAncestor(&memo), &mainWindow);
  EXPECT_EQ(FindPopupAncestor(&mainWindow), &mainWindow);
  EXPECT_EQ(FindPopupAncestor(nullptr), nullptr);
  mainWindow.activateWindow();
  // The window system may activate a window later than asked, so the test waits for an active
  // window first.
  surveyor.WaitUntil([] { return QApplication::activeWindow(); });
  EXPECT_EQ(GetForegroundWindowObject(), &mainWindow);
}

}  // namespace
}  // namespace framework::sample
