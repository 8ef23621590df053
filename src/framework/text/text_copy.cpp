#include "framework/text/text_copy.h"

#include <algorithm>

#include "platform/text/code_pages.h"

namespace framework {

qsizetype CopyText(std::span<char16_t> destination, QStringView source) {
  if (destination.empty()) return 0;
  const qsizetype count = std::min<qsizetype>(source.size(), std::ssize(destination) - 1);
  *std::copy_n(source.utf16(), count, destination.begin()) = u'\0';
  return count;
}

qsizetype ConvertToCodePage(std::span<char> destination, QStringView source, int codePage) {
  auto next = destination.begin();
  while (!source.isEmpty()) {
    const qsizetype units = source.front().isHighSurrogate() && source.size() > 1 ? 2 : 1;
    const QByteArray bytes = EncodeText(source.first(units), codePage);
    if (bytes.size() > destination.end() - next) break;
    next = std::ranges::copy(bytes, next).out;
    source = source.sliced(units);
  }
  if (next != destination.end()) *next = '\0';
  return next - destination.begin();
}

QString ConvertFromCodePage(QByteArrayView source, int codePage) {
  return DecodeText({source.begin(), std::ranges::find(source, '\0')}, codePage);
}

}  // namespace framework
