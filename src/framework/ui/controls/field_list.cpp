/*
 * Builds a form of labelled rows at run time, in the box that the layout keeps for them.
 * InitLayout empties the form; the row methods then make and fill a control each and hand it to
 * AddRow, which attaches it, places it under its caption and stores both in m_fields. That vector
 * owns the windows, so clearing it removes the old rows. Callers read the values back from the
 * stored controls, which they tell apart by tag.
 */
#include "framework/ui/controls/field_list.h"

#include <QScrollArea>
#include <QScrollBar>

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/easy_edit.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr ControlId kFieldBox{0x4E1F};
constexpr int kFirstFieldId = 0x4E20;
constexpr ControlId kNoId{0};

}  // namespace

CDynamicPositionCtrlsListCtrl::CDynamicPositionCtrlsListCtrl(DialogId layout, Window* parent)
    : CDialogCEShared(layout, parent) {}

void CDynamicPositionCtrlsListCtrl::InitLayout() {
  m_fields.clear();
  // Numbering starts over with each form: the first input gets 0x4E20, the next 0x4E21.
  m_nextId = kFirstFieldId;
}

void CDynamicPositionCtrlsListCtrl::AddRow(const QString& label, int tag, std::unique_ptr<Window> control) {
  auto caption = std::make_unique<StaticText>(label);
  SetStyleRole(*caption, "caption");
  caption->Attach(*this, kNoId);
  // Static texts share the id 0 and use up no number, so shown values leave no gaps between the
  // ids of the inputs.
  control->Attach(*this, IsStaticControl(control.get()) ? kNoId : ControlId{m_nextId++});
  AddToBox(kFieldBox, *caption);
  AddToBox(kFieldBox, control->Widget());
  // Ownership moves last, since the steps above still use both pointers.
  m_fields.push_back({tag, std::move(caption), std::move(control)});
}

void CDynamicPositionCtrlsListCtrl::AddTextRow(const QString& label, const QString& value) {
  auto text = std::make_unique<StaticText>(value);
  SetStyleRole(*text, "value");
  AddRow(label, 0, std::move(text));
}

void CDynamicPositionCtrlsListCtrl::AddEditRow(const QString& label, int tag, const QString& value) {
  auto edit = std::make_unique<CEasyEdit>();
  edit->SetWindowText(value);
  AddRow(label, tag, std::move(edit));
}

void CDynamicPositionCtrlsListCtrl::AddOptionRow(const OptionDescription& option, int tag, int currentValue) {
  auto combo = std::make_unique<CCustomComboBox>();
  // With choices valued 10, 20 and 30 and a current value of 20, the loop leaves the index of the
  // second.
  int selected = 0;
  for (const auto& [text, value] : option.choices) {
    const int index = combo->AddStringWithData(text, value);
    if (value == currentValue) selected = index;
  }
  combo->SetCurSel(selected);
  AddRow(option.name, tag, std::move(combo));
}

void CDynamicPositionCtrlsListCtrl::AddChoiceRow(const QString& label, int tag, const QStringList& choices,
                                                 const QString& current) {
  auto combo = std::make_unique<CCustomComboBox>();
  for (const QString& choice : choices) combo->AddString(choice);
  // A negative index, for a text that is not among the choices, becomes 0, the first entry.
  combo->SetCurSel(std::max(0, combo->FindStringExact(-1, current)));
  AddRow(label, tag, std::move(combo));
}

void CDynamicPositionCtrlsListCtrl::ScrollTo(QPoint offset) {
  if (auto* scroller = findChild<QScrollArea*>()) {
    scroller->horizontalScrollBar()->setValue(offset.x());
    scroller->verticalScrollBar()->setValue(offset.y());
  }
}

bool CDynamicPositionCtrlsListCtrl::PreTranslateMessage(const KeyEvent& key) {
  if (!key.IsPress(VirtualKey::Enter)) return CDialogCEShared::PreTranslateMessage(key);
  // A held Enter repeats; its repeats are swallowed below without a further OK.
  if (!key.repeated) GetTopLevel().PostCommand(kIdOk);
  return true;
}

}  // namespace framework
