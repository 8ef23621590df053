/*
 * Drives the real point prompt from code and checks what it hands back to the point. A job is
 * given screens that open the dialog, and a surveyor is told in advance what to do once it shows,
 * because the store's call returns only when the dialog is answered. The answers are then read
 * from the fields of the point passed in, and a cancelled prompt makes the call return false.
 * Settings and the current feature code are shared by the whole program, so a test that changes
 * them puts them back. Each test also takes its screens from the job before they go out of scope.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPrompt{2030};
constexpr ControlId kName{538};
constexpr ControlId kDescription{456};
constexpr ControlId kLayer{1467};
constexpr ControlId kPictures{1473};
constexpr ControlId kCodes{3741};
constexpr ControlId kFirstRecentCode{3728};

/// The frame's part: the builder's prompt opens the real screen.
class PromptingScreens : public JobScreens {
 public:
  // The qualified call reaches the free function in the namespace. Without the qualifier the name
  // would find this member again, and the call would recurse without end. The same holds for the
  // three overrides below.
  bool AskForPointDetails(CNewCogoPoint& point, const QString& title) override {
    return corvane::AskForPointDetails(point, title);
  }
  bool AskForStakeDetails(CNewStakeoutPoint& point) override { return corvane::AskForStakeDetails(point); }
  bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title) override {
    return corvane::AskForGnssPointDetails(point, title);
  }
  std::optional<QString> AskForPointName(const QString& proposal, const QString& title) override {
    return corvane::AskForPointName(proposal, title);
  }
};

TEST(CogoPrompt, AsksForAllThatTheBuilderPromptsForAndGivesTheAnswersBack) {
  JobBuilder job;
  PromptingScreens screens;
  // The job gets only a pointer. The screens are declared after the job and so are destroyed
  // before it, which is why the last line of the test sets the pointer back to null.
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewCogoPointPromptAll point(job, "5", "Kerb");
  point.m_promptTitle = "Intersection";
  // The handler has to be registered before the store is called: it runs inside that call, while
  // the dialog is open, and the references it captures are still alive then.
  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Intersection");
    EXPECT_EQ(surveyor.Text(kDescription), "Kerb");
    EXPECT_TRUE(surveyor.IsVisible(kLayer));
    EXPECT_FALSE(surveyor.IsVisible(kPictures)) << "pictures are asked for only as the settings say";
    surveyor.Type(kName, "20");
    surveyor.Type(kDescription, "Corner");
    surveyor.Picture("cogo_prompt_all");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(point));
  EXPECT_EQ(point.m_name, "20");
  EXPECT_EQ(point.m_description, "Corner");

  // A second prompt on the same point shows that the result reports the answer given, not whether
  // the point already has a name.
  surveyor.Expect(kPrompt, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(JobPointStore(job).PromptForPointData(point));
  job.SetScreens(nullptr);
}

TEST(CogoPrompt, AStakedPointsPicturesFollowTheNameAsTyped) {
  JobBuilder job;
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewStakeoutPoint stake(job, "S1");
  // Only the picture switch is on, yet the name can still be typed in the prompt that opens.
  stake.m_prompts = {.picture = true};
  QString named;
  surveyor.Expect(kPrompt, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kPictures));
    surveyor.Type(kName, "S1A");
    ASSERT_TRUE(stake.m_pictures.m_pointNameSource);
    // Read before the prompt is confirmed, so the source has to give the text now in the name
    // field, "S1A", while the point was created as "S1".
    named = stake.m_pictures.m_pointNameSource();
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(stake));
  EXPECT_EQ(named, "S1A");
  EXPECT_EQ(stake.m_name, "S1A");
  EXPECT_FALSE(stake.m_pictures.m_pointNameSource) << "the prompt is gone once it has answered";
  job.SetScreens(nullptr);
}

TEST(CogoPrompt, AGnssStakeIsAskedForBeforeMeasuringAndStoringAndKeepsOffOtherPointsNames) {
  constexpr DialogId kPointExists{1863};
  constexpr ControlId kUseFreeName{575};
  JobBuilder job;
  // P7 is taken here so that typing it later clashes. The next free name after it is P8, which the
  // stake ends up with.
  job.AddPoint("P7", {10, 20, 30});
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewGpsStakeoutPoint stake(job, "S1", "Kerb");
  // Both switches are on, but the prompt before measuring shows the description alone. The two
  // prompts that follow show the layer.
  stake.m_prompts = {.description = true, .layer = true};

  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Staked Point");
    EXPECT_TRUE(surveyor.IsVisible(kDescription));
    EXPECT_FALSE(surveyor.IsVisible(kLayer)) << "the layer is asked for when the point is stored";
    surveyor.Type(kName, "S2");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptStakePoint(stake));
  EXPECT_EQ(stake.m_name, "S2");

  // The name of another point is not taken over: the prompt offers the next free one.
  surveyor.Expect(kPrompt, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kLayer));
    surveyor.Type(kName, "P7");
    surveyor.Type(kDescription, "Corner");
    // This expectation is nested because the clash is noticed only when Ok is pressed below. It
    // must be in place before that press, as the second dialog opens while the first is still
    // being answered.
    surveyor.Expect(kPointExists, [&] { surveyor.Click(kUseFreeName); });
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForStore(stake));
  EXPECT_EQ(stake.m_name, "P8");
  EXPECT_EQ(stake.m_description, "Corner");

  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Confirm Point");
    EXPECT_TRUE(surveyor.IsVisible(kLayer));
    EXPECT_FALSE(surveyor.IsVisible(kDescription));
    surveyor.Picture("gnss_stake_confirm_prompt");
    surveyor.Ok();
  });
  // This prompt asks for the layer only, although the description switch is still on. It has to
  // narrow what it shows without writing that back to the point, which the check on the switches
  // confirms.
  ASSERT_TRUE(JobPointStore(job).PromptForLayer(stake));
  EXPECT_EQ(stake.m_name, "P8");
  EXPECT_TRUE(stake.m_prompts.description) << "the stake's own switches stay";

  surveyor.Expect(kPrompt, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(JobPointStore(job).PromptForStore(stake));
  job.SetScreens(nullptr);
}

TEST(CogoPrompt, AStakedLevelPointIsAskedForItsNameAloneWhateverElseItsPromptsAsk) {
  JobBuilder job;
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewStakeoutLevelPoint point(job, "7", "Other name");
  // All four switches are on, so a field that is hidden below is hidden because of the kind of
  // point and not for want of a switch.
  point.m_prompts = {.name = true, .description = true, .layer = true, .picture = true};
  surveyor.Expect(kPrompt, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kDescription));
    EXPECT_FALSE(surveyor.IsVisible(kLayer));
    EXPECT_FALSE(surveyor.IsVisible(kPictures));
    surveyor.Type(kName, "7B");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(point));
  EXPECT_EQ(point.m_name, "7B");
  job.SetScreens(nullptr);
}

// "Ask for their feature attributes" of computed and of staked points gives their prompts the row of feature codes,
// which starts with the code typed and gives the point the codes added there.
TEST(CogoPrompt, AComputedOrStakedPointIsAskedForItsCodesAsTheSettingsSay) {
  JobBuilder job;
  // The library is written into the folder of the job file, where the bare file name given to the
  // loader is looked for.
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<FeatureLibrary><Features><Feature code="FENCE" type="Line"/><Feature code="TREE" type="Point"/>)"
             R"(</Features></FeatureLibrary>)");
  // Closing flushes what the file object has buffered, so the loader reads the whole library.
  file.close();
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  // FENCE stands first, so a click on the first recent code adds FENCE. TREE comes from the
  // current code text instead, which lets the result tell the two sources apart.
  job.Features().RecentCodes().latest = {"FENCE", "TREE", ""};
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CSettings& settings = GetSettings();
  settings.m_features.useKdlInsteadOfDesc = true;
  const auto codesOf = [](const CNewRecordData& point) {
    QStringList codes;
    for (const CFeatureCodeInfoItem& item : point.m_attributes) codes << item.userCode;
    return codes;
  };
  const auto answer = [&](bool asked) {
    // The flag is captured by value because the handler runs after this helper has returned, when
    // a reference to its parameter would dangle.
    surveyor.Expect(kPrompt, [&, asked] {
      EXPECT_EQ(surveyor.IsVisible(kCodes), asked);
      if (asked) surveyor.Click({kCodes, kFirstRecentCode});
      if (asked) surveyor.Picture("cogo_prompt_codes");
      surveyor.Ok();
    });
  };

  for (const bool asked : {true, false}) {
    settings.m_general.promptAttr = settings.m_stake.promptAttr = asked;
    settings.m_general.promptLayer = true;  // the prompt opens either way
    // Set once per pass and not again before the staked point, whose row must start with TREE as
    // well. With the row shown, both points get TREE and then FENCE; without it they get no codes,
    // although the text is still set.
    CurrentFeatureCodeText() = "TREE";
    CNewCogoPointPromptAll computed(job, "5");
    answer(asked);
    ASSERT_TRUE(JobPointStore(job).PromptForPointData(computed));
    EXPECT_EQ(codesOf(computed), asked ? QStringList({"TREE", "FENCE"}) : QStringList()) << asked;

    CNewStakeoutPoint staked(job, "S1");
    // The staked point carries its own switches. With these two on, its prompt has something to
    // ask even in the pass without codes.
    staked.m_prompts.name = true;
    staked.m_prompts.layer = true;
    answer(asked);
    ASSERT_TRUE(JobPointStore(job).PromptForPointData(staked));
    EXPECT_EQ(codesOf(staked), asked ? QStringList({"TREE", "FENCE"}) : QStringList()) << asked;
  }
  CurrentFeatureCodeText().clear();
  settings.m_features.useKdlInsteadOfDesc = settings.m_general.promptAttr = settings.m_stake.promptAttr = false;
  settings.m_general.promptLayer = false;
  job.SetScreens(nullptr);
}

// The code the rows took last belongs to the job it was typed in: a computed point of the next job opened is asked for
// its codes without it, where it was given the other job's code.
TEST(CogoPrompt, AComputedPointOfTheNextJobIsGivenNoCodeOfTheLast) {
  JobBuilder job;
  // The path is worked out at each call, so the second call writes the library beside the file of
  // the job that is then open.
  const auto loadLibrary = [&]() -> bool {
    QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(R"(<FeatureLibrary><Features><Feature code="TREE" type="Point"/></Features></FeatureLibrary>)");
    file.close();
    return static_cast<bool>(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  };
  ASSERT_TRUE(loadLibrary());
  // As a row of this job leaves it once its code "TREE" is taken.
  CurrentFeatureCodeText() = "TREE";
  job.StartJob("next");
  // The next job must know TREE too. Otherwise the code could be missing merely because the
  // library lacks it, and the test would pass without proving anything.
  ASSERT_TRUE(loadLibrary());
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CSettings& settings = GetSettings();
  settings.m_features.useKdlInsteadOfDesc = settings.m_general.promptAttr = true;
  CNewCogoPointPromptAll computed(job, "5");
  surveyor.Expect(kPrompt, [&] { surveyor.Ok(); });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(computed));
  // The streamed text is evaluated only when the check fails, that is when there is a first
  // attribute to read.
  EXPECT_TRUE(computed.m_attributes.empty()) << computed.m_attributes.front().userCode.toStdString();
  CurrentFeatureCodeText().clear();
  settings.m_features.useKdlInsteadOfDesc = settings.m_general.promptAttr = false;
  job.SetScreens(nullptr);
}

}  // namespace
}  // namespace corvane
