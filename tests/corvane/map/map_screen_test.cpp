/*
 * Works the map screen as a surveyor would, through taps, rows, buttons and menus, and checks what
 * the job then holds and what the screen shows. The first tests go through the whole running
 * program; the later ones run the map's command from a table of their own on a StationJob, with a
 * scripted instrument where shots are needed. A script is registered before the action that opens
 * its dialog, and closes that dialog itself. Survey mode, view state, settings and coordinate
 * order are global, so a test sets those it relies on before it opens the screen.
 */
#include "corvane/map/ui/map_screen.h"

#include <algorithm>
#include <vector>

#include <QPointer>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/remembered_map_mode.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/dialog_hooks.h"
#include "framework/ui/dialog_messages.h"
#include "instruments/instruments.h"
#include "map_fixture.h"
#include "platform/ui/menu.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/coded_screens.h"
#include "support/program/running_program.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

constexpr DialogId kMapScreen{146};
constexpr DialogId kPointDetails{1857};
constexpr TextId kAboutMapScreen{6970};
constexpr ControlId kMapCommand{101};
// A path leads from an outer control to one inside it; both fields lie in the same row control.
const test::ControlPath kSurveyName{ControlId{3816}, ControlId{446}};
const test::ControlPath kSurveyCode{ControlId{3816}, ControlId{456}};

TEST(MapScreen, OpensFromTheProgramAndShowsATappedPoint) {
  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  program.Press(Qt::Key_Escape);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    auto& map = program.Find(ControlId{536})->Widget();
    auto* control = dynamic_cast<CMapCtrl*>(&map);
    ASSERT_NE(control, nullptr);
    // The pixel to tap is worked out from the view, so the map has to finish drawing first.
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return control->IsUpToDate(); }));
    const CPointRecord* first = GetJobDocument()->GetPointAfter({});
    ASSERT_NE(first, nullptr);
    program.Picture("map_screen");
    // A tap right on a single point goes straight to its details, with no list of candidates in
    // between.
    program.Expect(kPointDetails, [&] { program.Cancel(); });
    QTest::mouseClick(control, Qt::LeftButton, {},
                      control->GetView().WorldToDevice(first->GetEasting(), first->GetNorthing()));
    program.Cancel();
  });
  program.RunCommand(kMapCommand);
}

TEST(MapScreen, ATapBetweenTwoPointsOffersBothByName) {
  test::RunningProgram program;
  program.StartWithNewJob("Kerb");
  // The points lie 0.5 apart and the tap at 1000.25 is 0.25 from each. In a view 20 wide, a map of
  // 400 pixels would put each point 5 pixels from the tap, near enough for both to be meant.
  for (const auto& [name, east] : {std::pair{"101", 1000.0}, {"102", 1000.5}}) {
    CNewKeyinPoint point(*GetJobDocument(), name, "KERB", {east, 2000, 50});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  program.Press(Qt::Key_Escape);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    auto* control = dynamic_cast<CMapCtrl*>(&program.Find(ControlId{536})->Widget());
    ASSERT_NE(control, nullptr);
    // The window is given as west, north, east, south. The zoom comes before the tap because
    // WorldToDevice answers for the view as it is at that moment.
    control->ZoomToExtents({990, 2010, 1010, 1990});
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return control->IsUpToDate(); }));
    program.Expect(DialogId{21881}, [&] {
      const QStringList rows = program.Entries(ControlId{1187});
      ASSERT_EQ(rows.size(), 2) << rows.join("|").toStdString();
      EXPECT_TRUE(rows[0].contains("101") && rows[1].contains("102")) << rows.join("|").toStdString();
      EXPECT_THAT(program.CutTexts(), testing::IsEmpty());
      program.Picture("map_candidates");
      // Rows count from 0, so this picks 102. The details open on Ok, which is why they are
      // expected before it.
      program.Choose(ControlId{1187}, 1);
      program.Expect(kPointDetails, [&] { program.Cancel(); });
      program.Ok();
    });
    QTest::mouseClick(control, Qt::LeftButton, {}, control->GetView().WorldToDevice(1000.25, 2000));
    program.Cancel();
  });
  program.RunCommand(kMapCommand);
}

// The map remembers its view from one opening to the next, but not into another job, where it would show an empty
// patch of the last job's ground.
TEST(MapScreen, AnotherJobOpensItsMapOnItsOwnPoints) {
  constexpr DialogId kWelcome{162};
  constexpr ControlId kNewJob{558};
  constexpr DialogId kJobNamePage{1906};
  constexpr ControlId kJobName{559};
  constexpr ControlId kCreateNow{709};
  // A patch 10 by 10 that the second job's first point must lie outside. Its middle, (5, 5),
  // serves below as the mark of whether this view was kept.
  const WorldWindow farAway{0, 10, 10, 0};
  // The map is looked up again in each opening, since a reference from an earlier one would not
  // outlive its screen.
  const auto mapOf = [&](const test::Surveyor& surveyor) -> CMapCtrl& {
    return dynamic_cast<CMapCtrl&>(surveyor.Find(ControlId{536})->Widget());
  };

  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  program.Press(Qt::Key_Escape);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    mapOf(program).ZoomToExtents(farAway);
    // Leaving the screen by Cancel must still keep the view.
    program.Cancel();
  });
  program.RunCommand(kMapCommand);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    EXPECT_TRUE(mapOf(program).GetViewExtents().Contains(5, 5)) << "the same job keeps its view";
    program.Cancel();
  });
  program.RunCommand(kMapCommand);

  // The second job is made in the same running program, so the view left by the first is still
  // remembered when its map opens.
  program.Expect(kWelcome, [&] { program.Click(kNewJob); });
  program.Expect(kJobNamePage, [&] {
    program.Type(kJobName, "South Field");
    program.Click(kCreateNow);
  });
  program.RunCommand(commands::kOpenJob);
  ASSERT_EQ(program.Title(), "South Field - Corvane");
  const CPointRecord* first = GetJobDocument()->GetPointAfter({});
  ASSERT_NE(first, nullptr);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    const WorldWindow& view = mapOf(program).GetViewExtents();
    EXPECT_TRUE(view.Contains(first->GetEasting(), first->GetNorthing()))
        << "view " << view.west << ".." << view.east << ", " << view.south << ".." << view.north;
    // A view wide enough to take in both places would pass the check above, so the old patch must
    // also be out of sight.
    EXPECT_FALSE(view.Contains(5, 5));
    program.Cancel();
  });
  program.RunCommand(kMapCommand);
}

// A touch screen has no right button: a press held on a point opens the map's menu, and is no tap.
TEST(MapScreen, APressHeldOnAPointOpensTheMenu) {
  test::RunningProgram program;
  program.StartWithNewJob("Kerb");
  program.Press(Qt::Key_Escape);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    auto* control = dynamic_cast<CMapCtrl*>(&program.Find(ControlId{536})->Widget());
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return control->IsUpToDate(); }));
    const CPointRecord* first = GetJobDocument()->GetPointAfter({});
    ASSERT_NE(first, nullptr);
    int menus = 0;
    // The driver takes the place of the menu on the screen: it counts each menu and chooses
    // nothing. It refers to the local count, so it has to be removed before this script returns.
    platform::SetMenuDriver([&](platform::Menu&) -> std::optional<platform::ControlId> {
      ++menus;
      return std::nullopt;
    });
    const QPoint at = control->GetView().WorldToDevice(first->GetEasting(), first->GetNorthing());
    QTest::mousePress(control, Qt::LeftButton, {}, at);
    // The button stays down while this waits, which lets the hold run its time. EXPECT rather than
    // ASSERT, so that the button is released and the driver removed even if no menu comes.
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return menus > 0; }, std::chrono::seconds(3)));
    QTest::mouseRelease(control, Qt::LeftButton, {}, at);
    // Gives a second menu the time to open before the count is checked.
    test::Surveyor::Settle();
    platform::SetMenuDriver({});
    EXPECT_EQ(menus, 1);
    program.Cancel();
  });
  program.RunCommand(kMapCommand);
}

/// Coordinates are shown north first, as at a program's first start; the test kit starts each test with the
/// settings and the globals of one.
class FreshSettings : public testing::Test {
 protected:
  FreshSettings() { SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast); }
};

/// Opens the map screen from its command, under the script, which must close it.
void OnTheMapScreen(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  CommandTable commands;
  RegisterMapCommands(commands);
  surveyor.ExpectMessage(kAboutMapScreen);
  surveyor.Expect(kMapScreen, script);
  EXPECT_TRUE(commands.Run(kMapCommand));
}

// Front is the topmost window, so this must be called while no dialog lies over the map screen;
// the cast throws if another window is in front.
CViewMap& MapScreen(const test::Surveyor& surveyor) {
  return dynamic_cast<CViewMap&>(surveyor.Front());
}

/// A total station set up on point 1, at (1000, 1000, 10) and oriented on grid north.
class MapScreenSurvey : public FreshSettings {
 protected:
  MapScreenSurvey() {
    // Point 1 has to be in the job before it can be occupied by name.
    job.AddPoint("1", {1000, 1000, 10});
    job.GetCurrentSetup().Initialise();
    job.Occupy("1");
  }

  // Declared before the job, so that the instrument is there when the job is built and is
  // destroyed after it.
  test::ScriptedInstrument instrument;
  StationJob job;
};

TEST_F(MapScreenSurvey, MeasuresAndStoresThePointNamedInItsSurveyRow) {
  // The screen opens outside the survey mode, so that the test sees the survey row come up when
  // the mode is ticked.
  RememberedMapSurveyMode() = false;
  // The angles are in radians: circle 0 with a zenith of a quarter turn is a level sight to grid
  // north. From (1000, 1000), a distance of 20 puts the point near east 1000, north 1020.
  instrument.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 20});
  // With both prompts off, the measure button stores the point with no dialog in between.
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    CViewMap& screen = MapScreen(surveyor);
    EXPECT_FALSE(surveyor.IsVisible(kSurveyName));
    surveyor.ExpectMessage(TextId{6971});
    surveyor.Check(ControlId{3819});
    surveyor.Type(kSurveyName, "10");
    surveyor.Type(kSurveyCode, "fence");
    surveyor.Click(ControlId{606});
    EXPECT_EQ(surveyor.Text(kSurveyName), "11") << "the name moves on";
    const CPointRecord* first = job.GetPointDatabase().FindPointByName("10");
    ASSERT_NE(first, nullptr);
    // The expected lines are built with the program's own formatters, so they follow whatever
    // units and decimals are set. North comes first because the fixture chose that order.
    EXPECT_EQ(screen.GetMap().GetMessageLines(), QStringList({"Stored: 10",
                                                              "N:" + FormatCoordinate(first->GetNorthing()) +
                                                                  ",E:" + FormatCoordinate(first->GetEasting()),
                                                              "Z:" + FormatElevation(first->GetElevation())}));
    // Changed while the screen is open, to show that the order is read for each message and not
    // just when the screen opens.
    SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
    instrument.QueueShot({.m_circle = 1.5707963267948966, .m_zenith = 1.5707963267948966, .m_distance = 30});
    // No name is typed here: the shot takes 11, to which the row has moved on. A circle of a
    // quarter turn sights grid east, so the point lies near east 1030, north 1000.
    surveyor.Click({ControlId{536}, ControlId{33260}});
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("11") != nullptr; }))
        << "the map's own measure button";
    const CPointRecord* second = job.GetPointDatabase().FindPointByName("11");
    EXPECT_TRUE(screen.GetMap().GetMessageLines().contains("E:" + FormatCoordinate(second->GetEasting()) +
                                                           ",N:" + FormatCoordinate(second->GetNorthing())))
        << "in the surveyor's order: " << screen.GetMap().GetMessageLines().join(" | ").toStdString();
    surveyor.Picture("map_screen_survey");
    surveyor.Expect(DialogId{1858}, [&] {
      EXPECT_EQ(surveyor.Title(), "Change Target");
      surveyor.Type(ControlId{2953}, "1.7");
      surveyor.Ok();
    });
    surveyor.Click({ControlId{536}, ControlId{33263}});
    EXPECT_DOUBLE_EQ(job.GetCurrentSetup().GetCurrentTarget()->m_dHeight, 1.7) << "the map's target button";
    surveyor.CloseWindow();
  });
  const CPointRecord* stored = job.GetPointDatabase().FindPointByName("10");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetDescription(), "fence");
  // Measured from the station at (1000, 1000), the level shot of 20 must come out at that distance
  // on the grid, within 0.05.
  EXPECT_NEAR(stored->GetGridLocation().HorizontalDistanceTo({1000, 1000}), 20, 0.05);
}

TEST_F(MapScreenSurvey, InTheConventionalOnlyModeTheScreenMeasuresToo) {
  RememberedMapSurveyMode() = false;
  // Set before the screen opens. In this mode the map's strip has no measure button, so the shot
  // below is taken with the screen's own button.
  GetSettings().m_general.operatingMode = OperatingMode::ConventionalOnly;
  instrument.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 20});
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    constexpr ControlId kMapOptions{33105};
    // Looked for before the survey mode is ticked, to show that the options tool goes away with
    // the mode and was not missing from the start.
    EXPECT_NE(surveyor.Find({ControlId{536}, kMapOptions}), nullptr);
    surveyor.ExpectMessage(TextId{6971});
    surveyor.Check(ControlId{3819});
    EXPECT_EQ(surveyor.Find({ControlId{536}, kMapOptions}), nullptr) << "the map's tools end at the select tool";
    EXPECT_EQ(surveyor.Find({ControlId{536}, ControlId{33260}}), nullptr) << "and have no survey buttons";
    surveyor.Type(kSurveyName, "10");
    surveyor.Click(ControlId{606});
    surveyor.CloseWindow();
  });
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  EXPECT_NE(job.GetPointDatabase().FindPointByName("10"), nullptr);
}

/// Whether the instrument is in a tracking mode, in which the map keeps it while it tracks.
bool FastMeasuring() {
  // An instrument that reports no mode counts as not tracking.
  const std::optional<instruments::CEdmMode> mode = instruments::iGetEdmMode(instruments::iGetInstrument());
  return mode && mode->m_fast;
}

TEST_F(MapScreenSurvey, ADialogOverTheScreenPausesTheTrackingAndLeavesAFreeNameInTheRow) {
  // Both abilities are set before the screen opens, which then starts tracking by itself, as the
  // check after the typed name shows.
  instrument.SetCaps(instruments::InstCaps::Tracks);
  instrument.SetCaps(instruments::InstCaps::AutoLock);
  RememberedMapSurveyMode() = true;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    CViewMap& screen = MapScreen(surveyor);
    surveyor.Type(kSurveyName, "10");
    ASSERT_TRUE(screen.GetMap().IsTracking());
    surveyor.Expect(DialogId{158}, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{489}), QStringList({"Surveying", "General"}));
      // The script runs while the settings lie over the screen, so this sees the pause itself; the
      // check after the click sees the tracking resumed.
      EXPECT_FALSE(screen.GetMap().IsTracking());
      surveyor.Cancel();
    });
    surveyor.Click(kIdSettings);
    EXPECT_TRUE(screen.GetMap().IsTracking()) << "after the settings";
    // With this off, the measure button takes the tracked position in place of a shot. None has
    // come in, so a message appears and 10 stays free.
    GetSettings().m_surveying.activeMapEnterButtonTopoShot = false;
    surveyor.Type(kSurveyName, "10");
    surveyor.ExpectMessage(TextId{6973});
    surveyor.Click(ControlId{606});
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("10"), nullptr)
        << "the measure button stores where the instrument points, and it has sent no position yet";
    GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
    // From here the test plays the part of a dialog: it asks leave to cover the screen, stores a
    // point, then reports the screen uncovered. Asking is already enough to stop the tracking.
    EXPECT_TRUE(platform::SendMessage(screen.GetHandle(), kMsgMayCover)) << "the dialog may open";
    EXPECT_FALSE(screen.GetMap().IsTracking());
    // Takes the very name that waits in the row. Without moving on, the row would offer a name
    // already in use.
    job.AddPoint("10", {1010, 1000, 10});
    platform::SendMessage(screen.GetHandle(), kMsgUncovered);
    EXPECT_TRUE(screen.GetMap().IsTracking());
    EXPECT_EQ(surveyor.Text(kSurveyName), "11") << "the dialog stored a point under the row's name";
    EXPECT_TRUE(FastMeasuring()) << "while it tracks";
    surveyor.CloseWindow();
  });
  // Closing the screen must also take the instrument out of its fast mode, not just end the map's
  // tracking.
  EXPECT_FALSE(FastMeasuring()) << "the closed screen stopped tracking";
}

TEST(MapScreen, TheLaserPointsOnlyAtAPointToBeMeasured) {
  struct Laser : DialogHooks {
    bool HasLaserPointer() override { return true; }
    bool IsLaserPointerOn() override { return on; }
    void SetLaserPointer(bool wanted) override { on = wanted; }
    // Keeps the laser's state from click to click, since the hooks both set it and report it.
    bool on = false;
  } laser;
  // The hooks are a local object, so they are taken out again before the test returns.
  SetDialogHooks(&laser);
  StationJob job;
  RememberedMapSurveyMode() = true;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    surveyor.Click(kIdLaserPointer);
    EXPECT_TRUE(laser.on);
    // Leaving the survey mode does not stop the next click from switching the laser off; only
    // switching it on is refused, as the third click shows.
    surveyor.Check(ControlId{3819}, false);
    surveyor.Click(kIdLaserPointer);
    EXPECT_FALSE(laser.on) << "off again at any time";
    surveyor.Click(kIdLaserPointer);
    EXPECT_FALSE(laser.on) << "outside the survey mode";
    surveyor.CloseWindow();
  });
  SetDialogHooks(nullptr);
}

TEST_F(MapScreenSurvey, ALineCodeInTheSurveyRowStoresItsAttributesWithThePoint) {
  // The library has to be loaded before the code is typed, so that FENCE is known as a line code.
  ASSERT_TRUE(LoadFenceLibrary(job));
  /// The point prompt, which a line code brings up, is confirmed as it stands.
  struct PromptedScreens : JobScreens {
    bool AskForShotDetails(CNewTrssPoint&, TextId) override { return true; }
  };
  CodedScreens<PromptedScreens> coded;
  // The job keeps a pointer to the local screens, while the job itself belongs to the fixture and
  // outlives them; the pointer is therefore cleared after the map screen closes.
  job.SetScreens(&coded);
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  // Has the row's text read as feature codes instead of a plain description.
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  instrument.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 20});
  RememberedMapSurveyMode() = true;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    surveyor.Type(kSurveyName, "10");
    surveyor.Type(kSurveyCode, "FENCE st");
    surveyor.Click(ControlId{606});
    EXPECT_EQ(surveyor.Text(kSurveyCode), "FENCE st") << "the row keeps the code for the next point";
    surveyor.CloseWindow();
  });
  job.SetScreens(nullptr);

  // A single entry shows that the attributes were asked for once.
  EXPECT_THAT(coded.edited, testing::ElementsAre("FENCE FENCE"));
  CKdlAttributeBuffer stored;
  // The result of 1 is the one feature found under that point and code; its buffer must equal what
  // the scripted screens answered.
  EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes("10", "FENCE", stored), 1);
  EXPECT_EQ(stored, coded.answer);
}

/// A job with point 1, and a point added from the map screen's menu, beside it, with the editor confirmed as it opens.
class MapMenuPoint : public FreshSettings {
 protected:
  MapMenuPoint() {
    job.AddPoint("1", {1000, 1000, 10});
    RememberedMapSurveyMode() = true;
  }

  /// The point added with the text typed in the survey row.
  const CPointRecord* AddWithSurveyRow(const QString& text) {
    test::Surveyor surveyor;
    OnTheMapScreen(surveyor, [&] {
      CViewMap& screen = MapScreen(surveyor);
      surveyor.Type(kSurveyCode, text);
      // The editor opens from within ShowContextMenu, so it is expected before that call.
      surveyor.Expect(kPointDetails, [&] { surveyor.Ok(); });
      // Answers the menu for as long as it lives, so it has to stay in scope until the menu has
      // been shown.
      const test_map::MenuChooser addPoint(11);
      CMapCtrl& map = screen.GetMap();
      // The offset of 40 pixels each way keeps the menu off point 1, which may lie in the middle
      // of the view.
      map.ShowContextMenu(map.rect().center() + QPoint(40, 40));
      // Read now, because the row goes when the screen closes.
      rowText = surveyor.Text(kSurveyCode);
      surveyor.CloseWindow();
    });
    const CPointRecord* added = job.GetPointDatabase().FindPointByName(GetJobDocument()->GetLastAddedPointName());
    // If nothing was added, the name added last may still be that of the fixture's own point,
    // which must not pass for a new one.
    return added && added->GetName() != "1" ? added : nullptr;
  }

  StationJob job;
  /// The text of the survey row once the point is added.
  QString rowText;
};

TEST_F(MapMenuPoint, TakesTheDescriptionOfTheSurveyRow) {
  const CPointRecord* added = AddWithSurveyRow("kerb");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetDescription(), "kerb");
}

TEST_F(MapMenuPoint, TakesTheFeatureCodesOfTheSurveyRowWithTheirAttributes) {
  ASSERT_TRUE(LoadFenceLibrary(job));
  CodedScreens coded;
  job.SetScreens(&coded);
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  const CPointRecord* added = AddWithSurveyRow("FENCE");
  // Cleared ahead of the ASSERT below, whose early return would otherwise leave the job pointing
  // at screens that are gone.
  job.SetScreens(nullptr);

  ASSERT_NE(added, nullptr);
  EXPECT_EQ(coded.edited.size(), 1) << "the values are asked for once, before the editor opens";
  CKdlAttributeBuffer stored;
  EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes(added->GetName(), "FENCE", stored), 1);
  EXPECT_EQ(stored, coded.answer);
}

TEST_F(MapMenuPoint, LeavesTheSurveyRowWithItsCodeForTheNextPoint) {
  ASSERT_TRUE(LoadFenceLibrary(job));
  CodedScreens coded;
  job.SetScreens(&coded);
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  // The "st" starts a line with this point. If it stayed in the row, the next point would start
  // another line and not continue this one.
  ASSERT_NE(AddWithSurveyRow("FENCE st"), nullptr);
  job.SetScreens(nullptr);

  EXPECT_EQ(rowText, "FENCE") << "the next point goes on with the line that this one started";
}

/// Points 1 to 10 measured from point 1, then the control C1 to C4 keyed in, and the job opened again: C4 is the last
/// point by name, and C5 the name that the job counts on from.
class MapScreenNames : public MapScreenSurvey {
 protected:
  MapScreenNames() {
    for (int point = 2; point <= 10; ++point) job.Shoot(QString::number(point), {1000.0 + point, 1010, 10});
    // Keyed in after the shots, so that the control is the latest to be added while 10 remains the
    // latest to be measured.
    for (int point = 1; point <= 4; ++point) job.AddPoint(QString("C%1").arg(point), {1100, 1000.0 + point, 12});
    job.Reopen();
    // The station is occupied again after the job is reopened, for the shot that a test takes from
    // it.
    job.Occupy("1");
    RememberedMapSurveyMode() = true;
    GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  }

  /// The name that the target button's prompt holds for the next point.
  [[nodiscard]] QString TargetPromptsName() {
    // Filled in by the script, which runs during the click below; it stays empty if the prompt
    // never opens.
    QString name;
    surveyor.Expect(DialogId{1858}, [&] {
      name = surveyor.Text({ControlId{538}, kRowEdit});
      // Cancelled, so that asking for the name changes neither the target nor the name and can be
      // repeated between shots.
      surveyor.Cancel();
    });
    surveyor.Click({ControlId{536}, ControlId{33263}});
    return name;
  }

  /// The name that the menu's "add a point here" proposes, under which the point is stored as proposed.
  [[nodiscard]] QString AddPointHere() {
    QString name;
    surveyor.Expect(kPointDetails, [&] {
      name = surveyor.Text(ControlId{559});
      // Unlike the target prompt, this does store the point, so each call uses up a name.
      surveyor.Ok();
    });
    const test_map::MenuChooser addPoint(11);
    CMapCtrl& map = MapScreen(surveyor).GetMap();
    map.ShowContextMenu(map.rect().center() + QPoint(40, 40));
    return name;
  }

  test::Surveyor surveyor;
};

// The map names its next point after the point stored last, where it went on from the control keyed in last (C5).
TEST_F(MapScreenNames, ProposeTheNextFreeNameAfterThePointLastStoredNotAfterTheControl) {
  OnTheMapScreen(surveyor, [&] {
    // Going on from C4 would give C5; going on from the last shot, 10, gives 11.
    EXPECT_EQ(surveyor.Text(kSurveyName), "11") << "the job opened again goes on from 1";
    EXPECT_EQ(TargetPromptsName(), "11");
    // A jump past free names: after 20 comes 21, although 11 to 19 are unused.
    surveyor.Type(kSurveyName, "20");
    instrument.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 20});
    surveyor.Click(ControlId{606});
    EXPECT_EQ(surveyor.Text(kSurveyName), "21");
    EXPECT_EQ(TargetPromptsName(), "21");
    EXPECT_EQ(AddPointHere(), "21");
    EXPECT_EQ(surveyor.Text(kSurveyName), "22") << "the point added took the row's name";
    surveyor.CloseWindow();
  });
  // A new screen has no row to carry over, so 22 must come from what the job and the program
  // remember.
  OnTheMapScreen(surveyor, [&] {
    EXPECT_EQ(surveyor.Text(kSurveyName), "22") << "opened again, after the point measured last and the one added";
    surveyor.CloseWindow();
  });
  job.Reopen();
  // After another reopening, the list shows that 20 and 21 were the only points stored and that
  // asking for names left nothing behind.
  EXPECT_EQ(job.PointNames(), "1 2 3 4 5 6 7 8 9 10 20 21 C1 C2 C3 C4");
}

/// The topmost row of the map that the status lines cover, or the map's bottom when it shows none.
int TopOfStatusLines(CMapCtrl& map) {
  // Compared exactly with the picture, so it must be the very colour that the status lines are
  // drawn on.
  constexpr QRgb kStatusGround = qRgb(192, 192, 192);
  // Rows of the picture are taken as rows of the widget, which holds at a device pixel ratio of 1.
  const QImage drawn = map.grab().toImage();
  const QRect area = map.GetMapRect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // One column, 5 pixels in from the left, stands for the whole width of the lines.
    if (drawn.pixel(area.left() + 5, y) == kStatusGround) return y;
  }
  return area.bottom();
}

// The outermost points sit where the labels and the status lines would hide them at the map's edge.
TEST_F(MapScreenSurvey, ZoomToExtentsShowsEveryPointWithItsLabelClearOfTheEdgesAndTheStatusLines) {
  RememberedMapSurveyMode() = true;
  // Each point strains one side: BM1 lies farthest west, CTRL2 farthest east and north with a long
  // name running on to the right, and point 3 farthest south, next to the status lines.
  job.AddPoint("BM1", {900, 950, 10});
  job.AddPoint("CTRL2", {1100, 1080, 10});
  job.AddPoint("3", {1050, 900, 10});
  instrument.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 20});
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    CMapCtrl& map = MapScreen(surveyor).GetMap();
    surveyor.Type(kSurveyName, "10");
    surveyor.Click(ControlId{606});
    ASSERT_EQ(map.GetMessageLines().size(), 3) << "the stored point's status";
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      // The zoom is asked for anew at each size, since the room for labels and status lines
      // differs.
      surveyor.Click({ControlId{536}, ControlId{32796}});
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.IsUpToDate(); }));
      surveyor.Picture(QString("map_extents_%1").arg(size.width()));
      const QRect area = map.GetMapRect();
      const int statusTop = TopOfStatusLines(map);
      // With no status lines the helper returns the map's bottom, and the last check below would
      // then say nothing about them.
      ASSERT_LT(statusTop, area.bottom()) << "the status lines are drawn";
      const QFontMetrics label(map.font());
      for (const CPointRecord* point : job.GetPointDatabase().Points()) {
        const QPoint at = map.GetView().WorldToDevice(point->GetEasting(), point->GetNorthing());
        const QString name = point->GetName();
        EXPECT_GT(at.x(), area.left() + 8) << name.toStdString() << " at " << size.width();
        // A label is taken to start 8 pixels right of its point and to be centred on it in height.
        // A point at x 300 with a name 40 pixels wide thus needs the map's right edge beyond 348.
        EXPECT_LT(at.x() + 8 + label.horizontalAdvance(name), area.right()) << name.toStdString();
        EXPECT_GT(at.y() - label.height() / 2, area.top()) << name.toStdString();
        EXPECT_LT(at.y() + label.height() / 2, statusTop) << name.toStdString() << " at " << size.width();
      }
    }
    surveyor.CloseWindow();
  });
}

// Every tool of the strip stays in reach on a small screen: on the strip, within the map, or behind its "more" tool.
TEST_F(MapScreenSurvey, EveryToolOfTheStripIsInReachAtEverySize) {
  // The two modes put different tools on the strip, so each is tried at both sizes.
  for (const bool surveyMode : {true, false}) {
    RememberedMapSurveyMode() = surveyMode;
    test::Surveyor surveyor;
    OnTheMapScreen(surveyor, [&] {
      CMapCtrl& map = MapScreen(surveyor).GetMap();
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("map_tools_%1_%2").arg(surveyMode ? "survey" : "plain").arg(size.width()));
        const QWidget* strip = map.findChild<QWidget*>("mapTools");
        ASSERT_NE(strip, nullptr);
        QStringList onStrip;
        QStringList offStrip;
        QAbstractButton* more = nullptr;
        for (QAbstractButton* tool : strip->findChildren<QAbstractButton*>()) {
          if (tool->toolTip() == "More tools") {
            // isHidden tells whether the tool itself was hidden, whatever the state of the windows
            // around it.
            more = tool;
          } else if (tool->isHidden()) {
            offStrip.append(tool->toolTip());
          } else {
            // A tool's geometry is relative to the strip, so it is shifted by the strip's position
            // to compare it with the map.
            EXPECT_TRUE(map.rect().contains(tool->geometry().translated(strip->pos())))
                << tool->toolTip().toStdString() << " at " << size.width();
            onStrip.append(tool->toolTip());
          }
        }
        EXPECT_GE(onStrip.size(), 5) << size.width();
        if (offStrip.isEmpty()) {
          // With every tool on the strip, the extra one may be missing altogether or just hidden.
          EXPECT_TRUE(!more || more->isHidden()) << "no tool is left over at " << size.width();
          continue;
        }
        ASSERT_TRUE(more && !more->isHidden()) << offStrip.join(", ").toStdString();
        EXPECT_TRUE(map.rect().contains(more->geometry().translated(strip->pos())));
        QStringList offered;
        // Notes the entries and chooses none, so the strip stays as it was.
        platform::SetMenuDriver([&](platform::Menu& menu) -> std::optional<platform::ControlId> {
          for (const QAction* item : menu.Items()) offered.append(item->text());
          return std::nullopt;
        });
        more->click();
        test::Surveyor::Settle();
        platform::SetMenuDriver({});
        // The menu must name exactly the hidden tools, in the order in which the strip holds them.
        EXPECT_EQ(offered, offStrip) << size.width();
      }
      surveyor.CloseWindow();
    });
  }
}

// Each tool of the strip clicks when it is tapped, as every other button does.
TEST_F(MapScreenSurvey, EachToolOfTheStripClicksWhenTapped) {
  RememberedMapSurveyMode() = false;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&] {
    CMapCtrl& map = MapScreen(surveyor).GetMap();
    const double widthBefore = map.GetViewExtents().Width();
    // Made after the screen is open, so that sounds from opening it are not counted.
    const test::SoundRecorder sounds;
    surveyor.Click({ControlId{536}, map_tools::kZoomIn});
    EXPECT_LT(map.GetViewExtents().Width(), widthBefore) << "the tap zoomed in";
    EXPECT_EQ(sounds.Count(FeedbackSound::KeyClick), 1);

    // This list is a copy taken before the tap, so its size can be compared with the strip's tools
    // afterwards.
    const QList<QAbstractButton*> tools = map.findChild<QWidget*>("mapTools")->findChildren<QAbstractButton*>();
    const auto snapping = std::ranges::find(tools, QString("Snap to lines"), &QAbstractButton::toolTip);
    EXPECT_NE(snapping, tools.end());
    // Tested again instead of asserted, so that the script still reaches the call that closes the
    // screen.
    if (snapping != tools.end()) {
      (*snapping)->click();
      test::Surveyor::Settle();
      EXPECT_GT(map.findChild<QWidget*>("mapTools")->findChildren<QAbstractButton*>().size(), tools.size())
          << "the tap showed the snap types";
      // The recorder counts from its start: one click for the zoom and one for this tool.
      EXPECT_EQ(sounds.Count(FeedbackSound::KeyClick), 2);
    }
    surveyor.CloseWindow();
  });
}

// The strip's tools, the one that offers those left over among them, go with the map when its screen closes.
TEST_F(MapScreenSurvey, TheToolsGoWithTheMapScreen) {
  RememberedMapSurveyMode() = false;
  GetMapViewState().snapping = true;  // as a map before left it
  test::Surveyor surveyor;
  std::vector<QPointer<QAbstractButton>> tools;
  OnTheMapScreen(surveyor, [&] {
    // Small enough that the strip cannot hold all its tools and needs the one for those left over.
    surveyor.Resize({480, 560});
    const QWidget& strip = *MapScreen(surveyor).GetMap().findChild<QWidget*>("mapTools");
    const QList<QAbstractButton*> before = strip.findChildren<QAbstractButton*>();
    const auto snapping = std::ranges::find(before, QString("Snap to lines"), &QAbstractButton::toolTip);
    ASSERT_NE(snapping, before.end());
    // Its snap types leave the strip after the strip has been laid out once without room for them.
    (*snapping)->click();
    test::Surveyor::Settle();
    // The strip is searched again because the click has changed its tools. A QPointer turns null
    // when its object is destroyed, which is what the end of the test looks for.
    for (QAbstractButton* tool : strip.findChildren<QAbstractButton*>()) tools.emplace_back(tool);
    EXPECT_TRUE(std::ranges::any_of(tools, [](const auto& tool) { return tool->toolTip() == "More tools"; }));
    surveyor.CloseWindow();
  });
  // Lets deletions that were put off until the event loop runs take place.
  test::Surveyor::Settle();
  // An empty list, as after a script that stopped early, would let the loop below pass without
  // checking anything.
  ASSERT_FALSE(tools.empty());
  // The message reads the tool's text only when the check fails, and then the pointer is not null.
  for (const QPointer<QAbstractButton>& tool : tools) EXPECT_TRUE(tool.isNull()) << tool->toolTip().toStdString();
}

}  // namespace
}  // namespace corvane
