#include "instruments/drivers/zeiss/zeiss_frames.h"

#include "framework/lengths.h"
#include "instruments/library_settings.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr std::uint8_t kFrameLead[] = {0xAA, 0x44, 0x11};
constexpr std::uint16_t kFrameRate = 19'200;
constexpr char kStuffed = 0x03;
constexpr char kEscape = static_cast<char>(0xFF);
constexpr char kStuffedReplacement = static_cast<char>(0xFC);

unsigned CharacterSum(QStringView text) {
  unsigned sum = 0;
  for (const QChar character : text) sum += character.unicode();
  return sum;
}

QByteArray Stuff(QByteArrayView bytes) {
  QByteArray stuffed;
  for (const char byte : bytes) {
    if (byte == kStuffed) {
      stuffed += kEscape;
      stuffed += kStuffedReplacement;
    } else if (byte == kEscape) {
      stuffed += kEscape;
      stuffed += '\0';
    } else {
      stuffed += byte;
    }
  }
  return stuffed;
}

bool EndsField(QChar character) {
  return character.isSpace() || character == u'|';
}

qsizetype SkipBlanks(QStringView reply, qsizetype from) {
  while (from < reply.size() && reply[from].isSpace()) ++from;
  return from;
}

qsizetype FieldEnd(QStringView reply, qsizetype from) {
  while (from < reply.size() && !EndsField(reply[from])) ++from;
  return from;
}

/// The metres of one unit that a long level reply names after a value: nothing for any other word.
std::optional<double> MetresPerLevelUnit(QStringView unit) {
  constexpr double kInchesPerFoot = 12;
  if (unit == u"m") return 1.0;
  if (unit == u"ft") return kMetresPerInternationalFoot;
  if (unit == u"inch") return kMetresPerInternationalFoot / kInchesPerFoot;
  return {};
}

/// Whether a value begins as the instrument writes one, with a digit, after its sign if it has one: ".23456" is
/// 1.23456 that lost its first digit on the line, not a reading of 0.23456 m.
bool BeginsWithADigit(QStringView reply, qsizetype start) {
  if (start < reply.size() && (reply[start] == u'+' || reply[start] == u'-')) ++start;
  return start < reply.size() && reply[start].isDigit();
}

/// A value of a long level reply, in metres by the unit that follows it in its field.
/// The number in the reading's column, which starts there or after blanks: a value that begins before its column is
/// one of a line that lost or gained a byte ahead of it, whose digits from the column on, 0.23456 of 1.23456, are no
/// reading.
std::optional<ZeissNumber> ReadLevelColumn(QStringView reply, qsizetype column) {
  if (column > 0 && column <= reply.size() && reply[column - 1] != ' ') return {};
  return ReadZeissNumber(reply, column);
}

/// Whether digits stand between a value's end and the next column: a staff reading that a blank or a line end split on
/// the line, "1.2 456" of 1.23456, whose first part would be the reading.
bool HoldsRestOfANumber(QStringView reply, qsizetype end, qsizetype nextColumn) {
  const QStringView between = reply.sliced(end, std::max<qsizetype>(0, std::min(nextColumn, reply.size()) - end));
  return std::ranges::any_of(between, [](QChar character) { return character.isDigit() || character == u'.'; });
}

std::optional<double> LevelValueInMetres(QStringView reply, qsizetype from) {
  const std::optional<ZeissNumber> number = ReadLevelColumn(reply, from);
  if (!number) return {};
  const qsizetype unitStart = SkipBlanks(reply, number->m_end);
  const std::optional<double> metres =
      MetresPerLevelUnit(reply.sliced(unitStart, FieldEnd(reply, unitStart) - unitStart));
  if (!metres) return {};
  return number->m_value * *metres;
}

}  // namespace

std::optional<ZeissNumber> ReadZeissNumber(QStringView reply, qsizetype from) {
  if (from < 0 || from >= reply.size()) return {};
  const qsizetype start = SkipBlanks(reply, from);
  if (!BeginsWithADigit(reply, start)) return {};
  const qsizetype end = FieldEnd(reply, start);
  const std::optional<double> value = ReadWholeDouble(reply.sliced(start, end - start));
  if (!value) return {};
  return ZeissNumber{*value, end};
}

QString ZeissChecksumLine(const QString& command) {
  return Format("%s %03u\r\n", command, (CharacterSum(command) + ' ') & 0xFF);
}

QByteArray ZeissRadioFrame(const QByteArray& payload) {
  ByteWriter header;
  for (const std::uint8_t lead : kFrameLead) header.Write<std::uint8_t>(lead);
  header.Write<std::uint16_t>(kFrameRate);
  header.Write<std::uint16_t>(0);
  header.Write<std::uint32_t>(static_cast<std::uint32_t>(payload.size()));
  return Stuff(header.Bytes()) + Stuff(payload);
}

std::optional<bool> CheckZeissReplyChecksum(const QString& reply) {
  constexpr qsizetype kSumEndBeforeLf = 5;
  constexpr qsizetype kDigitsBeforeLf = 4;
  const qsizetype dollar = reply.indexOf('$');
  if (dollar < 0) return {};
  const QString line = reply.mid(dollar);
  const qsizetype lf = line.indexOf('\n');
  if (lf < 0) return {};
  // A line too short to hold the digits cannot be right.
  if (lf < kSumEndBeforeLf) return false;
  // The sum is the four characters before the line feed, and none after it; a field that is not wholly digits, such
  // as "9e99" or "20x", is damaged.
  const std::optional<std::int64_t> digits =
      ReadWholeInteger(QStringView(line).sliced(lf - kDigitsBeforeLf, kDigitsBeforeLf));
  constexpr std::int64_t kLargestSum = 9999;
  if (!digits || *digits < 0 || *digits > kLargestSum) return false;
  const unsigned sum = CharacterSum(QStringView(line).first(lf - kSumEndBeforeLf + 1));
  return (static_cast<unsigned>(*digits) & 0xFF) == (sum & 0xFF);
}

std::optional<ZeissLevelReading> ParseZeissLevelReply(const QString& reply) {
  constexpr qsizetype kLongReply = 121;
  constexpr qsizetype kShortReply = 80;
  constexpr qsizetype kLongStaff = 50;
  constexpr qsizetype kLongDistance = 74;
  constexpr qsizetype kShortStaff = 38;
  constexpr qsizetype kShortDistance = 53;
  if (reply.size() >= kLongReply) {
    // Each value is followed by its own unit; nothing else in the reply, such as a point's name, can change it.
    const auto staff = LevelValueInMetres(reply, kLongStaff);
    const auto distance = LevelValueInMetres(reply, kLongDistance);
    if (!staff || !distance) return {};
    return ZeissLevelReading{*staff, *distance};
  }
  if (reply.size() >= kShortReply) {
    const auto staff = ReadLevelColumn(reply, kShortStaff);
    const auto distance = ReadLevelColumn(reply, kShortDistance);
    if (!staff || !distance || HoldsRestOfANumber(reply, staff->m_end, kShortDistance)) return {};
    const bool feet = GetLibrarySettings().m_distanceUnit != DistanceUnit::Metres;
    const double factor = feet ? kMetresPerInternationalFoot : 1;
    return ZeissLevelReading{staff->m_value * factor, distance->m_value * factor};
  }
  return {};
}

TextId ZeissLevelError(const QString& reply) {
  constexpr std::pair<const char*, TextId> kCodes[] = {
      {"BATT", TextId{1374}}, {"E202", TextId{1376}}, {"E320", TextId{1386}}, {"E321", TextId{1387}},
      {"E323", TextId{1388}}, {"E324", TextId{1389}}, {"E325", TextId{1390}}, {"E326", TextId{1391}},
      {"E327", TextId{1392}}, {"E070", TextId{1393}},
  };
  TextId error{1206};
  for (const auto& [code, text] : kCodes) {
    if (reply.contains(code)) error = text;
  }
  return error;
}

}  // namespace instruments
