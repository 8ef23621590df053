#pragma once

namespace platform {

/// Adds to the count of waits: +1 begins one and -1 ends one. The wait cursor shows while the count is
/// above zero, and what the surveyor pressed meanwhile is thrown away when it gets back there. Any thread.
void AdjustWaitCursor(int delta);
[[nodiscard]] int GetWaitCursorCount();

/// Throws away the key presses and taps that are queued now.
void DiscardPendingInput();
[[nodiscard]] bool IsDiscardingInput();

/// Shows the wait cursor for as long as it lives.
class CWaitCursor {
 public:
  CWaitCursor() { AdjustWaitCursor(+1); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  ~CWaitCursor() { AdjustWaitCursor(-1); }
};

/// Sets the running waits aside while the surveyor is asked something in the middle of them.
class WaitCursorPause {
 public:
  WaitCursorPause();
  WaitCursorPause(const WaitCursorPause&) = delete;
  WaitCursorPause& operator=(const WaitCursorPause&) = delete;
  ~WaitCursorPause();

 private:
  int m_outerPaused;
};

}  // namespace platform
