#include "corvane/routines/ui/traverse_sideshot_prompt.h"

#include "corvane/controls/rows/row_commands.h"
#include "corvane/document/job_document.h"
#include "corvane/features/job_features.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/settings/settings.h"
#include "framework/system/device_messages.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1858};
constexpr ControlId kName{538};
constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr ControlId kLayer{1467};
constexpr ControlId kInstrumentHeight{2954};
constexpr ControlId kPictures{1473};
constexpr ControlId kAttributes{3741};
constexpr TextId kDropNewPictures{5117};
constexpr TextId kChangeTarget{6975};
constexpr int kTargetChanged = 18;
/// The layer that the library gives a code of the attribute row; lParam points to its name.
constexpr MessageId kMsgText{0x800D};

/// A layer typed with the control layer's name goes beside it, so that no survey point lands on the control layer.
constexpr auto kBesideControlLayer = "1_";

}  // namespace

CTraverseSideshotPrompt::CTraverseSideshotPrompt(CCorvaneDoc& job, QString pointName)
    : CDialogCE(kLayout),
      m_pointName(std::move(pointName)),
      m_job(job),
      m_nameRow(m_pointName),
      m_attributeRow(m_pointName, GetSettings().m_surveying.promptAttr) {
  m_prompts = PointPrompts::ForMeasuredPoints(m_job);
  m_layerId = m_job.GetLayerDatabase().GetDefaultLayerId();
  ShowOkCancelButtons();
  OnMessage(kMsgText, [this](Param, Param text) {
    if (const auto* given = text.As<const QString*>()) TakeText(given->trimmed());
    return true;
  });
}

CTraverseSideshotPrompt::CTraverseSideshotPrompt(CCorvaneDoc& job, QString pointName, bool manageTargets)
    : CTraverseSideshotPrompt(job, std::move(pointName)) {
  m_prompts = {.target = true};
  m_manageTargets = manageTargets;
  m_title = LoadResourceString(kChangeTarget);
}

bool CTraverseSideshotPrompt::IsAnyRowShown() const {
  return m_prompts.name || m_prompts.description || m_prompts.target || m_prompts.layer || m_prompts.attributes ||
         m_prompts.picture || m_promptInstrumentHeight;
}

DialogResult CTraverseSideshotPrompt::DoModal() {
  return IsAnyRowShown() ? CDialogCE::DoModal() : DialogResult::Ok;
}

bool CTraverseSideshotPrompt::GetPointName(QString& name) {
  if (m_nameRow.IsWindow()) m_pointName = m_nameRow.GetPointName();
  name = m_pointName;
  return true;
}

void CTraverseSideshotPrompt::DoDataExchange(CDataExchange& dx) {
  // Hidden rows are loaded, but never read back.
  const bool loading = dx.IsLoading();
  if (m_prompts.name || loading) DDX_CompoundTextMode(dx, kName, m_nameRow, m_pointName, m_entryMode);
  if (m_prompts.description || loading) DDX_CompoundText(dx, kDescription, m_descriptionRow, m_description);
  if (m_prompts.target || loading) DDX_CompoundControl(dx, kTarget, m_targetRow);
  if (m_prompts.layer || loading) DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
  if (m_prompts.attributes || loading) DDX_CompoundAttributes(dx, kAttributes, m_attributeRow, m_attributes);
  if (m_prompts.picture || loading) DDX_CompoundStillPicture(dx, kPictures, m_picturesRow, m_pictures);
  if (m_promptInstrumentHeight || loading)
    DDX_CompoundDouble(dx, kInstrumentHeight, m_instrumentHeightRow, m_instrumentHeight);
}

void CTraverseSideshotPrompt::OnInitDialog() {
  SetAppWindow();
  m_initialLayerId = m_layerId;
  m_picturesRow.SetPicturePointName(m_pointName);
  m_targetRow.m_bCanManageTargets = m_manageTargets;
  if (m_alternativeNameMenu) m_nameRow.SetMenu(kExistingPointMenu);
  CDialogCE::OnInitDialog();
  if (!m_title.isEmpty()) SetWindowText(m_title);
  ShowRows();
  if (m_prompts.name) {
    const TakenName overwrite =
        m_overwriteReplacesPoint ? TakenName::OfferOverwriteByMeasurement : TakenName::OfferOverwrite;
    m_nameRow.m_takenName = m_allowExistingName ? overwrite : TakenName::Refuse;
    m_nameRow.m_existingPointOptions = m_existingPointOptions;
  }
  LoadControls();
}

void CTraverseSideshotPrompt::OnDialogShown() {
  // The codes the point came with are entered in the row, their attributes asked where remembered values will not do.
  if (m_prompts.attributes) std::ignore = m_attributeRow.ApplyInitialCodes();
}

void CTraverseSideshotPrompt::HoldCodes(const QString& code) {
  m_attributeRow.SetSourceCodes(&m_attributes, code);
}

void CTraverseSideshotPrompt::ShowRows() {
  const std::pair<ControlId, bool> rows[] = {
      {kName, m_prompts.name},
      {kDescription, m_prompts.description},
      {kTarget, m_prompts.target},
      {kLayer, m_prompts.layer},
      {kAttributes, m_prompts.attributes},
      {kPictures, m_prompts.picture},
      {kInstrumentHeight, m_promptInstrumentHeight},
  };
  for (const auto& [row, shown] : rows) {
    ShowDlgItem(row, shown);
    EnableDlgItem(row, shown);
  }
}

CDbId CTraverseSideshotPrompt::ChosenLayer() {
  if (!m_prompts.layer) return m_initialLayerId;
  if (m_layerId) return m_layerId;
  QString name = m_layerRow.GetLayerName().trimmed();
  if (name.isEmpty()) return m_initialLayerId;

  CCorvaneDoc& document = m_job;
  const CLayerDatabase& layers = document.GetLayerDatabase();
  const CLayerRecord* found = layers.FindLayerByName(name);
  if (found && found->GetRecordId() == layers.GetControlLayerId()) {
    name.prepend(kBesideControlLayer);
    found = layers.FindLayerByName(name);
  }
  if (found) return found->GetRecordId();
  if (const CDbId created = document.FindOrCreateLayer(name, /*shown=*/true, /*isDefault=*/false)) return created;
  return layers.FindLayerById(m_initialLayerId) ? m_initialLayerId : layers.GetDefaultLayerId();
}

void CTraverseSideshotPrompt::OnOK() {
  if (!UpdateData()) return;
  m_layerId = ChosenLayer();
  SaveControlStates();
  CloseDialog(DialogResult::Ok);
}

void CTraverseSideshotPrompt::OnCancel() {
  // Pictures taken here belong to a point that is not stored.
  if (m_prompts.picture && m_picturesRow.HasPictures()) {
    constexpr MessageStyle kAsk = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
    if (MessageBoxByIdType(kDropNewPictures, kAsk) != DialogResult::Yes) return;
    m_picturesRow.DeleteListedPictureFiles();
  }
  CDialogCE::OnCancel();
}

void CTraverseSideshotPrompt::TakeText(const QString& text) {
  // The text is the layer that the library gives a code. Without a layer row it is dropped: taken as the description
  // it would become the point's code, and the next points', while the rows take feature codes.
  if (m_prompts.layer) m_layerRow.SelectLayerByName(text, m_initialLayerId);
}

bool CTraverseSideshotPrompt::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged && IsWindow()) m_targetRow.UpdateData(false);
  return false;
}

namespace {

/// The caption under which a point is asked for. Without its name row the prompt names the point in the caption, so
/// that the surveyor still sees what it will be stored as.
QString PromptTitle(TextId title, const QString& hiddenName) {
  QString caption = LoadResourceString(title);
  if (!hiddenName.isEmpty()) caption += ' ' + hiddenName;
  return caption;
}

/// Runs the prompt, filled from the builder, under the title, and writes the answers back. False when cancelled.
bool AskForBuilderDetails(CCorvaneDoc& job, CTraverseSideshotPrompt& prompt, CNewRecordData& point, TextId title) {
  prompt.m_description = point.m_description;
  prompt.m_layerId = point.m_layerId;
  prompt.m_attributes = point.m_attributes;
  const QString code = CurrentFeatureCodeText().trimmed();
  if (GetSettings().m_features.useKdlInsteadOfDesc && (!code.isEmpty() || !point.m_attributes.empty()))
    prompt.HoldCodes(code);
  prompt.m_title = PromptTitle(title, prompt.m_prompts.name ? QString() : point.m_name);
  // A picture taken here is named after the point as the surveyor has typed it so far.
  point.m_pictures.m_pointName = point.m_name;
  point.m_pictures.m_description = point.m_description;
  point.m_pictures.m_pointNameSource = [&prompt] {
    QString name;
    prompt.GetPointName(name);
    return name;
  };
  prompt.m_pictures = point.m_pictures;
  const bool answered = prompt.DoModal() == DialogResult::Ok;
  point.m_pictures.m_pointNameSource = {};
  if (!answered) return false;
  point.m_name = prompt.m_pointName;
  point.m_description = prompt.m_description;
  point.m_layerId = prompt.m_layerId;
  point.m_attributes = prompt.m_attributes;
  job.Features().AddRecentCodes(UserCodesOf(point.m_attributes));
  // The description row keeps the codes, to blank their values for the next point.
  if (point.m_descriptionControl) CopyKdlAttributes(point.m_descriptionControl->m_featureCodeInfos, point.m_attributes);
  point.m_pictures = prompt.m_pictures;
  point.m_pictures.m_pointNameSource = {};
  return true;
}

}  // namespace

bool AskForShotDetails(CNewTrssPoint& point, TextId title) {
  // The document asks its screens without saying which job it is: the open one.
  CCorvaneDoc& job = *GetJobDocument();
  CTraverseSideshotPrompt prompt(job, point.m_name);
  prompt.m_prompts = point.m_prompts;
  prompt.m_allowExistingName = point.m_allowExistingName;
  return AskForBuilderDetails(job, prompt, point, title);
}

bool AskForLevelShotDetails(CNewLevelShotPoint& point, TextId title) {
  CCorvaneDoc& job = *GetJobDocument();
  CTraverseSideshotPrompt prompt(job, point.m_name);
  prompt.m_prompts = point.m_prompts;
  prompt.m_prompts.target = false;
  prompt.m_allowExistingName = point.m_allowExistingName;
  prompt.m_overwriteReplacesPoint = false;
  prompt.m_existingPointOptions = {.closeLevelLoop = point.m_existingPointOption};
  if (!AskForBuilderDetails(job, prompt, point, title)) return false;
  point.m_pointKind = prompt.m_entryMode;
  return true;
}

}  // namespace corvane
