#include "corvane/exchange/exchange_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QStringDecoder>

#include "corvane/jobdata/point_names.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kPointRenamed{4373};

constexpr double kLowestSetValue = -9.99e7;
constexpr double kMetresPerInternationalFoot = 0.3048;
constexpr double kMetresPerUsSurveyFoot = 1200.0 / 3937.0;
constexpr double kDegreesPerHalfTurn = 180.0;
constexpr double kGonsPerHalfTurn = 200.0;
constexpr qsizetype kFixedFieldWidth = 16;
constexpr qsizetype kLongestStem = 31;
constexpr qsizetype kShortenedStem = 29;
constexpr double kPackedFieldScale = 100;
constexpr double kSixty = 60;
// 10.30 is held as 10.2999…: as where packed angles are unpacked, the nudge makes it 30 whole minutes.
constexpr double kDegreeNudge = 5e-14;
/// Seconds this close to 60 are 60, written to the digits a file holds: a millionth of a second is past any of them.
constexpr double kSecondsTolerance = 1e-6;

bool IsSet(double value) {
  return value > kLowestSetValue;
}

bool IsForbiddenInName(QChar character) {
  static const QString kForbidden = QStringLiteral("$%&[\\]{}");
  return character.unicode() > 0xFF || character.isSpace() || character.category() == QChar::Other_Control ||
         kForbidden.contains(character);
}

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

/// A file is UTF-8 when its bytes are, and otherwise each of its lines is read as its own bytes are.
QString DecodeUtf8OrCodePage(QByteArrayView bytes) {
  return platform::DecodeUtf8OrCodePage(bytes, framework::GetCodePage());
}

/// The byte order of a file of UTF-16 saved without its mark: a text of points and codes is mostly the Latin
/// alphabet, each letter a zero byte beside its code, and no 8-bit text holds zero bytes.
std::optional<QStringConverter::Encoding> UnmarkedUtf16(QByteArrayView bytes) {
  constexpr qsizetype kBytesLookedAt = 4096;
  constexpr double kLatinShare = 0.9;
  const QByteArrayView start = bytes.first(std::min(bytes.size(), kBytesLookedAt) & ~qsizetype{1});
  if (start.isEmpty()) return std::nullopt;
  qsizetype zeroFirst = 0;
  qsizetype zeroSecond = 0;
  for (qsizetype at = 0; at < start.size(); at += 2) {
    const bool first = start[at] == '\0';
    const bool second = start[at + 1] == '\0';
    if (first && second) return std::nullopt;
    zeroFirst += first ? 1 : 0;
    zeroSecond += second ? 1 : 0;
  }
  const double units = static_cast<double>(start.size() / 2);
  if (zeroFirst == 0 && zeroSecond >= kLatinShare * units) return QStringConverter::Utf16LE;
  if (zeroSecond == 0 && zeroFirst >= kLatinShare * units) return QStringConverter::Utf16BE;
  return std::nullopt;
}

/// The text of a file in the encoding its bytes tell.
QString DecodeTextBytes(const QByteArray& bytes) {
  // A file that carries the mark but holds letters of the code page, as an editor may save it, keeps its letters.
  if (bytes.startsWith(kUtf8Mark)) return DecodeUtf8OrCodePage(QByteArrayView(bytes).sliced(kUtf8Mark.size()));
  // A file saved as "Unicode" begins with the mark of its byte order, or has none and a zero byte in every character
  // of the Latin alphabet; read byte by byte, each of its characters would be two, and no line a point.
  static constexpr QByteArrayView kUtf16LittleEndianMark("\xFF\xFE");
  static constexpr QByteArrayView kUtf16BigEndianMark("\xFE\xFF");
  // UTF-32's little-endian mark begins as UTF-16's does, and read as that, every character came with a zero beside it.
  static constexpr QByteArrayView kUtf32LittleEndianMark("\xFF\xFE\x00\x00", 4);
  static constexpr QByteArrayView kUtf32BigEndianMark("\x00\x00\xFE\xFF", 4);
  if (bytes.startsWith(kUtf32LittleEndianMark) || bytes.startsWith(kUtf32BigEndianMark)) {
    QStringDecoder utf32(QStringDecoder::Utf32);
    QString text = utf32(bytes);
    if (!utf32.hasError()) return text;
  }
  std::optional<QStringDecoder> utf16;
  if (bytes.startsWith(kUtf16LittleEndianMark) || bytes.startsWith(kUtf16BigEndianMark)) {
    utf16.emplace(QStringDecoder::Utf16);
  } else if (const std::optional<QStringConverter::Encoding> unmarked = UnmarkedUtf16(bytes)) {
    utf16.emplace(*unmarked);
  }
  if (utf16) {
    QString text = (*utf16)(bytes);
    if (!utf16->hasError()) return text;
  }
  return DecodeUtf8OrCodePage(bytes);
}

}  // namespace

double AngleToRadians(double value, bool gons) {
  if (!IsSet(value)) return value;
  return value * std::numbers::pi / (gons ? kGonsPerHalfTurn : kDegreesPerHalfTurn);
}

double DegreesToRadians(double value) {
  return AngleToRadians(value, /*gons=*/false);
}

double DistanceToMetres(double value, int unit) {
  switch (unit) {
    case 1:
      return value * kMetresPerInternationalFoot;
    case 2:
      return value * kMetresPerUsSurveyFoot;
    default:
      return value;
  }
}

namespace {

/// Older collectors, and a copy made in text mode, end a file with the end-of-file mark, which is no part of its last
/// line: after a point, it read as a control character of its description, and the point was skipped.
void DropEndOfFileMark(QString& text) {
  constexpr QChar kEndOfFileMark = u'\x1A';
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == kEndOfFileMark || text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
  text.replace(end, text.size() - end, text.sliced(end).remove(kEndOfFileMark));
}

}  // namespace

QString DecodeTextFile(const QByteArray& bytes) {
  QString text = DecodeTextBytes(bytes);
  DropEndOfFileMark(text);
  // Two files joined in one keep the second's mark at the start of a line, where it would be part of a name.
  for (const QString& lineEnd : {QStringLiteral("\n"), QStringLiteral("\r")}) {
    text.replace(lineEnd + u'\uFEFF', lineEnd);
  }
  return text;
}

void EndLinesAtLoneCarriageReturns(QString& text) {
  for (qsizetype position = text.indexOf(u'\r'); position >= 0; position = text.indexOf(u'\r', position + 1)) {
    if (position + 1 == text.size() || text[position + 1] != u'\n') text[position] = u'\n';
  }
}

bool IsBlankText(const QString& text) {
  return text.trimmed().isEmpty();
}

std::optional<double> ParseNumberOrUnset(const QString& text) {
  return IsBlankText(text) ? kUnset : platform::ReadWholeDouble(text);
}

std::optional<double> CoordinateOrUnset(double value) {
  // Written as "-9.99e27" or "-9.99E+27", the unset value reads back to the same double.
  if (value == kUnset) return kUnset;
  if (!std::isfinite(value) || std::abs(value) > kLargestCoordinate) return std::nullopt;
  return value;
}

bool IsPackedDms(double packed) {
  if (!std::isfinite(packed)) return false;
  double degrees = 0;
  double minutes = 0;
  const double fraction = std::modf(std::abs(packed), &degrees) + kDegreeNudge;
  const double seconds = std::modf(fraction * kPackedFieldScale, &minutes) * kPackedFieldScale;
  return minutes < kSixty && seconds < kSixty - kSecondsTolerance;
}

QString FormatFixedField(double value, int decimals) {
  if (!IsSet(value)) return QStringLiteral(" ");
  return Format("%16.*lf", decimals, value).left(kFixedFieldWidth);
}

bool ContainsNameNoCase(const QString& name, const QStringList& names) {
  return names.contains(name, Qt::CaseInsensitive);
}

void SanitizePointName(QString& name) {
  name = name.trimmed();
  for (QChar& character : name) {
    if (IsForbiddenInName(character)) character = u'_';
  }
}

QString MakeUniquePointName(const QString& source, ImportedNames& names) {
  QString result = source.trimmed().left(kMaxPointNameLength);
  const QString original = result;
  if (!IsValidPointName(result)) {
    SanitizePointName(result);
    // An empty name, or one of zeros alone, is none that cleaning makes valid: it is numbered as a name used before
    // is, where the point was stored without a name.
    if (IsValidPointName(result)) {
      names.messages.append(FormatResourceStringValue(kPointRenamed, original, result));
      return result;
    }
  } else if (!names.IsUsed(result)) {
    names.Use(result);
    return result;
  }

  const QString stem = result.size() > kLongestStem ? result.left(kShortenedStem) : result;
  for (int& number = names.NextNumberOf(stem);; ++number) {
    result = Format("%s%02d", stem, number);
    if (!names.IsUsed(result)) break;
  }
  names.messages.append(
      FormatResourceStringValue(kPointRenamed, original.isEmpty() ? QStringLiteral("\"\"") : original, result));
  names.Use(result);
  return result;
}

}  // namespace corvane
