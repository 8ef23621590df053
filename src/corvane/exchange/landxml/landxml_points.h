#pragma once

#include <memory>
#include <vector>

#include "corvane/exchange/landxml/landxml_element.h"

// The points of a LandXML file: "CgPoint" elements in "CgPoints" groups, which may nest.

namespace corvane {

/// How a CgPoint was surveyed, from its "pntSurv".
enum class PointSurveyState { None = 0, Monument = 1, Control = 2, SideShot = 3 };

/// A "CgPoint". One that reads is owned by its document, under its name or among the unnamed points.
class CLandXMLCgPoint final : public CLandXMLPointType {
 public:
  CLandXMLCgPoint() : CLandXMLPointType("CgPoint") {}

  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const QString& GetName() const { return m_name; }
  [[nodiscard]] bool HasName() const { return !m_name.isEmpty(); }
  [[nodiscard]] PointSurveyState GetSurveyState() const { return m_pntSurv; }

 private:
  QString m_name;
  PointSurveyState m_pntSurv = PointSurveyState::None;
};

/// A "CgPoints" group: its points in file order, its nested groups and its features.
class CLandXMLCgPoints final : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetName() const { return GetAttribute("name"); }
  /// Owned by the document.
  [[nodiscard]] const std::vector<CLandXMLCgPoint*>& GetPoints() const { return m_points; }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLCgPoints>>& GetGroups() const { return m_groups; }
  /// The points of this group and of the groups inside it.
  [[nodiscard]] int GetPointCount() const;

 private:
  [[nodiscard]] bool ReadPoint(const CXMLElement& child, CLandXML* document);

  std::vector<CLandXMLCgPoint*> m_points;
  std::vector<std::unique_ptr<CLandXMLCgPoints>> m_groups;
  /// The points of a group read without a document, which has no other owner for them.
  std::vector<std::unique_ptr<CLandXMLCgPoint>> m_ownPoints;
};

}  // namespace corvane
