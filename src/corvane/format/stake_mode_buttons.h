#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "instruments/codes.h"

// The texts and pictures of the search, track and stop commands of the simple measuring screens, which depend on how
// the active instrument searches and tracks, and the picture of a target kind.

namespace corvane {

/// The search that keeps the current pointing.
[[nodiscard]] QString GetStakeModeLabel1();
/// The first of two searches.
[[nodiscard]] QString GetStakeModeLabel2();
/// The second of two searches.
[[nodiscard]] QString GetStakeModeLabel3();
/// Tracking.
[[nodiscard]] QString GetStakeModeLabel4();
/// Stopping the instrument.
[[nodiscard]] QString GetStakeModeLabel5();

[[nodiscard]] IconId GetStakeModeImage1();
[[nodiscard]] IconId GetStakeModeImage2();
[[nodiscard]] IconId GetStakeModeImage3();
[[nodiscard]] IconId GetStakeModeImage4();
[[nodiscard]] IconId GetStakeModeImage5();

/// The picture of a target kind; a kind without its own picture shows whether the setup measures without a prism, to
/// the `current` kind.
[[nodiscard]] IconId GetTargetImage(instruments::TargetTypes type, instruments::TargetTypes current);

}  // namespace corvane
