/*
 * Turns one exchange-XML document into a sequence of job records, written to a file or handed to a
 * receiver. Both entry points prepare m_file and then run the same reading chain, which stops at
 * the first step that returns false. The two layers are written early because later records refer
 * to their ids, which the writer keeps as members. Failures add a line to the caller's message
 * list and travel up as false.
 */
#include "converter/reader/survey_file_writer.h"

#include "converter/library/converter_paths.h"
#include "converter/library/converter_texts.h"
#include "converter/vocabulary/exchange_values.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"
#include "roadfmt/xml_file.h"

namespace converter {
namespace {

constexpr TextId kProcessingFile{3003};
constexpr TextId kWritingSurveyFile{3008};

constexpr qsizetype kLongestLayerName = CSurveyFileRecordLayer::kMaxNameLength;
// A cut name has 27 + 5 = 32 characters, the second part being kShortenedLayerEnd.
constexpr qsizetype kShortenedLayerName = 27;
constexpr QLatin1StringView kShortenedLayerEnd{"~.qwf"};
constexpr QLatin1StringView kTemporaryFileMark{"Temporary"};
constexpr QLatin1StringView kTemporaryLayerName{"QWF"};
constexpr QLatin1StringView kControlLayerName{"Control"};
constexpr int kFullPercent = 100;
constexpr const char* kCannotCreate = "Failed to create survey file";
constexpr const char* kFailedToWrite = "Failed to write to the survey file: the disk may be full or the file locked!";

/// The job's own layer is named after the exchange file, as a layer name can hold it.
QString JobLayerName(const QString& inputPath) {
  QString name = GetFileName(inputPath).trimmed();
  if (name.size() > kLongestLayerName) name = name.left(kShortenedLayerName) + kShortenedLayerEnd;
  // Runs after the cut, so only a mark within the first 27 characters of a long name counts;
  // "TemporaryJob.qwf" becomes "QWF".
  if (name.contains(kTemporaryFileMark)) name = kTemporaryLayerName;
  for (QChar& c : name)
    if (!c.isPrint()) c = u'_';
  return name;
}

}  // namespace

CSurveyFileWriter::CSurveyFileWriter(QStringList& messages, ConvertProgressCallback progress)
    : m_messages(messages), m_progress(progress) {}

// Members are destroyed in reverse order, so m_output goes before m_file. Closing here, in the
// body, has the file closed by the time m_output removes it.
CSurveyFileWriter::~CSurveyFileWriter() {
  // Only a conversion that failed, and said so, leaves the file open.
  if (m_file.IsOpen()) (void)m_file.Close();
}

// The result is false in every case, so that a caller can end with "return Fail(...)" or "step ||
// Fail(...)".
bool CSurveyFileWriter::Fail(const QString& message) {
  m_messages.append(message);
  return false;
}

bool CSurveyFileWriter::Write(CSurveyFileRecord& record) {
  // Numbering comes before writing, so the stored record carries its id and the caller can read it
  // with GetId afterwards.
  record.NumberIfNew();
  return m_file.WriteRecord(record);
}

bool CSurveyFileWriter::WriteOrSay(CSurveyFileRecord& record) {
  return Write(record) || Fail(kFailedToWrite);
}

bool CSurveyFileWriter::Convert(const QString& inputPath, const QString& outputPath) {
  m_outputPath = outputPath;
  // The job is written at the path that m_output gives and takes the target's place only after a
  // successful Close.
  m_output.emplace(outputPath);
  if (!m_file.Create(m_output->GetPath())) return Fail(kCannotCreate);
  if (!ReadJob(inputPath)) return false;
  if (!m_file.Close()) return Fail(kFailedToWrite);
  return m_output->TakeTargetsPlace() || Fail(kCannotCreate);
}

bool CSurveyFileWriter::Read(const QString& inputPath, NewJobFile::Receiver receiver) {
  // There is no output path here, so the progress text names the input file instead.
  m_outputPath = inputPath;
  m_file.Start(std::move(receiver));
  return ReadJob(inputPath) && (m_file.Close() || Fail(kFailedToWrite));
}

bool CSurveyFileWriter::ReadJob(const QString& inputPath) {
  // Each new job is numbered from the start, whatever the library converted before.
  CDbId::ResetHighestNumber();
  roadfmt::XmlFile document;
  if (!document.Load(inputPath)) {
    const roadfmt::XmlFile::Error& error = document.GetError();
    if (error.line == 0) return Fail("QWF Loading error");
    return Fail(Format("QWF Loading Error line: %d %s", error.line, error.reason));
  }
  if (!document.HasChildNode()) return Fail("Empty WQF File");
  const Element root = document.FindElement("JOBFile");
  if (!root) return Fail("Empty QWF root");
  // Only the first of each is read, so the points or units of a second would be lost without a word.
  for (const char* section : {"Environment", "Reductions"}) {
    const Element first = root.child(section);
    // A section that is absent passes this check; it only turns away a second one.
    if (first && first.next_sibling(section))
      return Fail(Format("The QWF file has more than one %s element!", section));
  }

  if (!WriteVersionNote()) return Fail("Failed to write the version note to the survey file !");
  if (!WriteJobLayer(inputPath) || !WriteControlLayer()) return false;

  const QString inputFolder = GetFolderOrEmpty(inputPath);
  // The order matters: ReadLnxFile passes m_projection, m_pointNames and m_jobLayer to the
  // importer as they stand by then, so the road files follow the environment and the points.
  return ReadEnvironment(root) && ReadReductions(root) && ReadAssociatedFiles(root, inputFolder) &&
         ReadCalibrationPointPairs(root);
}

bool CSurveyFileWriter::WriteVersionNote() {
  QString version;
  if (!GetConverterFileVersion(version)) version.clear();
  CSurveyFileRecordNote note(NoteType::Program, CDbId(), Format("Created by CVConvertQWF %s", version));
  // Plain Write, because ReadJob adds its own message when the note fails.
  return Write(note);
}

bool CSurveyFileWriter::WriteJobLayer(const QString& inputPath) {
  CSurveyFileRecordLayer layer;
  layer.m_layerName = JobLayerName(inputPath);
  if (!WriteOrSay(layer)) return false;
  // Taken after the write, which is what numbers a new record.
  m_jobLayer = layer.GetId();
  return true;
}

bool CSurveyFileWriter::WriteControlLayer() {
  CSurveyFileRecordLayer layer;
  layer.m_layerName = kControlLayerName;
  layer.m_layerFlags |= LayerFlag::Control;
  if (!WriteOrSay(layer)) return false;
  m_controlLayer = layer.GetId();
  return true;
}

bool CSurveyFileWriter::ReportProgress(int stage, bool countsAsDone) {
  // Counted before the check below, so points finished between two reports are not lost from the
  // percentage.
  if (countsAsDone) ++m_pointsDone;
  if (!m_progress.IsDue()) return true;
  // The product is formed in double, since 30,000,000 points times 100 would overflow an int. The
  // cast drops the fraction, so 2 of 3 points give 66, and a total of zero gives 0.
  const int percent =
      m_pointsTotal > 0
          ? static_cast<int>(static_cast<double>(m_pointsDone) * kFullPercent / static_cast<double>(m_pointsTotal))
          : 0;
  const QString text =
      Format(LoadResourceText(kProcessingFile), GetFileName(m_outputPath)) + LoadResourceText(kWritingSurveyFile);
  return m_progress.Report(stage, percent, text);
}

}  // namespace converter
