#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

/// The inverse from one point of the job to another.
class CInverseBetweenPoints : public CSolutionInput {
 public:
  CInverseBetweenPoints();
  ~CInverseBetweenPoints() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void Solve();

  CCompoundExistingPointControl m_fromRow;
  CCompoundExistingPointControl m_toRow;
  QString m_fromName;
  QString m_toName;
};

}  // namespace corvane
