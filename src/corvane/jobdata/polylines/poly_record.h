#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/polylines/poly_types.h"
#include "corvane/jobdata/record.h"
#include "corvane/jobdata/segments/line_segment.h"

namespace corvane {

class CPolyRecordData;

/// A polyline through job points, or an alignment of free segments, with an optional profile.
///
/// Copying a record shares its geometry, name and layer: an edit through one is seen through all. CopySegmentsFrom
/// makes an independent copy. Colour, line weight, markers and feature attributes are each record's own. Every edit of
/// a line that is not temporary is reported to its job (`GetOwnerDocument()`), and a segment handed in belongs to the
/// polyline, even when it is refused.
///
/// A line's job is the one it is made for, or the one that files it, or the one that it is made permanent for; a line
/// of no job reports to none. The job goes with the shared data: a record that shares or copies a line of no job gives
/// it its own, and one of no job takes the line's.
class CPolyRecord : public CRecord {
 public:
  CPolyRecord() : CPolyRecord(PolyKind::Empty) {}
  explicit CPolyRecord(PolyStorage storage) : CPolyRecord(PolyKind::Empty, storage) {}
  explicit CPolyRecord(PolyKind kind, PolyStorage storage = PolyStorage::Job);
  /// A line for `job`, which is told of its edits.
  explicit CPolyRecord(CJobFileDoc& job, PolyKind kind = PolyKind::Empty, PolyStorage storage = PolyStorage::Job);
  /// Shares the source's data, and takes its colour and line weight.
  CPolyRecord(const CPolyRecord& source);
  CPolyRecord& operator=(const CPolyRecord&) = delete;
  ~CPolyRecord() override;

  /// Lets go of this record's data and shares the source's.
  void ShareData(const CPolyRecord& source);
  /// Lets go of this record's data and starts empty, for the same job.
  void CreateNewData();
  [[nodiscard]] bool SharesDataWith(const CPolyRecord& other) const { return m_data == other.m_data; }
  /// Asks the processor for what destroying the polyline's data reads of its `index`th vertex (the segments that begin
  /// there and the registry's entry of the point), so that those reads can overlap with other work; reads none of it.
  void AskForVertexRelease(std::size_t index) const;
  /// Tells the line's job of a change, unless the polyline is temporary.
  void MarkChanged() const;
  /// The same geometry and form; name, layer and ids may differ.
  [[nodiscard]] bool IsEqual(const CPolyRecord& other) const;

  [[nodiscard]] bool IsValid() const override { return true; }
  [[nodiscard]] RecordHeader& GetRecordHeader() const override;

  // ---- Identity ----

  [[nodiscard]] PolyKind GetKind() const;
  [[nodiscard]] bool IsPolylineRecord() const { return GetKind() == PolyKind::Polyline; }
  [[nodiscard]] bool IsAlignmentRecord() const { return GetKind() == PolyKind::Alignment; }
  [[nodiscard]] bool IsTemporaryRecord() const;
  /// A temporary line's edits are not reported to the job that holds it.
  void MakeTemporary();
  /// The line stops being temporary, and reports its edits to `job`, the job that is to keep it. A linked polyline
  /// first stores its temporary and reference points there.
  void MakePermanent(CJobFileDoc& job);
  [[nodiscard]] PolyOwnerKind GetOwnerKind() const;
  void SetOwnerKind(PolyOwnerKind ownerKind);
  [[nodiscard]] QString GetName() const;
  void SetName(const QString& name);
  [[nodiscard]] CDbId GetLayerId() const override;
  void SetLayerId(CDbId layerId);
  /// The job record that holds the polyline; none until it is first stored.
  [[nodiscard]] CDbId GetRecordDbId() const;
  void SetRecordDbId(CDbId recordId);
  /// Where in the job file its last copy was written; 0 when it never was.
  [[nodiscard]] std::int64_t GetFilePosition() const;
  void SetFilePosition(std::int64_t position);
  /// A serial number of the shared data.
  [[nodiscard]] std::int32_t GetRecordKey() const;
  /// At first the record key; a working copy takes that of the line it stands for.
  [[nodiscard]] std::int32_t GetIdentityKey() const;
  void SetIdentityKey(std::int32_t key);
  /// Sets both keys, and keeps later serial numbers above this one.
  void SetSerial(std::int32_t serial);

  // ---- Appearance ----

  /// 0x00BBGGRR.
  [[nodiscard]] std::uint32_t GetColour() const { return m_colour; }
  void SetColour(std::uint32_t colour) { m_colour = colour; }
  [[nodiscard]] int GetLineWeight() const { return m_lineWeight; }
  void SetLineWeight(int weight) { m_lineWeight = weight; }
  /// Whether the map draws a circle at the start and an arrow at the end.
  [[nodiscard]] bool HasDirectionMarkers() const { return m_hasDirectionMarkers; }
  void SetDirectionMarkers(bool shown) { m_hasDirectionMarkers = shown; }
  /// Set by the line input rows on a line that they have turned round.
  [[nodiscard]] bool IsReversed() const { return m_isReversed; }
  void SetReversed(bool isReversed) { m_isReversed = isReversed; }
  /// -1 for none.
  [[nodiscard]] int GetHighlightedSegment() const;
  void SetHighlightedSegment(int index);
  [[nodiscard]] KdlFeatureCodeInfoList& GetFeatureAttributes() { return m_featureAttributes; }
  [[nodiscard]] const KdlFeatureCodeInfoList& GetFeatureAttributes() const { return m_featureAttributes; }

  // ---- Contents. A single point is held as a point segment, which is not counted. A missing segment is null. ----

  [[nodiscard]] bool IsEmpty() const { return HasNoHorizontalSegments() && HasNoVerticalSegments(); }
  [[nodiscard]] bool HasNoHorizontalSegments() const { return !GetFirstSegment(); }
  [[nodiscard]] bool HasNoVerticalSegments() const { return !GetFirstVerticalSegment(); }
  [[nodiscard]] bool HasVerticalSegments() const { return GetVerticalSegmentCount() > 0; }
  /// Whether the vertical list runs in step with the horizontal one.
  [[nodiscard]] bool HasElevations() const;
  /// As found when the stations were last computed: every point has a position.
  [[nodiscard]] bool IsGeometryValid() const;
  [[nodiscard]] bool IsSinglePoint() const;
  [[nodiscard]] bool IsSingleVerticalPoint() const;
  [[nodiscard]] int GetHorizontalSegmentCount() const { return static_cast<int>(HorizontalSegments().size()); }
  [[nodiscard]] int GetVerticalSegmentCount() const { return static_cast<int>(VerticalSegments().size()); }
  [[nodiscard]] int GetPointCount() const { return HasNoHorizontalSegments() ? 0 : GetHorizontalSegmentCount() + 1; }
  [[nodiscard]] int GetVerticalPointCount() const {
    return HasNoVerticalSegments() ? 0 : GetVerticalSegmentCount() + 1;
  }
  [[nodiscard]] bool IsValidSegmentIndex(int index) const { return GetHorizontalSegment(index); }
  [[nodiscard]] bool IsValidVerticalSegmentIndex(int index) const { return GetVerticalSegment(index); }
  [[nodiscard]] bool IsValidPointIndex(int index) const { return index >= 0 && index < GetPointCount(); }
  [[nodiscard]] bool IsValidVerticalPointIndex(int index) const {
    return index >= 0 && index < GetVerticalPointCount();
  }

  /// Good until the next edit.
  [[nodiscard]] std::span<const std::unique_ptr<CSegment>> HorizontalSegments() const;
  [[nodiscard]] std::span<const std::unique_ptr<CSegment>> VerticalSegments() const;
  [[nodiscard]] CSegment* GetHorizontalSegment(int index) const;
  [[nodiscard]] CSegment* GetVerticalSegment(int index) const;
  [[nodiscard]] CSegment* GetFirstSegment() const { return GetHorizontalSegment(0); }
  [[nodiscard]] CSegment* GetLastSegment() const;
  [[nodiscard]] CSegment* GetFirstVerticalSegment() const { return GetVerticalSegment(0); }
  [[nodiscard]] CSegment* GetLastVerticalSegment() const;
  [[nodiscard]] CPointRecord* GetFirstPoint() const;
  [[nodiscard]] CPointRecord* GetLastPoint() const;
  [[nodiscard]] CPointRecord* GetFirstVerticalPoint() const;
  [[nodiscard]] CPointRecord* GetLastVerticalPoint() const;
  /// These are unset when there is no such vertex.
  [[nodiscard]] CLocation GetVertexLocation(int index) const;
  [[nodiscard]] CLocation GetStartLocation() const { return GetVertexLocation(0); }
  [[nodiscard]] CLocation GetEndLocation() const { return GetVertexLocation(GetPointCount() - 1); }
  [[nodiscard]] CLocation GetProfileStartLocation() const;
  [[nodiscard]] CLocation GetProfileEndLocation() const;
  /// 0 when empty.
  [[nodiscard]] double GetEndDirection() const;

  // Walks. Start the position at 0; each call moves it on, and gives nothing after the last.
  CSegment* GetNextSegment(int& position) const;
  CSegment* GetNextVerticalSegment(int& position) const;
  CPointRecord* GetNextPoint(int& position) const;
  CPointRecord* GetNextVerticalPoint(int& position) const;
  std::optional<CLocation> GetNextVertexLocation(int& position) const;
  /// While set, GetNextSegment ends with a line back to the first vertex, and so do lengths, stations and projections.
  void SetClosedIteration(bool isClosed) { m_isIterationClosed = isClosed; }

  /// Whether any vertex of a linked polyline has the name, in any case.
  [[nodiscard]] bool HasPointNamed(const QString& name) const;
  [[nodiscard]] bool UsesExternalReferencePoint() const;

  // ---- Building vertex by vertex ----

  /// False when the polyline does not end at a job point.
  bool AppendPoint(CPointRecord& point);
  /// Makes the polyline an alignment, and adds nothing to its profile.
  void AppendLocation(const CLocation& location);
  /// Appends the segment where it lies. A linked one gets a grade line unless a vertical segment is given.
  void AppendSegment(std::unique_ptr<CSegment> segment, std::unique_ptr<CSegment> vertical = nullptr);
  /// These two also tell the automatic linework of `job` that the points are taken.
  bool AppendPointAndRegister(CJobFileDoc& job, CPointRecord& point);
  void AppendSegmentAndRegister(CJobFileDoc& job, std::span<const CDbId> pointIds, std::unique_ptr<CSegment> segment,
                                std::unique_ptr<CSegment> vertical = nullptr);
  [[nodiscard]] bool AppendArcThroughPoint(CPointRecord& start, const CPointRecord& through, CPointRecord& end);
  [[nodiscard]] bool AppendArcAroundCentre(CPointRecord& start, const CPointRecord& centre, CPointRecord& end,
                                           Turn turn);
  /// The radius is in the job's distance unit.
  [[nodiscard]] bool AppendArcByRadius(CPointRecord& start, CPointRecord& end, double displayRadius, Turn turn,
                                       bool largeArc);
  /// The job's points from one name to the other, in either order. A range that holds one point appends nothing, and
  /// one that holds none fails.
  bool AppendPointRange(const CJobFileDoc& job, const QString& firstName, const QString& lastName);
  void BuildFromPointList(std::span<CPointRecord* const> points);
  /// Builds and names the polyline from a list such as "1-10,12(13)14". An arc from P to Q is written P(through)Q,
  /// P(centre,L|R)Q or P(radius,L|R,L|S)Q, turning left or right, large or small, with the points of `job`. What
  /// precedes an error stays.
  [[nodiscard]] PointListResult BuildFromText(const CJobFileDoc& job, const QString& text);

  /// The point becomes vertex `index`, in front of an existing one. A curve that ended there becomes straight.
  bool InsertPoint(int index, CPointRecord& point);
  bool RemovePoint(int index);
  bool RemoveSegment(int index);
  /// Drops the horizontal segments from `count` on, with their vertical ones; those before keep their stations. False
  /// for an alignment, for a lone point and for a count that would leave none or that is more than there are.
  bool TruncateSegments(int count);
  /// In an alignment the later segments move up to the new end. In a linked polyline the ends must stay the same.
  bool ReplaceSegment(int index, std::unique_ptr<CSegment> segment);
  /// For linked polylines only.
  bool ReplaceVerticalSegment(int index, std::unique_ptr<CSegment> segment);
  /// Also forgets the point of beginning and the start station, which ClearSegments keeps.
  void RemoveAllSegments();
  void ClearSegments();
  void ConvertSpiralsToLines();

  // ---- Alignments ----

  [[nodiscard]] CLocation GetStartPointLocation() const;
  [[nodiscard]] CPointRecord* GetStartPoint() const;
  [[nodiscard]] QString GetStartPointName() const;
  [[nodiscard]] bool IsStartPointLinked() const { return GetStartPoint(); }
  /// These set the point of beginning and move the alignment there. One without a position moves nothing.
  void SetStartPoint(CPointRecord& point);
  void SetStartLocation(const CLocation& location);
  void SetStartLocationHorizontal(const CLocation& location);
  /// Moves nothing, and leaves a linked point of beginning alone.
  void SetStartLocationIfFree(const CLocation& location);

  /// These take a horizontal or a vertical segment, built anywhere, and move it into place in its own chain.
  void AppendAlignmentSegment(std::unique_ptr<CSegment> segment);
  bool InsertAlignmentSegment(int index, std::unique_ptr<CSegment> segment);
  bool ReplaceAlignmentSegment(int index, std::unique_ptr<CSegment> segment);
  bool RemoveAlignmentSegment(int index, Chain chain);
  /// Inserts a horizontal segment before an existing one, keeping its end, and shifts the later ones without turning.
  bool InsertSegmentAt(int index, std::unique_ptr<CSegment> segment);
  /// Re-joins the horizontal segments from the index on, turning the tangent ones. In the profile it shifts the
  /// segments after the index by that segment's run and rise, or back by them.
  void RechainSegments(Chain chain, int index, bool backwards = false);
  /// Shifts the segments after the index by that segment's chord.
  void ShiftSegmentsAfter(int index, bool backwards, Chain chain = Chain::Horizontal);
  /// Shifts the horizontal segments after the index up to that segment's end.
  void ReattachSegmentsAfter(int index);
  /// Scales lines and arcs, but not spirals, about the point of beginning. False for a linked polyline.
  bool Scale(double factor);
  /// Gives the point of beginning's elevation to the vertices that have none. False for a linked polyline.
  bool FillUnsetElevations();

  // ---- Copies ----

  /// `copyIdentity` also takes the name, the layer and the feature attributes. A single point is not copied.
  void CopySegmentsFrom(const CPolyRecord& source, bool copyIdentity);
  /// The same, with free segments where the source's points are now.
  void CopyAsAlignment(const CPolyRecord& source, bool copyIdentity);
  /// The source's segments alone: this record stays a temporary or a job's line as it was, as a line picked or built
  /// for the moment gives its shape to a polyline that the job is to keep.
  void TakeSegmentsOf(const CPolyRecord& source);
  /// Appends the parallel `offset` metres to the right, with spirals as their chords and without a profile.
  [[nodiscard]] bool BuildOffset(CPolyRecord& target, double offset, QString& errorText) const;
  /// Fills the target with the parallel, or the plain copy, and stores its vertices as points of `job` when asked.
  [[nodiscard]] bool CreateOffsetCopy(CJobFileDoc& job, CPolyRecord& target, double offset, bool storePoints,
                                      QString& pointName, QString& errorText,
                                      const KdlFeatureCodeInfoList& attributes) const;
  /// Turns an alignment into a linked polyline, with a point of `job` at every horizontal and vertical break. Fails
  /// when a point cannot be stored or the profile breaks inside a spiral; the points stored by then stay.
  /// `pointName` proposes the first name and comes back as the last one used; the first point gets the attributes.
  [[nodiscard]] bool ConvertToPoints(CJobFileDoc& job, QString& pointName, const QString& description,
                                     const KdlFeatureCodeInfoList& attributes);

  /// For linked polylines only. Applying changes lines into arcs, and curves into lines and grade lines.
  [[nodiscard]] std::vector<PolySegmentDescription> GetSegmentDescriptions() const;
  void ApplySegmentDescriptions(std::span<const PolySegmentDescription> descriptions);
  [[nodiscard]] std::vector<PolyProfileDescription> GetProfileDescriptions() const;
  void ApplyProfileDescriptions(std::span<const PolyProfileDescription> descriptions);

  // ---- Stations ----

  [[nodiscard]] double GetStartStation() const;
  void SetStartStation(double station);
  [[nodiscard]] double GetEndStation() const;
  [[nodiscard]] double GetLength() const;
  [[nodiscard]] double GetProfileLength() const;
  void RecomputeStations();
  /// While set, edits leave the stations alone. Clearing it recomputes them.
  void SetDeferRecompute(bool defer);

  /// With the profile's elevation. Off the profile, an alignment has none and a linked polyline the segment's own.
  [[nodiscard]] std::optional<StationPoint> LocationAtStation(double station) const;
  /// The same, but an alignment without a profile starts at the elevation of its point of beginning.
  [[nodiscard]] std::optional<StationPoint> LocationAndElevationAtStation(double station) const;
  [[nodiscard]] std::optional<ProfilePoint> ElevationAtStation(double station) const;
  [[nodiscard]] bool IsStationInProfile(double station) const { return ElevationAtStation(station).has_value(); }
  /// A segment holds its start station but not its end station.
  [[nodiscard]] std::optional<int> GetSegmentIndexAtStation(double station, Chain chain = Chain::Horizontal) const;
  [[nodiscard]] CSegment* GetSegmentAtStation(double station) const;
  [[nodiscard]] CSegment* GetVerticalSegmentAtStation(double station) const;
  /// The point `offset` to the right of and `height` above the line. With `mitre`, a station on a corner gives the
  /// corner of the two offset lines.
  [[nodiscard]] std::optional<OffsetPoint> LocationAtStationOffset(double station, double offset, double height,
                                                                   bool mitre) const;
  /// The point's station and offset, measured across and along a line that leaves the station in the skew direction.
  [[nodiscard]] std::optional<StationOffset> StationOffsetFromSkewLine(double station, double skewDirection, bool left,
                                                                       const CLocation& point) const;
  /// One step towards a station, in either direction, stopping at the ends and, when asked, at the first break.
  [[nodiscard]] StationStep StepStation(double from, double to, bool stopAtBreaks) const;
  /// Moves `station` by `step` while that stays inside the given segments, either of which may be null. A step onto
  /// the far end sets the station to it, but gives a location only with `acceptBoundary`.
  [[nodiscard]] static std::optional<CLocation> StepWithinSegments(double& station, const CSegment* horizontal,
                                                                   const CSegment* vertical, double step,
                                                                   bool acceptBoundary = false,
                                                                   bool allowProfileOnly = false);

  // ---- Measures ----

  /// The projection with the smallest offset; the earlier of equals.
  [[nodiscard]] std::optional<Projection> FindNearestSegment(const CLocation& point) const;
  /// For a point that no segment reaches: measured from the corner outside which it lies, or else along the extension
  /// of the first or last segment, and then without a segment.
  [[nodiscard]] std::optional<Projection> StationOffsetOutsideSegments(const CLocation& point) const;
  /// The nearest place on the line: the foot on a segment, a corner outside which the point lies, or the foot on the
  /// extension of the first or last segment, which has no segment. Of places equally near, the one of lower station.
  /// This is where a point lies along a line for every station-and-offset routine and every stake to a line.
  [[nodiscard]] std::optional<Projection> FindNearestPlace(const CLocation& point) const;
  [[nodiscard]] std::vector<CLocation> IntersectWithLine(const CLocation& point, double direction) const;
  [[nodiscard]] Perimeter GetPerimeter() const;
  /// The area enclosed when the last vertex is joined to the first.
  [[nodiscard]] double GetArea() const;
  [[nodiscard]] bool HasCurves() const;
  [[nodiscard]] bool HasSpirals() const;
  [[nodiscard]] bool IsClosed() const { return GetStartLocation().Equals(GetEndLocation()); }
  /// Whether the closed figure's lines cross, or it doubles back on itself. Crossings of curves are not looked for.
  [[nodiscard]] bool SelfIntersects() const;
  /// Against the closed figure of the vertices; curves count as their chords.
  [[nodiscard]] PolygonSide PointInPolygon(const CLocation& point) const;
  /// Counts the segments, with no closing one, that span the point's northing and whose foot lies east of it.
  [[nodiscard]] PolygonSide PointInPolygonByFeet(const CLocation& point) const;

  void AddToExtents(PlanExtents& extents) const override;
  /// With stations as eastings and elevations as northings.
  virtual void AddProfileExtents(PlanExtents& extents) const;
  /// True when an end, or the foot of the rectangle's centre, lies inside.
  [[nodiscard]] bool IsInsideRect(double left, double top, double right, double bottom, bool flag) const override;

 private:
  /// Shares the data, which reports to this record's job when it has none of its own.
  void Attach(std::shared_ptr<CPolyRecordData> data);
  void ReleaseData();
  void FinishEdit();
  void CopyFrom(const CPolyRecord& source, bool copyIdentity, bool asAlignment);
  void SetTemporaryFlag(bool isTemporary);
  void StoreTemporaryPoints(CJobFileDoc& job);
  [[nodiscard]] bool ReplaceLinkedSegment(Chain chain, int index, std::unique_ptr<CSegment> segment);
  void MoveIntoChain(CSegment& segment, int index) const;
  void ShiftSegments(Chain chain, int firstIndex, const CLocation& from, const CLocation& to);
  [[nodiscard]] bool SplitToEqualLengths(int index);
  [[nodiscard]] bool LinkSegmentToPoints(CJobFileDoc& job, int index, QString& pointName, const QString& description,
                                         const KdlFeatureCodeInfoList& attributes);
  [[nodiscard]] double DesignElevation(double station, double segmentElevation) const;
  [[nodiscard]] CLineSegment MakeClosingLine() const;

  std::shared_ptr<CPolyRecordData> m_data;  ///< Never null.
  KdlFeatureCodeInfoList m_featureAttributes;
  std::uint32_t m_colour = 0;
  int m_lineWeight = 1;
  bool m_hasDirectionMarkers = false;
  bool m_isReversed = false;
  bool m_isIterationClosed = false;
  mutable std::optional<CLineSegment> m_closingSegment;

  friend std::unique_ptr<CPolyRecord> MakeCirclePolyline(const CLocation& centre, double radius);
};

/// The record as a polyline or alignment; null when it is of another kind.
[[nodiscard]] inline CPolyRecord* AsPolyline(CRecord* record) {
  return dynamic_cast<CPolyRecord*>(record);
}
[[nodiscard]] inline const CPolyRecord* AsPolyline(const CRecord* record) {
  return dynamic_cast<const CPolyRecord*>(record);
}

/// A polyline of one arc that closes the circle to within a millimetre.
[[nodiscard]] std::unique_ptr<CPolyRecord> MakeCirclePolyline(const CLocation& centre, double radius);

}  // namespace corvane
