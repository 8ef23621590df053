// The application for readers that tell what they refuse in a message box, with every box answered at once.
#pragma once

#include <tuple>

#include <QApplication>

#include "framework/ui/dialog_shared.h"

namespace corvane::fuzzing {

/// For LLVMFuzzerInitialize: makes the application, which boxes need, and answers each box with `Answer`, as no one
/// is there to read it. The application is kept to the end of the process: destroyed among the exit handlers, after
/// Qt's own, it would crash.
template <framework::DialogResult Answer>
void AnswerEveryBox(int* argc, char*** argv) {
  static QApplication* const application = new QApplication(*argc, *argv);
  std::ignore = application;
  framework::CDialogCEShared::SetModalDriver([](framework::CDialogCEShared& box) { box.EndDialog(Answer); });
}

}  // namespace corvane::fuzzing
