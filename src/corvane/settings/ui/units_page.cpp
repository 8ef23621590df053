/*
 * Edits copies of the units, the fraction display, the coordinate order and the job's grid
 * orientation. While the page is open, handlers keep the copies and the dependent controls in
 * step. A saving exchange also checks the orientation against the projection and asks before a
 * unit changes in a job with level loops. Apply then stores the units, passes the fraction display
 * on to the instruments and hands the orientation to the job. It compares the copies with the old
 * unit and the old orientation before it replaces them, so its order matters.
 */
#include "corvane/settings/ui/units_page.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_loops.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1850};
constexpr ControlId kDistanceUnit{552};
constexpr ControlId kAngleUnit{522};
constexpr ControlId kDirection{554};
constexpr ControlId kAzimuthFormat{395};
constexpr ControlId kGridDirection{3722};
constexpr ControlId kCoordinateOrder{396};
constexpr ControlId kFeetInches{3668};
constexpr ControlId kFixedFractions{3669};
constexpr ControlId kFractionBase{2970};

constexpr TextId kAzimuthFixedByProjection{2969};
constexpr TextId kGridFixedByProjection{3482};
constexpr TextId kDistanceUnitAndLevelLoops{4395};
constexpr TextId kAngleUnitAndLevelLoops{4396};
constexpr TextId kDistanceUnitChanged{3552};
constexpr TextId kOrientationRefused{6673};
constexpr TextId kOrientationNotStored{8984};

/// The coordinate orders in the order of their stored codes, named for a grid that runs north and east and for one
/// that runs south and west.
constexpr TextId kOrders[] = {TextId{5767}, TextId{5768}, TextId{5769}, TextId{5770}};
// Both tables are indexed by the same code, and a text alone does not tell the order: 5770 stands
// for code 3 in the first table and for code 1 here.
constexpr TextId kReversedOrders[] = {TextId{6011}, TextId{5770}, TextId{6012}, TextId{5768}};

const QString kFractionBases[] = {"2", "4", "8", "16", "32", "64"};

// True means go on. The question is put only if there is a job and it has level loops; otherwise
// the change needs no consent.
bool ConfirmWithLevelLoops(TextId question) {
  const CCorvaneDoc* job = GetJobDocument();
  return !job || !JobHasLevelLoops(*job) || MessageBoxByIdType(question, MessageStyle::OkCancel) == DialogResult::Ok;
}

}  // namespace

CProgramSettingsUnits::CProgramSettingsUnits()
    : CProgramSettingsPage(kLayout),
      m_distanceUnit(GetSettings().GetSurveyUnits()),
      m_angleUnit(GetSettings().GetAngleUnits()),
      m_direction(GetSettings().m_units.direction),
      m_southAzimuth(GetJobOrientation().southAzimuth),
      m_southWestGrid(IsGridReversed()),
      m_coordOrder(GetSettings().GetCoordOrder()),
      m_feetInches(GetSettings().m_units.displayFeetInches),
      m_fixedFractions(GetSettings().m_units.fixedFractionalInches),
      m_fractionBase(GetSettings().m_units.fractionalInchesBase) {
  OnSelect(kDistanceUnit, [this] {
    // The box is read directly and not through UpdateData, so picking a unit shows the right
    // controls without running the checks. The cast relies on the entries standing in the order of
    // DistanceUnit.
    m_distanceUnit = static_cast<DistanceUnit>(Item<CCustomComboBox>(kDistanceUnit).GetCurSel());
    ShowFeetControls();
  });
  OnClick(kFeetInches, [this] { OnFeetInches(); });
  OnClick(kFixedFractions, [this] { OnFeetInches(); });
  OnSelect(kGridDirection, [this] { OnGridDirection(); });
  // This runs the whole saving exchange, so a format that the projection rules out is refused when
  // it is picked and not only when the page is confirmed.
  OnSelect(kAzimuthFormat, [this] { UpdateData(true); });
}

void CProgramSettingsUnits::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kDistanceUnit, m_distanceUnit);
  DDX_Choice(dx, kAngleUnit, m_angleUnit);
  DDX_Choice(dx, kDirection, m_direction);
  DDX_Choice(dx, kAzimuthFormat, m_southAzimuth);
  DDX_Choice(dx, kGridDirection, m_southWestGrid);
  DDX_Choice(dx, kCoordinateOrder, m_coordOrder);
  DDX_Check(dx, kFeetInches, m_feetInches);
  DDX_Check(dx, kFixedFractions, m_fixedFractions);
  DDX_ComboInt(dx, kFractionBase, m_fractionBase);
  // The checks work on the members, so they have to follow the exchanges that fill them.
  if (!dx.IsSaving()) return;
  CheckOrientation(dx);
  CheckUnitChanges(dx);
}

void CProgramSettingsUnits::CheckOrientation(CDataExchange& dx) {
  // A projection fixes both, so the surveyor's choice goes back to the projection's.
  if (AzimuthSettingConflicts(m_southAzimuth)) {
    MessageBoxById(kAzimuthFixedByProjection);
    m_southAzimuth = GetJobOrientation().southAzimuth;
    // The running exchange goes from the controls to the members, so a second one in the other
    // direction is needed to show the restored value in the box.
    CDataExchange reset(*this, false);
    DDX_Choice(reset, kAzimuthFormat, m_southAzimuth);
    dx.PrepareCtrl(kAzimuthFormat);
    dx.Fail();
  }
  if (GridOrientationSettingConflicts(m_southWestGrid)) {
    MessageBoxById(kGridFixedByProjection);
    m_southWestGrid = IsGridReversed();
    // As above, the member is restored first and then shown, so the box and the copy agree when
    // the save fails.
    CDataExchange reset(*this, false);
    DDX_Choice(reset, kGridDirection, m_southWestGrid);
    dx.PrepareCtrl(kGridDirection);
    dx.Fail();
  }
}

void CProgramSettingsUnits::CheckUnitChanges(CDataExchange& dx) {
  // Loaded base maps keep their drawing in metres, so a new unit leaves them as they are.
  if (m_distanceUnit != GetSettings().GetSurveyUnits() && !ConfirmWithLevelLoops(kDistanceUnitAndLevelLoops)) dx.Fail();
  if (m_angleUnit != GetSettings().GetAngleUnits() && !ConfirmWithLevelLoops(kAngleUnitAndLevelLoops)) dx.Fail();
}

void CProgramSettingsUnits::OnInitDialog() {
  // Both boxes get their entries before the base class initialises the page. The visibility of the
  // feet controls is set last, from the copies.
  auto& bases = Item<CCustomComboBox>(kFractionBase);
  for (const QString& base : kFractionBases) bases.AddString(base);
  FillCoordinateOrders();
  CProgramSettingsPage::OnInitDialog();
  ShowFeetControls();
}

void CProgramSettingsUnits::OnActivate(bool active) {
  CProgramSettingsPage::OnActivate(active);
  if (active) FillCoordinateOrders();
}

void CProgramSettingsUnits::FillCoordinateOrders() {
  // The names follow the grid; the order chosen stays chosen.
  auto& orders = Item<CCustomComboBox>(kCoordinateOrder);
  // An empty box means the first call, when the copy gives the choice; later the box does, as its
  // selection may not be saved yet. Code 2 stays selected when its text changes from 5769 to 6012.
  const int chosen = orders.GetCount() > 0 ? orders.GetCurSel() : static_cast<int>(m_coordOrder);
  orders.ResetContent();
  for (const TextId order : m_southWestGrid ? kReversedOrders : kOrders) orders.AddString(order);
  orders.SetCurSel(chosen);
}

void CProgramSettingsUnits::ShowFeetControls() {
  // Any unit but metres counts as feet. The controls depend on each other in steps: the fractions
  // show only with feet and inches ticked, and the base can be changed only with fixed fractions
  // ticked. With metres all three are hidden, but the copies keep their values for a return to
  // feet.
  const bool feet = m_distanceUnit != DistanceUnit::Metres;
  ShowDlgItem(kFeetInches, feet);
  ShowDlgItems({kFixedFractions, kFractionBase}, feet && m_feetInches);
  EnableDlgItem(kFractionBase, m_fixedFractions);
}

void CProgramSettingsUnits::OnFeetInches() {
  // Both boxes share this handler, so both are read whichever was clicked. ShowFeetControls works
  // from the copies and has to come after.
  m_feetInches = IsDlgButtonChecked(kFeetInches);
  m_fixedFractions = IsDlgButtonChecked(kFixedFractions);
  ShowFeetControls();
}

void CProgramSettingsUnits::OnGridDirection() {
  // The saving exchange brings the new direction into m_southWestGrid, from which the names are
  // chosen. If it fails, the list keeps the names it has.
  if (UpdateData(true)) FillCoordinateOrders();
}

void CProgramSettingsUnits::Apply() {
  CSettings& settings = GetSettings();
  const DistanceUnit oldUnit = settings.GetSurveyUnits();
  if (m_distanceUnit != oldUnit) {
    const QString next = GetDistanceUnitNameFor(m_distanceUnit);
    // The message takes the old unit once and the new one three times, so its text needs four
    // places in that order.
    MessageBoxText(FormatResourceStringValue(kDistanceUnitChanged, GetDistanceUnitNameFor(oldUnit), next, next, next));
  }
  // A south-azimuth setup was oriented on azimuths that count from south.
  CCorvaneDoc* document = GetJobDocument();
  // This has to come before ChangeOrientation, after which the job would no longer report the
  // azimuth that the setup was made with.
  if (document && GetJobOrientation().southAzimuth && !m_southAzimuth) document->GetCurrentSetup().ClearStationSetup();
  UnitSettings& units = settings.m_units;
  units.displayFeetInches = m_feetInches;
  units.fixedFractionalInches = m_fixedFractions;
  units.fractionalInchesBase = m_fractionBase;
  // The instruments are told the same three values separately from the settings, so a change to
  // one group of lines needs the same change in the other.
  iSetSettingDisplayFeetInches(m_feetInches);
  iSetSettingFixedFractionalInches(m_fixedFractions);
  iSetSettingFixedFractionalInchesBase(m_fractionBase);
  settings.SetAngleUnits(m_angleUnit);
  units.direction = m_direction;
  settings.SetSurveyUnits(m_distanceUnit);
  ChangeOrientation();
  settings.SetCoordOrder(m_coordOrder);
}

// The grid counts as reversed only if it grows both south and west. One that grows south but east
// compares as not reversed, and so matches a false m_southWestGrid.
bool CProgramSettingsUnits::IsOrientationHeld(const GridOrientation& orientation) const {
  return orientation.southAzimuth == m_southAzimuth &&
         (orientation.growsSouth && orientation.growsWest) == m_southWestGrid;
}

void CProgramSettingsUnits::ChangeOrientation() {
  CCorvaneDoc* document = GetJobDocument();
  // The old orientation is taken before the job is changed, because the way back at the end needs
  // it.
  const GridOrientation held = GetJobOrientation();
  // An orientation that already holds is not written again, so confirming the page unchanged
  // leaves the projection record alone.
  if (!document || IsOrientationHeld(held)) return;
  // The job keeps the orientation in its projection record, and its coordinates follow.
  if (document->CoordinateSystem().SetProjectionOptions(m_southAzimuth, m_southWestGrid, m_southWestGrid)) return;
  CHvnProjection& projection = document->GetCurrentSetup().GetProjectionEngine();
  // A failure can have two causes, and asking the job again tells them apart. If it does not
  // report the wanted orientation, the projection refused it and there is nothing to undo. If it
  // does, only the storing failed.
  if (!IsOrientationHeld(GetJobOrientation())) {
    MessageBoxTextType(LoadResourceString(kOrientationRefused) + projection.GetRecordName(), MessageStyle::Error);
    return;
  }
  // The grid took the orientation but the job file did not, so it goes back to the one it held a moment ago, which
  // cannot fail: the coordinates of this session stay those of the job opened again.
  std::ignore = projection.SetGridOrientation(held.southAzimuth, held.growsSouth, held.growsWest);
  MessageBoxByIdType(kOrientationNotStored, MessageStyle::Error);
}

}  // namespace corvane
