#pragma once

#include <memory>

#include <QString>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CResultListControl;

/// What the routines share that measure from the current setup and store a point worked out from the shots: the text
/// of the setup with its button, the name and description of the point, and the list of the steps measured. Their
/// layouts name these rows alike.
class CMeasuredPointInput : public CSolutionInput {
 public:
  ~CMeasuredPointInput() override;

  /// A screen opened over this one may have stored points: the name moves on past them.
  bool CanCloseAll(bool opening) override;

 protected:
  CMeasuredPointInput(const JobHandle& job, DialogId layout, const QString& pointName);

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  /// Reads the page when a station is set up, with an elevation where `needsElevations`; otherwise says what is
  /// missing and gives false.
  [[nodiscard]] bool IsReady(bool needsElevations);
  /// After the surveyor set up on another station from the page's button: what was measured from the old one goes.
  virtual void OnSetupChanged() {}
  void RefreshSetupText();

  JobHandle m_job;
  QString m_pointName;
  QString m_description;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  std::unique_ptr<CResultListControl> m_steps;

 private:
  void OnStationSetup();

  QString m_setupText;
};

}  // namespace corvane
