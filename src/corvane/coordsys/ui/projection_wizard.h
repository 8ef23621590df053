#pragma once

#include <QString>

#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/document/job_handle.h"

namespace corvane {

class CCvanProjectionRecord;
class CHvnProjection;

/// The page of the projection wizard on which the job's zone or site, with its datum and geoid, is chosen from the
/// database. It also deletes zones and sites from the database, keys a new zone in and changes the database file.
class CProjectionWizardPlaneSelection : public CProjectionRecordSelection {
 public:
  explicit CProjectionWizardPlaneSelection(const JobHandle& job);

  bool OnWizardFinish() override;
  void StoreOrRestoreSelection(bool store) override;

 protected:
  void OnInitDialog() override;
  void ShowSiteLayout() override;
  void ShowZoneLayout() override;
  void ShowZoneNoDatumLayout() override;

 private:
  [[nodiscard]] bool IsSameAsJobSystem() const;
  [[nodiscard]] bool StoreAsJobSystem();
  [[nodiscard]] bool ConfirmDeletion();
  void ReloadAfterLastSiteDeleted();
  void ReloadAfterZoneDeleted();
  void ReportEmptyDatabase();

  void OnDelete();
  void DeleteSite();
  void DeleteZone();
  /// The key-in wizard starts from the system chosen on the page, or else from a plain transverse Mercator zone.
  void StartKeyInFromSelection(CCvanProjectionRecord& keyed);
  void OnKeyIn();
  void OnDatabase();

  const JobHandle& m_job;
};

/// Sets the job's horizontal coordinate system from the database. The job's projection is put in force again when the
/// surveyor cancels.
class CProjectionWizard : public CWizardCE {
 public:
  explicit CProjectionWizard(const JobHandle& job);

  DialogResult DoModal() override;
  bool QueryCancel() override { return true; }

 private:
  JobHandle m_job;
  CProjectionWizardPlaneSelection m_planePage{m_job};
};

class CVerticalProjectionWizard;

/// Chooses the geoid model and, where it has several, its grid file.
class CProjectionWizardGeoid : public CWizardCEPage {
 public:
  explicit CProjectionWizardGeoid(const JobHandle& job);

  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// The grid files of the model; a file that is not named is the one of the model's database geoid.
  void ListGeoidFiles(const QString& modelName, QString fileName);
  void UpdateGeoidControls();
  [[nodiscard]] bool ConfirmDroppingVerticalAdjustment(CHvnProjection& engine);

  void OnModelChosen();
  void OnFileChosen();
  void OnGeoidSwitched();

  int m_modelIndex = 0;
  QString m_modelName;
  int m_fileIndex = 0;
  QString m_fileName;
  bool m_useGeoid = false;
  /// The grid names of the listed files, in the order of the file list.
  QStringList m_gridNames;
  const JobHandle& m_job;
};

/// Only explains that heights are taken on the ellipsoid.
class CProjectionWizardEllipsoid : public CWizardCEPage {
 public:
  CProjectionWizardEllipsoid();
};

/// Sets only the vertical part of the coordinate system of a job that works without a projection. Its pages follow
/// the projection's vertical mode; in a mode that has none it ends at once.
class CVerticalProjectionWizard : public CWizardCE {
 public:
  explicit CVerticalProjectionWizard(const JobHandle& job);

  DialogResult DoModal() override;
  bool QueryCancel() override { return true; }

 private:
  JobHandle m_job;
  CProjectionWizardGeoid m_geoidPage{m_job};
  CProjectionWizardEllipsoid m_ellipsoidPage;
  bool m_hasPages = false;
};

}  // namespace corvane
