#include "platform/files/font_stream.h"

#include <algorithm>
#include <cmath>

#include <QFont>

namespace platform {
namespace {

// The standard font's own data: version, character set, style flags, weight, size in 1/10,000 point, name.
constexpr std::uint8_t kFontDataVersion = 1;
constexpr std::uint8_t kItalic = 0x02;
constexpr std::uint8_t kUnderline = 0x04;
constexpr std::uint8_t kStrikeOut = 0x08;
constexpr double kFontSizeUnits = 10000.0;
constexpr int kMaxFontName = 255;

}  // namespace

void WriteClassId(ByteWriter& out, const StreamClassId& id) {
  out.WriteBytes(QByteArrayView(reinterpret_cast<const char*>(id.data()), id.size()));
}

StreamClassId ReadClassId(ByteReader& in) {
  StreamClassId id{};
  const QByteArrayView bytes = in.ReadBytes(id.size());
  std::copy(bytes.begin(), bytes.end(), id.begin());
  return id;
}

void WriteFontObject(ByteWriter& out, const std::shared_ptr<QFont>& font) {
  if (!font) {
    WriteClassId(out, kNoObjectClass);
    return;
  }
  WriteClassId(out, kStandardFontClass);
  out.Write<std::uint8_t>(kFontDataVersion);
  out.Write<std::uint16_t>(0);  // the default character set
  const std::uint8_t flags =
      (font->italic() ? kItalic : 0) | (font->underline() ? kUnderline : 0) | (font->strikeOut() ? kStrikeOut : 0);
  out.Write<std::uint8_t>(flags);
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(font->weight()));  // Qt's weights are the stream's 100 to 900
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(std::lround(std::max(font->pointSizeF(), 0.0) * kFontSizeUnits)));
  const QByteArray name = font->family().toLatin1().left(kMaxFontName);
  out.Write<std::uint8_t>(static_cast<std::uint8_t>(name.size()));
  out.WriteBytes(name);
}

std::shared_ptr<QFont> ReadFontData(ByteReader& in) {
  if (in.Read<std::uint8_t>() != kFontDataVersion) in.Fail();
  in.Skip(sizeof(std::uint16_t));  // character set
  const auto flags = in.Read<std::uint8_t>();
  const auto weight = in.Read<std::uint16_t>();
  const auto size = in.Read<std::uint32_t>();
  const auto length = in.Read<std::uint8_t>();
  const QString family = QString::fromLatin1(in.ReadBytes(length));
  if (!in.Ok()) return nullptr;
  auto font = std::make_shared<QFont>(family);
  if (size > 0) font->setPointSizeF(size / kFontSizeUnits);
  font->setWeight(static_cast<QFont::Weight>(std::clamp<int>(weight, QFont::Thin, QFont::Black)));
  font->setItalic(flags & kItalic);
  font->setUnderline(flags & kUnderline);
  font->setStrikeOut(flags & kStrikeOut);
  return font;
}

}  // namespace platform
