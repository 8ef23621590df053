#pragma once

// The road that stakeout and the road routines work on, as the job knows it: a record of the job, and the road-XML
// record that it was built from. The roads area's record is one; the job needs no more of it.

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
}  // namespace jobfile

namespace corvane {

class CRecord;

class RoadInForce {
 public:
  /// The road as a record of the job.
  [[nodiscard]] virtual const CRecord& AsJobRecord() const = 0;
  /// The road-XML record the road was built from; none for a legacy road. Not owned.
  [[nodiscard]] virtual const CSurveyFileRecordLnxRoad* GetLnxRecord() const = 0;

 protected:
  RoadInForce() = default;
  RoadInForce(const RoadInForce&) = default;
  RoadInForce& operator=(const RoadInForce&) = default;
  ~RoadInForce() = default;
};

}  // namespace corvane
