#pragma once

#include <vector>

#include <QString>

#include "corvane/document/job_companion.h"
#include "corvane/jobdata/selection.h"

// The design point list: the job's points that the surveyor means to stake, held beside the job as a selection. Each
// point carries two marks in the job, the design mark and the staked mark.
namespace corvane {

class CPointRecord;

/// The stakeout's companion of a document, which holds its design point list: the points with the design mark as the
/// job opens, and those added since. The list lets go of the job as it closes.
class JobDesignPoints final : public JobCompanion {
 public:
  explicit JobDesignPoints(CCorvaneDoc& job) : m_job(job) {}

  /// Makes every document keep its design points.
  static void Register();

  /// The list, made again from the job's marks when it holds no job.
  [[nodiscard]] CSelection& List();
  /// The list becomes the job's points that carry the design mark, as when the job opens.
  void Rebuild();

  /// The point that the point-list staking went to last in this job, to start from when it opens again.
  [[nodiscard]] const QString& LastPointListName() const { return m_lastPointListName; }
  void SetLastPointListName(const QString& name) { m_lastPointListName = name; }

  void JobOpened() override { Rebuild(); }
  void JobClosing() override {
    m_list.Detach();
    m_lastPointListName.clear();
  }

 private:
  CCorvaneDoc& m_job;
  CSelection m_list;
  QString m_lastPointListName;
};

/// The stakeout's companion of the job, which must be registered.
[[nodiscard]] JobDesignPoints& GetJobDesignPoints(const CCorvaneDoc& job);
/// The job's design point list.
[[nodiscard]] inline CSelection& GetDesignPointList(const CCorvaneDoc& job) {
  return GetJobDesignPoints(job).List();
}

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
[[nodiscard]] std::vector<CPointRecord*> ListDesignPoints(const CCorvaneDoc& job, const CSelection& list,
                                                          DesignPointFilter filter);
/// The point records of the list, in the list's order.
[[nodiscard]] std::vector<CPointRecord*> DesignPointRecords(const CSelection& list);

/// Writes the point's marks to the job; false when its file did not take them.
[[nodiscard]] bool SetStakeMarks(CCorvaneDoc& job, CPointRecord& point, bool isDesignPoint, bool isStaked);

}  // namespace corvane
