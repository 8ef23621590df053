#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Runs a clothoid spiral from a known TS or CS and the tangent there: it finds the spiral's other end and the foot
/// of that end's offset on the tangent, and stores them when asked. A stored end is the next traverse's known point.
class CCurveTraverseSpiral : public CurvePage {
 public:
  explicit CCurveTraverseSpiral(const JobHandle& job);
  ~CCurveTraverseSpiral() override;

  /// The spiral that the page opens with; before the page opens.
  void SetSpiral(double length, double radius);

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] std::vector<StoreNameRow> StoreNameRows() override;
  void OnInitDialog() override;
  Param OnChildRequest(Param request, Param /*unused*/) override;

 private:
  enum KnownPoint { kCsKnown = 0, kTsKnown = 1 };
  enum TurnChoice { kTurnsRight = 0, kTurnsLeft = 1 };

  void OnKindChanged();
  void Solve();

  CCompoundHorizontalDistanceControl m_radiusRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundDirectionControl m_directionRow;
  CCompoundExistingPointControl m_knownRow;
  CCompoundStorePointControl m_endRow;
  CCompoundStorePointControl m_tangentRow;
  double m_radius;
  double m_length;
  double m_direction;
  QString m_knownName;
  int m_knownPoint = kTsKnown;
  int m_turn = kTurnsRight;
  QString m_endName;
  QString m_tangentName;
  bool m_storeEnd = false;
  bool m_storeTangent = false;
  bool m_handed = false;
};

}  // namespace corvane
