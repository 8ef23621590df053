#include "platform/text/xml_encoding.h"

#include "platform/text/code_pages.h"

namespace platform {
namespace {

constexpr int kSimplifiedChinese = 936;
constexpr int kTraditionalChinese = 950;
constexpr int kJapanese = 932;

}  // namespace

QString XmlEncodingName(int codePage) {
  switch (codePage) {
    case kSimplifiedChinese:
      return QStringLiteral("GB2312");
    case kTraditionalChinese:
      return QStringLiteral("BIG5");
    case kJapanese:
      return QStringLiteral("Shift-JIS");
    case kCodePageUtf8:
      return QStringLiteral("UTF-8");
    case 0:
      return QStringLiteral("windows-%1").arg(kCodePageWestern);
    default:
      // 949, 1251 and the rest of the family, such as the 1250 of central Europe.
      return QStringLiteral("windows-%1").arg(codePage);
  }
}

}  // namespace platform
