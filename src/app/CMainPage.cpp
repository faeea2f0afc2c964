#include "app/CMainPage.h"

namespace kx520 {

CMainPage::CMainPage(CMainWnd* window) : m_window(window) {
    auto nothing = [](const ui::Notification&) {};
    On(QString::fromLatin1(ui::notify::kClick), nothing);
    On(QString::fromLatin1(ui::notify::kSelectChanged), nothing);
    On(QString::fromLatin1(ui::notify::kItemClick), nothing);
}

}  // namespace kx520
