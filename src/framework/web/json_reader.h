#pragma once

#include <optional>

#include <QStringList>

#include "framework/namespace.h"

namespace framework {

/// Flattens a JSON object into texts of the form path\value, in the order of the reply and with numbers as written:
/// {"a": {"b": "x"}, "c": [{"d": 1}]} gives a\b\x and c\0\d\1. Plain values inside arrays, and empty ones, are left
/// out.
class CParseJSON {
 public:
  explicit CParseJSON(QString text) : m_text(std::move(text)) {}

  /// After a syntax error there are no results. An object that merely lacks its closing brace keeps them.
  [[nodiscard]] bool Parse();

  [[nodiscard]] const QStringList& GetResults() const { return m_results; }
  /// For a log: what the syntax error was.
  [[nodiscard]] const QString& GetError() const { return m_error; }

 private:
  [[nodiscard]] bool ParseObject(const QString& path);
  void ParseMember(const QString& path);
  [[nodiscard]] bool ParseArray(const QString& path);
  /// The value's text, which is empty for an array or object.
  [[nodiscard]] std::optional<QString> ParseValue(const QString& path);
  [[nodiscard]] std::optional<QString> ParseString();
  [[nodiscard]] QString ParseEscape();
  [[nodiscard]] std::optional<QString> ParseNumber();

  [[nodiscard]] QChar Next();
  bool Accept(QStringView expected);
  bool AcceptPunctuation(QStringView expected);
  [[nodiscard]] bool AcceptDigits();
  void SkipWhiteSpace();

  QString m_text;
  qsizetype m_position = 0;
  int m_depth = 0;
  QStringList m_results;
  QString m_error;
};

}  // namespace framework
