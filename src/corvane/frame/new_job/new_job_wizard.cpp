/*
 * Joins the pages to one set of answers and carries the outcome to the projection engine, the
 * settings and the profile. The coordinate system travels from the profile's choices through the
 * remembered selection into the projection page, and back the same way on Finish. What the
 * document needs beyond that, it gets from GetOptions.
 */
#include "corvane/frame/new_job/new_job_wizard.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kTitle{2714};

/// The wizard offers the coordinate system that the profile remembers; the selection of the screens alone would be
/// forgotten with the program.
void RecallCoordinateSystem() {
  const CoordinateSystemChoices& choices = ReadCoordinateSystemChoices();
  RememberedSelection& selection = CProjectionRecordSelection::GetRememberedSelection();
  selection.zoneGroupName = choices.zoneGroupName;
  selection.zoneName = choices.zoneName;
  selection.siteName = choices.siteName;
  selection.datumName = choices.datumName;
  selection.geoidName = choices.geoidModelName;
  // Only BySitesWithRtd leads to a zone without datum; every other stored code is taken as a zone
  // with one.
  const bool awaitsDatum =
      choices.zoneSelection == static_cast<int>(CoordinateSystemChoices::ZoneSelection::BySitesWithRtd);
  selection.mode = awaitsDatum ? SelectionMode::ZoneWithoutDatum : SelectionMode::ZoneWithDatum;
  // Only ever raised here: a flag that is already set stays set.
  if (awaitsDatum) selection.noDatumRow = true;
}

/// The new job takes its coordinate system from the choices that the projection remembers.
void RememberCoordinateSystem(const NewJobAnswers& answers) {
  CCorvaneDoc* document = GetJobDocument();
  if (!document) return;
  CHvnProjection& engine = document->GetCurrentSetup().GetProjectionEngine();
  // One answer serves both axes: a grid that grows south also grows west.
  engine.StoreOrientation({answers.southAzimuth, answers.southWestGrid, answers.southWestGrid});
  // Otherwise the stored choices keep their zone and datum, and the write below still saves the
  // orientation.
  if (answers.UseSelectedProjection()) {
    const RememberedSelection& selection = CProjectionRecordSelection::GetRememberedSelection();
    const bool awaitsDatum = selection.mode == SelectionMode::ZoneWithoutDatum;
    CoordinateSystemChoices& choices = GetCoordinateSystemChoices();
    choices.zoneGroupName = selection.zoneGroupName;
    choices.zoneName = selection.zoneName;
    choices.datumName = selection.datumName;
    choices.geoidModelName = selection.geoidName;
    // Set together with rtdOption, so that RecallCoordinateSystem finds the same mode next time:
    // ZoneWithoutDatum is stored as BySitesWithRtd with option 1.
    choices.zoneSelection = static_cast<int>(awaitsDatum ? CoordinateSystemChoices::ZoneSelection::BySitesWithRtd
                                                         : CoordinateSystemChoices::ZoneSelection::ByGroupAndName);
    choices.rtdOption = awaitsDatum ? 1 : 0;
  }
  engine.WriteCoordinateSystemSettings();
}

}  // namespace

CNewProjectWizard::CNewProjectWizard() {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButtonOnly();
  SetCloseWithOthers(false);
  AddPage(m_fileNamePage);
  AddPage(m_settingsPage);
  AddPage(m_controlFilePage);
  AddPage(m_projectionPage);
  // Must come before the next line, which copies the remembered selection into a page already
  // built as a member.
  RecallCoordinateSystem();
  m_projectionPage.StoreOrRestoreSelection(false);
  AddPage(m_firstPointPage);
}

void CNewProjectWizard::ApplyAnswers() {
  // Comes first because RememberCoordinateSystem reads the remembered selection and not the page.
  m_projectionPage.StoreOrRestoreSelection(true);
  RememberCoordinateSystem(m_answers);
  CSettings& settings = GetSettings();
  // GetOptions carries no units, so the new job's units reach the document through these settings.
  settings.SetSurveyUnits(m_answers.units.distance);
  settings.SetAngleUnits(m_answers.units.angle);
  settings.SetEarthCurvatureRefraction(m_answers.units.curvature);
  m_answers.Remember();
}

void CNewProjectWizard::OnCancel() {
  CWizardCE::OnCancel();
  CCorvaneDoc* document = GetJobDocument();
  // The base call may leave the wizard running, and then its projection page still needs its own
  // zone list.
  if (!HasEnded() || !document) return;
  CHvnProjection& engine = document->GetCurrentSetup().GetProjectionEngine();
  // Sets the mode to the value it already has, for the effect of setting it.
  engine.SetHorizontalMode(engine.GetHorizontalMode());
}

// The point's fields are filled even when enterFirstPoint is false, so the receiver must look at
// the flag. The position is in metres whatever the chosen unit. A folder "Jobs/" and a control
// file "a.csv" give "Jobs/a.csv".
NewJobOptions CNewProjectWizard::GetOptions() {
  return {.jobPath = m_answers.GetJobPath(),
          .selectProjection = m_answers.UseSelectedProjection(),
          .enterFirstPoint = m_answers.enterFirstPoint,
          .firstPointName = m_answers.firstPointName,
          .firstPointDescription = m_answers.firstPointDescription,
          .firstPointPosition = m_answers.FirstPoint(),
          .controlFileUse = m_answers.controlFileUse,
          // The page copied the file into the new job's folder, where the document reads it.
          .controlFile = m_answers.HasControlFile() ? m_answers.folder + m_answers.controlFile : QString()};
}

}  // namespace corvane
