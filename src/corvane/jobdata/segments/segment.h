#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/core/directions.h"
#include "corvane/core/location.h"
#include "corvane/core/recycled_blocks.h"
#include "corvane/jobdata/feature_code_info.h"

namespace corvane {

class CJobFileDoc;
class CPointRecord;
class CPolyRecordData;
class CSegment;

/// The numbers are those of the job file.
enum class SegmentKind {
  Point = 0,
  Line = 1,
  Arc = 2,
  Spiral = 3,
  VerticalLine = 4,
  VerticalParabola = 5,
  VerticalCircle = 6,
};

struct StationRange {
  double start = 0.0;
  double end = 0.0;

  [[nodiscard]] double At(double fraction) const { return start + (end - start) * fraction; }
};

/// The unit vector that points square to the right of the direction of travel.
struct Normal {
  double x = 0.0;
  double y = 0.0;

  [[nodiscard]] static Normal OfTravel(double direction);
  [[nodiscard]] double TravelDirection() const;
};

/// A place on a line.
struct StationPoint {
  CLocation location;
  Normal normal;

  /// The location `offset` metres to the right, at the same elevation.
  [[nodiscard]] CLocation AtOffset(double offset) const { return location.AddScaledVector(offset, normal.x, normal.y); }
  /// How far the point lies ahead of this place, along the tangent.
  [[nodiscard]] double DistanceAhead(const CLocation& point) const;
  /// How far the point lies right of the tangent.
  [[nodiscard]] double OffsetOf(const CLocation& point) const;
};

/// Where a point lies relative to a line.
struct Projection {
  double station = 0.0;
  double offset = 0.0;  ///< Positive to the right.
  CLocation foot;
  const CSegment* segment = nullptr;
};

struct ProfilePoint {
  double elevation = kUnset;
  double grade = kUnset;  ///< A ratio.
};

/// One piece of a polyline or alignment, in plan or in profile. Its ends are either free locations or are linked to
/// two points of the job, which it does not own. What a kind of segment cannot do, it answers with nothing.
class CSegment : public RecycledObject {
 public:
  virtual ~CSegment() = default;
  CSegment& operator=(const CSegment&) = delete;

  /// An independent copy, linked to the same points.
  [[nodiscard]] virtual std::unique_ptr<CSegment> Clone() const = 0;

  [[nodiscard]] SegmentKind GetKind() const { return m_kind; }
  [[nodiscard]] bool IsHorizontal() const { return m_kind >= SegmentKind::Line && m_kind <= SegmentKind::Spiral; }
  [[nodiscard]] bool IsVertical() const { return m_kind >= SegmentKind::VerticalLine; }
  /// An arc or a spiral.
  [[nodiscard]] bool IsHorizontalCurve() const { return m_kind == SegmentKind::Arc || m_kind == SegmentKind::Spiral; }
  [[nodiscard]] bool IsVerticalCurve() const { return m_kind >= SegmentKind::VerticalParabola; }
  /// The name of the kind as the surveyor sees it; empty for a point.
  [[nodiscard]] QString GetTypeName() const;

  /// Whether the segment takes its start direction from the one before it when the chain is re-joined.
  [[nodiscard]] bool IsTangent() const { return m_isTangent; }
  void SetTangent(bool isTangent) { m_isTangent = isTangent; }

  [[nodiscard]] StationRange GetStations() const { return m_stations; }
  [[nodiscard]] double GetStartStation() const { return m_stations.start; }
  [[nodiscard]] double GetEndStation() const { return m_stations.end; }
  void SetStations(StationRange stations) { m_stations = stations; }
  /// Measured from the start station over the length, whatever the end station says. False without a length.
  [[nodiscard]] bool ContainsStation(double station) const;
  [[nodiscard]] std::optional<double> FractionAtStation(double station) const;

  [[nodiscard]] CLocation GetStartLocation() const;
  [[nodiscard]] CLocation GetEndLocation() const;
  /// Without a position when the segment has no location there.
  [[nodiscard]] CLocation GetMidLocation() const;
  /// These set the free ends, which a linked segment does not use.
  void SetStartLocation(const CLocation& location) { m_start = location; }
  void SetEndLocation(const CLocation& location) { m_end = location; }

  [[nodiscard]] bool IsLinkedToPoints() const { return m_startPoint && m_endPoint; }
  [[nodiscard]] CPointRecord* GetStartPoint() const { return m_startPoint; }
  [[nodiscard]] CPointRecord* GetEndPoint() const { return m_endPoint; }
  [[nodiscard]] bool UsesPoint(const CPointRecord& point) const {
    return m_startPoint == &point || m_endPoint == &point;
  }
  void SetStartPoint(CPointRecord* point);
  void SetEndPoint(CPointRecord* point);
  /// Links both ends to points of `job`, storing new ones where none lies. `name` is the first name to try and comes
  /// back as the one last used; a new start point gets the attributes. True at once when the segment is linked already.
  [[nodiscard]] bool LinkToPoints(CJobFileDoc& job, QString& name, const QString& description,
                                  const KdlFeatureCodeInfoList& attributes);
  /// Makes the ends free locations, where the linked points are now.
  void Unlink();

  [[nodiscard]] virtual double GetStartDirection() const { return GetEndDirection(); }
  [[nodiscard]] virtual double GetEndDirection() const { return 0.0; }
  /// Horizontal, also for the vertical kinds.
  [[nodiscard]] virtual double GetLength() const { return 0.0; }
  /// Only a line has one normal.
  [[nodiscard]] virtual std::optional<Normal> GetNormal() const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<StationPoint> LocationAtStation(double station) const;
  [[nodiscard]] virtual std::optional<ProfilePoint> ElevationAtStation(double station) const;
  /// Nothing when no perpendicular from the segment reaches the point.
  [[nodiscard]] virtual std::optional<Projection> ProjectPoint(const CLocation& point) const;
  /// Where the unbounded line through the point meets the segment.
  [[nodiscard]] virtual std::vector<CLocation> IntersectWith(const CLocation& point, double direction) const;
  /// The first two places, in station order, where the segment crosses the unbounded line through the two points.
  [[nodiscard]] std::vector<CLocation> IntersectWithLineThrough(const CLocation& first, const CLocation& second) const;

  /// Moves the segment in plan.
  virtual void Translate(double direction, double distance);
  /// Moves a vertical segment up. An unset difference changes nothing.
  virtual void RaiseBy(double heightDifference);
  /// Moves a horizontal segment, keeping its shape and start direction; it is no longer tangent.
  void MoveStartTo(const CLocation& location);
  /// Moves a horizontal segment to the end of the previous one and, when it is tangent, turns it to follow on.
  void ContinueFrom(const CSegment& previous);

  /// A free parallel copy, `offset` metres to the right. Null, with the reason added to `messages`, when there is none.
  [[nodiscard]] virtual std::unique_ptr<CSegment> CreateOffset(double offset, QString& messages) const;
  /// Cuts the segment short and returns the rest; both are then free. Null for a segment that cannot be split.
  [[nodiscard]] virtual std::unique_ptr<CSegment> SplitAtFraction(double fraction);

  [[nodiscard]] virtual bool IsEqualTo(const CSegment& other) const;
  /// Whether the locations that define the segment have positions.
  [[nodiscard]] virtual bool IsValid() const;

 protected:
  CSegment(SegmentKind kind, const CLocation& start, const CLocation& end, bool isTangent, StationRange stations);
  CSegment(SegmentKind kind, CPointRecord& start, CPointRecord& end, StationRange stations);
  CSegment(const CSegment& other);

  /// Lays a horizontal segment out again from a new start and start direction.
  virtual void PlaceAt(const CLocation& start, double direction);
  /// Ends the segment at the location, that fraction of the way along its stations, and gives the stations of the rest.
  StationRange CutAt(double fraction, const CLocation& location);

 private:
  friend class CPolyRecordData;

  [[nodiscard]] std::vector<StationRange> BracketLineCrossings(const CLocation& first, const CLocation& second) const;

  SegmentKind m_kind;
  bool m_isTangent = false;
  StationRange m_stations;
  CLocation m_start;
  CLocation m_end;
  CPointRecord* m_startPoint = nullptr;
  CPointRecord* m_endPoint = nullptr;
  CPolyRecordData* m_polyline = nullptr;  ///< The owner, which keeps track of the points that its segments use.
};

/// The only segment of a polyline that has one vertex.
class CPointSegment final : public CSegment {
 public:
  explicit CPointSegment(const CLocation& location, StationRange stations = {});
  explicit CPointSegment(CPointRecord& point, StationRange stations = {});

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  [[nodiscard]] std::unique_ptr<CSegment> SplitAtFraction(double fraction) override;
};

}  // namespace corvane
