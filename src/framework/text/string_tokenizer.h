#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include <QString>

#include "framework/namespace.h"

namespace framework {

/// What a tokenizer with throw-on-error raises in place of giving nothing.
class TokenError : public std::runtime_error {
 public:
  TokenError() : std::runtime_error("a field is missing or is not a number") {}
};

/// Takes a line apart into fields, front to back. There is no quoting, and two delimiters in a row give an empty field.
class CStringTokenizer {
 public:
  explicit CStringTokenizer(QString text = {}, QString delimiters = ",", bool throwOnError = false)
      : m_text(std::move(text)), m_delimiters(std::move(delimiters)), m_throwOnError(throwOnError) {}

  void SetText(QString text);
  /// Each character is a delimiter of its own.
  void SetDelimiters(QString delimiters) { m_delimiters = std::move(delimiters); }
  void SetThrowOnError(bool on) { m_throwOnError = on; }
  void SetTrimLeft(bool on) { m_trimLeft = on; }
  void SetTrimRight(bool on) { m_trimRight = on; }
  void SetTrim(bool on) { m_trimLeft = m_trimRight = on; }
  /// White space around a delimiter then belongs to it: "a , b" and "a  b" are both two fields.
  void SetMergeSpaceDelimiters(bool on) { m_mergeSpace = on; }

  [[nodiscard]] QString GetRemainingText() const { return m_text.mid(m_position); }
  [[nodiscard]] bool AtEnd() const { return m_position >= m_text.size(); }

  std::optional<QString> GetNextToken() { return TakeToken(false); }
  std::optional<QString> GetNextTokenWithDelimiter() { return TakeToken(true); }

  /// The number that the next field starts with. An integer beyond the type's range gives the nearest limit, or with
  /// `checkRange` is an error, as the limit itself then is. A decimal too small for a double gives 0; one too large
  /// for it is an error.
  [[nodiscard]] std::optional<double> GetNextTokenDouble();
  [[nodiscard]] std::optional<int> GetNextTokenInt(int base = 10, bool checkRange = false);
  [[nodiscard]] std::optional<unsigned> GetNextTokenUInt(int base = 10, bool checkRange = false);
  [[nodiscard]] std::optional<std::uint16_t> GetNextTokenUShort(int base = 10, bool checkRange = false);

 private:
  std::optional<QString> TakeToken(bool keepDelimiter);
  std::optional<std::int64_t> TakeInteger(int base);
  void SkipWhiteSpace();
  void SkipRestOfSeparator(QChar delimiter);
  [[nodiscard]] bool AtDelimiter() const { return !AtEnd() && m_delimiters.contains(m_text.at(m_position)); }
  [[nodiscard]] std::nullopt_t Error() const;

  QString m_text;
  qsizetype m_position = 0;
  QString m_delimiters;
  bool m_throwOnError;
  bool m_mergeSpace = false;
  bool m_trimLeft = false;
  bool m_trimRight = false;
};

}  // namespace framework
