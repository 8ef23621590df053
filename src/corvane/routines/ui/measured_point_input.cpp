/*
 * Runs what is common to screens that work out a point from shots at the current setup. Opening
 * fills the setup text, empties the list of steps and redraws the traverse. A derived screen calls
 * IsReady before it measures, and learns through OnSetupChanged that the station setup button has
 * led to another setup.
 */
#include "corvane/routines/ui/measured_point_input.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kSetupText{465};
constexpr ControlId kPoint{446};
constexpr ControlId kDescription{456};
constexpr ControlId kStationSetup{351};
constexpr ControlId kSteps{695};
constexpr TextId kNeedsElevations{1516};
constexpr TextId kSetUpWithElevation{6766};

}  // namespace

// m_description is read through m_job, so m_job must stay declared before it in the class.
CMeasuredPointInput::CMeasuredPointInput(const JobHandle& job, DialogId layout, const QString& pointName)
    : CSolutionInput(layout),
      m_job(job),
      m_pointName(pointName),
      m_description(RememberedRowText(m_job.Document().NextNames())),
      m_pointRow(pointName),
      m_descriptionRow(pointName),
      m_steps(std::make_unique<CResultListControl>()) {
  OnClick(kStationSetup, [this] { OnStationSetup(); });
}

CMeasuredPointInput::~CMeasuredPointInput() = default;

void CMeasuredPointInput::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kSteps, *m_steps);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

void CMeasuredPointInput::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  RefreshSetupText();
  RedrawCurrentTraverse(m_job, GetMapCtrl());
  m_steps->DeleteAllLines();
  OfferMapSnapping();
}

bool CMeasuredPointInput::CanCloseAll(bool opening) {
  if (!opening) TakeNextFreeName(m_job, m_pointName, m_pointRow);
  return true;
}

void CMeasuredPointInput::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  // Writes straight to the control, so the text changes without a data exchange over the other
  // rows.
  SetDlgItemText(kSetupText, m_setupText);
}

// The page is read last, so its values are checked only once the setup will do.
bool CMeasuredPointInput::IsReady(bool needsElevations) {
  if (!EnsureStationSetup(true)) {
    RefreshSetupText();
    return false;
  }
  if (needsElevations && m_job.Setup().IsHorizontalOnlySetup()) {
    MessageBoxTextType(LoadResourceString(kNeedsElevations) + u' ' + LoadResourceString(kSetUpWithElevation),
                       MessageStyle::Error);
    return false;
  }
  return UpdateData();
}

void CMeasuredPointInput::OnStationSetup() {
  // A page that cannot be read keeps the station setup from opening.
  if (!UpdateData()) return;
  const CDbId before = m_job.Setup().GetStationSetupRecordId();
  RunStationSetupFromRoutine(m_job);
  // Compares record ids, so coming back with the same setup keeps the steps measured so far.
  if (m_job.Setup().GetStationSetupRecordId() != before) OnSetupChanged();
  RefreshSetupText();
  RedrawCurrentTraverse(m_job, GetMapCtrl());
}

}  // namespace corvane
