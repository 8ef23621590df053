/*
 * Tests the editor that changes several points at once, from the selection in the points list to
 * the stored job. Edit opens the list by its command, selects rows by name and plays the test's
 * script on the editor. A value is written only if its box is ticked, and then to each selected
 * point. The tests check the points afterwards, in places after reopening the job, so that the
 * stored values are compared.
 */
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kEditPointsCommand{32821};
constexpr DialogId kPointList{1883};
constexpr DialogId kPointsEditor{20566};
constexpr ControlId kList{539};
constexpr ControlId kEdit{288};
constexpr TextId kHowToUse{7339};
constexpr ControlId kTabs{489};
constexpr ControlId kLayer{1467};
constexpr ControlId kLayerCombo{1480};
constexpr ControlId kDescription{336};
constexpr ControlId kApplyLayer{2539};
constexpr ControlId kApplyDescription{2538};
constexpr ControlId kApplyElevation{2528};
constexpr ControlId kElevation{385};
constexpr TextId kMoveOntoControlLayer{4268};
constexpr TextId kNotAllChanged{8934};

class PointsEditor : public testing::Test {
 protected:
  /// Opens the points list from its command, picks the points' rows, and runs the script on the editor that Edit
  /// opens for them, which the script must close; the list is then closed.
  void Edit(std::initializer_list<QString> names, const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterEditorCommands(commands);
    surveyor.ExpectMessage(kHowToUse);
    surveyor.Expect(kPointList, [&] {
      // The rows are looked up by name in the open list, because their order need not be that of
      // storing. A name that is not listed gives -1, which is caught before the row is tapped.
      const QStringList rows = surveyor.Entries(kList);
      for (const QString& name : names) {
        const auto row = static_cast<int>(rows.indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        // The first name is chosen alone, which drops the row selected on opening, and the others
        // are added to it. Names are compared by value, so the first must not come twice: 1, 2, 1
        // would end with 1 alone.
        name == *names.begin() ? surveyor.Choose(kList, row) : surveyor.ChooseAlso(kList, row);
      }
      // Announced inside the list's script, since the click on Edit brings the editor up while the
      // list is still open.
      surveyor.Expect(kPointsEditor, script);
      surveyor.Click(kEdit);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kEditPointsCommand));
  }

  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(PointsEditor, WritesOnlyTheTickedValues) {
  job.AddPoint("1", {5000, 2000, 100}, "Fence");
  job.AddPoint("2", {5010, 2000, 101}, "Tree");
  job.AddPoint("3", {5020, 2000, 102}, "Wall");
  // Compared byte for byte after the first edit: with nothing ticked, OK has to leave the whole
  // file as it was and not just the descriptions.
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  Edit({"1", "2"}, [&] {
    surveyor.Check(kApplyDescription);
    surveyor.Type(kDescription, "Hedge");
    // Unticking after typing withdraws the value, though the text was entered.
    surveyor.Check(kApplyDescription, false);
    surveyor.Ok();
  });
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);

  Edit({"1", "2"}, [&] {
    surveyor.Picture("points_editor");
    surveyor.Check(kApplyDescription);
    surveyor.Type(kDescription, "Hedge");
    surveyor.Choose(kTabs, "Location");
    surveyor.Check(kApplyElevation);
    surveyor.Type(kElevation, "90");
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_EQ(job.Point("1").GetDescription(), "Hedge");
  EXPECT_EQ(job.Point("2").GetDescription(), "Hedge");
  EXPECT_EQ(job.Point("3").GetDescription(), "Wall");
  // Only the elevation becomes 90, while each point keeps its own other coordinates. Point 3 was
  // not selected and stays at 102.
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 90}));
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({5010, 2000, 90}));
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5020, 2000, 102}));
}

TEST_F(PointsEditor, CancelAsksBeforeDroppingWhatWasTyped) {
  job.AddPoint("1", {5000, 2000, 100}, "Fence");
  job.AddPoint("2", {5010, 2000, 101}, "Tree");
  Edit({"1", "2"}, [&] {
    surveyor.Check(kApplyDescription);
    surveyor.Type(kDescription, "Hedge");
    // No keeps the editor open with the typed text, which is why the second Cancel asks again; Yes
    // then closes it without writing.
    surveyor.ExpectMessage(TextId{2042}, DialogResult::No);
    surveyor.Cancel();
    surveyor.ExpectMessage(TextId{2042}, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Point("1").GetDescription(), "Fence");
}

TEST_F(PointsEditor, OffersElevationsOnlyForKeyedInPoints) {
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  job.Shoot("2", {5030, 2040, 101});
  Edit({"1", "2"}, [&] {
    // Point 1 was keyed in, but the shot point 2 in the selection is enough to take the Location
    // tab away.
    EXPECT_EQ(surveyor.Entries(kTabs), QStringList{"General"});
    surveyor.Cancel();
  });
}

TEST_F(PointsEditor, OneAnswerMovesAllPointsOntoTheControlLayer) {
  const CDbId control = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
  for (const QString name : {"1", "2", "3"}) job.AddPoint(name, {5000, 2000, 100});
  // Asked of the database so that the entry chosen below is the one the job itself uses for the
  // layer.
  const QString controlName = job.GetLayerDatabase().GetLayerName(control);
  Edit({"1", "2", "3"}, [&] {
    surveyor.Check(kApplyLayer);
    surveyor.Choose({kLayer, kLayerCombo}, controlName);
    // A single answer is announced for three points, so a question for each point would fail the
    // test. No does not call off the move: all three are on the control layer afterwards.
    surveyor.ExpectMessage(kMoveOntoControlLayer, DialogResult::No);
    surveyor.Ok();
  });
  job.Reopen();
  for (const QString name : {"1", "2", "3"}) EXPECT_EQ(job.Point(name).GetLayerId(), control) << name.toStdString();
}

TEST_F(PointsEditor, ReportsThatNotEveryPointWasChanged) {
  job.AddPoint("1", {5000, 2000, 100}, "Fence");
  job.AddPoint("2", {5010, 2000, 101}, "Tree");
  Edit({"1", "2"}, [&] {
    surveyor.Check(kApplyDescription);
    surveyor.Type(kDescription, "Hedge");
    surveyor.ExpectMessage(kNotAllChanged);
    // Lasts from here to the end of the script, so both points were stored normally beforehand and
    // the shortage meets only what OK writes.
    const test::FullDisk disk(0);
    surveyor.Ok();
  });
}

}  // namespace
}  // namespace corvane
