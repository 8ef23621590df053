#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "corvane/exchange/landxml/landxml_element.h"

// The triangulated surfaces of a LandXML file: "Surfaces" collections of named "Surface" elements, whose "Definition"
// holds the points by id and the faces that name three or four of them. A surface or face list that cannot be read is
// passed over, and the reading can be cancelled; a number that is no number, or a face that names no possible point,
// refuses the file with a message, and faces that name points the surface lacks are kept and warned of.

namespace corvane {

/// A surface point "P", found by its whole-number id.
class CLandXMLSurfaceP final : public CLandXMLPointType {
 public:
  CLandXMLSurfaceP() : CLandXMLPointType("P") {}
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] int GetId() const { return m_id; }

 private:
  int m_id = -1;
};

/// A face "F": three point ids, and a fourth when the face names four.
class CLandXMLSurfaceF final : public CLandXMLElement {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;

  [[nodiscard]] const std::array<int, 4>& GetPointIds() const { return m_pointIds; }
  [[nodiscard]] int GetPointCount() const { return m_pointCount; }
  /// Marked invisible ("i" not 0): a face that the file keeps but that is no part of the surface, such as one over a
  /// hole or beyond the surface's edge.
  [[nodiscard]] bool IsInvisible() const { return m_invisible; }

 private:
  std::array<int, 4> m_pointIds{-1, -1, -1, -1};
  int m_pointCount = 0;
  bool m_invisible = false;
};

class CLandXMLSurfacePnts;

/// A "Faces" list.
class CLandXMLSurfaceFaces final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLSurfaceF>>& GetFaces() const { return m_faces; }
  /// How many faces have a triangle that names a point the list does not hold.
  [[nodiscard]] int CountFacesOutside(const CLandXMLSurfacePnts& points) const;

 private:
  std::vector<std::unique_ptr<CLandXMLSurfaceF>> m_faces;
};

/// The "Pnts" of a definition, by id; the first point of an id is kept, and an id given again at another place is
/// remembered, for a surface cannot be built of either when it cannot be known which is meant.
class CLandXMLSurfacePnts final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const CLandXMLSurfaceP* FindPoint(int id) const;
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_pointIndex.size()); }
  /// The first id that two points give with other coordinates; none when every id is one place.
  [[nodiscard]] std::optional<int> GetIdAtTwoPlaces() const { return m_idAtTwoPlaces; }

 private:
  std::map<int, std::unique_ptr<CLandXMLSurfaceP>> m_pointIndex;
  std::optional<int> m_idAtTwoPlaces;
};

enum class SurfaceType { Tin = 0, Grid = 1 };

/// The "Definition" of a surface.
class CLandXMLSurfaceDefinition final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const CLandXMLSurfacePnts& GetPoints() const { return m_pnts; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLSurfaceFaces>>& GetFaceLists() const { return m_faceLists; }
  [[nodiscard]] SurfaceType GetSurfaceType() const { return m_surfType; }
  /// How many faces have a triangle that names a point the definition does not hold.
  [[nodiscard]] int CountFacesOutsidePoints() const;

 private:
  CLandXMLSurfacePnts m_pnts;
  std::vector<std::unique_ptr<CLandXMLSurfaceFaces>> m_faceLists;
  SurfaceType m_surfType = SurfaceType::Tin;
};

/// A named "Surface".
class CLandXMLSurface final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const QString& GetName() const { return m_name; }
  [[nodiscard]] const CLandXMLSurfaceDefinition& GetDefinition() const { return m_definition; }

 private:
  QString m_name;
  CLandXMLSurfaceDefinition m_definition;
};

/// A "Surfaces" collection: the surfaces that could be read.
class CLandXMLSurfaces final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLSurface>>& GetSurfaces() const { return m_surfaces; }

 private:
  std::vector<std::unique_ptr<CLandXMLSurface>> m_surfaces;
};

}  // namespace corvane
