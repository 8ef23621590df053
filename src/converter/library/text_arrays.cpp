/*
 * Copies Qt strings into wide strings and null-ended arrays made with new[], which FreeTextArray
 * walks to that null and releases with delete[].
 */
#include "converter/library/text_arrays.h"

#include <algorithm>
#include <string>

namespace converter {

wchar_t* DuplicateText(const QString& text) {
  const std::wstring wide = text.toStdWString();
  // Sized from the wide text, whose length can differ from the QString's where wchar_t has 32
  // bits.
  auto* copy = new wchar_t[wide.size() + 1];
  std::copy(wide.begin(), wide.end(), copy);
  copy[wide.size()] = L'\0';
  return copy;
}

wchar_t** StringListToArray(const QStringList& list) {
  if (list.isEmpty()) return nullptr;
  auto* array = new wchar_t*[list.size() + 1];
  std::transform(list.begin(), list.end(), array, DuplicateText);
  array[list.size()] = nullptr;
  return array;
}

void FreeTextArray(wchar_t** array) {
  if (!array) return;
  for (wchar_t** line = array; *line; ++line) delete[] *line;
  delete[] array;
}

}  // namespace converter
