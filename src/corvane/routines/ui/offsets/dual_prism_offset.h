#pragma once

#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CNewDualPrismOffsetPoint;
class CResultListControl;

/// Stores the tip of a pole that carries two prisms in line with it, when the tip itself cannot be seen. Each prism
/// is stored as an observation when it is measured, in either order; the first measured is the one whose target
/// height is its distance from the tip, until a pair cannot be solved.
class CDualPrismOffset : public CSolutionInput {
 public:
  /// A screen opened over this one may have stored points: the name moves on past them.
  bool CanCloseAll(bool opening) override;
  enum class Prism { A, B };

  CDualPrismOffset(const JobHandle& job, const QString& pointName);
  ~CDualPrismOffset() override;

  [[nodiscard]] QString GetTitle() const override;
  void RefreshSetupText();
  /// Solves and stores the tip once both prisms are measured; false when nothing was stored.
  [[nodiscard]] bool StoreDualPrismPoint();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  struct PrismState {
    CDbId observation;
    bool measured = false;
    bool heightPrism = false;
  };

  void MeasurePrism(Prism prism);
  void ShowResults(const CPointRecord& point, const CNewDualPrismOffsetPoint& builder);
  void ShowPreview(const CPointRecord& point, const CNewDualPrismOffsetPoint& builder);
  void OnStationSetup();
  void ShowTarget();
  void RedrawTraverse();

  JobHandle m_job;
  QString m_setupText;
  QString m_description;
  QString m_pointName;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  std::unique_ptr<CResultListControl> m_steps;
  PrismState m_prismA;
  PrismState m_prismB;
};

}  // namespace corvane
