#pragma once

#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The open job's feature library, and whether automatic linework is shown at first. The dialog hands a new library to
/// the job once the settings are confirmed.
class CProgramSettingsFiles : public CProgramSettingsPage {
 public:
  CProgramSettingsFiles();

  void Apply() override;
  [[nodiscard]] bool FeatureLibraryChanged() const { return m_libraryChanged; }
  /// Set when the page is built and again when it applies, so that it holds when the page is not shown.
  [[nodiscard]] bool JobHadNoFeatureLibrary() const { return m_jobHadNoLibrary; }
  /// The chosen library in the job folder; empty for none.
  [[nodiscard]] const QString& GetLibraryPath() const { return m_libraryPath; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnChooseLibrary();
  void OnNoLibrary();

  QString m_libraryPath;
  bool m_showLineworkAtFirst;
  bool m_libraryChanged = false;
  bool m_jobHadNoLibrary;
};

/// The description code file and the description list file, and how the list is kept. The dialog loads changed files
/// once the settings are confirmed.
class CProgramSettingsDescriptions : public CProgramSettingsPage {
 public:
  CProgramSettingsDescriptions();

  void Apply() override;
  [[nodiscard]] bool DescriptionFilesChanged() const { return m_filesChanged; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ChooseFile(QString& path, ControlId shownName);
  void EnableChoosers();

  DescriptionSettings m_descriptions;
  bool m_useCodeFile;
  bool m_useListFile;
  bool m_filesChanged = false;
};

/// The job's feature library: its path in the job folder, empty without a job or a library.
[[nodiscard]] QString GetJobFeatureLibraryPath();

}  // namespace corvane
