#pragma once

#include <cstdint>

#include <QFlags>
#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
class CSurveyFileRecord;
enum class LayerFlag : std::uint16_t;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CLayerRecord;

/// The job's layers: the layer records of the job file, each written anew as it changes, and the layer database of
/// the job in memory that is filed from them. Made with the job for the calls at hand; it keeps nothing of its own.
/// A layer's name is kept as long as the record allows, and no two layers share a name.
class JobLayers {
 public:
  explicit JobLayers(CCorvaneDoc& job) : m_job(job) {}

  /// None when the name is taken or the record cannot be written.
  CDbId CreateLayer(const QString& name, QFlags<LayerFlag> flags);
  CDbId AddLayer(const QString& name);
  /// For imported data, in which "CONTROL" stands for the job's control layer.
  CDbId FindOrCreateLayer(const QString& name, bool shown, bool isDefault);
  [[nodiscard]] bool UpdateLayer(const CDbId& id, const QString& name, bool shown);
  [[nodiscard]] bool UpdateLayerOptions(const CDbId& id, const QString& name, bool shown, bool editorOption);
  [[nodiscard]] bool SetDefaultLayer(const CDbId& id);
  bool PurgeLayerRecord(const CLayerRecord* layer);
  /// Files the layer of a record read from the job file, unless it is deleted or its name is taken. False when it
  /// could not be filed.
  bool LoadLayerRecord(const CSurveyFileRecord& record);

 private:
  CCorvaneDoc& m_job;
};

}  // namespace corvane
