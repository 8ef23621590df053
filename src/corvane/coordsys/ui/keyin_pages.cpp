/*
 * Takes a coordinate system from the keyboard, page by page, into one record owned by the wizard.
 * The first page sets the projection and the datum kind, which steer the rest: the zone page picks
 * its fields by projection, and an oblique Mercator zone passes through a page of its own. A keyed
 * datum then goes through ellipsoid, shifts and, unless it has three parameters, rotations and
 * scale; otherwise a datum is picked from the database. Both ways end at the summary. Several
 * pages write to the record during their data exchange, so keyed values are in it before Next has
 * finished.
 */
#include "corvane/coordsys/ui/keyin_pages.h"

#include "corvane/coordsys/coordinate_system_error.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/datum_scale.h"
#include "corvane/coordsys/ui/ground_labels.h"
#include "corvane/coordsys/ui/keyin_parameters.h"
#include "corvane/coordsys/ui/keyin_wizard.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kTypesLayout{267};
constexpr DialogId kZoneLayout{268};
constexpr DialogId kObliqueMercatorLayout{276};
constexpr DialogId kEllipsoidLayout{269};
constexpr DialogId kTranslationsLayout{270};
constexpr DialogId kRotationsLayout{272};
constexpr DialogId kDatumLayout{277};
constexpr DialogId kSummaryLayout{274};

// The types page.
constexpr ControlId kProjectionType{1615};
constexpr ControlId kDatumKind{1616};
// This and kGridChoice each name the first button of a radio group. The index exchanged with the
// group is 0 for north and 1 for south.
constexpr ControlId kAzimuthChoice{1611};
constexpr ControlId kGridChoice{1613};

// The zone page.
constexpr ControlId kOriginLatitude{1617};
constexpr ControlId kOriginLongitude{1618};
// First and second mean the rows on the page. Which of them holds the easting depends on the
// coordinate display order.
constexpr ControlId kFirstFalseOrigin{1619};
constexpr ControlId kSecondFalseOrigin{1620};
constexpr ControlId kFirstFalseOriginLabel{1625};
constexpr ControlId kSecondFalseOriginLabel{1626};
// What the two parameter rows mean depends on the projection: a scale factor, a skew azimuth or a
// standard parallel.
constexpr ControlId kFirstParameter{1621};
constexpr ControlId kSecondParameter{1622};
constexpr ControlId kFirstParameterLabel{1627};
constexpr ControlId kSecondParameterLabel{1628};
constexpr TextId kScaleFactorLabel{3745};
constexpr TextId kSkewAzimuthLabel{3746};
constexpr TextId kFirstParallelLabel{3747};
constexpr TextId kSecondParallelLabel{3748};
constexpr int kLatitudeDecimals = 5;
constexpr int kScaleFactorDecimals = 9;
constexpr int kAzimuthDecimals = 5;

// The oblique Mercator page.
constexpr ControlId kAzimuthAt{1655};
constexpr ControlId kOriginAt{1657};
constexpr ControlId kRectify{1659};

// The ellipsoid page.
constexpr ControlId kFromList{1629};
constexpr ControlId kKeyed{1630};
constexpr ControlId kEllipsoids{1631};
constexpr ControlId kSemiMajorAxis{1632};
constexpr ControlId kSecondKind{1633};
// Holds a length or a plain number, depending on the kind selected in kSecondKind.
constexpr ControlId kSecondValue{1634};
constexpr int kSecondValueDecimals = 4;

// The datum pages.
constexpr ControlId kShiftX{1642};
constexpr ControlId kShiftY{1643};
constexpr ControlId kShiftZ{1636};
constexpr ControlId kRotationX{1650};
constexpr ControlId kRotationY{1651};
constexpr ControlId kRotationZ{1652};
constexpr ControlId kScalePpm{1645};
constexpr ControlId kDatums{752};
constexpr int kDatumDecimals = 4;

constexpr TextId kChooseAnEntry{1321};

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// Where Next goes once the zone is keyed: the ellipsoid of a keyed datum, or the datum list.
PageChoice AfterZone(const CCvanProjectionRecord& record) {
  // DatumType::None means here that no datum was keyed and one is to be picked from the list. It
  // is not DatumType::NoDatum, which a datum of the database can have as its kind.
  return PageChoice(record.m_wDatumType != DatumType::None ? kEllipsoidLayout : kDatumLayout);
}

// Gives an empty string when nothing is selected, instead of asking the list for the text of a
// negative index.
QString SelectedText(const CCustomComboBox& list) {
  return list.GetCurSel() < 0 ? QString() : list.GetLBText(list.GetCurSel());
}

// Searches from the top of the list. A name that is not found gives a negative index and selects
// entry 0, so a list with entries always ends up with a selection; an empty one is left alone.
void SelectExactOrFirst(CCustomComboBox& list, const QString& name) {
  if (list.GetCount() == 0) return;
  const int found = list.FindStringExact(-1, name);
  list.SetCurSel(found < 0 ? 0 : found);
}

}  // namespace

CKeyInPage::CKeyInPage(DialogId layout, CProjectionKeyInWizard& wizard) : CWizardCEPage(layout), m_wizard(wizard) {}

// Returns the wizard's own record and not a copy, so whatever one page writes is seen by the
// others at once.
CCvanProjectionRecord& CKeyInPage::Record() const {
  return m_wizard.m_record;
}

// The projection and the datum kind.

CProjectionWizardKeyInTypes::CProjectionWizardKeyInTypes(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kTypesLayout, wizard) {}

void CProjectionWizardKeyInTypes::OnInitDialog() {
  // A datum is chosen from the database unless the surveyor says otherwise. A zone of a projection that cannot be
  // keyed in becomes a transverse Mercator one, and a stereographic one oblique, so that the next page shows its
  // parameters as what they now are.
  m_datumIndex = 0;
  // The trip from type to index and back is what turns a type the list does not offer into one it
  // does.
  Record().m_wZoneType = KeyInProjectionType(KeyInProjectionIndex(Record().m_wZoneType));
  CKeyInPage::OnInitDialog();
}

void CProjectionWizardKeyInTypes::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  CCvanProjectionRecord& record = Record();
  // Loading derives the choices from the record before the controls are filled, and saving writes
  // them back after the controls are read. The datum index is not derived on loading; it comes
  // from OnInitDialog or from the surveyor.
  if (dx.IsLoading()) {
    m_azimuthChoice = record.m_bSouthAzimuth ? 1 : 0;
    m_gridChoice = record.m_bSouthGrid ? 1 : 0;
    m_typeIndex = KeyInProjectionIndex(record.m_wZoneType);
  }
  DDX_ComboIndex(dx, kProjectionType, m_typeIndex);
  DDX_ComboIndex(dx, kDatumKind, m_datumIndex);
  DDX_Radio(dx, kAzimuthChoice, m_azimuthChoice);
  DDX_Radio(dx, kGridChoice, m_gridChoice);
  if (dx.IsSaving()) {
    record.m_bSouthAzimuth = m_azimuthChoice == 1;
    // A single choice sets both directions: index 1 makes the grid south and west together, index
    // 0 clears both. Loading therefore needs to look only at the south flag.
    record.m_bSouthGrid = record.m_bWestGrid = m_gridChoice == 1;
    record.m_wZoneType = KeyInProjectionType(m_typeIndex);
    record.m_wDatumType = KeyInDatumType(m_datumIndex);
  }
}

// Clears what the new choices make stale, so that a later page does not start from a value that
// belongs to another kind of datum or projection.
PageChoice CProjectionWizardKeyInTypes::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  CCvanProjectionRecord& record = Record();
  if (record.m_wDatumType == DatumType::None) record.m_strDatumName.clear();
  // One standard parallel: the zone is made without either orientation.
  if (record.m_wZoneType == ZoneType::Lambert1Parallel) record.m_dOrientationOne = record.m_dOrientationTwo = kUnset;
  return kAdjacentPage;
}

// The zone's parameters.

CProjectionWizardKeyInZoneParams::CProjectionWizardKeyInZoneParams(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kZoneLayout, wizard) {}

void CProjectionWizardKeyInZoneParams::OnInitDialog() {
  CKeyInPage::OnInitDialog();
  ShowFalseOriginLabels();
}

void CProjectionWizardKeyInZoneParams::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  CCvanProjectionRecord& record = Record();
  // The edits are bound to the record itself, so a successful save has already changed the zone
  // when OnWizardNext goes on.
  DDX_Latitude(dx, kOriginLatitude, record.m_dOriginLat, kLatitudeDecimals);
  DDX_Longitude(dx, kOriginLongitude, record.m_dOriginLng, kLatitudeDecimals);
  // The upper row holds what the display order shows first.
  const bool eastingFirst = EastingShownFirst();
  DDX_Northing(dx, eastingFirst ? kSecondFalseOrigin : kFirstFalseOrigin, record.m_dOriginNorth);
  DDX_Easting(dx, eastingFirst ? kFirstFalseOrigin : kSecondFalseOrigin, record.m_dOriginEast);
  // Must agree with ShowProjectionRows, which names the rows for the same types. m_dOrientationOne
  // holds the skew azimuth for an oblique Mercator zone and the first parallel for a Lambert zone
  // with two, so a wrong pairing would store one as the other.
  switch (record.m_wZoneType) {
    case ZoneType::Lambert1Parallel:
    case ZoneType::ObliqueStereographic:
    case ZoneType::TransverseMercator:
      DDX_ScaleFactor(dx, kFirstParameter, record.m_dScaleFactor, kScaleFactorDecimals);
      break;
    case ZoneType::ObliqueMercatorAngle:
      DDX_ScaleFactor(dx, kFirstParameter, record.m_dScaleFactor, kScaleFactorDecimals);
      DDX_AngleWithPrecision(dx, kSecondParameter, record.m_dOrientationOne, kAzimuthDecimals);
      break;
    case ZoneType::Lambert2Parallel:
      DDX_Latitude(dx, kFirstParameter, record.m_dOrientationOne, kLatitudeDecimals);
      DDX_Latitude(dx, kSecondParameter, record.m_dOrientationTwo, kLatitudeDecimals);
      break;
    default:
      break;
  }
}

// Rows and labels depend on choices made on the types page, so they are renewed when the surveyor
// arrives from there. Coming back from a later page needs no renewal, as none of those changes the
// projection.
bool CProjectionWizardKeyInZoneParams::IsPageAvailable(bool forward) {
  if (forward) {
    ShowProjectionRows();
    ShowFalseOriginLabels();
  }
  return true;
}

void CProjectionWizardKeyInZoneParams::ShowProjectionRows() {
  // The fields keep their texts, which Next reads as the parameters of the projection now chosen.
  switch (Record().m_wZoneType) {
    case ZoneType::ObliqueMercatorAngle:
      ShowDlgItems({kFirstParameter, kSecondParameter});
      SetDlgItemText(kFirstParameterLabel, kScaleFactorLabel);
      SetDlgItemText(kSecondParameterLabel, kSkewAzimuthLabel);
      break;
    case ZoneType::Lambert2Parallel:
      ShowDlgItems({kFirstParameter, kSecondParameter});
      SetDlgItemText(kFirstParameterLabel, kFirstParallelLabel);
      SetDlgItemText(kSecondParameterLabel, kSecondParallelLabel);
      break;
    // The remaining projections have a scale factor alone. The second row is hidden, and
    // DoDataExchange leaves it out as well.
    default:
      ShowDlgItem(kFirstParameter);
      ShowDlgItem(kSecondParameter, false);
      SetDlgItemText(kFirstParameterLabel, kScaleFactorLabel);
      break;
  }
}

// The labels depend on three things: which coordinate is displayed first, the grid direction and
// the azimuth direction. The last two are read from the members of the types page, where 1 means
// south.
void CProjectionWizardKeyInZoneParams::ShowFalseOriginLabels() {
  const CProjectionWizardKeyInTypes& types = m_wizard.m_typesPage;
  const FalseOriginLabels labels =
      FalseOriginLabelsFor(GetCoordinateDisplayOrder(), types.m_gridChoice == 1, types.m_azimuthChoice == 1);
  SetDlgItemText(kFirstFalseOriginLabel, labels.first);
  SetDlgItemText(kSecondFalseOriginLabel, labels.second);
}

// Only an oblique Mercator zone needs the page with its options. That page calls AfterZone itself,
// so both routes continue at the same place.
PageChoice CProjectionWizardKeyInZoneParams::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (Record().m_wZoneType == ZoneType::ObliqueMercatorAngle) return PageChoice(kObliqueMercatorLayout);
  return AfterZone(Record());
}

// The oblique Mercator options.

CProjectionWizardKeyInZoneParams1::CProjectionWizardKeyInZoneParams1(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kObliqueMercatorLayout, wizard) {}

void CProjectionWizardKeyInZoneParams1::OnInitDialog() {
  // The record keeps its own values until Next: another projection has none of these.
  const CCvanProjectionRecord& record = Record();
  // The two groups count in opposite directions: the projection centre is 1 for the origin but 0
  // for the azimuth. A record with both at the centre thus gives m_originAt 1 and m_azimuthAt 0.
  // Any other value is shown as the equator.
  m_originAt = record.m_wOriginCenter == OriginAt::ProjectionCentre ? 1 : 0;
  m_azimuthAt = record.m_wAzimuthFormat == AzimuthAt::ProjectionCentre ? 0 : 1;
  m_rectify = record.m_wRectify == Rectify::Yes;
  CKeyInPage::OnInitDialog();
}

void CProjectionWizardKeyInZoneParams1::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  DDX_Radio(dx, kAzimuthAt, m_azimuthAt);
  DDX_Radio(dx, kOriginAt, m_originAt);
  DDX_Check(dx, kRectify, m_rectify);
}

PageChoice CProjectionWizardKeyInZoneParams1::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  CCvanProjectionRecord& record = Record();
  // Reverses the mapping of OnInitDialog, including its opposite numbering. A change to the button
  // order of either group has to be made in both places.
  record.m_wAzimuthFormat = m_azimuthAt == 1 ? AzimuthAt::Equator : AzimuthAt::ProjectionCentre;
  record.m_wOriginCenter = m_originAt == 1 ? OriginAt::ProjectionCentre : OriginAt::Equator;
  record.m_wRectify = m_rectify ? Rectify::Yes : Rectify::No;
  return AfterZone(record);
}

// The ellipsoid.

CProjectionWizardKeyInEllipsoidParams::CProjectionWizardKeyInEllipsoidParams(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kEllipsoidLayout, wizard) {
  // The buttons switch the mode through SwitchKeyed and not through the data exchange, because the
  // mode decides which fields an exchange reads.
  OnClick(kFromList, [this] { SwitchKeyed(false); });
  OnClick(kKeyed, [this] { SwitchKeyed(true); });
}

void CProjectionWizardKeyInEllipsoidParams::OnInitDialog() {
  const CCvanProjectionRecord& record = Record();
  // The record keeps the inverse flattening and no other second parameter, so the page opens with
  // that kind selected. Unset values are shown as 0.
  m_secondValue = IsSet(record.m_dEllipse1F) ? record.m_dEllipse1F : 0;
  m_secondKind = static_cast<int>(EllipsoidParameter::InverseFlattening);
  m_semiMajorAxis = IsSet(record.m_dEllipseA) ? record.m_dEllipseA : 0;
  CCustomComboBox& ellipsoids = Item<CCustomComboBox>(kEllipsoids);
  Database().FillEllipsoidCombo(ellipsoids);
  // With no ellipsoid in the database there is nothing to select, and Next would be refused every
  // time, so the page turns to keyed values.
  if (ellipsoids.GetCount() == 0) m_keyed = true;
  if (!m_keyed) {
    SelectExactOrFirst(ellipsoids, record.m_strEllipseName);
    m_listIndex = ellipsoids.GetCurSel();
  }
  CKeyInPage::OnInitDialog();
  EnableControls();
}

// Keyed fields and list exclude each other. This must run after every change of m_keyed.
void CProjectionWizardKeyInEllipsoidParams::EnableControls() {
  EnableDlgItems({kSemiMajorAxis, kSecondKind, kSecondValue}, m_keyed);
  EnableDlgItem(kEllipsoids, !m_keyed);
}

void CProjectionWizardKeyInEllipsoidParams::SwitchKeyed(bool keyed) {
  if (m_keyed == keyed) return;
  // What was typed is kept where it can be read, and nothing is said of what cannot.
  (void)UpdateDataWithMode(false);
  // The mode changes only after the quiet save above, which still has to read the fields of the
  // old mode. LoadControls then fills the new side and blanks the other.
  m_keyed = keyed;
  EnableControls();
  LoadControls();
}

void CProjectionWizardKeyInEllipsoidParams::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  // The radio group is set from a local copy, and what is read back is dropped. m_keyed changes in
  // SwitchKeyed and in OnInitDialog, not here.
  int source = m_keyed ? 1 : 0;
  DDX_Radio(dx, kFromList, source);
  if (!m_keyed) {
    DDX_ComboIndex(dx, kEllipsoids, m_listIndex);
    if (dx.IsLoading()) {
      // Only the controls are blanked. m_semiMajorAxis, m_secondKind and m_secondValue keep what
      // was keyed, so it returns when the surveyor switches back.
      SetDlgItemText(kSemiMajorAxis, QString());
      SetDlgItemText(kSecondValue, QString());
      Item<CCustomComboBox>(kSecondKind).SetCurSel(-1);
    } else if (m_listIndex < 0) {
      FailDataExchange(dx, kChooseAnEntry);
    }
    return;
  }
  // The kind must be read before the second value, because it decides whether that edit is read as
  // a length or as a plain number.
  DDX_ComboIndex(dx, kSecondKind, m_secondKind);
  // Clears the selection on the screen only; m_listIndex still remembers it for a return to the
  // list.
  if (dx.IsLoading()) Item<CCustomComboBox>(kEllipsoids).SetCurSel(-1);
  DDX_Distance(dx, kSemiMajorAxis, m_semiMajorAxis);
  const auto kind = static_cast<EllipsoidParameter>(m_secondKind);
  if (kind == EllipsoidParameter::SemiMinorAxis) {
    DDX_Distance(dx, kSecondValue, m_secondValue);
  } else {
    DDX_Real(dx, kSecondValue, m_secondValue, kSecondValueDecimals);
  }
  if (dx.IsLoading()) return;
  // The limits depend on the kind and on the semi-major axis just read. A semi-minor axis is
  // checked as a distance, another kind with an upper limit as a plain number, and a kind without
  // one only against its lower limit.
  const EllipsoidParameterBounds bounds = BoundsOf(kind, m_semiMajorAxis);
  if (bounds.upper && kind == EllipsoidParameter::SemiMinorAxis) {
    DDV_DistanceMinMax(dx, m_secondValue, bounds.lower, *bounds.upper);
  } else if (bounds.upper) {
    DDV_MinMaxValue(dx, m_secondValue, bounds.lower, *bounds.upper);
  } else {
    DDV_GreaterThan(dx, m_secondValue, bounds.lower);
  }
  // Whatever kind was keyed, the record receives the semi-major axis and the inverse flattening.
  // Axes of 6378137 m and 6356752.3142 m differ by 21384.6858 m, and 6378137 divided by that is
  // about 298.2572.
  const std::optional<double> inverseFlattening = InverseFlatteningFrom(kind, m_semiMajorAxis, m_secondValue);
  if (!inverseFlattening) FailDataExchange(dx, kChooseAnEntry);
  Record().m_dEllipseA = m_semiMajorAxis;
  Record().m_dEllipse1F = *inverseFlattening;
}

// The lookup has to come before the read, since the axes are taken from the interface that the
// database hands out after it. Both numbers are copied, so the record holds the ellipsoid's values
// and not just its name.
bool CProjectionWizardKeyInEllipsoidParams::TakeDatabaseEllipsoid() {
  CCvanProjectionRecord& record = Record();
  record.m_strEllipseName = SelectedText(Item<CCustomComboBox>(kEllipsoids));
  if (Failed(Database().FindEllipsoid(record.m_strEllipseName))) return false;
  const std::optional<EllipsoidAxes> axes =
      CMorwickProjectionRecord(Database().GetAddRefInterface()).GetEllipsoidAxes();
  if (!axes) return false;
  record.m_dEllipseA = axes->semiMajorAxis;
  record.m_dEllipse1F = axes->inverseFlattening;
  return true;
}

PageChoice CProjectionWizardKeyInEllipsoidParams::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (m_keyed) {
    // Keyed axes belong to no entry of the database, so a name left from an earlier choice must
    // not stand beside them.
    Record().m_strEllipseName.clear();
    return PageChoice(kTranslationsLayout);
  }
  return TakeDatabaseEllipsoid() ? PageChoice(kTranslationsLayout) : kStayOnPage;
}

// The datum's shifts, rotations and scale.

CProjectionWizardKeyInDatumTransParams::CProjectionWizardKeyInDatumTransParams(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kTranslationsLayout, wizard) {}

void CProjectionWizardKeyInDatumTransParams::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  CCvanProjectionRecord& record = Record();
  // Shifts may be negative, hence the signed exchange. The distances on the other pages use other
  // functions.
  DDX_SignedDistance(dx, kShiftX, record.m_dTranslateX);
  DDX_SignedDistance(dx, kShiftY, record.m_dTranslateY);
  DDX_SignedDistance(dx, kShiftZ, record.m_dTranslateZ);
}

PageChoice CProjectionWizardKeyInDatumTransParams::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  // The keyed parameters make a datum of their own, so the name of one picked earlier no longer
  // applies. A datum with three parameters is then complete and skips the page for rotations and
  // scale.
  Record().m_strDatumName.clear();
  return Record().m_wDatumType == DatumType::ThreeParameter ? PageChoice(kSummaryLayout) : kAdjacentPage;
}

CProjectionWizardKeyInDatumRotScaleParams::CProjectionWizardKeyInDatumRotScaleParams(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kRotationsLayout, wizard) {}

void CProjectionWizardKeyInDatumRotScaleParams::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  CCvanProjectionRecord& record = Record();
  // The record holds radians and the edit shows arc seconds: 0.5 seconds is about 0.0000024240684
  // radians. The value is written back only on saving, so merely showing the page does not round
  // the stored rotation to four decimals.
  const auto exchangeSeconds = [&dx](ControlId id, double& radians) {
    double seconds = RadiansToArcSeconds(radians);
    DDX_Real(dx, id, seconds, kDatumDecimals);
    if (dx.IsSaving()) radians = ArcSecondsToRadians(seconds);
  };
  exchangeSeconds(kRotationX, record.m_dRotateX);
  exchangeSeconds(kRotationY, record.m_dRotateY);
  exchangeSeconds(kRotationZ, record.m_dRotateZ);
  // Despite its name, m_dScalePpm holds a scale factor; parts per million exist only in the edit.
  // Code that reads the record must not convert it again.
  double ppm = ScaleFactorToPpm(record.m_dScalePpm);
  DDX_Real(dx, kScalePpm, ppm, kDatumDecimals);
  if (dx.IsSaving()) record.m_dScalePpm = PpmToScaleFactor(ppm);
}

PageChoice CProjectionWizardKeyInDatumRotScaleParams::OnWizardNext() {
  return UpdateData() ? PageChoice(kSummaryLayout) : kStayOnPage;
}

// A datum of the database.

CProjectionWizardKeyInSelectDatum::CProjectionWizardKeyInSelectDatum(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kDatumLayout, wizard) {}

void CProjectionWizardKeyInSelectDatum::OnInitDialog() {
  CKeyInPage::OnInitDialog();
  CCustomComboBox& datums = Item<CCustomComboBox>(kDatums);
  // Only the database's datums: a received RTD file is no datum to key a zone on.
  Database().SetSkipDatumFiles(true);
  Database().FillDatumCombo(datums, nullptr);
  // The database object is shared by the whole program, so the switch is put back at once. Left
  // on, it would also keep the datum files out of lists filled elsewhere.
  Database().SetSkipDatumFiles(false);
  SelectExactOrFirst(datums, Record().m_strDatumName);
  // Takes over the selection just made, so that Next works without a click. An empty list leaves a
  // negative index, which the exchange refuses on saving.
  m_index = datums.GetCurSel();
}

void CProjectionWizardKeyInSelectDatum::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  DDX_ComboIndex(dx, kDatums, m_index);
  if (dx.IsSaving() && m_index < 0) FailDataExchange(dx, kChooseAnEntry);
}

// Copies a datum of the database into the record, so that it stands there like a keyed one. The
// lookup comes first, because the datum is read from the interface handed out after it. Returns
// false, which keeps the page, when the datum is not found or its kind is not handled.
bool CProjectionWizardKeyInSelectDatum::TakeDatabaseDatum() {
  CCvanProjectionRecord& record = Record();
  record.m_strDatumName = SelectedText(Item<CCustomComboBox>(kDatums));
  if (const ResultCode found = Database().FindDatum(record.m_strDatumName); Failed(found)) {
    MessageBoxTextType(FormatCoordinateSystemError(ProjectionErrorKind::DatumNotFound, found), MessageStyle::Error);
    return false;
  }
  const CMorwickProjectionRecord datum(Database().GetAddRefInterface());
  // From here on the record carries the kind found in the database, in place of the one the types
  // page stored. The kind decides which parameters are copied; fields belonging to other kinds are
  // not touched.
  record.m_wDatumType = datum.GetDatumKind();
  switch (record.m_wDatumType) {
    case DatumType::ThreeParameter: {
      const geodesy::Vector3 shifts = datum.GetMolodenskyParameters().value_or(geodesy::Vector3{});
      record.m_dTranslateX = shifts.x;
      record.m_dTranslateY = shifts.y;
      record.m_dTranslateZ = shifts.z;
      break;
    }
    case DatumType::SevenParameter: {
      const geodesy::SevenParameters parameters = datum.GetSevenParameters().value_or(geodesy::SevenParameters{});
      record.m_dRotateX = parameters.rotation.x;
      record.m_dRotateY = parameters.rotation.y;
      record.m_dRotateZ = parameters.rotation.z;
      record.m_dTranslateX = parameters.translation.x;
      record.m_dTranslateY = parameters.translation.y;
      record.m_dTranslateZ = parameters.translation.z;
      // Copied without conversion: the field takes the scale in the form that the rotations page
      // converts to parts per million for display.
      record.m_dScalePpm = parameters.scale;
      break;
    }
    case DatumType::Grid: {
      const GridDatumFiles files = datum.GetGridDatumFiles().value_or(GridDatumFiles{});
      record.m_strLatFile = files.latitude;
      record.m_strLngFile = files.longitude;
      // The vertical file is optional, and a datum without one leaves an empty name.
      record.m_strVertFile = files.vertical.value_or(QString());
      break;
    }
    // Such a datum has no parameters to copy, but its ellipsoid is still taken below.
    case DatumType::NoDatum:
      break;
    default:
      // A kind that a keyed zone cannot be built on.
      return false;
  }
  // Every kind accepted above brings its own ellipsoid, which is why this route never visits the
  // ellipsoid page. Name and axes are replaced together, so that they describe the same ellipsoid.
  const EllipsoidAxes axes = datum.GetEllipsoidAxes().value_or(EllipsoidAxes{});
  record.m_dEllipseA = axes.semiMajorAxis;
  record.m_dEllipse1F = axes.inverseFlattening;
  record.m_strEllipseName = datum.GetEllipsoidName();
  return true;
}

PageChoice CProjectionWizardKeyInSelectDatum::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  return TakeDatabaseDatum() ? PageChoice(kSummaryLayout) : kStayOnPage;
}

}  // namespace corvane
