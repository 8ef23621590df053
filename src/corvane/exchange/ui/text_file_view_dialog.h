#pragma once

#include "corvane/exchange/text_file_reader.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Shows a text file that a reader holds, a row a line.
class CTextFileViewDlg : public CDialogCE {
 public:
  explicit CTextFileViewDlg(const CTextFileReader& reader, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  const CTextFileReader& m_reader;
};

}  // namespace corvane
