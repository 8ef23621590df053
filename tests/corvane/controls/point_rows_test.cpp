/*
 * These tests drive the input rows that name points, elevations, locations, backsights and layers
 * the way a user would, and check both what the rows show and what they hand back. A test binds
 * its rows to local variables through an exchange function given to a RowScreen, then plays a
 * script against that screen with the surveyor. Expected messages, menus and dialogs are announced
 * before the step that raises them. Values are checked after the run, once an accepted screen has
 * written them back, or inside the script after UpdateData. The tests lean on points 1, 2 and 10
 * of the fixture's job.
 */
#include "corvane/controls/rows/point_rows.h"

#include <array>

#include <QAbstractItemView>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include "corvane/controls/rows/backsight_row.h"
#include "corvane/controls/rows/elevation_point_row.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/format/format_settings.h"
#include "framework/angles.h"
#include "row_screen.h"

namespace corvane {
namespace {

using PointRows = RowTest;

// Raised when a row that must have a name is accepted while its edit is empty.
constexpr TextId kNoNameGiven{1843};
constexpr TextId kNoSuchPoint{2162};

TEST_F(PointRows, AnExistingPointIsCompletedFromTheListAndReportedOnce) {
  CCompoundExistingPointControl row;
  CCompoundNullOrExistingPointControl optionalRow;
  QString name;
  // Starts with a name so that the empty string found at the end proves the cleared edit was
  // written back, not that the variable was left alone.
  QString optional = "1";
  // The exchange function captures the rows and variables by reference, so they have to be
  // declared before the screen and outlive it.
  RowScreen screen({"From", "Via"}, [&](CDataExchange& dx) {
    DDX_CompoundText(dx, kRow, row, name);
    DDX_CompoundText(dx, kSecondRow, optionalRow, optional);
  });
  surveyor.Run(screen, [&] {
    // A cast to a reference throws when the edit is of another type, so the test stops here
    // instead of using a null pointer.
    auto& edit = dynamic_cast<CCleverEdit&>(*row.GetEdit());
    surveyor.ExpectMessage(kNoNameGiven);
    surveyor.Ok();
    // The list holds every point of the job, in its order, and typing moves it: to the first name at or after the
    // text, selected when it begins with the text.
    ChooseFromMenu(kRow, row_command::kPointFromList);
    surveyor.Picture("point_list");
    EXPECT_EQ(edit.GetSelectedEntry(), "1");
    // TypeText adds to what the edit holds. Of "-1_" the edit keeps "1_", Backspace leaves "1",
    // and the "0" that follows makes "10", which the open list then selects.
    surveyor.TypeText("-1_");
    EXPECT_EQ(surveyor.Text(kRow), "1_") << "a hyphen is dropped";
    surveyor.Press(Qt::Key_Backspace);
    surveyor.TypeText("0");
    EXPECT_EQ(edit.GetSelectedEntry(), "10");
    // Type replaces the whole text, unlike TypeText: the "10" is gone, and the "ZZ" typed later
    // gives "3ZZ".
    surveyor.Type(kRow, "3");
    ASSERT_TRUE(edit.IsListOpen());
    // Focused and selected are separate states: the focus follows the sort position, while the
    // selection needs a name that begins with the text. Return takes the selected name only.
    EXPECT_EQ(edit.GetFocusedEntry(), "10") << "the first name after 3";
    EXPECT_EQ(edit.GetSelectedEntry(), "") << "10 does not begin with 3";
    surveyor.TypeText("ZZ");
    EXPECT_EQ(edit.GetFocusedEntry(), "10") << "the last name, after which 3ZZ sorts";
    // Enter with nothing selected takes nothing.
    surveyor.Press(Qt::Key_Return);
    EXPECT_EQ(surveyor.Text(kRow), "3ZZ");
    EXPECT_FALSE(edit.IsListOpen());
    // Typing a point's name opens no list: it is asked for.
    surveyor.Type(kRow, "1");
    EXPECT_FALSE(edit.IsListOpen());
    // Down does not open a closed list either. The menu command does, and it starts at the name
    // already in the edit.
    surveyor.Press(Qt::Key_Down);
    EXPECT_FALSE(edit.IsListOpen());
    ChooseFromMenu(kRow, row_command::kPointFromList);
    EXPECT_EQ(edit.GetSelectedEntry(), "1");
    surveyor.Press(Qt::Key_Down);
    EXPECT_EQ(edit.GetSelectedEntry(), "2");
    // From 2 the first press reaches 10, the last name, and the second press stays there.
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Return);
    EXPECT_EQ(surveyor.Text(kRow), "10");
    EXPECT_FALSE(edit.IsListOpen());

    // What is typed is reported with a delay, and a text that names no point is reported as null,
    // so the wait is for a last entry that is a real point.
    ASSERT_TRUE(surveyor.WaitUntil([&] { return !screen.chosenPoints.empty() && screen.chosenPoints.back(); }));
    // The filter drops the null reports. A single "10" must remain, although the name was reached
    // through several edits and a pick from the list.
    EXPECT_EQ(NamesOf(screen.chosenPoints | std::views::filter(std::identity())), "10");
    // The optional row accepts an empty edit but still refuses a name that the job lacks. The
    // refusal keeps the screen open, so the script can clear the edit and accept again.
    surveyor.Type(kSecondRow, "7");
    surveyor.ExpectMessage(kNoSuchPoint);
    surveyor.Ok();
    surveyor.Type(kSecondRow, "");
    surveyor.Ok();
  });
  EXPECT_EQ(name, "10");
  EXPECT_EQ(optional, "");
}

TEST_F(PointRows, AnEditHandedAJobCompletesFromThatJobAndTheOthersFromTheOpenOne) {
  MemoryJob other;  // The last job made is the one open in the program.
  // The job in use shows in the second entry of the list: 50 here, 2 in the fixture's job.
  other.AddPoint("5", {0, 0, 0});
  other.AddPoint("50", {0, 10, 0});
  CCompoundExistingPointControl handed;
  CCompoundExistingPointControl open;
  QString handedName;
  QString openName;
  RowScreen screen({"Handed", "Open"}, [&](CDataExchange& dx) {
    DDX_CompoundText(dx, kRow, handed, handedName);
    DDX_CompoundText(dx, kSecondRow, open, openName);
  });
  surveyor.Run(screen, [&] {
    auto& handedEdit = dynamic_cast<CCleverEdit&>(*handed.GetEdit());
    auto& openEdit = dynamic_cast<CCleverEdit&>(*open.GetEdit());
    // The job has to be handed over before the list is opened. The second edit gets none and so
    // falls back to the open job.
    handedEdit.SetJob(job);
    ChooseFromMenu(kRow, row_command::kPointFromList);
    surveyor.Press(Qt::Key_Down);
    EXPECT_EQ(handedEdit.GetSelectedEntry(), "2");
    surveyor.Press(Qt::Key_Return);
    EXPECT_EQ(surveyor.Text(kRow), "2");
    ChooseFromMenu(kSecondRow, row_command::kPointFromList);
    surveyor.Press(Qt::Key_Down);
    EXPECT_EQ(openEdit.GetSelectedEntry(), "50");
    // Escape closes the list and leaves the screen open. The screen is then cancelled because the
    // second row is still empty and would be refused.
    surveyor.Press(Qt::Key_Escape);
    surveyor.Cancel();
  });
}

TEST_F(PointRows, TheListLiesOverTheScreenBelowTheNameOrAboveItWhenThereIsNoRoomBelow) {
  // Enough rows to bring the last one so near the bottom of the window that a list does not fit
  // beneath it. The assertion further down checks that this still holds.
  constexpr int kRows = 11;
  // The rows have consecutive ids, so the last of 11 is kRow + 10.
  constexpr ControlId kLastRow{static_cast<int>(kRow) + kRows - 1};
  std::array<CCompoundExistingPointControl, kRows> rows;
  std::array<QString, kRows> names;
  RowScreen screen(QStringList(kRows, "Point"), [&](CDataExchange& dx) {
    for (int row = 0; row < kRows; ++row)
      DDX_CompoundText(dx, ControlId{static_cast<int>(kRow) + row}, rows[row], names[row]);
  });
  surveyor.Run(screen, [&] {
    QWidget* window = rows[0].GetEdit()->window();
    // Positions are converted to the window's coordinates, since the edits and the list need not
    // share a parent.
    const auto placeOf = [&](const QWidget& widget) { return QRect(widget.mapTo(window, QPoint()), widget.size()); };
    // Gives the place of the visible list, or an empty rectangle when none is shown. Asking the
    // window for its child at the list's centre shows that no other widget covers it there.
    const auto shownList = [&]() -> QRect {
      const auto lists = window->findChildren<QAbstractItemView*>("completions");
      const auto shown = std::ranges::find_if(lists, &QWidget::isVisible);
      if (shown == lists.end()) return {};
      const QAbstractItemView* list = *shown;
      EXPECT_EQ(window->childAt(placeOf(*list).center()), list->viewport()) << "it lies over the screen";
      return placeOf(*list);
    };

    ChooseFromMenu(kRow, row_command::kPointFromList);
    const QRect first = placeOf(*rows.front().GetEdit());
    // QRect::bottom() is the last row of pixels inside the rectangle, so the list starts one
    // further down: an edit with top 40 and height 20 has its bottom at 59, and the list begins at
    // 60.
    EXPECT_EQ(shownList().topLeft(), QPoint(first.left(), first.bottom() + 1));
    surveyor.Press(Qt::Key_Escape);

    ChooseFromMenu(kLastRow, row_command::kPointFromList);
    const QRect last = placeOf(*rows.back().GetEdit());
    // Were there room below, the next check would say nothing about placing the list above, so the
    // test stops here if the layout ever changes that much.
    ASSERT_GT(last.bottom() + shownList().height(), window->height()) << "the last name lies near the bottom";
    EXPECT_EQ(shownList().bottomLeft(), QPoint(last.left(), last.top() - 1));
    surveyor.Press(Qt::Key_Escape);
    surveyor.Cancel();
  });
}

using NewPointRows = MapRowTest;

// A name that is not in the job is used for the new point itself, which starts at the default
// place. A name that is taken lends its location to a new point under the next name, so 10 leads
// to 11.
TEST_F(NewPointRows, ANewPointStartsWhereTheNamedPointLiesOrWhereNewJobsStart) {
  constexpr DialogId kPointEditor{1857};
  CCompoundExistingPointControl row;
  QString name;
  RowScreen screen({"From"}, [&](CDataExchange& dx) { DDX_CompoundText(dx, kRow, row, name); });
  surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "99");
    // The editor is accepted unchanged, so the stored points hold exactly what was proposed.
    surveyor.Expect(kPointEditor, [&] { surveyor.Ok(); });
    ChooseFromMenu(kRow, row_command::kNewPoint);
    surveyor.Type(kRow, "10");
    surveyor.Expect(kPointEditor, [&] { surveyor.Ok(); });
    ChooseFromMenu(kRow, row_command::kNewPoint);
    surveyor.Cancel();
  });
  const CPointRecord* started = job.GetPointDatabase().FindPointByName("99");
  ASSERT_NE(started, nullptr);
  EXPECT_DOUBLE_EQ(started->GetGridLocation().x, 5000);
  EXPECT_DOUBLE_EQ(started->GetGridLocation().y, 5000);
  EXPECT_DOUBLE_EQ(started->GetGridLocation().z, 100);
  EXPECT_EQ(started->GetDescription(), "New point");
  const CPointRecord* copy = job.GetPointDatabase().FindPointByName("11");
  ASSERT_NE(copy, nullptr);
  // These are the coordinates of point 10, from which the new point started.
  EXPECT_DOUBLE_EQ(copy->GetGridLocation().x, 100);
  EXPECT_DOUBLE_EQ(copy->GetGridLocation().z, 15);
}

TEST_F(PointRows, ADesignPointIsReportedWhenTheTypingPausesAndAtOnceWhenTheEditIsLeft) {
  const test::FastClock fast;
  CCompoundDesignPointControl designRow;
  CCompoundExistingPointControlSmall nextRow;
  designRow.m_bPersist = nextRow.m_bPersist = false;
  QString design;
  // The second row must hold an existing point for the final Ok to be accepted.
  QString next = "1";
  RowScreen screen({"Design point", "Next"}, [&](CDataExchange& dx) {
    DDX_CompoundTextIfGiven(dx, kRow, designRow, design);
    DDX_CompoundText(dx, kSecondRow, nextRow, next);
  });
  surveyor.Run(screen, [&] {
    // A window that is not the active one hears of no change of focus.
    QApplication::setActiveWindow(screen.Widget().window());
    EXPECT_FALSE(surveyor.IsVisible({kRow, kRowMenuButton}));
    EXPECT_FALSE(surveyor.IsVisible({kRow, kRowMapButton}));
    surveyor.Type(kRow, "10");
    ASSERT_TRUE(surveyor.WaitUntil([&] { return !screen.chosenPoints.empty(); }));
    // One report for two keystrokes: "1" is a point too, so reporting at each key would have given
    // 1 before 10.
    ASSERT_EQ(screen.chosenPoints.size(), 1u);
    EXPECT_EQ(NamesOf(screen.chosenPoints), "10");

    // Left before the pause is over: told at once, and not again once the pause would have ended.
    surveyor.Type(kRow, "7");
    // Tab moves the focus to the next row, which ends the wait for a pause.
    surveyor.Press(Qt::Key_Tab);
    ASSERT_EQ(screen.chosenPoints.size(), 2u);
    // No point is called 7, and that is reported as null, not passed over.
    EXPECT_EQ(screen.chosenPoints.back(), nullptr);
    // qWait keeps handling events, so a report still pending would arrive during this time and
    // raise the count to 3.
    QTest::qWait(300);
    EXPECT_EQ(screen.chosenPoints.size(), 2u);

    // Accepting straight after typing must take the new name without waiting for the pause.
    surveyor.Type(kRow, "2");
    surveyor.Ok();
  });
  EXPECT_EQ(design, "2");
}

/// A screen with a list of remembered values of its own, which the test that made it forgets as it ends.
class ElevationScreen : public RowScreen {
 public:
  using RowScreen::RowScreen;
  PersistentValueList& GetPersistentValueList() override { return Remembered(); }

  // One list for all screens of this class, made on first use. It is what carries a value from one
  // run to the next, and it would carry it into later tests too if it were not cleared.
  static PersistentValueList& Remembered() {
    static PersistentValueList values;
    return values;
  }
};

TEST_F(PointRows, AnElevationIsKeyedOrTakenFromAPointAndComesBackInItsMode) {
  // The guard also clears the list when the test is left early.
  const auto forget = qScopeGuard([] { ElevationScreen::Remembered().clear(); });
  // A point without an elevation, to show that such a point is accepted and yields kUnset.
  job.AddPoint("20", {50, 50, kUnset});
  // Every run builds a new row and screen and starts from 0, so whatever the row shows at first
  // comes from the remembered values.
  const auto run = [&](const std::function<void()>& script) {
    CCompoundElevationPointControl row;
    double elevation = 0;
    ElevationScreen screen({""}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, elevation); });
    surveyor.Run(screen, script);
    return std::pair(elevation, row.m_strText);
  };
  EXPECT_EQ(run([&] {
              EXPECT_FALSE(surveyor.IsVisible({kRow, kRowMapButton}));
              surveyor.Type(kRow, "12.5");
              surveyor.Ok();
            }).first,
            12.5);
  EXPECT_EQ(run([&] {
              EXPECT_EQ(surveyor.Text(kRow), "12.500 m");
              // Switches from a keyed elevation to a point's elevation. The map button appears
              // with this mode, and the edit now has to hold a name.
              StepOption(kRow);
              EXPECT_TRUE(surveyor.IsVisible({kRow, kRowMapButton}));
              surveyor.Picture("elevation_point_row");
              surveyor.ExpectMessage(kNoNameGiven);
              surveyor.Ok();
              surveyor.Type(kRow, "20");
              surveyor.Ok();
            }).first,
            kUnset);
  EXPECT_EQ(run([&] {
              EXPECT_EQ(surveyor.Text(kRow), "20") << "the restored name stays in the edit";
              surveyor.Type(kRow, "10");
              surveyor.Ok();
            }),
            std::pair(15.0, QString("10")));
}

// Both rows start with names that are taken, 2 and 1. Only the foresight asks about its name at
// first, because the box of the store row is not checked.
TEST_F(PointRows, AStoreNameIsCheckedOnlyWhenItIsToBeStored) {
  CCompoundStorePointControl storeRow;
  CCompoundForesightControl foresightRow;
  QString storeName = "2";
  QString foresight = "1";
  bool store = false;
  ExistingPointAction action = ExistingPointAction::None;
  RowScreen screen({"Store", "Foresight"}, [&](CDataExchange& dx) {
    DDX_CompoundStorePoint(dx, kRow, storeRow, storeName, store);
    DDX_CompoundTextMode(dx, kSecondRow, foresightRow, foresight, action);
  });
  surveyor.Run(screen, [&] {
    surveyor.Expect(DialogId{2150}, [&] { surveyor.Click(ControlId{574}); });
    // Runs the exchange without closing the screen, so the script can look at the action and carry
    // on.
    ASSERT_TRUE(screen.UpdateData());
    EXPECT_EQ(action, ExistingPointAction::Overwrite);

    // Points 1 and 2 exist, so 3 is the next free name. It needs no question, and the action falls
    // back from Overwrite to None.
    foresightRow.ProposeNextFreeName();
    surveyor.Check({kRow, kRowCheckBox});
    EXPECT_TRUE(surveyor.HasFocus({kRow, kRowEdit}));
    // With the box checked, the taken name 2 does raise a question, and this button's answer
    // stores under 3 instead.
    surveyor.Expect(DialogId{1863}, [&] { surveyor.Click(ControlId{575}); });
    surveyor.Ok();
  });
  EXPECT_TRUE(store);
  EXPECT_EQ(storeName, "3");
  EXPECT_EQ(foresight, "3");
  EXPECT_EQ(action, ExistingPointAction::None);
}

TEST_F(PointRows, ALocationIsKeyedInTheSurveyorsOrderOrTakenFromAPointThatIsRemembered) {
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
  // The second run gets fresh variables and only accepts, so the point mode and the name 10 can
  // come only from what the first run left behind.
  for (const bool firstRun : {true, false}) {
    CCompoundLocationControl row;
    CLocation location;
    QString name;
    bool pointMode = false;
    RowScreen screen({"Start"},
                     [&](CDataExchange& dx) { DDX_CompoundLocationPoint(dx, kRow, row, location, name, pointMode); });
    surveyor.Run(screen, [&] {
      if (!firstRun) return surveyor.Ok();
      surveyor.TypeText("500");
      surveyor.Press(Qt::Key_Tab);
      surveyor.TypeText("200");
      ASSERT_TRUE(screen.UpdateData());
      // In the order east, north the first number typed is x and the second y: 500, then 200.
      EXPECT_TRUE(location.Equals({500, 200}));

      StepOption(kRow);
      surveyor.TypeText("10");
      // Going back to coordinates shows the 500 keyed earlier, and the next step returns to the
      // point with its 10 intact, so neither mode discards the other's input.
      StepOption(kRow);
      EXPECT_EQ(surveyor.Text({kRow, CCompoundLocationControl::kEasting}), "500");
      StepOption(kRow);
      surveyor.Ok();
    });
    EXPECT_TRUE(pointMode);
    EXPECT_EQ(name, "10");
    EXPECT_TRUE(location.Equals({100, 0, 15}));
  }
}

TEST_F(PointRows, ABacksightReadsOnlyTheFieldOfItsKind) {
  CCompoundBacksightControl row;
  QString name;
  double direction = 0;
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_BacksightControl(dx, kRow, row, name, direction); });
  int pointChoices = 0;
  screen.OnClick(CCompoundBacksightControl::kChoosePoint, [&] { ++pointChoices; });
  screen.OnClick(CCompoundBacksightControl::kChooseAzimuth, [] {});
  // The menu choice must be announced before the click, since the click opens the menu.
  const auto chooseKind = [&](ControlId kind) {
    surveyor.ExpectMenu(kind);
    surveyor.Click({kRow, kRowOptionButton});
  };
  surveyor.Run(screen, [&] {
    chooseKind(CCompoundBacksightControl::kChoosePoint);
    surveyor.Type(kRow, "99");
    surveyor.Picture("backsight");
    surveyor.ExpectMessage(kNoSuchPoint);
    surveyor.Ok();
    // The unknown name 99 stays behind in the point field. Accepting now succeeds, which shows
    // that the field is not read for an azimuth.
    chooseKind(CCompoundBacksightControl::kChooseAzimuth);
    surveyor.Type(kRow, "270");
    surveyor.Ok();
  });
  EXPECT_EQ(pointChoices, 1);
  // An azimuth runs clockwise from north, the resulting angle counter-clockwise from east: 90 -
  // 270 = -180 degrees, the same direction as pi.
  EXPECT_NEAR(direction, kPi, 1e-12);
}

TEST_F(PointRows, ALayerNameThatTheJobLacksIsOfferedWithoutAnId) {
  const CDbId fences = job.FindOrCreateLayer("Fences", true, false);
  CCompoundLayerControl row;
  CDbId layer = fences;
  RowScreen screen({"Layer"}, [&](CDataExchange& dx) { DDX_CompoundDbId(dx, kRow, row, layer); });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(row.GetLayerName(), "Fences");
    // Added after the row was filled, so the refill changes the list while Fences is selected. The
    // selection has to survive that.
    job.FindOrCreateLayer("Drains", true, false);
    row.m_cboLayer.Refill();
    EXPECT_EQ(row.GetLayerName(), "Fences");

    // The id of Fences does not win over the name: as the job has no layer Trees, the row shows
    // that name and hands back no id.
    row.SelectLayerByName("Trees", fences);
    ASSERT_TRUE(screen.UpdateData());
    EXPECT_TRUE(layer.IsNone());
    EXPECT_EQ(row.GetLayerName(), "Trees");
    // With neither a name nor an id, the row settles on the job's default layer.
    row.SelectLayerByName("", {});
    surveyor.Ok();
  });
  EXPECT_EQ(layer, job.GetLayerDatabase().GetDefaultLayerId());
}

}  // namespace
}  // namespace corvane
