#pragma once

#include "corvane/core/location.h"
#include "corvane/map/view_transform.h"

namespace corvane {

/// What all the program's maps share about their views. For the user-interface thread.
struct MapViewState {
  /// The last view of a map that remembers its view, stored as it closed. Unused while smaller than a millimetre.
  WorldWindow rememberedView{0.0, 0.0, 0.0, 0.0};
  /// The view that the surveyor fixed as every map's default.
  bool hasFixedDefaultView = false;
  WorldWindow fixedDefaultView;
  /// A frame of a remembered view, drawn on every map.
  bool showRememberedFrame = false;
  WorldWindow rememberedFrame;
  /// Snapping was last switched on.
  bool snapping = false;
  /// The vertical exaggeration that the last linked profile map was left at.
  double profileExaggeration = 1.0;
  /// Tracking maps keep the position in view, recentring once when asked.
  bool following = false;
  bool recentreRequested = false;
  /// Where the tracking map last drew the position.
  CLocation lastTrackedPosition = CLocation::InitNull();
  /// The gap and the arms of the follow crosshair drawn round it, in world units; unset while none is drawn.
  double crosshairGap = kUnset;
  double crosshairArm = kUnset;

  /// Whether the remembered view is wide and tall enough to show.
  [[nodiscard]] bool HasRememberedView() const;
  /// The next map opens on its own view, not on the last one.
  void ForgetRememberedView() { rememberedView = {0.0, 0.0, 0.0, 0.0}; }
};

[[nodiscard]] MapViewState& GetMapViewState();

/// Makes every document forget the remembered view when a job is opened or created: the view of the last job's map
/// would show the next one's map an empty patch of ground.
void RegisterMapViewCompanion();

}  // namespace corvane
