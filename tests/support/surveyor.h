#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QTimer>

#include "framework/ui/dialog_shared.h"
#include "framework/ui/message_box.h"
#include "support/test_kit.h"

class QWidget;

namespace test {

/// A control of the dialog in front, by id. Where ids repeat, as in compound rows, name the way to it: `{kRow,
/// kButton}`.
struct ControlPath {
  ControlPath(platform::ControlId id) : ids{id} {}
  ControlPath(std::initializer_list<platform::ControlId> path) : ids(path) {}

  std::vector<platform::ControlId> ids;
};

/// Works real screens as a surveyor does, with taps and keys, always on the dialog that is in front (or the main
/// window).
///
///     Surveyor surveyor;
///     const auto result = surveyor.Run(dialog, [&] {
///       surveyor.Type(kHeight, "abc");
///       surveyor.ExpectMessage(kNotANumber);
///       surveyor.Ok();
///       surveyor.Type(kHeight, "1.5");
///       surveyor.Ok();
///     });
///
/// Say what is expected to open before the action that opens it. The test fails, and never hangs, on a dialog that is
/// not expected, is left open or does not come, and on a control that is missing, hidden or disabled.
class Surveyor {
 public:
  using Script = std::function<void()>;
  using ControlId = platform::ControlId;
  using DialogResult = framework::DialogResult;

  Surveyor();
  Surveyor(const Surveyor&) = delete;
  Surveyor& operator=(const Surveyor&) = delete;
  ~Surveyor();

  // What opens next

  /// Runs the dialog modally under the script, which must close it.
  DialogResult Run(framework::CDialogCEShared& dialog, Script script);
  /// For a wizard, the id of the page that it opens with will do.
  void Expect(platform::DialogId layout, Script script);
  /// A message with that text, whatever fills its placeholders.
  void ExpectMessage(platform::TextId text, DialogResult answer = DialogResult::Ok);
  /// A message that contains these words.
  void ExpectMessage(const QString& words, DialogResult answer = DialogResult::Ok);
  /// The same, answered by a script.
  void ExpectMessage(const QString& words, Script script);
  /// A pop-up menu, from which that entry is chosen.
  void ExpectMenu(ControlId command);
  /// The texts of all messages so far.
  const QStringList& Messages() const { return m_messages; }
  /// Makes each expected dialog's window the active one before its script runs, as it is for a surveyor. Qt's
  /// offscreen platform activates a window only when it is first shown, so without a main window the host that is
  /// shown again for each later dialog would stay inactive, and its fields would get no focus events.
  void ActivateEachDialog() { m_activateDialogs = true; }

  // Doing

  void Click(const ControlPath& control);
  /// Taps the control as the window system does: the press and the release wait in its queue behind what is there
  /// already, and reach the control only when a loop serves the surveyor's input. A screen that serves only other
  /// events while it waits never sees them. Nothing is served here: call it from a timer while the screen waits.
  void QueueTap(const ControlPath& control);
  void Ok() { Click(platform::kIdOk); }
  /// Cancel or Close.
  void Cancel() { Click(platform::kIdCancel); }
  void Next() { Click(framework::kIdWizardNext); }
  void Back() { Click(framework::kIdWizardBack); }
  void Finish() { Click(framework::kIdWizardFinish); }
  /// Presses a message box's button.
  void Answer(DialogResult answer);
  /// Replaces the text of an edit, or of the first edit in a compound row.
  void Type(const ControlPath& control, const QString& text);
  /// Types into whatever has the focus.
  void TypeText(const QString& text);
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
  void Check(const ControlPath& control, bool checked = true);
  /// An entry of a combo box or list box, a list's row by its first cell, or a tab.
  void Choose(const ControlPath& control, const QString& text);
  void Choose(const ControlPath& control, int index);
  /// Adds a list's row to its selection, or takes it out, as Ctrl and a tap do.
  void ChooseAlso(const ControlPath& list, int row);
  void DoubleClick(const ControlPath& list, int row);
  /// Closes the program's window over the dialog.
  void CloseWindow();

  // Looking

  /// The dialog in front, or else the main window.
  platform::Window& Front() const;
  bool IsOpen(platform::DialogId layout) const;
  QString Title() const { return Front().GetWindowText(); }
  /// For a compound row, the text of its first edit.
  QString Text(const ControlPath& control) const;
  /// What the control says of itself when the pointer rests on it.
  QString Tip(const ControlPath& control) const;
  bool IsChecked(const ControlPath& control) const;
  bool IsVisible(const ControlPath& control) const;
  bool IsEnabled(const ControlPath& control) const;
  bool HasFocus(const ControlPath& control) const;
  /// What `Choose` can choose from.
  QStringList Entries(const ControlPath& control) const;
  /// Prefers a visible control; null when there is none at all.
  platform::Window* Find(const ControlPath& control) const;
  /// The texts on the screen that do not fit their controls.
  QStringList CutTexts() const;
  /// What the screen shows without saying what it is: a button with neither text nor icon, a tab without a label, a
  /// text with a placeholder left unfilled.
  QStringList MissingTexts() const;

  /// Lets posted messages and layouts finish. Every action ends with it.
  static void Settle();
  /// Runs the event loop until the condition holds; fails the test if it does not in time.
  static bool WaitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Resize(QSize size);
  /// The program's window as it looks now. With $CORVANE_PICTURES set to a folder, it is saved there as `name`.png.
  /// It waits a while for what the window is still drawing, as the drawn check tells.
  QImage Picture(const QString& name) const;
  /// Tells pictures whether the window has drawn all it draws on threads of its own, such as maps; the kits of the
  /// libraries that draw so set it.
  static void SetDrawnCheck(std::function<bool(const QWidget& window)> drawn);

 private:
  struct Expectation {
    QString description;
    std::function<bool(framework::CDialogCEShared&)> matches;
    Script script;
  };

  void Drive(framework::CDialogCEShared& dialog);
  void ExpectMessageThat(const QString& description, std::function<bool(const QString&)> matches, Script script);
  void ReportUnmet();
  platform::Window* Usable(const ControlPath& control) const;

  // One queue for each script that is running, so that what a script expects comes before what its callers do.
  std::deque<std::deque<Expectation>> m_expected{1};
  std::deque<ControlId> m_menuChoices;
  QStringList m_messages;
  bool m_activateDialogs = false;
};

/// Taps a control of a dialog that shows while the program waits in a loop of its own, as a finger would: once the
/// dialog is in front and the taps made while the program was busy before it have been thrown away, the tap is queued
/// as the window system queues one (`Surveyor::QueueTap`). Watches from the start of the program's next loop for as
/// long as it lives.
class QueuedTap {
 public:
  QueuedTap(Surveyor& surveyor, platform::DialogId layout, ControlPath control);
  [[nodiscard]] bool IsQueued() const { return m_queued; }

 private:
  QTimer m_watch;
  bool m_queued = false;
};

/// Makes any dialog or menu that opens while there is no Surveyor fail the test and close.
void RefuseUnexpectedDialogs();

}  // namespace test
