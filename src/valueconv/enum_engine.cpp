/*
 * Looks up values and texts by linear search through one list of pairs. Add keeps each value
 * unique by erasing its old pair first, but two values may share a text. Reading then gives the
 * value that comes first in the list, so order matters.
 */
#include "valueconv/enum_engine.h"

#include <algorithm>

namespace valueconv {

Result CEnumEngine::Add(std::int32_t value, const QString& text) {
  if (text.isNull()) return Result::InvalidArgument;
  std::erase_if(m_entries, [value](const auto& entry) { return entry.first == value; });
  m_entries.emplace_back(value, text);
  return Result::Ok;
}

Result CEnumEngine::Remove(std::int32_t value) {
  return std::erase_if(m_entries, [value](const auto& entry) { return entry.first == value; }) > 0
             ? Result::Ok
             : Result::InvalidArgument;
}

QStringList CEnumEngine::EnumStrings() const {
  QStringList texts;
  for (const auto& [value, text] : m_entries) texts += text;
  return texts;
}

std::vector<std::int32_t> CEnumEngine::EnumValues() const {
  std::vector<std::int32_t> values;
  for (const auto& [value, text] : m_entries) values.push_back(value);
  return values;
}

Result CEnumEngine::FormatTo(std::int32_t value, CTextBuilder& builder) {
  const auto found = std::ranges::find(m_entries, value, &std::pair<std::int32_t, QString>::first);
  if (found == m_entries.end()) return Result::InvalidArgument;
  builder.Append(found->second);
  return Result::Ok;
}

Result CEnumEngine::ParseAt(CTextCursor& cursor, std::int32_t& value, bool& success) {
  success = false;
  for (const auto& [entryValue, text] : m_entries) {
    // Set before the match is known, so after a failed read this holds the last entry's value and
    // only success tells the outcome.
    value = entryValue;
    // Each entry is tried on a copy, so a failed match leaves the caller's cursor where it was.
    CTextCursor trial = cursor;
    if (!trial.MatchText(text)) continue;
    trial.SkipSpaces();
    if (!trial.AtEnd()) continue;  // an entry never matches a mere beginning of the text
    cursor = trial;
    success = true;
    return Result::Ok;
  }
  return Result::Ok;
}

}  // namespace valueconv
