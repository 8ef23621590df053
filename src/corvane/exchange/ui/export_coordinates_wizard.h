#pragma once

#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/exchange/ascii_export.h"
#include "corvane/exchange/drawing_export.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/exchange/ui/ascii_file_setting.h"
#include "corvane/jobdata/selection.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CCorvaneDoc;
class CExportCoordinatesWizard;

/// The kinds of file that the export writes, by the code that the first page remembers.
enum class ExportFormat {
  JobFile = 0,
  LegacyJob = 1,
  RawWithLegacyJob = 2,
  AsciiText = 3,
  AsciiCsv = 4,
  XmlData = 5,
  ExchangeXml = 6,
  LegacyCoordinates = 7,
  Drawing = 8,
};

/// The kind of file and the points to export.
class CExportCoordinates : public CWizardCEPage {
 public:
  explicit CExportCoordinates(CExportCoordinatesWizard& wizard);

  PageChoice OnWizardNext() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void UpdatePage();
  [[nodiscard]] bool ExportJobFile();
  [[nodiscard]] bool ExportExchangeXmlFile();

  CExportCoordinatesWizard& m_wizard;
};

/// The separator, the kind of coordinates and the header line of a text or CSV file.
class CAsciiExportSetting : public CAsciiFileSetting {
 public:
  explicit CAsciiExportSetting(CExportCoordinatesWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  [[nodiscard]] AsciiExportOptions& GetOptions() { return m_options; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CExportCoordinatesWizard& m_wizard;
  AsciiExportOptions m_options;
};

/// The order of the coordinates, and Finish, which asks for the file and writes it.
class CAsciiExportColumnSetting : public CWizardCEPage {
 public:
  explicit CAsciiExportColumnSetting(CExportCoordinatesWizard& wizard);
  ~CAsciiExportColumnSetting() override;

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CExportCoordinatesWizard& m_wizard;
  int m_gridOrder = 0;
  int m_geodeticOrder = 0;
};

/// The layout of a legacy coordinate file, and Finish, which asks for the file and writes it.
class CExportCoordinatesCr5 : public CWizardCEPage {
 public:
  explicit CExportCoordinatesCr5(CExportCoordinatesWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CExportCoordinatesWizard& m_wizard;
  QString m_nextNumber = "1";
  int m_layout = 0;  ///< 0 each point at the place of its number, 1 one after the other
};

/// Whether a RAW file gives feature codes lines of their own, and Finish, which writes it.
class CExportCoordinatesJobRawSettings : public CWizardCEPage {
 public:
  explicit CExportCoordinatesJobRawSettings(CExportCoordinatesWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowExplanation();

  CExportCoordinatesWizard& m_wizard;
  int m_choice = 0;  ///< 0 codes on lines of their own, 1 codes as the point's comment
};

/// Which points a LandXML file holds, and where their descriptions go.
class CXMLExportSetting : public CWizardCEPage {
 public:
  explicit CXMLExportSetting(CExportCoordinatesWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableFilter();

  CExportCoordinatesWizard& m_wizard;
  /// Lets the surveyor tick the parcels of one layer; without it no parcels are written.
  bool m_filterSwitch = true;
  XmlExportChoices m_choices;
  CCompoundLayerControl m_layerRow;
};

/// How points are drawn in a DXF drawing, and Finish, which asks for the file and writes the chosen points and lines.
class CExportCoordinatesDxf : public CWizardCEPage {
 public:
  explicit CExportCoordinatesDxf(CExportCoordinatesWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableLabelControls();

  CExportCoordinatesWizard& m_wizard;
  DrawingExportOptions m_options;
};

/// Exports the open job's points, or all of its data, to another kind of file.
class CExportCoordinatesWizard : public CWizardCE {
 public:
  explicit CExportCoordinatesWizard(const JobHandle& job);
  ~CExportCoordinatesWizard() override;

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] CSelection& GetSelection() { return m_selection; }
  [[nodiscard]] CAsciiExportSetting& GetAsciiSettings() { return m_asciiSettings; }

  ExportFormat m_format;
  /// The points named by the surveyor, such as "1-10,A5"; all points when empty.
  QString m_points;

 private:
  JobHandle m_job;
  CSelection m_selection;
  CExportCoordinates m_formatPage{*this};
  CXMLExportSetting m_xmlPage{*this};
  CExportCoordinatesCr5 m_cr5Page{*this};
  CAsciiExportSetting m_asciiSettings{*this};
  CAsciiExportColumnSetting m_asciiColumns{*this};
  CExportCoordinatesJobRawSettings m_rawPage{*this};
  CExportCoordinatesDxf m_dxfPage{*this};
};

/// Chooses the file to export to, from files of the filter's pairs ("Text files|*.txt|"), starting in the last export
/// folder; empty when the surveyor cancels.
[[nodiscard]] QString ChooseExportFile(const CCorvaneDoc& document, const QString& filter, const QString& extension,
                                       bool withJobName);

}  // namespace corvane
