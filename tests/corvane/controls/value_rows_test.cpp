/*
 * Works the number rows as a surveyor would and compares what they hand back with figures worked
 * out by hand. Text that is typed, stepped to another option or changed from a row's menu stays in
 * the row until OK or UpdateData, when the DDX functions read it into the bound variables. Lengths
 * arrive there in metres whatever the job's units, and directions in radians anticlockwise from
 * east, so azimuth 90 is 0. Answers to messages, menus and dialogs are set up before the input
 * that brings them.
 */
#include "corvane/controls/prompters/prompter.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/format/past_results.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "row_screen.h"

namespace corvane {
namespace {

using ValueRows = RowTest;
using namespace row_command;

/// A screen with one row, whose number it keeps.
template <typename Row>
struct OneRow {
  // The screen comes last because its exchange uses the row and the value: members are destroyed
  // in reverse order, so both outlive it. The lambda holds this, so the struct must stay where it
  // was made.
  Row row;
  double value = 0;
  RowScreen screen{{"Value"}, [this](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, value); }};
};

TEST_F(ValueRows, BadTextKeepsTheFocusAndGoodValuesAreThereNextTime) {
  // The second pass makes new rows and variables and presses OK at once, so what it reads can only
  // be what the rows remembered from the first pass.
  for (const bool firstRun : {true, false}) {
    CCompoundHorizontalDistanceControl distanceRow;
    CCompound_HI_Control heightRow;
    CCompoundDistanceDirectionControl eitherRow;
    double distance = 0;
    double height = 0;
    double either = 0;
    bool isDistance = true;
    RowScreen screen({"Distance", "Height", ""}, [&](CDataExchange& dx) {
      DDX_CompoundDouble(dx, kRow, distanceRow, distance);
      DDX_CompoundDouble(dx, kSecondRow, heightRow, height);
      DDX_CompoundDistanceDirection(dx, kThirdRow, eitherRow, either, isDistance);
    });
    surveyor.Run(screen, [&] {
      if (!firstRun) return surveyor.Ok();
      surveyor.Type(kRow, "far");
      surveyor.Press(Qt::Key_Tab);
      // Leaving a row with bad text is allowed. The text is refused at OK, which then puts the
      // focus back into that row.
      EXPECT_TRUE(surveyor.HasFocus({kSecondRow, kRowEdit}));
      surveyor.TypeText("1.5");
      surveyor.ExpectMessage(kNotAValue);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.HasFocus({kRow, kRowEdit}));
      // The entry is not read as a subtraction: it gives 141.421356, which is 100 times the square
      // root of 2.
      surveyor.Type(kRow, "2-10");
      surveyor.Type(kThirdRow, "7");
      // The row keeps a text for each of the two options: 30 is typed under the direction, and
      // going back shows the 7 of the distance again. The later step returns to 30, the text that
      // OK reads.
      surveyor.Press(Qt::Key_Right, Qt::ControlModifier);
      surveyor.Type(kThirdRow, "30");
      surveyor.Press(Qt::Key_Left, Qt::ControlModifier);
      EXPECT_EQ(surveyor.Text(kThirdRow), "7");
      StepOption(kThirdRow);
      EXPECT_GT(screen.edits, 0);
      surveyor.Press(Qt::Key_Return);
    });
    EXPECT_NEAR(distance, 141.421356, 1e-6);
    // The height row does not remember its value, unlike the other two.
    EXPECT_EQ(height, firstRun ? 1.5 : 0);
    // Azimuth 30 is 90 - 30 = 60 degrees anticlockwise from east, which is kPi / 3.
    EXPECT_NEAR(either, kPi / 3, 1e-9);
    EXPECT_FALSE(isDistance);
  }
}

TEST_F(ValueRows, PointsGiveEachKindOfValue) {
  const CLocation corner(0, 0, 10);
  const CLocation north(0, 100, 10);
  const CLocation east(100, 0, 15);
  // The rows here are temporaries on no screen: FillFromPoints puts its result into m_dValue,
  // which is read directly.
  const auto fill = [](CCompoundControl&& row, int command, const std::vector<CLocation>& points) {
    row.FillFromPoints(ControlId{command}, points);
    return row.m_dValue;
  };
  EXPECT_NEAR(fill(CCompoundHorizontalDistanceControl(), 32768, {north, east}), 141.421356, 1e-6);
  // The sign follows the order of the points: from 15 to 10 is -5. The grade below is a ratio, 5
  // up over 100 along = 0.05.
  EXPECT_NEAR(fill(CCompoundVerticalDistanceControl(), 32880, {east, north}), -5, 1e-9);
  EXPECT_NEAR(fill(CCompoundGradeControl(), 32866, {corner, east}), 0.05, 1e-12);
  EXPECT_NEAR(fill(CCompoundZenithControl(), 32884, {corner, east}), std::atan2(100, 5), 1e-12);
  EXPECT_NEAR(fill(CCompoundDirectionControl(), 32836, {corner, north}), kHalfPi, 1e-12);
  // The angle is turned clockwise at the middle point, from north to east. The other command gives
  // the rest of the full circle, 270 degrees.
  EXPECT_NEAR(fill(CCompoundAngleControl(), 33121, {north, corner, east}), kHalfPi, 1e-12);
  EXPECT_NEAR(fill(CCompoundAngleControl(), 33124, {north, corner, east}), 3 * kHalfPi, 1e-12);

  surveyor.ExpectMessage(TextId{2606});
  // The points lie 0.0005 apart horizontally. That is too short to divide by, so the message comes
  // and the value stays 0 instead of becoming 1 / 0.0005 = 2000.
  EXPECT_EQ(fill(CCompoundGradeControl(), 32866, {corner, {0.0005, 0, 11}}), 0);
}

TEST_F(ValueRows, TheAngleMenuAddsToWhatWasTyped) {
  OneRow<CCompoundAngleControl> angle;
  surveyor.Run(angle.screen, [&] {
    surveyor.Type(kRow, "");
    // An empty row counts as zero, so taking off a quarter turn gives minus 90 degrees.
    ChooseFromMenu(kRow, kSubtractQuarterTurn);
    EXPECT_EQ(surveyor.Text(kRow), "-90°00'00\"");
    // Half a degree, although the text begins with a zero.
    surveyor.Type(kRow, "0 30 00");
    surveyor.Expect(CPrompter::kLayout, [&] {
      // The digits after the point are minutes: 10.45 is 10°45', and with the 0°30' in the row it
      // makes 11°15'.
      surveyor.Type(CPrompter::kValue, "10.45");
      surveyor.Ok();
    });
    ChooseFromMenu(kRow, kAddAngle);
    EXPECT_EQ(surveyor.Text(kRow), "11°15'00\"");
    // The other side of 11.25 degrees is 360 - 11.25 = 348.75. Here the menu is opened from the
    // keyboard.
    surveyor.ExpectMenu(kOtherSideAngle);
    surveyor.Press(Qt::Key_Down, Qt::ControlModifier);
    surveyor.Ok();
  });
  EXPECT_NEAR(angle.value, 348.75 * kRadiansPerDegree, 1e-9);
}

TEST_F(ValueRows, APastResultGoesIntoTheRowThatAskedForIt) {
  constexpr DialogId kPastResultsLayout{2026};
  GetPastResults().Add("Distance", "12.5", "m");
  CCompoundDoubleControl focused;
  CCompoundSlopeDistanceControl asking;
  RowScreen screen({"Number", "Distance"}, [&](CDataExchange& dx) {
    DDX_CompoundControl(dx, kRow, focused);
    DDX_CompoundControl(dx, kSecondRow, asking);
  });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPastResultsLayout, [&] { surveyor.Ok(); });
    ChooseFromMenu(kSecondRow, kPastResult);
    surveyor.Ok();
  });
  // Had the result gone to the wrong row, the 12.5 would stand in the first number. OK in the list
  // takes the one result without selecting it.
  EXPECT_EQ(std::pair(focused.m_dValue, asking.m_dValue), std::pair(0.0, 12.5));
}

TEST_F(ValueRows, ADirectionOpensInThePreferredFormAndTurnsClockwise) {
  GetSettings().m_units.direction = DirectionStyle::Bearing;
  OneRow<CCompoundDirectionControl> direction;
  // 45 degrees clockwise from east is azimuth 135, which as a bearing begins with S. Showing it in
  // that form is not a change by the surveyor.
  direction.value = -kPi / 4;
  surveyor.Run(direction.screen, [&] {
    EXPECT_TRUE(surveyor.Text(kRow).startsWith('S'));
    EXPECT_FALSE(direction.screen.IsModified());
    StepOption(kRow);
    EXPECT_EQ(surveyor.Text(kRow), "135°00'00\"");
    ChooseFromMenu(kRow, kQuarterTurnRight);
    EXPECT_EQ(surveyor.Text(kRow), "225°00'00\"");

    surveyor.Type(kRow, "up");
    // Stepping the option leaves unreadable text alone and brings no message. Reverse has to read
    // the angle, so it does complain, and it leaves the text as it was.
    StepOption(kRow);
    surveyor.ExpectMessage(kNotAValue);
    ChooseFromMenu(kRow, kReverse);
    EXPECT_EQ(surveyor.Text(kRow), "up");
    surveyor.Press(Qt::Key_Escape);
  });
}

TEST_F(ValueRows, TheChordLiesHalfTheCurveFromTheTangent) {
  OneRow<CCompoundTangentOrChordDirectionControlWTurns> curve;
  surveyor.Run(curve.screen, [&] {
    curve.row.SetTurnData(kPi / 3, true);
    // SetDirection gives the direction of the option that is showing. As a tangent, 0 is azimuth
    // 90 and its chord lies half of 60 degrees less, at 60; set again as a chord, the same 0 makes
    // the tangent 90 + 30 = 120.
    curve.row.SetDirection(0);
    curve.row.SelectOption(ScrollItemType::ChordAzimuth);
    EXPECT_EQ(surveyor.Text(kRow), "60°00'00\"");
    curve.row.SetDirection(0);
    curve.row.SelectOption(ScrollItemType::Azimuth);
    EXPECT_EQ(surveyor.Text(kRow), "120°00'00\"");
    surveyor.Click({kRow, ControlId{3666}});
    EXPECT_EQ(surveyor.Text(kRow), "30°00'00\"");
    // The chord follows the tangent that the quarter turn made, and a chord typed gives its tangent.
    StepOption(kRow);
    StepOption(kRow);
    EXPECT_EQ(surveyor.Text(kRow), "0°00'00\"");
    // The two steps before this led from the tangent to its chord, 30 - 30 = 0. Two more lead
    // back, so a chord of 10 gives the tangent 10 + 30 = 40.
    surveyor.Type(kRow, "10");
    StepOption(kRow);
    StepOption(kRow);
    EXPECT_EQ(surveyor.Text(kRow), "40°00'00\"");
    surveyor.Cancel();
  });
}

TEST_F(ValueRows, OffsetsKeepTheirSide) {
  CCompoundOffsetControl offsetRow;
  CCompoundHorizontalOffsetControl horizontalRow;
  CCompoundVOffsetGradeControl riseRow;
  double offset = -2.5;
  double horizontal = -1;
  VerticalOffsetOrGrade rise{-0.25};
  RowScreen screen({"Offset", "Horizontal", ""}, [&](CDataExchange& dx) {
    DDX_CompoundDouble(dx, kRow, offsetRow, offset);
    DDX_CompoundDouble(dx, kSecondRow, horizontalRow, horizontal);
    DDX_CompoundOffsetGrade(dx, kThirdRow, riseRow, rise);
  });
  surveyor.Run(screen, [&] {
    // The text shows the size alone; the side is kept apart from it. Loading the controls again
    // must not lose the side, and SetOffset(4) on a row that stood at -1 gives -4.
    EXPECT_EQ(surveyor.Text(kRow), "2.500 m");
    offsetRow.LoadControls();
    horizontalRow.SetOffset(4);
    ASSERT_TRUE(screen.UpdateData());
    EXPECT_EQ(std::tuple(offset, horizontal, rise.value), std::tuple(-2.5, -4.0, -0.25));

    surveyor.Click({kRow, ControlId{641}});
    EXPECT_EQ(screen.edits, 1);
    surveyor.Type(kThirdRow, "not read");
    // The step drops the unreadable text with its option, so OK finds only the grade: -2 per cent
    // is read as -0.02.
    StepOption(kThirdRow);
    surveyor.TypeText("-2");
    surveyor.Ok();
  });
  EXPECT_EQ(offset, 2.5);
  EXPECT_TRUE(rise.isGrade);
  EXPECT_NEAR(rise.value, -0.02, 1e-12);
}

TEST_F(ValueRows, AnIntervalIsCheckedOnlyWhileItIsSwitchedOn) {
  CCompoundIntervalControl row;
  row.m_bSigned = true;
  double interval = 25;
  bool used = true;
  RowScreen screen({"Interval"}, [&](CDataExchange& dx) { DDX_CompoundInterval(dx, kRow, row, interval, used); });
  const DialogResult result = surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "0.0004");
    surveyor.ExpectMessage(TextId{3271});
    surveyor.Ok();
    // The row still holds 0.0004, which was refused a moment ago. With the switch off, OK accepts
    // the screen.
    surveyor.Check({kRow, kRowCheckBox}, false);
    EXPECT_EQ(screen.switches, 2) << "the first state and the change, though the screen reads its rows each time";
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_FALSE(used);
}

TEST_F(ValueRows, ADegreeOfCurveIsMeasuredOnAHundredOfTheJobsUnits) {
  job.SetUnits({.distance = DistanceUnit::InternationalFeet});
  OneRow<CCompoundArc1Control> curve;
  surveyor.Run(curve.screen, [&] {
    StepOption(kRow);
    curve.row.RemoveDeltaOption();
    surveyor.ExpectMessage(kNotAValue);
    surveyor.Ok();
    surveyor.Type(kRow, "1");
    ASSERT_TRUE(curve.screen.UpdateData());
    // Measured on an arc of 100 feet, one degree gives 100 / (kPi / 180) = 5729.578 feet. After
    // the next step it is measured on a chord of 100 feet: 50 / sin(0.5 degrees) = 5729.651.
    // Dividing by 0.3048 turns the metres of GetRadius into feet.
    EXPECT_NEAR(curve.row.GetRadius(0) / 0.3048, 5729.578, 1e-3);
    StepOption(kRow);
    surveyor.Type(kRow, "1");
    ASSERT_TRUE(curve.screen.UpdateData());
    EXPECT_NEAR(curve.row.GetRadius(0) / 0.3048, 5729.651, 1e-3);

    // This is 5000.5 feet, which a text with few decimals can hold without loss.
    curve.row.SetFromCurve({.radius = 1524.1524}, ArcCurvaturePart::Radius);
    surveyor.Ok();
  });
  EXPECT_NEAR(curve.value, 1524.1524, 1e-6);
}

TEST_F(ValueRows, ADistanceTakesItsLengthFromTheFeetAndInchesConverter) {
  job.SetUnits({.distance = DistanceUnit::UsSurveyFeet});
  OneRow<CCompoundHorizontalDistanceControl> distance;
  surveyor.Run(distance.screen, [&] {
    surveyor.Type(kRow, "10.5");
    surveyor.Expect(DialogId{20720}, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{2967}), "10");
      EXPECT_EQ(surveyor.Text(ControlId{2968}), "6");
      surveyor.Type(ControlId{2968}, "9");
      surveyor.Click(ControlId{2966});
    });
    surveyor.ExpectMenu(kFeetAndInches);
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Ok();
  });
  // 10 feet 9 inches are 10.75 feet, and a US survey foot is 1200 / 3937 metres.
  EXPECT_NEAR(distance.value, 10.75 * 1200 / 3937, 1e-6);
}

TEST_F(ValueRows, TheFirstChoiceIsALeftTurnButASmallArc) {
  CCompoundTurnControl turnRow;
  CCompoundLargeControl largeRow;
  bool left = false;
  bool large = true;
  RowScreen screen({"Turn", "Arc"}, [&](CDataExchange& dx) {
    DDX_CompoundFlag(dx, kRow, turnRow, left);
    DDX_CompoundFlag(dx, kSecondRow, largeRow, large);
  });
  surveyor.Run(screen, [&] {
    for (const ControlId row : {kRow, kSecondRow}) {
      // Both rows open on their second choice from opposite flags: left is false and large is
      // true. The first choice therefore sets left but clears large.
      EXPECT_TRUE(surveyor.IsChecked({row, ChoiceRow::kSecondChoice}));
      surveyor.Click({row, ChoiceRow::kFirstChoice});
    }
    surveyor.Ok();
  });
  EXPECT_TRUE(left && !large);
}

}  // namespace
}  // namespace corvane
