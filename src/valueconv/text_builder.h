#pragma once

#include <QString>

#include "valueconv/namespace.h"

namespace valueconv {

/// The growable text into which an engine formats, part after part. A 0 character is never added.
class CTextBuilder {
 public:
  CTextBuilder() = default;
  explicit CTextBuilder(const QString& initial) { Append(initial); }

  void AppendChar(QChar character) {
    if (!character.isNull()) m_text += character;
  }
  /// Nothing for a null or empty text.
  void Append(const QString& text) {
    for (const QChar character : text) AppendChar(character);
  }
  [[nodiscard]] QString Detach() const { return m_text; }
  [[nodiscard]] qsizetype Length() const { return m_text.size(); }

 private:
  QString m_text{QStringLiteral("")};  // a formatted text is never null
};

}  // namespace valueconv
