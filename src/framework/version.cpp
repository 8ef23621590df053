/*
 * Splits version texts into parts and answers questions about the program's own version and brand.
 */
#include "framework/version.h"

#include "branding/branding_info.h"
#include "framework/text/string_tokenizer.h"

namespace framework {

CVersionNumber::CVersionNumber(const QString& text) {
  // Missing parts become 0, so "4.9" compares equal to "4.9.0".
  CStringTokenizer parts(text, ".");
  major = parts.GetNextTokenUShort().value_or(0);
  minor = parts.GetNextTokenUShort().value_or(0);
  revision = parts.GetNextTokenUShort().value_or(0);
}

std::optional<QString> GetVersionString(const QString& key) {
  const auto& brand = *branding::CHvnBrandingInfo::Instance();
  if (key == u"FileVersion" || key == u"ProductVersion") return GetModuleFileVersion();
  if (key == u"ProductName") return brand.GetAppName();
  if (key == u"CompanyName") return brand.GetCompanyName();
  return std::nullopt;
}

QString GetModuleFileVersion() {
  return CORVANE_VERSION;
}

bool IsReleaseBuild() {
  return SplitVersion(GetModuleFileVersion()).build.isEmpty();
}

VersionAndBuild SplitVersion(const QString& fileVersion) {
  CStringTokenizer parts(fileVersion, ". ");
  parts.SetTrim(true);
  QString version = parts.GetNextToken().value_or(QString());
  if (const auto minor = parts.GetNextToken()) version += u'.' + *minor;
  if (const auto revision = parts.GetNextToken(); revision && *revision != u"0") version += u'.' + *revision;
  return {version, parts.GetRemainingText().trimmed()};
}

}  // namespace framework
