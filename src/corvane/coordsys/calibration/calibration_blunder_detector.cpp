/*
 * Finds bad pairs in a site calibration by solving many small trial calibrations and measuring the
 * pairs that each one leaves out. Prepare copies the calibration and builds a trial per subset of
 * pairs; Detect solves the trials, tallies large residuals by pair name and takes repeat offenders
 * out; ApplyToCalibration carries the blunders over to a calibration. Both directions run through
 * the same code, with a Direction holding the limits and member pointers that differ. The calls
 * must come in that order, and since Detect prunes the trials it works on, a full new run starts
 * with Prepare.
 */
#include "corvane/coordsys/calibration/calibration_blunder_detector.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr int kOnePair = 1;
constexpr int kTwoPairs = 2;
constexpr int kThreePairs = 3;
/// A two-pair trial keeps a pair only while the baseline is at least this fraction of the pair's distance from the
/// baseline's middle: a similarity from a short baseline says nothing of points far off.
constexpr double kLeastBaselineRatio = 0.666;
/// A two-pair trial needs a pair besides its own to measure.
constexpr std::size_t kLeastPairsInTwoPairTrial = 3;

constexpr TextId kBlunderHeading{17224};
constexpr TextId kSuspectHeading{17253};

struct SummaryLine {
  BlunderCode horizontal;
  BlunderCode vertical;
  TextId text;
};

constexpr std::array kSummaryLines{
    SummaryLine{BlunderCode::Blunder, BlunderCode::Blunder, TextId{17242}},
    SummaryLine{BlunderCode::Blunder, BlunderCode::Suspect, TextId{17222}},
    SummaryLine{BlunderCode::Suspect, BlunderCode::Blunder, TextId{17243}},
    SummaryLine{BlunderCode::Suspect, BlunderCode::Suspect, TextId{17266}},
    SummaryLine{BlunderCode::Blunder, BlunderCode::Checked, TextId{17260}},
    SummaryLine{BlunderCode::Suspect, BlunderCode::Checked, TextId{17278}},
    SummaryLine{BlunderCode::Checked, BlunderCode::Blunder, TextId{17261}},
    SummaryLine{BlunderCode::Checked, BlunderCode::Suspect, TextId{17274}},
};

double HorizontalResidual(const CCalibrationPoint& pair) {
  return pair.GetHorizontalResidual();
}

// The sign is dropped because the limits are compared with a magnitude. An unset residual is
// handed on as it is, so that DetectIn can still tell it by IsSet.
double VerticalResidual(const CCalibrationPoint& pair) {
  return pair.HasVerticalResidual() ? std::abs(pair.residualVertical) : kUnset;
}

bool SameName(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

/// Counts per pair name, in the order the names were first flagged, so that a tie goes to the first.
class Tally {
 public:
  void Add(const QString& name) {
    const auto found = std::ranges::find(m_counts, name, &Count::name);
    if (found == m_counts.end()) {
      m_counts.push_back({name, 1});
    } else {
      ++found->count;
    }
  }
  [[nodiscard]] bool IsEmpty() const { return m_counts.empty(); }
  [[nodiscard]] int CountNames() const { return static_cast<int>(m_counts.size()); }
  /// The name flagged most often, when that is more than once.
  [[nodiscard]] std::optional<QString> FindRepeated() const {
    const Count* best = nullptr;
    for (const auto& count : m_counts) {
      // The strict comparison keeps the earlier name on equal counts: A 2, B 3, C 3 gives B. A
      // name counted once never qualifies.
      if (count.count > 1 && (!best || count.count > best->count)) best = &count;
    }
    return best ? std::optional(best->name) : std::nullopt;
  }
  [[nodiscard]] std::vector<QString> Names() const {
    std::vector<QString> names;
    for (const auto& count : m_counts) names.push_back(count.name);
    return names;
  }

 private:
  struct Count {
    QString name;
    int count = 0;
  };
  std::vector<Count> m_counts;
};

/// Every choice of `size` of `count` positions, in lexicographic order.
std::vector<std::vector<int>> Combinations(int count, int size) {
  std::vector<std::vector<int>> combinations;
  std::vector<int> chosen(static_cast<std::size_t>(size));
  auto choose = [&](auto& self, int depth, int first) -> void {
    if (depth == size) {
      combinations.push_back(chosen);
      return;
    }
    // The upper bound leaves room for the positions still to be chosen. For 2 of 4, the first
    // position stops at 2, giving 01, 02, 03, 12, 13, 23.
    for (int position = first; position <= count - (size - depth); ++position) {
      chosen[static_cast<std::size_t>(depth)] = position;
      self(self, depth + 1, position + 1);
    }
  };
  // With too few positions the result is empty, so BuildTrials succeeds without making a trial.
  if (size > 0 && count >= size) choose(choose, 0, 0);
  return combinations;
}

}  // namespace

/// What tells the two directions apart.
struct CHvnLocalizerBlunderDetector::Direction {
  int mode;
  bool CCalibrationPoint::*use;
  bool (CHvnLocalizer::*isEnabled)() const;
  void (CHvnLocalizer::*setEnabled)(bool);
  bool (CHvnLocalizer::*solve)();
  double (*residual)(const CCalibrationPoint&);
  double suspectLimit;
  double blunderLimit;
  BlunderCode CHvnLocalizerBlunderDetectedInfo::*code;
  Trials CHvnLocalizerBlunderDetector::*trials;

  // This is the number of trials that mode + 1 pairs give, each trial measuring the one pair it
  // leaves out: 2 pairs taken singly give 2 trials, 3 taken by twos give 3, and 4 taken by threes
  // give 4.
  [[nodiscard]] int LeastTrials() const { return mode + 1; }
};

CHvnLocalizerBlunderDetector::Direction CHvnLocalizerBlunderDetector::HorizontalDirection() const {
  // The values are matched to the fields of Direction by position. The suspect limit stands before
  // the blunder limit, and as both are doubles, a swap would compile unnoticed.
  return {m_horizontalMode,
          &CCalibrationPoint::useHorizontal,
          &CHvnLocalizer::IsHorizontalEnabled,
          &CHvnLocalizer::SetHorizontalEnabled,
          &CHvnLocalizer::SolveHorizontal,
          &HorizontalResidual,
          GetHorizontalSuspectLimit(),
          GetHorizontalBlunderLimit(),
          &CHvnLocalizerBlunderDetectedInfo::horizontal,
          &CHvnLocalizerBlunderDetector::m_horizontalTrials};
}

CHvnLocalizerBlunderDetector::Direction CHvnLocalizerBlunderDetector::VerticalDirection() const {
  return {m_verticalMode,
          &CCalibrationPoint::useVertical,
          &CHvnLocalizer::IsVerticalEnabled,
          &CHvnLocalizer::SetVerticalEnabled,
          &CHvnLocalizer::SolveVertical,
          &VerticalResidual,
          GetVerticalSuspectLimit(),
          GetVerticalBlunderLimit(),
          &CHvnLocalizerBlunderDetectedInfo::vertical,
          &CHvnLocalizerBlunderDetector::m_verticalTrials};
}

QString CHvnLocalizerBlunderDetectedInfo::GetSummaryText() const {
  QString text;
  // A blunder in either direction decides the heading, even when the other direction has just a
  // suspect.
  if (horizontal == BlunderCode::Blunder || vertical == BlunderCode::Blunder) {
    text = LoadResourceString(kBlunderHeading);
  } else if (horizontal == BlunderCode::Suspect || vertical == BlunderCode::Suspect) {
    text = LoadResourceString(kSuspectHeading);
  } else {
    return {};
  }
  const auto line = std::ranges::find_if(kSummaryLines, [this](const SummaryLine& entry) {
    return entry.horizontal == horizontal && entry.vertical == vertical;
  });
  if (line != kSummaryLines.end()) text += FormatResourceStringValue(line->text, name);
  return text;
}

CHvnLocalizerBlunderDetector::CHvnLocalizerBlunderDetector(int horizontalMode, int verticalMode)
    : m_horizontalMode(horizontalMode), m_verticalMode(verticalMode) {}

CHvnLocalizerBlunderDetector::~CHvnLocalizerBlunderDetector() = default;

bool CHvnLocalizerBlunderDetector::Prepare(const CHvnLocalizer& calibration) {
  m_horizontalTrials.clear();
  m_verticalTrials.clear();
  m_results.clear();
  m_calibration = calibration;
  // This changes the copy alone; the caller's calibration keeps its setting.
  m_calibration.SetFixedScale(false);

  const Direction horizontal = HorizontalDirection();
  if (m_calibration.IsHorizontalEnabled()) {
    // The solution has to come before BuildTrials, which copies this calibration's record into
    // every trial. A direction that is not enabled gets no trials and does not make Prepare fail.
    if (!m_calibration.IsHorizontalComplete() && !m_calibration.SolveHorizontal()) return false;
    if (m_horizontalMode == kOnePair) {
      if (!BuildTrials(horizontal, kOnePair)) return false;
    } else if (m_horizontalMode == kTwoPairs) {
      if (!BuildTrials(horizontal, kTwoPairs) || !ThinTwoPairTrials()) return false;
    } else {
      return false;
    }
  }

  const Direction vertical = VerticalDirection();
  if (m_calibration.IsVerticalEnabled()) {
    if (!m_calibration.IsVerticalComplete() && !m_calibration.SolveVertical()) return false;
    if (m_verticalMode != kOnePair && m_verticalMode != kThreePairs) return false;
    if (!BuildTrials(vertical, m_verticalMode)) return false;
  }
  return true;
}

bool CHvnLocalizerBlunderDetector::BuildTrials(const Direction& direction, int pairsPerTrial) {
  CMorwickProjectionRecord record;
  if (!m_calibration.GetRecordCopy(record)) return false;

  std::vector<CCalibrationPoint> used;
  for (const auto& pair : m_calibration.GetPairs()) {
    if (!(pair.*direction.use)) continue;
    CCalibrationPoint copy = pair.WithoutResiduals();
    // The use flag is cleared in this direction for every copy, so that a trial is solved from
    // just the pairs its subset switches on again. The flag of the other direction is kept.
    copy.*direction.use = false;
    used.push_back(std::move(copy));
  }

  Trials& trials = this->*direction.trials;
  // The number of trials grows quickly with the pairs: 10 pairs give 10 trials taken singly, 45 by
  // twos and 120 by threes.
  for (const auto& subset : Combinations(static_cast<int>(used.size()), pairsPerTrial)) {
    auto trial = std::make_unique<CHvnLocalizer>();
    // A record that does not load leaves the trial without a transformer, and its solution fails in Detect.
    (void)trial->LoadFromRecord(record);
    ((*trial).*direction.setEnabled)(true);
    for (const auto& pair : used) trial->AddPair(pair);
    // Subset positions count within the used pairs, not within the calibration's full list. They
    // fit the trial because its pairs were added in that same order.
    for (const int position : subset) trial->GetPairs()[static_cast<std::size_t>(position)].*direction.use = true;
    trials.push_back(std::move(trial));
  }
  return true;
}

bool CHvnLocalizerBlunderDetector::ThinTwoPairTrials() {
  std::erase_if(m_horizontalTrials, [](const std::unique_ptr<CHvnLocalizer>& trial) {
    auto& pairs = trial->GetPairs();
    std::vector<geodesy::GridPoint> ends;
    for (const auto& pair : pairs) {
      if (pair.useHorizontal) ends.push_back({pair.northing, pair.easting});
    }
    // With a baseline of 100 m, pairs up to about 150 m from its middle stay, since 100 / 150 is
    // just above 0.666; one at 200 m gives 0.5 and goes. Two ends at the same place give a length
    // of 0, which removes every pair away from them.
    if (ends.size() == 2) {
      const geodesy::GridPoint middle = (ends[0] + ends[1]) * 0.5;
      const geodesy::GridPoint baseline = ends[1] - ends[0];
      const double length = std::hypot(baseline.northing, baseline.easting);
      std::erase_if(pairs, [&](const CCalibrationPoint& pair) {
        // The two ends define the trial and must stay, whatever the ratio.
        if (pair.useHorizontal) return false;
        const double distance = std::hypot(pair.northing - middle.northing, pair.easting - middle.easting);
        // A pair at the middle itself stays.
        return distance > 0 && length / distance < kLeastBaselineRatio;
      });
    }
    return pairs.size() < kLeastPairsInTwoPairTrial;
  });
  const auto enabled =
      std::ranges::count_if(m_horizontalTrials, [](const auto& trial) { return trial->IsHorizontalEnabled(); });
  // This is the same least number that DetectIn asks of two-pair trials, so here Prepare already
  // fails where one-pair trials would lead to TooFewPairs.
  return enabled >= kTwoPairs + 1;
}

bool CHvnLocalizerBlunderDetector::Detect(BlunderResult& horizontal, BlunderResult& vertical) {
  m_results.clear();
  // A horizontal trial that cannot be solved ends the run before the vertical direction is looked
  // at, and the vertical result is then left as the caller passed it.
  return DetectIn(HorizontalDirection(), horizontal) && DetectIn(VerticalDirection(), vertical);
}

bool CHvnLocalizerBlunderDetector::DetectIn(const Direction& direction, BlunderResult& result) {
  Trials& trials = this->*direction.trials;
  const auto enabledTrials = [&] {
    return static_cast<int>(
        std::ranges::count_if(trials, [&](const auto& trial) { return ((*trial).*direction.isEnabled)(); }));
  };
  // A direction for which Prepare built no trials, such as one not enabled, reports TooFewPairs
  // and still counts as success.
  result = enabledTrials() >= direction.LeastTrials() ? BlunderResult::NothingFound : BlunderResult::TooFewPairs;
  if (!(m_calibration.*direction.isEnabled)()) return true;

  // Each further pass follows the removal of one pair from all trials. That pair cannot be flagged
  // again, so the loop ends.
  while (enabledTrials() >= direction.LeastTrials()) {
    Tally blunders;
    Tally suspects;
    for (auto& trial : trials) {
      if (!((*trial).*direction.isEnabled)()) continue;
      if (!((*trial).*direction.solve)()) {
        m_error = trial->GetError();
        return false;
      }
      for (const auto& pair : trial->GetPairs()) {
        // A pair that the trial was solved from fits its own solution and tells nothing, so just
        // the pairs left out are measured.
        if (pair.*direction.use) continue;
        const double residual = direction.residual(pair);
        if (!IsSet(residual)) continue;
        // The limits themselves count as exceeded: horizontally 0.035 m is a blunder, 0.02 m a
        // suspect, and 0.014 m is not flagged.
        if (residual >= direction.blunderLimit) {
          blunders.Add(pair.name);
        } else if (residual >= direction.suspectLimit) {
          suspects.Add(pair.name);
        }
      }
    }

    // Only the worst name is taken out per pass, because a bad pair also spoils the trials solved
    // from it. If A is wrong among A, B, C and D taken singly, trial A flags B, C and D once each,
    // while the other three flag A. Without A, the good pairs are no longer flagged.
    if (const auto blunder = blunders.FindRepeated()) {
      auto& entry = m_results[*blunder];
      entry.name = *blunder;
      entry.*direction.code = BlunderCode::Blunder;
      for (auto& trial : trials) {
        auto& pairs = trial->GetPairs();
        const auto found = std::ranges::find_if(pairs, [&](const auto& pair) { return SameName(pair.name, *blunder); });
        if (found == pairs.end()) continue;
        // A trial solved from the blunder is worthless and is switched off, which lowers the count
        // of enabled trials; a trial that merely measured it loses the pair and goes on.
        if ((*found).*direction.use) {
          ((*trial).*direction.setEnabled)(false);
        } else {
          pairs.erase(found);
        }
      }
      // This holds until a later pass finds no repeated blunder. It stays if too few trials are
      // left for such a pass.
      result = BlunderResult::BlundersUnresolved;
      continue;
    }

    // Here each name was flagged just once. With pairs A and B alone, trial A flags B and trial B
    // flags A, so the culprit cannot be told. No entry is written, and ApplyToCalibration leaves
    // both in use.
    if (blunders.CountNames() == direction.LeastTrials()) {
      result = BlunderResult::BlundersUnresolved;
    } else if (!suspects.IsEmpty()) {
      for (const auto& name : suspects.Names()) {
        auto& entry = m_results[name];
        entry.name = name;
        entry.*direction.code = BlunderCode::Suspect;
      }
      // Blunders removed earlier outrank suspects in the result; the suspects can then be seen
      // only in the entries.
      result =
          result == BlunderResult::BlundersUnresolved ? BlunderResult::BlundersRemoved : BlunderResult::SuspectsFound;
    } else if (result == BlunderResult::BlundersUnresolved) {
      result = BlunderResult::BlundersRemoved;
    }
    break;
  }
  return true;
}

// Suspects stay in use, and a blunder in one direction leaves the pair's use in the other alone.
// Only use flags change; nothing is solved again here.
void CHvnLocalizerBlunderDetector::ApplyToCalibration(CHvnLocalizer& calibration) const {
  for (const auto& [name, entry] : m_results) {
    CCalibrationPoint* pair = calibration.FindPair(name);
    if (!pair) continue;
    if (calibration.IsHorizontalEnabled() && entry.horizontal == BlunderCode::Blunder) pair->useHorizontal = false;
    if (calibration.IsVerticalEnabled() && entry.vertical == BlunderCode::Blunder) pair->useVertical = false;
  }
}

}  // namespace corvane
