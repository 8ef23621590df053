#pragma once

#include <vector>

#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "framework/ui/easy_tab.h"
#include "jobfile/db_id.h"

namespace corvane {

class CPointRecord;

/// The layer and description to give every point.
class CEditPointsGeneral : public CEasyTabPage {
 public:
  CEditPointsGeneral();

  CDbId m_layerId;
  QString m_description;
  bool m_applyLayer = false;
  bool m_applyDescription = false;
  CCompoundDescriptionControl m_descriptionRow;
  CCompoundLayerControl m_layerRow;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void EnableChosen();
};

/// The elevation to give every point.
class CEditPointsLocation : public CEasyTabPage {
 public:
  CEditPointsLocation();

  double m_elevation = kUnset;
  bool m_applyElevation = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// Gives several points of `job` the same description, layer or elevation, each ticked to be applied.
class CEditPointsDlg : public CDialogCE {
 public:
  /// The points are the job's, and must not be deleted ones.
  CEditPointsDlg(const JobHandle& job, std::vector<CPointRecord*> points, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  bool QueryCancel() override;

 private:
  JobHandle m_job;
  std::vector<CPointRecord*> m_points;
  bool m_offersElevation;
  QString m_firstElevationText;
  CEasyTab m_tabs;
  CEditPointsGeneral m_general;
  CEditPointsLocation m_location;
};

}  // namespace corvane
