#pragma once

#include <QString>

class QImage;

namespace branding {

/// The maker's and the product's names. Every deliverable asks here, so a re-branded build changes one library.
/// Any thread may use it; call Instance() each time instead of keeping the pointer.
class CHvnBrandingInfo {
 public:
  static CHvnBrandingInfo* Instance();
  static void DeleteInstance();

  QString GetCompanyName() const;
  /// A host name, without scheme or path.
  QString GetWebAddress() const;
  QString GetAppName() const;
  QString GetAppNameShort() const;
  /// The run-together form, for file, folder and registry names.
  QString GetAppNameInt() const;
  QString GetHelpContents() const;
  /// A folder name with a trailing separator, to be appended to a base folder.
  QString GetJobFilePath() const;
  /// Without the dot.
  QString GetSurveyFileExtension() const;
  QString GetLockFileName() const;
  QString GetHvnLocalizationModeZoneGroupName() const;

  /// The application icon, drawn `size` pixels square.
  QImage GetAppIcon(int size = 32) const;

 private:
  CHvnBrandingInfo() = default;
};

}  // namespace branding
