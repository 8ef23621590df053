#pragma once

#include "cscore/namespace.h"
#include "framework/ui/data_exchange.h"
#include "platform/ui/controls.h"

namespace cscore {

/// The name field of a record sheet. While a new record's name is typed into it and its export-name partner is
/// empty, the partner gets the same characters, until the first that is not 7-bit, an arrow key or a change of focus.
class CUnicodeEdit : public platform::EditBox {
 public:
  void SetPartner(platform::EditBox* partner) { m_Partner = partner; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  platform::EditBox* m_Partner = nullptr;
  bool m_Mirroring = false;
};

/// A name field that, restricted, keeps only letters, digits and "_", typed or pasted; what it drops, it beeps at.
class CNameEdit : public platform::EditBox {
 public:
  /// The flag before.
  bool SetRestricted(bool restricted) { return std::exchange(m_Restricted, restricted); }

 protected:
  void OnTextChanged() override;

 private:
  bool m_Restricted = false;
};

/// An export-name field, which keeps only 7-bit characters.
class CExportNameEdit : public platform::EditBox {
 protected:
  void OnTextChanged() override;
};

/// Puts the name edit in the place of the layout's control the first time, with the export-name edit as partner.
void AttachUnicodeEdit(framework::CDataExchange& dx, ControlId id, CUnicodeEdit& edit, platform::EditBox* partner);

}  // namespace cscore
