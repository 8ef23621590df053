/*
 * Hands out fixed names and an icon through a single object, built on first request and built anew
 * after a deletion. The mutex guards creation and deletion alone; the getters read constants, so
 * they take no lock.
 */
#include "branding/branding_info.h"

#include <memory>
#include <mutex>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "build_settings.h"

namespace branding {
namespace {

std::mutex instanceMutex;
std::unique_ptr<CHvnBrandingInfo> instance;

}  // namespace

CHvnBrandingInfo* CHvnBrandingInfo::Instance() {
  const std::scoped_lock lock(instanceMutex);
  // The constructor is private, so std::make_unique could not reach it.
  if (!instance) instance.reset(new CHvnBrandingInfo);
  return instance.get();
}

void CHvnBrandingInfo::DeleteInstance() {
  const std::scoped_lock lock(instanceMutex);
  // Pointers handed out earlier dangle from here on.
  instance.reset();
}

QString CHvnBrandingInfo::GetCompanyName() const {
  return "Halvor Data Systems";
}

QString CHvnBrandingInfo::GetWebAddress() const {
  return kWebAddress;
}

QString CHvnBrandingInfo::GetAppName() const {
  return "Corvane";
}

QString CHvnBrandingInfo::GetAppNameShort() const {
  return "CV";
}

QString CHvnBrandingInfo::GetAppNameInt() const {
  return "Corvane";
}

QString CHvnBrandingInfo::GetHelpContents() const {
  return "Contents.htm";
}

QString CHvnBrandingInfo::GetJobFilePath() const {
  return "Corvane Jobs\\";
}

QString CHvnBrandingInfo::GetSurveyFileExtension() const {
  return "survey";
}

QString CHvnBrandingInfo::GetLockFileName() const {
  return "Corvane.jh2";
}

QString CHvnBrandingInfo::GetHvnLocalizationModeZoneGroupName() const {
  return "Orvalis Default Ground Group";
}

QImage CHvnBrandingInfo::GetAppIcon(int size) const {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, which would show wherever the drawing leaves the square
  // uncovered.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QSvgRenderer(QByteArray(kAppIconSvg)).render(&painter);
  return image;
}

}  // namespace branding
