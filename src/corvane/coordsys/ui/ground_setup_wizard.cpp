/*
 * Leads the surveyor through wizard pages that define ground coordinates for a job's zone or take
 * them away. The pages share one draft, the wizard's m_ground, which DoModal fills from the
 * projection engine before a page shows. With an origin the path runs through scale and offsets to
 * the finish page; without one, or with a remembered definition, it goes straight there. The draft
 * keeps its origin as local geodetic coordinates, so other kinds are converted by m_transformers,
 * which DoModal must set up first. The last page hands the draft to the job's coordinate system.
 */
#include "corvane/coordsys/ui/ground_setup_wizard.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/ground_labels.h"
#include "corvane/core/units.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using Kind = components::CoordinateKind;

constexpr DialogId kFirstLayout{2155};
constexpr DialogId kScaleLayout{2156};
constexpr DialogId kOffsetsLayout{2157};
constexpr DialogId kFinishLayout{2158};
constexpr DialogId kKeyedOriginLayout{2159};

constexpr ControlId kGroundOff{1679};
constexpr ControlId kGroundOn{1678};
// These three stand for GroundOrigin 0, 1 and 2, in that order; the exchange on the first page
// names kNoOrigin alone as the start of the group.
constexpr ControlId kNoOrigin{1685};
constexpr ControlId kOriginAtPoint{1686};
constexpr ControlId kOriginKeyedIn{1687};
constexpr ControlId kPoint{1064};
constexpr ControlId kEntry{1578};
constexpr ControlId kFirstValue{1694};
constexpr ControlId kSecondValue{1695};
constexpr ControlId kThirdValue{1698};
constexpr ControlId kFirstLabel{1691};
constexpr ControlId kSecondLabel{1692};
constexpr ControlId kThirdLabel{1693};
// The scale page and the finish page both show the origin in these three controls through
// ShowOrigin, so both layouts have to carry them.
constexpr ControlId kLatitude{875};
constexpr ControlId kLongitude{876};
constexpr ControlId kHeight{1423};
constexpr ControlId kManualScale{1689};
constexpr ControlId kScale{345};
constexpr ControlId kGridFirst{1104};
constexpr ControlId kGridSecond{1105};
constexpr ControlId kGridFirstLabel{3399};
constexpr ControlId kGridSecondLabel{3400};
// The names fit only while northings are shown first. With eastings first, the kWantedNorth edit
// holds the easting, and the same goes for kFalseNorth and kFalseEast below.
constexpr ControlId kWantedNorth{803};
constexpr ControlId kWantedEast{804};
constexpr ControlId kFirstOffsetLabel{3404};
constexpr ControlId kSecondOffsetLabel{3405};
constexpr ControlId kFalseNorth{1680};
constexpr ControlId kFalseEast{1681};
constexpr ControlId kFinishScale{302};
constexpr ControlId kLongitudeLabel{1696};
constexpr ControlId kHeightLabel{1697};
constexpr ControlId kOriginNote{1699};

constexpr TextId kTitle{1495};
constexpr TextId kNextWithGround{2111};
constexpr TextId kAcceptWithoutGround{4797};
constexpr TextId kGroundNeedsProjectionScale{5108};
constexpr TextId kScaleFollowsProjection{5109};
constexpr TextId kUseRememberedGround{2252};
constexpr TextId kUseRemembered{2699};
constexpr TextId kSetUpAgain{2855};
constexpr TextId kNoPointPosition{1608};
constexpr TextId kAskCancel{2399};
constexpr TextId kNoOriginText{2698};
constexpr TextId kGridEntry{3368};
constexpr TextId kLocalEntry{3515};
constexpr TextId kWgs84Entry{3514};
constexpr TextId kLatitudeLabel{2199};
constexpr TextId kLongitudeName{2476};
constexpr TextId kHeightName{1533};
constexpr TextId kElevationName{5794};
constexpr TextId kAxisHeightName{5799};

constexpr unsigned kHelpId = 33375;
constexpr int kAngleDecimals = 5;
// At nine decimals the last digit of a scale is worth 0.01 mm over 10 km.
constexpr int kScaleDecimals = 9;
/// In the display unit: a ground origin far enough from zero that no coordinate of the site turns negative.
constexpr double kDefaultWantedCoordinate = 5000;

/// Why the job's scale was put on the projection's, and that it was.
void ShowScaleFollowsProjection() {
  MessageBoxText(LoadResourceString(kGroundNeedsProjectionScale) + ' ' + LoadResourceString(kScaleFollowsProjection));
}

// Returns false every time, so that a caller can show the error and report its own failure in one
// statement.
bool ShowTransformerError(const CProjectionTransformer& transformer) {
  MessageBoxTextType(transformer.GetErrorText(), MessageStyle::Error);
  return false;
}

/// The grid position of the origin, or nothing after the transformer's error was shown.
std::optional<Coordinates> OriginOnGrid(GroundTransformers& transformers, const GroundDefinition& ground) {
  const auto converted = transformers.OriginOnGrid(ground);
  if (!converted) MessageBoxTextType(transformers.GetErrorText(), MessageStyle::Error);
  return converted;
}

void ShowOrigin(CDialogCE& page, const GroundDefinition& ground) {
  page.SetDlgItemText(kLatitude, FormatLatitude(ground.latitude, kAngleDecimals));
  page.SetDlgItemText(kLongitude, FormatLongitude(ground.longitude, kAngleDecimals));
  page.SetDlgItemText(kHeight, FormatElevation(ground.height));
}

/// A northing and an easting exchanged through two edits, which stand in the coordinate display order.
void ExchangeInDisplayOrder(CDataExchange& dx, ControlId first, ControlId second, double& northing, double& easting) {
  // The caller passes northing and easting in a fixed order and never swaps them itself. With
  // eastings first, the edit given as first exchanges the easting; otherwise it exchanges the
  // northing. The labels must come from OffsetNamesInDisplayOrder, or they would name the wrong
  // value.
  if (EastingShownFirst()) {
    DDX_Easting(dx, first, easting);
    DDX_Northing(dx, second, northing);
  } else {
    DDX_Northing(dx, first, northing);
    DDX_Easting(dx, second, easting);
  }
}

// Serves the offsets page and the finish page, which have the same pair of labels beside their
// north and east edits.
void LabelOffsets(CDialogCE& page) {
  const auto [first, second] = OffsetNamesInDisplayOrder();
  page.SetDlgItemText(kFirstOffsetLabel, first);
  page.SetDlgItemText(kSecondOffsetLabel, second);
}

}  // namespace

// The figure is round in the display unit, not in metres: 5000 stays 5000 when metres are shown,
// and becomes 1524 when international feet are.
double DefaultWantedGroundCoordinate() {
  return DisplayDistanceToMeters(kDefaultWantedCoordinate);
}

// Hands the result of the name lookup straight to TakeOriginAt and acts on its three outcomes. A
// failed conversion shows the transformers' own error and leaves the focus alone; a point without
// a position also sends the focus back to the point field, since another name may help there.
bool TakeOriginAtPoint(const CCorvaneDoc& job, CWizardCEPage& page, ControlId pointField, const QString& pointName,
                       GroundTransformers& transformers, GroundDefinition& ground) {
  switch (transformers.TakeOriginAt(job.GetPointDatabase().FindPointByName(pointName), ground)) {
    case GroundTransformers::PointOrigin::Taken:
      return true;
    case GroundTransformers::PointOrigin::Failed:
      MessageBoxTextType(transformers.GetErrorText(), MessageStyle::Error);
      return false;
    case GroundTransformers::PointOrigin::NoPosition:
      break;
  }
  MessageBoxByIdType(kNoPointPosition, MessageStyle::Error);
  page.FocusDlgItem(pointField);
  return false;
}

// The engine is asked first, so the question appears only when the remembered settings match the
// job. The record name and the job name fill the text in that order.
bool AskToUseRememberedGround(const JobHandle& job) {
  const CHvnProjection& engine = job.Setup().GetProjectionEngine();
  return engine.GroundSettingsMatchJob() &&
         AskYesNo(
             FormatResourceStringValue(kUseRememberedGround, engine.GetRecordName(), GetGroundJobName(job.Document())),
             LoadResourceString(kUseRemembered), LoadResourceString(kSetUpAgain));
}

// The combined factor takes a ground distance to the grid, so its reciprocal scales the grid up to
// the ground: a factor of 0.9998 gives about 1.00020004. A missing, zero or negative factor yields
// nothing, which also keeps the division from meeting zero. The caller shows the error.
std::optional<double> ComputeGroundScale(CProjectionTransformer& transformer, double latitude, double longitude,
                                         double height) {
  const auto combined = transformer.GetCombinedScaleFactor(latitude, longitude, IsSet(height) ? height : 0);
  if (!combined || *combined <= 0) return std::nullopt;
  return 1 / *combined;
}

// The first page.

CProjectionGroundFirstPage::CProjectionGroundFirstPage(CProjectionGroundSetupWizard& wizard)
    : CWizardCEPage(kFirstLayout), m_wizard(wizard) {
  for (const ControlId choice : {kGroundOff, kGroundOn, kNoOrigin, kOriginAtPoint, kOriginKeyedIn}) {
    // The quiet save must come before ShowGroundChoice, which decides from m_ground and m_origin
    // and not from the radio buttons themselves.
    OnClick(choice, [this] {
      UpdateDataWithMode(false);
      ShowGroundChoice();
    });
  }
}

void CProjectionGroundFirstPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  // The bool serves as the index of the choice: false is ground off, which is the control named
  // here.
  DDX_Choice(dx, kGroundOff, m_ground);
  DDX_Choice(dx, kNoOrigin, m_origin);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

// Loads the members into the controls before enabling them, because DoModal and the remembered
// definition change those members behind the page's back.
bool CProjectionGroundFirstPage::IsPageAvailable(bool) {
  LoadControls();
  ShowGroundChoice();
  return true;
}

// Keeps the controls in step with the two choices. The point field needs both ground on and the
// job point as origin. The caption of Next changes as well, since with ground off that button ends
// the wizard instead of moving on.
void CProjectionGroundFirstPage::ShowGroundChoice() {
  for (const ControlId choice : {kNoOrigin, kOriginAtPoint, kOriginKeyedIn}) EnableDlgItem(choice, m_ground);
  EnableDlgItem(kPoint, m_ground && m_origin == GroundOrigin::JobPoint);
  SetDlgItemText(kIdWizardNext, LoadResourceString(m_ground ? kNextWithGround : kAcceptWithoutGround));
}

// Ground off ends the wizard here. Otherwise the offer of the remembered ground comes before the
// chosen origin is looked at, and accepting it replaces that choice.
PageChoice CProjectionGroundFirstPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (!m_ground) return SwitchGroundOff();

  if (AskToUseRememberedGround(m_wizard.Job())) {
    const RememberedGround remembered = CHvnProjection::LoadGroundSettings();
    GroundDefinition& ground = m_wizard.m_ground;
    ground.computedScale = remembered.computedScale;
    ground.latitude = remembered.latitude;
    ground.longitude = remembered.longitude;
    ground.height = remembered.height;
    // An origin needs latitude and longitude only. A definition remembered without a height still
    // counts as having one, and ComputeGroundScale reads an unset height as 0.
    ground.originSet = IsSet(remembered.latitude) && IsSet(remembered.longitude);
    ground.falseNorth = remembered.falseNorth;
    ground.falseEast = remembered.falseEast;
    ground.scale = remembered.scale;
    // The finish page looks at m_origin to decide whether to show an origin and lock its edits, so
    // the choice is set here although nothing was keyed. LoadControls then brings the radio
    // buttons in line.
    m_origin = GroundOrigin::KeyedIn;
    LoadControls();
    return PageChoice(kFinishLayout);
  }

  switch (m_origin) {
    case GroundOrigin::None: {
      GroundDefinition& ground = m_wizard.m_ground;
      // Drops an origin loaded earlier, and with it the claim that the scale was computed, as
      // there is no place left to compute it at. Scale and offsets keep their values and can be
      // edited on the finish page.
      ground.latitude = ground.longitude = ground.height = kUnset;
      ground.originSet = false;
      ground.computedScale = false;
      return PageChoice(kFinishLayout);
    }
    case GroundOrigin::JobPoint:
      return TakeOriginFromPoint();
    case GroundOrigin::KeyedIn:
      break;
  }
  return PageChoice(kKeyedOriginLayout);
}

// The scale mode is read before the removal, while it still tells how the job was scaled.
PageChoice CProjectionGroundFirstPage::SwitchGroundOff() {
  // Removing the ground from a site puts the job's scale on its projection. A plain zone has no ground to remove and
  // keeps its scale, so saying that the scale now follows the projection would be untrue there.
  const CHvnProjection& engine = m_wizard.Engine();
  if (engine.IsSiteRecord() && engine.GetScaleMode() != static_cast<int>(ScaleMode::Projection)) {
    ShowScaleFollowsProjection();
  }
  // After a successful removal the dialog has already been closed with Ok, so the page choice
  // returned below matters only when the removal failed and the page stays.
  if (m_wizard.Job().CoordinateSystem().RemoveGroundSettings()) m_wizard.CloseDialog(DialogResult::Ok);
  return kStayOnPage;
}

// TakeOriginAtPoint has already told the surveyor about a failure, so staying on the page is all
// that is left to do.
PageChoice CProjectionGroundFirstPage::TakeOriginFromPoint() {
  return TakeOriginAtPoint(m_wizard.Job().Document(), *this, kPoint, m_pointName, m_wizard.m_transformers,
                           m_wizard.m_ground)
             ? PageChoice(kScaleLayout)
             : kStayOnPage;
}

// The keyed-in origin.

CProjectionGroundFirstPageBee::CProjectionGroundFirstPageBee(CProjectionGroundSetupWizard& wizard)
    : CWizardCEPage(kKeyedOriginLayout), m_wizard(wizard) {
  // The exchange reads the kind first, so the value edits are already read as the newly selected
  // kind during the same save. Labels and texts are then rewritten to match it.
  OnSelect(kEntry, [this] {
    UpdateDataWithMode(false);
    ShowLabels();
    LoadControls();
  });
}

void CProjectionGroundFirstPageBee::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  auto& entries = Item<CCustomComboBox>(kEntry);
  // The position of a string in the list is the Entry value, so this order must follow the enum.
  // LoadControls has to wait until the list is filled, or m_entry would have no line to select.
  for (const TextId entry : {kGridEntry, kLocalEntry, kWgs84Entry}) entries.AddString(LoadResourceString(entry));
  LoadControls();
  ShowLabels();
}

// Slot 0 holds the northing or latitude and slot 1 the easting or longitude, whichever edit shows
// them. OnWizardNext depends on this when it builds the Coordinates.
void CProjectionGroundFirstPageBee::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_ComboIndex(dx, kEntry, m_entry);
  if (m_entry == static_cast<int>(Entry::Grid)) {
    ExchangeInDisplayOrder(dx, kFirstValue, kSecondValue, m_values[0], m_values[1]);
  } else {
    DDX_Latitude(dx, kFirstValue, m_values[0], kAngleDecimals);
    DDX_Longitude(dx, kSecondValue, m_values[1], kAngleDecimals);
  }
  DDX_Elevation(dx, kThirdValue, m_values[2]);
}

// Latitude stands before longitude whatever the display order is; only grid coordinates follow
// that order, as they do in DoDataExchange.
void CProjectionGroundFirstPageBee::ShowLabels() {
  if (m_entry != static_cast<int>(Entry::Grid)) {
    SetDlgItemText(kFirstLabel, kLatitudeLabel);
    SetDlgItemText(kSecondLabel, kLongitudeName);
    SetDlgItemText(kThirdLabel, kHeightName);
    return;
  }
  const auto [first, second] = OffsetNamesInDisplayOrder();
  SetDlgItemText(kFirstLabel, first);
  SetDlgItemText(kSecondLabel, second);
  SetDlgItemText(kThirdLabel, NamesCoordinatesByAxis() ? kAxisHeightName : kElevationName);
}

bool CProjectionGroundFirstPageBee::IsPageAvailable(bool) {
  LoadControls();
  return true;
}

// The entry decides whether a conversion is needed. Both converting branches go through SetOrigin,
// which reports its own error, so a failure only has to keep the page.
PageChoice CProjectionGroundFirstPageBee::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  const Coordinates keyed{m_values[0], m_values[1], m_values[2]};
  CProjectionTransformer& grid = m_wizard.m_transformers.Grid();
  bool converted = true;
  switch (static_cast<Entry>(m_entry)) {
    case Entry::LocalGeodetic:
      // The draft is itself in local geodetic coordinates, so the keyed values go in unconverted
      // and converted stays true.
      m_wizard.m_ground.latitude = keyed.first;
      m_wizard.m_ground.longitude = keyed.second;
      m_wizard.m_ground.height = keyed.third;
      m_wizard.m_ground.originSet = true;
      break;
    case Entry::Wgs84:
      converted = m_wizard.SetOrigin(grid, Kind::Wgs84, keyed);
      break;
    case Entry::Grid:
      // Keyed grid coordinates are those of the plain zone, whatever ground the job has now.
      converted = m_wizard.SetOrigin(grid, Kind::Grid, keyed);
      break;
  }
  return converted ? PageChoice(kScaleLayout) : kStayOnPage;
}

// The scale.

CProjectionGroundSecondPage::CProjectionGroundSecondPage(CProjectionGroundSetupWizard& wizard)
    : CWizardCEPage(kScaleLayout), m_wizard(wizard) {
  OnClick(kManualScale, &CProjectionGroundSecondPage::OnManualScale);
}

void CProjectionGroundSecondPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Check(dx, kManualScale, m_manualScale);
  DDX_ScaleFactor(dx, kScale, m_wizard.m_ground.scale, kScaleDecimals);
}

// Unless the scale is keyed by hand, it is worked out again at each visit, since the origin may
// have changed on an earlier page. It must be in the draft before LoadControls, which fills the
// edit from there. Without a scale the page is not available.
bool CProjectionGroundSecondPage::IsPageAvailable(bool) {
  GroundDefinition& ground = m_wizard.m_ground;
  ShowOrigin(*this, ground);
  if (!m_manualScale) {
    const auto scale =
        ComputeGroundScale(m_wizard.m_transformers.Grid(), ground.latitude, ground.longitude, ground.height);
    if (!scale) return ShowTransformerError(m_wizard.m_transformers.Grid());
    ground.scale = *scale;
  }
  LoadControls();
  EnableDlgItem(kScale, m_manualScale);
  return true;
}

// Clearing the check box replaces the keyed scale with the computed one; setting it keeps the
// present scale as a starting value. If the computation fails, the error is shown and the scale
// stays as it was.
void CProjectionGroundSecondPage::OnManualScale() {
  UpdateDataWithMode(false);
  GroundDefinition& ground = m_wizard.m_ground;
  if (!m_manualScale) {
    const auto scale =
        ComputeGroundScale(m_wizard.m_transformers.Grid(), ground.latitude, ground.longitude, ground.height);
    if (scale) {
      ground.scale = *scale;
    } else {
      ShowTransformerError(m_wizard.m_transformers.Grid());
    }
  }
  EnableDlgItem(kScale, m_manualScale);
  LoadControls();
}

PageChoice CProjectionGroundSecondPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  // Records whether the scale came from the origin or from the surveyor.
  m_wizard.m_ground.computedScale = !m_manualScale;
  return PageChoice(kOffsetsLayout);
}

// The offsets.

CProjectionGroundThirdPage::CProjectionGroundThirdPage(CProjectionGroundSetupWizard& wizard)
    : CWizardCEPage(kOffsetsLayout),
      m_wantedNorth(DefaultWantedGroundCoordinate()),
      m_wantedEast(DefaultWantedGroundCoordinate()),
      m_wizard(wizard) {}

void CProjectionGroundThirdPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  LabelOffsets(*this);
  const auto [first, second] = OffsetNamesInDisplayOrder();
  SetDlgItemText(kGridFirstLabel, first);
  SetDlgItemText(kGridSecondLabel, second);
}

void CProjectionGroundThirdPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  ExchangeInDisplayOrder(dx, kWantedNorth, kWantedEast, m_wantedNorth, m_wantedEast);
}

// The grid position is taken anew at each visit, because the origin may have changed. The two
// texts only display it; the offsets are later taken from m_gridNorth and m_gridEast, free of the
// rounding in the display.
bool CProjectionGroundThirdPage::IsPageAvailable(bool) {
  const auto grid = OriginOnGrid(m_wizard.m_transformers, m_wizard.m_ground);
  if (!grid) return false;
  m_gridNorth = grid->first;
  m_gridEast = grid->second;
  const bool eastFirst = EastingShownFirst();
  SetDlgItemText(kGridFirst, FormatCoordinate(eastFirst ? m_gridEast : m_gridNorth));
  SetDlgItemText(kGridSecond, FormatCoordinate(eastFirst ? m_gridNorth : m_gridEast));
  LoadControls();
  return true;
}

PageChoice CProjectionGroundThirdPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  // An offset is grid minus wanted ground. A grid northing of 205000 m with 5000 m wanted gives a
  // false northing of 200000 m. DoModal solves the same equation for the wanted value, so the two
  // must keep the same sign.
  m_wizard.m_ground.falseNorth = m_gridNorth - m_wantedNorth;
  m_wizard.m_ground.falseEast = m_gridEast - m_wantedEast;
  return PageChoice(kFinishLayout);
}

// The finish.

CProjectionGroundSetupFinish::CProjectionGroundSetupFinish(CProjectionGroundSetupWizard& wizard)
    : CWizardCEPage(kFinishLayout), m_wizard(wizard) {}

void CProjectionGroundSetupFinish::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  LabelOffsets(*this);
}

void CProjectionGroundSetupFinish::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  GroundDefinition& ground = m_wizard.m_ground;
  // The edits write straight into the shared draft, which is what OnWizardFinish then applies.
  ExchangeInDisplayOrder(dx, kFalseNorth, kFalseEast, ground.falseNorth, ground.falseEast);
  DDX_ScaleFactor(dx, kFinishScale, ground.scale, kScaleDecimals);
}

bool CProjectionGroundSetupFinish::IsPageAvailable(bool) {
  const bool withOrigin = m_wizard.m_firstPage.m_origin != GroundOrigin::None;
  if (withOrigin) {
    ShowOrigin(*this, m_wizard.m_ground);
  } else {
    // Without an origin, the latitude field carries the notice that there is none, and the
    // remaining origin fields are hidden below.
    SetDlgItemText(kLatitude, kNoOriginText);
  }
  ShowDlgItems({kLongitude, kHeight, kLongitudeLabel, kHeightLabel, kOriginNote}, withOrigin);
  // What follows from an origin is not keyed over.
  for (const ControlId edit : {kFinishScale, kFalseNorth, kFalseEast}) Item<EditControl>(edit).SetReadOnly(withOrigin);
  LoadControls();
  return true;
}

// Takes in the edits, then applies the draft; if either step fails, it returns false before the
// message about the scale.
bool CProjectionGroundSetupFinish::OnWizardFinish() {
  if (!UpdateData()) return false;
  if (!m_wizard.Job().CoordinateSystem().ApplyGroundSettings(m_wizard.m_ground)) return false;
  if (m_wizard.Engine().GetScaleMode() != static_cast<int>(ScaleMode::Projection)) ShowScaleFollowsProjection();
  return true;
}

// The wizard.

CProjectionGroundSetupWizard::CProjectionGroundSetupWizard(const JobHandle& job) : m_job(job) {
  ShowCancelButton();
  SetTitle(LoadResourceString(kTitle));
  // The first page added is the one the surveyor starts on. The others are reached by layout id
  // from each page's OnWizardNext.
  AddPage(m_firstPage);
  AddPage(m_keyedOriginPage);
  AddPage(m_scalePage);
  AddPage(m_offsetsPage);
  AddPage(m_finishPage);
}

unsigned CProjectionGroundSetupWizard::GetHelpId() const {
  return kHelpId;
}

CHvnProjection& CProjectionGroundSetupWizard::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

// Prepares the draft and the pages from the engine. An existing origin is offered as keyed-in
// local geodetic values, whatever way it was first entered.
DialogResult CProjectionGroundSetupWizard::DoModal() {
  CHvnProjection& engine = Engine();
  m_ground = LoadGroundDefinition(engine);
  m_firstPage.m_ground = m_ground.enabled;
  m_firstPage.m_origin = m_ground.originSet ? GroundOrigin::KeyedIn : GroundOrigin::None;
  m_firstPage.m_pointName.clear();
  if (m_ground.originSet) {
    m_keyedOriginPage.m_entry = static_cast<int>(CProjectionGroundFirstPageBee::Entry::LocalGeodetic);
    m_keyedOriginPage.m_values = {m_ground.latitude, m_ground.longitude, m_ground.height};
  }
  // Must precede the conversion of the origin below and all pages, which use the transformers
  // without checking them.
  if (!m_transformers.SetUp(engine)) return DialogResult::Cancel;
  if (m_ground.originSet) {
    if (const auto grid = m_transformers.OriginOnGrid(m_ground)) {
      // Recovers the ground coordinates the origin has now: a grid northing of 205000 m less a
      // false northing of 200000 m offers 5000 m again. If the conversion fails, the values
      // already on the page stay, without a message.
      m_offsetsPage.m_wantedNorth = grid->first - m_ground.falseNorth;
      m_offsetsPage.m_wantedEast = grid->second - m_ground.falseEast;
    }
  }
  return CWizardCE::DoModal();
}

// The draft is written only after the conversion has succeeded, so a failure leaves the former
// origin whole.
bool CProjectionGroundSetupWizard::SetOrigin(CProjectionTransformer& transformer, components::CoordinateKind kind,
                                             const Coordinates& position) {
  const auto local = transformer.Convert(kind, position, Kind::LocalGeodetic);
  if (!local) return ShowTransformerError(transformer);
  m_ground.latitude = local->first;
  m_ground.longitude = local->second;
  m_ground.height = local->third;
  m_ground.originSet = true;
  return true;
}

bool CProjectionGroundSetupWizard::QueryCancel() {
  return MessageBoxByIdType(kAskCancel, MessageStyle::OkCancel) == DialogResult::Ok;
}

}  // namespace corvane
