#pragma once

#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/exchange/landxml_options.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CXMLImportWizard;

/// Whether the points keep the layers of the file, or all go on one.
class CXMLImportSetting : public CWizardCEPage {
 public:
  explicit CXMLImportSetting(CXMLImportWizard& wizard);

  bool IsPageAvailable(bool forward) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableLayer();

  XmlImportChoices& m_choices;
  CCompoundLayerControl m_layerRow;
};

/// Which sections are read, where they go, and the attributes that name and describe a point.
class CXMLImportSetting1 : public CWizardCEPage {
 public:
  explicit CXMLImportSetting1(CXMLImportWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableLayer();

  CXMLImportWizard& m_wizard;
  XmlImportChoices& m_choices;
  CCompoundLayerControl m_layerRow;
};

/// Reads a LandXML file into the open job, with the choices of its two pages.
class CXMLImportWizard : public CWizardCE {
 public:
  CXMLImportWizard(const JobHandle& job, QString path, QString readerName);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  [[nodiscard]] XmlImportChoices& GetChoices() { return m_choices; }
  /// Imports the file with the pages' choices and shows what it did. True once the import has run.
  [[nodiscard]] bool ImportFile();

 private:
  JobHandle m_job;
  QString m_path;
  QString m_readerName;
  XmlImportChoices m_choices;
  CXMLImportSetting m_layersPage{*this};
  CXMLImportSetting1 m_contentsPage{*this};
};

}  // namespace corvane
