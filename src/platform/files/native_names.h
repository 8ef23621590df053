#pragma once

#include <optional>

#include <QByteArray>
#include <QStringView>

namespace platform {

/// A file or folder name in the 8-bit encoding of the file system; none when the name holds what that encoding cannot
/// carry, where a "?" in its place would name another file.
std::optional<QByteArray> EncodeFileName(QStringView name);

}  // namespace platform
