#include "rtk/library/receiver_messages.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "framework/system/delayed_messages.h"

namespace rtk {
namespace {

constexpr std::chrono::milliseconds kRepeatDelay{1000};
constexpr std::array kRepeatedEvents{ReceiverEvent::LinkNotice, ReceiverEvent::LinkStateNotice};
/// The solution types of a fixed solution: fixed, network fixed and fixed with a known base.
constexpr std::array kFixedSolutions{5, 9, 10};

std::atomic<WindowHandle> g_application = WindowHandle::None;
std::atomic<WindowHandle> g_claimant = WindowHandle::None;
std::atomic<int> g_solutionState = 0;

bool IsFixed(int solutionType) {
  return std::ranges::count(kFixedSolutions, solutionType) != 0;
}

}  // namespace

void SetReceiverEventTarget(WindowHandle application) {
  g_application = application;
}

void PostAutoMessage(ReceiverEvent event, Param value) {
  const WindowHandle claimant = g_claimant;
  if (claimant != WindowHandle::None) {
    PostMessage(claimant, ReceiverAutoMessage(), event, value);
    return;
  }
  PostMessage(g_application.load(), ReceiverAutoMessage(), event, value);
  OnAutoMessage(event, value);
}

void OnAutoMessage(ReceiverEvent event, Param value) {
  if (std::ranges::count(kRepeatedEvents, event) == 0) return;
  framework::PostDelayedMessage(g_application, {ReceiverAutoMessage(), event, value}, kRepeatDelay);
}

void CancelDelayedAutoMessage(ReceiverEvent event) {
  framework::CancelDelayedMessages(ReceiverAutoMessage(), event);
}

void NotifySolutionState(int solutionType) {
  const int previous = g_solutionState.exchange(solutionType);
  if (solutionType == 0 || previous == 0) return;
  if (!IsFixed(previous) && IsFixed(solutionType)) PostAutoMessage(ReceiverEvent::EnteredFixedSolution);
  if (IsFixed(previous) && !IsFixed(solutionType)) PostAutoMessage(ReceiverEvent::LeftFixedSolution);
}

ReceiverEventClaim::ReceiverEventClaim(WindowHandle window) : m_previous(g_claimant.exchange(window)) {}

ReceiverEventClaim::~ReceiverEventClaim() {
  g_claimant = m_previous;
}

}  // namespace rtk
