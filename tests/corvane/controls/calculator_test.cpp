/*
 * Runs the stack calculator by typed and tapped keys, opened either from its command or from the
 * menu of a numeric row. Its stack and angle mode belong to the program run and outlive the
 * window, so tests that compare whole stacks must mind what an earlier opening left. A script is
 * announced first, the command or menu then opens the calculator, and the script has to close it
 * before control comes back. Results are read from the stack, or from the row when the calculator
 * was told to hand its value over.
 */
#include "corvane/controls/calculator/calculator.h"

#include <cmath>

#include "corvane/controls/controls_commands.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/frame/command_table.h"
#include "row_screen.h"

namespace corvane {
namespace {

constexpr ControlId kCalculatorCommand{32843};
constexpr DialogId kCalculatorLayout{1914};
constexpr ControlId kRadians{1033};
constexpr ControlId kGrads{1163};
constexpr ControlId kSine{655};
constexpr ControlId kCosine{657};
constexpr ControlId kTangent{370};
constexpr ControlId kArcSine{373};
constexpr ControlId kArcTangent{374};
constexpr ControlId kDivide{342};
constexpr ControlId kSquareRoot{366};
constexpr ControlId kPower{381};
constexpr ControlId kEToThePower{1054};
constexpr ControlId kCommonLogarithm{383};
constexpr ControlId kNaturalLogarithm{377};
constexpr ControlId kReciprocal{384};
constexpr ControlId kToPolar{1047};
constexpr ControlId kToRectangular{1048};
constexpr ControlId kToDms{1049};
constexpr ControlId kFromDms{1050};
constexpr ControlId kAddDms{1051};
constexpr ControlId kSubtractDms{375};
constexpr ControlId kSwap{1046};
constexpr ControlId kChangeSign{658};
constexpr ControlId kDrop{400};
constexpr ControlId kEditTop{1056};

constexpr TextId kTooFewOperands{2785};
constexpr TextId kDivisionByZero{3436};
constexpr TextId kTangentOfRightAngle{1187};
constexpr TextId kResultOutOfRange{3437};

// Returns the run's own stack and no copy, so it shows what the calculator left after closing.
const std::deque<double>& Stack() {
  return CalculatorStackOfTheRun();
}

/// Keys typed with the keyboard, and keys of the calculator tapped, in turn; then the calculator is closed.
struct Keying {
  const char* name;
  std::vector<std::variant<const char*, ControlId>> keys;
  std::vector<double> stack;  ///< from the bottom up
  // Zero asks for an exact result: the sine of 180 degrees must be 0, where a plain sine of pi in
  // doubles leaves about 1.2e-16.
  double tolerance = 1e-9;
};

class Calculator : public testing::Test {
 protected:
  void Key(const std::variant<const char*, ControlId>& key) {
    if (const auto* typed = std::get_if<const char*>(&key)) {
      surveyor.TypeText(QString::fromUtf8(*typed));
    } else {
      surveyor.Click(std::get<ControlId>(key));
    }
  }

  /// Opens the calculator from its command under the script, which must close it.
  void Calculate(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterControlCommands(commands);
    // The script is set before the command runs, because the command returns only after the script
    // has closed the calculator.
    surveyor.Expect(kCalculatorLayout, script);
    EXPECT_TRUE(commands.Run(kCalculatorCommand));
  }

  test::Surveyor surveyor;
};

// In D.MMSS the digits after the point are minutes and seconds: 12.3045 is 12 + 30/60 + 45/3600 =
// 12.5125 degrees, and 10.0011 + 20.5949 carries 11" + 49" into a minute and 60' into a degree,
// giving 31. For polar form x lies under y, so 4 and 3 give the radius 5 under the angle 36.87.
TEST_F(Calculator, WorksOutWhatIsKeyedAsBcDoes) {
  // Expected values from bc -l at scale 15.
  const Keying keyings[] = {
      {"y minus x", {"5\n3-"}, {2}},
      {"an entry is pushed by the operation", {"6\n4", kDivide}, {1.5}},
      {"sine of 180 degrees", {"180", kSine}, {0}, 0},
      {"cosine of 90 degrees", {"90", kCosine}, {0}, 0},
      {"sine of 200 grads", {kGrads, "200", kSine}, {0}, 0},
      {"sine of 37 grads", {kGrads, "37", kSine}, {0.549022817998131}},
      {"arc sine of 1 in grads", {kGrads, "1", kArcSine}, {100}},
      {"arc tangent in radians", {kRadians, "1", kArcTangent}, {0.785398163397448}},
      {"square root", {"2", kSquareRoot}, {1.414213562373095}},
      {"natural logarithm", {"10", kNaturalLogarithm}, {2.302585092994045}},
      {"common logarithm", {"1000", kCommonLogarithm}, {3}},
      {"e to the power", {"2", kEToThePower}, {7.389056098935837}},
      {"y to the power x", {"1.5\n2.5", kPower}, {2.755675960631072}},
      {"reciprocal", {"7", kReciprocal}, {0.142857142857142}},
      {"D.MMSS to degrees", {"12.3045", kFromDms}, {12.5125}},
      {"degrees to D.MMSS", {"12.5125", kToDms}, {12.3045}},
      {"a whole turn comes off", {"370", kToDms}, {10}},
      {"a D.MMSS sum carried over the degree", {"10.0011\n20.5949", kAddDms}, {31}},
      {"a D.MMSS difference", {"31\n20.5949", kSubtractDms}, {10.0011}},
      {"rectangular to polar", {"4\n3", kToPolar}, {5, 36.86989764584402}},
      {"and back", {"4\n3", kToPolar, kToRectangular}, {4, 3}},
      {"swap", {"1\n2", kSwap}, {2, 1}},
      {"change sign, keyed and on the stack", {"5", kChangeSign, "\n", kChangeSign}, {5}},
      {"Enter copies the top", {"8\n\n"}, {8, 8}},
      {"drop", {"1\n2\n", kDrop}, {1}},
      {"drop discards a keyed number", {"1\n2", kDrop}, {1}},
      {"the top is edited", {"12\n", kEditTop, "3\n"}, {123}},
  };
  for (const Keying& keying : keyings) {
    SCOPED_TRACE(keying.name);
    CalculatorStackOfTheRun().clear();
    // Mode 0 is degrees. Without the reset, the grads or radians picked by one row of the table
    // would carry over, and the polar angle, for one, would come out in another unit.
    CalculatorAngleModeOfTheRun() = 0;
    Calculate([&] {
      for (const auto& key : keying.keys) Key(key);
      surveyor.Cancel();
    });
    // Sizes are asserted first, because the loop below indexes the expected values by the
    // calculator's own stack.
    ASSERT_EQ(Stack().size(), keying.stack.size());
    for (std::size_t i = 0; i < Stack().size(); ++i) {
      EXPECT_NEAR(Stack()[i], keying.stack[i], keying.tolerance) << i;
    }
  }
}

TEST_F(Calculator, RefusesWhatHasNoResultAndKeepsTheOperands) {
  struct Refusal {
    const char* name;
    std::vector<std::variant<const char*, ControlId>> keys;
    TextId message;
    std::vector<double> stack;
  };
  // A double ends near 1.8e308, so 10 to the 400 and e to the 1000 do not fit, and -8 to the 0.5
  // has no real value. The operands stay on the stack in their order, a number still being keyed
  // included.
  const Refusal refusals[] = {
      {"division by zero", {"5\n0", kDivide}, kDivisionByZero, {5, 0}},
      {"tangent of a right angle", {"90", kTangent}, kTangentOfRightAngle, {90}},
      {"too few numbers, after the keyed one is pushed", {"5+"}, kTooFewOperands, {5}},
      {"a power too large", {"10\n400", kPower}, kResultOutOfRange, {10, 400}},
      {"e to a power too large", {"1000", kEToThePower}, kResultOutOfRange, {1000}},
      {"a root of a negative base", {"8", kChangeSign, "\n0.5", kPower}, kResultOutOfRange, {-8, 0.5}},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    CalculatorStackOfTheRun().clear();
    Calculate([&] {
      // Only the last key may raise the message, so it is held back until the message is expected.
      // With a single entry such as "5+" nothing is keyed here, and both characters follow the
      // announcement.
      for (std::size_t i = 0; i + 1 < refusal.keys.size(); ++i) Key(refusal.keys[i]);
      surveyor.ExpectMessage(refusal.message);
      Key(refusal.keys.back());
      surveyor.Cancel();
    });
    EXPECT_EQ(Stack(), std::deque<double>(refusal.stack.begin(), refusal.stack.end()));
  }
}

TEST_F(Calculator, TheStackHoldsAHundredAndLastsFromOneOpeningToTheNext) {
  // This stack works on the run's own numbers, so pushes made here show in Stack() and in the next
  // opening.
  RpnStack stack(CalculatorStackOfTheRun());
  // One push more than fits: 1 drops off the bottom, leaving 2 to 101.
  for (int value = 1; value <= 101; ++value) stack.Push(value);
  EXPECT_EQ(stack.Size(), RpnStack::kCapacity);
  EXPECT_EQ(Stack().front(), 2) << "the oldest went";
  stack.Push(kUnset);
  EXPECT_EQ(stack.Top(), 101) << "unset is never pushed";

  stack.Clear();
  Calculate([&] {
    surveyor.Click(kGrads);
    // No Enter follows the number, so it reaches the stack only through the closing.
    surveyor.TypeText("42");
    surveyor.Cancel();
  });
  EXPECT_EQ(Stack(), std::deque<double>({42})) << "closing enters the keyed number";
  EXPECT_EQ(CalculatorAngleModeOfTheRun(), 2);
  // A row hands its own value over, which the next opening finds on top of the kept stack.
  CCompoundDoubleControl row(3);
  double value = 7.5;
  RowScreen screen({"Factor"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, value); });
  surveyor.Run(screen, [&] {
    // Both the calculator's script and the menu choice are lined up before the tap, since the tap
    // opens the menu and the choice opens the calculator, all within one click.
    surveyor.Expect(kCalculatorLayout, [&] {
      EXPECT_TRUE(surveyor.IsChecked(kGrads));
      surveyor.Picture("calculator");
      surveyor.TypeText("+");
      surveyor.Click(CCalculator::kUse);
    });
    surveyor.ExpectMenu(row_command::kCalculator);
    surveyor.Click({kRow, kRowMenuButton});
    // The row's 7.5 came to lie on the 42 kept from the last opening, and the plus made 49.5 of
    // them.
    EXPECT_EQ(surveyor.Text(kRow), "49.5");
    surveyor.Cancel();
  });
}

TEST_F(Calculator, ARowHandsItsValueToTheCalculatorAndTakesTheResult) {
  CCompoundDoubleControl row(3);
  double value = 2.5;
  RowScreen screen({"Factor"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, value); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kCalculatorLayout, [&] {
      EXPECT_TRUE(surveyor.IsVisible(CCalculator::kUse));
      // The 2.5 from the row is already on the stack; typing 4 and the star pushes the 4 and
      // multiplies, giving 10 whatever lies beneath.
      surveyor.TypeText("4*");
      surveyor.Click(CCalculator::kUse);
    });
    surveyor.ExpectMenu(row_command::kCalculator);
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(surveyor.Text(kRow), "10");

    surveyor.Expect(kCalculatorLayout, [&] {
      // This tap has to leave nothing on the stack, neither the 10 just handed over nor older
      // numbers, or the row would get a value back.
      surveyor.Click(ControlId{393});
      surveyor.Click(CCalculator::kUse);
    });
    surveyor.ExpectMenu(row_command::kCalculator);
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(surveyor.Text(kRow), "") << "an empty stack empties the row";
    surveyor.Cancel();
  });
}

TEST_F(Calculator, WithoutAFocusedEditTheResultIsNotOffered) {
  Calculate([&] {
    EXPECT_FALSE(surveyor.IsVisible(CCalculator::kUse));
    surveyor.TypeText("1234567890123456789");
    // Nineteen digits are typed and the first fifteen stay, as many decimal digits as a double is
    // sure to keep.
    EXPECT_EQ(surveyor.Text(CCalculator::kEntry), "123456789012345");
    // Escape takes away only the entry and leaves the calculator open, so Cancel still has to
    // close it, and by then there is no keyed number left to push.
    surveyor.Press(Qt::Key_Escape);
    EXPECT_FALSE(surveyor.IsVisible(CCalculator::kEntry));
    surveyor.Cancel();
  });
  EXPECT_TRUE(Stack().empty()) << "Escape discarded the keyed number";
}

}  // namespace
}  // namespace corvane
