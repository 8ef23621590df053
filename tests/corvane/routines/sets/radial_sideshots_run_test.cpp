/*
 * Plays whole angle-set runs through their pages and checks the points and records that are
 * stored, also after a cancel, a dropped point or a refused name. The helpers Backsight, Sideshot,
 * NoMorePoints and MeasureSet measure nothing themselves: they queue page handlers, which
 * RunRadialSideshots then consumes in the same order. A test therefore lists the complete sequence
 * of pages before it starts the run. The readings carry a collimation error that cancels only when
 * both faces are averaged, so a point at its true location shows that both were used. The last
 * test runs the command itself, in a job that has no station setup.
 */
#include "corvane/routines/ui/sets/radial_sideshots_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_screens.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/robotic/ui/smart_target_dialog.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/routines/sets/set_routine_fixture.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

constexpr DialogId kShotPrompt{1872};
constexpr ControlId kPromptMeasure{606};
constexpr ControlId kBacksightMeasure{335};
constexpr ControlId kBacksightAccept{3101};
constexpr ControlId kSideshotMeasure{3101};
constexpr ControlId kNext{3100};
constexpr ControlId kEndNewPoints{3099};
constexpr ControlId kPoint{446};
constexpr TextId kEndWithoutPoint{5039};
constexpr TextId kStopWithCompleteSets{5018};
constexpr TextId kStopRoutine{5042};
constexpr TextId kStopOrDropPoint{5040};
constexpr TextId kLastPointFace2{5036};
constexpr TextId kNextPointFace2{5038};
constexpr ControlId kWarningIcon{15015};

/// Runs the angle-set routine from the fixture's station with a collimation error, as a surveyor would.
class AngleSetRun : public SetRoutineFixture {
 protected:
  AngleSetRun() {
    GetSettings().m_repetition.backsightDistance = true;
    GetSettings().m_repetition.reverseDistance = true;
    // Off means that face 2 takes the points in the same order as face 1. MeasureSet queues its
    // pages in that order, so a test that turns this on has to queue face 2 itself.
    GetSettings().m_repetition.rssMode = false;
  }
  /// The sight to the mark on the face, as an instrument with a collimation error of 10" reads it.
  [[nodiscard]] CShotData Reading(const CLocation& mark, int face) const {
    const CShotData face1 = job.Sight(mark);
    CShotData reading = face == 0 ? face1 : StationJob::OnFace2(face1);
    // The error is added on face 1 and subtracted on face 2, so the mean of the two is the true
    // direction: 10" too much and 10" too little give 0. The sum is wrapped because it can pass
    // the zero direction, as 359°59'55" plus 10" does.
    reading.m_horizontalAngle = mod2PI(reading.m_horizontalAngle + (face == 0 ? kCollimation : -kCollimation));
    return reading;
  }

  void Point(const CShotData& shot) {
    surveyor.Expect(kShotPrompt, [this, shot] {
      instrument.AimAt({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
      surveyor.Click(kPromptMeasure);
    });
  }

  void Backsight(int face) {
    surveyor.Expect(kSolutionDialog, [this, face] {
      // Queued before the click, because the click opens the prompt that this answers.
      Point(Reading(kBacksight, face));
      surveyor.Click(kBacksightMeasure);
      surveyor.Click(kBacksightAccept);
    });
  }

  void Sideshot(const CLocation& mark, int face) {
    // The mark is copied into the handler, which runs long after the caller's loop variable has
    // gone.
    surveyor.Expect(kSolutionDialog, [this, mark, face] {
      Point(Reading(mark, face));
      surveyor.Click(kSideshotMeasure);
      surveyor.Picture(face == 0 ? "radial_sideshot_face1" : "radial_sideshot_face2");
      surveyor.Click(kNext);
    });
  }

  void NoMorePoints() {
    surveyor.Expect(kSolutionDialog, [this] {
      // The answer to the question has to be waiting when the click raises it.
      surveyor.ExpectMessage(kEndWithoutPoint, DialogResult::Yes);
      surveyor.Click(kEndNewPoints);
    });
  }

  /// A whole set to the backsight and the marks; the first set also ends the new points.
  void MeasureSet(bool firstSet, const std::vector<CLocation>& marks) {
    Backsight(0);
    for (const CLocation& mark : marks) Sideshot(mark, 0);
    if (firstSet) NoMorePoints();
    for (const CLocation& mark : marks) Sideshot(mark, 1);
    Backsight(1);
  }

  template <class Record>
  [[nodiscard]] std::vector<Record*> All() const {
    return job.GetRecordIndex().FindAll<Record>();
  }

  // 10 seconds of arc in radians, with 180 * 3600 seconds to the half circle: about 4.85e-5.
  static constexpr double kCollimation = 10 * std::numbers::pi / (180 * 3600);
  const CLocation kBacksight{5000, 5100, 100};
  const CLocation first{5030, 5040, 101};
  const CLocation second{4980, 5060, 99.5};
};

TEST_F(AngleSetRun, TwoSetsStoreEachPointAtItsMarkWithTheCollimationCancelled) {
  RememberedSetupChoices().repetitionSets = 2;
  MeasureSet(true, {first, second});
  MeasureSet(false, {first, second});
  RunRadialSideshots({job, GetSettings()});

  // No name is typed in the run, so 3 and 4 are the names that the pages proposed, in the order of
  // measuring.
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(first));
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(second));
  // Two pointings a point and a set, and two to the backsight.
  EXPECT_EQ(All<CSurveyFileRecordRepetitionObservation>().size(), 2u * (2 + 2 + 2));
  const auto stores = All<CSurveyFileRecordRepetitionStore>();
  ASSERT_EQ(stores.size(), 2u);
  // One store record stands for one point and lists its sets; the single radial record below ties
  // the stores together in point order.
  EXPECT_EQ(stores[0]->m_setList.size(), 2u);
  const auto radials = All<CSurveyFileRecordRepetitionRadial>();
  ASSERT_EQ(radials.size(), 1u);
  EXPECT_EQ(radials[0]->m_repetitionType, RepetitionType::AngleSet);
  EXPECT_EQ(radials[0]->m_storeList, (DbIdList{stores[0]->GetId(), stores[1]->GetId()}));
}

// Face 2 of a set: the first pointing asks for the telescope to be turned over; the points after it and the backsight
// are on face 2 already.
TEST_F(AngleSetRun, OnlyTheFirstPointingOnFace2AsksForTheTelescopeToBeTurned) {
  constexpr ControlId kPromptText{589};
  const QString turnOver = LoadResourceString(TextId{3139}).trimmed();
  RememberedSetupChoices().repetitionSets = 1;
  std::vector<bool> asksToTurn;
  // Does the work of Point and also notes whether the prompt's text has the request to turn the
  // telescope. The text is read before the click on measure, which answers the prompt.
  const auto pointRecordingPrompt = [&](const CShotData& shot) {
    surveyor.Expect(kShotPrompt, [&, shot] {
      asksToTurn.push_back(surveyor.Text(kPromptText).contains(turnOver));
      instrument.AimAt({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
      surveyor.Click(kPromptMeasure);
    });
  };
  Backsight(0);
  Sideshot(first, 0);
  Sideshot(second, 0);
  NoMorePoints();
  for (const CLocation& mark : {first, second}) {
    // The mark is copied and the rest is captured by reference: the loop variable ends with its
    // turn, while the test's locals outlive the run.
    surveyor.Expect(kSolutionDialog, [&, mark] {
      pointRecordingPrompt(Reading(mark, 1));
      surveyor.Click(kSideshotMeasure);
      surveyor.Click(kNext);
    });
  }
  surveyor.Expect(kSolutionDialog, [&] {
    pointRecordingPrompt(Reading(kBacksight, 1));
    surveyor.Click(kBacksightMeasure);
    surveyor.Click(kBacksightAccept);
  });
  RunRadialSideshots({job, GetSettings()});
  // In order: the first mark, the second mark and the closing backsight.
  EXPECT_EQ(asksToTurn, (std::vector<bool>{true, false, false}));
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(first));
}

TEST_F(AngleSetRun, ANameTakenInTheRunIsRefusedAndACancelInTheFirstSetStoresNothing) {
  Backsight(0);
  Sideshot(first, 0);
  surveyor.Expect(kSolutionDialog, [this] {
    // The first sideshot took the name 3. The click on measure refuses it for a second point, and
    // as no pointing is queued, the refusal has to come before the instrument prompt.
    surveyor.Type(kPoint, "3");
    surveyor.ExpectMessage(QString("Point 3 is already measured in these sets. Give this point another name."));
    surveyor.Click(kSideshotMeasure);
    surveyor.ExpectMessage(kStopRoutine, DialogResult::Yes);
    surveyor.Cancel();
  });
  RunRadialSideshots({job, GetSettings()});
  // Point 3 had its face 1 pointing, but without a complete set it never reaches the database.
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
  EXPECT_TRUE(All<CSurveyFileRecordRepetitionRadial>().empty());
}

// While a page of the run is open, the target row's manager shows a target's values and changes none of them; once
// the run has ended the same edit takes.
TEST_F(AngleSetRun, ThePagesOfTheRunHoldTheTargetsTheyMeasureWith) {
  static constexpr ControlId kTargetRow{2953};
  static constexpr ControlId kManageTargets{777};
  static constexpr DialogId kManager{20712};
  static constexpr ControlId kEditTarget{2954};
  static constexpr DialogId kTargetDialog{20710};
  static constexpr ControlId kHeight{2956};
  CSmartTarget& pole = *job.GetCurrentSetup().GetCurrentTarget();
  const double height = pole.m_dHeight;
  // Queues the manager and, nested in it, the target's dialog, so it is called before the click
  // that opens them. The argument says whether the height is expected to be locked; only an open
  // field is typed into.
  const auto editHeight = [this](bool held) {
    surveyor.Expect(kManager, [this, held] {
      surveyor.Expect(kTargetDialog, [this, held] {
        EXPECT_EQ(surveyor.IsEnabled(kHeight), !held);
        if (!held) surveyor.Type(kHeight, "2.5");
        surveyor.Ok();
      });
      surveyor.Click(kEditTarget);
      surveyor.Cancel();
    });
  };
  Backsight(0);
  surveyor.Expect(kSolutionDialog, [&] {
    editHeight(true);
    // The row's button opens a menu, so the choice of the manager is queued before the click, like
    // a message.
    surveyor.ExpectMenu(kManageTargets);
    surveyor.Click({kTargetRow, kRowMenuButton});
    EXPECT_DOUBLE_EQ(pole.m_dHeight, height);
    surveyor.Cancel();
  });
  RunRadialSideshots({job, GetSettings()});
  EXPECT_DOUBLE_EQ(pole.m_dHeight, height);

  // The dialog is opened directly on the same target, so the end of the run is what makes the
  // height editable.
  CSmartTargetDialog afterwards(JobHandle{job, GetSettings()}, &pole);
  EXPECT_EQ(surveyor.Run(afterwards,
                         [this] {
                           EXPECT_TRUE(surveyor.IsEnabled(kHeight));
                           surveyor.Type(kHeight, "2.5");
                           surveyor.Ok();
                         }),
            DialogResult::Ok);
  EXPECT_DOUBLE_EQ(pole.m_dHeight, 2.5);
}

TEST_F(AngleSetRun, ACancelThatKeepsTheCompleteSetsStoresFromThemAlone) {
  RememberedSetupChoices().repetitionSets = 2;
  MeasureSet(true, {first});
  Backsight(0);
  Sideshot(first, 0);
  Sideshot(first, 1);
  // This page is the closing backsight of set 2. The point has both its pointings by then, but the
  // set is still incomplete.
  surveyor.Expect(kSolutionDialog, [this] {
    // The question is a warning, not a fault, and Enter keeps the complete sets.
    const test::SoundRecorder sounds;
    // The handler presses Enter instead of naming an answer, which makes the test depend on the
    // default button.
    surveyor.ExpectMessage(FormatResourceStringValue(kStopWithCompleteSets, "1", "1"), [this] {
      EXPECT_TRUE(surveyor.IsVisible(kWarningIcon));
      surveyor.Press(Qt::Key_Return);
    });
    surveyor.Cancel();
    EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 1);
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), 0);
  });
  RunRadialSideshots({job, GetSettings()});

  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(first));
  const auto stores = All<CSurveyFileRecordRepetitionStore>();
  ASSERT_EQ(stores.size(), 1u);
  // The second set had no set record, and is left out of the mean.
  EXPECT_EQ(stores[0]->m_setList.size(), 1u);
  EXPECT_EQ(All<CSurveyFileRecordRepetitionSet>().size(), 1u);
}

TEST_F(AngleSetRun, WithTheFace2OrderReversedAPointDroppedInALaterSetLeavesTheOthers) {
  // Face 2 now starts at the last point, so the face 2 pages are queued by hand with second before
  // first.
  GetSettings().m_repetition.rssMode = true;
  RememberedSetupChoices().repetitionSets = 2;
  // Set 1: face 2 comes back from the last point to the first.
  Backsight(0);
  Sideshot(first, 0);
  Sideshot(second, 0);
  NoMorePoints();
  surveyor.Expect(kSolutionDialog, [this] {
    // The label tells whether another point follows on face 2; on the next page, the last one, it
    // changes.
    EXPECT_EQ(surveyor.Text(kNext), LoadResourceString(kNextPointFace2));
    Point(Reading(second, 1));
    surveyor.Click(kSideshotMeasure);
    surveyor.Click(kNext);
  });
  surveyor.Expect(kSolutionDialog, [this] {
    EXPECT_EQ(surveyor.Text(kNext), LoadResourceString(kLastPointFace2));
    Point(Reading(first, 1));
    surveyor.Click(kSideshotMeasure);
    surveyor.Click(kNext);
  });
  Backsight(1);
  // Set 2: the first point is left out of every set.
  Backsight(0);
  surveyor.Expect(kSolutionDialog, [this] {
    // Enter drops the point alone.
    surveyor.ExpectMessage(FormatResourceStringValue(kStopOrDropPoint, "2", "1", "3"), [this] {
      EXPECT_TRUE(surveyor.IsVisible(kWarningIcon));
      surveyor.Press(Qt::Key_Return);
    });
    surveyor.Cancel();
  });
  // With one point left, the order on face 2 makes no difference.
  Sideshot(second, 0);
  Sideshot(second, 1);
  Backsight(1);
  RunRadialSideshots({job, GetSettings()});

  // The point goes altogether, although set 1 had measured it completely, while point 4 keeps both
  // its sets.
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(second));
  const auto stores = All<CSurveyFileRecordRepetitionStore>();
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0]->m_setList.size(), 2u);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// Counts the station setups that the program's screens are asked for.
class SetupScreens : public JobScreens {
 public:
  // Only counts the call and sets nothing up, so the job still has no station afterwards.
  void RunStationSetupWizard() override { ++setups; }
  int setups = 0;
};

TEST(AngleSetCommand, WithoutAStationSetupTheSurveyorIsOfferedOneFirst) {
  constexpr ControlId kAngleSets{33166};
  constexpr TextId kNoStationSetup{3261};
  JobBuilder job;
  SetupScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterRoutineCommands(commands);
  // No page of the run is queued, so the question is the only thing the command is expected to
  // bring up.
  surveyor.ExpectMessage(kNoStationSetup, DialogResult::Yes);
  commands.Run(kAngleSets);
  EXPECT_EQ(screens.setups, 1);
  // The screens are declared after the job and so destroyed before it; the job must not keep a
  // pointer to them.
  job.SetScreens(nullptr);
}

}  // namespace
}  // namespace corvane
