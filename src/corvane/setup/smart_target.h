#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "instruments/codes.h"
#include "jobfile/records/setup_records.h"

namespace corvane {

inline constexpr double kMillimetresPerMetre = 1000.0;

/// A named set of target settings for a total station.
class CSmartTarget {
 public:
  /// The name of a target that is no member of the store.
  static constexpr auto kInvalidName = "__INVALID__";
  /// The name of the hidden target that the instrument's second measure key uses.
  static constexpr auto kSecondKeyName = "__MSR2__";
  static constexpr qsizetype kMaxNameLength = 32;
  static constexpr int kDefaultTargetId = 4;

  CSmartTarget() = default;
  CSmartTarget(QString name, TargetTypes type) : m_strName(std::move(name)), m_nType(type) {}
  /// A nameless, read-only target, for recomputing stored observations.
  explicit CSmartTarget(const CSurveyFileRecordConventionalTarget& record);

  void Reset() { *this = {}; }
  void SetFromTargetRecord(const CSurveyFileRecordConventionalTarget& record) { *this = CSmartTarget(record); }

  [[nodiscard]] bool IsValid() const { return m_strName != kInvalidName; }
  [[nodiscard]] bool IsSecondKeyTarget() const { return m_strName == kSecondKeyName; }

  /// The height with the vertical offset in force; unset while the height is.
  [[nodiscard]] double GetTotalHeight() const;
  [[nodiscard]] double GetVerticalOffset() const { return m_bUseVerticalOffset ? m_dVerticalOffset : 0.0; }
  [[nodiscard]] int GetTargetId() const { return m_nTargetId; }
  /// Whether the identifier is in force, which also depends on the active instrument.
  [[nodiscard]] bool UsesTargetId() const;
  /// The kind of prism whose correction the reduction applies.
  [[nodiscard]] PrismType GetReductionPrismType() const;

  /// With `report`, the surveyor is told of each difference in name, height, constant and offset.
  [[nodiscard]] bool IsSameAs(const CSmartTarget& other, bool report) const;

  QString m_strName = kInvalidName;
  double m_dHeight = 0;
  double m_dPrismConstant = 0;  ///< Millimetres.
  double m_dVerticalOffset = 0;
  int m_nTargetId = kDefaultTargetId;
  TargetTypes m_nType = TargetTypes::Prism;
  PrismTypes m_nPrismType = PrismTypes::Custom;
  bool m_bUseTargetId = false;
  bool m_bUseVerticalOffset = false;
  bool m_bRemoteTarget = false;
  bool m_bAlwaysUseId = false;
  bool m_bApplyPending = true;  ///< The instrument must be set up for this target when it is next selected.
  bool m_bReadOnly = false;
  /// The job record last written for this target, which the document reuses while the two agree.
  mutable CDbId m_recordId;
};

/// Empty for an unknown type.
[[nodiscard]] QString GetTargetTypeText(TargetTypes type);
/// Whether the active instrument measures to this type, without a word to the surveyor.
[[nodiscard]] bool IsTargetTypeSupported(TargetTypes type);
/// Whether the active instrument measures to this type; tells the surveyor when it does not.
[[nodiscard]] bool CheckTargetTypeSupported(TargetTypes type);

}  // namespace corvane
