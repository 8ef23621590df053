#pragma once

#include <memory>
#include <vector>

#include "framework/ui/dialog_shared.h"

namespace framework {

/// A setting that takes one of several numbered values.
struct OptionDescription {
  struct Choice {
    QString text;
    int value = 0;
  };

  QString name;
  std::vector<Choice> choices;
};

/// A field of a CDynamicPositionCtrlsListCtrl.
struct CDynamicPositionCtrlDataPtr {
  int tag = 0;  ///< The caller's name for the field; 0 for one that is only shown.
  std::unique_ptr<Window> label;
  std::unique_ptr<Window> control;
};

/// A scrolling form whose fields are known only at run time, each a label above its value. The derived class's layout
/// holds an empty `<column id="0x4E1F"/>` for them.
class CDynamicPositionCtrlsListCtrl : public CDialogCEShared {
 public:
  explicit CDynamicPositionCtrlsListCtrl(DialogId layout, Window* parent = nullptr);

  /// Builds the rows anew.
  virtual void ResetFields() = 0;
  /// Stores what the surveyor has chosen.
  virtual bool ApplyFields() = 0;

  /// Starts a form, in place of any earlier one. The window must exist.
  void InitLayout();
  void AddTextRow(const QString& label, const QString& value);
  void AddEditRow(const QString& label, int tag, const QString& value);
  /// A drop-down list whose item data are the choices' values. Without the current value, the first is selected.
  void AddOptionRow(const OptionDescription& option, int tag, int currentValue);
  void AddChoiceRow(const QString& label, int tag, const QStringList& choices, const QString& current);
  void FinishLayout() { ScrollTo({}); }
  void ScrollTo(QPoint offset);

  [[nodiscard]] const std::vector<CDynamicPositionCtrlDataPtr>& GetFields() const { return m_fields; }
  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  [[nodiscard]] bool IsPage() const override { return true; }

 private:
  void AddRow(const QString& label, int tag, std::unique_ptr<Window> control);

  std::vector<CDynamicPositionCtrlDataPtr> m_fields;
  int m_nextId = 0;
};

}  // namespace framework
