/*
 * Fills a small window with the product's name, its version and build, and its logo. Name and logo
 * come from the branding object, the other two texts from the module's file version.
 */
#include "corvane/frame/dialogs/about_dialog.h"

#include "branding/branding_info.h"
#include "framework/version.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{144};
constexpr ControlId kProduct{3427};
constexpr ControlId kVersion{3428};
constexpr ControlId kBuild{3431};
constexpr ControlId kLogo{3432};
constexpr int kLogoPixels = 256;

}  // namespace

CAboutDlg::CAboutDlg() : CDialogCE(kLayout) {}

void CAboutDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const auto& brand = *branding::CHvnBrandingInfo::Instance();
  // One version text is split in two, because version and build have separate fields.
  const auto [version, build] = SplitVersion(GetModuleFileVersion());
  SetWindowText(brand.GetAppName());
  SetDlgItemText(kProduct, brand.GetAppName());
  SetDlgItemText(kVersion, version);
  SetDlgItemText(kBuild, build);
  Item<StaticIcon>(kLogo).SetIcon(QIcon(QPixmap::fromImage(brand.GetAppIcon(kLogoPixels))));
}

}  // namespace corvane
