#pragma once

#include "corvane/document/shot_reductions.h"

namespace corvane {

/// The tip of a pole that carries two prisms: the line from prism A through prism B, extended.
class DualPrismOffsetSolution {
 public:
  enum class Status { None = 0, PrismsTooClose = 1, InputMissing = 2 };

  /// Both records are borrowed.
  struct Prism {
    const CSurveyFileRecordRepetitionObservation* observation = nullptr;
    const CSurveyFileRecordConventionalTarget* target = nullptr;
  };

  /// `known` names the one prism whose target height is its distance from the tip.
  [[nodiscard]] bool Compute(const OrientedStation& station, const Prism& a, const Prism& b, DualPrismFlags known);

  CLocation m_prismA = CLocation::InitNull();
  CLocation m_prismB = CLocation::InitNull();
  CLocation m_tip = CLocation::InitNull();
  Status m_status = Status::None;
};

}  // namespace corvane
