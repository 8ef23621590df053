#pragma once

#include <gmock/gmock.h>

#include <functional>

#include "corvane/editors/raw_data/raw_data_tree.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/frame/command_table.h"
#include "support/surveyor.h"

namespace corvane {

/// Where a record's editor opens in the raw data viewer: the record's own entry, or its field under the entry of
/// the record that names it.
struct RawDataEntry {
  CDbId record;
  ControlId command;
  CDbId under = {};
};

/// Opens the raw data viewer from its command and runs the script with its tree; the viewer is then closed.
inline void InTheRawDataViewer(test::Surveyor& surveyor, const std::function<void(CRawDataTreeCtrl&)>& script) {
  constexpr ControlId kRawDataCommand{32894};
  constexpr DialogId kViewer{21086};
  CommandTable commands;
  RegisterEditorCommands(commands);
  surveyor.Expect(kViewer, [&] {
    script(dynamic_cast<CRawDataViewer&>(surveyor.Front().GetTopLevel()).GetTree());
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kRawDataCommand));
}

/// Opens the raw data viewer from its command and chooses the entry's command from its menu; `script` runs on the
/// screen that the command opens, and must close it.
inline void EditFromTheRawData(test::Surveyor& surveyor, const RawDataEntry& entry, DialogId screen,
                               const test::Surveyor::Script& script) {
  InTheRawDataViewer(surveyor, [&](CRawDataTreeCtrl& tree) {
    RawDataTree& model = tree.GetModel();
    const std::optional<std::size_t> top = model.FindTopNode(entry.under ? entry.under : entry.record);
    RawDataNode* node = top ? model.TopNodes()[*top].get() : nullptr;
    if (node && entry.under) {
      model.MakeChildren(*node);
      const auto field =
          std::ranges::find(node->children, entry.record, [](const auto& child) { return child->record; });
      node = field != node->children.end() ? field->get() : nullptr;
    }
    EXPECT_NE(node, nullptr) << "the viewer shows the record";
    if (node) {
      EXPECT_THAT(tree.CommandsOf(*node), testing::Contains(entry.command));
      surveyor.Expect(screen, script);
      tree.RunCommand(*node, entry.command);
    }
  });
}

}  // namespace corvane
