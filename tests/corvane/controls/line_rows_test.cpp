/*
 * Drives the dialog rows that hold a line or an alignment: editing, reversing, picking from a map,
 * building from a typed list, storing and deleting. Most tests run a small screen whose data
 * exchange copies a line into the row, and then compare the row's own line with the expected
 * vertices. Dialogs, menus and messages open inside the click that causes them, so their answers
 * are scripted before it. The last test needs no screen and asks which alignment elements can only
 * be viewed.
 */
#include "corvane/controls/lines/line_rows.h"

#include <numbers>
#include <optional>

#include <QTest>

#include "corvane/controls/lines/alignment_elements.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"
#include "row_screen.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr TextId kCannotReverse{7215};
constexpr TextId kNoLineGiven{2023};
constexpr TextId kNothingToPick{2457};
constexpr TextId kConfirmClear{1901};
constexpr ControlId kMapButton{433};
constexpr ControlId kStoreOrDelete{32770};
constexpr DialogId kPicker{1861};
constexpr ControlId kPickerMap{469};

// The job's points used here are 1 at (0, 0), 2 at (0, 100) and 10 at (100, 0), so the list
// "1,2,10" gives a line of three vertices.
class LineRows : public MapRowTest {
 protected:
  void Choose(ControlId command) { ChooseFromMenu(kRow, command); }
  /// Chooses the command from the row's menu as `Choose` does, and gives the icon that the menu shows beside it. The
  /// surveyor's own menu script is replaced for the rest of the test.
  qint64 ChooseNotingIcon(ControlId command) {
    qint64 icon = 0;
    platform::SetMenuDriver([&icon, command](platform::Menu& menu) -> std::optional<ControlId> {
      const QAction* item = menu.FindItem(command);
      // An entry that is missing or disabled is not chosen, and the icon stays 0, so the caller's
      // comparison with a real icon fails.
      if (!item || !item->isEnabled()) return std::nullopt;
      // Copies of one QIcon share a cache key, which makes the key fit for comparing icons.
      icon = item->icon().cacheKey();
      return command;
    });
    surveyor.Click({kRow, kRowMenuButton});
    return icon;
  }
  // Gives the vertices in order as "x,y" pairs parted by spaces, without heights, so that a whole
  // line can be compared as one text.
  static QString Vertices(const CPolyRecord& line) {
    QStringList names;
    for (int i = 0; i < line.GetPointCount(); ++i) {
      const CLocation at = line.GetVertexLocation(i);
      names << QString("%1,%2").arg(at.x).arg(at.y);
    }
    return names.join(' ');
  }

  /// A screen of one line row, which notes the vertices of each line that the row tells it of.
  struct LineRowScreen {
    LineRowScreen() {
      screen.OnMessage(kMsgRowLineChanged, [this](Param, Param changed) {
        // The vertices are written out while the message is handled, so later changes to the line
        // do not alter what was noted.
        told << Vertices(*changed.As<CPolyRecord*>());
        return 0;
      });
    }
    CCompoundLineControl row;
    CPolyRecord line;
    QStringList told;
    // Declared last, so that it is destroyed first, while the row and the line that its data
    // exchange refers to still exist.
    RowScreen screen{{"Line"}, [this](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); }};
  };

  /// Types the list into the point-list dialog that the row's menu opens; with a fault, the row is to say it.
  void BuildFromList(const QString& list, std::optional<TextId> fault = {}) {
    // The list dialog opens from within the menu command, so its script, and any fault that
    // follows it, must be in place before the command is chosen.
    surveyor.Expect(DialogId{1896}, [&] {
      surveyor.Type(ControlId{539}, list);
      surveyor.Ok();
    });
    if (fault) surveyor.ExpectMessage(*fault);
    Choose(ControlId{649});
  }
};

/// A half circle from (0, 0) to (10, 0) about (5, 0), to the left, on locations.
CPolyRecord HalfCircle() {
  // Turning left from the west side of its centre, the arc passes through (5, -5), and its length
  // is 5 pi, about 15.7.
  CPolyRecord alignment(PolyKind::Alignment);
  alignment.SetStartLocation({0, 0, 0});
  alignment.AppendAlignmentSegment(
      std::make_unique<CArcSegment>(CLocation{0, 0, 0}, CLocation{5, 0, 0}, CLocation{10, 0, 0}, Turn::Left));
  return alignment;
}

TEST_F(LineRows, TheSetEditorChangesTheRowsLineOnlyOnOk) {
  CCompoundPolyLineControl row;
  CPolyRecord line(PolyKind::Polyline);
  ASSERT_EQ(line.BuildFromText(job, "1,2,10"), PointListResult::Built);
  RowScreen screen({"Polyline"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); });
  surveyor.Run(screen, [&] {
    // Cancel comes first: it must leave all three points, and the second round then starts from
    // the same line and keeps two.
    for (const bool keep : {false, true}) {
      surveyor.Expect(DialogId{21890}, [&] {
        surveyor.Choose(ControlId{539}, 1);
        surveyor.Click(ControlId{1003});
        keep ? surveyor.Ok() : surveyor.Cancel();
      });
      Choose(ControlId{32906});
      EXPECT_EQ(row.GetLine().GetPointCount(), keep ? 2 : 3);
    }
    surveyor.Cancel();
  });
  EXPECT_EQ(line.GetPointCount(), 3) << "the screen's line is a copy until the screen reads its rows";
}

TEST_F(LineRows, TheAlignmentEditorChangesTheRowsAlignmentOnlyOnOk) {
  CCompoundLineControl row;
  CPolyRecord line = HalfCircle();
  // A straight piece after the arc gives two horizontal segments, so that deleting the first
  // leaves one.
  line.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{10, 0, 0}, CLocation{10, -10, 0}));
  RowScreen screen({"Line"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); });
  surveyor.Run(screen, [&] {
    for (const bool keep : {false, true}) {
      surveyor.Expect(DialogId{2044}, [&] {
        surveyor.Choose(ControlId{1247}, 0);
        // Deleting asks for confirmation during the click below.
        surveyor.ExpectMessage(TextId{2303}, DialogResult::Yes);
        surveyor.Click(ControlId{325});
        if (keep) {
          surveyor.Ok();
        } else {
          // Leaving by Cancel after a change asks once more, which OK does not.
          surveyor.ExpectMessage(TextId{2042}, DialogResult::Yes);
          surveyor.Cancel();
        }
      });
      Choose(ControlId{32907});
      EXPECT_EQ(row.GetLine().GetHorizontalSegmentCount(), keep ? 1 : 2);
    }
    surveyor.Cancel();
  });
}

TEST_F(LineRows, ReversingTurnsTheLineRoundAndTwiceGivesItBack) {
  CCompoundLineControl row;
  CPolyRecord through(PolyKind::Polyline);
  ASSERT_EQ(through.BuildFromText(job, "1,2,10"), PointListResult::Built);
  row.SetLine(through);
  ASSERT_TRUE(row.Reverse());
  // The same three vertices in the opposite order.
  EXPECT_EQ(Vertices(row.GetLine()), "100,0 0,100 0,0");
  EXPECT_EQ(row.GetLine().GetFirstPoint(), &job.Point("10")) << "still linked to the points";
  EXPECT_TRUE(row.GetLine().IsReversed());
  ASSERT_TRUE(row.Reverse());
  EXPECT_EQ(Vertices(row.GetLine()), "0,0 0,100 100,0");
  EXPECT_FALSE(row.GetLine().IsReversed());

  CPolyRecord half = HalfCircle();
  row.SetLine(half);
  ASSERT_TRUE(row.Reverse());
  const CPolyRecord& reversed = row.GetLine();
  EXPECT_EQ(reversed.GetFirstSegment()->GetStartPoint(), nullptr) << "an alignment reversed stays on locations";
  EXPECT_EQ(Vertices(reversed), "10,0 0,0");
  const auto& arc = dynamic_cast<const CArcSegment&>(*reversed.GetFirstSegment());
  // An arc that turns left turns right when it is run from its other end.
  EXPECT_FALSE(arc.TurnsLeft());
  EXPECT_NEAR(reversed.GetLength(), std::numbers::pi * 10 / 2, 1e-9) << "pi times the chord over two";
  ASSERT_TRUE(row.Reverse());
  EXPECT_EQ(Vertices(row.GetLine()), "0,0 10,0");
  EXPECT_TRUE(dynamic_cast<const CArcSegment&>(*row.GetLine().GetFirstSegment()).TurnsLeft());
}

TEST_F(LineRows, RefusesToReverseAProfileThatDoesNotRunInStepWithThePlan) {
  CPolyRecord alignment = HalfCircle();
  // The second half circle turns the other way, so the plan is an S of length 10 pi, about 31.4,
  // while the ends of the profile piece added next are only 20 apart.
  alignment.AppendAlignmentSegment(
      std::make_unique<CArcSegment>(CLocation{10, 0, 0}, CLocation{15, 0, 0}, CLocation{20, 0, 0}, Turn::Right));
  alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 5}, CLocation{20, 0, 7}));
  CCompoundLineControl row;
  row.SetLine(alignment);
  // Makes sure that the row did take the profile, since without it there would be nothing to
  // refuse.
  ASSERT_EQ(row.GetLine().GetVerticalSegmentCount(), 1);
  surveyor.ExpectMessage(kCannotReverse);
  EXPECT_FALSE(row.Reverse());
  EXPECT_EQ(Vertices(row.GetLine()), "0,0 10,0 20,0") << "the line is left as it was";
}

TEST_F(LineRows, TheMapButtonOffersTheLinesOfABaseMapWhenTheJobHasNone) {
  CCompoundLineControl row;
  CPolyRecord line;
  RowScreen screen({"Line"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); });
  surveyor.Run(screen, [&] {
    // With no line in the job and no base map, the button only gives a message and the row stays
    // empty.
    surveyor.ExpectMessage(kNothingToPick);
    surveyor.Click({kRow, kMapButton});
    EXPECT_TRUE(row.GetLine().IsEmpty());

    // A road from (0, 50) to (100, 50) on a base map of the job.
    const QByteArray road =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nROADS\n10\n0\n20\n50\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    BasemapStatus status;
    // The DXF text is made of pairs of group code and value: 8 names the layer, 10 and 20 give the
    // start, 11 and 21 the end. A result of 0 would mean that the map was not loaded.
    ASSERT_NE(GetBasemapSet(job).LoadBasemap(test::WriteFile("road.dxf", road), 1, status), 0);
    surveyor.Expect(kPicker, [&] {
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kPickerMap));
      ASSERT_NE(map, nullptr);
      // The click is aimed through the map's view, so the map has to be up to date first.
      ASSERT_TRUE(surveyor.WaitUntil([&] { return map->IsUpToDate(); }));
      // (60, 50) lies on the road but at neither end; the row must still receive the whole line
      // from (0, 50) to (100, 50).
      QTest::mouseClick(map, Qt::LeftButton, {}, map->GetView().WorldToDevice(60, 50));
      surveyor.Settle();
    });
    surveyor.Click({kRow, kMapButton});
    EXPECT_EQ(Vertices(row.GetLine()), "0,50 100,50");
    // The picked line takes its name from the layer it was drawn on.
    EXPECT_TRUE(row.GetLine().GetName().startsWith("ROADS")) << row.GetLine().GetName().toStdString();

    surveyor.ExpectMenu(ControlId{32838});  // clear
    surveyor.ExpectMessage(kConfirmClear, DialogResult::Yes);
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_TRUE(row.GetLine().IsEmpty());
    surveyor.Cancel();
  });
}

TEST_F(LineRows, ALineBuiltFromAListIsStoredAndDeletedAgain) {
  LineRowScreen lineScreen;
  CCompoundLineControl& row = lineScreen.row;
  surveyor.Run(lineScreen.screen, [&] {
    // OK on an empty row is refused with this message, and the screen stays open for the steps
    // that follow.
    surveyor.ExpectMessage(kNoLineGiven);
    surveyor.Ok();

    BuildFromList("1,2,10");
    EXPECT_EQ(lineScreen.told, QStringList({"0,0 0,100 100,0"}));
    surveyor.Picture("line_row");

    // Storing asks for a name first, so this dialog has to be scripted before the entry is chosen.
    surveyor.Expect(DialogId{195}, [&] {
      surveyor.Type(ControlId{336}, "Fence");
      surveyor.Ok();
    });
    // The icon is noted as the menu opens, before the command runs, so it shows what the entry is
    // about to do.
    EXPECT_EQ(ChooseNotingIcon(kStoreOrDelete), platform::GlyphIcon("save").cacheKey());
    EXPECT_TRUE(row.IsStored());
    EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 1);
    EXPECT_TRUE(surveyor.IsVisible({kRow, ControlId{1258}}));

    // The same entry now deletes, and shows so.
    EXPECT_EQ(ChooseNotingIcon(kStoreOrDelete), platform::GlyphIcon("delete").cacheKey());
    EXPECT_FALSE(row.IsStored());
    EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 0);
    EXPECT_TRUE(row.GetLine().IsEmpty()) << "deleting from the job empties the row";
    surveyor.Cancel();
  });
}

// A list that makes no whole line is refused with its fault, and the row keeps the line it had: a figure of part of
// the list (or of the list before it) must not stand for what was typed.
TEST_F(LineRows, AListThatMakesNoLineIsRefusedWithItsFaultAndTheRowKeepsItsLine) {
  struct Case {
    const char* list;
    TextId fault;
  };
  const Case cases[] = {
      {"1,2,99", TextId{4771}},      // a point not in the job
      {"1(5,R,S)10", TextId{4781}},  // no arc of radius 5 joins points 100 m apart
      {"1(2)1", TextId{4780}},       // the arc ends on itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // A new screen for each list starts with an empty row and no notes, so one case cannot affect
    // the next.
    LineRowScreen lineScreen;
    surveyor.Run(lineScreen.screen, [&] {
      BuildFromList("1,2,10");
      // For the second list, points 1 and 10 are 100 apart, while an arc of radius 5 can join
      // points at most 10 apart.
      BuildFromList(c.list, c.fault);
      // One note only: the first list is reported and the refused one is not.
      EXPECT_EQ(lineScreen.told, QStringList({"0,0 0,100 100,0"}));
      EXPECT_EQ(Vertices(lineScreen.row.GetLine()), "0,0 0,100 100,0");
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Only the kind varies between calls, so a different answer for two spirals can come only from
// their kind.
std::unique_ptr<CSegment> Spiral(SpiralKind kind) {
  return std::make_unique<CCvSpiralSegment>(kind, CLocation(), 0.0, 100.0, 200.0, SpiralSense::Entry, Turn::Right,
                                            true);
}

TEST(AlignmentElements, OnlyOtherSpiralsAndCircularVerticalCurvesAreViewOnly) {
  // Takes over the segments and appends them in the order given.
  const auto alignment = [](std::vector<std::unique_ptr<CSegment>> segments) {
    CPolyRecord line;
    line.SetStartLocation(CLocation(0, 0, 0));
    for (auto& segment : segments) line.AppendAlignmentSegment(std::move(segment));
    // Some segments are made with a default start location, so the chain is worked out again from
    // the first one when all are in.
    line.RechainSegments(Chain::Horizontal, 0);
    return line;
  };
  // The segments differ in type and are held by unique_ptr, which an initializer list cannot give
  // up, so they are moved into the list one by one; the comma fold keeps their order.
  const auto build = [&](auto... segments) {
    std::vector<std::unique_ptr<CSegment>> list;
    (list.push_back(std::move(segments)), ...);
    return alignment(std::move(list));
  };
  // An alignment without elements has nothing that is view only.
  EXPECT_FALSE(AlignmentHasViewOnlyElements(CPolyRecord()));
  EXPECT_FALSE(AlignmentHasViewOnlyElements(
      build(std::make_unique<CLineSegment>(CLocation(), 0.0, 100.0), Spiral(SpiralKind::Clothoid),
            std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 0), CLocation(100, 0, 1)))));
  EXPECT_TRUE(AlignmentHasViewOnlyElements(build(Spiral(SpiralKind::Cubic))));
  // A single such element is enough, here a circular vertical curve above an ordinary straight
  // line.
  EXPECT_TRUE(AlignmentHasViewOnlyElements(build(
      std::make_unique<CLineSegment>(CLocation(), 0.0, 560.0),
      std::make_unique<CVerticalCircCurveSegment>(CLocation(0, 0, 0), CLocation(560, 0, 0), -0.28, 0.28, 1000.0))));
}

}  // namespace
}  // namespace corvane
