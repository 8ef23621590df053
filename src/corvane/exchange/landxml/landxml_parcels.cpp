/*
 * Builds a tree of parcels by mutual recursion: a collection's Read makes a parcel for each child
 * element, and the parcel's Read fills an inner collection through the same code. A false from any
 * child ends the loop above it and is passed up level by level.
 */
#include "corvane/exchange/landxml/landxml_parcels.h"

#include <numeric>

namespace corvane {

// Defined here, where the parcel type is complete: the header declares the vector of unique_ptr
// while the type is only forward-declared, and destroying its elements needs the full definition.
CLandXMLParcels::CLandXMLParcels() = default;
CLandXMLParcels::~CLandXMLParcels() = default;

void CLandXMLParcels::Clear() {
  m_parcels.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLParcels::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Parcels";
}

bool CLandXMLParcels::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const LandXmlNesting nesting(*this);
  for (const CXMLElement& child : GetChildElements()) {
    const QString tag = child.GetTagName();
    bool read = true;
    if (tag == u"Parcel") {
      read = m_parcels.emplace_back(std::make_unique<CLandXMLParcel>())->Read(child, document);
    } else if (tag == u"Feature") {
      read = ReadFeature(child, document);
    }
    if (!read) return false;
  }
  return true;
}

// Starts from this level's size and adds each parcel's inner count: two parcels, one of them
// holding three childless ones, give 2 + 3 + 0 = 5.
int CLandXMLParcels::CountAllParcels() const {
  return std::accumulate(m_parcels.begin(), m_parcels.end(), static_cast<int>(m_parcels.size()),
                         [](int sum, const auto& parcel) { return sum + parcel->GetChildParcels().CountAllParcels(); });
}

void CLandXMLParcel::Clear() {
  m_center.Clear();
  m_coordGeom.Clear();
  m_childParcels.Clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLParcel::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Parcel" &&
         Needs(!element.GetAttributeText("name").value_or(QString()).trimmed().isEmpty(), "name");
}

bool CLandXMLParcel::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const std::vector<CXMLElement> children = GetChildElements();
  auto next = children.begin();
  const auto takeIf = [&](QStringView tag, CLandXMLElement& part) {
    // An absent part counts as success and leaves the iterator where it is, so Center followed by
    // Parcels loads both, while CoordGeom followed by Center loads only the boundary.
    if (next == children.end() || next->GetTagName() != tag) return true;
    return part.Read(*next++, document);
  };
  if (!takeIf(u"Center", m_center) || !takeIf(u"CoordGeom", m_coordGeom) || !takeIf(u"Parcels", m_childParcels))
    return false;
  // Features are looked for from the first child again, so their position among the parts does not
  // matter.
  for (const CXMLElement& child : children) {
    if (child.GetTagName() == u"Feature" && !ReadFeature(child, document)) return false;
  }
  return true;
}

}  // namespace corvane
