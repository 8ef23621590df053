/*
 * Drives display controls through dialogs and checks what they show, paint and report. In the
 * fixture tests, Open defines a throwaway layout and shows it modeless, and the test then finds
 * its controls by id and works them by hand or through the surveyor. The subclasses supply what a
 * control asks of its owner: reactions to bar commands, rows for a field list, readings for a
 * compass. The plain TEST cases open no dialog and call icons, layout items, text fitting and the
 * compass directly.
 */
#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include "framework/system/compass.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/field_list.h"
#include "framework/ui/controls/info_bar_control.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/controls/title_bar.h"
#include "framework/ui/painting/test_layout_dialog.h"
#include "framework/ui/painting/text_fitting.h"
#include "framework/ui/sample_screens.h"
#include "platform/ui/icons.h"
#include "support/painted_texts.h"

namespace framework::sample {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

constexpr ControlId kControl{1000};
constexpr ControlId kFirst{1};
constexpr ControlId kSecond{2002};
constexpr ControlId kThird{2003};
constexpr ControlId kFourth{2004};

class DisplayControls : public DialogTest {
 protected:
  // Modeless creation returns while the dialog stays open, so the rest of the test runs against
  // the live screen.
  void Open(const QString& elements) {
    EXPECT_TRUE(screen.CreateModeless(Layout(90031, "Receivers", elements)));
    surveyor.Settle();
  }

  CDialogCE screen{DialogId{}};
};

TEST_F(DisplayControls, TheDialogAdjustsAMenuBeforeItOpensAndGetsTheChoice) {
  Open(
      R"(<row><edit text="12.5"/><menubutton id="1000" text="Distance"/><menubutton icon="straighten"/><menubutton/></row>
          <readout text="1,234.567 m" size="48" bold="true" align="center"/>)");
  Menu menu;
  for (const ControlId command : {kFirst, kSecond, kThird, kFourth}) menu.AppendItem(command, "Cut & fill");
  screen.Item<CMenuButton>(kControl).SetMenu(menu);
  // The answer is a bool owned by the sender and reached through the pointer. The assignment is
  // also the return value, so the first two commands get true for both and the other two false,
  // which leaves two of the four items.
  screen.OnMessage(kMsgMenuItemRemoved, [](Param command, Param answer) {
    return *answer.As<bool*>() = command == Param(kFirst) || command == Param(kSecond);
  });
  // Writes false for whichever command is asked about but returns true just for the third. The
  // fourth can still be chosen below, so an answer counts only when the handler returns true.
  screen.OnMessage(kMsgMenuItemEnabled, [](Param command, Param answer) {
    *answer.As<bool*>() = false;
    return command == Param(kThird);
  });
  // The text is changed in place through the pointer. After the append it cannot be empty, so the
  // handler returns true for each item.
  screen.OnMessage(kMsgMenuItemText, [](Param, Param text) { return !text.As<QString*>()->append('!').isEmpty(); });
  int chosen = 0;
  screen.OnClick(kFourth, [&] { ++chosen; });

  // The choice has to be arranged before the click that opens the menu.
  surveyor.ExpectMenu(kFourth);
  surveyor.Click(kControl);
  surveyor.Picture("menu_buttons");
  EXPECT_EQ(chosen, 1);
  ASSERT_EQ(menu.Items().size(), 2U);
  EXPECT_FALSE(menu.FindItem(kThird)->isEnabled());
  EXPECT_EQ(menu.FindItem(kFourth)->iconText(), "Cut & fill!");
}

TEST_F(DisplayControls, AMenuWithNoRoomBelowItsButtonOpensAboveIt) {
  Open(R"(<buttons><menubutton id="1000" text="Measure"/></buttons>)");
  auto& button = screen.Item<CMenuButton>(kControl);
  Menu menu;
  for (const ControlId command : {kFirst, kSecond, kThird, kFourth}) menu.AppendItem(command, "Tape offset");
  button.SetMenu(menu);
  SetMenuDriver({});  // the real pop-up, which closes as soon as it is seen
  QRect shown;
  // Queued before ShowMenu so that it fires from the event loop while the pop-up is open. If no
  // pop-up is active, the rectangle stays empty and the assertion on it stops the test.
  QTimer::singleShot(0, [&shown] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = popup->geometry();
      popup->close();
    }
  });
  button.ShowMenu();
  const QRect pressed(button.mapToGlobal(QPoint()), button.size());
  const QRect window(button.window()->mapToGlobal(QPoint()), button.window()->size());
  ASSERT_FALSE(shown.isEmpty());
  // Checks the premise first: a menu of this height placed under the button would pass the bottom
  // of the window. Without it the next check would say nothing about the choice of side.
  EXPECT_GT(pressed.bottom() + shown.height(), window.bottom()) << "the menu would fit below";
  // QRect::bottom() is the last row inside the rectangle, so a button whose top is 300 needs a
  // menu ending at 299, with neither gap nor overlap.
  EXPECT_EQ(shown.bottom(), pressed.top() - 1);
  EXPECT_TRUE(window.contains(shown));
}

TEST_F(DisplayControls, ADescriptiveButtonShowsTheChoice) {
  Open(R"(<custom id="1000"/>)");
  CDescriptiveMenuButton button;
  // The layout holds just a placeholder with this id, and the local button object takes it over.
  button.SubclassDlgItem(kControl, screen);
  button.AddItem(kSecond, "Grid", "Northing and easting");
  button.AddItem(kThird, "Geodetic", "Latitude and longitude");
  surveyor.ExpectMenu(kThird);
  surveyor.Click(kControl);
  EXPECT_EQ(button.GetWindowText(), "Geodetic");
  // The fourth id was not added as an item, so selecting it fails and the earlier choice stays.
  EXPECT_FALSE(button.SelectItem(kFourth));
  EXPECT_EQ(button.GetSelectedId(), kThird);
}

TEST_F(DisplayControls, TextsTooLongForTheirPlaceEndInThreeFullStops) {
  const QString caption = "Backsight point";
  const QString description = "Kerb and gutter on the north side";
  Open(
      R"(<row><menubutton id="1000"/></row><list id="2002"><heading text="Description"/><heading text="Code"/></list>)");
  auto& button = screen.Item<CMenuButton>(kControl);
  button.SetWindowText(caption);
  // Gives the button a fixed width, lets the layout settle and returns the texts it then paints,
  // so each check sees the result of one width.
  const auto shownAtWidth = [&](int width) {
    button.setFixedWidth(width);
    surveyor.Settle();
    return test::PaintedTexts(button);
  };
  EXPECT_THAT(shownAtWidth(400), ElementsAre(caption));
  // The caption's own width plus 20 pixels is still too little, because the button does not give
  // its whole width to the text.
  const QStringList cut = shownAtWidth(button.fontMetrics().horizontalAdvance(caption) + 20);
  ASSERT_EQ(cut.size(), 1);
  EXPECT_TRUE(cut[0].endsWith("...")) << cut[0].toStdString();
  EXPECT_TRUE(caption.startsWith(cut[0].chopped(3))) << cut[0].toStdString();
  // The caption has 15 characters, so at most 11 may stay before the full stops; the longest
  // result allowed is "Backsight p...".
  EXPECT_LE(cut[0].size() - 3, caption.size() - 4) << "at least four characters go";
  // When even a few letters with the full stops have no room, the button paints no text at all.
  EXPECT_THAT(shownAtWidth(button.fontMetrics().horizontalAdvance("Ba...") + 10), testing::IsEmpty())
      << "no shortening fits";

  auto& list = screen.Item<CEasyListCtrl>(kSecond);
  list.AddRow({description, "KG"});
  constexpr int kColumnWidth = 120;
  list.SetColumnWidth(0, kColumnWidth);
  surveyor.Settle();
  const QStringList texts = test::PaintedTexts(list);
  // The list also paints its headings and the code, so the cell is found as the text that ends in
  // full stops and otherwise begins the description.
  const auto cell = std::ranges::find_if(
      texts, [&](const QString& text) { return text.endsWith("...") && description.startsWith(text.chopped(3)); });
  ASSERT_NE(cell, texts.end()) << texts.join(" | ").toStdString();
  // The shortened text must leave two pixels of the column free, so it may be 118 wide in a column
  // of 120.
  EXPECT_LE(list.fontMetrics().horizontalAdvance(*cell), kColumnWidth - 2);
}

TEST_F(DisplayControls, BlinkingEndsByItselfOnTheEndFrame) {
  Open(R"(<smallicon id="1000"/>)");
  auto& icon = screen.Item<CSmallAnimatedIcon>(kControl);
  icon.AddFrame(GlyphIcon("warning"));
  icon.AddFrame(GlyphIcon("check"));
  // Only two frames have been added, so a request with 3 is refused.
  EXPECT_FALSE(icon.StartBlinking(1ms, 3));
  ASSERT_TRUE(icon.StartBlinkingFor(30ms, 5ms, 1, 2));
  // Nothing here stops the blinking; the wait ends because the icon stops by itself when its 30 ms
  // are over.
  surveyor.WaitUntil([&] { return !icon.IsRunning(); });
  // QIcon has no equality operator, so the cache keys are compared. They match when both icons
  // share the same data, which means GlyphIcon must hand out one shared icon per name.
  EXPECT_EQ(icon.GetIcon().cacheKey(), GlyphIcon("check").cacheKey());
}

TEST(Icons, AnIconThatCannotBeDrawnIsReportedAsMissing) {
  // The missing glyph is reported as a test failure. This macro catches it and wants exactly one,
  // with the given text in it.
  EXPECT_NONFATAL_FAILURE(static_cast<void>(GlyphIcon("no_glyph_by_this_name")),
                          "The icon font has no glyph no_glyph_by_this_name");
  DefineResource(IconId{90001}, "no_such_drawing.svg");
  // The inner expectation has to hold, since its own failure would be a second one and the macro
  // accepts just one.
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(LoadIcon(IconId{90001}).isNull()), "no_such_drawing.svg cannot be drawn");
  EXPECT_FALSE(GlyphIcon("check").isNull());
}

// A scrolling list of bars that turns each bar's command into a selection, a removal or an entry
// in connected.
class Receivers : public CInfoBarControl {
 public:
  enum BarCommand { kSelect = 1, kRemove, kConnect };
  using CInfoBarControl::CInfoBarControl;

  // The bar gets its icon, text and button while this method still owns it; AddBar then takes the
  // ownership. Selecting and removing are commands of the bar itself, connecting belongs to its
  // button.
  void Add(const QString& name) {
    auto bar = std::make_unique<CInfoBar>(*this, name, GetBarSize(), 2, kSelect, kRemove);
    bar->AddIcon({}, {24, 24}, 2, GlyphIcon("gps_fixed"));
    bar->AddText(name, {0, 24}, 4, /*bold=*/true);
    bar->AddIconButton("Connect", {60, 24}, 4, GlyphIcon("link"), kConnect);
    AddBar(std::move(bar));
  }

  QStringList connected;

 protected:
  // Removal happens while the bar's own notification is still running. A command matches one of
  // the three tests at most, so the bar is not touched again after RemoveBar.
  void OnBarNotify(CInfoBar& bar, int command) override {
    if (command == kSelect) SelectBar(FindBarPosition(&bar));
    if (command == kRemove) RemoveBar(FindBarPosition(&bar));
    if (command == kConnect) connected << bar.GetText();
  }
};

TEST_F(DisplayControls, BarsReportTapsAndMayBeRemovedWhileTheyDo) {
  Open(R"(<view id="1000"/>)");
  Receivers list(screen);
  ASSERT_TRUE(list.CreateInPlaceOf(kControl, 24));
  // Enough bars to make the list longer than its view, so that the scroll steps below do not stop
  // at the end of the range.
  for (int number = 0; number < 30; ++number) list.Add(Format("Rover %d", number));
  list.ScrollToBar(2);
  surveyor.Settle();
  EXPECT_EQ(list.verticalScrollBar()->value(), 2 * list.GetBarAt(0)->height());
  // The arrows move by a bar, the page steps by three quarters of the view.
  QScrollBar& scroll = *list.verticalScrollBar();
  const int bar = list.GetBarAt(0)->height();
  const int page = scroll.pageStep() * 3 / 4;
  // The steps go forward twice and then back in reverse order, so the position ends where it
  // began.
  for (const auto& [action, moved] :
       {std::pair(QAbstractSlider::SliderSingleStepAdd, bar), std::pair(QAbstractSlider::SliderPageStepAdd, page),
        std::pair(QAbstractSlider::SliderPageStepSub, -page), std::pair(QAbstractSlider::SliderSingleStepSub, -bar)}) {
    const int from = scroll.value();
    scroll.triggerAction(action);
    EXPECT_EQ(scroll.value() - from, moved) << action;
  }

  QTest::mouseClick(list.GetBarAt(3), Qt::LeftButton);
  QTest::mousePress(list.GetBarAt(4), Qt::LeftButton);
  // The release lies outside the bar, so this press is no tap and the selection stays on bar 3.
  QTest::mouseRelease(list.GetBarAt(4), Qt::LeftButton, {}, {-5, -5});
  // Both Connect buttons are clicked, yet only "Rover 5" is reported in the end: bar 6 is removed
  // by the context menu request before its button's command is handled, and the command goes with
  // it.
  for (const int index : {5, 6}) list.GetBarAt(index)->findChild<QPushButton*>()->click();
  QContextMenuEvent request(QContextMenuEvent::Mouse, {}, {});
  QCoreApplication::sendEvent(list.GetBarAt(6), &request);
  surveyor.Settle();
  surveyor.Picture("info_bars");

  // A removed bar can no longer be found by its text, and the failed search leaves the selection
  // alone.
  EXPECT_FALSE(list.SelectBarByText("Rover 6"));
  EXPECT_EQ(list.GetSelectedText(), "Rover 3");
  EXPECT_THAT(list.connected, ElementsAre("Rover 5"));
}

// A field list with one row of each kind, built by ResetFields and read back in row order by
// ApplyFields.
class ModemFields : public CDynamicPositionCtrlsListCtrl {
 public:
  ModemFields() : CDynamicPositionCtrlsListCtrl(Layout(90032, {}, R"(<column id="0x4E1F"/>)")) {}

  void ResetFields() override {
    InitLayout();
    AddTextRow("Serial number", "4711");
    AddEditRow("Call sign", 1, "AB1");
    // The third argument picks the option by its value, not its position: 35 selects "High".
    AddOptionRow({"Power", {{"Low", 10}, {"High", 35}}}, 2, 35);
    // The given text matches neither choice, so the row falls back on the first, "Transparent".
    AddChoiceRow("Protocol", 3, {"Transparent", "Packet"}, "None of these");
    FinishLayout();
  }

  bool ApplyFields() override {
    // The text row was given no tag and reads as 0, so it is passed over. Values are appended, so
    // a second call would add them again.
    for (const auto& field : GetFields()) {
      if (field.tag != 0) values << field.control->GetWindowText();
    }
    return true;
  }

  QStringList values;
};

TEST_F(DisplayControls, AFieldListIsRebuiltAndReadBack) {
  Open(R"(<view id="1000"/>)");
  ModemFields fields;
  ASSERT_TRUE(fields.CreateInPlace(kControl, screen));
  fields.ResetFields();
  // The second build must replace the rows of the first; rows added to the old ones would give six
  // values below instead of three.
  fields.ResetFields();
  surveyor.Settle();
  // This id is one above that of the column, 0x4E1F. It still belongs to the call sign after two
  // builds, so the numbering of fields starts afresh each time.
  surveyor.Type(ControlId{0x4E20}, "ZL2");
  surveyor.Picture("field_list");
  fields.ApplyFields();
  EXPECT_THAT(fields.values, ElementsAre("ZL2", "High", "Transparent"));
}

TEST_F(DisplayControls, TheTitleBarKeepsHelpLeftmostAndPostsCommands) {
  Open(R"(<column id="1000"/>)");
  CHelixTitleBar bar;
  bar.Create(screen);
  screen.AddToBox(kControl, bar);
  bar.AddIconButton(GlyphIcon("help_outline"), kIdHelp);
  // 0x10000 + 2002 is 67538, more than 16 bits can hold. The click is still expected as 2002, so
  // just the lower 16 bits reach the dialog.
  bar.AddTextButton("Done", ControlId{0x10000 + static_cast<int>(kSecond)});
  int done = 0;
  screen.OnClick(kSecond, [&] { ++done; });
  const auto buttons = bar.findChildren<QPushButton*>();
  buttons[1]->click();
  // The command is posted rather than sent, so the count is checked after the events have been
  // handled.
  surveyor.Settle();
  surveyor.Picture("title_bar");
  EXPECT_LT(buttons[0]->x(), buttons[1]->x());
  EXPECT_EQ(done, 1);
}

TEST_F(DisplayControls, TheLayoutTestKeepsChangingItsButton) {
  CTestLayoutDialog dialog;
  surveyor.Run(dialog, [&] {
    // The dialog changes this button without any input, so the test waits for the text instead of
    // acting.
    surveyor.WaitUntil([&] { return surveyor.Text(ControlId{15050}).startsWith("Button_"); });
    surveyor.Picture("layout_test");
    surveyor.Cancel();
  });
}

TEST(LayoutItems, WeightsShareWhatFixedItemsLeave) {
  CLayoutItem row(ItemOrientation::Horizontal);
  row.SetMargins(5);
  auto& icon = row.Add<CIconItem>(QIcon(), QSize(20, 16));
  auto& narrow = row.Add<CSolidRectItem>();
  auto& wide = row.Add<CSolidRectItem>(Qt::red);
  narrow.SetWeight(1);
  wide.SetWeight(3);
  // The icon's 20 by 16 plus a margin of 5 on each side; the two rectangles ask for no room of
  // their own.
  EXPECT_EQ(row.GetSize(), QSize(30, 26));
  // Of 110 pixels the margins take 10 and the icon 20. The remaining 80 are shared 1 to 3, so
  // narrow gets 20 from x = 25 and wide gets 60 from x = 45.
  row.SetRect({0, 0, 110, 40});
  EXPECT_EQ(icon.GetRect(), QRect(5, 5, 20, 30));
  EXPECT_EQ(narrow.GetRect(), QRect(25, 5, 20, 30));

  QImage picture(QSize(110, 40) * 2, QImage::Format_RGB32);
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::white);
  {
    // The painter has to be gone before the picture is read, hence the block.
    QPainter painter(&picture);
    row.DrawAll(painter);
  }
  // At two pixels per unit, wide begins at pixel 2 * 45 = 90. Pixel 89 still belongs to narrow,
  // which has no colour and leaves the white.
  EXPECT_EQ(picture.pixelColor(89, 40), Qt::white);
  EXPECT_EQ(picture.pixelColor(90, 40), Qt::red);
}

TEST(TextFitting, BreaksBetweenWordsAndNeverBeforeAFullStop) {
  const QFontMetrics metrics{QFont()};
  const auto wrap = [&](QString text, const QString& widestLine) {
    QRect area(0, 0, metrics.horizontalAdvance(widestLine) + 1, 0);
    WrapTextToWidth(area, metrics, Qt::TextWordWrap, text);
    return text;
  };
  // "a benchmarkpoint" is wider than the area, so "a" stands alone, and the long word overflows
  // rather than being split. New breaks follow the style of the text, here \r\n.
  EXPECT_EQ(wrap("set up on a benchmarkpoint\r\nnow", "set up on"), "set up on\r\na\r\nbenchmarkpoint\r\nnow");
  // Four characters fit, but a break after them would put the full stop first on the next line, so
  // the fourth moves down with it. A text without \r\n gets plain \n.
  EXPECT_EQ(wrap("測量測量。測", "測量測量"), "測量測\n量。測");

  QString cut = "Backsight point";
  // The three spare pixels are too few for another letter, so "Back" is the longest start that
  // fits.
  FitTextWithEllipsis(cut, metrics, {0, 0, metrics.horizontalAdvance("Back...") + 3, 0});
  EXPECT_EQ(cut, "Back...");
}

// A compass without hardware: Smooth sets the heading held so far and the next reading, and Read
// delivers that reading.
class ScriptedCompass : public CDataCollectorCompass {
 public:
  double Smooth(double fromDegrees, double toDegrees) {
    m_heading = qDegreesToRadians(fromDegrees);
    m_reading = qDegreesToRadians(toDegrees);
    return qRadiansToDegrees(GetHeading(/*smooth=*/true).value());
  }

  void Reset() override {}
  bool IsOpen() const override { return true; }
  bool Open() override { return true; }
  bool Read() override {
    m_heading = m_reading;
    return true;
  }
  bool SetMode(std::int32_t) override { return true; }
  bool SetCorrection(double) override { return true; }

 private:
  double m_reading = 0;
};

TEST(Compass, SmoothsTheShortWayRound) {
  ScriptedCompass compass;
  // The expected values fit a step of d * d / (d + 90) for a turn of d degrees: 90 gives 45, and
  // 20 gives 3.636. From 350 to 10 the turn is 20 through north, not 340 back.
  EXPECT_NEAR(compass.Smooth(10, 100), 55, 1e-9);
  EXPECT_NEAR(compass.Smooth(350, 10), 353.636, 1e-3);
  EXPECT_NEAR(compass.Smooth(10, 350), 6.364, 1e-3);
}

}  // namespace
}  // namespace framework::sample
