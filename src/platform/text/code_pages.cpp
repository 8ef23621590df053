#include "platform/text/code_pages.h"

#include <algorithm>
#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {
namespace {

constexpr char16_t kFirstBeyondAscii = 0x80;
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

}  // namespace

QByteArray EncodeText(QStringView text, int codePage) {
  if (codePage == kCodePageUtf8) return text.toUtf8();
  if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < kFirstBeyondAscii; })) return text.toLatin1();
  auto encoder = MakeConverter<QStringEncoder>(codePage);
  QByteArray bytes = encoder.encode(text);
  return bytes.replace(kSubstitute, '?');
}

QString DecodeText(QByteArrayView bytes, int codePage) {
  if (codePage == kCodePageUtf8) return QString::fromUtf8(bytes);
  if (std::ranges::all_of(bytes, [](unsigned char c) { return c < kFirstBeyondAscii; }))
    return QString::fromLatin1(bytes);
  auto decoder = MakeConverter<QStringDecoder>(codePage);
  return decoder.decode(bytes);
}

QString DecodeUtf8OrCodePage(QByteArrayView bytes, int codePage) {
  if (std::optional<QString> whole = DecodeWholeUtf8(bytes)) return *std::move(whole);
  QString text;
  text.reserve(bytes.size());
  for (qsizetype start = 0; start < bytes.size();) {
    qsizetype end = start;
    while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
    while (end < bytes.size() && IsLineEnd(bytes[end])) ++end;
    QByteArrayView line = bytes.sliced(start, end - start);
    if (line.startsWith(kUtf8Mark)) line = line.sliced(kUtf8Mark.size());
    text += DecodeWholeUtf8(line).value_or(DecodeText(line, codePage));
    start = end;
  }
  return text;
}

}  // namespace platform
