#include "corvane/jobdata/polylines/poly_record_data.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvane/core/known_point_positions.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "platform/system/prefetch.h"

namespace corvane {
namespace {

constexpr double kSameStartStation = 1e-12;
constexpr int kRecentlyNotedPoints = 2;
constexpr std::size_t kFetchedAhead = 4;

std::int32_t lastSerial = 1;

template <typename Straight>
std::unique_ptr<CSegment> StraightBetweenEndsOf(const CSegment& segment) {
  auto straight = segment.IsLinkedToPoints()
                      ? std::make_unique<Straight>(*segment.GetStartPoint(), *segment.GetEndPoint())
                      : std::make_unique<Straight>(segment.GetStartLocation(), segment.GetEndLocation());
  straight->SetStations(segment.GetStations());
  return straight;
}

}  // namespace

/// The polylines that may use each point. It lives as long as any polyline does, even one in a static object.
///
/// A point's entry stays when its last polyline goes, so that drawing the same points again, as a rebuild of the
/// linework does, finds their entries and allocates nothing; the unused entries are swept away once they outnumber the
/// used ones. A polyline holds its entries by address, which the map keeps while they exist, so that it leaves them
/// without a search. The entries that polylines leave unused are listed in the order they were left, and a polyline
/// drawn again through the same points in the same order takes them from that list, without a search of the map, whose
/// buckets and links lie scattered over memory.
class CPolyRecordData::Registry : public std::enable_shared_from_this<Registry> {
 public:
  static inline Registry* instance = nullptr;

  static std::shared_ptr<Registry> Share() {
    return instance ? instance->shared_from_this() : std::make_shared<Registry>();
  }
  Registry() { instance = this; }
  ~Registry() { instance = nullptr; }

  [[nodiscard]] const UserList* Find(const CPointRecord& point) const {
    const auto entry = m_users.find(&point);
    return entry == m_users.end() ? nullptr : &entry->second;
  }

  /// The point's entry, with the polyline among its users; null when it was already.
  PointUsers* Add(const CPointRecord* point, CPolyRecordData* user) {
    m_taking = true;
    if (PointUsers* left = TakeLeft(point)) {
      --m_unused;
      left->second.Add(user);
      return left;
    }
    auto entry = m_users.find(point);
    if (entry == m_users.end()) {
      SweepUnused();
      entry = m_users.try_emplace(point).first;
    } else if (entry->second.Contains(user)) {
      return nullptr;
    } else if (entry->second.IsEmpty()) {
      --m_unused;
    }
    entry->second.Add(user);
    return &*entry;
  }

  void Remove(PointUsers& entry, const CPolyRecordData* user) {
    entry.second.Remove(user);
    if (!entry.second.IsEmpty()) return;
    ++m_unused;
    // Polylines that go after others were drawn start the list again: what they leave is what may be drawn next.
    if (std::exchange(m_taking, false)) ForgetLeft();
    if (m_left.size() < kMostListedEntries) m_left.push_back(&entry);
  }

 private:
  /// The next entry of the list of those left unused, or the one after it, when it is the point's and still unused;
  /// one that is skipped is a point that the polyline no longer runs through.
  PointUsers* TakeLeft(const CPointRecord* point) {
    for (std::size_t next = m_nextLeft; next < m_left.size() && next < m_nextLeft + kLeftEntriesLookedAt; ++next) {
      PointUsers* entry = m_left[next];
      if (entry->first != point) continue;
      m_nextLeft = next + 1;
      if (m_nextLeft == m_left.size()) ForgetLeft();
      return entry->second.IsEmpty() ? entry : nullptr;
    }
    return nullptr;
  }

  void ForgetLeft() {
    m_left.clear();
    m_nextLeft = 0;
  }

  // No polyline holds an entry without users, so none holds one that this takes away.
  void SweepUnused() {
    if (m_unused < kFewestSweptEntries || m_unused * 2 < m_users.size()) return;
    ForgetLeft();
    std::erase_if(m_users, [](const PointUsers& entry) { return entry.second.IsEmpty(); });
    m_unused = 0;
  }

  static constexpr std::size_t kFewestSweptEntries = 4096;
  static constexpr std::size_t kLeftEntriesLookedAt = 2;
  /// As many as the largest job's points, about.
  static constexpr std::size_t kMostListedEntries = std::size_t{1} << 20;
  std::unordered_map<const CPointRecord*, UserList> m_users;
  std::size_t m_unused = 0;  ///< entries without a user
  /// Entries in the order they were left unused, from the `m_nextLeft`th on not yet taken again. Some may have found a
  /// user since; none is swept away while listed.
  std::vector<PointUsers*> m_left;
  std::size_t m_nextLeft = 0;
  bool m_taking = false;  ///< entries were added since the last was left
};

CPolyRecordData::CPolyRecordData()
    : m_recordKey(++lastSerial), m_identityKey(m_recordKey), m_registry(Registry::Share()) {}

CPolyRecordData::~CPolyRecordData() {
  // The registry's entries and the segments each lie apart, and in a long polyline of a large job mostly beyond the
  // processor's caches: they are asked for a few ahead, so that their reads overlap.
  for (std::size_t index = 0; index < m_notedPoints.size(); ++index) {
    if (index + kFetchedAhead < m_notedPoints.size()) platform::Prefetch(m_notedPoints[index + kFetchedAhead]);
    m_registry->Remove(*m_notedPoints[index], this);
  }
  DestroySegments(m_horizontal);
  DestroySegments(m_vertical);
}

void CPolyRecordData::DestroySegments(SegmentList& segments) {
  for (std::size_t index = 0; index < segments.size(); ++index) {
    if (index + kFetchedAhead < segments.size()) platform::Prefetch(segments[index + kFetchedAhead].get());
    segments[index].reset();
  }
  segments.clear();
}

void CPolyRecordData::AskForVertexRelease(std::size_t index) const {
  // A segment is freed through its first line, which holds what its destructor and its block's reuse read.
  if (index < m_horizontal.size()) platform::PrefetchForLater(m_horizontal[index].get(), 1);
  if (index < m_vertical.size()) platform::PrefetchForLater(m_vertical[index].get(), 1);
  if (index < m_notedPoints.size()) platform::PrefetchForLater(m_notedPoints[index], sizeof(PointUsers));
}

void CPolyRecordData::NotePointUse(const CPointRecord* point) {
  if (!point) return;
  // Each vertex is noted by the segments on either side of it, in both chains, as they are drawn one after another.
  const auto lastNoted = m_notedPoints | std::views::reverse | std::views::take(kRecentlyNotedPoints);
  if (std::ranges::any_of(lastNoted, [point](const PointUsers* entry) { return entry->first == point; })) return;
  if (PointUsers* entry = m_registry->Add(point, this)) m_notedPoints.push_back(entry);
}

std::vector<std::shared_ptr<CPolyRecordData>> CPolyRecordData::UsersOf(const CPointRecord& point) {
  const UserList* found = Registry::instance ? Registry::instance->Find(point) : nullptr;
  if (!found) return {};
  std::vector<std::shared_ptr<CPolyRecordData>> users;
  found->ForEach([&users](CPolyRecordData* user) { users.push_back(user->shared_from_this()); });
  return users;
}

bool CPolyRecordData::UserList::Contains(const CPolyRecordData* user) const {
  return m_first == user || std::ranges::find(m_others, user) != m_others.end();
}

void CPolyRecordData::UserList::Add(CPolyRecordData* user) {
  if (m_first) {
    m_others.push_back(user);
  } else {
    m_first = user;
  }
}

void CPolyRecordData::UserList::Remove(const CPolyRecordData* user) {
  if (m_first != user) {
    if (const auto found = std::ranges::find(m_others, user); found != m_others.end()) m_others.erase(found);
    return;
  }
  if (m_others.empty()) {
    m_first = nullptr;
    return;
  }
  m_first = m_others.front();
  m_others.erase(m_others.begin());
}

void CPolyRecordData::SetSerial(std::int32_t serial) {
  m_recordKey = serial;
  m_identityKey = serial;
  lastSerial = std::max(lastSerial, serial);
}

void CPolyRecordData::NotifyChanged() const {
  if (!m_owners.empty()) m_owners.front()->MarkChanged();
}

CSegment* CPolyRecordData::At(Chain chain, int index) {
  return index >= 0 && index < Size(chain) ? List(chain)[index].get() : nullptr;
}

bool CPolyRecordData::IsSinglePoint(Chain chain) {
  return Size(chain) == 1 && List(chain).front()->GetKind() == SegmentKind::Point;
}

void CPolyRecordData::Insert(Chain chain, int index, std::unique_ptr<CSegment> segment) {
  const int place = std::clamp(index, 0, Size(chain));
  List(chain).insert(List(chain).begin() + place, nullptr);
  Replace(chain, place, std::move(segment));
}

void CPolyRecordData::Replace(Chain chain, int index, std::unique_ptr<CSegment> segment) {
  segment->m_polyline = this;
  NotePointUse(segment->GetStartPoint());
  NotePointUse(segment->GetEndPoint());
  List(chain).at(index) = std::move(segment);
}

void CPolyRecordData::Remove(Chain chain, int index) {
  if (At(chain, index)) List(chain).erase(List(chain).begin() + index);
}

void CPolyRecordData::InsertStraight(int index, CPointRecord& start, CPointRecord& end) {
  Insert(Chain::Horizontal, index, std::make_unique<CLineSegment>(start, end));
  Insert(Chain::Vertical, index, std::make_unique<CVerticalLineSegment>(start, end));
}

void CPolyRecordData::Straighten(Chain chain, int index) {
  const CSegment& segment = *At(chain, index);
  Replace(chain, index,
          chain == Chain::Horizontal ? StraightBetweenEndsOf<CLineSegment>(segment)
                                     : StraightBetweenEndsOf<CVerticalLineSegment>(segment));
}

void CPolyRecordData::SetSinglePoint(CPointRecord& point) {
  DeleteAllSegments();
  Append(Chain::Horizontal, std::make_unique<CPointSegment>(point));
  Append(Chain::Vertical, std::make_unique<CPointSegment>(point));
}

void CPolyRecordData::RemoveVertex(int index) {
  const auto removeSegment = [this](int segment) {
    Remove(Chain::Horizontal, segment);
    Remove(Chain::Vertical, segment);
  };
  const CSegment* before = At(Chain::Horizontal, index - 1);
  const CSegment* after = At(Chain::Horizontal, index);
  CPointRecord* from = before ? before->GetStartPoint() : nullptr;
  CPointRecord* to = after ? after->GetEndPoint() : nullptr;
  removeSegment(index);
  removeSegment(index - 1);
  if (from && to) InsertStraight(index - 1, *from, *to);
}

void CPolyRecordData::DeleteAllSegments() {
  m_horizontal.clear();
  m_vertical.clear();
}

void CPolyRecordData::Clear() {
  DeleteAllSegments();
  ForgetKindWhenEmpty();
  m_startStation = 0.0;
  m_startPoint = nullptr;
  m_startLocation = {0.0, 0.0, 0.0};
  m_deferRecompute = false;
  m_highlightedSegment = -1;
}

void CPolyRecordData::ForgetKindWhenEmpty() {
  if (!m_horizontal.empty() || !m_vertical.empty()) return;
  m_kind = PolyKind::Empty;
  m_hasProfile = false;
}

CLocation CPolyRecordData::GetStartPointLocation() const {
  return m_startPoint ? KnownPointPositions::LocationOf(*m_startPoint) : m_startLocation;
}

void CPolyRecordData::SetHorizontalStart(CPointRecord* point, const CLocation& location) {
  const CLocation start = point ? KnownPointPositions::LocationOf(*point) : location;
  m_startPoint = start.HasPosition() ? point : nullptr;
  NotePointUse(m_startPoint);
  if (start.HasPosition()) m_startLocation = start;
  if (!m_startLocation.HasPosition()) m_startLocation = {0.0, 0.0, 0.0};

  if (m_horizontal.empty()) return;
  const auto [distance, direction] = m_horizontal.front()->GetStartLocation().InverseTo(m_startLocation);
  for (const auto& segment : m_horizontal) segment->Translate(direction, distance);
}

void CPolyRecordData::SetStartPointOrLocation(CPointRecord* point, const CLocation& location) {
  SetHorizontalStart(point, location);
  if (m_vertical.empty()) return;
  const Inverse3D move = m_vertical.front()->GetStartLocation().InverseTo3D(m_startLocation);
  for (const auto& segment : m_vertical) {
    segment->Translate(move.direction, move.distance);
    segment->RaiseBy(move.dElevation);
  }
}

void CPolyRecordData::RecomputeStations(int fromHorizontal, int fromVertical) {
  if (m_deferRecompute || m_kind == PolyKind::Empty) return;
  StationChain(Chain::Horizontal, fromHorizontal);
  if (m_kind == PolyKind::Polyline) {
    StationLinkedProfile(fromHorizontal);
  } else {
    StationChain(Chain::Vertical, fromVertical);
    m_isGeometryValid = GetStartPointLocation().HasPosition();
  }
}

void CPolyRecordData::StationChain(Chain chain, int from) {
  const CSegment* previous = At(chain, from - 1);
  double station = previous ? previous->GetEndStation() : m_startStation;
  for (int index = from; CSegment* segment = At(chain, index); ++index) {
    const double length = chain == Chain::Horizontal
                              ? segment->GetLength()
                              : segment->GetStartLocation().HorizontalDistanceTo(segment->GetEndLocation());
    segment->SetStations({station, IsSet(length) ? station + length : station});
    station = segment->GetEndStation();
  }
}

/// Each vertical segment takes the stations of its horizontal one. Also finds out whether all of them are valid.
void CPolyRecordData::StationLinkedProfile(int from) {
  if (from == 0) m_isGeometryValid = !m_horizontal.empty();
  if (IsSinglePoint(Chain::Horizontal)) return;
  for (int index = from; const CSegment* horizontal = At(Chain::Horizontal, index); ++index) {
    CSegment* vertical = At(Chain::Vertical, index);
    if (vertical) vertical->SetStations(horizontal->GetStations());
    if (!horizontal->IsValid() || (vertical && !vertical->IsValid())) m_isGeometryValid = false;
  }
}

bool CPolyRecordData::IsEqual(const CPolyRecordData& other) const {
  const auto sameSegment = [](const auto& mine, const auto& theirs) { return mine->IsEqualTo(*theirs); };
  return m_kind == other.m_kind && m_ownerKind == other.m_ownerKind && m_isTemporary == other.m_isTemporary &&
         m_hasProfile == other.m_hasProfile && m_deferRecompute == other.m_deferRecompute &&
         IsNear(m_startStation, other.m_startStation, kSameStartStation) &&
         (m_startPoint == nullptr) == (other.m_startPoint == nullptr) &&
         GetStartPointLocation().Equals(other.GetStartPointLocation()) &&
         std::ranges::equal(m_horizontal, other.m_horizontal, sameSegment) &&
         std::ranges::equal(m_vertical, other.m_vertical, sameSegment);
}

}  // namespace corvane
