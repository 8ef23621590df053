#include "platform/text/code_pages.h"

#include <algorithm>
#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {
namespace {

constexpr char16_t kFirstBeyondAscii = 0x80;
constexpr int kCodePageVietnamese = 1258;
constexpr char kSubstitute =
    0x1A;  // what Qt writes for a missing character; older readers take it for the end of a file

template <typename Converter>
Converter MakeConverter(int codePage) {
  Converter converter(("windows-" + QByteArray::number(codePage)).constData());
  if (!converter.isValid()) converter = Converter(("cp" + QByteArray::number(codePage)).constData());
  if (!converter.isValid()) converter = Converter("windows-1252");
  return converter;
}

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

std::optional<QString> DecodeWholeUtf8(QByteArrayView text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder(text);
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

bool IsLineEnd(char byte) {
  return byte == '\n' || byte == '\r';
}

/// Code pages of two bytes a letter, whose pairs can pass for UTF-8 and so are never taken apart.
bool IsDoubleByteCodePage(int codePage) {
  constexpr int kJapanese = 932;
  constexpr int kSimplifiedChinese = 936;
  constexpr int kKorean = 949;
  constexpr int kTraditionalChinese = 950;
  return codePage == kJapanese || codePage == kSimplifiedChinese || codePage == kKorean ||
         codePage == kTraditionalChinese;
}

/// How many bytes the UTF-8 sequence that starts with `lead` takes; 0 for a byte that starts none.
int Utf8SequenceLength(unsigned char lead) {
  constexpr unsigned char kTwoBytes = 0xC2;
  constexpr unsigned char kThreeBytes = 0xE0;
  constexpr unsigned char kFourBytes = 0xF0;
  constexpr unsigned char kBeyondUnicode = 0xF5;
  if (lead < kTwoBytes) return 0;
  if (lead < kThreeBytes) return 2;
  if (lead < kFourBytes) return 3;
  return lead < kBeyondUnicode ? 4 : 0;
}

/// The whole UTF-8 sequence at the start of the bytes, or none.
std::optional<QString> Utf8SequenceAt(QByteArrayView bytes) {
  const int length = Utf8SequenceLength(static_cast<unsigned char>(bytes.front()));
  if (length == 0 || length > bytes.size()) return std::nullopt;
  return DecodeWholeUtf8(bytes.first(length));
}

/// Whether a character read as UTF-8 is one that a file saved in UTF-8 holds: one of the code page, or a letter of the
/// Latin alphabets of Europe, which an editor saves so whatever the code page. The code page's own text can pass for
/// UTF-8 too, but then gives other characters: "VÝŠKA" or "PÓŁNOC" of the Central European code page would read as a
/// Syriac or Cyrillic letter between Latin ones.
bool IsLetterOfUtf8Text(QChar c, int codePage) {
  constexpr char16_t kFirstOfLatin1 = 0xA0;
  constexpr char16_t kLastOfLatinExtendedA = 0x17F;
  if (c.unicode() < kFirstBeyondAscii || (c.unicode() >= kFirstOfLatin1 && c.unicode() <= kLastOfLatinExtendedA))
    return true;
  auto encoder = MakeConverter<QStringEncoder>(codePage);
  const QByteArray byte = encoder.encode(QStringView(&c, 1));
  return !encoder.hasError() && byte.size() == 1 && byte.front() != kSubstitute && byte.front() != '?';
}

/// Whether bytes that are whole UTF-8 are rather the code page's own text passing for it: read as UTF-8 they give a
/// character that a file saved in UTF-8 would hardly hold, while in the code page they are letters, as "VÝŠKA" of the
/// Central European code page is, which reads as "V\u074AKA". UTF-8 of another alphabet, as "Река" in a Western
/// program, reads in the code page with signs among its letters, "Ð\u00A0Ðµ", and stays UTF-8. The pairs of a code page
/// of two bytes a letter are letters whatever they are read from, and tell nothing.
bool IsCodePageTextPassingForUtf8(QStringView asUtf8, QByteArrayView bytes, int codePage) {
  if (bytes.startsWith(kUtf8Mark) || IsDoubleByteCodePage(codePage)) return false;
  if (std::ranges::all_of(asUtf8, [codePage](QChar c) { return IsLetterOfUtf8Text(c, codePage); })) return false;
  const QString asCodePage = DecodeText(bytes, codePage);
  return std::ranges::all_of(asCodePage, [](QChar c) { return c.unicode() < kFirstBeyondAscii || c.isLetter(); });
}

/// Whether the line's UTF-8 letters outnumber its bytes beyond ASCII that start none, read as UTF-8 reads them.
bool IsMostlyUtf8(QByteArrayView line) {
  int letters = 0;
  int others = 0;
  for (qsizetype at = 0; at < line.size();) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if (byte < kFirstBeyondAscii) {
      ++at;
    } else if (Utf8SequenceAt(line.sliced(at))) {
      ++letters;
      at += Utf8SequenceLength(byte);
    } else {
      ++others;
      ++at;
    }
  }
  return letters > others;
}

/// A line that holds UTF-8 letters beside bytes that are none, as one damaged byte leaves it: each letter is read as
/// UTF-8 and each other byte in the code page, so that the damage costs one letter, where each UTF-8 letter of the
/// line became two of the code page. A line of the code page may hold a pair of its letters that passes for UTF-8, as
/// "É»" of "«CAFÉ»" or "ß“" of "„Fuß“": it is of the code page, whole, unless its UTF-8 letters outnumber the rest.
QString DecodeLineOfBoth(QByteArrayView line, int codePage) {
  if (IsDoubleByteCodePage(codePage) || !IsMostlyUtf8(line)) return DecodeText(line, codePage);
  QString text;
  for (qsizetype at = 0; at < line.size();) {
    if (static_cast<unsigned char>(line[at]) < kFirstBeyondAscii) {
      text += QLatin1Char(line[at++]);
    } else if (const std::optional<QString> letter = Utf8SequenceAt(line.sliced(at))) {
      text += *letter;
      at += Utf8SequenceLength(static_cast<unsigned char>(line[at]));
    } else {
      text += DecodeText(line.sliced(at++, 1), codePage);
    }
  }
  return text;
}

/// The Vietnamese code page holds its vowels with their hats, breves and horns, as "ơ", but writes a tone mark apart
/// after its vowel: "ờ" is "ơ" and a grave. A letter typed whole, or read whole from the code page's own files, that
/// the code page lacks whole is spelled so; every other character stays as it is.
QString SpelledAsTheVietnameseCodePageWritesIt(QStringView text) {
  constexpr char16_t kToneMarks[] = {0x300, 0x301, 0x303, 0x309, 0x323};
  auto encoder = MakeConverter<QStringEncoder>(kCodePageVietnamese);
  QString spelled;
  spelled.reserve(text.size());
  for (const QChar c : text) {
    const QString apart = QString(c).normalized(QString::NormalizationForm_D);
    encoder.resetState();
    const QByteArray whole = encoder.encode(QStringView(&c, 1));
    if (apart.size() < 2 || (!encoder.hasError() && !whole.contains(kSubstitute))) {
      spelled += c;
      continue;
    }
    QString vowel;
    QString tone;
    for (const QChar part : apart)
      (std::ranges::find(kToneMarks, part.unicode()) != std::end(kToneMarks) ? tone : vowel) += part;
    spelled += vowel.normalized(QString::NormalizationForm_C) + tone;
  }
  return spelled;
}

}  // namespace

QByteArray EncodeText(QStringView text, int codePage) {
  if (codePage == kCodePageUtf8) return text.toUtf8();
  if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < kFirstBeyondAscii; })) return text.toLatin1();
  auto encoder = MakeConverter<QStringEncoder>(codePage);
  QByteArray bytes = codePage == kCodePageVietnamese
                         ? QByteArray(encoder.encode(SpelledAsTheVietnameseCodePageWritesIt(text)))
                         : QByteArray(encoder.encode(text));
  return bytes.replace(kSubstitute, '?');
}

QByteArray EncodeTextWhole(QStringView text, int codePage, ReadBack reader) {
  // Read back as the program reads its files, the code page's text may pass for UTF-8 and come back as other letters:
  // "รถ" of the Thai code page as "ö", "PĂŞUNE" of the Central European one as "PêUNE". Such text is saved with the
  // mark too, which tells it apart.
  QByteArray bytes = EncodeText(text, codePage);
  const QString readBack =
      reader == ReadBack::Whole ? DecodeCodePageOrUtf8(bytes, codePage) : DecodeUtf8OrCodePage(bytes, codePage);
  if (readBack == text) return bytes;
  return kUtf8Mark.toByteArray() + text.toUtf8();
}

QString DecodeText(QByteArrayView bytes, int codePage) {
  if (codePage == kCodePageUtf8) return QString::fromUtf8(bytes);
  if (std::ranges::all_of(bytes, [](unsigned char c) { return c < kFirstBeyondAscii; }))
    return QString::fromLatin1(bytes);
  auto decoder = MakeConverter<QStringDecoder>(codePage);
  QString text = decoder.decode(bytes);
  // The Vietnamese code page writes most letters as a letter and its tone mark apart: "ờ" as "ơ" and a grave. Read so,
  // they would differ from the same letters typed or read from UTF-8, and a code would match no feature of its name.
  if (codePage == kCodePageVietnamese) text = text.normalized(QString::NormalizationForm_C);
  return text;
}

bool IsUtf8BeyondAscii(QByteArrayView bytes, int codePage) {
  if (codePage == kCodePageUtf8) return false;
  if (std::ranges::all_of(bytes, [](unsigned char c) { return c < kFirstBeyondAscii; })) return false;
  const std::optional<QString> text = DecodeWholeUtf8(bytes);
  if (!text) return false;
  // Letters of a code page of two bytes a letter, as the half-width "ﾊｼ" of the Japanese one, can pass for letters of
  // two bytes in UTF-8 ("ʼ"); its own letters in UTF-8, kana, hanzi or hangul, take three.
  constexpr char16_t kFirstOfThreeUtf8Bytes = 0x800;
  if (IsDoubleByteCodePage(codePage))
    return std::ranges::any_of(*text, [](QChar c) { return c.unicode() >= kFirstOfThreeUtf8Bytes; });
  return !IsCodePageTextPassingForUtf8(*text, bytes, codePage);
}

QString DecodeCodePageOrUtf8(QByteArrayView bytes, int codePage) {
  if (bytes.startsWith(kUtf8Mark)) {
    const QByteArrayView behindMark = bytes.sliced(kUtf8Mark.size());
    if (std::optional<QString> whole = DecodeWholeUtf8(behindMark)) return *std::move(whole);
    return DecodeUtf8OrCodePage(behindMark, codePage);
  }
  if (IsUtf8BeyondAscii(bytes, codePage)) return QString::fromUtf8(bytes);
  return DecodeText(bytes, codePage);
}

QString DecodeUtf8OrCodePage(QByteArrayView bytes, int codePage) {
  std::optional<QString> whole = DecodeWholeUtf8(bytes);
  if (whole && !IsCodePageTextPassingForUtf8(*whole, bytes, codePage)) return *std::move(whole);
  QString text;
  text.reserve(bytes.size());
  for (qsizetype start = 0; start < bytes.size();) {
    qsizetype end = start;
    while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
    while (end < bytes.size() && IsLineEnd(bytes[end])) ++end;
    QByteArrayView line = bytes.sliced(start, end - start);
    if (line.startsWith(kUtf8Mark)) line = line.sliced(kUtf8Mark.size());
    if (const std::optional<QString> wholeLine = DecodeWholeUtf8(line)) {
      text += IsCodePageTextPassingForUtf8(*wholeLine, line, codePage) ? DecodeText(line, codePage) : *wholeLine;
    } else {
      text += DecodeLineOfBoth(line, codePage);
    }
    start = end;
  }
  return text;
}

}  // namespace platform
