#pragma once

#include <optional>

#include <QString>

#include "kermit/namespace.h"

// A name that a peer sends decides where a file is written, so it is cut down to a plain file name first.
namespace kermit {

/// The last component of the peer's name (after "\", "/" or ":"), upper-cased; nothing when that is empty, "." or "..",
/// or holds a character outside printable ASCII or one of "*?<>|".
[[nodiscard]] std::optional<QString> PlainIncomingName(const QString& peerName);

/// Where an incoming file of that path goes: the file that the folder holds under the name in any case, as the peer
/// sends names in capitals and "TOPO.KDL" is the "topo.kdl" it was sent from, so that the surveyor is asked about that
/// file rather than given a second one beside it that nothing reads; the path as given when there is none.
[[nodiscard]] QString IncomingFilePath(const QString& path);

/// The file part of a local path, with either separator.
[[nodiscard]] QString FilePartOf(const QString& path);

}  // namespace kermit
