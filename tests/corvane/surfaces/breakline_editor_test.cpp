#include "corvane/surfaces/ui/breakline_editor.h"

#include "corvane/core/polylines/poly_record.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/surfaces/ui/surface_definition_dialog.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kBreaklinesButton{4022};
constexpr DialogId kEditor{256};
constexpr ControlId kList{539};
constexpr ControlId kEdit{288};
constexpr ControlId kRemove{349};
constexpr ControlId kAddExisting{808};
constexpr DialogId kChooser{2008};
constexpr TextId kRemoveQuestion{3097};

class BreaklineEditor : public testing::Test {
 protected:
  BreaklineEditor() {
    for (int i = 1; i <= 6; ++i) job.AddPoint(QString::number(i), {1000.0 + i * 10, 2000.0 + (i % 2) * 5, 100.0 + i});
  }

  CDbId Line(const QString& name, int points) {
    CPolyRecord line(PolyKind::Polyline);
    for (int i = 1; i <= points; ++i) EXPECT_TRUE(line.AppendPoint(job.Point(QString::number(i))));
    line.SetName(name);
    EXPECT_TRUE(job.SavePolyline(line));
    return line.GetRecordDbId();
  }

  QStringList Rows() {
    QStringList rows;
    for (int row = 0; row < list().GetItemCount(); ++row)
      rows << list().GetItemText(row, 0) + ": " + list().GetItemText(row, 1);
    return rows;
  }
  CEasyListCtrl& list() { return *dynamic_cast<CEasyListCtrl*>(surveyor.Find(kList)); }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(BreaklineEditor, ListsThePolylinesByTheirFirstPointsAndRemovesAfterAsking) {
  const CDbId ditch = Line("Ditch", 4);
  const CDbId bank = Line("Bank", 5);
  const CDbId gone{9999};
  CEditBreaklinesDlg editor;
  editor.m_breaklines = {ditch, gone, bank};
  surveyor.Run(editor, [&] {
    EXPECT_EQ(Rows(), QStringList({"Ditch: 1, 2, 3, 4", "Bank: 1, 2, 3, 4, ..."}));
    EXPECT_TRUE(surveyor.IsEnabled(kEdit));
    surveyor.Picture("breakline_editor");

    surveyor.ExpectMessage(kRemoveQuestion, DialogResult::No);
    surveyor.Click(kRemove);
    EXPECT_EQ(Rows().size(), 2);
    // The Delete key asks the same question of the row still selected.
    surveyor.ExpectMessage(kRemoveQuestion, DialogResult::Yes);
    surveyor.Press(Qt::Key_Delete);
    EXPECT_EQ(Rows(), QStringList({"Bank: 1, 2, 3, 4, ..."}));

    // Adding a polyline that the list holds already lists it once.
    for (int twice = 0; twice < 2; ++twice) {
      surveyor.Expect(kChooser, [&] {
        surveyor.Choose(kList, "Ditch");
        surveyor.Ok();
      });
      surveyor.Click(kAddExisting);
    }
    EXPECT_EQ(Rows(), QStringList({"Bank: 1, 2, 3, 4, ...", "Ditch: 1, 2, 3, 4"}));

    // The row added is selected, and after a removal the row in its place.
    for (int row = 0; row < 2; ++row) {
      surveyor.ExpectMessage(kRemoveQuestion, DialogResult::Yes);
      surveyor.Click(kRemove);
    }
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(surveyor.IsEnabled(kEdit));
    EXPECT_FALSE(surveyor.IsEnabled(kRemove));
    surveyor.Ok();
  });
  EXPECT_EQ(editor.m_breaklines, std::vector<CDbId>{gone}) << "a polyline that is gone keeps its place";
}

TEST_F(BreaklineEditor, TheSurfaceDefinitionTakesTheEditedListBack) {
  const CDbId ditch = Line("Ditch", 4);
  CDtmAddLayerDlg definition;
  definition.SetSurfaceSource(job.GetLayerDatabase().GetDefaultLayerId(), {}, {});
  surveyor.Run(definition, [&] {
    surveyor.Expect(kEditor, [&] {
      surveyor.Expect(kChooser, [&] {
        surveyor.Choose(kList, "Ditch");
        surveyor.Ok();
      });
      surveyor.Click(kAddExisting);
      surveyor.Ok();
    });
    surveyor.Click(kBreaklinesButton);
    surveyor.Cancel();
  });
  EXPECT_EQ(definition.m_breaklines, std::vector<CDbId>{ditch});
}

}  // namespace
}  // namespace corvane
