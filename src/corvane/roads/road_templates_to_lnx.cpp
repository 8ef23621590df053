// A road's templates, superelevation and widening as the named templates and template applications of a road-XML
// road record. Superelevation and widening are sampled along their ranges and written as generated templates.

#include <cmath>
#include <functional>

#include "corvane/core/tolerances.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_to_lnx.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kSideSlopeCode{7595};
// The codes for the zero-width segment that AddGeneratedSide puts first when the centreline is
// raised, one for each side.
constexpr TextId kLeftLift{7644};
constexpr TextId kRightLift{7645};
/// Stations the same to the last bit of a double, as the record's lists compare them.
constexpr double kSameStation = 1e-12;
/// Sampling steps along a range with roundings, and along one without.
constexpr double kFineStep = 0.1;
constexpr double kCoarseStep = 1.0;
constexpr double kStationsPerHundred = 100.0;

// Whole hundreds, a plus and the remainder to four decimals: 1534.5 gives 15+34.5000, and 1505
// gives 15+5.0000 because the remainder is not padded. Generated names are built on this text, so
// changing its format changes those names too.
[[nodiscard]] QString StationPart(double station) {
  return QString::asprintf("%d+%.4f", static_cast<int>(station / kStationsPerHundred),
                           std::fmod(station, kStationsPerHundred));
}

/// Every station from `from` to `to` at the whole multiples of the step, the ends included, skipping a multiple
/// closer than a millimetre to the start.
void SampleStationRange(bool fine, double from, double to, const std::function<void(double)>& action) {
  const double step = fine ? kFineStep : kCoarseStep;
  // The start is visited before anything is compared, and each way out visits `to`, so both ends
  // are sampled however short the range is. When the ends are equal the action runs twice at one
  // station, which it must tolerate.
  action(from);
  // The first whole multiple of the step above `from`, below zero as above it.
  const double grid = from - AboveMultiple(from, step) + step;
  // With no multiple strictly between the ends, only the ends remain: 12.3 to 12.8 at the coarse
  // step gives just those two stations.
  if (to <= grid) {
    action(to);
    return;
  }
  double at = from;
  if (std::abs(from - grid) >= kRoadStationTolerance) {
    action(grid);
    at = grid;
  }
  // From 12.3 to 15 at the coarse step the stations are 12.3, 13, 14 and 15. The last call passes
  // `to` itself and not the running sum, so rounding built up by the additions cannot shift the
  // end.
  for (;;) {
    at += step;
    if (to <= at) {
      action(to);
      return;
    }
    action(at);
  }
}

// One transition of at least the station tolerance, whatever its sign, is enough to ask for the
// fine step.
[[nodiscard]] bool HasRoundings(const CRoadSuperelevation& superelevation) {
  return std::abs(superelevation.GetStartTransition()) >= kRoadStationTolerance ||
         std::abs(superelevation.GetEndTransition()) >= kRoadStationTolerance;
}

// A stretch of road to sample. Both conversions build their ranges through SampleRanges, so that
// the second one meets the stations from which the first one made its names.
struct SampleRange {
  bool fine = false;
  double from = 0.0;
  double to = 0.0;
  RoadSide side = RoadSide::Left;
  bool bothSides = false;  ///< An outer-edge rotation moves the centreline, and so the other side too.
};

/// Left superelevations, left widenings, right superelevations, right widenings, in station order.
[[nodiscard]] std::vector<SampleRange> SampleRanges(const CLegacyRoadRecord& road) {
  std::vector<SampleRange> ranges;
  for (const RoadSide side : kRoadSides) {
    const CRoadStationList& stations = road.Side(side).stations;
    for (const CRoadSuperelevation* each : stations.Superelevations()) {
      ranges.push_back({.fine = HasRoundings(*each),
                        .from = each->GetExtendedStart(),
                        .to = each->GetExtendedEnd(),
                        .side = side,
                        .bothSides = !each->PivotsAboutCentreline()});
    }
    for (const CRoadWidening* each : stations.Widenings()) {
      // The flags keep their defaults here: a widening is sampled at the coarse step and on its
      // own side only.
      ranges.push_back({.from = each->GetStartStation(), .to = each->GetEndStation(), .side = side});
    }
  }
  // Ranges may overlap, and nothing is merged here. Repeated stations are dealt with later, by the
  // sample list and by the removal of names already written.
  return ranges;
}

struct SideTemplates {
  CRoadTemplate left;
  CRoadTemplate right;
};

[[nodiscard]] std::optional<SideTemplates> TemplatesAt(CLegacyRoadRecord& road, double station) {
  SideTemplates templates;
  // The two sides are computed together. Without a result for the station neither is returned, and
  // the callers skip that station.
  if (!road.GetCrossSections(station, templates.left, templates.right)) return std::nullopt;
  return templates;
}

// Notes what applies at a station on the sides asked for. The list stays in ascending order, and a
// station already present is updated instead of being entered again.
void RecordSampleStation(CLegacyRoadRecord& road, SampleStationList& samples, double station, bool left, bool right) {
  const std::optional<SideTemplates> templates = TemplatesAt(road, station);
  if (!templates) return;
  // Only the sides asked for are touched, so a pass for one side keeps what an earlier pass noted
  // for the other. A repeated pass for the same side replaces its flags.
  const auto mark = [&](CStationTo_Left_Right_SE_Widen& sample) {
    if (left) {
      sample.leftSampled = true;
      sample.leftSuperelevation = templates->left.IsSuperelevationApplied();
      sample.leftWidening = templates->left.IsWideningApplied();
    }
    if (right) {
      sample.rightSampled = true;
      sample.rightSuperelevation = templates->right.IsSuperelevationApplied();
      sample.rightWidening = templates->right.IsWideningApplied();
    }
  };
  auto insertAt = samples.begin();
  for (; insertAt != samples.end(); ++insertAt) {
    // This test comes before the one for nearness, so a new station is merged only into an entry
    // at or just before it. The entry keeps its own station, and that is the one later used in the
    // name.
    if (insertAt->station - station >= kSameStation) break;
    if (IsNear(insertAt->station, station, kRoadStationTolerance)) {
      mark(*insertAt);
      return;
    }
  }
  CStationTo_Left_Right_SE_Widen sample{.station = station};
  mark(sample);
  // The search stopped at the first later entry, or at the end, so inserting here keeps the order.
  samples.insert(insertAt, sample);
}

// Appends one application. An empty name means that the side has no template of its own at this
// station and is to be interpolated there. Callers must go forward along the road, as nothing is
// sorted here.
void AddApplyTemplate(std::vector<CSurveyFileLnxApplyTemplate>& applications, CTemplteNameList& names, double station,
                      const QString& left, const QString& right) {
  CSurveyFileLnxApplyTemplate application;
  application.m_Station = station;
  application.m_LeftSideType = left.isEmpty() ? LnxSideType::Interpolate : LnxSideType::UserDefined;
  application.m_LeftSideName = left;
  application.m_RightSideType = right.isEmpty() ? LnxSideType::Interpolate : LnxSideType::UserDefined;
  application.m_RightSideName = right;
  applications.push_back(application);
  for (const QString& name : {left, right}) {
    // A name is listed once, with the station of its first use. ConvertTemplatesToLnx later takes
    // it off the list when it writes the template.
    if (!name.isEmpty() && names.Find(name) < 0) names.Add(name, station);
  }
}

void AddSampledApplyTemplates(const SampleStationList& samples, CTemplteNameList& names,
                              std::vector<CSurveyFileLnxApplyTemplate>& applications) {
  // Fits the sampled stations into applications that are already in station order. A side that was
  // not sampled gets an empty name, and so never replaces a template that was applied to it.
  for (const CStationTo_Left_Right_SE_Widen& sample : samples) {
    const QString left =
        sample.leftSampled ? GeneratedTemplateName(sample.station, u'L', sample.leftSuperelevation, sample.leftWidening)
                           : QString();
    const QString right = sample.rightSampled ? GeneratedTemplateName(sample.station, u'R', sample.rightSuperelevation,
                                                                      sample.rightWidening)
                                              : QString();
    for (const QString& name : {left, right}) {
      if (!name.isEmpty() && names.Find(name) < 0) names.Add(name, sample.station);
    }
    auto before = applications.end();
    CSurveyFileLnxApplyTemplate* same = nullptr;
    for (auto each = applications.begin(); each != applications.end(); ++each) {
      if (IsNear(each->m_Station, sample.station, kSameStation)) {
        same = &*each;
        break;
      }
      // The first later application is remembered while the search for an equal station goes on.
      // If there is none, `before` stays at the end and the new application is appended.
      if (before == applications.end() && each->m_Station > sample.station) before = each;
    }
    // An application at the same station is changed in place, and only on the sampled sides. With
    // only the left sampled, the right keeps its type and name.
    if (same) {
      if (!left.isEmpty()) {
        same->m_LeftSideType = LnxSideType::UserDefined;
        same->m_LeftSideName = left;
      }
      if (!right.isEmpty()) {
        same->m_RightSideType = LnxSideType::UserDefined;
        same->m_RightSideName = right;
      }
      continue;
    }
    CSurveyFileLnxApplyTemplate application;
    application.m_Station = sample.station;
    application.m_LeftSideType = left.isEmpty() ? LnxSideType::Interpolate : LnxSideType::UserDefined;
    application.m_LeftSideName = left;
    application.m_RightSideType = right.isEmpty() ? LnxSideType::Interpolate : LnxSideType::UserDefined;
    application.m_RightSideName = right;
    applications.insert(before, application);
  }
}

/// The template's own name, or the generated one when a superelevation or widening starts with it.
[[nodiscard]] QString ApplicationName(const CRoadStationListNode& node, QChar side) {
  // The node must have a template. The caller leaves out nodes without one.
  const double station = node.roadTemplate->GetStartStation();
  const bool superelevation =
      node.superelevation && IsNear(CRoadStationList::KeyStation(*node.superelevation), station, kSameStation);
  const bool widening = node.widening && IsNear(node.widening->GetStartStation(), station, kSameStation);
  // A superelevation starting on the left at station 1500, together with the template, gives
  // 15+0.0000LS instead of the template's own name. One that started earlier does not count here.
  if (!superelevation && !widening) return node.roadTemplate->GetName();
  return GeneratedTemplateName(station, side, superelevation, widening);
}

CSurveyFileLnxTemplateSeg SegmentGroup(const CRoadTemplateSegment& segment) {
  CSurveyFileLnxTemplateSeg group;
  group.m_Code = segment.GetName();
  group.m_HorizontalDistance = segment.GetWidth();
  group.m_IsGradeNotDistance = segment.IsSlopeDefined();
  // The flag and the value must agree: a slope goes with the grade flag, a rise without it.
  // ScaleRoadLengths relies on the flag to tell which values are lengths.
  group.m_SourceA = segment.IsSlopeDefined() ? segment.GetSlope() : segment.GetRise();
  return group;
}

void AddLnxTemplateSegments(const CRoadTemplate& roadTemplate, CSurveyFileLnxTemplate& group) {
  for (const CRoadTemplateSegment& segment : roadTemplate.Segments()) group.m_segments.push_back(SegmentGroup(segment));
}

void SetLnxTemplateSideSlopes(const CRoadTemplate& roadTemplate, CSurveyFileLnxTemplate& group) {
  group.m_SideSlopeCode = framework::LoadResourceString(kSideSlopeCode);
  // The magnitude is taken only of a slope that is set, so the unset marker passes through
  // unchanged.
  group.m_SideSlopeCutGrade = IsSet(roadTemplate.GetCutSlope()) ? std::abs(roadTemplate.GetCutSlope()) : kUnset;
  group.m_SideSlopeFillGrade = IsSet(roadTemplate.GetFillSlope()) ? std::abs(roadTemplate.GetFillSlope()) : kUnset;
  group.m_SideSlopeCutDitchWidth = 0.0;
}

/// Writes the side's generated template when an application names it and superelevation or widening shapes it.
void AddGeneratedSide(const CRoadTemplate& own, const CRoadTemplate& other, bool ownLiftsBoth, const QString& plain,
                      const QString& lifted, TextId liftCode, CTemplteNameList& names,
                      std::vector<CSurveyFileLnxTemplate>& templates) {
  if (own.GetSegmentCount() == 0) return;
  // The other side's adjustment moves the centreline that both sides start from, so this side
  // needs a generated template even when nothing shapes it directly.
  const bool otherLifts = IsSet(other.GetElevationAdjustment());
  const QString alternative = otherLifts ? lifted : plain;
  if (!own.IsSuperelevationApplied() && !own.IsWideningApplied() && !otherLifts) return;
  // The name list decides what is written. A station whose name was never applied, or whose
  // template is already written, ends here.
  if (names.Find(plain) < 0 && names.Find(alternative) < 0) return;
  int found = 0;
  if (const int at = names.Find(plain); at >= 0) {
    names.RemoveAt(at);
    found = 1;
  }
  // Searched again because the removal above shifts positions. Without a lift from the other side
  // both names are the same, and this search normally finds nothing more. If the alternative was
  // listed, the template takes that name.
  if (const int at = names.Find(alternative); at >= 0) {
    names.RemoveAt(at);
    found = 2;
  }
  CSurveyFileLnxTemplate group;
  // Segments run outward from the centreline, so a first segment without width raises all that
  // follow it. Both sides use the sum of the same two adjustments: 0.12 and 0.05 give 0.17 on
  // each.
  if (ownLiftsBoth) {
    CSurveyFileLnxTemplateSeg lift;
    lift.m_Code = framework::LoadResourceString(liftCode);
    lift.m_HorizontalDistance = 0.0;
    lift.m_SourceA = SumSetValues(own.GetElevationAdjustment(), other.GetElevationAdjustment());
    group.m_segments.push_back(lift);
  }
  AddLnxTemplateSegments(own, group);
  group.m_TemplateName = found >= 2 ? alternative : plain;
  SetLnxTemplateSideSlopes(own, group);
  templates.push_back(std::move(group));
}

void AddGeneratedTemplates(double station, const CRoadTemplate& left, const CRoadTemplate& right,
                           CTemplteNameList& names, std::vector<CSurveyFileLnxTemplate>& templates) {
  // These names must be formed exactly as AddSampledApplyTemplates forms them, from the same
  // station and flags, or the lookup in the name list fails.
  const QString nL = GeneratedTemplateName(station, u'L', left.IsSuperelevationApplied(), left.IsWideningApplied());
  const QString nR = GeneratedTemplateName(station, u'R', right.IsSuperelevationApplied(), right.IsWideningApplied());
  const QString nLS = (StationPart(station) + QStringLiteral("LS")).toUpper();
  const QString nRS = (StationPart(station) + QStringLiteral("RS")).toUpper();
  const bool leftLifts = IsSet(left.GetElevationAdjustment());
  const bool rightLifts = IsSet(right.GetElevationAdjustment());
  AddGeneratedSide(left, right, leftLifts || (rightLifts && right.GetSegmentCount() > 0), nL, nLS, kLeftLift, names,
                   templates);
  AddGeneratedSide(right, left, leftLifts || rightLifts, nR, nRS, kRightLift, names, templates);
}

}  // namespace

// The suffixes come in a fixed order: station 1534.5 on the left with both changes gives
// 15+34.5000LSW, and with neither 15+34.5000L.
QString GeneratedTemplateName(double station, QChar side, bool superelevation, bool widening) {
  QString name = StationPart(station) + side;
  if (superelevation) name += u'S';
  if (widening) name += u'W';
  return name.toUpper();
}

// Case is ignored, because the names are stored in upper case while a template's own name may be
// written otherwise. The result is -1 when the name is absent.
int CTemplteNameList::Find(const QString& name) const {
  for (std::size_t index = 0; index < m_names.size(); ++index) {
    if (m_names[index].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(index);
  }
  return -1;
}

// Duplicates are not refused here, so callers look for the name first.
void CTemplteNameList::Add(const QString& name, double station) {
  m_names.push_back({name.toUpper(), station});
}

void CTemplteNameList::RemoveAt(int position) {
  // A position outside the list, such as the -1 from Find, is ignored. After a removal the later
  // names move down by one, so positions found earlier no longer hold.
  if (position < 0 || position >= static_cast<int>(m_names.size())) return;
  m_names.erase(m_names.begin() + position);
}

bool ConvertApplyTemplatesToLnx(CLegacyRoadRecord* road, double startStation, CTemplteNameList& names,
                                SampleStationList& samples, std::vector<CSurveyFileLnxApplyTemplate>& applications) {
  if (!road) return false;
  struct SideWalk {
    std::vector<const CRoadStationListNode*> nodes;
    std::size_t at = 0;
    QChar letter;
    [[nodiscard]] bool HasCurrent() const { return at < nodes.size(); }
    [[nodiscard]] double Station() const { return nodes[at]->roadTemplate->GetStartStation(); }
    [[nodiscard]] QString Name() const { return ApplicationName(*nodes[at], letter); }
  };
  // Indexed by the value of RoadSide below, so the left side must stay first for the letters to be
  // right.
  std::array<SideWalk, 2> sides{SideWalk{.letter = u'L'}, SideWalk{.letter = u'R'}};
  for (const RoadSide side : kRoadSides) {
    SideWalk& walk = sides[static_cast<std::size_t>(side)];
    bool started = false;
    for (const CRoadStationListNode& node : road->Side(side).stations.Nodes()) {
      if (!node.roadTemplate) continue;
      // Nodes are skipped until one has its template at the start station, and from there on each
      // node with a template is kept. An unset start station matches nothing, so the conversion
      // then fails.
      if (!started &&
          !(IsSet(startStation) && IsNear(node.roadTemplate->GetStartStation(), startStation, kRoadStationTolerance))) {
        continue;
      }
      started = true;
      walk.nodes.push_back(&node);
    }
    // Both sides are checked before anything is appended, so a failure here leaves the caller's
    // lists as they were.
    if (walk.nodes.empty()) return false;
  }
  SideWalk& left = sides[0];
  SideWalk& right = sides[1];
  // Merges the two sides by station. Left templates at 0, 50 and 120 with right ones at 0 and 120
  // give three applications, and at 50 the right side is interpolated.
  while (left.HasCurrent() || right.HasCurrent()) {
    if (left.HasCurrent() && right.HasCurrent() && left.Station() == right.Station()) {
      AddApplyTemplate(applications, names, left.Station(), left.Name(), right.Name());
      ++left.at;
      ++right.at;
    } else if (left.HasCurrent() && (!right.HasCurrent() || left.Station() < right.Station())) {
      AddApplyTemplate(applications, names, left.Station(), left.Name(), {});
      ++left.at;
    } else {
      AddApplyTemplate(applications, names, right.Station(), {}, right.Name());
      ++right.at;
    }
  }

  for (const SampleRange& range : SampleRanges(*road)) {
    const bool onLeft = range.side == RoadSide::Left || range.bothSides;
    const bool onRight = range.side == RoadSide::Right || range.bothSides;
    // The own side is sampled first, then the side that the moved centreline carries along.
    SampleStationRange(range.fine, range.from, range.to, [&](double station) {
      RecordSampleStation(*road, samples, station, range.side == RoadSide::Left, range.side == RoadSide::Right);
    });
    if (range.bothSides) {
      SampleStationRange(range.fine, range.from, range.to, [&](double station) {
        RecordSampleStation(*road, samples, station, onLeft && range.side != RoadSide::Left,
                            onRight && range.side != RoadSide::Right);
      });
    }
  }
  // This has to follow the merge, since sampled names replace the applied ones at equal stations.
  AddSampledApplyTemplates(samples, names, applications);
  return true;
}

// Must run after ConvertApplyTemplatesToLnx, with the names and samples it filled and the road
// unchanged. Names are taken off the list as their templates are written, so the list is used up
// on the way.
bool ConvertTemplatesToLnx(CLegacyRoadRecord* road, CTemplteNameList& names, const SampleStationList& samples,
                           std::vector<CSurveyFileLnxTemplate>& templates) {
  if (!road) return false;
  if (names.IsEmpty() && samples.empty()) return true;
  for (const RoadSide side : kRoadSides) {
    for (const CRoadTemplate* each : road->Side(side).stations.Templates()) {
      // The road's own templates come first, the left side before the right. Once a name is
      // written it is no longer listed, so a later template with the same name is passed over.
      const int at = names.Find(each->GetName());
      if (at < 0) continue;
      CSurveyFileLnxTemplate group;
      group.m_TemplateName = each->GetName();
      AddLnxTemplateSegments(*each, group);
      SetLnxTemplateSideSlopes(*each, group);
      templates.push_back(std::move(group));
      names.RemoveAt(at);
    }
  }
  if (samples.empty()) return true;
  // The samples only tell whether there is anything to generate. The stations are walked again
  // from the ranges, and the name list keeps overlapping ranges from writing a template twice.
  for (const SampleRange& range : SampleRanges(*road)) {
    SampleStationRange(range.fine, range.from, range.to, [&](double station) {
      if (const std::optional<SideTemplates> at = TemplatesAt(*road, station)) {
        AddGeneratedTemplates(station, at->left, at->right, names, templates);
      }
    });
  }
  return true;
}

}  // namespace corvane
