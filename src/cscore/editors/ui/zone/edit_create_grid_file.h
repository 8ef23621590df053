#pragma once

#include <QString>

#include "cscore/ui/name_edits.h"
#include "framework/ui/dialog_shared.h"

namespace cscore {

/// Asks for the ASCII file from which a grid is made, the grid's name and, when the grid can keep one, its
/// description. It only tests the three texts; the caller makes the grid.
class CEditCreateGridFile : public framework::CDialogCEShared {
 public:
  explicit CEditCreateGridFile(bool wantsDescription, Window* parent = nullptr);

  const QString& GetAsciiFile() const { return m_AsciiFile; }
  const QString& GetGridName() const { return m_GridName; }
  /// "Default" when none was asked for.
  const QString& GetDescription() const { return m_Description; }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnBrowse();

  QString m_AsciiFile;
  QString m_GridName;
  QString m_Description;
  CNameEdit m_GridNameEdit;
  CNameEdit m_DescriptionEdit;
  bool m_WantsDescription;
};

}  // namespace cscore
