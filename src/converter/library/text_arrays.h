#pragma once

#include <QString>
#include <QStringList>

#include "converter/namespace.h"

// Texts handed across the library's boundary as plain wide strings. The library allocates them and frees them again
// when the caller hands them back.
namespace converter {

/// A zero-terminated copy.
[[nodiscard]] wchar_t* DuplicateText(const QString& text);
/// Null for an empty list; otherwise a copy of each line and a final null.
[[nodiscard]] wchar_t** StringListToArray(const QStringList& list);
/// Frees each string up to the first null, then the array; nothing for null.
void FreeTextArray(wchar_t** array);

}  // namespace converter
