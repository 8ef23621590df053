#include "corvane/coordsys/job_projection.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "platform/files/home.h"

namespace corvane {

CHvnProjection::CHvnProjection() {
  SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  SetVerticalMode(0);
  ClearError();
  SetDatabaseFile(kInitialDatabaseFile);
}

CHvnProjection::~CHvnProjection() {
  ResetRecords();
}

void CHvnProjection::SetHorizontalMode(int mode) {
  CProjectionEngine::SetHorizontalMode(mode);
  CCoordinateSystemSelect::Instance().SetLocalizationMode(mode ==
                                                          static_cast<int>(HorizontalProjectionMode::Localization));
}

void CHvnProjection::SetDatabaseFile(const QString& fileName) {
  m_databaseFile = platform::HomePath(fileName);
  CCoordinateSystemSelect::Instance().SetDatabaseFile(m_databaseFile);
}

void CHvnProjection::SetGeoDataFolder(const QString& folder) {
  CCoordinateSystemSelect::Instance().SetFolder(folder);
}

void CHvnProjection::ResetForNewJob() {
  Reset();
  SetScaleMode(static_cast<int>(ScaleMode::None), 1, {});
}

}  // namespace corvane
