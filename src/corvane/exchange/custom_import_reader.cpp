#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/exchange/custom_import_definition.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/jobdata/point_names.h"
#include "framework/angles.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

// Taking the values of a record out of its lines, and finding the records among the lines of a file.

namespace corvane {
namespace {

constexpr QChar kDegreeSign = u'\u00B0';
constexpr QChar kMinuteSign = u'\'';
constexpr QChar kSecondSign = u'"';
constexpr double kMinutesPerPackedDegree = 100.0;
constexpr double kSecondsPerPackedDegree = 10'000.0;
constexpr double kHalfTurn = std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2;
/// The significant digits of a double.
constexpr int kMostImpliedDecimals = 15;

/// The record's line of that 1-based number, or nothing when the record does not hold it.
std::optional<QString> LineOf(const QStringList& lines, int number) {
  if (number < 1 || number > lines.size()) return std::nullopt;
  return lines[number - 1];
}

QString WithDecimalPoint(QString text, const CIXLCustomImporter& definition) {
  if (definition.UsesDecimalComma()) text.replace(u',', u'.');
  return text;
}

/// Fixed fields written without their decimal point ("0123456" with three places is 123.456); a text that holds a
/// point, a comma or an exponent gives its own. More places than a double holds digits is no number.
std::optional<QString> WithImpliedDecimals(const QString& text, int places) {
  if (places <= 0) return text;
  if (places > kMostImpliedDecimals) return std::nullopt;
  QString digits = text.trimmed();
  const bool isSigned = digits.startsWith(u'-') || digits.startsWith(u'+');
  const QString sign = isSigned ? digits.first(1) : QString();
  if (isSigned) digits.remove(0, 1);
  const bool isWhole = !digits.isEmpty() && std::ranges::all_of(digits, [](QChar c) { return c.isDigit(); });
  if (!isWhole) return text;
  digits = digits.rightJustified(places + 1, u'0');
  return sign + digits.insert(digits.size() - places, u'.');
}

/// A part of an angle: nothing when empty, and wholly a number otherwise. Only the degrees carry the sign of the
/// whole; a sign before the minutes or the seconds ("45°-30'") is no angle.
std::optional<double> ReadPart(const QString& text, bool mayBeSigned = false) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0.0;
  if (!mayBeSigned && (trimmed.startsWith(u'-') || trimmed.startsWith(u'+'))) return std::nullopt;
  return platform::ReadWholeDouble(trimmed);
}

/// Degrees, minutes and seconds marked by their signs, in the packed form DDD.MMSS; the sign holds for the whole.
std::optional<double> ReadMarkedDms(const QString& text) {
  const qsizetype degreeAt = text.indexOf(kDegreeSign);
  const qsizetype minuteAt = text.indexOf(kMinuteSign);
  const qsizetype secondAt = text.indexOf(kSecondSign);
  QString degrees;
  QString minutes;
  QString seconds;
  if (degreeAt > 0) degrees = text.left(degreeAt);
  if (minuteAt > 0) {
    if (minuteAt < degreeAt) return std::nullopt;
    const qsizetype from = degreeAt >= 0 ? degreeAt + 1 : 0;
    minutes = text.mid(from, minuteAt - from);
  }
  if (secondAt > 0) {
    if (secondAt < minuteAt) return std::nullopt;
    const qsizetype from = minuteAt >= 0 ? minuteAt + 1 : 0;
    seconds = text.mid(from, secondAt - from);
  }
  if (degrees.trimmed().isEmpty() && minutes.trimmed().isEmpty() && seconds.trimmed().isEmpty()) return std::nullopt;
  // What follows the last sign belongs to no part: 45°30'15 without its second sign would lose its 15".
  const qsizetype lastSign = std::max({degreeAt, minuteAt, secondAt});
  if (!text.sliced(lastSign + 1).trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> d = ReadPart(degrees, /*mayBeSigned=*/true);
  const std::optional<double> m = ReadPart(minutes);
  // Without a minute sign the seconds text starts at the beginning, degrees and all, and its leading number is taken,
  // as the definitions written for the format expect: 12°30" is 12° 00' 12".
  const bool secondsFromStart = minuteAt < 0 && degreeAt >= 0;
  const std::optional<double> s = secondsFromStart ? platform::ToDouble(seconds) : ReadPart(seconds);
  if (!d || !m || !s) return std::nullopt;
  const bool negative = text.trimmed().startsWith(u'-');
  const double magnitude =
      std::abs(*d) + std::abs(*m) / kMinutesPerPackedDegree + std::abs(*s) / kSecondsPerPackedDegree;
  // 45° 99' would read as a packed 45.99, some 46° 39'.
  if (!IsPackedDms(magnitude)) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

bool HasValue(double value) {
  return value != kUnset;
}

}  // namespace

std::optional<QString> CIXLMatch::ExtractComponent(const QString& line, const CIXLComponent& component,
                                                   const CIXLCustomImporter& definition) {
  if (definition.GetFormatType() == IxlFormat::Fixed) {
    return component.startColumn < 0 ? QString() : line.mid(component.startColumn, component.length);
  }
  if (component.delimitedField <= 0) return QString();
  const QString delimiter = definition.GetDelimiter();
  qsizetype start = 0;
  qsizetype end = 0;
  for (int field = 1; field <= component.delimitedField; ++field) {
    end = delimiter.isEmpty() ? -1 : line.indexOf(delimiter, start);
    if (end < 0) {
      if (field != component.delimitedField) return std::nullopt;
      end = line.size();
      if (start == end) return std::nullopt;
    }
    if (field < component.delimitedField) start = end + delimiter.size();
  }
  return line.mid(start, end - start);
}

std::optional<QString> CIXLMatch::GetComponentsText(const QStringList& lines, const CIXLCustomImporter& definition,
                                                    bool numberMode) const {
  if (numberMode) {
    if (m_components.empty()) return std::nullopt;
    const CIXLComponent& component = m_components.front();
    const std::optional<QString> line = LineOf(lines, component.line);
    if (!line) return std::nullopt;
    const std::optional<QString> text = ExtractComponent(*line, component, definition);
    if (!text) return std::nullopt;
    // A number stands in its fixed columns with the blanks that fill them, and a field of blanks alone holds none: the
    // null value, which is trimmed as it is read, is compared with the number's own text.
    const QString number = text->trimmed();
    if (number.isEmpty() || number == component.nullValue) return QString();
    return WithImpliedDecimals(number, component.impliedDecimalPlaces);
  }
  return JoinedText(lines, definition, /*trimmedParts=*/false);
}

std::optional<QString> CIXLMatch::GetName(const QStringList& lines, const CIXLCustomImporter& definition) const {
  return JoinedText(lines, definition, /*trimmedParts=*/true);
}

std::optional<QString> CIXLMatch::JoinedText(const QStringList& lines, const CIXLCustomImporter& definition,
                                             bool trimmedParts) const {
  QString text;
  for (const CIXLComponent& component : m_components) {
    const std::optional<QString> line = LineOf(lines, component.line);
    if (!line) return std::nullopt;
    const std::optional<QString> part = ExtractComponent(*line, component, definition);
    if (!part) return std::nullopt;
    text += component.prefix + (trimmedParts ? part->trimmed() : *part) + component.suffix;
  }
  return text;
}

std::optional<double> CIXLMatch::GetNumber(const QStringList& lines, const CIXLCustomImporter& definition) const {
  const std::optional<QString> text = GetComponentsText(lines, definition, /*numberMode=*/true);
  if (!text) return std::nullopt;
  if (text->isEmpty()) return kUnset;
  // Wholly a number: "12.5ft", "nan", "1e400" or the half of a quoted "5000,5" that a comma cut off fail the record,
  // which is counted and passed over, rather than reading as 0 or as the number they start with; so does a number
  // beyond the range of coordinates.
  const std::optional<double> number = platform::ReadWholeDouble(WithDecimalPoint(*text, definition));
  return number ? CoordinateOrUnset(*number) : std::nullopt;
}

std::optional<double> CIXLMatch::GetAngle(const QStringList& lines, const CIXLCustomImporter& definition) const {
  const std::optional<QString> text = GetComponentsText(lines, definition, /*numberMode=*/true);
  if (!text) return std::nullopt;
  if (!definition.HasDmsAngles()) {
    if (text->isEmpty()) return kUnset;
    const std::optional<double> degrees = platform::ReadWholeDouble(WithDecimalPoint(*text, definition));
    if (!degrees) return std::nullopt;
    return corvane::DegreesToRadians(*degrees);
  }
  const std::optional<double> packed = ReadMarkedDms(WithDecimalPoint(*text, definition));
  if (!packed) return std::nullopt;
  // Unreduced, so that 400°00'00" is no latitude of 40°.
  return corvane::DegreesToRadians(framework::DmsToDegreesUnreduced(*packed));
}

bool CIXLMatch::Matches(const QStringList& lines, const CIXLCustomImporter& definition) const {
  return std::ranges::all_of(m_components, [&](const CIXLComponent& component) {
    // A line that the record does not hold matches nothing.
    const std::optional<QString> line = LineOf(lines, component.line);
    if (!line) return false;
    const std::optional<QString> text = ExtractComponent(*line, component, definition);
    return text && text->trimmed().left(component.text.size()) == component.text;
  });
}

std::optional<int> CIXLCustomImporter::GetOmitCount(const QStringList& lines) const {
  for (const CIXLMatch& rule : m_omitRules) {
    if (rule.Matches(lines, *this)) return rule.GetLinesToOmit();
  }
  return std::nullopt;
}

bool CIXLCustomImporter::IsDataLine(const QStringList& lines, const QStringList& window, bool pending) const {
  if (m_matchRules.empty()) return true;
  const auto anyMatches = [this](const QStringList& candidate) {
    return std::ranges::any_of(m_matchRules, [&](const CIXLMatch& rule) { return rule.Matches(candidate, *this); });
  };
  if (anyMatches(lines)) return true;
  const CIXLMatch* defaultLine = Field(IxlField::DefaultDataLineMatch);
  return pending && defaultLine && anyMatches(window) && defaultLine->Matches(window, *this);
}

std::optional<CustomImportPoint> CIXLCustomImporter::BuildPoint(const QStringList& lines) const {
  using enum IxlField;
  const auto text = [&](IxlField field) -> std::optional<QString> {
    const CIXLMatch* match = Field(field);
    return match ? match->GetText(lines, *this) : QString();
  };
  const auto number = [&](IxlField field) -> std::optional<double> {
    const CIXLMatch* match = Field(field);
    return match ? match->GetNumber(lines, *this) : kUnset;
  };
  const auto angle = [&](IxlField field) -> std::optional<double> {
    const CIXLMatch* match = Field(field);
    return match ? match->GetAngle(lines, *this) : kUnset;
  };

  // A number right in its fixed columns after a prefix, "CP" and "   12", is the name CP12.
  const CIXLMatch* nameField = Field(PointName);
  const std::optional<QString> name = nameField ? nameField->GetName(lines, *this) : QString();
  if (!name) return std::nullopt;
  // Heights are lengths, whatever the form of the angles.
  const std::optional<double> read[] = {number(Northing),     number(Easting),       number(Elevation),
                                        angle(Wgs84Latitude), angle(Wgs84Longitude), number(Wgs84Height),
                                        angle(LocalLatitude), angle(LocalLongitude), number(LocalHeight)};
  if (std::ranges::any_of(read, [](const auto& value) { return !value; })) return std::nullopt;
  const auto value = [&read](IxlField field) { return *read[static_cast<int>(field) - static_cast<int>(Northing)]; };
  // A latitude lies within 90° of the equator; a longitude may run from 180° west to 360° east.
  const auto isLatitude = [](double angle) { return !HasValue(angle) || std::abs(angle) <= kQuarterTurn; };
  const auto isLongitude = [](double angle) {
    return !HasValue(angle) || (angle >= -kHalfTurn && angle <= 2 * kHalfTurn);
  };
  if (!isLatitude(value(Wgs84Latitude)) || !isLatitude(value(LocalLatitude)) || !isLongitude(value(Wgs84Longitude)) ||
      !isLongitude(value(LocalLongitude))) {
    return std::nullopt;
  }

  // A description that holds a control character passes the record over, as a field that holds no number does.
  CustomImportPoint point{name->trimmed(), text(Description1).value_or(QString())};
  if (HoldsControlCharacter(point.description)) return std::nullopt;
  const auto take = [&point](double x, double y, double z, CoordinateKind kind) {
    if (HasValue(x) != HasValue(y)) return false;
    point.location = {x, y, z};
    point.kind = kind;
    return true;
  };
  if ((HasValue(value(Northing)) && HasValue(value(Easting))) || HasValue(value(Elevation))) {
    if (!take(value(Easting), value(Northing), value(Elevation), CoordinateKind::Grid)) return std::nullopt;
  } else if (HasValue(value(Wgs84Latitude)) && HasValue(value(Wgs84Longitude)) && HasValue(value(Wgs84Height))) {
    // Cannot fail: the latitude and the longitude are both given here.
    std::ignore = take(value(Wgs84Latitude), value(Wgs84Longitude), value(Wgs84Height), CoordinateKind::Geodetic);
  } else if ((HasValue(value(LocalLatitude)) && HasValue(value(LocalLongitude))) || HasValue(value(LocalHeight))) {
    if (!take(value(LocalLatitude), value(LocalLongitude), value(LocalHeight), CoordinateKind::LocalGeodetic)) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  return point;
}

CustomRecordReader::CustomRecordReader(const CIXLCustomImporter& definition, QStringList lines)
    : m_definition(definition), m_lines(std::move(lines)), m_linesPerRecord(definition.GetLinesPerRecord()) {}

bool CustomRecordReader::ReadLine() {
  if (m_next >= m_lines.size()) return false;
  const QString& line = m_lines[m_next++];
  m_charactersRead += line.size();
  m_window.append(line);
  return true;
}

bool CustomRecordReader::HasTooFewLines() const {
  // An empty window holds no record, even behind a default data line.
  if (m_window.isEmpty()) return true;
  return m_window.size() < m_linesPerRecord && (!m_pending || m_window.size() < m_linesPerRecord - 1);
}

bool CustomRecordReader::End() {
  // Lines after the last record that begin one are a record that the file's end cut short: counted as one that could
  // not be read, where the last point of a file cut short was lost without a word.
  while (!m_window.isEmpty() && !m_definition.IsDataLine(RecordLines(), m_window, m_pending)) DropFirstLine();
  const bool holdsText = std::ranges::any_of(m_window, [](const QString& line) { return !line.trimmed().isEmpty(); });
  if (m_anyRecord && holdsText) ++m_failed;
  m_window.clear();
  return false;
}

QStringList CustomRecordReader::RecordLines() const {
  return m_pending ? QStringList{m_pendingLine} + m_window : m_window;
}

void CustomRecordReader::DropFirstLine() {
  if (!m_window.isEmpty()) m_window.removeFirst();
}

std::optional<CustomImportPoint> CustomRecordReader::ReadNextPointRecord() {
  std::optional<CustomImportPoint> point;
  const bool read = ReadNextRecord(IxlEntity::Point, [&](const QStringList& lines) {
    point = m_definition.BuildPoint(lines);
    return point.has_value();
  });
  return read ? point : std::nullopt;
}

bool CustomRecordReader::ReadNextLineRecord(const std::function<bool(const QStringList& lines)>& build) {
  return ReadNextRecord(IxlEntity::Line, build);
}

bool CustomRecordReader::ReadNextRecord(IxlEntity entity, const std::function<bool(const QStringList& lines)>& build) {
  const bool isLine = entity == IxlEntity::Line;
  while (true) {
    while (m_window.size() < m_linesPerRecord && ReadLine()) continue;
    if (HasTooFewLines()) return End();

    // Drop what the omit rules name, and lines that are no records, until a record stands at the head.
    while (true) {
      while (const std::optional<int> count = m_definition.GetOmitCount(RecordLines())) {
        for (int line = 0; line < *count; ++line) {
          DropFirstLine();
          if (!ReadLine()) break;
        }
        if (HasTooFewLines()) return End();
      }
      if (m_definition.IsDataLine(RecordLines(), m_window, m_pending)) break;
      DropFirstLine();
      if (!ReadLine() && HasTooFewLines()) return End();
    }

    const CIXLMatch* defaultLine = m_definition.Field(IxlField::DefaultDataLineMatch);
    if (defaultLine && defaultLine->Matches(m_window, m_definition)) {
      m_pending = true;
      m_pendingLine = isLine ? m_window.first() : m_window.takeFirst();
      if (HasTooFewLines()) {
        while (m_window.size() < m_linesPerRecord - 1 && ReadLine()) continue;
        if (HasTooFewLines()) return End();
      }
    }

    m_anyRecord = true;
    if (build(RecordLines())) {
      const int used = isLine ? static_cast<int>(m_window.size())
                              : std::min<int>(m_pending ? m_linesPerRecord - 1 : m_linesPerRecord, m_window.size());
      for (int line = 0; line < used; ++line) m_window.removeFirst();
      return true;
    }
    ++m_failed;
    DropFirstLine();
  }
}

}  // namespace corvane
