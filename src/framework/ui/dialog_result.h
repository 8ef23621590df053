#pragma once

#include "framework/namespace.h"

namespace framework {

/// How a dialog or a message box ended. A screen with further endings names its own: `constexpr DialogResult
/// kAgain{100};`.
enum class DialogResult { Failed = -1, None = 0, Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

}  // namespace framework
