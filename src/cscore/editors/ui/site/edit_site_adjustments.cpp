/*
 * Edits the adjustments of a site: seven parameters, a horizontal part, a height part and the
 * origin of a direct calibration. CAdjustmentPage does the common work from a table, m_Fields,
 * that ties a control to a member, a kind of value and an identity; its derived pages supply the
 * table, ReadRecord, Check and StorePage. Values go from the record to the members in ReadRecord,
 * to and from the controls in DoDataExchange, and back to the record in StorePage. StorePage does
 * not check them again, so ValidatePage has to pass first.
 */
#include "cscore/document/app_manager.h"
#include "cscore/editors/ui/site/edit_site_pages.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/ui/field_exchange.h"

namespace cscore {
namespace {

constexpr DialogId kLlhLayout{1091};
constexpr DialogId kPlaneLayout{1092};
constexpr DialogId kHeightLayout{1093};
constexpr DialogId kOriginLayout{2169};

constexpr ControlId kNoAdjustment{2156};
constexpr ControlId kTranslationX{1044};
constexpr ControlId kTranslationY{1046};
constexpr ControlId kTranslationZ{1048};
constexpr ControlId kRotationX{1050};
constexpr ControlId kRotationY{1052};
constexpr ControlId kRotationZ{1053};
constexpr ControlId kScale{1012};
constexpr ControlId kOriginNorth{1060};
constexpr ControlId kOriginEast{1061};
constexpr ControlId kRotation{2157};
constexpr ControlId kTranslationNorth{2158};
constexpr ControlId kTranslationEast{2159};
constexpr ControlId kConstant{1008};
constexpr ControlId kSlopeNorth{1062};
constexpr ControlId kSlopeEast{1063};
constexpr ControlId kSouthAzimuth{1015};
constexpr ControlId kNorth{1105};
constexpr ControlId kSouth{1106};
constexpr ControlId kEast{1107};
constexpr ControlId kWest{1108};
constexpr ControlId kOriginX{1094};
constexpr ControlId kOriginY{2170};
constexpr ControlId kOriginZ{1096};

// Short names for the field and label tables. D and H are both lengths but must not be swapped:
// UnitLabelOf and ExchangeField treat distances and heights separately, each with its own unit.
constexpr auto D = tAdjustmentKind::Distance;
constexpr auto H = tAdjustmentKind::Height;
constexpr auto A = tAdjustmentKind::Angle;
constexpr auto N = tAdjustmentKind::Number;

tValueKind ReportKindOf(tAdjustmentKind kind) {
  switch (kind) {
    case tAdjustmentKind::Distance:
      return tValueKind::Distance;
    case tAdjustmentKind::Height:
      return tValueKind::Height;
    case tAdjustmentKind::Angle:
      return tValueKind::Angle;
    case tAdjustmentKind::Number:
      return tValueKind::Plain;
  }
  // Reached only by a value outside the enumeration.
  return tValueKind::Plain;
}

// The value travels both ways: it is shown when dx is loading and may be overwritten when dx is
// saving, so the caller decides which variable it can put at risk.
void ExchangeField(framework::CDataExchange& dx, ControlId id, tAdjustmentKind kind, double& value) {
  switch (kind) {
    case tAdjustmentKind::Distance:
      ExchangeDistance(dx, id, value);
      return;
    case tAdjustmentKind::Height:
      ExchangeHeight(dx, id, value);
      return;
    case tAdjustmentKind::Angle:
      ExchangeAngle(dx, id, value);
      return;
    case tAdjustmentKind::Number:
      ExchangeNumber(dx, id, value);
      return;
  }
}

const QString& UnitLabelOf(tAdjustmentKind kind) {
  const auto& manager = GetAppManager();
  if (kind == tAdjustmentKind::Height) return manager.GetHeightUnitLabel();
  if (kind == tAdjustmentKind::Angle) return manager.GetAngleUnitLabel();
  // A plain number would get the distance label here, which is why scale and slopes do not appear
  // in the label tables.
  return manager.GetDistanceUnitLabel();
}

// The direct-calibration page uses these too, being built on the same layout through its base
// class.
const std::vector<std::pair<ControlId, tAdjustmentKind>> kSevenParameterLabels{
    {ControlId{2004}, D}, {ControlId{2005}, D}, {ControlId{2188}, D},
    {ControlId{2189}, A}, {ControlId{2190}, A}, {ControlId{2191}, A}};

bool Report(Window& page, const tRangeResult& result, const std::vector<tAdjustmentField>& fields) {
  if (result.IsValid()) return true;
  std::vector<ControlId> controls;
  std::vector<tValueKind> kinds;
  // Both lists are filled in one pass, so a position means the same field in each. They are all
  // that ReportRangeError gets to find the control, so a page must list its fields in the order in
  // which it hands the values to its check.
  for (const tAdjustmentField& field : fields) {
    controls.push_back(field.m_Control);
    kinds.push_back(ReportKindOf(field.m_Kind));
  }
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(page, result, controls, kinds);
  return false;
}

}  // namespace

CAdjustmentPage::CAdjustmentPage(DialogId layout, CEditSiteSheet& sheet, bool canBeOff)
    : CSitePropertyPage(layout, sheet), m_CanBeOff(canBeOff) {
  // Set up for all adjustment pages; where the adjustment cannot be off, OnInitDialog hides and
  // disables the box.
  OnClick(kNoAdjustment, [this] { OnNoAdjustment(); });
}

void CAdjustmentPage::DoDataExchange(framework::CDataExchange& dx) {
  // The box is read by its own handler, which keeps what was typed when it is set.
  if (m_CanBeOff && dx.IsLoading()) CheckDlgButton(kNoAdjustment, m_NoAdjustment);
  // While the page is off, its controls show the identity. Saving them would replace what was
  // kept: a typed scale of 1.0002 would turn into 1.
  if (m_NoAdjustment && dx.IsSaving()) return;
  for (tAdjustmentField& field : m_Fields) {
    // Switched off, the page shows the identity and keeps what was typed.
    double shown = m_NoAdjustment ? field.m_Identity : *field.m_Value;
    // While off, the local copy is exchanged, so the member cannot be touched. Otherwise the
    // member itself has to be passed, because saving writes into it.
    ExchangeField(dx, field.m_Control, field.m_Kind, m_NoAdjustment ? shown : *field.m_Value);
  }
}

void CAdjustmentPage::OnInitDialog() {
  // Comes before the base class's initialisation, so that the members hold the record's values
  // before anything is loaded into the controls.
  ReadRecord();
  CSitePropertyPage::OnInitDialog();
  for (const auto& [label, kind] : m_UnitLabels) AppendUnitToLabel(*this, label, UnitLabelOf(kind));
  if (!m_CanBeOff) {
    // Overrides whatever ReadRecord left, since the surveyor has no box here to switch the page on
    // again.
    m_NoAdjustment = false;
    ShowDlgItem(kNoAdjustment, false);
    EnableDlgItem(kNoAdjustment, false);
  }
  EnableFields();
  // EnableFields does nothing on a read-only page, so the fields are disabled here, and no later
  // call enables them again.
  if (IsReadOnly()) {
    EnableDlgItem(kNoAdjustment, false);
    for (const tAdjustmentField& field : m_Fields) EnableDlgItem(field.m_Control, false);
  }
  LoadControls();
}

void CAdjustmentPage::EnableFields() {
  if (IsReadOnly()) return;
  for (const tAdjustmentField& field : m_Fields) EnableDlgItem(field.m_Control, !m_NoAdjustment);
}

void CAdjustmentPage::OnNoAdjustment() {
  const bool switchingOff = IsDlgButtonChecked(kNoAdjustment);
  if (switchingOff) {
    // What was typed is kept, to come back when the box is cleared.
    m_NoAdjustment = false;
    // m_NoAdjustment had to be false for this, or DoDataExchange would skip the saving. A
    // translation typed as 12.5 thus reaches its member, the page then shows 0, and clearing the
    // box brings 12.5 back. If a field cannot be read, the box is unticked again and the page
    // stays switched on.
    if (!UpdateData()) {
      CheckDlgButton(kNoAdjustment, false);
      return;
    }
  }
  m_NoAdjustment = switchingOff;
  EnableFields();
  LoadControls();
}

bool CAdjustmentPage::ValidatePage() {
  // Values kept behind a switched-off page are not checked, because StorePage does not write them.
  if (m_NoAdjustment) return true;
  return Report(*this, Check(), m_Fields);
}

CEditSiteLLHAdjustment::CEditSiteLLHAdjustment(CEditSiteSheet& sheet) : CEditSiteLLHAdjustment(sheet, true) {}

CEditSiteLLHAdjustment::CEditSiteLLHAdjustment(CEditSiteSheet& sheet, bool canBeOff)
    : CAdjustmentPage(kLlhLayout, sheet, canBeOff) {
  // The rows point at members of this very object, so a copied page would still exchange the
  // values of the original. The last number in a row is the identity: 0 for shifts and angles, 1
  // for the scale.
  m_Fields = {{kTranslationX, D, &m_Translation.x, 0},
              {kTranslationY, D, &m_Translation.y, 0},
              {kTranslationZ, D, &m_Translation.z, 0},
              {kRotationX, A, &m_Rotation.x, 0},
              {kRotationY, A, &m_Rotation.y, 0},
              {kRotationZ, A, &m_Rotation.z, 0},
              {kScale, N, &m_Scale, 1}};
  m_UnitLabels = kSevenParameterLabels;
}

void CEditSiteLLHAdjustment::ReadRecord() {
  const auto* site = dynamic_cast<const tLatLongSiteRecord*>(Site());
  // The conditional makes a temporary optional in either case, and binding it to a const reference
  // keeps it alive to the end of the function.
  const auto& adjustment = site ? site->GetLlhAdjustment() : std::nullopt;
  // Being off is recorded as a missing adjustment, not as identity values. An adjustment that is
  // present with zeros and a scale of 1 therefore shows as switched on, unlike on the plane and
  // height pages.
  m_NoAdjustment = !adjustment;
  if (!adjustment) return;
  m_Translation = adjustment->m_Translation;
  m_Rotation = adjustment->m_Rotation;
  m_Scale = adjustment->m_Scale;
}

tRangeResult CEditSiteLLHAdjustment::Check() const {
  return CheckLlhAdjustment({m_Translation, m_Rotation, m_Scale});
}

void CEditSiteLLHAdjustment::StorePage() {
  auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  if (!site) return;
  // Switched off, the adjustment is removed from the record as a whole, and ReadRecord will find
  // none next time.
  site->SetLlhAdjustment(m_NoAdjustment ? std::nullopt
                                        : std::optional(tLlhAdjustment{m_Translation, m_Rotation, m_Scale}));
}

CEditDirectCalSiteAdjustment::CEditDirectCalSiteAdjustment(CEditSiteSheet& sheet)
    : CEditSiteLLHAdjustment(sheet, false) {}

// Leaves m_NoAdjustment alone, because OnInitDialog clears it for a page that cannot be off.
void CEditDirectCalSiteAdjustment::ReadRecord() {
  const auto* site = dynamic_cast<const tDirectSiteCalibrationRecord*>(Site());
  if (!site) return;
  const tSiteTransformationParameters& transformation = site->GetTransformation();
  m_Translation = {transformation.m_TranslationX, transformation.m_TranslationY, transformation.m_TranslationZ};
  m_Rotation = {transformation.m_RotationX, transformation.m_RotationY, transformation.m_RotationZ};
  m_Scale = transformation.m_Scale;
}

tRangeResult CEditDirectCalSiteAdjustment::Check() const {
  return CheckSiteTransformation(m_Translation.x, m_Translation.y, m_Translation.z, m_Rotation.x, m_Rotation.y,
                                 m_Rotation.z, m_Scale);
}

void CEditDirectCalSiteAdjustment::StorePage() {
  auto* site = dynamic_cast<tDirectSiteCalibrationRecord*>(Site());
  if (!site) return;
  // Starts from the record's present transformation, since the origin in it belongs to
  // CEditSiteOrigin. Building a new one from this page's seven values would lose that origin.
  tSiteTransformationParameters transformation = site->GetTransformation();
  transformation.m_TranslationX = m_Translation.x;
  transformation.m_TranslationY = m_Translation.y;
  transformation.m_TranslationZ = m_Translation.z;
  transformation.m_RotationX = m_Rotation.x;
  transformation.m_RotationY = m_Rotation.y;
  transformation.m_RotationZ = m_Rotation.z;
  transformation.m_Scale = m_Scale;
  site->SetTransformation(transformation);
}

CEditSitePlaneAdjustment::CEditSitePlaneAdjustment(CEditSiteSheet& sheet) : CAdjustmentPage(kPlaneLayout, sheet, true) {
  // Same order as the arguments in Check and same identities as in ReadRecord and StorePage; a
  // change to one has to be made in all of them.
  m_Fields = {{kOriginNorth, D, &m_OriginNorth, 0},
              {kOriginEast, D, &m_OriginEast, 0},
              {kRotation, A, &m_Rotation, 0},
              {kTranslationNorth, D, &m_TranslationNorth, 0},
              {kTranslationEast, D, &m_TranslationEast, 0},
              {kScale, N, &m_Scale, 1}};
  m_UnitLabels = {
      {ControlId{2204}, D}, {ControlId{2205}, D}, {ControlId{2206}, A}, {ControlId{2207}, D}, {ControlId{2208}, D}};
}

void CEditSitePlaneAdjustment::ReadRecord() {
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(Site());
  if (!site) return;
  const tSiteAdjustmentParameters& adjustment = site->m_Adjustment;
  m_OriginNorth = adjustment.m_OriginNorth;
  m_OriginEast = adjustment.m_OriginEast;
  m_Rotation = adjustment.m_Rotation;
  m_TranslationNorth = adjustment.m_TranslationNorth;
  m_TranslationEast = adjustment.m_TranslationEast;
  m_Scale = adjustment.m_Scale;
  // The record has no flag for being off, so it is worked out from the six values. The comparison
  // is exact: a scale of 1.00001 with zeros elsewhere already shows the adjustment as switched on.
  m_NoAdjustment = m_OriginNorth == 0 && m_OriginEast == 0 && m_Rotation == 0 && m_TranslationNorth == 0 &&
                   m_TranslationEast == 0 && m_Scale == 1;
}

tRangeResult CEditSitePlaneAdjustment::Check() const {
  return CheckHorizontalAdjustment(m_OriginNorth, m_OriginEast, m_Rotation, m_TranslationNorth, m_TranslationEast,
                                   m_Scale);
}

void CEditSitePlaneAdjustment::StorePage() {
  auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  if (!site) return;
  // Switched off, the horizontal adjustment is the identity.
  tSiteAdjustmentParameters& adjustment = site->m_Adjustment;
  // Chooses what is written without changing the members, so the page keeps the typed values.
  // Writing exactly these identities is what makes ReadRecord see the adjustment as off when the
  // site is opened again.
  const auto value = [this](double page, double identity) { return m_NoAdjustment ? identity : page; };
  adjustment.m_OriginNorth = value(m_OriginNorth, 0);
  adjustment.m_OriginEast = value(m_OriginEast, 0);
  adjustment.m_Rotation = value(m_Rotation, 0);
  adjustment.m_TranslationNorth = value(m_TranslationNorth, 0);
  adjustment.m_TranslationEast = value(m_TranslationEast, 0);
  adjustment.m_Scale = value(m_Scale, 1);
}

CEditSiteHeightAdjustment::CEditSiteHeightAdjustment(CEditSiteSheet& sheet)
    : CAdjustmentPage(kHeightLayout, sheet, true) {
  // The constant is a height while the origin is a pair of distances, so the two may carry
  // different units on one page. The slopes are plain numbers and have no unit label.
  m_Fields = {{kOriginNorth, D, &m_OriginNorth, 0},
              {kOriginEast, D, &m_OriginEast, 0},
              {kConstant, H, &m_Constant, 0},
              {kSlopeNorth, N, &m_SlopeNorth, 0},
              {kSlopeEast, N, &m_SlopeEast, 0}};
  m_UnitLabels = {{ControlId{2204}, D}, {ControlId{2205}, D}, {ControlId{2200}, H}};
}

void CEditSiteHeightAdjustment::ReadRecord() {
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(Site());
  if (!site) return;
  // The plane page uses the same m_Adjustment, but none of its fields: the vertical origin is
  // separate from the horizontal one. Either page can be stored without disturbing the other.
  const tSiteAdjustmentParameters& adjustment = site->m_Adjustment;
  m_OriginNorth = adjustment.m_VerticalOriginNorth;
  m_OriginEast = adjustment.m_VerticalOriginEast;
  m_Constant = adjustment.m_ConstantAdjustment;
  m_SlopeNorth = adjustment.m_SlopeNorth;
  m_SlopeEast = adjustment.m_SlopeEast;
  // As on the plane page, being off is derived: all five values have to be exactly 0.
  m_NoAdjustment = m_OriginNorth == 0 && m_OriginEast == 0 && m_Constant == 0 && m_SlopeNorth == 0 && m_SlopeEast == 0;
}

tRangeResult CEditSiteHeightAdjustment::Check() const {
  return CheckVerticalAdjustment(m_OriginNorth, m_OriginEast, m_Constant, m_SlopeNorth, m_SlopeEast);
}

void CEditSiteHeightAdjustment::StorePage() {
  auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  if (!site) return;
  tSiteAdjustmentParameters& adjustment = site->m_Adjustment;
  // The identity is 0 for all five values, so unlike the plane page's version this needs no second
  // argument.
  const auto value = [this](double page) { return m_NoAdjustment ? 0.0 : page; };
  adjustment.m_VerticalOriginNorth = value(m_OriginNorth);
  adjustment.m_VerticalOriginEast = value(m_OriginEast);
  adjustment.m_ConstantAdjustment = value(m_Constant);
  adjustment.m_SlopeNorth = value(m_SlopeNorth);
  adjustment.m_SlopeEast = value(m_SlopeEast);
}

// Not an adjustment page, because an origin has no switched-off state: its fields are exchanged
// directly.
CEditSiteOrigin::CEditSiteOrigin(CEditSiteSheet& sheet) : CSitePropertyPage(kOriginLayout, sheet) {}

void CEditSiteOrigin::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kSouthAzimuth, m_SouthAzimuth);
  // The number is the position in the pair of buttons, and only the first button is named: 0 is
  // north, 1 is south. East and west work likewise in m_Easting.
  framework::DDX_Radio(dx, kNorth, m_Northing);
  framework::DDX_Radio(dx, kEast, m_Easting);
  ExchangeDistance(dx, kOriginX, m_Origin.x);
  ExchangeDistance(dx, kOriginY, m_Origin.y);
  ExchangeDistance(dx, kOriginZ, m_Origin.z);
}

void CEditSiteOrigin::OnInitDialog() {
  // For a site of another kind the members keep their initial values, and StorePage writes
  // nothing.
  if (const auto* site = dynamic_cast<const tDirectSiteCalibrationRecord*>(Site())) {
    m_Origin = site->GetTransformation().GetOrigin();
    const tAziParameters& display = site->GetAziParameters();
    m_SouthAzimuth = display.GetSouthAzimuth() != 0;
    // A flag in the record counts as set when it is not 0, but a button position must be 0 or 1,
    // so a stored 2 would be read as 1.
    m_Northing = display.GetNorthingSouth() != 0 ? 1 : 0;
    m_Easting = display.GetEastingWest() != 0 ? 1 : 0;
  }
  CSitePropertyPage::OnInitDialog();
  for (const ControlId label : {ControlId{2197}, ControlId{2198}, ControlId{2199}}) {
    AppendUnitToLabel(*this, label, GetAppManager().GetDistanceUnitLabel());
  }
  if (IsReadOnly()) EnableDlgItems({kOriginX, kOriginY, kOriginZ, kSouthAzimuth, kNorth, kSouth, kEast, kWest}, false);
  LoadControls();
}

bool CEditSiteOrigin::ValidatePage() {
  // The null value pointers are harmless here, since Report reads only the control and the kind of
  // a field.
  return Report(*this, CheckCalibrationOrigin(m_Origin.x, m_Origin.y, m_Origin.z),
                {{kOriginX, D, nullptr, 0}, {kOriginY, D, nullptr, 0}, {kOriginZ, D, nullptr, 0}});
}

void CEditSiteOrigin::StorePage() {
  auto* site = dynamic_cast<tDirectSiteCalibrationRecord*>(Site());
  if (!site) return;
  // Copied, changed and set back, so that the translation, rotation and scale stored by the
  // adjustment page stay as they are.
  tSiteTransformationParameters transformation = site->GetTransformation();
  transformation.SetOrigin(m_Origin.x, m_Origin.y, m_Origin.z);
  site->SetTransformation(transformation);
  // The display settings are handled in the same way: whatever else they hold is carried over.
  tAziParameters display = site->GetAziParameters();
  display.SetSouthAzimuth(m_SouthAzimuth ? 1 : 0);
  display.SetNorthingSouth(m_Northing);
  display.SetEastingWest(m_Easting);
  site->SetAziParameters(display);
}

}  // namespace cscore
