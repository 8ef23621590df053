#pragma once

#include <memory>

#include <QStringList>

#include "corvane/controls/rows/surface_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/surface/surface_stake_gps_page.h"
#include "corvane/stakeout/ui/surface/surface_stake_shot_page.h"
#include "framework/ui/wizard.h"

namespace corvane {

class JobHandle;

class CDtm;
class CMiniPreviewMapCtrl;
class CStakeDTMCLWizard;

/// The first page of surface staking: the design surface, the optional centre line, the station setup and the
/// target.
class CStakeDTMCL : public CWizardCEPage {
 public:
  explicit CStakeDTMCL(CStakeDTMCLWizard& wizard);
  ~CStakeDTMCL() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void RefreshSetupText();
  void OnStationSetup();
  void OnCentreLineSwitched();
  void ChooseCentreLine();
  void OnSurfaceChosen();
  /// Builds the chosen surface when it needs it and shows it; false when there is none to be had.
  bool LoadSurface();

  CStakeDTMCLWizard& m_wizard;
  CCompoundDtmControl m_surfaceRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  QString m_setupText;
};

/// Staking to a surface along an optional centre line: the set-up page, then the measure page of the instrument in
/// use. The surface, the centre-line switch and the centre line are remembered for the next run.
class CStakeDTMCLWizard : public CWizardCE {
 public:
  explicit CStakeDTMCLWizard(const JobHandle& job);
  ~CStakeDTMCLWizard() override;

  /// The job that the wizard stakes on, which its pages work on too.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Writes the notes that wait for the next stored point, oldest first, and forgets them.
  void WritePendingNotes();

  CDbId m_surfaceId;
  bool m_useCentreLine = false;
  /// Owned by the job's surface list.
  CDtm* m_pSurface = nullptr;
  CPolyRecord m_centreLine{PolyStorage::Temporary};
  QString m_pointName;
  QStringList m_storedNames;
  QStringList m_pendingNotes;

 protected:
  void OnInitDialog() override;

 private:
  void OnSettings();

  JobHandle m_job;
  CStakeDTMCL m_setupPage{*this};
  CStakeDTMCLShotDlg m_shotPage{*this};
  CStakeDTMCLGpsDlg m_gpsPage{*this};
};

/// The main frame's command.
void RunSurfaceStaking(const JobHandle& job);

}  // namespace corvane
