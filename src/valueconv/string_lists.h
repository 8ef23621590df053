#pragma once

#include <span>

#include <QString>

#include "valueconv/result.h"

namespace valueconv {

/// The texts joined with one line feed between them and none at the end; a field holding none adds nothing.
[[nodiscard]] QString JoinLines(std::span<const QString> fields);

/// The lines of a text into the fields in turn. CR, LF and any run of them make one break, so an empty line cannot
/// be given between two others; fields beyond the last line become empty, lines beyond the last field are ignored.
void SplitLines(const QString& text, std::span<QString> fields);

/// The rule of the separators and signs that must have a text: a null or empty one is refused.
[[nodiscard]] inline Result SetNonEmptyString(const QString& source, QString& field) {
  if (source.isEmpty()) return Result::InvalidArgument;
  field = source;
  return Result::Ok;
}

}  // namespace valueconv
