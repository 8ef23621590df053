/*
 * Turns product versions into display text and reads dotted versions back. Both formatters go
 * through TwoParts, which pads the lower number to two digits, so 5 shows as "05". Parsing takes
 * numbers, not padded text: "2.1" gives {2, 1, 0, 0}, which formats as "2.01".
 */
#include "csmanager/version_texts.h"

#include <QStringList>

namespace csmanager {
namespace {

QString TwoParts(std::uint16_t high, std::uint16_t low) {
  return QString("%1.%2").arg(high).arg(low, 2, 10, QChar('0'));
}

}  // namespace

QString FormatProductVersion(const tProductVersion& version) {
  const QString main = TwoParts(version[0], version[1]);
  if (version[2] == 0 && version[3] == 0) return main;
  return main + "  (" + TwoParts(version[2], version[3]) + ")";
}

QString FormatHundredths(int version) {
  constexpr int kHundred = 100;
  return TwoParts(static_cast<std::uint16_t>(version / kHundred), static_cast<std::uint16_t>(version % kHundred));
}

std::optional<tProductVersion> ParseProductVersion(const QString& text) {
  const QStringList parts = text.split('.');
  tProductVersion version{};
  bool any = false;
  // Absent parts stay 0 and a fifth part is ignored; an empty part, as in "6.", refuses the whole
  // text.
  for (qsizetype index = 0; index < parts.size() && index < std::ssize(version); ++index) {
    bool ok = false;
    const uint number = parts[index].trimmed().toUInt(&ok);
    if (!ok || number > 0xFFFF) return std::nullopt;
    version[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(number);
    any = true;
  }
  if (!any) return std::nullopt;
  return version;
}

}  // namespace csmanager
