#include "corvane/jobdata/ui/cogo_prompt_all.h"

#include "corvane/document/job_document.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/settings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2030};
constexpr ControlId kName{538};
constexpr ControlId kDescription{456};
constexpr ControlId kLayer{1467};
constexpr ControlId kPictures{1473};
constexpr ControlId kAttributes{3741};
constexpr TextId kDropNewPictures{5117};
/// The layer that the library gives a code of the feature-code row; lParam points to its name.
constexpr MessageId kMsgCodeLayer{0x800D};

}  // namespace

CCogoPromptAll::CCogoPromptAll(QString proposedName, QString title, bool optionalInputs)
    : CDialogCE(kLayout),
      m_pointName(std::move(proposedName)),
      m_nameRow(m_pointName),
      m_title(std::move(title)),
      m_optionalInputs(optionalInputs),
      m_attributeRow(m_pointName, /*loadFromPoint=*/false) {
  m_prompts.name = true;
  ShowOkCancelButtons();
  OnMessage(kMsgCodeLayer, [this](Param, Param name) {
    // Without a layer row the layer of a code is not the surveyor's to see, and stays as it was.
    if (const auto* layer = name.As<const QString*>(); layer && m_prompts.layer)
      m_layerRow.SelectLayerByName(layer->trimmed(), m_layerId);
    return true;
  });
}

void CCogoPromptAll::DoDataExchange(CDataExchange& dx) {
  if (dx.IsSaving() && !m_answeredTakenName.isEmpty()) {
    const bool answered = ComparePointNames(m_nameRow.GetPointName().trimmed(), m_answeredTakenName) == 0;
    m_nameRow.m_takenName = answered ? TakenName::Accept : TakenName::OfferNextFree;
  }
  DDX_CompoundText(dx, kName, m_nameRow, m_pointName);
  // Rows that are not offered are loaded, but never read back.
  const bool loading = dx.IsLoading();
  if (m_prompts.description || loading) DDX_CompoundText(dx, kDescription, m_descriptionRow, m_description);
  if (m_prompts.layer || loading) DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
  if (m_prompts.attributes || loading) DDX_CompoundAttributes(dx, kAttributes, m_attributeRow, m_attributes);
  if (m_prompts.picture || loading) DDX_CompoundStillPicture(dx, kPictures, m_picturesRow, m_pictures);
}

void CCogoPromptAll::OnInitDialog() {
  if (!m_optionalInputs) m_prompts = {.name = true};
  m_nameRow.m_takenName = TakenName::OfferNextFree;
  m_picturesRow.SetPicturePointName(m_pointName);
  CDialogCE::OnInitDialog();
  if (!m_title.isEmpty()) SetWindowText(m_title);
  ShowRows();
}

void CCogoPromptAll::OnDialogShown() {
  // The codes the point came with are entered in the row, their attributes asked where remembered values will not do.
  if (m_prompts.attributes) std::ignore = m_attributeRow.ApplyInitialCodes();
}

void CCogoPromptAll::ShowRows() {
  const std::pair<ControlId, bool> rows[] = {{kDescription, m_prompts.description},
                                             {kLayer, m_prompts.layer},
                                             {kAttributes, m_prompts.attributes},
                                             {kPictures, m_prompts.picture}};
  for (const auto& [row, shown] : rows) {
    ShowDlgItem(row, shown);
    EnableDlgItem(row, shown);
  }
}

void CCogoPromptAll::OnCancel() {
  // Pictures attached here belong to a point that is not stored.
  if (m_prompts.picture && m_picturesRow.HasPictures()) {
    constexpr MessageStyle kAsk = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
    if (MessageBoxByIdType(kDropNewPictures, kAsk) != DialogResult::Yes) return;
    m_picturesRow.DeleteListedPictureFiles();
  }
  CDialogCE::OnCancel();
}

bool CCogoPromptOffset::GetPointNameForPictures(QString& name) {
  if (m_nameRow.IsWindow()) {
    CDataExchange read(*this, /*saving=*/true);
    DDX_CompoundText(read, kName, m_nameRow, m_pointName);
  }
  name = m_pointName;
  return true;
}

namespace {

/// Copies the builder's values into the prompt, runs it, and takes the answers back on OK.
bool RunPrompt(CCogoPromptAll& prompt, CNewRecordData& point) {
  prompt.m_prompts = point.m_prompts;
  prompt.m_prompts.name = true;
  prompt.m_description = point.m_description;
  prompt.m_layerId = point.m_layerId;
  prompt.m_attributes = point.m_attributes;
  const QString code = CurrentFeatureCodeText().trimmed();
  if (GetSettings().m_features.useKdlInsteadOfDesc && (!code.isEmpty() || !point.m_attributes.empty()))
    prompt.HoldCodes(code);
  prompt.m_pictures = point.m_pictures;
  if (prompt.DoModal() != DialogResult::Ok) return false;
  point.m_name = prompt.m_pointName;
  point.m_description = prompt.m_description;
  point.m_layerId = prompt.m_layerId;
  point.m_pictures = prompt.m_pictures;
  if (!prompt.m_prompts.attributes) return true;
  point.m_attributes = prompt.m_attributes;
  if (CCorvaneDoc* job = GetJobDocument()) job->Features().AddRecentCodes(UserCodesOf(point.m_attributes));
  return true;
}

/// Runs the prompt of a point that is being measured, whose pictures are named after its point row as it stands.
bool RunPromptNamingPictures(CNewRecordData& point, const QString& title, const QString& answeredTakenName = {}) {
  CCogoPromptOffset prompt(point.m_name, title);
  prompt.m_answeredTakenName = answeredTakenName;
  // A picture taken in the prompt is named after the point as the surveyor has typed it so far.
  point.m_pictures.m_pointNameSource = [&prompt] {
    QString name;
    prompt.GetPointNameForPictures(name);
    return name;
  };
  const bool answered = RunPrompt(prompt, point);
  point.m_pictures.m_pointNameSource = {};
  return answered;
}

}  // namespace

bool AskForPointDetails(CNewCogoPoint& point, const QString& title) {
  CCogoPromptAll prompt(point.m_name, title);
  return RunPrompt(prompt, point);
}

bool AskForStakeDetails(CNewStakeoutPoint& point) {
  return RunPromptNamingPictures(point, {});
}

bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title) {
  // The surveyor who chose to average with a point, or to keep the measurement beside it, has answered for its name.
  const bool answered = point.m_existingPointAction != ExistingPointAction::None;
  const QString answeredName = answered ? point.m_name : QString();
  if (!RunPromptNamingPictures(point, title, answeredName)) return false;
  // Under another name the measurement is a point of its own.
  if (answered && ComparePointNames(point.m_name, answeredName) != 0)
    point.m_existingPointAction = ExistingPointAction::None;
  return true;
}

bool AskForMeasuredPointDetails(CNewRecordData& point, const QString& title) {
  return RunPromptNamingPictures(point, title);
}

std::optional<QString> AskForPointName(const QString& proposal, const QString& title) {
  CCogoPromptAll prompt(proposal, title, /*optionalInputs=*/false);
  if (prompt.DoModal() != DialogResult::Ok) return std::nullopt;
  return prompt.m_pointName;
}

}  // namespace corvane
