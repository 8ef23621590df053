#pragma once

#include <cstdint>

#include "corvane/document/job_handle.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// Sent to a station-and-offset routine's measuring page when the surveyor has confirmed the program's settings.
inline constexpr MessageId kMsgOffsetSettingsChanged{0x8002};

/// Runs the program settings over a station-and-offset routine's measuring page: the page stops measuring while they
/// show and measures again, as they now decide, once they close. With `tellConfirmed` a page whose settings the
/// surveyor confirmed first hears `kMsgOffsetSettingsChanged`. True when the surveyor confirmed them.
bool RunSettingsOverMeasuringPage(const JobHandle& job, std::uint32_t pages, framework::CWizardCEPage* page,
                                  bool tellConfirmed);

}  // namespace corvane
