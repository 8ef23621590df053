/*
 * Decodes the capability and configuration replies, and converts angles and version words. Both
 * readers expect the cursor on the first result byte, where ReadStatus leaves it, and read the
 * fields in wire order into a local copy. The caller's structure changes only if the reply held
 * every field.
 */
#include "instruments/drivers/packetlink/fi_replies.h"

#include <cmath>
#include <numbers>

#include "instruments/value_format.h"

namespace instruments {
namespace {

constexpr double kUnitsPerRadian = 4'000'000.0 / (2 * std::numbers::pi);
constexpr double kExtensionScale = 1000.0;
constexpr std::uint32_t kMismatchedVersion = 0xFFFFFFFF;

}  // namespace

std::int32_t AngleUnits(double radians) {
  // One radian is 636,619.77 units and gives 636619; minus one gives -636619.
  return static_cast<std::int32_t>(std::trunc(radians * kUnitsPerRadian));
}

bool ReadCapabilities(FIMessage& reply, FIDriver driver, FICapabilities& capabilities) {
  FICapabilities read;
  for (bool& flag : read.flags) flag = reply.ReadU8() == 1;
  read.value = reply.ReadU16();
  read.first = reply.ReadU32();
  for (double& value : read.singleBytes) value = reply.ReadU8();
  read.second = reply.ReadU32();
  read.third = reply.ReadU16();
  read.wordA = reply.ReadU32();
  read.wordB = reply.ReadU32();
  for (std::uint8_t& value : read.bytes) value = reply.ReadU8();
  read.capabilityFlags = reply.ReadU32();
  read.extendedFlags = reply.ReadU32();
  for (std::uint32_t& value : read.fourth) value = reply.ReadU32();
  for (std::uint16_t& value : read.fifth) value = reply.ReadU16();
  read.sixth = reply.ReadU32();
  read.light = reply.ReadU8();
  for (std::uint32_t& value : read.seventh) value = reply.ReadU32();
  // The flags read above decide whether 6 more bytes follow the 91 common ones; otherwise
  // extensionValue stays kUnset.
  if (driver == FIDriver::QSeries && (read.extendedFlags & FICapabilities::kHasExtension) != 0) {
    for (std::uint8_t& value : read.extensionBytes) value = reply.ReadU8();
    read.extensionValue = reply.ReadU32() / kExtensionScale;
  }
  if (reply.IsOverrun()) return false;
  capabilities = read;
  return true;
}

// Takes 302 bytes from the cursor: 2 + 8 + 120 + 8 + 120 + 44. Changing a count or the text length
// in FIConfiguration shifts the fields read after it.
bool ReadConfiguration(FIMessage& reply, FIConfiguration& configuration) {
  FIConfiguration read;
  read.value = reply.ReadU16();
  for (std::uint32_t& value : read.values) value = reply.ReadU32();
  for (QString& text : read.texts) text = reply.ReadFixedString(FIConfiguration::kTextLength);
  for (std::uint32_t& version : read.versions) version = reply.ReadU32();
  for (FIConfiguration::Part& part : read.parts) {
    part.value = reply.ReadU32();
    part.version = reply.ReadU32();
  }
  for (std::uint32_t& value : read.trailing) value = reply.ReadU32();
  if (reply.IsOverrun()) return false;
  configuration = read;
  return true;
}

QString VersionText(std::uint32_t version, const QString& mismatch) {
  return version == kMismatchedVersion ? mismatch : FormatVersionWord(version);
}

}  // namespace instruments
