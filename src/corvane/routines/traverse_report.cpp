/*
 * Turns a traverse adjustment into lines of a ResultLines list and, when it is stored rather than
 * previewed, into a list of notes. A Report object runs through a header, an angle part and a
 * compass part where those adjustments were chosen, and a closing list of the points that move.
 * Each part builds a path from one stage of the points' locations (unadjusted, working or
 * adjusted) and measures how well it closes. The angle part compares unadjusted with working, and
 * the compass part working with adjusted, so the stages must already be filled in. Nothing here
 * changes the adjustment.
 */
#include "corvane/routines/traverse_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "corvane/core/location.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/traverse_adjustment.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kTitle{2077};
constexpr TextId kPreview{1702};
constexpr TextId kAdjustment{2640};
constexpr TextId kTraverseKind{1379};
constexpr TextId kAngleRule{2956};
constexpr TextId kCompassRule{2487};
constexpr TextId kWithElevations{3103};

constexpr TextId kAngleHeading{2075};
constexpr TextId kBefore{2809};
constexpr TextId kAfter{2069};
constexpr TextId kMisclosureAngleReport{1896};
constexpr TextId kMisclosureAzimuthAngleReport{3320};
constexpr TextId kMisclosureBearingAngleReport{4716};
constexpr TextId kMisclosure{1547};
constexpr TextId kMisclosureAzimuth{3319};
constexpr TextId kMisclosureBearing{4717};
constexpr TextId kPrecision{2639};
constexpr TextId kAngularMisclosure{2212};
constexpr TextId kCorrectionPerAngle{1549};
constexpr TextId kClosingAngle{1894};
constexpr TextId kLength{1216};
constexpr TextId kPerimeter{3102};
constexpr TextId kPerfectClosure{1897};

// Notes of the angle report.
constexpr TextId kNoteMisclosure{2074};
constexpr TextId kNoteMisclosureAzimuth{2070};
constexpr TextId kNotePrecision{2954};
constexpr TextId kNoteAngularMisclosure{2073};
constexpr TextId kNoteCorrectionPerAngle{2211};
constexpr TextId kNoteClosingAngle{1548};
constexpr TextId kNoteLength{2072};
constexpr TextId kNotePerimeter{2349};

constexpr TextId kCompassHeading{2953};
constexpr TextId kElevationsToo{1546};
constexpr TextId kClosingOnKnown{2068};
constexpr TextId kKnownLocation{3604};
constexpr TextId kClosingOnFirst{2637};
// Notes of the compass report.
constexpr TextId kCompassNoteMisclosure{1378};
constexpr TextId kCompassNoteMisclosureAzimuth{2067};
constexpr TextId kCompassNotePrecision{2066};
constexpr TextId kCompassNoteLength{2486};
constexpr TextId kCompassNotePerimeter{2636};

constexpr TextId kResults{2808};
constexpr TextId kTraversePoint{2071};
constexpr TextId kDoesNotMove{1377};
constexpr TextId kNoteDoesNotMove{2635};
constexpr TextId kBeforeLocation{1701};
constexpr TextId kAfterLocation{3318};
constexpr TextId kMovedBy{2952};
constexpr TextId kMovedDistance{1700};
constexpr TextId kDependentsPreview{7012};
constexpr TextId kDependentsStored{7013};
constexpr TextId kPointWord{3561};
constexpr TextId kOfWord{3486};
constexpr TextId kMovingPreview{7010};
constexpr TextId kMovingStored{7011};
constexpr TextId kEndOfReport{7014};

// Below this misclosure a ratio would divide by almost nothing and a direction would have no
// meaning, so Close gives the perfect closure text and leaves the direction unset.
constexpr double kClosedWithin = 1e-7;

/// By CoordinateDisplayOrder: the text for a grid that runs north and east, that for one turned to the south and
/// west, and whether the northing comes first.
struct KnownLocationText {
  TextId northEast;
  TextId southWest;
  bool northFirst;
};
constexpr std::array<KnownLocationText, 4> kKnownLocationTexts{{
    {TextId{2528}, TextId{2723}, true},
    {TextId{2529}, TextId{2854}, false},
    {TextId{2530}, TextId{2531}, false},
    {TextId{2531}, TextId{2530}, true},
}};

/// The figures of a polyline through the traverse's locations, against the location it should close on.
struct Closure {
  double length = 0;
  // The length plus the straight side from the last location back to the first.
  double perimeter = 0;
  double misclosure = 0;
  // From the end of the path towards the closing location; stays kUnset for a perfect closure or
  // an empty path.
  double direction = kUnset;
  // Ready to show: either a ratio such as 1:33333 or the perfect closure text, and empty for an
  // empty path.
  QString precision;
};

// The closing location is passed apart from the path because it need not be the path's first
// point: the compass report may close on a known location. The perimeter still runs back to the
// path's own first point in either case.
Closure Close(const std::vector<CLocation>& path, const CLocation& closing) {
  Closure closure;
  for (std::size_t index = 1; index < path.size(); ++index) {
    closure.length += path[index - 1].HorizontalDistanceTo(path[index]);
  }
  // The loop above copes with an empty path, but back() and front() below must not be called on
  // one.
  if (path.empty()) return closure;
  closure.perimeter = closure.length + path.back().HorizontalDistanceTo(path.front());
  const Inverse miss = path.back().InverseTo(closing);
  closure.misclosure = miss.distance;
  if (std::abs(closure.misclosure) < kClosedWithin) {
    closure.precision = LoadResourceString(kPerfectClosure);
  } else {
    closure.direction = miss.direction;
    // The cast cuts the fraction off, so the precision is never overstated: a length of 1000 with
    // a misclosure of 0.03 gives 33333.3 and is shown as 1:33333.
    const auto ratio = static_cast<std::int64_t>(closure.length / std::abs(closure.misclosure));
    closure.precision = Format("1:%ld", static_cast<long>(ratio));
  }
  return closure;
}

// The pointer to member picks the stage, so one loop serves the unadjusted, working and adjusted
// locations. The order of the points is kept, which Close relies on for its legs.
std::vector<CLocation> Path(const CTraverseAdjustment& adjustment, CLocation CAdjustTraversePoint::*location) {
  std::vector<CLocation> path;
  for (const CAdjustTraversePoint& point : adjustment.GetPoints()) path.push_back(point.*location);
  return path;
}

QString Note(TextId text, const QString& value) {
  return FormatResourceStringValue(text, value);
}

/// Writes the report, collecting notes only for a store.
class Report {
 public:
  // Holds references only, so the adjustment and the lines must outlive the report. Whether notes
  // are collected is settled here once and also picks between the preview and stored wordings in
  // the results.
  Report(const CTraverseAdjustment& adjustment, ResultLines& lines)
      : m_adjustment(adjustment), m_lines(lines), m_storing(!adjustment.IsPreview()) {}

  QStringList Write() {
    WriteHeader();
    if (m_adjustment.m_adjustAngles) WriteAngleReport();
    if (m_adjustment.m_adjustByCompass) WriteCompassReport();
    WriteResults();
    return m_notes;
  }

 private:
  void Text(TextId label, const QString& value = {}, const QString& unit = {}) { m_lines.AddLine(label, value, unit); }
  // The one gate to the notes: callers need not ask whether this is a preview, and empty texts
  // never leave a blank note.
  void AddNote(const QString& note) {
    if (m_storing && !note.isEmpty()) m_notes += note;
  }

  void WriteHeader() {
    QString summary = LoadResourceString(kTitle);
    // Lines from an earlier report are dropped here, so the header has to be written before any
    // other part.
    m_lines.DeleteAllLines();
    if (!m_storing) {
      Text(kPreview);
      m_lines.AddBlankLine();
    }
    Text(kAdjustment);
    summary += ": ";
    Text(kTraverseKind);
    summary += LoadResourceString(kTraverseKind);
    if (m_adjustment.m_adjustAngles) {
      Text(kAngleRule);
      summary += ", " + LoadResourceString(kAngleRule);
    }
    if (m_adjustment.m_adjustByCompass) {
      Text(kCompassRule);
      summary += ", " + LoadResourceString(kCompassRule);
      // Elevations are only mentioned under the compass rule, so the flag has no effect on the
      // header when that rule is off.
      if (m_adjustment.m_adjustElevations) {
        Text(kWithElevations);
        summary += ", " + LoadResourceString(kWithElevations);
      }
    }
    AddNote(summary);
  }

  void WriteAngleReport() {
    const std::vector<CLocation> before = Path(m_adjustment, &CAdjustTraversePoint::m_unadjusted);
    const std::vector<CLocation> after = Path(m_adjustment, &CAdjustTraversePoint::m_working);
    // Both paths are closed on their own first point, even where the compass report will close on
    // a known location.
    const Closure was = Close(before, before.front());
    const Closure is = Close(after, after.front());
    const double misclosure = m_adjustment.GetAngularMisclosure();
    // A path of n locations has n - 1 legs. The lower limit of 2 keeps the divisor at 1 or more
    // for a single point.
    const auto legs = static_cast<double>(std::max<std::size_t>(before.size(), 2) - 1);
    // The correction runs against the misclosure, shared equally over the legs: -60" over a path
    // of five locations, so four legs, gives +15.00". FormatAngleResidual writes a minus itself
    // but no plus, hence the prefix.
    const QString correction = (misclosure < 0 ? "+" : "") + FormatAngleResidual(-misclosure / legs);
    // A residual in degrees carries its own marks, as 15.00", and only grads need naming.
    const QString unit = GetAngleUnitName(/*leaveOutDegrees=*/true);

    m_lines.AddBlankLine();
    Text(kAngleHeading);
    AddNote(LoadResourceString(kAngleHeading));
    m_lines.AddBlankLine();
    Text(kBefore);
    m_lines.AddDistanceLine("  " + LoadResourceString(kMisclosureAngleReport), was.misclosure);
    m_lines.AddDirectionLine("  " + LoadResourceString(kMisclosureAzimuthAngleReport),
                             "  " + LoadResourceString(kMisclosureBearingAngleReport), was.direction);
    Text(kPrecision, was.precision);
    // Shown without its sign; the sign of the correction on the next line tells which way the
    // angles missed.
    Text(kAngularMisclosure, FormatAngleResidual(std::abs(misclosure)), unit);
    Text(kCorrectionPerAngle, correction, unit);
    m_lines.AddAngleLine(kClosingAngle, m_adjustment.m_closingAngle);
    m_lines.AddDistanceLine(kLength, was.length);
    m_lines.AddDistanceLine(kPerimeter, was.perimeter);
    AddNote(LoadResourceString(kBefore));
    AddClosureNotes(was, {kNoteMisclosure, kNoteMisclosureAzimuth, kNotePrecision, kNoteLength, kNotePerimeter}, [&] {
      AddNote(Note(kNoteAngularMisclosure, FormatAngleResidual(std::abs(misclosure))));
      AddNote(Note(kNoteCorrectionPerAngle, NormalizeDecimalSeparator(correction)));
      AddNote(Note(kNoteClosingAngle, FormatSignedAngle(m_adjustment.m_closingAngle)));
    });

    WriteAfter(is, {kNoteMisclosure, kNoteMisclosureAzimuth, kNotePrecision, kNoteLength, kNotePerimeter});
  }

  // Filled by position with five values of the same type, so a swapped pair would compile and put
  // figures under the wrong wording. Keep the order of the fields and of the initialisers in step.
  struct ClosureNotes {
    TextId misclosure;
    TextId direction;
    TextId precision;
    TextId length;
    TextId perimeter;
  };

  // The callback runs between the precision and the length, which lets the angle report slip its
  // three angular notes in there while other callers pass an empty one.
  template <class Between>
  void AddClosureNotes(const Closure& closure, const ClosureNotes& notes, Between between) {
    AddNote(Note(notes.misclosure, FormatDistance(closure.misclosure)));
    AddNote(Note(notes.direction, FormatAzimuth(closure.direction)));
    AddNote(Note(notes.precision, closure.precision));
    between();
    AddNote(Note(notes.length, FormatDistance(closure.length)));
    AddNote(Note(notes.perimeter, FormatDistance(closure.perimeter)));
  }

  // Used for the blocks that hold closure figures alone. The angle report writes its own block
  // before adjustment, because its angular lines stand between the precision and the length.
  void WriteClosure(TextId heading, const Closure& closure) {
    m_lines.AddBlankLine();
    Text(heading);
    m_lines.AddDistanceLine(kMisclosure, closure.misclosure);
    m_lines.AddDirectionLine(kMisclosureAzimuth, kMisclosureBearing, closure.direction);
    Text(kPrecision, closure.precision);
    m_lines.AddDistanceLine(kLength, closure.length);
    m_lines.AddDistanceLine(kPerimeter, closure.perimeter);
  }

  void WriteAfter(const Closure& closure, const ClosureNotes& notes) {
    WriteClosure(kAfter, closure);
    AddNote(LoadResourceString(kAfter));
    AddClosureNotes(closure, notes, [] {});
  }

  void WriteCompassReport() {
    // Both closures below are measured against this one location, so their misclosures can be
    // compared. Without a known location it is the first point's working position, the start of
    // the path before the compass rule.
    const CLocation closing = m_adjustment.m_closeOnKnownLocation ? m_adjustment.m_knownClosingLocation
                                                                  : m_adjustment.GetPoints().front().m_working;
    const Closure was = Close(Path(m_adjustment, &CAdjustTraversePoint::m_working), closing);
    const Closure is = Close(Path(m_adjustment, &CAdjustTraversePoint::m_adjusted), closing);
    const ClosureNotes notes{kCompassNoteMisclosure, kCompassNoteMisclosureAzimuth, kCompassNotePrecision,
                             kCompassNoteLength, kCompassNotePerimeter};

    m_lines.AddBlankLine();
    Text(kCompassHeading);
    m_lines.AddBlankLine();
    AddNote(LoadResourceString(kCompassHeading));
    if (m_adjustment.m_adjustElevations) {
      Text(kElevationsToo);
      AddNote(LoadResourceString(kWithElevations));
    }
    if (m_adjustment.m_closeOnKnownLocation) {
      Text(kClosingOnKnown);
      Text(kKnownLocation);
      m_lines.AddCoordinatesLines({}, closing);
      AddNote(FormatKnownLocation(closing));
    } else {
      Text(kClosingOnFirst);
      AddNote(LoadResourceString(kClosingOnFirst));
    }
    // When the angles were adjusted too, the angle report has already shown a block for this same
    // working path, so it is not written again.
    if (!m_adjustment.m_adjustAngles) {
      WriteClosure(kBefore, was);
      AddNote(LoadResourceString(kBefore));
      AddClosureNotes(was, notes, [] {});
    }
    WriteAfter(is, notes);
  }

  static QString FormatKnownLocation(const CLocation& location) {
    const auto order = static_cast<std::size_t>(GetCoordinateDisplayOrder());
    // An order beyond the table falls back to its first entry instead of reading past the end.
    const KnownLocationText& text = kKnownLocationTexts[order < kKnownLocationTexts.size() ? order : 0];
    const QString north = FormatCoordinate(location.y);
    const QString east = FormatCoordinate(location.x);
    // The values must follow the order the chosen text expects: order 1 has northFirst false, so
    // it takes text 2529, or 2854 on a reversed grid, with the easting first, then the northing
    // and the elevation.
    return FormatResourceStringValue(IsGridReversed() ? text.southWest : text.northEast, text.northFirst ? north : east,
                                     text.northFirst ? east : north, FormatCoordinate(location.z));
  }

  void WriteResults() {
    m_lines.AddBlankLine();
    Text(kResults);
    // Name, and whether the point is one of the traverse's.
    std::map<QString, bool, PointNameLess> moving;
    const std::vector<CAdjustTraversePoint>& points = m_adjustment.GetPoints();
    // The end of a loop is its first point again, and a known closing point holds its coordinates as well.
    const std::size_t loopEnd = m_adjustment.EndKeepsItsPosition() ? points.size() - 1 : points.size();
    // Starts at 1 because the first point is held. In a loop of five entries loopEnd is 4, so 1 to
    // 3 are entered; with an end that moves it is 5, and 1 to 4 are. These names must go in before
    // any dependents do.
    for (std::size_t index = 1; index < loopEnd; ++index) moving[points[index].m_point->GetName()] = true;

    for (std::size_t index = 0; index < points.size(); ++index) {
      const CAdjustTraversePoint& point = points[index];
      m_lines.AddBlankLine();
      m_lines.AddNamedObjectLine(kTraversePoint, point.m_point);
      // Where the end moves, loopEnd equals the size and the second test never holds. Held points
      // get neither a move nor a list of dependents.
      if (index == 0 || index == loopEnd) {
        Text(kDoesNotMove);
        if (index == 0) AddNote(Note(kNoteDoesNotMove, point.m_point->GetName()));
        continue;
      }
      WriteMove(point);
      WriteDependents(point, moving);
    }

    m_lines.AddBlankLine();
    // Taken only after the loop above, since WriteDependents adds names to the map. A point that
    // depends on several traverse points counts once.
    const auto total = static_cast<int>(moving.size());
    Text(m_storing ? kMovingStored : kMovingPreview, Format("%d", total));
    int counted = 0;
    // Runs in the map's name order, with a star before traverse points and spaces before points
    // that merely move along.
    for (const auto& [name, isTraversePoint] : moving) {
      m_lines.AddLine(CountedLabel(isTraversePoint ? " *" : "   ", ++counted, total), name);
    }
    Text(kEndOfReport);
  }

  /// From where the job holds the point: the end of a traverse may lie elsewhere where its closing shot found it.
  void WriteMove(const CAdjustTraversePoint& point) {
    const CLocation& before = point.m_stored;
    CLocation moved = point.m_adjusted.Difference(before);
    // With an elevation missing on either side the difference in height means nothing, so it is
    // unset while the horizontal move is still shown.
    if (!point.m_adjusted.HasElevation() || !before.HasElevation()) moved.z = kUnset;
    Text(kBeforeLocation);
    m_lines.AddCoordinatesLines({}, before);
    Text(kAfterLocation);
    m_lines.AddCoordinatesLines({}, point.m_adjusted);
    Text(kMovedBy);
    m_lines.AddCoordinatesLines({}, moved);
    m_lines.AddDistanceLine(kMovedDistance, before.HorizontalDistanceTo(point.m_adjusted));
  }

  void WriteDependents(const CAdjustTraversePoint& point, std::map<QString, bool, PointNameLess>& moving) {
    std::vector<const CPointRecord*> dependents(point.m_dependents.begin(), point.m_dependents.end());
    // Sorts a copy of the pointers with the same name order as the final list, so both lists read
    // alike.
    std::ranges::sort(dependents, PointNameLess(), &CPointRecord::GetName);
    const auto count = static_cast<int>(dependents.size());
    m_lines.AddLine(FormatResourceStringValue(m_storing ? kDependentsStored : kDependentsPreview, count,
                                              LoadResourceString(kTraversePoint), point.m_point->GetName()),
                    Format("%d", count));
    int counted = 0;
    for (const CPointRecord* dependent : dependents) {
      m_lines.AddNamedObjectLine(CountedLabel("   ", ++counted, count), dependent);
      // try_emplace leaves an existing entry alone, so a traverse point that is also a dependent
      // of another keeps its true and its star.
      moving.try_emplace(dependent->GetName(), false);
    }
  }

  /// As "Point 2 of 7", behind the mark of a traverse point or an indent.
  static QString CountedLabel(const QString& lead, int counted, int total) {
    return lead + LoadResourceString(kPointWord) + " " + FormatResourceStringValue(kOfWord, counted, total);
  }

  const CTraverseAdjustment& m_adjustment;
  ResultLines& m_lines;
  bool m_storing;
  QStringList m_notes;
};

}  // namespace

// Takes radians and gives a short text for small angles: 0°00'15.00" becomes 15.00", with a minus
// in front for a negative value.
QString FormatAngleResidual(double radians) {
  // A residual below zero keeps its sign, where the angle formatter would turn it into nearly a full circle.
  QString text = FormatAngle(std::abs(radians), 2);
  // Strips zeros and angle marks up to the first other character, which may be the decimal point:
  // 0°00'00.50" is cut to .50" and gets its zero back below. A text made up of nothing else ends
  // as 0".
  qsizetype leading = 0;
  while (leading < text.size() && QStringView(u"0°'\"").contains(text[leading])) ++leading;
  text = text.mid(leading);
  if (text.isEmpty()) return "0\"";
  if (text.startsWith('.')) text.prepend('0');
  // A value that rounds to nothing has no sign to show.
  const bool showsNothing = std::ranges::none_of(text, [](QChar c) { return c.isDigit() && c != u'0'; });
  // A tiny negative value that rounds to 0.00" is therefore shown without a minus.
  return radians < 0 && !showsNothing ? '-' + text : text;
}

// Replaces whatever the lines held before. The returned notes are empty for a preview.
QStringList WriteTraverseReport(const CTraverseAdjustment& adjustment, ResultLines& lines) {
  return Report(adjustment, lines).Write();
}

}  // namespace corvane
