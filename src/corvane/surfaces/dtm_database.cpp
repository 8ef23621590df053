#include "corvane/surfaces/dtm_database.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr TextId kBuildingSurface{7525};
constexpr TextId kLayerPointsChanged{7606};

}  // namespace

CDtmDatabase::CDtmDatabase(CJobFileDoc& job, std::function<bool(CDtm&)> store)
    : m_job(job), m_store(std::move(store)) {}

CDtmDatabase::~CDtmDatabase() = default;

bool CDtmDatabase::Add(std::unique_ptr<CDtm> surface) {
  const std::uint32_t number = surface->GetRecordId().GetNumber();
  return m_surfaces.try_emplace(number, std::move(surface)).second;
}

void CDtmDatabase::Remove(const CDtm& surface) {
  const auto filed = m_surfaces.find(surface.GetRecordId().GetNumber());
  if (filed != m_surfaces.end() && filed->second.get() == &surface) m_surfaces.erase(filed);
}

void CDtmDatabase::RemoveAll() {
  m_surfaces.clear();
}

CDtm* CDtmDatabase::Find(CDbId id) const {
  const auto filed = m_surfaces.find(id.GetNumber());
  return filed == m_surfaces.end() ? nullptr : filed->second.get();
}

bool CDtmDatabase::GetSurface(CDbId id, CDtm*& surface) {
  surface = nullptr;
  if (id.IsNone()) return true;
  surface = Find(id);
  if (!surface) return false;
  if (surface->GetSourceType() != SurfaceSourceType::Layer) return true;
  if (surface->NeedsBuild()) {
    QString error;
    bool built = false;
    {
      const CWaitDialog wait(kBuildingSurface);
      built = surface->Rebuild(m_job, error);
    }
    if (!built) {
      if (!error.isEmpty()) MessageBoxText(error);
      return false;
    }
  }
  if (surface->TakeBoundsChanged()) MessageBoxText(FormatResourceStringValue(kLayerPointsChanged, surface->GetName()));
  // Built again since the job opened, or since its breaklines or points changed, it runs across stretches of its
  // breaklines that the surveyor has not been told of.
  if (surface->TakeUntracedUntold()) {
    if (const QString untraced = DescribeUntracedBreaklines(*surface); !untraced.isEmpty())
      MessageBoxTextType(untraced, MessageStyle::Warning);
  }
  // The build dropped a boundary or a breakline that the job no longer has, or its layer's points changed.
  // The surface in memory is right; one that the job does not take keeps its mark and is stored when next read.
  if (surface->NeedsStore()) (void)m_store(*surface);
  return true;
}

bool CDtmDatabase::IsLayerUsed(CDbId layer) const {
  return std::ranges::any_of(m_surfaces, [layer](const auto& entry) { return entry.second->GetLayerId() == layer; });
}

void CDtmDatabase::MarkSurfacesUsingPolyline(CDbId polyline) {
  for (const auto& [number, surface] : m_surfaces) {
    if (surface->UsesPolyline(polyline)) surface->MarkForRebuild();
  }
}

void CDtmDatabase::MarkSurfacesOfLayer(CDbId layer) {
  for (const auto& [number, surface] : m_surfaces) {
    if (surface->GetSourceType() == SurfaceSourceType::Layer && surface->GetLayerId() == layer) {
      surface->MarkLayerPointsChanged();
    }
  }
}

CDbId& CurrentSurfaceId() {
  static CDbId current;
  return current;
}

}  // namespace corvane
