/*
 * Lets the user choose how a site calibration is obtained and writes the result into it. The
 * method list turns hidden tab pages: control points, manual entry and, in localisation mode only,
 * a calculator; the last two each hold a horizontal and a vertical page. Pages copy the
 * calibration into members and exchange those with the controls, and OnOK checks them and passes
 * them on through one of the Apply methods. SolveFromPair and EnsureLocalisationAtBase can write
 * to the calibration before OK. The two use flags decide which parts are saved and applied.
 */
#include "corvane/coordsys/ui/calibration_settings_dialog.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_calculator_wizard.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/gnss/ui/survey/gps_easy_setup_control_prompt.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20960};
constexpr DialogId kControlPointsLayout{20961};
constexpr DialogId kPairLayout{20962};
constexpr DialogId kManualHorizontalLayout{20963};
constexpr DialogId kManualVerticalLayout{20964};
constexpr DialogId kCalculatorHorizontalLayout{20965};

constexpr ControlId kMethod{3550};
constexpr ControlId kUseHorizontal{3559};
constexpr ControlId kUseVertical{788};
constexpr ControlId kTabs{3006};

constexpr ControlId kFreeScale{3552};
constexpr ControlId kScaleText{3554};
constexpr ControlId kOriginAtCentroid{2511};
constexpr ControlId kOriginAtPoint{2510};
constexpr ControlId kOriginPoint{3087};
constexpr ControlId kOriginText{3556};

// The horizontal and the vertical manual page both use these two ids, each for its own origin in
// its own layout. Only the labels beside them have separate ids.
constexpr ControlId kFirstOrigin{1669};
constexpr ControlId kSecondOrigin{1671};
constexpr ControlId kFirstTranslation{1673};
constexpr ControlId kSecondTranslation{1674};
constexpr ControlId kScale{693};
constexpr ControlId kRotation{780};
constexpr ControlId kFirstOriginLabel{3418};
constexpr ControlId kSecondOriginLabel{3419};
constexpr ControlId kFirstTranslationLabel{3414};
constexpr ControlId kSecondTranslationLabel{3415};

constexpr ControlId kConstant{1668};
constexpr ControlId kFirstSlope{1666};
constexpr ControlId kSecondSlope{1667};
constexpr ControlId kFirstVerticalOriginLabel{3407};
constexpr ControlId kSecondVerticalOriginLabel{3408};
constexpr ControlId kFirstSlopeLabel{3409};
constexpr ControlId kSecondSlopeLabel{3410};

constexpr ControlId kFirstPosition{976};
constexpr ControlId kSecondPosition{977};
constexpr ControlId kCalculatorRotation{975};
constexpr ControlId kFirstPositionLabel{3404};
constexpr ControlId kSecondPositionLabel{3405};
constexpr ControlId kComputeRotation{1041};
constexpr ControlId kSolveFromControlPoint{462};

constexpr TextId kControlPointsMethod{6130};
constexpr TextId kManualMethod{6131};
constexpr TextId kCalculatorMethod{6132};
constexpr TextId kHorizontalTitle{2112};
constexpr TextId kVerticalTitle{2254};
constexpr TextId kScaleIsFree{4381};
constexpr TextId kScaleIsFixed{5429};
constexpr TextId kOriginIsCentroid{6129};
constexpr TextId kOriginIsPoint{5513};
constexpr TextId kNeitherPartChosen{3983};
constexpr TextId kNotReadyForVertical{3998};
constexpr TextId kVerticalIsTilted{4832};
constexpr TextId kOriginNotAHorizontalPoint{6133};
constexpr TextId kMethodNeedsGnssBase{6135};
constexpr TextId kMethodNeedsProjection{6136};
constexpr TextId kCalculatorTitle{2386};
constexpr TextId kNoGnssBasePoint{1950};
constexpr TextId kNoGnssSetup{7002};
constexpr TextId kBaseIsNotControl{3495};
constexpr TextId kCalibrateAllTheSame{1594};
constexpr TextId kNotNow{3080};

constexpr int kScaleDecimals = 9;
constexpr int kRotationDecimals = 5;
constexpr int kSlopeDecimals = 8;
// The calibration holds slopes as plain ratios and the page shows them in millionths: 0.000025 is
// edited as 25, and ApplyVertical divides by the same factor.
constexpr double kPartsPerMillion = 1e6;
/// A slope smaller than this is no slope.
constexpr double kLevel = 1e-12;

/// Unset values of the calibration show as zero, and an unset scale as one.
double OrZero(double value) {
  return IsSet(value) ? value : 0;
}

/// Orders 1 and 2 show the easting first.
bool EastFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

bool ByAxis() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

/// The names of the north and the east value, in the order in which the page shows them.
struct LabelPair {
  QString north;
  QString east;
};

// Picks the places by EastFirst just as DDX_NorthEast does, so a label stays beside the edit that
// holds its value. Both read the setting at each call, so a change of the order while a page is
// open would part labels and edits.
void ShowLabels(Window& page, ControlId first, ControlId second, const LabelPair& labels) {
  page.SetDlgItemText(first, EastFirst() ? labels.east : labels.north);
  page.SetDlgItemText(second, EastFirst() ? labels.north : labels.east);
}

/// A north and an east value in the two edits, in the display order.
void DDX_NorthEast(CDataExchange& dx, ControlId first, ControlId second, double& north, double& east) {
  // With the easting first, the first edit loads and saves east and the second north. The members
  // keep their meaning in either order, so the code that applies them need not know the display
  // order.
  if (EastFirst()) {
    DDX_Easting(dx, first, east);
    DDX_Northing(dx, second, north);
  } else {
    DDX_Northing(dx, first, north);
    DDX_Easting(dx, second, east);
  }
}

/// The same for two plain numbers.
void DDX_NorthEastNumbers(CDataExchange& dx, ControlId first, ControlId second, double& north, double& east) {
  DDX_Real(dx, EastFirst() ? first : second, east, kSlopeDecimals);
  DDX_Real(dx, EastFirst() ? second : first, north, kSlopeDecimals);
}

/// The rotation is a plain signed angle, not a direction.
void DDX_Rotation(CDataExchange& dx, ControlId id, double& rotation) {
  DDX_AngleWithPrecision(dx, id, rotation, kRotationDecimals);
}

}  // namespace

// The control points.

CCalibrationSettingsControlPointsTab::CCalibrationSettingsControlPointsTab(CProjectionCalibrationSettings& dialog)
    : CEasyTabPage(kControlPointsLayout), m_dialog(dialog) {
  for (const ControlId radio : {kFreeScale, ControlId{3553}, kOriginAtCentroid, kOriginAtPoint}) {
    OnClick(radio, [this] {
      UpdateDataWithMode(false);
      ShowChoices();
    });
  }
}

void CCalibrationSettingsControlPointsTab::OnInitDialog() {
  const CHvnLocalizer& calibration = m_dialog.GetCalibration();
  m_scaleChoice = calibration.IsFixedScale() ? 1 : 0;
  m_originPoint = JobCalibrationPairs(m_dialog.Job().Document()).GetCalibrationOriginPoint();
  // The origin is kept as a point name alone, and an empty name means the centroid.
  m_originChoice = m_originPoint.isEmpty() ? 0 : 1;
  CEasyTabPage::OnInitDialog();
  ShowChoices();
}

void CCalibrationSettingsControlPointsTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Radio(dx, kFreeScale, m_scaleChoice);
  DDX_Radio(dx, kOriginAtCentroid, m_originChoice);
  DDX_CompoundText(dx, kOriginPoint, m_pointRow, m_originPoint);
  // The origin is checked only when saving and only when a point was chosen. Under the centroid
  // choice a name left in the field does not matter, because ApplyControlPoints then passes an
  // empty one.
  if (!dx.IsSaving() || m_originChoice != 1) return;
  QStringList horizontal;
  m_dialog.GetCalibration().GetHorizontalPairNames(horizontal);
  // The origin has to be one of the pairs used horizontally, not just any point of the job. Case
  // is ignored, so cp1 matches CP1.
  if (!horizontal.contains(m_originPoint, Qt::CaseInsensitive)) FailDataExchange(dx, kOriginNotAHorizontalPoint);
}

void CCalibrationSettingsControlPointsTab::ShowChoices() {
  SetDlgItemText(kScaleText, LoadResourceString(m_scaleChoice == 1 ? kScaleIsFixed : kScaleIsFree));
  SetDlgItemText(kOriginText, LoadResourceString(m_originChoice == 1 ? kOriginIsPoint : kOriginIsCentroid));
  EnableDlgItem(kOriginPoint, m_originChoice == 1);
}

// The similarity by hand.

CCalibrationSettingsManualHTab::CCalibrationSettingsManualHTab(CProjectionCalibrationSettings& dialog)
    : CEasyTabPage(kManualHorizontalLayout), m_dialog(dialog) {}

void CCalibrationSettingsManualHTab::LoadFromCalibration() {
  const CHvnLocalizer& calibration = m_dialog.GetCalibration();
  const CalibrationHorizontal& horizontal = calibration.GetHorizontal();
  m_originNorth = OrZero(calibration.GetHorizontalOriginNorth(true));
  m_originEast = OrZero(calibration.GetHorizontalOriginEast(true));
  m_translationNorth = OrZero(horizontal.translationNorth);
  m_translationEast = OrZero(horizontal.translationEast);
  // The scale falls back to 1 and not to 0, so an unset calibration shows as one that changes
  // nothing: no shift, no turn, no stretch.
  m_scale = IsSet(horizontal.scale) ? horizontal.scale : 1;
  m_rotation = OrZero(horizontal.rotation);
}

// The pair page calls this on activation. While this page has no controls yet, only the members
// are filled, and OnInitDialog reads the calibration again when it sets the page up.
void CCalibrationSettingsManualHTab::Reload() {
  LoadFromCalibration();
  if (m_created) LoadControls();
}

void CCalibrationSettingsManualHTab::OnInitDialog() {
  LoadFromCalibration();
  CEasyTabPage::OnInitDialog();
  m_created = true;
  const LabelPair axes = ByAxis() ? LabelPair{GetFirstCoordinateName(), GetSecondCoordinateName()}
                                  : LabelPair{GetNorthingLabel(), GetEastingLabel()};
  ShowLabels(*this, kFirstOriginLabel, kSecondOriginLabel, axes);
  ShowLabels(*this, kFirstTranslationLabel, kSecondTranslationLabel, axes);
}

void CCalibrationSettingsManualHTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  // Loading fills the fields in any case. Saving skips them when the horizontal part is off, so
  // bad input in unused fields cannot hold up OK, and the members keep what they had.
  if (!m_dialog.ExchangesHorizontal(dx)) return;
  DDX_NorthEast(dx, kFirstOrigin, kSecondOrigin, m_originNorth, m_originEast);
  DDX_NorthEast(dx, kFirstTranslation, kSecondTranslation, m_translationNorth, m_translationEast);
  DDX_ScaleFactor(dx, kScale, m_scale, kScaleDecimals);
  DDX_Rotation(dx, kRotation, m_rotation);
}

// The inclined plane by hand.

CCalibrationSettingsManualVTab::CCalibrationSettingsManualVTab(CProjectionCalibrationSettings& dialog)
    : CEasyTabPage(kManualVerticalLayout), m_dialog(dialog) {}

void CCalibrationSettingsManualVTab::LoadFromCalibration() {
  const CHvnLocalizer& calibration = m_dialog.GetCalibration();
  const CalibrationVertical& vertical = calibration.GetVertical();
  m_originNorth = OrZero(calibration.GetVerticalOriginNorth(true));
  m_originEast = OrZero(calibration.GetVerticalOriginEast(true));
  m_constant = OrZero(vertical.constant);
  m_slopeNorthPpm = OrZero(vertical.slopeNorth) * kPartsPerMillion;
  m_slopeEastPpm = OrZero(vertical.slopeEast) * kPartsPerMillion;
}

void CCalibrationSettingsManualVTab::Reload() {
  LoadFromCalibration();
  if (m_created) LoadControls();
}

void CCalibrationSettingsManualVTab::OnInitDialog() {
  LoadFromCalibration();
  CEasyTabPage::OnInitDialog();
  m_created = true;
  const bool axes = ByAxis();
  ShowLabels(*this, kFirstVerticalOriginLabel, kSecondVerticalOriginLabel,
             axes ? LabelPair{GetCalibrationFirstLabel(), GetCalibrationSecondLabel()}
                  : LabelPair{GetCalibrationNorthLabel(), GetCalibrationEastLabel()});
  ShowLabels(*this, kFirstSlopeLabel, kSecondSlopeLabel,
             axes ? LabelPair{GetProjectionFirstLabel(), GetProjectionSecondLabel()}
                  : LabelPair{GetProjectionNorthLabel(), GetProjectionEastLabel()});
}

void CCalibrationSettingsManualVTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  if (!m_dialog.ExchangesVertical(dx)) return;
  DDX_NorthEast(dx, kFirstOrigin, kSecondOrigin, m_originNorth, m_originEast);
  DDX_Elevation(dx, kConstant, m_constant);
  DDX_NorthEastNumbers(dx, kFirstSlope, kSecondSlope, m_slopeNorthPpm, m_slopeEastPpm);
}

// One point and a rotation.

CCalibrationSettingsCalculatorHTab::CCalibrationSettingsCalculatorHTab(CProjectionCalibrationSettings& dialog)
    : CEasyTabPage(kCalculatorHorizontalLayout), m_dialog(dialog) {
  OnClick(kComputeRotation, &CCalibrationSettingsCalculatorHTab::OnComputeRotation);
  OnClick(kSolveFromControlPoint, &CCalibrationSettingsCalculatorHTab::OnSolveFromControlPoint);
}

void CCalibrationSettingsCalculatorHTab::LoadFromCalibration() {
  const CHvnLocalizer& calibration = m_dialog.GetCalibration();
  const CalibrationHorizontal& horizontal = calibration.GetHorizontal();
  // The page asks for one position, which is where the origin ends up: an origin north of 1000
  // with a translation of 5 shows as 1005. The sum cannot be split again, so OK passes the
  // position as a whole to SetHorizontalFromBasePoint.
  m_north = OrZero(calibration.GetHorizontalOriginNorth(true)) + OrZero(horizontal.translationNorth);
  m_east = OrZero(calibration.GetHorizontalOriginEast(true)) + OrZero(horizontal.translationEast);
  m_rotation = OrZero(horizontal.rotation);
}

void CCalibrationSettingsCalculatorHTab::Reload() {
  LoadFromCalibration();
  if (m_created) LoadControls();
}

void CCalibrationSettingsCalculatorHTab::OnInitDialog() {
  LoadFromCalibration();
  CEasyTabPage::OnInitDialog();
  m_created = true;
  ShowLabels(*this, kFirstPositionLabel, kSecondPositionLabel,
             ByAxis() ? LabelPair{GetFirstCoordinateName(), GetSecondCoordinateName()}
                      : LabelPair{GetNorthOffsetName(), GetEastOffsetName()});
}

void CCalibrationSettingsCalculatorHTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  if (!m_dialog.ExchangesHorizontal(dx)) return;
  DDX_NorthEast(dx, kFirstPosition, kSecondPosition, m_north, m_east);
  DDX_Rotation(dx, kCalculatorRotation, m_rotation);
}

void CCalibrationSettingsCalculatorHTab::OnComputeRotation() {
  // LoadControls below rewrites the fields from the members, so what was typed has to be read
  // first or it would be lost. Input that fails the checks stops here.
  if (!UpdateData()) return;
  // Localisation mode without a record gets a site first. It is created at the GNSS base, and if
  // that fails the calculator does not open.
  if (m_dialog.Engine().GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization) &&
      !m_dialog.Engine().HasRecord() && !m_dialog.EnsureLocalisationAtBase()) {
    return;
  }
  CProjectionCalculatorWizard calculator(m_dialog.Job());
  calculator.m_kind = CProjectionCalculatorWizard::Kind::Rotation;
  calculator.SetTitle(FormatResourceStringValue(kCalculatorTitle, CHvnProjection::GetLocalizationWord(true)));
  if (calculator.DoModal() != DialogResult::Ok) return;
  // The calculator gives the grid's turn from north; the calibration turns the other way to take it out.
  m_rotation = -calculator.m_rotation;
  // A calculated turn of 1.5 is shown as -1.5, and the position fields get back the values read at
  // the start.
  LoadControls();
}

void CCalibrationSettingsCalculatorHTab::OnSolveFromControlPoint() {
  // The checks run from hard to soft: no base or an unfinished setup ends it with an error, while
  // a base that is not a control point only asks.
  const CPointRecord* base = m_dialog.Gnss().GetGnssBasePoint();
  if (!base) {
    MessageBoxByIdType(kNoGnssBasePoint, MessageStyle::Error);
    return;
  }
  if (!m_dialog.Gnss().IsGnssSetupComplete()) {
    MessageBoxByIdType(kNoGnssSetup, MessageStyle::Error);
    return;
  }
  const bool baseIsControl = base->IsOnControlLayer() || base->IsCalibrationPoint();
  if (!baseIsControl && !AskYesNo(LoadResourceString(kBaseIsNotControl), LoadResourceString(kCalibrateAllTheSame),
                                  LoadResourceString(kNotNow))) {
    return;
  }
  // Only the rotation is kept from what the page holds; the point gives the position.
  UpdateDataWithMode(true);

  CGpsEasySetupControlPrompt prompt(m_dialog.Job(), static_cast<int>(ControlOccupationKind::Calibration), this);
  if (prompt.DoModal() != DialogResult::Ok) {
    // The base is looked up afresh instead of through the pointer from above, because the job may
    // have none once the prompt closes. Without one the whole dialog closes as cancelled;
    // otherwise it stays open.
    if (!m_dialog.Gnss().GetGnssBasePoint()) m_dialog.CloseDialog(DialogResult::Cancel);
    return;
  }
  if (!SolveFromPair(prompt.GetControlPointName())) return;
  // SolveFromPair may have written a new vertical adjustment straight into the calibration, so the
  // vertical page must read it again. The horizontal position is already in this page's members
  // and needs LoadControls only.
  m_dialog.ReloadCalculatorVertical();
  LoadControls();
}

// Takes grid coordinates from the control point, and latitude, longitude and height from the
// partner that the control point names. The scale is 1 and the rotation is the page's own, so the
// pair has only the position to determine.
bool CCalibrationSettingsCalculatorHTab::SolveFromPair(const QString& controlName) {
  CCorvaneDoc& document = m_dialog.Job().Document();
  const CPointRecord* control = document.GetPointDatabase().FindPointByName(controlName);
  const CPointRecord* partner =
      control ? document.GetPointDatabase().FindPointByName(control->GetCalibrationPartnerText()) : nullptr;
  if (!control || !partner) return false;
  // The control point has to count as horizontal in the job before it is used. It is marked only
  // if it is not yet, and a refusal ends the solution.
  if (!control->IsCalibrationHorizontal() && !JobCalibrationPairs(document).SetCalibrationHorizontal(controlName, true))
    return false;
  CHvnLocalizer& calibration = m_dialog.GetCalibration();
  double north = kUnset;
  double east = kUnset;
  if (!calibration.SetHorizontalFromPoint(control->GetNorthing(), control->GetEasting(), partner->GetLatitude(),
                                          partner->GetLongitude(), 1, m_rotation, north, east)) {
    MessageBoxTextType(calibration.GetErrorText(), MessageStyle::Error);
    return false;
  }
  // Copied only after success, so a failed solution leaves the position on the page unchanged.
  m_north = north;
  m_east = east;
  // A vertical failure does not undo the horizontal solution: the error is shown, but the solved
  // position is kept and the result is still true.
  if (control->IsCalibrationVertical() &&
      !calibration.SetVerticalFromPoint(control->GetElevation(), partner->GetLatitude(), partner->GetLongitude(),
                                        partner->GetGeodeticHeight())) {
    MessageBoxTextType(calibration.GetErrorText(), MessageStyle::Error);
  }
  return true;
}

// The pages that hold a horizontal and a vertical page.

template <class HorizontalPage>
CCalibrationSettingsPairTab<HorizontalPage>::CCalibrationSettingsPairTab(CProjectionCalibrationSettings& dialog)
    : CEasyTabPage(kPairLayout), m_horizontalPage(dialog), m_verticalPage(dialog) {
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
}

template <class HorizontalPage>
void CCalibrationSettingsPairTab<HorizontalPage>::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_tabs.AddPage(LoadResourceString(kHorizontalTitle), m_horizontalPage);
  m_tabs.AddPage(LoadResourceString(kVerticalTitle), m_verticalPage);
}

template <class HorizontalPage>
void CCalibrationSettingsPairTab<HorizontalPage>::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

template <class HorizontalPage>
void CCalibrationSettingsPairTab<HorizontalPage>::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (!active) return;
  // Both pages start again from the calibration each time the tab comes up, so they show what
  // another method wrote. Values typed here but not yet applied are replaced.
  m_horizontalPage.Reload();
  m_verticalPage.Reload();
}

// The template's members are defined in this source file, so the page types used elsewhere must be
// instantiated here. A further page type needs its own line, or the code that uses it will not
// link.
template class CCalibrationSettingsPairTab<CCalibrationSettingsManualHTab>;
template class CCalibrationSettingsPairTab<CCalibrationSettingsCalculatorHTab>;

// The dialog.

CProjectionCalibrationSettings::CProjectionCalibrationSettings(const JobHandle& job, CHvnLocalizer& calibration,
                                                               bool onProjection, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_calibration(calibration),
      m_onProjection(onProjection),
      m_useHorizontal(calibration.IsHorizontalEnabled()),
      m_useVertical(calibration.IsVerticalEnabled()) {
  ShowOkCancelButtons();
  OnSelect(kMethod, [this] { OnMethodChosen(); });
}

CHvnProjection& CProjectionCalibrationSettings::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

const GnssSetup& CProjectionCalibrationSettings::Gnss() const {
  return m_job.Setup().GetGnssSetup();
}

bool CProjectionCalibrationSettings::IsLocalisationMode() const {
  return Engine().GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
}

bool CProjectionCalibrationSettings::ExchangesHorizontal(const CDataExchange& dx) const {
  return !dx.IsSaving() || m_useHorizontal;
}

bool CProjectionCalibrationSettings::ExchangesVertical(const CDataExchange& dx) const {
  return !dx.IsSaving() || m_useVertical;
}

void CProjectionCalibrationSettings::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& methods = Item<CCustomComboBox>(kMethod);
  // The list index, the tab index and the Method value are cast into one another, so texts and
  // pages must be added in the order of Method. The calculator comes last so that leaving it out
  // does not shift the others.
  methods.AddString(LoadResourceString(kControlPointsMethod));
  methods.AddString(LoadResourceString(kManualMethod));
  // The tab strip is hidden: the method list turns the pages.
  m_tabs.AddPage({}, m_controlPointsPage);
  m_tabs.AddPage({}, m_manualPage);
  if (IsLocalisationMode()) {
    methods.AddString(LoadResourceString(kCalculatorMethod));
    m_tabs.AddPage({}, m_calculatorPage);
  }
  LoadControls();
}

void CProjectionCalibrationSettings::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // Exchanged before the tabs, because the pages ask for these flags while they save. In the
  // reverse order they would act on the old ticks.
  DDX_Check(dx, kUseHorizontal, m_useHorizontal);
  DDX_Check(dx, kUseVertical, m_useVertical);
  // The index goes through a local copy that is not stored back. m_method changes only in
  // OnMethodChosen, where RefusesMethod can still turn the choice down.
  int method = static_cast<int>(m_method);
  DDX_ComboIndex(dx, kMethod, method);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

bool CProjectionCalibrationSettings::RefusesMethod() const {
  // Just one of the two conditions can apply, depending on m_onProjection. The message is shown
  // here, so the caller only has to stop.
  if (m_onProjection && !Engine().HasProjection()) {
    MessageBoxByIdType(kMethodNeedsProjection, MessageStyle::Error);
    return true;
  }
  if (!m_onProjection && !Gnss().HasGnssBase()) {
    MessageBoxByIdType(kMethodNeedsGnssBase, MessageStyle::Error);
    return true;
  }
  return false;
}

void CProjectionCalibrationSettings::OnMethodChosen() {
  auto& methods = Item<CCustomComboBox>(kMethod);
  const auto chosen = static_cast<Method>(methods.GetCurSel());
  // Choosing the current method again changes nothing, so its page is not activated anew and the
  // input on it stays.
  if (chosen == m_method) return;
  if (chosen != Method::ControlPoints && RefusesMethod()) {
    // The list already shows the refused method and has to be set back to the one whose page is
    // open.
    methods.SetCurSel(static_cast<int>(m_method));
    return;
  }
  m_method = chosen;
  m_tabs.SetActivePage(static_cast<int>(m_method));
}

bool CProjectionCalibrationSettings::RefusesParts() const {
  if (!m_useHorizontal && !m_useVertical) {
    MessageBoxByIdType(kNeitherPartChosen, MessageStyle::Error);
    return true;
  }
  CHvnProjection& engine = Engine();
  // Elevations alone need a coordinate system already in place. With the horizontal part ticked
  // too, this is not asked.
  if (m_useVertical && !m_useHorizontal && !engine.IsCoordinateSystemDefined()) {
    MessageBoxByIdType(kNotReadyForVertical, MessageStyle::Error);
    return true;
  }
  if (m_useHorizontal && !m_useVertical) {
    // A tilted plane would go on tilting elevations that no horizontal calibration explains.
    const auto vertical = engine.GetRecord().GetVerticalAdjustment();
    // Either direction counts, downhill as well as uphill: a slope of 2e-6 or -2e-6 is refused,
    // while 1e-13 passes as level. The engine's record is judged here, not the values on the
    // vertical page.
    if (vertical && (std::abs(vertical->slopeNorth) >= kLevel || std::abs(vertical->slopeEast) >= kLevel)) {
      MessageBoxByIdType(kVerticalIsTilted, MessageStyle::Error);
      return true;
    }
  }
  return false;
}

void CProjectionCalibrationSettings::OnOK() {
  // UpdateData fills the flags and page members that RefusesParts and the Apply methods read, so
  // it comes first.
  if (!UpdateData() || RefusesParts()) return;
  m_calibration.SetHorizontalEnabled(m_useHorizontal);
  m_calibration.SetVerticalEnabled(m_useVertical);
  if (ApplyMethod()) EndDialog(DialogResult::Ok);
}

bool CProjectionCalibrationSettings::ApplyMethod() {
  switch (m_method) {
    case Method::ManualEntry:
      return ApplyManualEntry();
    case Method::Calculator:
      return ApplyCalculator();
    default:
      return ApplyControlPoints();
  }
}

bool CProjectionCalibrationSettings::ApplyControlPoints() {
  m_calibration.SetFixedScale(m_controlPointsPage.m_scaleChoice == 1);
  // An empty name stands for the centroid, as it did when the page was loaded. A name kept from an
  // earlier choice is not passed on.
  const QString origin = m_controlPointsPage.m_originChoice == 1 ? m_controlPointsPage.m_originPoint : QString();
  m_calibration.SetHorizontalManual(false);
  m_calibration.SetVerticalManual(false);
  return JobCalibrationPairs(m_job.Document()).SetCalibrationOriginPoint(m_calibration, origin);
}

bool CProjectionCalibrationSettings::EnsureLocalisationAtBase() {
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  if (!base) return false;
  const CLocation place = base->GetGeodeticPosition();
  const CLocation grid = base->GetGridLocation();
  // The grid position counts only if both values are set; otherwise the site starts at 0, 0.
  const bool hasGrid = IsSet(grid.x) && IsSet(grid.y);
  CHvnProjection& engine = Engine();
  // The grid position is passed with y before x: x 500 and y 1200 go in as 1200, 500.
  if (!engine.CreateSiteFromPosition({place.x, place.y, place.z}, {hasGrid ? grid.y : 0, hasGrid ? grid.x : 0},
                                     base->GetName(), true)) {
    return false;
  }
  return Succeeded(engine.ReadLocalizerRecord(m_calibration));
}

void CProjectionCalibrationSettings::ApplyVertical(const CCalibrationSettingsManualVTab& page) {
  // Shared by the manual and the calculator method, each with a vertical page of its own. With the
  // part off, the calibration's vertical adjustment is not touched here.
  if (!m_useVertical) return;
  m_calibration.SetVerticalAdjustment(page.m_originNorth, page.m_originEast, page.m_constant,
                                      page.m_slopeNorthPpm / kPartsPerMillion, page.m_slopeEastPpm / kPartsPerMillion,
                                      false);
  m_calibration.SetVerticalManual(true);
}

bool CProjectionCalibrationSettings::ApplyManualEntry() {
  CHvnProjection& engine = Engine();
  // Has to come before the page's values are set, because it reads the engine's record into the
  // calibration and could replace them.
  if (IsLocalisationMode() && (!engine.HasLocalization() || engine.GetRecordFlag()) && !EnsureLocalisationAtBase()) {
    return false;
  }
  if (m_useHorizontal) {
    const CCalibrationSettingsManualHTab& page = m_manualPage.m_horizontalPage;
    m_calibration.SetHorizontalAdjustment(page.m_originNorth, page.m_originEast, page.m_translationNorth,
                                          page.m_translationEast, page.m_scale, page.m_rotation, false);
    m_calibration.SetHorizontalManual(true);
  }
  ApplyVertical(m_manualPage.m_verticalPage);
  return true;
}

bool CProjectionCalibrationSettings::ApplyCalculator() {
  if (m_useHorizontal) {
    const CCalibrationSettingsCalculatorHTab& page = m_calculatorPage.m_horizontalPage;
    // The page has no scale field, so the scale is 1. This step can fail, and it comes before the
    // vertical one so that a failure leaves the vertical adjustment unchanged.
    if (!m_calibration.SetHorizontalFromBasePoint(page.m_north, page.m_east, 1, page.m_rotation)) {
      MessageBoxTextType(m_calibration.GetErrorText(), MessageStyle::Error);
      return false;
    }
    m_calibration.SetHorizontalManual(true);
  }
  ApplyVertical(m_calculatorPage.m_verticalPage);
  return true;
}

}  // namespace corvane
