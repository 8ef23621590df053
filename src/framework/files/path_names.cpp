#include "framework/files/path_names.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/files/home.h"

namespace framework {
namespace {

qsizetype NameStart(const QString& path) {
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

/// -1 when the name has no dot.
qsizetype ExtensionDot(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot >= NameStart(path) ? dot : -1;
}

QString WithoutLeadingDot(const QString& extension) {
  return extension.mid(extension.startsWith(u'.') ? 1 : 0);
}

}  // namespace

QString GetProgramFolder() {
  return JoinPath(HomeFolder(), {});
}

QString GetFileNameFromPath(const QString& path) {
  return path.mid(NameStart(path));
}
QString GetFolderFromPath(const QString& path) {
  return path.left(NameStart(path));
}
QString GetFolderOrPath(const QString& path) {
  return NameStart(path) == 0 ? path : GetFolderFromPath(path);
}

QString GetFileExtension(const QString& path) {
  const qsizetype dot = ExtensionDot(path);
  return dot < 0 ? QString() : path.mid(dot + 1);
}

QString RemoveFileExtension(const QString& path) {
  return path.left(ExtensionDot(path));
}

void ChangeFileExtension(QString& path, const QString& extension) {
  if (!extension.isEmpty()) path = RemoveFileExtension(path) + u'.' + WithoutLeadingDot(extension);
}

void EnsureFileExtension(QString& path, const QString& extension) {
  const QString wanted = WithoutLeadingDot(extension);
  if (GetFileExtension(path).compare(wanted, Qt::CaseInsensitive) != 0) path += u'.' + wanted;
}

QString ReplaceForbiddenCharacters(QString name) {
  constexpr QStringView kForbidden = uR"(!'*/:<>?\|")";
  std::ranges::replace_if(
      name, [&](QChar character) { return kForbidden.contains(character); }, QChar(u'_'));
  return name;
}

QString RecordExportFileName(const QString& jobTitle, const QString& recordName) {
  QString name = RemoveFileExtension(platform::PlainFileName(ReplaceForbiddenCharacters(recordName)));
  // A name that ends in a dot or a blank cannot be written to a memory card.
  while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
  return name.isEmpty() ? jobTitle : jobTitle + u'_' + name;
}

void MakeSafeFileName(QString& path) {
  const QString baseName = RemoveFileExtension(GetFileNameFromPath(path));
  const QString safeName = ReplaceForbiddenCharacters(baseName);
  if (safeName != baseName) path = GetFolderFromPath(path) + safeName + u'.' + GetFileExtension(path);
}

bool IsShortPathName(const QString& path) {
  static const QRegularExpression form = [] {
    const QString letter = R"([^\x{0}-\x{20}\x{80}-\x{10FFFF}*?<>|:./])";
    const QString name = QString(R"(%1{0,8}(\.%1{0,3})?)").arg(letter);
    const QString folder = QString(R"((?!/)%1\.?/)").arg(name);
    return QRegularExpression(
        QRegularExpression::anchoredPattern(QString("(%1:)?/?(%2)*+%3").arg(letter, folder, name)));
  }();
  return !path.isEmpty() && form.match(NormalizeSeparators(path)).hasMatch();
}

}  // namespace framework
