/*
 * Exchanges a stake page's two optional offsets between its fields and the caller's variables
 * through the references in StakeOffsets. Loading fills both values and enables each with its
 * check; saving reads and checks just the offsets that are on.
 */
#include "corvane/stakeout/ui/wizard/stake_offset_fields.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr ControlId kHorizontalOffsetOn{500};
constexpr ControlId kHorizontalOffset{668};
constexpr ControlId kVerticalOffsetOn{501};
constexpr ControlId kVerticalOffset{669};
constexpr TextId kOffsetCrossesLine{1780};
constexpr double kLargestVerticalOffset = 100.0;

}  // namespace

void DDX_StakeOffsets(CDataExchange& dx, CCompoundControl& horizontalRow, const StakeOffsets& offsets,
                      const std::function<std::optional<double>()>& horizontalLimit) {
  // The checks go first because, when saving, the tests below rely on the flags they have just
  // written.
  DDX_Check(dx, kHorizontalOffsetOn, offsets.horizontalOn);
  DDX_Check(dx, kVerticalOffsetOn, offsets.verticalOn);
  // An offset that is off is neither read nor checked.
  if (dx.IsLoading() || offsets.horizontalOn)
    DDX_CompoundDouble(dx, kHorizontalOffset, horizontalRow, offsets.horizontal);
  if (dx.IsLoading() || offsets.verticalOn) DDX_VerticalDistance(dx, kVerticalOffset, offsets.vertical);
  Window& page = dx.Dialog();
  if (dx.IsLoading()) {
    page.EnableDlgItem(kHorizontalOffset, offsets.horizontalOn);
    page.EnableDlgItem(kVerticalOffset, offsets.verticalOn);
    return;
  }
  if (offsets.verticalOn) {
    // Both the value and its bounds are converted, so the comparison is made in the unit the
    // surveyor typed.
    const double largest = MetersToDisplayDistance(kLargestVerticalOffset);
    DDV_MinMaxValue(dx, MetersToDisplayDistance(offsets.vertical), -largest, largest);
  }
  if (!offsets.horizontalOn) return;
  const std::optional<double> limit = horizontalLimit();
  // Signed comparison: with a limit of -3.0, an offset of -3.5 fails and -3.0 passes. No limit
  // accepts every offset.
  if (limit && offsets.horizontal < *limit) {
    page.FocusDlgItem(kHorizontalOffset);
    FailDataExchangeText(dx, FormatResourceStringValue(kOffsetCrossesLine, FormatDistance(*limit)));
  }
}

}  // namespace corvane
