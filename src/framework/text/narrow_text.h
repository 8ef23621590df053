#pragma once

#include <optional>

#include "framework/namespace.h"
#include "platform/text/code_pages.h"

namespace framework {

/// The text in a code page, if it fits into a field of `capacity` bytes together with its terminating zero.
[[nodiscard]] inline std::optional<QByteArray> ToNarrow(QStringView text, qsizetype capacity,
                                                        int codePage = kCodePageWestern) {
  QByteArray bytes = EncodeText(text, codePage);
  return bytes.size() < capacity ? std::optional(std::move(bytes)) : std::nullopt;
}

}  // namespace framework
