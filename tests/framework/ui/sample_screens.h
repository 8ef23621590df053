/*
 * Supplies what the dialog tests share: one-off layouts, a name field that can refuse its input,
 * and a fixture with a main window and a surveyor. Layout registers a dialog's markup under a
 * number, and the returned id is what dialogs and pages are constructed from.
 */
#pragma once

#include <map>

#include <QWidget>

#include "framework/system/main_window.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/ui/theme.h"
#include "support/surveyor.h"

// Small screens for the tests of the dialog framework.
namespace framework::sample {

inline constexpr ControlId kName{100};

// Title and elements go into the markup as they are, so they must already be valid there.
inline DialogId Layout(unsigned number, const QString& title, const QString& elements) {
  const DialogId id{number};
  DefineResource(id, Format(R"(<dialog id="%1" title="%2">%3</dialog>)", number, title, elements));
  return id;
}

/// Any kind of dialog with a name field, kName, which refuses "bad".
template <typename Base>
class WithName : public Base {
 public:
  using Base::Base;

  QString name;

 protected:
  void DoDataExchange(CDataExchange& dx) override {
    DDX_Text(dx, kName, name);
    // Loading fills the control and needs no check. On saving, "bad" fails the exchange, and the
    // message is left out when the exchange is quiet.
    if (dx.IsLoading() || name != "bad") return;
    if (!dx.IsQuiet()) MessageBoxText("That name will not do.");
    dx.Fail();
  }
};

class MainWindow : public QWidget, public Window {
 public:
  MainWindow() : Window(this) {
    Attach();
    SetMainWindow(GetHandle());
    OnMessage(kMsgMayCover, [] { return true; });
    // A question that no test has set is answered with false, the value a map gives a new entry.
    OnMessage(kMsgAskSetting, [this](Param question, Param) { return settings[question.As<MainWindowQuestion>()]; });
    OnMessage(kMsgFeedbackSound, [this](Param sound, Param) { errorSounds += sound == Param(FeedbackSound::Error); });
    resize(kUsualWindow);
    show();
  }

  std::map<MainWindowQuestion, bool> settings;
  int errorSounds = 0;
};

class DialogTest : public testing::Test {
 protected:
  // Declared first, so the main window exists before the surveyor and outlives it.
  MainWindow mainWindow;
  test::Surveyor surveyor;
};

}  // namespace framework::sample
