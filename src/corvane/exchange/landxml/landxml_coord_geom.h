#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "corvane/exchange/landxml/landxml_element.h"

// The coordinate geometry of a LandXML file: the lines, irregular lines, curves, spirals and chains of a "CoordGeom",
// and the point lists that irregular lines and cross sections hold. Reading checks the structure; the geometry is
// reckoned when it is asked for, in the file's units times the caller's factor.

namespace corvane {

class CLandXMLCgPoint;

/// A "PntList2D": numbers in pairs, handed over in the order of the text. What they mean is the holder's business.
class CLandXMLPnt2DList : public CLandXMLElement {
 public:
  using Values = std::array<double, 3>;

  CLandXMLPnt2DList() = default;
  CLandXMLPnt2DList(const CLandXMLPnt2DList&) = default;
  CLandXMLPnt2DList& operator=(const CLandXMLPnt2DList&) = default;

  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  /// The next group times `factor`; a pair leaves its third value unset. Nothing at the end or at a group that is not
  /// all numbers.
  [[nodiscard]] std::optional<Values> GetNextPoint(double factor = 1.0);
  void Restart() { m_position = 0; }
  /// From the whole text, whatever GetNextPoint has taken.
  [[nodiscard]] std::optional<Values> GetFirstPoint(double factor = 1.0) const;
  /// Nothing when the last group is cut short.
  [[nodiscard]] std::optional<Values> GetLastPoint(double factor = 1.0) const;
  /// The numbers in each group: 2, or 3 in a "PntList3D".
  [[nodiscard]] virtual int GetDimension() const { return 2; }
  [[nodiscard]] virtual QStringView GetElementName() const { return u"PntList2D"; }

 private:
  [[nodiscard]] std::optional<Values> TakeGroup(qsizetype& position, double factor) const;

  QStringList m_tokens;
  qsizetype m_position = 0;
};

/// A "PntList3D": numbers in threes.
class CLandXMLPnt3DList final : public CLandXMLPnt2DList {
 public:
  [[nodiscard]] int GetDimension() const override { return 3; }
  [[nodiscard]] QStringView GetElementName() const override { return u"PntList3D"; }
};

enum class CoordGeomKind { Line = 0, IrregularLine = 1, Curve = 2, Spiral = 3, Chain = 4 };

/// The turn, central angle (radians) and radius of a curve.
struct CurveArc {
  bool counterClockwise = false;
  double centralAngle = 0.0;
  double radius = 0.0;
};

/// Whether a curve that gives its own length as `stated` runs round its centre the other way than `arc`, as a turn
/// given the wrong way takes it the long way round: the length is that of the rest of the circle, not of the arc. A
/// length nearer the arc is its rounding, which grows with a loop's turn where a file gives its points to a centimetre.
[[nodiscard]] bool IsLengthOfTheOtherWayRound(double stated, const CurveArc& arc);

/// One element of a "CoordGeom". Its defining points are its "Start", "End", "Center" and "PI" children, read from
/// the file each time they are asked for.
class CLandXMLCoordGeomComponent : public CLandXMLElementWithFeatures {
 public:
  explicit CLandXMLCoordGeomComponent(CoordGeomKind kind) : m_kind(kind) {}

  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override { return Load(node, document); }

  [[nodiscard]] CoordGeomKind GetKind() const { return m_kind; }
  [[nodiscard]] virtual std::optional<CLocation> GetStart(double factor = 1.0) const;
  [[nodiscard]] virtual std::optional<CLocation> GetEnd(double factor = 1.0) const;
  [[nodiscard]] virtual std::optional<CLocation> GetCenter(double factor = 1.0) const;
  [[nodiscard]] virtual std::optional<CLocation> GetPI(double factor = 1.0) const;
  /// Whether the start and end points are linked to CgPoints and lie where those do.
  [[nodiscard]] virtual bool CheckPoints() const;

  /// The child point of that name, read; not loaded when there is none or it gives no coordinates.
  [[nodiscard]] CLandXMLPointType GetStartPoint() const { return GetPoint("Start"); }
  [[nodiscard]] CLandXMLPointType GetEndPoint() const { return GetPoint("End"); }
  [[nodiscard]] CLandXMLPointType GetCenterPoint() const { return GetPoint("Center"); }
  [[nodiscard]] CLandXMLPointType GetPIPoint() const { return GetPoint("PI"); }

 protected:
  [[nodiscard]] CLandXMLPointType GetPoint(const QString& name) const;
  /// Raises the message for a missing start or end point.
  void RequireEnds() const;
  /// Refuses the file when the element gives one of its points twice: which is meant cannot be known.
  void RefuseRepeatedPoints() const;
  void RequirePoint(const CLandXMLPointType& point) const;

 private:
  CoordGeomKind m_kind;
};

/// A "Line" from its start to its end.
class CLandXMLCoordGeomLine final : public CLandXMLCoordGeomComponent {
 public:
  CLandXMLCoordGeomLine() : CLandXMLCoordGeomComponent(CoordGeomKind::Line) {}
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;
};

/// An "IrregularLine": a start, an end and a list of points between.
class CLandXMLCoordGeomIrreLine final : public CLandXMLCoordGeomComponent {
 public:
  CLandXMLCoordGeomIrreLine() : CLandXMLCoordGeomComponent(CoordGeomKind::IrregularLine) {}
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;
  [[nodiscard]] bool CheckPoints() const override { return false; }

  [[nodiscard]] CLandXMLPnt2DList* GetPointList() const { return m_pointList.get(); }

 private:
  std::unique_ptr<CLandXMLPnt2DList> m_pointList;
};

/// A "Curve": a circular arc given by three or four of its start, end, centre and PI; a missing one is reckoned from
/// the others, without an elevation.
class CLandXMLCoordGeomCurve final : public CLandXMLCoordGeomComponent {
 public:
  CLandXMLCoordGeomCurve() : CLandXMLCoordGeomComponent(CoordGeomKind::Curve) {}
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] std::optional<CLocation> GetStart(double factor = 1.0) const override;
  [[nodiscard]] std::optional<CLocation> GetEnd(double factor = 1.0) const override;
  [[nodiscard]] std::optional<CLocation> GetCenter(double factor = 1.0) const override;
  [[nodiscard]] std::optional<CLocation> GetPI(double factor = 1.0) const override;
  /// Nothing when the radii to the ends disagree or the arc has no size.
  [[nodiscard]] std::optional<CurveArc> GetArc(double factor = 1.0) const;
  /// Whether the curve's own length is nearer the longer of the two arcs between its ends than the shorter arc, the
  /// one given; false where it gives no length.
  [[nodiscard]] bool IsLengthNearerTheLongerArc(const CurveArc& shorter, double factor = 1.0) const;
  /// The centre of a curve that ends where it starts, at start, and turns its whole circle round a centre a radius
  /// away, as its own length gives it; none otherwise. Ends alone cannot tell a loop from a curve that turns nothing,
  /// as one between two tangents in line, which adds no length.
  [[nodiscard]] std::optional<CLocation> WholeCircleCentre(const CLocation& start, double factor = 1.0) const;
  /// The length that a curve which ends where it starts gives, where that length is neither none nor its whole
  /// circle: its ends and its length then disagree on how far it runs. None where they agree.
  [[nodiscard]] std::optional<double> LengthItsEndsDeny(const CLocation& start, double factor = 1.0) const;
  [[nodiscard]] bool IsCounterClockwise() const { return GetAttribute("rot") == u"ccw"; }

 private:
  [[nodiscard]] std::optional<CLocation> Own(const QString& name, double factor) const;
};

/// A "Spiral" between its start and end, with its PI. Its attributes are read by the import.
class CLandXMLCoordGeomSpiral final : public CLandXMLCoordGeomComponent {
 public:
  CLandXMLCoordGeomSpiral() : CLandXMLCoordGeomComponent(CoordGeomKind::Spiral) {}
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;
};

/// A "Chain": the names of CgPoints, one after another.
class CLandXMLCoordGeomChain final : public CLandXMLCoordGeomComponent {
 public:
  CLandXMLCoordGeomChain() : CLandXMLCoordGeomComponent(CoordGeomKind::Chain) {}
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  /// Of the first and last names; raise a message for a name that is no point.
  [[nodiscard]] std::optional<CLocation> GetStart(double factor = 1.0) const override;
  [[nodiscard]] std::optional<CLocation> GetEnd(double factor = 1.0) const override;
  [[nodiscard]] bool CheckPoints() const override { return true; }

  void Restart() { m_position = 0; }
  /// The point of the next name; none at the end, or for a name that is no point.
  [[nodiscard]] CLandXMLCgPoint* GetNextPoint();
  [[nodiscard]] const QStringList& GetNames() const { return m_names; }
  /// The points of the names in turn, up to the first name that is no point.
  [[nodiscard]] std::vector<CLandXMLCgPoint*> GetChainPoints() const;

 private:
  [[nodiscard]] std::optional<CLocation> GetNamed(const QString& name, double factor) const;

  QStringList m_names;
  qsizetype m_position = 0;
};

/// A "CoordGeom": its components in file order, each starting where the one before it ends.
class CLandXMLCoordGeom final : public CLandXMLElementWithFeatures {
 public:
  CLandXMLCoordGeom();
  ~CLandXMLCoordGeom() override;

  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLCoordGeomComponent>>& GetComponents() const {
    return m_components;
  }
  /// Whether every component's points lie on the CgPoints they name; true without components.
  [[nodiscard]] bool CheckComponentPoints() const;

 private:
  [[nodiscard]] static std::unique_ptr<CLandXMLCoordGeomComponent> MakeComponent(QStringView tag);

  std::vector<std::unique_ptr<CLandXMLCoordGeomComponent>> m_components;
};

}  // namespace corvane
