#pragma once

#include <vector>

#include "corvane/namespace.h"

// The design point list: the job's points that the surveyor means to stake, held program-wide as a selection. Each
// point carries two marks in the job, the design mark and the staked mark.
namespace corvane {

class CPointRecord;
class CSelection;

struct DesignPointCounts {
  int total = 0;
  int staked = 0;
  int remaining = 0;
};

[[nodiscard]] DesignPointCounts CountDesignPoints(const CSelection& list);

/// Which design points a list shows.
enum class DesignPointFilter { All = 0, Unstaked = 1, Staked = 2 };

[[nodiscard]] bool PassesFilter(const CPointRecord& point, DesignPointFilter filter);

/// The job's points in the list that pass the filter, in name order.
[[nodiscard]] std::vector<CPointRecord*> ListDesignPoints(const CSelection& list, DesignPointFilter filter);
/// The point records of the list, in the list's order.
[[nodiscard]] std::vector<CPointRecord*> DesignPointRecords(const CSelection& list);

/// Writes the point's marks to the job; false without a job, or when its file did not take them.
[[nodiscard]] bool SetStakeMarks(CPointRecord& point, bool isDesignPoint, bool isStaked);

}  // namespace corvane
