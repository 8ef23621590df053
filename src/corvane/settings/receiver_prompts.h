#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/receiver_error.h"

// How screens turn the result of a receiver operation into a yes or no. An operation that the surveyor cancelled has
// failed, but is not reported; any other failure sounds the warning and shows the receiver library's text.

namespace corvane {

/// True for success.
bool CheckRtkResult(rtkReceiverError result, bool quiet = false);
/// The same, with `detail` behind the library's text.
bool CheckRtkResultWithDetail(rtkReceiverError result, const QString& detail);

/// The same for an operation on one of the active receiver's links, with the link's own words where it has some,
/// such as what a caster refused.
bool CheckRtkLinkResult(rtkReceiverError result, RTKMODEM_SELECTION link);

/// True for success and for Retry, so repeat an operation only while it fails and this is true.
[[nodiscard]] bool PromptRetryOnRtkError(rtkReceiverError result);

}  // namespace corvane
