#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ranges>

#include "corvane/jobdata/record.h"

namespace corvane {

class CDtm;
class CJobFileDoc;

/// The job's surfaces, by the number of their record id, in number order. It owns them. It lives as long as the open
/// job, on the user-interface thread.
class CDtmDatabase {
 public:
  /// `store` writes a surface's record again, replacing the one stored before.
  CDtmDatabase(CJobFileDoc& job, std::function<bool(CDtm&)> store);
  CDtmDatabase(const CDtmDatabase&) = delete;
  CDtmDatabase& operator=(const CDtmDatabase&) = delete;
  ~CDtmDatabase();

  /// False, and the surface is not taken, when a surface with that record number is already filed.
  bool Add(std::unique_ptr<CDtm> surface);
  /// Deletes the surface filed under the surface's record id; a surface not filed is left alone.
  void Remove(const CDtm& surface);
  void RemoveAll();

  /// The surface of a record id, built first when it needs it (a failure is shown), and stored again when the build
  /// changed it. A null id gives no surface and true; an id not filed, or a failed build, false.
  bool GetSurface(CDbId id, CDtm*& surface);
  /// The surface without building it, or null.
  [[nodiscard]] CDtm* Find(CDbId id) const;
  /// Whether any surface is made from the layer; imported surfaces count for the layer named "0".
  [[nodiscard]] bool IsLayerUsed(CDbId layer) const;

  /// Marks for rebuild every layer surface that a polyline bounds or that follows it as a breakline.
  void MarkSurfacesUsingPolyline(CDbId polyline);
  /// Marks for rebuild every surface made from the layer.
  void MarkSurfacesOfLayer(CDbId layer);

  [[nodiscard]] bool IsEmpty() const { return m_surfaces.empty(); }
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_surfaces.size()); }
  /// Every surface, in record-number order.
  [[nodiscard]] auto Surfaces() const {
    return m_surfaces | std::views::transform([](const auto& entry) { return entry.second.get(); });
  }

 private:
  CJobFileDoc& m_job;
  std::function<bool(CDtm&)> m_store;
  std::map<std::uint32_t, std::unique_ptr<CDtm>> m_surfaces;
};

/// The surface that the surface screens last worked on, for the program run; null at its start.
[[nodiscard]] CDbId& CurrentSurfaceId();

}  // namespace corvane
