/*
 * Keeps a chain of open scopes for each thread, of which the innermost takes in what is told and
 * answers look-ups. Entries lie in the order told, and a table indexed by metadata number, counted
 * from the first number told, leads to them. A look-up by point tries the entries around the last
 * one read, then the table. Scopes must close in reverse order on the thread that opened them,
 * since each puts its outer scope back.
 */
#include "corvane/core/known_point_positions.h"

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

thread_local KnownPointPositions* openScope = nullptr;

/// A job's metadata ids lie a few apart: its other records take the numbers between.
constexpr std::size_t kSlotsPerPoint = 8;
/// Memory kept beyond this many times what a drawing used goes back to the allocator.
constexpr std::size_t kMostKeptOverUse = 8;

template <typename T>
void ClearKeeping(std::vector<T>& values, std::size_t used) {
  // clear() keeps the capacity, so one huge drawing would hold its memory as long as the thread
  // lives; the swap frees it. With 100 used, a capacity of up to 800 stays.
  if (values.capacity() > kMostKeptOverUse * std::max<std::size_t>(used, 1)) {
    std::vector<T>().swap(values);
  } else {
    values.clear();
  }
}

}  // namespace

// The members' order of declaration matters: Enter gives the outer scope, which decides between
// own and kept storage. A nested scope needs its own, or its destructor would clear the outer
// one's entries.
KnownPointPositions::KnownPointPositions()
    : m_outer(Enter(this)),
      m_own(m_outer ? std::make_unique<Storage>() : nullptr),
      m_storage(m_own ? *m_own : Kept()) {}

KnownPointPositions::~KnownPointPositions() {
  openScope = m_outer;
  scopesOpen.fetch_sub(1, std::memory_order_relaxed);
  const std::size_t used = m_storage.entries.size();
  ClearKeeping(m_storage.places, used * kSlotsPerPoint);
  ClearKeeping(m_storage.entries, used);
}

KnownPointPositions* KnownPointPositions::Enter(KnownPointPositions* scope) {
  scopesOpen.fetch_add(1, std::memory_order_relaxed);
  return std::exchange(openScope, scope);
}

KnownPointPositions::Storage& KnownPointPositions::Kept() {
  thread_local Storage kept;
  return kept;
}

void KnownPointPositions::Reserve(std::size_t points) {
  if (!openScope) return;
  openScope->m_storage.entries.reserve(points);
  openScope->m_storage.places.reserve(points * kSlotsPerPoint);
}

void KnownPointPositions::TellMissing(jobfile::CDbId metaDataId) {
  if (openScope && metaDataId) openScope->Add(metaDataId, {nullptr, false, CLocation::InitNull()});
}

void KnownPointPositions::Tell(jobfile::CDbId metaDataId, CPointRecord& point, bool deleted,
                               const CLocation& location) {
  if (openScope && metaDataId) openScope->Add(metaDataId, {&point, deleted, location});
}

const KnownPointPositions::Entry* KnownPointPositions::Find(jobfile::CDbId metaDataId) {
  // Relaxed order is enough: a thread sees its own increments, and looks only at its own scope.
  if (scopesOpen.load(std::memory_order_relaxed) == 0) return nullptr;
  return openScope ? openScope->Get(metaDataId) : nullptr;
}

const KnownPointPositions::Entry* KnownPointPositions::ToldNearLastRead(const CPointRecord& point) {
  return openScope ? openScope->NearLastRead(point) : nullptr;
}

const KnownPointPositions::Entry* KnownPointPositions::ToldOf(const CPointRecord& point, jobfile::CDbId metaDataId) {
  KnownPointPositions* scope = openScope;
  if (!scope) return nullptr;
  // A tangent point or arc centre made during the drawing may take the memory of one that went, never an entry.
  const Entry* entry = scope->Get(metaDataId);
  if (!entry || entry->point != &point) return nullptr;
  scope->m_lastRead = static_cast<std::size_t>(entry - scope->m_storage.entries.data());
  return entry;
}

const KnownPointPositions::Entry* KnownPointPositions::NearLastRead(const CPointRecord& point) const {
  const std::vector<Entry>& entries = m_storage.entries;
  // With m_lastRead at 5 this looks at indices 4 to 7, cut off at the end of the entries.
  const std::size_t from = m_lastRead > 0 ? m_lastRead - 1 : 0;
  const std::size_t to = std::min(entries.size(), m_lastRead + kEntriesNearLastRead);
  for (std::size_t index = from; index < to; ++index) {
    if (entries[index].point != &point) continue;
    m_lastRead = index;
    return &entries[index];
  }
  return nullptr;
}

void KnownPointPositions::Add(jobfile::CDbId metaDataId, const Entry& entry) {
  Storage& storage = m_storage;
  const std::uint32_t number = metaDataId.GetNumber();
  if (storage.entries.empty()) {
    storage.first = number;
    storage.places.clear();
  }
  // The first number told stays the base, so a point with a lower one gets no entry. Testing for
  // that first keeps the unsigned subtraction from wrapping.
  if (number < storage.first || number - storage.first >= kWidestSpan) return;
  const std::uint32_t place = number - storage.first;
  if (place >= storage.places.size())
    storage.places.resize(std::max<std::size_t>(place + 1, storage.places.size() * 2), 0);
  // The first entry told for an id stays; later ones are ignored.
  if (storage.places[place] != 0) return;
  storage.entries.push_back(entry);
  // Taken after the push, the size is the index + 1: the first entry stores 1, leaving 0 to mean
  // none.
  storage.places[place] = static_cast<std::uint32_t>(storage.entries.size());
}

const KnownPointPositions::Entry* KnownPointPositions::Get(jobfile::CDbId metaDataId) const {
  const Storage& storage = m_storage;
  const std::uint32_t number = metaDataId.GetNumber();
  if (storage.entries.empty() || number < storage.first || number - storage.first >= storage.places.size())
    return nullptr;
  const std::uint32_t index = storage.places[number - storage.first];
  return index == 0 ? nullptr : &storage.entries[index - 1];
}

}  // namespace corvane
