#include "corvane/controls/row_screen.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/ui/jobdata_commands.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::Contains;
using testing::Not;

constexpr ControlId kLayersCommand{32925};
constexpr DialogId kManagerLayout{2610};
constexpr DialogId kLayerEdit{2609};
constexpr ControlId kList{1244};
constexpr ControlId kEdit{3348};
constexpr ControlId kAdd{3349};
constexpr ControlId kDelete{3350};
constexpr ControlId kName{3352};
constexpr ControlId kShown{3767};
constexpr TextId kCannotCreate{3175};
constexpr TextId kCannotChange{4221};

class LayerDialogs : public testing::Test {
 protected:
  [[nodiscard]] const CLayerRecord* Layer(const QString& name) const {
    return job.GetLayerDatabase().FindLayerByName(name);
  }

  /// Opens the layer manager from its command under the script, which must close it.
  void OpenTheManager(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterJobDataCommands(commands);
    surveyor.Expect(kManagerLayout, script);
    EXPECT_TRUE(commands.Run(kLayersCommand));
  }

  test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(LayerDialogs, LayersAreMadeRenamedHiddenAndDeletedInTheJob) {
  OpenTheManager([&] {
    surveyor.Expect(kLayerEdit, [&] {
      surveyor.Type(kName, "Kerbs");
      surveyor.Ok();
    });
    surveyor.Click(kAdd);
    surveyor.Expect(kLayerEdit, [&] {
      surveyor.Type(kName, "KERBS");
      surveyor.ExpectMessage(kCannotCreate);
      surveyor.Ok();
      surveyor.Cancel();
    });
    surveyor.Click(kAdd);
    surveyor.Picture("layer_manager");
    EXPECT_THAT(surveyor.Entries(kList), Contains("Kerbs"));

    surveyor.Choose(kList, "0");
    EXPECT_FALSE(surveyor.IsEnabled(kDelete));
    surveyor.Choose(kList, "Kerbs");
    surveyor.Expect(kLayerEdit, [&] {
      surveyor.Picture("layer_edit");
      EXPECT_EQ(surveyor.Text(kName), "Kerbs");
      surveyor.Type(kName, "0");
      surveyor.ExpectMessage(kCannotChange);
      surveyor.Ok();
      surveyor.Type(kName, "Fences");
      surveyor.Check(kShown, false);
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    surveyor.Cancel();
  });
  job.Reopen();
  ASSERT_NE(Layer("Fences"), nullptr);
  EXPECT_FALSE(Layer("Fences")->IsVisible());
  EXPECT_EQ(Layer("Kerbs"), nullptr);

  OpenTheManager([&] {
    surveyor.Choose(kList, "Fences");
    surveyor.ExpectMessage("Fences", DialogResult::Yes);
    surveyor.Click(kDelete);
    EXPECT_THAT(surveyor.Entries(kList), Not(Contains("Fences")));
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_EQ(Layer("Fences"), nullptr);
}

TEST_F(LayerDialogs, ANewLayerMadeFromALayerRowIsChosenThere) {
  CCompoundLayerControl row;
  CDbId layer;
  RowScreen screen({"Layer"}, [&](CDataExchange& dx) { DDX_CompoundDbId(dx, kRow, row, layer); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kLayerEdit, [&] {
      surveyor.Type(kName, "Kerbs");
      surveyor.Ok();
    });
    surveyor.ExpectMenu(ControlId{32926});
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Ok();
  });
  ASSERT_NE(Layer("Kerbs"), nullptr);
  EXPECT_EQ(layer, Layer("Kerbs")->GetRecordId());
}

}  // namespace
}  // namespace corvane
