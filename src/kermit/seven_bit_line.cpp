/*
 * Tests names and file contents for what the line cannot carry, so that a transfer can be refused
 * beforehand. FitsSevenBits judges the name's bytes and each block of the file; without a
 * seven-bit line, LineCarriesFile answers true and leaves the file unopened.
 */
#include "kermit/seven_bit_line.h"

#include <algorithm>

#include <QFile>

#include "kermit/transfer_run.h"

namespace kermit {
namespace {

constexpr qint64 kScanBlock = 64 * 1024;
constexpr unsigned char kEighthBit = 0x80;

bool FileFitsSevenBits(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return true;
  for (QByteArray block = file.read(kScanBlock); !block.isEmpty(); block = file.read(kScanBlock)) {
    if (!FitsSevenBits(block)) return false;
  }
  return true;
}

}  // namespace

bool FitsSevenBits(QByteArrayView bytes) {
  return std::ranges::none_of(bytes, [](char byte) { return (static_cast<unsigned char>(byte) & kEighthBit) != 0; });
}

std::optional<TransferCode> RefusalOfName(const TransferRun& run, const QString& name) {
  constexpr char16_t kLastLatin1 = 0xFF;
  constexpr char16_t kLastSevenBit = 0x7F;
  const auto above = [&](char16_t last) {
    return std::ranges::any_of(name, [last](QChar letter) { return letter.unicode() > last; });
  };
  // The wider limit is tested first: a letter such as U+0416 exceeds both and would otherwise be
  // blamed on the parity line, while U+00E9 fails only there.
  if (above(kLastLatin1)) return TransferCode::NameOutsideCodePage;
  if (run.sevenBitLine && above(kLastSevenBit)) return TransferCode::NameOverParityLine;
  return std::nullopt;
}

bool LineCarriesFile(const TransferRun& run, const QString& path, QByteArrayView name) {
  return !run.sevenBitLine || (FitsSevenBits(name) && FileFitsSevenBits(path));
}

}  // namespace kermit
