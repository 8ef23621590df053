#pragma once

#include <memory>
#include <vector>

#include "corvane/exchange/landxml/landxml_coord_geom.h"
#include "corvane/exchange/landxml/landxml_features.h"

// The cross sections of an alignment: "CrossSects" sets of "CrossSect" elements at stations, each with named
// "CrossSectSurf" lines of offset and elevation pairs.

namespace corvane {

/// A node-name list of a cross-section surface's feature; only its name is checked.
class CLandXMLHvnCrossSectSurfNodeList final : public CLandXMLElement {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override { return Load(node, document); }
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;
};

/// The feature of a cross-section surface, which may hold node-name lists.
class CLandXMLCrossSectSurfFeature final : public CLandXMLFeature {
 public:
  void Clear() override;
  [[nodiscard]] const auto& GetNodeNameLists() const { return m_nodeNameLists; }

 protected:
  [[nodiscard]] bool ReadOtherChild(const CXMLElement& child, CLandXML* document) override;

 private:
  std::vector<std::unique_ptr<CLandXMLHvnCrossSectSurfNodeList>> m_nodeNameLists;
};

/// A "CrossSectSurf": a named line across the alignment.
class CLandXMLCrossSectSurf final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetName() const { return GetAttribute("name"); }
  [[nodiscard]] QString GetDescription() const { return GetAttribute("desc"); }
  /// The name, and "-" and the description when both are given.
  [[nodiscard]] QString GetDisplayName() const;
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLPnt2DList>>& GetPointLists() const { return m_pntLists; }
  /// Those of all its features, in reading order; owned by the features.
  [[nodiscard]] const std::vector<CLandXMLHvnCrossSectSurfNodeList*>& GetNodeNameLists() const {
    return m_nodeNameLists;
  }

 private:
  std::vector<std::unique_ptr<CLandXMLPnt2DList>> m_pntLists;
  std::vector<CLandXMLHvnCrossSectSurfNodeList*> m_nodeNameLists;
};

/// A "CrossSect" at a station.
class CLandXMLCrossSect final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] double GetStation() const { return m_sta; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLCrossSectSurf>>& GetSurfaces() const { return m_surfs; }

 private:
  std::vector<std::unique_ptr<CLandXMLCrossSectSurf>> m_surfs;
  double m_sta = kUnset;
};

/// A "CrossSects" set.
class CLandXMLCrossSects final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const QString& GetName() const { return m_name; }
  [[nodiscard]] const QString& GetDesc() const { return m_desc; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLCrossSect>>& GetCrossSections() const {
    return m_crossSectList;
  }

 private:
  std::vector<std::unique_ptr<CLandXMLCrossSect>> m_crossSectList;
  QString m_name;
  QString m_desc;
};

}  // namespace corvane
