/*
 * Keeps a job's records, points and layers in memory, so the model can be tested without the
 * program's document. Add puts a record into the index and returns a reference to it, and the
 * overrides build on that: a point is three linked records plus an entry in the point database, a
 * layer is one record plus an entry in the layer database. The caller can go on filling in a
 * record after it has been added.
 */
#pragma once

#include <map>
#include <stdexcept>

#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {

/// A job without a file, for testing the model: it stores records as the program's document does, but only in memory.
/// It is in metres and has the default layers.
class MemoryJob : public CJobFileDoc {
 public:
  MemoryJob() : MemoryJob(GetSettings()) {}
  /// A job that follows settings of the test's own.
  explicit MemoryJob(CSettings& settings) : CJobFileDoc(settings) {
    // The qualified calls name the base class versions outright; a virtual call from a constructor
    // would not reach a further derived class either.
    CJobFileDoc::SetUnits({});
    CJobFileDoc::DeleteContents();
    GetLayerDatabase().CreateDefaultLayers();
  }

  template <class Record>
  Record& Add(Record record = {}) {
    auto owned = std::make_unique<Record>(std::move(record));
    // Taken before the pointer is given away. Moving a unique_ptr leaves the record where it is,
    // so the reference stays good as long as the index keeps the record.
    Record& added = *owned;
    m_RecordIndex.Insert(std::move(owned));
    return added;
  }

  /// Stores a keyed-in point.
  CPointRecord& AddPoint(const QString& name, const CLocation& location = {0, 0, 0}, const QString& description = {}) {
    CNewKeyinPoint point(*this, name, description, location);
    if (!ReplacePoint(point)) throw std::runtime_error("the memory job did not take point " + name.toStdString());
    return *GetPointDatabase().FindPointByName(name);
  }

  bool ReplacePoint(CNewKeyinPoint& point) override {
    // A point of the same name leaves the database first, so the new one takes its place and no
    // name is held twice.
    if (CPointRecord* namesake = point.FindNamedPoint()) GetPointDatabase().RemovePoint(*namesake);

    // All three records are added before any is filled in, because their ids form a ring: metadata
    // names the reduction, the reduction names the keyed-in record as its horizontal source, and
    // that names the metadata.
    auto& reduction = Add<CSurveyFileRecordPointReduction>();
    auto& metaData = Add<CSurveyFileRecordPointMetaData>();
    auto& keyin = Add<CSurveyFileRecordKeyinPoint>();
    reduction.m_currentEast = point.m_location.x;
    reduction.m_currentNorth = point.m_location.y;
    reduction.m_currentElevation = point.m_location.z;
    reduction.m_layer = point.m_layerId;
    reduction.m_horizontalSource = keyin.GetId();
    metaData.m_pointName = point.m_name;
    metaData.m_pointDescription = point.m_description;
    metaData.m_reduction = reduction.GetId();
    // The cast carries the number across, so the two enumerations must agree in their values.
    keyin.m_sourceType = static_cast<KeyinSourceType>(point.m_coordinateKind);
    keyin.m_classification = point.m_classification;
    // The builder gets the metadata id too, which tells the caller what was stored.
    keyin.m_metaData = point.m_storedRecordId = metaData.GetId();
    return GetPointDatabase().AddPoint(std::make_unique<CPointRecord>(*this, metaData.GetId())) != nullptr;
  }

  CDbId FindOrCreateLayer(const QString& name, bool shown, bool isDefault) override {
    // An existing layer is returned as it is; `shown` and `isDefault` then have no effect.
    if (const CDbId existing = GetLayerDatabase().GetLayerIdByName(name)) return existing;
    auto& layer = Add<CSurveyFileRecordLayer>();
    layer.m_layerName = name;
    layer.m_layerFlags.setFlag(LayerFlag::Visible, shown).setFlag(LayerFlag::Default, isDefault);
    return GetLayerDatabase().AddLayer(layer.GetId())->GetRecordId();
  }

  bool AddNote(NoteType type, const QString& text, const CDbId& linkedRecord) override {
    Add(CSurveyFileRecordNote(type, linkedRecord, text));
    return true;
  }

  CDbId FindCalibrationControl(const QString& pointName) const override {
    const auto found = m_calibrationIndex.find(pointName);
    // A name that is not in the index gives a default id rather than an error.
    return found == m_calibrationIndex.end() ? CDbId() : found->second;
  }

  // No method of this class fills it; a test enters the control points it needs.
  std::map<QString, CDbId> m_calibrationIndex;
};

/// The names of some points, joined by blanks.
template <class Points>
QString NamesOf(Points&& points) {
  QStringList names;
  // Each record must be a point, as the result of AsPoint is used unchecked.
  for (const CRecord* point : points) names.append(AsPoint(point)->GetName());
  return names.join(u' ');
}

}  // namespace corvane
