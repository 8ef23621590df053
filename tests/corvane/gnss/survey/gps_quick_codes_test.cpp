#include <QApplication>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/gnss_observation.h"
#include "corvane/features/quick_code_pages.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "gnss_survey_fixture.h"
#include "jobfile/records/projection_record.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

constexpr ControlId kGnssQuickCodes{33193};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1932};
constexpr ControlId kPointName{538};
constexpr ControlId kFirstCode{3477};
constexpr ControlId kSecondCode{3478};
constexpr TextId kDescriptionsHint{6120};

class GnssQuickCodes : public GnssSurvey {
 protected:
  GnssQuickCodes() {
    // No point is measured with GNSS yet, so the keypad starts from the name that its command is given.
    GetJobDocument()->NextNames().lastGnssPoint.clear();
    EXPECT_TRUE(SaveQuickCodePage(false, "Site", {"FENCE", "TREE"}));
    SetCurrentQuickCodePage(false, "Site");
  }
};

TEST_F(GnssQuickCodes, OneTapStoresTheRoversPositionWithTheCodeAndTheNameMovesOn) {
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kFirstCode), "FENCE");
    surveyor.Click(kFirstCode);
    EXPECT_EQ(surveyor.Text(kPointName), "11");
    surveyor.Picture("gnss_quick_codes");
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "10");

  const CPointRecord& point = job.Point("10");
  EXPECT_EQ(point.GetDescription(), "FENCE");
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(point.GetHorizontalSourceRecord()), nullptr);
}

// In a job opened again, as after a restart, the keypad goes on with the job's GNSS points, as the other GNSS screens
// do, and not from the first free number.
TEST_F(GnssQuickCodes, AJobOpenedAgainGoesOnAfterItsLastGnssPoint) {
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kFirstCode);
    surveyor.Click(kSecondCode);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "G1");
  ASSERT_EQ(job.Point("G2").GetDescription(), "TREE");

  job.Reopen();
  QString proposed;
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    proposed = surveyor.Text(kPointName);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes);
  EXPECT_EQ(proposed, "G3");
}

TEST_F(GnssQuickCodes, TheHintComesOverThePageOnceItIsShown) {
  bool pageShown = false;
  surveyor.ExpectMessage(LoadResourceString(kDescriptionsHint), [&] {
    for (QWidget* widget : QApplication::allWidgets()) {
      if (const auto* dialog = dynamic_cast<CSolutionDialog*>(Window::FromWidget(widget)))
        pageShown = dialog->IsWindowVisible();
    }
    surveyor.Answer(DialogResult::Ok);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunFromTheMenu(kGnssQuickCodes, "10");
  EXPECT_TRUE(pageShown);
}

TEST_F(GnssQuickCodes, TheSettingsButtonOffersTheDescriptionsThatTheCodesFollow) {
  constexpr ControlId kSettingsButton{57343};
  constexpr DialogId kProgramSettings{158};
  constexpr ControlId kPageTabs{489};
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kProgramSettings, [&] {
      const QStringList pages = surveyor.Entries(kPageTabs);
      EXPECT_TRUE(pages.contains("Feature library")) << pages.join(", ").toStdString();
      EXPECT_TRUE(pages.contains("Descriptions")) << pages.join(", ").toStdString();
      surveyor.Cancel();
    });
    surveyor.Click(kSettingsButton);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "10");
}

TEST_F(GnssQuickCodes, ThePageRowAddsAPageAndTheKeypadShowsThePageChosen) {
  const ::test::ControlPath pages{ControlId{3499}, ControlId{1136}};
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(pages), "Site");
    surveyor.Expect(DialogId{20702}, [&] {
      surveyor.Type(ControlId{3394}, "Kerbs");
      surveyor.Ok();
    });
    surveyor.ExpectMenu(ControlId{33397});
    surveyor.Click({ControlId{3499}, kRowMenuButton});
    EXPECT_EQ(surveyor.Text(pages), "Kerbs");
    EXPECT_EQ(surveyor.Text(kFirstCode), "") << "a new page has no codes yet";
    surveyor.Choose(pages, "Site");
    EXPECT_EQ(surveyor.Text(kFirstCode), "FENCE");
    EXPECT_EQ(surveyor.Text(kSecondCode), "TREE");
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("gnss_quick_code_pages") + suffix);
    }
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "10");
  EXPECT_EQ(GetCurrentQuickCodePage(false), "Site");
  EXPECT_TRUE(QuickCodePageNames(false).contains("Kerbs"));
}

TEST_F(GnssQuickCodes, WithOccupationSwitchedOnTheCodeIsOccupied) {
  GetSettings().m_surveying.occupyPointInQuickCodes = true;
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Click(kOccupationAccept);
    });
    surveyor.Click(kSecondCode);
    EXPECT_EQ(surveyor.Text(kPointName), "11");
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "10");
  EXPECT_EQ(job.Point("10").GetDescription(), "TREE");
}

// A code list saved by an editor in UTF-8 without its mark showed "ÅÃ³dÅº" on its key and measured the point so.
TEST_F(GnssQuickCodes, ACodeListSavedInUtf8KeepsEveryLetter) {
  const QString kLodz = QString::fromUtf8("\u0141\u00f3d\u017a");
  const QString list = framework::GetProgramFolder() + "QuickCodes.ini";
  const QByteArray handEdited =
      "[Codes\\Site]\r\nCode0=K\xC3\xB6ln\r\nCode1=\xC5\x81\xC3\xB3"
      "d\xC5\xBA\r\n";
  ASSERT_TRUE(platform::ReplaceFile(list, handEdited));
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kFirstCode), QString::fromUtf8("K\u00f6ln"));
    EXPECT_EQ(surveyor.Text(kSecondCode), kLodz);
    surveyor.Click(kSecondCode);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "10");
  EXPECT_EQ(job.Point("10").GetDescription(), kLodz);
  EXPECT_EQ(platform::ReadWholeFile(list), handEdited) << "the list is read, not written";
}

// A code list edited by hand while the keypad is open keeps the edit when a key is then changed on the keypad: the
// keypad takes the list as it is now before it saves its key, where it wrote the ten codes it had shown over the list.
TEST_F(GnssQuickCodes, AKeyChangedOnTheKeypadKeepsTheCodesEditedByHandMeanwhile) {
  constexpr ControlId kEdit{3487};
  const QString list = framework::GetProgramFolder() + "QuickCodes.ini";
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kSecondCode), "TREE");
    ASSERT_TRUE(platform::ReplaceFile(list, "[Codes\\Site]\r\nCode0=FENCE\r\nCode1=HEDGE\r\nCode2=GATE\r\n"));
    surveyor.Click(kEdit);
    surveyor.Expect(CPrompter::kLayout, [&] {
      EXPECT_EQ(surveyor.Text(CPrompter::kValue), "FENCE");
      surveyor.Type(CPrompter::kValue, "KERB");
      surveyor.Ok();
    });
    surveyor.Click(kFirstCode);
    EXPECT_EQ(surveyor.Text(kSecondCode), "HEDGE");
    surveyor.Click(kEdit);
    surveyor.Click(kSecondCode);
    const QByteArray saved = platform::ReadWholeFile(list).value_or(QByteArray());
    EXPECT_THAT(LoadQuickCodePage(false).mid(0, 4), testing::ElementsAre("KERB", "HEDGE", "GATE", ""));

    // With its page taken out of the list, the keypad shows the list's first page and changes no key of it.
    const QByteArray otherPage = "[Codes\\Road]\r\nCode0=EOP\r\n";
    ASSERT_TRUE(platform::ReplaceFile(list, otherPage));
    surveyor.Click(kEdit);
    surveyor.Click(kFirstCode);
    EXPECT_EQ(surveyor.Text(kFirstCode), "EOP");
    EXPECT_EQ(platform::ReadWholeFile(list), otherPage);
    ASSERT_TRUE(platform::ReplaceFile(list, saved));
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssQuickCodes, "10");
  EXPECT_EQ(job.Point("10").GetDescription(), "HEDGE");
}

// Where the job's geoid grid has no value, a tapped code stored its point with the receiver's position but without
// any grid coordinates, and nothing but the result list's dashes said so.
TEST_F(GnssQuickCodes, APointWhereTheGeoidGridHasNoValueIsToldAsItIsStored) {
  constexpr TextId kNoGridPosition{9847};
  constexpr double kSeparation = 40;
  const auto measureOver = [&](const geodesy::Extent& area, const QString& told = {}) {
    ::test::WriteGeoidFile("flat.ggf", "Flat", area, kSeparation);
    CMorwickProjectionRecord zone = ::test::RecordsOf(::test::Utm32());
    EXPECT_EQ(zone.SetGeoid("Flat", "flat.ggf"), ResultCode::Ok);
    EXPECT_TRUE(job.CoordinateSystem().StoreProjection(zone, {}));
    QString name;
    surveyor.ExpectMessage(kDescriptionsHint);
    surveyor.Expect(kSolutionDialog, [&] {
      name = surveyor.Text(kPointName);
      if (!told.isEmpty()) surveyor.ExpectMessage(told);
      surveyor.Click(kFirstCode);
      surveyor.Cancel();
    });
    RunFromTheMenu(kGnssQuickCodes, "10");
    return name;
  };
  const CPointRecord& covered = job.Point(measureOver({45, 5, 55, 15}));
  EXPECT_NEAR(covered.GetElevation(), covered.GetGeodeticHeight() - kSeparation, 1e-3);

  const QString name = measureOver({40, 0, 45, 5}, FormatResourceStringValue(kNoGridPosition, "11"));
  ASSERT_EQ(name, "11");
  EXPECT_EQ(job.Point(name).GetDescription(), "FENCE");
  EXPECT_TRUE(job.Point(name).HasGeodeticPosition());
  EXPECT_FALSE(job.Point(name).HasHorizontal());

  // With a grid that covers it, the point takes its place from its measurement.
  ::test::WriteGeoidFile("flat.ggf", "Flat", {45, 5, 55, 15}, kSeparation);
  job.Reopen();
  EXPECT_NEAR(job.Point(name).GetElevation(), job.Point(name).GetGeodeticHeight() - kSeparation, 1e-3);
}

}  // namespace
}  // namespace corvane
