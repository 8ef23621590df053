/*
 * Keeps a sorted set of descriptions that differ by more than their capitals, and a hash from
 * short codes to descriptions. Offered texts only collect in a vector; whatever next reads or adds
 * to the set goes through `Sorted`, which merges them in first, so no reader sees the set without
 * them. The order rests on `CompareIgnoringCase`, shortened by a packed key in each entry that
 * must agree with it.
 */
#include "corvane/jobdata/description_database.h"

#include <algorithm>

namespace corvane {
namespace {

constexpr char16_t kFirstNonAscii = 0x80;
constexpr qsizetype kPackedCharacters = sizeof(std::uint64_t);

constexpr char16_t AsciiLower(char16_t character) {
  return character >= u'A' && character <= u'Z' ? character - u'A' + u'a' : character;
}

}  // namespace

// Everything before `index` has already compared equal, so handing only the remainders to Qt gives
// the order of the whole texts.
int CompareIgnoringCase(QStringView a, QStringView b) {
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype index = 0; index < common; ++index) {
    const char16_t first = a[index].unicode();
    const char16_t second = b[index].unicode();
    if (first >= kFirstNonAscii || second >= kFirstNonAscii) {
      return a.sliced(index).compare(b.sliced(index), Qt::CaseInsensitive);
    }
    if (const int order = AsciiLower(first) - AsciiLower(second); order != 0) return order;
  }
  // With the common part equal, the shorter text sorts first: "Tree" before "tree 2".
  return (a.size() > b.size()) - (a.size() < b.size());
}

// "Ab" packs to 0x6162000000000000. The loop shifts eight times even for a short text, so that the
// first character stays in the highest byte and the integers compare as the texts do.
CDescriptionDatabase::Entry::Entry(QString text) : m_text(std::move(text)) {
  const QStringView packed = QStringView(m_text).first(std::min(m_text.size(), kPackedCharacters));
  m_isPacked = std::ranges::all_of(packed, [](QChar character) { return character.unicode() < kFirstNonAscii; });
  if (!m_isPacked) return;
  for (qsizetype index = 0; index < kPackedCharacters; ++index) {
    m_packed <<= 8U;
    if (index < packed.size()) m_packed |= AsciiLower(packed[index].unicode());
  }
}

CDescriptionDatabase::Position CDescriptionDatabase::AddDescription(const QString& text) {
  if (text.isEmpty()) return {};
  // Pending offers go in first, so that an earlier offer of the same text keeps its form.
  Sorted();
  const auto [position, inserted] = m_descriptions.insert(Entry(text));
  return inserted ? Position(m_descriptions, position) : Position();
}

void CDescriptionDatabase::Offer(const QString& text) {
  if (!text.isEmpty()) m_offered.emplace_back(text);
}

const CDescriptionDatabase::Set& CDescriptionDatabase::Sorted() const {
  if (m_offered.empty()) return m_descriptions;
  // Of texts alike but for their capitals, the one offered first stays, as it does when each is added.
  std::stable_sort(m_offered.begin(), m_offered.end());
  auto next = m_descriptions.end();
  // The batch is ascending, so the place after the last insertion is a good hint for the next one.
  // A wrong hint costs only a search.
  for (Entry& entry : m_offered) next = std::next(m_descriptions.insert(next, std::move(entry)));
  m_offered.clear();
  m_offered.shrink_to_fit();
  return m_descriptions;
}

void CDescriptionDatabase::RemoveAll() {
  m_descriptions.clear();
  m_offered.clear();
}

void CDescriptionDatabase::Remove(const QString& text) {
  const Position position = Find(text);
  // `Find` ignores case, so the exact spelling is checked here.
  if (position && GetAt(position) == text) m_descriptions.erase(position.Get());
}

void CDescriptionDatabase::Clear() {
  RemoveAll();
  m_codedDescriptions.clear();
}

CDescriptionDatabase::Position CDescriptionDatabase::Find(const QString& text, bool exact) const {
  const Entry sought(text);
  const Set& descriptions = Sorted();
  return {descriptions, exact ? descriptions.find(sought) : descriptions.lower_bound(sought)};
}

void CDescriptionDatabase::AddCodedDescription(const QString& code, const QString& description) {
  // `insert` would overwrite an earlier description of the code.
  if (!m_codedDescriptions.contains(code)) m_codedDescriptions.insert(code, description);
}

QString CDescriptionDatabase::LookupCodedDescription(const QString& text, const QString& fallback) const {
  return m_codedDescriptions.value(text.trimmed(), fallback);
}

}  // namespace corvane
