#include "corvane/gnss/ui/status/gps_status_buttons.h"

#include "corvane/gnss/survey/gnss_survey_fixture.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"

namespace corvane {
namespace {

using GnssStatusButton = GnssSurvey;

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kStatusScreen{1941};
constexpr ControlId kStatusButton{1114};

TEST_F(GnssStatusButton, TheDataCollectionSumsUpTheReceiverAndOpensTheStatusScreen) {
  surveyor.Expect(kSolutionDialog, [&] {
    const auto* button = dynamic_cast<const CGpsStatusNEZButton*>(surveyor.Find(kStatusButton));
    ASSERT_TRUE(button);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !button->GetTexts().front().isEmpty(); }));
    const QStringList texts = button->GetTexts();
    // The solution, the correction age, satellites; then the grid coordinates with their labels, the precisions and the
    // PDOP.
    ASSERT_EQ(texts.size(), 3 + 6 + 4);
    EXPECT_TRUE(texts[4].contains(',')) << "a northing in the job's grid: " << texts[4].toStdString();
    surveyor.Picture("gnss_data_collection_status");

    surveyor.Expect(kStatusScreen, [&] { surveyor.Cancel(); });
    surveyor.Click(kStatusButton);
    EXPECT_TRUE(surveyor.IsOpen(kSolutionDialog)) << "the routine goes on";
    surveyor.Cancel();
  });
  RunGpsDataCollection();
}

}  // namespace
}  // namespace corvane
