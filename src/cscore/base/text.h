#pragma once

// The text operations of the core that Qt's strings do not have as such. 8-bit texts are QByteArray, 16-bit texts
// QString.

#include <QByteArray>
#include <QString>

#include "cscore/namespace.h"

namespace cscore {

/// The next piece of `text` up to one of `delimiters`, from `position`, which the caller keeps (starting at 0).
/// Consecutive delimiters give empty tokens, a delimiter at the end a last empty token, and an empty text one empty
/// token. False when there are no more.
[[nodiscard]] bool NextToken(QByteArrayView text, qsizetype& position, QByteArrayView delimiters, QByteArray& token);

enum class TrimKind {
  Leading,
  Trailing,
  BothEnds,
  /// Runs of a character, or repeats of a text, become one.
  Collapse,
  RemoveAll,
};

enum class TrimPattern {
  /// The pattern is a text.
  Text,
  /// The pattern is a set of characters, each handled on its own.
  CharacterSet,
};

/// A new text; the same text when it or the pattern is empty.
QString Trimmed(const QString& text, TrimKind kind, const QString& pattern, TrimPattern mode);

/// The part before the first occurrence of `what`, then `replacement`, then the rest; a copy when it does not occur.
QString ReplaceFirst(const QString& text, const QString& what, const QString& replacement);

/// A character counts as a digit only when it is an ASCII digit.
constexpr bool IsDigit(QChar character) {
  return character.unicode() < 128 && character >= u'0' && character <= u'9';
}

}  // namespace cscore
