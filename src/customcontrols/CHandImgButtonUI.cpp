#include "customcontrols/CHandImgButtonUI.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPainter>

#include "ui/CResourceManager.h"
#include "ui/ImageString.h"

namespace kx520 {

CHandImgButtonUI::CHandImgButtonUI(QWidget* parent) : CButtonUI(parent) {}

bool CHandImgButtonUI::SetAttribute(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("handimage"), Qt::CaseInsensitive) != 0) {
        return CButtonUI::SetAttribute(name, value);
    }
    m_handImage = value;
    WatchFile(value);
    update();
    return true;
}

void CHandImgButtonUI::WatchFile(const QString& imageString) {
    const QString file = ui::ImageString::Parse(imageString).file;
    const QString path = ui::CResourceManager::Instance().ResolvePath(file);
    const bool inSkin = !QFileInfo(file).isAbsolute() && QFileInfo::exists(path);
    if (m_watcher != nullptr && !m_watcher->files().isEmpty()) {
        m_watcher->removePaths(m_watcher->files());
    }
    if (file.isEmpty() || inSkin || !QFileInfo::exists(path)) {
        return;  // the skin's own pictures do not change under it
    }
    if (m_watcher == nullptr) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& changed) {
            ui::CResourceManager::Instance().ForgetImage(changed);
            // A file replaced by renaming another over it is watched afresh.
            if (QFileInfo::exists(changed) && !m_watcher->files().contains(changed)) {
                m_watcher->addPath(changed);
            }
            update();
        });
    }
    m_watcher->addPath(path);
}

void CHandImgButtonUI::PaintStatusImage(QPainter& painter) {
    CButtonUI::PaintStatusImage(painter);
    ui::DrawImageString(painter, rect(), m_handImage, Scale());
}

void CHandImgButtonUI::enterEvent(QEnterEvent* event) {
    CButtonUI::enterEvent(event);
    if (isEnabled()) {
        SendNotify(QStringLiteral("msenter"));
    }
}

void CHandImgButtonUI::leaveEvent(QEvent* event) {
    CButtonUI::leaveEvent(event);
    if (isEnabled()) {
        SendNotify(QStringLiteral("msleave"));
    }
}

}  // namespace kx520
