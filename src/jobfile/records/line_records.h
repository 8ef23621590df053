#pragma once

// Polylines, which run through points of the job, and alignments, which hold their own geometry.

#include <vector>

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

enum class StoredSegmentKind : std::uint32_t {
  None = 0,
  Line = 1,
  Arc = 2,
  ClothoidSpiral = 3,
  VerticalLine = 4,
  VerticalParabola = 5,
  VerticalCircle = 6,
  CubicSpiral = 8,
  BlossSpiral = 9,
  KoreanCubicParabola = 10,
  NswCubicParabola = 11,
};

/// The flags word of a stored segment, bit for bit.
class SegmentFlags {
 public:
  constexpr SegmentFlags() = default;
  constexpr explicit SegmentFlags(std::uint32_t word) : m_word(word) {}
  [[nodiscard]] constexpr std::uint32_t GetWord() const { return m_word; }

  [[nodiscard]] constexpr StoredSegmentKind GetKind() const { return StoredSegmentKind{m_word & kKind}; }
  constexpr void SetKind(StoredSegmentKind kind) { Replace(kKind, static_cast<std::uint32_t>(kind)); }
  [[nodiscard]] constexpr bool IsVertical() const {
    return GetKind() >= StoredSegmentKind::VerticalLine && GetKind() <= StoredSegmentKind::VerticalCircle;
  }
  [[nodiscard]] constexpr bool IsSpiral() const {
    using enum StoredSegmentKind;
    return GetKind() == ClothoidSpiral || (GetKind() >= CubicSpiral && GetKind() <= NswCubicParabola);
  }

  [[nodiscard]] constexpr bool TurnsLeft() const { return m_word & kTurnsLeft; }
  constexpr void SetTurnsLeft(bool on) { Replace(kTurnsLeft, on ? kTurnsLeft : 0); }

  /// A spiral that starts on the tangent, rather than ends on it.
  [[nodiscard]] constexpr bool LeavesTangent() const { return m_word & kLeavesTangent; }
  constexpr void SetLeavesTangent(bool on) { Replace(kLeavesTangent, on ? kLeavesTangent : 0); }

  [[nodiscard]] constexpr bool IsTangentToPrevious() const { return m_word & kTangentToPrevious; }
  constexpr void SetTangentToPrevious(bool on) { Replace(kTangentToPrevious, on ? kTangentToPrevious : 0); }

  /// Which two values the surveyor defined an arc by: the arc's own definition flags, unshifted.
  [[nodiscard]] constexpr std::uint32_t GetArcDefinition() const { return m_word & kArcDefinition; }
  constexpr void SetArcDefinition(std::uint32_t definition) { Replace(kArcDefinition, definition); }

 private:
  static constexpr std::uint32_t kKind = 0x000F;
  static constexpr std::uint32_t kTurnsLeft = 0x0010;
  static constexpr std::uint32_t kLeavesTangent = 0x0020;
  static constexpr std::uint32_t kTangentToPrevious = 0x0040;
  static constexpr std::uint32_t kArcDefinition = 0xFF00;

  constexpr void Replace(std::uint32_t mask, std::uint32_t bits) { m_word = (m_word & ~mask) | (bits & mask); }

  std::uint32_t m_word = 0;
};

/// A line or an arc from the previous point to m_Point.
struct CSurveyFilePolylineSegment {
  SegmentFlags m_Flags;
  CDbId m_Point;
  double m_RadiusEasting = kUnset;  ///< The centre of an arc.
  double m_RadiusNorthing = kUnset;
};

struct CSurveyFileRecordPolyline final : TypedRecord<CSurveyFileRecordPolyline, RecordType::Polyline> {
  QString m_Description;  ///< The name.
  double m_StartStation = 0;
  CDbId m_StartPoint;
  CDbId m_Layer;
  std::vector<CSurveyFilePolylineSegment> m_segments;
};

/// A segment of an alignment, given by where it ends.
///
/// | Kind     | m_ParamA        | m_ParamB        | m_ParamC           | Also |
/// |----------|-----------------|-----------------|--------------------|-------------------------------------------------|
/// | arc      | centre east     | centre north    | centre elevation   | | | spiral   | first parameter | length |
/// (second) radius    | m_Elevation: the first of two radii, otherwise 0 | | vertical | start station   | start
/// elevation | radius of a circle | m_Easting: start easting plus the distance along |
struct CSurveyFileAlignmentSegment {
  SegmentFlags m_Flags;
  double m_Northing = kUnset;
  double m_Easting = kUnset;
  double m_Elevation = kUnset;
  double m_ParamA = kUnset;
  double m_ParamB = kUnset;
  double m_ParamC = kUnset;
  double m_StartGrade = kUnset;  ///< Of a vertical curve, as a ratio.
  double m_EndGrade = kUnset;
};

struct CSurveyFileRecordAlignment final : TypedRecord<CSurveyFileRecordAlignment, RecordType::Alignment> {
  QString m_Description;  ///< The name.
  double m_StartStation = 0;
  CDbId m_StartPoint;
  double m_StartNorthing = kUnset;  ///< Where it starts when it has no start point.
  double m_StartEasting = kUnset;
  double m_StartElevation = kUnset;
  CDbId m_Layer;
  std::vector<CSurveyFileAlignmentSegment> m_segments;  ///< All horizontal ones, then all vertical ones.
};

}  // namespace jobfile
