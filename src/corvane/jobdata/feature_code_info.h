#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace corvane {

/// One feature code of a point or line, with the values entered for it.
struct CFeatureCodeInfoItem {
  QString definedName;      ///< the feature's name in the library
  QString userCode;         ///< the code as the surveyor entered it
  QString lineworkCommand;  ///< such as "st"; may be empty
  CDbId recordId;           ///< the stored feature record that this item replaces, if any
  CKdlAttributeBuffer attributes;
  CLocation location = CLocation::InitNull();  ///< where the code was last stored, for the open linework

  /// Compares what the surveyor entered, the texts ignoring case.
  bool operator==(const CFeatureCodeInfoItem& other) const {
    return definedName.compare(other.definedName, Qt::CaseInsensitive) == 0 &&
           userCode.compare(other.userCode, Qt::CaseInsensitive) == 0 &&
           lineworkCommand.compare(other.lineworkCommand, Qt::CaseInsensitive) == 0 && attributes == other.attributes;
  }
};

using KdlFeatureCodeInfoList = std::vector<CFeatureCodeInfoItem>;

/// A code of a point as the surveyor entered it, and the linework command that came with it.
struct UserCodeAndCommand {
  QString code;
  QString command;
  bool operator==(const UserCodeAndCommand&) const = default;
};

/// The codes of one point, in the order entered.
using CUserCodeAndLineworkCommandStringsPair = std::vector<UserCodeAndCommand>;

/// A feature record of a point, by the code it stores.
struct CFeatureRecordDbId {
  QString userCode;
  CDbId recordId;
};

using CFeatureRecordDbIdArrayObj = std::vector<CFeatureRecordDbId>;

/// Replaces the target's codes and values by those of the source.
void CopyKdlAttributes(KdlFeatureCodeInfoList& target, const KdlFeatureCodeInfoList& source);
/// Copies the source's codes and attribute names with every value blanked, as the next point of those codes starts.
void CopyKdlAttributeNames(KdlFeatureCodeInfoList& target, const KdlFeatureCodeInfoList& source);
/// The codes of the items as the surveyor entered them, in order.
[[nodiscard]] QStringList UserCodesOf(const KdlFeatureCodeInfoList& items);

}  // namespace corvane
