#pragma once

#include <pugixml.hpp>

#include <map>

#include <QString>
#include <QStringList>

#include "support/converter/exchange_job.h"

namespace converter::test {

/// What the exchange writer made of a job: its result, its messages, the file's bytes and the parsed document.
struct ExportedFile {
  bool written = false;
  QStringList messages;
  QStringList associatedFiles;
  QString path;
  QByteArray bytes;
  pugi::xml_document document;

  [[nodiscard]] pugi::xml_node Root() const { return document.child("JOBFile"); }
  [[nodiscard]] pugi::xml_node FieldBook() const { return Root().child("FieldBook"); }
  /// The record element of the field book with that exchange ID.
  [[nodiscard]] pugi::xml_node Record(const QString& id) const;
  /// The PointRecords of the field book named so, in order.
  [[nodiscard]] std::vector<pugi::xml_node> PointRecords(const QString& name) const;
  /// The point of the Reductions named so.
  [[nodiscard]] pugi::xml_node Reduction(const QString& name) const;
  /// The names of the field book's record elements, in order, joined by blanks.
  [[nodiscard]] QString RecordNames() const;
};

/// Loads the saved job and writes it to "<job>.qwf" beside it, as the conversion does.
void ExportJob(const ExchangeJob& job, ExportedFile& exported, bool linework = false);

[[nodiscard]] QString Text(const pugi::xml_node& node, const char* path);
[[nodiscard]] double Number(const pugi::xml_node& node, const char* path);

/// The folder of a path, with its separator.
[[nodiscard]] QString GetFolderOrEmptyOf(const QString& path);

/// Whether xmllint finds the file well formed.
[[nodiscard]] bool IsWellFormed(const QString& path);

}  // namespace converter::test
