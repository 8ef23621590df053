#pragma once

#include <functional>

#include "framework/ui/dialog_shared.h"
#include "rtk/datalink/gsm_modems.h"
#include "rtk/namespace.h"

// The screens of the surveyor's cell-modem definitions: the list, one definition, and the prompt for a new name.
namespace rtk {

/// The definitions, with buttons that make, change and delete them. The name chosen in the list is the dialog's.
class CGsmModemManagerDisplay : public CDialogCEShared {
 public:
  explicit CGsmModemManagerDisplay(Window* parent = nullptr);

  void SetSelectedName(const QString& name) { m_selected = name; }
  [[nodiscard]] const QString& GetSelectedName() const { return m_selected; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  void FillList();
  void AddDefinition();
  void EditDefinition();
  void DeleteDefinition();

  QString m_selected;
};

/// The commands and PINs of one definition. OK changes the definition in memory; storing it is the caller's.
class CGsmModemDisplay : public CDialogCEShared {
 public:
  CGsmModemDisplay(CGsmModem& modem, bool readOnly, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  CGsmModem& m_modem;
  bool m_readOnly;
  CGsmModem::Values m_values;
};

/// Asks for the name of a new definition: not empty once trimmed, not a name already taken in any case.
class CModemNamePrompt : public CDialogCEShared {
 public:
  using NameTaken = std::function<bool(const QString&)>;

  explicit CModemNamePrompt(Window* parent = nullptr);
  /// The same prompt, with another test of whether a name is taken.
  CModemNamePrompt(NameTaken taken, Window* parent);

  [[nodiscard]] const QString& GetName() const { return m_name; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  NameTaken m_taken;
  QString m_name;
};

/// The name prompt for a new external IP modem, whose names are those of the receiver library's data-link file.
class CSaveNewModemDlg : public CModemNamePrompt {
 public:
  explicit CSaveNewModemDlg(Window* parent = nullptr);
};

}  // namespace rtk
