/*
 * Exercises the raw data tree, the viewer that shows it and the corrections that can be made from
 * it, on a job that the tests fill with records themselves. A tree is made from the job, filled
 * with one node per shown record, and given a node's children when they are asked for. Viewer
 * tests open the real screens through the command table; the script for a screen is handed to the
 * surveyor before the step that opens it, and closes the screen when it is done. The fixtures
 * build on one another, from a bare job to one with a surveyor and then one with a stored level
 * run. Tests that store a correction through the viewer mostly reopen the job before they check
 * it, and find the record again by its id.
 */
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "corvane/editors/raw_data/results_file.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/format/past_results.h"
#include "corvane/format/progress_scope.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;

constexpr DialogId kSearchPrompt{21396};
constexpr DialogId kPointEditor{1857};
constexpr ControlId kRawDataCommand{32894};
constexpr DialogId kViewer{21086};
constexpr ControlId kEditPointsCommand{32821};
constexpr DialogId kPointList{1883};
constexpr ControlId kPoints{539};
constexpr ControlId kEditPointInList{288};
constexpr TextId kHowToUse{7339};
constexpr ControlId kEditorTabs{489};
constexpr int kDerivationTab = 2;
constexpr ControlId kShowRawData{3938};
/// The point whose derivation shows the raw data without editing.
constexpr auto kViewedPoint = "1";
constexpr ControlId kFirst{3785};
constexpr ControlId kLast{3786};
constexpr ControlId kBack{3787};
constexpr ControlId kForward{3788};
constexpr ControlId kFind{700};
constexpr ControlId kFindNext{701};
constexpr ControlId kEditPoint{102};
constexpr TextId kPointNotFound{6824};

// Reads the text that the tree displays for its top nodes, whereas ChildLabels and HitLabels read
// the label kept in the node itself.
QStringList LabelsOf(const RawDataTree& tree) {
  QStringList labels;
  for (const auto& node : tree.TopNodes()) labels.append(tree.DisplayText(*node));
  return labels;
}

// Children are not there until MakeChildren has run, so it comes before the loop. The node is
// taken as non-const because this fills it in; callers go on to use node.children afterwards.
QStringList ChildLabels(const RawDataTree& tree, RawDataNode& node) {
  tree.MakeChildren(node);
  QStringList labels;
  for (const auto& child : node.children) labels.append(child->label);
  return labels;
}

// A match counts when no letter or digit touches it. In "P123 P12" the first match is followed by
// 3 and is rejected, so the search has to go on to the second one; stopping at the first match
// would give false. In "xP12" the letter in front rules the match out, while the brackets in
// "(P12)" do not.
TEST(ContainsWord, TestsEveryOccurrence) {
  const std::tuple<QString, QString, bool> cases[] = {
      {"P123 P12", "P12", true}, {"P123", "P12", false}, {"xP12", "P12", false},
      {"(P12)", "P12", true},    {"p12", "P12", false},  {"", "P12", false},
  };
  for (const auto& [text, word, expected] : cases) {
    EXPECT_EQ(ContainsWord(text, word, Qt::CaseSensitive), expected) << text.toStdString();
  }
  EXPECT_TRUE(ContainsWord("p12", "P12", Qt::CaseInsensitive));
}

// GoogleTest makes a new fixture object for each test, so a test starts with its own job and sees
// no records of another.
class RawData : public testing::Test {
 protected:
  StationJob job;
};

TEST_F(RawData, ShowsTheRecordsWithTheirFieldsNotesAndEarlierVersions) {
  CPointRecord& first = job.AddPoint("1", {5000, 2000, 100}, "Pin");
  // The id is taken before the point is moved and still finds the entry afterwards: a corrected
  // record keeps its id, and the version before it is reached through the entry.
  const CDbId keyin = first.GetHorizontalSourceId();
  ASSERT_TRUE(job.AddNote(NoteType::User, "Gate open", {}));
  ASSERT_TRUE(job.AddNote(NoteType::Hidden, "For the program only", {}));
  // This note names the keyed-in record as its owner. It therefore belongs among that record's
  // children and must not turn up as a top entry, unlike "Gate open", which has no owner.
  ASSERT_TRUE(job.AddNote(NoteType::User, "Found the pin bent", keyin));
  CNewKeyinPoint moved(job, "1", "Pin", {5001, 2000, 100});
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("1"), moved));

  RawDataTree tree(job);
  tree.Fill();
  EXPECT_THAT(LabelsOf(tree), testing::Contains("Keyed-in point 1"));
  EXPECT_THAT(LabelsOf(tree), testing::Contains("Note: Gate open"));
  // The labels are joined into one string so that the check covers the text anywhere within a
  // label, not just a label equal to it.
  EXPECT_FALSE(LabelsOf(tree).join(u'|').contains("For the program only"));
  EXPECT_FALSE(LabelsOf(tree).join(u'|').contains("Found the pin bent"));

  // FindTopNode gives an optional row, which is empty when the record has no top entry. It is
  // dereferenced here unchecked, so the record must be one that the tree shows at the top.
  RawDataNode& point = *tree.TopNodes()[*tree.FindTopNode(keyin)];
  EXPECT_EQ(tree.IconOf(point), IconId{21249});
  const QStringList children = ChildLabels(tree, point);
  EXPECT_THAT(children, testing::Contains("Meta data: 1"));
  EXPECT_THAT(children, testing::Contains("Note: Found the pin bent"));
  // Asserted rather than expected, because the next line takes the last child to be the group of
  // earlier versions. One update was made, so that group holds one version.
  ASSERT_EQ(children.back(), "Earlier versions");
  RawDataNode& versions = *point.children.back();
  ASSERT_EQ(ChildLabels(tree, versions).size(), 1);
  // The old version still holds the easting that was keyed in first.
  EXPECT_THAT(ChildLabels(tree, *versions.children.front()), testing::Contains("East: 5,000.000"));
}

TEST_F(RawData, ACalibrationsResidualsAreShownUnderItsCoordinateSystem) {
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  const auto projections = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  ASSERT_FALSE(projections.empty());
  const CDbId projection = projections.back()->GetId();
  // The residuals carry the projection's id, and that link is what places them below the
  // projection's entry instead of at the top of the tree.
  ASSERT_TRUE(job.StoreRecord(std::make_unique<CSurveyFileRecordGpsCalibrationResiduals>(projection)));

  RawDataTree tree(job);
  tree.Fill();
  EXPECT_FALSE(LabelsOf(tree).join(u'|').contains("Calibration residuals"));
  RawDataNode& system = *tree.TopNodes()[*tree.FindTopNode(projection)];
  EXPECT_THAT(ChildLabels(tree, system), testing::Contains("Calibration residuals"));
}

TEST_F(RawData, EveryKindOfRecordThatTheSurveyorWorksWithHasAnEntryNamedForItsKind) {
  // These types are made by MakeRecord with their default contents, so an entry needs its name and
  // icon even when the record's fields hold nothing useful. A type added here must be one that
  // MakeRecord can make and that the tree shows at the top.
  constexpr RecordType kShown[] = {
      RecordType::Note,
      RecordType::Units,
      RecordType::Projection,
      RecordType::KeyinPoint,
      RecordType::ExternalFile,
      RecordType::ConventionalObservation,
      RecordType::RepetitionStore,
      RecordType::GpsBase,
      RecordType::GpsControl,
      RecordType::GpsAntenna,
      RecordType::GpsInstrument,
      RecordType::ConventionalOffsetDist,
      RecordType::ConventionalOffsetAngle,
      RecordType::PointInDirection,
      RecordType::GpsOffset,
      RecordType::ShootFromTwoEnds,
      RecordType::StakeoutPoint,
      RecordType::StakeoutLine,
      RecordType::RemoteElevation,
      RecordType::Adjustments,
      RecordType::StakeoutSlopeStake,
      RecordType::StakeoutPointSlopeStake,
      RecordType::ConventionalTarget,
      RecordType::ConventionalInstrument,
      RecordType::LevelOpenLoop,
      RecordType::LevelPegTest,
      RecordType::VerticalKeyinPoint,
      RecordType::ConventionalDualPrismOffset,
      RecordType::StationSetup,
      RecordType::GpsObservation,
      RecordType::GpsObservationCoordinate,
      RecordType::GpsDistDistOffset,
  };
  std::vector<CDbId> ids;
  for (const RecordType type : kShown) {
    std::unique_ptr<CSurveyFileRecord> record = MakeRecord(type);
    ASSERT_NE(record, nullptr) << static_cast<int>(type);
    // RecordCast gives null for a record of another type, so the other kinds pass through here
    // unchanged.
    if (auto* file = RecordCast<CSurveyFileRecordExternalFile>(record.get())) file->m_type = ExternalFileType::Results;
    // AddRecord takes the record over and returns its place in the index, from which the reference
    // is fetched; the moved-from pointer is of no more use. The id is kept for finding the entry
    // once the tree is filled.
    CSurveyFileRecord& added = *job.GetRecordIndex().GetAt(job.AddRecord(std::move(record)));
    ASSERT_TRUE(job.WriteRecords({&added}));
    ids.push_back(added.GetId());
  }

  RawDataTree tree(job);
  tree.Fill();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Adds the type's number to any failure in this pass, since the checks below do not say which
    // record they were looking at.
    SCOPED_TRACE(static_cast<int>(kShown[i]));
    const auto row = tree.FindTopNode(ids[i]);
    ASSERT_TRUE(row);
    RawDataNode& node = *tree.TopNodes()[*row];
    // A label that is empty or starts with a digit does not count as naming the kind of record.
    EXPECT_FALSE(node.label.isEmpty() || node.label[0].isDigit()) << node.label.toStdString();
    EXPECT_NE(tree.IconOf(node), IconId{21092});
    // Nothing is checked after this call: it is here to show that the children of a record with
    // default contents can be made at all.
    tree.MakeChildren(node);
  }
}

/// The labels of the search's hits.
QStringList HitLabels(const RawDataTree& tree, const RawDataSearchResult& found) {
  QStringList labels;
  // A hit is a row in the tree's list of top nodes, so it has a meaning only together with the
  // tree that was searched, as it was filled at the time.
  for (const std::size_t row : found.hits) labels.append(tree.TopNodes()[row]->label);
  return labels;
}

TEST_F(RawData, FindsEveryRecordThatUsesAPointAndWholeWordsOfText) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Shoot("P12", {5030, 2040, 101});
  ASSERT_TRUE(job.AddNote(NoteType::User, "P123 and P12 are on the kerb", {}));

  RawDataTree tree(job);
  tree.Fill();
  ProgressScope progress;
  progress.Show("Searching");
  // Point 1 is used by its own keyed-in record and by the setup that stands on it. The shot to P12
  // was taken from that setup but does not count as using point 1, nor does the record of point 2.
  // The hits come in the order of the entries.
  EXPECT_THAT(HitLabels(tree, tree.FindPointReferences("1", progress)),
              ElementsAre("Keyed-in point 1", "Station setup 1"));
  EXPECT_TRUE(tree.FindPointReferences("Q", progress).hits.empty()) << "no such point";

  // FindString returns the first record that matches and no more. To collect them all, the search
  // starts again one row after the last hit until nothing is found; starting at the hit's own row
  // would find the same record for ever.
  const auto texts = [&](const RawDataTextQuery& query) {
    QStringList labels;
    for (RawDataSearchResult found = tree.FindString(0, query, progress); !found.hits.empty();
         found = tree.FindString(found.hits.front() + 1, query, progress)) {
      labels += HitLabels(tree, found);
    }
    return labels;
  };
  const QStringList hits = texts({"P12", /*matchCase=*/true, /*wholeWord=*/true});
  EXPECT_THAT(hits, testing::Contains("Note: P123 and P12 are on the kerb"));
  // The note holds P123 and P12, in both of which a digit follows "P1", so a search for whole
  // words must pass over it.
  EXPECT_TRUE(texts({"P1", true, true}).empty());
  // Spaces around the text are ignored, and with case ignored too the query finds the same entries
  // as the exact "P12" did.
  EXPECT_EQ(texts({"  p12 ", /*matchCase=*/false, true}), hits);
}

// A point that was deleted and then keyed in again under its name is a new point: its search finds its own records,
// not the shot of the one before.
TEST_F(RawData, APointSearchFindsTheRecordsOfThePointOfThatNameNotOfAnEarlierOne) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Shoot("P3", {5030, 2040, 101});
  ASSERT_TRUE(job.DeletePoint(&job.Point("P3")));
  job.AddPoint("P3", {5200, 2100, 100});

  RawDataTree tree(job);
  tree.Fill();
  ProgressScope progress;
  progress.Show("Searching");
  // The deleted shot and the new keyed-in record both belong to a point called P3. Matching by
  // name would bring up both, so a single hit shows that the search goes by the point that has the
  // name now.
  const QStringList hits = HitLabels(tree, tree.FindPointReferences("P3", progress));
  ASSERT_EQ(hits.size(), 1);
  EXPECT_THAT(hits[0].toStdString(), testing::StartsWith("Keyed-in point"));
}

TEST_F(RawData, ATextSearchStopsAtTheFirstRecordThatHoldsTheTextAndACancelStopsIt) {
  ASSERT_TRUE(job.AddNote(NoteType::User, "Kerb starts", {}));
  // Forty points between the two notes leave a long way from the first hit to the end of the tree,
  // so that the progress bar can show where the search stopped.
  for (int i = 1; i <= 40; ++i) job.AddPoint(QString("X%1").arg(i), {5000.0 + i, 2000, 100});
  ASSERT_TRUE(job.AddNote(NoteType::User, "Kerb ends", {}));
  RawDataTree tree(job);
  tree.Fill();
  ProgressScope progress;
  progress.Show("Searching");
  // With just the text given, the query ignores case: "kerb" finds "Kerb starts".
  const RawDataSearchResult first = tree.FindString(0, {"kerb"}, progress);
  EXPECT_THAT(HitLabels(tree, first), ElementsAre("Note: Kerb starts"));
  // The bar stops where the hit is, some way short of the end of the job.
  const auto* box = dynamic_cast<const CCancelDialog*>(CDialogCEShared::GetDialogStack().back());
  // The cast gives null when there is no progress box on top of the dialog stack, and the
  // percentage could then not be read.
  ASSERT_NE(box, nullptr);
  EXPECT_LT(box->GetPercentage(), 25);
  const RawDataSearchResult second = tree.FindString(first.hits.front() + 1, {"kerb"}, progress);
  EXPECT_THAT(HitLabels(tree, second), ElementsAre("Note: Kerb ends"));
  EXPECT_TRUE(tree.FindString(second.hits.front() + 1, {"kerb"}, progress).hits.empty());

  test::Surveyor surveyor;
  // Cancel is pressed on the progress box before the search begins. The search then starts from
  // the same row as the one that found "Kerb ends", so its empty result can come only from the
  // cancel and not from a lack of matches.
  surveyor.Cancel();
  const RawDataSearchResult cancelled = tree.FindString(first.hits.front() + 1, {"kerb"}, progress);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.hits.empty());
}

// Adds a surveyor who works the screens. A viewer can be opened in two ways, from its own command,
// where records may be edited, and from a point's derivation, where they are only shown; tests run
// the same script both ways to compare the commands on offer.
class RawDataViewer : public RawData {
 protected:
  using ViewerScript = std::function<void(CRawDataViewer&)>;

  /// Opens the viewer from its command under the script, which must close it.
  void OpenViewer(const ViewerScript& script) {
    CommandTable commands;
    RegisterEditorCommands(commands);
    // The script is registered before the command runs, because the viewer opens, is worked and
    // closes while Run is still under way. By the time OpenViewer returns, the changes made in the
    // script are done.
    surveyor.Expect(kViewer, [&] { script(Viewer()); });
    EXPECT_TRUE(commands.Run(kRawDataCommand));
  }

  /// Opens the viewer as a point's derivation in the point editor shows it, where the records behind the point may
  /// not change; the point is chosen in the point list.
  void ShowRawDataOf(const QString& point, const ViewerScript& script) {
    CommandTable commands;
    RegisterEditorCommands(commands);
    // The scripts nest as the screens do: message, point list, point editor, viewer. A screen is
    // expected just before the click that opens it, and the list and the editor are cancelled
    // after the screen above them has closed. Moving an Expect after its click would leave the
    // screen with no script.
    surveyor.ExpectMessage(kHowToUse);
    surveyor.Expect(kPointList, [&] {
      surveyor.Choose(kPoints, point);
      surveyor.Expect(kPointEditor, [&] {
        surveyor.Choose(kEditorTabs, kDerivationTab);
        surveyor.Expect(kViewer, [&] { script(Viewer()); });
        surveyor.Click(kShowRawData);
        surveyor.Cancel();
      });
      surveyor.Click(kEditPointInList);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kEditPointsCommand));
  }

  /// As it opens while editing is allowed, and from a point's derivation while it is not.
  void OpenViewer(bool editing, const QString& point, const ViewerScript& script) {
    // The point has a part only in the second way. It must then exist in the job, as it is picked
    // from the point list.
    if (editing) return OpenViewer(script);
    ShowRawDataOf(point, script);
  }

  // The cast is to a reference, so it throws std::bad_cast when the front screen does not belong
  // to a raw data viewer, instead of handing on a null pointer.
  CRawDataViewer& Viewer() const { return dynamic_cast<CRawDataViewer&>(surveyor.Front().GetTopLevel()); }

  QString SelectedLabel(CRawDataViewer& viewer) const {
    // Nothing may be selected, which gives an empty label and so a plain mismatch in the test.
    const RawDataNode* node = viewer.GetTree().GetSelectedNode();
    return node ? node->label : QString();
  }

  /// A file beside the job, with its record, that command 108 opens from the viewer's last entry.
  void ShowFile(ExternalFileType type, const QString& fileName, const QString& storedName, const QByteArray& bytes,
                DialogId shown, const std::function<void()>& answer) {
    // The file always goes into the job's folder under fileName, while the record holds
    // storedName, which may name some other folder. The two differ so that a test can show where
    // the file is looked for.
    QFile file(QFileInfo(job.GetJobFilePath()).absolutePath() + u'/' + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Added after whatever the test put in the job, so that its entry is the last one, which the
    // script relies on when it takes TopNodes().back().
    job.Add(CSurveyFileRecordExternalFile(type, storedName, {}));
    // Past results are shared by the whole program rather than kept in the job, so they are
    // emptied first; what is there afterwards comes from this file.
    GetPastResults().RemoveAll();
    OpenViewer([&](CRawDataViewer& viewer) {
      CRawDataTreeCtrl& tree = viewer.GetTree();
      surveyor.Expect(shown, answer);
      tree.RunCommand(*tree.GetModel().TopNodes().back(), ControlId{108});
      surveyor.Cancel();
    });
  }

  test::Surveyor surveyor;
};

TEST_F(RawDataViewer, OpensOnTheLastRecordAndGoesBackAndForth) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.AddPoint("3", {5200, 2000, 100});
  OpenViewer([&](CRawDataViewer& viewer) {
    surveyor.Picture("raw_data");
    EXPECT_EQ(SelectedLabel(viewer), "Keyed-in point 3");
    // The entry selected on opening is the first of the visits, so there is nothing to go back to,
    // and without a search there is nothing to find next.
    EXPECT_FALSE(surveyor.IsEnabled(kBack));
    EXPECT_FALSE(surveyor.IsEnabled(kFindNext));
    // A new job starts with its units.
    surveyor.Click(kFirst);
    EXPECT_EQ(SelectedLabel(viewer), "Units");
    surveyor.Click(kBack);
    EXPECT_EQ(SelectedLabel(viewer), "Keyed-in point 3");
    surveyor.Click(kForward);
    EXPECT_EQ(SelectedLabel(viewer), "Units");
    // The selection goes from Units to point 3 and back to Units, which leaves point 3 ahead in
    // the history. That is what makes Forward available, and what the visit to point 2 below then
    // discards.
    surveyor.Click(kLast);
    surveyor.Click(kBack);
    EXPECT_TRUE(surveyor.IsEnabled(kForward));
    // A new visit after going back forgets the way forward.
    viewer.GetTree().SelectRecord(job.Point("2").GetHorizontalSourceId());
    EXPECT_FALSE(viewer.GetTree().CanGoForward());
    surveyor.Cancel();
  });
}

TEST_F(RawDataViewer, FindsByPointAndSaysSoWhenNothingUsesIt) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Shoot("3", {5030, 2040, 101});
  OpenViewer([&](CRawDataViewer& viewer) {
    surveyor.Expect(kSearchPrompt, [&] {
      surveyor.Click(CExistingPointAndStringPrompter::kByPoint);
      surveyor.Type(CExistingPointAndStringPrompter::kPoint, "1");
      surveyor.Ok();
    });
    surveyor.Click(kFind);
    EXPECT_EQ(SelectedLabel(viewer), "Keyed-in point 1");
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedLabel(viewer), "Station setup 1");
    // Point 1 has two hits. Find Next on the second one brings up this message and then selects
    // the first hit again, so the message must be expected before the click.
    surveyor.ExpectMessage(TextId{6821});
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedLabel(viewer), "Keyed-in point 1");

    // Point 9 is keyed in while the viewer is open. The job knows the name, so the prompt takes
    // it, but the search finds no entry that uses it.
    job.AddPoint("9", {1, 1, 1});
    surveyor.Expect(kSearchPrompt, [&] {
      surveyor.Type(CExistingPointAndStringPrompter::kPoint, "9");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kPointNotFound);
    surveyor.Click(kFind);
    surveyor.Cancel();
  });
}

TEST_F(RawDataViewer, FindNextLooksForTheNextRecordWithTheTextAndStartsOverAtTheEnd) {
  ASSERT_TRUE(job.AddNote(NoteType::User, "Kerb starts", {}));
  job.AddPoint("1", {5000, 2000, 100});
  ASSERT_TRUE(job.AddNote(NoteType::User, "Kerb ends", {}));
  OpenViewer([&](CRawDataViewer& viewer) {
    surveyor.Expect(kSearchPrompt, [&] {
      surveyor.Click(CExistingPointAndStringPrompter::kByText);
      surveyor.Type({CExistingPointAndStringPrompter::kText, kRowEdit}, "kerb");
      surveyor.Ok();
    });
    // A text search in the viewer stops at fields as well as at records. The two notes hold the
    // text both in their label and in the field below, which makes four stops before the search
    // starts over.
    surveyor.Click(kFind);
    EXPECT_EQ(SelectedLabel(viewer), "Note: Kerb starts");
    // The note's own text is an entry below it.
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedLabel(viewer), "Text: Kerb starts");
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedLabel(viewer), "Note: Kerb ends");
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedLabel(viewer), "Text: Kerb ends");
    surveyor.ExpectMessage(TextId{6821});
    surveyor.Click(kFindNext);
    EXPECT_EQ(SelectedLabel(viewer), "Note: Kerb starts");
    surveyor.Cancel();
  });
}

TEST_F(RawDataViewer, FindsTextInTheFieldsOfARecordAndStepsThroughThemOneByOne) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Shoot("3", {5030, 2040, 101});
  job.Shoot("4", {5060, 2010, 99});
  OpenViewer([&](CRawDataViewer& viewer) {
    // Both shots have a field called "Slope distance", so the field's label alone would not tell
    // which was reached; the label of the top entry is put in front of it. The records' own labels
    // do not hold the text, so a shot gives one stop rather than two.
    const auto selected = [&] {
      const RawDataNode* node = viewer.GetTree().GetSelectedNode();
      return node ? node->Top().label + " / " + node->label : QString();
    };
    surveyor.Expect(kSearchPrompt, [&] {
      surveyor.Click(CExistingPointAndStringPrompter::kByText);
      surveyor.Type({CExistingPointAndStringPrompter::kText, kRowEdit}, "slope distance");
      surveyor.Ok();
    });
    surveyor.Click(kFind);
    EXPECT_TRUE(selected().startsWith("Observation 3 / Slope distance: ")) << selected().toStdString();
    surveyor.Click(kFindNext);
    EXPECT_TRUE(selected().startsWith("Observation 4 / Slope distance: ")) << selected().toStdString();
    surveyor.ExpectMessage(TextId{6821});
    surveyor.Click(kFindNext);
    EXPECT_TRUE(selected().startsWith("Observation 3 / Slope distance: ")) << selected().toStdString();
    surveyor.Cancel();
  });
}

TEST_F(RawDataViewer, EditsAPointFromItsRecordUnlessOnlyShowing) {
  job.AddPoint("1", {5000, 2000, 100});
  // Showing comes before editing for a reason: the editing pass renames the point to 1A, and the
  // showing pass has to pick "1" from the point list.
  for (const bool editing : {false, true}) {
    OpenViewer(editing, kViewedPoint, [&](CRawDataViewer& viewer) {
      CRawDataTreeCtrl& tree = viewer.GetTree();
      RawDataNode& record =
          *tree.GetModel().TopNodes()[*tree.GetModel().FindTopNode(job.Point("1").GetHorizontalSourceId())];
      tree.GetModel().MakeChildren(record);
      // The field is found by its kind and not by its place or label, so other children may be
      // added in front of it. The children had to be made first, or the list would be empty.
      const auto link =
          std::ranges::find(record.children, RawDataNodeKind::Link, [](const auto& child) { return child->kind; });
      ASSERT_NE(link, record.children.end());
      RawDataNode& pointField = **link;
      const auto commands = tree.CommandsOf(pointField);
      EXPECT_EQ(std::ranges::find(commands, kEditPoint) != commands.end(), editing);
      if (editing) {
        surveyor.Expect(kPointEditor, [&] {
          surveyor.Type(ControlId{559}, "1A");
          surveyor.Ok();
        });
        tree.RunCommand(pointField, kEditPoint);
        // The tree already has the new name when the command returns, with the viewer still open.
        // The node references taken above are not used again after the edit.
        EXPECT_TRUE(LabelsOf(tree.GetModel()).contains("Keyed-in point 1A"));
      }
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(ResultsFile, IsLookedForInTheJobsFolderOnly) {
  // The folder part of the stored name is dropped and the job's folder put in its place:
  // "../../etc/Traverse.txt" leaves "Traverse.txt", which becomes "/jobs/North/Traverse.txt". A
  // name such as ".." leaves no file name, and the path is then empty rather than the folder above
  // the job.
  CSurveyFileRecordExternalFile record(ExternalFileType::Results, "../../etc/Traverse.txt", {});
  EXPECT_EQ(ResultsFilePath("/jobs/North/Road.survey", record), "/jobs/North/Traverse.txt");
  record.m_fileName = "..";
  EXPECT_EQ(ResultsFilePath("/jobs/North/Road.survey", record), "");
}

// A point record that no point of the job stands for, such as one left by an import that stopped part way, is named
// when its point is asked for, rather than nothing happening.
TEST_F(RawDataViewer, APointRecordWithoutItsPointSaysSo) {
  constexpr ControlId kShowPoint{101};
  CSurveyFileRecordPointMetaData orphan;
  orphan.m_pointName = "P9";
  const CDbId id = job.Add(orphan).GetId();
  // Makes sure that the record really has no point, without which the messages below would not be
  // the ones under test.
  ASSERT_EQ(job.GetPointDatabase().FindPointById(id), nullptr);
  OpenViewer([&](CRawDataViewer& viewer) {
    CRawDataTreeCtrl& tree = viewer.GetTree();
    // A link node made by hand, with just its kind and the record that it leads to. The name in
    // the message has to come from the orphan record, since no point can supply it.
    RawDataNode link{.kind = RawDataNodeKind::Link, .record = id};
    for (const ControlId command : {kShowPoint, kEditPoint}) {
      surveyor.ExpectMessage(FormatResourceStringValue(TextId{6822}, "P9"));
      tree.RunCommand(link, command);
    }
    surveyor.Cancel();
  });
}

TEST_F(RawDataViewer, ShowsAResultsFileAndRemembersItsResults) {
  // The stored name is a Windows path to another folder, yet the file beside the job is opened, by
  // the last part of the name.
  ShowFile(ExternalFileType::Results, "Traverse.txt", "C:\\old\\Traverse.txt",
           "Results\tValue\tUnit\nClosure\t0.012\tm\nAngle only\n", DialogId{21110}, [&] {
             surveyor.Picture("results_file");
             EXPECT_EQ(surveyor.Entries(ControlId{1187}), (QStringList{"Results", "Closure", "Angle only"}));
             surveyor.Cancel();
           });
  const auto& past = GetPastResults().GetResults();
  // Three lines are listed but two are remembered: the heading is no result, while "Angle only"
  // counts as one although it has neither value nor unit.
  ASSERT_EQ(past.size(), 2U);
  EXPECT_EQ(past.front().label, "Closure");
}

TEST_F(RawDataViewer, ShowsATextResultsFileInTheTextViewer) {
  ShowFile(ExternalFileType::TextResults, "Resection.txt", "Resection.txt", "Resection of 7\r\nResidual E\t0.004\r\n",
           DialogId{21329}, [&] {
             // Both line endings are taken off and the tab is kept. The ending of the last line
             // does not add an empty entry.
             EXPECT_EQ(surveyor.Entries(ControlId{3892}), (QStringList{"Resection of 7", "Residual E\t0.004"}));
             surveyor.Cancel();
           });
  EXPECT_TRUE(GetPastResults().GetResults().empty()) << "a text file holds no results to remember";
}

}  // namespace
}  // namespace corvane

#include "jobfile/records/level_records.h"

namespace corvane {
namespace {

TEST_F(RawDataViewer, ChangesTheDescriptionOfALevelRunUnlessOnlyShowing) {
  CSurveyFileRecordLeveling_LL_LevelOpenLoop run;
  run.m_Description = "North run";
  const CDbId id = job.Add(run).GetId();
  // The level run does not need this point. It is here so that the showing pass can reach the
  // viewer by way of a point's derivation.
  job.AddPoint(kViewedPoint, {5000, 2000, 100});
  // The showing pass changes nothing, so the editor opened in the second pass still has to start
  // from "North run".
  for (const bool editing : {false, true}) {
    OpenViewer(editing, kViewedPoint, [&](CRawDataViewer& viewer) {
      CRawDataTreeCtrl& tree = viewer.GetTree();
      RawDataNode& node = *tree.GetModel().TopNodes()[*tree.GetModel().FindTopNode(id)];
      const auto commands = tree.CommandsOf(node);
      ASSERT_EQ(std::ranges::find(commands, ControlId{110}) != commands.end(), editing);
      if (editing) {
        surveyor.Expect(DialogId{21355}, [&] {
          EXPECT_EQ(surveyor.Text(ControlId{3949}), "North run");
          surveyor.Type(ControlId{3949}, "North run, wet staff");
          surveyor.Ok();
        });
        tree.RunCommand(node, ControlId{110});
      }
      surveyor.Cancel();
    });
  }
  job.Reopen();
  const auto* stored = job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(id);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_Description, "North run, wet staff");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(RawDataViewer, OffersTheGnssEditorsButNoMoveForANetworksVirtualBase) {
  const CDbId first = job.AddGeodeticPoint("B1", {0.8, 0.2, 100}).GetMetaDataId();
  job.AddGeodeticPoint("B2", {0.8, 0.2001, 100});
  CSurveyFileRecordGpsAntenna antenna;
  antenna.m_IniType = "Choke ring";
  const CDbId antennaId = job.Add(antenna).GetId();
  CSurveyFileRecordGpsBase base;
  base.m_BasePoint = first;
  const CDbId baseId = job.Add(base).GetId();
  // The second record is the first with this flag set and the same base point, so the flag alone
  // accounts for the command being offered for one and not for the other.
  base.m_BaseFlags = GpsBaseFlag::VirtualBase;
  const CDbId virtualId = job.Add(base).GetId();

  OpenViewer([&](CRawDataViewer& viewer) {
    CRawDataTreeCtrl& tree = viewer.GetTree();
    const auto offers = [&](CDbId id, int command) {
      const auto commands = tree.CommandsOf(*tree.GetModel().TopNodes()[*tree.GetModel().FindTopNode(id)]);
      return std::ranges::find(commands, ControlId{command}) != commands.end();
    };
    EXPECT_TRUE(offers(antennaId, 106));
    EXPECT_TRUE(offers(baseId, 107));
    EXPECT_FALSE(offers(virtualId, 107));
    surveyor.Expect(DialogId{21135}, [&] {
      surveyor.Type(ControlId{3216}, "B2");
      surveyor.Ok();
    });
    tree.RunCommand(*tree.GetModel().TopNodes()[*tree.GetModel().FindTopNode(baseId)], ControlId{107});
    surveyor.Cancel();
  });
  job.Reopen();
  // The base keeps its own id and now names the point record of B2, the same kind of id that it
  // was given for B1.
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsBase>(baseId)->m_BasePoint, job.Point("B2").GetMetaDataId());
}

}  // namespace
}  // namespace corvane

#include "instruments/codes.h"
#include "instruments/instruments.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

TEST_F(RawDataViewer, AnEntryOpenWhenARecordIsCorrectedStaysOpen) {
  constexpr ControlId kEditTarget{104};
  constexpr DialogId kTargetEditor{21118};
  constexpr ControlId kRodHeight{2956};
  constexpr TextId kConfirmTargetChange{8988};
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Shoot("3", {5030, 2040, 101});
  const auto* shot = job.FindRecord<CSurveyFileRecordConventionalObservation>(job.Point("3").GetHorizontalSourceId());
  ASSERT_NE(shot, nullptr);
  // The target is a record of its own that the shot refers to. Correcting it leaves the shot's
  // record as it was, while the tree has to show the change.
  const CDbId target = shot->m_targetRecord;
  OpenViewer([&](CRawDataViewer& viewer) {
    CRawDataTreeCtrl& tree = viewer.GetTree();
    // The index is looked up for every use and not kept, as a QModelIndex may no longer hold once
    // the model has changed. A record without an entry falls back to the first row.
    const auto entryOf = [&](const CDbId& record) {
      return tree.model()->index(static_cast<int>(tree.GetModel().FindTopNode(record).value_or(0)), 0);
    };
    tree.expand(entryOf(shot->GetId()));
    surveyor.Expect(kTargetEditor, [&] {
      surveyor.Type(kRodHeight, "2.5");
      // Expected before Ok, since it is Ok that brings up the question.
      surveyor.ExpectMessage(kConfirmTargetChange);
      surveyor.Ok();
    });
    tree.RunCommand(*tree.GetModel().TopNodes()[entryOf(target).row()], kEditTarget);
    EXPECT_TRUE(tree.isExpanded(entryOf(shot->GetId())));
    // The target's entry was never opened. Its staying closed shows that the edit restores the
    // entries that were open, and does not simply open them all.
    EXPECT_FALSE(tree.isExpanded(entryOf(target)));
    surveyor.Cancel();
  });
}

constexpr DialogId kManualShot{1859};
constexpr ControlId kSlopeDistance{354};
constexpr ControlId kCorrectObservation{113};
constexpr ControlId kCorrectRepetition{116};

TEST_F(RawDataViewer, CorrectsAKeyedInObservationAndWorksThePointOutAgain) {
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  const CDbId observationId = job.Shoot("2", {5030, 2040, 101}).GetHorizontalSourceId();
  const auto& observation = *job.FindRecord<CSurveyFileRecordConventionalObservation>(observationId);
  // Kept by value: the record is replaced by its corrected version and gone once the job is reopened.
  const double slopeDistance = observation.m_slopeDistance;
  const double angleRight = observation.m_angleRight;
  CSurveyFileRecordRepetitionObservation repeated;
  repeated.m_angleRight = 1;
  const CDbId repeatedId = job.Add(repeated).GetId();

  // A repeated observation is shown under its set, so the entry is made here.
  const auto entry = [](CDbId id) { return RawDataNode{.kind = RawDataNodeKind::Record, .record = id}; };
  const auto offers = [&](CRawDataTreeCtrl& tree, CDbId id, ControlId command) {
    const auto commands = tree.CommandsOf(entry(id));
    return std::ranges::find(commands, command) != commands.end();
  };
  {
    OpenViewer([&](CRawDataViewer& viewer) {
      EXPECT_FALSE(offers(viewer.GetTree(), observationId, kCorrectObservation)) << "measured, not keyed in";
      EXPECT_TRUE(offers(viewer.GetTree(), repeatedId, kCorrectRepetition));
      surveyor.Cancel();
    });
  }

  // The setup was made with the manual instrument, whose shots are typed.
  CSurveyFileRecordConventionalInstrument manual;
  manual.m_brand = iGetBrandName(instruments::brand::kManual);
  const CDbId manualId = job.Add(manual).GetId();
  // The setup is copied, given the manual instrument and stored in place of the one that the shot
  // names. The shot itself is not touched; whether it can be corrected depends on the instrument
  // of its setup, which is why the command refused above is offered below.
  auto setup = std::make_unique<CSurveyFileRecordStationSetup>(
      *job.FindRecord<CSurveyFileRecordStationSetup>(observation.m_setupRecord));
  setup->m_instrument = manualId;
  setup->SetPreviousVersion(nullptr);
  ASSERT_TRUE(job.StoreRecord(std::move(setup)));

  for (const bool editing : {false, true}) {
    OpenViewer(editing, kViewedPoint, [&](CRawDataViewer& viewer) {
      CRawDataTreeCtrl& tree = viewer.GetTree();
      EXPECT_EQ(offers(tree, observationId, kCorrectObservation), editing);
      EXPECT_EQ(offers(tree, repeatedId, kCorrectRepetition), editing);
      if (editing) {
        surveyor.Expect(kManualShot, [&] {
          // The distance is typed with four decimals, so it can be off by up to 0.00005 from the
          // exact sum, which the check after reopening allows for with 1e-4.
          surveyor.Type(kSlopeDistance, QString::number(slopeDistance + 10, 'f', 4));
          surveyor.Ok();
        });
        RawDataNode shot = entry(observationId);
        tree.RunCommand(shot, kCorrectObservation);
      }
      surveyor.Cancel();
    });
  }
  job.Reopen();
  const auto& corrected = *job.FindRecord<CSurveyFileRecordConventionalObservation>(observationId);
  EXPECT_NEAR(corrected.m_slopeDistance, slopeDistance + 10, 1e-4);
  EXPECT_NEAR(corrected.m_angleRight, angleRight, 1e-9) << "the angles as they were";
  const CLocation moved = job.Point("2").GetGridLocation();
  // Point 2 was shot 30 east and 40 north of point 1, which is 50 on the level. With a slope
  // distance near 50, ten more gives a ratio of about 1.2, and the point ends up about 36 east and
  // 48 north.
  const double ratio = (slopeDistance + 10) / slopeDistance;
  // The shot is longer along the same line from the instrument, which stands 1.55 above point 1.
  EXPECT_NEAR(moved.x - 5000, 30 * ratio, 0.01);
  EXPECT_NEAR(moved.y - 2000, 40 * ratio, 0.01);
}

}  // namespace
}  // namespace corvane

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/editors/raw_data/level_reading_edit.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"

namespace corvane {
namespace {

constexpr DialogId kLevelReadingEntry{20666};
constexpr DialogId kLevelBook{20632};
constexpr ControlId kUpperWire{2840};
constexpr ControlId kMiddleWire{2841};
constexpr ControlId kLowerWire{2842};
constexpr ControlId kLevelBookCommand{109};
constexpr ControlId kCorrectMiddleWire{114};
constexpr ControlId kCorrectThreeWires{115};

using Reduced = CSurveyFileRecordLevelingReduced;
using Reading = CSurveyFileRecordLevelingObservation;

/// A level run from benchmark BM1 at 100.000: a three-wire backsight of 1.500 (HI 101.500), a sideshot S1 of 2.000,
/// a turn on TP1 of 1.200 (100.300), the backsight 1.400 from there (HI 101.700) and benchmark B2 read 0.900 (100.800).
class LevelReadingCorrection : public RawDataViewer {
 protected:
  LevelReadingCorrection() {
    job.AddPoint("BM1", {5000, 2000, 100});
    // These points get no height of their own, so any height that they have later must come from
    // the level run.
    for (const char* name : {"S1", "TP1", "B2"}) job.AddPoint(name, {5100, 2000, kUnset});
    // Has to come before the sights, because Store puts this id into them.
    loopId = JobLevelRecords(job).StoreLevelOpenLoop("North", job.Point("BM1").GetMetaDataId(), {});
    backsight = Store(LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, ThreeWires(1.6, 1.5, 1.4), 1.5,
                      100, 101.5, kUnset);
    sideshot = Store(LevelSight::Foresight, "S1", LevelShotType::SideShot, MiddleWire(2.0), 2.0, kUnset, 101.5, 99.5);
    turn = Store(LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, MiddleWire(1.2), 1.2, kUnset, 101.5, 100.3);
    nextBacksight =
        Store(LevelSight::Backsight, "TP1", LevelShotType::TurningPoint, MiddleWire(1.4), 1.4, 100.3, 101.7, kUnset);
    benchmark =
        Store(LevelSight::Foresight, "B2", LevelShotType::BenchMark, MiddleWire(0.9), 0.9, kUnset, 101.7, 100.8);
    // Done once all the sights are stored, so that the points take their heights from the run: B2
    // comes to 100.8, which the first test below makes sure of before it corrects anything.
    job.ReduceAllRecords();
  }

  static Reading ThreeWires(double upper, double middle, double lower) {
    Reading reading;
    reading.m_eMethod = LevelMethod::ThreeWire;
    // The last argument turns the interval between the outer wires into a distance: (1.6 - 1.4) *
    // 100 = 20.
    reading.SetThreeWireReading(upper, middle, lower, 100);
    return reading;
  }

  static Reading MiddleWire(double middle) {
    Reading reading;
    reading.m_eMethod = LevelMethod::SingleWire;
    reading.SetSingleWireReading(middle);
    return reading;
  }

  // Stores one sight with a single reading. The mean and the heights are written as given and not
  // worked out here, so a caller must pass figures that agree: height of instrument = backsight
  // elevation + reading, and foresight elevation = height of instrument - reading. A height that
  // does not apply to the sight is kUnset.
  CDbId Store(LevelSight sight, const QString& point, LevelShotType type, const Reading& reading, double mean,
              double backsightElevation, double heightOfInstrument, double foresightElevation) {
    Reduced reduced;
    reduced.m_LoopIdObserved = loopId;
    reduced.m_eBacksightOrForesight = sight;
    reduced.m_PointObserved = job.Point(point).GetMetaDataId();
    reduced.m_eShotType = type;
    // The reading is stored first, because the sight refers to it by the id that this returns.
    reduced.m_ObservationList = {JobLevelRecords(job).StoreLevelingObservation(reading, nullptr, false)};
    reduced.m_VD = mean;
    reduced.m_BSEL = backsightElevation;
    reduced.m_ComputedHeightOfInstrument = heightOfInstrument;
    reduced.m_FSEL = foresightElevation;
    return JobLevelRecords(job).StoreLevelingReduced(reduced);
  }

  // Looks the sight up anew on each call, so it gives the version that the job holds now, after a
  // correction or a reopening too. The id must be that of a stored sight, as the result is
  // dereferenced unchecked.
  [[nodiscard]] const Reduced& Sight(const CDbId& id) const { return *job.FindRecord<Reduced>(id); }
  [[nodiscard]] CDbId ReadingOf(const CDbId& sight) const { return Sight(sight).m_ObservationList.front(); }

  // Ids are kept rather than pointers, since they still find the records after the job has been
  // reopened.
  CDbId loopId, backsight, sideshot, turn, nextBacksight, benchmark;
};

TEST_F(LevelReadingCorrection, ACorrectedBacksightMovesEveryHeightOfTheLoopThatBuildsOnIt) {
  ASSERT_NEAR(job.Point("B2").GetElevation(), 100.8, 1e-9) << "the run as stored";
  Reading electronic;
  electronic.m_eMethod = LevelMethod::ElectronicLevel;
  electronic.SetElectronicReading(1.3, 25);
  // This reading belongs to no sight of the run. It is stored just to ask which commands its kind
  // is offered, and does not affect the heights.
  const CDbId electronicId = JobLevelRecords(job).StoreLevelingObservation(electronic, nullptr, false);

  const auto entry = [](CDbId id) { return RawDataNode{.kind = RawDataNodeKind::Record, .record = id}; };
  OpenViewer([&](CRawDataViewer& viewer) {
    CRawDataTreeCtrl& tree = viewer.GetTree();
    EXPECT_THAT(tree.CommandsOf(entry(ReadingOf(backsight))), testing::Contains(kCorrectThreeWires));
    EXPECT_THAT(tree.CommandsOf(entry(ReadingOf(turn))), testing::Contains(kCorrectMiddleWire));
    EXPECT_THAT(
        tree.CommandsOf(entry(electronicId)),
        testing::Not(testing::AnyOf(testing::Contains(kCorrectMiddleWire), testing::Contains(kCorrectThreeWires))))
        << "an electronic level's reading is not keyed in";
    EXPECT_THAT(tree.CommandsOf(entry(turn)), testing::Contains(kLevelBookCommand));
    surveyor.Expect(kLevelBook, [&] { surveyor.Cancel(); });
    tree.RunCommand(*tree.GetModel().TopNodes()[*tree.GetModel().FindTopNode(loopId)], kLevelBookCommand);

    surveyor.Expect(kLevelReadingEntry, [&] {
      EXPECT_EQ(surveyor.Text(kMiddleWire), "1.500 m");
      // All three wires go up by 0.02, so the middle wire stays their mean, 1.52, and the interval
      // stays 0.20, which keeps the distance at 20.
      surveyor.Type(kUpperWire, "1.620");
      surveyor.Type(kMiddleWire, "1.520");
      surveyor.Type(kLowerWire, "1.420");
      surveyor.Ok();
    });
    RawDataNode reading = entry(ReadingOf(backsight));
    tree.RunCommand(reading, kCorrectThreeWires);
    surveyor.Cancel();
  });

  job.Reopen();
  EXPECT_NEAR(Sight(backsight).m_VD, 1.52, 1e-9);
  // The 0.02 is carried through the run: 100 + 1.52 = 101.52; S1 is 101.52 - 2.0 = 99.52; TP1 is
  // 101.52 - 1.2 = 100.32; the next height of instrument is 100.32 + 1.4 = 101.72; and B2 is
  // 101.72 - 0.9 = 100.82.
  EXPECT_NEAR(Sight(backsight).m_ComputedHeightOfInstrument, 101.52, 1e-9);
  EXPECT_NEAR(Sight(backsight).m_HD_BS, 20, 1e-9) << "the stadia distance of the wires";
  EXPECT_NEAR(Sight(sideshot).m_FSEL, 99.52, 1e-9);
  EXPECT_NEAR(Sight(turn).m_FSEL, 100.32, 1e-9);
  EXPECT_NEAR(Sight(nextBacksight).m_BSEL, 100.32, 1e-9);
  EXPECT_NEAR(Sight(nextBacksight).m_ComputedHeightOfInstrument, 101.72, 1e-9);
  EXPECT_NEAR(Sight(benchmark).m_FSEL, 100.82, 1e-9);
  EXPECT_NEAR(job.Point("B2").GetElevation(), 100.82, 1e-9);
  EXPECT_NEAR(job.Point("S1").GetElevation(), 99.52, 1e-9);
  EXPECT_NEAR(job.Point("BM1").GetElevation(), 100, 1e-9) << "the benchmark the run starts from stays";
}

TEST_F(LevelReadingCorrection, ACorrectedForesightMovesOnlyWhatComesAfterIt) {
  // A copy of the stored reading, which keeps its id; the correction uses that to find the sight
  // that the reading belongs to. This test calls the correction directly, without the viewer.
  Reading corrected = *job.FindRecord<Reading>(ReadingOf(turn));
  corrected.SetSingleWireReading(1.25);
  ASSERT_TRUE(CorrectLevelReading(job, corrected));
  // A larger foresight means a lower point: 101.5 - 1.25 = 100.25. The next height of instrument
  // is then 100.25 + 1.4 = 101.65 and B2 is 101.65 - 0.9 = 100.75, all 0.05 lower than before.
  EXPECT_NEAR(Sight(turn).m_FSEL, 100.25, 1e-9);
  EXPECT_NEAR(Sight(nextBacksight).m_ComputedHeightOfInstrument, 101.65, 1e-9);
  EXPECT_NEAR(job.Point("B2").GetElevation(), 100.75, 1e-9);
  EXPECT_NEAR(Sight(sideshot).m_FSEL, 99.5, 1e-9) << "read before the turn, from the same height of instrument";
  EXPECT_NEAR(Sight(backsight).m_ComputedHeightOfInstrument, 101.5, 1e-9);
}

TEST_F(LevelReadingCorrection, HeightsThatCannotBeStoredAreReportedAsAFailure) {
  Reading corrected = *job.FindRecord<Reading>(ReadingOf(turn));
  corrected.SetSingleWireReading(1.25);
  {
    // Room for the reading's new version, and none for the sights that it moves.
    const test::FullDisk full(test::ReadFile(job.GetJobFilePath()).size() + corrected.GetSizeOnDisk());
    // The limit is the file's present size plus that of the corrected reading, so the reading's
    // write fits and the first write after it does not. False therefore does not mean that nothing
    // was stored.
    EXPECT_FALSE(CorrectLevelReading(job, corrected));
  }
  // The limit on the disk ends with the block above, so it plays no part in the reopening. What is
  // read now is what reached the file.
  job.Reopen();
  EXPECT_NEAR(job.FindRecord<Reading>(ReadingOf(turn))->GetCentreWire(), 1.25, 1e-9) << "the reading is stored";
}

}  // namespace
}  // namespace corvane
