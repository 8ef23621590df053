// Sharing, identity and access.

#include "corvane/jobdata/polylines/poly_record.h"

#include <algorithm>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/segments/arc_segment.h"

namespace corvane {
namespace {

// Negative, so that the walks' own range checks stop at it. A finished walk gives nothing more
// until the caller sets the position back to 0.
constexpr int kFinished = -1;

CPointRecord* StartPointOf(const CSegment* segment) {
  return segment ? segment->GetStartPoint() : nullptr;
}

CPointRecord* EndPointOf(const CSegment* segment) {
  return segment ? segment->GetEndPoint() : nullptr;
}

/// Takes the vertex index out of a walk's position, which is finished after the last vertex.
std::optional<int> NextVertex(int& position, int vertexCount) {
  if (position < 0 || position >= vertexCount) return std::nullopt;
  // With 3 vertices, successive calls return 0, 1 and 2 and leave the position at 1, 2 and -1. The
  // callers use that -1 to recognise the last vertex, where no segment starts.
  return std::exchange(position, position + 1 < vertexCount ? position + 1 : kFinished);
}

// The link test has to come first, because the end points are dereferenced. Segments with free
// ends are passed over.
bool AnyPointOf(const auto& segments, auto predicate) {
  return std::ranges::any_of(segments, [&](const auto& segment) {
    return segment->IsLinkedToPoints() && (predicate(*segment->GetStartPoint()) || predicate(*segment->GetEndPoint()));
  });
}

}  // namespace

CPolyRecord::CPolyRecord(PolyKind kind, PolyStorage storage) {
  // The data must exist before anything else, as the accessors dereference it without a test. The
  // fields are then set directly, so that construction reports no change.
  CreateNewData();
  m_data->m_kind = kind;
  m_data->m_isTemporary = storage == PolyStorage::Temporary;
}

// The owner document is kept in the header inside the shared data, so the delegated constructor
// has to create that data before the job can be set.
CPolyRecord::CPolyRecord(CJobFileDoc& job, PolyKind kind, PolyStorage storage) : CPolyRecord(kind, storage) {
  SetOwnerDocument(&job);
}

CPolyRecord::CPolyRecord(const CPolyRecord& source) : CRecord(source) {
  // Direction markers, the reversed mark, feature attributes and closed iteration are not taken
  // over; they start at their defaults.
  ShareData(source);
}

CPolyRecord::~CPolyRecord() {
  // The data lists its owners by plain pointer and can outlive this record, so the record must
  // take itself off that list.
  ReleaseData();
}

void CPolyRecord::Attach(std::shared_ptr<CPolyRecordData> data) {
  // The job has to be read before the release, since it is stored in the data being let go. A
  // record under construction has no data yet and so no job to pass on.
  CJobFileDoc* job = m_data ? GetOwnerDocument() : nullptr;
  ReleaseData();
  m_data = std::move(data);
  m_data->m_owners.push_back(this);
  // Data that has a job keeps it. A record of job A that shares a line of job B thus becomes one
  // of job B, while a line of no job now belongs to A for all records that share it.
  if (!GetOwnerDocument()) SetOwnerDocument(job);
}

// Leaves m_data null, so it must be followed by new data, as in Attach, or by the end of the
// record.
void CPolyRecord::ReleaseData() {
  if (m_data) std::erase(m_data->m_owners, this);
  m_data.reset();
}

void CPolyRecord::ShareData(const CPolyRecord& source) {
  if (&source == this) return;
  Attach(source.m_data);
  m_colour = source.m_colour;
  m_lineWeight = source.m_lineWeight;
}

// Other records that share the old data keep it unchanged; only this one parts from it. Colour,
// line weight and feature attributes stay as they are.
void CPolyRecord::CreateNewData() {
  Attach(std::make_shared<CPolyRecordData>());
  m_isIterationClosed = false;
}

void CPolyRecord::AskForVertexRelease(std::size_t index) const {
  m_data->AskForVertexRelease(index);
}

void CPolyRecord::MarkChanged() const {
  // The job is told of its lines' edits, filed or not: a line being drawn for it is reported too.
  CJobFileDoc* job = GetOwnerDocument();
  if (job && !m_data->m_isTemporary) job->OnPolylineChanged(*this);
}

// The job is told last, so that it meets the line with its kind settled and its stations
// recomputed.
void CPolyRecord::FinishEdit() {
  m_data->ForgetKindWhenEmpty();
  m_data->RecomputeStations();
  MarkChanged();
}

bool CPolyRecord::IsEqual(const CPolyRecord& other) const {
  return m_data->IsEqual(*other.m_data);
}

RecordHeader& CPolyRecord::GetRecordHeader() const {
  return m_data->m_header;
}

PolyKind CPolyRecord::GetKind() const {
  return m_data->m_kind;
}

bool CPolyRecord::IsTemporaryRecord() const {
  return m_data->m_isTemporary;
}

PolyOwnerKind CPolyRecord::GetOwnerKind() const {
  return m_data->m_ownerKind;
}

void CPolyRecord::SetOwnerKind(PolyOwnerKind ownerKind) {
  m_data->m_ownerKind = ownerKind;
}

QString CPolyRecord::GetName() const {
  return m_data->m_name;
}

void CPolyRecord::SetName(const QString& name) {
  // The exchange returns the old name, so setting the same name again is not reported to the job.
  // SetLayerId works in the same way.
  if (std::exchange(m_data->m_name, name) != name) MarkChanged();
}

CDbId CPolyRecord::GetLayerId() const {
  return m_data->m_layerId;
}

void CPolyRecord::SetLayerId(CDbId layerId) {
  if (std::exchange(m_data->m_layerId, layerId) != layerId) MarkChanged();
}

CDbId CPolyRecord::GetRecordDbId() const {
  return m_data->m_recordId;
}

// Does not call MarkChanged, and neither do the setters of the file position, the keys and the
// owner kind: they note how the line is filed, which is no edit of it.
void CPolyRecord::SetRecordDbId(CDbId recordId) {
  m_data->m_recordId = recordId;
}

std::int64_t CPolyRecord::GetFilePosition() const {
  return m_data->m_filePosition;
}

void CPolyRecord::SetFilePosition(std::int64_t position) {
  m_data->m_filePosition = position;
}

std::int32_t CPolyRecord::GetRecordKey() const {
  return m_data->m_recordKey;
}

std::int32_t CPolyRecord::GetIdentityKey() const {
  return m_data->m_identityKey;
}

void CPolyRecord::SetIdentityKey(std::int32_t key) {
  m_data->m_identityKey = key;
}

void CPolyRecord::SetSerial(std::int32_t serial) {
  m_data->SetSerial(serial);
}

int CPolyRecord::GetHighlightedSegment() const {
  return m_data->m_highlightedSegment;
}

// Kept in the shared data, so a highlight set through one record shows in all that share it,
// unlike the colour.
void CPolyRecord::SetHighlightedSegment(int index) {
  m_data->m_highlightedSegment = index;
}

bool CPolyRecord::HasElevations() const {
  return m_data->m_hasProfile;
}

bool CPolyRecord::IsGeometryValid() const {
  return m_data->m_isGeometryValid;
}

bool CPolyRecord::IsSinglePoint() const {
  return m_data->IsSinglePoint(Chain::Horizontal);
}

bool CPolyRecord::IsSingleVerticalPoint() const {
  return m_data->IsSinglePoint(Chain::Vertical);
}

std::span<const std::unique_ptr<CSegment>> CPolyRecord::HorizontalSegments() const {
  // A lone point is stored as one segment at the front of the list. Skipping it gives an empty
  // span, and so a segment count of 0, which is why code that must see that segment reads m_data
  // directly.
  return std::span(m_data->m_horizontal).subspan(IsSinglePoint() ? 1 : 0);
}

std::span<const std::unique_ptr<CSegment>> CPolyRecord::VerticalSegments() const {
  return std::span(m_data->m_vertical).subspan(IsSingleVerticalPoint() ? 1 : 0);
}

CSegment* CPolyRecord::GetHorizontalSegment(int index) const {
  return m_data->At(Chain::Horizontal, index);
}

CSegment* CPolyRecord::GetVerticalSegment(int index) const {
  return m_data->At(Chain::Vertical, index);
}

CSegment* CPolyRecord::GetLastSegment() const {
  return m_data->Last(Chain::Horizontal);
}

CSegment* CPolyRecord::GetLastVerticalSegment() const {
  return m_data->Last(Chain::Vertical);
}

CPointRecord* CPolyRecord::GetFirstPoint() const {
  return StartPointOf(GetFirstSegment());
}

CPointRecord* CPolyRecord::GetLastPoint() const {
  return EndPointOf(GetLastSegment());
}

CPointRecord* CPolyRecord::GetFirstVerticalPoint() const {
  return StartPointOf(GetFirstVerticalSegment());
}

CPointRecord* CPolyRecord::GetLastVerticalPoint() const {
  return EndPointOf(GetLastVerticalSegment());
}

CLocation CPolyRecord::GetVertexLocation(int index) const {
  if (!IsValidPointIndex(index)) return CLocation::InitNull();
  const CSegment* segment = GetHorizontalSegment(index);
  // A line of 3 segments has vertices 0 to 3. Vertices 0 to 2 are the starts of their segments,
  // and vertex 3 has none of its own, so it is the end of the last one. The index check above
  // ensures that there is a last segment to read.
  return segment ? segment->GetStartLocation() : GetLastSegment()->GetEndLocation();
}

CLocation CPolyRecord::GetProfileStartLocation() const {
  return HasNoVerticalSegments() ? CLocation::InitNull() : GetFirstVerticalSegment()->GetStartLocation();
}

CLocation CPolyRecord::GetProfileEndLocation() const {
  return HasNoVerticalSegments() ? CLocation::InitNull() : GetLastVerticalSegment()->GetEndLocation();
}

double CPolyRecord::GetEndDirection() const {
  // 0.0 for an empty line is also a real direction, so callers that must tell the two apart have
  // to test for emptiness themselves.
  return HasNoHorizontalSegments() ? 0.0 : GetLastSegment()->GetEndDirection();
}

CLineSegment CPolyRecord::MakeClosingLine() const {
  CLineSegment line(GetEndLocation(), GetStartLocation());
  // The stations carry on from the end of the line: with an end station of 120 and a gap of 30,
  // the closing line runs from 120 to 150.
  line.SetStations({GetEndStation(), GetEndStation() + line.GetLength()});
  return line;
}

CSegment* CPolyRecord::GetNextSegment(int& position) const {
  const int count = GetHorizontalSegmentCount();
  if (position < 0 || count == 0) return nullptr;
  if (position < count) return GetHorizontalSegment(position++);
  // Here the position equals the segment count. An open line leaves it there, so later calls keep
  // giving null; a closed one of 2 segments gives both, then the closing line, then null.
  if (!m_isIterationClosed) return nullptr;
  position = kFinished;
  // The closing line belongs to this record and is built again by each closed walk, which replaces
  // the one handed out before. It is a copy made for the walk, so changing it does not change the
  // polyline.
  return &m_closingSegment.emplace(MakeClosingLine());
}

CSegment* CPolyRecord::GetNextVerticalSegment(int& position) const {
  // The profile has no closing line, whatever SetClosedIteration says.
  return position >= 0 && position < GetVerticalSegmentCount() ? GetVerticalSegment(position++) : nullptr;
}

CPointRecord* CPolyRecord::GetNextPoint(int& position) const {
  const auto vertex = NextVertex(position, GetPointCount());
  if (!vertex) return nullptr;
  // The position has already moved on, so the finished mark means that the vertex just taken was
  // the last. It is read as the end of the last segment, since no segment starts there.
  return position == kFinished ? GetLastPoint() : StartPointOf(GetHorizontalSegment(*vertex));
}

CPointRecord* CPolyRecord::GetNextVerticalPoint(int& position) const {
  const auto vertex = NextVertex(position, GetVerticalPointCount());
  if (!vertex) return nullptr;
  return position == kFinished ? GetLastVerticalPoint() : StartPointOf(GetVerticalSegment(*vertex));
}

// The optional marks the end of the walk, which keeps it apart from a vertex whose location is
// unset.
std::optional<CLocation> CPolyRecord::GetNextVertexLocation(int& position) const {
  const auto vertex = NextVertex(position, GetPointCount());
  if (!vertex) return std::nullopt;
  return GetVertexLocation(*vertex);
}

bool CPolyRecord::HasPointNamed(const QString& name) const {
  const auto hasName = [&name](const CPointRecord& point) {
    return point.GetName().compare(name, Qt::CaseInsensitive) == 0;
  };
  // Alignments answer false at once. The stored lists are searched rather than HorizontalSegments
  // and VerticalSegments, so the segment of a lone point is looked at too.
  return IsPolylineRecord() && (AnyPointOf(m_data->m_horizontal, hasName) || AnyPointOf(m_data->m_vertical, hasName));
}

bool CPolyRecord::UsesExternalReferencePoint() const {
  const auto isExternal = [](const CPointRecord& point) { return point.IsExternalReference(); };
  // The point of beginning is tested separately, because an alignment of free segments can be tied
  // to a point through it alone. Points in the profile are not looked at.
  return (IsStartPointLinked() && isExternal(*GetStartPoint())) || AnyPointOf(m_data->m_horizontal, isExternal);
}

std::unique_ptr<CPolyRecord> MakeCirclePolyline(const CLocation& centre, double radius) {
  const CLocation start{centre.x + radius, centre.y, centre.z};
  // The end lies one length tolerance south of the start, which gives the arc two distinct ends.
  // For centre (100, 200) and radius 10 the start is (110, 200); turning left from there runs
  // north, west and south and covers nearly the whole circle, whereas a right turn would cover
  // only the tiny gap.
  const CLocation end{start.x, start.y - kLengthTolerance, start.z};
  // Built as a temporary, so that drawing a circle on the map does not make the job modified. An arc of free ends has
  // no temporary points to store as it stops being one.
  auto circle = std::make_unique<CPolyRecord>(PolyStorage::Temporary);
  circle->AppendSegment(std::make_unique<CArcSegment>(start, centre, end, Turn::Left));
  // Clears the flag directly, since MakePermanent needs a job to report to and this circle has
  // none yet.
  circle->SetTemporaryFlag(false);
  return circle;
}

}  // namespace corvane
