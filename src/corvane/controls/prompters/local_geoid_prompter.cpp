/*
 * Both buttons end the dialog: Yes closes it as OK and No as Cancel, so the opener has one result
 * to test.
 */
#include "corvane/controls/prompters/local_geoid_prompter.h"

#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21108};
constexpr ControlId kYes{3805};
constexpr ControlId kNo{3806};
constexpr TextId kLeaveGeoidUnused{6835};

}  // namespace

CPromptLocalGeoid::CPromptLocalGeoid(Window* owner) : CDialogCE(kLayout, owner) {
  ShowCancelButton();
  OnClick(kYes, [this] { CloseDialog(DialogResult::Ok); });
  OnClick(kNo, [this] { CloseDialog(DialogResult::Cancel); });
}

bool CPromptLocalGeoid::QueryCancel() {
  constexpr MessageStyle kStyle = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
  // Any answer but No lets the cancel go ahead, and No is the default button.
  return MessageBoxByIdType(kLeaveGeoidUnused, kStyle) != DialogResult::No;
}

}  // namespace corvane
