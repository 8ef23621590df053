/*
 * Turns byte counts into text in two styles, one with a unit that grows with the count and one
 * that stays with bytes or kilobytes.
 */
#include "corvane/format/size_format.h"

#include <array>

#include "corvane/format/number_format.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kByteCount{5740};
constexpr qint64 kKilobyte = 1024;
constexpr double kSmallestKilobytesShown = 0.9;

}  // namespace

QString FormatByteCount(qint64 bytes, bool regional) {
  if (bytes < kKilobyte) return FormatResourceToString(kByteCount, bytes);

  constexpr std::array kUnits{" KB", " MB", " GB"};
  size_t unit = 0;
  qint64 count = bytes;  // In the unit below the one shown.
  // For 1572864 bytes one pass leaves 1536 and picks MB, and the division below gives 1.500. The
  // loop stops at GB, so larger counts just grow in that unit.
  for (; unit + 1 < kUnits.size() && count >= kKilobyte * kKilobyte; ++unit) count /= kKilobyte;

  const QString number = Format("%d.%03d", count / kKilobyte, count % kKilobyte * 1000 / kKilobyte);
  return ApplyRegionalForm(number, {.regional = regional, .grouping = false}) + kUnits[unit];
}

QString FormatFileSize(qint64 bytes, bool regional) {
  const double kilobytes = static_cast<double>(bytes) / kKilobyte;
  if (kilobytes <= kSmallestKilobytesShown) {
    return FormatInteger(bytes, {.regional = regional}) + (bytes > 1 ? " bytes" : " byte");
  }
  // Limits of 9 and 99 leave room for rounding: 9.996 becomes "10.0", not "10.00".
  const int decimals = kilobytes > 99 ? 0 : (kilobytes > 9 ? 1 : 2);
  return FormatNumber(kilobytes, decimals, {.regional = regional}) + " KB";
}

}  // namespace corvane
