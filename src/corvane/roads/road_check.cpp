// The check of a road read from a legacy road file before it becomes a road-XML road: its files, its alignments,
// and templates, widenings and superelevations that lie on the alignment, do not collide and join without jumps.

#include <algorithm>
#include <cmath>
#include <set>

#include "corvane/core/tolerances.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

using framework::FormatResourceStringValue;
using framework::LoadResourceString;

constexpr TextId kHeading{5750};
constexpr TextId kNoProblems{5751};
constexpr TextId kMissingFile{5623};
constexpr TextId kNoHorizontal{5647};
constexpr TextId kNoVertical{5648};
constexpr TextId kHorizontalLonger{5649};
constexpr TextId kLengths{5650};
constexpr TextId kNoLeftTemplates{5651};
constexpr TextId kNoRightTemplates{5652};
constexpr TextId kFirstNotAtStart{5653};
constexpr TextId kFirstLeft{5654};
constexpr TextId kFirstRight{5655};
constexpr TextId kTemplateStation{5656};
constexpr TextId kAlignmentStart{5657};
constexpr TextId kTemplateOutside{5658};
constexpr TextId kLeftTemplate{5659};
constexpr TextId kRightTemplate{5660};
constexpr TextId kSharedStation{5661};
constexpr TextId kUnnamedSegment{5662};
constexpr TextId kOtherSegmentCount{5663};
constexpr TextId kNoSegments{5664};
constexpr TextId kZeroFirstWidth{5665};
constexpr TextId kRange{5668};
constexpr TextId kAlignmentName{5669};
constexpr TextId kWidths{5674};
constexpr TextId kRoundings{5683};
constexpr TextId kFirstWidth{5688};
constexpr TextId kSlopes{5691};
constexpr TextId kFirstSlope{5692};
constexpr TextId kEdgePivotsOverlap{5693};

/// A text for each side: the left's first.
struct SideTexts {
  TextId left;
  TextId right;
  [[nodiscard]] TextId For(RoadSide side) const { return side == RoadSide::Left ? left : right; }
};
constexpr SideTexts kWideningOutside{TextId{5666}, TextId{5667}};
constexpr SideTexts kWideningWithoutLength{TextId{5670}, TextId{5671}};
constexpr SideTexts kWideningWithoutWidth{TextId{5672}, TextId{5673}};
constexpr SideTexts kWideningsOverlap{TextId{5675}, TextId{5676}};
constexpr SideTexts kSuperelevationOutside{TextId{5677}, TextId{5678}};
constexpr SideTexts kSuperelevationWithoutLength{TextId{5679}, TextId{5680}};
constexpr SideTexts kRoundingsTooLong{TextId{5681}, TextId{5682}};
constexpr SideTexts kSuperelevationsOverlap{TextId{5684}, TextId{5685}};
constexpr SideTexts kWideningJump{TextId{5686}, TextId{5687}};
constexpr SideTexts kSuperelevationJump{TextId{5689}, TextId{5690}};
constexpr SideTexts kTemplateLine{kLeftTemplate, kRightTemplate};

const QString kTemplateExtension = QStringLiteral(".TP5");

// One tolerance serves stations, lengths, widths and slopes alike, and a difference within it
// counts as none.
[[nodiscard]] bool Differ(double first, double second) {
  return !IsNear(first, second, kRoadStationTolerance);
}

[[nodiscard]] QString Range(double start, double end) {
  return FormatResourceStringValue(kRange, FormatStation(start), FormatStation(end));
}

struct Extent {
  double start = 0.0;
  double end = 0.0;
};

// Takes the extended stations, so the placement, overlap and join checks of superelevations work
// with these rather than with the plain start and end.
[[nodiscard]] Extent ExtentOf(const CRoadSuperelevation& superelevation) {
  return {superelevation.GetExtendedStart(), superelevation.GetExtendedEnd()};
}

[[nodiscard]] Extent ExtentOf(const CRoadWidening& widening) {
  return {widening.GetStartStation(), widening.GetEndStation()};
}

/// 0 when the two ranges overlap or either has no length, as a sorted set of ranges would find them equal.
[[nodiscard]] int CompareRanges(const Extent& first, const Extent& second) {
  // A range without length, or one that ends before it starts, compares as 0 with every other, so
  // it shows up as an overlap too when another range is already placed.
  const bool bothLong = first.end - first.start > 0 && second.end - second.start > 0;
  // Ranges that touch are apart: 100 to 200 comes before 200 to 300 and gives -1, while 100 to 200
  // and 150 to 250 give 0. The nearness test forgives ends that cross by a rounding error.
  if (bothLong && (first.end <= second.start || IsNear(first.end, second.start, kRoadStationTolerance))) return -1;
  if (bothLong && (first.start >= second.end || IsNear(first.start, second.end, kRoadStationTolerance))) return 1;
  return 0;
}

/// What a step of the check found, and whether it must stop.
class CheckReport {
 public:
  // Keeps a pointer to the caller's list without owning it. A null list drops the lines, but
  // Report still records the fault.
  CheckReport(QStringList* messages, bool collectAll) : m_messages(messages), m_collectAll(collectAll) {}

  void Append(const QString& line) const {
    if (m_messages) *m_messages << line;
  }
  /// False when the check stops here.
  [[nodiscard]] bool Report(std::initializer_list<QString> lines) {
    // With no lines it just records the fault, for callers that appended their lines beforehand.
    for (const QString& line : lines) Append(line);
    m_invalid = true;
    // The usual call is a condition joined with a negated Report: the message is written only if
    // the condition holds, and the check then returns at the first fault or goes on, as collectAll
    // says.
    return m_collectAll;
  }
  [[nodiscard]] bool IsInvalid() const { return m_invalid; }
  [[nodiscard]] bool HasList() const { return m_messages != nullptr; }

 private:
  QStringList* m_messages;
  bool m_collectAll;
  bool m_invalid = false;
};

[[nodiscard]] QString TemplateLine(RoadSide side, const CRoadTemplate& roadTemplate) {
  return FormatResourceStringValue(kTemplateLine.For(side), roadTemplate.GetName(),
                                   FormatStation(roadTemplate.GetStartStation()));
}

/// Three lines that say what an item of a join is: its kind, where it lies and what it gives there.
[[nodiscard]] QStringList ItemBlock(const CRoadDefinition& item, bool widths) {
  // The kind decides the cast, so an item that calls itself a template must be a CRoadTemplate. A
  // template gives one station and its first width or slope, while other items give a range and a
  // value at both ends.
  if (item.GetType() == RoadDefinitionKind::Template) {
    const auto& roadTemplate = static_cast<const CRoadTemplate&>(item);
    return {QStringLiteral("  %1: %2").arg(item.GetTypeName(), roadTemplate.GetName()),
            FormatResourceStringValue(kTemplateStation, FormatStation(item.GetStartStation())),
            widths ? FormatResourceStringValue(kFirstWidth, FormatDistance(roadTemplate.GetFirstWidth()))
                   : FormatResourceStringValue(kFirstSlope, FormatPercent(roadTemplate.GetFirstSlope()))};
  }
  return {
      QStringLiteral("  %1:").arg(item.GetTypeName()), Range(item.GetStartStation(), item.GetEndStation()),
      widths
          ? FormatResourceStringValue(kWidths, FormatDistance(item.GetStartWidth()), FormatDistance(item.GetEndWidth()))
          : FormatResourceStringValue(kSlopes, FormatPercent(item.GetStartSlope()), FormatPercent(item.GetEndSlope()))};
}

[[nodiscard]] double SumOfLengths(std::span<const std::unique_ptr<CSegment>> segments) {
  double length = 0.0;
  for (const auto& segment : segments) length += segment->GetLength();
  return length;
}

}  // namespace

// Works in stages, where later ones rely on what earlier ones have established: alignments have
// segments before stations are compared, and definitions are in place and apart before their joins
// are examined. Without collectAll the first fault ends the check. With it, faults are gathered
// until the next test of IsInvalid, which ends the check if there were any. The result is true
// only when no fault was recorded.
bool CLegacyRoadRecord::CheckRoad(QStringList* messages, bool collectAll, bool checkSourceFile) const {
  CheckReport report(messages, collectAll);
  report.Append(LoadResourceString(kHeading));
  // A missing road file ends the check at once, even when faults are being collected. A road of
  // the road-XML kind is exempt, as is a caller that does not ask for the test.
  if (checkSourceFile && m_fileKind != RoadFileKind::RoadXml && !RoadFileExists()) {
    report.Append(FormatResourceStringValue(kMissingFile, GetFileName()));
    return false;
  }
  // A road with this record is not held to the rules about having templates on both sides, naming
  // the segments and keeping one segment count.
  const bool linked = m_lnxRecord != nullptr;

  // Alignments.
  if (m_alignment.HasNoHorizontalSegments() && !report.Report({LoadResourceString(kNoHorizontal)})) return false;
  if (m_alignment.HasNoVerticalSegments() && !report.Report({LoadResourceString(kNoVertical)})) return false;
  // Both missing alignments can be reported together, but the lengths and stations below need
  // segments, so the check ends here.
  if (report.IsInvalid()) return false;
  const double horizontalLength = SumOfLengths(m_alignment.HorizontalSegments());
  const double verticalLength = SumOfLengths(m_alignment.VerticalSegments());
  // A vertical alignment longer than the horizontal passes: 480 of vertical for 500 of horizontal
  // is a fault, 500 for 480 is not. No stop follows directly, so missing template files can join
  // the same report.
  if (horizontalLength > verticalLength && Differ(horizontalLength, verticalLength) &&
      !report.Report(
          {LoadResourceString(kHorizontalLonger),
           FormatResourceStringValue(kLengths, FormatDistance(verticalLength), FormatDistance(horizontalLength))})) {
    return false;
  }
  const double alignmentStart = m_alignment.GetStartStation();
  const double alignmentEnd = m_alignment.GetEndStation();
  const QString alignmentName = FormatResourceStringValue(kAlignmentName, m_alignment.GetName());

  // Template files.
  if (m_fileKind == RoadFileKind::Legacy) {
    // A set, because one template can be named at several stations or on both sides and its
    // missing file is to be reported once; the names come out sorted.
    std::set<QString> missing;
    for (const RoadSide side : kRoadSides) {
      for (const auto& each : Side(side).templates) {
        const QString fileName = platform::PlainFileName(each->GetName() + kTemplateExtension);
        // The file is looked for beside the road file. Folder and name are joined as they are, so
        // the folder has to end in a separator.
        if (!platform::FileExists(GetFolder() + fileName)) missing.insert(each->GetName());
      }
    }
    for (const QString& name : missing) {
      if (!report.Report({FormatResourceStringValue(kMissingFile, name + kTemplateExtension)})) return false;
    }
    if (report.IsInvalid()) return false;
  }

  // Templates at all, and at the start.
  if (!linked) {
    if (Side(RoadSide::Right).templates.empty() && !report.Report({LoadResourceString(kNoRightTemplates)})) {
      return false;
    }
    if (Side(RoadSide::Left).templates.empty() && !report.Report({LoadResourceString(kNoLeftTemplates)})) {
      return false;
    }
    if (report.IsInvalid()) return false;
  }
  for (const RoadSide side : kRoadSides) {
    const auto& templates = Side(side).templates;
    // An empty side can get here only for a linked road, as the stage above stops the others.
    // Testing for it first also keeps front from being called on an empty list.
    if (templates.empty() || !Differ(templates.front()->GetStartStation(), alignmentStart)) continue;
    const CRoadTemplate& first = *templates.front();
    if (!report.Report({LoadResourceString(kFirstNotAtStart),
                        FormatResourceStringValue(side == RoadSide::Left ? kFirstLeft : kFirstRight, first.GetName()),
                        FormatResourceStringValue(kTemplateStation, FormatStation(first.GetStartStation())),
                        FormatResourceStringValue(kAlignmentStart, FormatStation(alignmentStart))})) {
      return false;
    }
  }
  if (report.IsInvalid()) return false;

  // Each template.
  for (const RoadSide side : kRoadSides) {
    const auto& templates = Side(side).templates;
    // Holds one template for each distinct station so far; a later one within the tolerance of any
    // of these shares its station.
    std::vector<const CRoadTemplate*> placed;
    for (const auto& each : templates) {
      const CRoadTemplate& roadTemplate = *each;
      const double station = roadTemplate.GetStartStation();
      const QString line = TemplateLine(side, roadTemplate);
      // The tolerance lets a template lie a rounding error before the start or after the end, and
      // the two limits themselves are allowed.
      const bool outside = (station < alignmentStart && Differ(station, alignmentStart)) ||
                           (station > alignmentEnd && Differ(station, alignmentEnd));
      if (outside && !report.Report({LoadResourceString(kTemplateOutside), line})) return false;
      const bool shared = std::ranges::any_of(
          placed, [&](const CRoadTemplate* other) { return !Differ(other->GetStartStation(), station); });
      if (shared) {
        for (const auto& other : templates) {
          if (Differ(other->GetStartStation(), station)) continue;
          report.Append(LoadResourceString(kSharedStation));
          report.Append(TemplateLine(side, *other));
          report.Append(line);
        }
        // The lines were appended in the loop and this empty Report records the fault, so
        // everything found at this station is written even when the check then stops.
        if (!report.Report({})) return false;
      } else {
        placed.push_back(&roadTemplate);
      }
      if (!linked && !roadTemplate.AllSegmentsNamed() && !report.Report({LoadResourceString(kUnnamedSegment), line})) {
        return false;
      }
      // The front template sets the segment count for its side: with 4 segments there, one with 5
      // is a fault. Comparing addresses works because the loop takes the entries by reference.
      if (!linked && &each != &templates.front() &&
          roadTemplate.GetSegmentCount() != templates.front()->GetSegmentCount() &&
          !report.Report({LoadResourceString(kOtherSegmentCount), line})) {
        return false;
      }
      if (m_fileKind == RoadFileKind::Legacy) {
        // The first width is asked for only where there is a segment, so an empty template gets
        // just the message below.
        if (roadTemplate.GetSegmentCount() > 0 && IsNear(roadTemplate.GetFirstWidth(), 0.0, kRoadStationTolerance) &&
            !report.Report({LoadResourceString(kZeroFirstWidth), line})) {
          return false;
        }
        if (roadTemplate.GetSegmentCount() == 0 && !report.Report({LoadResourceString(kNoSegments), line})) {
          return false;
        }
      }
    }
  }
  if (report.IsInvalid()) return false;

  // Widenings and superelevations, each on the alignment, long enough and apart.
  const auto outsideAlignment = [&](const Extent& extent) {
    return (extent.start < alignmentStart && Differ(extent.start, alignmentStart)) ||
           (extent.end > alignmentEnd && Differ(extent.end, alignmentEnd));
  };
  const QString alignmentRange = Range(alignmentStart, alignmentEnd);
  for (const RoadSide side : kRoadSides) {
    const auto& widenings = Side(side).widenings;
    std::vector<Extent> placed;
    for (const auto& each : widenings) {
      const Extent extent = ExtentOf(*each);
      const QString range = Range(extent.start, extent.end);
      if (outsideAlignment(extent) &&
          !report.Report({LoadResourceString(kWideningOutside.For(side)), range, alignmentName, alignmentRange})) {
        return false;
      }
      // Catches a range turned round as well as an empty one: 200 to 100 fails like 100 to 100.
      if ((!Differ(extent.start, extent.end) || extent.end <= extent.start) &&
          !report.Report({LoadResourceString(kWideningWithoutLength.For(side)), range})) {
        return false;
      }
      // A width below zero is none either: the side would fold back over the road and have no cross section.
      if ((each->GetStartWidth() < kRoadStationTolerance || each->GetEndWidth() < kRoadStationTolerance) &&
          !report.Report({LoadResourceString(kWideningWithoutWidth.For(side)), range,
                          FormatResourceStringValue(kWidths, FormatDistance(each->GetStartWidth()),
                                                    FormatDistance(each->GetEndWidth()))})) {
        return false;
      }
      // The placed ranges are all apart from one another. A range that clashes is not added, so
      // later ones are not measured against it at this test.
      if (std::ranges::any_of(placed, [&](const Extent& other) { return CompareRanges(extent, other) == 0; })) {
        for (const auto& other : widenings) {
          const Extent otherExtent = ExtentOf(*other);
          if (CompareRanges(otherExtent, extent) != 0) continue;
          report.Append(LoadResourceString(kWideningsOverlap.For(side)));
          report.Append(Range(otherExtent.start, otherExtent.end));
          report.Append(range);
        }
        if (!report.Report({})) return false;
      } else {
        placed.push_back(extent);
      }
    }
  }
  for (const RoadSide side : kRoadSides) {
    const auto& superelevations = Side(side).superelevations;
    std::vector<Extent> placed;
    for (const auto& each : superelevations) {
      const Extent extent = ExtentOf(*each);
      const QString range = Range(extent.start, extent.end);
      if (outsideAlignment(extent) && !report.Report({LoadResourceString(kSuperelevationOutside.For(side)), range,
                                                      alignmentName, alignmentRange})) {
        return false;
      }
      if ((!Differ(extent.start, extent.end) || extent.end <= extent.start) &&
          !report.Report({LoadResourceString(kSuperelevationWithoutLength.For(side)), range})) {
        return false;
      }
      // Half of each transition counts against the length between the plain stations, not the
      // extended ones. Transitions of 40 and 60 take 50, so a length of 50 or more passes and one
      // of 45 fails.
      const double roundings = (each->GetStartTransition() + each->GetEndTransition()) / 2;
      const double length = each->GetEndStation() - each->GetStartStation();
      if (roundings > length && Differ(roundings, length) &&
          !report.Report({LoadResourceString(kRoundingsTooLong.For(side)), range,
                          FormatResourceStringValue(kRoundings, FormatDistance(each->GetStartTransition()),
                                                    FormatDistance(each->GetEndTransition()))})) {
        return false;
      }
      if (std::ranges::any_of(placed, [&](const Extent& other) { return CompareRanges(extent, other) == 0; })) {
        for (const auto& other : superelevations) {
          const Extent otherExtent = ExtentOf(*other);
          if (CompareRanges(otherExtent, extent) != 0) continue;
          report.Append(LoadResourceString(kSuperelevationsOverlap.For(side)));
          report.Append(Range(otherExtent.start, otherExtent.end));
          report.Append(range);
        }
        if (!report.Report({})) return false;
      } else {
        placed.push_back(extent);
      }
    }
  }
  // The joins look for the neighbours of an item, which has a clear meaning only when the items of
  // a side do not overlap, so faults found so far end the check.
  if (report.IsInvalid()) return false;

  // Joins: the width or slope that a definition starts with is the one the item before it leaves, and so at its end.
  const auto checkJoin = [&](RoadSide side, const CRoadDefinition& item, double start, double end, bool widths) {
    const CRoadStationList& stations = Side(side).stations;
    const SideTexts& header = widths ? kWideningJump : kSuperelevationJump;
    const CRoadDefinition* previous =
        widths ? stations.FindPreviousWidthItem(start, false) : stations.FindPreviousSuperelevationItem(start, false);
    // Writes a header and three lines for each of the two items, the earlier one first, then
    // records one fault and passes back whether the check may go on.
    const auto report3 = [&](const CRoadDefinition& first, const CRoadDefinition& second) {
      report.Append(LoadResourceString(header.For(side)));
      for (const QString& line : ItemBlock(first, widths)) report.Append(line);
      for (const QString& line : ItemBlock(second, widths)) report.Append(line);
      return report.Report({});
    };
    const double startValue = widths ? item.GetStartWidth() : item.GetStartSlope();
    const double endValue = widths ? item.GetEndWidth() : item.GetEndSlope();
    // A widening that starts at 4.0 after one that left 4.5 is a jump, while 4.5 after 4.5 is not.
    // The test against the item itself keeps it from being taken for its own neighbour.
    if (previous && previous != &item &&
        Differ(widths ? previous->GetEndWidth() : previous->GetEndSlope(), startValue) && !report3(*previous, item)) {
      return false;
    }
    const CRoadDefinition* next =
        widths ? stations.FindNextWidthItem(end, false) : stations.FindNextSuperelevationItem(end, false);
    if (next && next != &item && Differ(widths ? next->GetStartWidth() : next->GetStartSlope(), endValue) &&
        !report3(item, *next)) {
      return false;
    }
    return true;
  };
  for (const RoadSide side : kRoadSides) {
    for (const CRoadWidening* widening : Side(side).stations.Widenings()) {
      if (!checkJoin(side, *widening, widening->GetStartStation(), widening->GetEndStation(), true)) return false;
    }
  }
  for (const RoadSide side : kRoadSides) {
    for (const CRoadSuperelevation* superelevation : Side(side).stations.Superelevations()) {
      // The neighbours of a superelevation are looked for from its extended stations, while a
      // widening uses its plain ones.
      const Extent extent = ExtentOf(*superelevation);
      if (!checkJoin(side, *superelevation, extent.start, extent.end, false)) return false;
    }
  }

  // Superelevations of both sides that turn about their outer edges both move the centreline, so may not meet.
  if (report.HasList()) {
    // In the order of their extended starts, the left's first where both sides start together: a station list holds
    // one superelevation a station, and would leave out the right's, so that two sides banked about their edges over
    // the same stretch, the plainest clash, would pass.
    std::vector<const CRoadSuperelevation*> edgePivots;
    // Superelevations that turn about the centreline are left out. Both sides go into one list so
    // that they are measured against each other.
    for (const RoadSide side : kRoadSides) {
      for (const CRoadSuperelevation* each : Side(side).stations.Superelevations()) {
        if (!each->PivotsAboutCentreline()) edgePivots.push_back(each);
      }
    }
    std::ranges::stable_sort(edgePivots, {}, &CRoadSuperelevation::GetExtendedStart);
    std::vector<Extent> placed;
    const auto& left = Side(RoadSide::Left).superelevations;
    for (const CRoadSuperelevation* each : edgePivots) {
      const Extent extent = ExtentOf(*each);
      // The earliest is placed, and a later one that overlaps it is a clash: with the left at 100
      // to 200, the right at 150 to 250 is reported, while the right at 200 to 300 would be placed
      // as well.
      if (!std::ranges::any_of(placed, [&](const Extent& other) { return CompareRanges(extent, other) == 0; })) {
        placed.push_back(extent);
        continue;
      }
      for (const auto& other : left) {
        const Extent otherExtent = ExtentOf(*other);
        if (CompareRanges(otherExtent, extent) != 0) continue;
        if (!report.Report({LoadResourceString(kEdgePivotsOverlap), Range(otherExtent.start, otherExtent.end),
                            Range(extent.start, extent.end)})) {
          return false;
        }
      }
    }
  }

  // Comes after the last stage, so the report closes with this line only when no stage recorded a
  // fault.
  if (!report.IsInvalid()) report.Append(LoadResourceString(kNoProblems));
  return !report.IsInvalid();
}

}  // namespace corvane
