#include "corvane/setup/level_run.h"

#include <algorithm>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/loop_totals.h"
#include "corvane/setup/reading_reduction.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kSamePoint{4554};
constexpr TextId kReadingForPegTest{4544};
constexpr TextId kReadingForClosedLoop{4545};
constexpr TextId kLoopNameAmbiguous{4546};

bool SameName(const QString& left, const QString& right) {
  return left.compare(right, Qt::CaseInsensitive) == 0;
}

void ShowError(const QString& text) {
  framework::PlayFeedbackSound(framework::FeedbackSound::Error);
  framework::MessageBoxTextType(text, framework::MessageStyle::Error);
}

}  // namespace

CLevelLoopObject* LevelRun::FindLevelLoopByName(const QString& name) const {
  for (const auto& loop : m_loops) {
    if (loop->IsLevelLoop() && SameName(loop->GetLoopName(), name)) return loop.get();
  }
  return nullptr;
}

CLevelLoopObject* LevelRun::FindLevelLoopById(const CDbId& loopId) const {
  for (const auto& loop : m_loops) {
    if (!loop->m_pegTest && loop->m_loopId == loopId) return loop.get();
  }
  return nullptr;
}

bool LevelRun::SelectCurrentLevelLoop(QString& name) {
  const QString wanted = name.isEmpty() ? m_currentLoopName : name;
  const CLevelLoopObject* loop = wanted.isEmpty() ? nullptr : FindLevelLoopByName(wanted);
  if (!loop || loop->m_closed) return false;
  if (name.isEmpty()) {
    name = loop->GetLoopName();
  } else {
    m_currentLoopName = loop->GetLoopName();
  }
  return true;
}

void LevelRun::GetLevelLoopCounts(int& live, int& open) const {
  if (m_messages.GetLevelMessageStatus() == LevelMessageStatus::Errors) {
    live = open = -1;
    return;
  }
  live = CountLiveLevelLoops();
  open = static_cast<int>(
      std::ranges::count_if(m_loops, [](const auto& loop) { return loop->IsLevelLoop() && !loop->m_closed; }));
}

std::uint16_t LevelRun::CountLiveLevelLoops() const {
  return static_cast<std::uint16_t>(
      std::ranges::count_if(m_loops, [](const auto& loop) { return loop->IsLevelLoop(); }));
}

bool LevelRun::IsLevelControlBenchmark(const QString& pointName) const {
  return std::ranges::any_of(m_loops,
                             [&](const auto& loop) { return loop->m_controlBenchmarks.HoldsCurrent(pointName); });
}

bool LevelRun::IsPointInLevelLoops(const QString& pointName) const {
  return std::ranges::any_of(m_loops, [&](const auto& loop) {
    return std::ranges::any_of(std::array{&loop->m_controlBenchmarks, &loop->m_benchmarks, &loop->m_stakeouts,
                                          &loop->m_sideshots, &loop->m_turningPoints},
                               [&](const LevelNameList* names) { return names->HoldsCurrent(pointName); });
  });
}

bool LevelRun::MarkLevelPointChanged(const QString& pointName) {
  if (pointName.isEmpty()) return false;
  for (const auto& loop : m_loops) {
    // Turning points carry the run, not an elevation of their own, so they stay.
    for (LevelNameList* list :
         {&loop->m_controlBenchmarks, &loop->m_benchmarks, &loop->m_stakeouts, &loop->m_sideshots})
      list->MarkChanged(pointName);
  }
  return true;
}

CLevelLoopObject& LevelRun::AddLoop(std::unique_ptr<CLevelLoopObject> loop) {
  m_loops.push_back(std::move(loop));
  return *m_loops.back();
}

void LevelRun::RemoveLevelLoop(const CLevelLoopObject& loop) {
  if (loop.IsLevelLoop() && SameName(loop.GetLoopName(), m_currentLoopName)) m_currentLoopName.clear();
  std::erase_if(m_loops, [&](const auto& held) { return held.get() == &loop; });
}

void LevelRun::Clear() {
  m_loops.clear();
  m_currentLoopName.clear();
  m_loopsBuilt = false;
  m_messages.ClearLevelMessages();
}

void ClearLoopBacksightOnControlBenchmark(const CJobFileDoc& job, LevelRun& run, const CDbId& loopId) {
  const auto* open = loopId ? job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(loopId) : nullptr;
  if (!open) return;
  if (CLevelLoopObject* loop = run.FindLevelLoopByName(open->m_NA_LoopName))
    loop->m_backsightOnControlBenchmark = false;
}

int CheckDifferentPointNames(const QString& occupied, const QString& next) {
  if (occupied.isEmpty() || next.isEmpty() || !SameName(occupied, next)) return 1;
  framework::PlayFeedbackSound(framework::FeedbackSound::Error);
  framework::MessageBoxTextType(framework::FormatResourceStringValue(kSamePoint, occupied),
                                framework::MessageStyle::OkCancel | framework::MessageStyle::Error);
  return -3;
}

QString GetPointNameById(const CJobFileDoc& job, const CDbId& pointId) {
  const CPointRecord* point = pointId ? job.GetPointDatabase().FindPointById(pointId) : nullptr;
  return point ? point->GetName() : QStringLiteral("Pt DbId:%1").arg(pointId.GetNumber());
}

CDbId GetPointIdByName(const CJobFileDoc& job, const QString& name) {
  const CPointRecord* point = name.isEmpty() ? nullptr : job.GetPointDatabase().FindPointByName(name);
  return point ? point->GetMetaDataId() : CDbId();
}

void MakeLoopOpenEntry(CLevelLoopObject& loop, const QString& benchmarkName) {
  LEV_Shot_Record open;
  open.recordId = loop.m_loopId;
  open.pointName = benchmarkName;
  open.description = loop.m_open->description;
  open.open = loop.m_open.get();
  loop.AppendEntry({LevelEntryKind::LoopOpen, loop.m_loopId, std::move(open)});
  loop.m_backsightTaken = false;
  loop.m_backsightOnControlBenchmark = true;
  loop.m_startElevation = loop.m_currentElevation = loop.m_replayElevation = loop.m_open->elevation;
  loop.m_currentPointName = benchmarkName;
  loop.m_controlBenchmarks.AddLevelName(benchmarkName);
  loop.m_benchmarks.RemoveLevelName(benchmarkName);
}

LEV_LC_Loop_Close_Record MakeLoopCloseRecord(const CLevelLoopObject& loop, const CDbId& closedOn, double knownElevation,
                                             QDateTime time, QString description) {
  LEV_LC_Loop_Close_Record close{closedOn, knownElevation, std::move(time), std::move(description), loop.m_open.get(),
                                 {}};
  for (const auto& entry : loop.Entries() | std::views::reverse) {
    if (!entry->IsSet()) continue;
    if (const auto* set = entry->As<LEV_LF_Reduced_Observation_Record_node>()) close.sets.push_back(set);
  }
  return close;
}

bool AddRawReadingToLoop(LevelRun& run, const QString& loopName, LevelSight sight, LevelMethod method,
                         const std::array<double, 10>& values, const CDbId& readingId, const CDbId& target) {
  CLevelLoopObject* found = nullptr;
  int matches = 0;
  for (const auto& loop : run.Loops()) {
    if (!loop->m_open || !SameName(loop->GetLoopName(), loopName)) continue;
    if (loop->m_pegTest) {
      ShowError(framework::FormatResourceStringValue(kReadingForPegTest, loopName));
      return false;
    }
    if (loop->m_closed) {
      ShowError(framework::FormatResourceStringValue(kReadingForClosedLoop, loopName));
      return false;
    }
    ++matches;
    found = loop.get();
  }
  if (matches != 1) {
    ShowError(framework::FormatResourceStringValue(kLoopNameAmbiguous, loopName, QString::number(matches)));
    return false;
  }
  auto reading = MakeRawReading(run.Complaints(false, loopName), loopName, static_cast<int>(sight),
                                static_cast<int>(method), values, target);
  if (!reading) return false;
  found->AppendEntry({LevelEntryKind::RawReading, readingId, std::move(*reading)});
  return true;
}

}  // namespace corvane
