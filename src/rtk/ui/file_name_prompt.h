#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"

namespace rtk {

/// Asks for another file name, as when a file taken from the receiver would overwrite one that exists. OK only with a
/// name.
class CFileNamePrompt : public CDialogCEShared {
 public:
  /// The caller's text, such as the name that is taken, goes into the prompt.
  explicit CFileNamePrompt(const QString& callerText, Window* parent = nullptr);

  [[nodiscard]] const QString& GetName() const { return m_name; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QString m_callerText;
  QString m_name;
};

}  // namespace rtk
