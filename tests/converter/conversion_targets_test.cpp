// What a conversion does to the files at and beside its target, in each of its three directions.
#include <cmath>
#include <functional>
#include <limits>

#include <QDir>
#include <QProcess>

#include "converter/cvqwf.h"
#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "support/converter/exchange_job.h"
#include "support/job_file_records.h"
#include "support/small_volume.h"
#include "support/test_kit.h"

namespace converter {
namespace {

struct Outcome {
  bool converted = false;
  QStringList messages;
};

QStringList ListOf(wchar_t** array) {
  QStringList list;
  for (wchar_t** line = array; line && *line; ++line) list.append(QString::fromWCharArray(*line));
  return list;
}

using Export = std::function<bool(const wchar_t*, const wchar_t*, wchar_t***, wchar_t***, ConvertProgressCallback)>;

Outcome Convert(const Export& convert, const QString& input, const QString& output,
                ConvertProgressCallback progress = nullptr) {
  Outcome outcome;
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  outcome.converted =
      convert(input.toStdWString().c_str(), output.toStdWString().c_str(), &written, &messages, progress);
  outcome.messages = ListOf(messages);
  cvqwfFreeAfterFileConvert(written, messages);
  return outcome;
}

bool ToRaw(const wchar_t* input, const wchar_t* output, wchar_t*** written, wchar_t*** messages,
           ConvertProgressCallback progress) {
  return cvqwfConvertSurveyToRawFile(input, output, false, written, messages, progress);
}

/// A job of `points` keyed-in points with its units and coordinate system, saved as "Lot 7.survey" in the home.
void SaveJob(test::ExchangeJob& job, int points) {
  job.AddUnits();
  job.AddProjection();
  for (int point = 1; point <= points; ++point) job.AddKeyinPoint(QString::number(point), 5000 + point, 1000, 100);
  job.Save();
}

/// The three directions, from a saved job: each one's input, the export that converts it, and its target in the home.
struct Direction {
  const char* name;
  QString input;
  Export convert;
  QString target;
};

std::vector<Direction> Directions(const test::ExchangeJob& job) {
  const QString exchange = ::test::WriteFile("exchange/Lot 7.qwf", {});
  EXPECT_TRUE(Convert(cvqwfConvertFiles, job.Path(), exchange).converted);
  return {
      {"job to exchange XML", job.Path(), cvqwfConvertFiles, "out/Lot 7.qwf"},
      {"job to RAW", job.Path(), ToRaw, "out/Lot 7.raw"},
      {"exchange XML to job", exchange, cvqwfConvertFilesWithoutLinework, "out/Lot 7.survey"},
  };
}

QStringList FilesBeside(const QString& path) {
  return QDir(GetFolder(path)).entryList(QDir::Files, QDir::Name);
}

/// Each direction, run by `convert` on a disk that cannot take it, says so and leaves the file at its target as it
/// was, with nothing beside it.
void ExpectEachDirectionToFailAndSpareTheTarget(
    const std::function<Outcome(const Direction&, const QString&)>& convert) {
  test::ExchangeJob job;
  // Even as RAW, more than the small volume takes.
  SaveJob(job, 1000);
  for (const Direction& direction : Directions(job)) {
    SCOPED_TRACE(direction.name);
    const QString target = ::test::WriteFile(direction.target, "yesterday's");
    const Outcome outcome = convert(direction, target);
    EXPECT_FALSE(outcome.converted);
    ASSERT_EQ(outcome.messages.size(), 1) << outcome.messages.join('\n').toStdString();
    EXPECT_TRUE(outcome.messages[0].contains("write", Qt::CaseInsensitive)) << outcome.messages[0].toStdString();
    EXPECT_EQ(::test::ReadFile(target), "yesterday's");
    EXPECT_EQ(FilesBeside(target), QStringList{GetFileName(target)});
    EXPECT_TRUE(QFile::remove(target));
  }
}

TEST(ConversionTargets, AConversionThatFailsOnAFullDiskSaysSoAndLeavesTheTargetAsItWas) {
  ExpectEachDirectionToFailAndSpareTheTarget([](const Direction& direction, const QString& target) {
    const ::test::FullDisk disk(4000);
    return Convert(direction.convert, direction.input, target);
  });
}

// A volume that really fills takes part of a write and fails the next, where a file-size limit refuses every byte past
// it at once.
TEST(ConversionTargets, AConversionOntoAFullVolumeSaysSoAndLeavesTheTargetAsItWas) {
  const ::test::SmallVolume volume("out", 24 * 1024);
  if (!volume.IsMounted()) GTEST_SKIP() << volume.WhyNotMounted().toStdString();
  ExpectEachDirectionToFailAndSpareTheTarget([](const Direction& direction, const QString& target) {
    return Convert(direction.convert, direction.input, target);
  });
}

TEST(ConversionTargets, ATargetIsTheFileNamedAndNeverOneThatDiffersInCase) {
  test::ExchangeJob job;
  SaveJob(job, 3);
  for (const Direction& direction : Directions(job)) {
    SCOPED_TRACE(direction.name);
    const QString other = ::test::WriteFile(direction.target, "another job");
    const QString target = GetFolder(other) + GetFileName(other).toLower();
    const Outcome outcome = Convert(direction.convert, direction.input, target);
    EXPECT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
    EXPECT_EQ(::test::ReadFile(other), "another job");
    EXPECT_GT(::test::ReadFile(target).size(), 100);
    EXPECT_THAT(FilesBeside(target), testing::UnorderedElementsAre(GetFileName(other), GetFileName(target)));
    EXPECT_TRUE(QFile::remove(target) && QFile::remove(other));
  }
}

/// The number of a process that has ended.
qint64 EndedProcess() {
  QProcess process;
  process.start("sh", {"-c", "echo $$"});
  EXPECT_TRUE(process.waitForFinished());
  return process.readAllStandardOutput().trimmed().toLongLong();
}

// A converter killed while it wrote over a job left its unfinished copy beside the target: the next conversion there
// removes it, and leaves the copies of converters that still run and every other file alone. A running process is an
// outside program, whose fork the thread sanitizer cannot follow, so its preset leaves this test out.
TEST(ConversionTargets, AConversionRemovesWhatAKilledOneLeftBesideItsTarget) {
  test::ExchangeJob job;
  SaveJob(job, 3);
  for (const Direction& direction : Directions(job)) {
    SCOPED_TRACE(direction.name);
    const QString target = ::test::WriteFile(direction.target, "yesterday's");
    const QString name = GetFileName(target);
    QProcess running;
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    const QString killed = QString("%1.%2-1.tmp").arg(name).arg(EndedProcess());
    const QString stillWriting = QString("%1.%2-1.tmp").arg(name).arg(running.processId());
    const QStringList kept = {name + ".1-x.tmp", name + ".notes", stillWriting};
    for (const QString& file : QStringList{killed} + kept)
      ::test::WriteFile(GetFolder(direction.target) + file, "part");

    const Outcome outcome = Convert(direction.convert, direction.input, target);
    EXPECT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
    EXPECT_THAT(FilesBeside(target), testing::UnorderedElementsAreArray(kept + QStringList{name}));
    running.kill();
    running.waitForFinished();
    for (const QString& file : kept + QStringList{name}) EXPECT_TRUE(QFile::remove(GetFolder(target) + file));
  }
}

int g_highestPercent = 0;

bool NoteThePercent(int, int percent, wchar_t**) {
  g_highestPercent = std::max(g_highestPercent, percent);
  return true;
}

TEST(ConversionTargets, AnExportStopsAtTheFirstWriteThatTheDiskRefuses) {
  test::ExchangeJob job;
  SaveJob(job, 3000);
  const QString target = ::test::WriteFile("out/Lot 7.qwf", {});
  // Every ask for progress is a report, so that the last one shows how far the writer went.
  const ::test::FastClock fast(1e6);
  Outcome outcome;
  {
    const ::test::FullDisk disk(20000);
    outcome = Convert(cvqwfConvertFiles, job.Path(), target, NoteThePercent);
  }
  EXPECT_FALSE(outcome.converted);
  EXPECT_THAT(outcome.messages, testing::ElementsAre("Failed to write to the QWF file!"));
  // Reading is the first third; the disk was full after a few of the three thousand points.
  EXPECT_GE(g_highestPercent, 33);
  EXPECT_LT(g_highestPercent, 50);
}

// The converter reads a damaged job as the program does, says so, and leaves out whole a point that lost a record:
// both writers would otherwise refuse the whole job for the records that refer to it.
TEST(DamagedJob, IsConvertedAsFarAsItCanBeReadAndSaysWhatIsLeftOut) {
  // The units, the coordinate system, and each point's name, reduction and key-in records, in that order.
  constexpr int kPointTwoKeyin = 2 + 3 * 2 - 1;
  const struct {
    const char* damage;
    std::function<void(QByteArray&, const std::vector<qsizetype>&)> make;
    bool isDamaged;
    const char* leftOut;
  } cases[] = {
      {"the last record cut off", [](QByteArray& bytes, const auto& starts) { bytes.truncate(starts.back() + 30); },
       false, "3"},
      {"a record of no known type",
       [](QByteArray& bytes, const auto& starts) { bytes[starts[kPointTwoKeyin]] = char(0xEE); }, true, "2"},
      {"a record's length too long",
       [](QByteArray& bytes, const auto& starts) { bytes[starts[kPointTwoKeyin] + RecordHead::kLengthOffset] += 3; },
       true, "2"},
  };
  for (const auto& [damage, make, isDamaged, leftOut] : cases) {
    SCOPED_TRACE(damage);
    test::ExchangeJob job;
    SaveJob(job, 3);
    QByteArray bytes = ::test::ReadFile(job.Path());
    make(bytes, ::test::RecordStarts(bytes));
    ::test::WriteFile(GetFileName(job.Path()), bytes);

    for (const auto& [target, convert] : {std::pair<QString, Export>{"out/Lot 7.qwf", cvqwfConvertFiles},
                                          std::pair<QString, Export>{"out/Lot 7.raw", ToRaw}}) {
      const Outcome outcome = Convert(convert, job.Path(), ::test::WriteFile(target, {}));
      ASSERT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
      QStringList expected;
      if (isDamaged) {
        expected.append(
            "The survey file Lot 7.survey is damaged: what could not be read is left out. Open the job "
            "in the field program, which repairs it, and convert it again.");
      }
      expected.append(QString("Point %1 is left out: part of it was lost from the survey file.").arg(leftOut));
      EXPECT_EQ(outcome.messages, expected) << target.toStdString();
      const QByteArray written = ::test::ReadFile(target);
      EXPECT_TRUE(written.contains("5001")) << target.toStdString();
      EXPECT_FALSE(written.contains(QByteArray::number(5000 + QByteArray(leftOut).toInt()))) << target.toStdString();
    }
  }
}

// A value that no job holds, as damage leaves one, in a record that places no point: the record keeps its place, the
// value is written empty, as an unknown one is, and the conversion names the kind of record, where the exchange file
// held a number of 300 digits or the minimum integer.
TEST(DamagedJob, AValueThatNoJobHoldsInASetupOrAnInstrumentIsLeftOutAndNamed) {
  const struct {
    const char* damage;
    std::function<void(CSurveyFileRecordStationSetup&, CSurveyFileRecordConventionalInstrument&)> make;
    QString written;
    QString records;
  } cases[] = {
      {"a temperature of 1e303", [](auto& setup, auto&) { setup.m_ppmDryTemperature = 1e303; },
       "<Temperature></Temperature>", "station setups"},
      {"an EDM ppm of 1e300", [](auto&, auto& instrument) { instrument.m_EdmPpm = 1e300; }, "<EDMppm></EDMppm>",
       "instruments"},
      {"a centring error of infinity",
       [](auto&, auto& instrument) { instrument.m_CenteringError = std::numeric_limits<double>::infinity(); },
       "<CenteringError></CenteringError>", "instruments"},
  };
  for (const auto& [damage, make, written, records] : cases) {
    SCOPED_TRACE(damage);
    test::ExchangeJob job;
    job.AddUnits();
    job.AddProjection();
    const test::JobPoint station = job.AddKeyinPoint("S", 6000, 1000, 100);
    const test::JobPoint backsight = job.AddKeyinPoint("B", 6100, 1000, 100);
    auto& instrument = job.AddInstrument();
    auto& setup = job.AddSetup(station, backsight, instrument);
    make(setup, instrument);
    job.AddShotTo(setup, job.AddTarget(), job.AddPoint("2", 6050, 1000, 100));
    job.Save();
    const Outcome outcome = Convert(cvqwfConvertFiles, job.Path(), ::test::WriteFile("out/Lot 7.qwf", {}));
    ASSERT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
    EXPECT_EQ(outcome.messages,
              QStringList{"A value of the " + records +
                          " in the survey file that no job holds, as damage leaves one, is left out."});
    const QByteArray xml = ::test::ReadFile("out/Lot 7.qwf");
    EXPECT_TRUE(xml.contains(written.toUtf8()));
    EXPECT_TRUE(xml.contains("<Name>2</Name>"));
    EXPECT_FALSE(xml.contains("-2147483648"));
  }
}

// A road's vertical curve between equal grades, as at a PVI on a level stretch, has an infinite K factor: a value of a
// healthy job, which the exports write empty, as they write an unknown one, without taking it for damage.
TEST(DamagedJob, ARoadsCurveBetweenEqualGradesIsNotTakenForDamage) {
  test::ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  job.AddKeyinPoint("1", 6000, 1000, 100);
  auto& road = job.Add<CSurveyFileRecordLnxRoad>();
  road.m_Name = "Main";
  CSurveyFileLnxVertAlignSeg curve;
  curve.m_Type = LnxVerticalType::Parabola;
  curve.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
  curve.m_IntersectionPoint = {.station = 50, .elevation = 100};
  curve.m_GradeIn = curve.m_GradeOut = 0;
  curve.m_Length = 40;
  curve.m_KFactor = std::numeric_limits<double>::infinity();
  road.m_verticalElements = {curve};
  job.Save();
  for (const auto& [convert, target] :
       {std::pair{Export{cvqwfConvertFiles}, "out/Lot 7.qwf"}, {ToRaw, "out/Lot 7.raw"}}) {
    SCOPED_TRACE(target);
    const Outcome outcome = Convert(convert, job.Path(), ::test::WriteFile(target, {}));
    ASSERT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
    EXPECT_EQ(outcome.messages, QStringList{});
  }
}

// A file that reads whole but holds a reference to nothing, or a point placed at NaN or infinity: both exports leave
// out that point alone and say so, where before the first refused the whole job and the second wrote an empty north.
TEST(DamagedJob, AReferenceToNothingOrAPositionOfNoNumberLeavesOutItsPointAlone) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const auto strayKeyin = [](test::ExchangeJob& job) {
    const test::JobPoint point = job.AddPoint("2", 5002, 1000, 100);
    CSurveyFileRecordKeyinPoint keyin;
    keyin.m_sourceType = KeyinSourceType::Grid;
    keyin.SetGridPosition(5002, 1000, 100);
    keyin.m_metaData = CDbId(9999);
    test::ExchangeJob::SetSource(point, job.Add(keyin));
  };
  const auto at = [](double north, double east, double elevation) {
    return [=](test::ExchangeJob& job) { job.AddKeyinPoint("2", north, east, elevation); };
  };
  // A point placed by the key-in of a point that is left out goes too, and is named: the exchange file had refused
  // the whole job for it.
  const auto placedByOneLeftOut = [](test::ExchangeJob& job) {
    const test::JobPoint two = job.AddKeyinPoint("2", 5002, 1000, 100);
    const test::JobPoint four = job.AddKeyinPoint("4", 5004, 1000, 100);
    four.metadata->m_reduction = CDbId(9999);
    two.reduction->m_horizontalSource = four.reduction->m_horizontalSource;
  };
  const auto reducedAt = [](double north, double east) {
    return [=](test::ExchangeJob& job) {
      const test::JobPoint point = job.AddKeyinPoint("2", 5002, 1000, 100);
      point.reduction->m_currentNorth = north;
      point.reduction->m_currentEast = east;
    };
  };
  const auto keyinOfNoKind = [](test::ExchangeJob& job) {
    const test::JobPoint point = job.AddPoint("2", 5002, 1000, 100);
    CSurveyFileRecordKeyinPoint keyin;
    keyin.m_sourceType = static_cast<KeyinSourceType>(77);
    keyin.SetGridPosition(5002, 1000, 100);
    keyin.m_metaData = point.Id();
    test::ExchangeJob::SetSource(point, job.Add(keyin));
  };
  const auto shotOfNoPoint = [](test::ExchangeJob& job) {
    const test::JobPoint station = job.AddKeyinPoint("S", 6000, 1000, 100);
    const test::JobPoint backsight = job.AddKeyinPoint("B", 6100, 1000, 100);
    auto& setup = job.AddSetup(station, backsight, job.AddInstrument());
    auto& shot = job.AddObservation(setup, job.AddTarget(), job.AddPoint("2", 5002, 1000, 100), 0, 1.5, 10);
    shot.m_pointMetadata = CDbId();
  };
  // Damage that turns a reference into the number of a sound record of another kind: a shot whose target is its
  // setup, or whose setup is its target.
  const auto shotReferringTo = [](bool targetAsSetup) {
    return [=](test::ExchangeJob& job) {
      const test::JobPoint station = job.AddKeyinPoint("S", 6000, 1000, 100);
      const test::JobPoint backsight = job.AddKeyinPoint("B", 6100, 1000, 100);
      auto& setup = job.AddSetup(station, backsight, job.AddInstrument());
      auto& target = job.AddTarget();
      auto& shot = job.AddObservation(setup, target, job.AddPoint("2", 5002, 1000, 100), 0, 1.5, 10);
      job.AddObservation(setup, target, job.AddPoint("6", 5006, 1000, 100), 0, 1.5, 12);
      if (targetAsSetup) {
        shot.m_targetRecord = setup.GetId();
      } else {
        shot.m_setupRecord = target.GetId();
      }
    };
  };
  // A point whose position's source damage turned into the number of a record that places no point: a note. Both
  // exports left the point out without a word.
  const auto placedByANote = [](test::ExchangeJob& job) {
    const test::JobPoint point = job.AddKeyinPoint("2", 5002, 1000, 100);
    point.reduction->m_horizontalSource = job.AddNote("Gate").GetId();
  };
  // A shot of a value that no instrument gives, as damage to a double's upper bytes makes one.
  const auto shotOf = [](double zenith, double distance) {
    return [=](test::ExchangeJob& job) {
      const test::JobPoint station = job.AddKeyinPoint("S", 6000, 1000, 100);
      const test::JobPoint backsight = job.AddKeyinPoint("B", 6100, 1000, 100);
      auto& setup = job.AddSetup(station, backsight, job.AddInstrument());
      job.AddObservation(setup, job.AddTarget(), job.AddPoint("2", 5002, 1000, 100), 0, zenith, distance);
    };
  };
  const QString strayValue =
      "Point 2 is left out: its measurement in the survey file holds a value that no instrument gives, as damage "
      "leaves one.";
  const QString lost = "Point 2 is left out: part of it was lost from the survey file.";
  const QString noNumber =
      "Point 2 is left out: a coordinate of it in the survey file is not a number, or lies off the earth.";
  const QString damaged =
      "The survey file Lot 7.survey is damaged: what could not be read is left out. Open the job in the field "
      "program, which repairs it, and convert it again.";
  const struct {
    const char* damage;
    std::function<void(test::ExchangeJob&)> make;
    QStringList messages;
  } cases[] = {
      {"a key-in naming no point", strayKeyin, {lost}},
      {"a north of NaN", at(std::nan(""), 1000, 100), {noNumber}},
      {"an east of infinity", at(5002, kInfinity, 100), {noNumber}},
      {"an elevation of minus infinity", at(5002, 1000, -kInfinity), {noNumber}},
      {"a north of -1e308", reducedAt(-1e308, 1000), {noNumber}},
      {"an east of 8e181, as a flipped byte makes it", reducedAt(5002, 8e181), {noNumber}},
      {"a north of 1e8, a quarter of the way round the earth again", reducedAt(1e8, 1000), {noNumber}},
      {"a north unset beside its east", reducedAt(kUnset, 1000), {noNumber}},
      {"a shot whose reference to its point is 0",
       shotOfNoPoint,
       {lost, "A measurement is left out: a record it refers to was lost from the survey file."}},
      // A record that only damage writes so.
      {"a key-in of no known kind of coordinates", keyinOfNoKind, {damaged, lost}},
      {"a shot of 1.5e23 m", shotOf(1.5, 1.5e23), {strayValue}},
      {"a shot of a zenith of 1e303 rad", shotOf(1e303, 10), {strayValue}},
      {"a shot of a zenith of NaN", shotOf(std::nan(""), 10), {strayValue}},
      {"a shot whose target is its setup", shotReferringTo(true), {lost}},
      {"a shot whose setup is its target", shotReferringTo(false), {lost}},
      {"a position whose source is a note", placedByANote, {lost}},
      {"placed by the key-in of a point left out",
       placedByOneLeftOut,
       {"Point 4 is left out: part of it was lost from the survey file.", lost}},
  };
  for (const auto& [damage, make, messages] : cases) {
    SCOPED_TRACE(damage);
    test::ExchangeJob job;
    job.AddUnits();
    job.AddProjection();
    job.AddKeyinPoint("1", 5001, 1000, 100);
    make(job);
    job.AddKeyinPoint("3", 5003, 1000, 100);
    job.Save();
    for (const auto& [target, convert] : {std::pair<QString, Export>{"out/Lot 7.qwf", cvqwfConvertFiles},
                                          std::pair<QString, Export>{"out/Lot 7.raw", ToRaw}}) {
      const Outcome outcome = Convert(convert, job.Path(), ::test::WriteFile(target, {}));
      ASSERT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
      EXPECT_EQ(outcome.messages, messages) << target.toStdString();
      const QByteArray written = ::test::ReadFile(target);
      EXPECT_TRUE(written.contains("5001") && written.contains("5003")) << target.toStdString();
      EXPECT_FALSE(written.contains("5002")) << target.toStdString();
    }
  }

  // A feature that names no point is no part of any point, and goes without a word; one whose point reference damage
  // turned into the number of a record of another kind, a note, was a code of some point, and its loss is told.
  const QString codeLost = "A feature code is left out: the point it belongs to was lost from the survey file.";
  for (const bool namesANote : {false, true}) {
    SCOPED_TRACE(namesANote ? "a note" : "no record");
    test::ExchangeJob job;
    job.AddUnits();
    job.AddProjection();
    const test::JobPoint point = job.AddKeyinPoint("1", 5001, 1000, 100);
    const CDbId note = job.AddNote("Gate").GetId();
    job.AddFeature(point, "FENCE").m_pointMetadata = namesANote ? note : CDbId(9999);
    job.Save();
    for (const Export& convert : {Export(cvqwfConvertFiles), Export(ToRaw)}) {
      const Outcome outcome = Convert(convert, job.Path(), ::test::WriteFile("out/Lot 7.out", {}));
      EXPECT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
      EXPECT_EQ(outcome.messages, namesANote ? QStringList{codeLost} : QStringList{});
    }
  }

  // A note whose record damage took from the job keeps its text, on its own in the field book, and is told.
  test::ExchangeJob noted;
  noted.AddUnits();
  noted.AddProjection();
  noted.AddKeyinPoint("1", 5001, 1000, 100);
  noted.AddNote("Pin bent by the grader").m_linkedRecord = CDbId(9999);
  noted.Save();
  const Outcome outcome = Convert(cvqwfConvertFiles, noted.Path(), ::test::WriteFile("out/Lot 7.qwf", {}));
  ASSERT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
  EXPECT_EQ(
      outcome.messages,
      QStringList{"A note whose record was lost from the survey file is written on its own: Pin bent by the grader"});
  EXPECT_TRUE(::test::ReadFile("out/Lot 7.qwf").contains("<Note>Pin bent by the grader</Note>"));
}

}  // namespace

// Notes on notes, and a note whose record damage took, keep their texts in both exports, each once: a note added to a
// note that stands on its own was left out of the exchange file without a word, a note edited after another was added
// to it stood twice in the RAW file, and the RAW file wrote a note whose record is gone without telling the surveyor,
// as the exchange file tells. Notes that damage linked to one another in a loop, or a note linked to itself, were left
// out of the exchange file without a word: the loop is cut at its first note, which stands on its own, and told.
TEST(DamagedJob, EveryNoteIsWrittenOnceWhateverItIsLinkedTo) {
  const QString lost = "A note whose record was lost from the survey file is written on its own: ";
  // The note "Bent" is linked to the note "Pin" that was stored before it, or after it, as an edit of "Pin" moves it;
  // or to a record that is gone; or "Pin" is linked back to it, or "Bent" to itself.
  enum class Link { OnPin, OnALaterPin, OnNothing, InALoopWithPin, OnItself };
  const struct {
    const char* kind;
    Link link;
    QStringList messages;
    QByteArray rawNotes;
  } cases[] = {
      {"a note on a note", Link::OnPin, {}, "--Bent\r\n--Pin\r\n"},
      {"a note on a note edited after it", Link::OnALaterPin, {}, "--Pin\r\n--Bent\r\n"},
      {"a note whose record is gone", Link::OnNothing, {lost + "Bent"}, "--Bent\r\n"},
      {"two notes linked to each other", Link::InALoopWithPin, {lost + "Pin"}, "--Bent\r\n--Pin\r\n"},
      {"a note linked to itself", Link::OnItself, {lost + "Bent"}, "--Bent\r\n"},
  };
  for (const auto& [kind, link, messages, rawNotes] : cases) {
    SCOPED_TRACE(kind);
    test::ExchangeJob job;
    job.AddUnits();
    job.AddProjection();
    job.AddKeyinPoint("1", 5001, 1000, 100);
    const bool isPinFirst = link == Link::OnPin || link == Link::InALoopWithPin;
    CSurveyFileRecordNote* pin = isPinFirst ? &job.AddNote("Pin") : nullptr;
    CSurveyFileRecordNote& bent = job.AddNote("Bent");
    if (link == Link::OnALaterPin) pin = &job.AddNote("Pin");
    bent.m_linkedRecord = pin ? pin->GetId() : link == Link::OnItself ? bent.GetId() : CDbId(9999);
    if (link == Link::InALoopWithPin) pin->m_linkedRecord = bent.GetId();
    job.Save();

    const Outcome exchange = Convert(cvqwfConvertFiles, job.Path(), ::test::WriteFile("out/Lot 7.qwf", {}));
    ASSERT_TRUE(exchange.converted) << exchange.messages.join('\n').toStdString();
    EXPECT_EQ(exchange.messages, messages);
    const QByteArray exchangeFile = ::test::ReadFile("out/Lot 7.qwf");
    EXPECT_EQ(exchangeFile.count("<Note>Bent</Note>"), 1);
    EXPECT_EQ(exchangeFile.count("<Note>Pin</Note>"), pin ? 1 : 0);

    const Outcome raw = Convert(ToRaw, job.Path(), ::test::WriteFile("out/Lot 7.raw", {}));
    ASSERT_TRUE(raw.converted) << raw.messages.join('\n').toStdString();
    EXPECT_EQ(raw.messages, messages);
    const QByteArray rawFile = ::test::ReadFile("out/Lot 7.raw");
    EXPECT_TRUE(rawFile.endsWith(rawNotes)) << rawFile.toStdString();
    EXPECT_EQ(rawFile.count("--Bent\r\n") + rawFile.count("--Pin\r\n"), pin ? 2 : 1);
  }
}

/// Exports the job to exchange XML and to RAW: each is written, says what it left out in those words, and holds the
/// point at north 6000.
void ExpectBothExportsToLeaveOut(const test::ExchangeJob& job, const QStringList& leftOut) {
  for (const auto& [output, convert] : {std::pair<QString, Export>{"out/Lot 7.qwf", Export{cvqwfConvertFiles}},
                                        std::pair<QString, Export>{"out/Lot 7.raw", ToRaw}}) {
    SCOPED_TRACE(output.toStdString());
    const Outcome outcome = Convert(convert, job.Path(), ::test::WriteFile(output, {}));
    ASSERT_TRUE(outcome.converted) << outcome.messages.join('\n').toStdString();
    EXPECT_EQ(outcome.messages, leftOut);
    EXPECT_TRUE(::test::ReadFile(output).contains("6000"));
  }
}

// A station setup whose instrument, station or backsight reference damage turned into the number of a record of
// another kind fails every shot from it: each failed a whole writing of the export, which began again, one writing a
// shot, and the setup itself went on into the output without a word. A resection whose known point did so failed
// itself, one writing more. It is left out as the job loads, with its measurements, and said so, as a setup whose
// reference names nothing is. Point 3 was measured in rounds, whose store and run go with the setup, named once: as
// the store went, and the run with it, each was named.
TEST(DamagedJob, ASetupWhoseReferenceNamesARecordOfAnotherKindIsLeftOutWithItsShots) {
  const QStringList leftOut{"Point 2 is left out: part of it was lost from the survey file.",
                            "Point 3 is left out: part of it was lost from the survey file.",
                            "A station setup is left out: a record it refers to was lost from the survey file. Its "
                            "measurements go with it.",
                            "A set of rounds is left out: a record it refers to was lost from the survey file."};
  const struct {
    const char* damage;
    void (*turn)(CSurveyFileRecordStationSetup& setup, const CSurveyFileRecordConventionalTarget& target);
  } cases[] = {
      {"the instrument into the target", [](auto& setup, const auto& target) { setup.m_instrument = target.GetId(); }},
      {"the station into the target", [](auto& setup, const auto& target) { setup.m_occupyPoint = target.GetId(); }},
      {"the backsight into the instrument",
       [](auto& setup, const auto&) { setup.m_backsightPoint = setup.m_instrument; }},
      {"a resection's known point into the target",
       [](auto& setup, const auto& target) {
         setup.m_setupFlags |= SetupFlag::Resection;
         setup.m_resectionPoints = {target.GetId()};
       }},
  };
  for (const auto& [damage, turn] : cases) {
    SCOPED_TRACE(damage);
    test::ExchangeJob job;
    job.AddUnits();
    job.AddProjection();
    const test::JobPoint station = job.AddKeyinPoint("S", 6000, 1000, 100);
    auto& setup = job.AddSetup(station, job.AddKeyinPoint("B", 6100, 1000, 100), job.AddInstrument());
    const auto& target = job.AddTarget();
    job.AddObservation(setup, target, job.AddPoint("2", 5002, 1000, 100), 0, 1.5, 10);
    const CDbId mean = job.AddObservation(setup, target, job.AddPoint("3", 5003, 1000, 100), 0.1, 1.5, 10).GetId();
    CSurveyFileRecordRepetitionStore store;
    store.m_setup = setup.GetId();
    store.m_finalShot = mean;
    CSurveyFileRecordRepetitionRadial rounds;
    rounds.m_storeList = {job.Add(store).GetId()};
    const CDbId roundsId = job.Add(rounds).GetId();
    turn(setup, target);
    job.Save();
    // Left out as the job loads, where each such setup wrote the whole export again first.
    CSurveyFileDocument document;
    ASSERT_TRUE(document.Load(job.Path()));
    EXPECT_FALSE(document.LookupRecord(setup.GetId()));
    EXPECT_FALSE(document.LookupRecord(roundsId));
    ExpectBothExportsToLeaveOut(job, leftOut);
  }
}

// A GNSS base whose point or antenna damage took, or turned into a record of another kind, fails every vector from it:
// each failed a whole writing of the export, which began again, one writing a vector, and the base went on into the
// output without a word. It is left out as the job loads, with its vectors, and said so.
TEST(DamagedJob, AGnssBaseWhoseReferenceNamesWhatItCannotBeIsLeftOutWithItsVectors) {
  QStringList leftOut;
  for (const char* rover : {"R1", "R2"}) {
    leftOut << QString("Point %1 is left out: part of it was lost from the survey file.").arg(rover);
  }
  leftOut
      << "A GNSS base is left out: a record it refers to was lost from the survey file. Its measurements go with it.";
  const struct {
    const char* damage;
    void (*turn)(CSurveyFileRecordGpsBase& base, const test::JobPoint& point,
                 const CSurveyFileRecordGpsAntenna& antenna);
  } cases[] = {
      {"the antenna into the point",
       [](auto& base, const auto& point, const auto&) { base.m_BaseAntenna = point.Id(); }},
      {"the point into the antenna",
       [](auto& base, const auto&, const auto& antenna) { base.m_BasePoint = antenna.GetId(); }},
      {"the antenna lost", [](auto& base, const auto&, const auto&) { base.m_BaseAntenna = CDbId(99999); }},
      {"the point lost", [](auto& base, const auto&, const auto&) { base.m_BasePoint = CDbId(99999); }},
  };
  for (const auto& [damage, turn] : cases) {
    SCOPED_TRACE(damage);
    test::ExchangeJob job;
    job.AddUnits();
    job.AddProjection();
    const test::JobPoint point = job.AddKeyinPoint("B", 6000, 1000, 100);
    const auto& antenna = job.Add(CSurveyFileRecordGpsAntenna{});
    CSurveyFileRecordGpsBase base;
    base.m_BasePoint = point.Id();
    base.m_BaseAntenna = antenna.GetId();
    CSurveyFileRecordGpsBase& stored = job.Add(base);
    for (const char* name : {"R1", "R2"}) {
      const test::JobPoint rover = job.AddPoint(name, 6010, 1000, 100);
      CSurveyFileRecordGpsObservation vector;
      vector.m_GpsBase = stored.GetId();
      vector.m_RoverAntenna = antenna.GetId();
      vector.m_DeltaX = 30;
      vector.m_DeltaY = 40;
      vector.m_DeltaZ = 5;
      vector.m_Classification = GnssClassification::Normal;
      vector.m_PointMetaData = rover.Id();
      test::ExchangeJob::SetSource(rover, job.Add(vector));
    }
    turn(stored, point, antenna);
    job.Save();
    ExpectBothExportsToLeaveOut(job, leftOut);
  }
}

// A dual-prism offset, a GNSS offset and a distance-distance offset whose point reference damage turned into the
// number of the units record, a stake whose staking measurement did, a GNSS position whose point did, and rounds whose
// first store or its mean shot did, failed one export or both, each a whole writing of the export, which began again,
// and some went from the RAW file with a bare record number or without a word. They are left out as the job loads,
// and said so in both.
TEST(DamagedJob, MeasurementsWhoseReferenceNamesARecordOfAnotherKindAreLeftOutAsTheJobLoads) {
  test::ExchangeJob job;
  const CDbId units = job.AddUnits().GetId();
  job.AddProjection();
  const test::JobPoint reference = job.AddKeyinPoint("G", 6000, 1000, 100);
  CSurveyFileRecordConventionalDualPrismOffset dualPrism;
  dualPrism.m_PointMetaData = units;
  const CDbId dualPrismId = job.Add(dualPrism).GetId();
  CSurveyFileRecordGpsOffset offset;
  offset.m_ReferencePoint = reference.Id();
  offset.m_PointMetaData = units;
  const CDbId offsetId = job.Add(offset).GetId();
  CSurveyFileRecordGpsDistDistOffset distances;
  distances.m_ReferencePoint1 = distances.m_ReferencePoint2 = reference.Id();
  distances.m_PointMetaData = units;
  const CDbId distancesId = job.Add(distances).GetId();
  CSurveyFileRecordStakeoutPoint stake;
  stake.m_AsStakedObservation = units;
  const CDbId stakeId = job.Add(stake).GetId();
  CSurveyFileRecordGpsObservationCoordinate position;
  position.m_PointMetaData = units;
  const CDbId positionId = job.Add(position).GetId();
  CSurveyFileRecordRepetitionStore store;
  store.m_finalShot = units;
  store.m_setList = {units};
  CSurveyFileRecordRepetitionRadial rounds;
  rounds.m_storeList = {units};
  const CDbId roundsId = job.Add(rounds).GetId();
  CSurveyFileRecordRepetitionRadial roundsOfAShot;
  roundsOfAShot.m_storeList = {job.Add(store).GetId()};
  const CDbId roundsOfAShotId = job.Add(roundsOfAShot).GetId();
  job.Save();

  CSurveyFileDocument document;
  ASSERT_TRUE(document.Load(job.Path()));
  for (const CDbId& id : {dualPrismId, offsetId, distancesId, stakeId, positionId, roundsId, roundsOfAShotId})
    EXPECT_FALSE(document.LookupRecord(id)) << id.GetNumber();
  EXPECT_EQ(document.GetRecordsLeftOut().size(), 7U);

  QStringList leftOut(3, "A measurement is left out: a record it refers to was lost from the survey file.");
  leftOut << "A stake record is left out: a record it refers to was lost from the survey file."
          << "A measurement is left out: a record it refers to was lost from the survey file.";
  leftOut << QStringList(2, "A set of rounds is left out: a record it refers to was lost from the survey file.");
  ExpectBothExportsToLeaveOut(job, leftOut);
}

}  // namespace converter
