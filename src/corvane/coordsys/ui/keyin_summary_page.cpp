/*
 * Shows the wizard's shared record as a list of zone, datum and ellipsoid lines, and completes it
 * when the surveyor finishes. The list is rebuilt from the record whenever the wizard asks whether
 * the page is available, so it follows changes made on earlier pages. The directions of grid and
 * azimuths come from the types page instead. Finishing asks for the names first, then fills in the
 * remaining fields of the record and hands over to the wizard to store it.
 */
#include "corvane/coordsys/datum_scale.h"
#include "corvane/coordsys/ui/keyin_pages.h"
#include "corvane/coordsys/ui/keyin_wizard.h"
#include "corvane/coordsys/ui/record_name_prompts.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kSummaryLayout{274};
// Compared with the id of the page that Back leads to, to tell the route by which the surveyor
// came.
constexpr DialogId kDatumLayout{277};
constexpr ControlId kLines{1187};

constexpr TextId kZoneHeading{3672};
constexpr TextId kDatumHeading{3673};
constexpr TextId kEllipsoidHeading{3674};
constexpr TextId kOriginLatitude{3679};
constexpr TextId kOriginLongitude{3680};
constexpr TextId kScaleFactor{3685};
constexpr TextId kSkewAzimuth{3686};
constexpr TextId kOriginAt{3691};
constexpr TextId kAzimuthAt{3692};
constexpr TextId kRectified{3695};
constexpr TextId kFirstParallel{5898};
constexpr TextId kSecondParallel{5899};
constexpr TextId kDatumName{3702};
constexpr TextId kShiftX{3703};
constexpr TextId kShiftY{3704};
constexpr TextId kShiftZ{3705};
constexpr TextId kRotationX{3706};
constexpr TextId kRotationY{3707};
constexpr TextId kRotationZ{3708};
constexpr TextId kScalePpm{3709};
constexpr TextId kLatitudeGrid{3710};
constexpr TextId kLongitudeGrid{3711};
constexpr TextId kHeightGrid{3712};
constexpr TextId kEllipsoidName{3713};
constexpr TextId kSemiMajorAxis{3714};
constexpr TextId kInverseFlattening{3715};

constexpr TextId kOriginAtCentre{1958};
constexpr TextId kOriginAtEquator{1764};
// The azimuth's codes run the other way round from the origin's, so they have texts of their own.
constexpr TextId kAzimuthAtEquator{1952};
constexpr TextId kAzimuthAtCentre{2106};
constexpr TextId kYes{3693};
constexpr TextId kNo{3694};

constexpr TextId kNorthing{5870};
constexpr TextId kEasting{5871};
constexpr TextId kSouthing{6029};
constexpr TextId kWesting{6030};
constexpr TextId kOriginX{5873};
constexpr TextId kOriginY{5874};

/// The low byte of the option of a record that was keyed in.
constexpr std::uint8_t kKeyedInOption = 3;
constexpr int kCoordinateDecimals = 5;
constexpr int kParallelDecimals = 4;
constexpr int kScaleFactorDecimals = 9;
constexpr int kFourDecimals = 4;

/// One line of the false origin: its label, and whether it shows the easting.
struct FalseOriginLine {
  TextId label;
  // Needed beside the label because an axis label does not tell which value it stands for:
  // kOriginX goes with the northing normally and with the easting when the axes are reversed.
  bool easting;
};

// The display order decides which value comes first; the orientation changes only the labels. With
// NorthEastByAxis the northing is always on top, labelled kOriginX, or kOriginY when grid and
// azimuths are both turned. The order of cases matches FalseOriginLabelsFor, so a change to one
// belongs in the other as well.
std::pair<FalseOriginLine, FalseOriginLine> FalseOriginLines(CoordinateDisplayOrder order, bool southWest,
                                                             bool southAzimuth) {
  const bool reversedAxes = southWest && southAzimuth;
  switch (order) {
    case CoordinateDisplayOrder::EastNorth:
      return {{southWest ? kWesting : kEasting, true}, {southWest ? kSouthing : kNorthing, false}};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {{reversedAxes ? kOriginX : kOriginY, true}, {reversedAxes ? kOriginY : kOriginX, false}};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {{reversedAxes ? kOriginY : kOriginX, false}, {reversedAxes ? kOriginX : kOriginY, true}};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return {{southWest ? kSouthing : kNorthing, false}, {southWest ? kWesting : kEasting, true}};
}

QString DistanceText(double metres) {
  return FormatDistanceWithUnit(metres, UnitText::JobUnit);
}

}  // namespace

CProjectionWizardKeyInInfo::CProjectionWizardKeyInInfo(CProjectionKeyInWizard& wizard)
    : CKeyInPage(kSummaryLayout, wizard) {}

void CProjectionWizardKeyInInfo::DoDataExchange(CDataExchange& dx) {
  CKeyInPage::DoDataExchange(dx);
  DDX_ResultList(dx, kLines, m_lines);
}

// The page is never skipped; the question serves as the moment to refresh the list, whichever way
// the wizard is moving.
bool CProjectionWizardKeyInInfo::IsPageAvailable(bool /*forward*/) {
  ShowSummary();
  return true;
}

// Choosing a datum can leave its own kind in the record, whereas None is what KeyInDatumType gives
// for the database entry of the kind list. Any other page behind this one leaves the kind as it
// was keyed.
PageChoice CProjectionWizardKeyInInfo::OnWizardBack() {
  // Going back to the datum list is going back to a datum chosen from the database.
  if (GetBackPageId() == kDatumLayout) Record().m_wDatumType = DatumType::None;
  return GetBackPageId();
}

void CProjectionWizardKeyInInfo::ShowSummary() {
  // Without this, each further visit would append a second summary below the first.
  m_lines.DeleteAllLines();
  AddZoneLines();
  m_lines.AddBlankLine();
  AddDatumLines();
  m_lines.AddBlankLine();
  AddEllipsoidLines();
  // Comes last so that the widths take account of all the lines.
  m_lines.AutoSizeColumns();
}

void CProjectionWizardKeyInInfo::AddZoneLines() {
  const CCvanProjectionRecord& record = Record();
  m_lines.AddLine(kZoneHeading);
  m_lines.AddLine(kOriginLatitude, FormatLatitude(record.m_dOriginLat, kCoordinateDecimals));
  m_lines.AddLine(kOriginLongitude, FormatLongitude(record.m_dOriginLng, kCoordinateDecimals));
  const CProjectionWizardKeyInTypes& types = m_wizard.m_typesPage;
  // The order is read afresh each time, so a changed display setting shows at the next rebuild. A
  // choice of 1 is the second entry: a south-west grid, or azimuths from south.
  const auto [first, second] =
      FalseOriginLines(GetCoordinateDisplayOrder(), types.m_gridChoice == 1, types.m_azimuthChoice == 1);
  for (const FalseOriginLine& line : {first, second}) {
    m_lines.AddDistanceLine(line.label, line.easting ? record.m_dOriginEast : record.m_dOriginNorth);
  }
  // A Lambert zone with two parallels is defined by those parallels, which are listed further down
  // in place of a scale factor.
  if (record.m_wZoneType != ZoneType::Lambert2Parallel) {
    m_lines.AddLine(kScaleFactor, FormatNumber(record.m_dScaleFactor, kScaleFactorDecimals));
  }
  if (record.m_wZoneType == ZoneType::ObliqueMercatorAngle) {
    // m_dOrientationOne has two meanings: here it is the skew azimuth, while for a Lambert zone
    // with two parallels it is the first parallel, shown as a latitude. The zone type must be
    // checked before it is read.
    m_lines.AddAngleLine2(kSkewAzimuth, record.m_dOrientationOne);
    m_lines.AddLine(
        kOriginAt,
        LoadResourceString(record.m_wOriginCenter == OriginAt::ProjectionCentre ? kOriginAtCentre : kOriginAtEquator));
    m_lines.AddLine(kAzimuthAt, LoadResourceString(record.m_wAzimuthFormat == AzimuthAt::Equator ? kAzimuthAtEquator
                                                                                                 : kAzimuthAtCentre));
    m_lines.AddLine(kRectified, LoadResourceString(record.m_wRectify == Rectify::Yes ? kYes : kNo));
  }
  if (record.m_wZoneType == ZoneType::Lambert2Parallel) {
    m_lines.AddLine(kFirstParallel, FormatLatitude(record.m_dOrientationOne, kParallelDecimals));
    m_lines.AddLine(kSecondParallel, FormatLatitude(record.m_dOrientationTwo, kParallelDecimals));
  }
}

void CProjectionWizardKeyInInfo::AddDatumLines() {
  const CCvanProjectionRecord& record = Record();
  m_lines.AddLine(kDatumHeading);
  // A keyed datum has no name until AskForNames gives it one, so the line is left out rather than
  // shown blank.
  if (!record.m_strDatumName.isEmpty()) m_lines.AddLine(kDatumName, record.m_strDatumName);
  // Shared by both keyed kinds, since a seven-parameter datum lists the same three shifts between
  // its rotations and its scale.
  const auto addShifts = [&] {
    m_lines.AddLine(kShiftX, DistanceText(record.m_dTranslateX));
    m_lines.AddLine(kShiftY, DistanceText(record.m_dTranslateY));
    m_lines.AddLine(kShiftZ, DistanceText(record.m_dTranslateZ));
  };
  switch (record.m_wDatumType) {
    case DatumType::ThreeParameter:
      addShifts();
      break;
    case DatumType::SevenParameter:
      m_lines.AddLine(kRotationX, FormatArcSeconds(record.m_dRotateX));
      m_lines.AddLine(kRotationY, FormatArcSeconds(record.m_dRotateY));
      m_lines.AddLine(kRotationZ, FormatArcSeconds(record.m_dRotateZ));
      addShifts();
      // Despite its name the field holds a scale factor, which is converted to parts per million
      // for display only.
      m_lines.AddLine(kScalePpm, FormatNumber(ScaleFactorToPpm(record.m_dScalePpm), kFourDecimals));
      break;
    case DatumType::Grid:
      // The pairs point at the record's strings instead of copying them. A grid datum may lack
      // some of the files, for instance the height grid, and then has no line for them.
      for (const auto& [label, file] :
           {std::pair{kLatitudeGrid, &record.m_strLatFile}, std::pair{kLongitudeGrid, &record.m_strLngFile},
            std::pair{kHeightGrid, &record.m_strVertFile}}) {
        if (!file->isEmpty()) m_lines.AddLine(label, *file);
      }
      break;
    // Other kinds, None among them, show just the heading and the name if there is one.
    default:
      break;
  }
}

void CProjectionWizardKeyInInfo::AddEllipsoidLines() {
  const CCvanProjectionRecord& record = Record();
  m_lines.AddLine(kEllipsoidHeading);
  if (!record.m_strEllipseName.isEmpty()) m_lines.AddLine(kEllipsoidName, record.m_strEllipseName);
  m_lines.AddLine(kSemiMajorAxis, DistanceText(record.m_dEllipseA));
  m_lines.AddLine(kInverseFlattening, FormatNumber(record.m_dEllipse1F, kFourDecimals));
}

// Runs up to three prompts, of which the first always appears and the other two only for a datum
// or ellipsoid still without a name. One chosen from the database with its name is therefore not
// asked about.
bool CProjectionWizardKeyInInfo::AskForNames() {
  CCvanProjectionRecord& record = Record();
  CProjectionSaveRecordPrompt save;
  save.m_recordName = record.m_strRecordName;
  save.m_presetZoneGroup = record.m_strZoneGroupName;
  save.m_isSite = record.m_wProjectionRecordType == CSurveyFileRecordProjection::kZoneBasedSite;
  if (save.DoModal() != DialogResult::Ok) return false;

  using Kind = CProjectionDatumEllipseNamePrompt::Kind;
  if (record.m_strDatumName.isEmpty()) {
    CProjectionDatumEllipseNamePrompt datum(Kind::Datum);
    if (datum.DoModal() != DialogResult::Ok) return false;
    record.m_strDatumName = datum.GetName();
  }
  if (record.m_strEllipseName.isEmpty()) {
    CProjectionDatumEllipseNamePrompt ellipsoid(Kind::Ellipsoid);
    if (ellipsoid.DoModal() != DialogResult::Ok) {
      // The datum's name is asked for again with the ellipsoid's.
      record.m_strDatumName.clear();
      return false;
    }
    record.m_strEllipseName = ellipsoid.GetName();
  }
  // The record and zone group names are written only after every prompt was accepted, so a
  // cancelled one leaves both as they were.
  const CProjectionSaveRecordPrompt::Names names = save.GetNames();
  record.m_strRecordName = names.record;
  record.m_strZoneGroupName = names.zoneGroup;
  return true;
}

// The names must come first because the zone takes its name from the record name just entered.
// Storing comes last, once the record is complete, and its result decides whether finishing
// succeeded.
bool CProjectionWizardKeyInInfo::OnWizardFinish() {
  if (!AskForNames()) return false;
  CCvanProjectionRecord& record = Record();
  record.m_strZoneName = record.m_strRecordName;
  record.SetOptionLowByte(kKeyedInOption);
  return m_wizard.StoreKeyedZone();
}

}  // namespace corvane
