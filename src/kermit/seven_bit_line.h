#pragma once

#include <optional>

#include <QByteArrayView>
#include <QString>

#include "kermit/namespace.h"

// A port with parity carries seven data bits a character, so every byte above 127 loses its eighth bit on the way, and
// neither variant has a prefix that would carry it. The check of a packet misses an even number of such bytes, so a
// file that cannot cross such a line whole is refused before it goes.
namespace kermit {

struct TransferRun;
enum class TransferCode : int;

/// Whether the bytes cross a line of seven data bits as they are.
[[nodiscard]] bool FitsSevenBits(QByteArrayView bytes);

/// Why a name or folder argument for the other end would not reach it as it stands, letter for letter, over the run's
/// line; nothing when it would. Its letters go as single bytes of the Latin-1 code page.
[[nodiscard]] std::optional<TransferCode> RefusalOfName(const TransferRun& run, const QString& name);

/// Whether the file, sent under the name, crosses the run's line whole. A file that cannot be read is left to the
/// reading that sends it.
[[nodiscard]] bool LineCarriesFile(const TransferRun& run, const QString& path, QByteArrayView name);

}  // namespace kermit
