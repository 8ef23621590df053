/*
 * Puts two ways of giving the job a coordinate system on two buttons and applies the chosen one to
 * the job's projection engine. Both handlers store the answer, switch the engine's horizontal
 * mode, and open a wizard only if the engine still lacks a projection. The dialog closes with Ok
 * once that path completes; a handler that returns early leaves it open for another choice.
 */
#include "corvane/gnss/ui/quickstart/easy_start_projection_prompt.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_wizard.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/profile.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20912};
constexpr ControlId kLocalisation{3516};
constexpr ControlId kDatabase{3521};
constexpr ControlId kRemember{3523};

// The layout number doubles as the profile key, so renumbering the dialog would orphan answers
// already stored.
QString ProfileKey() {
  return QString::number(kLayout.number);
}

}  // namespace

CGpsEasyStartSurveyPromptProjection::CGpsEasyStartSurveyPromptProjection(const JobHandle& job, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job) {
  ShowCancelButtonOnly();
  OnClick(kLocalisation, [this] { OnLocalisation(); });
  OnClick(kDatabase, [this] { OnDatabase(); });
}

CGpsEasyStartSurveyPromptProjection::Answer CGpsEasyStartSurveyPromptProjection::GetRememberedAnswer() {
  // With no stored entry the default 0 comes back, which is `Answer::Ask`.
  return static_cast<Answer>(GetProfileInt(kOptionalDialogPromptsSection, ProfileKey(), 0));
}

void CGpsEasyStartSurveyPromptProjection::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Check(dx, kRemember, m_remember);
}

// With the box clear this writes `Ask`, which also erases an answer remembered earlier.
void CGpsEasyStartSurveyPromptProjection::RememberAnswer(Answer answer) const {
  // A remembered answer only; one that cannot be kept leaves the prompt to ask again.
  std::ignore =
      WriteProfileInt(kOptionalDialogPromptsSection, ProfileKey(), static_cast<int>(m_remember ? answer : Answer::Ask));
}

void CGpsEasyStartSurveyPromptProjection::OnLocalisation() {
  // Fills `m_remember` from the check box, so it must run before `RememberAnswer`.
  if (!UpdateData()) return;
  RememberAnswer(Answer::Localisation);
  CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  if (!engine.HasProjection()) {
    CVerticalProjectionWizard heights(m_job);
    if (heights.DoModal() == DialogResult::Cancel) return;
  }
  CloseDialog(DialogResult::Ok);
}

void CGpsEasyStartSurveyPromptProjection::OnDatabase() {
  if (!UpdateData()) return;
  RememberAnswer(Answer::Database);
  CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  if (!engine.HasMapProjection()) {
    CProjectionWizard wizard(m_job);
    // Ok alone is not enough: the engine must now hold a map projection before the record is
    // written.
    if (wizard.DoModal() != DialogResult::Ok || !engine.HasMapProjection()) return;
  }
  // The job file keeps the mode with the system.
  if (!m_job.CoordinateSystem().WriteFreshProjectionRecord()) {
    MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
    return;
  }
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
