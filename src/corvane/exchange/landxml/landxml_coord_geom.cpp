/*
 * Reads the coordinate geometry of a LandXML file into components, and works out their points and
 * arcs when asked. The container makes a component for each child tag it knows, reads it, and
 * refuses the file where one does not start at the end of the one before. Components take their
 * defining points afresh from the XML at each call, while point lists and chains keep their split
 * text with a position that Read sets back to the start. Each Read begins with Load, and the
 * checks after it work on the loaded element. Broken structure goes to Fail, which does not
 * return; geometry that cannot be had comes back as nothing.
 */
#include "corvane/exchange/landxml/landxml_coord_geom.h"

#include <cmath>
#include <numbers>

#include "corvane/core/curve_completion.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_element.h"
#include "corvane/exchange/landxml/landxml_features.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kLacksElement{5447};
constexpr TextId kCurveNeedsThreePoints{5152};
constexpr TextId kNoSuchPoint{9400};
constexpr TextId kListItemBeyondReach{7999};
constexpr TextId kListOfPartPoints{9955};
constexpr TextId kHoldsNothing{5505};
constexpr TextId kDoNotJoin{5570};
constexpr TextId kGivenTwice{9576};

constexpr double kPi = std::numbers::pi;
/// Lengths and angles below this are no length or angle at all.
constexpr double kTolerance = 0.001;
constexpr int kCurvePoints = 4;
// Any three of the four points fix the arc, and the curve's getters then reckon the fourth.
constexpr int kLeastCurvePoints = 3;

// The spiral's IsAcceptable compares these without regard to case, so "Clothoid" passes as
// "clothoid" does.
constexpr QStringView kSpiralTypes[] = {
    u"biquadratic",    u"bloss",         u"clothoid",  u"cosine",      u"cubic",        u"sinusoid",
    u"revBiquadratic", u"revBloss",      u"revCosine", u"revSinusoid", u"sineHalfWave", u"biquadraticParabola",
    u"cubicParabola",  u"japaneseCubic", u"radioid",   u"weinerBogen",
};

// Elevations are left out, so two points one above the other are at distance 0.
double HorizontalDistance(const CLocation& a, const CLocation& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

/// Counter-clockwise from the easting axis.
double Direction(const CLocation& from, const CLocation& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

// The result carries no elevation of its own, whatever `from` has.
CLocation PointAt(const CLocation& from, double direction, double distance) {
  return {from.x + distance * std::cos(direction), from.y + distance * std::sin(direction)};
}

// The sign of the cross product. A point on the line itself counts as not left, so callers get the
// same answer for "right" and "on".
bool IsLeftOf(const CLocation& point, const CLocation& from, const CLocation& to) {
  return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x) > 0;
}

/// The angle at `vertex` between the legs to `a` and `b`, in [0, pi]; nothing when a leg has no length.
std::optional<double> AngleAt(const CLocation& vertex, const CLocation& a, const CLocation& b) {
  const double legA = HorizontalDistance(vertex, a);
  const double legB = HorizontalDistance(vertex, b);
  if (legA < kTolerance || legB < kTolerance) return std::nullopt;
  const double cosine = ((a.x - vertex.x) * (b.x - vertex.x) + (a.y - vertex.y) * (b.y - vertex.y)) / (legA * legB);
  // Rounding can push the cosine of legs in line a little past 1 or -1, where acos gives no
  // number; hence the clamp.
  return std::acos(std::clamp(cosine, -1.0, 1.0));
}

// The centre of the arc that touches the legs from `pi` at `start` and `end`. The radius at the
// start is square to its tangent, which puts it half the angle at the PI away from the chord, on
// the side away from the PI. For start (0, 0), PI (100, 0) and end (100, 100) the angle is 90
// degrees and the chord runs at 45; the PI lies right of it, so the centre is 100 * tan(45) = 100
// away at 90 degrees, at (0, 100).
std::optional<CLocation> CentreFrom(const CLocation& pi, const CLocation& start, const CLocation& end) {
  const double tangent = HorizontalDistance(pi, start);
  // The two tangents from one point to a circle are equally long, so legs that differ belong to no
  // arc.
  if (std::abs(tangent - HorizontalDistance(pi, end)) >= kTolerance || HorizontalDistance(pi, end) < kTolerance)
    return std::nullopt;
  const std::optional<double> angle = AngleAt(pi, start, end);
  // At an angle of 0 the ends fall together and the radius shrinks to nothing; at pi the tangents
  // are in line and the tangent function below runs off without limit.
  if (!angle || *angle < kTolerance || std::abs(*angle - kPi) < kTolerance) return std::nullopt;
  const double chord = Direction(start, end);
  const double towardsCentre = IsLeftOf(pi, start, end) ? chord - *angle / 2 : chord + *angle / 2;
  return PointAt(start, towardsCentre, tangent * std::tan(*angle / 2));
}

bool IsPositiveNumber(const std::optional<double>& value) {
  return value && *value > 0;
}

bool IsRadius(const CXMLElement& element, const char* name) {
  const std::optional<QString> text = element.GetAttributeText(name);
  // The text is compared before any number is asked for, since "INF" stands for a straight end and
  // is not a positive number to be parsed. Only this spelling in capitals counts.
  return text && (*text == u"INF" || IsPositiveNumber(AcceptableNumber(element, name)));
}

bool IsTurn(const CXMLElement& element) {
  const QString rot = element.GetAttributeText("rot").value_or(QString());
  return rot == u"cw" || rot == u"ccw";
}

}  // namespace

// Point lists.

bool CLandXMLPnt2DList::IsAcceptable(const CXMLElement& element) const {
  // The name comes from the virtual getter, so the list in threes shares this check and the Read
  // below.
  return element.GetTagName() == GetElementName();
}

bool CLandXMLPnt2DList::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  m_tokens = SplitXmlList(GetListText());
  // A list that ends inside a point, as one cut short leaves it, would lose that point without a word.
  if (m_tokens.size() % GetDimension() != 0) {
    Fail(FormatResourceStringValue(kListOfPartPoints, QuotedName(GetTagName()), static_cast<int>(m_tokens.size()),
                                   GetDimension()));
  }
  // Checked whole here, so that a list that is no list refuses the file at once and not where it is drawn.
  for (const QString& token : m_tokens) {
    if (!CoordinateOrUnset(ListNumber(*this, token)))
      Fail(FormatResourceStringValue(kListItemBeyondReach, QuotedName(GetTagName()), token));
  }
  m_position = 0;
  return true;
}

// Takes one group from `position` and moves it on. GetNextPoint hands in the member, the first and
// last getters a local, which is how they leave the reading position alone. With "1 2 3 4" in
// pairs and a factor of 0.5, the calls give (0.5, 1), then (1.5, 2), then nothing.
std::optional<CLandXMLPnt2DList::Values> CLandXMLPnt2DList::TakeGroup(qsizetype& position, double factor) const {
  if (position >= m_tokens.size()) return std::nullopt;
  Values values{kUnset, kUnset, kUnset};
  for (int k = 0; k < GetDimension(); ++k) {
    // A group cut short gives nothing, and `position` has by then reached the end of the list.
    if (position >= m_tokens.size()) return std::nullopt;
    values.at(k) = ListNumber(*this, m_tokens.at(position++)) * factor;
  }
  return values;
}

std::optional<CLandXMLPnt2DList::Values> CLandXMLPnt2DList::GetNextPoint(double factor) {
  return TakeGroup(m_position, factor);
}

std::optional<CLandXMLPnt2DList::Values> CLandXMLPnt2DList::GetFirstPoint(double factor) const {
  qsizetype position = 0;
  return TakeGroup(position, factor);
}

// Walks the list group by group from the front, so the cost grows with its length; an empty list
// gives nothing.
std::optional<CLandXMLPnt2DList::Values> CLandXMLPnt2DList::GetLastPoint(double factor) const {
  qsizetype position = 0;
  std::optional<Values> last;
  while (position < m_tokens.size()) {
    last = TakeGroup(position, factor);
    if (!last) return std::nullopt;
  }
  return last;
}

// Components.

CLandXMLPointType CLandXMLCoordGeomComponent::GetPoint(const QString& name) const {
  CLandXMLPointType point(name);
  const CXMLElement child = SelectSingleElement(name);
  if (child && point.Read(child, GetDocument())) return point;
  // A fresh point, not the one tried, so that nothing a failed Read left in it reaches the caller.
  return CLandXMLPointType(name);
}

// Gives only what the file states. The curve overrides this to reckon a missing point, and the
// chain to look up its names.
std::optional<CLocation> CLandXMLCoordGeomComponent::GetStart(double factor) const {
  const CLandXMLPointType point = GetStartPoint();
  return point.IsLoaded() ? point.GetCoordinates(factor) : std::nullopt;
}

std::optional<CLocation> CLandXMLCoordGeomComponent::GetEnd(double factor) const {
  const CLandXMLPointType point = GetEndPoint();
  return point.IsLoaded() ? point.GetCoordinates(factor) : std::nullopt;
}

std::optional<CLocation> CLandXMLCoordGeomComponent::GetCenter(double factor) const {
  const CLandXMLPointType point = GetCenterPoint();
  return point.IsLoaded() ? point.GetCoordinates(factor) : std::nullopt;
}

std::optional<CLocation> CLandXMLCoordGeomComponent::GetPI(double factor) const {
  const CLandXMLPointType point = GetPIPoint();
  return point.IsLoaded() ? point.GetCoordinates(factor) : std::nullopt;
}

// A point that has coordinates but no reference already makes this false, even if a CgPoint
// happens to lie there.
bool CLandXMLCoordGeomComponent::CheckPoints() const {
  for (const CLandXMLPointType& point : {GetStartPoint(), GetEndPoint()}) {
    if (!point.IsLoaded() || !point.HasReference()) return false;
    const std::optional<CLocation> own = point.GetCoordinates();
    const std::optional<CLocation> referenced = point.GetReferencedCoordinates();
    if (!own || !referenced || !own->Equals(*referenced)) return false;
  }
  return true;
}

void CLandXMLCoordGeomComponent::RequirePoint(const CLandXMLPointType& point) const {
  if (!point.IsLoaded())
    Fail(FormatResourceStringValue(kLacksElement, GetTagName(), QuotedName(point.GetElementName())));
}

// GetPoint takes a single child by name, so without this count a second "Start" would go
// unnoticed.
void CLandXMLCoordGeomComponent::RefuseRepeatedPoints() const {
  for (const char* name : {"Start", "End", "Center", "PI"}) {
    if (SelectNodes(name).size() > 1)
      Fail(FormatResourceStringValue(kGivenTwice, QuotedName(GetTagName()), QuotedName(QString::fromLatin1(name))));
  }
}

void CLandXMLCoordGeomComponent::RequireEnds() const {
  RequirePoint(GetStartPoint());
  RequirePoint(GetEndPoint());
}

bool CLandXMLCoordGeomLine::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Line";
}

// Load has to come first, as both checks look among the children of the loaded element.
bool CLandXMLCoordGeomLine::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  RefuseRepeatedPoints();
  RequireEnds();
  return true;
}

void CLandXMLCoordGeomIrreLine::Clear() {
  m_pointList.reset();
  CLandXMLCoordGeomComponent::Clear();
}

bool CLandXMLCoordGeomIrreLine::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"IrregularLine";
}

// The first list of either kind is taken and any later one is passed over. The member is set only
// once the list has been read, so a list that fails is not kept.
bool CLandXMLCoordGeomIrreLine::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  RefuseRepeatedPoints();
  RequireEnds();
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    if (tag != u"PntList2D" && tag != u"PntList3D") continue;
    auto list = tag == u"PntList2D" ? std::make_unique<CLandXMLPnt2DList>() : std::make_unique<CLandXMLPnt3DList>();
    if (!list->Read(child, document)) return false;
    m_pointList = std::move(list);
    return true;
  }
  // Reached only when no child is a list. No return follows, because Fail does not come back.
  Fail(FormatResourceStringValue(kLacksElement, QuotedName(u"IrregularLine"),
                                 QStringLiteral("'PntList2D' or 'PntList3D'")));
}

bool CLandXMLCoordGeomCurve::IsAcceptable(const CXMLElement& element) const {
  if (element.GetTagName() != u"Curve" || !Needs(IsTurn(element), "rot")) return false;
  // Counts the children that are there, without reading them; Read counts again those that gave a
  // point.
  int present = 0;
  for (const char* name : {"Start", "End", "Center", "PI"}) present += element.SelectSingleElement(name) ? 1 : 0;
  if (present < kLeastCurvePoints)
    Fail(FormatResourceStringValue(kCurveNeedsThreePoints, QStringLiteral("Curve")), element);
  return true;
}

bool CLandXMLCoordGeomCurve::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  RefuseRepeatedPoints();
  // A child can be there and still not load. Start, End and Center pass the count in IsAcceptable,
  // but if Center cannot be read only two are loaded here, and the curve is refused.
  int loaded = 0;
  for (const CLandXMLPointType& point : {GetStartPoint(), GetEndPoint(), GetCenterPoint(), GetPIPoint()})
    loaded += point.IsLoaded() ? 1 : 0;
  static_assert(kLeastCurvePoints < kCurvePoints);
  if (loaded < kLeastCurvePoints) Fail(FormatResourceStringValue(kCurveNeedsThreePoints, QStringLiteral("Curve")));
  return true;
}

// Only what the file states, never a reckoned point. The getters below build on this and not on
// one another.
std::optional<CLocation> CLandXMLCoordGeomCurve::Own(const QString& name, double factor) const {
  const CLandXMLPointType point = GetPoint(name);
  return point.IsLoaded() ? point.GetCoordinates(factor) : std::nullopt;
}

// Each getter reckons its point from the other three only when the curve does not give it: the others never need
// reckoning then, so the constructions cannot call one another round.
std::optional<CLocation> CLandXMLCoordGeomCurve::GetStart(double factor) const {
  if (auto own = Own("Start", factor)) return own;
  const auto pi = Own("PI", factor);
  const auto end = Own("End", factor);
  const auto centre = Own("Center", factor);
  // The construction finds the far end of an arc from its near one. Here the arc is run backwards:
  // the end goes in as the start, and the start comes out.
  return pi && end && centre ? ArcEndFromPIStartCenter(*pi, *end, *centre) : std::nullopt;
}

std::optional<CLocation> CLandXMLCoordGeomCurve::GetEnd(double factor) const {
  if (auto own = Own("End", factor)) return own;
  const auto pi = Own("PI", factor);
  const auto start = Own("Start", factor);
  const auto centre = Own("Center", factor);
  return pi && start && centre ? ArcEndFromPIStartCenter(*pi, *start, *centre) : std::nullopt;
}

/// How far a curve's own length may differ from its arc without being judged: its length rounded to a centimetre, and
/// its points to a millimetre.
constexpr double kCurveLengthRounding = 0.02;

// `stated` must be in the units of `arc`. With a radius of 100 and a quarter turn, the arc is
// 157.08 long and the rest of the circle 471.24: a stated 470 is true, a stated 160 false.
bool IsLengthOfTheOtherWayRound(double stated, const CurveArc& arc) {
  const double built = arc.radius * arc.centralAngle;
  const double otherWayRound = 2 * kPi * arc.radius - built;
  const double offBuilt = std::abs(stated - built);
  // Near a half circle the two lengths almost agree, and rounding alone could tip the comparison;
  // a difference within the allowance is therefore never judged.
  return offBuilt > kCurveLengthRounding && offBuilt > std::abs(stated - otherWayRound);
}

std::optional<CLocation> CLandXMLCoordGeomCurve::GetCenter(double factor) const {
  if (auto own = Own("Center", factor)) return own;
  const auto pi = Own("PI", factor);
  const auto start = Own("Start", factor);
  const auto end = Own("End", factor);
  return pi && start && end ? CentreFrom(*pi, *start, *end) : std::nullopt;
}

std::optional<CLocation> CLandXMLCoordGeomCurve::GetPI(double factor) const {
  if (auto own = Own("PI", factor)) return own;
  const auto start = Own("Start", factor);
  const auto end = Own("End", factor);
  const auto centre = Own("Center", factor);
  return start && end && centre ? ArcPIFromStartEndCenter(*start, *end, *centre) : std::nullopt;
}

// Takes its points through the getters, so a curve with one point missing has an arc too. The
// angle between the radii is at most pi and so belongs to the shorter arc; the side of the centre
// and the turn then decide which of the two is meant.
std::optional<CurveArc> CLandXMLCoordGeomCurve::GetArc(double factor) const {
  const auto start = GetStart(factor);
  const auto end = GetEnd(factor);
  const auto centre = GetCenter(factor);
  if (!start || !end || !centre) return std::nullopt;
  CurveArc arc;
  arc.counterClockwise = IsCounterClockwise();
  const double toStart = HorizontalDistance(*start, *centre);
  const double toEnd = HorizontalDistance(*end, *centre);
  // Ends at different distances from the centre lie on no common circle.
  if (std::abs(toStart - toEnd) >= kTolerance) return std::nullopt;
  arc.radius = (toStart + toEnd) / 2;
  if (arc.radius < kTolerance) return std::nullopt;
  const std::optional<double> angle = AngleAt(*centre, *start, *end);
  if (!angle) return std::nullopt;
  arc.centralAngle = *angle;
  // The centre on the side away from the turn makes the curve the longer of the two arcs. The tangents that meet at a
  // PI are those of both arcs, so a centre worked out from the PI leaves the turn to choose: a turn the other way, as
  // damage to "rot" gives, would draw the rest of the circle, a lot's boundary of 100 m running 1.5 km round. Such a
  // curve is the longer arc only where its own length says so, as a loop ramp's.
  const bool isLonger = IsLeftOf(*centre, *start, *end) != arc.counterClockwise;
  // A centre given in the file settles the matter by itself; the length is asked for only when the
  // centre was reckoned from the PI.
  if (isLonger && !Own("Center", factor) && !IsLengthNearerTheLongerArc(arc, factor)) return std::nullopt;
  // With start (0, 0), end (100, 100) and centre (0, 100), the centre is left of the chord. A
  // "ccw" turn keeps the quarter circle, 157.08 long; a "cw" turn takes the other three quarters,
  // 471.24.
  if (isLonger) arc.centralAngle = 2 * kPi - arc.centralAngle;
  return arc;
}

// The two arcs add up to the whole circle, so the dividing line is half of it: at a radius of 100,
// a length above 314.16 means the longer arc. A tie counts as the shorter.
bool CLandXMLCoordGeomCurve::IsLengthNearerTheLongerArc(const CurveArc& shorter, double factor) const {
  const std::optional<double> given = AttributeNumber(*this, "length");
  if (!given) return false;
  // The attribute is in the file's units, while the radius already has the factor in it.
  const double length = *given * factor;
  const double shorterLength = shorter.radius * shorter.centralAngle;
  const double longerLength = shorter.radius * (2 * kPi - shorter.centralAngle);
  return std::abs(length - longerLength) < std::abs(length - shorterLength);
}

namespace {

/// Points closer than this are one, and a curve shorter than this turns nothing.
constexpr double kSamePlace = 0.001;
/// A file that gives a loop's length to a centimetre gives it within this of its circle.
constexpr double kWholeCircleLength = 0.01;

}  // namespace

// Does not look at the end at all: the caller must know already that the curve ends at `start`. At
// a radius of 50 the circle is 314.159 long, so a length of 314.16 passes and 314.2 does not. A
// curve with both ends in one place and a PI but no "Center" gives none, as the legs from the PI
// then enclose no angle.
std::optional<CLocation> CLandXMLCoordGeomCurve::WholeCircleCentre(const CLocation& start, double factor) const {
  const std::optional<CLocation> centre = GetCenter(factor);
  if (!centre) return std::nullopt;
  const double radius = HorizontalDistance(start, *centre);
  if (radius < kSamePlace) return std::nullopt;
  const std::optional<double> length = AttributeNumber(*this, "length");
  if (!length || std::abs(*length * factor - 2 * kPi * radius) > kWholeCircleLength) return std::nullopt;
  return centre;
}

// For a caller that knows the ends meet. At a radius of 50, a length of 100 is handed back times
// the factor, while 0 and 314.16 give nothing. If no centre can be had, any length that is not
// close to 0 is handed back.
std::optional<double> CLandXMLCoordGeomCurve::LengthItsEndsDeny(const CLocation& start, double factor) const {
  const std::optional<double> length = AttributeNumber(*this, "length");
  if (!length || std::abs(*length * factor) < kSamePlace || WholeCircleCentre(start, factor)) return std::nullopt;
  return *length * factor;
}

// The checks stop at the first that does not hold, in the order length, end radius, start radius,
// turn and type.
bool CLandXMLCoordGeomSpiral::IsAcceptable(const CXMLElement& element) const {
  if (element.GetTagName() != u"Spiral" || !Needs(IsPositiveNumber(AcceptableNumber(element, "length")), "length"))
    return false;
  if (!Needs(IsRadius(element, "radiusEnd"), "radiusEnd") || !Needs(IsRadius(element, "radiusStart"), "radiusStart") ||
      !Needs(IsTurn(element), "rot"))
    return false;
  const QString type = element.GetAttributeText("spiType").value_or(QString());
  return Needs(
      std::ranges::any_of(kSpiralTypes, [&](QStringView name) { return type.compare(name, Qt::CaseInsensitive) == 0; }),
      "spiType");
}

// The PI is required along with the ends, because nothing reckons one for a spiral: its GetPI
// gives only what the file holds.
bool CLandXMLCoordGeomSpiral::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  RefuseRepeatedPoints();
  RequireEnds();
  RequirePoint(GetPIPoint());
  return true;
}

bool CLandXMLCoordGeomChain::IsAcceptable(const CXMLElement& element) const {
  if (element.GetTagName() != u"Chain") return false;
  const CLandXML* document = GetDocument();
  const QStringList names = SplitXmlList(element.GetListText());
  // A chain without names is accepted before the document is looked at, since there is nothing to
  // look up.
  if (names.isEmpty()) return true;
  // The names mean something only within the document's points, so a chain with names needs a
  // loaded document.
  if (!document || !document->IsLoaded()) return false;
  // A chain through a point that the file does not hold is refused naming that point, as a line's end is.
  for (const QString& name : names) {
    if (!document->HoldsCgPoint(name)) Fail(FormatResourceStringValue(kNoSuchPoint, name));
  }
  return true;
}

bool CLandXMLCoordGeomChain::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  // Only the names are kept; the points are looked up in the document at each request.
  m_names = SplitXmlList(GetListText());
  m_position = 0;
  return true;
}

// Uses the document unchecked, so a caller must first make sure there is one, as both getters
// below do.
std::optional<CLocation> CLandXMLCoordGeomChain::GetNamed(const QString& name, double factor) const {
  CLandXMLCgPoint* point = GetDocument()->FindCgPoint(name, true);
  if (!point) Fail(FormatResourceStringValue(kNoSuchPoint, name));
  return point->GetCoordinates(factor);
}

std::optional<CLocation> CLandXMLCoordGeomChain::GetStart(double factor) const {
  if (!GetDocument() || m_names.isEmpty()) return std::nullopt;
  return GetNamed(m_names.front(), factor);
}

std::optional<CLocation> CLandXMLCoordGeomChain::GetEnd(double factor) const {
  if (!GetDocument() || m_names.isEmpty()) return std::nullopt;
  return GetNamed(m_names.back(), factor);
}

CLandXMLCgPoint* CLandXMLCoordGeomChain::GetNextPoint() {
  if (!GetDocument() || m_position >= m_names.size()) return nullptr;
  // The position moves on before the outcome is known. With names A, B, C and no point B, the
  // calls give A, none, C, so a null alone does not mark the end.
  return GetDocument()->FindCgPoint(m_names.at(m_position++), true);
}

// Leaves the position of GetNextPoint alone. With names A, B, C and no point B, only A is
// returned.
std::vector<CLandXMLCgPoint*> CLandXMLCoordGeomChain::GetChainPoints() const {
  std::vector<CLandXMLCgPoint*> points;
  if (!GetDocument()) return points;
  for (const QString& name : m_names) {
    CLandXMLCgPoint* point = GetDocument()->FindCgPoint(name, true);
    if (!point) break;
    points.push_back(point);
  }
  return points;
}

// The container.

CLandXMLCoordGeom::CLandXMLCoordGeom() = default;
CLandXMLCoordGeom::~CLandXMLCoordGeom() = default;

void CLandXMLCoordGeom::Clear() {
  m_components.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLCoordGeom::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CoordGeom";
}

// Null for a tag that is no component, which Read passes over. A new kind of component has to be
// added here to be read at all.
std::unique_ptr<CLandXMLCoordGeomComponent> CLandXMLCoordGeom::MakeComponent(QStringView tag) {
  if (tag == u"Line") return std::make_unique<CLandXMLCoordGeomLine>();
  if (tag == u"IrregularLine") return std::make_unique<CLandXMLCoordGeomIrreLine>();
  if (tag == u"Curve") return std::make_unique<CLandXMLCoordGeomCurve>();
  if (tag == u"Spiral") return std::make_unique<CLandXMLCoordGeomSpiral>();
  if (tag == u"Chain") return std::make_unique<CLandXMLCoordGeomChain>();
  return nullptr;
}

bool CLandXMLCoordGeom::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  // Stays empty until a component gives an end, so the first component has nothing to join to.
  std::optional<CLocation> previousEnd;
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    if (tag == u"Feature") {
      if (!ReadFeature(child, document)) return false;
      continue;
    }
    std::unique_ptr<CLandXMLCoordGeomComponent> made = MakeComponent(tag);
    if (!made) continue;
    // Stored before it is read, so a component whose Read fails stays in the list. The reference
    // is to the object and not to its slot, so growth of the vector does not disturb it.
    CLandXMLCoordGeomComponent& component = *m_components.emplace_back(std::move(made));
    if (!component.Read(child, document)) return false;
    // Each axis is compared by itself, in the file's units: an end at 100 and a start at 100.0004
    // join, a start at 100.002 does not. Elevations are not compared.
    if (previousEnd) {
      // A component whose start cannot be had does not join either.
      const std::optional<CLocation> start = component.GetStart();
      if (!start || std::abs(start->x - previousEnd->x) >= kTolerance ||
          std::abs(start->y - previousEnd->y) >= kTolerance)
        Fail(LoadResourceString(kDoNotJoin), child);
    }
    previousEnd = component.GetEnd();
    // Without a usable end the next component is not checked for joining. A chain without names
    // has this effect when it comes first; after a component with an end it is refused, having no
    // start.
    if (previousEnd && !IsSet(previousEnd->x)) previousEnd.reset();
  }
  // Features do not count: a "CoordGeom" that holds nothing else is refused.
  if (m_components.empty()) Fail(FormatResourceStringValue(kHoldsNothing, QuotedName(u"CoordGeom")));
  return true;
}

// A single irregular line makes this false, as its CheckPoints answers no outright; a chain's
// answers yes.
bool CLandXMLCoordGeom::CheckComponentPoints() const {
  return std::ranges::all_of(m_components, [](const auto& component) { return component->CheckPoints(); });
}

}  // namespace corvane
