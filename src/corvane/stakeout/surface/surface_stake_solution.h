#pragma once

#include <QString>

#include "corvane/core/location.h"
#include "platform/unset.h"

namespace instruments {
struct CShotData;
}  // namespace instruments

namespace corvane {

class CDtm;
class CPolyRecord;
class CSegment;
struct DTM_TRIANGLE;

/// What the measure pages of surface staking show of one measured position, every text "---" until known.
/// The measure page that shows the texts.
enum class SurfaceStakePage { Conventional, Gnss };

struct SurfaceStakeTexts {
  QString horizontalAngle;
  QString zenith;
  QString slopeDistance;
  QString firstCoordinate;
  QString secondCoordinate;
  QString measuredElevation;
  QString designElevation;
  QString cutFill;
  QString cutFillLabel;
  QString station;
  QString offset;
  QString offsetLabel;
  QString segmentKind;
};

/// One measured position related to a design surface and, optionally, to a centre line: the design elevation under
/// it, the cut or fill, and its station and offset. Distances are metres. Cut/fill is design minus measured, so a
/// fill is positive. The surface and the line are borrowed for each call.
class CStakeDTMSolution {
 public:
  /// Forgets the position and everything solved from it.
  void Clear();
  [[nodiscard]] bool HasPosition() const { return m_measured.HasPosition(); }

  /// Solves the position against the surface; false when no triangle holds it, and nothing is extrapolated.
  bool SolveSurface(const CDtm* surface);
  /// Finds the foot of the position on the line; without one the station stays unset.
  void SolveCentreLine(const CPolyRecord& line);
  void ClearCentreLine();
  /// Whether the position lies on a triangle of the surface.
  [[nodiscard]] bool IsOnSurface() const { return m_triangle != nullptr; }

  /// The texts of the solution. The shot's angles and distance are shown when one is given; the centre line, when in
  /// use, is solved again on the way. Each measure page words the side of the line in its own way.
  [[nodiscard]] SurfaceStakeTexts BuildTexts(const instruments::CShotData* shot, const CPolyRecord* centreLine,
                                             SurfaceStakePage page = SurfaceStakePage::Conventional);

  CLocation m_measured = CLocation::InitNull();
  double m_designElevation = kUnset;
  double m_cutFill = kUnset;
  const DTM_TRIANGLE* m_triangle = nullptr;
  CLocation m_foot = CLocation::InitNull();
  double m_station = kUnset;
  double m_offset = kUnset;
  /// Null when the foot lies on the extension before the start or past the end.
  const CSegment* m_segment = nullptr;
};

/// A centre line counts only when it has a vertex.
[[nodiscard]] bool IsCentreLineInUse(const CPolyRecord* line);

}  // namespace corvane
