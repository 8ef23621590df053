/*
 * Runs the feet-and-inches converter from its command and checks how it reads, normalizes,
 * converts and hands back a length. The job's distance unit is set before the dialog opens, since
 * it decides which foot is offered and how values are shown. The result is read through a static
 * method after the dialog has closed, and it is in metres whatever the job's unit.
 */
#include "corvane/format/ui/arch_unit_conv.h"

#include "corvane/controls/controls_commands.h"
#include "corvane/format/past_results.h"
#include "corvane/frame/command_table.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/easy_edit.h"
#include "platform/resources.h"
#include "support/program/job_units.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Converter = CArchUnitConv;
constexpr ControlId kFeetAndInches{33155};
constexpr DialogId kLayout{20720};
constexpr TextId kSignsMisplaced{8948};
constexpr ControlId kEntryFoot{2973};

class ArchUnitConv : public testing::Test {
 protected:
  void Enter(const QString& feet, const QString& inches, const QString& numerator, const QString& denominator) {
    surveyor.Type(Converter::kFeet, feet);
    surveyor.Type(Converter::kInches, inches);
    surveyor.Type(Converter::kNumerator, numerator);
    surveyor.Choose(Converter::kDenominator, denominator);
  }
  QStringList Entry() const {
    return {surveyor.Text(Converter::kFeet), surveyor.Text(Converter::kInches), surveyor.Text(Converter::kNumerator),
            surveyor.Text(Converter::kDenominator)};
  }
  QStringList Values() const {
    return {surveyor.Text(Converter::kJobUnitText), surveyor.Text(Converter::kSecondText),
            surveyor.Text(Converter::kThirdText)};
  }

  /// Runs the converter from its command under the script, which must close it.
  void Convert(const test::Surveyor::Script& script) {
    // The script has to be registered first, because the command opens the dialog that it works
    // in.
    surveyor.Expect(kLayout, script);
    RunTheCommand();
  }
  void RunTheCommand() {
    CommandTable commands;
    RegisterControlCommands(commands);
    EXPECT_TRUE(commands.Run(kFeetAndInches));
  }

  test::JobUnitsScope job;
  test::Surveyor surveyor;
};

TEST_F(ArchUnitConv, ConvertsAnEntryInTheChosenFootOfAMetreJob) {
  Convert([&] {
    surveyor.Picture("feet_and_inches");
    EXPECT_EQ(Entry(), QStringList({"0", "0", "0", "2"})) << "nothing yet";
    EXPECT_FALSE(surveyor.IsVisible(platform::kIdOk)) << "nothing to hand back";
    EXPECT_EQ(surveyor.Text(kEntryFoot), framework::LoadResourceString(TextId{5738}));
    surveyor.Click(Converter::kUsSurveyFeet);
    EXPECT_EQ(surveyor.Text(kEntryFoot), framework::LoadResourceString(TextId{5739})) << "the foot of the entry";
    Enter("1000", "0", "0", "2");
    surveyor.Click(Converter::kCompute);
    // A US survey foot is 1200/3937 m, so 1000 of them are 304.80061 m, and dividing by 0.3048
    // gives 1000.002 international feet.
    EXPECT_EQ(Values(), QStringList({"304.80061 m", "1000.002 ift", "1000.0 usft"}));

    Enter("3", "14", "1", "2");
    surveyor.Click(Converter::kCompute);
    EXPECT_EQ(Entry(), QStringList({"4", "2", "1", "2"})) << "14 inches are a foot and 2 inches";
    surveyor.Cancel();
  });
  // 4 feet 2 1/2 inches are 4.208333 survey feet, about 1.282703 m. The result of Compute stands
  // although the dialog was then cancelled.
  EXPECT_NEAR(Converter::GetResult(), (4 + 2.5 / 12) * 1200 / 3937, 1e-9);
  ASSERT_FALSE(GetPastResults().GetResults().empty());
  EXPECT_EQ(GetPastResults().GetResults().back().label, "4' 2 1/2\"");

  Convert([&] {
    EXPECT_TRUE(surveyor.IsChecked(Converter::kUsSurveyFeet)) << "the foot chosen last";
    surveyor.Cancel();
  });
}

TEST_F(ArchUnitConv, ALeadingMinusMakesTheWholeLengthNegative) {
  job.units.distance = DistanceUnit::InternationalFeet;
  struct Case {
    QString feet, inches, numerator;
    double feetValue;
  };
  // With -3 feet, inches of 6 and -6 both give -3.5. With 0 feet the minus on the inches is the
  // leading one and covers the fraction too: 6 1/2 inches make -0.541667 feet.
  const Case cases[] = {{"-3", "-6", "0", -3.5}, {"-3", "6", "0", -3.5}, {"0", "-6", "1", -(6.5 / 12)}};
  for (const Case& each : cases) {
    Convert([&] {
      EXPECT_FALSE(surveyor.IsVisible(Converter::kUsSurveyFeet)) << "a feet job enters its own foot";
      Enter(each.feet, each.inches, each.numerator, "2");
      surveyor.Click(Converter::kCompute);
      surveyor.Cancel();
    });
    EXPECT_NEAR(Converter::GetResult(), each.feetValue * 0.3048, 1e-9) << each.feet.toStdString();
  }
}

// Once the feet are 3, a minus further on does not lead the length. On the numerator it brings the
// message about signs; on the inches it brings their range and puts the focus there.
TEST_F(ArchUnitConv, RefusesSignsInsideTheLength) {
  Convert([&] {
    Enter("3", "0", "-1", "2");
    surveyor.ExpectMessage(kSignsMisplaced);
    surveyor.Click(Converter::kCompute);
    Enter("3", "-6", "0", "2");
    surveyor.ExpectMessage("0 to 11");
    surveyor.Click(Converter::kCompute);
    EXPECT_TRUE(surveyor.HasFocus(Converter::kInches));
    surveyor.Cancel();
  });
}

TEST_F(ArchUnitConv, FollowsTheEntryAsItIsTypedWithoutTouchingIt) {
  Convert([&] {
    Enter("1", "14", "0", "2");
    // 1 foot 14 inches are 26 inches, or 0.6604 m. No Compute is clicked, so the value is waited
    // for, and the inches stay at 14 where Compute would carry 12 of them into the feet.
    EXPECT_TRUE(surveyor.WaitUntil([&] { return surveyor.Text(Converter::kJobUnitText) == "0.6604 m"; }));
    EXPECT_EQ(surveyor.Text(Converter::kInches), "14");
    surveyor.Cancel();
  });
}

TEST_F(ArchUnitConv, HandsTheLengthBackToTheFieldThatHadTheFocus) {
  job.units.distance = DistanceUnit::UsSurveyFeet;
  platform::DefineResource(DialogId{60020}, R"(<dialog id="60020" title="Field"><edit id="100"/></dialog>)");
  CDialogCE screen(DialogId{60020});
  surveyor.Run(screen, [&] {
    // Typing leaves the focus in this field, and the converter takes its starting entry from
    // there.
    surveyor.Type(ControlId{100}, "3' 6 1/2\"");
    surveyor.Expect(kLayout, [&] {
      EXPECT_EQ(Entry(), QStringList({"3", "6", "1", "2"}));
      surveyor.Click(Converter::kCompute);
    });
    RunTheCommand();
    // 3 + 6.5 / 12 is 3.541667, written in the job's unit rather than as the feet and inches first
    // typed.
    EXPECT_EQ(surveyor.Text(ControlId{100}), "3.541667 usft");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
