#include "corvane/exchange/landxml/landxml_cross_sections.h"

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kChildUnreadable{5285};

}  // namespace

bool CLandXMLHvnCrossSectSurfNodeList::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"HvnCrossSectSurfNodeNameList";
}

void CLandXMLCrossSectSurfFeature::Clear() {
  m_nodeNameLists.clear();
  CLandXMLFeature::Clear();
}

bool CLandXMLCrossSectSurfFeature::ReadOtherChild(const CXMLElement& child, CLandXML* document) {
  if (child.GetTagName() != u"HvnCrossSectSurfNodeNameList") return true;
  return m_nodeNameLists.emplace_back(std::make_unique<CLandXMLHvnCrossSectSurfNodeList>())->Read(child, document);
}

void CLandXMLCrossSectSurf::Clear() {
  m_pntLists.clear();
  m_nodeNameLists.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLCrossSectSurf::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CrossSectSurf" && Needs(element.GetAttributeText("name").has_value(), "name");
}

bool CLandXMLCrossSectSurf::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    if (tag == u"PntList2D") {
      if (!m_pntLists.emplace_back(std::make_unique<CLandXMLPnt2DList>())->Read(child, document))
        Fail(FormatResourceStringValue(kChildUnreadable, QuotedName(u"CrossSectSurf"), QuotedName(u"PntList2D")));
    } else if (tag == u"Feature") {
      auto feature = std::make_unique<CLandXMLCrossSectSurfFeature>();
      if (!feature->Read(child, document)) return false;
      for (const auto& list : feature->GetNodeNameLists()) m_nodeNameLists.push_back(list.get());
      AdoptFeature(std::move(feature));
    }
  }
  return true;
}

QString CLandXMLCrossSectSurf::GetDisplayName() const {
  const QString name = GetName();
  const QString description = GetDescription();
  return name.isEmpty() || description.isEmpty() ? name : name + u'-' + description;
}

void CLandXMLCrossSect::Clear() {
  m_surfs.clear();
  m_sta = kUnset;
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLCrossSect::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CrossSect" && Needs(AcceptableNumber(element, "sta").has_value(), "sta");
}

bool CLandXMLCrossSect::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  for (const CXMLElement& child : GetChildElements()) {
    if (child.GetTagName() != u"CrossSectSurf") continue;
    if (!m_surfs.emplace_back(std::make_unique<CLandXMLCrossSectSurf>())->Read(child, document))
      Fail(FormatResourceStringValue(kChildUnreadable, QuotedName(u"CrossSect"), QuotedName(u"CrossSectSurf")));
  }
  m_sta = *AttributeStation(*this, "sta");
  return true;
}

void CLandXMLCrossSects::Clear() {
  m_crossSectList.clear();
  m_name.clear();
  m_desc.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLCrossSects::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CrossSects";
}

bool CLandXMLCrossSects::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  for (const CXMLElement& child : GetChildElements()) {
    if (child.GetTagName() != u"CrossSect") continue;
    if (!m_crossSectList.emplace_back(std::make_unique<CLandXMLCrossSect>())->Read(child, document))
      Fail(FormatResourceStringValue(kChildUnreadable, QuotedName(u"CrossSects"), QuotedName(u"CrossSect")));
  }
  m_name = GetAttribute("name");
  m_desc = GetAttribute("desc");
  return true;
}

}  // namespace corvane
