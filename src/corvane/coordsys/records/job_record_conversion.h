#pragma once

#include "corvane/coordsys/job_projection_record.h"
#include "corvane/coordsys/records/record_wrapper.h"

// Between the job's two forms of its coordinate system and records of the coordinate-system database.
namespace corvane {

/// The new records are in no database; a site is still unnamed, and the zone in a default group. For WGS 84 and for a
/// broadcast datum the job's ellipsoid is put right. A failure may leave the record partly built.
[[nodiscard]] ResultCode BuildFromJobRecord(CCvanProjectionRecord& job, CMorwickProjectionRecord& record);
[[nodiscard]] ResultCode BuildFromJobFileRecord(CSurveyFileRecordProjection& file, CMorwickProjectionRecord& record);

/// Fields for which the record has nothing stay as they are, and so does the geoid's file name. Only the job file's
/// form can hold a broadcast datum. A failure may leave the form partly filled.
[[nodiscard]] ResultCode CopyToJobRecord(const CMorwickProjectionRecord& record, CCvanProjectionRecord& job);
[[nodiscard]] ResultCode CopyToJobFileRecord(const CMorwickProjectionRecord& record, CSurveyFileRecordProjection& file);

/// An origin with an unset coordinate is absent, and is not moved.
struct AdjustmentOrigins {
  geodesy::GridPoint horizontal;
  geodesy::GridPoint vertical;
};

/// From the job's reduced form to the raw form of a site on `zone` with that ground setup, and back.
[[nodiscard]] ResultCode ShiftAdjustmentOriginsToGround(const CMorwickProjectionRecord& zone,
                                                        const geodesy::GroundSetup& ground, AdjustmentOrigins& origins);
[[nodiscard]] ResultCode ShiftAdjustmentOriginsFromGround(const CMorwickProjectionRecord& zone,
                                                          const geodesy::GroundSetup& ground,
                                                          AdjustmentOrigins& origins);

}  // namespace corvane
