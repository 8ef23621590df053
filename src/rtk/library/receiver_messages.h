#pragma once

#include "framework/system/device_messages.h"
#include "rtk/namespace.h"

// The notices that the receiver library posts to the program as ReceiverAutoMessage: wParam is the event, lParam
// its value.
namespace rtk {

enum class ReceiverEvent {
  NewPosition = 0,
  NewStatus = 1,
  NewPostProcessingStatus = 2,
  NewSatellites = 3,
  NewDatumParameters = 4,
  NewResidualGrid = 5,
  LinkNotice = 6,
  TechnologyNotice = 7,
  EnteredFixedSolution = 8,
  LeftFixedSolution = 9,
  RadioModeChanged = 10,
  LinkStateNotice = 11,
};

/// Where the notices go unless a screen of the library has claimed them.
void SetReceiverEventTarget(WindowHandle application);
/// Posts a notice, from any thread, to the screen that has claimed them or else to the program.
void PostAutoMessage(ReceiverEvent event, Param value = {});
/// What the library does with a notice that goes to the program: those of the link come once more a second later.
void OnAutoMessage(ReceiverEvent event, Param value);
/// Drops the repeats still waiting of a notice.
void CancelDelayedAutoMessage(ReceiverEvent event);
/// Tells the program when the solution enters or leaves a fixed state; 0 forgets the state without a notice.
void NotifySolutionState(int solutionType);

/// While it lives, the notices go to one of the library's own screens and not to the program.
class ReceiverEventClaim {
 public:
  explicit ReceiverEventClaim(WindowHandle window);
  ~ReceiverEventClaim();
  ReceiverEventClaim(const ReceiverEventClaim&) = delete;
  ReceiverEventClaim& operator=(const ReceiverEventClaim&) = delete;

 private:
  WindowHandle m_previous;
};

}  // namespace rtk
