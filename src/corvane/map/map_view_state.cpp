/*
 * Keeps one view state for the whole program and gives each document a companion that clears the
 * remembered view when a job opens.
 */
#include "corvane/map/map_view_state.h"

#include <memory>

#include "corvane/document/job_companion.h"

namespace corvane {
namespace {

class MapViewJobReset final : public JobCompanion {
 public:
  void JobOpened() override { GetMapViewState().ForgetRememberedView(); }
};

}  // namespace

bool MapViewState::HasRememberedView() const {
  constexpr double kSmallestView = 0.001;
  // Both sides must reach the limit, so the zero window that ForgetRememberedView leaves counts as
  // none.
  return rememberedView.Width() >= kSmallestView && rememberedView.Height() >= kSmallestView;
}

MapViewState& GetMapViewState() {
  static MapViewState state;
  return state;
}

void RegisterMapViewCompanion() {
  RegisterJobCompanion("map view", [](CCorvaneDoc&) { return std::make_unique<MapViewJobReset>(); });
}

}  // namespace corvane
