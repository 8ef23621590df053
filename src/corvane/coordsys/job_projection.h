#pragma once

#include <QString>

#include "corvane/coordsys/projection_engine.h"

namespace corvane {

/// The job's projection: the one engine that the current setup holds for the open job, bound to the coordinate-system
/// database, the job file's projection record and the program's remembered choices. It adds no state of its own. For
/// the user-interface thread only.
class CHvnProjection : public CProjectionEngine {
 public:
  /// The database that the engine names before the document gives it one, in the program's own folder.
  static constexpr auto kInitialDatabaseFile = "Complete.zcf";

  CHvnProjection();
  ~CHvnProjection() override;

  /// The database's lists follow the mode: a localization offers only the localizations, a map projection the rest.
  void SetHorizontalMode(int mode) override;
  /// A plain file name, which is looked for in the program's own folder; the database client uses the same file.
  void SetDatabaseFile(const QString& fileName);
  [[nodiscard]] const QString& GetDatabaseFileName() const { return m_databaseFile; }
  void SetGeoDataFolder(const QString& folder);

  /// Back to a job without a coordinate system and without a scale.
  void ResetForNewJob();

 private:
  QString m_databaseFile;
};

}  // namespace corvane
