#pragma once

#include <memory>

#include <QStringList>

#include "corvane/frame/application.h"
#include "corvane/frame/main_frame.h"
#include "support/surveyor.h"

namespace test {

/// The whole field program in the test's home, with a surveyor to work it. It makes its own document, so a test has
/// either this or a JobBuilder.
///
///     RunningProgram program;
///     program.StartWithNewJob("North Road");
///     program.Expect(kUnitsLayout, [&] { program.Ok(); });
///     program.Tap("Settings");
class RunningProgram : public Surveyor {
 public:
  ~RunningProgram() { Exit(); }

  /// Starts as from the command line, with the start-up notice switched off. Expect the welcome dialog first unless a
  /// job is named. False when the program ends at once.
  bool Start(const QStringList& parameters = {});
  /// Goes through the welcome dialog and creates a job with the remembered answers. In a fresh home that is metres and
  /// degrees, with point 1 at 5000, 5000, 100.
  void StartWithNewJob(const QString& name = "Test job");
  /// Ends the program in order, after which it can be started again.
  void Exit();

  /// Taps the tile of that label on the page in view.
  void Tap(const QString& label);
  /// Opens the tile's context menu and chooses from it.
  void EditTile(int index, corvane::HomeEdit edit);
  /// Runs a command as its tile would, wherever that is.
  void RunCommand(ControlId command);
  /// The labels of the page in view, down the left column and then down the right.
  QStringList Tiles() const;

  corvane::CMainFrame& Frame() const { return m_app->GetMainFrame(); }
  corvane::CGridMenu& Grid() const { return Frame().GetView().GetGridMenu(); }

 private:
  std::unique_ptr<corvane::CCorvaneApp> m_app;
};

}  // namespace test
