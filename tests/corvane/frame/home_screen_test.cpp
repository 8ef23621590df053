/*
 * Drives the running program with taps, keys and commands and checks which tiles, pictures, sounds
 * and settings result, then tests the stored home menu, the command map, the quick picks and the
 * tool bar without a program around them. Tests on the HomeScreen fixture begin with a job already
 * open. A dialog, message or menu is announced to the program object before the action that brings
 * it up, and a callback given with it acts while the dialog is open. The tests of stored lists
 * write their entries first and then call Load, and the operating mode is passed through the
 * global settings.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "corvane/document/job_document.h"
#include "corvane/features/ui/quick_pick_candidates.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/home/grid_navigator.h"
#include "corvane/frame/home/grid_tool_bar.h"
#include "corvane/frame/home/menu_map.h"
#include "corvane/settings/settings.h"
#include "framework/system/profile.h"
#include "framework/ui/screen_metrics.h"
#include "instruments/instruments.h"
#include "platform/ui/icons.h"
#include "platform/ui/theme.h"
#include "support/instruments/scripted_instrument.h"
#include "support/painted_texts.h"
#include "support/program/running_program.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kSideshot{32769};
constexpr ControlId kRawData{32894};

// The number of pixels of the area of the grid menu's picture that are not the ground picture repeated from the grid
// menu's corner.
int PixelsOffTheGround(const QImage& grid, const QRect& area, IconId ground) {
  // The modulo lines each pixel up with the tile as laid from the grid's own corner, so the area
  // must be given in the grid's coordinates. The tile is first brought to the picture's format, so
  // both have the same colour depth when compared.
  const int side = CGridMenu::kBackgroundTile;
  const QImage tile = framework::LoadBitmapForScreen(ground, {side, side}).toImage().convertToFormat(grid.format());
  int off = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) off += grid.pixel(x, y) != tile.pixel(x % side, y % side);
  }
  return off;
}

// Google Test builds the fixture anew for each test, so each one gets its own program object.
class HomeScreen : public testing::Test {
 protected:
  void SetUp() override { program.StartWithNewJob("North Road"); }

  test::RunningProgram program;
};

TEST_F(HomeScreen, MenusLeadToCommandsAndEscapeLeadsBack) {
  EXPECT_EQ(program.Grid().GetMenuTitle(), "North Road");
  program.Picture("home");
  program.Press(Qt::Key_Escape);
  program.Picture("main_menu");
  program.Tap("File");
  // The expectation comes before the tap that opens the dialog; its callback takes the picture and
  // then cancels, so that the test can go on.
  program.Expect(DialogId{144}, [&] {
    program.Picture("about");
    program.Cancel();
  });
  program.Tap("About");

  program.Press(Qt::Key_Escape);
  program.Tap("Survey");
  program.Resize(kSmallestWindow);
  program.Picture("survey_small");
  program.Press(Qt::Key_2);
  EXPECT_EQ(program.Tiles()[0], "Distance offset");
  program.Press(Qt::Key_Left);
  EXPECT_EQ(program.Grid().GetShownMenu().GetCurrentItem(), 5);
  // The home button goes straight home from a submenu, whereas Escape on the home screen leads to
  // the main menu.
  program.Click(CGridNavigator::kHomeButton);
  EXPECT_EQ(program.Tiles()[0], "Station setup");
}

// The home pages lie on contour lines and the menus on a coordinate grid: the ground runs unbroken under the navigator,
// the free slots and the corners of the tiles, and stays while a command waits for its new place.
TEST_F(HomeScreen, HomePagesAndMenuPagesEachLieOnAGroundOfTheirOwn) {
  constexpr IconId kHomeGround{21139};
  constexpr IconId kMenuGround{21141};
  // The first tile without a caption is the free slot. indexOf gives -1 when there is none, and
  // the assertion stops the test before that could be used as a button number.
  const auto freeSlot = static_cast<int>(program.Tiles().indexOf(""));
  ASSERT_GE(freeSlot, 0);
  QWidget& grid = program.Grid().Widget();
  // Maps a tile to the grid's coordinates, which PixelsOffTheGround needs for both the picture and
  // the repeat of the ground.
  const auto area = [&](ControlId tile) {
    const QWidget& button = program.Grid().Item(tile).Widget();
    return QRect(button.mapTo(&grid, QPoint()), button.size());
  };
  // The strip and the corner are functions, not stored rectangles, because each resize may move
  // and stretch what they measure.
  const auto strip = [&grid] { return QRect(0, 0, grid.width(), 4); };
  const auto corner = [&] { return QRect(area(CGridMenu::ButtonId(0)).topLeft(), QSize(2, 2)); };

  for (const QSize size : {kSmallestWindow, kUsualWindow}) {
    program.Resize(size);
    const QImage home = grid.grab().toImage();
    EXPECT_EQ(PixelsOffTheGround(home, strip(), kHomeGround), 0) << "the navigator at home";
    EXPECT_EQ(PixelsOffTheGround(home, area(CGridMenu::ButtonId(freeSlot)), kHomeGround), 0) << "a free slot";
    EXPECT_EQ(PixelsOffTheGround(home, corner(), kHomeGround), 0) << "the corner of a tile";
  }
  // The counter-check: more than half of the pixels must differ from the other ground. Without it,
  // two grounds that looked alike would pass all the checks for zero.
  const QRect freeArea = area(CGridMenu::ButtonId(freeSlot));
  EXPECT_GT(PixelsOffTheGround(grid.grab().toImage(), freeArea, kMenuGround), freeArea.width() * freeArea.height() / 2);
  program.EditTile(1, HomeEdit::Move);
  EXPECT_EQ(PixelsOffTheGround(grid.grab().toImage(), strip(), kHomeGround), 0) << "waiting for the new place";

  // One Escape is enough here, although the moved command has not been placed yet.
  program.Press(Qt::Key_Escape);
  ASSERT_EQ(program.Grid().GetMenuTitle(), "Main menu");
  const QImage menu = grid.grab().toImage();
  EXPECT_EQ(PixelsOffTheGround(menu, strip(), kMenuGround), 0) << "the navigator in the main menu";
  EXPECT_EQ(PixelsOffTheGround(menu, corner(), kMenuGround), 0);
  EXPECT_GT(PixelsOffTheGround(menu, strip(), kHomeGround), strip().width() * strip().height() / 2);
}

TEST_F(HomeScreen, TheModeMenuChangesTheHomeScreenAndTheSurveyMenu) {
  // Names the entry to choose before the click on the next line opens the mode menu.
  program.ExpectMenu(commands::kLevellingMode);
  program.Click(commands::kModeMenu);
  EXPECT_EQ(program.Tiles()[1], "Level run");

  program.Press(Qt::Key_Escape);
  program.Tap("Survey");
  // The mode changes while the Survey menu is on screen, so this also checks that the open menu is
  // filled again.
  program.RunCommand(commands::kGnssMode);
  EXPECT_EQ(program.Tiles()[0], "Start survey");
}

TEST_F(HomeScreen, ALevelThatCannotBeActivatedGivesWayToTheDefaultInstrument) {
  // The total station in use must not stay active behind a level setting that names the default instrument.
  const test::ScriptedInstrument station;
  GetSettings().m_instrumentName = iGetActiveInstrumentName();
  // Puts a name that no instrument has into the level setting and keeps the old one, which must be
  // back in the setting afterwards. The mode itself still changes to levelling.
  const QString defaultName = std::exchange(GetSettings().m_level.name, "Stolen level");
  program.ExpectMessage("Stolen level");
  program.RunCommand(commands::kLevellingMode);
  EXPECT_EQ(GetSettings().m_level.name, defaultName);
  EXPECT_EQ(iGetActiveInstrumentName(), defaultName);
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Levelling);
}

TEST_F(HomeScreen, AHardwareKeyCannotInterruptAScreenThatForbidsIt) {
  program.Expect(DialogId{162}, [&] {
    // Posted while the dialog is open; Settle lets it be handled before the dialog is cancelled.
    // Without that wait the command could arrive after the dialog had closed, and the test would
    // prove nothing.
    program.Frame().PostCommand({commands::kLevellingMode, Notification::HardwareKey});
    program.Settle();
    program.Cancel();
  });
  program.RunCommand(commands::kOpenJob);
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Conventional);

  // The same command with the same notification now takes effect, so it was the open dialog that
  // held it back.
  program.Frame().SendCommand({commands::kLevellingMode, Notification::HardwareKey});
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Levelling);
}

TEST_F(HomeScreen, ARearrangementSurvivesARestart) {
  program.EditTile(1, HomeEdit::Move);
  // The page is inserted while the move is still pending, so the click on slot 4 puts the moved
  // command on the new, empty page.
  program.EditTile(0, HomeEdit::InsertPageBefore);
  program.Click(CGridMenu::ButtonId(4));
  program.Press(Qt::Key_Escape);
  program.Tap("File");
  program.EditTile(8, HomeEdit::Add);
  program.Click(CGridMenu::ButtonId(4));

  // Read before Exit, while the document is open, so that the restart can be given the same job.
  const QString job = GetJobDocument()->GetJobFilePath();
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  // The traverse was put in slot 4 first. Adding About to the same slot pushed it on to slot 5
  // instead of replacing it.
  EXPECT_EQ(program.Tiles(), (QStringList{"", "", "", "", "About", "Traverse and sideshot", "", "", "", ""}));
  program.Press(Qt::Key_Tab);
  // The old first page is now the second. Slot 1, which the moved command left, stays empty, and
  // the tiles after it do not close up.
  EXPECT_EQ(program.Tiles().mid(0, 3), (QStringList{"Station setup", "", "Repetition shots"}));
}

TEST_F(HomeScreen, APagesMarkTurnsToThePageAndATapBesideTheMarksClicksAsWell) {
  // A second page is needed for there to be a mark with index 1 to click.
  program.EditTile(0, HomeEdit::InsertPageBefore);
  CGridPageSelector* selector = nullptr;
  for (QWidget* widget : program.Grid().Widget().findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<CGridPageSelector*>(widget)) selector = found;
  }
  ASSERT_NE(selector, nullptr);
  const QStringList firstPage = program.Tiles();
  // Created after the page was inserted, so that the counts start with the two clicks below.
  const test::SoundRecorder sounds;
  QTest::mouseClick(selector, Qt::LeftButton, {}, selector->GetDotRect(1).center());
  program.Settle();
  EXPECT_NE(program.Tiles(), firstPage) << "the second page";
  EXPECT_EQ(sounds.Count(FeedbackSound::KeyClick), 1);
  QTest::mouseClick(selector, Qt::LeftButton, {}, {1, 1});
  program.Settle();
  EXPECT_EQ(sounds.Count(FeedbackSound::KeyClick), 2) << "a tap beside the marks clicks too";
}

// The marks lie evenly across the selector, each at its share of the width; a pressed mark shows as pressed until the
// finger leaves it, and a finger lifted off every mark turns no page.
TEST_F(HomeScreen, ThePagesMarksLieEvenlyAcrossAndShowWhileTheyArePressed) {
  CGridPageSelector* selector = nullptr;
  for (QWidget* widget : program.Grid().Widget().findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<CGridPageSelector*>(widget)) selector = found;
  }
  ASSERT_NE(selector, nullptr);
  // The filled centre of the current page's mark.
  const auto showsCurrentMark = [selector](int page) {
    // Reads one pixel in the mark's middle column, 13 rows above its bottom edge; white means that
    // the page is the current one.
    const QImage drawn = selector->grab().toImage();
    const QRect mark = selector->GetDotRect(page);
    return drawn.pixel(mark.center().x(), mark.bottom() - 13) == QColor(Qt::white).rgb();
  };
  ASSERT_EQ(program.Grid().GetShownMenu().GetPageCount(), 1);
  // One page takes the share 1/(1+1), which is the middle of the selector.
  EXPECT_NEAR(selector->GetDotRect(0).center().x(), selector->width() / 2, 1);
  EXPECT_TRUE(showsCurrentMark(0)) << "a home screen of one page shows its one mark";

  program.EditTile(0, HomeEdit::InsertPageBefore);
  EXPECT_TRUE(showsCurrentMark(0)) << "the first of two pages";
  EXPECT_FALSE(showsCurrentMark(1));
  const int pages = 2;
  // The smallest window comes last, so the picture and the presses below are made at that size.
  for (const QSize size : {kUsualWindow, kSmallestWindow}) {
    program.Resize(size);
    // With two pages the width is cut in three: a selector 300 wide has its marks at 100 and 200.
    // The tolerance of one pixel takes up the rounding.
    const int cell = selector->width() / (pages + 1);
    for (int page = 0; page < pages; ++page) {
      EXPECT_NEAR(selector->GetDotRect(page).center().x(), (page + 1) * cell, 1) << page;
    }
  }
  program.Picture("home_page_marks_small");
  const QStringList firstPage = program.Tiles();
  const QPoint second = selector->GetDotRect(1).center();
  QTest::mousePress(selector, Qt::LeftButton, {}, second);
  EXPECT_EQ(selector->GetPressedPage(), 1);
  // A move event names no button of its own but reports the left one as held, which makes it a
  // drag. sendEvent delivers it at once, so the pressed page can be read on the next line.
  QMouseEvent away(QEvent::MouseMove, QPointF(1, 1), selector->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(selector, &away);
  EXPECT_EQ(selector->GetPressedPage(), -1) << "the finger has left the mark";
  QTest::mouseRelease(selector, Qt::LeftButton, {}, {1, 1});
  program.Settle();
  EXPECT_EQ(program.Tiles(), firstPage) << "lifted beside the marks";
  program.Resize(kUsualWindow);
}

TEST(HomeTitle, AJobNameTooLongForTheTitleLineEndsInThreeFullStops) {
  const auto titleShown = [](const QString& name) {
    // Each name gets a program of its own, because the title comes from the job that the program
    // was started with.
    test::RunningProgram program;
    program.StartWithNewJob(name);
    program.Resize(kSmallestWindow);
    for (QWidget* widget : program.Grid().Widget().findChildren<QWidget*>()) {
      // The page selector also paints the title line, so its painted texts are the title as the
      // user sees it.
      if (dynamic_cast<CGridPageSelector*>(widget)) return test::PaintedTexts(*widget);
    }
    // Without a selector the list is empty, which fails both checks below.
    return QStringList();
  };
  EXPECT_THAT(titleShown("North Road"), testing::ElementsAre("North Road"));
  const QString name = "North Road widening from the bridge to the quarry gate";
  const QStringList cut = titleShown(name);
  ASSERT_EQ(cut.size(), 1);
  EXPECT_TRUE(cut[0].endsWith("...")) << cut[0].toStdString();
  // Without the three full stops, what is left must be the unchanged beginning of the name.
  EXPECT_TRUE(name.startsWith(cut[0].chopped(3))) << cut[0].toStdString();
}

TEST(HomeMenu, AStoredSetEndsAtItsFirstGapAndLosesUnknownCommands) {
  // Slot0 is known and stays, Slot1 holds an unknown command and is dropped, and the missing Slot2
  // ends the set, so Slot3 is never taken in.
  test::WriteFile("HomeScreen.ini", "[HomeScreen0]\r\nSlot0=32769\r\nSlot1=41000\r\nSlot3=32775\r\n");
  CHomeMenu home;
  home.Load();
  std::vector<ControlId> expected(kItemsPerPage);
  expected[0] = kSideshot;
  EXPECT_EQ(home.GetCurrentMenu(), expected);
}

TEST(HomeMenu, GrowsToFourPagesAndARefusedMoveLosesNothing) {
  CHomeMenu home;
  home.Load();
  // Each command goes in at slot 0 and pushes the others on, until the menu has spread over four
  // pages. Ten tiles to a page make slots 0 to 39.
  for (int added = 0; added < 32; ++added) ASSERT_TRUE(home.PlaceCommand(0, kSideshot));
  EXPECT_EQ(home.GetPageCount(), 4);
  EXPECT_FALSE(home.InsertPage(0));

  const std::vector<ControlId> full = home.GetCurrentMenu();
  // Slot 39 is the last of the four pages. The comparison after the refusal shows that the command
  // at the source slot was not taken out first.
  EXPECT_FALSE(home.PlaceCommand(39, kSideshot, 0));
  EXPECT_EQ(home.GetCurrentMenu(), full);
}

TEST(Menus, EveryCommandHasATextAndAnIcon) {
  // Without a lower bound, an empty command map would pass the loop without checking anything.
  ASSERT_GT(CMenuMap::Instance().GetCommands().size(), 130U);
  for (const auto& [command, item] : CMenuMap::Instance().GetCommands()) {
    EXPECT_FALSE(item.text.isEmpty() || LoadIcon(item.icon).isNull()) << static_cast<int>(command);
  }
}

TEST(QuickPicks, EachModeHasItsOwnListAndUnknownCommandsAreSkipped) {
  // Number 41000 is no known command, so loading leaves just the raw data command, which moves up
  // to first place.
  ASSERT_TRUE(WriteProfileInt("QuickPickById_LEV_en-US", "01", 41000));
  ASSERT_TRUE(WriteProfileInt("QuickPickById_LEV_en-US", "02", 32894));
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  CQuickPicks picks;
  picks.Load();
  EXPECT_EQ(picks.m_commands, std::vector{kRawData});

  picks.Introduce(kSideshot);
  // The new pick comes second, after raw data, and is written over the old entry 02. The list
  // without LEV in its name, which the conventional mode uses, is untouched.
  EXPECT_EQ(GetProfileInt("QuickPickById_LEV_en-US", "02", 0), 32769);
  EXPECT_EQ(GetProfileInt("QuickPickById_en-US", "02", 0), 0);
}

TEST(QuickPicks, AStoredCommandThatIsNoLongerACandidateIsLeftOut) {
  constexpr int kMenuCalculator = 32843;
  constexpr ControlId kQuickPickCalculator{32944};
  // Both numbers stand for a calculator, but just the second is among the candidates, so the first
  // entry is dropped and not translated.
  ASSERT_TRUE(WriteProfileInt("QuickPickById_en-US", "01", kMenuCalculator));
  ASSERT_TRUE(WriteProfileInt("QuickPickById_en-US", "02", static_cast<int>(kQuickPickCalculator)));
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  CQuickPicks picks;
  picks.Load();
  EXPECT_EQ(picks.m_commands, std::vector{kQuickPickCalculator}) << "the calculator once, by the candidates' command";
}

TEST(QuickPicks, TheEntryThatOnlyShowsThePointsIsNotCalledEditing) {
  constexpr ControlId kEditPoints{32821};
  constexpr ControlId kViewPoints{32945};
  const CPotentialQuickPicks candidates;
  // Find gives null for a command that is not a candidate, so these assertions guard the
  // dereferences below.
  ASSERT_NE(candidates.Find(kViewPoints), nullptr);
  ASSERT_NE(candidates.Find(kEditPoints), nullptr);
  EXPECT_EQ(candidates.Find(kViewPoints)->caption, "View points") << "the points open for viewing only";
  EXPECT_FALSE(candidates.Find(kViewPoints)->caption.contains("Edit"));

  // Nor is its tile drawn with the pencil of editing.
  constexpr int kSide = 48;
  const QImage drawn = LoadIcon(CMenuMap::Instance().GetCommand(kViewPoints).icon).pixmap(kSide).toImage();
  // A null image would also differ from the pencil, and the comparison would then pass without an
  // icon having been drawn.
  ASSERT_FALSE(drawn.isNull());
  EXPECT_NE(drawn, GlyphIcon("edit_location").pixmap(kSide).toImage());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// Takes what the tool bar posts to it.
class BarOwner : public QWidget, public Window {
 public:
  BarOwner() : Window(this) { OpenHandle(); }
  std::vector<ControlId> commands;

 protected:
  // Keeps the commands in order of arrival, so the test can check their number as well as their
  // ids.
  bool OnCommand(const Command& command) override {
    commands.push_back(command.id);
    return true;
  }
};

TEST(GridToolBar, PostsItsButtonsCommandsAndClicksOnlyWhenToldTo) {
  constexpr ControlId kFirst{32860};
  constexpr ControlId kSecond{32861};
  constexpr IconId kMark{20935};
  // The owner is declared before the bar, so the bar is destroyed first and leaves its parent. In
  // the other order the owner would delete a child that lives on the stack.
  BarOwner owner;
  CGridToolBar bar;
  bar.setParent(&owner);
  bar.Attach(owner, ControlId{0xFFFF});
  bar.AddButton(kFirst, IconId{20935}, TextId{3603});
  bar.AddButton(kSecond, IconId{20935}, TextId{3603});

  // Overlay slots run from 0 to 9, so 9 is the last one accepted and 10 is refused.
  EXPECT_TRUE(bar.SetButtonOverlay(kFirst, 9, kMark));
  EXPECT_EQ(bar.Item<CGridToolButton>(kFirst).GetOverlay(9), kMark);
  EXPECT_FALSE(bar.SetButtonOverlay(kFirst, 10, kMark)) << "ten slots";
  EXPECT_FALSE(bar.SetButtonOverlay(ControlId{1}, 0, kMark)) << "no such button";
  EXPECT_FALSE(bar.SetButtonIcon(ControlId{1}, kMark, TextId{3603}));

  // The buttons exist already, so the sound setting must reach them too. A new recorder in each
  // round starts the count at zero.
  for (const bool clicks : {false, true}) {
    bar.SetClickSound(clicks);
    const test::SoundRecorder heard;
    bar.Item<CGridToolButton>(kSecond).click();
    // The command is posted, not called directly, and reaches the owner when the events are run.
    test::Surveyor::Settle();
    EXPECT_EQ(heard.Count(FeedbackSound::KeyClick), clicks ? 1 : 0);
  }
  // One command from each round: turning the sound off does not hold back the command.
  EXPECT_EQ(owner.commands, (std::vector{kSecond, kSecond}));

  // A second removal finds no button and returns false, while the other button can still be
  // changed.
  EXPECT_TRUE(bar.RemoveButton(kSecond));
  EXPECT_FALSE(bar.RemoveButton(kSecond));
  EXPECT_TRUE(bar.SetButtonIcon(kFirst, kMark, TextId{3603}));
}

}  // namespace
}  // namespace corvane
