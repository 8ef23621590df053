/*
 * Shows the error box that StoreStakeOrSaySo raises when the job refuses a stake.
 */
#include "corvane/stakeout/ui/wizard/stake_store.h"

#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointNotStored{8931};

}  // namespace

void SayStakeNotStored() {
  MessageBoxByIdType(kPointNotStored, MessageStyle::Error);
}

}  // namespace corvane
