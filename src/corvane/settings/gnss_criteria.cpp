#include "corvane/settings/gnss_criteria.h"

#include <array>
#include <cmath>

#include "corvane/core/units.h"
#include "corvane/settings/profile_exchange.h"

namespace corvane {
namespace {

constexpr auto kSection = "GpsMode";
constexpr auto kUpgradeMarker = "m_eGpsMeasureModeNew";
constexpr int kUpgraded = 3;
constexpr double kSmallestLimit = 1e-12;
// As the criteria page bounds them: a precision or a dilution is never negative, so a negative limit would refuse
// every position, and one beyond these would accept every one.
constexpr double kLargestPrecision = kMaxDistance;
constexpr double kLargestPdop = 99;
constexpr int kMostSatellites = 99;
constexpr int kShortestDuration = 3;
constexpr int kLongestDuration = 9999;

struct Group {
  const char* word;
  GnssCriteria GnssCriteriaSettings::*criteria;
};

constexpr Group kTopo{"Topo", &GnssCriteriaSettings::topo};
constexpr Group kData{"Data", &GnssCriteriaSettings::data};
constexpr Group kCheck{"Check", &GnssCriteriaSettings::check};
constexpr Group kControl{"Control", &GnssCriteriaSettings::control};
constexpr Group kStakeout{"Stakeout", &GnssCriteriaSettings::stakeout};
constexpr Group kNvq{"Nvq", &GnssCriteriaSettings::nvq};

bool IsTimed(const Group& group) {
  return group.criteria != kTopo.criteria;
}

/// The one set of criteria that older versions kept for every kind of measurement. A limit of zero is no limit.
struct OlderCriteria {
  explicit OlderCriteria(const ProfileSection& section) {
    section.Exchange("m_bUseCriteria", inForce);
    section.Exchange("Newm_dHorizCriteria", horizontal);
    section.Exchange("Newm_dVertCriteria", vertical);
    section.Exchange("m_dPdopCriteria", pdop);
    section.Exchange("m_dwEpochsToAverage", epochs);
    section.Exchange("m_bCriteriaAutoAccept", autoAccept);
  }

  void TakeLimit(double older, double fallback, bool& use, double& limit) const {
    const bool given = std::abs(older) >= kSmallestLimit;
    use = inForce && given;
    limit = given ? older : fallback;
  }

  void ApplyTo(GnssCriteriaSettings& settings, const Group& group) const {
    const GnssCriteria defaults = GnssCriteriaSettings{}.*group.criteria;
    GnssCriteria& criteria = settings.*group.criteria;
    TakeLimit(horizontal, defaults.hrms, criteria.useHrms, criteria.hrms);
    TakeLimit(vertical, defaults.vrms, criteria.useVrms, criteria.vrms);
    TakeLimit(pdop, defaults.pdop, criteria.usePdop, criteria.pdop);
    if (!IsTimed(group)) return;

    criteria.useDuration = epochs > 1;
    criteria.duration = criteria.useDuration ? epochs : defaults.duration;
    if (criteria.useDuration) criteria.autoAccept = autoAccept && group.criteria == kData.criteria;
  }

  bool inForce = false;
  double horizontal = 0;
  double vertical = 0;
  double pdop = 0;
  int epochs = 0;
  bool autoAccept = false;
};

/// True when the profile held older criteria, which then replace `settings`.
bool TakeOverOlderCriteria(GnssCriteriaSettings& settings) {
  const ProfileSection section(kSection, false);
  int marker = kUpgraded;
  section.Exchange(kUpgradeMarker, marker);
  if (marker != 0 && marker != 1) return false;

  const OlderCriteria older(section);
  for (const Group& group : {kTopo, kData, kCheck, kControl, kStakeout}) older.ApplyTo(settings, group);

  marker = kUpgraded;
  ProfileSection(kSection, true).Exchange(kUpgradeMarker, marker);
  return true;
}

void ExchangeGroup(const ProfileSection& section, const Group& group, GnssCriteria& criteria) {
  const QString prefix = QStringLiteral("m_Criteria") + group.word;
  section.Exchange(prefix + "MeasureMode", criteria.measureMode);
  section.Exchange(prefix + "UseHrms", criteria.useHrms);
  section.Exchange(prefix + "Hrms", criteria.hrms, 0.0, kLargestPrecision);
  section.Exchange(prefix + "UseVrms", criteria.useVrms);
  section.Exchange(prefix + "Vrms", criteria.vrms, 0.0, kLargestPrecision);
  section.Exchange(prefix + "UsePdop", criteria.usePdop);
  section.Exchange(prefix + "Pdop", criteria.pdop, 0.0, kLargestPdop);
  section.Exchange(prefix + "UseMinSv", criteria.useMinSv);
  section.Exchange(prefix + "MinSv", criteria.minSv, 0, kMostSatellites);
  section.Exchange(prefix + "BubbleLevel", criteria.bubbleLevel);
  if (!IsTimed(group)) return;

  section.Exchange(prefix + "UseDuration", criteria.useDuration);
  section.Exchange(prefix + "Duration", criteria.duration, kShortestDuration, kLongestDuration);
  section.Exchange(prefix + "AutoAccept", criteria.autoAccept);
}

}  // namespace

void GnssCriteriaSettings::LoadSave(bool save) {
  if (!save && TakeOverOlderCriteria(*this)) return;

  const ProfileSection section(kSection, save);
  for (const Group& group : {kTopo, kData, kCheck, kControl, kStakeout, kNvq}) {
    ExchangeGroup(section, group, this->*group.criteria);
  }
  section.Exchange("m_CriteriaTopoPromptLevelBubbleBeforeOccupy", promptLevelBubbleBeforeOccupy);
}

}  // namespace corvane
