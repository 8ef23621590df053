#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/document/job_polylines.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/ui/surface_definition_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "surface_commands_kit.h"

namespace corvane {
namespace {

constexpr DialogId kDefinition{21392};
constexpr ControlId kNewSurface{4021};
constexpr ControlId kEditSurface{288};
constexpr ControlId kBreaklinesButton{4022};
constexpr DialogId kEditor{256};
constexpr ControlId kList{539};
constexpr ControlId kEdit{288};
constexpr ControlId kRemove{349};
constexpr ControlId kAddExisting{808};
constexpr ControlId kNew{623};
constexpr DialogId kPolylineEditor{2027};
constexpr DialogId kPointListLayout{1896};
constexpr ControlId kPointListButton{1213};
constexpr DialogId kChooser{2008};
constexpr TextId kRemoveQuestion{3097};
constexpr ControlId kClearPolyline{393};
constexpr TextId kAskClear{1901};
constexpr TextId kNoSegmentsLeft{1208};

class BreaklineEditor : public testing::Test {
 protected:
  BreaklineEditor() {
    for (int i = 1; i <= 6; ++i) job.AddPoint(QString::number(i), {1000.0 + i * 10, 2000.0 + (i % 2) * 5, 100.0 + i});
  }

  /// A surface of the default layer's points, named "Ground", with those breaklines.
  void AddSurface(const std::vector<CDbId>& breaklines) {
    auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    surface->SetName("Ground");
    QString error;
    EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error));
    surface->SetBreaklineIds(breaklines);
    EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  }

  /// From the surface list, from its command: the definition that `button` opens, which the script works.
  void DefineSurface(ControlId button, const test::Surveyor::Script& script) {
    test_surfaces::ManageSurfaces(surveyor, [&] {
      if (button == kEditSurface) surveyor.Choose(kList, "Ground");
      surveyor.Expect(kDefinition, script);
      surveyor.Click(button);
      surveyor.Cancel();
    });
  }
  /// The breaklines of the definition in front.
  [[nodiscard]] std::vector<CDbId> DefinedBreaklines() const {
    return dynamic_cast<const CDtmAddLayerDlg&>(surveyor.Front()).m_breaklines;
  }

  CDbId Line(const QString& name, int points) {
    CPolyRecord line(PolyKind::Polyline);
    for (int i = 1; i <= points; ++i) EXPECT_TRUE(line.AppendPoint(job.Point(QString::number(i))));
    line.SetName(name);
    EXPECT_TRUE(job.Polylines().SavePolyline(line));
    return line.GetRecordDbId();
  }

  QStringList Rows() {
    QStringList rows;
    for (int row = 0; row < list().GetItemCount(); ++row)
      rows << list().GetItemText(row, 0) + ": " + list().GetItemText(row, 1);
    return rows;
  }
  CEasyListCtrl& list() { return *dynamic_cast<CEasyListCtrl*>(surveyor.Find(kList)); }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(BreaklineEditor, ListsThePolylinesByTheirFirstPointsAndRemovesAfterAsking) {
  const CDbId ditch = Line("Ditch", 4);
  const CDbId bank = Line("Bank", 5);
  const CDbId gone{9999};
  AddSurface({ditch, gone, bank});
  DefineSurface(kEditSurface, [&] {
    surveyor.Expect(kEditor, [&] {
      EXPECT_EQ(Rows(), QStringList({"Ditch: 1, 2, 3, 4", "Bank: 1, 2, 3, 4, ..."}));
      EXPECT_TRUE(surveyor.IsEnabled(kEdit));
      surveyor.Picture("breakline_editor");

      surveyor.ExpectMessage(kRemoveQuestion, DialogResult::No);
      surveyor.Click(kRemove);
      EXPECT_EQ(Rows().size(), 2);
      // The Delete key asks the same question of the row still selected.
      surveyor.ExpectMessage(kRemoveQuestion, DialogResult::Yes);
      surveyor.Press(Qt::Key_Delete);
      EXPECT_EQ(Rows(), QStringList({"Bank: 1, 2, 3, 4, ..."}));

      // Adding a polyline that the list holds already lists it once.
      for (int twice = 0; twice < 2; ++twice) {
        surveyor.Expect(kChooser, [&] {
          surveyor.Choose(kList, "Ditch");
          surveyor.Ok();
        });
        surveyor.Click(kAddExisting);
      }
      EXPECT_EQ(Rows(), QStringList({"Bank: 1, 2, 3, 4, ...", "Ditch: 1, 2, 3, 4"}));

      // The row added is selected, and after a removal the row in its place.
      for (int row = 0; row < 2; ++row) {
        surveyor.ExpectMessage(kRemoveQuestion, DialogResult::Yes);
        surveyor.Click(kRemove);
      }
      EXPECT_TRUE(Rows().isEmpty());
      EXPECT_FALSE(surveyor.IsEnabled(kEdit));
      EXPECT_FALSE(surveyor.IsEnabled(kRemove));
      surveyor.Ok();
    });
    surveyor.Click(kBreaklinesButton);
    EXPECT_EQ(DefinedBreaklines(), std::vector<CDbId>{gone}) << "a polyline that is gone keeps its place";
    surveyor.Cancel();
  });
}

// A new polyline is saved in the job and listed; an edit of a breakline reaches the job too, so the reopened job
// builds its surface from what the list shows.
TEST_F(BreaklineEditor, ANewPolylineIsListedAndItsEditReachesTheReopenedJob) {
  const auto polylineOf = [&](const CDbId& id) { return job.GetRecordDatabase().FindPolylineById(id); };
  // The editor opens once the button is pressed, after this returns: the points go along by value.
  const auto enterPoints = [&](QString points) {
    surveyor.Expect(kPolylineEditor, [this, points] {
      surveyor.Expect(kPointListLayout, [this, points] {
        surveyor.Type(CPointList::kList, points);
        surveyor.Ok();
      });
      surveyor.Click(kPointListButton);
      surveyor.Ok();
    });
  };
  CDbId added;
  DefineSurface(kNewSurface, [&] {
    surveyor.Expect(kEditor, [&] {
      enterPoints("1,2,3");
      surveyor.Click(kNew);
      ASSERT_EQ(Rows().size(), 1);
      EXPECT_TRUE(Rows().front().endsWith(": 1, 2, 3")) << Rows().front().toStdString();
      enterPoints("1,2,3,4,5,6");
      surveyor.Click(kEdit);
      EXPECT_TRUE(Rows().front().endsWith(": 1, 2, 3, 4, ...")) << Rows().front().toStdString();
      surveyor.Ok();
    });
    surveyor.Click(kBreaklinesButton);
    ASSERT_EQ(DefinedBreaklines().size(), 1u);
    added = DefinedBreaklines().front();
    surveyor.Cancel();
  });
  job.Reopen();
  const CPolyRecord* polyline = polylineOf(added);
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->GetPointCount(), 6);
}

// A breakline edited down to no segments says so and leaves the list; its polyline keeps its course, in the map
// and in the reopened job.
TEST_F(BreaklineEditor, ABreaklineClearedInItsEditLeavesTheListAndThePolylineKeepsItsCourse) {
  const CDbId ditch = Line("Ditch", 4);
  const CDbId bank = Line("Bank", 5);
  AddSurface({ditch, bank});
  DefineSurface(kEditSurface, [&] {
    surveyor.Expect(kEditor, [&] {
      surveyor.Expect(kPolylineEditor, [&] {
        surveyor.ExpectMessage(kAskClear, DialogResult::Yes);
        surveyor.Click(kClearPolyline);
        surveyor.Ok();
      });
      surveyor.ExpectMessage(kNoSegmentsLeft);
      surveyor.Click(kEdit);
      EXPECT_EQ(Rows(), QStringList({"Bank: 1, 2, 3, 4, ..."}));
      EXPECT_TRUE(surveyor.IsEnabled(kEdit));
      surveyor.Ok();
    });
    surveyor.Click(kBreaklinesButton);
    EXPECT_EQ(DefinedBreaklines(), std::vector<CDbId>{bank});
    surveyor.Cancel();
  });
  const auto pointsOf = [&] {
    const CPolyRecord* polyline = job.GetRecordDatabase().FindPolylineById(ditch);
    return polyline ? polyline->GetPointCount() : -1;
  };
  EXPECT_EQ(pointsOf(), 4);
  job.Reopen();
  EXPECT_EQ(pointsOf(), 4);
}

TEST_F(BreaklineEditor, TheSurfaceDefinitionTakesTheEditedListBack) {
  const CDbId ditch = Line("Ditch", 4);
  DefineSurface(kNewSurface, [&] {
    surveyor.Expect(kEditor, [&] {
      surveyor.Expect(kChooser, [&] {
        surveyor.Choose(kList, "Ditch");
        surveyor.Ok();
      });
      surveyor.Click(kAddExisting);
      surveyor.Ok();
    });
    surveyor.Click(kBreaklinesButton);
    EXPECT_EQ(DefinedBreaklines(), std::vector<CDbId>{ditch});
    surveyor.Cancel();
  });
}

// A breakline that crosses another cannot be followed as well, nor one whose stretch leaves the boundary: the
// surface runs across it there, and the surveyor is told which stretch of which line, where it was dropped without a
// word. A change of the definition that leaves it so tells it again; one that mends it says nothing.
TEST_F(BreaklineEditor, AStretchOfABreaklineThatTheSurfaceCannotFollowIsToldOf) {
  job.AddPoint("7", {1025, 2010, 103});
  job.AddPoint("8", {1025, 1995, 103});
  const CDbId kerb = Line("Kerb", 4);  // 1 to 4, in a zigzag
  CPolyRecord ditch(PolyKind::Polyline);
  ditch.SetName("Ditch");  // across the kerb's stretch from 2 to 3
  ASSERT_TRUE(ditch.AppendPoint(job.Point("7")));
  ASSERT_TRUE(ditch.AppendPoint(job.Point("8")));
  ASSERT_TRUE(job.Polylines().SavePolyline(ditch));
  const auto pick = [&](const char* line) {
    surveyor.Expect(kChooser, [&, line] {
      surveyor.Choose(kList, line);
      surveyor.Ok();
    });
    surveyor.Click(kAddExisting);
  };
  test_surfaces::ManageSurfaces(surveyor, [&] {
    surveyor.Expect(kDefinition, [&] {
      surveyor.Expect(kEditor, [&] {
        pick("Kerb");
        pick("Ditch");
        surveyor.Ok();
      });
      surveyor.Click(kBreaklinesButton);
      surveyor.ExpectMessage(
          "does not follow these stretches of its breaklines, so its ground there runs across "
          "them: Ditch from 7 to 8.");
      surveyor.Ok();
    });
    surveyor.Click(kNewSurface);

    surveyor.Choose(kList, "0");
    surveyor.Expect(kDefinition, [&] {
      surveyor.Expect(kEditor, [&] {
        surveyor.Choose(kList, "Ditch");
        surveyor.ExpectMessage(kRemoveQuestion, DialogResult::Yes);
        surveyor.Click(kRemove);
        EXPECT_EQ(Rows(), QStringList({"Kerb: 1, 2, 3, 4"}));
        surveyor.Ok();
      });
      surveyor.Click(kBreaklinesButton);
      surveyor.Ok();
    });
    surveyor.Click(kEditSurface);
    surveyor.Cancel();
  });
  ASSERT_EQ(GetDtmDatabase(job).GetCount(), 1);
  EXPECT_EQ((*GetDtmDatabase(job).Surfaces().begin())->GetBreaklineIds(), std::vector<CDbId>{kerb});
}

// A surface is built again as the job opens and, at its next use, after one of its breaklines changed: a stretch it
// then cannot follow is told where it is used next, once, where only a surface made or changed on the list told of
// one, and the ground was staked or measured across it without a word.
TEST_F(BreaklineEditor, AStretchThatASurfaceBuiltAgainCannotFollowIsToldAtItsNextUseOnce) {
  job.AddPoint("7", {1025, 2010, 103});
  job.AddPoint("8", {1025, 1995, 103});
  job.AddPoint("9", {1015, 2010, 103});
  const CDbId kerb = Line("Kerb", 4);  // 1 to 4, in a zigzag
  CPolyRecord ditch(PolyKind::Polyline);
  ditch.SetName("Ditch");  // above the kerb
  ASSERT_TRUE(ditch.AppendPoint(job.Point("7")));
  ASSERT_TRUE(ditch.AppendPoint(job.Point("9")));
  ASSERT_TRUE(job.Polylines().SavePolyline(ditch));
  AddSurface({kerb, ditch.GetRecordDbId()});
  CurrentSurfaceId() = (*GetDtmDatabase(job).Surfaces().begin())->GetRecordId();

  constexpr ControlId kVolume{33396};
  constexpr DialogId kSolutionDialog{1898};
  constexpr ControlId kCompute{285};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  const auto computeVolume = [&](bool told) {
    surveyor.Expect(kSolutionDialog, [&] {
      if (told) {
        surveyor.ExpectMessage(
            "The surface \"Ground\" does not follow these stretches of its breaklines, so its ground there runs "
            "across them: Ditch from 9 to 8.");
      }
      surveyor.Click(kCompute);
      surveyor.Cancel();
    });
    commands.Run(kVolume);
  };
  computeVolume(false);
  // The ditch runs on from 9 to 8, across the kerb's stretch from 2 to 3.
  CPolyRecord* filed = job.GetRecordDatabase().FindPolylineById(ditch.GetRecordDbId());
  ASSERT_NE(filed, nullptr);
  ASSERT_TRUE(filed->AppendPoint(job.Point("8")));
  job.Polylines().FlushPendingPolylines(true);
  computeVolume(true);
  computeVolume(false);
  job.Reopen();
  computeVolume(true);
  computeVolume(false);
}

// The linework that the feature codes draw is offered by the chooser, but a surface keeps its breaklines by their
// records, which such a line has none of: the surveyor is told, and the list stays as it was. A surface that was
// given such a line before lists it no longer, nor any other line without a record in its place.
TEST_F(BreaklineEditor, ALineDrawnByTheFeatureCodesIsNoBreaklineAndSaysSo) {
  constexpr TextId kDrawnByFeatureCodes{8996};
  const CDbId ditch = Line("Ditch", 4);
  auto drawn = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
  drawn->SetName("Hedge");
  ASSERT_TRUE(drawn->AppendPoint(job.Point("5")));
  ASSERT_TRUE(drawn->AppendPoint(job.Point("6")));
  job.GetRecordDatabase().AddRecord(std::move(drawn));
  AddSurface({ditch, CDbId()});
  DefineSurface(kEditSurface, [&] {
    surveyor.Expect(kEditor, [&] {
      EXPECT_EQ(Rows(), QStringList({"Ditch: 1, 2, 3, 4"}));
      surveyor.Expect(kChooser, [&] {
        surveyor.Choose(kList, "Hedge");
        surveyor.Ok();
      });
      surveyor.ExpectMessage(kDrawnByFeatureCodes);
      surveyor.Click(kAddExisting);
      EXPECT_EQ(Rows(), QStringList({"Ditch: 1, 2, 3, 4"}));
      surveyor.Ok();
    });
    surveyor.Click(kBreaklinesButton);
    EXPECT_EQ(DefinedBreaklines(), std::vector<CDbId>({ditch, CDbId()}));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
