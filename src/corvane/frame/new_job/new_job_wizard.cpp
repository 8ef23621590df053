#include "corvane/frame/new_job/new_job_wizard.h"

#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kTitle{2714};

}  // namespace

CNewProjectWizard::CNewProjectWizard() {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButtonOnly();
  SetCloseWithOthers(false);
  AddPage(m_fileNamePage);
  AddPage(m_settingsPage);
  AddPage(m_controlFilePage);
  AddPage(m_projectionPage);
  m_projectionPage.StoreOrRestoreSelection(false);
  AddPage(m_firstPointPage);
}

void CNewProjectWizard::ApplyAnswers() {
  m_projectionPage.StoreOrRestoreSelection(true);
  // TODO(coordsys): give the projection engine southAzimuth and southWestGrid, and have it save its selection.
  CSettings& settings = GetSettings();
  settings.SetSurveyUnits(m_answers.units.distance);
  settings.SetAngleUnits(m_answers.units.angle);
  settings.SetEarthCurvatureRefraction(m_answers.units.curvature);
  m_answers.Remember();
}

NewJobOptions CNewProjectWizard::GetOptions() {
  return {.jobPath = m_answers.GetJobPath(),
          .selectProjection = m_answers.UseSelectedProjection(),
          .enterFirstPoint = m_answers.enterFirstPoint,
          .firstPointName = m_answers.firstPointName,
          .firstPointDescription = m_answers.firstPointDescription,
          .firstPointPosition = m_answers.FirstPoint(),
          .controlFileUse = m_answers.controlFileUse,
          .controlFile = m_answers.controlFile};
}

}  // namespace corvane
