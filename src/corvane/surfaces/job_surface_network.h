#pragma once

#include <functional>
#include <optional>

#include "corvane/jobdata/record.h"
#include "corvane/surfaces/surface_network.h"

namespace corvane {

class CDtm;
class CPointRecord;

/// What the network's own refusals mean; every other code is the triangulation's (TriangulationError).
enum class SurfaceNetworkError {
  None = 0,
  BoundaryInvalid = 6,
  BreaklineEndPoint = 11,
  BreaklineInvalid = 12,
  NoTriangleForBreakline = 15,
  NoElevation = 17,
  Declined = 18,
};

/// The surveyor's choice of the layer for a record taken off a surface.
struct ReleaseLayerChoice {
  CDbId layer;
  bool dontAskAgain = false;
};
/// Asks for that layer with a prompt and a second text, the given layer chosen first; none for Cancel.
using ReleaseLayerPrompt =
    std::function<std::optional<ReleaseLayerChoice>(const QString& prompt, const QString& detail, CDbId preselected)>;

/// The network of one job surface: filled from the surface's triangles for the three-dimensional view and for
/// volumes, and edited where the surface is made from a layer, on which a point or polyline belongs to the surface
/// exactly when its record is on the layer. The surface and the job are borrowed; user-interface thread only.
class CCorvaneDTMTin : public CCorvaneTin {
 public:
  CCorvaneDTMTin();

  bool AddPoint(const CLocation& location) override;
  bool RemovePoint(const CLocation& location) override;
  bool SetBreakline(const CPolyRecord& polyline, bool add) override;
  bool SetBoundary(const CPolyRecord& polyline) override;
  [[nodiscard]] int GetLastError() const override { return m_lastError; }
  [[nodiscard]] QString GetLastErrorText() const override;
  void Clear() override;

  /// Fills the network: optionally from the first polyline of the layer that bounds all of its data, or from the
  /// given boundary, then the location as a point, then the surface's triangles. False when the surveyor abandoned it.
  virtual bool LoadSurface(bool findBoundary, const CLocation& location, const CPolyRecord* boundary);
  virtual bool MovePoint(const CLocation& from, const CLocation& to);
  [[nodiscard]] virtual bool IsUsable() const;
  /// Takes a record off the surface's layer, to the release layer or one that the surveyor picks.
  virtual bool ReleaseRecord(CPolyRecord& polyline);
  /// Puts a record on the surface's layer.
  virtual bool ClaimRecord(CPolyRecord& polyline);
  /// The two polylines exchange their segments, and the first's breakline follows its new course.
  virtual bool ReplaceBreakline(CPolyRecord& first, CPolyRecord& second);

  /// How the surface view and the volume page fill a network.
  bool Reload();
  /// The role of the vertex at the location; a vertex of a held breakline counts as a breakline end.
  [[nodiscard]] VertexRole ClassifyLocation(const CLocation& location) const;

  void SetSurface(const CDtm* surface) { m_surface = surface; }
  [[nodiscard]] const CDtm* GetSurface() const { return m_surface; }
  void SetLayer(CDbId layer) { m_layer = layer; }
  [[nodiscard]] CDbId GetLayer() const { return m_layer; }
  void SetReleaseLayer(CDbId layer) { m_releaseLayer = layer; }
  [[nodiscard]] CDbId GetReleaseLayer() const { return m_releaseLayer; }
  void SetAskForLayer(bool ask) { m_askForLayer = ask; }
  void SetReleaseLayerPrompt(ReleaseLayerPrompt prompt) { m_prompt = std::move(prompt); }
  void SetShowMessages(bool show) { m_showMessages = show; }
  [[nodiscard]] bool IsAborted() const { return m_abort; }

  /// Closed polyline of more than three points, each with a position and an elevation, that repeats no point but
  /// its first.
  [[nodiscard]] static bool IsValidBoundary(const CPolyRecord& polyline);
  /// Inside by the even-odd rule, or on one of the boundary's points.
  [[nodiscard]] static bool IsInsideBoundary(const CPolyRecord& boundary, const CLocation& location);

 private:
  /// Clears the abort flag while it is open; closing it after an abort empties the network.
  class AbortScope;

  void SetError(SurfaceNetworkError error) { m_lastError = static_cast<int>(error); }
  void TakeTriangulationError() { m_lastError = CCorvaneTin::GetLastError(); }
  [[nodiscard]] bool HoldsAllLayerData(const CPolyRecord& boundary) const;
  [[nodiscard]] bool IsPolylineInside(const CPolyRecord& boundary, const CPolyRecord& polyline) const;
  /// Whether every point of the polyline is on the surface's layer, or the surveyor agrees to use it anyway.
  [[nodiscard]] bool AgreesToOtherLayers(const CPolyRecord& polyline);
  bool RemoveVertex(const CLocation& location);
  void ShowError() const;

  CDbId m_layer;
  CDbId m_releaseLayer;
  bool m_askForLayer = false;
  bool m_showMessages = false;
  int m_lastError = 0;
  bool m_needsFullReload = false;
  bool m_hadBreaklines = false;
  bool m_abort = false;
  bool m_usable = false;
  const CDtm* m_surface = nullptr;
  ReleaseLayerPrompt m_prompt;
};

}  // namespace corvane
