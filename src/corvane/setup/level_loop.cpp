/*
 * Models one level loop in memory: its ordered entries, its lists of point names and the running
 * setup that the next shot builds on. Entries are only appended, and later found by position: a
 * closed loop ends with its close entry and then its summary, and the getters check the kinds
 * before they hand anything out. Names match without regard to case, except in HoldsExactly. The
 * running setup can be copied to a single snapshot and put back, so a save has to come before a
 * restore.
 */
#include "corvane/setup/level_loop.h"

#include <algorithm>

#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kSideshotDescription{4325};
constexpr TextId kBenchmarkDescription{4321};

bool SameName(const QString& left, const QString& right) {
  return left.compare(right, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The header counts set values from 1 while the array counts from 0, so the three-wire reading,
// value 5 there, is values[4] here. A set without a known method answers unset rather than zero,
// which would pass for a real reading.
double LEV_LF_Reduced_Observation_Record_node::Reading() const {
  switch (method) {
    case LevelMethod::ThreeWire:
      return values[4];
    case LevelMethod::SingleWire:
      return values[1];
    case LevelMethod::ElectronicLevel:
      return values[0];
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating:
      return values[2];
    default:
      return platform::kUnset;
  }
}

// Single-wire sets reach the default branch, as they hold no distance. A caller that sums
// distances has to test for the unset value first.
double LEV_LF_Reduced_Observation_Record_node::Distance() const {
  switch (method) {
    case LevelMethod::ThreeWire:
      return values[5];
    case LevelMethod::ElectronicLevel:
      return values[1];
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating:
      return values[3];
    default:
      return platform::kUnset;
  }
}

int LevelNameList::AddLevelName(const QString& name) {
  if (name.isEmpty()) return -1;
  const auto found = std::ranges::find_if(m_names, [&](const auto& entry) { return SameName(entry.name, name); });
  if (found != m_names.end()) {
    // Clearing the mark makes HoldsCurrent find the name again after a MarkChanged.
    found->changed = false;
    return static_cast<int>(found - m_names.begin());
  }
  // New names go to the end and known ones stay where they are, so the order is that of first use.
  // Adding A, B and then a gives 0, 1 and 0, and B remains the last name.
  m_names.push_back({false, name});
  return GetLevelNameCount() - 1;
}

void LevelNameList::RemoveLevelName(const QString& name) {
  if (name.isEmpty()) return;
  const auto last = std::ranges::find_if(m_names.rbegin(), m_names.rend(),
                                         [&](const auto& entry) { return SameName(entry.name, name); });
  // The base of a reverse iterator lies one past the element it refers to, so it is advanced once
  // before the conversion. With the match at index 1, last.base() is index 2 and
  // std::next(last).base() is index 1, the entry to erase.
  if (last != m_names.rend()) m_names.erase(std::next(last).base());
}

CMyLevelNameString* LevelNameList::GetLevelNameEntry(int index) {
  // The pointer leads into the vector, so it must not be kept across a call that adds or removes
  // names.
  return index >= 0 && index < GetLevelNameCount() ? &m_names[index] : nullptr;
}

QString LevelNameList::GetLevelNameAt(int index) const {
  return index >= 0 && index < GetLevelNameCount() ? m_names[index].name : QString();
}

bool LevelNameList::Holds(const QString& name) const {
  return std::ranges::any_of(m_names, [&](const auto& entry) { return SameName(entry.name, name); });
}

bool LevelNameList::HoldsExactly(const QString& name) const {
  return std::ranges::any_of(m_names, [&](const auto& entry) { return entry.name == name; });
}

bool LevelNameList::HoldsCurrent(const QString& name) const {
  return std::ranges::any_of(m_names, [&](const auto& entry) { return !entry.changed && SameName(entry.name, name); });
}

// A marked entry stays in the list: Holds and HoldsExactly still find it, while HoldsCurrent
// passes over it.
void LevelNameList::MarkChanged(const QString& name) {
  for (CMyLevelNameString& entry : m_names) {
    if (SameName(entry.name, name)) entry.changed = true;
  }
}

CLevelLoopObject::CLevelLoopObject()
    : m_sideshotDescription(framework::LoadResourceString(kSideshotDescription)),
      m_benchmarkDescription(framework::LoadResourceString(kBenchmarkDescription)) {}

const QString& CLevelLoopObject::GetLoopName() const {
  // The method returns a reference, so the case without an open record needs a string that
  // outlives the call.
  static const QString kNone;
  return m_open ? m_open->loopName : kNone;
}

LEV_Records_Other_Than_LL_node& CLevelLoopObject::AppendEntry(LEV_Records_Other_Than_LL_node entry) {
  // Each entry gets its own allocation, so its address holds while the vector grows. Pointers
  // between payloads depend on this, and should be taken from the returned reference, not from the
  // argument, which has been moved from.
  m_entries.push_back(std::make_unique<LEV_Records_Other_Than_LL_node>(std::move(entry)));
  return *m_entries.back();
}

bool CLevelLoopObject::AddShotNames(const QString& benchmark, const QString& stakeout, const QString& sideshot,
                                    const QString& turningPoint) {
  m_benchmarks.AddLevelName(benchmark);
  m_stakeouts.AddLevelName(stakeout);
  m_sideshots.AddLevelName(sideshot);
  m_turningPoints.AddLevelName(turningPoint);
  // This has to follow the additions: a control benchmark passed in as a benchmark is added above
  // and taken out again here. One removal for each name is enough, because AddLevelName does not
  // let a second spelling in. Empty arguments leave their lists as they were.
  for (int i = 0; i < m_controlBenchmarks.GetLevelNameCount(); ++i) {
    m_benchmarks.RemoveLevelName(m_controlBenchmarks.GetLevelNameAt(i));
  }
  return true;
}

QString CLevelLoopObject::GetLastBenchmarkName() const {
  const int count = m_benchmarks.GetLevelNameCount();
  return count == 0 ? QStringLiteral("---") : m_benchmarks.GetLevelNameAt(count - 1);
}

bool CLevelLoopObject::GetCurrentSetup(QString& pointName, double& elevation, double& backsightReading,
                                       double& heightOfInstrument, double& backsightDistance) const {
  // Name and elevation are filled in even when the answer is false; only the three backsight
  // values depend on the backsight being taken.
  pointName = m_currentPointName;
  elevation = m_currentElevation;
  backsightReading = m_backsightTaken ? m_backsightReading : platform::kUnset;
  heightOfInstrument = m_backsightTaken ? m_heightOfInstrument : platform::kUnset;
  backsightDistance = m_backsightTaken ? m_backsightDistance : platform::kUnset;
  return m_backsightTaken;
}

namespace {

/// What a result screen may change of a loop's setup.
struct RunningSetup {
  double currentElevation;
  double heightOfInstrument;
  double backsightDistance;
  double backsightReading;
  QString currentPointName;
  int lastForesightShotType;
  int lastTurnKind;
  bool backsightTaken;
  bool foresightTaken;
  double backsightDistanceSum;
  double foresightDistanceSum;
  int nextTurningPointNumber;
};

/// One for the program, as the level start page runs one result screen at a time.
std::optional<RunningSetup>& SavedSetup() {
  static framework::RunMemory<std::optional<RunningSetup>> saved;
  return *saved;
}

}  // namespace

// Only the running fields are covered. Entries and names added after the save stay in place on a
// restore, and the snapshot does not record which loop it came from, so both calls must be made on
// the same loop.
bool CLevelLoopObject::SaveOrRestoreSetup(int mode) {
  constexpr int kSave = 0;
  constexpr int kRestore = 1;
  std::optional<RunningSetup>& saved = SavedSetup();
  if (mode == kSave) {
    // The values are matched to the members of RunningSetup by position. Neighbours of the same
    // type would swap without a compile error, so both orders must change together.
    saved = RunningSetup{m_currentElevation, m_heightOfInstrument,    m_backsightDistance,    m_backsightReading,
                         m_currentPointName, m_lastForesightShotType, m_lastTurnKind,         m_backsightTaken,
                         m_foresightTaken,   m_backsightDistanceSum,  m_foresightDistanceSum, m_nextTurningPointNumber};
    return true;
  }
  // A restore leaves the snapshot in place, so the same state can be put back more than once. An
  // unknown mode changes nothing.
  if (mode != kRestore || !saved) return false;
  m_currentElevation = saved->currentElevation;
  m_heightOfInstrument = saved->heightOfInstrument;
  m_backsightDistance = saved->backsightDistance;
  m_backsightReading = saved->backsightReading;
  m_currentPointName = saved->currentPointName;
  m_lastForesightShotType = saved->lastForesightShotType;
  m_lastTurnKind = saved->lastTurnKind;
  m_backsightTaken = saved->backsightTaken;
  m_foresightTaken = saved->foresightTaken;
  m_backsightDistanceSum = saved->backsightDistanceSum;
  m_foresightDistanceSum = saved->foresightDistanceSum;
  m_nextTurningPointNumber = saved->nextTurningPointNumber;
  return true;
}

const LEV_LC_Loop_Close_Record* CLevelLoopObject::GetCloseRecord() const {
  // The size test also protects the unsigned subtraction below, which would wrap with fewer than
  // two entries. In a closed loop of 8 entries the close is at index 6 and the summary at 7.
  if (!IsLevelLoop() || !m_closed || m_entries.size() < 2) return nullptr;
  const LEV_Records_Other_Than_LL_node& entry = *m_entries[m_entries.size() - 2];
  return entry.kind == LevelEntryKind::LoopClose ? entry.As<LEV_LC_Loop_Close_Record>() : nullptr;
}

const LEV_Records_Other_Than_LL_node* CLevelLoopObject::GetSummaryEntry() const {
  if (!IsLevelLoop() || !m_closed || m_entries.size() < 2) return nullptr;
  const LEV_Records_Other_Than_LL_node& entry = *m_entries.back();
  // The payload is tested along with the kind, so a caller may use Shot() on the result without a
  // null test.
  return entry.kind == LevelEntryKind::LoopSummary && entry.Shot() ? &entry : nullptr;
}

const LEV_Records_Other_Than_LL_node* CLevelLoopObject::FindPreviousEntry(int index, LevelEntryKind kind) const {
  // The index must be that of an existing entry, and the entry itself is not considered: index 5
  // searches 4 down to 0, and index 0 has nothing before it.
  if (index <= 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
  for (int i = index - 1; i >= 0; --i) {
    if (m_entries[i]->kind == kind) return m_entries[i].get();
  }
  return nullptr;
}

namespace {
constexpr QStringView kTurningPointPrefix = u"$TP";
}  // namespace

QString MakeTurningPointName(long number) {
  return kTurningPointPrefix.toString() + QString::number(number);
}

bool IsTurningPointName(const QString& name) {
  // The bare prefix is refused here because all_of is true for an empty range. The prefix is
  // matched with regard to case, so "$TP7" passes and "$tp7" does not.
  if (!name.startsWith(kTurningPointPrefix) || name.size() == kTurningPointPrefix.size()) return false;
  return std::ranges::all_of(QStringView(name).mid(kTurningPointPrefix.size()), [](QChar c) { return c.isDigit(); });
}

double KnownClosingElevation(const CPointDatabase& points, const LevelLoopSummary& summary) {
  const CPointRecord* benchmark = summary.close ? points.FindPointById(summary.close->closedOn) : nullptr;
  if (benchmark && benchmark->HasElevation()) return benchmark->GetElevation();
  // Also reached when the summary has no close record; the value may itself be unset.
  return summary.knownClosingElevation;
}

}  // namespace corvane
