#pragma once

#include "corvane/namespace.h"
#include "platform/ui/command.h"

// The layouts that most input rows share.
namespace corvane {

/// A caption, an edit and a menu button; a unit label, a live button and a map button are hidden.
inline constexpr DialogId kPlainRowLayout{1796};
/// The same with an option button in the place of the caption.
inline constexpr DialogId kOptionRowLayout{1744};

inline constexpr ControlId kRowPercentLabel{675};

}  // namespace corvane
