/*
 * Checks what happens to shots and points when the target record that ten shots share is edited.
 * Some tests call CollectTargetUsers and StoreTargetChange directly, and the others drive the
 * editor through the surveyor, which is told of the messages to expect before pressing Ok. A
 * change for some of the shots leaves the old record as it was, while a change for all of them
 * shows under the same record id. Stored results are read after job.Reopen(), so they come from
 * the file and not from memory.
 */
#include "corvane/editors/raw_data/target_record_edit.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"
#include "raw_data_entries.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kEditTargetCommand{104};
constexpr DialogId kTargetEditor{21118};
constexpr ControlId kHeight{2956};
constexpr ControlId kPrism{2957};
constexpr ControlId kNone{3810};
constexpr TextId kConfirmChange{8988};
// Here the target itself could not be written, and the editor stays open. With kNotAllRepointed
// the target was written but a shot could not be pointed to it, and the editor closes.
constexpr TextId kNotStored{8984};
constexpr TextId kNotAllRepointed{8986};

class TargetRecord : public testing::Test {
 protected:
  void SetUp() override {
    job.AddPoint("1", {5000, 2000, 100});
    job.Occupy("1");
    // Each point gets its own easting, S0 at 5010 up to S9 at 5019, so a mix-up between points
    // shows in the position checks.
    for (int i = 0; i < 10; ++i) job.Shoot(Name(i), {5010.0 + i, 2020, 101});
  }

  static QString Name(int i) { return "S" + QString::number(i); }

  // Goes from point S0 to the observation that places it, and from there to that observation's
  // target. Tests that reopen the job keep the id and look the record up again.
  [[nodiscard]] const CSurveyFileRecordConventionalTarget& Target() const {
    const auto* shot =
        job.FindRecord<CSurveyFileRecordConventionalObservation>(job.Point(Name(0)).GetHorizontalSourceId());
    return *job.FindRecord<CSurveyFileRecordConventionalTarget>(shot->m_targetRecord);
  }

  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(TargetRecord, AChangeForSomeObservationsMovesOnlyTheirPoints) {
  const CDbId target = Target().GetId();
  // The third argument is the record the edit was chosen under. Its effect on the ticks does not
  // matter here, as the loop below sets every one.
  CRecordSelectionList users = CollectTargetUsers(job, target, target);
  ASSERT_GE(users.size(), 10U);
  // Only the shots to S2, S5 and S7 take the change.
  for (CRecordSelection& user : users) {
    user.m_checked = user.label.endsWith(" S2") || user.label.endsWith(" S5") || user.label.endsWith(" S7");
  }
  TargetValues values = ReadTargetValues(Target());
  // A rod 0.25 higher puts the measured point 0.25 lower: 101 becomes 100.75 for the ticked shots.
  values.height += 0.25;
  const TargetChangeResult result = StoreTargetChange(job, Target(), values, users);
  EXPECT_TRUE(result.stored);
  EXPECT_EQ(result.failed, 0);

  job.Reopen();
  for (int i = 0; i < 10; ++i) {
    const bool moved = i == 2 || i == 5 || i == 7;
    EXPECT_THAT(job.Point(Name(i)).GetGridLocation(), IsAt({5010.0 + i, 2020, moved ? 100.75 : 101}, 1e-4))
        << Name(i).toStdString();
  }
  // The others keep the target as it was.
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordConventionalTarget>(target)->m_userHeightOfRod, StationJob::kTargetHeight);
}

TEST_F(TargetRecord, ChosenUnderOneObservationOnlyThatOneIsTicked) {
  const CDbId target = Target().GetId();
  const CDbId shot = job.Point(Name(3)).GetHorizontalSourceId();
  const CRecordSelectionList users = CollectTargetUsers(job, target, shot);
  // An assertion that ends the test, since the next line dereferences the iterator that find_if
  // returns and needs a match to exist.
  ASSERT_EQ(std::ranges::count_if(users, &CRecordSelection::m_checked), 1);
  EXPECT_EQ(std::ranges::find_if(users, &CRecordSelection::m_checked)->record, shot);
}

TEST_F(TargetRecord, ForAllObservationsTheTargetGetsANewVersion) {
  const CDbId target = Target().GetId();
  const RawDataEntry entry{.record = target, .command = kEditTargetCommand};
  EditFromTheRawData(surveyor, entry, kTargetEditor, [&] {
    surveyor.Picture("target_record");
    surveyor.Type(kHeight, "2.000");
    surveyor.ExpectMessage(kConfirmChange, DialogResult::Ok);
    surveyor.Ok();
  });
  job.Reopen();
  const auto* stored = job.FindRecord<CSurveyFileRecordConventionalTarget>(target);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_userHeightOfRod, 2.0);
  // The height goes from 1.8 to 2.0, so the elevation drops by 0.2 from 101 to 100.8. S9 stands
  // for the shots other than the one Target() starts from.
  EXPECT_THAT(job.Point(Name(9)).GetGridLocation(), IsAt({5019, 2020, 100.8}, 1e-4));
}

TEST_F(TargetRecord, NothingTickedStoresNothing) {
  // Comparing the whole file also catches a record that was appended without moving any point.
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  const RawDataEntry entry{.record = Target().GetId(), .command = kEditTargetCommand};
  EditFromTheRawData(surveyor, entry, kTargetEditor, [&] {
    surveyor.Type(kHeight, "2.000");
    // No message is expected after this, so Ok with nothing ticked must not ask for confirmation.
    surveyor.Click(kNone);
    surveyor.Ok();
  });
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
}

TEST_F(TargetRecord, AChangeThatCannotBeWrittenIsToldAndMovesNoPoint) {
  const CDbId target = Target().GetId();
  // Opened under the shot to S2, the editor has only that shot ticked, so the change needs a new
  // target and a repointed observation.
  const RawDataEntry entry{
      .record = target, .command = kEditTargetCommand, .under = job.Point(Name(2)).GetHorizontalSourceId()};
  {
    // The limit is the file's present size, leaving no room for even the new target.
    const test::FullDisk full(test::ReadFile(job.GetJobFilePath()).size());
    EditFromTheRawData(surveyor, entry, kTargetEditor, [&] {
      surveyor.Type(kHeight, "2.000");
      surveyor.ExpectMessage(kConfirmChange, DialogResult::Ok);
      surveyor.ExpectMessage(kNotStored);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(DialogId{21118})) << "the change can be tried again";
      // The failed store leaves the editor open, so it has to be closed here.
      surveyor.Cancel();
    });
  }
  job.Reopen();
  EXPECT_THAT(job.Point(Name(2)).GetGridLocation(), IsAt({5012, 2020, 101}, 1e-4));
}

TEST_F(TargetRecord, ATargetStoredForAnObservationThatCannotTakeItIsTold) {
  const CDbId target = Target().GetId();
  const RawDataEntry entry{
      .record = target, .command = kEditTargetCommand, .under = job.Point(Name(2)).GetHorizontalSourceId()};
  {
    // Room for the new target and none for the observation that is to point to it.
    const test::FullDisk full(test::ReadFile(job.GetJobFilePath()).size() + Target().GetSizeOnDisk());
    EditFromTheRawData(surveyor, entry, kTargetEditor, [&] {
      surveyor.Type(kHeight, "2.000");
      surveyor.ExpectMessage(kConfirmChange, DialogResult::Ok);
      surveyor.ExpectMessage(kNotAllRepointed);
      surveyor.Ok();
    });
  }
  // The target is stored, so the editor closes: one left open would fail the test.
  job.Reopen();
  EXPECT_THAT(job.Point(Name(2)).GetGridLocation(), IsAt({5012, 2020, 101}, 1e-4));
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordConventionalTarget>(target)->m_userHeightOfRod, StationJob::kTargetHeight);
}

// A target's values are held to the ranges that the target screens give them: a prism constant of 1e308 mm and a rod
// height of 99,999 m were taken, and every shot to the target would have moved by them.
TEST_F(TargetRecord, ValuesBeyondTheTargetScreensRangesAreRefused) {
  constexpr ControlId kUseOffset{2976};
  constexpr ControlId kOffset{669};
  const struct {
    ControlId field;
    const char* typed;
    const char* words;
  } cases[] = {
      {kPrism, "1e308", "Enter a value from -1,000.00 to 1,000.00."},
      {kPrism, "-1000.1", "Enter a value from -1,000.00 to 1,000.00."},
      {kHeight, "99999", "Enter a value from -99.00 to 99.00."},
      {kOffset, "-150", "Enter a value from -99.00 to 99.00."},
  };
  const CDbId target = Target().GetId();
  const RawDataEntry entry{.record = target, .command = kEditTargetCommand};
  for (const auto& [field, typed, words] : cases) {
    SCOPED_TRACE(typed);
    const QByteArray before = test::ReadFile(job.GetJobFilePath());
    EditFromTheRawData(surveyor, entry, kTargetEditor, [&] {
      // The offset is typed only once its check box is ticked; the other fields need no such step.
      if (field == kOffset) surveyor.Check(kUseOffset);
      surveyor.Type(field, typed);
      surveyor.ExpectMessage(QString(words));
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kTargetEditor));
      surveyor.Cancel();
    });
    EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
  }
  // The limits themselves are accepted: -1000 and -99 are stored, where -1000.1 was refused above.
  EditFromTheRawData(surveyor, entry, kTargetEditor, [&] {
    surveyor.Type(kPrism, "-1000");
    surveyor.Type(kHeight, "-99");
    surveyor.ExpectMessage(kConfirmChange, DialogResult::Ok);
    surveyor.Ok();
  });
  job.Reopen();
  const auto* stored = job.FindRecord<CSurveyFileRecordConventionalTarget>(target);
  // The prism constant is typed in millimetres and stored in metres, so -1000 reads back as -1.
  EXPECT_NEAR(stored->m_prismConstant, -1, 1e-9);
  EXPECT_NEAR(stored->m_userHeightOfRod, -99, 1e-9);
}

}  // namespace
}  // namespace corvane
