#include "corvane/document/existing_points.h"

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/point_uses.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kFileLine{5424};
constexpr TextId kReferenceFileLine{7769};
constexpr TextId kStoredCount{5630};
constexpr TextId kLinkedCount{7770};
constexpr TextId kIdenticalCount{5629};
constexpr TextId kRenamedCount{5628};
constexpr TextId kOverwrittenCount{5627};
constexpr TextId kSkippedCount{5626};
constexpr TextId kImportNotWritten{3079};

/// Whether the name goes after all of `names`, which are in name order.
bool SortsAfterAll(const std::vector<QString>& names, const QString& name) {
  return names.empty() || PointNameLess()(names.back(), name);
}

}  // namespace

bool IsPointReferenced(const CPointRecord& point) {
  // The same uses for which the conflict dialogs refuse to overwrite a point.
  return IsPointReferenced(GetPointDisplayFlags(point));
}

ExistingPointAnswer ExistingPointAnswers::Decide(const CPointRecord& existing, const ImportedPoint& imported,
                                                 QString& base, QString& savedBase) {
  if (IsPointReferenced(existing)) return DecideReferenced(existing, imported, base);
  if (!m_askExisting) return m_existingAnswer;
  const ExistingPointReply reply = m_ask(existing, imported, /*isReferenced=*/false, base);
  m_existingAnswer = reply.answer;
  if (reply.forAll) m_askExisting = false;
  if (!reply.name.isEmpty()) base = savedBase = reply.name;
  return reply.answer;
}

ExistingPointAnswer ExistingPointAnswers::DecideReferenced(const CPointRecord& existing, const ImportedPoint& imported,
                                                           QString& base) {
  const bool coveredByAll = !m_askExisting && (m_existingAnswer == ExistingPointAnswer::Skip ||
                                               m_existingAnswer == ExistingPointAnswer::Rename);
  if (!m_referencedAnswer) {
    if (coveredByAll) {
      m_referencedAnswer = m_existingAnswer;
    } else {
      const ExistingPointReply reply = m_ask(existing, imported, /*isReferenced=*/true, base);
      // Such a point is never overwritten, and only skipping or renaming lets the import go on: anything else stops it
      // rather than doing what the surveyor did not choose.
      const bool goesOn = reply.answer == ExistingPointAnswer::Skip || reply.answer == ExistingPointAnswer::Rename;
      m_referencedAnswer = goesOn ? reply.answer : ExistingPointAnswer::Cancel;
      m_referencedBase = reply.name;
    }
  }
  if (!m_referencedBase.isEmpty()) base = m_referencedBase;
  return *m_referencedAnswer;
}

QStringList ImportCounts::Describe(const QString& fileName, bool isReference) const {
  QStringList lines{FormatResourceStringValue(isReference ? kReferenceFileLine : kFileLine, fileName)};
  const std::pair<TextId, int> kLines[] = {{isReference ? kLinkedCount : kStoredCount, stored},
                                           {kIdenticalCount, identical},
                                           {kRenamedCount, renamed},
                                           {kOverwrittenCount, overwritten},
                                           {kSkippedCount, skipped}};
  for (const auto& [text, count] : kLines) {
    if (count != 0) lines.append(FormatResourceStringValue(text, count));
  }
  return lines + problems;
}

ImportedPointStore::ImportedPointStore(CCorvaneDoc& document, AskAboutExistingPoint ask, CDbId layer, QString startName)
    : m_document(document),
      m_answers(std::move(ask)),
      m_layer(layer),
      m_savedBase(startName.isEmpty() ? QStringLiteral("1") : std::move(startName)) {}

ImportedPointStore::~ImportedPointStore() {
  // An import that ends without Finish() has no caller left to tell of a failed write, so the surveyor is told here.
  if (!m_isFinished && !Finish()) MessageBoxByIdType(kImportNotWritten, MessageStyle::Error);
}

bool ImportedPointStore::Finish() {
  m_isFinished = true;
  const bool isStored = StoreHeldBack();
  if (m_calculation && m_isAdditionOnly) m_calculation->EndAfterNewPoints();
  m_calculation.reset();
  return m_writes.Finish() && isStored && !m_hasFailedToWrite;
}

bool ImportedPointStore::Store(const ImportedPoint& point, const IsSameAs& isSame) {
  CCorvaneDoc& document = m_document;
  QString base = m_savedBase;
  QString name = point.name;
  // A name that one of the points held back has is judged against that point, which the job must then hold.
  if (!CanHoldBack(name) && !StoreHeldBack()) return false;
  const CPointRecord* existing = name.isEmpty() ? nullptr : document.GetPointDatabase().FindPointByName(name);
  const bool isPlainAddition = !name.isEmpty() && !existing;
  // Settling a name with the surveyor, or numbering a point, needs the job to hold every point before it.
  if (!isPlainAddition && !StoreHeldBack()) return false;
  if (existing && isSame(*existing, point)) {
    ++counts.identical;
    return true;
  }
  if (existing) {
    switch (m_answers.Decide(*existing, point, base, m_savedBase)) {
      case ExistingPointAnswer::Skip:
        ++counts.skipped;
        return true;
      case ExistingPointAnswer::Rename:
        name = m_savedBase = document.GetNextPointName(base);
        ++counts.renamed;
        break;
      case ExistingPointAnswer::Overwrite:
        // The point it replaces may have placed others.
        m_isAdditionOnly = false;
        ++counts.overwritten;
        break;
      case ExistingPointAnswer::Cancel:
        return false;
    }
  } else if (name.isEmpty()) {
    name = m_savedBase = document.GetNextPointName(base);
  }

  CNewKeyinPoint data(document, name, point.description, point.position, point.kind);
  data.m_layerId = m_layer;
  if (m_layer == document.GetLayerDatabase().GetControlLayerId()) data.m_classification = PointClassification::Control;
  if (isPlainAddition) {
    HoldBack(std::move(data));
    return m_heldBack.size() < kPointsWrittenTogether || StoreHeldBack();
  }
  // A name that the job has goes through its point's deletion; a free one needs no look-up for it.
  if (!(existing ? Overwrite(data, *existing) : JobPointStore(document).StoreKeyinPoint(data))) {
    m_isAdditionOnly = false;
    m_hasFailedToWrite = true;
    return false;
  }
  ++counts.stored;
  return true;
}

bool ImportedPointStore::Overwrite(CNewKeyinPoint& data, const CPointRecord& existing) {
  CCorvaneDoc& document = m_document;
  if (!m_knownPoints) m_knownPoints = document.CollectKnownPoints();
  const bool isKnown = m_knownPoints->contains(existing.GetMetaDataId());
  if (!JobPointStore(document).ReplacePoint(data, isKnown ? KnownPointUse::Possible : KnownPointUse::None))
    return false;
  // The records that named the point it replaced name the new one now.
  const CPointRecord* successor = isKnown ? document.GetPointDatabase().FindPointByName(data.m_name) : nullptr;
  if (successor) m_knownPoints->insert(successor->GetMetaDataId());
  return true;
}

bool ImportedPointStore::CanHoldBack(const QString& name) const {
  return !name.isEmpty() &&
         (SortsAfterAll(m_heldBackNames, name) || !std::ranges::binary_search(m_heldBackNames, name, PointNameLess()));
}

void ImportedPointStore::HoldBack(CNewKeyinPoint point) {
  // Files mostly list their points in name order, which puts each name at the end.
  const auto place = SortsAfterAll(m_heldBackNames, point.m_name)
                         ? m_heldBackNames.end()
                         : std::ranges::upper_bound(m_heldBackNames, point.m_name, PointNameLess());
  m_heldBackNames.insert(place, point.m_name);
  m_heldBack.push_back(std::move(point));
  ++counts.stored;
}

bool ImportedPointStore::StoreHeldBack() {
  if (m_heldBack.empty()) return true;
  const bool isStored = JobPointStore(m_document).StoreNewKeyinPoints(m_heldBack);
  if (!isStored) {
    counts.stored -= static_cast<int>(m_heldBack.size());
    m_isAdditionOnly = false;
    m_hasFailedToWrite = true;
  }
  m_heldBack.clear();
  m_heldBackNames.clear();
  return isStored;
}

}  // namespace corvane
