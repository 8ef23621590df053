/*
 * Decides whether a command may run at this moment. CheckOperatingMode first asks
 * IsCommandAvailable, then finds the rule for the operating mode held in the settings and searches
 * that rule's list. The lists name what is refused, so a new command is allowed in the four modes
 * until its id is added to a list.
 */
#include "corvane/frame/operating_modes.h"

#include <algorithm>
#include <span>

#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/ui/dialog.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

// The menu files beside this one say what each command is.

/// The routines of total stations and levels.
constexpr int kRefusedWithGnss[] = {2165,  32769, 32791, 32793, 32815, 32822, 32826, 32828, 32829, 32832,
                                    32833, 32834, 32835, 32845, 32858, 32930, 32931, 32932, 32936, 32946,
                                    33067, 33096, 33097, 33099, 33134, 33135, 33140, 33141, 33152, 33153,
                                    33164, 33166, 33167, 33169, 33173, 33192, 33278, 33387};
/// The levelling routines.
constexpr int kRefusedWithTotalStation[] = {33096, 33097, 33099, 33173};
/// The routines of total stations and receivers, with staking and roads.
constexpr int kRefusedWithLevel[] = {2165,  32769, 32791, 32793, 32815, 32816, 32817, 32826, 32828, 32829, 32830,
                                     32831, 32832, 32833, 32834, 32835, 32845, 32847, 32848, 32849, 32850, 32854,
                                     32858, 32861, 32862, 32863, 32864, 32865, 32870, 32871, 32902, 32903, 32912,
                                     32916, 32917, 32918, 32920, 32928, 32929, 32930, 32931, 32932, 32936, 33064,
                                     33066, 33067, 33082, 33104, 33107, 33125, 33164, 33165, 33166, 33167, 33169,
                                     33184, 33189, 33192, 33193, 33208, 33265, 33270, 33278, 33379, 33387, 33418};
/// The routines of receivers and levels, and roads.
constexpr int kRefusedWithTotalStationOnly[] = {32830, 32831, 32847, 32848, 32849, 32850, 32854, 32871,
                                                32902, 32903, 32917, 32918, 32920, 33064, 33082, 33096,
                                                33097, 33099, 33125, 33173, 33193, 33208, 33265, 33379};

// The span only points at one of the arrays above, which live as long as the program.
struct ModeRule {
  OperatingMode mode;
  TextId message;
  std::span<const int> refused;
};

constexpr ModeRule kRules[] = {
    {OperatingMode::Gnss, TextId{3985}, kRefusedWithGnss},
    {OperatingMode::Conventional, TextId{3984}, kRefusedWithTotalStation},
    {OperatingMode::Levelling, TextId{3958}, kRefusedWithLevel},
    {OperatingMode::ConventionalOnly, TextId{6225}, kRefusedWithTotalStationOnly},
};

}  // namespace

bool IsCommandAvailable() {
  if (!CDialogCE::IsHardwareKeyCommand() || CDialogCE::CanCloseAllDialogs()) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  return false;
}

bool CheckOperatingMode(ControlId command, Refusal refusal) {
  if (!IsCommandAvailable()) return false;
  const auto* rule = std::ranges::find(kRules, GetSettings().m_general.operatingMode, &ModeRule::mode);
  // A mode without a row in kRules refuses the command with neither sound nor message, so a new
  // mode needs a row of its own.
  if (rule == std::end(kRules)) return false;
  // In the Conventional mode 33096 is listed and goes on to the refusal with text 3984, while 2165
  // is not and returns true; in the Gnss mode both are refused.
  if (std::ranges::count(rule->refused, static_cast<int>(command)) == 0) return true;

  // Silent mutes only this refusal: IsCommandAvailable above plays its error sound whatever the
  // caller passed.
  if (refusal == Refusal::WithMessage) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(rule->message);
  }
  return false;
}

}  // namespace corvane
