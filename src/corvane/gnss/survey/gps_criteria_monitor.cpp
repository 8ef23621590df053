/*
 * Judges a GNSS position against the surveyor's acceptance criteria and asks before one that fails
 * them is stored. The criteria set is looked up in the settings by the monitor's mode at each
 * judgement, so a changed setting counts at once. StartOccupation opens the occupation whose
 * epochs or seconds the duration is measured by, and StopOccupation must close it, as a state
 * shared by the whole run refuses a second one. MeetsCriteria gives the bare verdict and
 * GetFailedCriteria the reasons; ConfirmAcceptance and ConfirmStore put both together with the
 * prompts. The status texts and the accept button apply the same limits while the surveyor waits.
 */
#include "corvane/gnss/survey/gps_criteria_monitor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

// The static inside the function is made at its first use, so the hook may be set at any time in
// start-up. While it is empty, PromptLevelBubble answers Ok without asking.
LevelBubblePrompt& LevelBubblePromptHook() {
  static LevelBubblePrompt prompt;
  return prompt;
}

// Empty until SetCriteriaPrompt is called; AskStoreDespiteCriteria then falls back on a plain
// message box.
CriteriaPrompt& CriteriaPromptHook() {
  static CriteriaPrompt prompt;
  return prompt;
}

using namespace std::chrono_literals;

constexpr TextId kNoPositionText{3585};
constexpr TextId kNoSolutionLong{2286};
constexpr TextId kNoSolutionShort{3205};
constexpr TextId kAutonomousLong{3559};
constexpr TextId kAutonomousShort{2733};
constexpr TextId kDifferentialText{2141};
constexpr TextId kFloatText{1636};
constexpr TextId kFixedLong{3043};
constexpr TextId kFixedShort{2732};
constexpr TextId kNetworkLong{4633};
constexpr TextId kNetworkShort{6179};
constexpr TextId kWideLaneLong{3775};
constexpr TextId kWideLaneShort{6180};
constexpr TextId kUnusableLong{4614};
constexpr TextId kUnusableShort{4615};
constexpr TextId kCorrectionServiceText{3420};

constexpr TextId kNotStorable{2740};
constexpr TextId kNoFix{2737};
constexpr TextId kAutonomousRefused{2563};
constexpr TextId kStoreAutonomous{2736};
constexpr TextId kNoBaseline{4864};
constexpr TextId kNothingCountedYet{1306};
constexpr TextId kYesLabel{7046};
constexpr TextId kNoLabel{7047};
constexpr TextId kStoreDespiteCriteria{7098};

constexpr TextId kSolutionLabel{4191};
constexpr TextId kSolutionLimit{5224};
constexpr TextId kDurationLabel{7039};
constexpr TextId kSecondsUnit{2278};
constexpr TextId kDurationLimit{7040};
constexpr TextId kHrmsLabel{1798};
constexpr TextId kVrmsLabel{2673};
constexpr TextId kPrecisionLimit{7041};
constexpr TextId kPdopLabel{7042};
constexpr TextId kQualityControlLabel{7045};
constexpr TextId kSatellitesLabel{7044};
constexpr TextId kSatellitesLimit{7043};
constexpr TextId kFirstTiltLabel{7620};
constexpr TextId kSecondTiltLabel{7621};

constexpr TextId kAccept{4797};
constexpr TextId kRemaining{1645};
constexpr TextId kFixedEpochs{7704};
constexpr TextId kMeasuring{2743};

/// 0.75 degrees on each axis of the level bubble.
constexpr double kTiltLimitGon = 0.8333333333333334;
// The marker shows in the second half of each cycle: hidden for the first 1000 ms, shown until
// 2000 ms.
constexpr auto kBlinkOff = 1000ms;
constexpr auto kBlinkCycle = 2000ms;
constexpr auto kBlinkMarker = " ! ";
constexpr int kStoreAutonomousDefault = 1;
constexpr int kStoreAutonomousLegacy = 2;

/// A precision or dilution of precision is known when the receiver gave one: its library marks one it did not give
/// as negative.
bool IsKnown(double value) {
  return value >= 0;
}

/// Whether a value fails its limit: one equal to the limit passes. One that the receiver does not give, as a receiver
/// of plain NMEA without GST gives no precision, fails none: the criteria list could only call it over the limit, and
/// every shot of such a receiver would ask.
bool FailsLimit(double value, double limit) {
  // With a limit of 0.02, a value of 0.02 passes and 0.021 fails. A value not given is negative,
  // such as -1, and so stays below any limit that is zero or more.
  return limit < value;
}

// A precision that the receiver did not give is shown as unset, as its negative marker would read
// like a measured value.
QString PrecisionText(double metres, TextForm form = {}) {
  return IsKnown(metres) ? FormatPrecision(metres, form) : FormatUnset(form);
}

QString DilutionText(double dilution) {
  return IsKnown(dilution) ? Format("%.2lf", dilution) : FormatUnset({});
}

// The limit in radians, as the tilts are compared: 0.8333 gon * pi / 200 is about 0.01309. The
// remainder by a full turn leaves so small an angle as it is.
double TiltLimit() {
  return std::fmod(kTiltLimitGon * std::numbers::pi / 200, 2 * std::numbers::pi);
}

// The types that stand for no position at all. They fail with or without a base, and the accept
// button's flag and the epoch text depend on them too.
bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

/// Values that the receiver library does not assign, which a driver may still pass on: the first is taken as one more
/// differential solution, the second as one that is never stored.
constexpr SolutionType kUnassignedDifferential{6};
constexpr SolutionType kUnassignedRefused{7};

/// The other differential solutions: those that "fixed only" refuses.
bool IsOtherDifferential(SolutionType type) {
  using enum SolutionType;
  // Fixed and NetworkFixed are left out, as "fixed only" accepts them. CorrectionService is left
  // out as well: the callers that need it test it by name, so adding it here would change
  // FailsSolution and the status texts.
  constexpr std::array kOthers{Differential,     Float, kUnassignedDifferential, NetworkFloat, WideLaneFixed,
                               CodeDifferential, Sbas};
  return std::ranges::find(kOthers, type) != kOthers.end();
}

// Refused even in a job without a base, where MeetsCriteria lets the differential solutions
// through.
bool IsNeverAcceptable(SolutionType type) {
  return type == kUnassignedRefused || type == SolutionType::Unusable;
}

// Marks a differential solution with a tilde while the job has no GNSS base. The job is asked at
// each call, so the mark goes as soon as a base is there.
QString Approximate(const QString& text) {
  return JobHasGnssBase() ? text : u'~' + text;
}

struct SolutionTexts {
  QString longText;
  QString shortText;
};

// Gives the long and the short text together, so that both follow the same rules. Only the
// differential, float, fixed, network and wide-lane texts take the tilde of a missing base. Other
// and the two unassigned values have no case of their own and get the default text.
SolutionTexts SolutionTypeTexts(SolutionType type) {
  const auto same = [](const QString& text) { return SolutionTexts{text, text}; };
  const auto load = [](TextId id) { return LoadResourceString(id); };
  switch (type) {
    case SolutionType::NoPosition:
      return {load(kNoSolutionLong), load(kNoSolutionShort)};
    case SolutionType::Autonomous:
      return {load(kAutonomousLong), load(kAutonomousShort)};
    case SolutionType::Differential:
      return same(Approximate(load(kDifferentialText)));
    case SolutionType::Float:
      return same(Approximate(load(kFloatText)));
    case SolutionType::Fixed:
      return {Approximate(load(kFixedLong)), Approximate(load(kFixedShort))};
    case SolutionType::NetworkFloat:
      return {Approximate(load(kNetworkLong) + u' ' + load(kFloatText)),
              Approximate(load(kNetworkShort) + u' ' + load(kFloatText))};
    case SolutionType::NetworkFixed:
      return {Approximate(load(kNetworkLong) + u' ' + load(kFixedLong)),
              Approximate(load(kNetworkShort) + u' ' + load(kFixedShort))};
    case SolutionType::WideLaneFixed:
      return {Approximate(load(kWideLaneLong)), Approximate(load(kWideLaneShort))};
    case SolutionType::Unusable:
      return {load(kUnusableLong), load(kUnusableShort)};
    case SolutionType::CodeDifferential:
      return same(QStringLiteral("DGPS"));
    case SolutionType::Sbas:
      return same(QStringLiteral("SDGPS"));
    case SolutionType::CorrectionService:
      return same(load(kCorrectionServiceText));
    default:
      return same(load(kNoPositionText));
  }
}

// Asked anew each time, so that the answer follows the instrument in use at that moment.
bool HasTiltSensor() {
  return rtkGetCaps(rtkGetInstrument({}), rtkReceiverCaps::BubbleLevel) != 0;
}

// A stored 2 is read as 1, so that callers need to tell only zero, which refuses autonomous
// positions, from the rest.
int StoreAutonomousSetting() {
  const int stored = GetSettings().m_postProcess.rtkAutonomousStorePoint;
  return stored == kStoreAutonomousLegacy ? kStoreAutonomousDefault : stored;
}

// Any result but Yes counts as No, also when the box is closed in another way.
bool AnsweredYes(TextId question, MessageStyle icon) {
  return MessageBoxByIds(question, MessageStyle::YesNo | icon, kYesLabel, kNoLabel) == DialogResult::Yes;
}

// Turns the answer to an error question into the next step. Neither outcome stores: Yes goes on
// and No ends.
GnssStoreAnswer GoOnOrEnd(bool yes) {
  return yes ? GnssStoreAnswer::GoOn : GnssStoreAnswer::End;
}

QString NoBaselineText() {
  return FormatResourceStringValue(kNoBaseline, QString());
}

}  // namespace

// One state for the whole run, shared by all monitors: this is how StartOccupation of one monitor
// sees that another is occupying.
GnssOccupationState& GetGnssOccupationState() {
  static framework::RunMemory<GnssOccupationState> state;
  return *state;
}

// Both correction service modes share one set, and modes without a case, Topo and TopoDefault
// among them, get the topographic set. The result must stay a reference into the settings:
// HasDurationAndAutoAccept recognises the topographic set by its address, which a copy would not
// have.
const GnssCriteria& GetCriteriaOfMode(GnssCriteriaMode mode) {
  const GnssCriteriaSettings& sets = GetSettings().m_gnssCriteria;
  switch (mode) {
    case GnssCriteriaMode::Data:
      return sets.data;
    case GnssCriteriaMode::Check:
      return sets.check;
    case GnssCriteriaMode::Control:
      return sets.control;
    case GnssCriteriaMode::Stakeout:
      return sets.stakeout;
    case GnssCriteriaMode::CorrectionService:
    case GnssCriteriaMode::CorrectionServiceTopo:
      return sets.nvq;
    default:
      return sets.topo;
  }
}

QString GetSolutionTypeText(SolutionType type) {
  return SolutionTypeTexts(type).longText;
}

QString GetSolutionTypeShortText(SolutionType type) {
  return SolutionTypeTexts(type).shortText;
}

// Whether the job has a base is read here, and the verdicts go by that answer. In GNSS mode with
// an NVQ rover the monitor starts in correction service mode, in which only a correction service
// solution can pass.
CGpsCriteriaMonitor::CGpsCriteriaMonitor(const CRtkPositionOutputData& position, const int& measurementKind)
    : m_hasBase(JobHasGnssBase()), m_position(position), m_measurementKind(measurementKind) {
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss && rtkIsNvqRover(rtkGetInstrument({})))
    m_mode = GnssCriteriaMode::CorrectionService;
}

CGpsCriteriaMonitor::~CGpsCriteriaMonitor() = default;

// From CorrectionService, a topographic mode leads to the variant without duration and automatic
// accept, which still uses the same criteria set. Any other mode, such as Data or Stakeout,
// changes nothing there.
void CGpsCriteriaMonitor::SetCriteriaMode(GnssCriteriaMode mode) {
  if (m_mode != GnssCriteriaMode::CorrectionService) {
    m_mode = mode;
  } else if (mode == GnssCriteriaMode::TopoDefault || mode == GnssCriteriaMode::Topo) {
    m_mode = GnssCriteriaMode::CorrectionServiceTopo;
  }
}

const GnssCriteria& CGpsCriteriaMonitor::Criteria() const {
  return GetCriteriaOfMode(m_mode);
}

// The topographic set has no duration and no automatic accept, and mode 7 leaves out those of its own set.
bool CGpsCriteriaMonitor::HasDurationAndAutoAccept() const {
  return &Criteria() != &GetSettings().m_gnssCriteria.topo && m_mode != GnssCriteriaMode::CorrectionServiceTopo;
}

AcceptedSolutions CGpsCriteriaMonitor::GetMeasureMode() const {
  return Criteria().measureMode;
}
bool CGpsCriteriaMonitor::UseDuration() const {
  return HasDurationAndAutoAccept() && Criteria().useDuration;
}
// Zero where the mode has no duration, even if its set holds one, so that a stored number does not
// make the surveyor wait.
int CGpsCriteriaMonitor::GetDuration() const {
  return HasDurationAndAutoAccept() ? Criteria().duration : 0;
}
bool CGpsCriteriaMonitor::UseHrms() const {
  return Criteria().useHrms;
}
double CGpsCriteriaMonitor::GetHrmsLimit() const {
  return Criteria().hrms;
}
bool CGpsCriteriaMonitor::UseVrms() const {
  return Criteria().useVrms;
}
double CGpsCriteriaMonitor::GetVrmsLimit() const {
  return Criteria().vrms;
}
bool CGpsCriteriaMonitor::UsePdop() const {
  return Criteria().usePdop;
}
double CGpsCriteriaMonitor::GetPdopLimit() const {
  return Criteria().pdop;
}
bool CGpsCriteriaMonitor::UseMinSv() const {
  return Criteria().useMinSv;
}
int CGpsCriteriaMonitor::GetMinSv() const {
  return Criteria().minSv;
}
bool CGpsCriteriaMonitor::IsAutoAccept() const {
  return HasDurationAndAutoAccept() && Criteria().autoAccept;
}
// Required only of a receiver with a tilt sensor. Without one the tilts could stay unset, and as
// an unset tilt fails, every position would be refused.
bool CGpsCriteriaMonitor::IsBubbleLevelRequired() const {
  return HasTiltSensor() && Criteria().bubbleLevel;
}

// Returns 0 once the occupation runs, or kOccupationAlreadyRunning with nothing changed when any
// monitor is occupying already. Each start that returned 0 needs its StopOccupation, or the name
// stays reserved and no further occupation can begin in this run.
int CGpsCriteriaMonitor::StartOccupation(const QString& pointName) {
  GnssOccupationState& state = GetGnssOccupationState();
  if (state.occupying) return kOccupationAlreadyRunning;
  m_occupying = true;
  m_occupationStart = Clock::now();
  m_blinkStart = Clock::now();
  if (CCorvaneDoc* document = GetJobDocument()) document->ReservePointName(pointName);
  // Kept so that StopOccupation releases the very name reserved here.
  m_pointName = pointName;
  // Where any differential solution is accepted, the receiver is to count every corrected epoch;
  // otherwise only fixed epochs count towards the duration.
  const bool anyDifferential = GetMeasureMode() == AcceptedSolutions::AnyDifferential;
  // A receiver that keeps its last mode counts by it, and the epochs shown are its own count.
  std::ignore = rtkSetEpochCountingMode(
      rtkGetInstrument({}), anyDifferential ? rtkEpochCountingMode::Corrected : rtkEpochCountingMode::Fixed);
  state.mode = m_mode;
  state.occupying = true;
  return 0;
}

// Ends the occupation and puts the shared state and the receiver's counting back to the
// topographic set, whichever mode was measured in; the monitor's own mode stays. Call it only on
// the monitor whose StartOccupation returned 0, as the shared flag is cleared without asking who
// set it.
void CGpsCriteriaMonitor::StopOccupation() {
  m_occupying = false;
  if (CCorvaneDoc* document = GetJobDocument()) document->ReleasePointName(m_pointName);
  m_pointName.clear();
  const bool anyDifferential = GetSettings().m_gnssCriteria.topo.measureMode == AcceptedSolutions::AnyDifferential;
  // A receiver that keeps its last mode counts by it, and the epochs shown are its own count.
  std::ignore = rtkSetEpochCountingMode(
      rtkGetInstrument({}), anyDifferential ? rtkEpochCountingMode::Corrected : rtkEpochCountingMode::Fixed);
  GnssOccupationState& state = GetGnssOccupationState();
  state.mode = GnssCriteriaMode::Topo;
  state.occupying = false;
}

// Whole seconds, rounded down: 4.9 s gives 4. Zero outside an occupation, and never negative.
int CGpsCriteriaMonitor::GetElapsedSeconds() const {
  if (!m_occupying) return 0;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_occupationStart);
  return std::max(0, static_cast<int>(elapsed.count()));
}

// The receiver's own count when it gives valid quality control, otherwise the seconds occupied,
// which equal the epochs at one a second. The duration is compared with this number in either
// case.
int CGpsCriteriaMonitor::GetEpochsCounted() const {
  const CQualityControl& quality = m_position.m_qualityControl;
  return quality.IsValid() ? quality.m_epochCount : GetElapsedSeconds();
}

// Turns negative once the duration is passed: a duration of 5 with 7 counted gives -2. Callers
// must test for more than zero before they show it.
int CGpsCriteriaMonitor::GetEpochsRemaining() const {
  return GetDuration() - GetEpochsCounted();
}

bool CGpsCriteriaMonitor::IsCorrectionServiceMode() const {
  return m_mode == GnssCriteriaMode::CorrectionService || m_mode == GnssCriteriaMode::CorrectionServiceTopo;
}

// With valid quality control its minimum is judged rather than the number used now: 14 used with a
// minimum of 9 compares as 9. A negative number counts as 0.
int CGpsCriteriaMonitor::ComparedSatellites() const {
  const CQualityControl& quality = m_position.m_qualityControl;
  return std::max(0, quality.IsValid() ? quality.m_minimumSatellites : m_position.m_satellitesUsed);
}

// Judges the solution type first and the limits after it. Outside the correction service modes, a
// job without a base is decided by the type alone: any real position passes at once, whatever its
// duration or precision. With a base, an autonomous position never passes, and the accepted types
// go on to the duration, the limits and the base position. In the correction service modes the
// limits count with or without a base.
bool CGpsCriteriaMonitor::MeetsCriteria(bool checkDuration) const {
  const SolutionType type = Solution();
  if (IsCorrectionServiceMode()) {
    if (type != SolutionType::CorrectionService) return false;
  } else if (IsNoPosition(type) || IsNeverAcceptable(type)) {
    return false;
  } else if (type == SolutionType::Autonomous) {
    return !m_hasBase;
  } else if (IsFixedSolutionType(type)) {
    if (!m_hasBase) return true;
  } else if (IsOtherDifferential(type) || type == SolutionType::CorrectionService) {
    if (!m_hasBase) return true;
    if (GetMeasureMode() == AcceptedSolutions::FixedOnly) return false;
  } else {
    return false;
  }

  // The duration can only be met while occupying, even if the receiver's count is high enough.
  // With a duration of 5, the fifth epoch passes.
  if (checkDuration && UseDuration() && !(m_occupying && GetEpochsCounted() >= GetDuration())) return false;
  // A value equal to its limit passes.
  if (UseHrms() && FailsLimit(m_position.m_horizontalPrecision, GetHrmsLimit())) return false;
  if (UseVrms() && FailsLimit(m_position.m_verticalPrecision, GetVrmsLimit())) return false;
  if (UsePdop() && FailsLimit(m_position.m_pdop, GetPdopLimit())) return false;
  if (UseMinSv() && ComparedSatellites() < GetMinSv()) return false;
  // A correction service solution is judged without a base position; every other type that comes
  // this far needs a valid one.
  if (IsCorrectionServiceMode() || type == SolutionType::CorrectionService) return true;
  return m_position.HasValidBasePosition();
}

// An unset tilt fails, as nothing then shows that the pole is level. The sign does not matter:
// -0.010 rad passes and -0.014 rad fails.
bool CGpsCriteriaMonitor::TiltWithinLimit(double angle) const {
  return IsSet(angle) && std::abs(angle) <= TiltLimit();
}

bool CGpsCriteriaMonitor::BothTiltsWithinLimit() const {
  return TiltWithinLimit(m_position.m_tilt[0]) && TiltWithinLimit(m_position.m_tilt[1]);
}

// The level counts only in a job with a base and where the settings and the receiver call for it;
// otherwise the result is that of MeetsCriteria.
bool CGpsCriteriaMonitor::MeetsCriteriaAndLevel(bool checkDuration) const {
  if (!MeetsCriteria(checkDuration)) return false;
  return !(m_hasBase && IsBubbleLevelRequired()) || BothTiltsWithinLimit();
}

// Here both tilts must pass whatever the settings say, also without a base or a tilt sensor, so it
// suits only a measurement that depends on the tilt.
bool CGpsCriteriaMonitor::MeetsCriteriaAndTilt(bool checkDuration) const {
  return MeetsCriteria(checkDuration) && BothTiltsWithinLimit();
}

bool CGpsCriteriaMonitor::IsAcceptable(bool tiltRequired) const {
  return tiltRequired ? MeetsCriteriaAndTilt(true) : MeetsCriteriaAndLevel(true);
}

// Leaves out the duration and so tells whether the position would do apart from the waiting time.
bool CGpsCriteriaMonitor::IsAcceptableNow() const {
  return MeetsCriteriaAndLevel(false);
}

// The caller, CanStoreAutonomous, the setting and the kind of measurement must all agree. A yes
// here only leads ConfirmAcceptance to its question; the surveyor still has to confirm the
// position.
bool CGpsCriteriaMonitor::AllowsAutonomous(bool allow) const {
  return allow && CanStoreAutonomous() && StoreAutonomousSetting() != 0 && m_measurementKind != kNoAutonomousKindA &&
         m_measurementKind != kNoAutonomousKindB;
}

// An empty prompt brings the plain question back.
void SetCriteriaPrompt(CriteriaPrompt prompt) {
  CriteriaPromptHook() = std::move(prompt);
}

// Takes the same flags as the verdict that failed, so that the surveyor sees the reasons for that
// verdict. An installed prompt may also return Cancel, which ConfirmStore tells apart from No; the
// plain question offers Yes and No only.
DialogResult CGpsCriteriaMonitor::AskStoreDespiteCriteria(bool tilt, bool checkDuration) const {
  PlayFeedbackSound(FeedbackSound::Warning);
  const std::vector<FailedCriterion> failed = GetFailedCriteria(tilt, checkDuration);
  if (CriteriaPromptHook()) return CriteriaPromptHook()(static_cast<int>(m_mode), failed);
  // Without the screens, as in a tool that only computes, a plain question that can accept or decline.
  QStringList lines{LoadResourceString(kStoreDespiteCriteria), QString()};
  for (const FailedCriterion& criterion : failed)
    lines << Format("%s %s %s", criterion.label, criterion.value, criterion.limit).trimmed();
  return MessageBoxTextType(lines.join(u'\n'), MessageStyle::YesNo | MessageStyle::Question);
}

// True when the position may be stored. The errors come first and end with false, with no question
// that could override them; only then can the surveyor decide about an autonomous position or
// failed criteria. Keep this order, or a position that cannot be stored would reach a question
// whose Yes accepts it.
bool CGpsCriteriaMonitor::ConfirmAcceptance(bool tiltRequired, bool allowAutonomous, bool checkDuration) {
  const SolutionType type = Solution();
  if (!m_position.m_storable) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNotStorable, MessageStyle::Error);
    return false;
  }
  if (type == SolutionType::Unusable || IsNoPosition(type)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(type == SolutionType::Unusable ? kUnusableLong : kNoFix, MessageStyle::Error);
    return false;
  }
  // A correction service solution is not measured from the job's base, so it skips the checks of
  // base and baseline and goes straight to the criteria.
  if (!IsCorrectionServiceMode() && type != SolutionType::CorrectionService) {
    // Without a base there is nothing more to judge, just as MeetsCriteria passes such a position
    // by its type alone.
    if (!m_hasBase) return true;
    if (type == SolutionType::Autonomous) {
      if (!AllowsAutonomous(allowAutonomous)) {
        MessageBoxByIdType(kAutonomousRefused, MessageStyle::Error);
        return false;
      }
      PlayFeedbackSound(FeedbackSound::Warning);
      return MessageBoxByIdType(kStoreAutonomous, MessageStyle::OkCancel | MessageStyle::Information) ==
             DialogResult::Ok;
    }
    // Refused here rather than left to the criteria, as the list of failed criteria has no entry
    // for a missing base position or baseline.
    if (!m_position.HasValidBasePosition() || !m_position.m_baseline.IsBaselineValid()) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxTextType(NoBaselineText(), MessageStyle::Error);
      return false;
    }
  }
  if (MeetsCriteriaAndLevel(checkDuration)) return true;
  // In stakeout, a position whose solution and limits pass before any epoch is counted first
  // brings a notice that nothing has been counted yet. The question about the failed criteria
  // follows all the same.
  if (m_mode == GnssCriteriaMode::Stakeout && checkDuration && MeetsCriteria(false) &&
      (!m_occupying || GetEpochsCounted() == 0)) {
    MessageBoxOptional(kNothingCountedYet, MessageStyle::Ok | MessageStyle::Information);
  }
  return AskStoreDespiteCriteria(tiltRequired, checkDuration) == DialogResult::Yes;
}

// Has more outcomes than ConfirmAcceptance: besides storing, the surveyor may go on or end. The
// error questions lead only to GoOn or End, so storing despite a failure is possible for failed
// criteria alone.
GnssStoreAnswer CGpsCriteriaMonitor::ConfirmStore(bool tiltRequired) {
  const SolutionType type = Solution();
  if (!m_position.m_storable) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNotStorable, MessageStyle::Error);
    return GnssStoreAnswer::End;
  }
  if (type == SolutionType::Unusable) {
    PlayFeedbackSound(FeedbackSound::Error);
    return GoOnOrEnd(AnsweredYes(kUnusableLong, MessageStyle::Error));
  }
  if (IsNoPosition(type)) return GoOnOrEnd(AnsweredYes(kNoFix, MessageStyle::Error));
  // Placed after the tests for an unusable or missing position, so that a job without a base skips
  // the criteria but not these.
  if (!m_hasBase) return GnssStoreAnswer::StoreWithoutChecks;
  if (type == SolutionType::Autonomous) {
    PlayFeedbackSound(FeedbackSound::Error);
    return GoOnOrEnd(AnsweredYes(kAutonomousRefused, MessageStyle::Error));
  }
  if (!IsCorrectionServiceMode() && type != SolutionType::CorrectionService &&
      (!m_position.HasValidBasePosition() || !m_position.m_baseline.IsBaselineValid())) {
    PlayFeedbackSound(FeedbackSound::Error);
    return GoOnOrEnd(MessageBoxTextWithLabels(NoBaselineText(), MessageStyle::YesNo | MessageStyle::Error,
                                              LoadResourceString(kYesLabel),
                                              LoadResourceString(kNoLabel)) == DialogResult::Yes);
  }
  if (IsAcceptable(tiltRequired)) return GnssStoreAnswer::Store;
  // Yes stores despite the failed criteria, Cancel ends, and No or any other result goes on.
  switch (AskStoreDespiteCriteria(tiltRequired, true)) {
    case DialogResult::Yes:
      return GnssStoreAnswer::Store;
    case DialogResult::Cancel:
      return GnssStoreAnswer::End;
    default:
      return GnssStoreAnswer::GoOn;
  }
}

// An empty prompt turns the question off, and PromptLevelBubble answers Ok again.
void SetLevelBubblePrompt(LevelBubblePrompt prompt) {
  LevelBubblePromptHook() = std::move(prompt);
}

// Returns the prompt's result as an int. Ok also comes back unasked when the mode is not Topo, the
// option is off, the receiver has no tilt sensor or no prompt is installed, so the caller can
// treat Ok as leave to begin.
int CGpsCriteriaMonitor::PromptLevelBubble(const CRtkStatusOutputData& status) {
  const bool due =
      m_mode == GnssCriteriaMode::Topo && GetSettings().m_gnssCriteria.promptLevelBubbleBeforeOccupy && HasTiltSensor();
  if (!due || !LevelBubblePromptHook()) return static_cast<int>(DialogResult::Ok);
  // The owner reads its position again before it stores; the bubble's latest one only shows the surveyor.
  CRtkPositionOutputData position = m_position;
  return LevelBubblePromptHook()(status, position);
}

// Says whether the solution type alone is a failure. Unlike MeetsCriteria it fails an autonomous
// position also without a base. With `inList`, a correction service solution outside its own modes
// fails too where only fixed ones are accepted.
bool CGpsCriteriaMonitor::FailsSolution(bool inList) const {
  const SolutionType type = Solution();
  if (IsNoPosition(type) || type == SolutionType::Autonomous || IsNeverAcceptable(type)) return true;
  const bool fixedOnly = GetMeasureMode() == AcceptedSolutions::FixedOnly;
  if (IsOtherDifferential(type)) return fixedOnly;
  return inList && type == SolutionType::CorrectionService && !IsCorrectionServiceMode() && fixedOnly;
}

// With `inList` the duration also fails while no occupation runs, as in MeetsCriteria; without it
// only the count is compared.
bool CGpsCriteriaMonitor::FailsDuration(bool inList) const {
  if (!UseDuration()) return false;
  const bool short_ = GetEpochsCounted() < GetDuration();
  return inList ? !m_occupying || short_ : short_;
}

// Repeats the tests of MeetsCriteria one by one to name each failure, so a limit changed in one
// must be changed in the other. The order here is the order shown. A missing base position gets no
// entry; ConfirmAcceptance and ConfirmStore report it before they ask for this list.
std::vector<FailedCriterion> CGpsCriteriaMonitor::GetFailedCriteria(bool tilt, bool checkDuration) const {
  std::vector<FailedCriterion> failed;
  const auto colon = [](TextId id) { return LoadResourceString(id) + u':'; };
  const QString precisionLimit = LoadResourceString(kPrecisionLimit);
  if (FailsSolution(true))
    failed.push_back({colon(kSolutionLabel), GetSolutionTypeText(Solution()), LoadResourceString(kSolutionLimit)});
  if (checkDuration && FailsDuration(true)) {
    failed.push_back({colon(kDurationLabel), Format("%0d %s", GetEpochsCounted(), LoadResourceString(kSecondsUnit)),
                      LoadResourceString(kDurationLimit)});
  }
  if (UseHrms() && FailsLimit(m_position.m_horizontalPrecision, GetHrmsLimit()))
    failed.push_back({LoadResourceString(kHrmsLabel), PrecisionText(m_position.m_horizontalPrecision), precisionLimit});
  if (UseVrms() && FailsLimit(m_position.m_verticalPrecision, GetVrmsLimit()))
    failed.push_back({LoadResourceString(kVrmsLabel), PrecisionText(m_position.m_verticalPrecision), precisionLimit});
  if (UsePdop() && FailsLimit(m_position.m_pdop, GetPdopLimit()))
    failed.push_back({colon(kPdopLabel), DilutionText(m_position.m_pdop), precisionLimit});
  if (UseMinSv() && ComparedSatellites() < GetMinSv()) {
    // The label tells which number was judged: the quality control's minimum or the satellites in
    // use, as ComparedSatellites chooses.
    const QString label = m_position.m_qualityControl.IsValid()
                              ? LoadResourceString(kQualityControlLabel) + u' ' + colon(kSatellitesLabel)
                              : colon(kSatellitesLabel);
    failed.push_back({label, Format("%d", ComparedSatellites()), LoadResourceString(kSatellitesLimit)});
  }
  // The tilts are listed when the caller or the settings require them, with one entry for each
  // axis that fails. The angle is shown without its sign, as the limit holds in both directions.
  if (tilt || IsBubbleLevelRequired()) {
    const QString limit = Format("> %s", FormatSignedAngle(TiltLimit()));
    const std::array<TextId, 2> labels{kFirstTiltLabel, kSecondTiltLabel};
    for (std::size_t axis = 0; axis < labels.size(); ++axis) {
      const double angle = m_position.m_tilt[axis];
      if (!TiltWithinLimit(angle))
        failed.push_back({LoadResourceString(labels[axis]), FormatSignedAngle(std::abs(angle)), limit});
    }
  }
  return failed;
}

// Adds its lines without clearing the list first, so a caller that fills it again must empty it.
void CGpsCriteriaMonitor::FillFailedCriteriaList(bool tilt, ResultLines& list, bool checkDuration) const {
  for (const FailedCriterion& failed : GetFailedCriteria(tilt, checkDuration))
    list.AddLine(failed.label, failed.value, failed.limit);
}

QStringList CGpsCriteriaMonitor::GetFailedCriteriaLines(bool tilt, bool checkDuration) const {
  QStringList lines;
  for (const FailedCriterion& failed : GetFailedCriteria(tilt, checkDuration))
    lines << Format("%s %s %s", failed.label, failed.value, failed.limit);
  return lines;
}

// Restarts the cycle itself and so relies on being called regularly. At 500 ms it is off and at
// 1500 ms on; at 2500 ms it is off and a new cycle begins.
bool CGpsCriteriaMonitor::IsBlinkOn() {
  const auto elapsed = Clock::now() - m_blinkStart;
  if (elapsed > kBlinkCycle) m_blinkStart = Clock::now();
  return elapsed > kBlinkOff && elapsed < kBlinkCycle;
}

CGpsCriteriaMonitor::StatusTexts CGpsCriteriaMonitor::GetStatusTexts(bool plainSatellites, TextForm precisionForm) {
  // Read once for all the texts, so that their markers blink together and the cycle moves on only
  // once a call.
  const bool marker = IsBlinkOn();
  const auto mark = [marker](QString text, bool fails) { return marker && fails ? text + kBlinkMarker : text; };
  const SolutionType type = Solution();
  const bool solutionFails = IsNoPosition(type) || type == SolutionType::Autonomous || static_cast<int>(type) == 6 ||
                             IsNeverAcceptable(type) ||
                             (IsOtherDifferential(type) && GetMeasureMode() == AcceptedSolutions::FixedOnly);
  StatusTexts texts;
  texts.solution = mark(GetSolutionTypeText(type), solutionFails);
  texts.hrms = mark(PrecisionText(m_position.m_horizontalPrecision, precisionForm),
                    UseHrms() && FailsLimit(m_position.m_horizontalPrecision, GetHrmsLimit()));
  texts.vrms = mark(PrecisionText(m_position.m_verticalPrecision, precisionForm),
                    UseVrms() && FailsLimit(m_position.m_verticalPrecision, GetVrmsLimit()));
  texts.pdop = mark(DilutionText(m_position.m_pdop), UsePdop() && FailsLimit(m_position.m_pdop, GetPdopLimit()));
  texts.satellites = mark(GetSatelliteCountText(plainSatellites), UseMinSv() && ComparedSatellites() < GetMinSv());
  return texts;
}

// With 14 satellites used and a quality control minimum of 9, the text begins "14 (9" and ends
// with the label; plain, or without valid quality control, it is "14".
QString CGpsCriteriaMonitor::GetSatelliteCountText(bool plain) const {
  const CQualityControl& quality = m_position.m_qualityControl;
  if (plain || !quality.IsValid()) return Format("%d", m_position.m_satellitesUsed);
  return Format("%d (%d %s)", m_position.m_satellitesUsed, quality.m_minimumSatellites,
                LoadResourceString(kQualityControlLabel));
}

// The flag is false only without a position. While the duration runs, the button counts down and
// its flag stays true: a duration of 5 with 2 counted shows 3. Accepting early is then left to the
// confirmation.
CGpsCriteriaMonitor::AcceptButtonState CGpsCriteriaMonitor::GetAcceptButtonState() const {
  if (IsNoPosition(Solution())) return {LoadResourceString(kAccept), false};
  const int remaining = GetEpochsRemaining();
  if (m_hasBase && m_occupying && UseDuration() && remaining > 0)
    return {Format("%s %d", LoadResourceString(kRemaining), remaining), true};
  return {LoadResourceString(kAccept), true};
}

// Empty without a position and the measuring text until the solution is fixed; from then on the
// epochs are shown, with the number left out while it is zero.
QString CGpsCriteriaMonitor::GetEpochsText() const {
  const SolutionType type = Solution();
  if (IsNoPosition(type)) return {};
  if (!IsFixedSolutionType(type)) return LoadResourceString(kMeasuring);
  // The count that the duration is judged by: the receiver's own, or while it keeps none the seconds occupied.
  if (const int epochs = GetEpochsCounted(); epochs > 0)
    return Format("%s: %d", LoadResourceString(kFixedEpochs), epochs);
  return LoadResourceString(kFixedEpochs);
}

}  // namespace corvane
