/*
 * Implements the picks of a plan map as pointers to the job's records, with an index where the
 * pick lies on a polyline. Titles, subtitles and extents read through those pointers, so a pick
 * that may have outlived its record must pass IsValid first. The list holds clones that point at
 * the same records, and it recognises a pick by IsSameAs rather than by address.
 */
#include "corvane/map/plan_selection.h"

#include <algorithm>

#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/segment_geometry.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kCornerTitle{6396};
constexpr TextId kSegmentTitle{6399};

QString Quoted(const QString& kind, const QString& title, const QString& subtitle) {
  return Format("%1(\"%2\", \"%3\")", kind, title, subtitle);
}

}  // namespace

bool CPlanSelection_Point::IsSameAs(const CPlanSelection& other) const {
  const auto* point = dynamic_cast<const CPlanSelection_Point*>(&other);
  return point && point->m_point == m_point;
}

void CPlanSelection_Point::AddToExtents(PlanExtents& extents) const {
  m_point->AddToExtents(extents);
}

QString CPlanSelection_Point::GetTitle() const {
  return m_point->GetName();
}

QString CPlanSelection_Point::GetSubtitle() const {
  return m_point->GetDescription();
}

QString CPlanSelection_Point::Describe() const {
  return Quoted("Point", GetTitle(), GetSubtitle());
}

bool CPlanSelection_Point::IsValid(const CJobFileDoc& job) const {
  return m_point && job.GetRecordDatabase().ContainsRecord(m_point);
}

CRecord* CPlanSelection_Point::GetRecord() const {
  return m_point;
}

std::unique_ptr<CPlanSelection> CPlanSelection_Point::Clone() const {
  return std::make_unique<CPlanSelection_Point>(*m_point);
}

bool CPlanSelectionOnLine::IsSameAs(const CPlanSelection& other) const {
  const auto* onLine = dynamic_cast<const CPlanSelectionOnLine*>(&other);
  // Corner 2 and segment 2 of one line have the same line and index, so the kinds must be compared
  // as well.
  return onLine && other.GetKind() == GetKind() && onLine->m_line == m_line && onLine->m_index == m_index;
}

QString CPlanSelectionOnLine::GetSubtitle() const {
  return m_line->GetName();
}

CRecord* CPlanSelectionOnLine::GetRecord() const {
  return m_line;
}

bool CPlanSelectionOnLine::IsLineHeld(const CJobFileDoc& job) const {
  return m_line && job.GetRecordDatabase().ContainsRecord(m_line);
}

int CPlanSelectionOnLine::SegmentCount() const {
  return m_line ? m_line->GetHorizontalSegmentCount() : 0;
}

CLocation CPlanSelection_Corner::GetLocation() const {
  const int count = SegmentCount();
  // The count is tested by itself because index 0 passes the range test on a line without
  // segments, and the next line would then ask for segment -1.
  if (m_index < 0 || m_index > count || count == 0) return CLocation::InitNull();
  // With three segments the corners run from 0 to 3. No segment starts at corner 3, so it is the
  // end of segment 2.
  if (m_index == count) return m_line->GetHorizontalSegment(count - 1)->GetEndLocation();
  return m_line->GetHorizontalSegment(m_index)->GetStartLocation();
}

void CPlanSelection_Corner::AddToExtents(PlanExtents& extents) const {
  ExtendExtentsByLocation(extents, GetLocation());
}

QString CPlanSelection_Corner::GetTitle() const {
  // Indices count from 0 and titles from 1: index 0 is shown as 1.
  return framework::FormatResourceToString(kCornerTitle, m_index + 1);
}

QString CPlanSelection_Corner::Describe() const {
  return Quoted("Corner", GetTitle(), GetSubtitle());
}

bool CPlanSelection_Corner::IsValid(const CJobFileDoc& job) const {
  // IsLineHeld must come first: it stops the test before SegmentCount reads a line that the job no
  // longer holds.
  return IsLineHeld(job) && m_index >= 0 && m_index <= SegmentCount();
}

std::unique_ptr<CPlanSelection> CPlanSelection_Corner::Clone() const {
  return std::make_unique<CPlanSelection_Corner>(*m_line, m_index);
}

void CPlanSelection_Segment::AddToExtents(PlanExtents& extents) const {
  if (const CSegment* segment = m_line->GetHorizontalSegment(m_index)) ExtendExtentsBySegment(extents, *segment);
}

QString CPlanSelection_Segment::GetTitle() const {
  return framework::FormatResourceToString(kSegmentTitle, m_index + 1);
}

QString CPlanSelection_Segment::Describe() const {
  return Quoted("Segment", GetTitle(), GetSubtitle());
}

bool CPlanSelection_Segment::IsValid(const CJobFileDoc& job) const {
  // The count itself is refused here, unlike for a corner: three segments have the indices 0 to 2.
  return IsLineHeld(job) && m_index >= 0 && m_index < SegmentCount();
}

std::unique_ptr<CPlanSelection> CPlanSelection_Segment::Clone() const {
  return std::make_unique<CPlanSelection_Segment>(*m_line, m_index);
}

void CPlanSelectionList::RemoveOldest() {
  // Set appends, so the front is the oldest pick.
  if (!m_items.empty()) m_items.erase(m_items.begin());
}

bool CPlanSelectionList::Contains(const CPlanSelection& item) const {
  return std::ranges::any_of(m_items, [&](const auto& held) { return held->IsSameAs(item); });
}

bool CPlanSelectionList::Set(const CPlanSelection& item, bool on) {
  if (on) {
    // A pick already held keeps its place, so picking it again does not make it newer for
    // RemoveOldest.
    if (!Contains(item)) m_items.push_back(item.Clone());
  } else if (const auto found = std::ranges::find_if(m_items, [&](const auto& held) { return held->IsSameAs(item); });
             found != m_items.end()) {
    // One erase is enough, since the branch above lets no second copy in.
    m_items.erase(found);
  }
  return true;
}

}  // namespace corvane
