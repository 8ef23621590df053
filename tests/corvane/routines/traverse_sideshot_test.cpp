/*
 * Runs the traverse and sideshot routine by its command, against a scripted instrument, and then
 * checks the job for what was stored. Inside the dialog's script a test aims the instrument,
 * registers the answers to the windows to come and clicks the store button; that order matters,
 * because the click measures and opens those windows itself. The fixture's tests share its job,
 * instrument and surveyor, while the robotic tests build their own, with the job's point 1
 * occupied before the routine opens. Settings changed by a test are program-wide and are put back
 * after the run.
 */
#include "corvane/routines/ui/traverse_sideshot.h"

#include <QRegularExpression>
#include <QScrollArea>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/traverse.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "corvane/routines/ui/traverse_now.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/settings_screen.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/ui/controls/list_ctrl.h"
#include "instruments/instrument.h"
#include "routine_fixture.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/coded_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kTraverseSideshotCommand{32769};
constexpr DialogId kPointPrompt{1858};
constexpr DialogId kMeasuredPointExists{2150};
constexpr ControlId kOverwrite{574};
constexpr DialogId kManualShot{1859};
constexpr ControlId kManualHorizontal{564};
constexpr ControlId kManualZenith{344};
constexpr ControlId kManualDistance{354};
constexpr DialogId kRoutineScreen{1898};
constexpr DialogId kTraverseNow{21090};
constexpr DialogId kBacksightPage{21021};
// The path leads to the button inside the action picker. The picker's menu button is reached
// through the same control, 4128, and holds the traverse entry.
const test::ControlPath kStore{ControlId{4128}, CCompoundActionPickerControl::kActionButton};
constexpr ControlId kTarget{2953};
/// The traverse entry of the action picker's menu.
constexpr ControlId kTraverse{57317};
constexpr ControlId kPoint{446};
// The prompt and the routine's page use the same number for their description rows; the two names
// tell which window a script means.
constexpr ControlId kPromptDescription{456};
constexpr ControlId kDescription{456};
constexpr ControlId kMeasureNext{3777};
constexpr ControlId kMoveToListed{3778};
constexpr ControlId kSummary{695};
constexpr ControlId kReport{1187};
constexpr ControlId kMap{578};
constexpr ControlId kSnappingTool{33098};

/// Whether the widget is shown whole inside every scrolling area around it, as the surveyor sees it without scrolling.
bool InSightWithoutScrolling(const QWidget& widget) {
  if (!widget.isVisible()) return false;
  for (const QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
    const auto* scroller = qobject_cast<const QScrollArea*>(outer);
    if (!scroller) continue;
    // The widget's top left corner is converted to the viewport's coordinates. For example, a
    // button 40 high at y 280 in a viewport 300 high ends at 319, so it is not contained and the
    // answer is false.
    const QRect place(widget.mapTo(scroller->viewport(), QPoint()), widget.size());
    if (!scroller->viewport()->rect().contains(place)) return false;
  }
  return true;
}

class TraverseSideshot : public RoutineFixture {
 protected:
  /// Each line of a result list, its label and its value.
  [[nodiscard]] QStringList Lines(ControlId list) const {
    // A control that is missing or of another kind gives an empty list, which then fails the
    // comparison in the test.
    const auto* results = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(list));
    QStringList lines;
    if (!results) return lines;
    // Label and value are joined with a space, as in "Point 3". Trimming removes the space that an
    // empty value would leave behind.
    for (int row = 0; row < results->GetItemCount(); ++row)
      lines << QStringList{results->GetItemText(row, 0), results->GetItemText(row, 1)}.join(' ').trimmed();
    return lines;
  }

  void AnswerPrompt(const QString& description) {
    // The description is captured by copy because the script runs after this function has
    // returned, when the reference it was passed by may no longer be valid.
    surveyor.Expect(kPointPrompt, [&, description] {
      surveyor.Type(kPromptDescription, description);
      surveyor.Ok();
    });
  }
};

TEST_F(TraverseSideshot, StoresSideshotsUnderTheNextFreeNames) {
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "3");
    // Coordinates are given as easting, northing and elevation; the report test below shows the
    // same point with easting 5,030 and northing 5,040.
    Sight({5030, 5040, 101});
    AnswerPrompt("Fence");
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kPoint), "4");

    Sight({4990, 4980, 99.5});
    AnswerPrompt("Tree");
    surveyor.Click(kStore);
    surveyor.Picture("traverse_sideshot");
    surveyor.Choose(ControlId{597}, "Map");
    const auto shown = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    // The condition depends on the time alone, so this lets the window go on working for 800 ms
    // before the map's picture is taken.
    test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() > shown; });
    surveyor.Picture("traverse_map");
    // The map offers its snapping tool, as every measuring routine's map does.
    EXPECT_NE(surveyor.Find({kMap, kSnappingTool}), nullptr);
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);

  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5030, 5040, 101}));
  EXPECT_EQ(job.Point("3").GetDescription(), "Fence");
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt({4990, 4980, 99.5}));
  EXPECT_EQ(job.Point("4").GetDescription(), "Tree");
}

TEST_F(TraverseSideshot, OpenedAgainItGoesOnFromTheLastPointStored) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "T1");
    Sight({5030, 5040, 101});
    AnswerPrompt("Trav nail");
    surveyor.Click(kStore);
    // The number at the end of the name is counted up, T1 to T2, and the letter stays. The second
    // opening must offer T2 too, and not fall back to 3.
    EXPECT_EQ(surveyor.Text(kPoint), "T2");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  // As every measuring routine's command does, where the traverse went back to the name the job opened with.
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "T2");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
}

TEST_F(TraverseSideshot, MeasureIsInSightOnASmallScreenWithoutScrolling) {
  surveyor.Expect(kSolutionDialog, [&] {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      EXPECT_TRUE(InSightWithoutScrolling(surveyor.Find(kStore)->Widget())) << size.width();
    }
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
}

TEST_F(TraverseSideshot, AStoredSideshotIsReportedWithItsCoordinatesAndReducedShot) {
  surveyor.Expect(kSolutionDialog, [&] {
    Sight({5030, 5040, 101});
    AnswerPrompt("Fence");
    surveyor.Click(kStore);
    // The page shows the shot and what the point became; the report gives its coordinates, then the reduced shot.
    EXPECT_THAT(Lines(kSummary),
                testing::IsSupersetOf({"Slope distance 50.016", "Elevation 101.000", "Point 3", "Description Fence"}));
    const QStringList report = Lines(kReport);
    EXPECT_THAT(report, testing::IsSupersetOf({"Point 3", "Northing: 5,040.000", "Easting: 5,030.000",
                                               "Elevation: 101.000", "Description Fence"}));
    // The expression has to match a whole line, so the optional part lets a label stand with or
    // without a value. The result is the line's index, or -1 if there is none.
    const auto reportLine = [&](const QString& label) {
      return report.indexOf(QRegularExpression(QRegularExpression::escape(label) + "( .*)?"));
    };
    // The check above has already found an elevation line, so its index is not -1 here. A missing
    // slope distance would give -1 and fail the comparison.
    EXPECT_LT(reportLine("Elevation:"), reportLine("Slope distance"));
    EXPECT_NE(reportLine("Vertical distance"), -1);
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
}

TEST_F(TraverseSideshot, TheTargetRowSetsTheHeightOfTheCurrentTarget) {
  surveyor.Expect(kSolutionDialog, [&] {
    // The height typed in the row belongs to the setup's current target and not just to one shot,
    // so it is read from the setup after the routine has closed.
    surveyor.Type(kTarget, "1.85");
    Sight({5030, 5040, 101});
    AnswerPrompt("Fence");
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  EXPECT_DOUBLE_EQ(job.GetCurrentSetup().GetCurrentTarget()->m_dHeight, 1.85);
}

TEST_F(TraverseSideshot, ANameTypedThatTheJobHasIsAskedAboutAndKept) {
  // With this capability the shot is keyed in through a dialog, which is why no sighting is
  // prepared here.
  instrument.SetCaps(InstCaps::KeyedIn);
  job.AddPoint("5", {5200, 5200, 100});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "5");
    // One click on the store button leads through three windows: the question about the name, the
    // keyed-in shot and the point prompt. Their scripts are registered beforehand.
    surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kOverwrite); });
    surveyor.Expect(kManualShot, [&] {
      // A zenith angle of 90 makes the sight level, so the slope distance of 50 is also the
      // horizontal distance that the check below starts from.
      surveyor.Type(kManualHorizontal, "30");
      surveyor.Type(kManualZenith, "90");
      surveyor.Type(kManualDistance, "50");
      surveyor.Ok();
    });
    AnswerPrompt("Fence");
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  // The keyed-in point is replaced by the shot: 50 m level from the station, with the prism constant.
  EXPECT_NEAR(job.Point("5").GetGridLocation().HorizontalDistanceTo(job.Point("1").GetGridLocation()),
              50 + StationJob::kPrismConstant, 1e-6);
  EXPECT_EQ(job.Point("5").GetDescription(), "Fence");
  // Overwriting keeps the typed name, so the next free one, 6, must not have been used.
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("6"), nullptr);
}

TEST_F(TraverseSideshot, ACancelledShotOrPromptStoresNothing) {
  surveyor.Expect(kSolutionDialog, [&] {
    // The prompt comes while the instrument measures, before its refusal.
    instrument.QueueFailure(InstError::MeasurementRefused);
    AnswerPrompt("Fence");
    surveyor.ExpectMessage("refused");
    surveyor.Click(kStore);
    Sight({5030, 5040, 101});
    // This second shot is sighted and measured without a refusal, so the cancelled prompt alone
    // has to keep it from being stored. The name 3 is still offered because neither attempt used
    // it.
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kPoint), "3");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

TEST_F(TraverseSideshot, TheTraverseStoresTheForesightAndMovesTheSetupOnToIt) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kTraverseNow, [&] {
      // The traverse window has its own point row under the same number as the routine's page. The
      // name typed here becomes that of the foresight.
      surveyor.Type(kPoint, "10");
      Sight({5100, 5000, 100.5});
      AnswerPrompt("Station");
      surveyor.Click(kMeasureNext);
    });
    // The setup on the new station is left to the surveyor, who gives it up here.
    surveyor.Expect(kBacksightPage, [&] { surveyor.Cancel(); });
    surveyor.ExpectMenu(kTraverse);
    surveyor.Click({ControlId{4128}, kRowMenuButton});
    // The foresight took the name 10, so the routine goes on with 11, although the setup on the
    // new station was given up.
    EXPECT_EQ(surveyor.Text(kPoint), "11");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);

  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt({5100, 5000, 100.5}));
  // Giving up the new setup does not undo the traverse: the station left behind is recorded, and
  // the foresight is among its measured points. The size is asserted before the first element is
  // used.
  ASSERT_EQ(job.CurrentTraverse().Stations().size(), 1u);
  // Addresses are compared, so the traverse must refer to the job's own record of the point and
  // not to a copy.
  EXPECT_EQ(job.CurrentTraverse().Stations()[0].m_occupiedPoint, &job.Point("1"));
  EXPECT_THAT(job.CurrentTraverse().Stations()[0].m_measuredPoints, testing::Contains(&job.Point("10")));
}

TEST_F(TraverseSideshot, TheNextStationCanBeOneMeasuredFromTheTraverse) {
  CTraverse& traverse = job.CurrentTraverse();
  const auto openTraverse = [&] {
    surveyor.ExpectMenu(kTraverse);
    surveyor.Click({ControlId{4128}, kRowMenuButton});
  };
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kTraverseNow, [&] {
      // The traverse has no measured points yet, so there is no station to move to and the button
      // must be disabled.
      EXPECT_FALSE(surveyor.IsEnabled(kMoveToListed));
      surveyor.Cancel();
    });
    openTraverse();
    // The points are added while the routine stays open. The next opening of the traverse window
    // has to list them, which shows that it reads the traverse afresh.
    traverse.AddMeasuredPoint(job.AddPoint("3", {5030, 5040, 101}));
    traverse.AddMeasuredPoint(job.AddPoint("4", {5060, 5040, 101}));
    surveyor.Expect(kTraverseNow, [&] {
      EXPECT_THAT(surveyor.Entries(ControlId{539}), testing::ElementsAre("3", "4"));
      EXPECT_TRUE(surveyor.IsEnabled(kMoveToListed));
      surveyor.Choose(ControlId{539}, 0);
      surveyor.Click(kMoveToListed);
    });
    // The setup moves on to the point chosen, with no foresight measured to it.
    surveyor.Expect(kBacksightPage, [&] {
      // Entry 0 of the list is point 3, and the wizard must open with that name as the occupied
      // point.
      EXPECT_EQ(dynamic_cast<CStationSetupWizard&>(surveyor.Front()).m_occupiedName, "3");
      surveyor.Cancel();
    });
    openTraverse();
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
}

TEST_F(TraverseSideshot, ADistanceMeterThatTracksStaysOnAfterAShot) {
  const test::FastClock clock;
  instrument.SetCaps(InstCaps::CanStopDistanceMeter);
  instrument.SetCaps(InstCaps::QuickDistanceMeterStop);
  for (const bool tracking : {false, true}) {
    // The mode is set before the routine opens: first a standard one, which lets the meter go off
    // after the shot, then one that tracks, which must keep it running.
    instrument.Change([&](test::ScriptedState& state) {
      state.m_edmMode = tracking ? CEdmMode{"Tracking", true} : CEdmMode{"Standard"};
    });
    surveyor.Expect(kSolutionDialog, [&] {
      Sight({5030, 5040, 101});
      AnswerPrompt("Fence");
      surveyor.Click(kStore);
      if (tracking) {
        // Many times the quick switch-off's period on this clock.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) test::Surveyor::Settle();
        EXPECT_TRUE(instrument.State().m_distanceMeterOn);
      } else {
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return !instrument.State().m_distanceMeterOn; }))
            << "a shot switches the distance meter off after it";
      }
      surveyor.Cancel();
    });
    RunRoutine(kTraverseSideshotCommand);
  }
  // The count runs over both passes. The standard pass accounts for the one stop and the tracking
  // pass must add none.
  EXPECT_EQ(instrument.Count("StopDistanceMeter"), 1);
}

TEST_F(TraverseSideshot, ALineCodeInTheDescriptionRowAsksForItsAttributesOnce) {
  ASSERT_TRUE(LoadFenceLibrary(job));
  CodedScreens<PromptScreens> coded;
  job.SetScreens(&coded);
  // The settings are kept as a whole and put back after the run, because four of the prompts are
  // switched off below. With those off, it is the line code that has to bring up the point prompt.
  const SurveyingSettings kept = GetSettings().m_surveying;
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  GetSettings().m_surveying.promptLayer = GetSettings().m_surveying.promptStillPicture = false;
  GetSettings().m_features.useKdlInsteadOfDesc = true;

  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "FENCE st");
    Sight({5030, 5040, 101});
    // A code that draws lines brings up the point prompt, though nothing else is prompted.
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kDescription), "FENCE")
        << "the row keeps the code for the next point, without the start of this one";
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  GetSettings().m_surveying = kept;

  EXPECT_THAT(coded.edited, testing::ElementsAre("FENCE FENCE"));
  CKdlAttributeBuffer stored;
  // The attributes are read back by point name and code, and have to equal what the scripted
  // screens answered.
  EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes("3", "FENCE", stored), 1);
  EXPECT_EQ(stored, coded.answer);
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5030, 5040, 101}));
}

TEST_F(TraverseSideshot, ACodeRowIsOfferedOnlyCodesAndADescriptionRowOnlyDescriptions) {
  ASSERT_TRUE(LoadFenceLibrary(job));
  CodedScreens<PromptScreens> coded;
  job.SetScreens(&coded);
  GetSettings().m_features.useKdlInsteadOfDesc = true;

  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "FENCE st");
    Sight({5030, 5040, 101});
    // The prompt's text goes to the point as its description, while the routine's row goes on with
    // the code. The two must not overwrite each other.
    AnswerPrompt("Drain cover");
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kDescription), "FENCE");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  EXPECT_EQ(job.Point("3").GetDescription(), "Drain cover");

  // Another screen, a stake among them, stores a point with a description of its own while the rows take codes.
  CNewTrssPoint staked = job.Aim("4", {5050, 5010, 100});
  staked.m_description = "Sideshot 15+00.000 right";
  // The point is stored directly and not through the routine, so the last description changes
  // while the dialog is closed.
  ASSERT_TRUE(JobPointStore(job).StorePoint(staked));

  // The button on the row switches between codes and descriptions. The clicks below go to the
  // description, back to the code and to the description again, and each side must have kept its
  // own text.
  const test::ControlPath mode{kDescription, kRowOptionButton};
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kDescription), "FENCE")
        << "the line goes on with its code, neither the prompted nor the staked description, and starts no new one";
    surveyor.Click(mode);
    EXPECT_EQ(surveyor.Text(kDescription), "Sideshot 15+00.000 right") << "the description row, the last description";
    surveyor.Type(kDescription, "Manhole");
    surveyor.Click(mode);
    EXPECT_EQ(surveyor.Text(kDescription), "FENCE") << "the typed description does not become the code";
    surveyor.Click(mode);
    EXPECT_EQ(surveyor.Text(kDescription), "Manhole") << "switching back gives back what was typed";
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  GetSettings().m_features.useKdlInsteadOfDesc = false;
}

TEST(TraverseSideshotRobotic, SearchesStopsAndChangesFace) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  StationJob job;
  job.AddPoint("1", {5000, 5000, 100});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1");
  // The scripted target is put in place before the routine opens, so that the search has something
  // to lock on to.
  instrument.Change([](test::ScriptedState& state) { state.m_target = test::Sighting{1.0, 1.5, 40}; });
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterRoutineCommands(commands);
  surveyor.Expect(kRoutineScreen, [&] {
    EXPECT_FALSE(surveyor.IsVisible(ControlId{465}));
    surveyor.Click(ControlId{4140});
    // The first button must lock the instrument, and after the other two the lock must be gone.
    // The counts after the run show that search, change of face and stop each went out once.
    EXPECT_TRUE(instrument.State().m_locked);
    surveyor.Click(ControlId{4139});
    surveyor.Click(ControlId{4133});
    EXPECT_FALSE(instrument.State().m_locked);
    surveyor.Picture("traverse_robotic");
    surveyor.Cancel();
  });
  commands.Run(kTraverseSideshotCommand);
  EXPECT_EQ(instrument.Count("Search"), 1);
  EXPECT_EQ(instrument.Count("FlipScope"), 1);
  EXPECT_EQ(instrument.Count("Stop"), 1);
}

// The indicator of the instrument's link is kept up while the screen is open, also while a search or a shot waits for
// a radio that keeps quiet: the screen's window stays free, so that the wait can be cancelled.
TEST(TraverseSideshotRobotic, TheLinkIndicatorDoesNotHoldTheWindowWhileAShotWaitsForTheLink) {
  test::WiredInstrument radio{instruments::brand::kSokkiaRobotic};
  const instruments::InstrumentHandle instrument = radio;
  StationJob job;
  job.AddPoint("1", {5000, 5000, 100});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1");
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterRoutineCommands(commands);
  surveyor.Expect(kRoutineScreen, [&] {
    ASSERT_TRUE(instruments::iShotAsync(instrument, kShotEverything));
    // The test goes on once the shot really holds the instrument's lock. Otherwise the screen
    // might have found the link free, and the check below would prove nothing.
    ASSERT_TRUE(test::Eventually([&] { return instrument->IsLockHeld(); })) << "the shot never began";
    // Several ticks of the indicator.
    const auto ticks = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The indicator has a second in which to tick while the shot keeps the lock. The answer must
    // be false, which means that the window did not have to wait for the lock to be released.
    EXPECT_FALSE(test::HeldUntilLetGo(instrument, [&] {
      test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() > ticks; });
    })) << "the screen waited for the shot";
    // The shot must still be waiting: the indicator may neither block on it nor end it.
    EXPECT_TRUE(instruments::iWaitingForAsyncOp(instrument)) << "the screen broke into the shot";
    // The shot is cancelled and brought to its end before the dialog closes, so that no operation
    // is still running when the job and the radio are destroyed.
    std::ignore = instruments::iCancelWait(instrument);
    test::FinishAsyncOperation(instrument);
    surveyor.Cancel();
  });
  commands.Run(kTraverseSideshotCommand);
}

TEST(TraverseSideshotRobotic, FeatureCodesKeyedInOnTheRemoteControlsCoordinatesGiveTheStoredPointItsAttributes) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  StationJob job;
  CodedScreens<PromptScreens> coded;
  job.SetScreens(&coded);
  job.AddPoint("1", {5000, 5000, 100});
  job.AddPoint("2", {5000, 5100, 100});
  // The old point 5 lies 0.01 east of the place sighted and has another description, so both the
  // position, checked to 1e-6, and the text show whether it was overwritten.
  job.AddPoint("5", {5030.01, 5040, 101}, "Old fence");
  job.GetCurrentSetup().Initialise();
  job.Occupy("1", "2");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  ASSERT_TRUE(LoadFenceLibrary(job));
  instrument.SetCaps(InstCaps::RemoteControl);
  instrument.SetCaps(InstCaps::OperatedFromRod);
  // The job works out the angles and the distance to the place from the occupied station, and the
  // instrument is then aimed with exactly these values.
  const CShotData sight = job.Sight({5030, 5040, 101});
  instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  instrument.Change([](test::ScriptedState& state) {
    state.m_locked = true;
    state.m_edmMode = {"Tracking", true};
  });
  const SurveyingSettings kept = GetSettings().m_surveying;
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  GetSettings().m_surveying.promptLayer = GetSettings().m_surveying.promptStillPicture = false;
  GetSettings().m_features.useKdlInsteadOfDesc = true;

  test::Surveyor surveyor;
  CommandTable commands;
  RegisterRoutineCommands(commands);
  // A new point, then the job's point 5, which the surveyor chose to overwrite before its shot was left.
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwriting" : "new point");
    const QString typed = overwrite ? "FENCE gate" : "FENCE st";
    surveyor.Expect(kRoutineScreen, [&] {
      if (overwrite) {
        surveyor.Type(kPoint, "5");
        // The choice to overwrite is made before the first shot, which is then left by cancelling
        // its page. The choice has to last until the page is opened again, where no script answers
        // the question a second time.
        surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kOverwrite); });
        surveyor.Expect(DialogId{1887}, [&] { surveyor.Cancel(); });
        surveyor.Click(kStore);
      }
      // This script is registered after the click that used the cancelling one, so that the two
      // openings of the same dialog get their answers in the right order.
      surveyor.Expect(DialogId{1887}, [&] {
        surveyor.Choose(ControlId{489}, "Foresight");
        surveyor.Type(kDescription, typed);
        for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
          if (overwrite) continue;  // the page was looked at in the first pass
          surveyor.Resize(size);
          test::Surveyor::Settle();
          surveyor.Picture(QString("remote_coordinates_codes_%1").arg(size.width()));
          EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
        }
        // A code that draws lines brings up the point prompt, though nothing else is prompted.
        surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
        surveyor.Click(ControlId{606});
        // The page is cancelled only if it is still open after the shot has been stored.
        if (surveyor.IsOpen(DialogId{1887})) surveyor.Cancel();
      });
      surveyor.Click(ControlId{648});
      // The start was for the point stored; a word that is no linework command stays.
      EXPECT_EQ(surveyor.Text(kDescription), overwrite ? typed : "FENCE")
          << "the routine's row shows what was keyed in on the page";
      surveyor.Cancel();
    });
    commands.Run(kTraverseSideshotCommand);
  }
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  GetSettings().m_surveying = kept;
  // The scripted screens were declared after the job and are destroyed before it, so the job must
  // not keep a pointer to them.
  job.SetScreens(nullptr);

  EXPECT_THAT(coded.edited, testing::ElementsAre("FENCE FENCE")) << "a line's attributes are asked at its first point";
  // The job is reopened before the checks, so they cover what was saved and not what was still
  // held in memory.
  job.Reopen();
  using Described = std::pair<QString, QString>;
  for (const auto& [name, typed] : {Described{"3", "FENCE st"}, Described{"5", "FENCE gate"}}) {
    SCOPED_TRACE(name.toStdString());
    CKdlAttributeBuffer stored;
    EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes(name, "FENCE", stored), 1);
    EXPECT_EQ(stored, coded.answer);
    EXPECT_EQ(job.Point(name).GetDescription(), typed);
    EXPECT_THAT(job.Point(name).GetGridLocation(), IsAt({5030, 5040, 101}, 1e-6));
  }
}

}  // namespace
// A job without a feature library file knows the standard linework commands however often the settings are OKed, so
// that a code row goes on with its code without the start typed for the first point.
TEST_F(TraverseSideshot, ALineCodeGoesOnWithoutItsStartAfterTheSettingsAreOked) {
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  // The settings have to be confirmed before the routine opens, since the test is about the
  // commands still being known after that.
  test_settings::OpenSettings(surveyor, [&] { surveyor.Ok(); });
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "FENCE st");
    Sight({5030, 5040, 101});
    // The prompt gives the stored point the full text with its start, while the row must drop the
    // start for the next point. Both texts are checked, here on the row and after the run in the
    // job.
    AnswerPrompt("FENCE st");
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kDescription), "FENCE") << "the next shot would start a line of its own";
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  EXPECT_EQ(job.Point("3").GetDescription(), "FENCE st");
}

}  // namespace corvane
