#pragma once

#include <QString>

namespace corvane {

/// Free memory and the like, in thousandths of its unit: "1.500 MB".
[[nodiscard]] QString FormatByteCount(qint64 bytes, bool regional = true);

/// A file's size in bytes or kilobytes, to about three digits: "10.0 KB".
[[nodiscard]] QString FormatFileSize(qint64 bytes, bool regional = true);

}  // namespace corvane
