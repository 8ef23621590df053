#pragma once

#include "corvane/namespace.h"
#include "devices/inst_header.h"
#include "framework/ui/controls/info_bar_control.h"

namespace corvane {

/// The registered total stations, levels and rangefinders, one row each with its type, name, connection and a
/// settings button, and a last row that adds one. A tap makes that instrument the active one; holding a row offers
/// rename and delete.
class COpticalInstrumentsControl : public CInfoBarControl {
 public:
  enum RowCommand { kSelect = 1, kEdit = 2, kAdd = 3, kMenu = 4 };

  explicit COpticalInstrumentsControl(Window& parent, const QString& caption = {});

  void FillList();

 protected:
  void OnBarNotify(CInfoBar& bar, int command) override;

 private:
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeRow(const CInstHeader& instrument);
  void SelectInstrument(const QString& name);
  void EditInstrument(const QString& name);
  void AddInstrument();
  void ShowRowMenu(CInfoBar& bar);
  void RenameInstrument(const QString& name);
  void DeleteInstrument(const QString& name);
  void ReplaceRow(const QString& name, Position position);
  void FallBackOnDefault(const QString& name);
  /// Chooses the active instrument's row, unless it is chosen already.
  void SyncActiveSelection();
};

}  // namespace corvane
