/*
 * Turns one stakeout record into lines of the raw output. WriteStakeout finds the observation that
 * measured the stake and branches on its kind: a GNSS vector is written before its stakeout lines,
 * a conventional shot after them. Both branches take the staked position from GetStakedCoordinates
 * and the slope stake line from SlopeStakeLine, so they agree on how a position is derived. Unset
 * values steer the output: they decide which lines appear and which values stand in for others.
 * Nothing here takes back lines already passed to the writer when a later step fails.
 */
#include <algorithm>
#include <cmath>

#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/text/format.h"

// Staked points, lines and slope stakes: the as-staked point, the design, the deltas, cut and fill, and the stake shot.
namespace converter {
namespace {

/// Offsets shorter than this lie on the line.
constexpr double kOnLine = 0.001;

// Works as "design less delta" and yields unset if either side is unset, so an unknown value never
// enters the arithmetic. A design of 100.00 with a delta of 0.25 gives 99.75. The OE lines reuse
// it with the as-staked offset first and the design offset second.
double Difference(double design, double delta) {
  return IsSet(design) && IsSet(delta) ? design - delta : kUnset;
}

bool AllSet(std::initializer_list<double> values) {
  return std::ranges::all_of(values, [](double value) { return IsSet(value); });
}

// Each coordinate starts unset and is judged on its own, so callers must test the ones they depend
// on. A stakeout that is neither a position nor a slope stakeout keeps all three unset.
struct StakedPosition {
  double north = kUnset;
  double east = kUnset;
  double elevation = kUnset;
};

// Stakeout records hold a design and deltas, so the staked position is worked back from them. Both
// writers rely on an unset north or east here to recognise a staked line that has no usable
// position.
StakedPosition GetStakedCoordinates(const StakeoutRecord& stakeout) {
  StakedPosition staked;
  if (const auto* position = RecordCast<PositionStakeoutRecord>(&stakeout)) {
    // A point may come out with one horizontal coordinate known and the other unset. Any other
    // position stakeout needs both design coordinates before either is worked out; the elevation
    // does not depend on this test.
    const bool isPoint = stakeout.GetTypeId() == RecordType::StakeoutPoint;
    // A staked point is written even before its deltas are known; its position is then unknown, not the design
    // less the unset value.
    if (isPoint || (IsSet(position->m_DesignNorthing) && IsSet(position->m_DesignEasting))) {
      staked.north = Difference(position->m_DesignNorthing, position->m_DeltaNorthing);
      staked.east = Difference(position->m_DesignEasting, position->m_DeltaEasting);
    }
    staked.elevation = Difference(position->m_DesignElevation, position->m_DeltaElevation);
  } else if (const auto* slope = RecordCast<SlopeStakeoutRecord>(&stakeout)) {
    // The reference offset decides whether the deltas count. With a reference design elevation of
    // 50.00 and a delta of 0.12, a set offset gives 49.88; with the offset unset the reference
    // design itself is the staked position, 50.00, and the deltas are ignored.
    if (IsSet(slope->m_ReferenceOffset)) {
      staked.north = Difference(slope->m_ReferenceDesignNorth, slope->m_ReferenceDeltaNorth);
      staked.east = Difference(slope->m_ReferenceDesignEast, slope->m_ReferenceDeltaEast);
      staked.elevation = Difference(slope->m_ReferenceDesignElevation, slope->m_ReferenceDeltaElevation);
    } else {
      staked = {slope->m_ReferenceDesignNorth, slope->m_ReferenceDesignEast, slope->m_ReferenceDesignElevation};
    }
  }
  return staked;
}

/// Whether the slope stake was checked against a reference point: its deltas, and for a point slope stake its design
/// too, are all known.
bool IsReferenced(const SlopeStakeoutRecord& slope) {
  const bool deltas =
      AllSet({slope.m_ReferenceDeltaNorth, slope.m_ReferenceDeltaEast, slope.m_ReferenceDeltaElevation});
  // A slope stake that is not a point slope stake passes on its deltas alone, so its reference
  // design values may still be unset when this returns true.
  if (!RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&slope)) return deltas;
  return deltas &&
         AllSet({slope.m_ReferenceDesignNorth, slope.m_ReferenceDesignEast, slope.m_ReferenceDesignElevation});
}

// Gives the OD field: 0 on the line, 1 for a positive offset, 2 for a negative one. An offset of
// 0.0004 gives 0, 3.2 gives 1 and -3.2 gives 2. Callers print the absolute offset beside it, so
// the sign survives only in this code.
int SideCode(double offset) {
  if (std::abs(offset) < kOnLine) return 0;
  return offset > 0 ? 1 : 2;
}

}  // namespace

// Checks the chain from stakeout to observation to point metadata to point reduction, then hands
// over to the writer for that kind of observation. A broken link is reported and gives Failed.
CRawWriter::RecordOutcome CRawWriter::WriteStakeout(const StakeoutRecord& stakeout) {
  const Record* observation = LookupRecord(stakeout.m_AsStakedObservation);
  if (!observation) {
    ReportError("No target for stakeout point", stakeout);
    return RecordOutcome::Failed;
  }
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(observation)) {
    const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(vector->m_PointMetaData);
    if (!point) {
      ReportError("No point metadata for stakeout point observation", *vector);
      return RecordOutcome::Failed;
    }
    // The vector must come before the stakeout lines that refer to its point. WriteGnssStakeout
    // therefore adds no measurement line of its own.
    if (!WriteGnssVector(*vector)) return RecordOutcome::Failed;
    if (!LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction)) {
      ReportError("No point reduction for stakeout point observation", *point);
      return RecordOutcome::Failed;
    }
    if (!WriteGnssStakeout(stakeout, *point)) return RecordOutcome::Failed;
    // Notes on the observation follow the stakeout lines, whereas notes on the stakeout record
    // itself are written ahead of them by the two writers.
    if (HasPendingNotes(*vector) && !WriteNotes(*vector)) return RecordOutcome::Failed;
    // m_writeFailed is consulted as well as the return values, so a recorded write failure gives
    // Failed even when each call above returned true.
    return m_writeFailed ? RecordOutcome::Failed : RecordOutcome::Written;
  }
  const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(observation);
  // An observation of any other kind produces no output but still counts as Written, so it is not
  // treated as an error.
  if (!shot) return RecordOutcome::Written;
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(shot->m_pointMetadata);
  if (!point) {
    ReportError("No point metadata for stakeout point observation", *shot);
    return RecordOutcome::Failed;
  }
  // Only the existence of the reduction matters here; its values are not used for the stakeout
  // lines.
  if (!LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction)) {
    ReportError("No point reduction for stakeout point observation", *point);
    return RecordOutcome::Failed;
  }
  if (!WriteConventionalStakeout(stakeout, *shot)) return RecordOutcome::Failed;
  if (HasPendingNotes(*shot) && !WriteNotes(*shot)) return RecordOutcome::Failed;
  return m_writeFailed ? RecordOutcome::Failed : RecordOutcome::Written;
}

// Every record needed is looked up before the first stakeout line is built, so a missing setup,
// station, point or target stops the work with at most the stakeout's notes written. The stakeout
// lines go out next, then the heights line, then the shot.
bool CRawWriter::WriteConventionalStakeout(const StakeoutRecord& stakeout,
                                           const CSurveyFileRecordConventionalObservation& shot) {
  if (HasPendingNotes(stakeout) && !WriteNotes(stakeout)) return false;
  const CSurveyFileRecordPointMetaData* design = nullptr;
  CDbId designId;
  if (const auto* point = RecordCast<CSurveyFileRecordStakeoutPoint>(&stakeout)) designId = point->m_DesignPointId;
  if (const auto* point = RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&stakeout))
    designId = point->m_DesignPointId;
  // Having no design point is allowed and leaves design null, which the code below expects. An id
  // that is present but cannot be resolved ends the method instead.
  if (!designId.IsNone()) {
    design = LookupRecord<CSurveyFileRecordPointMetaData>(designId);
    if (!design) return false;
  }
  const auto* setup = LookupRecord<Setup>(shot.m_setupRecord);
  if (!setup) return ReportError("No station setup for observation", shot);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(shot.m_pointMetadata);
  if (!point) return ReportError("No point metadata for stakeout point observation", shot);
  // Deleting either the stakeout or its point marks the output. One string holds several lines, so
  // each format below starts with the prefix itself; a line without it would stay active.
  const QString prefix = stakeout.IsDeleted() || point->IsDeleted() ? QStringLiteral("--") : QString();
  const auto* target = LookupRecord<Target>(shot.m_targetRecord);
  if (!target) return ReportError("No target for stakeout point observation", shot);

  const StakedPosition staked = GetStakedCoordinates(stakeout);
  const QString name = GetRawPointName(point);
  // Elevation decimals are a parameter because a point slope stake is written with 3 and the other
  // stakeouts with 6.
  const auto stakedLine = [&](int elevationDecimals) {
    return Format("%sSP,PN%s,N %s,E %s,EL%s,--%s\n", prefix, name, m_format.FormatDistance6(staked.north),
                  m_format.FormatDistance6(staked.east), m_format.FormatDistance(staked.elevation, elevationDecimals),
                  CommentText(point->m_pointDescription));
  };
  const auto designLine = [&](const QString& designName, double north, double east, double elevation,
                              int elevationDecimals, const QString& description) {
    return Format("%sDE,PN%s,N %s,E %s,EL%s,--%s\n", prefix, designName, m_format.FormatDistance6(north),
                  m_format.FormatDistance6(east), m_format.FormatDistance(elevation, elevationDecimals),
                  CommentText(description));
  };
  const auto deltasLine = [&](double north, int northDecimals, double east, int eastDecimals, double elevation,
                              int elevationDecimals) {
    return Format("%sSD,ND%s,ED%s,LD%s\n", prefix, m_format.FormatDistance(north, northDecimals),
                  m_format.FormatDistance(east, eastDecimals), m_format.FormatDistance(elevation, elevationDecimals));
  };

  // Stays empty for a staked line without a position. The shot is still written then, with code SS
  // instead of SK.
  QString lines;
  QString shotCode = QStringLiteral("SK");
  if (const auto* staking = RecordCast<CSurveyFileRecordStakeoutPoint>(&stakeout)) {
    lines = stakedLine(6) + Format("%sCF,EL%s,GD%s\n", prefix, m_format.FormatDistance6(staked.elevation),
                                   m_format.FormatDistance(staking->m_DesignElevation, 3));
    lines += designLine(GetRawPointName(design), staking->m_DesignNorthing, staking->m_DesignEasting,
                        staking->m_DesignElevation, 3, design ? design->m_pointDescription : QString());
    // Deltas are written only while their flag says they are current. The staked position above is
    // worked out from the same deltas without looking at the flag.
    if (staking->m_DeltaFlags.toInt() == static_cast<int>(StakeoutDeltaFlag::Current))
      lines += deltasLine(staking->m_DeltaNorthing, 6, staking->m_DeltaEasting, 6, staking->m_DeltaElevation, 3);
  } else if (const auto* line = RecordCast<CSurveyFileRecordStakeoutLine>(&stakeout)) {
    if (IsSet(staked.north) && IsSet(staked.east)) {
      // Station and offset are taken as a pair, never one from the design and one from the stake.
      // With a design station of 120.00 but no design offset, an as-staked 120.03 and 1.50 are
      // both used.
      const bool designed = IsSet(line->m_DesignStation) && IsSet(line->m_DesignOffset);
      const double chainage = designed ? line->m_DesignStation : line->m_AsStakedStation;
      const double offset = designed ? line->m_DesignOffset : line->m_AsStakedOffset;
      lines = stakedLine(6) + Format("%sCF,ST%s,OD%d,OL%s,EL%s,GD%s\n", prefix, m_format.FormatDistance6(chainage),
                                     SideCode(offset), m_format.FormatDistance6(std::abs(offset)),
                                     m_format.FormatDistance(staked.elevation, 3),
                                     m_format.FormatDistance(line->m_DesignElevation, 3));
      if (IsSet(line->m_DesignOffset)) {
        // The design offset is known at this point, so this picks the same station as chainage
        // above; only the number of decimals differs. An as-staked offset of 2.50 against a design
        // of 2.00 gives an OE of 0.50.
        const double errorStation = IsSet(line->m_DesignStation) ? line->m_DesignStation : line->m_AsStakedStation;
        lines += Format("%sOE,ST%s,OE%s\n", prefix, m_format.FormatDistance(errorStation, 1),
                        m_format.FormatDistance(Difference(line->m_AsStakedOffset, line->m_DesignOffset), 4));
        lines += designLine({}, line->m_DesignNorthing, line->m_DesignEasting, line->m_DesignElevation, 6, {});
        lines += deltasLine(line->m_DeltaNorthing, 6, line->m_DeltaEasting, 4, line->m_DeltaElevation, 6);
      }
    } else {
      shotCode = QStringLiteral("SS");
    }
  } else if (const auto* slope = RecordCast<SlopeStakeoutRecord>(&stakeout)) {
    lines = stakedLine(RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&stakeout) ? 3 : 6) +
            SlopeStakeLine(*slope, prefix, GetRawPointName(design));
    // The same test inside SlopeStakeLine picks the referenced line code, so these two lines must
    // appear under the same condition as that code.
    if (IsReferenced(*slope)) {
      lines += designLine({}, slope->m_ReferenceDesignNorth, slope->m_ReferenceDesignEast,
                          slope->m_ReferenceDesignElevation, 6, {});
      lines += deltasLine(slope->m_ReferenceDeltaNorth, 6, slope->m_ReferenceDeltaEast, 4,
                          slope->m_ReferenceDeltaElevation, 6);
    }
  }
  if (!lines.isEmpty() && !WriteLine(lines)) return false;

  CObservationReduction reduced;
  // The raw readings have to be filled in before ReduceObservation runs; the shot line then takes
  // its angles and distance from the reduced fields.
  reduced.m_rawHorizontalAngle = shot.m_angleRight;
  reduced.m_rawZenithAngle = shot.m_zenithAngle;
  reduced.m_rawSlopeDistance = shot.m_slopeDistance;
  ReduceObservation(reduced, *target, *setup);
  if (!WriteHeightsLine(target, setup)) return false;
  const QString shotLine =
      Format("%s%s,OP%s,FP%s,AR%s,ZE%s,SD%s,--", prefix, shotCode, GetRawPointName(station), name,
             m_format.FormatAngle(reduced.m_horizontalAngle, 6), m_format.FormatAngle(reduced.m_zenithAngle, 6),
             m_format.FormatDistance6(reduced.m_slopeDistance));
  return WritePointLine(*point, shotLine, prefix);
}

// Mirrors WriteConventionalStakeout with two differences in order: the staked position is a GK
// line placed after the design and delta lines, and no shot follows, since the caller has already
// written the vector.
bool CRawWriter::WriteGnssStakeout(const StakeoutRecord& stakeout, const CSurveyFileRecordPointMetaData& point) {
  if (HasPendingNotes(stakeout) && !WriteNotes(stakeout)) return false;
  const CSurveyFileRecordPointMetaData* design = nullptr;
  if (const auto* staking = RecordCast<CSurveyFileRecordStakeoutPoint>(&stakeout)) {
    design = LookupRecord<CSurveyFileRecordPointMetaData>(staking->m_DesignPointId);
    if (!staking->m_DesignPointId.IsNone() && !design) return false;
  }
  // Unlike a plain staked point, a point slope stake has no exemption for an absent design id: the
  // lookup must succeed or the method fails.
  if (const auto* slope = RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&stakeout)) {
    design = LookupRecord<CSurveyFileRecordPointMetaData>(slope->m_DesignPointId);
    if (!design) return false;
  }
  const QString prefix = stakeout.IsDeleted() || point.IsDeleted() ? QStringLiteral("--") : QString();
  const StakedPosition staked = GetStakedCoordinates(stakeout);
  const QString stakedLine = Format("%sGK,PN%s,N %s,E %s,EL%s,--%s\n", prefix, GetRawPointName(&point),
                                    m_format.FormatDistance6(staked.north), m_format.FormatDistance6(staked.east),
                                    m_format.FormatDistance6(staked.elevation), CommentText(point.m_pointDescription));
  const auto designLine = [&](const QString& name, double north, double east, double elevation, int decimals,
                              const QString& description) {
    return Format("%sDE,PN%s,N %s,E %s,EL%s,--%s\n", prefix, name, m_format.FormatDistance6(north),
                  m_format.FormatDistance6(east), m_format.FormatDistance(elevation, decimals),
                  CommentText(description));
  };
  const auto deltasLine = [&](double north, double east, int eastDecimals, double elevation) {
    return Format("%sSD,ND%s,ED%s,LD%s\n", prefix, m_format.FormatDistance6(north),
                  m_format.FormatDistance(east, eastDecimals), m_format.FormatDistance6(elevation));
  };
  QString lines;
  if (const auto* staking = RecordCast<CSurveyFileRecordStakeoutPoint>(&stakeout)) {
    lines = Format("%sCF,EL%s,GD%s\n", prefix, m_format.FormatDistance6(staked.elevation),
                   m_format.FormatDistance(staking->m_DesignElevation, 3));
    lines += designLine(GetRawPointName(design), staking->m_DesignNorthing, staking->m_DesignEasting,
                        staking->m_DesignElevation, 3, design ? design->m_pointDescription : QString());
    if (staking->m_DeltaFlags.toInt() == static_cast<int>(StakeoutDeltaFlag::Current))
      lines += deltasLine(staking->m_DeltaNorthing, staking->m_DeltaEasting, 6, staking->m_DeltaElevation);
    lines += stakedLine;
  } else if (const auto* line = RecordCast<CSurveyFileRecordStakeoutLine>(&stakeout)) {
    // A staked line without a position is skipped as a success. The vector and any stakeout notes
    // are already written by then.
    if (!IsSet(staked.north) || !IsSet(staked.east)) return true;
    const bool designed = IsSet(line->m_DesignStation) && IsSet(line->m_DesignOffset);
    const double chainage = designed ? line->m_DesignStation : line->m_AsStakedStation;
    const double offset = designed ? line->m_DesignOffset : line->m_AsStakedOffset;
    lines = Format("%sCF,ST%s,OD%d,OL%s,EL%s,GD%s\n", prefix, m_format.FormatDistance6(chainage), SideCode(offset),
                   m_format.FormatDistance6(std::abs(offset)), m_format.FormatDistance(staked.elevation, 3),
                   m_format.FormatDistance(line->m_DesignElevation, 3));
    if (IsSet(line->m_DesignOffset)) {
      const double errorStation = IsSet(line->m_DesignStation) ? line->m_DesignStation : line->m_AsStakedStation;
      lines += Format("%sOE,ST%s,OE%s\n", prefix, m_format.FormatDistance6(errorStation),
                      m_format.FormatDistance6(Difference(line->m_AsStakedOffset, line->m_DesignOffset)));
      lines += designLine({}, line->m_DesignNorthing, line->m_DesignEasting, line->m_DesignElevation, 6, {});
      lines += deltasLine(line->m_DeltaNorthing, line->m_DeltaEasting, 4, line->m_DeltaElevation);
    }
    lines += stakedLine;
  } else if (const auto* slope = RecordCast<SlopeStakeoutRecord>(&stakeout)) {
    // A slope stake measured with GNSS states its reference values even when they are not known.
    const bool pointSlope = RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&stakeout) != nullptr;
    // Passing true for a slope stake without a design point forces the referenced form, and the
    // condition below repeats that choice so the DE and SD lines match the line code.
    lines = SlopeStakeLine(*slope, prefix, GetRawPointName(design), !pointSlope);
    if (!pointSlope || IsReferenced(*slope)) {
      lines += designLine({}, slope->m_ReferenceDesignNorth, slope->m_ReferenceDesignEast,
                          slope->m_ReferenceDesignElevation, 6, {});
      lines +=
          deltasLine(slope->m_ReferenceDeltaNorth, slope->m_ReferenceDeltaEast, 4, slope->m_ReferenceDeltaElevation);
    }
    lines += stakedLine;
  }
  return WriteLine(lines);
}

// With a reference point the slope stake's line is SR or PR, without one SL or PL. Slopes are ratios, not lengths.
QString CRawWriter::SlopeStakeLine(const SlopeStakeoutRecord& slope, const QString& prefix, const QString& designName,
                                   bool referenceAlways) const {
  // The record type chooses between the point form, with name and azimuth, and the station form,
  // with station, side and centreline distances. designName is used only by the point form.
  const auto* pointSlope = RecordCast<CSurveyFileRecordStakeoutPointSlopeStake>(&slope);
  const bool referenced = referenceAlways || IsReferenced(slope);
  // An unset reference offset is written as 0.0 when the line is referenced, so the OL field is
  // present on each SR and PR line and absent from SL and PL.
  const QString reference =
      referenced ? Format(",OL%s", IsSet(slope.m_ReferenceOffset) ? m_format.FormatDistance(slope.m_ReferenceOffset, 1)
                                                                  : QStringLiteral("0.0"))
                 : QString();
  const QString heights =
      Format(",EL%s,GD%s,AS%s,HH%s,VH%s", m_format.FormatDistance6(slope.m_AsStakedElevation),
             m_format.FormatDistance6(slope.m_DesignElevation), m_format.FormatDistance6(slope.m_AheadOnStation),
             m_format.FormatDistance6(slope.m_HorizontalToHinge), m_format.FormatDistance6(slope.m_VerticalToHinge));
  const QString slopes = Format(",CF%d,DS%s,OB%s", static_cast<int>(slope.m_UsedSlope),
                                FormatFixed(slope.m_DesignSlope, 1), FormatFixed(slope.m_ObserveredSlope, 6));
  if (pointSlope) {
    return Format("%s%s,PN%s,AZ%s", prefix, referenced ? "PR" : "PL", designName,
                  m_format.FormatDirection(pointSlope->m_DesignAzimuth, IsSouthAzimuth())) +
           heights + slopes + reference + u'\n';
  }
  // The cast is unchecked. It relies on a slope stakeout that is not a point slope stake being a
  // CSurveyFileRecordStakeoutSlopeStake, so a further subtype would need its own branch before
  // this line.
  const auto& stake = static_cast<const CSurveyFileRecordStakeoutSlopeStake&>(slope);
  return Format("%s%s,ST%s,OD%d", prefix, referenced ? "SR" : "SL", m_format.FormatDistance6(stake.m_DesignStation),
                static_cast<int>(stake.m_Side)) +
         heights +
         Format(",HC%s,VC%s", m_format.FormatDistance6(stake.m_HorizontalToCenterline),
                m_format.FormatDistance6(stake.m_VerticalToCenterline)) +
         slopes + reference + u'\n';
}

}  // namespace converter
