#pragma once

#include <optional>

#include <QString>

#include "framework/namespace.h"

namespace framework {

void CopyTextToClipboard(const QString& text);
/// Nothing when the clipboard holds no text.
[[nodiscard]] std::optional<QString> GetTextFromClipboard();

}  // namespace framework
