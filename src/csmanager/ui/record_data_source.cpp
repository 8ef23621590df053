/*
 * Offers records to the clipboard and to drags, making the costlier formats only when they are
 * asked for. Text and version are stored in the QMimeData base at once; the others are listed in
 * m_OnDemand, rendered from the record set on first request and kept in m_Rendered. Flush renders
 * what is left and then drops the set, after which requests are answered from that cache alone.
 */
#include "csmanager/ui/record_data_source.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>

#include "cscore/entries/record_entry.h"
#include "csmanager/editor_document.h"
#include "csmanager/record_sets.h"

namespace csmanager {

// "CSIB", for example, becomes application/x-qt-windows-mime;value="CSIB".
QString MimeTypeOf(const QString& formatName) {
  // The form in which Qt names a clipboard format that programs register by name.
  return QString("application/x-qt-windows-mime;value=\"%1\"").arg(formatName);
}

// The set must not be null, as it is read at once; CopyRecords and DragRecords check this before
// they get here.
CVARNUDataSource::CVARNUDataSource(CVARNUDoc2& document, std::shared_ptr<CVARNURecordSet> set)
    : m_Document(&document), m_Set(std::move(set)) {
  FillDataSource(document);
}

void CVARNUDataSource::FillDataSource(CVARNUDoc2& document) {
  setText(QString::fromLatin1(m_Set->WriteText()));
  setData(MimeTypeOf(kVersionFormat), document.BuildVersionBlock());
  // Without a primary entry only the text and the version are offered.
  if (const CVARNURecord* primary = m_Set->GetPrimaryEntry()) {
    m_OnDemand.append(MimeTypeOf(primary->GetClipboardFormat()));
    const tKindGroup group = primary->GetKindGroup();
    if (group == tKindGroup::Zone || group == tKindGroup::Site) m_OnDemand.append(MimeTypeOf(kCsibFormat));
  }
}

CVARNUDataSource::~CVARNUDataSource() = default;

QStringList CVARNUDataSource::formats() const {
  QStringList all = QMimeData::formats();
  for (const QString& format : m_OnDemand) {
    if (!all.contains(format)) all.append(format);
  }
  return all;
}

bool CVARNUDataSource::hasFormat(const QString& mimeType) const {
  // Answers from the list of names, so that asking for a format does not render it.
  return m_OnDemand.contains(mimeType) || QMimeData::hasFormat(mimeType);
}

std::optional<QByteArray> CVARNUDataSource::RenderFormat(const QString& mimeType) const {
  // The cache comes before the test of the set, because after Flush it is the only source left.
  if (const auto rendered = m_Rendered.find(mimeType); rendered != m_Rendered.end()) return rendered->second;
  if (!m_Set || !m_OnDemand.contains(mimeType)) return std::nullopt;
  std::optional<QByteArray> bytes;
  if (mimeType == MimeTypeOf(kCsibFormat)) {
    // Only a set that carries dependants can give this block; for another kind the result stays
    // empty.
    if (const auto* dependants = dynamic_cast<const CDependantRecordSet*>(m_Set.get())) {
      bytes = m_Document->BuildCsibBlock(*dependants);
    }
  } else {
    bytes = m_Set->WriteBlock();
  }
  // A format that cannot be made is not offered again.
  m_Rendered[mimeType] = bytes.value_or(QByteArray());
  return bytes;
}

QVariant CVARNUDataSource::retrieveData(const QString& mimeType, QMetaType type) const {
  // Text and version are not on demand, so they fall through to the base class.
  if (const std::optional<QByteArray> bytes = RenderFormat(mimeType)) return *bytes;
  return QMimeData::retrieveData(mimeType, type);
}

void CVARNUDataSource::Flush() {
  // Rendering has to come before the reset, since RenderFormat can make nothing without the set.
  for (const QString& format : m_OnDemand) (void)RenderFormat(format);
  m_Set.reset();
}

namespace {

void CopyToClipboard(CVARNUDoc2& document, std::shared_ptr<CVARNURecordSet> set) {
  // The clipboard takes ownership of the data object, and with it a share of the record set.
  QApplication::clipboard()->setMimeData(new CVARNUDataSource(document, std::move(set)));
}

void DoDragDrop(QWidget& source, CVARNUDoc2& document, std::shared_ptr<CVARNURecordSet> set, const QPixmap& picture,
                const QPoint& hotSpot) {
  // QDrag takes ownership of the data, and Qt deletes the drag object itself once the drag is
  // over.
  auto* drag = new QDrag(&source);
  drag->setMimeData(new CVARNUDataSource(document, std::move(set)));
  if (!picture.isNull()) {
    drag->setPixmap(picture);
    drag->setHotSpot(hotSpot);
  }
  // The records stay where they were, whichever the surveyor chose.
  (void)drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

}  // namespace

void CopyRecords(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries) {
  // When no set can be made of the entries, the clipboard keeps what it had.
  if (auto set = MakeRecordSet(document, entries)) CopyToClipboard(document, std::move(set));
}

void DragRecords(QWidget& source, CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries,
                 const QPixmap& picture, const QPoint& hotSpot) {
  if (auto set = MakeRecordSet(document, entries)) DoDragDrop(source, document, std::move(set), picture, hotSpot);
}

void FlushClipboard(const CVARNUDoc2& document) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // The clipboard may hold data of another program or another document, which is left as it is.
  if (auto* source = dynamic_cast<const CVARNUDataSource*>(data); source && source->GetDocument() == &document) {
    // Qt hands the data out as const, but the object was created non-const in CopyToClipboard, so
    // it may be changed.
    const_cast<CVARNUDataSource*>(source)->Flush();
  }
}

}  // namespace csmanager
