#include "platform/text/code_pages.h"

#include <algorithm>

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

}  // namespace platform
