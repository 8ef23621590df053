#pragma once

#include "corvane/setup/grid_scaling.h"

namespace corvane {

class CProjectionEngine;

/// The reduction's view of the job's scale setting: the engine's factors, quietly. Borrows the engine.
class ProjectionGridScaling final : public GridScaling {
 public:
  explicit ProjectionGridScaling(CProjectionEngine& engine) : m_engine(engine) {}

  [[nodiscard]] std::optional<double> GetGroundToGridFactor(const CLocation& station, double direction,
                                                            double groundDistance,
                                                            double heightDifference) const override;
  [[nodiscard]] std::optional<double> GridToGroundDistance(const CLocation& station, double gridDistance,
                                                           double heightDifference) const override;

 private:
  CProjectionEngine& m_engine;
};

}  // namespace corvane
