#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "corvane/exchange/landxml/landxml_coord_geom.h"
#include "corvane/exchange/landxml/landxml_cross_sections.h"

// The alignments of a LandXML file: each "Alignment" with its start, its horizontal geometry, its vertical profiles,
// its station equations and its cross sections. Reading only checks and collects; the import reckons the geometry.

namespace corvane {

enum class ProfAlignKind { Pvi = 0, ParaCurve = 1, UnsymParaCurve = 2, CircCurve = 3 };

/// A station and elevation of a profile.
struct StationElevation {
  double station = kUnset;
  double elevation = kUnset;
};

/// One element of a vertical alignment: a "PVI", "ParaCurve", "UnsymParaCurve" or "CircCurve", whose text is its
/// station and elevation.
class CLandXMLProfAlignComponent final : public CLandXMLElementWithFeatures {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] ProfAlignKind GetKind() const { return m_kind; }
  /// "length" of a ParaCurve or CircCurve, "lengthIn" of an UnsymParaCurve.
  [[nodiscard]] double GetLength() const { return m_length; }
  /// "lengthOut" of an UnsymParaCurve, the signed "radius" of a CircCurve.
  [[nodiscard]] double GetLengthOutOrRadius() const { return m_lengthOutOrRadius; }
  /// Both times `factor`; nothing unless the text is exactly two numbers.
  [[nodiscard]] std::optional<StationElevation> GetStationElevation(double factor = 1.0) const;

 private:
  ProfAlignKind m_kind = ProfAlignKind::Pvi;
  double m_length = kUnset;
  double m_lengthOutOrRadius = kUnset;
};

/// A "ProfAlign": a vertical alignment that starts with a PVI.
class CLandXMLProfAlign final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetName() const { return GetAttribute("name"); }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLProfAlignComponent>>& GetComponents() const {
    return m_components;
  }

 private:
  std::vector<std::unique_ptr<CLandXMLProfAlignComponent>> m_components;
};

/// A "Profile": its vertical alignments, each of two elements or more.
class CLandXMLProfile final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLProfAlign>>& GetProfAligns() const { return m_profAligns; }

 private:
  std::vector<std::unique_ptr<CLandXMLProfAlign>> m_profAligns;
};

/// A "StaEquation": where the stationing changes.
class CLandXMLStaEquation final : public CLandXMLElementWithFeatures {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  double m_staAhead = kUnset;
  double m_staBack = kUnset;
  double m_staInternal = kUnset;
  bool m_decreasing = false;
};

/// An "Alignment".
class CLandXMLAlignment final : public CLandXMLElementWithFeatures {
 public:
  CLandXMLAlignment();
  ~CLandXMLAlignment() override;

  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const QString& GetName() const { return m_name; }
  [[nodiscard]] double GetStaStart() const { return m_staStart; }
  /// Loaded only when the alignment's first child is a "Start".
  [[nodiscard]] const CLandXMLPointType& GetStart() const { return m_start; }
  [[nodiscard]] const CLandXMLCoordGeom& GetCoordGeom() const { return m_coordGeom; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLProfile>>& GetProfiles() const { return m_profiles; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLCrossSects>>& GetCrossSects() const { return m_crossSects; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLStaEquation>>& GetStaEquations() const {
    return m_staEquations;
  }

 private:
  [[nodiscard]] bool ReadOtherChild(const CXMLElement& child, CLandXML* document);

  CLandXMLPointType m_start{"Start"};
  CLandXMLCoordGeom m_coordGeom;
  std::vector<std::unique_ptr<CLandXMLProfile>> m_profiles;
  std::vector<std::unique_ptr<CLandXMLCrossSects>> m_crossSects;
  std::vector<std::unique_ptr<CLandXMLStaEquation>> m_staEquations;
  QString m_name;
  double m_staStart = kUnset;
};

/// An "Alignments" collection. Alignments with a spiral that the program cannot reckon are left out.
class CLandXMLAlignments final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetName() const { return GetAttribute("name"); }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLAlignment>>& GetAlignments() const { return m_alignments; }

 private:
  std::vector<std::unique_ptr<CLandXMLAlignment>> m_alignments;
};

}  // namespace corvane
