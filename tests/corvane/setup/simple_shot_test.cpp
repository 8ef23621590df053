#include "corvane/setup/ui/simple_shot.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "corvane/controls/buttons/flyout_buttons.h"
#include "corvane/document/derivation_report.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/drawn_lines.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/ui/distance_text_ctrl.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/result_texts.h"
#include "corvane/setup/ui/setup_commands.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/instrument.h"
#include "instruments/worker.h"
#include "simple_screens.h"
#include "support/instruments/instrument_kit.h"
#include "support/program/coded_screens.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kMeasure{2569};
constexpr ControlId kStoreButton{308};  // A total station that cannot turn has the store commands there.
constexpr ControlId kSlopeDistance{556};
constexpr ControlId kHorizontalAngle{564};
constexpr ControlId kResults{3510};
constexpr ControlId kMeasureAndStore{57320};
constexpr ControlId kSwitchToStake{57321};

constexpr ControlId kPoint{446};
constexpr double kDegree = std::numbers::pi / 180;
constexpr ControlId kSimpleShotCommand{33268};
constexpr DialogId kShotLayout{20907};

class SimpleShot : public SimpleScreenTest {
 protected:
  SimpleShot() { RegisterSetupCommands(commands); }

  /// Opens the screen from its command under the script, which must close it; the next point is named 10.
  void Open(const test::Surveyor::Script& script) {
    surveyor.Expect(kShotLayout, [&] {
      surveyor.Type(kPoint, "10");
      script();
    });
    EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  }
  CSimpleShotDlg& Screen() const { return dynamic_cast<CSimpleShotDlg&>(surveyor.Front()); }

  CommandTable commands;
};

TEST_F(SimpleShot, StoresTheHeldShotWhereThePolarComputationPutsItOnEitherFace) {
  const CLocation first{1030, 1040, 12.5};
  const CLocation second{975, 1010, 8.25};
  AimAt(first);
  Open([&] {
    EXPECT_EQ(Screen().GetButtonCommand(0), kSwitchToStake);
    EXPECT_EQ(Screen().GetButtonCommand(1), kMeasureAndStore);
    surveyor.Click(kMeasure);
    EXPECT_TRUE(Screen().IsDistanceCurrent()) << "held until stored";
    EXPECT_EQ(surveyor.Text({kResults, ControlId{564}}), FormatAngleDefault(job.Sight(first).m_horizontalAngle));
    EXPECT_EQ(surveyor.Text({kResults, kSlopeDistance}), "50.076") << "reduced with the prism constant";
    surveyor.Picture("simple_shot");
    surveyor.Click(kStoreButton);
    EXPECT_FALSE(Screen().IsDistanceCurrent()) << "a stored distance is not stored twice";
    // Measure and store measures afresh when nothing is held.
    AimAt(StationJob::OnFace2(job.Sight(second)));
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt(first, 0.001));
  EXPECT_THAT(job.Point("11").GetGridLocation(), IsAt(second, 0.001));

  // The derivation tells the same shot, target and setup after the job is opened again.
  job.Reopen();
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  AddPointDerivationReport(job, lines, &job.Point("11"));
  const CShotData face2 = StationJob::OnFace2(job.Sight(second));
  EXPECT_THAT(Take(lines),
              testing::IsSupersetOf({"Horizontal angle|" + FormatAngleDefault(face2.m_horizontalAngle) + "|",
                                     "Zenith angle|" + FormatAngleDefault(face2.m_zenithAngle) + "|",
                                     QString("Target height|1.800|m"), QString("Occupied point|1|")}));
}

// A code row goes on with its code: the start was typed for the first shot, the description given at its prompt is
// that point's, and the second shot continues the line of the first.
TEST_F(SimpleShot, TheCodeRowGoesOnWithItsCodeAndNotThePromptsDescription) {
  constexpr ControlId kDescription{456};
  constexpr DialogId kPointPrompt{1858};
  // The program's prompt of a measured point, as the frame hands it to the document.
  struct ShotPromptScreens : JobScreens {
    bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
      return corvane::AskForShotDetails(point, title);
    }
  } screens;
  job.SetScreens(&screens);
  ASSERT_TRUE(LoadRoadEdgeLibrary(job));
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  GetSettings().m_surveying.promptDesc = true;
  const auto store = [&](const CLocation& rod, const QString& prompted) {
    AimAt(rod);
    surveyor.Click(kMeasure);
    surveyor.Expect(kPointPrompt, [&] {
      if (!prompted.isEmpty()) surveyor.Type(kDescription, prompted);
      surveyor.Ok();
    });
    surveyor.Click(kStoreButton);
  };
  Open([&] {
    surveyor.Type(kDescription, "EOP1 st");
    store({1030, 1040, 12.5}, "Manhole");
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1");
    store({1050, 1045, 12.5}, {});
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1");
    surveyor.CloseWindow();
  });
  GetSettings().m_features.useKdlInsteadOfDesc = GetSettings().m_surveying.promptDesc = false;
  job.SetScreens(nullptr);

  EXPECT_EQ(job.Point("10").GetDescription(), "Manhole");
  EXPECT_EQ(FormatPointFeatureCodes(job, "10"), "EOP1");
  EXPECT_EQ(FormatPointFeatureCodes(job, "11"), "EOP1");
  EXPECT_THAT(DrawnLines(job), testing::ElementsAre(testing::EndsWith(": 10 11")));
}

// A reflectorless distance outside the range set on the instrument is put to the surveyor as it is measured; the
// shot he kept is stored without his being asked again, where a second No dropped it. One measured afresh by the
// store is asked about once, and a No there stores nothing.
TEST_F(SimpleShot, AShotOutsideTheReflectorlessRangeIsQuestionedOnceBeforeItIsStored) {
  constexpr auto kOutsideRange = "is outside the range set on the instrument";
  instrument.Change([](test::ScriptedState& state) {
    state.m_reflectorlessRange = instruments::ReflectorlessRange{3, 30};
  });
  const CLocation first{1030, 1040, 12.5};
  AimAt(first);
  Open([&] {
    surveyor.ExpectMessage(kOutsideRange, DialogResult::Yes);
    surveyor.Click(kMeasure);
    ASSERT_TRUE(Screen().IsDistanceCurrent());
    surveyor.Click(kStoreButton);
    EXPECT_FALSE(Screen().IsDistanceCurrent()) << "stored";
    // Nothing held: the store measures afresh, and that shot is questioned once.
    surveyor.ExpectMessage(kOutsideRange, DialogResult::No);
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt(first, 0.001));
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("11"), nullptr);
}

TEST_F(SimpleShot, InAFeetAndInchesJobTheDistanceIsDrawnAsFeetInchesAndAFraction) {
  const FeetAndInchesJob feet;
  AimAt(CLocation{1030, 1040, 12.5});
  Open([&] {
    surveyor.Click(kMeasure);
    const CDistanceTextCtrl& distance = Screen().GetResults().GetSecondDistance();
    const double totalInches = distance.GetValue() / FeetAndInchesJob::kMetresPerFoot * 12;
    const int wholeInches = static_cast<int>(totalInches);
    EXPECT_EQ(distance.GetWholePart(), QString("%1' %2").arg(wholeInches / 12).arg(wholeInches % 12));
    ASSERT_FALSE(distance.GetNumerator().isEmpty());
    const double fraction = distance.GetNumerator().toDouble() / distance.GetDenominator().toDouble();
    EXPECT_NEAR(fraction, totalInches - wholeInches, 1.0 / 128);
    EXPECT_NEAR(distance.GetValue(), 50.076, 0.0005) << "the reduced slope distance";
    surveyor.Picture("simple_shot_feet_inches");
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleShot, ATapOnTheLaserIconPointsTheLaserForAReflectorlessShot) {
  instrument.SetCaps(InstCaps::LaserPointer);
  Open([&] {
    surveyor.Click(ControlId{3504});
    EXPECT_EQ(instrument.State().m_status.m_laserPointer, SwitchState::On);
    EXPECT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Reflectorless);
    surveyor.Click(ControlId{3504});
    EXPECT_EQ(instrument.State().m_status.m_laserPointer, SwitchState::Off);
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleShot, AnInstrumentThatTurnsToAPrismLeavesTheReflectorlessMode) {
  instrument.Change([](test::ScriptedState& state) {
    state.m_edmModes = {{"Standard", false}, {"Reflectorless", false}, {"Tracking", true}};
    state.m_edmMode = {"Reflectorless", false};
  });
  ASSERT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Prism);
  Open([&] {
    std::ignore = platform::SendMessage(Screen().GetHandle(), InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                        TargetTypes::Prism);
    EXPECT_EQ(instrument.State().m_edmMode.m_name, "Standard");
    EXPECT_EQ(surveyor.Text(ControlId{1224}), "Standard");
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleShot, TheSearchCommandsAreNamedAsTheInstrumentSearches) {
  const auto searchEntries = [&] {
    QStringList texts;
    for (const CFlyoutData& entry : dynamic_cast<CFlyoutButton&>(*surveyor.Find(ControlId{3508})).GetEntries()) {
      texts << entry.text;
    }
    return texts;
  };
  instrument.SetCaps(InstCaps::AutoLock);
  instrument.SetCaps(InstCaps::PowerSearch);
  {
    Open([&] {
      EXPECT_EQ(searchEntries(), (QStringList{"Search left", "Search right", "Track", "Stop"}));
      surveyor.CloseWindow();
    });
  }
  instrument.SetCaps(InstCaps{36});
  instrument.SetCaps(InstCaps::TracksWithSecondNotice);
  Open([&] {
    EXPECT_EQ(searchEntries(), (QStringList{"Search", "Wide search", "Search and track", "Stop"}));
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleShot, MeasuresAtOnceAfterItsSettingsClose) {
  constexpr DialogId kProgramSettings{158};
  const CLocation rod{1030, 1040, 12.5};
  AimAt(rod);
  Open([&] {
    // The settings end the run of continuous shots, so the next run starts without waiting for the last to end.
    const Clock::time_point start = Clock::now();
    surveyor.Expect(kProgramSettings, [&] { surveyor.Ok(); });
    surveyor.Click(kIdSettings);
    surveyor.Click(kMeasure);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "less than the 3 s that an unended run is given";
    EXPECT_EQ(surveyor.Text({kResults, kSlopeDistance}), "50.076");
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleShot, OnlyOneIsOpenAtATime) {
  Open([&] {
    // A second would open as a dialog that nothing expects, which fails the test.
    EXPECT_TRUE(commands.Run(kSimpleShotCommand));
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleShot, NeitherSimpleScreenOpensUntilAnInstrumentThatConnectsByItselfHasItsLink) {
  constexpr DialogId kStakeLayout{20908};
  instrument.SetCaps(InstCaps::SmartConnection);
  instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
  for (const ControlId command : {ControlId{33268}, ControlId{33269}}) {
    std::ignore = commands.Run(command);
    test::Surveyor::Settle();
  }
  EXPECT_EQ(instrument.Count("SmartConnect"), 2) << "each screen tries to connect, and neither opens";

  instrument.Change([](test::ScriptedState& state) { state.m_reachable = true; });
  for (const auto& [command, layout] : {std::pair{ControlId{33268}, kShotLayout}, {ControlId{33269}, kStakeLayout}}) {
    surveyor.Expect(layout, [&] { surveyor.CloseWindow(); });
    std::ignore = commands.Run(command);
  }
}

/// In metres and degrees, the pole on point 1 at (1000, 1000, 10), nothing asked as a point is stored.
[[nodiscard]] bool OccupyPointOne(StationJob& job) {
  instruments::iSetSurveyUnits(DistanceUnit::Metres);
  instruments::iSetAngleUnits(AngleUnit::Degrees);
  job.AddPoint("1", {1000, 1000, 10});
  job.Occupy("1");
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  return job.SelectPoleAsTarget();
}

// The live angles between a measurement and its storing are shots of angles alone. A motorised Aspect asked for them
// with a distance that may be missing gave one of 0 where its reply had none, which replaced the measured distance:
// storing then said there was no distance, however soon after the measurement.
TEST(SimpleShotWithAnAspect, LiveAnglesKeepTheMeasuredDistanceUntilItIsStored) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(instruments::brand::kAspect10, instruments::aspect::kMotorised, {"TurnMotor=0"});
  StationJob job;
  ASSERT_TRUE(OccupyPointOne(job));

  const CLocation rod{1030, 1040, 12.5};
  const CShotData sight = job.Sight(rod);
  const QByteArray angles = QString("7=%1 8=%2")
                                .arg(instruments::AspectLabelAngle(sight.m_horizontalAngle),
                                     instruments::AspectLabelAngle(sight.m_zenithAngle))
                                .toLatin1();
  wire.On("RG\r\n", angles + QString(" 9=%1").arg(sight.m_slopeDistance, 0, 'f', 4).toLatin1() + '\x04');

  CommandTable commands;
  RegisterSetupCommands(commands);
  test::Surveyor surveyor;
  surveyor.Expect(kShotLayout, [&] {
    surveyor.Type(kPoint, "10");
    surveyor.Click(kMeasure);
    ASSERT_EQ(surveyor.Text({kResults, kSlopeDistance}), "50.076");
    // The instrument has no distance to give with the angles that follow.
    wire.On("RG\r\n", angles + '\x04');
    wire.ClearReceived();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return wire.Received().count("RG") >= 3; }));
    test::Surveyor::Settle();
    EXPECT_EQ(surveyor.Text({kResults, kSlopeDistance}), "50.076");
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt(rod, 0.001));
}

// A rangefinder sends a record each time the surveyor fires it; the live angles take those fired while nothing is
// measured, and the measurement is the record fired after Measure. One fired soon after a record that the live angles
// took waited in the port, no live shot being due yet, and Measure took it at once: the point was stored where the
// rangefinder had pointed before, and the record fired after Measure went to the live angles.
TEST(SimpleShotWithARangefinder, TheMeasurementIsTheRecordFiredAfterMeasure) {
  test::WiredInstrument wire(instruments::brand::kLaserTech);
  wire.On("$MM,2\r\n", "$OK\r\n");
  wire.On("$TM,0\r\n", "$OK\r\n");
  StationJob job;
  ASSERT_TRUE(OccupyPointOne(job));
  const auto settleFor = [](std::chrono::milliseconds time) {
    for (const auto until = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < until;) {
      test::Surveyor::Settle();
    }
  };

  CommandTable commands;
  RegisterSetupCommands(commands);
  test::Surveyor surveyor;
  surveyor.Expect(kShotLayout, [&] {
    surveyor.Type(kPoint, "10");
    ASSERT_TRUE(wire.WaitFor("$MM,2\r\n$TM,0\r\n")) << "the live angles are under way";
    wire.Send("$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
    ASSERT_TRUE(test::Eventually([&] {
      test::Surveyor::Settle();
      return surveyor.Text({kResults, kHorizontalAngle}) == FormatAngleDefault(270 * kDegree);
    })) << "the live angles took the record";
    // Fired again at once, before Measure, at another target.
    wire.Send("$PLTIT,HV,20.0,M,90.0,D,5.0,D,20.1,M*5A\r\n");
    settleFor(std::chrono::milliseconds(300));

    // Fired once the measurement waits for it.
    const instruments::InstrumentHandle instrument = wire;
    const std::jthread fire([&](const std::stop_token& stop) {
      while (!stop.stop_requested() && !instrument->Worker().IsAsyncBusy()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!stop.stop_requested()) wire.Send("$PLTIT,HV,30.0,M,180.0,D,5.0,D,30.1,M*6A\r\n");
    });
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text({kResults, kSlopeDistance}), "30.070") << "with the pole's prism constant";
    EXPECT_EQ(surveyor.Text({kResults, kHorizontalAngle}), FormatAngleDefault(180 * kDegree));
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  // 30.1 m at 5 degrees up, from the instrument 1.55 m over the station to the pole's 1.8 m.
  const double slopeDistance = 30.1 + StationJob::kPrismConstant;
  const CLocation stored = job.Point("10").GetGridLocation();
  EXPECT_NEAR(std::hypot(stored.x - 1000, stored.y - 1000), slopeDistance * std::cos(5 * kDegree), 0.001);
  EXPECT_NEAR(stored.z, 10 + 1.55 + slopeDistance * std::sin(5 * kDegree) - 1.8, 0.001);
}

TEST_F(SimpleShot, StationSetupAndCheckDoNothingWithoutATotalStation) {
  for (const OperatingMode mode : {OperatingMode::Gnss, OperatingMode::Levelling}) {
    GetSettings().m_general.operatingMode = mode;
    for (const ControlId command : {ControlId{33233}, ControlId{33240}}) {
      EXPECT_TRUE(commands.Run(command));
      test::Surveyor::Settle();
    }
  }
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
}

// The screen opens on the next free name after the point last stored, whichever screen stored it, where it went on
// from the name the job opened with.
TEST_F(SimpleShot, OpensOnTheNameAfterThePointLastStored) {
  AimAt(CLocation{1030, 1040, 12.5});
  Open([&] {
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  ASSERT_NE(job.GetPointDatabase().FindPointByName("10"), nullptr);
  QString offered;
  surveyor.Expect(kShotLayout, [&] {
    offered = surveyor.Text(kPoint);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  EXPECT_EQ(offered, "11");
}

}  // namespace
}  // namespace corvane
