#pragma once

#include "platform/resource_ids.h"
#include "platform/ui/command.h"

namespace platform {
class Window;
}

namespace framework {
class CWizardCEPage;
}

namespace corvane {

class JobHandle;
using framework::CWizardCEPage;

/// The station-setup button of a stake page, by the operating mode: the station setup wizard on the page's job with a
/// total station; in
/// the GNSS mode the rover antenna's height dialog over the receiver's antenna. When the receiver's antenna cannot be
/// read, before the dialog or after it, the page's wizard ends with Cancel and the answer is false.
[[nodiscard]] bool RunStakeSetupButton(const JobHandle& job, CWizardCEPage& page);

/// The check of a GNSS stake wizard's first page as it opens: in the GNSS mode the receiver's antenna must be readable
/// and belong to the receiver, or the page's wizard ends with Cancel and the answer is false. True in other modes.
[[nodiscard]] bool CheckStakeReceiverAntenna(CWizardCEPage& page);

/// Names a stake page's setup button for what it does with a receiver: the caption, and the tip that the pointer shows
/// over it, which the layout gives for the station setup.
void NameSetupButtonForTheAntenna(platform::Window& page, platform::ControlId button, platform::TextId caption);

}  // namespace corvane
