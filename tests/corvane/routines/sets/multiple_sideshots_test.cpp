#include "corvane/routines/ui/sets/multiple_sideshots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include "corvane/controls/action_dialog.h"
#include "corvane/routines/robotic_sokkia_station.h"
#include "corvane/routines/sets/set_routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/known_point_solver.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "jobfile/records/observation_records.h"
#include "support/instruments/link_wait.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kMultipleSideshotsCommand{32826};
constexpr DialogId kShotPrompt{1872};
constexpr ControlId kMeasure{606};
constexpr ControlId kSetCount{463};
constexpr ControlId kPoint{446};
constexpr TextId kSetCountIsFixed{6537};
constexpr TextId kSetupChanged{7009};
constexpr TextId kNotBackOnFace1{2836};

/// The station of the routine fixture with backsight sets measured as the station setup leaves them.
class MultipleSideshots : public SetRoutineFixture {
 protected:
  /// Answers the set driver's prompts with sights to the mark, face 1 and face 2 in each set.
  void AnswerPointings(const CLocation& target, int sets, double collimation = 0) {
    CShotData face1 = job.Sight(target);
    face1.m_horizontalAngle += collimation;
    CShotData face2 = StationJob::OnFace2(job.Sight(target));
    face2.m_horizontalAngle -= collimation;
    for (int set = 0; set < sets; ++set) {
      for (const CShotData& pointing : {face1, face2}) {
        surveyor.Expect(kShotPrompt, [this, pointing] {
          instrument.AimAt({pointing.m_horizontalAngle, pointing.m_zenithAngle, pointing.m_slopeDistance});
          surveyor.Click(kMeasure);
        });
      }
    }
    surveyor.ExpectMessage(kNotBackOnFace1);
  }

  template <class Record>
  [[nodiscard]] std::vector<Record*> All() const {
    return job.GetRecordIndex().FindAll<Record>();
  }

  const CLocation mark{5030, 5040, 101};
  const CLocation other{4980, 5060, 99.5};
};

TEST_F(MultipleSideshots, PointsOfARunAreStoredFromTheirSetsUnderOneRadialRecord) {
  MeasureBacksightSets(3);
  const std::size_t setsBefore = All<CSurveyFileRecordRepetitionSet>().size();
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kSetCount), "3");
    // A collimation error of 10", which the two faces cancel.
    AnswerPointings(mark, 3, DegreesToRadians(10.0 / 3600));
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kPoint), "4");
    AnswerPointings(other, 3);
    surveyor.Click(kMeasure);
    surveyor.Picture("multiple_sideshots");
    surveyor.Cancel();
  });
  RunRoutine(kMultipleSideshotsCommand, "3");
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(mark));
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(other));
  EXPECT_EQ(All<CSurveyFileRecordRepetitionSet>().size(), setsBefore + 6);

  const auto radials = All<CSurveyFileRecordRepetitionRadial>();
  ASSERT_EQ(radials.size(), 1u);
  EXPECT_EQ(radials[0]->m_repetitionType, RepetitionType::UnequalSets);
  const auto stores = All<CSurveyFileRecordRepetitionStore>();
  ASSERT_EQ(stores.size(), 2u);
  EXPECT_EQ(radials[0]->m_storeList, (DbIdList{stores[0]->GetId(), stores[1]->GetId()}));
}

// The backsight sets dialog has the settings of repetition sets at hand.
TEST_F(MultipleSideshots, TheBacksightSetsDialogOpensTheRepetitionSettings) {
  constexpr ControlId kAddBacksightSet{334};
  constexpr DialogId kBacksightSets{21462};
  constexpr DialogId kProgramSettings{158};
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kBacksightSets, [&] {
      surveyor.Expect(kProgramSettings, [&] {
        EXPECT_EQ(surveyor.Entries(ControlId{489}).size(), 1);
        surveyor.Cancel();
      });
      surveyor.Click(kIdSettings);
      surveyor.Cancel();
    });
    surveyor.Click(kAddBacksightSet);
    surveyor.Cancel();
  });
  RunRoutine(kMultipleSideshotsCommand);
}

// A robotic instrument turned to the backsight from the sets dialog shows the action dialog for as long as it turns.
TEST_F(MultipleSideshots, TheTurnToTheBacksightFromTheSetsDialogShowsWhatTheInstrumentDoes) {
  constexpr ControlId kAddBacksightSet{334};
  constexpr DialogId kBacksightSets{21462};
  constexpr ControlId kTurnToBacksight{627};
  const auto actionDialogIsOpen = [] {
    return std::ranges::any_of(QApplication::allWidgets(), [](QWidget* widget) {
      const auto* dialog = dynamic_cast<CActionDialog*>(Window::FromWidget(widget));
      return dialog && dialog->IsWindow();
    });
  };
  instrument.Change([](test::ScriptedState& state) {
    state.m_caps[InstCaps::CanTurn] = 1;
    state.m_caps[InstCaps::RemoteControl] = 1;
    state.m_holdingTurns = true;
  });
  bool shownWhileTurning = false;
  QTimer release;
  QObject::connect(&release, &QTimer::timeout, [&] {
    if (instrument.Count("TurnTo") == 0) return;
    shownWhileTurning = actionDialogIsOpen();
    instrument.Change([](test::ScriptedState& state) { state.m_holdingTurns = false; });
    release.stop();
  });
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kBacksightSets, [&] {
      release.start(5);
      surveyor.Click(kTurnToBacksight);
      EXPECT_FALSE(actionDialogIsOpen());
      surveyor.Cancel();
    });
    surveyor.Click(kAddBacksightSet);
    surveyor.Cancel();
  });
  RunRoutine(kMultipleSideshotsCommand);
  EXPECT_TRUE(shownWhileTurning);
  EXPECT_EQ(instrument.Count("TurnTo"), 1);
  EXPECT_NEAR(SignedAngle(instrument.State().m_pointing.m_circle - job.GetCurrentSetup().GetBacksightCircle()), 0,
              1e-9);
}

TEST_F(MultipleSideshots, TheSetCountIsThatOfTheBacksight) {
  MeasureBacksightSets(3);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kSetCount, "2");
    surveyor.ExpectMessage(kSetCountIsFixed);
    surveyor.Click(kMeasure);
    EXPECT_THAT(surveyor.Messages().back().toStdString(), testing::HasSubstr("3"));
    surveyor.Cancel();
  });
  RunRoutine(kMultipleSideshotsCommand, "3");
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

TEST_F(MultipleSideshots, TheTargetHeightIsShownInTheJobsUnit) {
  constexpr ControlId kTarget{2953};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  CSmartTarget* target = job.GetCurrentSetup().GetCurrentTarget();
  target->m_dHeight = 5 * 1200.0 / 3937;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kTarget), target->m_strName + "  5.000 usft");
    surveyor.Cancel();
  });
  RunRoutine(kMultipleSideshotsCommand, "3");
}

TEST_F(MultipleSideshots, BacksightSetsOfAnotherSetupAreDropped) {
  MeasureBacksightSets(2);
  job.GetCurrentSetup().GetBacksightSets().setupId = CDbId{999999};
  surveyor.ExpectMessage(kSetupChanged);
  surveyor.Expect(kSolutionDialog, [&] {
    // With the sets gone there are none to pair with.
    surveyor.ExpectMessage(kSetCountIsFixed);
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunRoutine(kMultipleSideshotsCommand, "3");
  EXPECT_TRUE(All<CSurveyFileRecordRepetitionRadial>().empty());
}

/// The routine with a real driver, pointing and measuring by itself once it has been shown the target.
class MultipleSideshotsWithARoboticSokkia : public RoutinesWithARoboticSokkia {
 protected:
  MultipleSideshotsWithARoboticSokkia() {
    GetSettings().m_surveying.promptHR = false;
    GetSettings().m_repetition.automatic = true;
    // Face 2 is read for its angles alone, as the settings allow.
    GetSettings().m_repetition.reverseDistance = false;
    BacksightSets& sets = job.GetCurrentSetup().GetBacksightSets();
    sets.setupId = job.GetCurrentSetup().GetStationSetupRecordId();
    sets.sets.push_back(job.MeasureSet(job.Sight({5000, 5100, 100})));
  }
  ~MultipleSideshotsWithARoboticSokkia() override { GetSettings().m_repetition = m_repetition; }

  /// The sets' progress shows that they measure by themselves.
  static bool MeasuresByItself() {
    constexpr ControlId kAutomaticIndicator{581};
    for (QWidget* widget : QApplication::allWidgets()) {
      const auto* progress = dynamic_cast<CRepetitionShotsProgress*>(Window::FromWidget(widget));
      if (progress && !progress->HasEnded() && progress->GetDlgItem(kAutomaticIndicator)->IsWindowVisible()) {
        return true;
      }
    }
    return false;
  }

  const RepetitionSettings m_repetition = GetSettings().m_repetition;
};

// The radio drops while the sets measure by themselves and their shot fails: their progress waits for the link once
// the status stream has kept silent for its time, while the failed shot's question is still open, so that the shot
// measured again finds the link back, where the progress learnt of the lost link only at its next step and every shot
// measured again failed for as long as the radio was away.
TEST_F(MultipleSideshotsWithARoboticSokkia, ARadioThatDropsIsWaitedForWhileTheFailedShotIsAsked) {
  constexpr DialogId kSolutionDialog{1898};
  constexpr DialogId kRemoteControl{1887};
  constexpr DialogId kShotFailed{1874};
  constexpr ControlId kMeasureAgain{598};
  // The stream's silence tells the lost link within fifteen seconds.
  constexpr auto kPromptly = std::chrono::seconds(20);
  // Angles are read to the second, at the mark's fifty metres.
  constexpr double kAngleReadings = 0.0005;
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(radio); })) << "the instrument never connected";
  std::optional<platform::Clock::time_point> waited;
  const auto comeBackOnFace2 = [&] {
    sokkia->ComeBack();
    sokkia->MoveTo(StationJob::OnFace2(job.Sight(kMark)));
  };
  const test::LinkWaitAnswer answer([&] { return sokkia->HasDropped(); },
                                    [&] {
                                      waited = platform::Clock::now();
                                      comeBackOnFace2();
                                    });
  QTimer drop;
  QObject::connect(&drop, &QTimer::timeout, [&] {
    if (!MeasuresByItself()) return;
    drop.stop();
    sokkia->Drop();
  });
  drop.start(std::chrono::milliseconds(10));
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kRemoteControl, [&] { surveyor.Click(kMeasure); });
    surveyor.Expect(kShotFailed, [&] {
      const platform::Clock::time_point asked = platform::Clock::now();
      if (test::Surveyor::WaitUntil([&] { return waited.has_value(); }, std::chrono::seconds(30))) {
        EXPECT_LT(*waited - asked, kPromptly);
      } else {
        ADD_FAILURE() << "the link was not waited for while the failed shot was asked";
        comeBackOnFace2();
      }
      surveyor.Click(kMeasureAgain);
    });
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kPoint), "4") << "the point was not measured once the link was back";
    surveyor.Cancel();
  });
  commands.Run(kMultipleSideshotsCommand);
  EXPECT_EQ(answer.WaitedWith(), LoadResourceString(TextId{3790}));
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(kMark, kAngleReadings));
}

}  // namespace
}  // namespace corvane
