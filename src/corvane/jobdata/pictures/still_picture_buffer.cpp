/*
 * Holds a set of pictures with the state of each, and answers what is new, stored or due for
 * removal. A removal is only marked in the state: the entry stays in the list until Remove takes
 * it out. Adding matches entries by picture name alone, while the lookups, setters and Remove need
 * the point name as well. Texts compare ignoring case throughout.
 */
#include "corvane/jobdata/pictures/still_picture_buffer.h"

#include <algorithm>

namespace corvane {
namespace {

bool SameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasState(const CPicturePropertyList& entries, PictureState state) {
  return std::ranges::find(entries, state, &CPicture_Property::state) != entries.end();
}

}  // namespace

bool CPicture_Property::IsToBeRemoved() const {
  return state == PictureState::RemoveKeepFile || state == PictureState::RemoveDeleteFile;
}

// Because case is ignored even in the description, a change of capitals alone leaves two entries
// equal.
bool CPicture_Property::operator==(const CPicture_Property& other) const {
  return namingKind == other.namingKind && state == other.state && SameText(pointName, other.pointName) &&
         SameText(pictureName, other.pictureName) && SameText(description, other.description);
}

bool CPicturePropertyList::AddOrUpdate(CPicture_Property entry) {
  // The point name plays no part here: an entry for "a" of point "P2" replaces "A" of point "P1".
  // The replacement keeps the old position in the list, and false tells the caller that nothing
  // was appended.
  const auto namesake = std::ranges::find_if(
      m_entries, [&entry](const CPicture_Property& held) { return SameText(held.pictureName, entry.pictureName); });
  if (namesake != m_entries.end()) {
    *namesake = std::move(entry);
    return false;
  }
  m_entries.push_back(std::move(entry));
  return true;
}

// Erases whatever matches both names and does nothing when there is no match. Indexes obtained
// earlier may then refer to other entries.
void CPicturePropertyList::Remove(const QString& picture, const QString& point) {
  std::erase_if(m_entries, [&](const CPicture_Property& held) {
    return SameText(held.pictureName, picture) && SameText(held.pointName, point);
  });
}

// The getters and setters below all rest on this search. An empty picture name is never found,
// even if an entry has one, and the first match wins.
std::optional<std::size_t> CPicturePropertyList::IndexOf(const QString& picture, const QString& point) const {
  if (picture.isEmpty()) return std::nullopt;
  for (std::size_t index = 0; index < m_entries.size(); ++index) {
    if (SameText(m_entries[index].pictureName, picture) && SameText(m_entries[index].pointName, point)) return index;
  }
  return std::nullopt;
}

std::optional<PictureNamingKind> CPicturePropertyList::GetNamingKind(const QString& picture,
                                                                     const QString& point) const {
  const auto index = IndexOf(picture, point);
  return index ? std::optional(m_entries[*index].namingKind) : std::nullopt;
}

std::optional<PictureState> CPicturePropertyList::GetState(const QString& picture, const QString& point) const {
  const auto index = IndexOf(picture, point);
  return index ? std::optional(m_entries[*index].state) : std::nullopt;
}

// An entry with an empty description gives an empty string, while a missing entry gives nothing,
// so callers can tell the two apart.
std::optional<QString> CPicturePropertyList::GetDescription(const QString& picture, const QString& point) const {
  const auto index = IndexOf(picture, point);
  return index ? std::optional(m_entries[*index].description) : std::nullopt;
}

// Sets the state whatever it was before; false means that there is no such entry and nothing has
// changed.
bool CPicturePropertyList::SetState(const QString& picture, const QString& point, PictureState state) {
  const auto index = IndexOf(picture, point);
  if (index) m_entries[*index].state = state;
  return index.has_value();
}

bool CPicturePropertyList::SetDescription(const QString& picture, const QString& point, const QString& description) {
  const auto index = IndexOf(picture, point);
  if (index) m_entries[*index].description = description;
  return index.has_value();
}

// Compares the point name, codes and description of the buffer as well as its entries, so a
// changed state alone makes two buffers differ.
bool CStillPictureBuffer::IsSameAs(const CStillPictureBuffer& other) const {
  return m_entries == other.m_entries && SameText(m_pointName, other.m_pointName) &&
         SameText(m_codesText, other.m_codesText) && SameText(m_description, other.m_description);
}

bool CStillPictureBuffer::HasNewPictures() const {
  return HasState(m_entries, PictureState::New);
}

bool CStillPictureBuffer::HasStoredPictures() const {
  return HasState(m_entries, PictureState::Stored);
}

// Either removal state counts, whether the file is to stay or go.
bool CStillPictureBuffer::HasPicturesToRemove() const {
  return std::ranges::any_of(m_entries, &CPicture_Property::IsToBeRemoved);
}

// Names come in list order. Pictures marked for removal are left out although they are still in
// the list, so the result can be empty while the buffer is not.
QStringList CStillPictureBuffer::GetPictureNames() const {
  QStringList names;
  for (const CPicture_Property& entry : m_entries) {
    if (!entry.IsToBeRemoved()) names.append(entry.pictureName);
  }
  return names;
}

}  // namespace corvane
