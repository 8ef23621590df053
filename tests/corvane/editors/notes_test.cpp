#include "corvane/editors/ui/note_dialog.h"
#include "corvane/editors/ui/raw_data_viewer.h"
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
constexpr ControlId kCodeCaption{299};
constexpr ControlId kCodeText{3340};
constexpr ControlId kViewerNote{3790};
constexpr ControlId kViewerTimeNote{3789};
constexpr DialogId kCodeEditor{20833};
constexpr DialogId kNoteDialog{2023};
constexpr TextId kCodeWithoutText{4994};

class Notes : public testing::Test {
 protected:
  void SetUp() override {
    GetGlobals().m_noteHistory.Load();
    GetGlobals().m_screens.noteTab = 0;
  }

  [[nodiscard]] std::vector<const CSurveyFileRecordNote*> UserNotes() const {
    std::vector<const CSurveyFileRecordNote*> notes;
    for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) {
      if (note->m_type == NoteType::User) notes.push_back(note);
    }
    return notes;
  }

  [[nodiscard]] static int CountOf(const QString& text) {
    for (const NoteHistoryEntry& entry : GetGlobals().m_noteHistory.Entries()) {
      if (entry.text.compare(text, Qt::CaseInsensitive) == 0) return entry.count;
    }
    return 0;
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(Notes, StoresEachNoteAndKeepsTheHistoryWrittenAsItGoes) {
  const CDbId point = job.AddPoint("1", {1, 2, 3}).GetMetaDataId();
  std::vector<CDbId> told;
  CRawNote dialog(point);
  dialog.m_onStored = [&](const CDbId& id) { told.push_back(id); };
  surveyor.Run(dialog, [&] {
    surveyor.Picture("note_dialog");
    surveyor.Type(kNote, "Pin bent");
    surveyor.Click(kStore);
    surveyor.Type(kNote, "PIN BENT");
    surveyor.Click(kStore);
    surveyor.Type(kNote, "beg");
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const auto notes = UserNotes();
  ASSERT_EQ(notes.size(), 3U);
  EXPECT_EQ(notes[0]->m_text, "Pin bent");
  EXPECT_EQ(notes[0]->m_linkedRecord, point);
  ASSERT_EQ(told.size(), 3U);
  EXPECT_EQ(told[2], notes[2]->GetId());

  // Read back as another job would: the history has what was stored, in its first capitals, but no quick code.
  GetGlobals().m_noteHistory.Load();
  EXPECT_EQ(CountOf("Pin bent"), 2);
  EXPECT_EQ(GetGlobals().m_noteHistory.Entries().front().text, "Pin bent");
  EXPECT_EQ(CountOf("beg"), 0);
}

TEST_F(Notes, ANoteThatTheJobCannotTakeIsSaidSoAndStaysInTheField) {
  constexpr TextId kNotStored{8984};
  CRawNote dialog({});
  bool told = false;
  dialog.m_onStored = [&](const CDbId&) { told = true; };
  surveyor.Run(dialog, [&] {
    surveyor.Type(kNote, "Pin bent");
    {
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kNotStored);
      surveyor.Click(kStore);
    }
    EXPECT_EQ(surveyor.Text(kNote), "Pin bent");
    surveyor.Cancel();
  });
  EXPECT_FALSE(told);
  EXPECT_TRUE(UserNotes().empty());
  GetGlobals().m_noteHistory.Load();
  EXPECT_EQ(CountOf("Pin bent"), 0);
}

TEST_F(Notes, QuickCodesGoInAtTheCaretAndAPastNoteReplacesWhatBeganIt) {
  GetGlobals().m_noteHistory.Add("Fence corner");
  CRawNote dialog;
  surveyor.Run(dialog, [&] {
    surveyor.Type(kNote, "Stake ");
    surveyor.Click(kBeginCode);
    EXPECT_EQ(surveyor.Text(kNote), "Stake BEG");

    surveyor.Choose(kTabs, 1);
    surveyor.Type(kNote, "fen");
    EXPECT_TRUE(surveyor.IsEnabled(kUse));
    surveyor.Click(kUse);
    EXPECT_EQ(surveyor.Text(kNote), "Fence corner");
    surveyor.Cancel();
  });
}

TEST_F(Notes, ACodeWithACaptionNeedsAText) {
  CRawNote dialog;
  surveyor.Run(dialog, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kEmptyCode));
    surveyor.Check(kEditCodes);
    EXPECT_FALSE(surveyor.IsEnabled(kNote));
    surveyor.Expect(kCodeEditor, [&] {
      surveyor.Type(kCodeCaption, "MH");
      surveyor.ExpectMessage(kCodeWithoutText);
      surveyor.Ok();
      surveyor.Type(kCodeText, "Manhole");
      surveyor.Ok();
    });
    surveyor.Click(kEmptyCode);
    surveyor.Check(kEditCodes, false);
    surveyor.Type(kNote, "");
    surveyor.Click(kEmptyCode);
    EXPECT_EQ(surveyor.Text(kNote), "Manhole");
    surveyor.Cancel();
  });
  CNoteCodes codes;
  codes.Load();
  EXPECT_EQ(codes.At(2, 1).label, "MH");
}

TEST_F(Notes, TheRawDataViewerAddsNotesThatStandAlone) {
  CRawDataViewer viewer;
  surveyor.Run(viewer, [&] {
    surveyor.Expect(kNoteDialog, [&] {
      surveyor.Type(kNote, "Rain from noon");
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
    surveyor.Click(kViewerNote);
    EXPECT_EQ(viewer.GetTree().GetSelectedNode()->label, "Note: Rain from noon");
    surveyor.Click(kViewerTimeNote);
    EXPECT_TRUE(viewer.GetTree().GetSelectedNode()->label.startsWith("Note: Date "));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
