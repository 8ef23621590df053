#include "corvane/map/map_view_state.h"

namespace corvane {

bool MapViewState::HasRememberedView() const {
  constexpr double kSmallestView = 0.001;
  return rememberedView.Width() >= kSmallestView && rememberedView.Height() >= kSmallestView;
}

MapViewState& GetMapViewState() {
  static MapViewState state;
  return state;
}

}  // namespace corvane
