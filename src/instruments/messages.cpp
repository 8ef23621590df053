/*
 * Sends instrument events to a window. An immediate post goes to the window holding the claim, or
 * to the application's when there is none; a delayed post goes to the application's even under a
 * claim. Both handles are atomic, since posts may come from other threads.
 */
#include "instruments/messages.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "framework/system/delayed_messages.h"

namespace instruments {
namespace {

constexpr std::chrono::seconds kEventDelay{1};
constexpr std::array kDelayableEvents{InstrumentEvent::Connected, InstrumentEvent::TargetLost,
                                      InstrumentEvent::EdmTypeChanged, InstrumentEvent::StatusChanged};

std::atomic<WindowHandle> g_application = WindowHandle::None;
std::atomic<WindowHandle> g_claimant = WindowHandle::None;

}  // namespace

MessageId RecordShotMessage() {
  return RegisterWindowMessage("HvnInstrumentsRecordShot");
}

void SetInstrumentEventTarget(WindowHandle application) {
  g_application = application;
}

void PostInstrumentMessage(InstrumentEvent event, Param value) {
  // Read once, so that the test and the post use the same handle even if the claim ends in
  // between.
  const WindowHandle claimant = g_claimant;
  PostMessage(claimant == WindowHandle::None ? g_application.load() : claimant, InstrumentAutoMessage(), event, value);
}

void PostDelayedInstrumentMessage(InstrumentEvent event, Param value) {
  if (std::ranges::count(kDelayableEvents, event) == 0) return;
  PostDelayedMessage(g_application, {InstrumentAutoMessage(), event, value}, kEventDelay);
}

void CancelDelayedInstrumentMessages(InstrumentEvent event) {
  CancelDelayedMessages(InstrumentAutoMessage(), event);
}

// Keeps the handle it replaces, so claims can nest; they must end in reverse order for the right
// one to come back.
InstrumentEventClaim::InstrumentEventClaim(WindowHandle window) : m_previous(g_claimant.exchange(window)) {}

InstrumentEventClaim::~InstrumentEventClaim() {
  g_claimant = m_previous;
}

}  // namespace instruments
