/*
 * Drives the option button and the edit field of an arc's direction row through the surveyor, and
 * compares what the row shows with expected texts. KeyAndSwitchArcDirection relies on
 * ShowDirectionOption both to reach an option and to read the row there.
 */
#include "support/program/arc_direction_row.h"

#include "corvane/controls/rows/compound_control.h"

namespace test {
namespace {

const QString kChordLabel = "Chord azimuth";
/// Tangent and chord, each in azimuth and bearing form.
constexpr int kOptionCount = 4;

}  // namespace

std::string ShowDirectionOption(Surveyor& surveyor, platform::ControlId row, const QString& option) {
  // The bound ends the loop when no option has the wanted label; the check below then fails, and
  // the text is still returned.
  for (int click = 0; click < kOptionCount && surveyor.Text({row, corvane::kRowOptionButton}) != option; ++click)
    surveyor.Click({row, corvane::kRowOptionButton});
  EXPECT_EQ(surveyor.Text({row, corvane::kRowOptionButton}), option);
  return surveyor.Text({row, corvane::kRowEdit}).toStdString();
}

void KeyAndSwitchArcDirection(Surveyor& surveyor, platform::ControlId row, KeyedAs keyed, const QString& direction,
                              const TangentAndChord& expected, const QString& tangentLabel) {
  const bool chord = keyed == KeyedAs::Chord;
  const QString typedAs = chord ? kChordLabel : tangentLabel;
  const QString other = chord ? tangentLabel : kChordLabel;
  const std::string& shownTyped = chord ? expected.chord : expected.tangent;
  const std::string& shownOther = chord ? expected.tangent : expected.chord;
  // Whatever option the row opened on, the direction is typed under the one named.
  ShowDirectionOption(surveyor, row, other);
  ShowDirectionOption(surveyor, row, typedAs);
  surveyor.Type({row, corvane::kRowEdit}, direction);
  EXPECT_EQ(ShowDirectionOption(surveyor, row, other), shownOther);
  EXPECT_EQ(ShowDirectionOption(surveyor, row, typedAs), shownTyped);
  // Read again after going back, so that a direction that shifts when converted there and back is
  // noticed.
  EXPECT_EQ(ShowDirectionOption(surveyor, row, other), shownOther);
}

}  // namespace test
