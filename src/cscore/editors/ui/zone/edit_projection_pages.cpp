/*
 * Builds the projection pages largely from tables that tie a control to a member of the zone
 * record and to the kind of its value. CProjectionParameterPage runs such a table for exchange,
 * range check and storing. It edits a clone of the record, made when the dialog opens, and the
 * record itself changes only in StorePage. Pages with radio buttons or check boxes handle these
 * beside the table. The Danish and UK grid pages and those with an orientation alone derive from
 * CEditProjection directly.
 */
#include "cscore/editors/ui/zone/edit_projection_pages.h"

#include <numbers>

#include "cscore/document/app_manager.h"
#include "cscore/editors/resource_files.h"
#include "cscore/entries/field_routines.h"
#include "cscore/entries/system_entries.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace cscore {
namespace {

// A layout can serve several projections: Mercator, Cassini and others share the one with five
// parameters. The projection's name is therefore passed separately and set when the dialog opens.
constexpr DialogId kObliqueAngleLayout{1073};
constexpr DialogId kPlaneLayout{1075};
constexpr DialogId kFiveParameterLayout{1076};
constexpr DialogId kTwoParallelLayout{1080};
constexpr DialogId kTwoPointsLayout{1082};
constexpr DialogId kOrientationLayout{1084};
constexpr DialogId kUKGridLayout{1085};
constexpr DialogId kDenmarkLayout{2184};
constexpr DialogId kKrovakLayout{2186};
constexpr DialogId kPolarLayout{2188};

constexpr ControlId kCentralLatitude{1070};
constexpr ControlId kCentralLongitude{1072};
constexpr ControlId kFalseNorthing{1009};
constexpr ControlId kFalseEasting{1010};
constexpr ControlId kScaleFactor{1012};
constexpr ControlId kAzimuth{1013};
constexpr ControlId kHeightAboveEllipsoid{1014};
constexpr ControlId kHeightAboveGeoid{1018};
constexpr ControlId kRotation{1079};
constexpr ControlId kNorthernParallel{1081};
constexpr ControlId kSouthernParallel{1083};
constexpr ControlId kPointOneLatitude{1031};
constexpr ControlId kPointOneLongitude{1034};
constexpr ControlId kPointTwoLatitude{1035};
constexpr ControlId kPointTwoLongitude{1037};
constexpr ControlId kFerroConstant{1109};
// The same number as kHeightAboveGeoid. An id has to be unique only within a layout, and the plane
// page uses the one while the oblique Mercator pages use the other.
constexpr ControlId kRectify{1018};
constexpr ControlId kOriginAtEquator{1019};
constexpr ControlId kOriginAtCentre{1074};
constexpr ControlId kAzimuthAtCentre{1020};
constexpr ControlId kAzimuthAtEquator{1077};
constexpr ControlId kNorthPole{1016};
constexpr ControlId kSouthPole{1017};
// The order of the three buttons is the order of the system types in the record, see CEditDenmark.
constexpr ControlId kJutland{1002};
constexpr ControlId kZealand{1003};
constexpr ControlId kBornholm{1004};
constexpr ControlId kNorthGridFile{1086};
constexpr ControlId kEastGridFile{1088};

constexpr ControlId kFalseNorthingLabel{2195};
constexpr ControlId kFalseEastingLabel{2196};
constexpr ControlId kRotationLabel{2201};
constexpr ControlId kHeightAboveEllipsoidLabel{2202};
constexpr ControlId kHeightAboveGeoidLabel{2203};
constexpr ControlId kAzimuthLabel{2209};

constexpr TextId kPlaneName{180};
constexpr TextId kMercatorName{181};
constexpr TextId kTransverseMercatorName{182};
constexpr TextId kLambertOneName{183};
constexpr TextId kLambertTwoName{184};
constexpr TextId kObliqueAngleName{185};
constexpr TextId kObliqueTwoPointsName{186};
constexpr TextId kObliqueConformalName{187};
constexpr TextId kObliqueStereographicName{188};
constexpr TextId kPolarName{189};
constexpr TextId kRDName{190};
constexpr TextId kAlbersName{191};
constexpr TextId kCassiniName{192};
constexpr TextId kKrovakName{193};
constexpr TextId kNZMapGridName{194};
constexpr TextId kUKGridName{195};
constexpr TextId kLatLongName{209};
constexpr TextId kHungarianName{337};
constexpr TextId kDenmarkName{338};
constexpr TextId kDoubleStereographicName{342};

constexpr TextId kFileNotAccessible{170};
constexpr TextId kUKGridFileMissing{258};
constexpr TextId kNameTooLong{336};

/// 17°40′, the longitude of Ferro east of Greenwich.
constexpr double kDefaultFerroConstant = 0.3083415011856649;
// The record holds latitudes in radians, so the north pole is pi / 2 and the south pole its
// negative.
constexpr double kPoleLatitude = std::numbers::pi / 2;
// Positions in the radio group that starts at kNorthPole, as m_Pole holds them.
constexpr int kNorthPoleIndex = 0;
constexpr int kSouthPoleIndex = 1;

// Translates the kind that a table row carries into the one that ReportRangeError takes. A scale
// factor has no unit and is reported as a plain number.
tValueKind ReportKindOf(tParameterKind kind) {
  switch (kind) {
    case tParameterKind::Latitude:
      return tValueKind::Latitude;
    case tParameterKind::Longitude:
      return tValueKind::Longitude;
    case tParameterKind::Angle:
      return tValueKind::Angle;
    case tParameterKind::Distance:
      return tValueKind::Distance;
    case tParameterKind::Height:
      return tValueKind::Height;
    case tParameterKind::Scale:
      return tValueKind::Plain;
  }
  // Reached only by a value that has no case above; a kind added without a case would be reported
  // as a plain number.
  return tValueKind::Plain;
}

// The direction comes from `dx`: the same call shows `value` in the control or reads the control
// into it. A kind without a case would be exchanged in neither direction, without any message.
void ExchangeParameter(framework::CDataExchange& dx, ControlId id, tParameterKind kind, double& value) {
  switch (kind) {
    case tParameterKind::Latitude:
      ExchangeLatitude(dx, id, value);
      return;
    case tParameterKind::Longitude:
      ExchangeLongitude(dx, id, value);
      return;
    case tParameterKind::Angle:
      ExchangeAngle(dx, id, value);
      return;
    case tParameterKind::Distance:
      ExchangeDistance(dx, id, value);
      return;
    case tParameterKind::Height:
      ExchangeHeight(dx, id, value);
      return;
    case tParameterKind::Scale:
      ExchangeNumber(dx, id, value);
      return;
  }
}

// Whatever is neither a height nor an angle gets the distance unit, even a latitude or a scale
// factor. The label tables below therefore name only distances, heights and angles.
const QString& UnitLabelOf(tParameterKind kind) {
  const auto& manager = GetAppManager();
  if (kind == tParameterKind::Height) return manager.GetHeightUnitLabel();
  if (kind == tParameterKind::Angle) return manager.GetAngleUnitLabel();
  return manager.GetDistanceUnitLabel();
}

// Short names for the kinds, so that a table row stays readable as control, kind and member.
constexpr auto D = tParameterKind::Distance;
constexpr auto A = tParameterKind::Angle;
constexpr auto H = tParameterKind::Height;
constexpr auto Lat = tParameterKind::Latitude;
constexpr auto Lon = tParameterKind::Longitude;
constexpr auto S = tParameterKind::Scale;

/// The false origin's labels name the distance unit.
template <class ZoneKind>
std::vector<typename CProjectionParameterPage<ZoneKind>::tUnitLabel> FalseOriginLabels() {
  return {{kFalseNorthingLabel, D}, {kFalseEastingLabel, D}};
}

/// The five parameters of a Transverse Mercator zone and its kin, checked by `check`.
template <class ZoneKind>
typename CProjectionParameterPage<ZoneKind>::tSpec FiveParameters(TextId name,
                                                                  tRangeResult (*check)(double, double, double, double,
                                                                                        double)) {
  return {kFiveParameterLayout,
          name,
          {{kCentralLatitude, Lat, &ZoneKind::m_CentralLatitude},
           {kCentralLongitude, Lon, &ZoneKind::m_CentralLongitude},
           {kFalseNorthing, D, &ZoneKind::m_FalseNorthing},
           {kFalseEasting, D, &ZoneKind::m_FalseEasting},
           {kScaleFactor, S, &ZoneKind::m_ScaleFactor}},
          [check](const ZoneKind& zone) {
            // The arguments must follow the order of the rows above, because a failure is reported
            // by its position. If the scale factor is out of range, the fifth value fails and the
            // fifth row gives kScaleFactor as the control to report.
            return check(zone.m_CentralLatitude, zone.m_CentralLongitude, zone.m_FalseNorthing, zone.m_FalseEasting,
                         zone.m_ScaleFactor);
          },
          FalseOriginLabels<ZoneKind>()};
}

// Fits a record type that has these six members; the Lambert projection with two parallels and the
// Albers projection both use it, with the same check.
template <class ZoneKind>
typename CProjectionParameterPage<ZoneKind>::tSpec TwoParallels(TextId name) {
  return {kTwoParallelLayout,
          name,
          {{kCentralLatitude, Lat, &ZoneKind::m_CentralLatitude},
           {kCentralLongitude, Lon, &ZoneKind::m_CentralLongitude},
           {kNorthernParallel, Lat, &ZoneKind::m_NorthernParallel},
           {kSouthernParallel, Lat, &ZoneKind::m_SouthernParallel},
           {kFalseNorthing, D, &ZoneKind::m_FalseNorthing},
           {kFalseEasting, D, &ZoneKind::m_FalseEasting}},
          [](const ZoneKind& zone) {
            // Same order as the rows again: a bad southern parallel is the fourth value and
            // belongs to the fourth row.
            return CheckTwoParallelParameters(zone.m_CentralLatitude, zone.m_CentralLongitude, zone.m_NorthernParallel,
                                              zone.m_SouthernParallel, zone.m_FalseNorthing, zone.m_FalseEasting);
          },
          FalseOriginLabels<ZoneKind>()};
}

}  // namespace

// The spec comes by value so that its tables can be moved into the page. The base class is built
// first and reads only the layout and the name, which the moves leave alone. The template's
// members are defined here and not in a header, so the constructors of the pages that use it
// belong in this file too.
template <class ZoneKind>
CProjectionParameterPage<ZoneKind>::CProjectionParameterPage(CEditZoneSheet& sheet, tSpec spec)
    : CEditProjection(spec.m_Layout, sheet, spec.m_Name),
      m_Parameters(std::move(spec.m_Parameters)),
      m_Check(std::move(spec.m_Check)),
      m_UnitLabels(std::move(spec.m_UnitLabels)) {}

// Needs m_Values to be set, since each row is exchanged with the clone and not with the record.
// For the row of kScaleFactor, the member pointer picks m_Values->m_ScaleFactor, and the kind S
// leads to ExchangeNumber.
template <class ZoneKind>
void CProjectionParameterPage<ZoneKind>::DoDataExchange(framework::CDataExchange& dx) {
  CEditProjection::DoDataExchange(dx);
  for (const tParameter& parameter : m_Parameters) {
    ExchangeParameter(dx, parameter.m_Control, parameter.m_Kind, (*m_Values).*parameter.m_Value);
  }
}

template <class ZoneKind>
void CProjectionParameterPage<ZoneKind>::OnInitDialog() {
  // The clone must exist before the base class runs, because that ends by loading the controls,
  // and this page's exchange dereferences m_Values. Releasing the clone passes its ownership to
  // m_Values; the cast relies on a clone having the type of its original.
  if (const ZoneKind* record = Record()) m_Values.reset(static_cast<ZoneKind*>(record->Clone().release()));
  CEditProjection::OnInitDialog();
  // Belongs here and not in the exchange, which runs again at every reload: the unit is appended
  // to the label's text and would pile up.
  for (const tUnitLabel& label : m_UnitLabels) AppendUnitToLabel(*this, label.m_Label, UnitLabelOf(label.m_Kind));
  if (IsReadOnly()) {
    for (const tParameter& parameter : m_Parameters) EnableDlgItem(parameter.m_Control, false);
    // Radio buttons and check boxes have no row in the table, so the derived pages name them
    // through AddChoiceControls to have them disabled as well.
    for (const ControlId choice : m_Choices) EnableDlgItem(choice, false);
  }
  LoadControls();
}

// Checks the values in m_Values and not the text of the controls, so the controls must have been
// read before. A page whose spec has no check accepts.
template <class ZoneKind>
bool CProjectionParameterPage<ZoneKind>::ValidatePage() {
  if (!m_Check) return true;
  const tRangeResult result = m_Check(*m_Values);
  if (result.IsValid()) return true;
  std::vector<ControlId> controls;
  std::vector<tValueKind> kinds;
  // Both lists grow row by row, so that one position in the result finds the control and the kind
  // of the value that failed.
  for (const tParameter& parameter : m_Parameters) {
    controls.push_back(parameter.m_Control);
    kinds.push_back(ReportKindOf(parameter.m_Kind));
  }
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, controls, kinds);
  return false;
}

template <class ZoneKind>
void CProjectionParameterPage<ZoneKind>::StorePage() {
  CEditProjection::StorePage();
  ZoneKind* record = Record();
  if (!record) return;
  // Copies only the fields of the table. Assigning the whole clone would bring back what the
  // record held when the page opened, including the orientation that the base class has just
  // stored. A derived page must therefore store its own choices after this.
  for (const tParameter& parameter : m_Parameters) record->*parameter.m_Value = (*m_Values).*parameter.m_Value;
}

// Eight rows for the eight arguments of the check, in its order: a bad rotation is the fifth value
// and leads to kRotation in the fifth row. The two heights take the height unit and the rotation
// the angle unit, while the false origin takes the distance unit.
CEditPlaneZone::CEditPlaneZone(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, {kPlaneLayout,
                                       kPlaneName,
                                       {{kCentralLatitude, Lat, &tPlaneZoneRecord::m_CentralLatitude},
                                        {kCentralLongitude, Lon, &tPlaneZoneRecord::m_CentralLongitude},
                                        {kHeightAboveEllipsoid, H, &tPlaneZoneRecord::m_HeightAboveEllipsoid},
                                        {kHeightAboveGeoid, H, &tPlaneZoneRecord::m_HeightAboveGeoid},
                                        {kRotation, A, &tPlaneZoneRecord::m_RotationAboutOrigin},
                                        {kFalseNorthing, D, &tPlaneZoneRecord::m_FalseNorthing},
                                        {kFalseEasting, D, &tPlaneZoneRecord::m_FalseEasting},
                                        {kScaleFactor, S, &tPlaneZoneRecord::m_ScaleFactor}},
                                       [](const tPlaneZoneRecord& zone) {
                                         return CheckPlaneParameters(zone.m_CentralLatitude, zone.m_CentralLongitude,
                                                                     zone.m_HeightAboveEllipsoid,
                                                                     zone.m_HeightAboveGeoid,
                                                                     zone.m_RotationAboutOrigin, zone.m_FalseNorthing,
                                                                     zone.m_FalseEasting, zone.m_ScaleFactor);
                                       },
                                       {{kFalseNorthingLabel, D},
                                        {kFalseEastingLabel, D},
                                        {kHeightAboveEllipsoidLabel, H},
                                        {kHeightAboveGeoidLabel, H},
                                        {kRotationLabel, A}}}) {}

// Differs from the Transverse Mercator page only in name and record type; layout, rows and check
// are the same.
CEditMercator::CEditMercator(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, FiveParameters<tMercatorZoneRecord>(kMercatorName, CheckFiveParameters)) {}

CEditTransverseMercator::CEditTransverseMercator(CEditZoneSheet& sheet)
    : CProjectionParameterPage(
          sheet, FiveParameters<tTransverseMercatorZoneRecord>(kTransverseMercatorName, CheckFiveParameters)) {}

// Uses the layout and rows of the five-parameter pages with a check of its own, which takes the
// values in the same order.
CEditLambert1Parallel::CEditLambert1Parallel(CEditZoneSheet& sheet)
    : CProjectionParameterPage(
          sheet, FiveParameters<tLambertOneParallelZoneRecord>(kLambertOneName, CheckOneParallelParameters)) {}

CEditLambert2Parallel::CEditLambert2Parallel(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, TwoParallels<tLambertTwoParallelZoneRecord>(kLambertTwoName)) {}

// The same page as for the Lambert projection with two parallels, but with the Albers record and
// name.
CEditAlbers::CEditAlbers(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, TwoParallels<tAlbersZoneRecord>(kAlbersName)) {}

CEditObliqueConformalCylindrical::CEditObliqueConformalCylindrical(CEditZoneSheet& sheet)
    : CProjectionParameterPage(
          sheet, FiveParameters<tObliqueConformalCylindricalZoneRecord>(kObliqueConformalName, CheckFiveParameters)) {}

CEditObliqueStereographic::CEditObliqueStereographic(CEditZoneSheet& sheet)
    : CProjectionParameterPage(
          sheet, FiveParameters<tObliqueStereographicZoneRecord>(kObliqueStereographicName, CheckFiveParameters)) {}

CEditCassini::CEditCassini(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, FiveParameters<tCassiniZoneRecord>(kCassiniName, CheckFiveParameters)) {}

// Another five-parameter page with its own check in place of CheckFiveParameters.
CEditDoubleStereographic::CEditDoubleStereographic(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, FiveParameters<tDoubleStereographicZoneRecord>(
                                          kDoubleStereographicName, CheckDoubleStereographicParameters)) {}

CEditObliqueMercatorAngle::CEditObliqueMercatorAngle(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, {kObliqueAngleLayout,
                                       kObliqueAngleName,
                                       {{kCentralLatitude, Lat, &tObliqueMercatorAngleZoneRecord::m_CentralLatitude},
                                        {kCentralLongitude, Lon, &tObliqueMercatorAngleZoneRecord::m_CentralLongitude},
                                        {kAzimuth, A, &tObliqueMercatorAngleZoneRecord::m_Azimuth},
                                        {kFalseNorthing, D, &tObliqueMercatorAngleZoneRecord::m_FalseNorthing},
                                        {kFalseEasting, D, &tObliqueMercatorAngleZoneRecord::m_FalseEasting},
                                        {kScaleFactor, S, &tObliqueMercatorAngleZoneRecord::m_ScaleFactor}},
                                       [](const tObliqueMercatorAngleZoneRecord& zone) {
                                         return CheckObliqueMercatorAngleParameters(
                                             zone.m_CentralLatitude, zone.m_CentralLongitude, zone.m_Azimuth,
                                             zone.m_FalseNorthing, zone.m_FalseEasting, zone.m_ScaleFactor);
                                       },
                                       {{kFalseNorthingLabel, D}, {kFalseEastingLabel, D}, {kAzimuthLabel, A}}}) {
  // Three choices are made with these five controls: where the azimuth applies, where the origin
  // lies, and whether the coordinates are rectified. Naming them here lets OnInitDialog disable
  // them on a read-only sheet.
  AddChoiceControls({kAzimuthAtCentre, kAzimuthAtEquator, kOriginAtEquator, kOriginAtCentre, kRectify});
  for (const ControlId button : {kAzimuthAtCentre, kAzimuthAtEquator, kOriginAtEquator, kOriginAtCentre, kRectify}) {
    // The button is captured by value, because the loop variable is gone by the time of a click.
    OnClick(button, [this, button] { OnChoiceClicked(button); });
  }
}

void CEditObliqueMercatorAngle::DoDataExchange(framework::CDataExchange& dx) {
  CProjectionParameterPage::DoDataExchange(dx);
  // The buttons are only shown here and not read back. OnChoiceClicked keeps m_Values up to date
  // at each click, so there is nothing to fetch when saving.
  if (!dx.IsLoading()) return;
  // One flag drives both buttons of a pair, the second with its negation, so exactly one of them
  // is checked. With m_AzimuthAtCentre set, kAzimuthAtCentre is on and kAzimuthAtEquator off.
  CheckDlgButton(kAzimuthAtCentre, m_Values->m_AzimuthAtCentre);
  CheckDlgButton(kAzimuthAtEquator, !m_Values->m_AzimuthAtCentre);
  CheckDlgButton(kOriginAtEquator, m_Values->m_OriginAtEquator);
  CheckDlgButton(kOriginAtCentre, !m_Values->m_OriginAtEquator);
  CheckDlgButton(kRectify, m_Values->m_Rectified);
}

// Reads the fields first, so that typed values survive the reload at the end, then changes the
// flag behind the button. The choice is applied even if a field could not be read, since the
// result of UpdateData is ignored.
void CEditObliqueMercatorAngle::OnChoiceClicked(ControlId button) {
  // Not quietly: the fields are shown again afterwards, which would put back what a field held over what could not
  // be read without a word.
  (void)UpdateData(true);
  // The flag becomes the answer to whether the first button of the pair was clicked:
  // kAzimuthAtEquator makes it false. A click on another control leaves it as it was.
  if (button == kAzimuthAtCentre || button == kAzimuthAtEquator)
    m_Values->m_AzimuthAtCentre = button == kAzimuthAtCentre;
  if (button == kOriginAtEquator || button == kOriginAtCentre) m_Values->m_OriginAtEquator = button == kOriginAtEquator;
  // The flag is flipped rather than read from the box; LoadControls then makes the box show it.
  if (button == kRectify) m_Values->m_Rectified = !m_Values->m_Rectified;
  LoadControls();
}

// The three flags are in no table row, so the base class does not copy them and they must be
// stored here.
void CEditObliqueMercatorAngle::StorePage() {
  CProjectionParameterPage::StorePage();
  if (auto* record = Record()) {
    record->m_AzimuthAtCentre = m_Values->m_AzimuthAtCentre;
    record->m_OriginAtEquator = m_Values->m_OriginAtEquator;
    record->m_Rectified = m_Values->m_Rectified;
  }
}

// The two points fix the direction of the central line, so this page has neither a row for an
// azimuth nor the pair of buttons that places it. The eight rows follow the arguments of the
// check, so a bad longitude of the second point, the fifth value, leads to kPointTwoLongitude.
CEditObliqueMercatorTwoPoints::CEditObliqueMercatorTwoPoints(CEditZoneSheet& sheet)
    : CProjectionParameterPage(
          sheet, {kTwoPointsLayout,
                  kObliqueTwoPointsName,
                  {{kCentralLatitude, Lat, &tObliqueMercatorTwoPointsZoneRecord::m_CentralLatitude},
                   {kPointOneLatitude, Lat, &tObliqueMercatorTwoPointsZoneRecord::m_PointOneLatitude},
                   {kPointOneLongitude, Lon, &tObliqueMercatorTwoPointsZoneRecord::m_PointOneLongitude},
                   {kPointTwoLatitude, Lat, &tObliqueMercatorTwoPointsZoneRecord::m_PointTwoLatitude},
                   {kPointTwoLongitude, Lon, &tObliqueMercatorTwoPointsZoneRecord::m_PointTwoLongitude},
                   {kFalseNorthing, D, &tObliqueMercatorTwoPointsZoneRecord::m_FalseNorthing},
                   {kFalseEasting, D, &tObliqueMercatorTwoPointsZoneRecord::m_FalseEasting},
                   {kScaleFactor, S, &tObliqueMercatorTwoPointsZoneRecord::m_ScaleFactor}},
                  [](const tObliqueMercatorTwoPointsZoneRecord& zone) {
                    return CheckObliqueMercatorTwoPointsParameters(zone.m_CentralLatitude, zone.m_PointOneLatitude,
                                                                   zone.m_PointOneLongitude, zone.m_PointTwoLatitude,
                                                                   zone.m_PointTwoLongitude, zone.m_FalseNorthing,
                                                                   zone.m_FalseEasting, zone.m_ScaleFactor);
                  },
                  {{kFalseNorthingLabel, D}, {kFalseEastingLabel, D}}}) {
  AddChoiceControls({kOriginAtEquator, kOriginAtCentre, kRectify});
  for (const ControlId button : {kOriginAtEquator, kOriginAtCentre, kRectify}) {
    OnClick(button, [this, button] { OnChoiceClicked(button); });
  }
}

// As on the page with an azimuth, the buttons are set from the flags when loading, and saving
// leaves the flags to OnChoiceClicked.
void CEditObliqueMercatorTwoPoints::DoDataExchange(framework::CDataExchange& dx) {
  CProjectionParameterPage::DoDataExchange(dx);
  if (!dx.IsLoading()) return;
  CheckDlgButton(kOriginAtEquator, m_Values->m_OriginAtEquator);
  CheckDlgButton(kOriginAtCentre, !m_Values->m_OriginAtEquator);
  CheckDlgButton(kRectify, m_Values->m_Rectified);
}

// Saves the typed fields into m_Values before changing a flag, because the reload at the end
// overwrites the controls. Clicking kOriginAtCentre sets m_OriginAtEquator to false, and a click
// on kRectify flips its flag.
void CEditObliqueMercatorTwoPoints::OnChoiceClicked(ControlId button) {
  (void)UpdateData(true);
  if (button == kOriginAtEquator || button == kOriginAtCentre) m_Values->m_OriginAtEquator = button == kOriginAtEquator;
  if (button == kRectify) m_Values->m_Rectified = !m_Values->m_Rectified;
  LoadControls();
}

// Adds the two flags that the table does not cover.
void CEditObliqueMercatorTwoPoints::StorePage() {
  CProjectionParameterPage::StorePage();
  if (auto* record = Record()) {
    record->m_OriginAtEquator = m_Values->m_OriginAtEquator;
    record->m_Rectified = m_Values->m_Rectified;
  }
}

CEditPolarStereographic::CEditPolarStereographic(CEditZoneSheet& sheet)
    : CProjectionParameterPage(sheet, {kPolarLayout,
                                       kPolarName,
                                       {{kCentralLongitude, Lon, &tPolarStereographicZoneRecord::m_CentralLongitude},
                                        {kFalseNorthing, D, &tPolarStereographicZoneRecord::m_FalseNorthing},
                                        {kFalseEasting, D, &tPolarStereographicZoneRecord::m_FalseEasting},
                                        {kScaleFactor, S, &tPolarStereographicZoneRecord::m_ScaleFactor}},
                                       [](const tPolarStereographicZoneRecord& zone) {
                                         // The check counts the latitude of origin, which is not asked for, as its
                                         // first value.
                                         tRangeResult result = CheckPolarStereographicParameters(
                                             zone.m_CentralLongitude, zone.m_FalseNorthing, zone.m_FalseEasting,
                                             zone.m_ScaleFactor);
                                         // A bad central longitude comes back as the second value
                                         // but stands in the first row. Moving the index down by
                                         // one makes it point to the right control; without that,
                                         // the false northing would be blamed.
                                         ShiftFailureIndex(result, 0, -1);
                                         return result;
                                       },
                                       {{kFalseNorthingLabel, D}, {kFalseEastingLabel, D}}}) {
  AddChoiceControls({kNorthPole, kSouthPole});
}

// The pole is read from the record before the base class runs, since that already loads the
// controls, the radio buttons among them.
void CEditPolarStereographic::OnInitDialog() {
  if (const auto* record = Record()) {
    // Only the sign counts: a negative latitude means the south pole, while zero, a positive or an
    // unset one means the north pole.
    m_Pole = IsSet(record->m_CentralLatitude) && record->m_CentralLatitude < 0 ? kSouthPoleIndex : kNorthPoleIndex;
  }
  CProjectionParameterPage::OnInitDialog();
}

void CEditPolarStereographic::DoDataExchange(framework::CDataExchange& dx) {
  CProjectionParameterPage::DoDataExchange(dx);
  framework::DDX_Radio(dx, kNorthPole, m_Pole);
}

void CEditPolarStereographic::StorePage() {
  CProjectionParameterPage::StorePage();
  // The latitude has no row, so it is written here from the chosen pole, as exactly pi / 2 or -pi
  // / 2, whatever the record held before.
  if (auto* record = Record()) record->m_CentralLatitude = m_Pole == kSouthPoleIndex ? -kPoleLatitude : kPoleLatitude;
}

// The constant is the only parameter asked for. It is a longitude, whose label gets no unit, so
// the list of unit labels is empty.
CEditKrovak::CEditKrovak(CEditZoneSheet& sheet)
    : CProjectionParameterPage(
          sheet, {kKrovakLayout,
                  kKrovakName,
                  {{kFerroConstant, Lon, &tKrovakZoneRecord::m_FerroConstant}},
                  [](const tKrovakZoneRecord& zone) { return CheckKrovakParameters(zone.m_FerroConstant); },
                  {}}) {}

void CEditKrovak::OnInitDialog() {
  CProjectionParameterPage::OnInitDialog();
  // An entry without a display name starts with the default constant in place of the value from
  // its record. This has to follow the base class, which makes the clone in m_Values and would
  // otherwise replace the default, and the field must then be loaded again.
  if (ZoneEntry().GetDisplayName().isEmpty()) {
    m_Values->m_FerroConstant = kDefaultFerroConstant;
    LoadControls();
  }
}

CEditDenmark::CEditDenmark(CEditZoneSheet& sheet) : CEditProjection(kDenmarkLayout, sheet, kDenmarkName) {}

void CEditDenmark::OnInitDialog() {
  // The record counts the systems from one and the radio group from zero: type 2 becomes 1, the
  // second button, kZealand. It is set before the base class loads the controls.
  if (const auto* record = dynamic_cast<const tDenmarkZoneRecord*>(Zone())) m_Area = record->m_SystemType - 1;
  CEditProjection::OnInitDialog();
  if (IsReadOnly()) EnableDlgItems({kJutland, kZealand, kBornholm}, false);
}

void CEditDenmark::DoDataExchange(framework::CDataExchange& dx) {
  CEditProjection::DoDataExchange(dx);
  framework::DDX_Radio(dx, kJutland, m_Area);
}

void CEditDenmark::StorePage() {
  CEditProjection::StorePage();
  // Turns the position back into the record's count from one, so kBornholm, at position 2, is
  // stored as 3. A zone of another record type is left alone.
  if (auto* record = dynamic_cast<tDenmarkZoneRecord*>(Zone()))
    record->m_SystemType = static_cast<std::uint8_t>(m_Area + 1);
}

CEditUKNationalGrid::CEditUKNationalGrid(CEditZoneSheet& sheet)
    : CEditProjection(kUKGridLayout, sheet, kUKGridName), m_Directory(GetAppManager().GetResourceDirectory()) {}

// The names are taken from the record first, then both lists are filled from one listing of the
// resource directory and each selects its own file. Outside the wizard, each list left without a
// selection gives its own warning with the path of the file.
void CEditUKNationalGrid::OnInitDialog() {
  if (const auto* record = dynamic_cast<const tUKNationalGridZoneRecord*>(Zone())) {
    m_NorthFile = record->m_NorthShiftGridFile;
    m_EastFile = record->m_EastShiftGridFile;
  }
  CEditProjection::OnInitDialog();
  const QStringList names = ListResourceFiles(m_Directory, "*.pgf", tFileChoice::AnyPlain);
  for (const auto& [list, name] : {std::pair{kNorthGridFile, m_NorthFile}, std::pair{kEastGridFile, m_EastFile}}) {
    auto& files = Item<framework::CCustomComboBox>(list);
    for (const QString& file : names) files.AddString(file);
    // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
    (void)tEntryList(files).SelectPrefix(name);
    if (!IsWizard() && files.GetCurSel() < 0) {
      WarnText(platform::Format(platform::LoadResource(kUKGridFileMissing), FileInDirectory(m_Directory, name)));
    }
  }
  if (IsReadOnly()) EnableDlgItems({kNorthGridFile, kEastGridFile}, false);
}

void CEditUKNationalGrid::DoDataExchange(framework::CDataExchange& dx) {
  CEditProjection::DoDataExchange(dx);
  // Loading needs nothing here, because OnInitDialog fills the lists and selects the names after
  // the base class has loaded the controls. Saving takes the text shown in each list.
  if (!dx.IsSaving()) return;
  m_NorthFile = Item<framework::CCustomComboBox>(kNorthGridFile).GetWindowText();
  m_EastFile = Item<framework::CCustomComboBox>(kEastGridFile).GetWindowText();
}

// Works on the names fetched by the last save. Both files must be accessible before the length of
// either name is looked at, so a missing east file is reported ahead of a north name that is too
// long. The first failure ends the check, and its message goes to the list concerned.
bool CEditUKNationalGrid::ValidatePage() {
  const std::pair<ControlId, const QString*> files[] = {{kNorthGridFile, &m_NorthFile}, {kEastGridFile, &m_EastFile}};
  for (const auto& [list, name] : files) {
    if (!IsPlainFile(FileInDirectory(m_Directory, *name))) {
      ReportFieldError(list, kFileNotAccessible);
      return false;
    }
  }
  for (const auto& [list, name] : files) {
    if (!IsShortFileName(*name)) {
      ReportFieldError(list, kNameTooLong);
      return false;
    }
  }
  return true;
}

void CEditUKNationalGrid::StorePage() {
  CEditProjection::StorePage();
  // The names are stored as the lists show them, without the directory, which is joined to them
  // only to look for the files.
  if (auto* record = dynamic_cast<tUKNationalGridZoneRecord*>(Zone())) {
    record->m_NorthShiftGridFile = m_NorthFile;
    record->m_EastShiftGridFile = m_EastFile;
  }
}

// This page and the three below have no parameters to ask for. They share one layout and differ in
// the name shown, and the exchange, validation and storing of CEditProjection serve them
// unchanged.
CEditRDStereographic::CEditRDStereographic(CEditZoneSheet& sheet)
    : CEditProjection(kOrientationLayout, sheet, kRDName) {}

CEditNZMapGrid::CEditNZMapGrid(CEditZoneSheet& sheet) : CEditProjection(kOrientationLayout, sheet, kNZMapGridName) {}

CEditLatLongZone::CEditLatLongZone(CEditZoneSheet& sheet) : CEditProjection(kOrientationLayout, sheet, kLatLongName) {}

CEditHungarian::CEditHungarian(CEditZoneSheet& sheet) : CEditProjection(kOrientationLayout, sheet, kHungarianName) {}

}  // namespace cscore
