#pragma once

#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/exchange/custom_import_definition.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Chooses the kind of file to import into the job and the file; the file's extension decides which import runs.
class CImportMethodChooser : public CDialogCE {
 public:
  explicit CImportMethodChooser(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// Chooses the method and the definition of the last import again.
  void RestoreChoices();
  void OnImportByMethod();
  void OnCustomImport();

  JobHandle m_job;
  int m_method = 0;
  int m_definition = 0;
  /// Those of the IXL folder that could be read.
  std::vector<CIXLCustomImporter> m_definitions;
};

/// The layer of the job that imported points go on.
class CImportChooseLayer : public CDialogCE {
 public:
  explicit CImportChooseLayer(const JobHandle& job, TextId prompt = {}, Window* owner = nullptr);
  /// Lists the job's reference-file layer too, before the dialog opens.
  void OfferReferenceLayer(bool offer) { m_layerRow.m_cboLayer.m_listReferenceLayer = offer; }

  CDbId m_layerId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  TextId m_prompt;
  CCompoundLayerControl m_layerRow;
};

/// The distance unit of a legacy coordinate file, which the file does not say; the job's unit to start with.
class CImportCr5 : public CDialogCE {
 public:
  CImportCr5(const JobHandle& job, QString path, Window* owner = nullptr);

  /// 0 metres, 1 international feet, 2 US survey feet.
  int m_unit;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  JobHandle m_job;
  QString m_path;
};

/// Runs the ASCII import of the file onto the job's layer, then shows what it did and notes it in the job. False when
/// the file could not be read or its points could not be stored; a wizard that the surveyor cancels is no failure.
[[nodiscard]] bool RunAsciiImport(const JobHandle& job, const QString& path, const CDbId& layer);
/// Asks for the file's unit, imports the legacy coordinate file onto the job's layer and shows what it did, or that it
/// failed. False when the surveyor cancels the question of the unit.
[[nodiscard]] bool RunCr5Import(const JobHandle& job, const QString& path, const CDbId& layer);

}  // namespace corvane
