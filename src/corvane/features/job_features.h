#pragma once

#include <memory>
#include <utility>

#include <QString>
#include <QStringList>

#include "corvane/features/linework_state.h"
#include "corvane/features/recent_codes.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/namespace.h"

namespace corvane {

class CKdlData;

/// One job's feature codes: the library loaded for it, the feature lines that its coded points have open, the codes
/// used lately and how often each is used in the job, and the values last entered for each code. The job document
/// owns one and hands it out; a second document has its own. For the user-interface thread only.
class JobFeatures {
 public:
  JobFeatures();
  JobFeatures(const JobFeatures&) = delete;
  JobFeatures& operator=(const JobFeatures&) = delete;
  ~JobFeatures();

  /// The loaded feature library; null when none is loaded.
  [[nodiscard]] CKdlData* Library() const { return m_library.get(); }
  /// Makes the library the job's, destroying the one before; null unloads it. The values remembered for its codes are
  /// forgotten with it.
  void SetLibrary(std::unique_ptr<CKdlData> library);

  /// The feature lines that the job's coded points draw, and those still open.
  [[nodiscard]] OngoingFeaturesList& OpenLines() { return m_openLines; }
  [[nodiscard]] const OngoingFeaturesList& OpenLines() const { return m_openLines; }

  /// The codes used last, and the code picked for the next point.
  [[nodiscard]] RecentFeatureCodes& RecentCodes() { return m_recentCodes; }
  [[nodiscard]] const RecentFeatureCodes& RecentCodes() const { return m_recentCodes; }
  /// How often each code is used in the job.
  [[nodiscard]] CSortableRecentCodesArray& Usage() { return m_usage; }
  [[nodiscard]] const CSortableRecentCodesArray& Usage() const { return m_usage; }
  /// Counts `uses` uses of the code and makes it the latest. False only for the entry that offers more codes.
  bool AddRecentCode(const QString& code, int uses = 1);
  /// Counts each code as used once, most used first after; nothing without a library.
  void AddRecentCodes(const QStringList& codes);
  /// Another job opens: the codes used last, their counts and the code picked belong to the job they were used in.
  void ForgetRecentCodes();

  /// The values entered last for the code, ignoring case; null when none were.
  [[nodiscard]] const CKdlAttributeBuffer* FindRememberedAttributes(const QString& userCode) const;
  /// Keeps each item's values as those to offer for the next point of its code, replacing older ones.
  void RememberAttributes(const KdlFeatureCodeInfoList& items);
  /// The attribute screen has just changed the values that it was given, or not; whoever stores the point takes it.
  void SetAttributesEdited(bool edited) { m_attributesEdited = edited; }
  [[nodiscard]] bool AttributesEdited() const { return m_attributesEdited; }
  /// Whether the attribute screen changed the values, forgetting that it did.
  [[nodiscard]] bool TakeAttributesEdited() { return std::exchange(m_attributesEdited, false); }

  /// The entry of the open linework's code information for `code`, ignoring case; null when it has none.
  [[nodiscard]] CFeatureCodeInfoItem* FindFeatureCodeInfo(const QString& code);
  [[nodiscard]] const KdlFeatureCodeInfoList& FeatureCodeInfos() const { return m_featureCodeInfos; }
  /// Takes in a code as it is stored: its entry follows the record and location, and leaves the list when the
  /// linework command that comes with it ends the line, as the library reads its commands.
  void UpdateFeatureCodeInfo(const CFeatureCodeInfoItem& info);
  void UpdateFeatureCodeInfos(const KdlFeatureCodeInfoList& infos);

  /// The job is closing: its feature lines and the code information that names their records go, before the records
  /// and polylines do. The library, the recent codes and the remembered values stay until the next job loads its
  /// library and counts its own codes.
  void JobClosing() {
    m_openLines.Clear();
    m_featureCodeInfos.clear();
  }

 private:
  std::unique_ptr<CKdlData> m_library;
  OngoingFeaturesList m_openLines;
  RecentFeatureCodes m_recentCodes;
  CSortableRecentCodesArray m_usage;
  /// The values to offer for the next point of a code, one item for each code used.
  KdlFeatureCodeInfoList m_rememberedAttributes;
  bool m_attributesEdited = false;
  KdlFeatureCodeInfoList m_featureCodeInfos;  ///< The record and location that each open line's code took last.
};

}  // namespace corvane
