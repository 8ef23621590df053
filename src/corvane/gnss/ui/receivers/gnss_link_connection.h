#pragma once

#include "corvane/namespace.h"
#include "rtk/receiver/rtk_receiver.h"

// Bringing the active receiver's correction links up, as the connection prompts and the survey start do.
namespace corvane {

/// Opens the active receiver's port and remembers it as the receiver in use. With `messages`, a failure that the
/// surveyor did not cancel is reported.
bool OpenActiveReceiverPort(bool messages);

/// Connects the link of the active network rover to the current network: the caster's last service, a plain stream,
/// or a service that the surveyor chooses. On success the network becomes the last rover network.
bool ConnectNetworkCorrections(bool useLastService, RTKMODEM_SELECTION link);

/// Sets the link up for the global correction service, with the service's server, and hands the receiver the service.
bool UseGlobalCorrectionService(RTKMODEM_SELECTION link);

}  // namespace corvane
