// The job's feature library, named by an external-file record, and the linework drawn from the points' codes.

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <optional>
#include <span>

#include <QFileInfo>
#include <QHash>

#include "corvane/core/known_point_positions.h"
#include "corvane/core/recycled_blocks.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/auto_linework.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/parse_kdl.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "platform/files/paths.h"
#include "platform/system/prefetch.h"
#include "platform/text/control_characters.h"

namespace corvane {
namespace {

using ExternalFile = CSurveyFileRecordExternalFile;
using Feature = CSurveyFileRecordFeature;
using MetaData = CSurveyFileRecordPointMetaData;

constexpr TextId kLibraryFaults{7068};
constexpr TextId kLibraryNotRecorded{8984};
constexpr TextId kLibraryNotInFolder{9945};
constexpr QStringView kLibraryExtension = u"kdl";
constexpr QStringView kStartCommand = u"st";

bool EqualsIgnoringCase(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool IsLiveLibraryRecord(const ExternalFile& file) {
  return file.m_type == ExternalFileType::FeatureLibrary && !file.IsDeleted();
}

/// Whether the record names the job's feature library.
bool QualifiesAsLibrary(const ExternalFile& file) {
  return IsLiveLibraryRecord(file) && file.m_fileFlags.testFlag(ExternalFileFlag::InUse) &&
         !file.m_fileName.isEmpty() &&
         QFileInfo(file.m_fileName).suffix().compare(kLibraryExtension, Qt::CaseInsensitive) == 0;
}

/// The codes of one point, as the rebuild hands them to the linework, in its feature record or in KeptCodes. Read
/// where they are rather than copied, they leave the strings of a large job's records, which lie beyond the cache,
/// untouched until the point goes to its feature.
struct CodedPointEntry {
  CDbId metaDataId;
  const QString* definedName;
  const QString* userCode;
  const QString* command;
};

/// The codes of a record whose stored version takes its place during the rebuild.
struct KeptCodes {
  QString definedName;
  QString userCode;
  QString command;
};

/// Whether the record's codes are those that the library reads its code as.
bool FollowsLibrary(const Feature& record, const ParsedFeatureCode& parsed) {
  return record.m_featureNameDefined == parsed.definedName && record.m_userCodeName == parsed.userCode &&
         record.m_autolineCode == parsed.lineworkCommand;
}

/// Brings a record whose library names have moved in line with the library; true when it changed.
bool FollowLibrary(Feature& record, const ParsedFeatureCode& parsed) {
  if (FollowsLibrary(record, parsed)) return false;
  bool isRenamed = false;
  if (!parsed.definedName.isEmpty() && parsed.definedName.size() < record.m_featureNameDefined.size()) {
    record.m_featureNameDefined = parsed.definedName;
    record.m_userCodeName = parsed.userCode;
    isRenamed = true;
  }
  if (!parsed.lineworkCommand.isEmpty()) {
    const bool isNew = record.m_autolineCode != parsed.lineworkCommand;
    record.m_autolineCode = parsed.lineworkCommand;
    return isRenamed || isNew;
  }
  if (isRenamed && record.m_autolineCode.compare(kStartCommand, Qt::CaseInsensitive) == 0)
    record.m_autolineCode.clear();
  return isRenamed;
}

}  // namespace

CDbId JobFeatureRecords::FindExternalFileRecord(const QString& fileName, bool inUse) {
  for (ExternalFile* file : m_job.GetRecordIndex().FindAll<ExternalFile>()) {
    if (file->IsDeleted() || !EqualsIgnoringCase(file->m_fileName, fileName)) continue;
    const bool isMarked = file->m_fileFlags.testFlag(ExternalFileFlag::InUse) == inUse ||
                          m_job.GetJobFile().MarkExternalFileInUse(*file, inUse);
    return isMarked ? file->GetId() : CDbId();
  }
  return {};
}

bool JobFeatureRecords::ReleaseExternalFilesOfType(ExternalFileType type) {
  bool isWritten = true;
  for (ExternalFile* file : m_job.GetRecordIndex().FindAll<ExternalFile>()) {
    if (file->IsDeleted() || file->m_type != type || !file->m_fileFlags.testFlag(ExternalFileFlag::InUse)) continue;
    isWritten = m_job.GetJobFile().MarkExternalFileInUse(*file, false) && isWritten;
  }
  return isWritten;
}

bool JobFeatureRecords::DeleteOtherFeatureLibraryRecords(const QString& fileName) {
  bool isWritten = true;
  for (ExternalFile* file : m_job.GetRecordIndex().FindAll<ExternalFile>()) {
    if (IsLiveLibraryRecord(*file) && !EqualsIgnoringCase(file->m_fileName, fileName))
      isWritten = m_job.GetJobFile().DeleteRecord(*file) && isWritten;
  }
  return isWritten;
}

bool JobFeatureRecords::TidyFeatureLibraryRecords(const QString& fileName) {
  std::vector<ExternalFile*> libraries = m_job.GetRecordIndex().FindAll<ExternalFile>();
  std::erase_if(libraries, [](const ExternalFile* file) { return !IsLiveLibraryRecord(*file); });
  std::ranges::stable_sort(libraries, [](const ExternalFile* first, const ExternalFile* second) {
    return first->m_fileName.compare(second->m_fileName, Qt::CaseInsensitive) < 0;
  });
  // One record of each name stays: the one written last.
  bool isWritten = true;
  std::vector<ExternalFile*> kept;
  for (auto file = libraries.rbegin(); file != libraries.rend(); ++file) {
    if (!kept.empty() && EqualsIgnoringCase(kept.back()->m_fileName, (*file)->m_fileName)) {
      isWritten = m_job.GetJobFile().DeleteRecord(**file) && isWritten;
    } else {
      kept.push_back(*file);
    }
  }
  bool isUseKept = false;
  for (ExternalFile* file : kept) {
    if (!file->m_fileFlags.testFlag(ExternalFileFlag::InUse)) continue;
    if (!isUseKept && EqualsIgnoringCase(file->m_fileName, fileName)) {
      isUseKept = true;
    } else {
      isWritten = m_job.GetJobFile().MarkExternalFileInUse(*file, false) && isWritten;
    }
  }
  return isWritten;
}

QFileInfo JobFeatureRecords::FindInJobFolder(const QString& fileName) const {
  // As the folder spells it: a job from a device whose names have no case may name "Codes.kdl" as "CODES.KDL".
  return QFileInfo(platform::ResolvePath(QFileInfo(QFileInfo(m_job.GetJobFilePath()).dir(), fileName).filePath()));
}

bool JobFeatureRecords::ReadFeatureLibraryFile(const QString& fileName) {
  m_job.Features().SetLibrary(nullptr);
  m_job.m_featureLibraryFileName.clear();
  if (fileName.isEmpty()) return true;
  const QFileInfo file = FindInJobFolder(fileName);
  if (!file.isFile()) return false;

  m_job.Features().SetLibrary(std::make_unique<CKdlData>());
  QStringList messages;
  if (!CParseKDL(*m_job.Features().Library()).Parse(file.filePath(), messages)) {
    m_job.GetScreens().ShowResults(kLibraryFaults, messages);
    return false;
  }
  m_job.m_featureLibraryFileName = fileName;
  return true;
}

CDbId JobFeatureRecords::LoadFeatureLibrary(const QString& fileName) {
  // A mark that did not reach the file would let the job name another library when it is next opened.
  bool isWritten = TidyFeatureLibraryRecords(fileName);
  const auto tellIfNotWritten = [&isWritten] {
    if (!isWritten) MessageBoxByIdType(kLibraryNotRecorded, MessageStyle::Error);
  };
  if (m_job.HasFeatureLibrary()) {
    isWritten = ReleaseExternalFilesOfType(ExternalFileType::FeatureLibrary) && isWritten;
    m_libraryRecordId = CDbId();
  }
  if (fileName.isEmpty()) {
    std::ignore = ReadFeatureLibraryFile({});  // unloading reads no file, so it cannot fail
    // A job without a library file still knows the standard linework commands, such as the start of a line.
    m_job.Features().SetLibrary(std::make_unique<CKdlData>());
    tellIfNotWritten();
    return {};
  }
  if (ReadFeatureLibraryFile(fileName)) {
    m_libraryRecordId = FindExternalFileRecord(fileName, true);
    if (!m_libraryRecordId) m_libraryRecordId = m_job.AddExternalFileRecord(fileName, ExternalFileType::FeatureLibrary);
    isWritten = isWritten && m_libraryRecordId;
  }
  if (m_libraryRecordId && m_job.Features().Library()) {
    m_job.Features().Library()->SetFileName(fileName);
    isWritten = DeleteOtherFeatureLibraryRecords(fileName) && isWritten;
    tellIfNotWritten();
    return m_libraryRecordId;
  }
  const CDbId released = FindExternalFileRecord(fileName, false);
  if (!m_job.Features().Library()) m_job.Features().SetLibrary(std::make_unique<CKdlData>());
  tellIfNotWritten();
  return released;
}

// The library lies in the job's folder, as the program names it there: a name that a job file brings holding a path,
// such as one from a card, is cut to its plain name, so that it neither reads nor copies a file elsewhere.
QString JobFeatureRecords::GetFeatureLibraryFileName() {
  if (!m_libraryRecordId) return FindFeatureLibraryFile();
  const auto* file = m_job.FindRecord<ExternalFile>(m_libraryRecordId);
  if (!file) return FindFeatureLibraryFile();
  return QualifiesAsLibrary(*file) ? platform::PlainFileName(file->m_fileName) : QString();
}

QString JobFeatureRecords::FindFeatureLibraryFile() {
  for (const ExternalFile* file : m_job.GetRecordIndex().FindAll<ExternalFile>()) {
    if (!QualifiesAsLibrary(*file)) continue;
    m_libraryRecordId = file->GetId();
    return platform::PlainFileName(file->m_fileName);
  }
  return {};
}

namespace {

/// The library's reading of each code of a job, made once for each spelling: a job of thousands of coded points has a
/// few dozen codes.
class ParsedCodes {
 public:
  explicit ParsedCodes(const CKdlData& library) : m_library(library) {}

  /// Null for a code that the library cannot read.
  [[nodiscard]] const ParsedFeatureCode* Parse(const QString& code) {
    auto found = m_parsed.find(code);
    if (found == m_parsed.end()) {
      ParsedFeatureCode parsed;
      found = m_parsed.insert(code, m_library.ParseCode(code, parsed) ? std::optional(parsed) : std::nullopt);
    }
    return found->has_value() ? &**found : nullptr;
  }

  /// A record read from the file holds texts of its own, which in a large job have left the processor's caches by the
  /// next rebuild. A record whose codes are the library's reading of its code takes the texts of that reading in
  /// their place, equal to its own, so that every rebuild after reads the same few texts for all the points of a code.
  static void ShareTexts(Feature& record, const ParsedFeatureCode& parsed) {
    const auto share = [](QString& text, const QString& equal) {
      if (text.constData() != equal.constData()) text = equal;
    };
    share(record.m_featureNameDefined, parsed.definedName);
    share(record.m_userCodeName, parsed.userCode);
    share(record.m_autolineCode, parsed.lineworkCommand);
  }

 private:
  const CKdlData& m_library;
  QHash<QString, std::optional<ParsedFeatureCode>> m_parsed;
};

/// Counts the uses of codes as JobFeatures::AddRecentCode does one by one, but a run of one spelling at once, so that
/// the points of a line fold their code once.
class CodeUses {
 public:
  explicit CodeUses(JobFeatures& features) : m_features(features) {}
  CodeUses(const CodeUses&) = delete;
  CodeUses& operator=(const CodeUses&) = delete;
  ~CodeUses() { Flush(); }

  void Add(const QString& code) {
    if (m_uses > 0 && code == m_code) {
      ++m_uses;
      return;
    }
    Flush();
    m_code = code;
    m_uses = 1;
  }
  void Flush() {
    if (m_uses > 0) m_features.AddRecentCode(m_code, m_uses);
    m_uses = 0;
  }

 private:
  JobFeatures& m_features;
  QString m_code;
  int m_uses = 0;
};

using Reduction = CSurveyFileRecordPointReduction;

/// What the rebuild reads of a coded point besides its feature record.
struct CodedPointReads {
  const MetaData* metaData = nullptr;
  CPointRecord* point = nullptr;
  const Reduction* reduction = nullptr;  ///< a stored point's position, which its metadata names
};

/// A coded point as the rebuild reads it: its feature record, and the records of its point.
struct CodedPoint {
  Feature* record = nullptr;
  CodedPointReads reads;
};

/// The feature records of a job one after another, in the order of their numbers, with the records of their points.
/// Each of a point's records is found through the one before it (the feature record names the metadata, which names
/// the reduction), and in a large job each lies beyond the processor's caches. So each step is taken some points
/// ahead of the one handed out, and asks for the records that it finds, which the next step reads as many points
/// later: the feature records of the points `kStep` * 3 ahead are asked for, the metadata and points of those
/// `kStep` * 2 ahead are found, and the reductions of those `kStep` ahead, so that the processor fetches the records
/// of several points at once while it works on others, and none is read as soon as it was asked for. The feature
/// records are found a block at a time; the slots of their points' records in the record index lie among those that
/// the walk has just passed.
class CodedPointLookAhead {
 public:
  explicit CodedPointLookAhead(const CCorvaneDoc& job) : m_job(job) {}

  /// The next coded point; null after the last. A point handed out stays until the next is asked for.
  const CodedPoint* Next() {
    if (m_found < m_handedOut + kRecordsAhead + 1 && !m_isWalked) FindRecords();
    if (m_handedOut == m_found) return nullptr;
    for (; m_asked < std::min(m_found, m_handedOut + kRecordsAhead + 1); ++m_asked) AskForRecord(At(m_asked));
    for (; m_pointsFound < std::min(m_found, m_handedOut + kPointsAhead + 1); ++m_pointsFound)
      FindPoint(At(m_pointsFound));
    for (; m_reductionsFound < std::min(m_found, m_handedOut + kReductionsAhead + 1); ++m_reductionsFound)
      FindReduction(At(m_reductionsFound));
    return &At(m_handedOut++);
  }

 private:
  static constexpr std::size_t kBlock = 32;
  static constexpr std::size_t kStep = 8;
  static constexpr std::size_t kReductionsAhead = kStep;
  static constexpr std::size_t kPointsAhead = 2 * kStep;
  static constexpr std::size_t kRecordsAhead = 3 * kStep;
  /// Holds the points from the one handed out to the last found, a power of two.
  static constexpr std::size_t kRing = std::bit_ceil(kRecordsAhead + 1 + kBlock);

  /// Asks for the cache line that holds the value.
  static void Ask(const auto& value) { __builtin_prefetch(&value); }
  /// Asks for the cache lines from the first value to the end of the last, which lies after it in the same object.
  static void AskThrough(const auto& first, const auto& last) {
    const auto* from = reinterpret_cast<const char*>(&first);
    const auto* to = reinterpret_cast<const char*>(&last + 1);
    platform::Prefetch(from, static_cast<std::size_t>(to - from));
  }

  [[nodiscard]] CodedPoint& At(std::size_t point) { return m_points[point % kRing]; }

  /// The next block of feature records, after those found.
  void FindRecords() {
    std::array<Feature*, kBlock> found{};
    const std::size_t count = m_job.GetRecordIndex().FindNext<Feature>(m_walked, std::span(found));
    m_isWalked = count < found.size();
    for (Feature* record : std::span(found).first(count)) At(m_found++) = {.record = record};
  }

  /// Only what is read of each record is asked for, the rest of it would crowd the caches: of a feature record its
  /// head (whether it is deleted), the metadata that it names and its codes, which span two or three lines.
  static void AskForRecord(const CodedPoint& point) { AskThrough(*point.record, point.record->m_userCodeName); }

  void FindPoint(CodedPoint& point) const {
    const CDbId id = point.record->m_pointMetadata;
    CodedPointReads& reads = point.reads;
    reads.metaData = m_job.FindRecord<MetaData>(id);
    reads.point = m_job.GetPointDatabase().FindPointById(id);
    if (reads.metaData) {
      Ask(*reads.metaData);  // the head, with whether it is deleted
      Ask(reads.metaData->m_reduction);
    }
    if (reads.point) Ask(*reads.point);
  }

  void FindReduction(CodedPoint& point) const {
    CodedPointReads& reads = point.reads;
    reads.reduction = reads.metaData ? m_job.FindRecord<Reduction>(reads.metaData->m_reduction) : nullptr;
    if (reads.reduction) AskThrough(reads.reduction->m_currentNorth, reads.reduction->m_currentElevation);
  }

  const CCorvaneDoc& m_job;
  RecordPosition m_walked;
  bool m_isWalked = false;
  std::array<CodedPoint, kRing> m_points{};
  // Counts of points from the first: found, their records asked for, their metadata and points found, their
  // reductions found, handed out.
  std::size_t m_found = 0;
  std::size_t m_asked = 0;
  std::size_t m_pointsFound = 0;
  std::size_t m_reductionsFound = 0;
  std::size_t m_handedOut = 0;
};

/// What the drawing reads of a coded point is read as its code is, while its records are in the cache, in the order
/// of the points.
void TellDrawingOfPoint(const CodedPointReads& reads, CDbId metaDataId) {
  if (!reads.point || reads.point->IsTemporary()) {
    KnownPointPositions::Tell(metaDataId, reads.point);
    return;
  }
  KnownPointPositions::Tell(metaDataId, *reads.point, reads.metaData->IsDeleted(), CLocation(reads.reduction));
}

}  // namespace

bool JobFeatureRecords::RebuildLineworkFromFeatureRecords(OngoingFeaturesList& features) {
  const CKdlData* library = m_job.Features().Library();
  std::optional<ParsedCodes> parsedCodes;
  if (library) parsedCodes.emplace(*library);
  CAutoLinework linework(m_job, library, features);
  const auto addToItsFeature = [&linework](const CodedPointEntry& entry) {
    linework.AddPointToOngoingFeature(true, *entry.definedName, *entry.userCode, *entry.command, entry.metaDataId);
  };
  const std::size_t count = m_job.GetRecordIndex().CountAll<Feature>();
  std::vector<CodedPointEntry> entries;
  entries.reserve(count);
  KnownPointPositions::Reserve(count);
  std::deque<KeptCodes> kept;
  // The points go to their features in the order they were stored, and a point's codes in theirs. The records mostly
  // come in that order already, and while they do each goes at once, while its codes are still in the cache.
  bool inOrder = true;
  CodeUses uses(m_job.Features());
  // A record that has been read may take its stored version's place: the points found ahead hold other records.
  CodedPointLookAhead ahead(m_job);
  while (const CodedPoint* next = ahead.Next()) {
    Feature* record = next->record;
    const CodedPointReads& reads = next->reads;
    const MetaData* metaData = reads.metaData;
    if (record->IsDeleted() || !metaData || metaData->IsDeleted()) continue;
    const ParsedFeatureCode* parsed = parsedCodes ? parsedCodes->Parse(record->m_userCodeName) : nullptr;
    if (library && !parsed) {
      uses.Add(record->m_userCodeName);
      continue;
    }
    TellDrawingOfPoint(reads, record->m_pointMetadata);
    const bool followsLibrary = parsed && FollowsLibrary(*record, *parsed);
    if (followsLibrary) ParsedCodes::ShareTexts(*record, *parsed);
    const bool followed = parsed && !followsLibrary && FollowLibrary(*record, *parsed);
    if (followed) {
      const KeptCodes& codes =
          kept.emplace_back(record->m_featureNameDefined, record->m_userCodeName, record->m_autolineCode);
      entries.push_back({record->m_pointMetadata, &codes.definedName, &codes.userCode, &codes.command});
    } else {
      entries.push_back(
          {record->m_pointMetadata, &record->m_featureNameDefined, &record->m_userCodeName, &record->m_autolineCode});
    }
    inOrder = inOrder && (entries.size() < 2 || entries[entries.size() - 2].metaDataId <= record->m_pointMetadata);
    if (inOrder) addToItsFeature(entries.back());
    uses.Add(record->m_userCodeName);
    // The stored version takes the record's place in the job, which ends this one: nothing of it is read after, its
    // codes having been kept.
    if (followed) std::ignore = StoreFeatureRecordVersion(*record);
  }
  uses.Flush();
  m_job.Features().Usage().Sort();
  if (inOrder) return true;

  features.Clear();
  std::ranges::stable_sort(entries, std::less(), &CodedPointEntry::metaDataId);
  std::ranges::for_each(entries, addToItsFeature);
  return true;
}

namespace {

/// The surveyor can hide the lines that the control codes draw; the codes stay with the points.
bool ShowsAutomaticLinework(const CSettings& settings) {
  return settings.m_features.resultingShowAutoLinework;
}

}  // namespace

void JobFeatureRecords::RefreshLinework() {
  // Polylines share one index of the points they use, which goes with the last of them; this one keeps it, and the
  // memory it has grown to, from the old linework to the new.
  const CPolyRecord keepsPointUsers(PolyStorage::Temporary);
  // The new linework is drawn in the memory of the old, which a rebuild of the same job fills again as it lay.
  const BlockRecycling recycling;
  OngoingFeaturesList& features = m_job.Features().OpenLines();
  CAutoLinework linework(m_job, m_job.Features().Library(), features);
  if (!m_job.HasJob() || !ShowsAutomaticLinework(m_job.Settings())) {
    linework.ClearAllLinework();
    if (!m_job.HasJob()) return;
    // The rebuild counts the use of every stored code again.
    m_job.Features().Usage().Clear();
    OngoingFeaturesList unseen;
    RebuildLineworkFromFeatureRecords(unseen);
    return;
  }
  // The old linework goes feature by feature as the new one is drawn.
  std::vector<std::unique_ptr<CKdlFeatureOnMap>> previous = linework.TakeLinework();
  // The drawing reads the points as the codes were read, and moves none of them.
  const KnownPointPositions known;
  m_job.Features().Usage().Clear();
  RebuildLineworkFromFeatureRecords(features);
  linework.RebuildAllLinework(std::move(previous));
}

void JobFeatureRecords::ApplyFeatureCodesToLinework(const KdlFeatureCodeInfoList& items, const QString& pointName) {
  std::vector<UserCodeAndLineworkCommandPair> entries;
  for (const CFeatureCodeInfoItem& item : items) {
    const QString& code = item.definedName.isEmpty() ? item.userCode : item.definedName;
    entries.push_back({code, item.userCode, item.lineworkCommand});
  }
  if (entries.empty() || !ShowsAutomaticLinework(m_job.Settings())) return;
  CAutoLinework(m_job, m_job.Features().Library(), m_job.Features().OpenLines())
      .ProcessPointLinework(entries, pointName);
}

void JobFeatureRecords::LoadJobFeatureLibrary() {
  // The quick-code buttons offer the codes used last in this job, which the rebuild counts from its records.
  m_job.Features().ForgetRecentCodes();
  QString name = GetFeatureLibraryFileName();
  if (name.isEmpty()) {
    const QString forNewJobs = QFileInfo(m_job.Settings().m_features.kdlFile).fileName();
    if (!forNewJobs.isEmpty() && platform::FileExists(QFileInfo(m_job.GetJobFilePath()).dir().filePath(forNewJobs)))
      name = forNewJobs;
  }
  if (!name.isEmpty() && !FindInJobFolder(name).isFile()) {
    // A library that the folder lacks, as a job copied without it or a name that damage to the job file changed
    // leaves, would be let go of in the job file and its codes shown without their attributes, without a word: the
    // job goes on without it and keeps naming it, so that it is read again once it is back in the folder.
    MessageBoxTextType(FormatResourceStringValue(kLibraryNotInFolder, platform::BlankControlCharacters(name)),
                       MessageStyle::Warning);
    std::ignore = ReadFeatureLibraryFile({});  // unloading reads no file, so it cannot fail
  } else {
    std::ignore = LoadFeatureLibrary(name);  // which tells of a mark that it could not write
  }
  if (!m_job.Features().Library()) m_job.Features().SetLibrary(std::make_unique<CKdlData>());
  RefreshLinework();
}

}  // namespace corvane
