/*
 * Works out the scale factors at a job point, or the grid rotation at a point or at the
 * localisation's origin. The zone page supplies the projection record unless the job has its own,
 * and the point page builds the transformer from it. A scale then goes through the height page to
 * the results, while a rotation goes there directly. The pages pass everything on through the
 * wizard's members: record, transformer, point, factors, rotation and the kind of result to show.
 * Callers that want a value back set m_kind, which narrows the choices and guards the cancel.
 */
#include "corvane/coordsys/ui/projection_calculator_wizard.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_prompts.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/past_results.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

// The layout ids also identify the pages: PageChoice takes kHeightLayout or kFinishLayout to name
// the page to go to.
constexpr DialogId kZoneLayout{21065};
constexpr DialogId kFirstLayout{1999};
constexpr DialogId kHeightLayout{2000};
constexpr DialogId kFinishLayout{2001};

constexpr ControlId kSystem{1060};
constexpr ControlId kScaleButton{1061};
constexpr ControlId kLabel{1062};
constexpr ControlId kPoint{1064};
constexpr ControlId kRotationButton{327};
constexpr ControlId kHeight{397};
constexpr ControlId kHeading{1065};
constexpr ControlId kExplanation{1066};
constexpr ControlId kGridFactorLabel{1067};
constexpr ControlId kElevationFactorLabel{1068};
constexpr ControlId kFirstResultLabel{1069};
constexpr ControlId kSecondResultLabel{1070};
constexpr ControlId kGridFactor{1057};
constexpr ControlId kElevationFactor{1058};
constexpr ControlId kFirstResult{1074};
constexpr ControlId kSecondResult{1059};

constexpr TextId kTitle{2404};
constexpr TextId kSystemText{2257};
constexpr TextId kComputeScale{2403};
constexpr TextId kComputeGridFactor{5076};
constexpr TextId kComputeRotation{2960};
constexpr TextId kChoosePointForFactor{1776};
constexpr TextId kGoWithoutFactor{2961};
constexpr TextId kGoWithoutRotation{2545};
constexpr TextId kRotationAtOrigin{3159};
constexpr TextId kChoosePoint{2114};
constexpr TextId kCannotSetUp{2544};
constexpr TextId kNoPosition{3372};
constexpr TextId kNoPointForRotation{2401};
constexpr TextId kNoPointForHeight{2256};
constexpr TextId kNoFactorAtHeight{1321};
constexpr TextId kScaleHeading{3371};
constexpr TextId kScaleExplanation{2543};
constexpr TextId kCombinedFactor{1514};
constexpr TextId kInverseCombinedFactor{1612};
constexpr TextId kRotationHeading{3014};
constexpr TextId kRotationExplanation{2542};
constexpr TextId kGridRotation{1278};
constexpr TextId kRotation{3666};
constexpr TextId kCombinedFactorResult{2959};
constexpr TextId kInverseFactorResult{3158};
constexpr TextId kRotationResult{2701};
constexpr TextId kNegatedRotationResult{1441};

/// For the callers that want a factor back.
constexpr unsigned kFactorHelpId = 33355;
constexpr int kFactorDecimals = 7;
// The results page shows rotations with three decimals, while the past results keep five.
constexpr int kShownRotationDecimals = 3;
constexpr int kRecordedRotationDecimals = 5;

void ShowTransformerError(const CProjectionTransformer& transformer) {
  MessageBoxTextType(transformer.GetErrorText(), MessageStyle::Error);
}

}  // namespace

// The zone page.

CProjectionCalculatorSelectZonePage::CProjectionCalculatorSelectZonePage(CProjectionCalculatorWizard& wizard)
    : CProjectionRecordSelection(kZoneLayout), m_wizard(wizard) {}

// The selection is kept when the page is destroyed, not on Next, so it is remembered however the
// wizard was left.
CProjectionCalculatorSelectZonePage::~CProjectionCalculatorSelectZonePage() {
  StoreOrRestoreSelection(true);
}

// The remembered selection is restored before the lists are loaded, and only then can the mode be
// checked against what the lists offer.
void CProjectionCalculatorSelectZonePage::OnInitDialog() {
  CProjectionRecordSelection::OnInitDialog();
  StoreOrRestoreSelection(false);
  ReloadLists();
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  // A remembered mode may have nothing to list. Zones with a datum fall back to sites when there
  // are no zone groups, and sites fall back to zones when none is listed. If there are neither
  // groups nor sites, the last test overrides both and picks zones without a datum.
  const bool noGroups = ZoneGroupList().GetCount() == 0;
  if (m_mode == SelectionMode::ZoneWithDatum && noGroups) {
    m_mode = SelectionMode::Site;
  } else if (m_mode == SelectionMode::Site && database.GetListedSiteCount() < 1) {
    m_mode = SelectionMode::ZoneWithDatum;
  }
  if (m_mode != SelectionMode::ZoneWithoutDatum && noGroups && database.GetSiteCount() == 0)
    m_mode = SelectionMode::ZoneWithoutDatum;
  ApplySelection();
}

bool CProjectionCalculatorSelectZonePage::IsPageAvailable(bool) {
  // In the job's own system the page is skipped, and the test order keeps ApplySelection from
  // running for it.
  return !m_wizard.m_inJobSystem && ApplySelection();
}

// The wizard's record is replaced only once the selection has passed its check. The point page
// builds the transformer from that copy.
PageChoice CProjectionCalculatorSelectZonePage::OnWizardNext() {
  if (!BuildAndCheckRecord()) return kStayOnPage;
  m_wizard.m_record = m_record;
  return kAdjacentPage;
}

void CProjectionCalculatorSelectZonePage::StoreOrRestoreSelection(bool store) {
  RememberedSelection& remembered = GetRememberedSelection();
  if (store) {
    // A geoid that is switched off is remembered as an empty name, so it does not return with the
    // next selection.
    remembered.geoidName = m_useGeoid ? m_strGeoidName : QString();
    remembered.zoneName = m_strZoneName;
    remembered.zoneGroupName = m_strZoneGroupName;
    remembered.siteName = m_strSiteName;
    remembered.datumName = m_strDatumName;
    remembered.mode = m_mode;
    // The flag is only ever raised here: choosing another mode later does not clear it.
    if (m_mode == SelectionMode::ZoneWithoutDatum) remembered.noDatumRow = true;
    return;
  }
  RestoreRememberedSelection();
}

// The point page.

CProjectionCalculatorFirstPage::CProjectionCalculatorFirstPage(CProjectionCalculatorWizard& wizard)
    : CWizardCEPage(kFirstLayout), m_wizard(wizard) {
  m_labelText = LoadResourceString(kChoosePointForFactor);
  OnClick(kScaleButton, &CProjectionCalculatorFirstPage::OnComputeScale);
  OnClick(kRotationButton, &CProjectionCalculatorFirstPage::OnComputeRotation);
}

void CProjectionCalculatorFirstPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

// Fits the one layout to the kind of run: Show offers both computations, Rotation hides the point
// and the scale button, and the two factor kinds hide the rotation button.
void CProjectionCalculatorFirstPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // In the job's own zone there is nothing before this page.
  ShowDlgItem(kIdWizardBack, !m_wizard.m_inJobSystem);
  using Kind = CProjectionCalculatorWizard::Kind;
  const Kind kind = m_wizard.m_kind;
  if (kind == Kind::Show) {
    SetDlgItemText(kScaleButton, kComputeScale);
    SetDlgItemText(kRotationButton, kComputeRotation);
    SetDlgItemText(kLabel, kChoosePoint);
    return;
  }
  if (kind == Kind::Rotation) {
    // The rotation is that at the origin of the job's localisation, so there is no point to choose.
    ShowDlgItem(kScaleButton, false);
    SetDlgItemText(kRotationButton, kComputeRotation);
    ShowDlgItem(kPoint, false);
    EnableDlgItem(kPoint, false);
    SetDlgItemText(kLabel, kRotationAtOrigin);
    return;
  }
  SetDlgItemText(kScaleButton, kind == Kind::GridFactor ? kComputeGridFactor : kComputeScale);
  ShowDlgItem(kRotationButton, false);
  SetDlgItemText(kLabel, m_labelText);
}

// Builds the transformer whenever the page is about to be shown, so that a zone changed on the
// page before takes effect. The wizard's record must be set by then. On failure the page still
// appears, but m_nextPage holds the wizard on it.
bool CProjectionCalculatorFirstPage::IsPageAvailable(bool) {
  const CMorwickProjectionRecord& record = m_wizard.m_record;
  SetDlgItemText(kSystem, FormatResourceStringValue(kSystemText, record.GetZoneGroupName(), record.GetName()));
  if (Failed(m_wizard.m_transformer.Initialize(record)) || !m_wizard.m_transformer.HasTransformer()) {
    MessageBoxByIdType(kCannotSetUp, MessageStyle::Error);
    m_nextPage = kStayOnPage;
  }
  return true;
}

// Looks the name up in the job and leaves the result in the wizard, where the height page uses it
// too. A failed search also clears the point found earlier, so no later step can work with the old
// one.
bool CProjectionCalculatorFirstPage::FindChosenPoint() {
  m_wizard.m_point = FindJobPointPlaces(m_wizard.m_job.Document(), m_pointName);
  if (m_wizard.m_point) return true;
  FocusDlgItem(kPoint);
  m_nextPage = kStayOnPage;
  return false;
}

// Finds the grid factor at the chosen point. For a caller that wants just this factor the wizard
// ends here; otherwise the height page follows, which needs the point to work out the elevation
// factor.
void CProjectionCalculatorFirstPage::OnComputeScale() {
  if (!UpdateData()) return;
  if (!FindChosenPoint()) return;
  const std::optional<Coordinates> local = GetLocalPosition(m_wizard.m_transformer, *m_wizard.m_point);
  if (!local) {
    MessageBoxByIdType(kNoPosition, MessageStyle::Error);
    return;
  }
  const std::optional<double> grid = m_wizard.m_transformer.GetGridScaleFactor(local->first, local->second);
  if (!grid) {
    ShowTransformerError(m_wizard.m_transformer);
    // A factor of 1 leaves distances unchanged, so no factor of an earlier point remains after a
    // failure.
    m_wizard.m_factors.grid = 1;
    m_nextPage = kStayOnPage;
    return;
  }
  m_wizard.m_factors.grid = *grid;
  if (m_wizard.m_kind == CProjectionCalculatorWizard::Kind::GridFactor) {
    // The sea-level reduction is the caller's: the grid factor is all it wants, and it is the result.
    m_wizard.m_factors.elevation = 1;
    // With an elevation factor of 1 the combined factor equals the grid factor. For a grid factor
    // of 0.9996 the inverse is 1 / 0.9996, about 1.0004002.
    m_wizard.m_factors.combined = *grid;
    m_wizard.m_inverseCombined = 1 / *grid;
    m_wizard.Finish();
    return;
  }
  m_wizard.m_result = CProjectionCalculatorWizard::Result::Scale;
  // The target page and the refresh flag are set before OnNext, which makes the move. Without the
  // flag the height page would keep the height of the point chosen before.
  m_nextPage = PageChoice(kHeightLayout);
  m_wizard.m_heightPage.m_refresh = true;
  m_wizard.OnNext();
}

// Takes the origin from the job's engine but the convergence from the wizard's transformer, so no
// point is read or looked up.
void CProjectionCalculatorFirstPage::ComputeRotationAtOrigin() {
  CHvnProjection& engine = m_wizard.m_job.Setup().GetProjectionEngine();
  const std::optional<Coordinates> origin = engine.GetLocalizationOrigin();
  if (!origin) {
    // Only a localisation of the job's own has an origin.
    MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
    m_nextPage = kStayOnPage;
    return;
  }
  const std::optional<double> rotation = m_wizard.m_transformer.GetConvergence(origin->first, origin->second);
  if (rotation) {
    m_wizard.m_rotation = *rotation;
    m_wizard.m_result = CProjectionCalculatorWizard::Result::Rotation;
    m_nextPage = PageChoice(kFinishLayout);
  } else {
    ShowTransformerError(m_wizard.m_transformer);
    // Zero is no rotation, so a failed computation leaves no earlier angle behind.
    m_wizard.m_rotation = 0;
    m_nextPage = kStayOnPage;
  }
  m_wizard.OnNext();
}

// A run of kind Rotation takes the localisation's origin; every other run takes the point that the
// surveyor chose. On success the height page is passed over, since the convergence is computed
// from the horizontal position alone.
void CProjectionCalculatorFirstPage::OnComputeRotation() {
  if (m_wizard.m_kind == CProjectionCalculatorWizard::Kind::Rotation) {
    ComputeRotationAtOrigin();
    return;
  }
  if (!UpdateData()) return;
  if (!FindChosenPoint()) {
    MessageBoxByIdType(kNoPointForRotation, MessageStyle::Error);
    return;
  }
  const std::optional<Coordinates> local = GetLocalPosition(m_wizard.m_transformer, *m_wizard.m_point);
  const std::optional<double> rotation =
      local ? m_wizard.m_transformer.GetConvergence(local->first, local->second) : std::nullopt;
  // This test comes before that of the rotation, because without a position the transformer was
  // never asked and its error text would not explain the failure.
  if (!local) {
    MessageBoxByIdType(kNoPosition, MessageStyle::Error);
    return;
  }
  if (!rotation) {
    ShowTransformerError(m_wizard.m_transformer);
    m_wizard.m_rotation = 0;
    m_nextPage = kStayOnPage;
    return;
  }
  m_wizard.m_rotation = *rotation;
  m_wizard.m_result = CProjectionCalculatorWizard::Result::Rotation;
  m_nextPage = PageChoice(kFinishLayout);
  m_wizard.OnNext();
}

// The height page.

CProjectionCalculatorScaleOne::CProjectionCalculatorScaleOne(CProjectionCalculatorWizard& wizard)
    : CWizardCEPage(kHeightLayout), m_wizard(wizard) {}

void CProjectionCalculatorScaleOne::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Elevation(dx, kHeight, m_height);
}

// Offers the point's own height after a new scale computation. On a later visit without one, the
// flag is down and the height last entered stays. A point without a position starts at 0.
bool CProjectionCalculatorScaleOne::IsPageAvailable(bool) {
  if (m_refresh && m_wizard.m_point) {
    const std::optional<Coordinates> local = GetLocalPosition(m_wizard.m_transformer, *m_wizard.m_point);
    m_height = local ? local->third : 0;
  }
  m_refresh = false;
  LoadControls();
  return true;
}

PageChoice CProjectionCalculatorScaleOne::OnWizardNext() {
  // Reading the controls overwrites m_height, so the earlier value is held here in case the field
  // is empty.
  const double before = m_height;
  if (!UpdateData()) return kStayOnPage;
  // An empty field keeps the point's own height.
  if (!IsSet(m_height)) m_height = before;
  if (!m_wizard.m_point) {
    MessageBoxByIdType(kNoPointForHeight, MessageStyle::Error);
    return kStayOnPage;
  }
  // The position is worked out again from the wizard's point. The height typed here, which may
  // differ from the point's own, goes in separately and affects the elevation part.
  const std::optional<Coordinates> local = GetLocalPosition(m_wizard.m_transformer, *m_wizard.m_point);
  const std::optional<PointScaleFactors> factors =
      local ? ComputeScaleFactors(m_wizard.m_transformer, *local, m_height) : std::nullopt;
  // Without an elevation factor there is no combined factor to divide by.
  if (!factors && Failed(m_wizard.m_transformer.GetError().result)) {
    ShowTransformerError(m_wizard.m_transformer);
    return kStayOnPage;
  }
  // The transformer reports no failure at this point, so the message concerns the height, and the
  // focus goes back to its field.
  if (!factors) {
    MessageBoxByIdType(kNoFactorAtHeight, MessageStyle::Error);
    FocusDlgItem(kHeight);
    return kStayOnPage;
  }
  // The wizard's results are written only after every check has passed, so the results page gets a
  // complete set. A combined factor of 0.9995, for example, has the inverse 1 / 0.9995, about
  // 1.0005003.
  m_wizard.m_factors = *factors;
  m_wizard.m_inverseCombined = 1 / factors->combined;
  m_wizard.m_height = m_height;
  return PageChoice(kFinishLayout);
}

// The results.

CProjectionCalculatorFinish::CProjectionCalculatorFinish(CProjectionCalculatorWizard& wizard)
    : CWizardCEPage(kFinishLayout), m_wizard(wizard) {}

// The same page serves both results. The point page sets m_result before moving on, and that
// decides which rows are filled.
bool CProjectionCalculatorFinish::IsPageAvailable(bool) {
  if (m_wizard.m_result == CProjectionCalculatorWizard::Result::Scale) ShowScaleFactors();
  if (m_wizard.m_result == CProjectionCalculatorWizard::Result::Rotation) ShowRotation();
  return true;
}

bool CProjectionCalculatorFinish::OnWizardFinish() {
  // Tells QueryCancel that the caller has its value, so that closing no longer raises the question
  // about going on without it.
  m_wizard.m_finished = true;
  return true;
}

void CProjectionCalculatorFinish::ShowScaleFactors() {
  // ShowRotation hides these rows, so they must be shown again when the surveyor goes back and
  // computes a scale.
  ShowDlgItems({kGridFactorLabel, kElevationFactorLabel, kGridFactor, kElevationFactor});
  SetDlgItemText(kHeading, kScaleHeading);
  SetDlgItemText(kExplanation, kScaleExplanation);
  SetDlgItemText(kFirstResultLabel, kCombinedFactor);
  SetDlgItemText(kSecondResultLabel, kInverseCombinedFactor);
  const PointScaleFactors& factors = m_wizard.m_factors;
  SetDlgItemText(kGridFactor, FormatNumber(factors.grid, kFactorDecimals));
  SetDlgItemText(kElevationFactor, FormatNumber(factors.elevation, kFactorDecimals));
  const QString combined = FormatNumber(factors.combined, kFactorDecimals);
  const QString inverse = FormatNumber(m_wizard.m_inverseCombined, kFactorDecimals);
  SetDlgItemText(kFirstResult, combined);
  SetDlgItemText(kSecondResult, inverse);
  // The strings shown are the ones recorded, so both agree to the last decimal. Each showing of
  // the page adds them anew.
  GetPastResults().Add(LoadResourceString(kCombinedFactorResult), combined);
  GetPastResults().Add(LoadResourceString(kInverseFactorResult), inverse);
}

// Shows the convergence and its negative: a rotation of +0.5 degrees gives -0.5 degrees in the
// second row. The factor rows have no meaning here and are hidden.
void CProjectionCalculatorFinish::ShowRotation() {
  ShowDlgItems({kGridFactorLabel, kElevationFactorLabel, kGridFactor, kElevationFactor}, false);
  SetDlgItemText(kHeading, kRotationHeading);
  SetDlgItemText(kExplanation, kRotationExplanation);
  SetDlgItemText(kFirstResultLabel, kGridRotation);
  SetDlgItemText(kSecondResultLabel, kRotation);
  const double rotation = m_wizard.m_rotation;
  SetDlgItemText(kFirstResult, FormatSignedAngle(rotation, kShownRotationDecimals));
  SetDlgItemText(kSecondResult, FormatSignedAngle(-rotation, kShownRotationDecimals));
  GetPastResults().Add(LoadResourceString(kRotationResult), FormatSignedAngle(rotation, kRecordedRotationDecimals));
  GetPastResults().Add(LoadResourceString(kNegatedRotationResult),
                       FormatSignedAngle(-rotation, kRecordedRotationDecimals));
}

// The wizard.

CProjectionCalculatorWizard::CProjectionCalculatorWizard(const JobHandle& job) : m_job(job) {
  SetTitle(LoadResourceString(kTitle));
  // The order matters: kAdjacentPage on the zone page leads to the page added after it.
  AddPage(m_zonePage);
  AddPage(m_firstPage);
  AddPage(m_heightPage);
  AddPage(m_finishPage);
}

unsigned CProjectionCalculatorWizard::GetHelpId() const {
  if (m_kind == Kind::CombinedFactor || m_kind == Kind::GridFactor) return kFactorHelpId;
  return CWizardCE::GetHelpId();
}

// Prepares the run, shows the pages, then puts back the database's list mode. The computed factors
// or rotation stay in the members for the caller to read afterwards.
DialogResult CProjectionCalculatorWizard::DoModal() {
  // A job in projection mode works in its own zone, which it must have first.
  if (m_job.Document().HasJob() &&
      m_job.Setup().GetProjectionEngine().GetHorizontalMode() ==
          static_cast<int>(HorizontalProjectionMode::MapProjection) &&
      !EnsureProjectionDefined(m_job)) {
    return DialogResult::Cancel;
  }
  // Must run before the start page is chosen, since it sets m_inJobSystem.
  TakeJobProjection();
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  // The zone page offers zones and sites, not localizations; the job's own lists come back afterwards.
  const bool localizationLists = database.IsLocalizationMode();
  if (m_inJobSystem) {
    SetStartPage(m_firstPage);
  } else {
    database.SetLocalizationMode(false);
  }
  // Cleared for each run; otherwise a wizard used twice would let the second run be cancelled
  // without asking.
  m_finished = false;
  const DialogResult result = CWizardCE::DoModal();
  // Restored on both paths; when the job's own system was used, this sets the mode that is in
  // force already.
  database.SetLocalizationMode(localizationLists);
  m_transformer.Reset();
  return result;
}

// Copies the job's record into the wizard when the job is in projection mode and has one. In all
// other cases m_inJobSystem stays false and the zone page supplies the record.
void CProjectionCalculatorWizard::TakeJobProjection() {
  m_inJobSystem = false;
  const CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  if (engine.GetHorizontalMode() != static_cast<int>(HorizontalProjectionMode::MapProjection)) return;
  CMorwickProjectionRecord record = engine.GetProjectionRecord(false);
  // A job in projection mode that has yet no zone works in one chosen from the database.
  if (!record.HasRecord()) return;
  m_record = record;
  m_inJobSystem = true;
}

// Asks only when a caller waits for a factor or a rotation and the wizard has not finished. Any
// answer but Yes keeps the wizard open.
bool CProjectionCalculatorWizard::QueryCancel() {
  if (m_kind == Kind::Show || m_finished) return CWizardCE::QueryCancel();
  const QString question =
      m_kind == Kind::Rotation
          ? FormatResourceStringValue(kGoWithoutRotation, CHvnProjection::GetLocalizationWord(false))
          : LoadResourceString(kGoWithoutFactor);
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
}

}  // namespace corvane
