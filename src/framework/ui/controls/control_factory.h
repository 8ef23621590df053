#pragma once

#include <memory>

#include "framework/namespace.h"
#include "platform/ui/window.h"

namespace framework {

/// The framework's control for an element of a layout, or null where the platform's plain one serves.
[[nodiscard]] std::unique_ptr<Window> MakeFrameworkControl(const LayoutNode& node);

}  // namespace framework
