/*
 * Shows the wizard's current setup as a read-only summary and lets the instrument height be
 * entered anew. Refresh loads the controls, hides the height row for a horizontal-only setup and
 * rebuilds the summary from the wizard's values and the job's points.
 */
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/ui/station_setup_type.h"
#include "corvane/setup/ui/station_setup_wizard.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21027};
constexpr ControlId kHeight{2954};
constexpr ControlId kSummary{3653};

constexpr TextId kStation{1148};
constexpr TextId kBacksightPoint{1687};
constexpr TextId kBacksightAzimuth{1553};
constexpr TextId kBacksightBearing{1552};
constexpr TextId kBacksightCircle{1529};
constexpr TextId kHorizontalOnly{6290};

}  // namespace

CLastUsedTab::CLastUsedTab(CStationSetupWizard& wizard) : SetupTypeTab(kLayout, wizard) {
  m_summary.SetExportAllowed(false);
}

void CLastUsedTab::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kSummary, m_summary);
  // With horizontal-only the height row is hidden, so its content must not overwrite the wizard's
  // height on saving.
  if (!dx.IsSaving() || !m_wizard.m_horizontalOnly)
    DDX_CompoundDouble(dx, kHeight, m_heightRow, m_wizard.m_instrumentHeight);
}

void CLastUsedTab::Refresh() {
  LoadControls();
  ShowDlgItem(kHeight, !m_wizard.m_horizontalOnly);
  FillSummary();
}

void CLastUsedTab::FillSummary() {
  const CPointDatabase& points = m_wizard.Job().Document().GetPointDatabase();
  // Refresh can run repeatedly, so the old lines go first or they would be doubled.
  m_summary.DeleteAllLines();
  if (m_wizard.m_horizontalOnly) {
    m_summary.AddLine(kHorizontalOnly);
    m_summary.AddBlankLine();
  }
  m_summary.AddNamedObjectLine(kStation, points.FindPointByName(m_wizard.m_occupiedName));
  m_summary.AddBlankLine();
  // A backsight given by direction alone has no point name, and then just its azimuth and circle
  // are listed.
  if (!m_wizard.m_backsightName.isEmpty())
    m_summary.AddNamedObjectLine(kBacksightPoint, points.FindPointByName(m_wizard.m_backsightName));
  m_summary.AddDirectionLine(kBacksightAzimuth, kBacksightBearing, m_wizard.m_backsightAzimuth);
  m_summary.AddAngleLine(kBacksightCircle, m_wizard.m_backsightCircle);
  m_summary.AutoSizeColumns();
}

}  // namespace corvane
