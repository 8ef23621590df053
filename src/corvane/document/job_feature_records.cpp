// The feature records of points: one for each code a point was stored with, with the values of its attributes.

#include "corvane/document/job_feature_records.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "corvane/document/job_document.h"
#include "corvane/features/attribute_checks.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/quick_access_map.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/point_records.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

using Feature = CSurveyFileRecordFeature;
using MetaData = CSurveyFileRecordPointMetaData;

// Turns a point's codes and attribute values into feature records of the job, and reads those
// records back into attribute buffers. On the way in, each value is checked against the library's
// definition and written as text; on the way out, the point is found by name, the links from its
// metadata lead to its records, and LoadRecordValues parses the texts again. The library may be
// null: codes are then taken as they stand, but no attribute value is stored, since values are
// only accepted against a definition. Replacing a point's records also redraws the linework,
// because the codes drive it.
constexpr int kLeastStoredDecimals = 6;
constexpr int kDecimalsWithoutDefinition = 3;

/// The label of each stored kind, in the order of AttributeType.
constexpr TextId kKindLabels[] = {TextId{6508}, TextId{6507}, TextId{6511}, TextId{6512},
                                  TextId{6513}, TextId{6514}, TextId{6509}, TextId{6510}};

bool EqualsIgnoringCase(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

/// A real as the job file keeps it: at least six decimals, trailing zeros dropped down to one, and no minus on a zero.
QString StoredRealText(double value, int decimals) {
  // With 2 decimals asked for, 2.5 is first written as "2.500000" and then cut to "2.5"; 3 becomes
  // "3.000000" and stops at "3.0", so the text keeps its point.
  QString text = QString::number(value, 'f', std::max(decimals, kLeastStoredDecimals));
  while (text.endsWith(u'0') && !text.endsWith(u".0")) text.chop(1);
  // A tiny negative value rounds to zero but keeps its sign: -0.0000001 at six decimals gives
  // "-0.000000", cut to "-0.0" above and to "0.0" here.
  if (text.startsWith(u'-') && std::ranges::all_of(text.mid(1), [](QChar c) { return c == u'0' || c == u'.'; }))
    text.remove(0, 1);
  return text;
}

AttributeType StoredKindOf(KdlAttributeKind kind) {
  switch (kind) {
    case KdlAttributeKind::Integer:
      return AttributeType::Integer;
    case KdlAttributeKind::Real:
      return AttributeType::Real;
    case KdlAttributeKind::File:
      return AttributeType::File;
    case KdlAttributeKind::Photo:
      return AttributeType::Photo;
    case KdlAttributeKind::Date:
      return AttributeType::Date;
    case KdlAttributeKind::Time:
      return AttributeType::Time;
    case KdlAttributeKind::List:
      return AttributeType::List;
    case KdlAttributeKind::Text:
      break;
  }
  // Reached by the text kind, and by a value outside the enumeration, which is thereby stored as
  // text too.
  return AttributeType::Text;
}

/// The value's text as the job file keeps it; none when the attribute cannot take the value. An empty number is
/// refused only where a value is required.
std::optional<QString> StoredValueText(const KdlAttributeValue& value, const CKdlAttributeDefinition& definition) {
  // A value of another kind is refused, not converted: an integer offered to a real attribute is
  // left out.
  if (value.kind != definition.kind) return std::nullopt;
  if (std::holds_alternative<std::monostate>(value.value)) {
    if (definition.IsRequired()) return std::nullopt;
    return QString();
  }
  if (const auto* integer = std::get_if<std::int32_t>(&value.value)) return QString::number(*integer);
  if (const auto* real = std::get_if<KdlAttributeValue::Real>(&value.value))
    return StoredRealText(real->value, real->decimalPlaces);
  return std::get<QString>(value.value);
}

/// The attributes that the surveyor is asked for, in order: those for the office alone are left out.
std::vector<const CKdlAttributeDefinition*> FieldAttributes(const CKdlFeatureDefinition* definition) {
  // The pointers lead into the definition's own list, so they must not outlive the definition or a
  // change to its attributes.
  std::vector<const CKdlAttributeDefinition*> attributes;
  // The empty list for a missing definition is what makes AddAttributeValues store nothing.
  if (!definition) return attributes;
  for (const CKdlAttributeDefinition& attribute : definition->attributes) {
    if (!attribute.IsOfficeUseOnly()) attributes.push_back(&attribute);
  }
  return attributes;
}

/// Neither added nor written.
std::unique_ptr<Feature> MakeFeatureRecord(const CDbId& pointMetadata, const QString& definedName,
                                           const QString& userCode, const QString& lineworkCode) {
  auto record = std::make_unique<Feature>();
  record->m_pointMetadata = pointMetadata;
  record->m_featureNameDefined = definedName;
  record->m_userCodeName = userCode;
  record->m_autolineCode = lineworkCode;
  return record;
}

void AddFeatureAttribute(CSurveyFileRecordFeature& record, AttributeType type, const QString& name,
                         const QString& value) {
  record.m_attributes.push_back({type, name, value});
}

/// Under `id` unless that is none. A failure changes nothing.
bool StoreRecordWithId(CCorvaneDoc& job, std::unique_ptr<CSurveyFileRecord> record, const CDbId& id) {
  // An id makes the record a new version of the one that already bears it, so it has to be set
  // before the job takes the record over.
  if (!id.IsNone()) record->SetId(id);
  return job.StoreRecord(std::move(record));
}

/// Appends the values that their attributes take, walking both in step: the n-th value is the n-th attribute's, so a
/// value that its attribute refuses is left out without moving the later ones.
void AddAttributeValues(Feature& record, const CKdlAttributeBuffer& buffer, const CKdlFeatureDefinition* definition) {
  const std::vector<KdlAttributeValue>& values = buffer.Values();
  const std::vector<const CKdlAttributeDefinition*> attributes = FieldAttributes(definition);
  // Pairing goes by position among the field attributes, not by name. With attributes A, B (office
  // only) and C, value 0 is checked against A and value 1 against C. Whichever list is longer, its
  // surplus is ignored.
  for (std::size_t i = 0; i < values.size() && i < attributes.size(); ++i) {
    if (const std::optional<QString> text = StoredValueText(values[i], *attributes[i]))
      AddFeatureAttribute(record, StoredKindOf(values[i].kind), values[i].name, *text);
  }
}

// Gives the decimals for showing a stored real. The default of 3 covers a missing library, a
// feature it does not define and an attribute for which it gives no decimals.
int DecimalsOf(const CKdlData* library, const QString& featureName, const QString& attributeName) {
  const CKdlFeatureDefinition* feature = library ? library->FindFeatureByName(featureName) : nullptr;
  const std::optional<int> decimals = feature ? library->GetAttributeDecimals(*feature, attributeName) : std::nullopt;
  return decimals.value_or(kDecimalsWithoutDefinition);
}

/// A stored value as the surveyor reads it, with the label of its kind.
std::pair<QString, QString> DisplayText(const CSurveyFileAttribute& attribute, const KdlAttributeValue& value) {
  // Stays empty for a value that holds neither number nor text, so an empty number is shown as
  // blank and not as 0.
  QString text;
  if (const auto* integer = std::get_if<std::int32_t>(&value.value)) {
    text = QString::number(*integer);
  } else if (const auto* real = std::get_if<KdlAttributeValue::Real>(&value.value)) {
    text = FormatNumber(real->value, real->decimalPlaces);
  } else if (const auto* stored = std::get_if<QString>(&value.value)) {
    text = *stored;
  }
  // The kind comes from a stored record and may lie outside the table. A negative one turns into a
  // huge unsigned number, so the single comparison below catches both ends, and the label at index
  // 2 stands in.
  const auto kind = static_cast<std::size_t>(attribute.m_attributeType);
  const TextId label = kind < std::size(kKindLabels) ? kKindLabels[kind] : kKindLabels[2];
  return {text, framework::LoadResourceString(label)};
}

/// Fills the buffer with the record's code and values; gives how many values it holds.
int LoadRecordValues(const Feature& record, const CKdlData* library, CKdlAttributeBuffer& buffer,
                     std::vector<std::pair<QString, QString>>* texts) {
  // The buffer is emptied first, so a caller that loads several records in turn ends with the
  // values of the last one only. The texts are appended to instead, and clearing them is left to
  // the caller.
  buffer.Clear();
  buffer.SetCode(record.m_userCodeName);
  for (const CSurveyFileAttribute& attribute : record.m_attributes) {
    const QString& name = attribute.m_attributeName;
    const QString& text = attribute.m_attributeValue;
    switch (attribute.m_attributeType) {
      case AttributeType::Real:
        // An empty text is kept apart from zero, so a number that was never entered does not come
        // back as 0.
        if (text.isEmpty()) {
          buffer.AddEmptyReal(name);
        } else {
          // The stored text cannot tell the decimals, as its trailing zeros were dropped: 2.50
          // lies in the file as "2.5". They are looked up in the library again.
          buffer.AddReal(name, platform::ToDouble(text), DecimalsOf(library, record.m_featureNameDefined, name));
        }
        break;
      case AttributeType::Integer:
        if (text.isEmpty()) {
          buffer.AddEmptyInteger(name);
        } else {
          buffer.AddInteger(name, platform::ToInt(text));
        }
        break;
      case AttributeType::Text:
        buffer.AddText(name, text);
        break;
      case AttributeType::Date:
        buffer.AddDate(name, text);
        break;
      case AttributeType::Time:
        buffer.AddTime(name, text);
        break;
      case AttributeType::List:
        buffer.AddListItem(name, text);
        break;
      case AttributeType::File:
        buffer.AddFileName(name, text);
        break;
      case AttributeType::Photo:
        buffer.AddPhoto(name, PictureFileName(text));
        break;
      default:
        // Skips the line after the switch as well: nothing was added to the buffer, so back()
        // would give the value before, or be undefined on an empty list.
        continue;
    }
    // Relies on each case above having added exactly one value, which keeps the texts in step with
    // the buffer.
    if (texts) texts->push_back(DisplayText(attribute, buffer.Values().back()));
  }
  return static_cast<int>(buffer.Values().size());
}

}  // namespace

// Stores a copy under the same id, which then takes the record's place in the job. Everything is
// copied before the store, and a caller must not read the record passed in afterwards.
bool JobFeatureRecords::StoreFeatureRecordVersion(const CSurveyFileRecordFeature& record) {
  std::unique_ptr<Feature> version = MakeFeatureRecord(record.m_pointMetadata, record.m_featureNameDefined,
                                                       record.m_userCodeName, record.m_autolineCode);
  version->m_attributes = record.m_attributes;
  return StoreRecordWithId(m_job, std::move(version), record.GetId());
}

// Stores one record for each item, as a new version where the item names a record id and as a new
// record otherwise. It stops at the first failure: the records stored until then stay, and the
// attributes are not remembered.
bool JobFeatureRecords::StoreFeatureRecords(const CDbId& metaDataId, const KdlFeatureCodeInfoList& items) {
  const CKdlData* library = m_job.Features().Library();
  for (const CFeatureCodeInfoItem& item : items) {
    const bool namesCode = !item.attributes.GetCode().isEmpty();
    QString code = item.userCode;
    if (namesCode) {
      QString command;
      // The code in the attribute buffer takes precedence over the item's user code. Its command
      // part is split off only to be dropped, as the record gets the item's own linework command;
      // without a library, or when the split fails, the whole trimmed text is the code.
      if (!library || !CKdlData::SplitCode(item.attributes.GetCode(), code, command))
        code = item.attributes.GetCode().trimmed();
    }
    const CKdlFeatureDefinition* definition = library ? library->FindFeatureDefinition(code) : nullptr;
    std::unique_ptr<Feature> record = MakeFeatureRecord(metaDataId, item.definedName, code, item.lineworkCommand);
    if (definition || !namesCode) AddAttributeValues(*record, item.attributes, definition);
    if (!StoreRecordWithId(m_job, std::move(record), item.recordId)) return false;
  }
  m_job.Features().RememberAttributes(items);
  return true;
}

// The items are taken by value because their record ids are cleared below, which the caller's list
// must not see.
bool JobFeatureRecords::ReplacePointFeatureRecords(const CPointRecord& point, KdlFeatureCodeInfoList items) {
  CUserCodeAndLineworkCommandStringsPair pairs;
  CFeatureRecordDbIdArrayObj old;
  // The old ids have to be gathered before the new records are stored; afterwards the point's
  // links would lead to both, and the purge would take the new ones too.
  std::ignore =
      GetPointFeatureCodes(point.GetName(), pairs, &old);  // false only when it had none: nothing to take away
  // Without this, an item loaded from an old record would be stored as a version under the old id,
  // and the purge below would remove it.
  for (CFeatureCodeInfoItem& item : items) item.recordId = {};
  if (!StoreFeatureRecords(point.GetMetaDataId(), items)) return false;
  // The old records go only once all new ones are stored, so a failed store leaves them in place.
  // The purge stops at the first record that it cannot remove.
  const bool purged = std::ranges::all_of(
      old, [&](const CFeatureRecordDbId& record) { return m_job.PurgeRecord(m_job.FindRecord(record.recordId)); });
  RefreshLinework();
  return purged;
}

bool JobFeatureRecords::GetPointFeatureCodes(const QString& pointName, CUserCodeAndLineworkCommandStringsPair& pairs,
                                             CFeatureRecordDbIdArrayObj* ids) {
  // Collects the links of the job's feature records for this one call; a caller that asks for many
  // points should collect them once and use the overload below.
  return GetPointFeatureCodes(m_job.CollectLinkedRecords(RecordType::Feature), pointName, pairs, ids);
}

// False means that the point is unknown or has no linked records; true does not promise that a
// pair was added. The ids start afresh, while the pairs are appended to what the caller passes,
// and a code already among them is not added again.
bool JobFeatureRecords::GetPointFeatureCodes(const QuickAccessMap& links, const QString& pointName,
                                             CUserCodeAndLineworkCommandStringsPair& pairs,
                                             CFeatureRecordDbIdArrayObj* ids) {
  if (ids) ids->clear();
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pointName);
  if (!point) return false;
  const std::span<const CDbId> records = links.GetLinks(point->GetMetaDataId());
  if (records.empty()) return false;

  const CKdlData* library = m_job.Features().Library();
  for (const CDbId& id : records) {
    Feature* record = m_job.FindRecord<Feature>(id);
    const MetaData* metaData = record ? m_job.FindRecord<MetaData>(record->m_pointMetadata) : nullptr;
    if (!metaData || metaData->IsDeleted() || !EqualsIgnoringCase(metaData->m_pointName, pointName)) continue;
    // Compared without case, so records coded "EP" and "ep" give one pair, yet each still adds its
    // id below.
    const bool listed = std::ranges::any_of(
        pairs, [&](const UserCodeAndCommand& pair) { return EqualsIgnoringCase(pair.code, record->m_userCodeName); });
    if (!listed) {
      ParsedFeatureCode parsed;
      if (library && library->ParseCode(record->m_userCodeName, parsed)) {
        // Changes the record held by the job, not a copy, to the library's reading of its code.
        // Nothing is stored here, so the change is in memory only.
        record->m_userCodeName = parsed.userCode;
        record->m_featureNameDefined = parsed.definedName;
        // A reading without a command leaves the record's own in place, and that one goes into the
        // pair.
        if (!parsed.lineworkCommand.isEmpty()) record->m_autolineCode = parsed.lineworkCommand;
        pairs.push_back({record->m_userCodeName, record->m_autolineCode});
      } else {
        pairs.push_back({record->m_userCodeName, {}});
      }
    }
    if (ids) ids->push_back({record->m_userCodeName, record->GetId()});
  }
  return true;
}

bool JobFeatureRecords::LoadFeatureAttributesOfItems(const QString& pointName, KdlFeatureCodeInfoList& items,
                                                     const CFeatureRecordDbIdArrayObj* ids) const {
  if (!ids) return true;
  // Collected once for all items, where the overload without links would collect them again for
  // each.
  const QuickAccessMap links = m_job.CollectLinkedRecords(RecordType::Feature);
  for (std::size_t i = 0; i < items.size(); ++i) {
    CFeatureCodeInfoItem& item = items[i];
    // Ids are matched to items by position; an item beyond the last id keeps the one it has. The
    // id later lets StoreFeatureRecords write a version instead of another record.
    if (i < ids->size()) item.recordId = (*ids)[i].recordId;
    LoadFeatureAttributes(links, pointName, item.userCode, item.attributes, &item.lineworkCommand);
  }
  return true;
}

int JobFeatureRecords::LoadFeatureAttributes(const QString& pointName, const QString& userCode,
                                             CKdlAttributeBuffer& buffer, QString* command) const {
  return LoadFeatureAttributes(m_job.CollectLinkedRecords(RecordType::Feature), pointName, userCode, buffer, command);
}

int JobFeatureRecords::LoadFeatureAttributes(const QuickAccessMap& links, const QString& pointName,
                                             const QString& userCode, CKdlAttributeBuffer& buffer,
                                             QString* command) const {
  const CKdlData* library = m_job.Features().Library();
  // A code that the library does not define counts as handled: the buffer is emptied and the
  // result is 1. The 0 further down, for an unknown point or one without records, leaves the
  // buffer as it was.
  if (library && !library->FindFeatureDefinition(userCode)) {
    buffer.Clear();
    return 1;
  }
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pointName);
  if (!point) return 0;
  const std::span<const CDbId> records = links.GetLinks(point->GetMetaDataId());
  if (records.empty()) return 0;
  for (const CDbId& id : records) {
    const Feature* record = m_job.FindRecord<Feature>(id);
    const MetaData* metaData = record ? m_job.FindRecord<MetaData>(record->m_pointMetadata) : nullptr;
    if (!metaData || record->IsDeleted() || metaData->IsDeleted()) continue;
    if (!EqualsIgnoringCase(metaData->m_pointName, pointName) || !EqualsIgnoringCase(record->m_userCodeName, userCode))
      continue;
    // The loop goes on after a match, so of several records with the same code the last one linked
    // supplies the values and the command.
    LoadRecordValues(*record, library, buffer, nullptr);
    if (command) *command = record->m_autolineCode;
  }
  return 1;
}

// Gives the number of values loaded, or -1 for a code that the library does not define. 0 stands
// for an unknown point, no matching record, or a record without values.
int JobFeatureRecords::LoadFeatureAttributesForDisplay(const QString& pointName, const QString& userCode,
                                                       CKdlAttributeBuffer& buffer,
                                                       std::vector<std::pair<QString, QString>>* texts) const {
  if (texts) texts->clear();
  const CKdlData* library = m_job.Features().Library();
  if (library && !library->FindFeatureDefinition(userCode)) {
    buffer.Clear();
    return -1;
  }
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pointName);
  if (!point) return 0;
  const QuickAccessMap links = m_job.CollectLinkedRecords(RecordType::Feature);
  int count = 0;
  for (const CDbId& id : links.GetLinks(point->GetMetaDataId())) {
    const Feature* record = m_job.FindRecord<Feature>(id);
    const MetaData* metaData = record ? m_job.FindRecord<MetaData>(record->m_pointMetadata) : nullptr;
    if (!metaData || record->IsDeleted() || metaData->IsDeleted()) continue;
    if (!EqualsIgnoringCase(metaData->m_pointName, pointName) || !EqualsIgnoringCase(record->m_userCodeName, userCode))
      continue;
    // LoadRecordValues empties the buffer but only appends texts, so those of an earlier match
    // must go here or the two would no longer correspond.
    if (texts) texts->clear();
    count = LoadRecordValues(*record, library, buffer, texts);
  }
  return count;
}

bool JobFeatureRecords::LoadLastAttributesOfCode(const QString& userCode, CKdlAttributeBuffer& buffer) const {
  const CKdlData* library = m_job.Features().Library();
  if (library && !library->FindFeatureDefinition(userCode)) {
    buffer.Clear();
    return true;
  }
  // The newest first: the surveyor is offered what was entered last.
  const std::vector<Feature*> records = m_job.GetRecordIndex().FindAll<Feature>();
  for (const Feature* record : records | std::views::reverse) {
    if (record->IsDeleted() || !EqualsIgnoringCase(record->m_userCodeName, userCode)) continue;
    const MetaData* metaData = m_job.FindRecord<MetaData>(record->m_pointMetadata);
    if (!metaData || metaData->IsDeleted()) continue;
    // A record without values is passed over in favour of an older one that has some. If none has,
    // the result is false, and the buffer is left with the code of the last record tried and no
    // values.
    if (LoadRecordValues(*record, library, buffer, nullptr) > 0) return true;
  }
  return false;
}

}  // namespace corvane
