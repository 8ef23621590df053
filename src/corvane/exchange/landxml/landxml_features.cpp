/*
 * Decides which nodes pass as feature elements and reads them into trees of owned children. Each
 * IsAcceptable looks at the tag first and then puts the attributes through Needs, so that a
 * refusal can name the one at fault. Each Read starts with Load and then walks the children in
 * file order, and the first child that answers false ends it with false.
 */
#include "corvane/exchange/landxml/landxml_features.h"

#include <array>

#include "corvane/exchange/landxml/landxml_document.h"

namespace corvane {
namespace {

// The position in this table is the enum value: FindType casts the index to FeaPropertyType and
// FeaPropertyTypeName casts it back. "CVFeaList" stands at 3 because List is 3, so a new kind goes
// at the same place in both.
constexpr std::array<QStringView, 8> kTypeNames = {u"CVFeaNumber", u"CVFeaInteger", u"CVFeaText",  u"CVFeaList",
                                                   u"CVFeaDate",   u"CVFeaTime",    u"CVFeaPhoto", u"CVFeaFile"};

std::optional<FeaPropertyType> FindType(const QString& name) {
  for (std::size_t k = 0; k < kTypeNames.size(); ++k) {
    if (name.compare(kTypeNames[k], Qt::CaseInsensitive) == 0) return static_cast<FeaPropertyType>(k);
  }
  return std::nullopt;
}

bool HasAttribute(const CXMLElement& element, const char* name) {
  return element.GetAttributeText(name).has_value();
}

}  // namespace

QString FeaPropertyTypeName(FeaPropertyType type) {
  return kTypeNames.at(static_cast<std::size_t>(type)).toString();
}

bool CLandXMLProperty::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Property" && Needs(HasAttribute(element, "label"), "label");
}

bool CLandXMLHvnFeaProperty::IsAcceptable(const CXMLElement& element) const {
  if (element.GetTagName() != u"CVFeaProperty" || !Needs(HasAttribute(element, "label"), "label")) return false;
  const std::optional<QString> type = element.GetAttributeText("CVFeaType");
  // A missing type is accepted, and GetType then answers Text; a type that is present but not in
  // the table refuses the element.
  return Needs(!type || FindType(*type).has_value(), "CVFeaType");
}

FeaPropertyType CLandXMLHvnFeaProperty::GetType() const {
  return FindType(GetAttribute("CVFeaType")).value_or(FeaPropertyType::Text);
}

void CLandXMLHvnFeature::Clear() {
  m_properties.clear();
  CLandXMLElement::Clear();
}

bool CLandXMLHvnFeature::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"CVFeaAttributes" && Needs(HasAttribute(element, "code"), "code");
}

bool CLandXMLHvnFeature::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    if (tag == u"Property") {
      if (!m_properties.emplace_back(std::make_unique<CLandXMLProperty>())->Read(child, document)) return false;
    } else if (tag == u"CVFeaProperty") {
      if (!m_properties.emplace_back(std::make_unique<CLandXMLHvnFeaProperty>())->Read(child, document)) return false;
    }
  }
  return true;
}

void CLandXMLFeature::Clear() {
  m_properties.clear();
  m_attributeBlock.Clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLFeature::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Feature" && Needs(HasAttribute(element, "code"), "code");
}

bool CLandXMLFeature::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  // Held through the whole loop, because ReadFeature reads features inside this one and so adds to
  // the depth.
  const LandXmlNesting nesting(*this);
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    bool read = true;
    if (tag == u"Feature") {
      read = ReadFeature(child, document);
    } else if (tag == u"Property") {
      read = m_properties.emplace_back(std::make_unique<CLandXMLProperty>())->Read(child, document);
    } else if (tag == u"CVFeaAttributes") {
      // There is one block for each feature, and its Read clears it first, so a second
      // "CVFeaAttributes" replaces the first.
      read = m_attributeBlock.Read(child, document);
    } else {
      // The base answer is true, so a tag that no derived class handles is passed over.
      read = ReadOtherChild(child, document);
    }
    if (!read) return false;
  }
  return true;
}

}  // namespace corvane
