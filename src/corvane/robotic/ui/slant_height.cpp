/*
 * Turns a slant height into a vertical one by Pythagoras and asks the surveyor to accept it.
 * AskVerticalFromSlant stores nothing: its callers set the returned height and add the note, or
 * leave the target alone when they get none.
 */
#include "corvane/robotic/ui/slant_height.h"

#include <cmath>

#include "corvane/format/distance_format.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kNegativeSlantTooShort{1758};
constexpr TextId kSlantTooShort{4732};
constexpr TextId kSlantQuestion{5375};

/// The prism holder: the radius at which the slant height is taken, and the notch's height below the prism's centre.
constexpr double kSlantRadius = 0.091;
constexpr double kSlantOffset = 0.158;
constexpr int kHeightDecimals = 3;

constexpr int kMarlinBrand = 21;
constexpr int kOtherRoboticBrand = 22;

}  // namespace

bool InstrumentTakesSlantHeights() {
  const CInstHeader* header = iGetInstrumentHeader();
  // Without a header the brand is 0, which matches neither, so the conversion is offered.
  const int brand = header ? header->GetInstBrand() : 0;
  return brand == kMarlinBrand || brand == kOtherRoboticBrand;
}

QString FormatSlantHeight(double height) {
  return FormatDistanceDecimals(height, kHeightDecimals);
}

std::optional<double> AskVerticalFromSlant(double slant) {
  const double sign = slant < 0 ? -1 : 1;
  const double squared = slant * slant - kSlantRadius * kSlantRadius;
  // Tested before the root, which would be NaN below zero; a slant of 0, as from an unset height,
  // ends here too.
  if (squared < 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(slant < 0 ? kNegativeSlantTooShort : kSlantTooShort, MessageStyle::Error);
    return std::nullopt;
  }
  // Squaring lost the sign, so it goes back over root and offset together: 2.000 gives 1.998 +
  // 0.158 = 2.156, and -2.000 gives -2.156.
  const double vertical = sign * (std::sqrt(squared) + kSlantOffset);
  PlayFeedbackSound(FeedbackSound::SecondError);
  const QString question =
      FormatResourceStringValue(kSlantQuestion, FormatSlantHeight(slant), FormatSlantHeight(vertical));
  if (MessageBoxTextType(question, MessageStyle::YesNo) != DialogResult::Yes) return std::nullopt;
  PlayFeedbackSound(FeedbackSound::Success);
  return vertical;
}

}  // namespace corvane
