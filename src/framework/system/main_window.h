#pragma once

#include <QString>

#include "framework/namespace.h"
#include "platform/system/messages.h"

// What any part of the program may ask of the main window without knowing its class.
namespace framework {

/// wParam points to a QString, which the main window sets to the current job folder.
inline constexpr MessageId kMsgGetJobFolder{0xA71A};
/// wParam is a FeedbackSound.
inline constexpr MessageId kMsgFeedbackSound{0xA71B};
/// wParam is a MainWindowQuestion; the answer is a bool.
inline constexpr MessageId kMsgAskSetting{0xA736};
/// A dialog opened or closed, or turned its page. Sent only to a main window that wants it.
inline constexpr MessageId kMsgScreenChanged{0xA74C};
/// wParam is the help id of the screen whose Help button was pressed; lParam the ResourceModule of its layout.
inline constexpr MessageId kMsgHelp{0x53};

enum class FeedbackSound { Error = 0, Success = 1, Warning = 2, PointStored = 3, KeyClick = 4, SecondError = 5 };

enum class MainWindowQuestion { EnterMoves = 1, WantsScreenNotices = 2, UpperCaseEntry = 4 };

/// False, and no main window from then on, when the handle names no window.
bool SetMainWindow(WindowHandle window);
[[nodiscard]] WindowHandle GetMainWindow();
[[nodiscard]] bool IsMainThread();

/// Zero without a main window, and on a worker thread, which so can never block on the user interface.
Param SendToMainWindow(MessageId id, Param wParam = {}, Param lParam = {});
bool PostToMainWindow(MessageId id, Param wParam = {}, Param lParam = {});

[[nodiscard]] bool AskMainWindow(MainWindowQuestion question);
/// Empty on a worker thread and without a main window.
[[nodiscard]] QString GetCurrentJobFolder();
/// Any thread.
void PlayFeedbackSound(FeedbackSound sound);

/// Lets waiting messages, timers and painting run, but none of the surveyor's input.
void PumpPendingMessages();

}  // namespace framework
