#pragma once

#include <vector>

#include <QString>

#include "corvane/namespace.h"

// How point-list staking finds the next point to stake: by a step in name order or as the nearest point not yet
// offered, among the job's points or among the unstaked design points.
namespace corvane {

class CJobFileDoc;
class CPointRecord;
class CSelection;

/// Why no next point was found, or what the surveyor is told on the way.
enum class NextPointNote {
  None,
  ZeroIncrement,
  WrappedToFirst,     ///< Increment 1 from the last point: the first point of the job.
  NoPrevious,         ///< Increment -1 from the first point.
  NoIncrementedName,  ///< No point of the incremented name, or only the current one.
  NoMorePoints,       ///< The nearest search has offered every point.
  NotInJob,           ///< The current point is no point of the job.
  EmptyDesignList,
  NoUnstakedLeft,           ///< Neither is any design point unstaked, and the current point is not staked.
  NoUnstakedLeftAndStaked,  ///< The same, with the current point staked.
  PassedEnd,                ///< The step ran past the end of the design points, and came round.
};

struct NextPoint {
  CPointRecord* point = nullptr;
  NextPointNote note = NextPointNote::None;
};

/// Whether the point records where a stake was set out, measured by a stake routine; such a point is never offered as a
/// design to stake.
[[nodiscard]] bool IsAsStakedPoint(const CPointRecord& point);
/// The point of the job after (before) the name in name order, the first (last) for an empty name, passing over
/// as-staked points.
[[nodiscard]] CPointRecord* GetNextDesignInNameOrder(const CJobFileDoc& job, const QString& name);
[[nodiscard]] CPointRecord* GetPreviousDesignInNameOrder(const CJobFileDoc& job, const QString& name);
/// The point of the job of the name advanced by the increment, unless it is an as-staked point.
[[nodiscard]] CPointRecord* FindDesignByIncrement(const CJobFileDoc& job, const QString& name, int increment);

/// Among the job's points in name order, as-staked points passed over: the next or previous for 1 and -1, the point of
/// the incremented name else.
[[nodiscard]] NextPoint FindJobPointByIncrement(const CJobFileDoc& job, const QString& current, int increment);

/// The point of `remaining` nearest the current one, which leaves the list, as do the occupied point when it is given
/// and the as-staked points;
/// the first of equal distances wins.
[[nodiscard]] NextPoint FindNearestPoint(std::vector<CPointRecord*>& remaining, const CPointRecord& current,
                                         const CPointRecord* occupied);

/// A step of `increment` among the job's unstaked design points, in name order, that are not the occupied point.
[[nodiscard]] NextPoint FindDesignPointByIncrement(const CJobFileDoc& job, const CSelection& designList,
                                                   const CPointRecord& current, int increment,
                                                   const CPointRecord* occupied);

}  // namespace corvane
