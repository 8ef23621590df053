// The manager as another program starts it, with a surveyor who, soon after a remote edit begins, saves the file,
// leaves a note that the window is closing (in the file that REMOTE_EDIT_NOTE names) and closes the window; it notes
// its end too.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include "csmanager/editor_document.h"
#include "csmanager/ui/application.h"
#include "csmanager/ui/main_frame.h"

namespace {

constexpr int kLookMs = 50;
constexpr int kEditingMs = 300;

void CloseWhenEditing(csmanager::CVARNUApp& manager, QTimer& look) {
  csmanager::CVARNUDoc2* document = manager.GetDocument();
  csmanager::CMainFrame* frame = manager.GetMainFrame();
  if (!document || !frame || !frame->isVisible() ||
      document->GetEditingMode() == csmanager::CVARNUDoc2::tEditingMode::None) {
    return;
  }
  look.stop();
  QTimer::singleShot(kEditingMs, frame, [document, frame] {
    (void)document->OnSaveDocument(document->GetPathName());
    QFile note(qEnvironmentVariable("REMOTE_EDIT_NOTE"));
    if (note.open(QIODevice::WriteOnly)) note.write("closing\n");
    note.close();
    frame->close();
  });
}

}  // namespace

int main(int argc, char** argv) {
  const QApplication qt(argc, argv);
  csmanager::CVARNUApp manager(QApplication::arguments().mid(1));
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] { CloseWhenEditing(manager, look); });
  look.start(kLookMs);
  if (manager.InitInstance()) QApplication::exec();
  QFile note(qEnvironmentVariable("REMOTE_EDIT_NOTE"));
  if (note.open(QIODevice::Append)) note.write("ended\n");
  return manager.ExitInstance();
}
