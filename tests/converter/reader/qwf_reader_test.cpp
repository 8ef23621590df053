/*
 * Runs the exchange file converter end to end and checks the job it makes. A test takes the
 * three-point sample, alters its text or swaps in points or a coordinate system of its own, writes
 * it to a scratch folder and converts it through the C entry points. Convert then frees the
 * returned arrays, loads the job and gives back a Conversion, on which the test looks up records
 * by type or point name. Failing input is judged by its exact message and, in several tests, by no
 * job file being there afterwards. A few tests go round this path: they take records through a
 * callback, or call the number reader directly.
 */
#include <pugixml.hpp>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QStringEncoder>

#include "converter/cvqwf.h"
#include "converter/library/converter_paths.h"
#include "converter/reader/reader_elements.h"
#include "jobfile/record_codec.h"
#include "jobfile/record_index.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/road_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "platform/text/numbers.h"
#include "support/test_kit.h"

namespace converter {
namespace {

using std::numbers::pi;

// Reads the fixture anew on each call and returns it by value, so a test may edit its copy without
// touching the next one. The replacements in the tests match literal text of this file: a change
// to its values, spacing or line breaks can break them.
QByteArray Sample() {
  return test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
}

/// What a conversion handed back, and the job it made.
struct Conversion {
  // The converter's own return value. While it is false, job holds no records, because Convert
  // loads the job only after a success.
  bool converted = false;
  QStringList written;
  QStringList messages;
  // Owned here, and the lookups below hand out pointers to its records. Keep the Conversion in a
  // named variable while such a pointer is in use.
  SurveyFileDatabase job;

  // Gives the records of one type. Tests index into the result, so they depend on its order as
  // well as on its size: in the sample the first layer is the one named after the file and the
  // second is Control.
  template <class Record>
  std::vector<Record*> All() const {
    return job.FindAll<Record>();
  }
  // Scans for an exact name, with regard to case, and returns the first match. When a name occurs
  // twice the later point cannot be reached this way, and the calibration test indexes All
  // instead. An unknown name gives nullptr.
  const CSurveyFileRecordPointMetaData* Point(const QString& name) const {
    for (auto* point : All<CSurveyFileRecordPointMetaData>())
      if (point->m_pointName == name) return point;
    return nullptr;
  }
  // Goes from the name to the point and from there, by the id in m_reduction, to the record that
  // holds coordinates and flags. Both steps can come back empty, so a result of nullptr means
  // either no such point or no such reduction.
  const CSurveyFileRecordPointReduction* Reduction(const QString& name) const {
    const auto* point = Point(name);
    return point ? job.Find<CSurveyFileRecordPointReduction>(point->m_reduction) : nullptr;
  }
  // Throws std::out_of_range through at(0) if the job has no projection, so assert that the
  // conversion succeeded before calling it. The vector is a temporary, but the reference is to the
  // record it points at.
  const CSurveyFileRecordProjection& Projection() const { return *All<CSurveyFileRecordProjection>().at(0); }
};

// Walks a C array of strings up to its closing null pointer and copies each one, so the list
// outlives the array. A null array, as when there is nothing to tell, gives an empty list.
QStringList ListOf(wchar_t** array) {
  QStringList list;
  for (wchar_t** line = array; line && *line; ++line) list.append(QString::fromWCharArray(*line));
  return list;
}

// Runs one conversion and gathers all it gives back. The wide strings made from the paths are
// temporaries that live until the call returns, which is as long as this function needs them.
Conversion Convert(const QString& input, const QString& output, ConvertProgressCallback progress = nullptr) {
  Conversion result;
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  result.converted = cvqwfConvertFilesWithoutLinework(input.toStdWString().c_str(), output.toStdWString().c_str(),
                                                      &written, &messages, progress);
  // Both arrays must be copied before the free call below, since ListOf reads the memory that call
  // releases.
  result.written = ListOf(written);
  result.messages = ListOf(messages);
  cvqwfFreeAfterFileConvert(written, messages);

  CSurveyFile file;
  // After a failure there is no job worth loading, and a test of a failure looks only at the flag,
  // the messages and the file system. After a success a partial load counts as a test failure even
  // if the test never looks at the records.
  if (result.converted && file.Open(output, JobFileMode::Read)) {
    EXPECT_EQ(SurveyFileReader(file, result.job).Load(), LoadResult::Complete);
    (void)file.Close();
  }
  return result;
}

// Writes the bytes as an input file and converts them to out/job.survey beside the input folder.
// Each call uses the same output path, so a test that checks that no job was left must do so
// before its first successful conversion. The name matters only where a test looks at the layer or
// the file type.
Conversion ConvertText(const QByteArray& contents, const QString& name = "job.qwf") {
  const QString input = test::WriteFile("in/" + name, contents);
  return Convert(input, GetFolder(input) + "../out/job.survey");
}

// The baseline: the untouched sample converts without a single message. The other tests alter one
// thing in this file and count on the rest being accepted.
TEST(QwfReader, ConvertsTheThreePointSample) {
  const Conversion result = ConvertText(Sample(), "three-points.qwf");
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join('\n').toStdString();
  // The total catches an extra or a lost record of a type that the checks below do not look up.
  EXPECT_EQ(result.job.GetCount(), 14u);
  ASSERT_EQ(result.written.size(), 1);
  // Compares only the tail, as the folder in front of it depends on where the test runs.
  EXPECT_TRUE(result.written[0].endsWith("out/job.survey"));

  const auto notes = result.All<CSurveyFileRecordNote>();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->m_text, "Created by CVConvertQWF 5.7.0");
  EXPECT_EQ(notes[0]->m_type, NoteType::Program);

  const auto layers = result.All<CSurveyFileRecordLayer>();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->m_layerName, "three-points.qwf");
  EXPECT_EQ(layers[1]->m_layerName, "Control");
  EXPECT_TRUE(layers[1]->m_layerFlags.testFlag(LayerFlag::Control));

  const auto units = result.All<CSurveyFileRecordUnits>();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]->m_pressureUnit, PressureUnit::Millibars);
  EXPECT_EQ(units[0]->m_timeZoneOffset, 0);

  const CSurveyFileRecordProjection& projection = result.Projection();
  EXPECT_EQ(projection.m_zoneType, ZoneType::ScaleOnly);
  EXPECT_EQ(projection.m_projectionType, 0);
  EXPECT_EQ(projection.m_horizontalProjectionMode, HorizontalProjectionMode::Localization);
  // A survey scale factor of exactly 1 gives no scale mode. ReadsDatumsAndAdjustments has the
  // other case, where 1.0002 gives ScaleMode::Fixed. The factor goes into m_surveyScaleFactor and
  // m_scaleFactor stays unset.
  EXPECT_EQ(projection.GetScaleMode(), ScaleMode::None);
  EXPECT_EQ(projection.m_surveyScaleFactor, 1.0);
  EXPECT_EQ(projection.m_scaleFactor, kUnset);
  // The file gives the flattening and the record keeps its inverse: 1 / 0.00335281066475 is about
  // 298.257223563. The division and the rounded input are the reason for a tolerance.
  EXPECT_NEAR(projection.m_ellipse1f, 298.257223563, 1e-6);

  const auto* one = result.Reduction("1");
  const auto* two = result.Reduction("2");
  const auto* three = result.Reduction("3");
  // Guards the dereferences below: a lost point ends the test here rather than crashing it.
  ASSERT_TRUE(one && two && three);
  // A control point goes to the Control layer and an ordinary one to the layer named after the
  // file, so the layer and the flag have to agree.
  EXPECT_EQ(one->m_layer, layers[1]->GetId());
  EXPECT_TRUE(one->m_pointFlags.testFlag(PointFlag::Control));
  EXPECT_EQ(two->m_layer, layers[0]->GetId());
  // A bare ampersand is not allowed in XML text, so this also shows that the escaped form is
  // decoded on the way in.
  EXPECT_EQ(result.Point("2")->m_pointDescription, "Fence & gate");
  EXPECT_EQ(result.Point("1")->m_pointDescription, "Iron pin");
  // An empty elevation becomes kUnset, not 0, which would be a real height.
  EXPECT_EQ(three->m_currentElevation, kUnset);
  EXPECT_EQ(two->m_currentElevation, 101.25);

  // 30 m north and 40 m east of point 1: 50 m at 53°07'48.4".
  const double north = two->m_currentNorth - one->m_currentNorth;
  // The differences are 30 and 40. With east as the first argument, atan2 gives the angle
  // clockwise from north, about 53.13 degrees; the arguments the other way round would give about
  // 36.87. The tolerance is a tenth of a second of arc.
  const double east = two->m_currentEast - one->m_currentEast;
  EXPECT_NEAR(std::hypot(north, east), 50, 1e-9);
  EXPECT_NEAR(std::atan2(east, north) * 180 / pi, 53 + 7.0 / 60 + 48.4 / 3600, 0.1 / 3600);

  // The position of a point is kept with its source: the reduction names a keyed-in record, and
  // that record names the point again through m_metaData. Both links are followed here, so a wrong
  // id in either one shows.
  const auto* keyin = result.job.Find<CSurveyFileRecordKeyinPoint>(one->m_horizontalSource);
  ASSERT_NE(keyin, nullptr);
  EXPECT_EQ(keyin->m_classification, PointClassification::Control);
  EXPECT_EQ(keyin->m_metaData, result.Point("1")->GetId());
  EXPECT_EQ(keyin->GetNorth(), 5000);
}

/// The records that the reader hands over a block at a time, each block decoded as the job file's reader decodes them.
struct HandedRecords {
  std::vector<std::unique_ptr<CSurveyFileRecord>> records;
  // Counts calls, not records, since one block may hold several records.
  int blocks = 0;
  // Set by a test that wants Take to turn down what it is given.
  bool refuses = false;

  // A static function, so that it can be passed as a plain C callback; the object comes back
  // through the context pointer, which must be the address of a HandedRecords. Returning false
  // tells the reader to stop.
  static bool Take(const unsigned char* bytes, std::size_t size, void* context) {
    auto& handed = *static_cast<HandedRecords*>(context);
    ++handed.blocks;
    QByteArrayView block(bytes, static_cast<qsizetype>(size));
    // Records lie one after another with no count in front. Each decoded record tells its own size
    // on disk, and cutting that many bytes off the front leaves the start of the next. The block
    // has to end exactly where its last record ends.
    while (!block.isEmpty()) {
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(block);
      // Bytes that do not decode stop the reading, which then fails the test at its first
      // assertion. Without a record there is no size by which to find the next one.
      if (!record) return false;
      block = block.sliced(record->GetSizeOnDisk());
      handed.records.push_back(std::move(record));
    }
    // The refusal comes after decoding, so a refused block is still counted and its records are
    // still in the vector.
    return !handed.refuses;
  }
};

// Runs the same input down both paths, to a job file and to a callback, and expects the same
// records from each.
TEST(QwfReader, HandsOverTheRecordsOfTheJobItWouldWrite) {
  const QString input = test::WriteFile("in/three-points.qwf", Sample());
  const Conversion written = Convert(input, GetFolder(input) + "../out/job.survey");
  ASSERT_TRUE(written.converted);

  HandedRecords handed;
  wchar_t** messages = nullptr;
  ASSERT_TRUE(cvqwfReadExchangeJob(input.toStdWString().c_str(), &HandedRecords::Take, &handed, &messages, nullptr));
  EXPECT_TRUE(ListOf(messages).isEmpty());
  // This entry point writes no files and so returns only messages; the list of written files is
  // passed as null.
  cvqwfFreeAfterFileConvert(nullptr, messages);

  // Equal counts together with a match by id for each handed record rule out a record on one side
  // only. Past that the comparison is of type and size, not of the field values.
  ASSERT_EQ(handed.records.size(), written.job.GetCount());
  for (const auto& record : handed.records) {
    const CSurveyFileRecord* same = written.job.Find(record->GetId());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(record->GetTypeId(), same->GetTypeId());
    EXPECT_EQ(record->GetSizeOnDisk(), same->GetSizeOnDisk());
  }
}

// Covers the two ways a reading can end early: the receiver says no, or the input cannot be read
// at all.
TEST(QwfReader, AReceiverThatRefusesTheRecordsStopsTheReading) {
  const QString input = test::WriteFile("in/three-points.qwf", Sample());
  HandedRecords handed{.refuses = true};
  wchar_t** messages = nullptr;
  EXPECT_FALSE(cvqwfReadExchangeJob(input.toStdWString().c_str(), &HandedRecords::Take, &handed, &messages, nullptr));
  // The refusal is told to the caller as a message as well as by the result.
  EXPECT_FALSE(ListOf(messages).isEmpty());
  cvqwfFreeAfterFileConvert(nullptr, messages);
  // One block and no more: after a false the receiver is not called again.
  EXPECT_EQ(handed.blocks, 1);

  // Two elements are opened and neither is closed, so parsing fails before there is a record to
  // hand over and the count stays 0. The caller also passes null for the messages here, which the
  // function has to accept.
  const QString broken = test::WriteFile("in/broken.qwf", "<JOBFile><Reductions>");
  HandedRecords none;
  EXPECT_FALSE(cvqwfReadExchangeJob(broken.toStdWString().c_str(), &HandedRecords::Take, &none, nullptr, nullptr));
  EXPECT_EQ(none.blocks, 0);
}

// One edit to the sample and the message it should lead to. The replacement is either empty, which
// removes the element, or another opening tag, which renames it.
struct Damage {
  // A label for the failure output only; it plays no part in the edit.
  const char* what;
  // Must occur in the sample as written. Where it occurs more than once, the first place is the
  // one that changes.
  const char* from;
  const char* to;
  // With nullptr the test asks for exactly one message but does not check its wording.
  const char* message;
};

TEST(QwfReader, EachMissingRequiredElementStopsWithItsMessageAndLeavesNoJob) {
  // Several elements are called Type, so those cases include the value to pick the right one:
  // ScaleOnly is the projection, Grid the local site and NoDatum the datum.
  const Damage cases[] = {
      {"Code", "<Code></Code>", "", "No Code in the QWF Reductions Point!"},
      {"Name", "<Name>2</Name>", "", "No Name in the QWF Reductions Point!"},
      {"North", "<North>5030.0000</North>", "", "No North in the QWF Reductions Point!"},
      {"Elevation", "<Elevation></Elevation>", "", "No Elevation in the QWF Reductions Point!"},
      {"Reductions", "<Reductions>", "<Reduction>", nullptr},
      {"Environment", "<Environment>", "<Environs>", "No Environment element in QWF file!"},
      {"DisplaySettings", "<DisplaySettings>", "<Display>", "No DisplaySettings element in QWF file!"},
      {"DistanceUnits", "<DistanceUnits>Metres</DistanceUnits>", "", "No DistanceUnits element in QWF file!"},
      {"AngleUnits", "<AngleUnits>DMSDegrees</AngleUnits>", "", "No AngleUnits element in QWF file!"},
      {"TemperatureUnits", "<TemperatureUnits>Celsius</TemperatureUnits>", "",
       "No TemperatureUnits element in QWF file!"},
      {"PressureUnits", "<PressureUnits>MilliBar</PressureUnits>", "", "No PressureUnits element in QWF file!"},
      {"HoursToUTC", "<HoursToUTC>0.0</HoursToUTC>", "", "No HoursToUTC element in the QWF TimeZone!"},
      {"CoordinateSystem", "<CoordinateSystem>", "<System>", "No CoordinateSystem element in QWF file!"},
      {"Ellipsoid", "<Ellipsoid>", "<Spheroid>", "No Ellipsoid element in QWF file CoordinateSystem!"},
      {"EarthRadius", "<EarthRadius>6378137.0000</EarthRadius>", "",
       "No EarthRadius in the QWF CoordinateSystem Ellipsoid!"},
      {"Flattening", "<Flattening>0.00335281066475</Flattening>", "",
       "No Flattening in the QWF CoordinateSystem Ellipsoid!"},
      {"Projection", "<Projection>", "<Mapping>", "No Projection element in QWF file CoordinateSystem!"},
      {"Projection Type", "<Type>ScaleOnly</Type>", "", "No Type in the QWF CoordinateSystem Projection!"},
      {"SouthAzimuth", "<SouthAzimuth>false</SouthAzimuth>", "",
       "No SouthAzimuth in the QWF CoordinateSystem Projection!"},
      {"GridOrientation", "<GridOrientation>IncreasingNorthEast</GridOrientation>", "",
       "No GridOrientation in the QWF CoordinateSystem Projection!"},
      {"LocalSite", "<LocalSite>", "<Site>", "No LocalSite element in QWF file CoordinateSystem!"},
      {"LocalSite Type", "<Type>Grid</Type>", "", "No Type in the QWF CoordinateSystem LocalSite!"},
      {"ProjectLocationHeight", "<ProjectLocationHeight></ProjectLocationHeight>", "",
       "No ProjectLocationHeight in the QWF CoordinateSystem LocalSite!"},
      {"Datum", "<Datum>", "<Date>", "No Datum element in QWF file CoordinateSystem!"},
      {"Datum Type", "<Type>NoDatum</Type>", "", "No Type in the QWF CoordinateSystem Datum!"},
      {"HorizontalAdjustment", "<HorizontalAdjustment>", "<Horizontal>",
       "No HorizontalAdjustment element in QWF file CoordinateSystem!"},
      {"VerticalAdjustment", "<VerticalAdjustment>", "<Vertical>",
       "No VerticalAdjustment element in QWF file CoordinateSystem!"},
  };
  for (const Damage& c : cases) {
    QByteArray contents = Sample();
    const qsizetype at = contents.indexOf(c.from);
    // If the sample no longer holds the text, the case stops here instead of converting an
    // unaltered file.
    ASSERT_GE(at, 0) << c.what;
    contents.replace(at, qstrlen(c.from), c.to);
    // A renamed opening tag needs its closing tag renamed too, or the parser would report a tag
    // mismatch before the reader looks for the element. Skipping the first character turns
    // "<Datum>" into "Datum>", so that "</Datum>" becomes "</Date>".
    if (QByteArray(c.to).startsWith('<'))
      contents.replace(QByteArray("</") + (c.from + 1), QByteArray("</") + (c.to + 1));
    const Conversion result = ConvertText(contents);
    EXPECT_FALSE(result.converted) << c.what;
    if (c.message)
      EXPECT_EQ(result.messages, QStringList{c.message}) << c.what;
    else
      EXPECT_EQ(result.messages.size(), 1) << c.what;
    EXPECT_TRUE(result.written.isEmpty()) << c.what;
    // WriteFile is used for the path it returns: the probe file lies in the scratch folder, and
    // replacing its name gives the path where the job would be.
    EXPECT_FALSE(FileExists(test::WriteFile("probe", {}).replace("probe", "out/job.survey"))) << c.what;
  }
}

// The root is looked for by element name and may lie inside another element. The name inside a
// comment does not count: the second file has the word JOBFile only there, and is refused as
// having no root.
TEST(QwfReader, FindsItsRootAtAnyDepthOrNotAtAll) {
  QByteArray nested = Sample();
  // The search text ends in a space because the opening tag carries attributes, which stay in
  // place.
  nested.replace("<JOBFile ", "<Outer><JOBFile ").replace("</JOBFile>", "</JOBFile></Outer>");
  EXPECT_TRUE(ConvertText(nested).converted);

  QByteArray other = Sample();
  other.replace("<JOBFile ", "<!-- JOBFile --><Other ").replace("</JOBFile>", "</Other>");
  EXPECT_EQ(ConvertText(other).messages, QStringList{"Empty QWF root"});
}

TEST(QwfReader, RefusesBrokenXmlWithTheLineOfTheFault) {
  QByteArray contents = Sample();
  contents.replace("<Name>2</Name>", "<Name>2</Nam>");
  const Conversion result = ConvertText(contents);
  EXPECT_FALSE(result.converted);
  ASSERT_EQ(result.messages.size(), 1);
  // The line number depends on the layout of the fixture, so adding a line above point 2 changes
  // it. The words after it are pugixml's own description of the error; pugixml itself gives an
  // offset into the text, not a line.
  EXPECT_EQ(result.messages[0], "QWF Loading Error line: 18 Start-end tags mismatch");
}

// Faults that do not stop a conversion. A file without the whole TimeZone element converts with a
// message, whereas a TimeZone without HoursToUTC is refused, as the cases of required elements
// show. Points with unusable names are left out one by one.
TEST(QwfReader, GoesOnWithoutATimeZoneAndSkipsPointsItCannotName) {
  QByteArray contents = Sample();
  const qsizetype zone = contents.indexOf("<TimeZone>");
  // Removes the element with its closing tag: the length runs from the start of the opening tag to
  // just past the end of the closing one.
  contents.remove(zone, contents.indexOf("</TimeZone>") + qstrlen("</TimeZone>") - zone);
  // Two kinds of bad name: one with a character that is not allowed, and one of 33 letters, which
  // is too long.
  contents.replace("<Name>2</Name>", "<Name>$2</Name>");
  contents.replace("<Name>3</Name>", "<Name>" + QByteArray(33, 'A') + "</Name>");
  const Conversion result = ConvertText(contents);
  ASSERT_TRUE(result.converted);
  // The messages come in the order of the work: first the environment, then the points as they
  // stand in the file.
  EXPECT_EQ(result.messages, (QStringList{"No TimeZone element in QWF file!",
                                          "Point $2 is an invalid name for Corvane. This point will not be converted.",
                                          "Point " + QString(33, u'A') +
                                              " is an invalid name for Corvane. This point will not be "
                                              "converted."}));
  // Of the three points in the sample only the first is left.
  EXPECT_EQ(result.All<CSurveyFileRecordPointMetaData>().size(), 1u);
}

// Puts the given points in place of all those in the sample, keeping the Reductions tags and the
// whole environment. Pairs, if there are some, go in at the end of the coordinate system; with
// none the element is not added at all, so the sample's own system stays as it is.
QByteArray WithPoints(const QByteArray& points, const QByteArray& pairs = {}) {
  QByteArray contents = Sample();
  const qsizetype start = contents.indexOf("<Reductions>") + qstrlen("<Reductions>");
  contents.replace(start, contents.indexOf("</Reductions>") - start, points);
  if (!pairs.isEmpty())
    contents.replace("</CoordinateSystem>",
                     "<CalibrationPointPairs>" + pairs + "</CalibrationPointPairs></CoordinateSystem>");
  return contents;
}

// A coordinate has to be a number from its first character to its last. Reading just the leading
// part would make 5000 out of "5000,5" or "5000abc" and move a point without a word.
TEST(QwfReader, ACoordinateThatIsNoNumberStopsWithItsPointAndLeavesNoJob) {
  // As digits this is a well-formed number, but it is far beyond the largest double, about
  // 1.8e308, and so is refused like 1e400.
  const QString nines(5000, u'9');
  const std::pair<const char*, QString> refused[] = {
      {"North", "nan"}, {"North", "inf"},   {"North", "1e400"},       {"North", "0x1p3"},
      {"North", nines}, {"East", "5000,5"}, {"Elevation", "5000abc"}, {"North", "- 5000"},
  };
  for (const auto& [element, text] : refused) {
    // Shortened for the trace, as one of the texts has 5000 characters. The message compared below
    // holds the text in full.
    SCOPED_TRACE(text.left(20).toStdString());
    QByteArray contents = Sample();
    const QByteArray tag = element;
    // Starts the search at the name of point 2, so that the element found belongs to that point
    // and not to point 1, which has elements of the same names.
    const qsizetype start = contents.indexOf("<" + tag + ">", contents.indexOf("<Name>2</Name>"));
    const qsizetype end = contents.indexOf("</" + tag + ">", start);
    // The cut runs from the opening tag up to, but not including, the closing tag, so the new text
    // brings its own opening tag and the old closing tag stays.
    contents.replace(start, end - start, "<" + tag + ">" + text.toUtf8());
    const Conversion result = ConvertText(contents);
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(result.messages, QStringList{"The " + QString(element) + " of point 2 is not a number: " + text + "!"});
    EXPECT_FALSE(FileExists(test::WriteFile("probe", {}).replace("probe", "out/job.survey")));
  }

  const QByteArray latitude =
      "<Point><Name>G1</Name><Code/><WGS84><Latitude>47.5N</Latitude><Longitude>8</Longitude><Height>4</Height>"
      "</WGS84></Point>";
  // The same rule holds for geodetic points, and the message names the element that failed.
  EXPECT_EQ(ConvertText(WithPoints(latitude)).messages,
            QStringList{"The Latitude of point G1 is not a number: 47.5N!"});

  // White space around a number is no fault, and an empty elevation is unset.
  const QByteArray spaced =
      "<Point><Name>7</Name><Code/><Grid><North> 5000.25\n</North><East>-1.5e3</East><Elevation> </Elevation></Grid>"
      "</Point>";
  // The spaced values come out as 5000.25, -1.5e3 = -1500 and unset. The exponent form is a valid
  // number, so only the texts listed above are turned down for their form.
  const Conversion result = ConvertText(WithPoints(spaced));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  EXPECT_EQ(result.Reduction("7")->m_currentNorth, 5000.25);
  EXPECT_EQ(result.Reduction("7")->m_currentEast, -1500);
  EXPECT_EQ(result.Reduction("7")->m_currentElevation, kUnset);
}

/// A point of that name whose grid holds these elements.
QByteArray GridPoint(const QByteArray& name, const QByteArray& grid) {
  return "<Point><Name>" + name + "</Name><Code/><Grid>" + grid + "</Grid></Point>";
}

// Each case is a well-formed file with a point that cannot be taken as it stands: a value out of
// range, half a position, a repeated element or a control character. One such point stops the
// whole conversion with one message and no job, unlike a bad name, which only leaves out its
// point.
TEST(QwfReader, RefusesAPointOffTheGridOrWithAnElementTwice) {
  // The case with two grids closes the first Grid and opens a second inside the text given to
  // GridPoint, which adds the outer tags. Range messages print the parsed value, so 2e8 appears as
  // 200000000 and 1e300 as 1e+300. A blank counts as no value, which is why an East of one space
  // is half a position.
  const std::pair<QByteArray, QString> refused[] = {
      {GridPoint("7", "<North>1e300</North><East>1</East><Elevation>1</Elevation>"),
       "The North of point 7 is out of range: 1e+300 is not from -99000000 to 99000000!"},
      {GridPoint("7", "<North>1</North><East>1</East><Elevation>-9.95e7</Elevation>"),
       "The Elevation of point 7 is out of range: -99500000 is not from -99000000 to 99000000!"},
      {"<Point><Name>7</Name><Code/><WGS84><Latitude>45</Latitude><Longitude>1</Longitude><Height>2e8</Height>"
       "</WGS84></Point>",
       "The Height of point 7 is out of range: 200000000 is not from -99000000 to 99000000!"},
      {GridPoint("7", "<North>5</North><North>6</North><East>1</East><Elevation>1</Elevation>"),
       "The North of point 7 is there more than once!"},
      {GridPoint("7", "<North></North><East>1</East><Elevation>1</Elevation>"),
       "Point 7 gives its East but not its North: a position needs both!"},
      {GridPoint("7", "<North>5</North><East> </East><Elevation>1</Elevation>"),
       "Point 7 gives its North but not its East: a position needs both!"},
      {"<Point><Name>7</Name><Code/><WGS84><Latitude>45</Latitude><Longitude/><Height>2</Height></WGS84></Point>",
       "Point 7 gives its Latitude but not its Longitude: a position needs both!"},
      {GridPoint("7",
                 "<North>5</North><East>1</East><Elevation>1</Elevation></Grid><Grid><North>9</North>"
                 "<East>9</East><Elevation>9</Elevation>"),
       "Point 7 has more than one Grid!"},
      {"<Point><Name>7</Name><Name>8</Name><Code/><Grid><North>5</North><East>1</East><Elevation>1</Elevation>"
       "</Grid></Point>",
       "Point 7 has more than one Name!"},
      {"<Point><Name>7</Name><Code/><Description1>Iron&#x1b;[31m pin</Description1><Grid><North>5</North>"
       "<East>1</East><Elevation>1</Elevation></Grid></Point>",
       "Point 7 has a control character, such as a NUL or an escape, in its Description1!"},
  };
  for (const auto& [point, message] : refused) {
    SCOPED_TRACE(point.toStdString());
    const Conversion result = ConvertText(WithPoints(point));
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(result.messages, QStringList{message});
    EXPECT_FALSE(FileExists(test::WriteFile("probe", {}).replace("probe", "out/job.survey")));
  }
  // Files write an unset coordinate as this, and the job reads any below -99,000,000 as unset.
  const Conversion unset = ConvertText(
      WithPoints(GridPoint("8", "<North>-9.99E+27</North><East>-5e8</East><Elevation>99000000</Elevation>")));
  ASSERT_TRUE(unset.converted) << unset.messages.join('\n').toStdString();
  EXPECT_EQ(unset.Reduction("8")->m_currentNorth, kUnset);
  EXPECT_EQ(unset.Reduction("8")->m_currentElevation, 99000000);
}

// A comment or a CDATA section splits the text of an element into several nodes, and all of them
// have to be joined. Taking the first node alone would read a north of 50 instead of 5000.5, an
// east of 12 instead of 1234, and an empty elevation instead of 7.25.
TEST(QwfReader, ReadsATextInPartsWhole) {
  const Conversion result =
      ConvertText(WithPoints(GridPoint("5<!-- the fifth -->0",
                                       "<North>50<!-- -->00.5</North><East><![CDATA[12]]>34</East>"
                                       "<Elevation><![CDATA[]]>7<![CDATA[.25]]></Elevation>")));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  ASSERT_NE(result.Reduction("50"), nullptr);
  EXPECT_EQ(result.Reduction("50")->m_currentNorth, 5000.5);
  EXPECT_EQ(result.Reduction("50")->m_currentEast, 1234);
  EXPECT_EQ(result.Reduction("50")->m_currentElevation, 7.25);
}

// Each repeat gives one message, at its place in the file. Of A, B, a, B, A, B, Ab the fourth,
// fifth and sixth names came before, so the messages name B, A, B. The lower-case a and the longer
// Ab are names of their own. All seven points are converted.
TEST(QwfReader, TellsOfEachPointWhoseNameCameBeforeInTheOrderOfTheFile) {
  QByteArray points;
  for (const char* name : {"A", "B", "a", "B", "A", "B", "Ab"})
    points += QByteArray("<Point><Name>") + name +
              "</Name><Code/><Grid><North>1</North><East>2</East><Elevation>3</Elevation></Grid></Point>";
  const Conversion result = ConvertText(WithPoints(points));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  EXPECT_EQ(result.messages, (QStringList{"Point B is in the QWF file more than once: each one is converted.",
                                          "Point A is in the QWF file more than once: each one is converted.",
                                          "Point B is in the QWF file more than once: each one is converted."}));
  EXPECT_EQ(result.All<CSurveyFileRecordPointMetaData>().size(), 7U);
}

TEST(QwfReader, ReadsEachNumberAsTheReaderOfOutsideNumbersDoes) {
  // Plain decimals are read where they lie, every other text by the reader of outside numbers: both agree with it.
  const std::string sixtyFourDigits(64, '9');
  const std::string sixtyFiveDigits(65, '9');
  // Besides valid numbers the list holds near misses, such as a sign alone, two signs, two points,
  // a sign at the end and a comma, which the quick way must turn down or accept just as the
  // general reader does.
  const std::vector<std::string> texts{"5000.1234",
                                       "-0.5",
                                       "-0",
                                       "12",
                                       "00012.50",
                                       "1.",
                                       ".5",
                                       "-",
                                       "--1",
                                       "1.2.3",
                                       "+1.5",
                                       "1e3",
                                       " 7.5 ",
                                       "7.5\t",
                                       "",
                                       "1,5",
                                       "nan",
                                       "0x10",
                                       "-1.",
                                       "1.5-",
                                       sixtyFourDigits,
                                       sixtyFiveDigits,
                                       sixtyFourDigits + ".5"};
  for (const std::string& text : texts) {
    pugi::xml_document document;
    // With parse_embed_pcdata pugixml may keep an element's text in the element itself instead of
    // in a child node, so the number has to be found there as well.
    ASSERT_TRUE(document.load_string(("<N>" + text + "</N>").c_str(), pugi::parse_default | pugi::parse_embed_pcdata));
    const ChildNumber number = ReadElementNumber(document.child("N"));
    const QString asText = QString::fromStdString(text);
    // The general reader decides what is expected, except that an empty text means unset and not a
    // refusal. No expected values are written by hand, so the two ways of reading cannot drift
    // apart unnoticed.
    const std::optional<double> expected =
        asText.trimmed().isEmpty() ? std::optional<double>(kUnset) : platform::ReadWholeDouble(asText);
    EXPECT_TRUE(number.present) << text;
    ASSERT_EQ(number.value.has_value(), expected.has_value()) << text;
    if (expected) {
      EXPECT_EQ(*number.value, *expected) << text;
      // Needed for "-0": a negative zero compares equal to 0, so the check above would not see a
      // lost sign.
      EXPECT_EQ(std::signbit(*number.value), std::signbit(*expected)) << text;
    } else {
      // The refused text is handed back without the white space around it, ready to be quoted in a
      // message.
      EXPECT_EQ(number.refused, asText.trimmed()) << text;
    }
  }
  // An absent element is something else than an empty one: present is false here, but true for the
  // empty text in the list above.
  EXPECT_FALSE(ReadElementNumber(pugi::xml_node()).present);
}

// Guards against matching names by their beginning or length. The point holds near names before
// and after the real ones: Names and Name, Codes and Code, GridFactor and Grid, Class and
// Classification, Northing and North.
TEST(QwfReader, TakesAPointsElementsByTheirWholeNames) {
  // Elements of other names that begin alike come before and after them.
  const QByteArray point =
      "<Point><Note>x</Note><Names>N</Names><Codes/><Description>No</Description><Class>Normal</Class>"
      "<Name>K1</Name><GridFactor><North>9</North></GridFactor><Local1/><WGS8/><Classification>Control</Classification>"
      "<Code>X</Code><Description1>Kerb</Description1><Grid><Northing>5</Northing><North>1</North><East>2</East>"
      "<Elevations>8</Elevations><Elevation>3</Elevation></Grid><Description2>Other</Description2><Names>M</Names>"
      "</Point>";
  const Conversion result = ConvertText(WithPoints(point));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  ASSERT_EQ(result.All<CSurveyFileRecordPointMetaData>().size(), 1U);
  ASSERT_TRUE(result.Point("K1"));
  EXPECT_EQ(result.Point("K1")->m_pointDescription, "Kerb");
  const auto* reduction = result.Reduction("K1");
  ASSERT_TRUE(reduction);
  // A north of 9 would come from GridFactor, one of 5 from Northing, and an elevation of 8 from
  // Elevations.
  EXPECT_EQ(std::tuple(reduction->m_currentNorth, reduction->m_currentEast, reduction->m_currentElevation),
            std::tuple(1.0, 2.0, 3.0));
  EXPECT_TRUE(reduction->m_pointFlags.testFlag(PointFlag::Control));

  // The other way round: a near name does not stand in for a required element, so each of these
  // three points is refused for the element it lacks.
  EXPECT_EQ(ConvertText(WithPoints("<Point><Names>K</Names><Code/><Grid/></Point>")).messages,
            QStringList{"No Name in the QWF Reductions Point!"});
  EXPECT_EQ(ConvertText(WithPoints("<Point><Name>K</Name><Codes/><Grid/></Point>")).messages,
            QStringList{"No Code in the QWF Reductions Point!"});
  EXPECT_EQ(ConvertText(WithPoints("<Point><Name>K</Name><Code/><Grid><Norths>1</Norths><East>2</East>"
                                   "<Elevation>3</Elevation></Grid></Point>"))
                .messages,
            QStringList{"No North in the QWF Reductions Point!"});
}

TEST(QwfReader, ReadsGeodeticPointsAndCalibrationPairs) {
  // G1 has a full WGS84 position and a Grid with only an East, which is passed over and so not
  // refused as half a position. L1 has a classification that the reader does not know, and it
  // still converts. C1 is there twice, and Nowhere has no position.
  const QByteArray points =
      "<Point><Name>G1</Name><Code/><WGS84><Latitude>47.5</Latitude><Longitude>-8.25</Longitude><Height>410.5</Height>"
      "</WGS84><Grid><East>1</East></Grid></Point>"
      "<Point><Name>L1</Name><Code/><Classification>Oddity</Classification><Local><Latitude>1</Latitude>"
      "<Longitude>2</Longitude><Height>3</Height></Local></Point>"
      "<Point><Name>C1</Name><Code/><Grid><North>1</North><East>2</East><Elevation>3</Elevation></Grid></Point>"
      "<Point><Name>C1</Name><Code/><Grid><North>4</North><East>5</East><Elevation>6</Elevation></Grid></Point>"
      "<Point><Name>Nowhere</Name><Code/></Point>";
  // The Other element between the pairs has to be skipped, so the two real pairs give two records.
  const QByteArray pairs =
      "<CalibrationPointPair><GridPointName>C1</GridPointName><WGS84PointName>G1</WGS84PointName>"
      "<Dimension>2D</Dimension></CalibrationPointPair>"
      "<Other/>"
      "<CalibrationPointPair><GridPointName>C1</GridPointName><WGS84PointName>C1</WGS84PointName>"
      "<Dimension>3d</Dimension></CalibrationPointPair>";
  const Conversion result = ConvertText(WithPoints(points, pairs));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  // A point with no position is not converted, and is named as one that is left out.
  EXPECT_EQ(result.messages,
            QStringList({"Point Nowhere has no Grid, WGS84 or Local position. This point will not be converted.",
                         "Point C1 is in the QWF file more than once: each one is converted."}));

  const auto* g1 = result.Reduction("G1");
  ASSERT_NE(g1, nullptr);
  // The file gives degrees and the job holds radians: 47.5 becomes about 0.829. The height is
  // taken over unchanged.
  EXPECT_DOUBLE_EQ(g1->m_currentLatitude, 47.5 * pi / 180);
  EXPECT_DOUBLE_EQ(g1->m_currentLongitude, -8.25 * pi / 180);
  EXPECT_EQ(g1->m_currentHeight, 410.5);
  // Shows that the Grid of G1 was not read in part: the WGS84 position comes first, and the grid
  // values stay unset.
  EXPECT_EQ(g1->m_currentNorth, kUnset);
  EXPECT_EQ(g1->m_pointFlags, PointFlags(PointFlag::GeodeticSource));
  const auto* source = result.job.Find<CSurveyFileRecordKeyinPoint>(g1->m_horizontalSource);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->m_sourceType, KeyinSourceType::Wgs84);

  // A Local position sets HasGeodetic where a WGS84 one sets GeodeticSource. The exact comparison
  // also shows that the unknown classification adds no Control flag.
  EXPECT_EQ(result.Reduction("L1")->m_pointFlags, PointFlags(PointFlag::HasGeodetic));
  EXPECT_EQ(result.All<CSurveyFileRecordPointMetaData>().size(), 4u) << "a point without coordinates is left out";

  const auto controls = result.All<CSurveyFileRecordGpsControl>();
  ASSERT_EQ(controls.size(), 2u);
  // Point finds the first C1, so the second is taken by index: the points in order are G1, L1, C1,
  // C1. A pair that names a repeated point refers to the last one of that name.
  const CDbId secondC1 = result.All<CSurveyFileRecordPointMetaData>().at(3)->GetId();
  EXPECT_EQ(controls[0]->m_GridPoint, secondC1);
  EXPECT_EQ(controls[0]->m_GpsPoint, result.Point("G1")->GetId());
  // "2D" uses the pair horizontally only. The second pair says "3d" in lower case, which matches
  // no known dimension and leaves the flags empty.
  EXPECT_EQ(controls[0]->m_ControlFlags, GpsControlFlags(GpsControlFlag::UseHorizontally));
  EXPECT_EQ(controls[1]->m_GpsPoint, secondC1);
  EXPECT_EQ(controls[1]->m_ControlFlags, GpsControlFlags()) << "the dimension is compared with regard to case";
}

// Another program writes the coordinate element it has nothing for with its values empty: a point whose WGS84 held no
// value came into the job with no position at all, the north, east and elevation of its Grid passed over.
TEST(QwfReader, ACoordinateElementOfEmptyValuesLeavesThePointToTheNext) {
  const QByteArray grid = "<Grid><North>5000</North><East>1000</East><Elevation>10</Elevation></Grid>";
  const QByteArray noWgs84 = "<WGS84><Latitude/><Longitude/><Height> </Height></WGS84>";
  const QByteArray local = "<Local><Latitude>45.5</Latitude><Longitude>10.25</Longitude><Height>100</Height></Local>";
  const QByteArray noGrid = "<Grid><North/><East/><Elevation/></Grid>";
  const auto point = [](const char* name, const QByteArray& coordinates) {
    return "<Point><Name>" + QByteArray(name) + "</Name><Code/>" + coordinates + "</Point>";
  };
  // A and B hold the same two elements in either order, so the order in the file does not decide.
  // C and D fall through one and two empty elements to Local. E has only an empty element. The
  // Grid of F gives nothing but an elevation, and that one value is enough to keep its Local from
  // being used.
  const Conversion result =
      ConvertText(WithPoints(point("A", noWgs84 + grid) + point("B", grid + noWgs84) + point("C", noGrid + local) +
                             point("D", noWgs84 + noGrid + local) + point("E", noWgs84) +
                             point("F",
                                   "<Grid><North/><East/>"
                                   "<Elevation>7</Elevation></Grid>" +
                                       local)));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    const auto* reduction = result.Reduction(name);
    ASSERT_NE(reduction, nullptr);
    EXPECT_EQ(reduction->m_currentNorth, 5000);
    EXPECT_EQ(reduction->m_currentEast, 1000);
    EXPECT_EQ(reduction->m_currentElevation, 10);
    // A point placed by its Grid has no flags, so this shows that nothing of the empty WGS84
    // element was left on it.
    EXPECT_EQ(reduction->m_pointFlags, PointFlags());
  }
  for (const char* name : {"C", "D"}) {
    SCOPED_TRACE(name);
    const auto* reduction = result.Reduction(name);
    ASSERT_NE(reduction, nullptr);
    EXPECT_DOUBLE_EQ(reduction->m_currentLatitude, 45.5 * pi / 180);
    EXPECT_EQ(reduction->m_pointFlags, PointFlags(PointFlag::HasGeodetic));
  }
  // An element alone, or one that gives a value, places the point as before.
  EXPECT_EQ(result.Reduction("E")->m_pointFlags, PointFlags(PointFlag::GeodeticSource));
  EXPECT_EQ(result.Reduction("F")->m_currentElevation, 7);
  EXPECT_EQ(result.Reduction("F")->m_pointFlags, PointFlags());
}

// Unlike a point with a bad name, a pair that cannot be resolved has a message of its own for each
// cause: an unknown grid point, an unknown GPS point, and no WGS84PointName element at all, whose
// wording lacks the "ID".
TEST(QwfReader, ACalibrationPairNeedsBothOfItsPoints) {
  const QByteArray point =
      "<Point><Name>C1</Name><Code/><Grid><North>1</North><East>2</East><Elevation/></Grid></Point>";
  const auto pair = [](const char* grid, const char* gnss) {
    return QByteArray("<CalibrationPointPair><GridPointName>") + grid + "</GridPointName><WGS84PointName>" + gnss +
           "</WGS84PointName><Dimension>3D</Dimension></CalibrationPointPair>";
  };
  EXPECT_EQ(ConvertText(WithPoints(point, pair("Nowhere", "C1"))).messages,
            QStringList{"Unable to find grid point ID of calibration point pair!"});
  EXPECT_EQ(ConvertText(WithPoints(point, pair("C1", "Nowhere"))).messages,
            QStringList{"Unable to find GPS point ID of calibration point pair!"});
  EXPECT_EQ(ConvertText(WithPoints(point,
                                   "<CalibrationPointPair><GridPointName>C1</GridPointName>"
                                   "</CalibrationPointPair>"))
                .messages,
            QStringList{"Unable to find GPS point of calibration point pair!"});
}

// A layer name holds up to 32 characters. The long name has 31 + 4 = 35, so it is cut to 27
// letters, a tilde and the extension, 32 in all; 28 + 4 = 32 just fits and stays whole.
TEST(QwfReader, NamesTheJobLayerAfterTheFile) {
  const QString longName = QString(31, u'n') + ".qwf";
  EXPECT_EQ(ConvertText(Sample(), longName).All<CSurveyFileRecordLayer>().at(0)->m_layerName,
            QString(27, u'n') + "~.qwf");
  const QString fits = QString(28, u'f') + ".qwf";
  EXPECT_EQ(ConvertText(Sample(), fits).All<CSurveyFileRecordLayer>().at(0)->m_layerName, fits);
  // A file name that begins with "Temporary" gives the fixed layer name instead. The comparison
  // regards case, so the lower-case name is kept.
  EXPECT_EQ(ConvertText(Sample(), "Temporary 3.qwf").All<CSurveyFileRecordLayer>().at(0)->m_layerName, "QWF");
  EXPECT_EQ(ConvertText(Sample(), "temporary 3.qwf").All<CSurveyFileRecordLayer>().at(0)->m_layerName,
            "temporary 3.qwf");
}

// Swaps the whole coordinate system and leaves units, time zone and points alone. The argument is
// what goes between the tags; the tags are added here.
QByteArray WithCoordinateSystem(const QByteArray& system) {
  QByteArray contents = Sample();
  const qsizetype start = contents.indexOf("<CoordinateSystem>");
  const qsizetype end = contents.indexOf("</CoordinateSystem>") + qstrlen("</CoordinateSystem>");
  contents.replace(start, end - start, "<CoordinateSystem>" + system + "</CoordinateSystem>");
  return contents;
}

// The datum and the two adjustments in their plainest form. The reader refuses a system that lacks
// one of them, so a test that cares only for the projection or the site appends these.
constexpr const char* kRestOfSystem =
    "<Datum><Type>NoDatum</Type></Datum><HorizontalAdjustment><Type>NoAdjustment</Type></HorizontalAdjustment>"
    "<VerticalAdjustment><Type>NoAdjustment</Type></VerticalAdjustment>";

// The site gives a ground scale but leaves its location empty. The location height must be there
// as an element, yet may have no value.
TEST(QwfReader, AGroundScaleAloneMakesAGroundSystem) {
  const QByteArray system =
      QByteArray(
          "<SystemName>Site</SystemName><ZoneName>Works</ZoneName>"
          "<Ellipsoid><EarthRadius>6378137</EarthRadius><Flattening>0</Flattening></Ellipsoid>"
          "<Projection><Type>TransverseMercator</Type><Scale>0.9996</Scale><CentralLongitude>9"
          "</CentralLongitude><SouthAzimuth>true</SouthAzimuth><GridOrientation>IncreasingSouthWest"
          "</GridOrientation></Projection>"
          "<LocalSite><Type>KeyedInGroundScaleFactor</Type><ProjectLocationLatitude/>"
          "<ProjectLocationLongitude/><ProjectLocationHeight/><GroundScaleFactor>1.0001</GroundScaleFactor>"
          "<NorthingOffset>0</NorthingOffset><EastingOffset>0</EastingOffset></LocalSite>") +
      kRestOfSystem;
  const Conversion result = ConvertText(WithCoordinateSystem(system));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  const CSurveyFileRecordProjection& projection = result.Projection();
  EXPECT_EQ(projection.m_projectionType, CSurveyFileRecordProjection::kZoneBasedSite);
  // The record's zone name is the file's name with "_Zone" added.
  EXPECT_EQ(projection.m_zoneName, "Works_Zone");
  EXPECT_EQ(projection.m_zoneType, ZoneType::TransverseMercator);
  EXPECT_EQ(projection.m_groundScale, 1.0001);
  EXPECT_EQ(projection.m_horizontalProjectionMode, HorizontalProjectionMode::MapProjection);
  EXPECT_EQ(projection.GetScaleMode(), ScaleMode::Projection);
  EXPECT_TRUE(projection.IsSouthAzimuth());
  EXPECT_EQ(projection.GetGridOrientationCode(), GridOrientation::SouthWest);
  // The central longitude goes from degrees to radians, 9 becoming about 0.157.
  EXPECT_DOUBLE_EQ(projection.m_originLongitude, 9 * pi / 180);
  // The inverse is 1 divided by the flattening, so 0, a sphere, has to be handled apart from the
  // division.
  EXPECT_EQ(projection.m_ellipse1f, kUnset) << "a zero flattening has no inverse";
}

TEST(QwfReader, ReadsDatumsAndAdjustments) {
  const QByteArray system =
      "<Ellipsoid><EarthRadius>6378137</EarthRadius><Flattening>0.0033528106647474805</Flattening></Ellipsoid>"
      "<Projection><Type>ScaleOnly</Type><Scale>1.0002</Scale><SouthAzimuth>false</SouthAzimuth>"
      "<GridOrientation>IncreasingNorthEast</GridOrientation></Projection>"
      "<LocalSite><Type>Grid</Type><ProjectLocationLatitude/><ProjectLocationLongitude/><ProjectLocationHeight/>"
      "</LocalSite>"
      "<Datum><Type>SevenParameter</Type><RotationX>1</RotationX><RotationY>2</RotationY><RotationZ>3</RotationZ>"
      "<Scale>1.000002</Scale><TranslationX>10</TranslationX><TranslationY>20</TranslationY>"
      "<TranslationZ>30</TranslationZ></Datum>"
      "<HorizontalAdjustment><Type>PlaneAdjustment</Type><OriginNorth>5000</OriginNorth><OriginEast>1000</OriginEast>"
      "<TranslationNorth>1</TranslationNorth><TranslationEast>2</TranslationEast><Rotation>0.5</Rotation>"
      "<ScaleFactor>1.00001</ScaleFactor></HorizontalAdjustment>"
      "<VerticalAdjustment><Type>GeoidModel</Type><GeoidName></GeoidName></VerticalAdjustment>";
  const Conversion result = ConvertText(WithCoordinateSystem(system));
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  const CSurveyFileRecordProjection& p = result.Projection();
  // The tolerance is tighter than in the sample test because this flattening is given to more
  // digits.
  EXPECT_NEAR(p.m_ellipse1f, 298.257223563, 1e-8);
  EXPECT_EQ(p.m_surveyScaleFactor, 1.0002);
  EXPECT_EQ(p.GetScaleMode(), ScaleMode::Fixed);
  EXPECT_EQ(p.m_datumType, DatumType::SevenParameter);
  // Rotations are converted from degrees to radians, while scale, translations and origins are
  // taken over as numbers.
  EXPECT_DOUBLE_EQ(p.m_rotateY, 2 * pi / 180);
  EXPECT_EQ(p.m_scalePpm, 1.000002);
  EXPECT_EQ(p.m_translateZ, 30);
  EXPECT_EQ(p.m_horizontalOriginNorth, 5000);
  EXPECT_DOUBLE_EQ(p.m_horizontalRotation, 0.5 * pi / 180);
  EXPECT_EQ(p.m_projectionType, CSurveyFileRecordProjection::kZoneBasedSite);
  // Without a ZoneName element the suffix stands alone.
  EXPECT_EQ(p.m_zoneName, "_Zone");
  // A geoid model whose name is empty cannot be used, so heights fall back to the ellipsoid.
  EXPECT_EQ(p.m_verticalProjectionMode, VerticalProjectionMode::EllipsoidHeights);

  // Choosing SevenParameter makes its parameters required, and taking out one of them stops the
  // conversion with its name.
  QByteArray withoutRotation = WithCoordinateSystem(system);
  withoutRotation.replace("<RotationY>2</RotationY>", "");
  EXPECT_EQ(ConvertText(withoutRotation).messages, QStringList{"No RotationY in the QWF CoordinateSystem Datum!"});
}

/// A coordinate system with every number that the reader takes, and a time zone, written by hand.
QByteArray EveryEnvironmentNumber() {
  const QByteArray system =
      "<SystemName>Site</SystemName><ZoneName>Works</ZoneName>"
      "<Ellipsoid><EarthRadius>6378137</EarthRadius><Flattening>0.0033528106647474805</Flattening></Ellipsoid>"
      "<Projection><Type>LambertConicConformal2SP</Type><Scale>0.9996</Scale><CentralLatitude>46.8</CentralLatitude>"
      "<CentralLongitude>352.5</CentralLongitude><FalseNorthing>200000</FalseNorthing><FalseEasting>600000"
      "</FalseEasting><Parallel1>45.9</Parallel1><Parallel2>-47.7</Parallel2><Azimuth>12.5</Azimuth>"
      "<FerroConstant>-17.66</FerroConstant><SouthAzimuth>false</SouthAzimuth><GridOrientation>"
      "IncreasingNorthEast</GridOrientation></Projection>"
      "<LocalSite><Type>KeyedInGroundScaleFactor</Type><ProjectLocationLatitude>-33.9</ProjectLocationLatitude>"
      "<ProjectLocationLongitude>-151.2</ProjectLocationLongitude><ProjectLocationHeight>55</ProjectLocationHeight>"
      "<GroundScaleFactor>1.0001</GroundScaleFactor><NorthingOffset>1000</NorthingOffset><EastingOffset>2000"
      "</EastingOffset></LocalSite>"
      "<Datum><Type>SevenParameter</Type><RotationX>1</RotationX><RotationY>2</RotationY><RotationZ>3</RotationZ>"
      "<Scale>1.000002</Scale><TranslationX>10</TranslationX><TranslationY>20</TranslationY>"
      "<TranslationZ>30</TranslationZ></Datum>"
      "<HorizontalAdjustment><Type>PlaneAdjustment</Type><OriginNorth>5000</OriginNorth><OriginEast>1000</OriginEast>"
      "<TranslationNorth>1</TranslationNorth><TranslationEast>2</TranslationEast><Rotation>0.5</Rotation>"
      "<ScaleFactor>1.00001</ScaleFactor></HorizontalAdjustment>"
      "<VerticalAdjustment><Type>InclinedPlane</Type><OriginNorth>5000</OriginNorth><OriginEast>1000</OriginEast>"
      "<SlopeNorthPerUnit>0.0001</SlopeNorthPerUnit><SlopeEastPerUnit>-0.0002</SlopeEastPerUnit>"
      "<ConstantAdjustment>0.25</ConstantAdjustment></VerticalAdjustment>";
  QByteArray contents = WithCoordinateSystem(system);
  // The time zone lies outside the coordinate system, so its offset is changed separately. A half
  // hour and a minus sign test more than the 0.0 of the sample.
  contents.replace("<HoursToUTC>0.0</HoursToUTC>", "<HoursToUTC>-5.5</HoursToUTC>");
  return contents;
}

/// Every element of the environment whose text is a number, as "Parent Name" for the messages.
std::vector<std::pair<pugi::xml_node, QString>> EnvironmentNumbers(const pugi::xml_document& document) {
  std::vector<std::pair<pugi::xml_node, QString>> numbers;
  const pugi::xml_node environment = document.child("JOBFile").child("Environment");
  for (const pugi::xml_node& section : environment.child("CoordinateSystem").children())
    for (const pugi::xml_node& leaf : section.children())
      if (platform::ReadWholeDouble(QString::fromUtf8(leaf.text().get())))
        numbers.emplace_back(leaf, QString("CoordinateSystem %1 %2").arg(section.name(), leaf.name()));
  // Added by hand because it is not in the coordinate system that the loops walk through.
  numbers.emplace_back(environment.child("TimeZone").child("HoursToUTC"), "TimeZone HoursToUTC");
  return numbers;
}

// Writes the document raw, with no indentation or line breaks put in, so that the text set by a
// test reaches the reader without added white space.
QByteArray Saved(const pugi::xml_document& document) {
  std::ostringstream text;
  document.save(text, "", pugi::format_raw);
  return QByteArray::fromStdString(text.str());
}

// Spoils each number of the environment in turn, with all others intact, and expects the message
// to name that element and quote its text.
TEST(QwfReader, EveryNumberOfTheEnvironmentIsWhollyANumberAndNamesItsElement) {
  // Shows first that the unspoiled file converts. Otherwise the refusals below could have a cause
  // that has nothing to do with the edit.
  const Conversion good = ConvertText(EveryEnvironmentNumber());
  ASSERT_TRUE(good.converted) << good.messages.join('\n').toStdString();
  EXPECT_DOUBLE_EQ(good.Projection().m_originLongitude, 352.5 * pi / 180);
  EXPECT_EQ(good.All<CSurveyFileRecordUnits>().at(0)->m_timeZoneOffset, -5.5f);

  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(EveryEnvironmentNumber().constData()));
  const auto numbers = EnvironmentNumbers(document);
  // Two numbers in the ellipsoid, nine in the projection, six in the site, seven in the datum, six
  // in the horizontal and five in the vertical adjustment, and the time zone make 36. The count
  // fails if the walk skips an element, which would leave it untested.
  ASSERT_EQ(numbers.size(), 36u);
  for (const auto& [element, name] : numbers) {
    // Copied to a string because the pointer is into the document's own memory, which the set
    // calls below overwrite.
    const std::string kept = element.text().get();
    for (const char* bad : {"5000abc", "5,5", "0x10", "1 000", "1e", "nan", "-inf", "1e400"}) {
      element.text().set(bad);
      const Conversion result = ConvertText(Saved(document));
      EXPECT_FALSE(result.converted) << name.toStdString() << " " << bad;
      // Here 1e400 is told apart as a number that is not finite, unlike for the coordinates of a
      // point, where it is simply not a number. The texts "nan" and "-inf" are not numbers in
      // either place.
      const QString fault = QByteArray(bad) == "1e400" ? "finite number" : "number";
      EXPECT_EQ(result.messages, QStringList{"The QWF " + name + " \"" + bad + "\" is not a " + fault + "!"});
    }
    // White space around the number, line breaks included, has to be accepted in each of these
    // elements.
    element.text().set((" \t\r\n" + kept + "\n").c_str());
    EXPECT_TRUE(ConvertText(Saved(document)).converted) << name.toStdString();
    // Puts the good text back, so that the next round has just one spoiled element.
    element.text().set(kept.c_str());
  }
}

// These texts are all proper numbers, but values that the element cannot have. The scales and the
// radius must be above 0, the flattening from 0 up to but not including 1, latitudes within 90,
// longitudes within 360 and the time zone within 14 hours.
TEST(QwfReader, RefusesAnEnvironmentOutsideTheRangeOfItsElements) {
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"<Scale>0.9996<", "<Scale>0<", "CoordinateSystem Projection Scale 0 is out of range: it must be above 0"},
      {"<EarthRadius>6378137<", "<EarthRadius>0<",
       "CoordinateSystem Ellipsoid EarthRadius 0 is out of range: it must be above 0"},
      {"<EarthRadius>6378137<", "<EarthRadius>-6378137<",
       "CoordinateSystem Ellipsoid EarthRadius -6378137 is out of range: it must be above 0"},
      {"<Flattening>0.0033528106647474805<", "<Flattening>1<",
       "CoordinateSystem Ellipsoid Flattening 1 is out of range: it must be at least 0 and below 1"},
      {"<Flattening>0.0033528106647474805<", "<Flattening>-5<",
       "CoordinateSystem Ellipsoid Flattening -5 is out of range: it must be at least 0 and below 1"},
      {"<HoursToUTC>-5.5<", "<HoursToUTC>99999<",
       "TimeZone HoursToUTC 99999 is out of range: it must be from -14 to 14"},
      {"<CentralLatitude>46.8<", "<CentralLatitude>91<",
       "CoordinateSystem Projection CentralLatitude 91 is out of range: it must be from -90 to 90"},
      {"<CentralLongitude>352.5<", "<CentralLongitude>720<",
       "CoordinateSystem Projection CentralLongitude 720 is out of range: it must be from -360 to 360"},
      {"<Parallel2>-47.7<", "<Parallel2>-90.5<",
       "CoordinateSystem Projection Parallel2 -90.5 is out of range: it must be from -90 to 90"},
      {"<ProjectLocationLatitude>-33.9<", "<ProjectLocationLatitude>-1000<",
       "CoordinateSystem LocalSite ProjectLocationLatitude -1000 is out of range: it must be from -90 to 90"},
      {"<GroundScaleFactor>1.0001<", "<GroundScaleFactor>-0<",
       "CoordinateSystem LocalSite GroundScaleFactor -0 is out of range: it must be above 0"},
      {"<ScaleFactor>1.00001<", "<ScaleFactor>0.0<",
       "CoordinateSystem HorizontalAdjustment ScaleFactor 0.0 is out of range: it must be above 0"},
  };
  for (const auto& c : cases) {
    QByteArray contents = EveryEnvironmentNumber();
    ASSERT_TRUE(contents.contains(c.from)) << c.from;
    contents.replace(c.from, c.to);
    const Conversion result = ConvertText(contents);
    EXPECT_FALSE(result.converted) << c.to;
    EXPECT_EQ(result.messages, QStringList{QString("The QWF ") + c.message + "!"});
  }
  // Empty, a number is unset, as a job without an ellipsoid or a time zone writes it.
  QByteArray empty = EveryEnvironmentNumber();
  empty.replace("<EarthRadius>6378137</EarthRadius><Flattening>0.0033528106647474805</Flattening>",
                "<EarthRadius/><Flattening> </Flattening>");
  empty.replace("<HoursToUTC>-5.5</HoursToUTC>", "<HoursToUTC></HoursToUTC>");
  const Conversion result = ConvertText(empty);
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  EXPECT_EQ(result.Projection().m_ellipseA, kUnset);
  EXPECT_EQ(result.Projection().m_ellipse1f, kUnset);
  // The offset is kept as a float, so kUnset is narrowed the same way before the comparison.
  EXPECT_EQ(result.All<CSurveyFileRecordUnits>().at(0)->m_timeZoneOffset, static_cast<float>(kUnset));
}

// The limits for the positions of points are the same as those for the angles of the projection:
// 90 for a latitude and 360 for a longitude.
TEST(QwfReader, RefusesAGeodeticPointOffTheEarth) {
  const auto point = [](const char* latitude, const char* longitude) {
    return QByteArray("<Point><Name>G1</Name><Code/><WGS84><Latitude>") + latitude + "</Latitude><Longitude>" +
           longitude + "</Longitude><Height>4</Height></WGS84></Point>";
  };
  const struct {
    const char* latitude;
    const char* longitude;
    const char* message;
  } cases[] = {
      {"91", "8", "The Latitude of point G1 is out of range: 91 is not from -90 to 90!"},
      {"-1000", "8", "The Latitude of point G1 is out of range: -1000 is not from -90 to 90!"},
      {"47", "720", "The Longitude of point G1 is out of range: 720 is not from -360 to 360!"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertText(WithPoints(point(c.latitude, c.longitude))).messages, QStringList{c.message});
  // The limits themselves are allowed, and longitudes may run to 360 on either side, not just to
  // 180. Two empty texts leave the position unset and pass as well.
  for (const auto& [latitude, longitude] : {std::pair{"90", "-360"}, {"-90", "359.99"}, {"", ""}})
    EXPECT_TRUE(ConvertText(WithPoints(point(latitude, longitude))).converted) << latitude << " " << longitude;
}

// Goes from exchange file to job, back to an exchange file and to a job again. An angle left in
// radians or converted twice on the way would show at the end.
TEST(QwfReader, AGeodeticPointKeepsItsPositionThroughTheNextRoundTrip) {
  const QByteArray point =
      "<Point><Name>G1</Name><Code/><WGS84><Latitude>47.5</Latitude><Longitude>-8.25</Longitude><Height>410.5"
      "</Height></WGS84></Point>";
  const QString input = test::WriteFile("in/geodetic.qwf", WithPoints(point));
  const QString job = GetFolder(input) + "../out/geodetic.survey";
  ASSERT_TRUE(Convert(input, job).converted);
  const QString exported = GetFolder(input) + "../out/geodetic.qwf";
  // Runs the converter the other way, and only the flag is of interest: the output is an exchange
  // file, so there is no job to look into.
  ASSERT_TRUE(Convert(job, exported).converted);
  // Leaves the text open after 47.5, since the export may write more digits.
  EXPECT_TRUE(QString::fromUtf8(test::ReadFile(exported)).contains("<Latitude>47.5"));

  const Conversion again = Convert(exported, GetFolder(input) + "../again/geodetic.survey");
  ASSERT_TRUE(again.converted) << again.messages.join('\n').toStdString();
  const auto* g1 = again.Reduction("G1");
  ASSERT_NE(g1, nullptr);
  // Allows for the last bits lost in going from degrees to radians and back, while the height,
  // which needs no conversion, has to come back exactly.
  EXPECT_DOUBLE_EQ(g1->m_currentLatitude, 47.5 * pi / 180);
  EXPECT_DOUBLE_EQ(g1->m_currentLongitude, -8.25 * pi / 180);
  EXPECT_EQ(g1->m_currentHeight, 410.5);
}

// The same sample in both byte orders. The declaration is changed along with the bytes, so that
// the file does not claim to be UTF-8.
TEST(QwfReader, ReadsAFileOfUtf16ByItsByteOrderMark) {
  QString text = QString::fromUtf8(Sample());
  text.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
  for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encode(text);
    // Makes sure that the encoder did write a mark, in one order or the other; without it the test
    // would be about something else.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
    const Conversion result = ConvertText(bytes);
    ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
    ASSERT_NE(result.Reduction("1"), nullptr);
    EXPECT_EQ(result.All<CSurveyFileRecordPointMetaData>().size(), 3u);
  }
  // A mark alone, or one before a file of another kind, is still no exchange file.
  for (const QByteArray& other : {QByteArray("\xFF\xFE"), QByteArray("\xFF\xFE") + QByteArray("J\0O\0B\0", 6)}) {
    EXPECT_FALSE(ConvertText(other).converted);
  }
}

// Lives outside the callback, whose arguments carry nothing of the test's own. It is not reset, so
// a second test that uses it would have to look at the difference.
int g_calls = 0;

// Returning false asks the converter to stop, so the conversion is broken off at the first report
// of progress.
bool CancelAtOnce(int, int, wchar_t**) {
  ++g_calls;
  return false;
}

// A cancelled conversion reports failure and leaves no file behind, not even a partial one.
TEST(QwfReader, ACancelLeavesNoJob) {
  QByteArray points;
  // Enough points for the conversion to have work in hand when progress is reported. Their
  // elevations are empty, which is allowed.
  for (int i = 1; i <= 3000; ++i)
    points += QString("<Point><Name>P%1</Name><Code/><Grid><North>%1</North><East>1</East><Elevation/></Grid></Point>")
                  .arg(i)
                  .toUtf8();
  const QString input = test::WriteFile("in/many.qwf", WithPoints(points));
  // Has to be a named object: a temporary would be gone before the conversion starts.
  const test::FastClock fast(1000);
  const Conversion result = Convert(input, GetFolder(input) + "many.survey", CancelAtOnce);
  EXPECT_FALSE(result.converted);
  // Without this check the test could pass on a conversion that failed for some other reason and
  // never asked.
  EXPECT_GE(g_calls, 1);
  EXPECT_FALSE(FileExists(GetFolder(input) + "many.survey"));
}

TEST(QwfReader, RefusesWhatItDoesNotConvert) {
  // The content has the right word in it, but that does not make a text file acceptable.
  const QString notes = test::WriteFile("in/notes.txt", "JOBFile");
  const Conversion result = Convert(notes, GetFolder(notes) + "out.survey");
  EXPECT_FALSE(result.converted);
  EXPECT_EQ(result.messages,
            QStringList{"Conversion Error:  Invalid file notes.txt. This converter does not convert this file type!"});

  const QString input = test::WriteFile("in/job.qwf", Sample());
  const Conversion noParent = Convert(input, GetFolder(input) + "missing/deeper/job.survey");
  EXPECT_FALSE(noParent.converted);
  ASSERT_EQ(noParent.messages.size(), 1);
  // The start and the end of the message are checked, as the scratch path between them differs
  // from run to run.
  EXPECT_TRUE(noParent.messages[0].startsWith("Conversion error:  Unable to create path "));
  EXPECT_TRUE(noParent.messages[0].endsWith("missing/deeper/!"));

  // A bare name is written into the current folder.
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(GetFolder(input)));
  const Conversion bare = Convert(input, "bare.survey");
  QDir::setCurrent(current);
  EXPECT_TRUE(bare.converted) << bare.messages.join('\n').toStdString();
  EXPECT_TRUE(FileExists(GetFolder(input) + "bare.survey"));

  const QString old = test::WriteFile("in/old.survey", {});
  CSurveyFile oldJob;
  // A job of this kind is refused although its extension is that of a job; the round trip above
  // shows that a job made by the converter itself is accepted.
  ASSERT_TRUE(oldJob.Create(old, 600));
  ASSERT_TRUE(oldJob.Close());
  EXPECT_EQ(Convert(old, GetFolder(old) + "old.qwf").messages,
            QStringList{"Conversion Error:  Invalid file old.survey. This converter does not convert this file type!"});

  // Starts out as a pointer that is not null, so that the check shows the function itself clearing
  // it on failure. Left uncleared, a caller would go on to read or free an address that was never
  // allocated. The value is only compared here, never followed.
  wchar_t** written = reinterpret_cast<wchar_t**>(1);
  EXPECT_FALSE(cvqwfConvertFiles(L"missing.survey", L"out.qwf", &written, nullptr, nullptr));
  EXPECT_EQ(written, nullptr);
}

}  // namespace
}  // namespace converter
