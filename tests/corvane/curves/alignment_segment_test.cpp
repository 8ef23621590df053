/*
 * Tests the dialog that adds a segment to an alignment or changes one, on its pages for lines,
 * arcs, spirals and profile segments. A script runs inside the editor, opens the dialog on a line
 * of a chain, keys values and confirms; once the editor is confirmed too, the segment is read from
 * the row, or from the job where the list command was the way in. The dialog remembers its last
 * values beyond its own life, which some tests rely on. Directions are typed as azimuths in
 * degrees, clockwise from north, whereas segments report radians counted from east towards north.
 */
#include "corvane/curves/ui/alignment_segment.h"

#include <cmath>
#include <numbers>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/row_screen.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "support/program/arc_direction_row.h"
#include "support/program/job_builder.h"
#include "support/program/preview_room.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kAlignmentListCommand{32777};
constexpr ControlId kEditAlignment{32907};
constexpr DialogId kSegmentLayout{2045};
constexpr DialogId kEditorLayout{2044};
constexpr ControlId kTabs{601};
constexpr ControlId kList{1247};
constexpr ControlId kInsert{1248};
constexpr ControlId kChange{1249};
constexpr ControlId kLength{645};
constexpr ControlId kTangent{502};
constexpr ControlId kDirection{523};
constexpr ControlId kGrade{608};
constexpr ControlId kStartGrade{1253};
constexpr ControlId kEndGrade{679};
constexpr ControlId kMatchGrade{1293};
constexpr DialogId kListLayout{2050};
constexpr DialogId kLinePromptLayout{2135};
constexpr ControlId kStart{646};
constexpr ControlId kNew{1252};
constexpr TextId kNeedsHorizontalSegment{7069};
constexpr ControlId kRadius{484};
constexpr ControlId kFirstPart{378};
constexpr ControlId kSecondPart{379};
constexpr TextId kNoArc{2579};
constexpr TextId kSpiralTooLong{3270};
constexpr TextId kTooSmall{2004};
constexpr TextId kEqualGrades{4157};
// The editor and the segment dialog both have a tab control numbered kTabs. The first three are
// pages of the editor, the last two pages of the segment dialog, whose page 0 is the line.
// kVerticalTab also serves in the segment dialog of a profile, where page 1 is the parabola.
constexpr int kHorizontalTab = 0;
constexpr int kVerticalTab = 1;
constexpr int kStartTab = 2;
constexpr int kArcTab = 1;
constexpr int kSpiralTab = 2;

/// The segment dialog opened from the alignment editor, which an alignment row opens on the fixture's alignment.
class SegmentDialog : public testing::Test {
 protected:
  SegmentDialog() {
    // The remembered values outlive a dialog and a test. Without clearing them, what a dialog
    // opens with would depend on the tests run before.
    CEditAlignmentSegment::Remembered().clear();
    alignment.SetStartLocation(CLocation{0, 0, 10});
  }

  /// Runs the script in the editor that the alignment row's menu opens, and confirms the editor, which hands its
  /// copy to the row.
  void InTheEditor(const test::Surveyor::Script& script) {
    RowScreen screen({"Alignment"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, alignment); });
    surveyor.Run(screen, [&] {
      // The script runs with the editor in front and has to leave it so: the OK after it must
      // reach the editor, not a segment dialog still open.
      surveyor.Expect(kEditorLayout, [&] {
        script();
        surveyor.Ok();
      });
      surveyor.ExpectMenu(kEditAlignment);
      surveyor.Click({kRow, kRowMenuButton});
      surveyor.Cancel();
    });
  }

  /// On the editor: the segment dialog that `button` opens on line `line` of the chain's tab, under the script.
  void OnLine(int tab, int line, ControlId button, const test::Surveyor::Script& script) {
    surveyor.Choose(kTabs, tab);
    surveyor.Choose(kList, line);
    // Lines count from 0 at the top, and inserting puts the new segment before the chosen line.
    // The dialog's script is announced before the click that opens it.
    surveyor.Expect(kSegmentLayout, script);
    surveyor.Click(button);
  }

  /// On the editor: the point of beginning at 1000 east, 2000 north and 50 up.
  void KeyInStartAt1000East2000North() {
    surveyor.Choose(kTabs, kStartTab);
    surveyor.Type({kStart, CCompoundLocationControl::kNorthing}, "2000");
    surveyor.Type({kStart, CCompoundLocationControl::kEasting}, "1000");
    surveyor.Type({kStart, CCompoundLocationControl::kElevation}, "50");
  }

  /// Inserts at the end of the chain, after its last segment.
  void AtTheEnd(int tab, const test::Surveyor::Script& script) {
    // The tab is chosen first, so that the entries counted are those of the right chain. The last
    // entry is the end line, which stands behind the segments; inserting before it appends.
    surveyor.Choose(kTabs, tab);
    OnLine(tab, static_cast<int>(surveyor.Entries(kList).size()) - 1, kInsert, script);
  }

  [[nodiscard]] const CSegment& Horizontal(int index) const {
    const CSegment* segment = row.GetLine().GetHorizontalSegment(index);
    EXPECT_NE(segment, nullptr) << index;
    // The method returns a reference, so a missing index is recorded as a failure and the first
    // segment stands in for it.
    return segment ? *segment : *row.GetLine().GetFirstSegment();
  }
  // The pointer is passed on as it is, so callers assert that it is not null before using it.
  [[nodiscard]] const CSegment* Vertical(int index) const { return row.GetLine().GetVerticalSegment(index); }

  /// How far the segment runs east and north.
  static CLocation Run(const CSegment& segment) {
    // For a profile segment, x of the difference is the length and z the rise.
    const CLocation from = segment.GetStartLocation();
    const CLocation to = segment.GetEndLocation();
    return {to.x - from.x, to.y - from.y, to.z - from.z};
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CPolyRecord alignment{PolyKind::Alignment};
  CCompoundLineControl row;
};

TEST_F(SegmentDialog, TheFirstLineIsNotTangentAndAShortLineIsRefused) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  InTheEditor([&] {
    // Inserted before the first segment, the line has none before it.
    OnLine(kHorizontalTab, 0, kInsert, [&] {
      EXPECT_FALSE(surveyor.IsEnabled(kTangent));
      EXPECT_FALSE(surveyor.IsChecked(kTangent));
      EXPECT_TRUE(surveyor.IsEnabled(kDirection));
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("alignment_segment_line_%1").arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      // Half a millimetre is refused, and the dialog stays open, so a valid length can be keyed
      // into the same dialog.
      surveyor.Type(kLength, "0.0005");
      surveyor.ExpectMessage(kTooSmall);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kSegmentLayout));
      surveyor.Type(kLength, "25");
      surveyor.Type(kDirection, "90");
      test::ExpectPreviewsWithRoom(surveyor, ControlId{1158});
      surveyor.Ok();
    });
  });
  // The inserted line takes index 0, and the line that was there moves to index 1.
  ASSERT_EQ(row.GetLine().GetHorizontalSegmentCount(), 2);
  const CSegment& line = Horizontal(0);
  EXPECT_EQ(line.GetKind(), SegmentKind::Line);
  EXPECT_NEAR(Run(line).x, 25, 1e-9) << "a line due east";
  EXPECT_NEAR(Run(line).y, 0, 1e-9);
  EXPECT_FALSE(line.IsTangent());
}

TEST_F(SegmentDialog, ATangentLineTakesThePrecedingDirectionAndTheValuesAreRememberedForTheNext) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, -10}));  // south
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      EXPECT_TRUE(surveyor.IsChecked(kTangent));
      EXPECT_FALSE(surveyor.IsEnabled(kDirection));
      surveyor.Type(kLength, "40");
      surveyor.Ok();
    });
    // Nothing is typed the second time: the 40 comes from the remembered values, and the direction
    // again from the segment before.
    AtTheEnd(kHorizontalTab, [&] { surveyor.Ok(); });
  });
  ASSERT_EQ(row.GetLine().GetHorizontalSegmentCount(), 3);
  EXPECT_NEAR(Run(Horizontal(1)).y, -40, 1e-9);
  EXPECT_NEAR(Run(Horizontal(1)).x, 0, 1e-9);
  EXPECT_TRUE(Horizontal(1).IsTangent());
  EXPECT_NEAR(Horizontal(2).GetLength(), 40, 1e-9) << "the length keyed in before comes back";
}

// A ground distance at the alignment's start, its profile a kilometre up, is reduced to sea level by R / (R + 1000), R
// the earth's radius of the job's sea-level reduction; at the project point, at sea level, it would stay as it is.
TEST_F(SegmentDialog, AGroundDistanceIsScaledToTheGridAtTheAlignmentsStart) {
  constexpr double kEarthRadius = 6372000.0;
  alignment.SetStartLocation(CLocation{0, 0, 1000});
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 1000}, CLocation{10, 0, 1000}));
  // Scale 1 with the project point at height 0 leaves the elevation as the one thing that changes
  // a distance.
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  // 100 × 6372000 / 6373000 = 99.984, shown to the millimetre.
  const QString scaled = QString::number(100 * kEarthRadius / (kEarthRadius + 1000), 'f', 3) + " m";
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      // The line's length on page 0 and the spiral's radius go through the same conversion. `row`
      // here is a control's number and hides the fixture's row.
      for (const auto& [tab, row] : {std::pair{0, kLength}, {kSpiralTab, kRadius}}) {
        surveyor.Choose(kTabs, tab);
        surveyor.Type({row, kRowEdit}, "100");
        surveyor.ExpectMenu(row_command::kGroundToGrid);
        surveyor.Click({row, kRowMenuButton});
        EXPECT_EQ(surveyor.Text({row, kRowEdit}), scaled) << static_cast<int>(row);
      }
      surveyor.Cancel();
    });
  });
}

TEST_F(SegmentDialog, AnArcIsSolvedFromItsTwoPartsAndAChordLongerThanTheDiameterMakesNone) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      surveyor.Picture("alignment_segment_arc");
      // The button steps through the kinds of part one at a time. The limit of six clicks ends the
      // loop if the kind does not come up, and the assertion then reports it.
      for (int click = 0; click < 6 && !surveyor.Text({kSecondPart, kRowOptionButton}).contains("Chord"); ++click)
        surveyor.Click({kSecondPart, kRowOptionButton});
      ASSERT_TRUE(surveyor.Text({kSecondPart, kRowOptionButton}).contains("Chord"));
      // A radius of 10 allows chords up to 20: 30 is refused, and 20 gives 2 asin(20 / 20), a half
      // circle.
      surveyor.Type({kFirstPart, kRowEdit}, "10");
      surveyor.Type({kSecondPart, kRowEdit}, "30");
      surveyor.ExpectMessage(kNoArc);
      surveyor.Ok();
      ASSERT_TRUE(surveyor.IsOpen(kSegmentLayout));
      surveyor.Type({kSecondPart, kRowEdit}, "20");
      surveyor.Ok();
    });
  });
  const auto* arc = dynamic_cast<const CArcSegment*>(&Horizontal(1));
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->GetRadius(), 10, 1e-9);
  EXPECT_NEAR(arc->GetDelta(), std::numbers::pi, 1e-9) << "a chord of the diameter is a half circle";
  // The arc keeps the parts it was keyed by, not just the radius and angle worked out from them.
  EXPECT_EQ(arc->GetDefinition().extentPart, ArcExtentPart::Chord);
  EXPECT_NEAR(arc->GetDefinition().extentValue, 20, 1e-9);
}

// A chord of 100 units subtends a half circle at most: a degree of curve of 340° by the chord was taken as the curve
// of 20°, whose radius the sine of its half gives too.
TEST_F(SegmentDialog, ADegreeOfCurveByTheChordBeyondAHalfCircleMakesNoArc) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      for (int click = 0; click < 6 && surveyor.Text({kFirstPart, kRowOptionButton}) != "Degree (chord)"; ++click)
        surveyor.Click({kFirstPart, kRowOptionButton});
      ASSERT_EQ(surveyor.Text({kFirstPart, kRowOptionButton}), "Degree (chord)");
      for (int click = 0; click < 6 && surveyor.Text({kSecondPart, kRowOptionButton}) != "Length"; ++click)
        surveyor.Click({kSecondPart, kRowOptionButton});
      // The length stays the same throughout, so the degree alone decides between refusal and arc.
      surveyor.Type({kSecondPart, kRowEdit}, "50");
      // The three lie beyond 180° in one direction or the other, the last by a hair. Each refusal
      // leaves the dialog open for the next value.
      for (const char* degree : {"340", "-200", "180.0001"}) {
        SCOPED_TRACE(degree);
        surveyor.Type({kFirstPart, kRowEdit}, degree);
        surveyor.ExpectMessage(kNoArc);
        surveyor.Ok();
        ASSERT_TRUE(surveyor.IsOpen(kSegmentLayout));
      }
      surveyor.Type({kFirstPart, kRowEdit}, "20");
      surveyor.Ok();
    });
  });
  const auto* arc = dynamic_cast<const CArcSegment*>(&Horizontal(1));
  ASSERT_NE(arc, nullptr);
  // With R = 50 / sin(D / 2), 20° gives 50 / sin 10° = 287.94; 340° would give the same, as sin
  // 170° equals sin 10°.
  EXPECT_NEAR(arc->GetRadius(), 50 / std::sin(10 * std::numbers::pi / 180), 1e-6);
}

TEST_F(SegmentDialog, ChangingAnArcDefinedByDegreeOfCurveAndTangentKeepsThoseParts) {
  auto arc = std::make_unique<CArcSegment>(CLocation{0, 0}, 0.0, 200.0, 0.4, Turn::Left);
  // The solver works out the degree of curve and the tangent that belong to radius 200 and angle
  // 0.4, so the definition agrees with the arc; the tangent is 200 tan 0.2 = 40.54.
  CurveSolver curve;
  curve.SetRadius(200);
  curve.SetDelta(0.4);
  ASSERT_TRUE(curve.Solve());
  arc->SetDefinition({.curvaturePart = ArcCurvaturePart::DegreeArc,
                      .extentPart = ArcExtentPart::Tangent,
                      .curvatureValue = curve.degreeArc,
                      .extentValue = curve.tangent});
  alignment.AppendAlignmentSegment(std::move(arc));
  InTheEditor([&] {
    OnLine(kHorizontalTab, 0, kChange, [&] {
      EXPECT_TRUE(surveyor.Text({kSecondPart, kRowOptionButton}).contains("Tangent"))
          << surveyor.Text({kSecondPart, kRowOptionButton}).toStdString();
      // Confirming without a change must give back the same arc and the same two parts, or merely
      // opening the dialog would alter an alignment.
      surveyor.Ok();
    });
  });
  const auto& result = dynamic_cast<const CArcSegment&>(Horizontal(0));
  EXPECT_EQ(result.GetDefinition().curvaturePart, ArcCurvaturePart::DegreeArc);
  EXPECT_EQ(result.GetDefinition().extentPart, ArcExtentPart::Tangent);
  EXPECT_NEAR(result.GetRadius(), 200, 1e-6);
  EXPECT_NEAR(result.GetDelta(), 0.4, 1e-9);
  EXPECT_EQ(result.GetTurn(), Turn::Left);
}

TEST_F(SegmentDialog, ASpiralTurningAQuarterCircleIsRefusedAndOneJustShorterIsMade) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kSpiralTab);
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("alignment_segment_spiral_%1").arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      // A spiral of length L to radius R turns by L / 2R. 314.1593 / 200 is 1.5707965, just over a
      // quarter turn of 1.5707963; 314.15 / 200 is 1.57075, just under.
      surveyor.Type(kRadius, "100");
      surveyor.Type(kLength, "314.1593");  // just over a half circle of the radius
      surveyor.ExpectMessage(kSpiralTooLong);
      surveyor.Ok();
      ASSERT_TRUE(surveyor.IsOpen(kSegmentLayout));
      surveyor.Type(kLength, "314.15");
      surveyor.Ok();
    });
  });
  const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&Horizontal(1));
  ASSERT_NE(spiral, nullptr) << "OK gives the kind of the shown tab";
  EXPECT_NEAR(spiral->GetLength(), 314.15, 1e-6);
  EXPECT_NEAR(spiral->GetEndRadius(), 100, 1e-9) << "a spiral into its curve ends on the radius";
  EXPECT_TRUE(spiral->IsTangent());

  alignment.ShareData(row.GetLine());
  InTheEditor([&] {
    OnLine(kHorizontalTab, 1, kChange, [&] {
      EXPECT_TRUE(surveyor.IsVisible(kRadius)) << "a spiral is changed on its own tab";
      surveyor.Ok();
    });
  });
  EXPECT_EQ(Horizontal(1).GetKind(), SegmentKind::Spiral);
  EXPECT_NEAR(Horizontal(1).GetLength(), 314.15, 1e-6);
}

TEST_F(SegmentDialog, VerticalPagesMatchThePrecedingGradeAndRefuseACurveWithoutChange) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 200}));
  alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 10}, CLocation{100, 0, 12}));
  InTheEditor([&] {
    AtTheEnd(kVerticalTab, [&] {
      // The preceding grade climbs 2 over 100, so the match fills in 2%.
      surveyor.Click(kMatchGrade);
      EXPECT_TRUE(surveyor.Text(kGrade).startsWith("2")) << surveyor.Text(kGrade).toStdString();
      surveyor.Choose(kTabs, kVerticalTab);
      surveyor.Picture("alignment_segment_parabola");
      // On this page the button sets the start grade; an end grade of 2 then leaves no change for
      // a curve to make.
      surveyor.Click(kMatchGrade);
      surveyor.Type(kEndGrade, "2");
      surveyor.ExpectMessage(kEqualGrades);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kSegmentLayout)) << "2% to 2% is no curve";
      surveyor.Type(kEndGrade, "-1");
      surveyor.Type(kLength, "80");
      surveyor.Ok();
    });
    // The second dialog is there to show what was remembered, and its cancel leaves the chain at
    // two segments.
    AtTheEnd(kVerticalTab, [&] {
      EXPECT_TRUE(surveyor.IsVisible(kStartGrade)) << "the tab used last opens";
      EXPECT_TRUE(surveyor.Text(kEndGrade).startsWith("-1")) << "the grade keyed in last comes back";
      surveyor.Cancel();
    });
  });
  ASSERT_EQ(row.GetLine().GetVerticalSegmentCount(), 2) << "a cancelled dialog adds nothing";
  const auto* curve = dynamic_cast<const CVerticalArcSegment*>(Vertical(1));
  ASSERT_NE(curve, nullptr);
  EXPECT_NEAR(curve->GetStartGrade(), 0.02, 1e-12);
  EXPECT_NEAR(curve->GetEndGrade(), -0.01, 1e-12);
  // A parabola rises by the mean of its grades times its length: 0.005 × 80 = 0.4.
  EXPECT_NEAR(Run(*curve).z, (0.02 - 0.01) * 80 / 2, 1e-9);
}

TEST_F(SegmentDialog, ChangingAGradeOpensOnItsValues) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 200}));
  alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 10}, CLocation{50, 0, 11}));
  InTheEditor([&] {
    OnLine(kVerticalTab, 0, kChange, [&] {
      EXPECT_FALSE(surveyor.IsEnabled(kMatchGrade)) << "nothing comes before the first grade";
      // Confirmed untouched, the grade must keep its length of 50 and its rise of 1.
      surveyor.Ok();
    });
  });
  const CSegment* result = Vertical(0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetKind(), SegmentKind::VerticalLine);
  EXPECT_NEAR(Run(*result).x, 50, 1e-9);
  EXPECT_NEAR(Run(*result).z, 1, 1e-9);
}

/// The job's alignments, as the job holds them.
std::vector<const CPolyRecord*> StoredAlignments(const JobBuilder& job) {
  // Takes each polyline of the job without asking its kind, so the counts below also show that no
  // other line was stored. The pointers lead to the job's own records and are fetched after any
  // reopening.
  std::vector<const CPolyRecord*> alignments;
  for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    if (const auto* polyline = dynamic_cast<const CPolyRecord*>(record)) alignments.push_back(polyline);
  }
  return alignments;
}

/// Opens the alignment list from its command, as its tile does.
void RunTheListCommand() {
  // The commands are registered in a table of the function's own, and the run lasts until the list
  // is closed, so the scripts have to be in place before it.
  CommandTable commands;
  RegisterCurveCommands(commands);
  EXPECT_TRUE(commands.Run(kAlignmentListCommand));
}

TEST_F(SegmentDialog, TheEditorOfANewAlignmentInsertsAndChangesSegmentsThroughIt) {
  surveyor.Expect(kListLayout, [&] {
    surveyor.Expect(kEditorLayout, [&] {
      KeyInStartAt1000East2000North();
      surveyor.Choose(kTabs, kHorizontalTab);
      EXPECT_FALSE(surveyor.IsEnabled(kChange)) << "the end line has nothing to change";
      // The insertion goes in before the end line, the sole entry of an empty alignment; the new
      // segment then becomes entry 0.
      surveyor.Expect(kSegmentLayout, [&] {
        surveyor.Type(kLength, "30");
        surveyor.Type(kDirection, "90");
        surveyor.Ok();
      });
      surveyor.Click(kInsert);
      ASSERT_EQ(surveyor.Entries(kList).size(), 2);
      surveyor.Choose(kList, 0);
      surveyor.Expect(kSegmentLayout, [&] {
        // Only the length is keyed; the direction due east is the one the segment had, so its end
        // moves from 1030 to 1045.
        surveyor.Type(kLength, "45");
        surveyor.Ok();
      });
      surveyor.Click(kChange);
      surveyor.Ok();
    });
    // Confirming the editor of a new alignment brings up the line prompt; closing its window still
    // leaves the alignment stored.
    surveyor.Expect(kLinePromptLayout, [&] { surveyor.CloseWindow(); });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  RunTheListCommand();
  const auto alignments = StoredAlignments(job);
  ASSERT_EQ(alignments.size(), 1U);
  const CPolyRecord& copy = *alignments.front();
  ASSERT_EQ(copy.GetHorizontalSegmentCount(), 1);
  EXPECT_NEAR(copy.GetHorizontalSegment(0)->GetStartLocation().x, 1000, 1e-9) << "moved to the point of beginning";
  EXPECT_NEAR(copy.GetHorizontalSegment(0)->GetEndLocation().x, 1045, 1e-9);
}

TEST_F(SegmentDialog, AnEmptyLineRowMakesItsLineAnAlignmentThroughTheEditor) {
  CPolyRecord nothing;  // the row's line before anything is chosen or built
  // The fixture's helper binds the fixture's alignment, so this test sets up a screen of its own
  // around an empty record.
  RowScreen screen({"Line"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, nothing); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kEditorLayout, [&] {
      KeyInStartAt1000East2000North();
      AtTheEnd(kHorizontalTab, [&] {
        surveyor.Type(kLength, "30");
        surveyor.Type(kDirection, "90");
        surveyor.Ok();
      });
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kEditAlignment);
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Cancel();
  });
  // The record was made without naming a kind; the editor's copy comes back as an alignment.
  EXPECT_EQ(row.GetLine().GetKind(), PolyKind::Alignment);
  ASSERT_EQ(row.GetLine().GetHorizontalSegmentCount(), 1);
  EXPECT_NEAR(Horizontal(0).GetEndLocation().x, 1030, 1e-9);
}

TEST_F(SegmentDialog, NewOnTheListMakesAnAlignmentThroughTheEditorAndAsksAgainWithoutAHorizontalSegment) {
  surveyor.Expect(kListLayout, [&] {
    ASSERT_TRUE(surveyor.IsVisible(kNew));
    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Choose(kTabs, kVerticalTab);
      // The dialog's own starting values are accepted here, for the profile segment as for the
      // horizontal one further down.
      surveyor.Expect(kSegmentLayout, [&] { surveyor.Ok(); });
      surveyor.Click(kInsert);
      surveyor.Ok();
    });
    // A profile alone is refused. The editor opens again with it still there, which is why the
    // stored alignment has one segment in each chain at the end.
    surveyor.ExpectMessage(kNeedsHorizontalSegment);
    surveyor.Expect(kEditorLayout, [&] {
      EXPECT_TRUE(surveyor.Entries(kList).size() == 1) << "the editor opens again on the alignment kept so far";
      surveyor.Expect(kSegmentLayout, [&] { surveyor.Ok(); });
      surveyor.Click(kInsert);
      surveyor.Ok();
    });
    surveyor.Expect(kLinePromptLayout, [&] { surveyor.CloseWindow(); });
    surveyor.Click(kNew);
    EXPECT_EQ(surveyor.Entries(kList).size(), 1);
    surveyor.Cancel();
  });
  RunTheListCommand();
  const auto alignments = StoredAlignments(job);
  ASSERT_EQ(alignments.size(), 1U);
  const CPolyRecord* stored = alignments.front();
  // No name was typed, so this is the one a new alignment gets.
  EXPECT_EQ(stored->GetName(), "Alignment");
  EXPECT_EQ(stored->GetHorizontalSegmentCount(), 1);
  EXPECT_EQ(stored->GetVerticalSegmentCount(), 1);
}

// A new alignment keeps the name typed on its General tab through the line prompt, and an arc added after its line
// goes on from it at a tangent; the job opened again holds both.
TEST_F(SegmentDialog, ANewAlignmentKeepsItsNameAndAnArcAfterALineIsTangentToIt) {
  constexpr int kGeneralTab = 3;
  constexpr ControlId kName{336};
  constexpr ControlId kPromptName{456};
  surveyor.Expect(kListLayout, [&] {
    surveyor.Expect(kEditorLayout, [&] {
      KeyInStartAt1000East2000North();
      surveyor.Choose(kTabs, kGeneralTab);
      // Typed on the editor's page and expected in the prompt that follows, which is then closed
      // without a change.
      surveyor.Type(kName, "CL");
      AtTheEnd(kHorizontalTab, [&] {
        surveyor.Type(kLength, "30");
        surveyor.Type(kDirection, "60");
        surveyor.Ok();
      });
      AtTheEnd(kHorizontalTab, [&] {
        surveyor.Choose(kTabs, kArcTab);
        EXPECT_TRUE(surveyor.IsChecked(kTangent)) << "an arc after a line goes on from it";
        // The parts are left at the kinds they open with, radius and central angle: 50 and 20°.
        surveyor.Type({kFirstPart, kRowEdit}, "50");
        surveyor.Type({kSecondPart, kRowEdit}, "20");
        surveyor.Ok();
      });
      surveyor.Ok();
    });
    surveyor.Expect(kLinePromptLayout, [&] {
      EXPECT_EQ(surveyor.Text(kPromptName), "CL");
      surveyor.CloseWindow();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  RunTheListCommand();
  job.Reopen();
  const auto alignments = StoredAlignments(job);
  ASSERT_EQ(alignments.size(), 1U);
  const CPolyRecord& stored = *alignments.front();
  EXPECT_EQ(stored.GetName(), "CL");
  ASSERT_EQ(stored.GetHorizontalSegmentCount(), 2);
  const CSegment& line = *stored.GetHorizontalSegment(0);
  const CSegment& arc = *stored.GetHorizontalSegment(1);
  EXPECT_NEAR(line.GetEndDirection(), arc.GetStartDirection(), 1e-9) << "the arc leaves in the line's direction";
}

// Ticking the tangent box after the direction row was turned to the chord: the arc still leaves in the line's
// direction, so that the chord lies half its central angle off it.
TEST_F(SegmentDialog, ATangentArcLeavesInThePrecedingDirectionEvenWhenItsChordWasOnShow) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      // The direction row is to be used only while the tangent box is clear, so the box is cleared
      // to turn the row to the chord and ticked again after.
      surveyor.Check(kTangent, false);
      for (int click = 0; click < 6 && !surveyor.Text({kDirection, kRowOptionButton}).contains("Chord"); ++click)
        surveyor.Click({kDirection, kRowOptionButton});
      ASSERT_TRUE(surveyor.Text({kDirection, kRowOptionButton}).contains("Chord"));
      surveyor.Check(kTangent, true);
      surveyor.Type({kFirstPart, kRowEdit}, "50");
      surveyor.Type({kSecondPart, kRowEdit}, "20");
      surveyor.Ok();
    });
  });
  const auto* arc = dynamic_cast<const CArcSegment*>(&Horizontal(1));
  ASSERT_NE(arc, nullptr);
  EXPECT_TRUE(arc->IsTangent());
  // Had the chord been taken for the leaving direction, the arc would start 10° off, half of its
  // 20°. mod2PI brings both angles into the same turn.
  EXPECT_NEAR(mod2PI(arc->GetStartDirection()), mod2PI(Horizontal(0).GetEndDirection()), 1e-9);
  // Turning right from north at (0, 10) about the centre 50 m east: the end lies 50 (1 - cos 20°) east and 50 sin 20°
  // north of the start.
  const double delta = 20 * std::numbers::pi / 180;
  EXPECT_NEAR(arc->GetEndLocation().x, 50 * (1 - std::cos(delta)), 1e-6);
  EXPECT_NEAR(arc->GetEndLocation().y, 10 + 50 * std::sin(delta), 1e-6);
}

// The arc's direction row offers the tangent and the chord of the arc keyed: through 60 degrees, the chord lies 30
// degrees towards the turn. The arc leaves along its tangent, however the row showed it.
TEST_F(SegmentDialog, AnArcsDirectionShowsAsItsOwnTangentOrChordAndTheArcLeavesAlongItsTangent) {
  using test::KeyedAs;
  constexpr ControlId kTurn{633};
  // Half of the 60° lies between tangent and chord: to the right the chord's azimuth is 30° more,
  // to the left 30° less. So a left arc with its chord keyed as 30° has its tangent at 60°.
  // `shown` holds the two texts the row must give.
  const struct {
    const char* kind;
    bool left;
    KeyedAs keyed;
    test::TangentAndChord shown;
    double tangentAzimuth;  // degrees
  } cases[] = {
      {"right, tangent typed", false, KeyedAs::Tangent, {"30°00'00\"", "60°00'00\""}, 30},
      {"left, tangent typed", true, KeyedAs::Tangent, {"30°00'00\"", "0°00'00\""}, 30},
      {"right, chord typed", false, KeyedAs::Chord, {"0°00'00\"", "30°00'00\""}, 0},
      {"left, chord typed", true, KeyedAs::Chord, {"60°00'00\"", "30°00'00\""}, 60},
  };
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Otherwise the second case would open on the parts and direction of the first.
    CEditAlignmentSegment::Remembered().clear();
    InTheEditor([&] {
      AtTheEnd(kHorizontalTab, [&] {
        surveyor.Choose(kTabs, kArcTab);
        surveyor.Check(kTangent, false);
        surveyor.Type({kFirstPart, kRowEdit}, "50");
        surveyor.Type({kSecondPart, kRowEdit}, "60");
        surveyor.Click({kTurn, c.left ? ChoiceRow::kFirstChoice : ChoiceRow::kSecondChoice});
        test::KeyAndSwitchArcDirection(surveyor, kDirection, c.keyed, "30", c.shown);
        surveyor.Ok();
      });
    });
    // The last segment is read, whatever number of them the row holds by then.
    const auto* arc = dynamic_cast<const CArcSegment*>(&Horizontal(row.GetLine().GetHorizontalSegmentCount() - 1));
    ASSERT_NE(arc, nullptr);
    const double tangentAzimuth = c.tangentAzimuth * std::numbers::pi / 180;
    // An azimuth runs clockwise from north and a direction the other way from east, hence π / 2
    // minus the azimuth: 60° becomes 30°.
    EXPECT_NEAR(mod2PI(arc->GetStartDirection()), mod2PI(std::numbers::pi / 2 - tangentAzimuth), 1e-9);
    EXPECT_EQ(arc->GetTurn(), c.left ? Turn::Left : Turn::Right);
  }
}

// A part of the arc stepped on to another kind makes another arc without a key pressed, and the row's chord is that
// arc's. A quarter circle of radius 100 to the right from due north, changed to radius 50 and then stepped to the
// length the row offers, L: the arc turns through L / 50, its chord lies L / 100 to the right of north, and it still
// leaves due north.
TEST_F(SegmentDialog, AnArcPartSteppedToAnotherKindGivesTheRowThatArcsChord) {
  auto arc =
      std::make_unique<CArcSegment>(CLocation{0, 0}, std::numbers::pi / 2, 100.0, std::numbers::pi / 2, Turn::Right);
  arc->SetDefinition({.curvaturePart = ArcCurvaturePart::Radius,
                      .extentPart = ArcExtentPart::Delta,
                      .curvatureValue = 100,
                      .extentValue = std::numbers::pi / 2});
  alignment.AppendAlignmentSegment(std::move(arc));
  double length = 0;
  InTheEditor([&] {
    OnLine(kHorizontalTab, 0, kChange, [&] {
      surveyor.Type({kFirstPart, kRowEdit}, "50");
      surveyor.Click({kSecondPart, kRowOptionButton});
      ASSERT_EQ(surveyor.Text({kSecondPart, kRowOptionButton}), "Length");
      // The length is taken from the text, rounded to the millimetre, because the dialog works
      // from that text; the exact arc length could miss the tolerance of 1e-9 below.
      length = surveyor.Text({kSecondPart, kRowEdit}).remove(" m").toDouble();
      // The chord lies half the arc's angle from the tangent: (L / 50) / 2 = L / 100. A length of
      // 78.540, for example, makes 45°.
      const double chordAzimuth = length / 100 * 180 / std::numbers::pi;
      EXPECT_EQ(test::ShowDirectionOption(surveyor, kDirection, "Chord azimuth"),
                QString("%1°00'00\"").arg(chordAzimuth, 0, 'f', 0).toStdString());
      surveyor.Ok();
    });
  });
  const auto& result = dynamic_cast<const CArcSegment&>(Horizontal(0));
  EXPECT_NEAR(result.GetRadius(), 50, 1e-6);
  EXPECT_NEAR(result.GetDelta(), length / 50, 1e-9);
  // Read back from the chord as the row shows it, to the second.
  EXPECT_NEAR(mod2PI(result.GetStartDirection()), std::numbers::pi / 2, 1e-6);
}

// The next arc starts from the direction the last one left along: its tangent, though it was keyed as its chord.
TEST_F(SegmentDialog, TheNextArcStartsFromTheLastArcsTangentThoughItsChordWasKeyed) {
  constexpr ControlId kTurn{633};
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      surveyor.Check(kTangent, false);
      surveyor.Type({kFirstPart, kRowEdit}, "50");
      surveyor.Type({kSecondPart, kRowEdit}, "60");
      // The second choice is the right turn, so a chord of 30° and an angle of 60° give a tangent
      // of due north.
      surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
      for (int click = 0; click < 4 && surveyor.Text({kDirection, kRowOptionButton}) != "Chord azimuth"; ++click)
        surveyor.Click({kDirection, kRowOptionButton});
      surveyor.Type({kDirection, kRowEdit}, "30");
      surveyor.Ok();
    });
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      EXPECT_FALSE(surveyor.IsChecked(kTangent));
      EXPECT_EQ(surveyor.Text({kDirection, kRowOptionButton}), "Azimuth");
      // The arc left at 0° and arrived at 60°; the row shows the former.
      EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), "0°00'00\"");
      surveyor.Cancel();
    });
  });
}

// The values of the last arc come back as the parts they were keyed as: a degree of curve and a length are no radius
// and no central angle.
TEST_F(SegmentDialog, TheNextArcOpensOnThePartsTheLastWasKeyedAs) {
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  // A failed ASSERT inside the lambda leaves the lambda alone: the script goes on, with the
  // failure recorded.
  const auto stepTo = [&](ControlId row, const QString& part) {
    for (int click = 0; click < 6 && surveyor.Text({row, kRowOptionButton}) != part; ++click)
      surveyor.Click({row, kRowOptionButton});
    ASSERT_EQ(surveyor.Text({row, kRowOptionButton}), part);
  };
  InTheEditor([&] {
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      stepTo(kFirstPart, "Degree (arc)");
      stepTo(kSecondPart, "Length");
      surveyor.Type({kFirstPart, kRowEdit}, "5");
      surveyor.Type({kSecondPart, kRowEdit}, "50");
      surveyor.Ok();
    });
    AtTheEnd(kHorizontalTab, [&] {
      surveyor.Choose(kTabs, kArcTab);
      EXPECT_EQ(surveyor.Text({kFirstPart, kRowOptionButton}), "Degree (arc)");
      EXPECT_EQ(surveyor.Text({kFirstPart, kRowEdit}), "5°00'00\"");
      EXPECT_EQ(surveyor.Text({kSecondPart, kRowOptionButton}), "Length");
      EXPECT_EQ(surveyor.Text({kSecondPart, kRowEdit}), "50.000 m");
      // The second arc is made from the remembered values untouched, and the loop below holds both
      // arcs to the same radius and angle.
      surveyor.Ok();
    });
  });
  // 100 m of arc turn through 5°: R = 100 / (5° in radians); 50 m of it turn through 2.5°.
  const double radius = 100 / (5 * std::numbers::pi / 180);
  // The radius comes to 1145.92, and 50 / 1145.92 is 0.0436 rad, or 2.5°.
  for (const int index : {1, 2}) {
    const auto& arc = dynamic_cast<const CArcSegment&>(Horizontal(index));
    EXPECT_NEAR(arc.GetRadius(), radius, 1e-6) << index;
    EXPECT_NEAR(arc.GetDelta(), 2.5 * std::numbers::pi / 180, 1e-9) << index;
  }
}

}  // namespace
}  // namespace corvane
