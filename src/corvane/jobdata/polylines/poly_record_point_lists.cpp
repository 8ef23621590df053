// Building a polyline from point names: ranges and typed lists.

#include <algorithm>

#include <QStringList>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/text/resource_strings.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

// Turns typed text such as "1-5,8(9,L)10" into a polyline by looking up the named points and
// appending them in order. BuildFromText clears and renames the polyline, then runs a
// PointListParser, which reads one word at a time and uses the delimiter after it to choose
// between a range, a single point and an arc. The read position and last delimiter are shared by
// the parsing methods, so the order of their ReadWord calls matters. Parsing stops at the first
// error, and what was appended until then stays in the polyline.
constexpr TextId kListNamePrefix{6200};
constexpr qsizetype kMaxNameLength = 256;

QString NameForList(const QString& text) {
  const QString name = LoadResourceString(kListNamePrefix) + u' ' + text;
  const QString ellipsis = "...";
  // The ellipsis counts towards the limit: a name of 300 characters is cut to 253 plus 3 dots.
  return name.size() > kMaxNameLength ? name.left(kMaxNameLength - ellipsis.size()) + ellipsis : name;
}

CPointRecord* FindPoint(const CJobFileDoc& job, const QString& name) {
  return IsValidPointName(name) ? job.GetPointDatabase().FindPointByName(name) : nullptr;
}

void AppendUnlessLast(CPolyRecord& polyline, CPointRecord& point) {
  // Only the last point is compared, so "1,1-5" adds point 1 once, while "1,2,3,1" can still
  // return to its first point.
  if (polyline.GetLastPoint() != &point) polyline.AppendPoint(point);
}

/// True for the first letter and false for the second, in either case; nothing for any other word.
std::optional<bool> ReadChoice(const QString& word, QChar first, QChar second) {
  const QString letter = word.toUpper();
  // The whole word is compared with one letter, so an empty or longer word is refused.
  if (letter != first && letter != second) return std::nullopt;
  return letter == first;
}

/// Reads a typed point list into a polyline, one comma-separated part at a time.
class PointListParser {
 public:
  PointListParser(const CJobFileDoc& job, CPolyRecord& polyline, const QString& text)
      : m_job(job), m_polyline(polyline), m_text(text.simplified()) {}

  PointListResult Parse() {
    // Empty text skips the loop and counts as Built.
    PointListResult result = PointListResult::Built;
    while (result == PointListResult::Built && m_next < m_text.size()) result = ParsePart();
    return result;
  }

 private:
  /// The text up to the next delimiter, which is then in m_delimiter; that is null at the end of the text.
  QString ReadWord() {
    const qsizetype start = std::min(m_next, m_text.size());
    qsizetype end = start;
    while (end < m_text.size() && !QStringView(u",-()").contains(m_text[end])) ++end;
    m_delimiter = end < m_text.size() ? m_text[end] : QChar();
    // At the end of the text this lands one past its size, which is why the start is clamped above
    // and the callers compare with >= or <.
    m_next = end + 1;
    return m_text.mid(start, end - start).trimmed();
  }

  [[nodiscard]] bool IsAtEndOfPart() const { return m_delimiter.isNull() || m_delimiter == u','; }

  PointListResult ParsePart() {
    const QString name = ReadWord();
    const PointListResult result = m_delimiter == u'-' ? ParseRange(name) : ParsePointOrArc(name);
    // A part must end at a comma or at the end of the text. In "1-5-9" the range 1-5 is read and
    // appended, then the second hyphen makes it a syntax error.
    return result == PointListResult::Built && !IsAtEndOfPart() ? PointListResult::SyntaxError : result;
  }

  /// The ends of a range need not be the names of points.
  PointListResult ParseRange(const QString& firstName) {
    const QString lastName = ReadWord();
    if (!IsValidPointName(firstName) || !IsValidPointName(lastName)) return PointListResult::UnknownPoint;
    // AppendPointRange adds nothing for a range that holds a single point, so the first point is
    // added here. For longer ranges it is met again there and skipped as the last point.
    if (CPointRecord* first = FindPoint(m_job, firstName)) AppendUnlessLast(m_polyline, *first);
    m_polyline.AppendPointRange(m_job, firstName, lastName);
    return PointListResult::Built;
  }

  PointListResult ParsePointOrArc(const QString& name) {
    CPointRecord* point = FindPoint(m_job, name);
    if (!point) return PointListResult::UnknownPoint;
    AppendUnlessLast(m_polyline, *point);
    return m_delimiter == u'(' ? ParseArc(*point) : PointListResult::Built;
  }

  PointListResult ParseArc(CPointRecord& start) {
    QStringList arguments{ReadWord()};
    while (m_delimiter == u',') arguments << ReadWord();
    // The end point must follow the bracket, so "1(5)" fails here.
    if (m_delimiter != u')' || m_next >= m_text.size()) return PointListResult::SyntaxError;

    // This read also sets the delimiter that ParsePart checks. Chained arcs therefore need a
    // comma: "1(5)2,2(6)3".
    CPointRecord* end = FindPoint(m_job, ReadWord());
    if (!end) return PointListResult::UnknownPoint;
    if (end == &start) return PointListResult::ArcEndsCoincide;
    // The number of arguments selects the form: "1(5)2" passes through point 5, "1(5,L)2" turns
    // left around centre 5, and "1(100,L,S)2" has radius 100. This test must precede any use of
    // arguments[1].
    if (arguments.size() == 1) return AppendArcThrough(start, arguments[0], *end);

    const auto turnsLeft = ReadChoice(arguments[1], u'L', u'R');
    if (!turnsLeft || arguments.size() > 3) return PointListResult::SyntaxError;
    if (arguments.size() == 2) return AppendArcAround(start, arguments[0], *end, LeftIf(*turnsLeft));

    // L means large in this position, but left in the one before.
    const auto isLarge = ReadChoice(arguments[2], u'L', u'S');
    if (!isLarge) return PointListResult::SyntaxError;
    const bool fits = m_polyline.AppendArcByRadius(start, *end, ToDouble(arguments[0]), LeftIf(*turnsLeft), *isLarge);
    return fits ? PointListResult::Built : PointListResult::NoArcOfRadius;
  }

  PointListResult AppendArcThrough(CPointRecord& start, const QString& throughName, CPointRecord& end) {
    const CPointRecord* through = FindPoint(m_job, throughName);
    if (!through) return PointListResult::UnknownPoint;
    const bool fits = m_polyline.AppendArcThroughPoint(start, *through, end);
    return fits ? PointListResult::Built : PointListResult::NoCircleThroughPoints;
  }

  PointListResult AppendArcAround(CPointRecord& start, const QString& centreName, CPointRecord& end, Turn turn) {
    const CPointRecord* centre = FindPoint(m_job, centreName);
    if (!centre) return PointListResult::UnknownPoint;
    const bool fits = m_polyline.AppendArcAroundCentre(start, *centre, end, turn);
    return fits ? PointListResult::Built : PointListResult::NoArcAroundCentre;
  }

  const CJobFileDoc& m_job;
  CPolyRecord& m_polyline;
  const QString m_text;
  qsizetype m_next = 0;
  QChar m_delimiter;
};

}  // namespace

bool CPolyRecord::AppendPointRange(const CJobFileDoc& job, const QString& firstName, const QString& lastName) {
  // The range is looked up in ascending order and reversed afterwards: "9-5" asks for 5 to 9 and
  // appends from 9 down to 5.
  const bool isDescending = ComparePointNames(firstName, lastName) > 0;
  const auto range =
      job.GetPointDatabase().PointsBetween(isDescending ? lastName : firstName, isDescending ? firstName : lastName);
  std::vector<CPointRecord*> points(range.begin(), range.end());
  // A single point makes no line, so nothing is appended, yet the result is true. False means that
  // the range held no points.
  if (points.size() < 2) return !points.empty();

  if (isDescending) std::ranges::reverse(points);
  for (CPointRecord* point : points) AppendUnlessLast(*this, *point);
  return true;
}

PointListResult CPolyRecord::BuildFromText(const CJobFileDoc& job, const QString& text) {
  RemoveAllSegments();
  SetName(NameForList(text));
  return PointListParser(job, *this, text).Parse();
}

}  // namespace corvane
