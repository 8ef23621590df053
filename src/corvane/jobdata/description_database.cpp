#include "corvane/jobdata/description_database.h"

namespace corvane {

CDescriptionDatabase::Position CDescriptionDatabase::AddDescription(const QString& text) {
  if (text.isEmpty()) return {};
  const auto [position, inserted] = m_descriptions.insert(text);
  return inserted ? Position(m_descriptions, position) : Position();
}

void CDescriptionDatabase::Remove(const QString& text) {
  const Position position = Find(text);
  if (position && GetAt(position) == text) m_descriptions.erase(position.Get());
}

void CDescriptionDatabase::Clear() {
  RemoveAll();
  m_codedDescriptions.clear();
}

CDescriptionDatabase::Position CDescriptionDatabase::Find(const QString& text, bool exact) const {
  return {m_descriptions, exact ? m_descriptions.find(text) : m_descriptions.lower_bound(text)};
}

void CDescriptionDatabase::AddCodedDescription(const QString& code, const QString& description) {
  if (!m_codedDescriptions.contains(code)) m_codedDescriptions.insert(code, description);
}

QString CDescriptionDatabase::LookupCodedDescription(const QString& text, const QString& fallback) const {
  return m_codedDescriptions.value(text.trimmed(), fallback);
}

}  // namespace corvane
