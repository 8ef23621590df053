#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QMimeData>

#include "cscore/entries/record_entry.h"
#include "csmanager/namespace.h"

namespace csmanager {

class CVARNUDoc2;
class CVARNURecordSet;

/// The clipboard formats of records, by the names that other programs know them by.
inline constexpr char kVersionFormat[] = "VARNU Version";
inline constexpr char kCsibFormat[] = "CSIB";
/// The type under which the clipboard carries a format of that name.
QString MimeTypeOf(const QString& formatName);

/// What a copy or a drag offers of a record set: the records' keys as text and the database's version at once, and
/// on demand the block of the records and, for coordinate systems and sites, their coordinate-system information
/// blocks. It holds the set until the clipboard lets go of it, or until the document flushes it.
class CVARNUDataSource : public QMimeData {
 public:
  CVARNUDataSource(CVARNUDoc2& document, std::shared_ptr<CVARNURecordSet> set);
  ~CVARNUDataSource() override;

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;
  /// Renders every format now and lets go of the records, which are about to go.
  void Flush();
  const CVARNUDoc2* GetDocument() const { return m_Document; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::optional<QByteArray> RenderFormat(const QString& mimeType) const;
  void FillDataSource(CVARNUDoc2& document);

  CVARNUDoc2* m_Document;
  std::shared_ptr<CVARNURecordSet> m_Set;
  QStringList m_OnDemand;
  mutable std::map<QString, QByteArray> m_Rendered;
};

/// Puts the records with all they depend on onto the clipboard.
void CopyRecords(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries);
/// Runs a drag of the records from the widget, showing the picture with the pointer at its hot spot; a move only
/// copies.
void DragRecords(QWidget& source, CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries,
                 const QPixmap& picture, const QPoint& hotSpot);
/// Renders the clipboard's records of the document before they go.
void FlushClipboard(const CVARNUDoc2& document);

}  // namespace csmanager
