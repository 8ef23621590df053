/*
 * Writes what hangs on a record rather than the record itself: notes, feature codes, feature
 * attributes and links to media files. The links are found by record number in the tables of the
 * writer, and a record without an entry simply has nothing to write. Codes and attributes share
 * CollectFeatures, which resolves the whole list before an element is written. Observations and
 * their repetitions have separate feature tables, chosen by the short methods that call
 * WriteCodeText and WriteFeatureList.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

constexpr const char* kMissingFeature = "Feature record ID does not exist in write code lookup";

// Joins code and autoline code with a space: "FENCE" with "ST" gives "FENCE ST", and "FENCE" alone
// stays without a trailing space.
QString FeaturePart(const CSurveyFileRecordFeature& feature) {
  return feature.m_autolineCode.isEmpty() ? feature.m_userCodeName
                                          : feature.m_userCodeName + u' ' + feature.m_autolineCode;
}

}  // namespace

// Goes depth first: a note is followed by its own notes before the next one of the list. All of
// them land side by side in the same element, and the recursion ends at a note without an entry in
// the table.
bool CQwfJobWriter::WriteNotes(const Element& notes, const Record& record) {
  const RecordNumberList* list = m_tables.m_notesByRecord.Find(record.GetId().GetNumber());
  if (!list) return true;
  for (const CDbId& id : **list) {
    const auto* note = Lookup<CSurveyFileRecordNote>(id);
    if (!note) return ReportRecordError("Failed to find note for record", record);
    WriteText(notes, "Note", note->m_text);
    // Notes on a note follow it.
    if (!WriteNotes(notes, *note)) return false;
  }
  return true;
}

// Checks for notes first, so that records without them leave no empty Notes element. Null pointers
// in the list are allowed and skipped, and the notes of several records share one element in list
// order.
bool CQwfJobWriter::WriteNotesOf(const Element& parent, std::initializer_list<const Record*> records) {
  if (std::ranges::none_of(records, [this](const Record* record) { return record && HasNotes(*record); })) return true;
  const Element notes(parent.GetFile(), &parent, "Notes");
  for (const Record* record : records) {
    if (record && HasNotes(*record) && !WriteNotes(notes, *record)) return false;
  }
  return true;
}

// A null list means no features and counts as success. If a feature can't be found, features may
// already hold those before it, so callers stop there.
bool CQwfJobWriter::CollectFeatures(const RecordNumberList* list, const Record& record,
                                    std::vector<const CSurveyFileRecordFeature*>& features) {
  if (!list) return true;
  for (const CDbId& id : **list) {
    const auto* feature = Lookup<CSurveyFileRecordFeature>(id);
    if (!feature) return ReportRecordError(kMissingFeature, record);
    features.push_back(feature);
  }
  return true;
}

// Builds one text from all features. For "STEP", "EP", "STEP" it gives "STEP EP" without
// repetition and "STEP EP STEP" with it. A record without features still gets a Code element, with
// empty text.
bool CQwfJobWriter::WriteCodeText(const Element& parent, const RecordNumberList* list, const Record& record,
                                  bool repetition) {
  std::vector<const CSurveyFileRecordFeature*> features;
  if (!CollectFeatures(list, record, features)) return false;
  QString code;
  QStringList written;
  for (std::size_t index = 0; index < features.size(); ++index) {
    const QString part = FeaturePart(*features[index]);
    // A code that repeats is written once; "EP" is no repeat of "STEP".
    if (!repetition && written.contains(part)) continue;
    written.append(part);
    code += part;
    if (index + 1 < features.size()) code += u' ';
  }
  // When the last part was skipped as a repeat, the space added after the part before it is left
  // over: "STEP EP " becomes "STEP EP". With repetition nothing is skipped, and the text is kept
  // as built.
  WriteText(parent, "Code", repetition ? code : code.trimmed());
  return true;
}

bool CQwfJobWriter::WriteCode(const Element& parent, const Record& record) {
  return WriteCodeText(parent, m_tables.m_featuresByObservation.Find(record.GetId().GetNumber()), record, false);
}

bool CQwfJobWriter::WriteRepetitionCode(const Element& parent, const Record& record) {
  return WriteCodeText(parent, m_tables.m_featuresByRepetitionObservation.Find(record.GetId().GetNumber()), record,
                       true);
}

bool CQwfJobWriter::WriteFeatureList(const Element& parent, const RecordNumberList* list, const Record& record) {
  std::vector<const CSurveyFileRecordFeature*> features;
  if (!CollectFeatures(list, record, features)) return false;
  // Also true for an empty list, so Features is opened only when at least one attribute will be
  // written in it.
  if (std::ranges::all_of(features, [](const auto* feature) { return feature->m_attributes.empty(); })) return true;

  const Element element(parent.GetFile(), &parent, "Features");
  for (const CSurveyFileRecordFeature* feature : features) {
    // A feature without attributes is left out here but is still part of the text in Code.
    if (feature->m_attributes.empty()) continue;
    // Uses the defined feature name, whereas Code is built from the user's code name.
    const Element featureElement(element.GetFile(), &element, "Feature",
                                 CXmlAttribute("Name", feature->m_featureNameDefined));
    for (const CSurveyFileAttribute& attribute : feature->m_attributes) {
      const Element attributeElement(featureElement.GetFile(), &featureElement, "Attribute");
      WriteText(attributeElement, "Name", attribute.m_attributeName);
      WriteText(attributeElement, "Value", attribute.m_attributeValue);
      WriteText(attributeElement, "Type", AttributeTypeToText(attribute.m_attributeType));
      if (attribute.m_attributeType == AttributeType::List) WriteText(attributeElement, "ItemIndex", "0");
    }
  }
  return true;
}

bool CQwfJobWriter::WriteFeatures(const Element& parent, const Record& record) {
  return WriteFeatureList(parent, m_tables.m_featuresByObservation.Find(record.GetId().GetNumber()), record);
}

bool CQwfJobWriter::WriteRepetitionFeatures(const Element& parent, const Record& record) {
  return WriteFeatureList(parent, m_tables.m_featuresByRepetitionObservation.Find(record.GetId().GetNumber()), record);
}

bool CQwfJobWriter::WriteMediaFileRecord(const Element& parent, const CSurveyFileRecordExternalFile& file) {
  const CQwfElement element(*this, parent, "MediaFileRecord", NewId(), TimeText(file));
  // The linked record has to be written before the file for its ID to be known. Without an ID the
  // RecordID stays empty and the media record is written all the same.
  const std::optional<std::uint32_t> id = m_tables.m_recordExchangeIds.Get(file.m_linkedRecord.GetNumber());
  WriteText(element, "RecordID", id ? FormatExchangeId(*id) : QString());
  WriteText(element, "FileName", file.m_fileName);
  return WriteNotesOf(element, {&file});
}

}  // namespace converter
