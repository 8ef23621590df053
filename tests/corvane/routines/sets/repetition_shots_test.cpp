#include "corvane/routines/ui/sets/repetition_shots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QTimer>

#include "corvane/jobdata/point_database.h"
#include "corvane/routines/sets/set_routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kRepetitionShotsCommand{32815};
constexpr DialogId kShotPrompt{1872};
constexpr ControlId kPromptMeasure{606};
constexpr ControlId kMeasureAll{715};
constexpr ControlId kDropDistance{416};
constexpr ControlId kStore{606};
constexpr ControlId kSetCount{463};
constexpr ControlId kMeanHorizontal{564};
constexpr TextId kNotBackOnFace1{2836};
constexpr TextId kDropSet{2993};
constexpr TextId kTargetChanged{2213};
constexpr TextId kSetupChanged{7009};
constexpr TextId kAddOneSet{1733};
constexpr TextId kLoseSets{2096};

constexpr double kSecond = std::numbers::pi / (180 * 3600);

CRepSet SetOf(double horizontal, double zenith, double distance,
              RepetitionFlags used = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles |
                                     RepetitionFlag::Distances) {
  CRepSet set(GetSettings().m_repetition);
  set.m_status = RepSetStatus::Accepted;
  set.m_measureMask = used;
  set.m_meanHorizontal = horizontal;
  set.m_meanZenith = zenith;
  set.m_meanDistance = distance;
  return set;
}

TEST(RepetitionStatistics, DirectionsEitherSideOfNorthAverageToNorth) {
  CRepSetList sets;
  sets.push_back(SetOf(2 * std::numbers::pi - kSecond, 1.5, 10));
  sets.push_back(SetOf(kSecond, 1.5, 10));
  const RepetitionStatistics statistics = RepetitionStatistics::Of(sets);
  EXPECT_NEAR(std::remainder(statistics.horizontal.mean, 2 * std::numbers::pi), 0, 1e-12);
  EXPECT_EQ(statistics.horizontal.count, 2);
  // Two sets give a mean but no residual.
  EXPECT_FALSE(statistics.horizontal.worst);
}

TEST(RepetitionStatistics, TheWorstSetIsTheFirstOfEqualResidualsAndNoneWhenAllAgree) {
  CRepSetList sets;
  for (const double distance : {10.0, 10.002, 9.998, 10.0}) sets.push_back(SetOf(1, 1.5, distance));
  RepetitionStatistics statistics = RepetitionStatistics::Of(sets);
  ASSERT_TRUE(statistics.distance.worst);
  EXPECT_EQ(*statistics.distance.worst, 1u);
  EXPECT_NEAR(statistics.distance.worstResidual, 0.002, 1e-9);
  EXPECT_FALSE(statistics.horizontal.worst);

  // A set that measured angles only counts for them alone, and one not accepted counts nowhere.
  sets.push_back(SetOf(1, 1.5, 50, RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles));
  sets.push_back(SetOf(1, 1.5, 50));
  sets.back().m_status = RepSetStatus::Rejected;
  statistics = RepetitionStatistics::Of(sets);
  EXPECT_EQ(statistics.horizontal.count, 5);
  EXPECT_EQ(statistics.distance.count, 4);
  EXPECT_NEAR(statistics.distance.mean, 10, 1e-9);
}

/// The page over the routine fixture's station, its sets answered as an instrument with a collimation error reads them.
class RepetitionShots : public SetRoutineFixture {
 protected:
  RepetitionShots() { GetSettings().m_repetition.mode = 0; }

  /// Every pointing of `sets` sets to the backsight and the mark; `distanceError` is added to the foresight's face-1
  /// distance of the set numbered `badSet` (from 0).
  void AnswerSets(const CLocation& target, int sets, int badSet = -1, double distanceError = 0) {
    for (int set = 0; set < sets; ++set) {
      CShotData foresight = job.Sight(target);
      if (set == badSet) foresight.m_slopeDistance += distanceError;
      for (const CShotData& pointing : {Read(job.Sight(kBacksight), 0), Read(foresight, 0), Read(job.Sight(target), 1),
                                        Read(job.Sight(kBacksight), 1)}) {
        surveyor.Expect(kShotPrompt, [this, pointing] {
          instrument.AimAt({pointing.m_horizontalAngle, pointing.m_zenithAngle, pointing.m_slopeDistance});
          surveyor.Click(kPromptMeasure);
        });
      }
    }
    surveyor.ExpectMessage(kNotBackOnFace1);
  }

  /// The two pointings of a set of zenith angles to the mark, one on each face; `atPrompt` runs as each is asked for.
  void AnswerZenithSet(const std::function<void()>& atPrompt = {}) {
    for (const int face : {0, 1}) {
      surveyor.Expect(kShotPrompt, [this, face, atPrompt] {
        if (atPrompt) atPrompt();
        const CShotData pointing = Read(job.Sight(mark), face);
        instrument.AimAt({pointing.m_horizontalAngle, pointing.m_zenithAngle, pointing.m_slopeDistance});
        surveyor.Click(kPromptMeasure);
      });
    }
  }

  static CShotData Read(const CShotData& face1, int face) {
    CShotData reading = face == 0 ? face1 : StationJob::OnFace2(face1);
    reading.m_horizontalAngle = mod2PI(reading.m_horizontalAngle + (face == 0 ? 10 : -10) * kSecond);
    return reading;
  }

  template <class Record>
  [[nodiscard]] std::vector<Record*> All() const {
    return job.GetRecordIndex().FindAll<Record>();
  }

  const CLocation kBacksight{5000, 5100, 100};
  const CLocation mark{5030, 5040, 101};
};

/// The row of the sets' progress window that it shows under way, if any, and how many rows it marks as done.
struct ProgressRows {
  int current = -1;
  int done = 0;
  bool operator==(const ProgressRows&) const = default;
  friend void PrintTo(const ProgressRows& rows, std::ostream* out) {
    *out << "row " << rows.current << " under way, " << rows.done << " done";
  }
};

ProgressRows ShownProgress() {
  constexpr std::array<ControlId, 4> kRows{ControlId{1397}, ControlId{1401}, ControlId{1404}, ControlId{1406}};
  constexpr std::array<ControlId, 4> kRowIcons{ControlId{1399}, ControlId{785}, ControlId{1403}, ControlId{1405}};
  for (QWidget* widget : QApplication::allWidgets()) {
    const auto* progress = dynamic_cast<CRepetitionShotsProgress*>(Window::FromWidget(widget));
    if (!progress || progress->HasEnded()) continue;
    ProgressRows rows;
    for (std::size_t row = 0; row < kRows.size(); ++row) {
      if (progress->GetDlgItem(kRowIcons[row])->IsWindowVisible()) ++rows.done;
      const Window& label = *progress->GetDlgItem(kRows[row]);
      if (label.Widget().font().bold() && !label.GetWindowText().isEmpty()) rows.current = static_cast<int>(row);
    }
    return rows;
  }
  ADD_FAILURE() << "The sets' progress is not shown";
  return {};
}

/// The instrument's status as the sets' progress window shows it.
QString ShownStatus() {
  constexpr ControlId kStatus{664};
  for (QWidget* widget : QApplication::allWidgets()) {
    const auto* progress = dynamic_cast<CRepetitionShotsProgress*>(Window::FromWidget(widget));
    if (progress && !progress->HasEnded()) return progress->GetDlgItem(kStatus)->GetWindowText();
  }
  ADD_FAILURE() << "The sets' progress is not shown";
  return {};
}

// The progress window shows the instrument's status as it gives it, also while it is empty, as it is while a robotic
// instrument locks on; it says there is no status only when there is no instrument to read one from.
TEST_F(RepetitionShots, TheProgressShowsTheInstrumentsStatusAsItGivesItAlsoWhenEmpty) {
  constexpr ControlId kMeasureZenith{710};
  for (const QString& status : {QString("Locked"), QString()}) {
    SCOPED_TRACE(status.toStdString());
    instrument.Change([&](test::ScriptedState& state) { state.m_status.SetStatusData_Status(status); });
    std::vector<QString> shown;
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kSetCount, "1");
      AnswerZenithSet([&] { shown.push_back(ShownStatus()); });
      surveyor.ExpectMessage(kNotBackOnFace1);
      surveyor.Click(kMeasureZenith);
      surveyor.ExpectMessage(kLoseSets, DialogResult::Yes);
      surveyor.Cancel();
    });
    RunRoutine(kRepetitionShotsCommand, "3");
    EXPECT_EQ(shown, std::vector<QString>(2, status));
  }
}

// A set of backsight face 1, foresight face 1, foresight face 2 and backsight face 2: while each is asked for, the
// pointings before it are marked done and it alone stands out, whatever changes of target and face lie between.
TEST_F(RepetitionShots, TheProgressMarksThePointingsTakenAndTheOneAskedFor) {
  std::vector<ProgressRows> shown;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kSetCount, "1");
    for (const CShotData& pointing : {Read(job.Sight(kBacksight), 0), Read(job.Sight(mark), 0),
                                      Read(job.Sight(mark), 1), Read(job.Sight(kBacksight), 1)}) {
      surveyor.Expect(kShotPrompt, [&, pointing] {
        shown.push_back(ShownProgress());
        instrument.AimAt({pointing.m_horizontalAngle, pointing.m_zenithAngle, pointing.m_slopeDistance});
        surveyor.Click(kPromptMeasure);
      });
    }
    surveyor.ExpectMessage(kNotBackOnFace1);
    surveyor.Click(kMeasureAll);
    surveyor.ExpectMessage(kLoseSets, DialogResult::Yes);
    surveyor.Cancel();
  });
  RunRoutine(kRepetitionShotsCommand, "3");
  EXPECT_EQ(shown, (std::vector<ProgressRows>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

// A set that ends on face 2 turns a motorised instrument back to face 1, and says so only when it did not get there.
TEST_F(RepetitionShots, TheTurnBackToFace1IsToldAsFailedWhenTheInstrumentRefusedIt) {
  constexpr ControlId kMeasureZenith{710};
  instrument.SetCaps(InstCaps::CanTurn);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "turned");
    instrument.Change([&](test::ScriptedState& state) { state.m_refusesTurns = refused; });
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kSetCount, "1");
      AnswerZenithSet();
      if (refused) surveyor.ExpectMessage(kNotBackOnFace1);
      surveyor.Click(kMeasureZenith);
      surveyor.ExpectMessage(kLoseSets, DialogResult::Yes);
      surveyor.Cancel();
    });
    RunRoutine(kRepetitionShotsCommand, "3");
    EXPECT_EQ(instrument.State().m_pointing.m_zenith > std::numbers::pi, refused) << "the face the telescope is on";
  }
}

// The surveyor stops the run on face 2 from its progress window: the instrument still turns back to face 1, and
// when it did not get there the surveyor is told.
TEST_F(RepetitionShots, AStoppedRunStillTurnsTheInstrumentBackToFace1) {
  constexpr ControlId kMeasureZenith{710};
  constexpr TextId kStopSets{1581};
  constexpr int kTurnHeldMs = 300;
  instrument.SetCaps(InstCaps::CanTurn);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "turned");
    instrument.Change([](test::ScriptedState& state) { state.m_refusesTurns = false; });
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kSetCount, "2");
      AnswerZenithSet([&] {
        if (instrument.State().m_pointing.m_zenith < std::numbers::pi) return;
        for (QWidget* widget : QApplication::allWidgets()) {
          auto* progress = dynamic_cast<CRepetitionShotsProgress*>(Window::FromWidget(widget));
          if (!progress || progress->HasEnded()) continue;
          surveyor.ExpectMessage(kStopSets, DialogResult::Yes);
          progress->SendCommand(platform::kIdCancel);
        }
        // The turn back is still going when the run has ended: stopping the run must not call it off.
        instrument.Change([&](test::ScriptedState& state) {
          state.m_holdingTurns = true;
          state.m_refusesTurns = refused;
        });
        QTimer::singleShot(
            kTurnHeldMs, [&] { instrument.Change([](test::ScriptedState& state) { state.m_holdingTurns = false; }); });
      });
      if (refused) surveyor.ExpectMessage(kNotBackOnFace1);
      surveyor.Click(kMeasureZenith);
      EXPECT_EQ(instrument.State().m_pointing.m_zenith > std::numbers::pi, refused) << "the face the telescope is on";
      instrument.Change([](test::ScriptedState& state) { state.m_holdingTurns = false; });
      surveyor.ExpectMessage(kLoseSets, DialogResult::Yes);
      surveyor.Cancel();
    });
    RunRoutine(kRepetitionShotsCommand, "3");
  }
}

// Zenith angles alone are a foresight on each face: the set ends with those two rows done and no mark on a row
// that names nothing.
TEST_F(RepetitionShots, ASetOfTwoPointingsMarksTwoRowsDone) {
  constexpr ControlId kMeasureZenith{710};
  std::optional<ProgressRows> ended;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kSetCount, "1");
    AnswerZenithSet();
    surveyor.ExpectMessage(LoadResourceString(kNotBackOnFace1), [&] {
      ended = ShownProgress();
      surveyor.Answer(DialogResult::Ok);
    });
    surveyor.Click(kMeasureZenith);
    surveyor.ExpectMessage(kLoseSets, DialogResult::Yes);
    surveyor.Cancel();
  });
  RunRoutine(kRepetitionShotsCommand, "3");
  EXPECT_EQ(ended, (ProgressRows{-1, 2}));
}

TEST_F(RepetitionShots, TheSettingsButtonOpensTheSurveyingAndRepetitionShotsPages) {
  constexpr DialogId kProgramSettings{158};
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kProgramSettings, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{489}), QStringList({"Surveying", "Repetition shots"}));
      surveyor.Cancel();
    });
    surveyor.Click(kIdSettings);
    surveyor.Cancel();
  });
  RunRoutine(kRepetitionShotsCommand, "3");
}

TEST_F(RepetitionShots, ABadDistanceIsDroppedAndThePointStoredFromTheRest) {
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kStore));
    surveyor.Type(kSetCount, "3");
    AnswerSets(mark, 3, 1, 0.05);
    surveyor.Click(kMeasureAll);
    EXPECT_TRUE(surveyor.IsEnabled(kDropDistance));
    EXPECT_THAT(surveyor.Text(kMeanHorizontal).toStdString(), testing::EndsWith("(3)"));
    surveyor.Picture("repetition_shots");
    // Only the distance of the bad set goes.
    surveyor.ExpectMessage(kDropSet, DialogResult::No);
    surveyor.Click(kDropDistance);
    EXPECT_FALSE(surveyor.IsEnabled(kDropDistance));
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunRoutine(kRepetitionShotsCommand, "3");

  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(mark));
  const auto stores = All<CSurveyFileRecordRepetitionStore>();
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0]->m_setList.size(), 3u);
  const auto radials = All<CSurveyFileRecordRepetitionRadial>();
  ASSERT_EQ(radials.size(), 1u);
  EXPECT_EQ(radials[0]->m_storeList, DbIdList{stores[0]->GetId()});
  EXPECT_EQ(RememberedSetupChoices().repetitionSets, 3);
}

TEST_F(RepetitionShots, SetsStartedAgainForANewTargetStillSeeAChangedSetup) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kSetCount, "1");
    AnswerSets(mark, 1);
    surveyor.Click(kMeasureAll);
    job.GetCurrentSetup().GetCurrentTarget()->m_dPrismConstant += 10;
    surveyor.ExpectMessage(kAddOneSet, DialogResult::Yes);
    surveyor.ExpectMessage(kTargetChanged, DialogResult::Yes);
    AnswerSets(mark, 1);
    surveyor.Click(kMeasureAll);
    job.Occupy("1", "2");
    surveyor.ExpectMessage(kSetupChanged);
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunRoutine(kRepetitionShotsCommand, "3");
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

}  // namespace
}  // namespace corvane
