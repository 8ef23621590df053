#pragma once

#include <array>
#include <span>
#include <vector>

#include "corvane/surfaces/delaunay_triangulation.h"

namespace corvane {

/// A 3 x 3 rotation, row by row.
using ViewMatrix = std::array<std::array<double, 3>, 3>;

/// A triangle of the picture in drawing order: the triangle of the triangulation, whether its upper side faces the
/// viewer (> 0), its lower side (< 0) or its edge (0), and the key that first orders it back to front.
struct CQVisualTriangle {
  int triangle = -1;
  double facing = 0.0;
  double depthKey = 0.0;
};

/// The least and greatest coordinates of the turned picture.
struct VisualExtents {
  double minX = -1e10;
  double maxX = 1e10;
  double minY = -1e10;
  double maxY = 1e10;
  double minZ = -1e10;
  double maxZ = 1e10;
};

/// The three-dimensional picture of a triangulation: its vertices with an exaggerated elevation, turned about the
/// surface's centre by a spin about the vertical and a tilt about the screen's horizontal, and its triangles put in an
/// order that, walked from the last to the first, draws them back to front (the painter's method). Positions are in
/// metres; angles in radians. The triangulation is borrowed and must outlive every Build that names it.
class CQVisualTin {
 public:
  /// Vertical exaggeration that the automatic scale gives a flat surface, and the limit of its ratio.
  static constexpr double kFlatSurfaceScale = 1000.0;

  CQVisualTin() = default;
  CQVisualTin(const CQVisualTin&) = delete;
  CQVisualTin& operator=(const CQVisualTin&) = delete;
  virtual ~CQVisualTin() = default;

  /// Fills the view vertices from the triangulation (and, when `full`, makes them and their plan copies anew). A z
  /// scale below 0 asks for the automatic one.
  virtual bool LoadVertices(CDelaunayClass& triangulation, double zScale, bool full);

  /// Loads, turns, faces and, with `order`, sorts the picture. `rebuild` is needed whenever the triangulation changed
  /// since the last build; without it the vertices and triangles are reused and only their values change.
  bool Build(CDelaunayClass& triangulation, double spin, double tilt, double zScale, bool rebuild, bool order);
  void Clear();

  /// Of the turned view vertices; ±1e10 before the first build.
  [[nodiscard]] const VisualExtents& GetViewExtents() const { return m_extents; }
  /// The rotation for these angles, as a build makes it before the orientation sign and normalising.
  [[nodiscard]] static ViewMatrix MakeViewMatrix(double tilt, double spin);
  /// Turns a position about the centre with the matrix; the centre's elevation is not scaled.
  [[nodiscard]] CTriVertex TransformPoint(const CTriVertex& point, const ViewMatrix& matrix) const;

  [[nodiscard]] std::span<const CTriVertex> GetViewVertices() const { return m_viewVertices; }
  /// In drawing order: walk it from the last entry to the first.
  [[nodiscard]] std::span<const CQVisualTriangle> GetDrawingList() const { return m_viewTriangles; }
  [[nodiscard]] double GetZScale() const { return m_zScale; }
  [[nodiscard]] int GetViewSide() const { return m_viewSide; }
  [[nodiscard]] const CTriVertex& GetCentre() const { return m_centre; }

 protected:
  /// The automatic exaggeration of values spread over `range` on a surface of half extent `spread`.
  [[nodiscard]] static double AutomaticScale(double spread, double range);
  /// Sets view vertex `index` and, with `full`, its flat plan copy.
  void StoreVertex(int index, const CTriVertex& vertex, bool full);
  void SetCentre(const CTriVertex& centre) { m_centre = centre; }
  void SetZScale(double scale) { m_zScale = scale; }

 private:
  [[nodiscard]] static CTriVertex Turn(const CTriVertex& point, const CTriVertex& centre, const ViewMatrix& matrix);
  void SetViewMatrices(double tilt, double spin);
  void TurnVertices(bool order);
  void FaceTriangles(const CDelaunayClass& triangulation, bool rebuild);
  /// The tolerant orientation of the turned triangle, positive when its upper side faces the viewer.
  [[nodiscard]] double GetFacing(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) const;
  void SortByDepth();
  void SortIntoDrawingOrder(const CDelaunayClass& triangulation);
  [[nodiscard]] bool EdgeRunsForward(int p, int q) const;
  [[nodiscard]] int CompareDrawOrder(const CDelaunayClass& triangulation, const CQVisualTriangle& first,
                                     const CQVisualTriangle& second) const;

  std::vector<CTriVertex> m_viewVertices;
  std::vector<CQVisualTriangle> m_viewTriangles;
  std::vector<CTriVertex> m_planVertices;
  const CDelaunayClass* m_triangulation = nullptr;
  double m_zScale = -1.0;
  int m_viewSide = 1;
  double m_sign = 1.0;
  ViewMatrix m_viewMatrix{};
  ViewMatrix m_planMatrix{};
  VisualExtents m_extents;
  CTriVertex m_centre;
};

}  // namespace corvane
