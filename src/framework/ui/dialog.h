#pragma once

#include "framework/system/device_messages.h"
#include "framework/ui/dialog_shared.h"
#include "framework/ui/persist_object.h"

namespace framework {

/// The base of the field program's screens, pages and input rows. It adds the ways in which a command may open a screen
/// over others, the instrument's and receiver's messages, and values remembered between runs.
///
/// `DoModal` is a plain run. With the modal check it first asks the window below for consent. With the modal check and
/// auto delete it is a replacing run: it takes the place of an earlier one, returns Ok at once, and the screen deletes
/// itself when it closes. A hardware key's command sets the modal check by itself.
class CDialogCE : public CDialogCEShared {
 public:
  explicit CDialogCE(DialogId layout, Window* owner = nullptr);
  ~CDialogCE() override;

  DialogResult DoModal() override;
  DialogResult DoModalChecked();
  /// Ends the dialog, however it was run.
  void CloseDialog(DialogResult result) { EndDialog(result); }

  /// The dialog was made with `new`, and deletes itself when it is done or refused.
  void SetAutoDelete(bool autoDelete = true) { m_autoDelete = autoDelete; }
  /// A refused run plays no error sound.
  void SetQuietRefusal(bool quiet = true) { m_quietRefusal = quiet; }
  [[nodiscard]] bool IsRefusalQuiet() const { return m_quietRefusal; }
  /// False keeps hardware keys and the instrument menu from opening other screens over this one.
  void SetCloseWithOthers(bool close) { m_closeWithOthers = close; }
  [[nodiscard]] bool AreAllClosableTogether() const { return m_closeWithOthers && CanCloseAllDialogs(); }

  /// Whether an open dialog has the modal check.
  [[nodiscard]] static bool IsAnyDialogModal();
  [[nodiscard]] static bool CanCloseAllDialogs();
  [[nodiscard]] static bool IsHardwareKeyCommand();

  /// Asks for the instrument's and the receiver's messages for as long as the window exists.
  void SetAppWindow(bool registered = true);
  /// The windows that asked, oldest first, to which the application forwards those messages.
  [[nodiscard]] static std::vector<WindowHandle> GetAppWindows();

  /// Remembers the values of the input rows in `GetPersistentValueList`; they are restored when the dialog next opens.
  void SaveControlStates();
  void RestoreControlStates();

  /// Asked once before the dialog is cancelled; false keeps it open.
  virtual bool QueryCancel() { return true; }
  /// With `opening`: may a dialog open over this one? Without: that dialog has closed. Live screens pause here.
  virtual bool CanCloseAll(bool /*opening*/) { return AreAllClosableTogether(); }
  virtual void StartUpdates() {}
  virtual void StopUpdates() {}
  [[nodiscard]] virtual bool IsUpdating() const { return false; }

  bool PreTranslateMessage(const KeyEvent& key) override;
  void OnClose() override { OnCancel(); }

 protected:
  void OnInitDialog() override;
  void OnCancel() override;
  void PostDestroy() override;
  [[nodiscard]] bool IsTabStop(Window& window) const override;

  virtual bool OnInstrumentMessage(Param /*code*/, Param /*lParam*/) { return false; }
  virtual bool OnReceiverMessage(Param /*code*/, Param /*lParam*/) { return false; }
  /// True keeps the release from the focused control.
  virtual bool OnKeyUp(VirtualKey key);

  /// An input row appends its values, and reads them back from `position` on, which it advances.
  virtual bool SavePersistentValue(PersistentValueList& /*list*/) { return false; }
  virtual bool RestorePersistentValue(const PersistentValueList& /*list*/, std::size_t& /*position*/) { return false; }
  /// The list of this kind of screen, which no other kind reads. A screen may answer a static list of its own.
  virtual PersistentValueList& GetPersistentValueList();

 private:
  DialogResult RunAndWait();
  DialogResult RunReplacing();
  [[nodiscard]] bool IsReplacingRun() const { return m_modalCheck && m_autoDelete; }
  [[nodiscard]] bool IsSecondCopy() const;
  bool CloseReplacedScreen();
  bool AskOwnerConsent();
  [[nodiscard]] std::vector<CDialogCE*> ChildDialogs() const;
  void ToggleLaserPointer();
  bool HandleInstrumentMessage(Param code, Param lParam);

  WindowHandle m_consentingOwner = WindowHandle::None;
  bool m_modalCheck = false;
  bool m_autoDelete = false;
  bool m_closeWithOthers = true;
  bool m_quietRefusal = false;
  bool m_cancelConfirmed = false;
  bool m_registered = false;
};

}  // namespace framework
