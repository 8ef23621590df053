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

std::optional<double> NumberAt(const QString& reply, qsizetype index) {
  if (index >= reply.size()) return {};
  const auto number = ReadLeadingDouble(QStringView(reply).sliced(index));
  return number ? std::optional(number->value) : std::nullopt;
}

}  // namespace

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
  // The sum is the four characters before the line feed, and none after it; a field that reads as a number that no
  // four digits write, such as "9e99", is damaged.
  const std::optional<double> digits = NumberAt(line.first(lf), lf - kDigitsBeforeLf);
  constexpr double kLargestSum = 9999;
  if (!digits || *digits < 0 || *digits > kLargestSum) return false;
  const unsigned sum = CharacterSum(QStringView(line).first(lf - kSumEndBeforeLf + 1));
  return (static_cast<unsigned>(*digits) & 0xFF) == (sum & 0xFF);
}

std::optional<ZeissLevelReading> ParseZeissLevelReply(const QString& reply) {
  constexpr qsizetype kLongReply = 121;
  constexpr qsizetype kShortReply = 80;
  constexpr double kInchesPerFoot = 12;
  if (reply.size() >= kLongReply) {
    const auto staff = NumberAt(reply, 50);
    const auto distance = NumberAt(reply, 74);
    if (!staff || !distance) return {};
    double factor = 0;
    if (reply.indexOf("ft", 1) >= 1) {
      factor = kMetresPerInternationalFoot;
    } else if (reply.indexOf("m ", 1) >= 1) {
      factor = 1;
    } else if (reply.indexOf("inch", 1) >= 1) {
      factor = kMetresPerInternationalFoot / kInchesPerFoot;
    } else {
      return {};
    }
    return ZeissLevelReading{*staff * factor, *distance * factor};
  }
  if (reply.size() >= kShortReply) {
    const auto staff = NumberAt(reply, 38);
    const auto distance = NumberAt(reply, 53);
    if (!staff || !distance) return {};
    const bool feet = GetLibrarySettings().m_distanceUnit != DistanceUnit::Metres;
    const double factor = feet ? kMetresPerInternationalFoot : 1;
    return ZeissLevelReading{*staff * factor, *distance * factor};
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
