/*
 * Converts polylines and alignments between CPolyRecord objects and their records in the job file,
 * and saves, deletes and loads them. Saving runs from SavePolyline through SavePolylineToFile and
 * WriteLineRecord to one of the two Make functions, which turn segments into list items. Loading
 * goes the other way, an alignment through AlignmentBuilder, and both loaders end in
 * FileLoadedLine. Polyline items name points by id, so the points must be in the point database
 * first, while alignment items carry coordinates. Each line object keeps its record id and file
 * position, which the next save uses to replace the earlier copy.
 */
#include "corvane/document/job_polylines.h"

#include <cmath>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/line_record_conversion.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "jobfile/records/line_records.h"

// A polyline or an alignment is one record of the job file, whose segments are a list inside it. A changed one is
// appended as a new copy of its record, and only then is the copy before it purged in place.

namespace corvane {
namespace {

// Used for stations and also for the eastings and elevations of profile items. A difference of
// exactly this size no longer counts as equal.
constexpr double kStationTolerance = 0.001;

// The position in this array is the numeric value of SpiralKind, so the order must follow that
// enumeration, and a new kind needs its entry here.
constexpr StoredSegmentKind kSpiralKinds[] = {StoredSegmentKind::ClothoidSpiral, StoredSegmentKind::CubicSpiral,
                                              StoredSegmentKind::BlossSpiral, StoredSegmentKind::KoreanCubicParabola,
                                              StoredSegmentKind::NswCubicParabola};

StoredSegmentKind StoredKindOf(SpiralKind kind) {
  return kSpiralKinds[static_cast<int>(kind)];
}

// Searches the same array backwards from the stored kind. No result means that the item is not a
// spiral, and AppendHorizontal then refuses it.
std::optional<SpiralKind> SpiralKindOf(StoredSegmentKind stored) {
  for (int kind = 0; kind < static_cast<int>(std::size(kSpiralKinds)); ++kind) {
    if (kSpiralKinds[kind] == stored) return static_cast<SpiralKind>(kind);
  }
  return std::nullopt;
}

bool IsWithinTolerance(double first, double second) {
  return std::abs(first - second) < kStationTolerance;
}

CDbId MetaDataIdOf(const CPointRecord* point) {
  return point ? point->GetMetaDataId() : CDbId();
}

/// The record id that the object is bound to, binding it to a new one first if it has none.
CDbId BindRecordId(const CPolyRecord& line) {
  CDbId id = line.GetRecordDbId();
  if (id.IsNone()) {
    id.AssignNew();
    // Saving takes the line as const, but the new id has to stay with it, or the next save would
    // write the same line under another id.
    const_cast<CPolyRecord&>(line).SetRecordDbId(id);
  }
  return id;
}

/// Nothing for a segment that a polyline record cannot hold.
std::optional<CSurveyFilePolylineSegment> PolylineItemOf(const CSegment& segment) {
  CSurveyFilePolylineSegment item;
  // An item holds its end point alone; its start is the end of the item before, or the start point
  // of the record for the first one.
  item.m_Point = MetaDataIdOf(segment.GetEndPoint());
  switch (segment.GetKind()) {
    case SegmentKind::Line:
    case SegmentKind::Spiral:  // A polyline runs straight between its points.
      item.m_Flags.SetKind(StoredSegmentKind::Line);
      return item;
    case SegmentKind::Arc: {
      const auto& arc = static_cast<const CArcSegment&>(segment);
      item.m_Flags.SetKind(StoredSegmentKind::Arc);
      item.m_Flags.SetTurnsLeft(arc.TurnsLeft());
      item.m_Flags.SetArcDefinition(arc.GetDefinition().GetCode());
      item.m_RadiusEasting = arc.GetCenter().x;
      item.m_RadiusNorthing = arc.GetCenter().y;
      return item;
    }
    default:
      return std::nullopt;
  }
}

// The meaning of m_ParamA to m_ParamC depends on the kind: the centre for an arc; start direction,
// length and radius for a spiral. AppendHorizontal reads them back by the same scheme, so the two
// must change together.
CSurveyFileAlignmentSegment HorizontalItemOf(const CSegment& segment) {
  CSurveyFileAlignmentSegment item;
  const CLocation end = segment.GetEndLocation();
  item.m_Easting = end.x;
  item.m_Northing = end.y;
  item.m_Elevation = end.z;
  item.m_Flags.SetTangentToPrevious(segment.IsTangent());
  if (segment.GetKind() == SegmentKind::Line) {
    item.m_Flags.SetKind(StoredSegmentKind::Line);
  } else if (segment.GetKind() == SegmentKind::Arc) {
    const auto& arc = static_cast<const CArcSegment&>(segment);
    item.m_Flags.SetKind(StoredSegmentKind::Arc);
    item.m_Flags.SetTurnsLeft(arc.TurnsLeft());
    item.m_Flags.SetArcDefinition(arc.GetDefinition().GetCode());
    item.m_ParamA = arc.GetCenter().x;
    item.m_ParamB = arc.GetCenter().y;
    item.m_ParamC = arc.GetCenter().z;
  } else {
    // Anything but a line or an arc is cast to a spiral without a test. MakeAlignmentRecord has to
    // keep points and segments that are not horizontal away from here.
    const auto& spiral = static_cast<const CCvSpiralSegment&>(segment);
    item.m_Flags.SetKind(StoredKindOf(spiral.GetSpiralKind()));
    item.m_Flags.SetTurnsLeft(spiral.TurnsLeft());
    item.m_Flags.SetLeavesTangent(spiral.IsCurvatureIncreasing());
    item.m_ParamA = spiral.GetStartDirection();
    item.m_ParamB = spiral.GetLength();
    item.m_ParamC = spiral.GetCurveRadius();
    // A spiral has no elevation; 0 here says that it joins a straight.
    item.m_Elevation = 0;
    // A compound spiral from radius 500 to radius 200 stores 500 as its elevation and 200 in
    // m_ParamC; a simple one of radius 300 stores 0 and 300. The loader tells the two apart by an
    // elevation above 0.
    if (spiral.IsCompound()) {
      item.m_Elevation = spiral.GetStartRadius();
      item.m_ParamC = spiral.GetEndRadius();
    }
  }
  return item;
}

// In a profile item m_ParamA and m_ParamB hold the start station and start elevation. StartProfile
// reads them from the first item to place the profile, and AppendVertical compares m_ParamA with
// m_Easting to find items without length.
CSurveyFileAlignmentSegment VerticalItemOf(const CSegment& segment, bool keepsNorthing) {
  CSurveyFileAlignmentSegment item;
  const CLocation end = segment.GetEndLocation();
  item.m_Easting = end.x;
  item.m_Northing = keepsNorthing ? end.y : 0.0;
  item.m_Elevation = end.z;
  item.m_ParamA = segment.GetStartStation();
  item.m_ParamB = segment.GetStartLocation().z;
  switch (segment.GetKind()) {
    case SegmentKind::VerticalParabola: {
      const auto& curve = static_cast<const CVerticalArcSegment&>(segment);
      item.m_Flags.SetKind(StoredSegmentKind::VerticalParabola);
      item.m_StartGrade = curve.GetStartGrade();
      item.m_EndGrade = curve.GetEndGrade();
      break;
    }
    case SegmentKind::VerticalCircle: {
      const auto& curve = static_cast<const CVerticalCircCurveSegment&>(segment);
      item.m_Flags.SetKind(StoredSegmentKind::VerticalCircle);
      item.m_ParamC = curve.GetRadius();
      // A circle's inclinations are angles and are stored as grades: 0.05 rad becomes about
      // 0.05004. AppendVertical takes the arctangent to get the angle back. A parabola has grades
      // already and needs no conversion.
      item.m_StartGrade = std::tan(curve.GetStartInclination());
      item.m_EndGrade = std::tan(curve.GetEndInclination());
      break;
    }
    default:
      item.m_Flags.SetKind(StoredSegmentKind::VerticalLine);
      break;
  }
  return item;
}

/// Builds an alignment from its record, item by item.
class AlignmentBuilder {
 public:
  // Keeps references to both objects, so they must outlive the builder. StartProfile also writes
  // the start elevation into the record. isLoading turns on the recomputing of stations before the
  // profile and the skipping of items without length.
  AlignmentBuilder(CPolyRecord& alignment, CSurveyFileRecordAlignment& record, bool isLoading)
      : m_alignment(alignment), m_record(record), m_isLoading(isLoading) {}

  [[nodiscard]] bool Append(const CSurveyFileAlignmentSegment& item) {
    return item.m_Flags.IsVertical() ? AppendVertical(item) : AppendHorizontal(item);
  }

 private:
  // Horizontal items are chained: each one starts where the last segment ends, and the first at
  // the start of the alignment.
  [[nodiscard]] CLocation HorizontalStart() const {
    const CSegment* last = m_alignment.GetLastSegment();
    return last ? last->GetEndLocation() : m_alignment.GetStartPointLocation();
  }

  [[nodiscard]] bool AppendHorizontal(const CSurveyFileAlignmentSegment& item) {
    const CLocation start = HorizontalStart();
    const CLocation end(item.m_Easting, item.m_Northing, item.m_Elevation);
    const SegmentFlags flags = item.m_Flags;
    const Turn turn = LeftIf(flags.TurnsLeft());
    std::unique_ptr<CSegment> segment;
    if (flags.GetKind() == StoredSegmentKind::Line) {
      segment = std::make_unique<CLineSegment>(start, end, flags.IsTangentToPrevious());
    } else if (flags.GetKind() == StoredSegmentKind::Arc) {
      const CLocation centre(item.m_ParamA, item.m_ParamB, item.m_ParamC);
      auto arc = std::make_unique<CArcSegment>(start, centre, end, turn, flags.IsTangentToPrevious());
      arc->RecomputeDefinition(static_cast<std::uint16_t>(flags.GetArcDefinition()));
      segment = std::move(arc);
    } else if (const std::optional kind = SpiralKindOf(flags.GetKind())) {
      // An elevation that is unset or not above 0 means a simple spiral, built from its start,
      // direction, length and radius. Otherwise it is the start radius of a compound one, which is
      // built with its stored end as well.
      if (!IsSet(item.m_Elevation) || item.m_Elevation <= 0) {
        const SpiralSense sense = flags.LeavesTangent() ? SpiralSense::Entry : SpiralSense::Exit;
        segment = std::make_unique<CCvSpiralSegment>(*kind, start, item.m_ParamA, item.m_ParamB, item.m_ParamC, sense,
                                                     turn, flags.IsTangentToPrevious());
      } else {
        segment = std::make_unique<CCvSpiralSegment>(*kind, start, end, item.m_ParamB, item.m_Elevation, item.m_ParamC,
                                                     item.m_ParamA, turn);
      }
    } else {
      return false;
    }
    m_alignment.AppendAlignmentSegment(std::move(segment));
    return true;
  }

  /// The first vertical item says where the profile starts.
  [[nodiscard]] bool StartProfile(const CSurveyFileAlignmentSegment& item) {
    // With both values set, the profile must begin at the start station of the alignment, within
    // the tolerance, or the whole alignment is refused. With either one unset, the start elevation
    // comes from the alignment's own start location.
    if (IsSet(item.m_ParamA) && IsSet(item.m_ParamB)) {
      if (!IsWithinTolerance(item.m_ParamA, m_record.m_StartStation)) return false;
      m_record.m_StartElevation = item.m_ParamB;
      m_profileEnd = CLocation(m_record.m_StartEasting, IsSet(m_record.m_StartNorthing) ? m_record.m_StartNorthing : 0,
                               item.m_ParamB);
      // A start point that is linked keeps its own position; only a free start takes over the
      // elevation of the profile.
      if (!m_alignment.IsStartPointLinked()) m_alignment.SetStartLocation(m_profileEnd);
    } else {
      const CLocation start = m_alignment.GetStartPointLocation();
      m_profileEnd = CLocation(m_record.m_StartEasting, IsSet(start.y) ? start.y : 0, start.z);
    }
    // The loader has put off recomputing, so the stations of the horizontal segments are brought
    // up to date here, before the first vertical segment is added.
    if (m_isLoading) m_alignment.RecomputeStations();
    m_hasProfile = true;
    return true;
  }

  [[nodiscard]] bool AppendVertical(const CSurveyFileAlignmentSegment& item) {
    if (!m_hasProfile && !StartProfile(item)) return false;
    const CLocation start = m_profileEnd;
    const CLocation end(item.m_Easting, item.m_Northing, item.m_Elevation);
    // Moved on before the test below, so that the next item starts at the end of this one even
    // when this one is skipped.
    m_profileEnd = end;
    const bool isEmpty = IsWithinTolerance(start.x, end.x) && IsWithinTolerance(start.z, end.z);
    // While loading, an item that ends where it starts adds no segment. A first item with m_ParamA
    // 0 and m_Easting 0, for example, just fixes where the profile begins.
    if (m_isLoading && (isEmpty || (IsSet(item.m_ParamA) && IsWithinTolerance(item.m_ParamA, item.m_Easting))))
      return true;

    std::unique_ptr<CSegment> segment;
    switch (item.m_Flags.GetKind()) {
      case StoredSegmentKind::VerticalLine:
        segment = std::make_unique<CVerticalLineSegment>(start, end);
        break;
      case StoredSegmentKind::VerticalParabola:
        segment = std::make_unique<CVerticalArcSegment>(start, end, item.m_StartGrade, item.m_EndGrade);
        break;
      // Takes every kind but the line and the parabola as a circular curve.
      default:
        segment = std::make_unique<CVerticalCircCurveSegment>(start, end, std::atan(item.m_StartGrade),
                                                              std::atan(item.m_EndGrade), item.m_ParamC);
        break;
    }
    m_alignment.AppendAlignmentSegment(std::move(segment));
    return true;
  }

  CPolyRecord& m_alignment;
  CSurveyFileRecordAlignment& m_record;
  bool m_isLoading;
  bool m_hasProfile = false;
  // The end of the last vertical item read, including a skipped one.
  CLocation m_profileEnd = CLocation::InitNull();
};

}  // namespace

std::optional<CSurveyFileRecordPolyline> MakePolylineRecord(const CPolyRecord& polyline) {
  if (polyline.HasNoHorizontalSegments()) return std::nullopt;
  CSurveyFileRecordPolyline record;
  record.SetId(BindRecordId(polyline));
  record.m_Description = polyline.GetName();
  record.m_StartStation = polyline.GetStartStation();
  record.m_Layer = polyline.GetLayerId();
  record.m_StartPoint = MetaDataIdOf(polyline.GetFirstSegment()->GetStartPoint());
  for (const auto& segment : polyline.HorizontalSegments()) {
    if (const std::optional item = PolylineItemOf(*segment)) record.m_segments.push_back(*item);
  }
  return record;
}

std::optional<CSurveyFileRecordAlignment> MakeAlignmentRecord(const CPolyRecord& alignment) {
  if (alignment.HasNoHorizontalSegments()) return std::nullopt;
  CSurveyFileRecordAlignment record;
  record.SetId(BindRecordId(alignment));
  record.m_Description = alignment.GetName();
  record.m_StartStation = alignment.GetStartStation();
  record.m_Layer = alignment.GetLayerId();
  // A linked start is stored as the id of its point and the start coordinates are left alone;
  // LoadAlignmentRecord takes easting and northing from the point again. A free start has nothing
  // but its coordinates.
  if (const CPointRecord* startPoint = alignment.GetStartPoint()) {
    record.m_StartPoint = startPoint->GetMetaDataId();
  } else {
    const CLocation start = alignment.GetStartPointLocation();
    record.m_StartEasting = start.x;
    record.m_StartNorthing = start.y;
    record.m_StartElevation = start.z;
  }
  for (const auto& segment : alignment.HorizontalSegments()) {
    if (segment->IsHorizontal() && segment->GetKind() != SegmentKind::Point) {
      record.m_segments.push_back(HorizontalItemOf(*segment));
    }
  }
  const CSegment* first = alignment.GetFirstVerticalSegment();
  // The end northings of the profile are kept when it starts at the alignment's start station;
  // otherwise VerticalItemOf writes 0 for them.
  const bool keepsNorthing = first && IsWithinTolerance(first->GetStartStation(), record.m_StartStation);
  for (const auto& segment : alignment.VerticalSegments()) {
    record.m_segments.push_back(VerticalItemOf(*segment, keepsNorthing));
  }
  return record;
}

JobPolylines::JobPolylines(CCorvaneDoc& job) : m_job(job) {}

JobPolylines::~JobPolylines() = default;

bool JobPolylines::SavePolyline(CPolyRecord& line) {
  if (line.IsTemporaryRecord() || !SavePolylineToFile(m_job.GetJobFile(), line)) return false;
  // The database's own object shares the line's data, so that the caller's object stays its to keep.
  if (!m_job.GetRecordDatabase().ContainsRecord(&line))
    m_job.GetRecordDatabase().AddRecord(std::make_unique<CPolyRecord>(line));
  return true;
}

bool JobPolylines::SavePolylineToFile(CSurveyFile& file, const CPolyRecord& line) {
  if (line.IsTemporaryRecord()) return false;
  // Read before the write, because SetFilePosition below replaces it and the earlier copy could
  // then no longer be found.
  const FilePosition earlier = line.GetFilePosition();
  const std::optional<FilePosition> written = WriteLineRecord(file, line);
  if (!written) return false;
  const_cast<CPolyRecord&>(line).SetFilePosition(*written);
  // Once the new copy is in, the earlier one may go; should the mark fail, the next load still takes the later copy.
  if (earlier != 0 && *written != 0) std::ignore = file.PurgeRecordAt(earlier);
  return true;
}

// Three outcomes: a position for a written record, 0 for a line without horizontal segments, and
// no value for a failed write.
std::optional<FilePosition> JobPolylines::WriteLineRecord(CSurveyFile& file, const CPolyRecord& line) {
  std::unique_ptr<CSurveyFileRecord> record;
  if (line.IsPolylineRecord()) {
    if (std::optional polyline = MakePolylineRecord(line))
      record = std::make_unique<CSurveyFileRecordPolyline>(*polyline);
  } else if (std::optional alignment = MakeAlignmentRecord(line)) {
    record = std::make_unique<CSurveyFileRecordAlignment>(*alignment);
  }
  // Without segments there is nothing to keep, and nothing went wrong.
  if (!record) return FilePosition{0};
  if (!file.WriteRecord(*record)) return std::nullopt;
  return record->GetFilePosition();
}

// The companions are told first, while the line is still in place. A failed purge then ends the
// call with the line still in the record database. A line that has no file position has nothing to
// purge.
bool JobPolylines::DeletePolyline(CPolyRecord& line) {
  m_job.TellCompanions([&](JobCompanion& companion) { companion.PolylineChanged(line.GetRecordDbId()); });
  if (line.GetRecordDbId() && line.GetFilePosition() != 0) {
    if (!m_job.GetJobFile().PurgeRecordAt(line.GetFilePosition())) return false;
    line.SetFilePosition(0);
  }
  const RecordIterator filed = m_job.GetRecordDatabase().FindRecord(&line);
  // Must stay the last use of the line, which may be the database's own object and go with its
  // entry.
  if (*filed) std::ignore = m_job.GetRecordDatabase().DeleteRecordAt(filed);
  return true;
}

bool JobPolylines::IsPolylineNameUsed(const QString& name) const {
  for (const CRecord* record : m_job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = static_cast<const CPolyRecord*>(record);
    // Lines owned by a road do not count, and case is ignored, so "Kerb" is taken when "KERB"
    // exists.
    if (line->GetOwnerKind() != PolyOwnerKind::Road && line->GetName().compare(name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

bool JobPolylines::LoadPolylineRecord(const CSurveyFileRecordPolyline& record) {
  auto polyline = std::make_unique<CPolyRecord>(m_job, PolyKind::Polyline);
  polyline->SetName(record.m_Description);
  polyline->SetLayerId(record.m_Layer);
  polyline->SetStartStation(record.m_StartStation);
  // Keeps the line from recomputing while segments are appended; FileLoadedLine lifts this at the
  // end.
  polyline->SetDeferRecompute(true);
  CPointRecord* previous = m_job.GetPointDatabase().FindPointById(record.m_StartPoint);
  if (!previous) return false;
  polyline->AppendPoint(*previous);
  for (const CSurveyFilePolylineSegment& item : record.m_segments) {
    CPointRecord* point = m_job.GetPointDatabase().FindPointById(item.m_Point);
    if (!point) return false;
    if (item.m_Flags.GetKind() == StoredSegmentKind::Line) {
      polyline->AppendSegment(std::make_unique<CLineSegment>(*previous, *point));
    } else if (item.m_Flags.GetKind() == StoredSegmentKind::Arc) {
      const CLocation centre(item.m_RadiusEasting, item.m_RadiusNorthing);
      auto arc = std::make_unique<CArcSegment>(*previous, centre, *point, LeftIf(item.m_Flags.TurnsLeft()));
      // Passes on bits 8 to 11 of the stored definition alone: 0x1234 becomes 0x0200.
      arc->RecomputeDefinition(static_cast<std::uint16_t>(item.m_Flags.GetArcDefinition() & 0x0F00));
      polyline->AppendSegment(std::move(arc));
    } else {
      return false;
    }
    previous = point;
  }
  return FileLoadedLine(std::move(polyline), record);
}

bool JobPolylines::LoadAlignmentRecord(const CSurveyFileRecordAlignment& stored, bool isLoading) {
  // Works on a copy, because the start coordinates are filled in below and the builder may change
  // the start elevation.
  CSurveyFileRecordAlignment record = stored;
  auto alignment = std::make_unique<CPolyRecord>(m_job, PolyKind::Alignment);
  alignment->SetName(record.m_Description);
  alignment->SetLayerId(record.m_Layer);
  alignment->SetStartStation(record.m_StartStation);
  alignment->SetDeferRecompute(true);
  if (record.m_StartPoint) {
    CPointRecord* start = m_job.GetPointDatabase().FindPointById(record.m_StartPoint);
    if (!start) return false;
    alignment->SetStartPoint(*start);
    // A record with a linked start need not hold coordinates, yet StartProfile reads the start
    // easting and northing from it, so they are filled in from the point.
    record.m_StartEasting = start->GetGridLocation().x;
    record.m_StartNorthing = start->GetGridLocation().y;
  } else {
    alignment->SetStartLocation({record.m_StartEasting, record.m_StartNorthing, record.m_StartElevation});
  }
  AlignmentBuilder builder(*alignment, record, isLoading);
  for (const CSurveyFileAlignmentSegment& item : record.m_segments) {
    if (!builder.Append(item)) return false;
  }
  return FileLoadedLine(std::move(alignment), record);
}

bool JobPolylines::FileLoadedLine(std::unique_ptr<CPolyRecord> line, const CSurveyFileRecord& record) {
  // Both loaders come here once their segments are complete. The file position and the id bind the
  // object to its record, so that a later save keeps the id and purges this copy. The database
  // then takes the line over.
  line->SetDeferRecompute(false);
  line->SetFilePosition(record.GetFilePosition());
  line->SetRecordDbId(record.GetId());
  return m_job.GetRecordDatabase().AddRecord(std::move(line)) != nullptr;
}

}  // namespace corvane
