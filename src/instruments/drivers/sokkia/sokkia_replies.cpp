#include "instruments/drivers/sokkia/sokkia_replies.h"

#include <algorithm>
#include <utility>

#include <QRegularExpression>
#include <QStringList>

#include "instruments/reply_parsing.h"
#include "instruments/shot_data.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr qsizetype kFieldWidth = 7;

struct KnownError {
  const char* m_code;
  std::optional<TextId> m_message;
  bool m_endsAtOnce;
};

// In the order in which they are looked for; the first that ends at once decides, otherwise the last one found.
const KnownError kErrors[] = {
    {"E114", TextId{1010}, false},
    {"E115", TextId{1011}, false},
    {"E116", TextId{1012}, false},
    {"E117", TextId{1013}, false},
    {"E200", {}, true},
    {"E201", TextId{1355}, false},
    {"E092", TextId{1015}, false},
    {"E096", TextId{1016}, false},
    {"E571", TextId{1017}, false},
    {"E572", {}, true},
    {"E573", TextId{1019}, false},
    {"E575", {}, true},
};

std::optional<double> Field(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || (!trimmed.front().isDigit() && trimmed.front() != '-' && trimmed.front() != '+')) return {};
  return ReadWholeDouble(trimmed);
}

/// A field of either reply as the instrument writes it: a sign and digits, whole millimetres or steps of the angle
/// unit in the basic reply, and with at most one point the value itself in the "Ea" reply. Anything else, an exponent
/// ("1.2e+03"), a letter, a blank or in the basic reply a point inside ("0123.45" would be a tenth of a metre), refuses
/// the reply; an empty field is a value missing.
struct WrittenField {
  std::optional<double> m_number;
  bool m_refused = false;
};

enum class FieldForm { WholeSteps, Decimal };

WrittenField ReadWrittenField(const QString& text, FieldForm form = FieldForm::WholeSteps) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  // A basic reply's field fills its seven characters: a line end or a tab in its place, "012345\r", is its last digit
  // damaged, and what is left would be a tenth of the value.
  const QString& characters = form == FieldForm::WholeSteps ? text : trimmed;
  const bool written = std::all_of(characters.begin(), characters.end(), [form](QChar character) {
    return character.isDigit() || character == '-' || character == '+' ||
           (character == '.' && form == FieldForm::Decimal);
  });
  const std::optional<double> number = written ? Field(trimmed) : std::nullopt;
  return {number, !number};
}

/// Whether what follows the third field of a basic reply is its line end, after blanks or the checksum that the
/// motorised link puts before it. A fourth field is a reply run into another, "0123457 " left of one before it shifting
/// every field.
bool EndsTheLine(const QString& rest) {
  static const QRegularExpression kLineEnd(QStringLiteral("^( [0-9A-F]{2})? *\\r"));
  return kLineEnd.match(rest).hasMatch();
}

SokkiaValues RefusedSokkiaValues() {
  SokkiaValues values;
  values.m_refused = true;
  return values;
}

}  // namespace

QString SokkiaChecksum(QStringView text) {
  unsigned sum = 0;
  for (const QChar character : text) sum += character.unicode();
  return Format("%02X", sum & 0xFF);
}

QString FrameSokkiaCommand(const QString& command, bool checksum, bool comma, const QString& terminator) {
  QString line = command;
  if (checksum) {
    if (comma) line += ',';
    line += SokkiaChecksum(line);
  }
  return line + terminator;
}

bool HasSokkiaChecksum(const QString& reply, qsizetype first, qsizetype last) {
  if (first < 0 || last < first || last + 2 >= reply.size()) return false;
  return SokkiaChecksum(QStringView(reply).sliced(first, last - first + 1)) == reply.mid(last + 1, 2);
}

SokkiaReplyError FindSokkiaError(const QString& reply) {
  SokkiaReplyError error;
  for (const KnownError& known : kErrors) {
    if (!reply.contains(known.m_code)) continue;
    if (known.m_endsAtOnce) {
      return {.m_failed = true, .m_message = {}, .m_busy = std::string_view(known.m_code) == "E200"};
    }
    error = {.m_failed = true, .m_message = known.m_message};
  }
  return error;
}

std::optional<SokkiaValues> ParseSokkiaBasicReply(const QString& reply, std::uint32_t shotFlags, int model) {
  constexpr qsizetype kShortestReply = 25;
  if (reply.size() < kShortestReply || !reply.contains("\r\n")) return {};
  const CShotData request(shotFlags);
  SokkiaValues values;

  const qsizetype firstSpace = reply.indexOf(' ');
  if (firstSpace < 0) return {};
  if (request.Wants(kShotSlopeDistance)) {
    const WrittenField distance =
        firstSpace == kFieldWidth ? ReadWrittenField(reply.left(kFieldWidth)) : WrittenField{};
    if (distance.m_refused) return RefusedSokkiaValues();
    if (!distance.m_number) return {};
    values.m_slopeDistance = DistanceToMetres(*distance.m_number / 1000);
    values.m_refused = !IsMeasurableDistance(values.m_slopeDistance);
  }
  // Each angle field holds ten-thousandths of the library's unit.
  constexpr double kAngleSteps = 10'000;
  const auto angle = [&values](double steps) {
    const std::optional<double> radians = AngleStepsToRadians(steps, kAngleSteps);
    values.m_refused |= !radians;
    return radians.value_or(0);
  };

  const QString rest = reply.mid(firstSpace + 1);
  const qsizetype secondSpace = rest.indexOf(' ');
  if (secondSpace < 0) return {};
  const bool noZenith = model == 4 || model == 6;
  double zenith = 0;
  if (request.Wants(kShotZenithAngle) || model == 8) {
    if (!noZenith) {
      const WrittenField field = secondSpace == kFieldWidth ? ReadWrittenField(rest.left(kFieldWidth)) : WrittenField{};
      if (field.m_refused) return RefusedSokkiaValues();
      if (!field.m_number) return {};
      zenith = angle(*field.m_number);
    } else {
      zenith = AngleToRadians(0);
    }
    values.m_zenithAngle = zenith;
  }

  if (model == 8) {
    values.m_horizontalAngle = zenith;
    values.m_zenithAngle = values.m_slopeDistance / 10;
    values.m_slopeDistance = 0;
    return values;
  }
  if (request.Wants(kShotHorizontalAngle) && model < 4) {
    if (secondSpace != kFieldWidth) return {};
    const QString tail = rest.mid(secondSpace + 1);
    const QString field = TokenAt(tail, " \r\n", 0);
    const WrittenField horizontal = field.size() == kFieldWidth ? ReadWrittenField(field) : WrittenField{};
    if (horizontal.m_refused || !EndsTheLine(tail.mid(kFieldWidth))) return RefusedSokkiaValues();
    if (!horizontal.m_number) return {};
    values.m_horizontalAngle = angle(*horizontal.m_number);
  }
  return values;
}

std::optional<SokkiaValues> ParseSokkiaEaReply(const QString& reply, std::uint32_t shotFlags) {
  const qsizetype start = reply.indexOf("Ea ");
  if (start < 0) return {};
  const QString line = reply.mid(start + 3).section('\r', 0, 0);
  // A second reply run into a first that was cut short would lend its fields to the first one's places.
  if (line.contains("Ea")) return RefusedSokkiaValues();
  // A carriage return inside the line, not its end, cuts a field short: 2\r45.2810 is no horizontal angle of 2.
  const qsizetype lineEnd = start + 3 + line.size();
  if (lineEnd + 1 < reply.size() && reply[lineEnd + 1] != '\n') return RefusedSokkiaValues();
  const QStringList fields = line.split(',');
  constexpr int kDistanceField = 4;
  if (fields.size() <= kDistanceField + 2) return {};
  // No reply has more than eight fields, the last its checksum: a comma more, as 123.4,57 of 123.457, would shift the
  // distance into the zenith's place and pass by the checksum, which only a reply of seven commas carries.
  constexpr qsizetype kMostFields = 8;
  if (fields.size() > kMostFields) return RefusedSokkiaValues();

  const CShotData request(shotFlags);
  bool refused = false;
  const auto value = [&](int field, std::uint32_t wanted) {
    const WrittenField read = ReadWrittenField(fields[field], FieldForm::Decimal);
    refused |= read.m_refused;
    return read.m_number || !request.Wants(wanted) ? std::optional(read.m_number.value_or(0)) : std::nullopt;
  };
  const auto distance = value(kDistanceField, kShotSlopeDistance);
  const auto zenith = value(kDistanceField + 1, kShotZenithAngle);
  const auto horizontal = value(kDistanceField + 2, kShotHorizontalAngle);
  if (refused) return RefusedSokkiaValues();
  if (!distance || !zenith || !horizontal) return {};
  const std::optional<double> zenithRadians = AngleReadingToRadians(*zenith);
  const std::optional<double> horizontalRadians = AngleReadingToRadians(*horizontal);
  SokkiaValues values{DistanceToMetres(*distance), zenithRadians.value_or(0), horizontalRadians.value_or(0)};
  values.m_refused = !IsMeasurableDistance(values.m_slopeDistance) || !zenithRadians || !horizontalRadians;
  return values;
}

QString SokkiaJoystickCommand(InstTurn direction, int horizontalSpeed, int verticalSpeed) {
  switch (direction) {
    case InstTurn::IncreaseHorizontal:
      return Format("*JH+%02dV+00", horizontalSpeed);
    case InstTurn::DecreaseHorizontal:
      return Format("*JH-%02dV+00", horizontalSpeed);
    case InstTurn::DecreaseZenith:
      return Format("*JH+00V-%02d", verticalSpeed);
    case InstTurn::IncreaseZenith:
      return Format("*JH+00V+%02d", verticalSpeed);
  }
  return {};
}

}  // namespace instruments
