#include "corvane/document/exchange_xml_import.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "corvane/document/import_cancel.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_file_readers.h"
#include "corvane/document/job_life_cycle.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/record_codec.h"
#include "jobfile/record_index.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

constexpr TextId kReadingFile{3073};
constexpr TextId kImportCancelled{3812};
constexpr TextId kCannotConvertXml{1887};
constexpr TextId kRoadLeftOut{9940};

constexpr QStringView kExchangeFormatWord = u"QwfJob";

/// The records of a job that the converter reads from another format, taken as it hands them over, into an index of
/// their own as a job file's records are read. They are decoded on a thread of their own while the converter reads on,
/// and are there to be read once `Finish` has waited for them.
class ConvertedJob {
 public:
  ConvertedJob() : m_decoder([this] { DecodeHandedBlocks(); }) {}
  ConvertedJob(const ConvertedJob&) = delete;
  ConvertedJob& operator=(const ConvertedJob&) = delete;
  ~ConvertedJob() {
    // Only to wait for the decoder before the records go: a caller that wants them has asked Finish whether they were
    // whole.
    std::ignore = Finish();
    m_records.DeleteAllRecords();
  }

  /// Hands a block of records over, which the converter may then use again. False once a block held anything but
  /// whole records, which stops the converter.
  [[nodiscard]] bool Take(QByteArrayView block) {
    Block copy = SpareBlock();
    copy.assign(block.begin(), block.end());
    const std::scoped_lock lock(m_mutex);
    if (m_isDamaged) return false;
    m_blocks.push_back(std::move(copy));
    m_handedOver.notify_one();
    return true;
  }

  /// Waits until the blocks handed over are decoded. False when one held anything but whole records.
  [[nodiscard]] bool Finish() {
    std::deque<Block> left;
    {
      const std::scoped_lock lock(m_mutex);
      m_isClosed = true;
      left = TakeLaterHalf(m_blocks);
    }
    m_handedOver.notify_one();
    // The later half of what the decoder has not begun is decoded here meanwhile, as the converter hands records over
    // faster than one thread decodes them, and a decoder left all of it would keep the merge waiting. Those records
    // come after the decoder's, which they then join at the end.
    std::vector<std::unique_ptr<CSurveyFileRecord>> decoded;
    bool isWhole = true;
    for (const Block& block : left) isWhole = isWhole && DecodeInto(block, decoded);
    if (m_decoder.joinable()) m_decoder.join();
    if (!isWhole) m_isDamaged = true;
    if (m_isDamaged) return false;
    for (std::unique_ptr<CSurveyFileRecord>& record : decoded) Keep(std::move(record));
    return true;
  }

  [[nodiscard]] SurveyFileDatabase& Records() { return m_records; }
  [[nodiscard]] const RecordCounts& Counts() const { return m_counts; }
  [[nodiscard]] const CDbId& UnitsId() const { return m_units; }
  [[nodiscard]] const CDbId& ProjectionId() const { return m_projection; }
  /// Whether it holds records that only a compaction of the job they are merged into writes.
  [[nodiscard]] bool HasLines() const { return m_counts.polylines > 0 || m_counts.alignments > 0; }

 private:
  /// A block of records as handed over. Blocks are used again once decoded, as fresh memory for each would have the
  /// system find and clear a page for every few kilobytes copied.
  using Block = std::vector<char>;

  /// The later half of the blocks, the one more of an odd count among them, as the decoder is at work on one more.
  [[nodiscard]] static std::deque<Block> TakeLaterHalf(std::deque<Block>& blocks) {
    const auto later = blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() / 2);
    std::deque<Block> taken(std::make_move_iterator(later), std::make_move_iterator(blocks.end()));
    blocks.erase(later, blocks.end());
    return taken;
  }

  [[nodiscard]] Block SpareBlock() {
    const std::scoped_lock lock(m_mutex);
    if (m_spare.empty()) return {};
    Block block = std::move(m_spare.back());
    m_spare.pop_back();
    return block;
  }

  void DecodeHandedBlocks() {
    std::unique_lock lock(m_mutex);
    while (true) {
      m_handedOver.wait(lock, [this] { return !m_blocks.empty() || m_isClosed; });
      if (m_blocks.empty()) return;
      Block block = std::move(m_blocks.front());
      m_blocks.pop_front();
      lock.unlock();
      const bool isWhole = Decode(block);
      lock.lock();
      m_spare.push_back(std::move(block));
      if (!isWhole) {
        m_isDamaged = true;
        m_blocks.clear();
        return;
      }
    }
  }

  bool Decode(const Block& block) {
    std::vector<std::unique_ptr<CSurveyFileRecord>> decoded;
    if (!DecodeInto(block, decoded)) return false;
    for (std::unique_ptr<CSurveyFileRecord>& record : decoded) Keep(std::move(record));
    return true;
  }

  /// False when the block holds anything but whole records.
  static bool DecodeInto(const Block& handed, std::vector<std::unique_ptr<CSurveyFileRecord>>& decoded) {
    QByteArrayView block(handed.data(), static_cast<qsizetype>(handed.size()));
    while (!block.isEmpty()) {
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(block, SurplusBytes::AreDamage);
      if (!record) return false;
      block = block.sliced(record->GetSizeOnDisk());
      decoded.push_back(std::move(record));
    }
    return true;
  }

  void Keep(std::unique_ptr<CSurveyFileRecord> record) {
    Count(*record);
    m_records.Insert(std::move(record));
  }

  void Count(const CSurveyFileRecord& record) {
    ++m_counts.records;
    switch (record.GetTypeId()) {
      case RecordType::PointMetaData:
        ++m_counts.points;
        break;
      case RecordType::Polyline:
        ++m_counts.polylines;
        break;
      case RecordType::Alignment:
        ++m_counts.alignments;
        break;
      case RecordType::Units:
        m_units = record.GetId();
        break;
      case RecordType::Projection:
        m_projection = record.GetId();
        break;
      default:
        break;
    }
  }

  SurveyFileDatabase m_records;
  RecordCounts m_counts;
  CDbId m_units;
  CDbId m_projection;
  std::mutex m_mutex;
  std::condition_variable m_handedOver;
  std::deque<Block> m_blocks;  ///< handed over and not yet decoded
  std::vector<Block> m_spare;  ///< decoded, to take the next blocks
  bool m_isClosed = false;
  bool m_isDamaged = false;
  /// Last, as it starts at once on what comes before.
  std::thread m_decoder;
};

/// Leaves out of the merge each road of the job's road files that would be built without part of its file, or otherwise
/// than the file says, as the road manager refuses such a file: staked so, it would be staked without a word. The
/// remarks name each road with its reasons.
void LeaveOutRoadsThatCannotBeTaken(SurveyFileDatabase& records, QStringList& remarks) {
  const auto& problemsOf = GetJobFileReaders().roadProblems;
  if (!problemsOf) return;
  for (CSurveyFileRecordLnxRoad* road : records.FindAll<CSurveyFileRecordLnxRoad>()) {
    if (road->IsDeleted()) continue;
    const QStringList problems = problemsOf(*road);
    if (problems.isEmpty()) continue;
    remarks.append(FormatResourceStringValue(kRoadLeftOut, road->m_Name));
    remarks += problems;
    road->SetRecordFlags(road->GetRecordFlags() | RecordFlag::Deleted);
  }
}

}  // namespace

bool ExchangeXmlImport::Import(const QString& path, const QString& displayName) {
  ForgetImportCancel();
  const auto& read = GetJobFileReaders().readExchangeJob;
  ConvertedJob converted;
  ConverterRun run = read ? read(path, FormatResourceStringValue(kReadingFile, kExchangeFormatWord.toString()),
                                 [&converted](QByteArrayView records) { return converted.Take(records); })
                          : ConverterRun{};
  // The last block may prove damaged only after the converter has finished.
  if (!converted.Finish()) run.converted = false;
  if (!run.converted || run.cancelled) {
    if (run.cancelled) NoteImportCancelled();
    // Whatever the converter says of a cancelled conversion, nothing was loaded.
    if (m_options.report) {
      if (run.cancelled) {
        MessageBoxById(kImportCancelled);
      } else {
        // The converter names the element that it could not take, which the surveyor needs to mend the file.
        QStringList reasons = run.messages;
        reasons.prepend(LoadResourceString(kCannotConvertXml));
        MessageBoxTextType(reasons.join("\n\n"), MessageStyle::Error);
      }
    }
    return false;
  }
  // Merged as another job's records are, each point written once as it is taken in. What the converter left out
  // comes after the counts of what was taken.
  LeaveOutRoadsThatCannotBeTaken(converted.Records(), run.messages);
  const OtherJobRecords other{.records = converted.Records(),
                              .units = converted.UnitsId(),
                              .projection = converted.ProjectionId(),
                              .remarks = run.messages};
  if (!JobFileMerge(m_job, m_options).MergeRecords(other, converted.Counts(), displayName)) return false;
  // The rest of the job stays where it lies, and the merge has worked out again what it moved: only lines, which
  // the merge leaves to a compaction, need one.
  if (converted.HasLines()) JobLifeCycle(m_job).CompactAndRecalculate();
  return true;
}

}  // namespace corvane
