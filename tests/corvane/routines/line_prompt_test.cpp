/*
 * Tests how a CNewLine gathers a line's name and attributes from the screens it opens, and hands
 * them to a stored line. The fixture builds a job with two points and a line called Fence through
 * them. A test makes a CNewLine from that line or from a plain description, scripts the screens it
 * expects, and only then calls PromptForLineData, which opens them. Afterwards it checks the
 * returned flag and the fields of the CNewLine. The settings that choose the prompts are shared by
 * the whole program, so what a test changes in them has to be put back.
 */
#include "corvane/routines/ui/line_prompt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/settings.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kLinePrompt{2135};
constexpr ControlId kName{456};

class LinePrompt : public testing::Test {
 protected:
  LinePrompt() {
    job.AddPoint("1", {5000, 5000, 100});
    job.AddPoint("2", {5100, 5000, 100});
    line.SetName("Fence");
    line.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
    EXPECT_TRUE(line.AppendPoint(job.Point("1")));
    EXPECT_TRUE(line.AppendPoint(job.Point("2")));
  }
  ~LinePrompt() override { GetSettings().m_general = m_general; }

  // Copied before the constructor body or a test can touch the settings; the destructor writes
  // this copy back, so later tests don't inherit switched-off prompts.
  GeneralSettings m_general = GetSettings().m_general;
  StationJob job;
  test::Surveyor surveyor;
  CPolyRecord line{PolyKind::Polyline};
};

TEST_F(LinePrompt, TheNameTypedInThePromptIsStoredWithTheLine) {
  CNewLine data(job, &line);
  EXPECT_EQ(data.m_description, "Fence");
  data.m_promptName = true;
  // The script has to be registered first, because it runs while PromptForLineData holds the
  // prompt open.
  surveyor.Expect(kLinePrompt, [&] {
    EXPECT_EQ(surveyor.Text(kName), "Fence");
    surveyor.Type(kName, "Kerb");
    surveyor.Picture("line_prompt");
    surveyor.Ok();
  });
  ASSERT_TRUE(data.PromptForLineData());
  ASSERT_TRUE(data.StoreLine(line));
  EXPECT_EQ(line.GetName(), "Kerb");
  QStringList stored;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline))
    stored.append(static_cast<CPolyRecord*>(record)->GetName());
  // Exactly one entry: storing adds one polyline under the typed name, and none is left in the job
  // under Fence.
  EXPECT_EQ(stored, QStringList{"Kerb"});
}

TEST_F(LinePrompt, ACancelledPromptChangesNothingUnlessItsValuesCountAnyway) {
  CNewLine data(job, &line);
  data.m_promptName = true;
  surveyor.Expect(kLinePrompt, [&] {
    surveyor.Type(kName, "Kerb");
    surveyor.Cancel();
  });
  EXPECT_FALSE(data.PromptForLineData());
  EXPECT_EQ(data.m_description, "Fence");

  // With this flag set, closing the window returns true and keeps the typed name, whereas the
  // cancel above returned false and dropped it.
  data.m_acceptOnClose = true;
  surveyor.Expect(kLinePrompt, [&] {
    surveyor.Type(kName, "Kerb");
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(data.PromptForLineData());
  EXPECT_EQ(data.m_description, "Kerb");
}

/// Answers the attribute screen from a script.
struct AttributeScreens : JobScreens {
  // The code is noted before the answer is looked at, so asked counts cancelled calls too. Without
  // an answer the screen counts as cancelled and values stays untouched.
  bool EditFeatureAttributes(const QString& codeText, const QString&, const CKdlData&, bool,
                             CKdlAttributeBuffer& values, const CKdlFeatureDefinition&) override {
    asked.append(codeText);
    if (!answer) return false;
    values = *answer;
    return true;
  }

  QStringList asked;
  std::optional<CKdlAttributeBuffer> answer;
};

TEST_F(LinePrompt, WithoutPromptsTheCurrentCodeStillAsksForItsAttributes) {
  constexpr char kLibrary[] = R"(<FeatureLibrary><Features>
    <Feature code="WALL" type="Line"><Attribute name="Stone" kind="Text" entry="Required"/></Feature>
  </Features></FeatureLibrary>)";
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kLibrary);
  file.close();
  // The library was written beside the job file, so its bare name is enough to load it. The file
  // is closed first so that its text is on disk by then.
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  AttributeScreens screens;
  job.SetScreens(&screens);
  // Declared after screens, so it runs before screens is destroyed; the job belongs to the fixture
  // and would otherwise keep a dangling pointer.
  const auto screensGone = qScopeGuard([&] { job.SetScreens(nullptr); });
  // The fixture restores only m_general, so this setting and the current code need their own
  // rollback.
  const QScopedValueRollback usedCodes(GetSettings().m_features.useKdlInsteadOfDesc, true);
  const QScopedValueRollback currentCode(CurrentFeatureCodeText(), QStringLiteral("WALL"));
  GetSettings().m_general.promptDesc = false;
  GetSettings().m_general.promptLayer = false;
  GetSettings().m_general.promptAttr = false;

  CNewLine data(job, QString("Garden wall"));
  // All three prompts are off, yet the code WALL still opens the attribute screen; that screen has
  // no answer yet, so the whole prompt counts as cancelled.
  EXPECT_FALSE(data.PromptForLineData()) << "the attributes were cancelled";
  EXPECT_TRUE(data.m_attributes.empty());

  CKdlAttributeBuffer stone;
  stone.SetCode("WALL");
  stone.AddText("Stone", "Granite");
  screens.answer = stone;
  EXPECT_TRUE(data.PromptForLineData());
  // One call from the cancelled prompt and one from the accepted one.
  EXPECT_EQ(screens.asked.size(), 2);
  ASSERT_EQ(data.m_attributes.size(), 1U);
  EXPECT_EQ(data.m_attributes[0].userCode, "WALL");
  EXPECT_EQ(data.m_attributes[0].attributes, stone);

  // A plain description names no code, and asks nothing.
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  CNewLine plain(job, QString("Hedge"));
  EXPECT_TRUE(plain.PromptForLineData());
  EXPECT_TRUE(plain.m_attributes.empty());
  EXPECT_EQ(screens.asked.size(), 2);
}

TEST_F(LinePrompt, WithoutPromptsNothingIsAsked) {
  GetSettings().m_general.promptDesc = false;
  GetSettings().m_general.promptLayer = false;
  GetSettings().m_general.promptAttr = false;
  CNewLine data(job, QString("Wall"));
  EXPECT_TRUE(data.PromptForLineData());
  EXPECT_EQ(data.m_description, "Wall");
}

}  // namespace
}  // namespace corvane
