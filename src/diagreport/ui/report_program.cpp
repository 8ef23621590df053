#include "diagreport/report_program.h"

#include <QApplication>

#include "diagreport/ui/report_frame.h"
#include "framework/ui/application_base.h"

namespace diagreport {
namespace {

/// What a normal end of the program returns.
constexpr int kNormalEnd = 1;

class CReportApp : public framework::CWinAppCE {
 public:
  CReportApp() : CWinAppCE(QStringLiteral("Morwick Diagnostic Report")) {}

 protected:
  [[nodiscard]] std::optional<ResourceModule> GetResourceModuleName() const override { return ResourceModule::Program; }
};

}  // namespace

int ProgramMain(int argc, char** argv) {
  const QApplication qt(argc, argv);
  CReportApp program;
  if (!program.InitInstance()) return 0;
  CReportFrame frame;
  frame.show();
  QApplication::exec();
  return kNormalEnd;
}

}  // namespace diagreport
