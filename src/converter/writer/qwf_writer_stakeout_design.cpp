/*
 * Compares a staked position with its design and writes the result as the ComputedGrid and
 * Stakeout elements of a point. WriteStakeoutElement first derives the as-staked position, then
 * calls the design writers, the delta writers and the catch point writer in a fixed order. The
 * helpers test the record type themselves and write nothing where their element does not apply, so
 * they can be called for any stake. Slope stakes split on IsReferenceComplete: a complete
 * reference leads to LineDesign, an incomplete one to RoadDesign and CatchPoint. Missing values
 * travel as kUnset through the arithmetic.
 */
#include <cmath>

#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/stakeout_records.h"

namespace converter {
namespace {

constexpr int kStakeDecimals = 4;
// Used only for the elevation difference to a surface in DTMDeltas; the other numbers here get
// four decimals.
constexpr int kSurfaceDecimals = 11;

// One unset operand makes the result unset, so a missing value never enters the subtraction. For
// example, 105.25 and 0.25 give 105.0, while 105.25 and kUnset give kUnset.
double Difference(double minuend, double subtrahend) {
  return IsSet(minuend) && IsSet(subtrahend) ? minuend - subtrahend : kUnset;
}

// The type is tested along with the flag because WriteDtmDeltas casts to PositionStakeoutRecord on
// the strength of this answer alone.
bool IsSurfaceStake(const StakeoutRecord& record) {
  return RecordCast<PositionStakeoutRecord>(&record) && record.m_DeltaFlags.testFlag(StakeoutDeltaFlag::Surface);
}

/// A slope stake whose reference stake has a design position and deltas.
bool IsReferenceComplete(const SlopeStakeoutRecord& slope) {
  // One unset value among the six is enough to send the stake to RoadDesign and CatchPoint instead
  // of LineDesign.
  return IsSet(slope.m_ReferenceDesignNorth) && IsSet(slope.m_ReferenceDesignEast) &&
         IsSet(slope.m_ReferenceDesignElevation) && IsSet(slope.m_ReferenceDeltaNorth) &&
         IsSet(slope.m_ReferenceDeltaEast) && IsSet(slope.m_ReferenceDeltaElevation);
}

/// The offset of a slope stake from the centre line, negative to the left.
double SideOffset(const CSurveyFileRecordStakeoutSlopeStake& slope) {
  // An unset distance returns before a sign is applied, so kUnset is never negated. A distance of
  // 5.0 gives -5.0 on the left and 5.0 for any other side.
  if (!IsSet(slope.m_HorizontalToCenterline)) return kUnset;
  return slope.m_Side == StakeSide::Left ? -slope.m_HorizontalToCenterline : slope.m_HorizontalToCenterline;
}

// Without a design station the as-staked one stands in, so the station difference in
// WriteLinearDeltas comes out as 0 wherever the as-staked station is set.
double LineStakeStation(const CSurveyFileRecordStakeoutLine& line) {
  return IsSet(line.m_DesignStation) ? line.m_DesignStation : line.m_AsStakedStation;
}

// A line stake without a design offset counts as designed on the line itself.
double LineStakeOffset(const CSurveyFileRecordStakeoutLine& line) {
  return IsSet(line.m_DesignOffset) ? line.m_DesignOffset : 0.0;
}

const char* MissingObservationText(RecordType type) {
  switch (type) {
    case RecordType::StakeoutPoint:
      return "Failed to get observation record for stakeout point record";
    case RecordType::StakeoutLine:
      return "Failed to get observation record for stakeout line record";
    case RecordType::StakeoutSlopeStake:
      return "Failed to get observation record for slope stake record";
    case RecordType::StakeoutPointSlopeStake:
      return "Failed to get observation record for point slope stake record";
    // Serves level point stakes, and also any type that has no case above.
    default:
      return "Failed to get observation record for level point stake record";
  }
}

}  // namespace

// Tries the polyline first and the alignment second; the plain word Line is used when neither
// lookup finds a record.
QString CQwfJobWriter::DesignLineName(const CDbId& line) const {
  if (const auto* polyline = Lookup<CSurveyFileRecordPolyline>(line)) return polyline->m_Description;
  if (const auto* alignment = Lookup<CSurveyFileRecordAlignment>(line)) return alignment->m_Description;
  return "Line";
}

// A missing observation is an error, but a missing as-staked position is a success that leaves out
// both ComputedGrid and Stakeout.
bool CQwfJobWriter::WriteStakeoutElement(const Element& point, const StakeoutRecord& stakeout) {
  if (!Lookup(stakeout.m_AsStakedObservation)) {
    return ReportRecordError(MissingObservationText(stakeout.GetTypeId()), stakeout);
  }
  // A stake without an as-staked position has nothing to compare with its design.
  if (!WriteComputedGrid(point, stakeout)) return true;
  const Element element(point.GetFile(), &point, "Stakeout");
  // The only helper that can fail, through a design point that cannot be found. The writers after
  // it return nothing.
  if (!WritePointDesign(element, stakeout)) return false;
  WriteLineDesign(element, stakeout);
  WriteRoadDesign(element, stakeout);
  WriteDtmDesign(element, stakeout);
  WriteLinearDeltas(element, stakeout);
  WriteGridDeltas(element, stakeout);
  WriteDtmDeltas(element, stakeout);
  WriteCatchPoint(element, stakeout);
  return true;
}

// Deltas are design minus as-staked, so the staked position is the design minus the delta: a
// design north of 1000.00 with a delta of 0.03 gives 999.97. Returns false, with nothing written,
// when a stake other than a level point lacks north or east. A missing elevation does not stop the
// element.
bool CQwfJobWriter::WriteComputedGrid(const Element& point, const StakeoutRecord& stakeout) {
  double north = kUnset;
  double east = kUnset;
  double elevation = kUnset;
  if (const auto* position = RecordCast<PositionStakeoutRecord>(&stakeout)) {
    // A stake that is not a point stake needs both design coordinates here. With one missing,
    // north and east both stay unset and the test below ends the method.
    const bool designed = RecordCast<CSurveyFileRecordStakeoutPoint>(&stakeout) ||
                          (IsSet(position->m_DesignNorthing) && IsSet(position->m_DesignEasting));
    if (designed) {
      north = Difference(position->m_DesignNorthing, position->m_DeltaNorthing);
      east = Difference(position->m_DesignEasting, position->m_DeltaEasting);
    }
    elevation = Difference(position->m_DesignElevation, position->m_DeltaElevation);
  } else if (const auto* slope = RecordCast<SlopeStakeoutRecord>(&stakeout)) {
    // The reference offset decides whether deltas apply. Without it the reference design position
    // is taken as it stands, so such a stake can have a grid position although its reference
    // deltas are unset.
    if (IsSet(slope->m_ReferenceOffset)) {
      north = Difference(slope->m_ReferenceDesignNorth, slope->m_ReferenceDeltaNorth);
      east = Difference(slope->m_ReferenceDesignEast, slope->m_ReferenceDeltaEast);
      elevation = Difference(slope->m_ReferenceDesignElevation, slope->m_ReferenceDeltaElevation);
    } else {
      north = slope->m_ReferenceDesignNorth;
      east = slope->m_ReferenceDesignEast;
      elevation = slope->m_ReferenceDesignElevation;
    }
  } else if (const auto* level = RecordCast<CSurveyFileRecordStakeoutLevelPoint>(&stakeout)) {
    elevation = Difference(level->m_DesignElevation, level->m_DeltaElevation);
  }
  // A level point stake knows only an elevation, so it is let through with north and east unset.
  const bool level = RecordCast<CSurveyFileRecordStakeoutLevelPoint>(&stakeout) != nullptr;
  if (!level && (!IsSet(north) || !IsSet(east))) return false;
  const Element grid(point.GetFile(), &point, "ComputedGrid");
  WriteNorthEastElevation(grid, north, east, elevation);
  return true;
}

// Applies to point and level point stakes; other kinds return true with nothing written, since
// having no point design is no failure.
bool CQwfJobWriter::WritePointDesign(const Element& stakeout, const StakeoutRecord& record) {
  CDbId designPoint;
  if (const auto* point = RecordCast<CSurveyFileRecordStakeoutPoint>(&record)) {
    // A point staked to a surface gets DTMDesign from WriteDtmDesign instead.
    if (IsSurfaceStake(record)) return true;
    designPoint = point->m_DesignPointId;
  } else if (const auto* level = RecordCast<CSurveyFileRecordStakeoutLevelPoint>(&record)) {
    designPoint = level->m_DesignPointId;
  } else {
    return true;
  }
  QString name;
  QString code;
  // A stake without a design point still gets a PointDesign element, with a name from NewStakeName
  // and an empty code.
  if (designPoint.IsNone()) {
    name = NewStakeName();
  } else {
    const auto* design = Lookup<CSurveyFileRecordPointMetaData>(designPoint);
    if (!design) {
      // Only the level point stake is reported here. For a point stake the bare false goes up to
      // WriteStakeoutRecord, which reports the failed stakeout element for either kind.
      if (RecordCast<CSurveyFileRecordStakeoutLevelPoint>(&record)) {
        return ReportRecordError("Failed to get meta data for stakeout level point design point", record);
      }
      return false;
    }
    name = design->m_pointName;
    code = design->m_pointDescription;
  }
  const Element element(stakeout.GetFile(), &stakeout, "PointDesign");
  WriteText(element, "Name", name);
  WriteText(element, "Code", code);
  WriteText(element, "StakeoutMethod", "ToThePoint");
  WriteNumber(element, "DesignElevation", record.m_DesignElevation, kStakeDecimals);
  return true;
}

// Serves line stakes, and slope stakes whose reference is complete. The branches only gather name,
// method, station and offset; the element is opened after them, so an early return leaves no empty
// LineDesign behind.
void CQwfJobWriter::WriteLineDesign(const Element& stakeout, const StakeoutRecord& record) {
  QString name;
  QString method = "PointOffsetFromLine";
  double station = kUnset;
  double offset = kUnset;
  if (const auto* line = RecordCast<CSurveyFileRecordStakeoutLine>(&record)) {
    name = DesignLineName(line->m_DesignLineId);
    station = LineStakeStation(*line);
    offset = LineStakeOffset(*line);
  } else if (const auto* slope = RecordCast<CSurveyFileRecordStakeoutSlopeStake>(&record)) {
    if (!IsReferenceComplete(*slope)) return;
    name = DesignLineName(slope->m_DesignLineId);
    // Only this side changes the method; a stake to the left or right keeps PointOffsetFromLine
    // and shows its side in the sign of the offset.
    if (slope->m_Side == StakeSide::OnLine) method = "PointOnLine";
    station = slope->m_DesignStation;
    offset = SideOffset(*slope);
  } else if (const auto* pointSlope = RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&record)) {
    if (!IsReferenceComplete(*pointSlope)) return;
    // A slope staked from a point has no line to name or to measure along, so it gets a fixed
    // name, station 0 and the distance to the hinge as its offset.
    name = "FromPoint";
    station = 0;
    offset = pointSlope->m_HorizontalToHinge;
  } else {
    return;
  }
  const Element element(stakeout.GetFile(), &stakeout, "LineDesign");
  WriteText(element, "Name", name);
  WriteText(element, "Code", {});
  WriteText(element, "StakeoutMethod", method);
  WriteNumber(element, "Station", station, kStakeDecimals);
  WriteNumber(element, "Offset", offset, kStakeDecimals);
  WriteNumber(element, "Elevation", record.m_DesignElevation, kStakeDecimals);
  // These three texts are the same for every stake that gets this far; nothing in the record feeds
  // them.
  WriteText(element, "VerticalOffset", "0");
  WriteText(element, "StakedFromElementStartPoint", "true");
  WriteText(element, "ElementLength", "0");
}

void CQwfJobWriter::WriteRoadDesign(const Element& stakeout, const StakeoutRecord& record) {
  const auto* slope = RecordCast<SlopeStakeoutRecord>(&record);
  // The exact opposite of the test in WriteLineDesign, so a slope stake from a line or a point
  // gets one of the two elements and never both. Change the two together.
  if (!slope || IsReferenceComplete(*slope)) return;
  const auto* lineSlope = RecordCast<CSurveyFileRecordStakeoutSlopeStake>(&record);
  const Element element(stakeout.GetFile(), &stakeout, "RoadDesign");
  WriteText(element, "Name", lineSlope ? DesignLineName(lineSlope->m_DesignLineId) : "FromPoint");
  WriteText(element, "Code", {});
  WriteText(element, "StakeoutMethod", "StationAndOffset");
  WriteNumber(element, "Station", lineSlope ? lineSlope->m_DesignStation : 0.0, kStakeDecimals);
  // Left empty here; the offset of such a stake is written in CatchPoint, which has the same
  // condition.
  WriteText(element, "Offset", {});
  WriteNumber(element, "Elevation", slope->m_DesignElevation, kStakeDecimals);
  WriteText(element, "HorizontalConstructionOffsetApplied", "Slope");
  WriteText(element, "VerticalConstructionOffsetApplied", "Vertically");
  WriteText(element, "HorizontalConstructionOffsetCalculated", "false");
  WriteText(element, "HorizontalConstructionOffset", {});
  WriteText(element, "VerticalConstructionOffset", {});
  WriteText(element, "StationConstructionOffset", {});
  WriteText(element, "StationClass", {});
  WriteNumber(element, "SideSlopeGrade", slope->m_DesignSlope, kStakeDecimals);
}

void CQwfJobWriter::WriteDtmDesign(const Element& stakeout, const StakeoutRecord& record) {
  // Both tests matter: a line stake with the surface flag gets DTMDeltas but no DTMDesign.
  if (!RecordCast<CSurveyFileRecordStakeoutPoint>(&record) || !IsSurfaceStake(record)) return;
  const Element element(stakeout.GetFile(), &stakeout, "DTMDesign");
  WriteText(element, "Name", "DTM");
  WriteText(element, "VerticalOffset", "0");
}

// Line stakes get all four values as far as they are set. Slope stakes supply only station and
// elevation, so offset and grade go to WriteNumber unset.
void CQwfJobWriter::WriteLinearDeltas(const Element& stakeout, const StakeoutRecord& record) {
  double station = kUnset;
  double offset = kUnset;
  double elevation = kUnset;
  double grade = kUnset;
  if (const auto* line = RecordCast<CSurveyFileRecordStakeoutLine>(&record)) {
    station = Difference(LineStakeStation(*line), line->m_AsStakedStation);
    offset = Difference(LineStakeOffset(*line), line->m_AsStakedOffset);
    elevation = line->m_DeltaElevation;
    // The grade is the elevation difference over the offset difference: 0.5 over 2.0 gives 0.25.
    // An offset of exactly 0 is replaced by 1.0 to avoid a division by zero, so the grade then
    // equals the elevation difference.
    if (IsSet(elevation) && IsSet(offset)) grade = elevation / (offset == 0 ? 1.0 : offset);
  } else if (const auto* slope = RecordCast<SlopeStakeoutRecord>(&record)) {
    station = slope->m_AheadOnStation;
    elevation = Difference(slope->m_DesignElevation, slope->m_AsStakedElevation);
  } else {
    return;
  }
  const Element element(stakeout.GetFile(), &stakeout, "LinearDeltas");
  WriteNumber(element, "DeltaStation", station, kStakeDecimals);
  WriteNumber(element, "DeltaOffset", offset, kStakeDecimals);
  WriteNumber(element, "DeltaElevation", elevation, kStakeDecimals);
  WriteNumber(element, "GradeToLine", grade, kStakeDecimals);
}

void CQwfJobWriter::WriteGridDeltas(const Element& stakeout, const StakeoutRecord& record) {
  double north = kUnset;
  double east = kUnset;
  double elevation = kUnset;
  if (const auto* position = RecordCast<PositionStakeoutRecord>(&record)) {
    const auto* line = RecordCast<CSurveyFileRecordStakeoutLine>(&record);
    // For a line stake the design station alone decides, even with the surface flag set; other
    // position stakes are refused when they are staked to a surface.
    const bool applies = line ? IsSet(line->m_DesignStation) : !IsSurfaceStake(record);
    if (!applies) return;
    north = position->m_DeltaNorthing;
    east = position->m_DeltaEasting;
    elevation = position->m_DeltaElevation;
  } else if (const auto* slope = RecordCast<SlopeStakeoutRecord>(&record)) {
    north = slope->m_ReferenceDeltaNorth;
    east = slope->m_ReferenceDeltaEast;
    elevation = slope->m_ReferenceDeltaElevation;
  }
  // Level point stakes match no branch above and end here with unset values. An unset elevation
  // alone does not hold the element back.
  if (!IsSet(north) || !IsSet(east)) return;
  const Element element(stakeout.GetFile(), &stakeout, "GridDeltas");
  WriteNumber(element, "DeltaNorth", north, kStakeDecimals);
  WriteNumber(element, "DeltaEast", east, kStakeDecimals);
  WriteNumber(element, "DeltaElevation", elevation, kStakeDecimals);
}

void CQwfJobWriter::WriteDtmDeltas(const Element& stakeout, const StakeoutRecord& record) {
  if (!IsSurfaceStake(record)) return;
  const Element element(stakeout.GetFile(), &stakeout, "DTMDeltas");
  // The cast relies on IsSurfaceStake, which is true only for a PositionStakeoutRecord.
  WriteNumber(element, "DeltaElevation", static_cast<const PositionStakeoutRecord&>(record).m_DeltaElevation,
              kSurfaceDecimals);
}

// Written under the same condition as RoadDesign, so the two elements appear together or not at
// all.
void CQwfJobWriter::WriteCatchPoint(const Element& stakeout, const StakeoutRecord& record) {
  const auto* slope = RecordCast<SlopeStakeoutRecord>(&record);
  if (!slope || IsReferenceComplete(*slope)) return;
  const auto* lineSlope = RecordCast<CSurveyFileRecordStakeoutSlopeStake>(&record);
  const Element element(stakeout.GetFile(), &stakeout, "CatchPoint");
  // A slope staked from a line has its offset from the centre line, negative on the left; one
  // staked from a point has only the hinge to measure from.
  WriteNumber(element, "Offset", lineSlope ? SideOffset(*lineSlope) : slope->m_HorizontalToHinge, kStakeDecimals);
  WriteNumber(element, "Elevation", slope->m_AsStakedElevation, kStakeDecimals);
  WriteNumber(element, "AsStakedSideSlopeGrade", slope->m_ObserveredSlope, kStakeDecimals);
  WriteNumber(element, "HorizontalDistanceToHingePoint", slope->m_HorizontalToHinge, kStakeDecimals);
  WriteNumber(element, "VerticalDistanceToHingePoint", slope->m_VerticalToHinge, kStakeDecimals);
  // Both legs must be set before the slope distance is worked out: 3.0 across and 4.0 down give
  // 5.0. Their signs do not matter to hypot.
  const bool hinge = IsSet(slope->m_HorizontalToHinge) && IsSet(slope->m_VerticalToHinge);
  WriteNumber(element, "SlopeDistanceToHingePoint",
              hinge ? std::hypot(slope->m_HorizontalToHinge, slope->m_VerticalToHinge) : kUnset, kStakeDecimals);
  WriteText(element, "SlopeDistanceToHingePointWithConstructionOffset", {});
  // Unlike the values above, the two centre line distances are left out entirely when unset. The
  // horizontal one is written as recorded, without the sign that SideOffset gives to the left
  // side.
  if (lineSlope && IsSet(lineSlope->m_HorizontalToCenterline)) {
    WriteNumber(element, "HorizontalDistanceToCenterLine", lineSlope->m_HorizontalToCenterline, kStakeDecimals);
  }
  if (lineSlope && IsSet(lineSlope->m_VerticalToCenterline)) {
    WriteNumber(element, "VerticalDistanceToCenterLine", lineSlope->m_VerticalToCenterline, kStakeDecimals);
  }
}

}  // namespace converter
