/*
 * Checks the entry fields for point names, the dialogs shown when a name is taken, and the rules
 * that derive point, file and session names. A FieldScreen runs one DDX function on the typed
 * text; the tests then look at its result, the stored name and, in places, the chosen action.
 * Dialogs open while Enter runs, so the surveyor's answer has to be queued before the call.
 * Lambdas capture the name, the action and the taken-name option by reference, which lets a test
 * change or read them between entries.
 */
#include "corvane/format/file_naming.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/settings/settings.h"
#include "field_screen.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

constexpr DialogId kPointExists{1863};
constexpr DialogId kMeasuredPointExists{2150};
constexpr ControlId kOverwrite{574};
constexpr ControlId kUseFreeName{575};
constexpr ControlId kCloseLoop{2697};
constexpr ControlId kAverage{3739};
constexpr ControlId kNoteDifferences{3741};

class PointNames : public FieldTest {
 protected:
  QString name;
};

TEST_F(PointNames, FollowTheJobsRules) {
  job.AddPoint("$C1");
  FieldScreen screen([&](CDataExchange& dx) { DDX_PointName(dx, kField, name); });
  // Spaces around the name are trimmed; one inside it is refused.
  EXPECT_TRUE(screen.Enter(" 12A "));
  EXPECT_EQ(name, "12A");
  ExpectRefused(screen, "A 1", TextId{7427});
  ExpectRefused(screen, "$C1", TextId{6533});

  // With number-only names, leading zeros are accepted, while a name of nothing but zeros gets a
  // message of its own.
  job.m_alphanumericPointNames = false;
  EXPECT_TRUE(screen.Enter("0012"));
  ExpectRefused(screen, "12A", TextId{1497});
  ExpectRefused(screen, "000", TextId{3219});
}

TEST_F(PointNames, ExistingPointsAndListsMustBeInTheJob) {
  FieldScreen point([&](CDataExchange& dx) { DDX_ExistingPointName(dx, kField, name); });
  EXPECT_TRUE(point.Enter("2"));
  ExpectRefused(point, "", TextId{1843});
  ExpectRefused(point, "9", QString("no point 9"));

  FieldScreen list([&](CDataExchange& dx) { DDX_PointListText(dx, kField, name); });
  // A range may have gaps: 2-10 passes although point 9 is not in the job.
  EXPECT_TRUE(list.Enter("2-10"));
  EXPECT_TRUE(list.Enter("(4 picked)"));
  ExpectRefused(list, "5-10", TextId{2763});
}

TEST_F(PointNames, ATakenNameIsOverwrittenOrReplacedOnlyByConsent) {
  TakenName taken = TakenName::OfferOverwrite;
  FieldScreen screen([&](CDataExchange& dx) { DDX_StorePointName(dx, kField, name, taken); });
  EXPECT_TRUE(screen.Enter("7"));

  surveyor.Expect(kPointExists, [&] {
    surveyor.Picture("point_exists");
    surveyor.Cancel();
  });
  EXPECT_FALSE(screen.Enter("1"));
  // No answer is queued for another dialog here; the transfer of the cancelled name still fails.
  EXPECT_FALSE(screen.UpdateDataWithMode(true));

  surveyor.Expect(kPointExists, [&] { surveyor.Click(kOverwrite); });
  EXPECT_TRUE(screen.Enter("1"));
  EXPECT_EQ(name, "1");

  // A reserved name cannot be overwritten. If overwriting is the only offer, the entry is refused
  // without the dialog; if the next free name is offered too, the dialog opens with the overwrite
  // button hidden.
  job.ReservePointName("3");
  ExpectRefused(screen, "3", TextId{4712});
  // The screen's lambda holds this variable by reference, so the same screen follows the new
  // option from here on.
  taken = TakenName::OfferOverwriteOrNextFree;
  surveyor.Expect(kPointExists, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kOverwrite));
    surveyor.Click(kUseFreeName);
  });
  EXPECT_TRUE(screen.Enter("3"));
  EXPECT_EQ(name, "4");
  // The replacement name goes back into the field as well as into the variable.
  EXPECT_EQ(screen.Shown(), "4");
}

TEST(ProtectedPointNames, AStationOrAPointThatOthersRestOnIsNotOverwritten) {
  constexpr ControlId kWhyNotOverwritten{579};
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 101});
  job.AddPoint("P", {5050, 2050, 100});
  // Makes 1 the occupied point and 2 its backsight. P has no part in the setup and so can still be
  // overwritten.
  job.Occupy("1", "2");
  test::Surveyor surveyor;
  QString name;
  FieldScreen screen([&](CDataExchange& dx) { DDX_StorePointName(dx, kField, name, TakenName::OfferOverwrite); });

  for (const auto& [point, role] : {std::pair{"1", "Occupied point"}, std::pair{"2", "Backsight"}}) {
    // The handler refers to the loop's variables, so it has to run in the same pass, which the
    // Enter below brings about.
    surveyor.Expect(kPointExists, [&] {
      EXPECT_FALSE(surveyor.IsEnabled(kOverwrite)) << point;
      EXPECT_EQ(surveyor.Text(kWhyNotOverwritten), QString("It cannot be replaced (%1).").arg(role));
      surveyor.Click(kUseFreeName);
    });
    EXPECT_TRUE(screen.Enter(point));
    EXPECT_NE(name, point);
  }
  surveyor.Expect(kPointExists, [&] {
    EXPECT_TRUE(surveyor.IsEnabled(kOverwrite));
    EXPECT_FALSE(surveyor.IsVisible(kWhyNotOverwritten));
    surveyor.Click(kOverwrite);
  });
  EXPECT_TRUE(screen.Enter("P"));
  EXPECT_EQ(name, "P");
}

TEST_F(PointNames, ARoutineLearnsWhatToDoWithItsShot) {
  // Starts with a value that no step below expects, so a match shows that the field wrote the
  // action.
  auto action = ExistingPointAction::AddDifferenceNotes;
  FieldScreen screen([&](CDataExchange& dx) {
    DDX_StorePointNameForRoutine(dx, kField, name, action, {true, true, true});
  });
  // A position keyed in is no measurement to average with; an average takes one more.
  CNewKeyinPoint mean(job, "Mean", {}, {20, 20, 1});
  mean.m_classification = PointClassification::Averaged;
  // The later entry of "Mean" depends on this point being in the job as an average, so a failure
  // ends the test.
  ASSERT_TRUE(job.ReplacePoint(mean));
  surveyor.Expect(kMeasuredPointExists, [&] {
    surveyor.Picture("measured_point_exists");
    EXPECT_TRUE(surveyor.IsVisible(kNoteDifferences));
    EXPECT_FALSE(surveyor.IsVisible(kCloseLoop));
    surveyor.Click(kAverage);
  });
  EXPECT_TRUE(screen.Enter("Mean"));
  EXPECT_EQ(action, ExistingPointAction::AverageOnGrid);
  surveyor.Expect(kMeasuredPointExists, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kAverage));
    surveyor.Click(kUseFreeName);
  });
  EXPECT_TRUE(screen.Enter("2"));
  EXPECT_EQ(action, ExistingPointAction::UseNewName);
  EXPECT_TRUE(screen.Enter("7"));
  // A free name opens no dialog and also clears the action left by the entry before it.
  EXPECT_EQ(action, ExistingPointAction::None);

  // Closing the loop, hidden before, is offered in levelling mode. It needs an elevation, which
  // "Flat" is added without, so that name is refused even after the button is clicked.
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  job.AddPoint("Flat", {1, 1});
  surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kCloseLoop); });
  ExpectRefused(screen, "Flat", TextId{4330});
  surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kCloseLoop); });
  EXPECT_TRUE(screen.Enter("2"));
  EXPECT_EQ(action, ExistingPointAction::CloseLevelLoop);
}

TEST_F(PointNames, StakedPointsAreNamedByTheSurveyorsRule) {
  const QString next = "1";
  // Points 1 and 2 are taken, so the search from 1 finds 3. The added text and the step of 1000
  // (100 becomes 1100) are the settings' values at this point.
  const std::pair<PointNaming, const char*> rules[] = {{PointNaming::NextFree, "3"},
                                                       {PointNaming::Prefix, "STK_100"},
                                                       {PointNaming::Suffix, "100_STK"},
                                                       {PointNaming::AddNumber, "1100"}};
  for (const auto& [rule, expected] : rules) {
    GetSettings().m_stake.naming = rule;
    EXPECT_EQ(MakeDerivedPointName(job, "100", next), expected);
    // With no name to derive from, each rule falls back to the next free name.
    EXPECT_EQ(MakeDerivedPointName(job, "", next), "3");
  }
}

TEST_F(PointNames, TheSamePointTwiceNeedsConsent) {
  EXPECT_TRUE(CheckThreePointNamesDiffer("1", "2", "3"));
  surveyor.ExpectMessage(TextId{2892}, DialogResult::No);
  // Names are compared without regard to case, so p1 and P1 are the same point, and answering No
  // makes the check fail.
  EXPECT_FALSE(CheckThreePointNamesDiffer("p1", "2", "P1"));
}

TEST(FileNames, AUniqueNameNeverExists) {
  // Cuts ".txt" off the written path, leaving the base that the numbers are added to.
  const QString base = test::WriteFile("Log.txt", {}).chopped(4);
  EXPECT_EQ(MakeUniqueFileName(base, ".txt"), base + "  0.txt");
  // The number is padded with spaces to three places, as in "Log  0.txt". With 0 to 900 taken, 901
  // is the first one free.
  for (int number = 0; number <= 900; ++number) test::WriteFile(QString::asprintf("Log%3d.txt", number), {});
  EXPECT_EQ(MakeUniqueFileName(base, ".txt"), base + "901.txt");
}

TEST(FileNames, ASessionIsNamedAfterJobAndDay) {
  struct SavedJob : MemoryJob {
    QString GetJobFilePath() const override { return "/jobs/Site12.survey"; }
  } job;
  // Folder and extension are dropped from the job's path, and month and day follow as four digits:
  // 7 March gives 0307. The year is left out.
  EXPECT_EQ(MakeSessionNameForDate(job, QDate(2024, 3, 7)), "Site12_0307");
}

}  // namespace
}  // namespace corvane
