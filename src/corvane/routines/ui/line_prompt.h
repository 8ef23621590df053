#pragma once

#include <QString>

#include "corvane/controls/features/attribute_rows.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;

/// The name, layer and feature codes of a polyline being made or changed, which the surveyor completes in the line
/// prompt before the line is stored. `m_description` is the line's name; `m_name` is not used. Lives on the caller's
/// stack.
class CNewLine : public CNewRecordData {
 public:
  /// From the line's name, layer and codes, or the defaults without a line.
  explicit CNewLine(const CJobFileDoc& job, const CPolyRecord* line = nullptr);
  CNewLine(const CJobFileDoc& job, const QString& name);

  void SetDefaults();
  /// False when the surveyor refused; the caller then stores nothing.
  [[nodiscard]] bool PromptForLineData();
  /// Writes the name, layer and codes into the line and stores it in the job.
  [[nodiscard]] bool StoreLine(CPolyRecord& line) const;

  bool m_promptName = false;
  bool m_promptLayer = false;
  bool m_promptAttributes = false;
  /// The prompt has no OK and Cancel; it is checked before it closes and its values are taken however it closes.
  bool m_acceptOnClose = false;
};

/// The small prompt of a line's name, layer and feature codes, in the job whose layers it offers.
class CLinePrompt : public CDialogCE {
 public:
  CLinePrompt(const CJobFileDoc& job, bool acceptOnClose, Window* owner = nullptr);

  QString m_name;
  CDbId m_layerId;
  KdlFeatureCodeInfoList m_attributes;
  bool m_showName;
  bool m_showLayer;
  bool m_showAttributes;
  bool m_acceptOnClose;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void ArrangeRows();

  CCompoundLayerControl m_layerRow;
  CCompoundKdlAttributeControl m_attributeRow;
};

}  // namespace corvane
