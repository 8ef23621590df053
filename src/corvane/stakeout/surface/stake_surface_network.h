#pragma once

#include "corvane/surfaces/job_surface_network.h"

namespace corvane {

/// A job-surface network whose vertex values are its heights above a design surface, in metres: what volumes
/// between two surfaces and cut and fill to a design measure. The design surface is borrowed.
class CCorvaneStakeDTMTin : public CCorvaneDTMTin {
 public:
  /// Differences smaller than this count as none.
  static constexpr double kLeastDifference = 0.001;

  /// The elevation less the design surface's there; 0 off the design surface and for differences below a millimetre.
  [[nodiscard]] double GetVertexValue(const CLocation& location) const override;

  void SetDesignSurface(const CDtm* surface) { m_designSurface = surface; }
  [[nodiscard]] const CDtm* GetDesignSurface() const { return m_designSurface; }

 private:
  const CDtm* m_designSurface = nullptr;
};

}  // namespace corvane
