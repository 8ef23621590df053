#pragma once

#include "corvane/namespace.h"
#include "rtk/rtk.h"

// What a screen asks of a caster or a correction link, asked on a thread of its own: a caster or a server that does not
// answer holds the window only for the connection's time limit, and the window keeps painting meanwhile. The
// receiver's questions on the way are put to the surveyor on the window's thread.
namespace corvane {

/// The caster's mount points, through the receiver's link.
[[nodiscard]] rtkReceiverError ListCasterServices(ReceiverHandle receiver, CNTRIPServiceList& services,
                                                  RTKMODEM_SELECTION link);
/// Opens the mount point for the receiver's link.
[[nodiscard]] rtkReceiverError OpenCasterService(ReceiverHandle receiver, const CNTRIPServiceData* service,
                                                 RTKMODEM_SELECTION link);

/// Dials the receiver's link again, which takes a dropped caster stream up again.
[[nodiscard]] rtkReceiverError DialLink(ReceiverHandle receiver, RTKMODEM_SELECTION link);

/// Sets the receiver up as a base, which starts its link.
[[nodiscard]] rtkReceiverError SetUpBaseLink(ReceiverHandle receiver, CRtkInputData& input,
                                             CRtkPositionOutputData& position);
/// Prepares the receiver as a rover, which starts its link.
[[nodiscard]] rtkReceiverError InitializeRoverLink(ReceiverHandle receiver);
/// Starts the rover's link afresh.
[[nodiscard]] rtkReceiverError PresetRoverLink(ReceiverHandle receiver);
/// Connects the link and tells from what arrives whether the network streams corrections or is a caster.
[[nodiscard]] rtkReceiverError DecodeNetworkKind(ReceiverHandle receiver, rtkNetworkType& type,
                                                 RTKMODEM_SELECTION link);

}  // namespace corvane
