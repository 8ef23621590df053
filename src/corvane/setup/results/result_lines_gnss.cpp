// Reports on points measured with a GNSS receiver.
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "corvane/setup/results/solution_type_text.h"
#include "framework/text/resource_strings.h"
#include "rtk/records/output_data.h"

namespace corvane {
namespace {

constexpr TextId kLongitude{1577};
constexpr TextId kDescription{2065};
constexpr TextId kStoredPoints{2371};
constexpr TextId kCheckShot{2807};
constexpr TextId kPoint{2950};
constexpr TextId kLatitude{2989};
constexpr TextId kVerticalPrecision{2673};
constexpr TextId kHorizontalPrecision{2674};
constexpr TextId kHeight{3132};
constexpr TextId kSeconds{3592};
constexpr TextId kSolution{3785};
constexpr TextId kElevationDifference{4294};
constexpr TextId kCoordinates{4824};
constexpr TextId kAverage{4974};
constexpr TextId kCodes{4987};
constexpr TextId kElevationDifferenceAxis{5766};
constexpr TextId kGridPoint{6612};
constexpr TextId kGnssPoint{6613};
constexpr TextId kGnssPosition{6692};
constexpr TextId kDuration{6788};
constexpr TextId kEpochs{6789};
constexpr TextId kFewestSatellites{6790};
constexpr TextId kHdop{6791};
constexpr TextId kVdop{6792};
constexpr TextId kPdop{6793};
constexpr TextId kKnownLessMeasured{6795};
constexpr TextId kAveragedPoint{6797};
constexpr TextId kDifferences{6812};
constexpr TextId kKnownLessMeasuredShort{6813};
constexpr TextId kFeatureCode{7429};

constexpr int kCheckKind = 1;
constexpr int kAverageKind = 7;
constexpr int kCalibrationPartnerKind = 8;

constexpr int kGeodeticDecimals = 5;
constexpr double kSecondsPerWeek = 604800;
/// The sphere on which a calibration point is compared with its partner.
constexpr double kComparisonEarthRadius = 6378000;

// Known less measured: 100.02 against 100.05 gives -0.03. If either is unset the result is unset
// too, since subtracting the marker would give a number that looks real.
double Difference(double known, double measured) {
  return IsSet(known) && IsSet(measured) ? known - measured : kUnset;
}

const CPointRecord* FindJobPoint(const CJobFileDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

/// From the start of the occupation to its end, across as many weeks as lie between them.
double OccupationSeconds(const rtk::CQualityControl& quality) {
  // Seconds start again at zero with each week. From second 604790 to second 20 of the next week
  // is 20 + 604800 - 604790 = 30 seconds. The braces admit only conversions to int that lose
  // nothing, and the difference is then signed.
  const int weeks = int{quality.m_stopWeek} - int{quality.m_startWeek};
  return quality.m_stopSeconds + weeks * kSecondsPerWeek - quality.m_startSeconds;
}

}  // namespace

void ResultLines::AddCoordinateDifferenceLines(double east, double north, double elevation) {
  // The unit becomes part of the value text here, with a blank between them, and the unit column
  // stays empty.
  const QString unit = ' ' + GetDistanceUnitName();
  const auto horizontal = [&](const QString& label, double value) { AddLine(label, FormatCoordinate(value) + unit); };
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      horizontal(GetResultEastLabel(), east);
      horizontal(GetResultNorthLabel(), north);
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      horizontal(GetResultFirstCoordinateLabel(), east);
      horizontal(GetResultSecondCoordinateLabel(), north);
      break;
    // East keeps the first coordinate's label and north the second's, as in the case above; only
    // the order of the lines changes. Swapping the labels as well would name the values wrongly.
    case CoordinateDisplayOrder::NorthEastByAxis:
      horizontal(GetResultSecondCoordinateLabel(), north);
      horizontal(GetResultFirstCoordinateLabel(), east);
      break;
    default:
      horizontal(GetResultNorthLabel(), north);
      horizontal(GetResultEastLabel(), east);
      break;
  }
  // The horizontal lines are added even for unset differences, but an unset elevation difference
  // gets no line at all.
  if (IsSet(elevation)) {
    AddLine(NamesCoordinatesByAxis() ? kElevationDifferenceAxis : kElevationDifference,
            FormatElevation(elevation) + unit);
  }
}

void ResultLines::AddQualityControlLines(const rtk::CQualityControl* quality) {
  if (!quality || !quality->IsValid()) return;
  if (IsSet(quality->m_startSeconds) && IsSet(quality->m_stopSeconds)) {
    const double duration = OccupationSeconds(*quality);
    // A stop that is not later than the start gives no usable duration, so that line is left out
    // while the counts below still appear.
    if (duration > 0) AddLine(kDuration, QString::number(duration, 'f', 0), LoadResourceString(kSeconds));
  }
  AddLine(kEpochs, QString::number(quality->m_epochCount));
  AddLine(kFewestSatellites, QString::number(quality->m_minimumSatellites));
  // The first pair is written out because the type of the list is deduced from it. A dilution that
  // is unset keeps its line and shows the unset text.
  for (const auto& [label, dop] :
       {std::pair(kHdop, quality->m_hdop), {kVdop, quality->m_vdop}, {kPdop, quality->m_pdop}}) {
    AddLine(label, IsSet(dop) ? QString::number(dop, 'f', 2) : FormatUnset());
  }
}

void ResultLines::AddReceiverLines(const rtk::CRtkPositionOutputData& position) {
  AddLine(kLatitude, FormatLatitude(position.m_position.latitude, kGeodeticDecimals));
  AddLine(kLongitude, FormatLongitude(position.m_position.longitude, kGeodeticDecimals));
  AddLine(kHorizontalPrecision, FormatPrecision(position.m_horizontalPrecision, kWithUnit));
  AddLine(kHeight, FormatElevation(position.m_position.height, kWithUnit));
  AddLine(kVerticalPrecision, FormatPrecision(position.m_verticalPrecision, kWithUnit));
}

void ResultLines::AddSolutionLines(const rtk::CRtkPositionOutputData& position) {
  AddLine(kSolution, GetSolutionTypeText(position.m_solutionType, m_ground->HasGnssBasePoint()));
  // The address is never null here, so it is the validity test in the called method that decides
  // whether quality lines appear.
  AddQualityControlLines(&position.m_qualityControl);
}

void ResultLines::AddCodesLine(const CPointRecord& point) {
  const QString codes = point.GetCodesText();
  if (!codes.isEmpty()) AddLine(LoadResourceString(kCodes) + ':', codes);
}

void ResultLines::AddCoordinateKindLine() {
  // The prefix is optional. Where there is none, the whole line is left out.
  if (const auto prefix = m_ground->GetCoordinateKindPrefix()) AddLine(*prefix, LoadResourceString(kCoordinates));
}

// Kinds 1 and 7 compare: the point comes first, then its differences from the measurement, then
// the measured position. Every other kind shows just the point's own coordinates, description and
// codes. The receiver's lines end both forms unless `pointOnly` is set.
void ResultLines::AddGnssPointReport(const CPointRecord& point, const rtk::CRtkPositionOutputData& position, int kind,
                                     bool pointOnly) {
  const bool compares = kind == kCheckKind || kind == kAverageKind;
  AddNamedObjectLine(kind == kCheckKind ? kCheckShot : (kind == kAverageKind ? kAveragedPoint : kPoint), &point);
  const auto addDescription = [&] {
    if (!point.GetDescription().isEmpty()) AddLine(kDescription, point.GetDescription());
  };
  const CLocation known = point.GetGridLocation();
  if (compares) {
    // The receiver's position is geodetic and has to be brought to the grid before it can be
    // compared with the point. If that fails, a null location takes its place and the report still
    // runs to its end.
    const CLocation measured = m_ground->GeodeticToGrid(position.m_position).value_or(CLocation::InitNull());
    const auto differences = [&] {
      AddCoordinateDifferenceLines(Difference(known.x, measured.x), Difference(known.y, measured.y),
                                   Difference(known.z, measured.z));
    };
    addDescription();
    AddCodesLine(point);
    // For an average, the coordinates of the point are listed under the average heading, and the
    // differences are taken from these. A check shot goes straight to the differences.
    if (kind == kAverageKind) {
      AddSpacerLine();
      AddLine(kAverage);
      // The prefix is one blank and another is put before the name, so these coordinates are
      // indented by two. The measured position further down has an empty prefix and no indent.
      AddCoordinatesLines(QStringLiteral(" "), known, /*colon=*/true);
      AddLine(kDifferences, LoadResourceString(kKnownLessMeasuredShort));
    } else {
      AddBlankLine();
      AddLine(kKnownLessMeasured);
    }
    differences();
    AddBlankLine();
    AddLine(kGnssPosition);
    AddCoordinateKindLine();
    AddCoordinatesLines({}, measured, /*colon=*/true);
  } else {
    AddCoordinateKindLine();
    AddCoordinatesLines(QStringLiteral(" "), known, /*colon=*/true);
    addDescription();
    // Codes of a temporary point are not shown here.
    if (!point.IsTemporary() && !point.GetCodesText().isEmpty()) AddLine(kFeatureCode, point.GetCodesText());
  }
  if (pointOnly) return;
  AddSpacerLine();
  AddReceiverLines(position);
  AddSpacerLine();
  AddSolutionLines(position);
}

void ResultLines::AddCalibrationPointReport(const CJobFileDoc& job, const CPointRecord& point,
                                            const rtk::CRtkPositionOutputData& position, int kind) {
  // This report is a complete list of its own, whereas AddGnssPointReport adds to whatever is
  // already there.
  DeleteAllLines();
  const QString partnerName = point.GetCalibrationPartnerText();
  // The GNSS line names the partner, and the grid line names the point that was passed in.
  AddLine(kGnssPoint, partnerName);
  AddLine(kGridPoint, point.GetName());
  // A partner that is no longer in the job has nothing to compare.
  if (const CPointRecord* partner = kind == kCalibrationPartnerKind ? FindJobPoint(job, partnerName) : nullptr) {
    // Reached only for kind 8 with its partner found in the job; otherwise the report goes on with
    // the receiver's position. Here x is the latitude and y the longitude, in radians.
    const CLocation geodetic = partner->GetGeodeticPosition();
    const auto& measured = position.m_position;
    AddBlankLine();
    AddLine(kAverage);
    AddLine(kLatitude, FormatLatitude(geodetic.x, kGeodeticDecimals));
    AddLine(kLongitude, FormatLongitude(geodetic.y, kGeodeticDecimals));
    AddLine(kHeight, FormatElevation(geodetic.z, kWithUnit));
    // The height is added so that the arcs are measured at the level of the point: at 100 m the
    // radius is 6378100 m, and a latitude difference of 0.00000001 radians is about 0.064 m.
    // Without a height there is no radius, and both horizontal differences stay unset.
    const double radius = IsSet(geodetic.z) ? geodetic.z + kComparisonEarthRadius : kUnset;
    const auto along = [radius](double arc) { return IsSet(arc) && IsSet(radius) ? radius * arc : kUnset; };
    const double north = along(Difference(geodetic.x, measured.latitude));
    const double east = along(Difference(geodetic.y, measured.longitude));
    AddLine(kDifferences, LoadResourceString(kKnownLessMeasuredShort));
    // Circles of latitude shrink with the cosine of the latitude, so at 60 degrees an arc of 0.10
    // m counts as 0.05 m to the east. North needs no such factor.
    AddCoordinateDifferenceLines(IsSet(east) ? east * std::cos(geodetic.x) : kUnset, north,
                                 Difference(geodetic.z, measured.height));
  }
  AddBlankLine();
  AddLine(kGnssPosition);
  AddReceiverLines(position);
  AddBlankLine();
  AddSolutionLines(position);
  AutoSizeColumns();
}

void ResultLines::AddStoredPointList(const CJobFileDoc& job, const QStringList& names) {
  AddLine(kStoredPoints);
  for (const QString& name : names) {
    const CPointRecord* point = FindJobPoint(job, name);
    const bool showsCodes = point && !point->IsTemporary();
    // A name that is not in the job keeps its line, with nothing beside it. The codes take the
    // column that otherwise holds the unit.
    AddLine(name, point ? point->GetDescription() : QString(), showsCodes ? point->GetCodesText() : QString());
  }
  AutoSizeColumns();
}

}  // namespace corvane
