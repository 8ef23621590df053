/*
 * Spreads the misclosure of a closed level loop over the points after a chosen start point, by
 * distance run or in equal shares per foresight, and reports the working line by line. Each call
 * walks the loop's entries twice: the first walk adds up the totals, the second gives each point
 * its share of the misclosure. The second walk divides by those totals and relies on the checks
 * made between the two, so their order is fixed. A preview ends with the report and the list of
 * adjusted points, while a commit also collects notes and writes key-ins, an adjustment record and
 * the notes to the job.
 */
#include "corvane/levelling/loop_adjustment.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/level_run.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kPreview{1702};
constexpr TextId kNotStored{8984};
constexpr TextId kAdjustmentHeading{2640};
constexpr TextId kLevelAdjustmentNote{5283};
constexpr TextId kLevelLoopAdjustment{5282};
constexpr TextId kEqualShares{5146};
constexpr TextId kByDistance{5502};
constexpr TextId kVerticalOnly{5566};
constexpr TextId kLoopNote{5416};
constexpr TextId kStartPointNote{5307};
constexpr TextId kNoLoopChosen{5176};
constexpr TextId kNoSuchLoop{5232};
constexpr TextId kNoLoopOpen{5103};
constexpr TextId kBacksightWithoutDistance{5564};
constexpr TextId kForesightWithoutDistance{5412};
constexpr TextId kLoopNotClosed{5335};
constexpr TextId kStartNotInLoop{5477};
constexpr TextId kNoBacksightDistance{5260};
constexpr TextId kNoForesightDistance{5389};
constexpr TextId kNoForesight{5531};
constexpr TextId kNoKnownElevation{5259};
constexpr TextId kNoComputedElevation{5334};
constexpr TextId kPointReachedTwice{5530};
constexpr TextId kPointReachedTwiceHelp{5306};
constexpr TextId kKnownElevation{5258};
constexpr TextId kComputedElevation{5529};
constexpr TextId kMisclosure{5363};
constexpr TextId kKnownElevationNote{5528};
constexpr TextId kComputedElevationNote{5205};
constexpr TextId kMisclosureNote{5527};
constexpr TextId kBacksightDistances{5565};
constexpr TextId kForesightDistances{5305};
constexpr TextId kAllDistances{5476};
constexpr TextId kBacksightDistancesNote{5362};
constexpr TextId kForesightDistancesNote{5446};
constexpr TextId kAllDistancesNote{5175};
constexpr TextId kForesightCount{5388};
constexpr TextId kForesightCountNote{5445};
constexpr TextId kShare{5361};
constexpr TextId kShareNote{5444};
constexpr TextId kNoMisclosure{5257};
constexpr TextId kNothingAdjusted{5234};
constexpr TextId kPointColumn{5281};
constexpr TextId kCorrectionColumn{5204};
constexpr TextId kAdjustedColumn{5256};
constexpr TextId kColumnsNote{5203};
// Shown in this order when a preview finds no point whose elevation would change.
constexpr std::array kUnchangedLines{TextId{5304}, TextId{5501}, TextId{5387}, TextId{5526},
                                     TextId{5525}, TextId{5415}, TextId{5475}, TextId{5474}};
constexpr TextId kOnePointMissing{5364};
constexpr TextId kOnePointMissingNote{5504};
constexpr TextId kPointsMissing{5337};
constexpr TextId kPointsMissingNote{5147};
constexpr TextId kNoDistanceRun{5235};
constexpr TextId kNoDistanceRunHelp{5308};
constexpr TextId kStakeoutLabel{4600};
constexpr TextId kSideshotLabel{4325};
constexpr TextId kSideshotNotInJob{5567};
constexpr TextId kNoDistanceAtSideshot{5206};
constexpr TextId kOldElevationNote{5231};
constexpr TextId kAdjustedElevationNote{7291};
constexpr TextId kAdjusted{5233};
constexpr TextId kAdjustedNote{5443};

// Metres: a misclosure of a thousandth of a millimetre or less counts as none, and the run ends
// before anything is distributed.
constexpr double kNoMisclosureBelow = 1e-6;
// The threshold for three different quantities: distance run times misclosure, distance run alone,
// and the difference between an old and an adjusted elevation.
constexpr double kNothingBelow = 1e-11;
const QString kBackupTag = QStringLiteral("ADJ_LEVEL");

QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

/// Elevations as the report shows them: at full precision, since corrections are often below the job's decimals.
QString Elev(double metres) {
  if (ShowsAsUnset(metres)) return FormatElevation(metres);
  return FormatElevation(metres, kEditForm);
}
// For the notes, which end up in the job: the edit form as in the report lines, but without
// regional formatting.
QString ElevNote(double metres) {
  return FormatElevation(metres, {.edit = true, .regional = false});
}
QString ElevAtJobDecimals(double metres) {
  return FormatElevation(metres, {.regional = false});
}
QString Dist(double metres, bool regional) {
  return FormatDistanceValue(metres, {.edit = true, .regional = regional});
}

// A sum starts unset rather than at 0, so that a loop without any distance can be told from one
// whose distances add up to zero. The first distance replaces the unset value, because adding to
// it would give a meaningless total.
void AddTo(double& sum, double distance) {
  sum = IsSet(sum) ? sum + distance : distance;
}

/// One run of the adjustment over one loop.
class LoopAdjustment {
 public:
  LoopAdjustment(CCorvaneDoc& job, LevelRun& run, const LevelAdjustmentRequest& request,
                 LevelAdjustmentOutcome& outcome, bool commit)
      : m_job(job),
        m_run(run),
        m_request(request),
        m_out(outcome),
        m_commit(commit),
        m_byDistance(request.method == LevelAdjustmentMethod::ByDistance) {}

  // Gives 1 when a preview finds changes or a commit is stored, 0 when a preview would change
  // nothing, and a negative number for a refusal, with its reason added to the lines. Refusals can
  // come from either walk, and the lines reported up to then stay in the outcome.
  int Run() {
    if (m_request.loopIndex < 0) return Refuse(-1, {kNoLoopChosen});
    m_out.adjusted.clear();
    // The backup is requested before the loop is even looked up, so it precedes every write to the
    // job. A commit that is refused further down has requested its backup too.
    if (m_commit) {
      (void)MakeJobBackup(m_job, kBackupTag);  // the adjustment goes on whatever the backup reports
    } else {
      Line(Text(kPreview));
      Blank();
    }
    Heading();
    if (const int result = SumLevelLoopForAdjustment(); result < 0) return result;
    if (const int result = Check(); result < 0) return result;
    // The counts serve only the test in Check for a point reached twice, which has passed by now.
    m_out.occurrences.clear();
    // Known minus computed, so that adding the correction moves a point towards the known
    // elevation: known 100.008 and computed 100.000 give +0.008, and the points are raised.
    m_misclosure = m_known - m_computed;
    ReportTotals();
    // Tested after the totals are reported, so the user still sees the elevations that agree.
    if (std::abs(m_misclosure) <= kNoMisclosureBelow) {
      Blank();
      return Refuse(-19, {kNoMisclosure, kNothingAdjusted});
    }
    Blank();
    Line(Text(kPointColumn), Text(kCorrectionColumn), Text(kAdjustedColumn));
    Note(Text(kColumnsNote));
    if (const int result = DistributeLevelMisclosure(); result < 0) return result;
    if (!m_commit) {
      // True for an empty list as well, as when the loop holds only turning points that are not in
      // the job. A commit makes no such test and goes on to Store.
      if (std::ranges::none_of(m_out.adjusted, &AdjustedPoints::changed)) {
        Blank();
        for (TextId line : kUnchangedLines) Line(Text(line));
        return 0;
      }
      return 1;
    }
    if (!Store()) return Refuse(kLevelAdjustmentNotStored, {kNotStored});
    return 1;
  }

 private:
  void Line(const QString& first, const QString& second = {}, const QString& third = {}) {
    m_out.lines.push_back({first, second, third});
  }
  void Blank() { Line({}); }
  void Note(const QString& text) {
    // Only a commit collects notes, so callers of this need not test for a preview themselves.
    if (m_commit) m_out.notes << text;
  }
  int Refuse(int result, std::initializer_list<TextId> lines) {
    for (TextId line : lines) Line(Text(line));
    return result;
  }

  void Heading() {
    Line(Text(kAdjustmentHeading));
    Note(Text(kLevelAdjustmentNote));
    Note(Text(kAdjustmentHeading));
    for (const QString& text : {" " + Text(kLevelLoopAdjustment),
                                "  " + Text(m_byDistance ? kByDistance : kEqualShares), "  " + Text(kVerticalOnly)}) {
      Line(text);
      Note(text);
    }
    Note({});
    Note(framework::FormatResourceStringValue(kLoopNote, m_request.loopName));
    Note(framework::FormatResourceStringValue(kStartPointNote, m_request.startPoint));
    Blank();
  }

  const CLevelLoopObject* Loop() const {
    const auto& loops = m_run.Loops();
    // Only the upper end is tested here, since Run has already refused a negative index. The loop
    // stays owned by the run.
    return m_request.loopIndex < static_cast<int>(loops.size()) ? loops[m_request.loopIndex].get() : nullptr;
  }

  /// The totals walk: what lies after the start point.
  int SumLevelLoopForAdjustment() {
    const CLevelLoopObject* loop = Loop();
    if (!loop) return Refuse(-2, {kNoSuchLoop});
    // A peg-test holder, which has no loop-open data, is no loop to adjust.
    if (!loop->m_open) return Refuse(-3, {kNoLoopOpen});
    // Sights count only once the start point has been met, either as the point the loop opens on
    // or as a foresight. With an opening on A and foresights to T1, B, T2 and C, a start at B
    // leaves two foresights, T2 and C, and the distances from the backsight after B onwards.
    bool started = false;
    for (const auto& entry : loop->Entries()) {
      const LEV_Shot_Record* shot = entry->Shot();
      switch (entry->kind) {
        case LevelEntryKind::LoopClose:
          m_closed = true;
          break;
        case LevelEntryKind::LoopOpen:
          if (shot && shot->pointName == m_request.startPoint) started = true;
          break;
        case LevelEntryKind::Backsight:
          if (!started || !shot) break;
          // A missing distance stops only the adjustment by distance. Equal shares need just the
          // number of foresights, so there the sight is passed over in the sum.
          if (IsSet(shot->distance))
            AddTo(m_backsights, shot->distance);
          else if (m_byDistance)
            return Refuse(-10, {kBacksightWithoutDistance});
          break;
        case LevelEntryKind::Foresight:
          if (!shot) break;
          if (!started) {
            // The foresight that reaches the start belongs to the stretch before it, so neither
            // its distance nor its name is counted.
            started = shot->pointName == m_request.startPoint;
            break;
          }
          Count(shot->pointName);
          ++m_foresightCount;
          if (IsSet(shot->distance))
            AddTo(m_foresights, shot->distance);
          else if (m_byDistance)
            return Refuse(-11, {kForesightWithoutDistance});
          break;
        case LevelEntryKind::LoopSummary:
          if (shot && shot->summary) {
            // The known elevation is looked up with the point database at the time of the run,
            // while the computed one is taken as the summary holds it. Without a summary both stay
            // unset, and Check refuses the loop.
            m_known = KnownClosingElevation(m_job.GetPointDatabase(), *shot->summary);
            m_computed = shot->summary->computedClosingElevation;
          }
          break;
        default:
          break;
      }
    }
    m_started = started;
    return 0;
  }

  void Count(const QString& name) {
    auto found = std::ranges::find(m_out.occurrences, name, &PointsOccurrence::name);
    if (found != m_out.occurrences.end())
      ++found->count;
    else
      m_out.occurrences.push_back({1, name});
  }

  // Guards the divisions that follow: by distance, both sums must be set and above zero, and with
  // equal shares there must be at least one foresight. Both elevations must be set before Run
  // subtracts them.
  int Check() {
    if (!m_closed) return Refuse(-4, {kLoopNotClosed});
    if (!m_started) return Refuse(-9, {kStartNotInLoop});
    if (m_byDistance && !(IsSet(m_backsights) && m_backsights > 0)) return Refuse(-5, {kNoBacksightDistance});
    if (m_byDistance && !(IsSet(m_foresights) && m_foresights > 0)) return Refuse(-13, {kNoForesightDistance});
    if (!m_byDistance && m_foresightCount == 0) return Refuse(-6, {kNoForesight});
    if (!IsSet(m_known)) return Refuse(-7, {kNoKnownElevation});
    if (!IsSet(m_computed)) return Refuse(-8, {kNoComputedElevation});
    // A point reached twice after the start would get two different corrections under one name. A
    // loop that opens and closes on its start point passes, because the opening is not counted and
    // the closing foresight counts once.
    const auto twice = std::ranges::find_if(m_out.occurrences, [](const auto& point) { return point.count > 1; });
    if (twice != m_out.occurrences.end()) {
      Line(framework::FormatResourceStringValue(kPointReachedTwice, twice->name));
      return Refuse(-12, {kPointReachedTwiceHelp});
    }
    return 0;
  }

  void ReportTotals() {
    // The figures stand without their unit, as their notes do; the list's unit column names it.
    const QString unit = GetDistanceUnitName();
    Line(Text(kKnownElevation), Elev(m_known), unit);
    Line(Text(kComputedElevation), Elev(m_computed), unit);
    Line(Text(kMisclosure), Elev(m_misclosure), unit);
    Note(framework::FormatResourceStringValue(kKnownElevationNote, ElevNote(m_known)));
    Note(framework::FormatResourceStringValue(kComputedElevationNote, ElevNote(m_computed)));
    Note(framework::FormatResourceStringValue(kMisclosureNote, ElevNote(m_misclosure)));
    if (m_byDistance) {
      Line(Text(kBacksightDistances), Dist(m_backsights, /*regional=*/true), unit);
      Line(Text(kForesightDistances), Dist(m_foresights, /*regional=*/true), unit);
      Line(Text(kAllDistances), Dist(m_backsights + m_foresights, /*regional=*/true), unit);
      Note(framework::FormatResourceStringValue(kBacksightDistancesNote, Dist(m_backsights, false)));
      Note(framework::FormatResourceStringValue(kForesightDistancesNote, Dist(m_foresights, false)));
      Note(framework::FormatResourceStringValue(kAllDistancesNote, Dist(m_backsights + m_foresights, false)));
    } else {
      const QString count = QString::number(m_foresightCount);
      Line(Text(kForesightCount), count);
      Note(framework::FormatResourceStringValue(kForesightCountNote, count));
      // The share of one foresight; the second walk multiplies it by the number of foresights
      // reached. Check has made sure that the count is not zero here.
      Line(Text(kShare), Elev(m_misclosure / m_foresightCount), unit);
      Note(framework::FormatResourceStringValue(kShareNote, ElevNote(m_misclosure / m_foresightCount)));
    }
  }

  /// The distribution walk, which gives each point after the start its share.
  int DistributeLevelMisclosure() {
    // Needs no null test, because the totals walk has already refused a missing loop.
    const CLevelLoopObject* loop = Loop();
    bool started = false;
    for (const auto& entry : loop->Entries()) {
      const LEV_Shot_Record* shot = entry->Shot();
      if (!shot) continue;
      int result = 0;
      switch (entry->kind) {
        case LevelEntryKind::LoopOpen:
          if (shot->pointName == m_request.startPoint && shot->open) {
            started = true;
            StartLine(shot->pointName, shot->open->elevation);
          }
          break;
        case LevelEntryKind::Backsight:
          if (!started) break;
          if (IsSet(shot->distance)) {
            // Taken before this backsight is added, since the sideshots of the setup need the sum
            // without it. With backsights of 50 m each, the second one leaves 50 here and 100 in
            // the running sum.
            m_beforeSetup = m_backsightsSoFar;
            m_backsightsSoFar += shot->distance;
          } else if (m_byDistance) {
            return Refuse(-10, {kBacksightWithoutDistance});
          }
          break;
        case LevelEntryKind::Foresight:
          if (!started) {
            if (shot->pointName == m_request.startPoint) {
              started = true;
              StartLine(shot->pointName, shot->height);
            }
            break;
          }
          // The running figures are raised before the point is adjusted, so that its own foresight
          // is part of its share. At the last foresight they equal the totals, and the closing
          // point receives the whole misclosure.
          ++m_foresightsSoFar;
          if (IsSet(shot->distance))
            m_foresightDistanceSoFar += shot->distance;
          else if (m_byDistance)
            return Refuse(-11, {kForesightWithoutDistance});
          result = AdjustLevelTurningPoint(*shot);
          break;
        case LevelEntryKind::SideShot:
        case LevelEntryKind::Stakeout:
          if (started) result = AdjustLevelSideshot(*shot, entry->kind == LevelEntryKind::Stakeout);
          break;
        default:
          break;
      }
      if (result < 0) return result;
    }
    return 0;
  }

  void StartLine(const QString& name, double elevation) {
    Line(QStringLiteral("'%1'").arg(name), QStringLiteral("---"), Elev(elevation));
    Note(QStringLiteral("%1    %2    %3    %4")
             .arg(name, ElevNote(elevation), QStringLiteral("---"), ElevNote(elevation)));
  }

  int AdjustLevelTurningPoint(const LEV_Shot_Record& shot) {
    // A turning point is no point of the job, so it is shown adjusted but not stored.
    const bool inJob = m_job.GetPointDatabase().FindPointByName(shot.pointName) != nullptr;
    // A point that is neither in the job nor named as a turning point gets no line of its own,
    // only a place in the missing count. Its sight is already in the running figures, so the
    // points after it still get their proper share.
    if (!inJob && !IsTurningPointName(shot.pointName)) {
      ++m_missing;
      return 0;
    }
    if (inJob) ReportMissing();
    double correction = 0;
    if (m_byDistance) {
      const double run = m_backsights + m_foresights;
      // The product is tested, not the distance alone, so a very short run is refused together
      // with a tiny misclosure: 0.000005 m of run with 0.000002 m of misclosure gives 1e-11, which
      // is still refused.
      if (std::abs(run * m_misclosure) <= kNothingBelow) return Refuse(-20, {kNoDistanceRun, kNoDistanceRunHelp});
      // With 200 m of backsights, 200 m of foresights and a misclosure of 0.008, a point reached
      // after 50 m of each gets 100 / 400 * 0.008 = 0.002.
      correction = (m_backsightsSoFar + m_foresightDistanceSoFar) / run * m_misclosure;
    } else {
      // The cast keeps the division from being done in integers, which would give 0 for every
      // point but the last. The second of four foresights gets 2 / 4 of the misclosure.
      correction = static_cast<double>(m_foresightsSoFar) / m_foresightCount * m_misclosure;
    }
    const double elevation = shot.height;
    const double adjusted = elevation + correction;
    Line(QStringLiteral("'%1' %2").arg(shot.pointName, Elev(elevation)), Elev(correction), Elev(adjusted));
    if (inJob) AddAdjustedLevelPoint(shot.pointName, adjusted);
    const QString before =
        m_byDistance ? (IsSet(elevation) ? ElevAtJobDecimals(elevation) : QStringLiteral("---")) : ElevNote(elevation);
    Note(QStringLiteral("%1    %2    %3    %4").arg(shot.pointName, before, ElevNote(correction), ElevNote(adjusted)));
    return 0;
  }

  /// Points missing from the job are reported with the next point that is found.
  void ReportMissing() {
    if (m_missing == 1) {
      Line(Text(kOnePointMissing));
      Note(Text(kOnePointMissingNote));
    } else if (m_missing > 1) {
      Line(framework::FormatResourceStringValue(kPointsMissing, m_missing));
      Note(framework::FormatResourceStringValue(kPointsMissingNote, m_missing));
    }
    m_missing = 0;
  }

  int AdjustLevelSideshot(const LEV_Shot_Record& shot, bool stakeout) {
    // Read only by distance; with equal shares the two sums may still be unset, and the correction
    // below does not use them.
    const double run = m_backsights + m_foresights;
    if (m_byDistance) {
      // Still unset when no backsight has followed the start, as for a sideshot taken directly
      // after the foresight that reached it.
      if (!IsSet(m_beforeSetup)) return Refuse(-14, {kBacksightWithoutDistance});
      if (std::abs(run) <= kNothingBelow) return Refuse(-18, {kNoDistanceAtSideshot});
    }
    // Unlike a missing turning point, a missing sideshot is named in the report at once, and the
    // walk goes on.
    if (!m_job.GetPointDatabase().FindPointByName(shot.pointName)) {
      Line(framework::FormatResourceStringValue(kSideshotNotInJob, shot.pointName));
      return 0;
    }
    // The point carries the correction of the turning point its height of instrument hangs from: the share of the
    // last foresight before it, or that of the sights run up to that foresight (the backsights before its own setup's
    // and every foresight so far).
    const double correction = m_byDistance ? (m_beforeSetup + m_foresightDistanceSoFar) / run * m_misclosure
                                           : static_cast<double>(m_foresightsSoFar) / m_foresightCount * m_misclosure;
    const double elevation = shot.height;
    const double adjusted = elevation + correction;
    const QString label = Text(stakeout ? kStakeoutLabel : kSideshotLabel);
    Line(QStringLiteral("'%1' %2 (%3)").arg(shot.pointName, Elev(elevation), label), Elev(correction), Elev(adjusted));
    AddAdjustedLevelPoint(shot.pointName, adjusted);
    if (m_byDistance) {
      Note(QStringLiteral("%1 (%2)    %3    %4    %5 [SS]")
               .arg(shot.pointName, label, ElevAtJobDecimals(elevation), ElevNote(correction), ElevNote(adjusted)));
    } else {
      Note(QStringLiteral("%1 (%2)    %3    %4    %5")
               .arg(shot.pointName, label, ElevNote(elevation), ElevNote(correction), ElevNote(adjusted)));
    }
    return 0;
  }

  void AddAdjustedLevelPoint(const QString& name, double adjusted) {
    // The start point is held fixed. When the loop closes on it, the report shows a correction for
    // that sight, but the point does not join the list to be stored.
    if (name == m_request.startPoint) return;
    // The first entry for a name stands, for example when a point was shot as a sideshot and
    // reached later by a foresight.
    if (std::ranges::find(m_out.adjusted, name, &AdjustedPoints::name) != m_out.adjusted.end()) return;
    const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(name);
    if (!point) return;
    // Only the height of the copied location is replaced; the horizontal position stays as the job
    // has it.
    CLocation location = point->GetGridLocation();
    const double before = location.z;
    location.z = adjusted;
    m_out.adjusted.push_back({name, location, point->GetDescription(),
                              framework::FormatResourceStringValue(kOldElevationNote, name, ElevNote(before)),
                              !(std::abs(adjusted - before) < kNothingBelow)});
  }

  /// Writes a vertical key-in for the point; its id joins the adjusted set and a key-in of an earlier level
  /// adjustment the replaced set.
  [[nodiscard]] bool StoreElevation(const QString& name, const QString& description, double elevation,
                                    DbIdList& adjusted, DbIdList& replaced) {
    const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(name);
    // Fetched before the new key-in is written, so that it names the key-in of the earlier
    // adjustment.
    const CDbId earlier = point ? point->GetLevelAdjustmentRecordId() : CDbId();
    CNewVerticalKeyinPoint keyin(m_job, name, description, elevation);
    const CDbId id = JobPointStore(m_job).StoreElevationKeyinForPoint(keyin);
    if (id) adjusted.push_back(id);
    if (earlier) replaced.push_back(earlier);
    return static_cast<bool>(id);
  }

  /// False when any of it could not be written; what was written stays.
  [[nodiscard]] bool Store() {
    // Results are gathered with &=, which does not short-circuit, so one failed write does not
    // keep the remaining points from being written.
    bool isStored = true;
    Note({});
    DbIdList adjusted;
    DbIdList replaced;
    if (const CPointRecord* start = m_job.GetPointDatabase().FindPointByName(m_request.startPoint)) {
      // The start point gets a key-in at its present elevation, so it belongs to the adjustment as
      // the point held fixed.
      isStored &= StoreElevation(start->GetName(), start->GetDescription(), start->GetElevation(), adjusted, replaced);
    }
    for (const AdjustedPoints& point : m_out.adjusted) {
      if (point.changed) {
        Note(point.noteText);
        m_run.MarkLevelPointChanged(point.name);
        Note(framework::FormatResourceStringValue(
            kAdjustedElevationNote, point.name,
            FormatElevation(point.location.z, {.edit = true, .withUnit = true, .regional = false})));
      }
      // Unchanged points are stored too and so become part of the adjustment; only the notes and
      // the change mark are limited to changed ones.
      isStored &= StoreElevation(point.name, point.description, point.location.z, adjusted, replaced);
    }
    Blank();
    Line(Text(kAdjusted));
    Note({});
    Note(Text(kAdjustedNote));
    Note({});
    // Without a single stored key-in there is nothing for an adjustment record to refer to, so
    // neither it nor the notes are written.
    if (adjusted.empty()) return isStored;
    // This must precede the notes, which are attached to its id, and the reduction, which is to
    // work on records that include the adjustment.
    const CDbId adjustment = JobPointStore(m_job).StoreAdjustment(AdjustmentType::LevelLoop, adjusted, replaced);
    isStored &= static_cast<bool>(adjustment);
    m_job.ReduceAllRecords();
    CSurveyFileDelayWriteHelper writes(m_job);
    for (const QString& note : m_out.notes) {
      // Empty notes only separate paragraphs in the collected text and are not written to the job.
      if (!note.isEmpty()) isStored &= m_job.AddNote(NoteType::Program, note, adjustment);
    }
    // The result of finishing the delayed writes counts as well, so a failure that shows up only
    // here is still reported.
    isStored &= writes.Finish();
    m_out.notes.clear();
    return isStored;
  }

  // The job, run, request and outcome are borrowed, so the object must not outlive the call that
  // supplies them.
  CCorvaneDoc& m_job;
  LevelRun& m_run;
  const LevelAdjustmentRequest& m_request;
  LevelAdjustmentOutcome& m_out;
  const bool m_commit;
  const bool m_byDistance;

  bool m_closed = false;
  bool m_started = false;
  int m_foresightCount = 0;      // n
  double m_backsights = kUnset;  // B
  double m_foresights = kUnset;  // F
  double m_known = kUnset;       // K
  double m_computed = kUnset;    // C
  double m_misclosure = 0;       // M = K - C

  // The second walk's running counterparts of the totals. A foresight gets k / n * M or (b + f) /
  // (B + F) * M; a sideshot gets k / n * M or (P + f) / (B + F) * M.
  int m_foresightsSoFar = 0;            // k
  double m_backsightsSoFar = 0;         // b
  double m_foresightDistanceSoFar = 0;  // f
  double m_beforeSetup = kUnset;        // P: backsight distances before the current setup's backsight
  // Points passed over since the last one found in the job; reset when they are reported.
  int m_missing = 0;
};

}  // namespace

int AdjustLevelLoop(CCorvaneDoc& job, LevelRun& run, const LevelAdjustmentRequest& request,
                    LevelAdjustmentOutcome& outcome, bool commit) {
  return LoopAdjustment(job, run, request, outcome, commit).Run();
}

}  // namespace corvane
