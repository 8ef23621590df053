/*
 * Tests how a job keeps feature codes with its points, reads them back and draws lines from them.
 * Most cases store points whose code items are prepared by hand, then look at the feature records,
 * the drawn lines or the usage counts, often reopening the job so that what was written is checked
 * and not what was in memory. Others drive the entry of a code for a point not yet stored, where
 * scripted screens and a recording bar stand in for the surveyor's dialogs. A feature library
 * beside the job file decides how a code is split, which values it asks for and whether it draws a
 * line, so it has to be loaded before code items are built from it.
 */
#include <cmath>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/feature_code_bar.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "drawn_lines.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

// Tests compare the numbers of messages and not their wording. The first two are announced to the
// scripted surveyor before the call that raises them, and the third is compared with the title of
// a results screen.
constexpr TextId kCodeAlreadyGiven{6468};
constexpr TextId kCodeIsControlCode{6538};
constexpr TextId kLibraryFaults{7068};

// FENCE has one attribute of each of eight kinds, and the reopening test reads the display texts
// by their order here: 0 is Posts, 1 Height, 7 Picture. WALL mixes the entry settings. EOP has no
// attributes, so giving it to a point needs no scripted answer, and TREE is the only point
// feature. POLE and KERB serve below as codes that the library lacks, so adding either here would
// change what those tests prove.
constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line">
      <Attribute name="Posts" kind="Integer" entry="Optional"/>
      <Attribute name="Height" kind="Real" decimals="2"/>
      <Attribute name="Note" kind="Text" entry="Required"/>
      <Attribute name="Built" kind="Date" format="d"/>
      <Attribute name="At" kind="Time" format="t"/>
      <Attribute name="Kind" kind="List"><Item>Wood</Item><Item>Wire</Item></Attribute>
      <Attribute name="Plan" kind="File"/>
      <Attribute name="Picture" kind="Photo"/>
    </Feature>
    <Feature code="WALL" type="Line">
      <Attribute name="Courses" kind="Integer" entry="AutoGenerate"/>
      <Attribute name="Depth" kind="Real" entry="Required"/>
      <Attribute name="Stone" kind="Text"/>
    </Feature>
    <Feature code="EOP" type="Line"/>
    <Feature code="TREE" type="Point">
      <Attribute name="Girth" kind="Real" decimals="1"/>
    </Feature>
  </Features>
</FeatureLibrary>)";

using Feature = CSurveyFileRecordFeature;
using ExternalFile = CSurveyFileRecordExternalFile;

/// Answers the attribute screen and the code picker from a script, and keeps what it was shown.
struct ScriptedFeatureScreens : JobScreens {
  void ShowResults(TextId title, const QStringList& messages) override { shown.push_back({title, messages}); }
  // The code is noted before the answer is looked at, so a cancelled screen counts as shown too.
  // The same answer serves again and again until a test changes or resets it.
  bool EditFeatureAttributes(const QString& codeText, const QString&, const CKdlData&, bool,
                             CKdlAttributeBuffer& values, const CKdlFeatureDefinition&) override {
    edited.push_back(codeText);
    if (!answer) return false;
    values = *answer;
    return true;
  }
  // The choice is handed over through the job's own RecentCodes().picked and not through a
  // parameter, and the return value only tells whether something was picked. An empty choice acts
  // as a cancel.
  bool PickFeatureCode(JobFeatures& features) override {
    features.RecentCodes().picked = picked;
    return !picked.isEmpty();
  }

  // The codes are copied, while the row is kept by address only, to check that the right control
  // was told.
  void GiveCodesToDescriptionRow(CCompoundSmartDescCtrl& row, const KdlFeatureCodeInfoList& codes) override {
    givenToRow.emplace_back(&row, codes);
  }

  std::vector<std::pair<TextId, QStringList>> shown;
  QStringList edited;
  std::vector<std::pair<const CCompoundSmartDescCtrl*, KdlFeatureCodeInfoList>> givenToRow;
  // Without a value the attribute screen acts as cancelled. A buffer that is present but empty is
  // different: the surveyor accepts the screen with nothing entered.
  std::optional<CKdlAttributeBuffer> answer;
  QString picked;
};

// The calls are recorded and nothing else happens, so whatever changes in the caller's pairs and
// items was done by the code under test and not by the bar. Nothing clears the records, so a test
// that reuses a bar sees the calls add up.
struct RecordingBar : FeatureCodeBar {
  void SelectCode(int index) override { selected.push_back(index); }
  void RemoveCode(const QString& code) override { removed.append(code); }
  void MarkChanged() override { changed = true; }

  std::vector<int> selected;
  QStringList removed;
  bool changed = false;
};

/// A code of the job's library as a point is given it, with a linework command.
CFeatureCodeInfoItem CodeItem(const CCorvaneDoc& job, const QString& code, const QString& command = {}) {
  ParsedFeatureCode parsed;
  // Parsing is expected to succeed for codes the library does not define as well, since POLE and
  // KERB items are built here. Success therefore says nothing about whether a code is defined.
  EXPECT_TRUE(job.Features().Library()->ParseCode(code, parsed));
  CFeatureCodeInfoItem item{.definedName = parsed.definedName, .userCode = parsed.userCode, .lineworkCommand = command};
  // The buffer takes the full code as given. For FENCE2 that is FENCE2, while the defined name is
  // the library's FENCE.
  item.attributes.SetCode(code);
  return item;
}

// Gives each test a fresh job with codes.kdl loaded and the scripted screens attached. The screens
// start without an answer or a pick, so a dialog that a test did not prepare for is cancelled.
class FeatureRecords : public testing::Test {
 protected:
  // The library is written first because the load finds it by its bare name in the job's folder.
  FeatureRecords() {
    m_job.SetScreens(&m_screens);
    WriteLibrary("codes.kdl", kLibrary);
    EXPECT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  }
  // The job is declared after the screens and so is destroyed before them. Detaching here means
  // that its closing runs with no screens to call.
  ~FeatureRecords() override { m_job.SetScreens(nullptr); }

  // The folder is asked for at each call, so the file lands beside whichever job is open at that
  // time. The file object closes at the end of the call, which puts the contents on disk before a
  // load reads them.
  void WriteLibrary(const QString& name, const QByteArray& contents) const {
    QFile file(QFileInfo(m_job.GetJobFilePath()).dir().filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
  }

  /// Stores a point with codes, each given as its code text and its values.
  void StorePoint(const QString& name, const CLocation& location, KdlFeatureCodeInfoList items) {
    // The codes go straight into the point, past AddCodeToPoint, so storing opens no attribute
    // screen. A failed assertion ends this helper only, and the calling test runs on.
    CNewKeyinPoint point(m_job, name, {}, location);
    point.m_attributes = std::move(items);
    ASSERT_TRUE(JobPointStore(m_job).StorePoint(point)) << name.toStdString();
  }

  CFeatureCodeInfoItem Item(const QString& code, const QString& command = {}) const {
    return CodeItem(m_job, code, command);
  }

  // The pointers belong to the job and come in the order of its record index. Call this again
  // after storing or reopening and do not hold on to an earlier result. Deleted records are not
  // filtered out here, as the library test does for its files.
  std::vector<const Feature*> Records() const {
    std::vector<const Feature*> records;
    for (const Feature* record : m_job.GetRecordIndex().FindAll<Feature>()) records.push_back(record);
    return records;
  }

  // One text for each line, its key and then its point names, such as "EOP: 2 4 6".
  std::vector<std::string> Drawn() const { return DrawnLines(m_job); }

  ScriptedFeatureScreens m_screens;
  JobBuilder m_job;
};

TEST_F(FeatureRecords, AllEightKindsSurviveReopeningWithAnEmptyNumberFirst) {
  CFeatureCodeInfoItem fence = Item("FENCE2", "st");
  // An empty number comes first on purpose. If it were dropped in storing or loading, the seven
  // values after it would move up one place and the comparisons below would fail.
  fence.attributes.AddEmptyInteger("Posts");
  fence.attributes.AddReal("Height", 1.25, 2);
  // The comma and the East Asian letters check that the text survives the job file whatever
  // characters it holds.
  fence.attributes.AddText("Note", QString::fromUtf8("Zaun am Bach, \u6771\u5074"));
  fence.attributes.AddDate("Built", "12/28/2026");
  fence.attributes.AddTime("At", "10:15");
  fence.attributes.AddListItem("Kind", "Wire");
  fence.attributes.AddFileName("Plan", "plan.pdf");
  fence.attributes.AddPhoto("Picture", "IMG1.JPG");
  const CKdlAttributeBuffer entered = fence.attributes;
  StorePoint("1", {0, 0, 0}, {fence, Item("EOP")});

  m_job.Reopen();
  // Two codes on one point make two records, in the order in which the point was given them.
  ASSERT_THAT(Records(), SizeIs(2));
  EXPECT_EQ(Records()[0]->m_autolineCode, "st");
  EXPECT_EQ(Records()[0]->m_featureNameDefined, "FENCE");
  // A record is tied to its point by the point's metadata id and not by its name, and the link has
  // to hold after reopening.
  EXPECT_EQ(Records()[0]->m_pointMetadata, m_job.Point("1").GetMetaDataId());
  CKdlAttributeBuffer loaded;
  QString command;
  // The code was stored as FENCE2, so this also shows that the lookup ignores case.
  EXPECT_EQ(m_job.FeatureRecords().LoadFeatureAttributes("1", "fence2", loaded, &command), 1);
  EXPECT_EQ(loaded, entered);
  EXPECT_EQ(command, "st");

  std::vector<std::pair<QString, QString>> texts;
  // The result, 8, is the number of FENCE's attributes. The empty number keeps a place with an
  // empty text beside the name of its kind, which is why the photo is found at index 7.
  EXPECT_EQ(m_job.FeatureRecords().LoadFeatureAttributesForDisplay("1", "FENCE2", loaded, &texts), 8);
  EXPECT_THAT(texts[0], Pair("", "Whole number"));
  EXPECT_THAT(texts[1], Pair("1.25", "Number"));
  EXPECT_THAT(texts[7], Pair("IMG1.JPG", "Photo"));
}

TEST_F(FeatureRecords, EmptyNumbersAreKeptUnlessRequiredAndLaterValuesStayInPlace) {
  CFeatureCodeInfoItem wall = Item("WALL");
  wall.attributes.AddEmptyInteger("Courses");  // AutoGenerate: neither optional nor required
  wall.attributes.AddEmptyReal("Depth");       // required
  wall.attributes.AddText("Stone", "Granite");
  StorePoint("1", {0, 0, 0}, {wall});

  ASSERT_THAT(Records(), SizeIs(1));
  const auto& stored = Records()[0]->m_attributes;
  // Three values go in and two come out. Courses is kept with an empty text, the required Depth is
  // refused, and Stone takes index 1 under its own name, so a reader must go by name and not by
  // the position in the library.
  ASSERT_THAT(stored, SizeIs(2));
  EXPECT_EQ(stored[0].m_attributeName, "Courses");
  EXPECT_EQ(stored[0].m_attributeValue, "");
  EXPECT_EQ(stored[1].m_attributeName, "Stone") << "a refused value moves no later one";
  EXPECT_EQ(stored[1].m_attributeValue, "Granite");
}

TEST_F(FeatureRecords, RealsAreWrittenWithSixDecimalsLessTrailingZeros) {
  // Six decimals are the least that are worked out, and a larger count given with the value is
  // honoured: 1.123456789 with 8 gives 1.12345679. A smaller count cuts nothing, so -0.0001 with 2
  // stays whole. One decimal remains after trimming, as in 2.0, and -0.0000001 rounds to zero at
  // six places and loses its sign.
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{12.5, 3, "12.5"},
               {2.0, 0, "2.0"},
               {-0.0001, 2, "-0.0001"},
               {-0.0000001, 2, "0.0"},
               {1.123456789, 8, "1.12345679"},
               {100, 6, "100.0"}};
  for (const auto& [value, decimals, text] : cases) {
    CFeatureCodeInfoItem tree = Item("TREE");
    tree.attributes.AddReal("Girth", value, decimals);
    // The name is one more than the number of points so far, so each case gets a new point and the
    // last record is the one just stored.
    StorePoint(QString::number(m_job.GetPointDatabase().Points().size() + 1), {0, 0, 0}, {tree});
    EXPECT_EQ(Records().back()->m_attributes.at(0).m_attributeValue, text) << value;
  }
}

TEST_F(FeatureRecords, CodeListsCountEachCodeOnceAndEachRecord) {
  StorePoint("1", {0, 0, 0}, {Item("EOP", "st"), Item("eop"), Item("POLE")});
  CUserCodeAndLineworkCommandStringsPair pairs;
  CFeatureRecordDbIdArrayObj ids;
  ASSERT_TRUE(m_job.FeatureRecords().GetPointFeatureCodes("1", pairs, &ids));
  // EOP and eop count as one code, and the first spelling and its command are kept. The ids still
  // list the three records, so the two lists cannot be walked side by side by index.
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"EOP", "st"}, UserCodeAndCommand{"POLE", ""}));
  EXPECT_THAT(ids, SizeIs(3));
  EXPECT_FALSE(m_job.FeatureRecords().GetPointFeatureCodes("2", pairs, &ids));

  CKdlAttributeBuffer buffer;
  // The buffer is filled beforehand to show that a failed load empties it and leaves no values of
  // another code behind.
  buffer.SetCode("left over");
  EXPECT_EQ(m_job.FeatureRecords().LoadFeatureAttributesForDisplay("1", "POLE", buffer), -1)
      << "POLE is not in the library";
  EXPECT_FALSE(buffer.HasData());
}

TEST_F(FeatureRecords, SummariesCountAndListAPointsCodes) {
  StorePoint("1", {0, 0, 0}, {Item("EOP", "st"), Item("TREE"), Item("POLE")});
  const PointCodeCounts counts =
      CountPointFeatureCodes(m_job, m_job.Features().Library(), m_job.CollectLinkedRecords(RecordType::Feature), "1");
  // The library's type decides the count: EOP is a line, TREE a point, and POLE, which the library
  // lacks, falls under the others.
  EXPECT_EQ(counts.lineCodes, 1);
  EXPECT_EQ(counts.pointCodes, 1);
  EXPECT_EQ(counts.otherCodes, 1);
  EXPECT_EQ(FormatPointFeatureCodes(m_job, "1"), "EOP, TREE, POLE");
  // No point 2 exists, and a name without codes gives dashes and not an empty text.
  EXPECT_EQ(FormatPointFeatureCodes(m_job, "2"), "---");
}

TEST_F(FeatureRecords, CopyingTheLastValuesTakesThoseEnteredLast) {
  for (const char* girth : {"1.5", "2.5"}) {
    CFeatureCodeInfoItem tree = Item("TREE");
    tree.attributes.AddReal("Girth", QString(girth).toDouble(), 1);
    StorePoint(QString::fromLatin1(girth), {0, 0, 0}, {tree});
  }
  CKdlAttributeBuffer last;
  // Points 1.5 and 2.5 both carry the code, and the one stored later wins. The lookup ignores
  // case, and a code that no point has gives false.
  ASSERT_TRUE(m_job.FeatureRecords().LoadLastAttributesOfCode("tree", last));
  EXPECT_EQ(std::get<KdlAttributeValue::Real>(last.Values().at(0).value).value, 2.5);
  EXPECT_FALSE(m_job.FeatureRecords().LoadLastAttributesOfCode("FENCE", last)) << "no point has it";
}

// ---- The job's feature library ----

TEST_F(FeatureRecords, LoadingLibrariesKeepsOneRecordInUse) {
  // The job now has two records that name the same file in different case. Loading it again has to
  // leave one live, and the name that survives is the one added here.
  m_job.Add(ExternalFile(ExternalFileType::FeatureLibrary, "CODES.KDL", {}));
  WriteLibrary("other.kdl", kLibrary);
  const CDbId codes = m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl");
  const auto live = [&] {
    std::vector<std::pair<std::string, int>> files;
    for (const ExternalFile* file : m_job.GetRecordIndex().FindAll<ExternalFile>()) {
      // Replaced library records can stay in the index marked as deleted, so they are skipped
      // here. The flags are compared as numbers: a library in use has 1, while the text file added
      // at the end of the test has 2.
      if (!file->IsDeleted()) files.emplace_back(file->m_fileName.toStdString(), int(file->m_fileFlags));
    }
    return files;
  };
  EXPECT_THAT(live(), ElementsAre(Pair("CODES.KDL", 1)));
  EXPECT_EQ(m_job.FeatureRecords().GetFeatureLibraryFileName().toLower(), "codes.kdl");

  // Another library gets a record of its own, and the record of the one it replaces is no longer
  // live.
  const CDbId other = m_job.FeatureRecords().LoadFeatureLibrary("other.kdl");
  EXPECT_NE(other, codes);
  EXPECT_THAT(live(), ElementsAre(Pair("other.kdl", 1)));
  m_job.Reopen();
  EXPECT_EQ(m_job.FeatureRecords().GetFeatureLibraryFileName(), "other.kdl");
  ASSERT_TRUE(m_job.Features().Library());
  EXPECT_TRUE(m_job.Features().Library()->LookupFeature("TREE")) << "the job's library is loaded as it opens";

  const CDbId viewer = m_job.AddExternalFileRecordWithFlag("notes.txt", ExternalFileType::TextResults, {}, true);
  EXPECT_EQ(int(m_job.FindRecord<ExternalFile>(viewer)->m_fileFlags), 2);
}

// A job brought on a card may name its library by a path, into another folder or from the root: the library beside
// the job is read, where the one the path named was read and the job's copies took it from there.
TEST(FeatureLibraryName, AJobThatNamesItsLibraryByAPathReadsTheOneInItsOwnFolder) {
  // The fixture is not used, because it would already have recorded codes.kdl under its bare name.
  JobBuilder job;
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  ASSERT_TRUE(folder.mkpath("elsewhere"));
  const QString elsewhere = folder.filePath("elsewhere/codes.kdl");
  // The two files share a name but define different codes, so looking up FAR and NEAR tells which
  // of them was read.
  test::WriteFile(elsewhere, R"(<FeatureLibrary><Features><Feature code="FAR"/></Features></FeatureLibrary>)");
  test::WriteFile(folder.filePath("codes.kdl"),
                  R"(<FeatureLibrary><Features><Feature code="NEAR"/></Features></FeatureLibrary>)");
  for (const QString& named : {QStringLiteral("elsewhere/codes.kdl"), elsewhere}) {
    SCOPED_TRACE(named.toStdString());
    ExternalFile record(ExternalFileType::FeatureLibrary, named, {});
    // The record is added by hand and not by a load, so the flag has to be set here for the job to
    // take this library when it reopens.
    record.m_fileFlags = ExternalFileFlag::InUse;
    job.Add(std::move(record));
    job.Reopen();
    EXPECT_EQ(job.FeatureRecords().GetFeatureLibraryFileName(), "codes.kdl");
    ASSERT_TRUE(job.Features().Library());
    EXPECT_TRUE(job.Features().Library()->LookupFeature("NEAR"));
    EXPECT_FALSE(job.Features().Library()->LookupFeature("FAR"));
  }
}

TEST_F(FeatureRecords, ALibraryThatTheJobCannotRecordIsSaidSoAndTheJobKeepsItsOwn) {
  constexpr TextId kNotStored{8984};
  WriteLibrary("other.kdl", kLibrary);
  test::Surveyor surveyor;
  {
    // The full disk lasts only to the end of this block, so the reopening below runs after it is
    // gone. The message is announced before the load that raises it.
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kNotStored);
    EXPECT_FALSE(m_job.FeatureRecords().LoadFeatureLibrary("other.kdl"));
  }
  // Reopening shows what the job file names, whatever the failed load may have left in memory.
  m_job.Reopen();
  EXPECT_EQ(m_job.FeatureRecords().GetFeatureLibraryFileName(), "codes.kdl")
      << "the job names the library it last recorded";
}

TEST_F(FeatureRecords, DamagedLibraryIsReportedAndLeavesAnEmptyOne) {
  // The feature has no code and two elements are left unclosed.
  WriteLibrary("bad.kdl", "<FeatureLibrary><Features><Feature type=\"Line\"/>");
  const std::size_t records = m_job.GetRecordIndex().GetCount();
  EXPECT_FALSE(m_job.FeatureRecords().LoadFeatureLibrary("bad.kdl"));
  ASSERT_THAT(m_screens.shown, SizeIs(1));
  EXPECT_EQ(m_screens.shown[0].first, kLibraryFaults);
  EXPECT_THAT(m_screens.shown[0].second, testing::Not(IsEmpty()));
  // A library that cannot be read adds no record to the job.
  EXPECT_EQ(m_job.GetRecordIndex().GetCount(), records);
  // After a failed load the library is empty but not null, and it still knows the linework
  // commands, so callers can go on asking it without a check.
  ASSERT_TRUE(m_job.Features().Library());
  EXPECT_TRUE(m_job.Features().Library()->Features().empty());
  EXPECT_EQ(m_job.Features().Library()->GetCommandText(LineworkAction::Start), "st");
}

TEST_F(FeatureRecords, RebuildFollowsLibraryNamesThatHaveMoved) {
  // Stored by a library that had a code FENCE12 of its own; the library in use knows it as FENCE with a string number.
  m_job.AddPoint("1", {0, 0, 0});
  // StorePoint would not do here: its items take their defined name from the library in use, so
  // FENCE12 would be stored as FENCE. The record is added blank and then filled in through the
  // index, where it is the last one.
  m_job.Add(Feature{});
  Feature& record = *m_job.GetRecordIndex().FindAll<Feature>().back();
  record.m_pointMetadata = m_job.Point("1").GetMetaDataId();
  record.m_featureNameDefined = "FENCE12";
  record.m_userCodeName = "FENCE12";
  record.m_autolineCode = "st";
  OngoingFeaturesList features;
  EXPECT_TRUE(m_job.FeatureRecords().RebuildLineworkFromFeatureRecords(features));
  const Feature& rewritten = *Records().back();
  EXPECT_EQ(rewritten.m_featureNameDefined, "FENCE");
  EXPECT_EQ(rewritten.m_userCodeName, "FENCE12");
  EXPECT_EQ(rewritten.m_autolineCode, "") << "the start is implied again";
  ASSERT_THAT(features.Features(), SizeIs(1));
  // A line is known by the code as the user gave it and not by the defined name, so FENCE12 and
  // FENCE2 would be separate lines of one feature.
  EXPECT_EQ(features.Features()[0]->GetKey(), "FENCE12");
  EXPECT_EQ(m_job.Features().Usage().Entries().at(0).code, "FENCE12");
}

TEST_F(FeatureRecords, ARebuildFollowsMovedNamesAmongManyRecordsAndReadsEachOnce) {
  // Enough points that the records are read, and asked for ahead, in many steps, every third under the names of the
  // library before, which is stored again as the walk goes on.
  constexpr int kPoints = 150;
  for (int number = 1; number <= kPoints; ++number) {
    const QString name = QString::number(number);
    m_job.AddPoint(name, {number * 2.0, 0, 0});
    m_job.Add(Feature{});
    Feature& record = *m_job.GetRecordIndex().FindAll<Feature>().back();
    record.m_pointMetadata = m_job.Point(name).GetMetaDataId();
    // True for points 1, 4, 7 and so on up to 148, which makes 50 of the 150 records. Those alone
    // carry the old defined name and a start command.
    const bool moved = number % 3 == 1;
    record.m_featureNameDefined = moved ? "FENCE12" : "FENCE";
    record.m_userCodeName = "FENCE12";
    record.m_autolineCode = moved ? "st" : "";
  }
  OngoingFeaturesList features;
  EXPECT_TRUE(m_job.FeatureRecords().RebuildLineworkFromFeatureRecords(features));
  // A record stored again takes the place of the old one, so the count stays at 150.
  ASSERT_THAT(Records(), SizeIs(kPoints));
  for (const Feature* record : Records()) {
    EXPECT_EQ(record->m_featureNameDefined, "FENCE");
    EXPECT_EQ(record->m_userCodeName, "FENCE12");
    EXPECT_EQ(record->m_autolineCode, "");
  }
  // One line holds the points although 50 records came with a start command, since the rebuild
  // clears that command along with the old name.
  ASSERT_THAT(features.Features(), SizeIs(1));
  std::vector<CDbId> drawn;
  for (const CEachOngoingFeature_Unprocessed& point : features.Features()[0]->Unprocessed())
    drawn.push_back(point.pointId);
  std::vector<CDbId> stored;
  for (int number = 1; number <= kPoints; ++number)
    stored.push_back(m_job.Point(QString::number(number)).GetMetaDataId());
  // Equal lists show that no point is missing, repeated or out of order, even though records were
  // rewritten during the walk. The use count below makes the same check for the reading of the
  // records.
  EXPECT_EQ(drawn, stored);
  EXPECT_EQ(m_job.Features().Usage().Entries().at(0).useCount, kPoints);
}

// ---- Linework from stored codes ----

TEST_F(FeatureRecords, CodedPointsDrawTheSameLinesAfterReopeningAndDeleting) {
  // Two lines grow in turn, FENCE1 through the odd points and EOP through the even ones, so a
  // point must go to the line of its own code and not to the one drawn last. EOP is left without
  // an end.
  const struct {
    const char* name;
    double x;
    double y;
    const char* code;
    const char* command;
  } points[] = {{"1", 0, 0, "FENCE1", "st"},  {"2", 0, 10, "EOP", "st"},  {"3", 10, 0, "FENCE1", ""},
                {"4", 10, 10, "EOP", ""},     {"5", 20, 0, "FENCE1", ""}, {"6", 20, 10, "EOP", ""},
                {"7", 30, 0, "FENCE1", "end"}};
  for (const auto& [name, x, y, code, command] : points) StorePoint(name, {x, y, 0}, {Item(code, command)});
  const std::vector<std::string> drawn = Drawn();
  EXPECT_THAT(drawn, ElementsAre("EOP: 2 4 6", "FENCE1: 1 3 5 7"));
  m_job.Reopen();
  EXPECT_EQ(Drawn(), drawn);
  // The second reopening is there for the count: uses added to those of the time before would give
  // more than the four points that carry FENCE1.
  m_job.Reopen();
  const auto uses = [this] {
    const auto& entries = m_job.Features().Usage().Entries();
    const auto fence = std::ranges::find(entries, QString("FENCE1"), &CUserEnteredCodeString::code);
    // A code without an entry counts as unused and must not be dereferenced.
    return fence == entries.end() ? 0 : fence->useCount;
  };
  EXPECT_EQ(uses(), 4) << "reopening counts each stored code once";

  // Deleting a point takes its use away and closes the line over the gap, from 3 straight to 7.
  // Undeleting puts the point back between them and not at the end.
  ASSERT_TRUE(m_job.DeletePoint(&m_job.Point("5")));
  EXPECT_EQ(uses(), 3);
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 2 4 6", "FENCE1: 1 3 7"));
  EXPECT_TRUE(m_job.UndeletePoint(m_job.GetDeletedPoints().at(0)));
  EXPECT_EQ(Drawn(), drawn);
}

// An edit of an earlier point's codes files them after those of later points, whose lines still run in point order.
// One record, stored by a library that named its code otherwise, is stored again as the rebuild reads it.
TEST_F(FeatureRecords, ARebuildDrawsPointsInTheOrderOfThePointsWhateverTheOrderOfTheirCodes) {
  for (const char* name : {"1", "2", "3", "4"}) m_job.AddPoint(name, {std::stod(name) * 10, 0, 0});
  m_job.AddPoint("5", {0, 20, 0});
  const auto code = [&](const char* point, const char* key, const char* command, const char* defined = "EOP") {
    m_job.Add(Feature{});
    Feature& record = *m_job.GetRecordIndex().FindAll<Feature>().back();
    record.m_pointMetadata = m_job.Point(point).GetMetaDataId();
    record.m_featureNameDefined = defined;
    record.m_userCodeName = key;
    record.m_autolineCode = command;
  };
  // EOP1's records are filed for points 1, 3, 2, 4 and EOP2's for 2, 5, 1. The lines must still
  // run 1 2 3 4 and 1 2 5. The second record of point 2 is the one under the old defined name, so
  // it is rewritten in the middle of the rebuild.
  code("1", "EOP1", "st");
  code("3", "EOP1", "");
  code("2", "EOP2", "");
  code("5", "EOP2", "");
  code("2", "EOP1", "", "EOP1");
  code("4", "EOP1", "end");
  code("1", "EOP2", "");
  m_job.FeatureRecords().RefreshLinework();
  EXPECT_THAT(Drawn(), ElementsAre("EOP1: 1 2 3 4", "EOP2: 1 2 5"));
  EXPECT_THAT(Records(), testing::Each(testing::Field(&Feature::m_featureNameDefined, QString("EOP"))));
}

// A rebuild draws the features in the order of their first points, and the old drawing of each goes just before the
// new one is drawn; the arc centres that the old drawing made all go first, so that the new ones take the names that
// a first drawing gives them, whatever the order.
TEST_F(FeatureRecords, ARebuildNamesItsArcCentresAfreshWhenTheOrderOfTheFeaturesChanges) {
  StorePoint("1", {0, -50, 0}, {Item("FENCE1", "st")});
  const char* commands[] = {"na", "", "", "", "eoa"};
  for (int index = 0; index < 5; ++index) {
    // Points 2 to 6 lie on a circle of radius 25 about (100, 100), 25 degrees apart: index 0 gives
    // -40 degrees and index 4 gives 60.
    const double radians = (index * 25 - 40) * std::numbers::pi / 180;
    StorePoint(QString::number(index + 2), {100 + 25 * std::cos(radians), 100 + 25 * std::sin(radians), 0},
               {Item("EOP", commands[index])});
  }
  StorePoint("7", {10, -50, 0}, {Item("FENCE1")});
  StorePoint("8", {20, -50, 0}, {Item("FENCE1")});
  const auto centres = [&] {
    QStringList names;
    for (const CPointRecord* point : m_job.GetPointDatabase().Points()) {
      // The temporary points are the arc centres that the drawing makes for itself.
      if (point->IsTemporary()) names.append(point->GetName());
    }
    return names;
  };
  ASSERT_EQ(centres(), QStringList{"$Centre_1"});

  // FENCE1 began at point 1, ahead of EOP at point 2. Without point 1 it begins at point 7, so the
  // two features change places in the drawing order. The arc's centre must still be called
  // $Centre_1 and not take a second number.
  ASSERT_TRUE(m_job.DeletePoint(&m_job.Point("1")));
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 2 6", "FENCE1: 7 8"));
  EXPECT_EQ(centres(), QStringList{"$Centre_1"});
  m_job.FeatureRecords().RefreshLinework();
  EXPECT_EQ(centres(), QStringList{"$Centre_1"});
}

// What the linework holds points at the job's polylines and names its points, so it goes when the job closes: kept,
// the next job's first drawing would take those polylines, long destroyed, for its own, and delete whatever record of
// the new job had come to lie where one of them lay.
TEST_F(FeatureRecords, ClosingTheJobForgetsItsLineworkAndTheNextJobDrawsItsOwn) {
  StorePoint("1", {0, 0, 0}, {Item("FENCE1", "st")});
  StorePoint("2", {10, 0, 0}, {Item("FENCE1")});
  // The id is copied, since the point itself goes when the job is closed.
  const CDbId first = m_job.Point("1").GetMetaDataId();
  ASSERT_THAT(m_job.Features().OpenLines().Features(), SizeIs(1));
  ASSERT_TRUE(m_job.Features().OpenLines().LineworkPointListContains(first));

  m_job.DeleteContents();
  EXPECT_THAT(m_job.Features().OpenLines().Features(), IsEmpty());
  EXPECT_FALSE(m_job.Features().OpenLines().LineworkPointListContains(first));

  m_job.StartJob("Other");
  WriteLibrary("codes.kdl", kLibrary);
  ASSERT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  // The point names are those of the closed job but the code is another, so a FENCE1 line left
  // over from that job would show in the drawing.
  StorePoint("1", {0, 0, 0}, {Item("EOP", "st")});
  StorePoint("2", {0, 10, 0}, {Item("EOP")});
  m_job.FeatureRecords().RefreshLinework();
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 1 2"));
}

// A second job open beside this one, as a test or a merge source has it, keeps a library, lines and codes of its own:
// its drawing, its codes and its closing leave this job's as they were.
TEST_F(FeatureRecords, TwoJobsOpenAtOnceKeepTheirOwnFeatureCodes) {
  StorePoint("1", {0, 0, 0}, {Item("FENCE1", "st")});
  StorePoint("2", {10, 0, 0}, {Item("FENCE1")});
  const CDbId first = m_job.Point("1").GetMetaDataId();
  // This reference is used after the other job has closed and after this one has reopened, so the
  // job must keep the same JobFeatures object throughout.
  const JobFeatures& features = m_job.Features();
  {
    JobBuilder other("Other");
    const JobFeatures& others = other.Features();
    // A new job has a library object before any is loaded, and it is not shared with the first
    // job.
    ASSERT_NE(others.Library(), nullptr);
    EXPECT_NE(others.Library(), features.Library());
    EXPECT_THAT(others.OpenLines().Features(), IsEmpty());

    ASSERT_TRUE(other.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
    for (const auto& [name, east] : {std::pair("1", 0.0), std::pair("2", 5.0)}) {
      CNewKeyinPoint point(other, name, {}, {east, 50, 0});
      // The item is parsed by the other job's library and not by the fixture's. It has no start
      // command, and a line is drawn all the same: the first point of a code with no open line
      // starts one.
      point.m_attributes = {CodeItem(other, "EOP")};
      ASSERT_TRUE(JobPointStore(other).StorePoint(point));
    }
    EXPECT_THAT(DrawnLines(other), ElementsAre("EOP: 1 2"));
    EXPECT_THAT(others.OpenLines().Features(), SizeIs(1));
    // There are three places, newest first, and unused ones are empty. Both points of a job carry
    // the same code, which takes up one place.
    EXPECT_THAT(others.RecentCodes().latest, ElementsAre("EOP", "", ""));
    EXPECT_THAT(features.RecentCodes().latest, ElementsAre("FENCE1", "", ""));
  }
  ASSERT_THAT(features.OpenLines().Features(), SizeIs(1)) << "the other job's closing leaves this job's lines";
  EXPECT_EQ(features.OpenLines().Features()[0]->GetKey(), "FENCE1");
  EXPECT_TRUE(features.OpenLines().LineworkPointListContains(first));
  ASSERT_NE(features.Library()->LookupFeature("FENCE"), nullptr);

  EXPECT_THAT(Drawn(), ElementsAre("FENCE1: 1 2"));

  m_job.Reopen();
  EXPECT_THAT(features.OpenLines().Features(), SizeIs(1)) << "reopening draws the job's lines once, afresh";
  StorePoint("3", {20, 0, 0}, {Item("FENCE1")});
  EXPECT_THAT(Drawn(), ElementsAre("FENCE1: 1 2 3")) << "the open line goes on";
}

TEST_F(FeatureRecords, HiddenLineworkIsNeitherDrawnNorRebuiltUntilItIsShownAgain) {
  // A reference into the settings, so the assignments below change the setting itself.
  // RefreshLinework then applies the change, in either direction.
  bool& shown = GetSettings().m_features.resultingShowAutoLinework;
  shown = false;
  StorePoint("1", {0, 0, 0}, {Item("FENCE1", "st")});
  StorePoint("2", {10, 0, 0}, {Item("FENCE1")});
  EXPECT_THAT(Drawn(), IsEmpty());
  m_job.Reopen();
  EXPECT_THAT(Drawn(), IsEmpty());
  EXPECT_THAT(m_job.Features().Usage().Entries(), SizeIs(1)) << "the stored codes still count as used";

  shown = true;
  m_job.FeatureRecords().RefreshLinework();
  EXPECT_THAT(Drawn(), ElementsAre("FENCE1: 1 2"));
  shown = false;
  m_job.FeatureRecords().RefreshLinework();
  EXPECT_THAT(Drawn(), IsEmpty());
}

// A description is read as codes only where the surveyor typed it into a row that takes them; one that a file or a
// routine brings stays a description, however much it looks like a code.
TEST_F(FeatureRecords, TypedCodesOfADescriptionReachTheJob) {
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  CCompoundSmartDescCtrl row;
  // The first text holds a code and a command, the second a code alone. The third is the same as
  // the second but comes without a row.
  for (const auto& [name, description, typed] :
       {std::tuple{"1", "eop st", true}, std::tuple{"2", "eop", true}, std::tuple{"3", "eop", false}}) {
    CNewKeyinPoint point(m_job, name, description, {std::atof(name) * 10, 0, 0});
    // The row is what marks the description as typed. Without it the text is stored as a plain
    // description and makes no record, which is why two records are expected from three points.
    if (typed) point.m_descriptionControl = &row;
    ASSERT_TRUE(JobPointStore(m_job).StorePoint(point));
  }
  ASSERT_THAT(Records(), SizeIs(2));
  EXPECT_THAT(Drawn(), ElementsAre("eop: 1 2"));
  // The settings outlive the test, and left on, this one would change how later tests read
  // descriptions.
  GetSettings().m_features.useKdlInsteadOfDesc = false;
}

// ---- Codes of a point being stored ----

TEST_F(FeatureRecords, DuplicateAndControlCodesAreRefused) {
  test::Surveyor surveyor;
  RecordingBar bar;
  CUserCodeAndLineworkCommandStringsPair pairs{{"EOP", ""}};
  KdlFeatureCodeInfoList items;
  surveyor.ExpectMessage(kCodeAlreadyGiven);
  // Spaces in front, lower case and a command behind do not hide that this is the EOP already in
  // the list.
  EXPECT_FALSE(m_job.FeatureRecords().AddCodeToPoint("9", false, &bar, pairs, items, "  eop st"));
  surveyor.ExpectMessage(kCodeIsControlCode);
  // A linework command is not accepted as a code, in capitals either.
  EXPECT_FALSE(m_job.FeatureRecords().AddCodeToPoint("9", false, &bar, pairs, items, "ST"));
  // A refusal leaves the list as it was and selects nothing on the bar.
  EXPECT_THAT(pairs, SizeIs(1));
  EXPECT_THAT(bar.selected, IsEmpty());
}

TEST_F(FeatureRecords, UnknownCodesStartLinesOfTheirOwn) {
  RecordingBar bar;
  CUserCodeAndLineworkCommandStringsPair pairs;
  KdlFeatureCodeInfoList items;
  EXPECT_TRUE(m_job.FeatureRecords().AddCodeToPoint("9", false, &bar, pairs, items, "KERB"));
  // No line of KERB is open yet, so the code is given a start command, though the library does not
  // define it.
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"KERB", "st"}));
  EXPECT_THAT(bar.selected, ElementsAre(0));

  StorePoint("1", {0, 0, 0}, {Item("KERB", "st")});
  // Both lists are emptied as for a new point, or the code would be refused as already given.
  pairs.clear();
  items.clear();
  EXPECT_TRUE(m_job.FeatureRecords().AddCodeToPoint("9", false, &bar, pairs, items, "kerb"));
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"kerb", ""})) << "its line is open";
}

TEST_F(FeatureRecords, AttributeScreenOpensUnlessRememberedValuesWillDo) {
  RecordingBar bar;
  CUserCodeAndLineworkCommandStringsPair pairs;
  KdlFeatureCodeInfoList items;
  CKdlAttributeBuffer girth;
  girth.SetCode("TREE");
  girth.AddReal("Girth", 0.8, 1);
  m_screens.answer = girth;
  EXPECT_TRUE(m_job.FeatureRecords().AddCodeToPoint("9", false, &bar, pairs, items, "TREE"));
  EXPECT_THAT(m_screens.edited, ElementsAre("TREE TREE"));
  ASSERT_THAT(items, SizeIs(1));
  EXPECT_EQ(items[0].attributes, girth);

  // Stores the items just as AddCodeToPoint filled them, so that the next point finds values
  // entered for TREE.
  StorePoint("9", {0, 0, 0}, items);
  pairs.clear();
  items.clear();
  EXPECT_TRUE(m_job.FeatureRecords().AddCodeToPoint("10", false, &bar, pairs, items, "TREE"));
  EXPECT_THAT(m_screens.edited, SizeIs(1)) << "the last values are taken without asking";
  EXPECT_EQ(items.at(0).attributes, girth);

  // From here on the screen acts as cancelled. FENCE has no earlier values to fall back on, so it
  // has to ask, and the cancel must take the code back from the bar, the pairs and the items
  // alike.
  m_screens.answer.reset();
  pairs.clear();
  items.clear();
  EXPECT_FALSE(m_job.FeatureRecords().AddCodeToPoint("11", false, &bar, pairs, items, "FENCE")) << "cancelled";
  EXPECT_THAT(bar.removed, ElementsAre("FENCE"));
  EXPECT_THAT(pairs, IsEmpty());
  EXPECT_THAT(items, IsEmpty());
}

TEST_F(FeatureRecords, AnotherJobIsNotOfferedTheValuesEnteredInThisOne) {
  CFeatureCodeInfoItem tree = Item("TREE");
  tree.attributes.AddReal("Girth", 0.8, 1);
  StorePoint("1", {0, 0, 0}, {tree});

  m_job.StartJob("Other");
  ASSERT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  RecordingBar bar;
  CUserCodeAndLineworkCommandStringsPair pairs;
  KdlFeatureCodeInfoList items;
  // The library is the same, so only the change of job can be the reason for asking. With no
  // scripted answer the screen is cancelled, and the single entry in the list below shows that it
  // opened once.
  EXPECT_FALSE(m_job.FeatureRecords().AddCodeToPoint("1", false, &bar, pairs, items, "TREE")) << "asked, and cancelled";
  EXPECT_THAT(m_screens.edited, ElementsAre("TREE TREE"));
}

// The quick-code buttons of a point's prompt offer the codes used last in the job open: a job made afresh offers none
// of the last job's, and the job opened again offers its own, where the other job's codes stayed on the buttons.
TEST_F(FeatureRecords, TheCodesUsedLastStayWithTheirJob) {
  StorePoint("1", {0, 0, 0}, {Item("FENCE1", "st")});
  StorePoint("2", {10, 0, 0}, {Item("TREE")});
  const QString first = m_job.GetJobFilePath();
  // The reference is read again after another job is started and after the first is reopened, so
  // it must stay valid across both.
  const RecentFeatureCodes& recent = m_job.Features().RecentCodes();
  ASSERT_THAT(recent.latest, ElementsAre("TREE", "FENCE1", ""));

  m_job.StartJob("Other");
  EXPECT_THAT(recent.latest, ElementsAre("", "", ""));
  EXPECT_THAT(m_job.Features().Usage().Entries(), IsEmpty());
  StorePoint("7", {0, 0, 0}, {Item("EOP", "st")});
  EXPECT_THAT(recent.latest, ElementsAre("EOP", "", ""));

  // The list comes back as it was, newest first, with nothing of EOP from the job in between.
  ASSERT_TRUE(JobLifeCycle(m_job).OpenJob(first));
  EXPECT_THAT(recent.latest, ElementsAre("TREE", "FENCE1", ""));
}

TEST_F(FeatureRecords, PickedPointFeaturesDropTheirCommand) {
  RecordingBar bar;
  CUserCodeAndLineworkCommandStringsPair pairs;
  KdlFeatureCodeInfoList items;
  m_screens.picked = "EOP nj";
  // EOP is a line feature without attributes, so the pick goes through with no answer set and
  // keeps its command.
  EXPECT_TRUE(m_job.FeatureRecords().PickFeatureCode("9", false, &bar, pairs, items));
  m_screens.picked = "TREE st";
  // TREE has an attribute, so its screen needs an accepted answer, even an empty one. As a point
  // feature it then loses the st picked with it.
  m_screens.answer = CKdlAttributeBuffer();
  EXPECT_TRUE(m_job.FeatureRecords().PickFeatureCode("9", false, &bar, pairs, items));
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"EOP", "nj"}, UserCodeAndCommand{"TREE", ""}));
  EXPECT_TRUE(bar.changed);
  // The pick is used up, so the next one cannot read it by mistake.
  EXPECT_TRUE(m_job.Features().RecentCodes().picked.isEmpty());
}

TEST_F(FeatureRecords, RecentCodesMoveToTheFrontAndAreCounted) {
  JobFeatures& features = m_job.Features();
  // The list goes A, then B A, then a B, then C a B. The third code matches A without regard to
  // case and replaces it in its new spelling.
  for (const char* code : {"A", "B", "a", "C"}) EXPECT_TRUE(features.AddRecentCode(code));
  // This text is turned down as a code and reaches neither the recent list nor the counts.
  EXPECT_FALSE(features.AddRecentCode(QString::fromUtf8("+\u2026")));
  EXPECT_THAT(features.RecentCodes().latest, ElementsAre("C", "a", "B"));
  features.AddRecentCodes({});
  // Four codes were accepted but a and A share an entry. Unlike the recent list, the usage keeps
  // the first spelling, with a count of 2.
  ASSERT_THAT(features.Usage().Entries(), SizeIs(3));
  EXPECT_EQ(features.Usage().Entries()[0].code, "A");
  EXPECT_EQ(features.Usage().Entries()[0].useCount, 2);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(CodedShots, AskForTheAttributesOfTheDescriptionsCode) {
  StationJob job;
  ScriptedFeatureScreens screens;
  job.SetScreens(&screens);
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kLibrary);
  // The file object lives to the end of the test, so it is closed here to put the contents on disk
  // before the load.
  file.close();
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");

  CCompoundSmartDescCtrl row;
  CNewTrssPoint cancelled = job.Aim("5", {5010, 2010, 100});
  cancelled.m_description = "TREE";
  cancelled.m_prompts = {};
  cancelled.m_descriptionControl = &row;
  // No answer is set yet, so the attribute screen is cancelled. That cancels the prompt as a
  // whole, and neither the point nor the row keeps any codes.
  EXPECT_FALSE(JobPointStore(job).PromptForPointData(cancelled)) << "the surveyor cancels the attributes";
  EXPECT_TRUE(cancelled.m_attributes.empty());
  EXPECT_TRUE(screens.givenToRow.empty());

  CKdlAttributeBuffer girth;
  girth.SetCode("TREE");
  girth.AddReal("Girth", 0.6, 1);
  screens.answer = girth;
  // The name 5 is still free, because the cancelled shot was never stored.
  CNewTrssPoint point = job.Aim("5", {5010, 2010, 100});
  point.m_description = "TREE";
  point.m_prompts = {};
  point.m_descriptionControl = &row;
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(point));
  ASSERT_EQ(screens.givenToRow.size(), 1) << "the row keeps the code with its girth, as a prompt would leave it";
  EXPECT_EQ(screens.givenToRow.front().first, &row);
  ASSERT_EQ(screens.givenToRow.front().second.size(), 1);
  EXPECT_EQ(screens.givenToRow.front().second.front().attributes, girth);
  ASSERT_TRUE(JobPointStore(job).StorePoint(point));
  // One entry is from the cancelled shot and one from the accepted shot. Storing the point adds no
  // third, so the attributes are not asked for again.
  EXPECT_THAT(screens.edited, ElementsAre("TREE TREE", "TREE TREE"));
  CKdlAttributeBuffer stored;
  EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes("5", "TREE", stored), 1);
  EXPECT_EQ(stored, girth);
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  // The screens are declared after the job and are destroyed before it, so they have to be
  // detached first.
  job.SetScreens(nullptr);
}

// A recalculation moves the shots of a station set up again, and a point edited moves what rests on it; the coded
// lines through them, and the arcs among them, are drawn where a rebuild from nothing would draw them.
TEST(CodedShots, LinesFollowThePointsThatARecalculationMoves) {
  constexpr CLocation kStation{5000, 2000, 100};
  StationJob job;
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kLibrary);
  file.close();
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  job.AddPoint("1", kStation);
  job.Occupy("1");
  // A straight into an arc tangent to it, centred 25 m north of point 3, and a straight on from the arc's end.
  const struct {
    const char* name;
    CLocation offset;
    const char* command;
  } shots[] = {{"2", {-20, 0, 0}, "st"}, {"3", {0, 0, 0}, "sa"}, {"4", {25, 25, 0}, "ea"}, {"5", {25, 50, 0}, ""}};
  // Point 3 lies at this origin and the offsets are measured from it. The arc runs from (0, 0)
  // about (0, 25) to (25, 25), a quarter circle of radius 25 that ends heading for point 5.
  const CLocation origin = kStation.Add({30, 10, 0});
  for (const auto& [name, offset, command] : shots) {
    // The points are shots from the occupied station and not keyed-in positions, so moving point 1
    // later moves them too.
    CNewTrssPoint shot = job.Aim(name, origin.Add(offset));
    shot.m_attributes = {CodeItem(job, "EOP", command)};
    ASSERT_TRUE(JobPointStore(job).StorePoint(shot)) << name;
  }
  // Redraws the job's lines from nothing and returns the result as the measure for the stepwise
  // drawing. It changes the job, so the geometry to be checked has to be read before this is
  // called, as the tests below do by keeping it in a constant first.
  const auto drawnAnew = [&job] {
    job.FeatureRecords().RefreshLinework();
    return DrawnGeometry(job);
  };
  const std::vector<std::string> first = DrawnGeometry(job);
  ASSERT_THAT(first, ElementsAre(testing::HasSubstr("arc"))) << "the line holds an arc";
  ASSERT_EQ(drawnAnew(), first);

  job.GetCurrentSetup().ClearStationSetup();
  CNewKeyinPoint station(job, "1", {}, kStation.Add({10, -20, 1}));
  // The station moves by 10, -20 and 1, and the shots are worked out again from it. The lines must
  // follow without a refresh being asked for.
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("1"), station));
  const std::vector<std::string> restationed = DrawnGeometry(job);
  EXPECT_NE(restationed, first) << "the arc's centre moves with its points";
  EXPECT_EQ(restationed, drawnAnew());

  // Point 4 is the end of the arc, so moving it by 3 and -2 changes the arc itself and not only a
  // straight. A keyed-in position is stored here under the name of a shot.
  CNewKeyinPoint edited(job, "4", {}, job.Point("4").GetGridLocation().Add({3, -2, 0}));
  ASSERT_TRUE(JobPointStore(job).StorePoint(edited));
  const std::vector<std::string> afterEdit = DrawnGeometry(job);
  EXPECT_NE(afterEdit, restationed);
  EXPECT_THAT(afterEdit, ElementsAre(testing::HasSubstr("arc")));
  EXPECT_EQ(afterEdit, drawnAnew());
}

}  // namespace
}  // namespace corvane
