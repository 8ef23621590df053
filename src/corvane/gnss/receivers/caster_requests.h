#pragma once

#include "corvane/namespace.h"
#include "rtk/rtk.h"

// What a screen asks of a caster, asked on a thread of its own: a caster that does not answer holds the window only
// for the connection's time limit, and the window keeps painting meanwhile.
namespace corvane {

/// The caster's mount points, through the receiver's link.
[[nodiscard]] rtkReceiverError ListCasterServices(ReceiverHandle receiver, CNTRIPServiceList& services,
                                                  RTKMODEM_SELECTION link);
/// Opens the mount point for the receiver's link.
[[nodiscard]] rtkReceiverError OpenCasterService(ReceiverHandle receiver, const CNTRIPServiceData* service,
                                                 RTKMODEM_SELECTION link);

/// Dials the receiver's link again, which takes a dropped caster stream up again.
[[nodiscard]] rtkReceiverError DialLink(ReceiverHandle receiver, RTKMODEM_SELECTION link);

}  // namespace corvane
