/*
 * Checks what the distance control holds and paints for feet and inches. One helper runs a value
 * through a fresh control and copies its parts out for a table to compare; the other renders the
 * control to an image, so that the alignment can be judged from where the dark pixels lie. Both
 * paths switch on feet and inches before they set the value.
 */
#include <QImage>

#include "corvane/format/ui/distance_text_ctrl.h"
#include "platform/unset.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kMetresPerUsFoot = 1200.0 / 3937.0;
constexpr double kMetresPerFoot = 0.3048;

struct Split {
  QString whole, numerator, denominator, text;
};

Split Show(double metres, bool internationalFeet = true) {
  CDistanceTextCtrl control;
  control.SetFeetInchMode(true, internationalFeet);
  control.SetValue(metres, "plain");
  return {control.GetWholePart(), control.GetNumerator(), control.GetDenominator(), control.GetText()};
}

TEST(DistanceText, DrawsFeetInchesAndABuiltUpFraction) {
  struct Case {
    double metres;
    bool internationalFeet;
    Split shown;
  };
  // By the US foot one metre is 39.37 inches, that is 3 feet and 3.37 inches, drawn as 3' 3 and
  // 3/8. A value with a fraction fills the parts and leaves the given text alone. Whole inches, as
  // in 6" or 3'6", replace the text and leave the parts empty. An unset value does neither.
  const Case cases[] = {
      {1.0, false, {"3' 3", "3", "8", "plain"}},
      {0.5 / 12 * kMetresPerFoot, true, {"", "1", "2", "plain"}},
      {0.5 * kMetresPerFoot, true, {"", "", "", "6\""}},
      {3.5 * kMetresPerFoot, true, {"", "", "", "3'6\""}},
      {-(6.5 / 12) * kMetresPerUsFoot, false, {"-6", "1", "2", "plain"}},
      {kUnset, true, {"", "", "", "plain"}},
  };
  for (const Case& each : cases) {
    const Split shown = Show(each.metres, each.internationalFeet);
    EXPECT_EQ(shown.whole, each.shown.whole) << each.metres;
    EXPECT_EQ(shown.numerator, each.shown.numerator) << each.metres;
    EXPECT_EQ(shown.denominator, each.shown.denominator) << each.metres;
    EXPECT_EQ(shown.text, each.shown.text) << each.metres;
  }
}

TEST(DistanceText, WithoutFeetAndInchesShowsItsTextAndKeepsItsSizes) {
  CDistanceTextCtrl control;
  control.SetValue(12.5, "12.500 m");
  EXPECT_EQ(control.GetText(), "12.500 m");
  EXPECT_EQ(control.GetValue(), 12.5);
  // A width below the smallest is raised to it.
  control.SetFontWidth(5);
  EXPECT_EQ(control.GetFontWidth(), CDistanceTextCtrl::kSmallestFontWidth);
}

/// The columns of the picture that hold anything darker than the white background.
std::pair<int, int> InkedColumns(CDistanceTextCtrl& control) {
  const QImage picture = control.grab().toImage();
  int first = picture.width();
  // Without a dark pixel, first stays at the width and last at -1, so last < first marks an empty
  // picture.
  int last = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST(DistanceText, AFractionIsDrawnWhereverTheControlAlignsIt) {
  for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
    CDistanceTextCtrl control;
    control.SetFonts("Courier New", 26, 13, 12, 8, 14, 11, true);
    control.SetAlignment(alignment);
    control.resize(300, 60);
    control.SetFeetInchMode(true, true);
    control.SetValue((3 + 6.5 / 12) * kMetresPerFoot, "3.542 ft");
    const auto [first, last] = InkedColumns(control);
    ASSERT_GE(last, first) << "something is drawn, also when centred";
    const int middle = (first + last) / 2;
    // The control is 300 pixels wide, so its outer thirds and its middle at 150 tell the three
    // alignments apart.
    if (alignment == Qt::AlignLeft) EXPECT_LT(middle, 100);
    if (alignment == Qt::AlignHCenter) EXPECT_NEAR(middle, 150, 10);
    if (alignment == Qt::AlignRight) EXPECT_GT(middle, 200);
  }
}

}  // namespace
}  // namespace corvane
