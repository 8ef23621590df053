/*
 * Reads points and nested groups of points, and keeps one object for each named point of a
 * document. A group first asks the document for the name and, if the point is already there,
 * refers to that object instead of reading the element again. A newly read point is handed to the
 * document, or kept by the group when there is none. Either way the group's list holds plain
 * pointers, which counting goes by.
 */
#include "corvane/exchange/landxml/landxml_points.h"

#include <numeric>

#include "corvane/exchange/exchange_values.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_features.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kNameTaken{5154};
constexpr TextId kSecondPointOfName{5590};
constexpr TextId kNoCoordinates{9404};
constexpr TextId kControlInDescription{9571};

// An absent attribute is valid and means None, whereas a text that matches no state exactly, such
// as an empty one or "Control" with a capital, gives nullopt, which IsAcceptable turns into a
// refusal.
std::optional<PointSurveyState> ReadSurveyState(const std::optional<QString>& text) {
  if (!text) return PointSurveyState::None;
  if (*text == u"monument") return PointSurveyState::Monument;
  if (*text == u"control") return PointSurveyState::Control;
  if (*text == u"sideShot") return PointSurveyState::SideShot;
  return std::nullopt;
}

}  // namespace

void CLandXMLCgPoint::Clear() {
  m_name.clear();
  m_pntSurv = PointSurveyState::None;
  CLandXMLPointType::Clear();
}

bool CLandXMLCgPoint::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CgPoint" &&
         Needs(ReadSurveyState(element.GetAttributeText("pntSurv")).has_value(), "pntSurv");
}

bool CLandXMLCgPoint::Read(const CXMLElement& node, CLandXML* document) {
  const QString name = node.GetAttributeText("name").value_or(QString());
  if (!name.isEmpty() && document && document->FindCgPoint(name, false))
    Fail(FormatResourceStringValue(kNameTaken, name), node);
  // Stays in scope until the method returns, so it spans the base class's reading and the checks
  // that follow.
  const CLandXML::PointBeingRead reading(document, node);
  // Other point elements may be left empty, but a point of the file is refused with its name.
  if (!CLandXMLPointType::Read(node, document)) Fail(FormatResourceStringValue(kNoCoordinates, PointLabel(node)), node);
  // Either becomes the point's description, which would keep the character as it stands and hand it to whatever
  // shows or exports the point.
  if (HoldsControlCharacter(GetDesc()) || HoldsControlCharacter(GetCode()))
    Fail(FormatResourceStringValue(kControlInDescription, PointLabel(node)), node);
  m_name = name;
  // The dereference relies on IsAcceptable having turned down any text that ReadSurveyState does
  // not know.
  m_pntSurv = *ReadSurveyState(GetAttributeText("pntSurv"));
  return true;
}

void CLandXMLCgPoints::Clear() {
  // The plain pointers go before the points they may refer to. Points that were handed to the
  // document are not destroyed here.
  m_points.clear();
  m_groups.clear();
  m_ownPoints.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLCgPoints::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CgPoints";
}

bool CLandXMLCgPoints::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const LandXmlNesting nesting(*this);
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    bool read = true;
    if (tag == u"Feature") {
      read = ReadFeature(child, document);
    } else if (tag == u"CgPoints") {
      read = m_groups.emplace_back(std::make_unique<CLandXMLCgPoints>())->Read(child, document);
    } else if (tag == u"CgPoint") {
      read = ReadPoint(child, document);
    }
    if (!read) return false;
  }
  return true;
}

bool CLandXMLCgPoints::ReadPoint(const CXMLElement& child, CLandXML* document) {
  const QString name = child.GetAttributeText("name").value_or(QString());
  // Unnamed points skip the lookup, so any number of them can stand in a group without clashing.
  if (!name.isEmpty() && document) {
    if (CLandXMLCgPoint* known = document->FindCgPoint(name, false)) {
      // A point that another element named is read before its group reaches it.
      if (!known->IsSameElement(child)) Fail(FormatResourceStringValue(kSecondPointOfName, name), child);
      m_points.push_back(known);
      return true;
    }
  }
  // Held locally until it has been read, so a point whose Read returns false is freed and enters
  // neither the group nor the document.
  auto point = std::make_unique<CLandXMLCgPoint>();
  if (!point->Read(child, document)) return false;
  // The pointer has to be taken before the move below, which gives up this variable's ownership.
  m_points.push_back(point.get());
  if (document) {
    document->AddCgPoint(std::move(point));
  } else {
    m_ownPoints.push_back(std::move(point));
  }
  return true;
}

// Counts this group's own list, then each inner group's total: four points here and inner groups
// of three and two give 4 + 3 + 2 = 9.
int CLandXMLCgPoints::GetPointCount() const {
  return std::accumulate(m_groups.begin(), m_groups.end(), static_cast<int>(m_points.size()),
                         [](int sum, const auto& group) { return sum + group->GetPointCount(); });
}

}  // namespace corvane
