/*
 * Drives the point-list editor of a polyline, opened from a row's menu to build a line or by
 * ViewPolylinePoints to look at one. Scripts run inside the open dialog, so each is registered
 * before the click or call that opens it. What the editor builds reaches the row on OK, and the
 * tests then read the points and segments from there.
 */
#include "corvane/features/ui/set_editor.h"

#include <cmath>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/row_screen.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kSetEditorLayout{21890};
constexpr ControlId kEditAsSet{32906};
constexpr TextId kRadiusTooShort{8904};
constexpr TextId kChooseALeg{8905};

class SetEditor : public testing::Test {
 protected:
  // Points 1, 2 and 3 form a right angle with legs of 100, and 4 lies 10 off the middle of the
  // first leg. The map view state outlives a fixture, so it is reset here and in the destructor to
  // keep one test's view out of the next.
  SetEditor() {
    GetMapViewState() = {};
    job.AddPoint("1", {0, 0, 10});
    job.AddPoint("2", {100, 0, 10});
    job.AddPoint("3", {100, 100, 10});
    job.AddPoint("4", {50, -10, 10});
  }
  ~SetEditor() override { GetMapViewState() = {}; }

  void Add(const QString& name, ControlId how = CSetEditor::kAdd) {
    surveyor.Type(CSetEditor::kPoint, name);
    surveyor.Click(how);
  }
  // GetNextPoint moves position along the line, so it starts at 0 and lives outside the loop.
  static QString Names(const CPolyRecord& line) {
    QStringList names;
    int position = 0;
    for (int vertex = 0; vertex < line.GetPointCount(); ++vertex) names << line.GetNextPoint(position)->GetName();
    return names.join(' ');
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

// The editor's map shows the line alone, so only the line can show where its first point lies.
TEST_F(SetEditor, TheFirstPointOfALineIsShownOnTheMapBeforeTheSecondComes) {
  constexpr CLocation kFirst{100, 100};  // point 3
  // Looks for a pixel darker than mid-grey in the 5 by 5 square centred on the point. QImage::copy
  // fills whatever lies outside the picture with zero pixels, which would read as dark, so callers
  // must first check that the point is inside.
  const auto inked = [](const QImage& picture, QPoint at) {
    const QImage area = picture.copy(QRect(at - QPoint(2, 2), QSize(5, 5))).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
      for (int x = 0; x < area.width(); ++x) {
        if (qGray(area.pixel(x, y)) < 128) return true;
      }
    }
    return false;
  };
  CCompoundPolyLineControl row;
  CPolyRecord polyline(PolyKind::Polyline);
  RowScreen screen({"Polyline"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, polyline); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kSetEditorLayout, [&] {
      Add("3");
      if (auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{578}))) {
        // A picture grabbed before the map has caught up could lack the new point.
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
        const QPoint at = map->GetView().WorldToDevice(kFirst.x, kFirst.y);
        const QImage picture = map->grab().toImage();
        // The margin of 2 keeps the whole 5 by 5 square inside the picture.
        EXPECT_TRUE(picture.rect().adjusted(2, 2, -2, -2).contains(at)) << "the map is brought to the point";
        EXPECT_TRUE(picture.rect().contains(at) && inked(picture, at)) << "the point is drawn where it lies";
      } else {
        ADD_FAILURE() << "the editor has its map";
      }
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kEditAsSet);
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Cancel();
  });
}

TEST_F(SetEditor, APolylineRowBuildsItsLineOfPointsWithAnArcBetweenTwo) {
  CCompoundPolyLineControl row;
  CPolyRecord polyline(PolyKind::Polyline);
  RowScreen screen({"Polyline"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, polyline); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kSetEditorLayout, [&] {
      // Refers to the line inside the open dialog, so it is used only within this script.
      const CPolyRecord& building = dynamic_cast<CSetEditor&>(surveyor.Front()).m_polyline;
      Add("1");
      Add("2");
      Add("3");
      // Rows count from 0, so row 1 is point 2, and Insert puts 4 in front of it. Afterwards row 1
      // is 4 itself, which Remove takes out again.
      surveyor.Choose(CSetEditor::kPoints, 1);
      Add("4", CSetEditor::kInsert);
      EXPECT_EQ(Names(building), "1 4 2 3");
      surveyor.Choose(CSetEditor::kPoints, 1);
      surveyor.Click(CSetEditor::kRemove);

      // Row 0 stands for the leg from 1 to 2, which is 100 long. An arc across it needs a radius
      // of at least half that, 50, so 40 is refused and 60 accepted.
      surveyor.Choose(CSetEditor::kPoints, 0);
      surveyor.Type(CSetEditor::kRadius, "40");
      surveyor.ExpectMessage(kRadiusTooShort);
      surveyor.Click(CSetEditor::kArc);
      surveyor.Type(CSetEditor::kRadius, "60");
      surveyor.Click(CSetEditor::kTurnsLeft);
      surveyor.Click(CSetEditor::kArc);
      surveyor.Picture("set_editor");

      // Row 2 is the last point, where no leg begins, so there is nothing to bend.
      surveyor.Choose(CSetEditor::kPoints, 2);
      surveyor.ExpectMessage(kChooseALeg);
      surveyor.Click(CSetEditor::kArc);
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kEditAsSet);
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Cancel();
  });
  const CPolyRecord& line = row.GetLine();
  EXPECT_EQ(Names(line), "1 2 3");
  const auto* arc = dynamic_cast<const CArcSegment*>(line.GetHorizontalSegment(0));
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->GetTurn(), Turn::Left);
  // Half the chord over the radius is the sine of half the angle: asin(50 / 60) is about 0.985,
  // which gives a length of about 118.2. The larger arc on the same chord would be about 258.8.
  EXPECT_NEAR(arc->GetLength(), 60 * 2 * std::asin(50.0 / 60), 1e-6) << "the smaller arc";
  EXPECT_NEAR(line.GetHorizontalSegment(1)->GetLength(), 100, 1e-9);
}

TEST_F(SetEditor, ATappedPolylineIsShownUnchangeableAndAnAlignmentLeftAlone) {
  CPolyRecord polyline(PolyKind::Polyline);
  ASSERT_EQ(polyline.BuildFromText(job, "1,2,3"), PointListResult::Built);
  surveyor.Expect(kSetEditorLayout, [&] {
    EXPECT_EQ(surveyor.Entries(CSetEditor::kPoints), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(surveyor.IsVisible(CSetEditor::kAdd));
    EXPECT_FALSE(surveyor.IsVisible(CSetEditor::kArc));
    EXPECT_FALSE(surveyor.IsVisible(platform::kIdOk));
    surveyor.Cancel();
  });
  EXPECT_TRUE(ViewPolylinePoints(&job, &polyline));
  EXPECT_EQ(polyline.GetPointCount(), 3);

  CPolyRecord alignment(PolyKind::Alignment);
  alignment.SetStartLocation({0, 0, 0});
  EXPECT_FALSE(ViewPolylinePoints(&job, &alignment)) << "no dialog opens";
}

}  // namespace
}  // namespace corvane
