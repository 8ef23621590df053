/*
 * Drives the design point dialog through a scripted surveyor and checks three things against each
 * other: the rows shown, the counts beside them and the marks held by the job's points. The
 * fixture marks the points and rebuilds the job's list before a test opens the dialog. A point
 * added in the dialog gets its mark when the dialog closes, so those tests look at the job after
 * the script has ended. Tests of what the job keeps reopen it and fetch the list again.
 */
#include "corvane/controls/rows/compound_control.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/stakeout/ui/wizard/design_points_dialog.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kList{539};
constexpr ControlId kSelect{1259};
constexpr ControlId kFilter{3944};
constexpr ControlId kTotal{3629};
constexpr ControlId kRemaining{3627};
constexpr ControlId kStaked{3631};
constexpr ControlId kMarkStaked{15022};
constexpr ControlId kRemove{15023};

/// Points 2 to 5, of which 2, 3 and 4 carry the design mark and 3 is staked.
class DesignPoints : public StakeWizardTest {
 protected:
  DesignPoints() {
    for (int i = 2; i <= 5; ++i) job.AddPoint(QString::number(i), {1000.0 + i, 1010, 10});
    // The two flags are the design mark and the staked mark, so just 3 gets both. Rebuild follows
    // the loop because the list is made from these marks.
    for (const char* name : {"2", "3", "4"})
      EXPECT_TRUE(SetStakeMarks(job, job.Point(name), true, name == QString("3")));
    GetJobDesignPoints(job).Rebuild();
  }

  /// Opens the list from its command under the script, which must close it.
  void ManageDesignPoints(const test::Surveyor::Script& script) {
    constexpr ControlId kManageDesignPoints{32928};
    constexpr DialogId kDesignPointsLayout{21378};
    StakeFromTheMenu(kManageDesignPoints, kDesignPointsLayout, script);
  }
  // Usable only inside a script while the dialog is in front: the cast to a reference throws
  // std::bad_cast for a window of another type.
  CManageDesignPointsDlg& Dialog() const { return dynamic_cast<CManageDesignPointsDlg&>(surveyor.Front()); }

  QStringList Rows() const {
    QStringList names;
    for (int row = 0; row < Dialog().GetList().GetItemCount(); ++row) names << Dialog().GetList().GetItemText(row, 0);
    return names;
  }

  // Bound before the constructor's body runs, and being a reference it shows what Rebuild puts in
  // the list later.
  CSelection& designPoints = GetDesignPointList(job);
};

TEST_F(DesignPoints, TheListIsTheJobsMarkedPointsAndAPointAddedGetsItsMarkWhenTheDialogCloses) {
  EXPECT_EQ(CountDesignPoints(designPoints).total, 3);
  ManageDesignPoints([&] {
    EXPECT_EQ(Rows(), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(surveyor.Text(kTotal), "3");
    EXPECT_EQ(surveyor.Text(kRemaining), "2");
    EXPECT_EQ(surveyor.Text(kStaked), "1");
    // Sends the message of a chosen point straight to the dialog, without going through the row.
    // Remaining becomes 4 in all less 1 staked, which is 3.
    Dialog().SendMessage(kMsgRowPointChosen, kSelect, &job.Point("5"));
    EXPECT_EQ(Rows(), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(surveyor.Text(kRemaining), "3") << "a point added counts as remaining";
    EXPECT_FALSE(job.Point("5").IsDesignPoint()) << "not before the dialog closes";
    surveyor.Picture("design_points");
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.Point("5").IsDesignPoint());
  // Rebuilding from the marks shows that the fourth point is marked in the job and not merely held
  // in the list.
  GetJobDesignPoints(job).Rebuild();
  EXPECT_EQ(CountDesignPoints(designPoints).total, 4) << "as the job is opened again";
}

TEST_F(DesignPoints, MarkingAPointStakedWhileOnlyUnstakedPointsShowTakesItsRowAway) {
  ManageDesignPoints([&] {
    surveyor.Choose(kFilter, 1);
    EXPECT_EQ(Rows(), (QStringList{"2", "4"}));
    // Rows count within the filter: with 3 hidden, row 1 is point 4. The staked count below still
    // takes in the hidden point, so it goes from 1 to 2.
    surveyor.Choose(kList, 1);
    surveyor.ExpectMessage("Mark 4 as staked?", DialogResult::Yes);
    surveyor.Click(kMarkStaked);
    EXPECT_EQ(Rows(), (QStringList{"2"}));
    EXPECT_EQ(surveyor.Text(kStaked), "2");
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.Point("4").IsStaked());
  EXPECT_TRUE(job.Point("4").IsDesignPoint());
}

TEST_F(DesignPoints, RemovingARowClearsTheDesignMarkAndSelectsTheRowThatTookItsPlace) {
  ManageDesignPoints([&] {
    surveyor.Choose(kList, 1);
    surveyor.Click(kRemove);
    EXPECT_EQ(Rows(), (QStringList{"2", "4"}));
    // Point 4 has moved up into row 1, so the selection stays at 1. Removing it too leaves only
    // row 0 to select.
    EXPECT_EQ(Dialog().GetList().GetSelectedItem(), 1);
    surveyor.Click(kRemove);
    EXPECT_EQ(Dialog().GetList().GetSelectedItem(), 0) << "the last row gone, the one before it";
    surveyor.CloseWindow();
  });
  EXPECT_FALSE(job.Point("3").IsDesignPoint());
  EXPECT_TRUE(job.Point("3").IsStaked()) << "the staked mark stays";
  EXPECT_FALSE(designPoints.Contains(job.Point("4")));
}

TEST_F(DesignPoints, MarksThatTheJobCannotTakeAreSaidSo) {
  constexpr TextId kChangeNotStored{8984};
  ManageDesignPoints([&] {
    surveyor.Choose(kList, 1);
    {
      // The inner block ends the full disk's life right after the removal, before the window
      // closes.
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kChangeNotStored);
      surveyor.Click(kRemove);
    }
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.Point("3").IsDesignPoint()) << "the job still has the mark";
}

// Clearing the staked marks and removing every shown point are what the job holds when it is opened again.
TEST_F(DesignPoints, ClearedMarksAndRemovedPointsAreWhatTheReopenedJobHolds) {
  constexpr ControlId kClearStakedMarks{15024};
  constexpr ControlId kRemoveAllShown{15012};
  ManageDesignPoints([&] {
    surveyor.Choose(kFilter, 2);
    EXPECT_EQ(Rows(), (QStringList{"3"}));
    surveyor.ExpectMessage(TextId{7371}, DialogResult::Yes);
    surveyor.Click(kClearStakedMarks);
    // Point 3 no longer fits the staked filter but is still a design point, so it comes back under
    // filter 0.
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(surveyor.Text(kStaked), "0");
    // All three points have to be shown again before the removal below, which takes the shown
    // rows.
    surveyor.Choose(kFilter, 0);
    EXPECT_EQ(Rows(), (QStringList{"2", "3", "4"}));
    surveyor.Choose(kList, 0);
    surveyor.ExpectMessage(TextId{7368}, DialogResult::Yes);
    surveyor.Click(kRemoveAllShown);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(surveyor.Text(kTotal), "0");
    surveyor.CloseWindow();
  });
  // Reopening makes the checks below look at what was stored. Point 3 had both marks, and each was
  // cleared by its own command.
  job.Reopen();
  for (const char* name : {"2", "3", "4"}) {
    EXPECT_FALSE(job.Point(name).IsDesignPoint()) << name;
    EXPECT_FALSE(job.Point(name).IsStaked()) << name;
  }
  EXPECT_EQ(CountDesignPoints(GetDesignPointList(job)).total, 0);
}

// The row's own way in: a list of names typed, the dialog closed, the job opened again.
TEST_F(DesignPoints, APointAddedByTheRowsListIsADesignPointOfTheReopenedJob) {
  ManageDesignPoints([&] {
    constexpr DialogId kPointList{1896};
    // The same number as kList, but looked up in the point list dialog, which is in front while
    // its script runs.
    constexpr ControlId kNames{539};
    constexpr ControlId kByList{721};
    // The script is set up before the click on kByList, as that click opens the dialog it answers.
    surveyor.Expect(kPointList, [&] {
      surveyor.Type(kNames, "5");
      surveyor.Ok();
    });
    surveyor.Click(kByList);
    EXPECT_EQ(Rows(), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(surveyor.Text(kRemaining), "3");
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.Point("5").IsDesignPoint());
  job.Reopen();
  EXPECT_TRUE(job.Point("5").IsDesignPoint());
  EXPECT_EQ(CountDesignPoints(GetDesignPointList(job)).total, 4);
}
}  // namespace
}  // namespace corvane
