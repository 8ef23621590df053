/*
 * Fetches texts by the converter's typed ids and turns the Latin-1 release constant into a
 * QString.
 */
#include "converter/library/converter_texts.h"

#include "converter/library/library_version.h"
#include "platform/resources.h"

namespace converter {

QString LoadResourceText(TextId id) {
  return LoadResource(id);
}

QString GetLibraryVersionText() {
  return QString::fromLatin1(kConverterProductVersion);
}

}  // namespace converter
