/*
 * Gathers the name, layer and feature codes of a line, through a small dialog when a prompt flag
 * is on and otherwise from the current code text without that dialog. CNewLine starts from the
 * defaults and puts what it was given over them. PromptForLineData copies its values into a
 * CLinePrompt and takes them back only once the prompt is accepted. StoreLine then writes them
 * into the record, so a caller prompts first and stores only after true.
 */
#include "corvane/routines/ui/line_prompt.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_polylines.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2135};
constexpr ControlId kLayer{1467};
constexpr ControlId kAttributes{3741};
constexpr ControlId kName{456};
constexpr ControlId kNameLabel{567};
constexpr TextId kDefaultLineName{8925};

/// With feature codes in the place of descriptions, the attributes of the code that the description rows took last:
/// the surveyor is asked for them where remembered values will not do. False when the surveyor cancels.
bool CollectCurrentCodeAttributes(const QString& pointName, KdlFeatureCodeInfoList& attributes) {
  const QString code = CurrentFeatureCodeText().trimmed();
  if (!GetSettings().m_features.useKdlInsteadOfDesc || code.isEmpty()) return true;
  CCorvaneDoc& document = *GetJobDocument();
  // The prompt opens only when ApplyCodeToItems returns true; when it returns false there is
  // nothing to ask, and that counts as success.
  return !document.FeatureRecords().ApplyCodeToItems(code, attributes) ||
         document.FeatureRecords().PromptForCodeAttributes(pointName, /*noDefaults=*/false, attributes);
}

/// Counts the line's codes as used, as a point's are; the line is drawn in the open job.
void CountCodesAsUsed(const KdlFeatureCodeInfoList& attributes) {
  GetJobDocument()->Features().AddRecentCodes(UserCodesOf(attributes));
}

}  // namespace

CNewLine::CNewLine(const CJobFileDoc& job, const CPolyRecord* line) : CNewRecordData(job) {
  SetDefaults();
  if (!line) return;
  m_description = line->GetName();
  // A line without a layer id keeps the remembered layer that SetDefaults has just put in, so the
  // defaults must come first.
  if (line->GetLayerId()) m_layerId = line->GetLayerId();
  CopyKdlAttributes(m_attributes, line->GetFeatureAttributes());
}

CNewLine::CNewLine(const CJobFileDoc& job, const QString& name) : CNewRecordData(job) {
  SetDefaults();
  m_description = name;
}

// Resets the prompt flags and m_acceptOnClose as well as the values, so a caller that wants others
// sets them after construction. It leaves m_attributes alone.
void CNewLine::SetDefaults() {
  const GeneralSettings& general = GetSettings().m_general;
  m_description = LoadResourceString(kDefaultLineName);
  m_layerId = GetRememberedLayerId(&GetJob(), LayerUse::Lines);
  m_promptName = general.promptDesc;
  m_promptLayer = general.promptLayer;
  m_promptAttributes = general.promptAttr;
  m_acceptOnClose = false;
}

bool CNewLine::PromptForLineData() {
  if (m_promptName || m_promptLayer || m_promptAttributes) {
    CLinePrompt prompt(GetJob(), m_acceptOnClose);
    // The prompt's constructor took its flags from the settings; the flags of this line replace
    // them before DoModal lays out the rows.
    prompt.m_showName = m_promptName;
    prompt.m_showLayer = m_promptLayer;
    prompt.m_showAttributes = false;
    // Values go in even for rows that stay hidden: such a row is not read back, so its value comes
    // out as it went in.
    prompt.m_name = m_description;
    prompt.m_layerId = m_layerId;
    prompt.m_attributes = m_attributes;
    if (m_descriptionControl) TakeKdlAttributesFromControl(prompt.m_attributes, m_descriptionControl);
    const DialogResult result = prompt.DoModal();
    // The prompt worked on copies, so a refusal leaves this object as it was. With m_acceptOnClose
    // the result is not looked at.
    if (!m_acceptOnClose && result != DialogResult::Ok) return false;
    m_description = prompt.m_name;
    m_layerId = prompt.m_layerId;
    m_attributes = prompt.m_attributes;
    CountCodesAsUsed(m_attributes);
    if (m_descriptionControl) CopyKdlAttributes(m_descriptionControl->m_featureCodeInfos, m_attributes);
    // Tests the setting and not m_promptLayer, so a caller that changed the flag does not change
    // whether the layer is remembered.
    if (GetSettings().m_general.promptLayer) RememberLayer(GetJobDocument(), LayerUse::Lines, m_layerId);
    return true;
  }
  // Collects into a copy, so that cancelling the attribute prompt leaves m_attributes unchanged.
  KdlFeatureCodeInfoList collected = m_attributes;
  if (!CollectCurrentCodeAttributes(m_name, collected)) return false;
  m_attributes = std::move(collected);
  if (m_descriptionControl) CopyKdlAttributes(m_descriptionControl->m_featureCodeInfos, m_attributes);
  CountCodesAsUsed(m_attributes);
  return true;
}

// Returns what the save returns. The record is changed before it is saved, so after false it
// already carries the new name, layer and codes.
bool CNewLine::StoreLine(CPolyRecord& line) const {
  line.SetName(m_description);
  line.SetLayerId(m_layerId);
  CopyKdlAttributes(line.GetFeatureAttributes(), m_attributes);
  return GetJobDocument()->Polylines().SavePolyline(line);
}

CLinePrompt::CLinePrompt(const CJobFileDoc& job, bool acceptOnClose, Window* owner)
    : CDialogCE(kLayout, owner),
      m_layerId(job.GetLayerDatabase().GetDefaultLayerId()),
      m_showName(GetSettings().m_general.promptDesc),
      m_showLayer(GetSettings().m_general.promptLayer),
      m_showAttributes(GetSettings().m_general.promptAttr),
      m_acceptOnClose(acceptOnClose),
      m_attributeRow(job.GetNextPointName({}), GetSettings().m_general.promptAttr) {
  if (!acceptOnClose) ShowOkCancelButtons();
}

void CLinePrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // A hidden row is filled, but never read back.
  if (m_showName || !dx.IsSaving()) DDX_LongText(dx, kName, m_name);
  if (m_showLayer || !dx.IsSaving()) DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
  if (m_showAttributes || !dx.IsSaving()) DDX_CompoundAttributes(dx, kAttributes, m_attributeRow, m_attributes);
}

void CLinePrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Applied here and not in the constructor, because the caller sets the m_show flags between
  // construction and DoModal.
  ArrangeRows();
  LoadControls();
}

void CLinePrompt::ArrangeRows() {
  // The layout places the shown rows one below the other.
  ShowDlgItem(kNameLabel, m_showName);
  ShowDlgItem(kName, m_showName);
  EnableDlgItem(kName, m_showName);
  ShowDlgItem(kLayer, m_showLayer);
  EnableDlgItem(kLayer, m_showLayer);
  ShowDlgItem(kAttributes, m_showAttributes);
  EnableDlgItem(kAttributes, m_showAttributes);
  // The first shown row gets the focus: with the name off and the layer on, typing starts in the
  // layer row.
  if (m_showName) {
    FocusDlgItem(kName);
  } else if (m_showLayer) {
    FocusDlgItem(kLayer);
  } else if (m_showAttributes) {
    FocusDlgItem(kAttributes);
  }
}

void CLinePrompt::OnOK() {
  // A value that fails the exchange keeps the prompt open.
  if (UpdateData()) EndDialog(DialogResult::Ok);
}

void CLinePrompt::OnCancel() {
  // Without OK and Cancel the values count however the prompt closes, so they must be good first.
  if (m_acceptOnClose && !UpdateData()) return;
  // With m_acceptOnClose even a cancel reports Ok, since the values were read just above.
  EndDialog(m_acceptOnClose ? DialogResult::Ok : DialogResult::Cancel);
}

}  // namespace corvane
