#pragma once

#include <QStringList>

#include "csmanager/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace csmanager {

class CMainFrame;

/// Which records an export writes: all, the user's, the program's, or those selected in the list.
class CFileExportDialog : public framework::CDialogCEShared {
 public:
  enum class tChoice { All = 0, UserDefined = 1, Predefined = 2, Selected = 3 };

  explicit CFileExportDialog(Window* parent = nullptr);
  bool WantsUserDefined() const { return m_Choice == tChoice::All || m_Choice == tChoice::UserDefined; }
  bool WantsPredefined() const { return m_Choice == tChoice::All || m_Choice == tChoice::Predefined; }
  bool WantsSelectedOnly() const { return m_Choice == tChoice::Selected; }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;

 private:
  tChoice m_Choice = tChoice::All;
};

/// The grid, geoid and parameter files that the exported records name, which can be saved as a list.
class CExportSupportFiles : public framework::CDialogCEShared {
 public:
  explicit CExportSupportFiles(const QStringList& files, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  void OnSaveToFile();

  const QStringList& m_Files;
};

/// The File menu's Export: asks what to export and where, writes the export file and shows the support files.
void OnFileExport(CMainFrame& frame);

}  // namespace csmanager
