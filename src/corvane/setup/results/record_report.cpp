/*
 * Lists the parameters of a coordinate-system record as labelled lines. ReportProjectionRecord
 * empties the list and calls one function per section, whose order is the order on screen. The
 * sections share no state beyond the ResultLines they append to, and most close with a blank line,
 * so a section that is left out leaves no gap. Values in pairs of north and east pass through
 * AddPair, which picks labels and order from the display settings. Zone values are governed by a
 * mask that says which of them exist.
 */
#include "corvane/setup/results/record_report.h"

#include "corvane/coordsys/datum_scale.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr double kPartsPerMillion = 1e6;
// A second of latitude is about 31 metres, so five decimals resolve about 0.3 millimetres on the
// ground.
constexpr int kLatitudeSecondDecimals = 5;
constexpr int kParallelSecondDecimals = 4;
constexpr int kRotationSecondDecimals = 4;
// Nine decimals show a scale factor to a thousandth of a part per million. The inverse flattening
// uses the same count.
constexpr int kScaleDecimals = 9;
constexpr int kSlopeDecimals = 3;
constexpr int kPpmDecimals = 4;

/// The labels of a north and east pair: plain, on a grid that runs south and west, and by axis.
struct PairLabels {
  TextId north;
  TextId east;
  TextId reversedNorth;
  TextId reversedEast;
  // The axis labels have no reversed forms; on a reversed grid AddPair exchanges these two
  // instead.
  TextId firstAxis;
  TextId secondAxis;
};

constexpr PairLabels kGroundOffsets{TextId{5862}, TextId{5863}, TextId{6025}, TextId{6026}, TextId{5864}, TextId{5865}};
// Serves both the origin of the horizontal adjustment and the false origin of the zone.
constexpr PairLabels kOrigin{TextId{5870}, TextId{5871}, TextId{6029}, TextId{6030}, TextId{5873}, TextId{5874}};
constexpr PairLabels kTranslation{TextId{5891}, TextId{5892}, TextId{6035}, TextId{6036}, TextId{5893}, TextId{5894}};
// Has its own plain and reversed labels but shares the axis labels of kOrigin.
constexpr PairLabels kVerticalOrigin{TextId{5934}, TextId{5935}, TextId{6031},
                                     TextId{6032}, TextId{5873}, TextId{5874}};
constexpr PairLabels kSlopes{TextId{5866}, TextId{5868}, TextId{6027}, TextId{6028}, TextId{5867}, TextId{5869}};

constexpr TextId kGroundHeading{3699};
constexpr TextId kLatitude{3679};
constexpr TextId kLongitude{3680};
constexpr TextId kHeight{3681};
constexpr TextId kScaleFactor{3685};
constexpr TextId kHorizontalHeading{3663};
constexpr TextId kRotation{3666};
constexpr TextId kScale{3667};
constexpr TextId kVerticalHeading{3668};
constexpr TextId kConstant{3669};
constexpr TextId kPpmValue{1754};
constexpr TextId kZoneHeading{3672};
constexpr TextId kZoneName{3500};
constexpr TextId kZoneText{3678};
constexpr TextId kElevation{5872};
constexpr TextId kElevationByAxis{5875};
constexpr TextId kAzimuth{3686};
constexpr TextId kFerroConstant{3687};
constexpr TextId kRotationAboutOrigin{3688};
constexpr TextId kNorthernParallel{5898};
constexpr TextId kSouthernParallel{5899};
constexpr TextId kOriginType{3691};
constexpr TextId kOriginAtCentre{1958};
constexpr TextId kOriginAtEquator{1764};
constexpr TextId kAzimuthType{3692};
constexpr TextId kAzimuthAtEquator{1952};
constexpr TextId kAzimuthAtCentre{2106};
constexpr TextId kRectified{3695};
constexpr TextId kYes{3693};
constexpr TextId kNo{3694};
constexpr TextId kSystemType{3696};
constexpr TextId kNorthShiftGrid{5900};
constexpr TextId kEastShiftGrid{5901};
constexpr TextId kProjectionGrid{5385};
constexpr TextId kShiftGrid{5441};
constexpr TextId kAzimuths{3499};
constexpr TextId kSouthAzimuths{1753};
constexpr TextId kNorthAzimuths{3152};
constexpr TextId kGridDirection{1752};
constexpr TextId kSouth{5857};
constexpr TextId kNorth{5855};
constexpr TextId kWest{5858};
constexpr TextId kEast{5856};
constexpr TextId kDatumHeading{3673};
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
constexpr TextId kSentByBase{7303};
constexpr TextId kRtdFile{7304};
constexpr TextId kNotReceived{7305};
constexpr TextId kEllipsoidHeading{3674};
constexpr TextId kEllipsoidName{3713};
constexpr TextId kSemiMajorAxis{3714};
constexpr TextId kInverseFlattening{3715};
constexpr TextId kGeoidHeading{3675};
constexpr TextId kGeoidName{3716};
constexpr TextId kGeoidFile{3717};

// Decides only which line comes first; the labels are chosen separately in AddPair.
bool EastFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

/// Adds the north and the east line of a pair in the surveyor's order; either may be left out.
template <class AddOne>
void AddPair(const PairLabels& labels, std::optional<double> north, std::optional<double> east, AddOne addOne) {
  // A reversed grid changes the labels only. The values are passed on as they are, with no change
  // of sign.
  const bool reversed = IsGridReversed();
  TextId northLabel = reversed ? labels.reversedNorth : labels.north;
  TextId eastLabel = reversed ? labels.reversedEast : labels.east;
  // Naming by axis overrides the labels chosen above. On a reversed grid the north value gets the
  // second axis label and the east value the first, while each label stays with its own value
  // whichever line is added first.
  if (NamesCoordinatesByAxis()) {
    northLabel = reversed ? labels.secondAxis : labels.firstAxis;
    eastLabel = reversed ? labels.firstAxis : labels.secondAxis;
  }
  const auto addNorth = [&] {
    // A missing value adds no line, and the other one of the pair is still shown.
    if (north) addOne(northLabel, *north);
  };
  const auto addEast = [&] {
    if (east) addOne(eastLabel, *east);
  };
  if (EastFirst()) {
    addEast();
    addNorth();
  } else {
    addNorth();
    addEast();
  }
}

void AddDistancePair(ResultLines& lines, const PairLabels& labels, std::optional<double> north,
                     std::optional<double> east) {
  // Callers that pass plain doubles get both lines, since a double converts to an optional that
  // holds a value.
  AddPair(labels, north, east, [&](TextId label, double value) { lines.AddDistanceLine(label, value); });
}

void AddHeading(ResultLines& lines, TextId heading) {
  lines.AddLine(heading);
}

void AddTextLine(ResultLines& lines, TextId label, TextId value) {
  lines.AddLine(label, LoadResourceString(value));
}

void AddGroundSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  const geodesy::GroundSetup ground = record.GetGroundSetup();
  // Returning before the heading keeps an empty section, with its blank line, out of the report.
  if (!GroundSetupExists(ground)) return;
  AddHeading(lines, kGroundHeading);
  // The project point is optional. Without it the latitude, longitude and height are left out, but
  // the offsets and the scale are still listed.
  if (ground.projectPoint) {
    lines.AddLine(kLatitude, FormatLatitude(ground.projectPoint->latitude, kLatitudeSecondDecimals));
    lines.AddLine(kLongitude, FormatLongitude(ground.projectPoint->longitude, kLatitudeSecondDecimals));
    lines.AddConvertedDistanceLine(kHeight, ground.projectHeight);
  }
  AddDistancePair(lines, kGroundOffsets, ground.offset.northing, ground.offset.easting);
  lines.AddLine(kScaleFactor, FormatNumber(ground.scale, kScaleDecimals));
  lines.AddBlankLine();
}

void AddHorizontalSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  std::optional<geodesy::HorizontalAdjustment> adjustment;
  // The call can fail, or succeed and leave the optional empty because the record has no such
  // adjustment. Either way the section is left out, and the dereferences below rely on this test.
  if (Failed(record.GetHorizontalAdjustment(adjustment, OriginForm::Reduced)) || !adjustment) return;
  AddHeading(lines, kHorizontalHeading);
  AddDistancePair(lines, kOrigin, adjustment->origin.northing, adjustment->origin.easting);
  AddDistancePair(lines, kTranslation, adjustment->translation.northing, adjustment->translation.easting);
  lines.AddLine(kRotation, FormatSignedAngle(adjustment->rotation, kRotationSecondDecimals));
  lines.AddLine(kScale, FormatNumber(adjustment->scale, kScaleDecimals));
  lines.AddBlankLine();
}

void AddVerticalSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  std::optional<geodesy::VerticalAdjustment> adjustment;
  if (Failed(record.GetVerticalAdjustment(adjustment, OriginForm::Reduced)) || !adjustment) return;
  AddHeading(lines, kVerticalHeading);
  AddDistancePair(lines, kVerticalOrigin, adjustment->origin.northing, adjustment->origin.easting);
  lines.AddConvertedDistanceLine(kConstant, adjustment->constant);
  // Slopes are ratios, not lengths, so they use AddPair with a formatter of their own instead of
  // AddDistancePair. A slope of 0.0000125 is multiplied by a million and shown as 12.5 parts per
  // million.
  AddPair(kSlopes, adjustment->slopeNorth, adjustment->slopeEast, [&](TextId label, double slope) {
    lines.AddLine(label, FormatResourceStringValue(kPpmValue, FormatNumber(slope * kPartsPerMillion, kSlopeDecimals)));
  });
  lines.AddBlankLine();
}

QString DenmarkSystemName(DenmarkArea area) {
  switch (area) {
    case DenmarkArea::Jutland:
      return "System 34 Jutland";
    case DenmarkArea::Zeeland:
      return "System 34 Zeeland";
    case DenmarkArea::Bornholm:
      return "System 45 Bornholm";
    // An area that is not listed gives an empty text; the caller still writes its line, with the
    // label alone.
    default:
      return {};
  }
}

void AddKindParameters(const ZoneValues& zone, ResultLines& lines) {
  const auto has = [&](ZoneField field) { return zone.mask.testFlag(field); };
  // What the first orientation value means depends on the kind of zone: an azimuth, a constant, a
  // rotation or a parallel. Without it nothing is written, so a second parallel is not shown on
  // its own.
  if (!has(ZoneField::OrientationOne)) return;
  switch (zone.kind) {
    case ZoneType::ObliqueMercatorAngle:
      lines.AddAngleLine2(kAzimuth, zone.orientationOne);
      break;
    case ZoneType::Krovak:
      lines.AddAngleLine2(kFerroConstant, zone.orientationOne);
      break;
    case ZoneType::Plane:
      lines.AddAngleLine2(kRotationAboutOrigin, zone.orientationOne);
      break;
    case ZoneType::AlbersEqualAreaConic:
    case ZoneType::Lambert1Parallel:
    case ZoneType::Lambert2Parallel:
      lines.AddLine(kNorthernParallel, FormatLatitude(zone.orientationOne, kParallelSecondDecimals));
      // The three conic kinds share this branch, and the mask decides about the second parallel,
      // not the kind. A zone with only the first value set gets one line.
      if (has(ZoneField::OrientationTwo))
        lines.AddLine(kSouthernParallel, FormatLatitude(zone.orientationTwo, kParallelSecondDecimals));
      break;
    // Other kinds list no orientation value, even when its mask bit is set. A new kind that uses
    // one needs a case here.
    default:
      break;
  }
}

void AddZoneGridFiles(const CMorwickProjectionRecord& record, const ZoneValues& zone, ResultLines& lines) {
  const auto has = [&](ZoneField field) { return zone.mask.testFlag(field); };
  // The same two file fields serve different purposes by kind. The second file is the east shift
  // grid in the British national grid and the shift grid in the kinds that reach the last branch,
  // which also requires the record to name a shift grid.
  if (zone.kind == ZoneType::UnitedKingdomNationalGrid) {
    if (has(ZoneField::GridFileOne)) lines.AddLine(kNorthShiftGrid, zone.gridFileOne);
    if (has(ZoneField::GridFileTwo)) lines.AddLine(kEastShiftGrid, zone.gridFileTwo);
  } else if (zone.kind == ZoneType::ProjectionGrid) {
    if (has(ZoneField::GridFileOne)) lines.AddLine(kProjectionGrid, zone.gridFileOne);
  } else if (!record.GetShiftGridFileName().isEmpty() && has(ZoneField::GridFileTwo)) {
    lines.AddLine(kShiftGrid, zone.gridFileTwo);
  }
}

void AddZoneSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  AddHeading(lines, kZoneHeading);
  lines.AddLine(kZoneName, record.GetZoneName());
  lines.AddLine(kZoneText, record.GetZoneSecondText());
  // If the parameters cannot be had, the section still shows its heading, both names and the
  // closing blank line.
  const std::optional<ZoneValues> values = record.GetZoneParameters(GridFileCheck::On);
  if (values) {
    const ZoneValues& zone = *values;
    // A member of the zone values counts only when its mask bit is set, so each line below tests
    // its bit before it reads the value.
    const auto has = [&](ZoneField field) { return zone.mask.testFlag(field); };
    if (has(ZoneField::Latitude)) lines.AddLine(kLatitude, FormatLatitude(zone.latitude, kLatitudeSecondDecimals));
    if (has(ZoneField::Longitude)) lines.AddLine(kLongitude, FormatLongitude(zone.longitude, kLatitudeSecondDecimals));
    if (has(ZoneField::Height)) lines.AddConvertedDistanceLine(kHeight, zone.height);
    // Turns a mask bit into an optional, the form in which AddPair can drop one of a pair. With
    // only the false northing set, only the north line is written.
    const auto present = [&](ZoneField field, double value) {
      return has(field) ? std::optional<double>(value) : std::nullopt;
    };
    AddDistancePair(lines, kOrigin, present(ZoneField::FalseNorthing, zone.falseNorthing),
                    present(ZoneField::FalseEasting, zone.falseEasting));
    if (has(ZoneField::Elevation))
      lines.AddConvertedDistanceLine(NamesCoordinatesByAxis() ? kElevationByAxis : kElevation, zone.elevation);
    if (has(ZoneField::ScaleFactor)) lines.AddLine(kScaleFactor, FormatNumber(zone.scaleFactor, kScaleDecimals));
    AddKindParameters(zone, lines);
    // The fallbacks of the two type lines differ: an origin type other than ProjectionCentre is
    // shown as at the equator, while an azimuth type other than Equator is shown as at the centre.
    if (has(ZoneField::OriginType))
      AddTextLine(lines, kOriginType,
                  zone.originType == OriginAt::ProjectionCentre ? kOriginAtCentre : kOriginAtEquator);
    if (has(ZoneField::AzimuthType))
      AddTextLine(lines, kAzimuthType, zone.azimuthType == AzimuthAt::Equator ? kAzimuthAtEquator : kAzimuthAtCentre);
    if (has(ZoneField::Rectify)) AddTextLine(lines, kRectified, zone.rectify == Rectify::Yes ? kYes : kNo);
    if (has(ZoneField::ProjectionArea)) lines.AddLine(kSystemType, DenmarkSystemName(zone.projectionArea));
    AddZoneGridFiles(record, zone, lines);
  }
  lines.AddBlankLine();
}

void AddOrientationLines(const CMorwickProjectionRecord& record, ResultLines& lines) {
  // A record without flags is reported with a default set of them, so these lines do not depend on
  // the flags being present.
  const OrientationFlags flags = record.GetOrientationFlags().value_or(OrientationFlags{});
  AddTextLine(lines, kAzimuths, flags.southAzimuth ? kSouthAzimuths : kNorthAzimuths);
  // The direction is joined from two words, north or south first. With both flags set it reads as
  // the texts of kSouth and kWest with a space between.
  lines.AddLine(kGridDirection, LoadResourceString(flags.southGrid ? kSouth : kNorth) + ' ' +
                                    LoadResourceString(flags.westGrid ? kWest : kEast));
  lines.AddBlankLine();
}

void AddShifts(ResultLines& lines, const geodesy::Vector3& shifts) {
  lines.AddLine(kShiftX, FormatDistanceWithUnit(shifts.x, UnitText::JobUnit));
  lines.AddLine(kShiftY, FormatDistanceWithUnit(shifts.y, UnitText::JobUnit));
  lines.AddLine(kShiftZ, FormatDistanceWithUnit(shifts.z, UnitText::JobUnit));
}

void AddDatumSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  AddHeading(lines, kDatumHeading);
  switch (record.GetDatumKind()) {
    case DatumType::ThreeParameter:
      lines.AddLine(kDatumName, record.GetDatumName());
      // Missing parameters are replaced by kUnset in all three shifts, so the lines keep their
      // place and the formatter receives the unset marker instead of a zero that would look like a
      // real shift.
      AddShifts(lines, record.GetMolodenskyParameters().value_or(geodesy::Vector3{kUnset, kUnset, kUnset}));
      break;
    case DatumType::SevenParameter: {
      lines.AddLine(kDatumName, record.GetDatumName());
      // The fallback scale is 1, not kUnset, because the scale is a factor here and 1 means no
      // change, which is 0 parts per million. A stored factor of 1.0000025 stands for 2.5.
      const geodesy::SevenParameters datum = record.GetSevenParameters().value_or(
          geodesy::SevenParameters{{kUnset, kUnset, kUnset}, {kUnset, kUnset, kUnset}, 1});
      lines.AddLine(kRotationX, FormatArcSeconds(datum.rotation.x));
      lines.AddLine(kRotationY, FormatArcSeconds(datum.rotation.y));
      lines.AddLine(kRotationZ, FormatArcSeconds(datum.rotation.z));
      AddShifts(lines, datum.translation);
      lines.AddLine(kScalePpm, FormatNumber(ScaleFactorToPpm(datum.scale), kPpmDecimals));
      break;
    }
    case DatumType::Grid: {
      lines.AddLine(kDatumName, record.GetDatumName());
      const GridDatumFiles files = record.GetGridDatumFiles().value_or(GridDatumFiles{});
      if (!files.latitude.isEmpty()) lines.AddLine(kLatitudeGrid, files.latitude);
      if (!files.longitude.isEmpty()) lines.AddLine(kLongitudeGrid, files.longitude);
      // The height grid is optional in itself, so it is tested for presence before its text is
      // tested for being empty.
      if (files.vertical && !files.vertical->isEmpty()) lines.AddLine(kHeightGrid, *files.vertical);
      break;
    }
    case DatumType::NoDatum:
      lines.AddLine(kDatumName, record.GetDatumName());
      break;
    case DatumType::RtcmGrid:
      // The name line holds a fixed text here, not the record's datum name as in the other cases.
      AddTextLine(lines, kDatumName, kSentByBase);
      // The file line is written either way, so the reader can tell a file that has not arrived
      // from a datum that needs none.
      if (record.HasRtdFile()) {
        lines.AddLine(kRtdFile, RemoveFileExtension(record.GetRtdFileName()));
      } else {
        AddTextLine(lines, kRtdFile, kNotReceived);
      }
      break;
    // A kind without a case leaves only the heading and the blank line.
    default:
      break;
  }
  lines.AddBlankLine();
}

void AddEllipsoidSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  const EllipsoidAxes axes = record.GetEllipsoidAxes().value_or(EllipsoidAxes{});
  AddHeading(lines, kEllipsoidHeading);
  lines.AddLine(kEllipsoidName, record.GetEllipsoidName());
  lines.AddLine(kSemiMajorAxis, FormatDistanceWithUnit(axes.semiMajorAxis, UnitText::JobUnit));
  // The inverse flattening is a plain ratio and so takes no unit, unlike the axis above. Nine
  // decimals show the 298.257223563 of WGS 84 in full.
  lines.AddLine(kInverseFlattening, FormatNumber(axes.inverseFlattening, kScaleDecimals));
}

void AddGeoidSection(const CMorwickProjectionRecord& record, ResultLines& lines) {
  if (!record.HasGeoid()) return;
  // The ellipsoid section ends without a blank line, so the gap is added here, and a report
  // without a geoid does not end in an empty line.
  lines.AddBlankLine();
  AddHeading(lines, kGeoidHeading);
  lines.AddLine(kGeoidName, record.GetGeoidName());
  lines.AddLine(kGeoidFile, record.GetGeoidFileName());
}

}  // namespace

void ReportProjectionRecord(const CMorwickProjectionRecord& record, ResultLines& lines) {
  lines.DeleteAllLines();
  // Only a site based on a zone has ground settings and adjustments to list. The sections after
  // this block are called for every record, and each decides for itself what to leave out.
  if (record.IsZoneBasedSite()) {
    AddGroundSection(record, lines);
    AddHorizontalSection(record, lines);
    AddVerticalSection(record, lines);
  }
  AddZoneSection(record, lines);
  AddOrientationLines(record, lines);
  AddDatumSection(record, lines);
  AddEllipsoidSection(record, lines);
  AddGeoidSection(record, lines);
}

}  // namespace corvane
