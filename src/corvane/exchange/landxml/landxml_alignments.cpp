/*
 * Turns the alignment elements of a LandXML tree into owned objects, checking them on the way
 * down. Each Read first calls Load on its node, then walks the child elements in file order,
 * creates an object for a child it knows and hands that child to the object's own Read. A false
 * result passes straight up through every level, so one refused child ends the read of the whole
 * collection. Problems with a message go to Fail instead, and the code after such calls relies on
 * Fail not returning. An alignment with a name is also entered in the shared document, once its
 * children are read.
 */
#include "corvane/exchange/landxml/landxml_alignments.h"

#include "corvane/exchange/exchange_values.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kHasNoElement{5236};
constexpr TextId kNameTaken{5340};
constexpr TextId kMustBeginWith{5309};
constexpr TextId kTooFewElements{5262};
constexpr TextId kNoStationElevation{5478};
constexpr TextId kStationsGoBack{7996};
constexpr TextId kBeyondAnyRoad{7997};
constexpr TextId kGivenTwice{9576};

constexpr int kLeastProfileElements = 2;

// Spirals that the program cannot reckon; an alignment with one is passed over.
constexpr QStringView kUnreadableSpirals[] = {
    uR"(CoordGeom//Spiral[@spiType="cosine"])",      uR"(CoordGeom//Spiral[@spiType="biquadratic"])",
    uR"(CoordGeom//Spiral[@spiType="sinusoid"])",    uR"(CoordGeom//Spiral[@spiType="revBiquadratic"])",
    uR"(CoordGeom//Spiral[@spiType="revBloss"])",    uR"(CoordGeom//Spiral[@spiType="revCosine"])",
    uR"(CoordGeom//Spiral[@spiType="revSinusoid"])",
};

// A missing or unacceptable attribute counts as not positive, and so do zero and NaN, since the
// comparison is false for them.
bool IsPositive(const CXMLElement& element, const char* name) {
  const std::optional<double> value = AcceptableNumber(element, name);
  return value && *value > 0;
}

// Tags match exactly, case included. An empty result also tells CLandXMLProfAlign::Read that a
// child is not a profile element, so a new kind needs its line here as well as a case in both
// switches below.
std::optional<ProfAlignKind> KindOf(QStringView tag) {
  if (tag == u"PVI") return ProfAlignKind::Pvi;
  if (tag == u"ParaCurve") return ProfAlignKind::ParaCurve;
  if (tag == u"UnsymParaCurve") return ProfAlignKind::UnsymParaCurve;
  if (tag == u"CircCurve") return ProfAlignKind::CircCurve;
  return std::nullopt;
}

}  // namespace

bool CLandXMLProfAlignComponent::IsAcceptable(const CXMLElement& element) const {
  // The value -1 stands for an unknown tag: it matches no enumerator, so control falls past the
  // switch to the false at the end.
  switch (KindOf(element.GetTagName()).value_or(ProfAlignKind{-1})) {
    case ProfAlignKind::Pvi:
      return true;
    case ProfAlignKind::ParaCurve:
      return Needs(IsPositive(element, "length"), "length");
    case ProfAlignKind::UnsymParaCurve:
      return Needs(IsPositive(element, "lengthIn"), "lengthIn") && Needs(IsPositive(element, "lengthOut"), "lengthOut");
    case ProfAlignKind::CircCurve: {
      const std::optional<double> radius = AcceptableNumber(element, "radius");
      // The radius keeps its sign, so -500 passes and only zero or a missing number is refused,
      // while the length has to be above zero.
      return Needs(IsPositive(element, "length"), "length") && Needs(radius && std::abs(*radius) > 0, "radius");
    }
  }
  return false;
}

bool CLandXMLProfAlignComponent::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const std::optional<StationElevation> point = GetStationElevation();
  // The lines below dereference the point, so control must not pass this call when the text is not
  // a pair.
  if (!point) Fail(FormatResourceStringValue(kNoStationElevation, GetTagName()));
  if (!CoordinateOrUnset(point->station) || !CoordinateOrUnset(point->elevation))
    Fail(FormatResourceStringValue(kBeyondAnyRoad, GetTagName(), GetText().simplified()));
  // The dereference needs a tag that KindOf knows; CLandXMLProfAlign::Read creates a component
  // only for such a tag.
  m_kind = *KindOf(GetTagName());
  // The attributes dereferenced here are the ones that IsAcceptable demands for the same kind, so
  // the two switches have to change together. A PVI has no lengths, and its members stay at
  // kUnset.
  switch (m_kind) {
    case ProfAlignKind::Pvi:
      break;
    case ProfAlignKind::ParaCurve:
      m_length = *AttributeNumber(*this, "length");
      break;
    case ProfAlignKind::UnsymParaCurve:
      m_length = *AttributeNumber(*this, "lengthIn");
      m_lengthOutOrRadius = *AttributeNumber(*this, "lengthOut");
      break;
    case ProfAlignKind::CircCurve:
      m_length = *AttributeNumber(*this, "length");
      m_lengthOutOrRadius = *AttributeNumber(*this, "radius");
      break;
  }
  return true;
}

std::optional<StationElevation> CLandXMLProfAlignComponent::GetStationElevation(double factor) const {
  const QStringList tokens = SplitXmlList(GetListText());
  if (tokens.size() != 2) return std::nullopt;
  return StationElevation{ListNumber(*this, tokens[0]) * factor, ListNumber(*this, tokens[1]) * factor};
}

void CLandXMLProfAlign::Clear() {
  m_components.clear();
  CLandXMLElementWithFeatures::Clear();
}

// A missing name and one of blanks only are both refused, because the text is trimmed before the
// test.
bool CLandXMLProfAlign::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"ProfAlign" &&
         Needs(!element.GetAttributeText("name").value_or(QString()).trimmed().isEmpty(), "name");
}

bool CLandXMLProfAlign::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const std::vector<CXMLElement> children = GetChildElements();
  // The test looks at the first child of any tag, so a Feature ahead of the first PVI fails too. A
  // ProfAlign with no children passes here, and CLandXMLProfile::Read drops it afterwards.
  if (!children.empty() && children.front().GetTagName() != u"PVI")
    Fail(FormatResourceStringValue(kMustBeginWith, QuotedName(u"ProfAlign"), QuotedName(u"PVI")));
  for (const CXMLElement& child : children) {
    const QString tag = child.GetTagName();
    bool read = true;
    if (KindOf(tag)) {
      read = m_components.emplace_back(std::make_unique<CLandXMLProfAlignComponent>())->Read(child, document);
    } else if (tag == u"Feature") {
      read = ReadFeature(child, document);
    }
    // Children with other tags leave the flag true and are skipped without a message.
    if (!read) return false;
  }
  // Only exactly one element is an error; none at all is left for the profile to drop. The
  // constant merely fills in the message, so changing it does not move this limit.
  if (m_components.size() == 1)
    Fail(FormatResourceStringValue(kTooFewElements, QuotedName(u"ProfAlign"), kLeastProfileElements));
  // A profile runs up the stations; one that turns back has no elevation for a station between.
  for (std::size_t index = 1; index < m_components.size(); ++index) {
    const CLandXMLProfAlignComponent& before = *m_components[index - 1];
    const CLandXMLProfAlignComponent& after = *m_components[index];
    // The negated comparison refuses equal stations as well as falling ones: 100, 150, 150 fails
    // at the third element. Both dereferences hold because a component without a station and
    // elevation has already failed in its own Read.
    if (!(after.GetStationElevation()->station > before.GetStationElevation()->station)) {
      Fail(FormatResourceStringValue(kStationsGoBack, QuotedName(after.GetTagName()), after.GetText().simplified(),
                                     before.GetText().simplified()));
    }
  }
  return true;
}

void CLandXMLProfile::Clear() {
  m_profAligns.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLProfile::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Profile";
}

bool CLandXMLProfile::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    if (tag == u"ProfAlign") {
      // The object joins the list before it is read, so after a failure the list still ends with a
      // partly read entry.
      if (!m_profAligns.emplace_back(std::make_unique<CLandXMLProfAlign>())->Read(child, document)) return false;
      // One without elements says nothing.
      if (m_profAligns.back()->GetComponents().empty()) m_profAligns.pop_back();
    } else if (tag == u"Feature") {
      if (!ReadFeature(child, document)) return false;
    }
  }
  return true;
}

bool CLandXMLStaEquation::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"StaEquation";
}

bool CLandXMLStaEquation::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const std::optional<double> ahead = AttributeNumber(*this, "staAhead");
  const std::optional<double> back = AttributeNumber(*this, "staBack");
  const std::optional<double> internal = AttributeNumber(*this, "staInternal");
  // All three stations are required, and none is stored unless all are there.
  if (!ahead || !back || !internal) return false;
  m_staAhead = *ahead;
  m_staBack = *back;
  m_staInternal = *internal;
  // Any other value of the attribute leaves the stationing counted as increasing; letter case does
  // not matter.
  m_decreasing = GetAttribute("staIncrement").compare(u"decreasing", Qt::CaseInsensitive) == 0;
  return true;
}

CLandXMLAlignment::CLandXMLAlignment() = default;
CLandXMLAlignment::~CLandXMLAlignment() = default;

void CLandXMLAlignment::Clear() {
  m_start.Clear();
  m_coordGeom.Clear();
  m_profiles.clear();
  m_crossSects.clear();
  m_staEquations.clear();
  m_name.clear();
  m_staStart = kUnset;
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLAlignment::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Alignment" && Needs(AcceptableNumber(element, "length").has_value(), "length") &&
         Needs(AcceptableNumber(element, "staStart").has_value(), "staStart");
}

bool CLandXMLAlignment::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  // The list is kept in a variable because the iterator below walks it through the rest of the
  // method.
  const std::vector<CXMLElement> children = GetChildElements();
  auto next = children.begin();
  if (next != children.end() && next->GetTagName() == u"Start") {
    if (!m_start.Read(*next, document)) return false;
    ++next;
  }
  // The order is fixed: an optional Start, then the CoordGeom. Anything else in between, even a
  // Feature, ends here, and the next line dereferences the iterator, so Fail must not return.
  if (next == children.end() || next->GetTagName() != u"CoordGeom")
    Fail(FormatResourceStringValue(kHasNoElement, QuotedName(u"Alignment"), QuotedName(u"CoordGeom")));
  if (!m_coordGeom.Read(*next, document)) return false;
  for (++next; next != children.end(); ++next) {
    if (!ReadOtherChild(*next, document)) return false;
  }

  // This dereference relies on the staStart that IsAcceptable demands.
  m_staStart = *AttributeStation(*this, "staStart");
  const QString name = GetAttribute("name");
  // Registration waits until the children are read, so an alignment that fails in them never takes
  // a name. Names must be unique in the document, but alignments without a name are not registered
  // and any number of them may occur.
  if (!name.isEmpty() && document) {
    if (document->FindAlignment(name)) Fail(FormatResourceStringValue(kNameTaken, QuotedName(u"Alignment"), name));
    document->AddAlignment(name, *this);
  }
  m_name = name;
  return true;
}

// Handles what follows the geometry, in any order and any number. Unknown tags give true and are
// ignored, and so does a Start that comes this late.
bool CLandXMLAlignment::ReadOtherChild(const CXMLElement& child, CLandXML* document) {
  const QString tag = child.GetTagName();
  // A second geometry of the alignment: which one is meant cannot be known.
  if (tag == u"CoordGeom")
    Fail(FormatResourceStringValue(kGivenTwice, QuotedName(u"Alignment"), QuotedName(tag)), child);
  if (tag == u"Profile") return m_profiles.emplace_back(std::make_unique<CLandXMLProfile>())->Read(child, document);
  if (tag == u"StaEquation")
    return m_staEquations.emplace_back(std::make_unique<CLandXMLStaEquation>())->Read(child, document);
  if (tag == u"Feature") return ReadFeature(child, document);
  if (tag == u"CrossSects")
    return m_crossSects.emplace_back(std::make_unique<CLandXMLCrossSects>())->Read(child, document);
  return true;
}

void CLandXMLAlignments::Clear() {
  m_alignments.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLAlignments::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Alignments";
}

bool CLandXMLAlignments::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    if (tag == u"Feature") {
      if (!ReadFeature(child, document)) return false;
    } else if (tag == u"Alignment") {
      // The queries run from the alignment's own element and find a spiral at any depth in its
      // CoordGeom. Testing before an object is created means that a skipped alignment neither
      // enters the list nor claims its name, and the ones after it are still read.
      const bool unreadable = std::ranges::any_of(kUnreadableSpirals, [&](QStringView query) {
        return static_cast<bool>(child.SelectSingleNode(query.toString()));
      });
      if (unreadable) continue;
      if (!m_alignments.emplace_back(std::make_unique<CLandXMLAlignment>())->Read(child, document)) return false;
    }
  }
  return true;
}

}  // namespace corvane
