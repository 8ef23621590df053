#pragma once

#include <QString>

#include "framework/namespace.h"

// Reading delimited text a token at a time. Runs of delimiters count as one.
namespace framework {

[[nodiscard]] bool IsDelimiter(QChar character, const QString& delimiters);

/// The token at or after `position`, which moves on to the next token, or to -1 at the end of the text.
QString NextToken(const QString& text, const QString& delimiters, int& position);
/// These give 0 for a token that does not start with a number.
double NextTokenAsDouble(const QString& text, const QString& delimiters, int& position);
int NextTokenAsLong(const QString& text, const QString& delimiters, int& position);

}  // namespace framework
