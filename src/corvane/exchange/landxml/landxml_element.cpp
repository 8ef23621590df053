#include "corvane/exchange/landxml/landxml_element.h"

#include "corvane/exchange/exchange_values.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_features.h"
#include "corvane/exchange/landxml/landxml_points.h"
#include "framework/text/resource_strings.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr TextId kElementRefused{5417};
constexpr TextId kNoSuchPoint{9400};
constexpr TextId kLeadsBackToItself{9659};
constexpr TextId kNestedTooDeeply{9402};
constexpr TextId kUnreadableCoordinates{9403};
constexpr TextId kListItemNoNumber{9405};
constexpr TextId kAttributeNoNumber{9406};
constexpr TextId kAttributeRefused{9413};
constexpr TextId kAttributeBeyondReach{7998};

thread_local int g_nesting = 0;

constexpr int kMostCoordinates = 3;
/// Within this a point element and the CgPoint it names are one place.
constexpr double kSamePlace = 0.001;

bool Differ(double a, double b) {
  return std::abs(a - b) >= kSamePlace;
}

/// Easting and northing times the factor, and the elevation when it is set.
CLocation Scaled(CLocation location, double factor) {
  location.x *= factor;
  location.y *= factor;
  if (location.HasElevation()) location.z *= factor;
  return location;
}

/// Whether the coordinates of a point element agree with those of the point it names, so that it may stand for it.
bool AgreeWith(const CLocation& own, const CLocation& referenced) {
  if (Differ(own.x, referenced.x) || Differ(own.y, referenced.y)) return false;
  if (own.HasElevation() != referenced.HasElevation()) return false;
  return !own.HasElevation() || !Differ(own.z, referenced.z);
}

}  // namespace

QString PointLabel(const CXMLElement& node) {
  for (const char* attribute : {"name", "id"}) {
    const QString label = node.GetAttributeText(attribute).value_or(QString()).trimmed();
    if (!label.isEmpty()) return label;
  }
  return QuotedName(node.GetTagName());
}

void CLandXMLElement::Clear() {
  Release();
  m_document = nullptr;
  m_refusedAttribute.clear();
}

QString CLandXMLElement::GetRejectMessage(const QString& tagName) const {
  if (!m_refusedAttribute.isEmpty())
    return FormatResourceStringValue(kAttributeRefused, QuotedName(m_refusedAttribute), QuotedName(tagName));
  return FormatResourceStringValue(kElementRefused, tagName);
}

bool CLandXMLElement::Needs(bool acceptable, const char* attribute) const {
  if (!acceptable) m_refusedAttribute = QString::fromLatin1(attribute);
  return acceptable;
}

bool CLandXMLElement::Load(const CXMLElement& node, CLandXML* document) {
  const CXMLElement candidate = node;  // the node may be this element itself
  Clear();
  m_document = document;
  try {
    return Attach(candidate);
  } catch (const CXMLException&) {
    m_document = nullptr;
    throw;
  }
}

CLandXMLElementWithFeatures::CLandXMLElementWithFeatures() = default;
CLandXMLElementWithFeatures::~CLandXMLElementWithFeatures() = default;

void CLandXMLElementWithFeatures::Clear() {
  m_features.clear();
  CLandXMLElement::Clear();
}

const CLandXMLFeature* CLandXMLElementWithFeatures::GetFirstLoadedFeature() const {
  for (const auto& feature : m_features) {
    if (feature->IsLoaded()) return feature.get();
  }
  return nullptr;
}

bool CLandXMLElementWithFeatures::ReadFeature(const CXMLElement& child, CLandXML* document) {
  return m_features.emplace_back(std::make_unique<CLandXMLFeature>())->Read(child, document);
}

void CLandXMLElementWithFeatures::AdoptFeature(std::unique_ptr<CLandXMLFeature> feature) {
  m_features.push_back(std::move(feature));
}

QString QuotedName(QStringView name) {
  return u'\'' + name.toString() + u'\'';
}

LandXmlNesting::LandXmlNesting(const CXMLElement& element) {
  if (g_nesting >= kDeepest)
    CXMLElement::Fail(FormatResourceStringValue(kNestedTooDeeply, element.GetTagName()), element);
  ++g_nesting;
}

LandXmlNesting::~LandXmlNesting() {
  --g_nesting;
}

QStringList SplitXmlList(QStringView text) {
  QStringList items;
  const auto isWhiteSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  qsizetype start = -1;
  for (qsizetype at = 0; at <= text.size(); ++at) {
    const bool apart = at == text.size() || isWhiteSpace(text[at]);
    if (!apart && start < 0) start = at;
    if (apart && start >= 0) {
      items.append(text.sliced(start, at - start).toString());
      start = -1;
    }
  }
  return items;
}

double ListNumber(const CXMLElement& element, const QString& item) {
  const std::optional<double> number = platform::ReadWholeDouble(item);
  if (!number)
    CXMLElement::Fail(FormatResourceStringValue(kListItemNoNumber, QuotedName(element.GetTagName()), item), element);
  return *number;
}

std::optional<double> AttributeNumber(const CXMLElement& element, const QString& name) {
  const std::optional<QString> text = element.GetAttributeText(name);
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> number = platform::ReadWholeDouble(*text);
  if (!number)
    CXMLElement::Fail(
        FormatResourceStringValue(kAttributeNoNumber, QuotedName(name), QuotedName(element.GetTagName()), *text),
        element);
  return number;
}

std::optional<double> AttributeStation(const CXMLElement& element, const QString& name) {
  const std::optional<double> number = AttributeNumber(element, name);
  if (number && !CoordinateOrUnset(*number))
    CXMLElement::Fail(FormatResourceStringValue(kAttributeBeyondReach, QuotedName(name),
                                                QuotedName(element.GetTagName()), *element.GetAttributeText(name)),
                      element);
  return number;
}

std::optional<double> AcceptableNumber(const CXMLElement& element, const QString& name) {
  const std::optional<QString> text = element.GetAttributeText(name);
  return text ? platform::ReadWholeDouble(*text) : std::nullopt;
}

std::optional<CLocation> ParseCoordinateText(const QString& text) {
  std::vector<double> numbers;
  for (const QString& token : SplitXmlList(text)) {
    // As every import of coordinates holds them: within reach of the earth, or the value that stands for none.
    const std::optional<double> read = platform::ReadWholeDouble(token);
    const std::optional<double> number = read ? CoordinateOrUnset(*read) : std::nullopt;
    if (!number || numbers.size() == kMostCoordinates) return std::nullopt;
    numbers.push_back(*number);
  }
  if (numbers.size() < 2) return std::nullopt;
  // A north without an east, or an east without a north, is half a place. A point without either, as a job holds one
  // that has no grid position, is written with both as the value for none.
  if (IsSet(numbers[0]) != IsSet(numbers[1])) return std::nullopt;
  return CLocation(numbers[1], numbers[0], numbers.size() == kMostCoordinates ? numbers[2] : kUnset);
}

void CLandXMLPointType::Clear() {
  m_referencedPoint = nullptr;
  m_referencedCoordinates.reset();
  CLandXMLElement::Clear();
}

bool CLandXMLPointType::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == m_elementName;
}

bool CLandXMLPointType::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const QString text = GetListText();
  const std::optional<CLocation> own = ParseCoordinateText(text);
  const QString pntRef = GetPntRef().trimmed();
  if (pntRef.isEmpty()) {
    // A file that is refused for one point says which. A point that names another takes that one's coordinates instead.
    if (!own && !text.trimmed().isEmpty())
      Fail(FormatResourceStringValue(kUnreadableCoordinates, PointLabel(node), text.simplified()));
    return own.has_value();
  }

  CLandXMLCgPoint* referenced = document ? document->FindCgPoint(pntRef, true) : nullptr;
  if (!referenced) {
    // A point that leads back to itself through the points it names has no coordinates to give, though the file
    // holds it.
    if (document && document->IsCgPointBeingRead(pntRef))
      Fail(FormatResourceStringValue(kLeadsBackToItself, PointLabel(node), pntRef));
    Fail(FormatResourceStringValue(kNoSuchPoint, pntRef));
  }
  const std::optional<CLocation> theirs = referenced->GetCoordinates();
  if (!theirs) return false;
  if (!own || AgreeWith(*own, *theirs)) {
    m_referencedPoint = referenced;
    m_referencedCoordinates = theirs;
  }
  return true;
}

std::optional<CLocation> CLandXMLPointType::GetCoordinates(double factor) const {
  if (const std::optional<CLocation> own = ParseCoordinateText(GetListText())) return Scaled(*own, factor);
  return GetReferencedCoordinates(factor);
}

// A point links only to one whose reading has ended, and a point being read is not found again, so references
// never run round in a circle.
bool CLandXMLPointType::HasReference() const {
  return m_referencedPoint != nullptr;
}

// The referenced point's coordinates were taken when the link was made, so a chain of points each naming the next is
// not walked again for every point along it.
std::optional<CLocation> CLandXMLPointType::GetReferencedCoordinates(double factor) const {
  if (!m_referencedCoordinates) return std::nullopt;
  return Scaled(*m_referencedCoordinates, factor);
}

}  // namespace corvane
