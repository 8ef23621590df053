#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/exchange/ascii_import.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/exchange/ui/ascii_file_setting.h"
#include "framework/ui/dialog.h"
#include "jobfile/db_id.h"

namespace corvane {

class CAsciiImportWizard;

/// The separator, the kind of coordinates and the distance unit of the file to import.
class CAsciiImportSetting : public CAsciiFileSetting {
 public:
  explicit CAsciiImportSetting(CAsciiImportWizard& wizard);
  ~CAsciiImportSetting() override;

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CAsciiImportWizard& m_wizard;
  int m_fileUnit;
};

/// Which column holds what, a preview of the first points, and Finish, which imports them.
class CAsciiImportColumnSetting : public CWizardCEPage {
 public:
  explicit CAsciiImportColumnSetting(CAsciiImportWizard& wizard);
  ~CAsciiImportColumnSetting() override;

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  /// Hands the columns to the wizard, after asking about columns of text; false when the surveyor declines.
  [[nodiscard]] bool ApplyColumns();
  void ShowColumnControls();
  void OnPreview();

  CAsciiImportWizard& m_wizard;
  AsciiValues& m_remembered;
  int m_nameMode = 0;  ///< 0 a column of names, 1 names from a start name
  QString m_nameText;
};

/// The first points of the file, as the import would read them.
class CAsciiPreviewDlg : public CDialogCE {
 public:
  CAsciiPreviewDlg(const std::vector<std::unique_ptr<CTemporaryPointRecord>>& points, const AsciiColumns& columns);

 protected:
  void OnInitDialog() override;

 private:
  const std::vector<std::unique_ptr<CTemporaryPointRecord>>& m_points;
  std::vector<AsciiField> m_fields;
};

/// Reads points from a delimited text file into the job, on its layer.
class CAsciiImportWizard : public CWizardCE {
 public:
  CAsciiImportWizard(const JobHandle& job, QString path, CDbId layer);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] const QString& GetPath() const { return m_path; }
  /// Scans the file again when the separator or the first line has changed; nothing when it cannot be read.
  [[nodiscard]] std::optional<int> ScanColumns();
  [[nodiscard]] const AsciiColumnScan& GetScan() const { return m_scan; }
  [[nodiscard]] bool ImportPoints();
  /// Whether an import was tried and failed: a wizard left after that was no mere cancel.
  [[nodiscard]] bool ImportFailed() const { return m_importFailed; }
  /// The lines that say what the import did, the file's first.
  [[nodiscard]] const QStringList& GetSummary() const { return m_summary; }

  AsciiImportOptions m_options;

 protected:
  void OnInitDialog() override;

 private:
  JobHandle m_job;
  QString m_path;
  CDbId m_layer;
  QChar m_scannedSeparator;
  bool m_scannedSkip = false;
  AsciiColumnScan m_scan;
  QStringList m_summary;
  bool m_importFailed = false;
  CAsciiImportSetting m_settings{*this};
  CAsciiImportColumnSetting m_columns{*this};
};

/// Asks about a point whose name the job has, with the questions of the point editors, which can speak for all later
/// points.
[[nodiscard]] ExistingPointReply AskAboutExistingAsciiPoint(const CPointRecord& existing, const ImportedPoint& imported,
                                                            bool isReferenced, const QString& proposedName);

/// The same questions for an import that stores every point it reads, which offer no skipping.
[[nodiscard]] ExistingPointReply AskAboutExistingPointWithoutSkipping(const CPointRecord& existing,
                                                                      const ImportedPoint& imported, bool isReferenced,
                                                                      const QString& proposedName);

}  // namespace corvane
