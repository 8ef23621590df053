/*
 * Follows notes from the dialog that takes them to the job's records, the note history, the point
 * editor's list and the raw data tree. The scripts nest as the dialogs do: an inner one is queued
 * before the click that opens its dialog, and has to close it before the outer script goes on.
 * Where storing matters, the tests read the records or load the history or codes again, so that
 * they see more than what the screen shows.
 */
#include "corvane/editors/note_history.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/notes/note_codes.h"
#include "corvane/settings/globals.h"
#include "framework/ui/controls/easy_edit.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kNote{299};
constexpr ControlId kStore{1226};
constexpr ControlId kTabs{489};
constexpr ControlId kEditCodes{3336};
constexpr ControlId kBeginCode{1204};  // "BEG"
constexpr ControlId kEmptyCode{1209};
constexpr ControlId kUse{1252};
// The same number as kNote, but in the code editor; the dialog in front decides which field is
// meant.
constexpr ControlId kCodeCaption{299};
constexpr ControlId kCodeText{3340};
constexpr ControlId kViewerNote{3790};
constexpr ControlId kViewerTimeNote{3789};
constexpr DialogId kCodeEditor{20833};
constexpr ControlId kAddNoteCommand{32948};
constexpr ControlId kRawDataCommand{32894};
constexpr DialogId kViewer{21086};
constexpr ControlId kEditPointsCommand{32821};
constexpr DialogId kPointList{1883};
constexpr ControlId kEditPoint{288};
constexpr TextId kHowToUse{7339};
constexpr DialogId kPointEditor{1857};
constexpr int kNotesTab = 4;  // after the general, location, derivation and feature tabs
// Shares its number with kViewerNote, which is used in the raw data viewer.
constexpr ControlId kAddPointNote{3790};
constexpr ControlId kPointNotes{3838};
constexpr DialogId kNoteDialog{2023};
constexpr TextId kCodeWithoutText{4994};

class Notes : public testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorCommands(commands);
    GetNoteHistory(job).Load();
  }

  [[nodiscard]] std::vector<const CSurveyFileRecordNote*> UserNotes() const {
    std::vector<const CSurveyFileRecordNote*> notes;
    // Notes of other types are passed over, so the counts cover the user's own. The caller does
    // not own the records pointed to.
    for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) {
      if (note->m_type == NoteType::User) notes.push_back(note);
    }
    return notes;
  }

  /// Opens the note screen from its command under the script, which must close it.
  void AddNote(const test::Surveyor::Script& script) {
    surveyor.Expect(kNoteDialog, script);
    EXPECT_TRUE(commands.Run(kAddNoteCommand));
  }

  /// Opens the raw data viewer from its command under the script, which must close it.
  void ViewRawData(const std::function<void(CRawDataViewer&)>& script) {
    // The cast is to a reference, so a front window of another kind throws instead of handing the
    // script a null viewer.
    surveyor.Expect(kViewer, [&] { script(dynamic_cast<CRawDataViewer&>(surveyor.Front().GetTopLevel())); });
    EXPECT_TRUE(commands.Run(kRawDataCommand));
  }

  [[nodiscard]] int CountOf(const QString& text) const {
    // Capitals are ignored, and a text that the history lacks counts 0.
    for (const NoteHistoryEntry& entry : GetNoteHistory(job).Entries()) {
      if (entry.text.compare(text, Qt::CaseInsensitive) == 0) return entry.count;
    }
    return 0;
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(Notes, StoresEachNoteAndKeepsTheHistoryWrittenAsItGoes) {
  const CDbId point = job.AddPoint("1", {1, 2, 3}).GetMetaDataId();
  // Added on the notes tab of the point's editor, which lists each note as it is stored.
  QStringList listed;
  surveyor.ExpectMessage(kHowToUse);
  surveyor.Expect(kPointList, [&] {
    surveyor.Expect(kPointEditor, [&] {
      surveyor.Choose(kTabs, kNotesTab);
      surveyor.Expect(kNoteDialog, [&] {
        surveyor.Picture("note_dialog");
        surveyor.Type(kNote, "Pin bent");
        surveyor.Click(kStore);
        // Differs from the first note in capitals alone: the job gets a second record, while the
        // history keeps one entry, in the first spelling, with a count of 2.
        surveyor.Type(kNote, "PIN BENT");
        surveyor.Click(kStore);
        // A quick code typed in small letters. It is stored as the third note, but the history
        // leaves it out.
        surveyor.Type(kNote, "beg");
        surveyor.Click(kStore);
        surveyor.Cancel();
      });
      surveyor.Click(kAddPointNote);
      // The click returns once the note dialog has closed, so the list is read with all three
      // notes in.
      listed = surveyor.Entries(kPointNotes);
      surveyor.Cancel();
    });
    surveyor.Click(kEditPoint);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kEditPointsCommand));
  const auto notes = UserNotes();
  ASSERT_EQ(notes.size(), 3U);
  EXPECT_EQ(notes[0]->m_text, "Pin bent");
  EXPECT_EQ(notes[0]->m_linkedRecord, point);
  EXPECT_EQ(listed.filter("bent", Qt::CaseInsensitive).size(), 2) << listed.join('\n').toStdString();
  EXPECT_EQ(listed.filter("beg").size(), 1) << listed.join('\n').toStdString();

  // Read back as another job would: the history has what was stored, in its first capitals, but no quick code.
  GetNoteHistory(job).Load();
  EXPECT_EQ(CountOf("Pin bent"), 2);
  EXPECT_EQ(GetNoteHistory(job).Entries().front().text, "Pin bent");
  EXPECT_EQ(CountOf("beg"), 0);
}

TEST_F(Notes, APointsNoteIsShownInTheRawDataUnderTheRecordThatGivesItsPosition) {
  CPointRecord& point = job.AddPoint("1", {1, 2, 3});
  const CDbId keyin = point.GetHorizontalSourceId();
  // The note is linked to the point's metadata record, not to the record that gives its position;
  // the tree has to bring the two together.
  ASSERT_TRUE(job.AddNote(NoteType::User, "Pin bent", point.GetMetaDataId()));
  // A second point gives the tree another record, under which the note must not turn up.
  job.AddPoint("2", {4, 5, 6});
  ViewRawData([&](CRawDataViewer& viewer) {
    RawDataTree& tree = viewer.GetTree().GetModel();
    QStringList labels;
    for (const auto& top : tree.TopNodes()) {
      // A node's children are made on request, so this comes before they are read.
      tree.MakeChildren(*top);
      for (const auto& child : top->children) {
        if (child->label.contains("Pin bent")) labels << top->label;
      }
    }
    // Comparing the whole list also catches a note shown under two records, or under none.
    EXPECT_EQ(labels, QStringList{tree.TopNodes()[*tree.FindTopNode(keyin)]->label});
    surveyor.Cancel();
  });

  // And a note made on that record in the raw data is one of the point's notes.
  ASSERT_TRUE(job.AddNote(NoteType::User, "Cap replaced", keyin));
  QStringList listed;
  surveyor.ExpectMessage(kHowToUse);
  surveyor.Expect(kPointList, [&] {
    surveyor.Choose(ControlId{539}, "1");
    surveyor.Expect(kPointEditor, [&] {
      surveyor.Choose(kTabs, kNotesTab);
      listed = surveyor.Entries(kPointNotes);
      surveyor.Cancel();
    });
    surveyor.Click(kEditPoint);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kEditPointsCommand));
  EXPECT_EQ(listed.filter("Pin bent").size(), 1) << listed.join('\n').toStdString();
  EXPECT_EQ(listed.filter("Cap replaced").size(), 1) << listed.join('\n').toStdString();
}

TEST_F(Notes, ANoteThatTheJobCannotTakeIsSaidSoAndStaysInTheField) {
  constexpr TextId kNotStored{8984};
  // Added in the raw data viewer, which shows each note stored.
  ViewRawData([&](CRawDataViewer& viewer) {
    surveyor.Expect(kNoteDialog, [&] {
      surveyor.Type(kNote, "Pin bent");
      {
        // The disk is full for this block alone, so the condition is over before the text is
        // checked and the dialog closed.
        const test::FullDisk disk(0);
        surveyor.ExpectMessage(kNotStored);
        surveyor.Click(kStore);
      }
      EXPECT_EQ(surveyor.Text(kNote), "Pin bent");
      surveyor.Cancel();
    });
    surveyor.Click(kViewerNote);
    // There may be no selected node at all, so the pointer is tested before its label is read.
    const RawDataNode* selected = viewer.GetTree().GetSelectedNode();
    EXPECT_FALSE(selected && selected->label.contains("Pin bent")) << "the viewer shows no note that was not stored";
    surveyor.Cancel();
  });
  EXPECT_TRUE(UserNotes().empty());
  // Loaded again, because the refused note must be absent from the history as well as from the
  // records.
  GetNoteHistory(job).Load();
  EXPECT_EQ(CountOf("Pin bent"), 0);
}

TEST_F(Notes, QuickCodesGoInAtTheCaretAndAPastNoteReplacesWhatBeganIt) {
  GetNoteHistory(job).Add("Fence corner");
  AddNote([&] {
    surveyor.Type(kNote, "Stake ");
    surveyor.Click(kBeginCode);
    EXPECT_EQ(surveyor.Text(kNote), "Stake BEG");

    surveyor.Choose(kTabs, 1);
    // The three letters match the start of "Fence corner" whatever the capitals. Using the entry
    // replaces them, so the field does not end up as "fenFence corner".
    surveyor.Type(kNote, "fen");
    EXPECT_TRUE(surveyor.IsEnabled(kUse));
    surveyor.Click(kUse);
    EXPECT_EQ(surveyor.Text(kNote), "Fence corner");
    surveyor.Cancel();
  });
}

TEST_F(Notes, AQuickCodeReplacesTheSelectedNoteInARealWindow) {
  // With the window active, a tapped button takes the focus, which clears an edit's selection on its way out.
  surveyor.ActivateEachDialog();
  constexpr ControlId kSecondCode{1207};  // "C2"
  AddNote([&] {
    surveyor.Click(kBeginCode);
    EXPECT_EQ(surveyor.Text(kNote), "BEG");
    // The stored note must give way to the next code, so the field ends up as "C2" and not
    // "BEGC2".
    surveyor.Click(kStore);
    surveyor.Click(kSecondCode);
    EXPECT_EQ(surveyor.Text(kNote), "C2");
    surveyor.Cancel();
  });
}

TEST_F(Notes, ACodeWithACaptionNeedsAText) {
  AddNote([&] {
    EXPECT_FALSE(surveyor.IsVisible(kEmptyCode));
    surveyor.Check(kEditCodes);
    EXPECT_FALSE(surveyor.IsEnabled(kNote));
    surveyor.Expect(kCodeEditor, [&] {
      surveyor.Type(kCodeCaption, "MH");
      surveyor.ExpectMessage(kCodeWithoutText);
      // The editor refuses a caption without a text and stays open, so the text can be typed and
      // Ok given again.
      surveyor.Ok();
      surveyor.Type(kCodeText, "Manhole");
      surveyor.Ok();
    });
    // While kEditCodes is checked this click opens the code editor; once it is unchecked, the same
    // button puts its text into the note.
    surveyor.Click(kEmptyCode);
    surveyor.Check(kEditCodes, false);
    // The field is emptied first so that the comparison sees the code's text alone.
    surveyor.Type(kNote, "");
    surveyor.Click(kEmptyCode);
    EXPECT_EQ(surveyor.Text(kNote), "Manhole");
    surveyor.Cancel();
  });
  CNoteCodes codes;
  // A separate object loads the codes afresh, which shows that the new one was saved and not just
  // held by the dialog.
  codes.Load();
  EXPECT_EQ(codes.At(2, 1).label, "MH");
}

TEST_F(Notes, TheRawDataViewerAddsNotesThatStandAlone) {
  ViewRawData([&](CRawDataViewer& viewer) {
    surveyor.Expect(kNoteDialog, [&] {
      surveyor.Type(kNote, "Rain from noon");
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
    surveyor.Click(kViewerNote);
    EXPECT_EQ(viewer.GetTree().GetSelectedNode()->label, "Note: Rain from noon");
    surveyor.Click(kViewerTimeNote);
    // The start alone is compared, since the rest of the label depends on when the test runs.
    EXPECT_TRUE(viewer.GetTree().GetSelectedNode()->label.startsWith("Note: Date "));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
