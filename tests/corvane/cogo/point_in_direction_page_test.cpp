#include <QFile>
#include <QTest>

#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_record.h"
#include "framework/files/path_names.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kFrom{631};
constexpr ControlId kFromBacksight{1254};
constexpr ControlId kBacksight{538};
constexpr ControlId kAngleRight{395};
constexpr ControlId kDirection{523};
constexpr ControlId kDistance{401};
constexpr ControlId kHeight{402};
constexpr TextId kReplacesSource{22309};
constexpr DialogId kPointExists{1863};
constexpr ControlId kOverwrite{574};

class PointInDirectionPage : public CogoTest {
 protected:
  void SetUp() override {
    job.AddPoint("A", {1000, 1000, 50});
    job.AddPoint("B", {1000, 1100, 51});
  }

  void Store(const QString& name) {
    surveyor.Check({kStore, kRowCheckBox});
    surveyor.Type({kStore, kRowEdit}, name);
  }

  /// Turns the height row to an elevation.
  void GiveElevation() {
    for (int click = 0; click < 2 && !surveyor.Text({kHeight, kRowOptionButton}).contains("Elevation"); ++click)
      surveyor.Click({kHeight, kRowOptionButton});
  }
};

TEST_F(PointInDirectionPage, StoresThePointWithItsRecordAtTheAzimuthAndVerticalDistance) {
  Run(kPointInDirection, [&] {
    surveyor.Type({kFrom, kRowEdit}, "A");
    EXPECT_FALSE(surveyor.IsVisible({kBacksight, kRowEdit}));
    // 100 at azimuth 30: 100 sin 30 = 50 east, 100 cos 30 = 86.603 north; 5 up.
    surveyor.Type({kDirection, kRowEdit}, "30");
    surveyor.Type({kDistance, kRowEdit}, "100");
    surveyor.Type({kHeight, kRowEdit}, "5");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Northing 1,086.603 m"));
    EXPECT_THAT(job.GetPointDatabase().FindPointByName("P1"), nullptr) << "nothing is stored unasked";
    surveyor.Choose(kTabs, "Input");
    // The source cannot be replaced by what is worked out from it.
    Store("a");
    surveyor.Expect(kPointExists, [&] { surveyor.Click(kOverwrite); });
    surveyor.ExpectMessage(kReplacesSource);
    surveyor.Click(kSolve);
    Store("P1");
    surveyor.Click(kSolve);
    TakePictures("point_in_direction");
    surveyor.Cancel();
  });
  const CPointRecord& point = job.Point("P1");
  EXPECT_THAT(point.GetGridLocation(), IsAt({1050, 1086.6025, 55}));
  EXPECT_EQ(point.GetHorizontalSourceType(), RecordType::PointInDirection);
  EXPECT_EQ(point.GetDescription(), "Point in direction");

  // The converter writes it as the point line of its record, and an exchange file brings it back where it was.
  const QString raw = GetProgramFolder() + "Direction.RAW";
  ASSERT_TRUE(ConvertJobToRawFile(job, raw, false).converted);
  QFile file(raw);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_THAT(file.readAll().toStdString(), HasSubstr("SP,PNP1,N 1086.602540,E 1050.000000,EL55.000"));
  const QString exchange = GetProgramFolder() + "Direction.qwf";
  ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
  QFile xml(exchange);
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  EXPECT_THAT(xml.readAll().toStdString(), HasSubstr("<Polar>"));
  job.StartJob("Again");
  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(exchange, "Direction.qwf"));
  job.Reopen();
  EXPECT_THAT(job.Point("P1").GetGridLocation(), IsAt({1050, 1086.6025, 55}));
}

TEST_F(PointInDirectionPage, TurnsAnAngleRightFromABacksightToAnElevation) {
  Run(kPointInDirection, [&] {
    surveyor.Type({kFrom, kRowEdit}, "A");
    surveyor.Check(kFromBacksight);
    EXPECT_FALSE(surveyor.IsVisible({kDirection, kRowEdit}));
    // B lies due north of A: 90 right of it is due east.
    surveyor.Type({kBacksight, PointOrDirectionRow::kPointEdit}, "B");
    surveyor.Type({kAngleRight, kRowEdit}, "90");
    surveyor.Type({kDistance, kRowEdit}, "20");
    GiveElevation();
    surveyor.Type({kHeight, kRowEdit}, "70");
    Store("P2");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("P2").GetGridLocation(), IsAt({1020, 1000, 70}));
  // The point follows its source when the source is keyed in again.
  CNewKeyinPoint moved(job, "A", {}, {2000, 3000, 10});
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("A"), moved));
  job.Reopen();
  EXPECT_THAT(job.Point("P2").GetGridLocation(), IsAt({2020, 3000, 70}));
}

// Ticking Store gives the name its focus; the surveyor who then taps the proposed name and types one of his own gets
// his own, not the two run together.
TEST_F(PointInDirectionPage, ANameTypedAfterATapIntoTheProposedNameReplacesIt) {
  surveyor.ActivateEachDialog();
  Run(kPointInDirection, [&] {
    surveyor.Type({kFrom, kRowEdit}, "A");
    surveyor.Type({kDirection, kRowEdit}, "30");
    surveyor.Type({kDistance, kRowEdit}, "100");
    surveyor.Click({kStore, kRowCheckBox});
    ASSERT_TRUE(surveyor.HasFocus({kStore, kRowEdit}));
    ASSERT_EQ(surveyor.Text({kStore, kRowEdit}), "1");
    QWidget& name = surveyor.Find({kStore, kRowEdit})->Widget();
    QTest::mouseClick(&name, Qt::LeftButton, {}, name.rect().center());
    surveyor.TypeText("S1");
    EXPECT_EQ(surveyor.Text({kStore, kRowEdit}), "S1");
    // A second tap places the caret, to mend a name in the middle.
    QTest::mouseClick(&name, Qt::LeftButton, {}, QPoint(name.width() - 2, name.height() / 2));
    surveyor.TypeText("0");
    EXPECT_EQ(surveyor.Text({kStore, kRowEdit}), "S10");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.GetPointDatabase().FindPointByName("S10"));
}

// Minutes or seconds of 60 or more, and a bearing beyond a right angle, name no direction: "12.6045" was taken as
// 13°00'45", "1 95" as 2°35' and "S91.0000E" as N89°E, each without a word. A bearing's angle bears no sign and is not
// reduced to a turn: "N-45.0000E" was taken as N45°W, "1 400" as N40°E and "1 -315" as N45°E.
TEST_F(PointInDirectionPage, AnAzimuthIsTakenAsTypedOrRefused) {
  constexpr TextId kNotAValue{1321};
  const struct {
    const char* typed;
    const char* azimuth;  // none where the field refuses it
  } cases[] = {
      {"12.3045", "12°30'45\""},
      {"12°30'45\"", "12°30'45\""},
      {"12 30 45", "12°30'45\""},
      {"12 30 59.9", "12°31'00\""},
      {"S45.3000E", "134°30'00\""},
      {"2 45.3000", "134°30'00\""},
      {"N90.0000W", "270°00'00\""},
      {"12.6045", nullptr},
      {"12.3075", nullptr},
      {"12 75", nullptr},
      {"75'", nullptr},
      {"0.0060", nullptr},
      {"S91.0000E", nullptr},
      {"N45.6000E", nullptr},
      {"1 95", nullptr},
      {"N-45.0000E", nullptr},
      {"S-10W", nullptr},
      {"1 400", nullptr},
      {"1 -315", nullptr},
  };
  for (const auto& [typed, azimuth] : cases) {
    SCOPED_TRACE(typed);
    Run(kPointInDirection, [&] {
      surveyor.Type({kFrom, kRowEdit}, "A");
      surveyor.Type({kDirection, kRowEdit}, QString::fromUtf8(typed));
      surveyor.Type({kDistance, kRowEdit}, "100");
      if (!azimuth) surveyor.ExpectMessage(kNotAValue);
      surveyor.Click(kSolve);
      if (azimuth) EXPECT_THAT(Results(), HasSubstr(std::string("Azimuth ") + azimuth));
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane
