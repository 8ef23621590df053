#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "corvane/jobdata/record.h"

namespace jobfile {
struct CSurveyFileRecordLayer;
}

namespace corvane {

/// A layer of the job. It reads its name and switches from its job record, so renaming or hiding it is a matter of
/// changing that record.
class CLayerRecord : public CRecord {
 public:
  CLayerRecord(CJobFileDoc& document, CDbId recordId)
      : m_header{RecordKind::Layer, 0, &document}, m_recordId(recordId) {}

  [[nodiscard]] bool IsValid() const override { return GetJobRecord() != nullptr; }
  [[nodiscard]] RecordHeader& GetRecordHeader() const override { return m_header; }

  [[nodiscard]] CDbId GetRecordId() const { return m_recordId; }
  [[nodiscard]] CSurveyFileRecordLayer* GetJobRecord() const;
  [[nodiscard]] QString GetName() const;
  [[nodiscard]] bool IsVisible() const;

 private:
  mutable RecordHeader m_header;
  CDbId m_recordId;
};

/// The job's layers, and the three that have a role: new points go to the default layer, the points on the control
/// layer are protected, and the reference layer holds the points of a linked file. Names compare ignoring case.
class CLayerDatabase {
 public:
  explicit CLayerDatabase(CJobFileDoc& document) : m_document(document) {}

  /// Files the layer of a job record, in the role that its flags give it. Null when the id names no layer record, or
  /// the job has a layer of that name.
  CLayerRecord* AddLayer(CDbId recordId);
  /// Takes a layer out and hands it back, for its record to be purged. Null unless `CanRemoveLayer`.
  std::unique_ptr<CLayerRecord> RemoveLayer(CDbId id);
  /// False for layer "0", the default layer and a layer on which anything lies.
  [[nodiscard]] bool CanRemoveLayer(CDbId id) const;
  /// Has the document create layer "0" and the points layer where they are missing.
  void CreateDefaultLayers();
  /// Forgets every layer; for the record database, as it destroys them.
  void ResetIndex();

  [[nodiscard]] CLayerRecord* FindLayerById(CDbId id) const;
  [[nodiscard]] CLayerRecord* FindLayerByName(const QString& name) const;
  /// None when the job has no such layer.
  [[nodiscard]] CDbId GetLayerIdByName(const QString& name) const;
  /// Empty when the job has no such layer.
  [[nodiscard]] QString GetLayerName(CDbId id) const;
  /// Every layer, in name order.
  [[nodiscard]] std::vector<CLayerRecord*> GetLayers() const;
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_layers.size()); }

  /// False only for a record on a hidden layer.
  [[nodiscard]] bool IsRecordVisible(const CRecord& record) const;

  [[nodiscard]] CDbId GetZeroLayerId() const;
  /// Layer "0" unless another has been made the default.
  [[nodiscard]] CDbId GetDefaultLayerId() const;
  /// None when the job has no control layer.
  [[nodiscard]] CDbId GetControlLayerId() const { return IfPresent(m_controlLayerId); }
  /// None until a reference file has needed one.
  [[nodiscard]] CDbId GetReferenceLayerId() const { return IfPresent(m_referenceLayerId); }
  void SetDefaultLayerId(CDbId id) { m_defaultLayerId = id; }
  void SetControlLayerId(CDbId id) { m_controlLayerId = id; }
  void SetReferenceLayerId(CDbId id) { m_referenceLayerId = id; }

 private:
  [[nodiscard]] CDbId IfPresent(CDbId id) const;

  CJobFileDoc& m_document;
  std::map<CDbId, CLayerRecord*> m_layers;
  CDbId m_defaultLayerId;
  CDbId m_controlLayerId;
  CDbId m_referenceLayerId;
};

}  // namespace corvane
