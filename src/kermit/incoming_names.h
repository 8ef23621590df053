#pragma once

#include <optional>

#include <QString>

#include "kermit/namespace.h"

// A name that a peer sends decides where a file is written, so it is cut down to a plain file name first.
namespace kermit {

/// The last component of the peer's name (after "\", "/" or ":"), upper-cased; nothing when that is empty, "." or "..",
/// or holds a character outside printable ASCII or one of "*?<>|".
[[nodiscard]] std::optional<QString> PlainIncomingName(const QString& peerName);

/// The file part of a local path, with either separator.
[[nodiscard]] QString FilePartOf(const QString& path);

}  // namespace kermit
