/*
 * Reads JSON by recursive descent in one pass, with one method for each kind of value and a shared
 * position that moves forward through the text. Each member hands its path down to its value, and
 * texts join the results as they are met. A reader that finds no value of its kind returns
 * nullopt, which its callers turn into a SyntaxError; Parse catches that and clears the results.
 */
#include "framework/web/json_reader.h"

#include <QScopedValueRollback>

#include "platform/text/format.h"

namespace framework {
namespace {

/// Each level of nesting takes stack, and the text comes from outside.
constexpr int kMaxDepth = 200;

// Thrown from whatever depth the fault is found at and caught in Parse, so it does not leave the
// class.
struct SyntaxError {
  QString text;
};

}  // namespace

bool CParseJSON::Parse() {
  m_position = 0;
  m_results.clear();
  m_error.clear();
  try {
    // The outer object is entered directly and does not count towards the depth. A missing last
    // brace gives false without an exception, so the results stay and the error is empty.
    return AcceptPunctuation(u"{") && ParseObject({});
  } catch (const SyntaxError& error) {
    m_results.clear();
    m_error = error.text;
    return false;
  }
}

bool CParseJSON::ParseObject(const QString& path) {
  if (AcceptPunctuation(u"}")) return true;
  do {
    ParseMember(path);
  } while (AcceptPunctuation(u","));
  return AcceptPunctuation(u"}");
}

void CParseJSON::ParseMember(const QString& path) {
  const auto key = ParseString();
  if (!key) throw SyntaxError{"CParseJSON: Failed to parse object (String failed to parse)\n"};
  if (!AcceptPunctuation(u":")) throw SyntaxError{"CParseJSON: Failed to parse object (missing : character)\n"};

  const QString memberPath = path + *key + u'\\';
  const auto value = ParseValue(memberPath);
  if (!value) throw SyntaxError{"CParseJSON: Failed to parse object (Value failed to parse)\n"};
  // An array or object returns an empty text, because its members have already added their own
  // results. For {"a": {"b": "x"}} the inner call adds a\b\x and the outer one adds nothing.
  if (!value->isEmpty()) m_results += memberPath + *value;
}

bool CParseJSON::ParseArray(const QString& path) {
  if (AcceptPunctuation(u"]")) return true;
  int index = 0;
  do {
    // The value's text is dropped; only members of objects inside the array reach the results. The
    // index counts every element, plain ones too.
    if (!ParseValue(path + QString::number(index++) + u'\\')) throw SyntaxError{"CParseJSON: Failed to parse array\n"};
  } while (AcceptPunctuation(u","));
  return AcceptPunctuation(u"]");
}

std::optional<QString> CParseJSON::ParseValue(const QString& path) {
  // The rollback restores the depth on every way out, exceptions included, so Parse can be run
  // again.
  const QScopedValueRollback nesting(m_depth, m_depth + 1);
  if (m_depth > kMaxDepth) return std::nullopt;

  // ParseString comes first because it skips the white space; the Accept calls and ParseNumber
  // below do not.
  if (auto text = ParseString()) return text;
  if (Accept(u"[")) return ParseArray(path) ? std::optional(QString()) : std::nullopt;
  if (Accept(u"{")) return ParseObject(path) ? std::optional(QString()) : std::nullopt;
  for (const QStringView literal : {u"false", u"true", u"null"}) {
    if (Accept(literal)) return literal.toString();
  }
  return ParseNumber();
}

std::optional<QString> CParseJSON::ParseString() {
  if (!AcceptPunctuation(u"\"")) return std::nullopt;
  QString text;
  for (QChar character = Next(); character != u'"'; character = Next()) {
    text += character == u'\\' ? ParseEscape() : QString(character);
  }
  return text;
}

QString CParseJSON::ParseEscape() {
  constexpr QStringView kLetters = u"\"\\/bfnrt";
  constexpr QStringView kMeanings = u"\"\\/\b\f\n\r\t";
  const QChar letter = Next();
  if (letter == u'u') return "\\u";
  const qsizetype index = kLetters.indexOf(letter);
  if (index < 0) throw SyntaxError{"CParseJSON: Invalid character code"};
  // The two tables match by position: `n` is at index 5, where the meanings hold a line feed.
  return kMeanings[index];
}

std::optional<QString> CParseJSON::ParseNumber() {
  const qsizetype start = m_position;
  Accept(u"-");
  if (!AcceptDigits()) return std::nullopt;
  if (Accept(u".") && !AcceptDigits()) throw SyntaxError{"CParseJSON: Bad number (invalid decimal digits)\n"};
  if (Accept(u"e") || Accept(u"E")) {
    if (!Accept(u"+")) Accept(u"-");
    if (!AcceptDigits()) throw SyntaxError{"CParseJSON: Bad number (invalid exponent)\n"};
  }
  // The text is copied as written, so "-1.50e+3" keeps its sign, its zero and its exponent.
  return m_text.sliced(start, m_position - start);
}

QChar CParseJSON::Next() {
  // An unclosed string runs to the end of the text and fails here.
  if (m_position < m_text.size()) return m_text.at(m_position++);
  throw SyntaxError{Format("CParseJSON: Accessing index %i in array length of %i\n", m_position, m_text.size())};
}

bool CParseJSON::Accept(QStringView expected) {
  // The position never passes the end, so the slice is valid and merely empty there.
  if (!QStringView(m_text).sliced(m_position).startsWith(expected)) return false;
  m_position += expected.size();
  return true;
}

bool CParseJSON::AcceptPunctuation(QStringView expected) {
  SkipWhiteSpace();
  return Accept(expected);
}

bool CParseJSON::AcceptDigits() {
  const qsizetype start = m_position;
  while (m_position < m_text.size() && m_text.at(m_position) >= u'0' && m_text.at(m_position) <= u'9') ++m_position;
  return m_position > start;
}

void CParseJSON::SkipWhiteSpace() {
  while (m_position < m_text.size() && m_text.at(m_position).isSpace()) ++m_position;
}

}  // namespace framework
