/*
 * Exercises the converter's library layer on real files: path handling, the text arrays handed to
 * callers, recognition of file types and loading of job files. WriteJob makes an empty job of a
 * chosen version, and TypeOf asks the exported cvqwfGetFileType about a path. The document tests
 * add notes to such jobs, close them and load them again, so a job must be closed before the
 * document reads it.
 */
#include <string>

#include "converter/cvqwf.h"
#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "converter/library/file_types.h"
#include "converter/library/text_arrays.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "support/test_kit.h"

namespace converter {
namespace {

TEST(ConverterPaths, AcceptBothSeparatorsAndBareNames) {
  EXPECT_EQ(GetFileName("C:\\Jobs\\Lot 7.qwf"), "Lot 7.qwf");
  EXPECT_EQ(GetFileName("/home/jobs/Lot 7.qwf"), "Lot 7.qwf");
  EXPECT_EQ(GetFolder("C:\\Jobs/Sub\\Lot 7.qwf"), "C:\\Jobs/Sub\\");
  // A bare name comes back whole from GetFolder; a caller that needs to know there is no folder
  // has to use GetFolderOrEmpty.
  EXPECT_EQ(GetFolder("Lot 7.qwf"), "Lot 7.qwf");
  EXPECT_EQ(GetFolderOrEmpty("Lot 7.qwf"), "");

  // The last dot counts even where it lies in a folder's name.
  EXPECT_EQ(GetExtension("C:\\a.b\\file"), ".b\\file");
  EXPECT_EQ(RemoveExtension("C:\\a.b\\file"), "C:\\a");
  // Without a dot, GetExtension returns the whole name and not an empty string.
  EXPECT_EQ(GetExtension("file"), "file");
  EXPECT_EQ(RemoveExtension("road.lnx"), "road");

  struct Change {
    const char* path;
    const char* extension;
    const char* result;
  };
  // road.xml has its extension replaced, while road.data keeps its own and gets the new one
  // appended, without doubling the dot. An empty extension leaves the path as it was.
  for (const Change& c : {Change{"road.xml", "lnx", "road.lnx"}, Change{"road.data", ".lnx", "road.data.lnx"},
                          Change{"road", "lnx", "road.lnx"}, Change{"road.xml", "", "road.xml"}}) {
    QString path = c.path;
    ChangeExtension(path, c.extension);
    EXPECT_EQ(path, c.result) << c.path;
  }
}

TEST(ConverterPaths, TellFilesFromFolders) {
  const QString file = test::WriteFile("jobs/a.survey", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FolderExists(file));
  // GetFolder keeps the closing separator, so FolderExists has to accept a path that ends in one.
  EXPECT_TRUE(FolderExists(GetFolder(file)));
  EXPECT_FALSE(FileExists(GetFolder(file)));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FolderExists(""));
}

TEST(TextArrays, CopyEachLineAndEndInNull) {
  // An empty list gives null, not an array that holds just the terminator.
  EXPECT_EQ(StringListToArray({}), nullptr);
  // The ö takes two bytes in UTF-8 but has to arrive as one wide character.
  wchar_t** array = StringListToArray({"first", QString::fromUtf8("zw\u00f6lf")});
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(std::wstring(array[0]), L"first");
  EXPECT_EQ(std::wstring(array[1]), L"zw\u00f6lf");
  EXPECT_EQ(array[2], nullptr);
  // The caller owns the array and hands it back here; null is accepted for either argument.
  cvqwfFreeAfterFileConvert(array, nullptr);
  cvqwfFreeAfterFileConvert(nullptr, nullptr);
}

// Leaves a closed job without records that carries the given version. A failure is reported but
// the path is returned all the same, so the calling test goes on.
QString WriteJob(const QString& name, std::uint16_t version) {
  const QString path = test::WriteFile(name, {});
  CSurveyFile file;
  EXPECT_TRUE(file.Create(path, version));
  EXPECT_TRUE(file.Close());
  return path;
}

int TypeOf(const QString& path) {
  // The temporary wide string lives until the call returns, which keeps the pointer valid.
  return cvqwfGetFileType(path.toStdWString().c_str());
}

TEST(FileTypes, JobFilesByVersion) {
  struct Version {
    std::uint16_t version;
    int type, release;
  };
  // In these cases the release is 500 plus ten times the version's hundreds: 150 gives 510 and 799
  // gives 570. Versions 0 and 800 fall outside and give type 0 and release 0.
  for (const Version& c : {Version{700, 1, 570}, Version{799, 1, 570}, Version{600, 1, 560}, Version{1, 1, 500},
                           Version{150, 1, 510}, Version{800, 0, 0}, Version{0, 0, 0}}) {
    // The upper-case extension shows that case does not matter there.
    const QString path = WriteJob(QString("v%1.SURVEY").arg(c.version), c.version);
    EXPECT_EQ(TypeOf(path), c.type) << c.version;
    EXPECT_EQ(cvqwfGetSurveyFileVersion(path.toStdWString().c_str()), c.release) << c.version;
    EXPECT_EQ(IsCurrentSurveyFile(path), c.release == 570);
  }
  EXPECT_EQ(TypeOf(test::WriteFile("fake.survey", "Not a job file at all, though long enough to hold a header")), 0);
  EXPECT_EQ(TypeOf("missing.survey"), 0);
  EXPECT_EQ(cvqwfGetSurveyFileVersion(L"missing.survey"), 0);
}

TEST(FileTypes, OtherFilesByExtensionAndContent) {
  // At 5 + 40 * 13 + 4 = 529 bytes, the comment pushes the root element well into the file, where
  // it still has to be found.
  const QByteArray longComment = QByteArray("<!--\n").append(QByteArray("comment line\n").repeated(40)).append("-->\n");
  struct Content {
    const char* name;
    QByteArray contents;
    int type;
  };
  // Type depends on extension and contents together: an FJ line makes type 6 in .asr but nothing
  // in .raw, which wants JB. Several entries are near misses of their neighbours: a marker one
  // letter short, an .asj heading without its two trailing blanks, JOBM in a file of six bytes
  // instead of seven, and a RINEX label that comes after 300 blanks.
  const Content cases[] = {
      {"late.qwf", "<?xml version=\"1.0\"?>\n" + longComment + "<JOBFile version=\"5.57\">\n</JOBFile>\n", 2},
      {"lower.qwf", "<jobfile/>\n", 0},
      {"road.LNX", "<?xml version=\"1.0\"?>\r\n<MorwickRoad>\r\n", 11},
      {"other.lnx", "<Road/>", 0},
      {"long.cv1", "[PostprocessFile] and more\n", 8},
      {"short.cv1", "[PostprocessFil\n", 0},
      {"brand.cv2", "Orvalis Precision\n", 8},
      {"old.job", "Halvor Data Systems Job File\n", 6},
      {"blanks.asj", "Orvalis Precision Job File  \n", 6},
      {"noblanks.asj", "Orvalis Precision Job File\n", 0},
      {"data.asr", "FJ,NM,Lot 7\n", 6},
      {"data.raw", "JB,NM,Lot 7\n", 7},
      {"fj.raw", "FJ,NM,Lot 7\n", 0},
      {"six.ilj", "xxJOBM", 0},
      {"seven.ilj", "\x01\x02JOBMO", 8},
      {"site.24o", "     2.11           OBSERVATION DATA    G  RINEX VERSION / TYPE\n", 5},
      {"late.24o", QByteArray(300, ' ') + "RINEX VERSION / TYPE\n", 0},
      {"nav.24N", QByteArray("RINEX VERSION") + '\0' + "TYPE", 0},
      {"notes.txt", "JOBFile", 0},
  };
  for (const Content& c : cases) EXPECT_EQ(TypeOf(test::WriteFile(c.name, c.contents)), c.type) << c.name;
  EXPECT_EQ(TypeOf("missing.qwf"), 0);
}

TEST(SurveyFileDocument, ChecksTheVersionAndLoadsEveryRecord) {
  CSurveyFileDocument document;
  // A rejected version is still kept for the caller to read. 699 and 800 are refused on either
  // side of the accepted 7xx versions.
  EXPECT_FALSE(document.CheckVersion(WriteJob("old.survey", 699)));
  EXPECT_EQ(document.GetFormatVersion(), 699);
  EXPECT_FALSE(document.CheckVersion(WriteJob("new.survey", 800)));
  EXPECT_TRUE(document.CheckVersion(WriteJob("last.survey", 799)));
  EXPECT_FALSE(document.CheckVersion("missing.survey"));
  // A file that cannot be opened leaves the version of the last one read.
  EXPECT_EQ(document.GetFormatVersion(), 799);

  const QString first = WriteJob("jobs/first.survey", 700);
  const QString second = WriteJob("jobs/second.survey", 700);
  CDbId firstNote;
  for (const auto& [path, text] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
    CSurveyFile file;
    ASSERT_TRUE(file.Open(path, JobFileMode::ReadWrite));
    CSurveyFileRecordNote note(NoteType::User, CDbId(), text);
    ASSERT_TRUE(file.WriteRecord(note));
    if (path == first) firstNote = note.GetId();
    ASSERT_TRUE(file.Close());
  }

  ASSERT_TRUE(document.Load(first));
  EXPECT_EQ(document.GetFileName(), "first.survey");
  ASSERT_NE(document.LookupRecord<CSurveyFileRecordNote>(firstNote), nullptr);
  // The id exists but belongs to a note, so asking for another record type gives null.
  EXPECT_EQ(document.LookupRecord<CSurveyFileRecordUnits>(firstNote), nullptr);
  EXPECT_EQ(document.LookupRecord(CDbId()), nullptr);

  // Loading again replaces the records and does not add to them.
  ASSERT_TRUE(document.Load(second));
  ASSERT_EQ(document.GetRecords().GetCount(), 1u);
  EXPECT_EQ(RecordCast<CSurveyFileRecordNote>(&*document.GetRecords().begin())->m_text, "second");
  EXPECT_FALSE(document.Load("missing.survey"));
  // A failed load leaves the document empty, not with the records of the previous file.
  EXPECT_EQ(document.GetRecords().GetCount(), 0u);
}

// Shared by the callback and the test that passes it, which has to reset it before loading.
int g_reports = 0;

// Checks the arguments of a progress report, then asks to stop by returning false. Reading is
// stage 1 and stays within the first 33 percent.
bool CancelReading(int stage, int percent, wchar_t** text) {
  ++g_reports;
  EXPECT_EQ(stage, 1);
  EXPECT_GE(percent, 0);
  EXPECT_LE(percent, 33);
  EXPECT_EQ(std::wstring(*text), L"Reading Document");
  return false;
}

TEST(SurveyFileDocument, AnAnswerOfFalseCancelsTheLoad) {
  g_reports = 0;
  const QString path = WriteJob("big.survey", 700);
  {
    CSurveyFile file;
    ASSERT_TRUE(file.Open(path, JobFileMode::ReadWrite));
    ASSERT_TRUE(file.SetDelayedWrite(true));
    // Enough records that reading them is still under way when progress is reported.
    for (int i = 0; i < 20000; ++i) {
      CSurveyFileRecordNote note(NoteType::User, CDbId(), QString(200, u'x'));
      ASSERT_TRUE(file.WriteRecord(note));
    }
    ASSERT_TRUE(file.Close());
  }
  const test::FastClock fast(1000);
  CSurveyFileDocument document(CancelReading);
  EXPECT_FALSE(document.Load(path));
  // Exactly one report: after the answer of false the callback is not asked again.
  EXPECT_EQ(g_reports, 1);
}

}  // namespace
}  // namespace converter
