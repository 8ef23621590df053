/*
 * Edits a keyed-in plane or transverse Mercator system in place, inside the sheet's temporary
 * system. Each page copies the site record into its members when the dialog opens, exchanges them
 * with the controls, checks their ranges in ValidateData and writes them back in SaveData. The
 * plane's values are split over two pages, and the second takes false origin and scale from the
 * record, so the first must be saved before the second is validated. A centre at latitude 0 and
 * longitude 0 marks one to be computed. Without a record of the page's type, loading and saving
 * are skipped.
 */
#include "csselect/ui/select_plane_projection.h"

#include <array>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/temporary_site_record.h"
#include "cscore/records/site_record.h"
#include "cscore/records/zone_kinds.h"
#include "cscore/records/zone_record.h"
#include "cscore/ui/field_exchange.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"

namespace csselect {
namespace {

constexpr DialogId kPlaneLayout{2003};
constexpr DialogId kAdvancedLayout{2183};
constexpr DialogId kTMLayout{2185};

// Several of these numbers serve more than one layout: the false origin, scale and orientation
// controls are on the plane and transverse Mercator pages, and the centre and the automatic box on
// the advanced and transverse Mercator pages.
constexpr ControlId kFalseNorthing{1009};
constexpr ControlId kFalseEasting{1010};
constexpr ControlId kScaleFactor{1012};
constexpr ControlId kSouthAzimuth{1015};
constexpr ControlId kNorth{1105};
constexpr ControlId kEast{1107};
constexpr ControlId kFalseNorthingLabel{2195};
constexpr ControlId kFalseEastingLabel{2196};
constexpr ControlId kAutomatic{2242};
constexpr ControlId kCentralLatitude{1070};
constexpr ControlId kCentralLongitude{1072};
constexpr ControlId kEllipsoidHeight{1014};
constexpr ControlId kGeoidHeight{1018};
constexpr ControlId kRotation{1079};
constexpr ControlId kRotationLabel{2201};
constexpr ControlId kEllipsoidHeightLabel{2202};
constexpr ControlId kGeoidHeightLabel{2203};

constexpr char kAdvancedPlaneValue[] = "Advanced Plane";

using Kind = tValueKind;

// Where each value of the plane check lies on each page, and how its message shows it.
constexpr std::array kPlaneControls{kFalseNorthing, kFalseNorthing, kFalseNorthing, kFalseNorthing,
                                    kFalseNorthing, kFalseNorthing, kFalseEasting,  kScaleFactor};
// The order is that of CheckPlaneParameters: latitude, longitude, ellipsoid height, geoid height,
// rotation, false northing, false easting, scale. The last three are not on this page and lead to
// the rotation field, so each of the eight values has a control here; kPlaneControls does the same
// with the false northing for the first six.
constexpr std::array kAdvancedControls{kCentralLatitude, kCentralLongitude, kEllipsoidHeight, kGeoidHeight,
                                       kRotation,        kRotation,         kRotation,        kRotation};
// Runs parallel to both plane control arrays, so a change in the check's argument order has to be
// made in all three.
constexpr std::array kPlaneKinds{Kind::Latitude, Kind::Longitude, Kind::Height,   Kind::Height,
                                 Kind::Angle,    Kind::Distance,  Kind::Distance, Kind::Plain};
// The order here is that of the five arguments of CheckFiveParameters, and kTMKinds has to match
// it.
constexpr std::array kTMControls{kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor};
constexpr std::array kTMKinds{Kind::Latitude, Kind::Longitude, Kind::Distance, Kind::Distance, Kind::Plain};

// Gives the sheet's own record for editing in place, or null when there is no temporary system or
// its record is not a plane one. Callers have to test for null.
tPlaneSiteRecord* PlaneSite(const CLoadGeodeticSystemSheet& sheet) {
  const auto* system = sheet.GetTemporarySystem();
  return system ? dynamic_cast<tPlaneSiteRecord*>(system->GetDatabaseRecord()) : nullptr;
}

tTMSiteRecord* TMSite(const CLoadGeodeticSystemSheet& sheet) {
  const auto* system = sheet.GetTemporarySystem();
  return system ? dynamic_cast<tTMSiteRecord*>(system->GetDatabaseRecord()) : nullptr;
}

// Null when the document has no default datum method; SaveData then passes that null on to
// SetDatum.
tDatumConversionRecord* DefaultDatum(const CLoadGeodeticSystemSheet& sheet) {
  const CVARNUDatumMethodRecord* method = sheet.GetDocument().FindDefaultDatum();
  return method ? method->GetDatumRecord() : nullptr;
}

// The new label is built from the text the control shows now, so a second call would start from a
// label that already has its unit. The pages therefore call this from OnInitDialog and not from
// OnSetActive, which can run again.
void AppendUnit(Window& page, ControlId label, const QString& unit) {
  page.SetDlgItemText(label, CVARNUAppManager::AppendUnitLabel(page.GetDlgItemText(label), unit));
}

/// Tells of the first value that the check refused; whether all passed.
bool Passes(Window& page, const tRangeResult& result, std::span<const ControlId> controls,
            std::span<const tValueKind> kinds) {
  if (result.IsValid()) return true;
  ReportRangeError(page, result, controls, kinds);
  return false;
}

/// Back, and Next or Finish as the page is last or not.
void SetStepButtons(CLoadGeodeticSystemSheet& sheet, const CLoadGeodeticSystemBasePage& page) {
  const bool last = sheet.IsLastPage(page);
  sheet.SetPageButtons(true, !last, last);
}

}  // namespace

// Turns the direction flags into radio indexes: 0 is north or east, 1 is south or west. A site
// counting southings and eastings gives 1 and 0.
tOrientation tOrientation::Of(const tLatLongSiteRecord& site) {
  const tAziParameters& units = site.GetAziParameters();
  return {units.GetSouthAzimuth() != 0, units.GetNorthingSouth() != 0 ? 1 : 0, units.GetEastingWest() != 0 ? 1 : 0};
}

// Starts from a copy of the site's parameters and changes three of them, so that the units and the
// height reference stored alongside survive.
void tOrientation::StoreIn(tLatLongSiteRecord& site) const {
  tAziParameters units = site.GetAziParameters();
  units.SetSouthAzimuth(m_SouthAzimuth);
  units.SetNorthingSouth(m_NorthSouth);
  units.SetEastingWest(m_EastWest);
  site.SetAziParameters(units);
}

// Shared by the plane and transverse Mercator pages, which works because both layouts use the same
// control numbers. The two radio groups start at the north and the east button.
void tOrientation::Exchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kSouthAzimuth, m_SouthAzimuth);
  framework::DDX_Radio(dx, kNorth, m_NorthSouth);
  framework::DDX_Radio(dx, kEast, m_EastWest);
}

// --- Plane ---

CSelectPlaneProjection::CSelectPlaneProjection(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kPlaneLayout, sheet) {}

void CSelectPlaneProjection::DoDataExchange(framework::CDataExchange& dx) {
  ExchangeDistance(dx, kFalseNorthing, m_FalseNorthing);
  ExchangeDistance(dx, kFalseEasting, m_FalseEasting);
  // Every decimal that was keyed in counts: a scale factor is not rounded to the display's decimals.
  ExchangeReal(dx, kScaleFactor, m_ScaleFactor);
  m_Orientation.Exchange(dx);
}

// The record is loaded before UpdateData(false) shows the members. Without a plane record they
// keep their initial zeros, the scale included.
void CSelectPlaneProjection::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  if (const tPlaneSiteRecord* site = PlaneSite(GetSelectionSheet())) {
    m_Orientation = tOrientation::Of(*site);
    m_FalseNorthing = site->m_FalseNorthing;
    m_FalseEasting = site->m_FalseEasting;
    m_ScaleFactor = site->m_Scale;
  }
  const QString& unit = GetAppManager().GetDistanceUnitLabel();
  AppendUnit(*this, kFalseNorthingLabel, unit);
  AppendUnit(*this, kFalseEastingLabel, unit);
  GetSelectionSheet().SetPageButtons(true, true, false);
  UpdateData(false);
}

void CSelectPlaneProjection::OnSetActive() {
  // The advanced page always follows.
  GetSelectionSheet().SetPageButtons(true, true, false);
}

// The first five arguments belong to the advanced page and go in as 0, so what is entered there
// has no bearing on this check.
bool CSelectPlaneProjection::ValidateData() {
  const tRangeResult result = CheckPlaneParameters(0, 0, 0, 0, 0, m_FalseNorthing, m_FalseEasting, m_ScaleFactor);
  return Passes(*this, result, kPlaneControls, kPlaneKinds);
}

// Writes straight into the sheet's record, where the advanced page picks up the false origin and
// scale for its own check.
void CSelectPlaneProjection::SaveData() {
  tPlaneSiteRecord* site = PlaneSite(GetSelectionSheet());
  if (!site) return;
  m_Orientation.StoreIn(*site);
  site->m_FalseNorthing = m_FalseNorthing;
  site->m_FalseEasting = m_FalseEasting;
  site->m_Scale = m_ScaleFactor;
}

// --- Plane, advanced ---

CSelectPlaneProjectionAdvanced::CSelectPlaneProjectionAdvanced(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kAdvancedLayout, sheet) {
  // The new state of the box has to be read before EnableValues uses it. When the box has just
  // been ticked, DoDataExchange stops after it, so a half-typed value in the other fields is not
  // parsed.
  OnClick(kAutomatic, [this](const Command&) {
    UpdateData(true);
    EnableValues();
  });
}

void CSelectPlaneProjectionAdvanced::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kAutomatic, m_Automatic);
  // The box is exchanged first because this test needs its new state. While the centre is
  // automatic the fields are not read and the members keep their earlier values; in the other
  // direction, filling the controls, all fields are exchanged.
  if (m_Automatic && dx.IsSaving()) return;
  ExchangeLatitude(dx, kCentralLatitude, m_CentralLatitude);
  ExchangeLongitude(dx, kCentralLongitude, m_CentralLongitude);
  ExchangeHeight(dx, kEllipsoidHeight, m_EllipsoidHeight);
  ExchangeHeight(dx, kGeoidHeight, m_GeoidHeight);
  ExchangeAngle(dx, kRotation, m_Rotation);
}

void CSelectPlaneProjectionAdvanced::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  if (const tPlaneSiteRecord* site = PlaneSite(GetSelectionSheet())) {
    m_CentralLatitude = site->m_CentralLatitude;
    m_CentralLongitude = site->m_CentralLongitude;
    m_EllipsoidHeight = site->m_EllipsoidHeight;
    m_GeoidHeight = site->m_GeoidHeight;
    m_Rotation = site->m_Rotation;
  }
  // The record has no flag for automatic, so it is inferred from the zeros that SaveData stores.
  // Both must be 0: latitude 0 with longitude 9 counts as keyed in. Heights and rotation play no
  // part in this.
  m_Automatic = m_CentralLatitude == 0 && m_CentralLongitude == 0;
  CVARNUAppManager& settings = GetAppManager();
  AppendUnit(*this, kEllipsoidHeightLabel, settings.GetHeightUnitLabel());
  AppendUnit(*this, kGeoidHeightLabel, settings.GetHeightUnitLabel());
  AppendUnit(*this, kRotationLabel, settings.GetAngleUnitLabel());
  SetStepButtons(GetSelectionSheet(), *this);
  UpdateData(false);
  EnableValues();
}

void CSelectPlaneProjectionAdvanced::OnSetActive() {
  SetStepButtons(GetSelectionSheet(), *this);
}

void CSelectPlaneProjectionAdvanced::EnableValues() {
  EnableDlgItems({kCentralLatitude, kCentralLongitude, kEllipsoidHeight, kGeoidHeight, kRotation}, !m_Automatic);
}

// Checks the full set that the record will hold: this page's five values, or zeros when automatic
// as SaveData would store them, together with the false origin and scale already in the record.
// Without a plane record there is nothing to check and the page passes.
bool CSelectPlaneProjectionAdvanced::ValidateData() {
  const tPlaneSiteRecord* site = PlaneSite(GetSelectionSheet());
  if (!site) return true;
  const tRangeResult result =
      m_Automatic ? CheckPlaneParameters(0, 0, 0, 0, 0, site->m_FalseNorthing, site->m_FalseEasting, site->m_Scale)
                  : CheckPlaneParameters(m_CentralLatitude, m_CentralLongitude, m_EllipsoidHeight, m_GeoidHeight,
                                         m_Rotation, site->m_FalseNorthing, site->m_FalseEasting, site->m_Scale);
  return Passes(*this, result, kAdvancedControls, kPlaneKinds);
}

void CSelectPlaneProjectionAdvanced::SaveData() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  tPlaneSiteRecord* site = PlaneSite(sheet);
  if (!site) return;
  // Automatic clears the heights and the rotation as well as the centre. The zero centre is also
  // what makes OnInitDialog tick the box when the page is built again for this record.
  site->m_CentralLatitude = m_Automatic ? 0 : m_CentralLatitude;
  site->m_CentralLongitude = m_Automatic ? 0 : m_CentralLongitude;
  site->m_EllipsoidHeight = m_Automatic ? 0 : m_EllipsoidHeight;
  site->m_GeoidHeight = m_Automatic ? 0 : m_GeoidHeight;
  site->m_Rotation = m_Automatic ? 0 : m_Rotation;
  // The page offers no choice of datum; a keyed-in system gets the document's default one.
  site->SetDatum(DefaultDatum(sheet));
  // Remembered choices only; the selection stands without them.
  (void)tLibraryProfile::WriteInt(tLibraryProfile::kSettingsSection, kAdvancedPlaneValue, m_Automatic ? 1 : 0);
}

// --- Transverse Mercator ---

CSelectTMProjection::CSelectTMProjection(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kTMLayout, sheet) {
  OnClick(kAutomatic, [this](const Command&) { OnAutomaticClicked(); });
}

// Unlike the advanced plane page, this one reads the centre fields even when the box is ticked,
// which is why ValidateData and SaveData put in the zeros themselves.
void CSelectTMProjection::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kAutomatic, m_Automatic);
  ExchangeLatitude(dx, kCentralLatitude, m_CentralLatitude);
  ExchangeLongitude(dx, kCentralLongitude, m_CentralLongitude);
  ExchangeDistance(dx, kFalseNorthing, m_FalseNorthing);
  ExchangeDistance(dx, kFalseEasting, m_FalseEasting);
  // Every decimal that was keyed in counts: a scale factor is not rounded to the display's decimals.
  ExchangeReal(dx, kScaleFactor, m_ScaleFactor);
  m_Orientation.Exchange(dx);
}

// Without a transverse Mercator record the members keep their initial values, which here means a
// scale of 1 and a centre of 0, 0, so the box comes up ticked.
void CSelectTMProjection::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  if (const tTMSiteRecord* site = TMSite(GetSelectionSheet())) {
    m_Orientation = tOrientation::Of(*site);
    m_CentralLatitude = site->m_CentralLatitude;
    m_CentralLongitude = site->m_CentralLongitude;
    m_FalseNorthing = site->m_FalseNorthing;
    m_FalseEasting = site->m_FalseEasting;
    m_ScaleFactor = site->m_Scale;
  }
  m_Automatic = m_CentralLatitude == 0 && m_CentralLongitude == 0;
  const QString& unit = GetAppManager().GetDistanceUnitLabel();
  AppendUnit(*this, kFalseNorthingLabel, unit);
  AppendUnit(*this, kFalseEastingLabel, unit);
  GetSelectionSheet().SetPageButtons(true, true, false);
  UpdateData(false);
  // Only the centre is locked by the box; false origin, scale and orientation stay open for input.
  EnableDlgItems({kCentralLatitude, kCentralLongitude}, !m_Automatic);
}

void CSelectTMProjection::OnSetActive() {
  // The geoid page always follows a keyed-in system.
  SetStepButtons(GetSelectionSheet(), *this);
}

// Ticking the box sets the centre to 0 and shows it, so a centre typed earlier is lost, and
// unticking opens the fields with those zeros. If UpdateData reports failure, the handler stops
// before it changes the fields.
void CSelectTMProjection::OnAutomaticClicked() {
  if (!UpdateData(true)) return;
  EnableDlgItems({kCentralLatitude, kCentralLongitude}, !m_Automatic);
  if (!m_Automatic) return;
  m_CentralLatitude = 0;
  m_CentralLongitude = 0;
  UpdateData(false);
}

// The check gets the same centre that SaveData would store, so a value left in a locked field
// cannot hold the page up.
bool CSelectTMProjection::ValidateData() {
  const double latitude = m_Automatic ? 0 : m_CentralLatitude;
  const double longitude = m_Automatic ? 0 : m_CentralLongitude;
  const tRangeResult result = CheckFiveParameters(latitude, longitude, m_FalseNorthing, m_FalseEasting, m_ScaleFactor);
  return Passes(*this, result, kTMControls, kTMKinds);
}

// Puts the whole page into the sheet's record at once, with the document's default datum. An
// automatic centre is stored as 0, 0, the mark that OnInitDialog looks for.
void CSelectTMProjection::SaveData() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  tTMSiteRecord* site = TMSite(sheet);
  if (!site) return;
  site->m_CentralLatitude = m_Automatic ? 0 : m_CentralLatitude;
  site->m_CentralLongitude = m_Automatic ? 0 : m_CentralLongitude;
  site->SetDatum(DefaultDatum(sheet));
  m_Orientation.StoreIn(*site);
  site->m_FalseNorthing = m_FalseNorthing;
  site->m_FalseEasting = m_FalseEasting;
  site->m_Scale = m_ScaleFactor;
}

}  // namespace csselect
