/*
 * Offers feature codes from a small library through the attribute row and checks what a quick
 * button does. The fixture writes the library beside the job file, loads it into the job and fills
 * the recent codes, all before the screen opens. Taps in the script then change the row, the
 * code's layer arrives as a screen message, and the chosen codes are checked once Ok has closed
 * the screen.
 */
#include "corvane/controls/features/attribute_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTableView>

#include "corvane/document/job_feature_records.h"
#include "corvane/features/job_features.h"
#include "row_screen.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr TextId kCodeAlreadyGiven{6468};
constexpr MessageId kMsgCodeLayer{0x800D};
constexpr ControlId kFirstRecent{3728};

constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line" layer="Boundaries"/>
    <Feature code="TREE" type="Point"/>
  </Features>
</FeatureLibrary>)";

class AttributeRows : public testing::Test {
 protected:
  AttributeRows() {
    QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLibrary);
    // Closing writes out what is still buffered; the load on the next line reads the file from
    // disk by its bare name.
    file.close();
    EXPECT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
    // The order matters, since the first quick button shows the first code, here FENCE.
    job.Features().RecentCodes().latest = {"FENCE", "TREE", ""};
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(AttributeRows, AQuickButtonAddsItsCodeOnceAndTheCodesLayerReachesTheScreen) {
  CCompoundKdlAttributeControl row("7", false);
  KdlFeatureCodeInfoList codes;
  RowScreen screen({"Codes"}, [&](CDataExchange& dx) { DDX_CompoundAttributes(dx, kRow, row, codes); });
  QStringList layers;
  screen.OnMessage(kMsgCodeLayer, [&](Param, Param layer) {
    layers << *layer.As<QString*>();
    return 0;
  });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Find({kRow, kFirstRecent})->GetWindowText(), "FENCE");
    surveyor.Click({kRow, kFirstRecent});
    // Announced before the tap, because the message comes up while the tap is still being handled.
    surveyor.ExpectMessage(kCodeAlreadyGiven);
    surveyor.Click({kRow, kFirstRecent});
    // The codes table shows its code, command and attributes columns without a sideways scroll, also on a small
    // screen, where it takes room from the row's caption.
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("attribute_row_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      const auto* table = surveyor.Front().Widget().findChild<QTableView*>();
      ASSERT_NE(table, nullptr);
      // A scroll bar whose maximum is 0 has nowhere to go, so the columns fit the width of the
      // table.
      EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the codes scroll sideways at " << size.width();
    }
    surveyor.Ok();
  });
  ASSERT_EQ(codes.size(), 1U) << "the second tap was refused";
  EXPECT_EQ(codes[0].userCode, "FENCE");
  // The layer comes from the library's FENCE entry; TREE has none.
  EXPECT_TRUE(layers.contains("Boundaries"));
}

}  // namespace
}  // namespace corvane
