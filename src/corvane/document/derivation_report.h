#pragma once

#include "corvane/namespace.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

// How a point's coordinates were obtained, down to the values of the records that gave them. A detail adds nothing
// without its record, and stops where a record or point that it names is missing.
namespace corvane {

class CCorvaneDoc;
class CPointRecord;
class ResultLines;

/// Replaces the lines; with no point it only clears them.
void AddPointDerivationReport(const CCorvaneDoc& job, ResultLines& lines, const CPointRecord* point);
/// A blank line and the details, by the kind of record.
void AddHorizontalSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecord* source);
void AddVerticalSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecord* source);

void AddKeyinPointSourceLines(ResultLines& lines, const CSurveyFileRecordKeyinPoint* keyin);
void AddPointInDirectionSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                    const CSurveyFileRecordPointInDirection* direction);
void AddRemoteElevationSourceLines(ResultLines& lines, const CSurveyFileRecordRemoteElevation* remote);
void AddVerticalKeyinSourceLines(ResultLines& lines, const CSurveyFileRecordVerticalKeyinPoint* keyin);
/// The loop, method and kind of sight, and the heights it gave: a backsight always shows its reading, a foresight
/// only what it has.
void AddLevelingSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                            const CSurveyFileRecordLevelingReduced* observation);

// Positions that a GNSS receiver gave.

void AddGpsOffsetSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordGpsOffset* offset);
void AddGpsObservationSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                  const CSurveyFileRecordGpsObservation* observation);
void AddGpsCoordinateSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                 const CSurveyFileRecordGpsObservationCoordinate* observation);
void AddGpsDistDistOffsetSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                     const CSurveyFileRecordGpsDistDistOffset* offset);
void AddAntennaLines(ResultLines& lines, const QString& title, const CSurveyFileRecordGpsAntenna* antenna);
void AddBasePointLine(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordGpsBase* base);

// The details of a total-station observation: reduced with its setup and target as the instrument would have shown
// them, the target, and the setup.

void AddConventionalObservationSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                           const CSurveyFileRecordConventionalObservation* observation);
void AddOffsetAngleSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                               const CSurveyFileRecordConventionalOffsetAngle* offset);
void AddOffsetDistanceSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                  const CSurveyFileRecordConventionalOffsetDist* offset);
/// Nothing at all unless the setup, both observations and both targets are in the job.
void AddDualPrismOffsetSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                   const CSurveyFileRecordConventionalDualPrismOffset* offset);
/// Nothing when the reduction fails. A face-2 observation is shown as read on face 2.
void AddReducedObservationLines(ResultLines& lines, const CSurveyFileRecordStationSetup* setup,
                                const CSurveyFileRecordConventionalTarget* target, double horizontalAngle,
                                double zenithAngle, double slopeDistance);
void AddTargetLines(ResultLines& lines, const CSurveyFileRecordConventionalTarget* target);
void AddSetupLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordStationSetup* setup);
/// Only for a resection: its known points, each with whether it was used for the position and for the elevation.
void AddResectionSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordStationSetup* setup);

}  // namespace corvane
