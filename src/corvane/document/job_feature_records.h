#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

class QFileInfo;

#include "corvane/jobdata/feature_code_info.h"
#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordFeature;
enum class ExternalFileType : std::int32_t;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CKdlAttributeBuffer;
class CNewRecordData;
class CPointRecord;
class FeatureCodeBar;
class OngoingFeaturesList;
class QuickAccessMap;

/// The feature codes as the job file keeps them: the record that names the job's feature library, one feature record
/// for each code a point was stored with, with the values of its attributes, the linework drawn from them, and the
/// codes of a point being stored. Codes that the loaded library lacks are stored and read too, without attributes. What
/// is loaded and drawn lies in the job's `JobFeatures`. The job document owns one and hands it out; a second document
/// has its own. For the user-interface thread only.
class JobFeatureRecords {
 public:
  explicit JobFeatureRecords(CCorvaneDoc& job) : m_job(job) {}
  JobFeatureRecords(const JobFeatureRecords&) = delete;
  JobFeatureRecords& operator=(const JobFeatureRecords&) = delete;

  // The job's library and its linework (job_feature_library.cpp).

  /// Makes the named library the job's loaded one. Gives its record, or none.
  CDbId LoadFeatureLibrary(const QString& fileName);
  /// The file name that the job's library record gives, or empty.
  [[nodiscard]] QString GetFeatureLibraryFileName();
  /// Loads the library that the job names, or else the one for new jobs when it lies in the job's folder, and draws
  /// the linework. Without either the job has an empty library, which still knows the standard control codes.
  void LoadJobFeatureLibrary();
  /// Feeds the codes of every point, in the order the points were stored, to the list's feature lines, without
  /// drawing; brings records whose library names have moved in line with the library.
  bool RebuildLineworkFromFeatureRecords(OngoingFeaturesList& features);
  /// Draws the whole job's linework again into the job's feature lines.
  void RefreshLinework();
  /// Draws the linework that the stored point's codes ask for.
  void ApplyFeatureCodesToLinework(const KdlFeatureCodeInfoList& items, const QString& pointName);
  /// The job file is closing: the record that named its library is no longer to be had.
  void ForgetLibraryRecord() { m_libraryRecordId = {}; }

  // The points' feature records (job_feature_records.cpp).

  bool StoreFeatureRecords(const CDbId& metaDataId, const KdlFeatureCodeInfoList& items);
  /// Gives a stored point these codes in place of those it had, and draws the job's linework again. The new records
  /// are written before the old go, so that a job that cannot take them keeps the codes it had.
  bool ReplacePointFeatureRecords(const CPointRecord& point, KdlFeatureCodeInfoList items);
  /// False when the point does not exist or has no feature records.
  bool GetPointFeatureCodes(const QString& pointName, CUserCodeAndLineworkCommandStringsPair& pairs,
                            CFeatureRecordDbIdArrayObj* ids = nullptr);
  /// The same from the job's feature records as `CollectLinkedRecords(RecordType::Feature)` gathered them, for a
  /// caller that asks of many points: gathering them costs a pass over the whole job.
  bool GetPointFeatureCodes(const QuickAccessMap& links, const QString& pointName,
                            CUserCodeAndLineworkCommandStringsPair& pairs, CFeatureRecordDbIdArrayObj* ids = nullptr);
  bool LoadFeatureAttributesOfItems(const QString& pointName, KdlFeatureCodeInfoList& items,
                                    const CFeatureRecordDbIdArrayObj* ids) const;
  /// 1 when done, also for a code the library lacks; 0 when the point or its feature records are missing.
  int LoadFeatureAttributes(const QString& pointName, const QString& userCode, CKdlAttributeBuffer& buffer,
                            QString* command = nullptr) const;
  /// The same from feature records gathered once, as for `GetPointFeatureCodes`.
  int LoadFeatureAttributes(const QuickAccessMap& links, const QString& pointName, const QString& userCode,
                            CKdlAttributeBuffer& buffer, QString* command = nullptr) const;
  /// The values as texts, each with the label of its kind. Gives their count; -1 for a code the library lacks.
  int LoadFeatureAttributesForDisplay(const QString& pointName, const QString& userCode, CKdlAttributeBuffer& buffer,
                                      std::vector<std::pair<QString, QString>>* texts = nullptr) const;
  bool LoadLastAttributesOfCode(const QString& userCode, CKdlAttributeBuffer& buffer) const;

  // The codes of a point being stored (job_feature_codes.cpp).

  /// `caption` names the point; `noDefaults` goes to the attribute screen. True when the code was added and its
  /// attributes taken; a refusal is shown to the surveyor.
  bool AddCodeToPoint(const QString& caption, bool noDefaults, FeatureCodeBar* bar,
                      CUserCodeAndLineworkCommandStringsPair& pairs, KdlFeatureCodeInfoList& items,
                      const QString& text);
  bool PickFeatureCode(const QString& caption, bool noDefaults, FeatureCodeBar* bar,
                       CUserCodeAndLineworkCommandStringsPair& pairs, KdlFeatureCodeInfoList& items);
  /// True when the attribute screen must be shown for the code.
  bool ApplyCodeToItems(const QString& text, KdlFeatureCodeInfoList& items);
  /// False when the surveyor cancelled.
  bool PromptForCodeAttributes(const QString& caption, bool noDefaults, KdlFeatureCodeInfoList& items);
  /// Whether the builder's description is feature codes that the surveyor typed: it came from a description row
  /// while the rows take feature codes. Any other description is only a description.
  [[nodiscard]] bool DescriptionIsTypedCodes(const CNewRecordData& data) const;
  /// A builder that brings no codes of its own takes those of its description, where the surveyor typed them as codes.
  void TakeCodesOfDescription(CNewRecordData& data);

 private:
  /// A new version of the record, under its id. A failure changes nothing.
  [[nodiscard]] bool StoreFeatureRecordVersion(const CSurveyFileRecordFeature& record);
  /// The file of that name in the job folder, as the folder spells it; one that is no file where it is not there.
  [[nodiscard]] QFileInfo FindInJobFolder(const QString& fileName) const;
  /// Loads the library of that name in the job folder, showing what is wrong with it; an empty name unloads it.
  [[nodiscard]] bool ReadFeatureLibraryFile(const QString& fileName);
  [[nodiscard]] QString FindFeatureLibraryFile();
  /// Marks the first live record of the name as in use or not; none when there is none or the mark failed.
  [[nodiscard]] CDbId FindExternalFileRecord(const QString& fileName, bool inUse);
  /// These three say whether every mark reached the job file.
  [[nodiscard]] bool ReleaseExternalFilesOfType(ExternalFileType type);
  [[nodiscard]] bool DeleteOtherFeatureLibraryRecords(const QString& fileName);
  /// Leaves one record of each library name, and only the named one in use.
  [[nodiscard]] bool TidyFeatureLibraryRecords(const QString& fileName);

  CCorvaneDoc& m_job;
  /// The record that names the loaded library; none until it is found or written.
  CDbId m_libraryRecordId;
};

}  // namespace corvane
