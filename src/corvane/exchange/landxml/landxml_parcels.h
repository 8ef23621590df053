#pragma once

#include <memory>
#include <vector>

#include "corvane/exchange/landxml/landxml_coord_geom.h"

// The parcels of a LandXML file: "Parcels" collections of "Parcel" elements, each with a centre, a boundary and
// parcels of its own, to any depth.

namespace corvane {

class CLandXMLParcel;

/// A "Parcels" collection.
class CLandXMLParcels final : public CLandXMLElementWithFeatures {
 public:
  CLandXMLParcels();
  ~CLandXMLParcels() override;

  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetName() const { return GetAttribute("name"); }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLParcel>>& GetParcels() const { return m_parcels; }
  /// These parcels and all those inside them.
  [[nodiscard]] int CountAllParcels() const;

 private:
  std::vector<std::unique_ptr<CLandXMLParcel>> m_parcels;
};

/// A "Parcel". Each of its three parts is loaded only when the parcel begins with it, in the order centre, boundary,
/// inner parcels.
class CLandXMLParcel final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetName() const { return GetAttribute("name"); }
  [[nodiscard]] QString GetDesc() const { return GetAttribute("desc"); }
  [[nodiscard]] const CLandXMLPointType& GetCenter() const { return m_center; }
  [[nodiscard]] const CLandXMLCoordGeom& GetCoordGeom() const { return m_coordGeom; }
  [[nodiscard]] const CLandXMLParcels& GetChildParcels() const { return m_childParcels; }

 private:
  CLandXMLPointType m_center{"Center"};
  CLandXMLCoordGeom m_coordGeom;
  CLandXMLParcels m_childParcels;
};

}  // namespace corvane
