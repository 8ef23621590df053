/*
 * Formats one line of a communication trace from the current time, a short tick count, the
 * direction and the text. Traffic goes through SpellOut, so that control characters stay visible
 * and cannot break the line; comments are added as they are.
 */
#include "devices/comm_trace.h"

#include <map>

#include <QDateTime>

#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace devices {
namespace {

QString SpellOut(const QString& text) {
  static const std::map<char16_t, QString> kControlNames = {{0, "[NUL]"},  {2, "[STX]"},  {3, "[ETX]"},  {4, "[EOT]"},
                                                            {6, "[ACK]"},  {10, "[LF]"},  {13, "[CR]"},  {17, "[DC1]"},
                                                            {18, "[DC2]"}, {21, "[NAK]"}, {24, "[CAN]"}, {25, "[EM]"}};

  QString spelled;
  for (const QChar character : text) {
    // Only printable ASCII passes unchanged. Everything else appears by name or as its decimal
    // code: a tab, which has no name in the table, becomes [9], and a character with code 233
    // becomes [233].
    if (character >= ' ' && character <= '~') {
      spelled += character;
    } else if (const auto name = kControlNames.find(character.unicode()); name != kControlNames.end()) {
      spelled += name->second;
    } else {
      spelled += platform::Format("[%dd]", static_cast<int>(character.unicode()));
    }
  }
  return spelled;
}

}  // namespace

QString FormatTraceLine(const QString& text, TraceDirection direction) {
  constexpr int kTickPeriod = 10000;
  // Only the last four digits of the tick count are kept, padded with zeros: 1230045 gives 0045.
  // They order lines within the same second, but start again after 9999.
  const QString stamp = platform::Format("%s \t%04ld \t", QDateTime::currentDateTime().toString("M-d-yyyy \tHH:mm:ss"),
                                         platform::Clock::now().time_since_epoch().count() % kTickPeriod);
  if (direction == TraceDirection::Comment) return stamp + "    \t       >>> \t" + text;
  return stamp + (direction == TraceDirection::Received ? "IN " : "OUT") + " : \t" + SpellOut(text);
}

}  // namespace devices
