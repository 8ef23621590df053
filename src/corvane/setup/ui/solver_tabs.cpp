// The tabs of the setup types that observe several known points: resection and multiple backsights.

#include "corvane/controls/rows/row_commands.h"
#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/ui/station_setup_type.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kResectionLayout{21028};
constexpr DialogId kMultiBsLayout{21411};
constexpr ControlId kShotsPerSet{449};
constexpr ControlId kReverseOption{830};
constexpr ControlId kNewPoint{831};
constexpr ControlId kDescription{874};
constexpr ControlId kHeight{2954};
constexpr ControlId kHorizontalOnly{3630};

constexpr TextId kNameIsObserved{7687};

constexpr int kMostShotsPerSet = 99;

// Both tabs exchange the same controls here, straight into the wizard, so the two setup types
// share one shot count and one reverse option. The range of 1 to 99 is checked only on saving: 0
// or 100 typed in is refused, while a value being loaded is shown as it is.
void ExchangeSets(CDataExchange& dx, CStationSetupWizard& wizard) {
  DDX_TextInt(dx, kShotsPerSet, wizard.m_shotsPerSet);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, wizard.m_shotsPerSet, 1, kMostShotsPerSet);
  DDX_ComboIndex(dx, kReverseOption, wizard.m_reverseOption);
}

/// The corrections of a setup that the solvers reduce their shots with.
StationSetupParameterBlock SolverBlock(const CStationSetupWizard& wizard, SetupFlag solver, bool hasObservations) {
  // The block starts from the wizard's working values. The solver's flag is set or cleared by
  // hasObservations, so a setup entered before its first observation carries the flag off.
  StationSetupParameterBlock block = wizard.MakeParameterBlock();
  block.m_flags.setFlag(solver, hasObservations);
  return block;
}

}  // namespace

CResectionTab::CResectionTab(CStationSetupWizard& wizard) : SetupTypeTab(kResectionLayout, wizard) {
  // Shows or hides the height row at the click itself; the wizard's m_horizontalOnly follows only
  // at the next save.
  OnClick(kHorizontalOnly, [this] { ShowDlgItem(kHeight, !IsDlgButtonChecked(kHorizontalOnly)); });
}

void CResectionTab::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kHorizontalOnly, m_wizard.m_horizontalOnly);
  // The check box is exchanged first because this test needs its new value. When a setup without
  // heights is saved, the row is skipped, so the wizard keeps its earlier instrument height.
  if (!dx.IsSaving() || !m_wizard.m_horizontalOnly)
    DDX_CompoundDouble(dx, kHeight, m_heightRow, m_wizard.m_instrumentHeight);
  ExchangeSets(dx, m_wizard);
  DDX_CompoundText(dx, kNewPoint, m_nameRow, m_wizard.m_stationName);
  if (dx.IsSaving()) {
    // Before the first Validate there may be no solver yet, and then no name can clash. Once
    // points have been observed, the new station may not take the name of one of them.
    const ResectionEngineV2* solver = m_wizard.Job().Setup().GetResectionEngine();
    if (solver && solver->IsPointObserved(m_wizard.m_stationName)) {
      MessageBoxById(kNameIsObserved);
      dx.Fail();
    }
  }
  m_descriptionRow.SetPointName(m_wizard.m_stationName);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_wizard.m_stationDescription);
}

void CResectionTab::Refresh() {
  LoadControls();
  // The click handler acts only on a click, so here the row's visibility is set from the working
  // value.
  ShowDlgItem(kHeight, !m_wizard.m_horizontalOnly);
}

bool CResectionTab::Validate() {
  // The fields are saved before the scale reference is asked for, and a failure of either leaves
  // the solver as it was.
  if (!UpdateData() || !EnsureScaleReference(m_wizard.Job())) return false;
  CurrentSetup& setup = m_wizard.Job().Setup();
  // An existing solver is kept and only given the new name, description and corrections, so
  // entering the tab again does not replace it.
  if (!setup.GetResectionEngine()) setup.EnsureResectionEngine();
  ResectionEngineV2& solver = *setup.GetResectionEngine();
  solver.m_stationName = m_wizard.m_stationName;
  solver.m_stationDescription = m_wizard.m_stationDescription;
  solver.SetParameterBlock(SolverBlock(m_wizard, SetupFlag::Resection, setup.HasResectionObservations()),
                           setup.GetGridScaling());
  solver.SetPrecisionsFromInstrument(iGetInstrument());
  return true;
}

CMultiBsTab::CMultiBsTab(CStationSetupWizard& wizard) : CKnownPointTab(wizard, kMultiBsLayout) {}

void CMultiBsTab::DoDataExchange(CDataExchange& dx) {
  CKnownPointTab::DoDataExchange(dx);
  ExchangeSets(dx, m_wizard);
}

void CMultiBsTab::KeyInStation() {
  m_stationRow.SendCommand(row_command::kNewPoint);
}

bool CMultiBsTab::Validate() {
  if (!UpdateData() || !ReleaseRemoteElevation(false) || !EnsureScaleReference(m_wizard.Job())) return false;
  // A temporary station is stored before the occupied point is checked, and both come before the
  // lookup by name below, which needs the record to be in the database.
  if (!StoreTemporaryStation() || !m_wizard.CheckOccupiedPoint()) return false;
  CurrentSetup& setup = m_wizard.Job().Setup();
  if (!setup.GetMultiBacksightEngine()) setup.EnsureMultiBacksightEngine();
  CMultiBacksightEngine& solver = *setup.GetMultiBacksightEngine();
  const CPointRecord* station = m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_occupiedName);
  // A station that is not found gives the solver a default id instead of one left from an earlier
  // pass.
  solver.m_stationRecordId = station ? station->GetMetaDataId() : CDbId();
  solver.SetParameterBlock(SolverBlock(m_wizard, SetupFlag::MultipleBacksights, setup.HasMultiBacksightObservations()),
                           setup.GetGridScaling());
  solver.SetPrecisionsFromInstrument(iGetInstrument());
  Refresh();
  return true;
}

}  // namespace corvane
