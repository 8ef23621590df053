#pragma once

#include <QStringList>

class QFileInfo;

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"

namespace corvane {

/// The row that attaches still pictures, JPEG files in the job's folder, to the point that its screen stores or edits:
/// it lists them, takes one with the computer's camera or attaches a file, keeps a short note with each, shows one and
/// removes it again. It stores nothing: the screen takes the buffer with DDX_CompoundStillPicture and stores it with
/// the point.
class CCompoundStillPictureControl : public CCompoundControl {
 public:
  static constexpr int kMaxDescription = 127;

  CCompoundStillPictureControl();

  void SetPicturePointName(const QString& name) { m_strPointName = name; }
  [[nodiscard]] bool HasPictures() const;
  /// For a screen that is cancelled: deletes the picture files that this row put into the job's folder, and no other.
  void DeleteListedPictureFiles();
  [[nodiscard]] CStillPictureBuffer& GetPictures() { return m_pictures; }

  /// A file name without its folder and extension, as the picture's name and how the file name was made from it.
  [[nodiscard]] static std::pair<QString, PictureNamingKind> SplitPictureFileName(const QString& fileName,
                                                                                  const QString& jobName);
  [[nodiscard]] static QString GetStillPictureFileName(PictureNamingKind kind, const QString& pictureName,
                                                       const QString& jobName);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  void PrepareMenu(Menu& menu) override;
  void ExchangeState(RowState&) override {}

 private:
  void Capture();
  void Attach();
  void AddPicture(const QString& name, PictureNamingKind kind);
  /// The name with the first number after it that neither the list nor a file of the job folder has.
  [[nodiscard]] QString FreePictureName(PictureNamingKind kind, const QString& name);
  [[nodiscard]] static bool HaveSameContents(const QString& first, const QString& second);
  /// Whether the chosen file is the picture that the row lists under the name.
  [[nodiscard]] bool IsListedPicture(const QString& name, PictureNamingKind kind, const QFileInfo& chosen) const;
  void View();
  void Remove();
  void OnDescriptionTyped();
  void OnSelectionChanged();
  void ShowEntry(const QString& name);
  void ShowPlaceholder();
  [[nodiscard]] QString SelectedName() const;
  [[nodiscard]] QString PathOf(const QString& pictureName) const;

  int m_nPicture = -1;
  QString m_strDescription;
  CStillPictureBuffer m_pictures;
  QString m_strPointName;
  /// The files that this row copied into the job's folder, which a cancelled screen takes away again.
  QStringList m_createdFiles;
};

void DDX_CompoundStillPicture(CDataExchange& dx, ControlId id, CCompoundStillPictureControl& row,
                              CStillPictureBuffer& pictures);

}  // namespace corvane
