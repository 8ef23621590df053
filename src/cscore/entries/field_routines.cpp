/*
 * Checks, filters and formats the text of entry fields, and words the messages for failed range
 * checks. The name checks return a message, or nullopt for an accepted name; the filters return
 * the kept text with an adjusted caret. RangeErrorMessage gets its limits from TextsOf, which
 * picks a display form by value kind and, for angles, distances and heights, borrows the settings'
 * converters through ConverterText. Those converters are shared, so their held value is put back
 * after each use.
 */
#include "cscore/entries/field_routines.h"

#include <QFileInfo>

#include "cscore/document/app_manager.h"
#include "cscore/records/range_result.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace cscore {
namespace {

constexpr TextId kTooManyCharacters{61716};
constexpr TextId kReservedName{259};
constexpr TextId kNullEntry{228};
constexpr TextId kTooHigh{229};
constexpr TextId kTooLow{230};
constexpr TextId kNotOtherThan{370};
constexpr TextId kGroundScaleInvalid{344};
constexpr QByteArrayView kReservedExportName = "Latitude/Longitude";
constexpr int kFieldDecimals = 15;
constexpr int kMaxBaseNameLength = 8;
constexpr int kMaxExtensionLength = 4;
constexpr double kPartsPerMillion = 1e6;
constexpr char16_t kLastSevenBitCharacter = 0x7F;

// Each character dropped before the caret moves it one place left, so it stays between the same
// kept characters: "a-b-c" with the caret at 4 becomes "abc" with the caret at 2.
template <class Keep>
tFilteredText Filter(const QString& line, int caret, Keep keep) {
  tFilteredText filtered;
  filtered.m_Caret = caret;
  for (qsizetype at = 0; at < line.size(); ++at) {
    if (keep(line[at])) {
      filtered.m_Text += line[at];
      continue;
    }
    filtered.m_Removed = true;
    if (at < caret) --filtered.m_Caret;
  }
  return filtered;
}

/// The three values of a range check as the surveyor reads them.
struct tRangeTexts {
  QString m_Minimum;
  QString m_Maximum;
  QString m_Excluded;
};

// The text must be taken before the held value is restored, because the converter formats whatever
// it currently holds.
QString ConverterText(tRealConverter& converter, double value) {
  const double held = converter.GetValue();
  (void)converter.SetValue(value);  // refuses only beyond 1e101, which no field takes in
  QString text = converter.ToWideText();
  (void)converter.SetValue(held);  // cannot refuse: it held this value before
  return text;
}

tRangeTexts TextsOf(const tRangeResult& result, tValueKind kind) {
  CVARNUAppManager& settings = GetAppManager();
  const auto withConverter = [&result](tRealConverter& converter) {
    return tRangeTexts{ConverterText(converter, result.m_Minimum), ConverterText(converter, result.m_Maximum),
                       ConverterText(converter, result.m_Excluded)};
  };
  const auto plain = [](double minimum, double maximum, double excluded) {
    return tRangeTexts{Format("%lf", minimum), Format("%lf", maximum), Format("%lg", excluded)};
  };
  // Limits of this kind are held as factors around 1, so 1.0001 is shown as (1.0001 - 1) * 1e6 =
  // 100.
  const auto ppm = [](double factor) { return (factor - 1) * kPartsPerMillion; };
  switch (kind) {
    case tValueKind::Latitude:
      return withConverter(settings.GetLatitudeConverter());
    case tValueKind::Longitude:
      return withConverter(settings.GetLongitudeConverter());
    case tValueKind::Angle:
      return withConverter(settings.GetAngleConverter());
    case tValueKind::Distance:
      return withConverter(settings.GetDistanceConverter());
    case tValueKind::Height:
      return withConverter(settings.GetHeightConverter());
    case tValueKind::PartsPerMillion:
      return plain(ppm(result.m_Minimum), ppm(result.m_Maximum), ppm(result.m_Excluded));
    default:
      return plain(result.m_Minimum, result.m_Maximum, result.m_Excluded);
  }
}

}  // namespace

std::optional<QString> CheckName(const QString& name) {
  if (name.size() <= kMaxNameLength) return std::nullopt;
  return Format(platform::LoadResource(kTooManyCharacters), kMaxNameLength);
}

std::optional<QString> CheckExportName(const QByteArray& exportName) {
  // The length is counted in bytes here, and exactly 32 still pass.
  if (exportName.size() > kMaxNameLength) return Format(platform::LoadResource(kTooManyCharacters), kMaxNameLength);
  if (QByteArrayView(exportName).compare(kReservedExportName, Qt::CaseInsensitive) == 0) {
    return Format(platform::LoadResource(kReservedName), QString::fromLatin1(exportName));
  }
  return std::nullopt;
}

QString FormatRealField(double value) {
  if (!IsSet(value)) return {};
  QString text = QString::number(value, 'f', kFieldDecimals);
  // A single trailing zero stays, so 0.12345678901234 keeps its fifteen decimals; 2.0 is cut down
  // to "2." and then gets one zero back.
  if (!text.endsWith(u"00")) return text;
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text += u'0';
  return text;
}

std::optional<double> ReadRealField(const QString& text) {
  // Blank text succeeds with kUnset, so callers must tell that apart from nullopt, which means
  // unreadable text.
  if (text.trimmed().isEmpty()) return kUnset;
  return platform::ReadWholeDouble(text);
}

bool IsNameCharacter(QChar character) {
  // Control characters pass so that editing keys which arrive as characters, such as backspace,
  // keep working; FilterNameText does drop them from pasted text.
  return character.unicode() < u' ' || character.isLetterOrNumber() || character == u'_';
}

tFilteredText FilterNameText(const QString& line, int caret) {
  return Filter(line, caret, [](QChar character) { return character.isLetterOrNumber() || character == u'_'; });
}

tFilteredText FilterExportNameText(const QString& line, int caret) {
  return Filter(line, caret, [](QChar character) { return character.unicode() <= kLastSevenBitCharacter; });
}

QString RangeErrorMessage(const tRangeResult& result, tValueKind kind) {
  // Ground scale has one message whatever the range code, so this must come before the code is
  // looked at.
  if (kind == tValueKind::GroundScale) return platform::LoadResource(kGroundScaleInvalid);
  const tRangeTexts texts = TextsOf(result, kind);
  switch (result.m_Code) {
    case RangeCode::Unset:
      return platform::LoadResource(kNullEntry);
    case RangeCode::AboveMaximum:
      return Format(platform::LoadResource(kTooHigh), texts.m_Minimum, texts.m_Maximum);
    case RangeCode::BelowMinimum:
      return Format(platform::LoadResource(kTooLow), texts.m_Minimum, texts.m_Maximum);
    case RangeCode::Excluded:
      return Format(platform::LoadResource(kNotOtherThan), texts.m_Excluded);
    default:
      return {};
  }
}

bool IsPlainFile(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && !info.isDir() && !info.isHidden();
}

bool IsShortFileName(const QString& path) {
  if (path.isEmpty()) return false;
  const QString name = QFileInfo(path).fileName();
  // The last dot splits the name: "geoid.ggf" passes with 5 and 4, "geoid.data" fails with an
  // extension of 5, and ".ggf" fails with an empty base. Without a dot the whole name is the base.
  const qsizetype dot = name.lastIndexOf(u'.');
  const qsizetype baseLength = dot < 0 ? name.size() : dot;
  const qsizetype extensionLength = dot < 0 ? 0 : name.size() - dot;
  return baseLength >= 1 && baseLength <= kMaxBaseNameLength && extensionLength <= kMaxExtensionLength;
}

}  // namespace cscore
