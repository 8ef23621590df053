#pragma once

#include <array>
#include <span>

#include "corvane/setup/known_point_solver.h"

namespace corvane {

/// The unknowns of a resection: corrections to the station, and the whole orientation of each face.
enum ResectionUnknown : unsigned { kEasting, kNorthing, kElevation, kFace1Turn, kFace2Turn, kResectionUnknowns };
using ResectionVector = std::array<double, kResectionUnknowns>;

/// One linearised observation: coefficients · unknowns = misclosure + residual.
struct ResectionRow {
  [[nodiscard]] bool IsVertical() const { return coefficients[kElevation] != 0; }
  [[nodiscard]] bool IsFace2Direction() const { return coefficients[kFace2Turn] != 0; }
  [[nodiscard]] double WeightedSquaredResidual(const ResectionVector& unknowns) const;

  ResectionVector coefficients{};
  double misclosure = 0;
  double weight = 0;
};

/// Sets up the observation equations of one resection about each new estimate of its station.
class ResectionEquations {
 public:
  ResectionEquations(const StationSetupParameterBlock& setup, const ObservationPrecisions& precisions,
                     const GridScaling* scaling);

  /// The shots must be reduced. A station without an elevation gets no vertical rows.
  [[nodiscard]] std::vector<ResectionRow> Linearise(std::span<const ResectionEngineDataV2> observations,
                                                    const CLocation& station);

 private:
  struct Sight;

  [[nodiscard]] std::optional<ResectionRow> DistanceRow(const Sight& sight) const;
  [[nodiscard]] std::optional<ResectionRow> DirectionRow(const Sight& sight);
  [[nodiscard]] std::optional<ResectionRow> HeightRow(const Sight& sight) const;
  [[nodiscard]] std::optional<ResectionRow> ZenithRow(const Sight& sight, double rise) const;
  [[nodiscard]] ResectionRow VerticalRow(double misclosure, double distance) const;

  const StationSetupParameterBlock& m_setup;
  ObservationPrecisions m_precisions;
  const GridScaling* m_scaling;
  /// Every direction's misclosure is wrapped about this one, so that they agree however the circle is oriented.
  std::optional<double> m_firstDirectionMisclosure;
};

struct ResectionAdjustment {
  ResectionVector unknowns{};
  ResectionVector cofactors{};  ///< The diagonal of the inverse of the normal matrix.
};

/// Solves the normal equations, holding the elevation or the face-2 orientation at 0 where the rows do not fix them.
[[nodiscard]] std::optional<ResectionAdjustment> AdjustResection(std::span<const ResectionRow> rows);

}  // namespace corvane
