#pragma once

#include "framework/namespace.h"
#include "platform/system/messages.h"
#include "platform/ui/command.h"

// What dialogs and their controls say to one another.
namespace framework {

/// To a dialog: put the focus on your first control.
inline constexpr MessageId kMsgFocusFirstControl{0xA711};
/// To a dialog: is a quiet exchange running?
inline constexpr MessageId kMsgIsValidating{0xA712};
/// To a dialog: may a field write the value that it worked out back into its control?
inline constexpr MessageId kMsgValidationMode{0xA713};
/// To a dialog: Enter or Tab was pressed. wParam is the focused Window, lParam is true with Shift.
inline constexpr MessageId kMsgEnterKey{0xA714};
inline constexpr MessageId kMsgTabKey{0xA715};
/// To a control: are you a tab stop, whatever your layout says?
inline constexpr MessageId kMsgIsTabStop{0xA716};
/// To a dialog: the surveyor changed something.
inline constexpr MessageId kMsgSetModified{0xA71D};
/// To a dialog or the main window: may another dialog open over you? And afterwards: it has closed.
inline constexpr MessageId kMsgMayCover{0xA728};
inline constexpr MessageId kMsgUncovered{0xA729};
/// From an edit to its parent: the focus has left me.
inline constexpr MessageId kMsgEditLostFocus{0xA72A};
inline constexpr MessageId kMsgIsModified{0xA73A};
inline constexpr MessageId kMsgClearModified{0xA73B};
/// From a dialog to itself, once it is open.
inline constexpr MessageId kMsgDialogShown{0xA73D};
/// From a control to its dialog, which answers with `OnChildRequest`.
inline constexpr MessageId kMsgChildRequest{0xA752};
/// To a dialog: what is the number of your layout?
inline constexpr MessageId kMsgGetTemplateId{0xA753};
/// From a nested dialog to its parent: wParam is the VirtualKey that was released.
inline constexpr MessageId kMsgKeyUp{0x800B};

// The tool bar's commands, besides kIdOk, kIdCancel and kIdHelp.
inline constexpr ControlId kIdSettings{0xDFFF};
inline constexpr ControlId kIdInstrumentMenu{0xDFFC};
inline constexpr ControlId kIdStopMeasuring{0xDFF8};
inline constexpr ControlId kIdInstrumentSettings{0xDFF6};
inline constexpr ControlId kIdLaserPointer{0xDFF5};

// The buttons of a wizard page.
inline constexpr ControlId kIdWizardNext{15020};
inline constexpr ControlId kIdWizardBack{15021};
inline constexpr ControlId kIdWizardFinish{15022};

}  // namespace framework
