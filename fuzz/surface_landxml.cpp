// The TIN surfaces of LandXML files, listed and imported as surfaces of the job.
#include <QApplication>

#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/surfaces/dtm.h"
#include "framework/ui/dialog_shared.h"
#include "framework/ui/message_box.h"
#include "held_progress.h"
#include "placed_file.h"

namespace {

/// More surfaces than this in one file are listed but not each imported, so that a run stays quick.
constexpr qsizetype kSurfacesImported = 4;

/// The message boxes shown so far: a file that the XML reader refuses while the surfaces are read is told in one.
int boxesShown = 0;

}  // namespace

// The reading shows its progress, which needs the application; see the LandXML file fuzzer. Every box is answered
// at once, as no one is there to read it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QApplication* const application = new QApplication(*argc, *argv);
  std::ignore = application;
  framework::CDialogCEShared::SetModalDriver([](framework::CDialogCEShared& box) {
    ++boxesShown;
    box.EndDialog(framework::DialogResult::Ok);
  });
  corvane::fuzzing::HoldProgressOpen();
  // What Qt sets up when a box is first shown goes among the exit handlers before the held dialog is closed, so that
  // it is still there when the dialog goes.
  framework::MessageBoxTextType(QString(), framework::MessageStyle::Error);
  boxesShown = 0;
  corvane::fuzzing::CloseProgressFirstAtExit();
  return 0;
}

// A LandXML file, whatever it holds, lists its networks or is refused with a message, given back or shown in a box;
// each listed network imports as a surface whose elevations can be asked, or fails with a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = corvane::fuzzing::PlaceInTemporaryFile(
      "fuzzed-surfaces.xml", {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
  corvane::CLandXML document;
  QString error;
  QStringList names;
  const int boxesBefore = boxesShown;
  const bool isListed = corvane::ListLandXmlSurfaces(document, path, error, names);
  corvane::fuzzing::CloseProgressFirstAtExit();
  if (!isListed) {
    if (error.isEmpty() && boxesShown == boxesBefore) std::abort();
    return 0;
  }
  for (const QString& name : names.mid(0, kSurfacesImported)) {
    corvane::CDtm surface{corvane::CDbId(1)};
    surface.SetLandXmlSurfaceName(name);
    error.clear();
    if (!surface.ImportLandXmlSurface(document, path, error)) continue;
    const corvane::DTM_HEADER& header = surface.GetHeader();
    double elevation = 0;
    (void)surface.GetElevation({(header.eastBound + header.westBound) / 2, (header.northBound + header.southBound) / 2},
                               &elevation);
  }
  return 0;
}
