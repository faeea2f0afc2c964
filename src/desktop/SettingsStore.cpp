#include "desktop/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/ProductName.h"
#include "platform/DebugTrace.h"

namespace kx520 {

namespace {

constexpr const char* kLanguageKey = "LANGUAGE";
constexpr const char* kUpdateServiceKey = "UpdateService";
constexpr const char* kHomePageKey = "HomePage";
constexpr const char* kOpenRgbKey = "OpenRgbServer";
constexpr const char* kOpenRgbPortKey = "OpenRgbPort";
constexpr uint16_t kOpenRgbDefaultPort = 6742;
constexpr const char* kReferenceDpiKey = "ReferenceDpi";

}  // namespace

SettingsStore::SettingsStore(QString folder) {
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
                 QLatin1String(kProductName);
    }
    m_path = folder + QStringLiteral("/settings.ini");
}

std::optional<int> SettingsStore::LanguageId() const {
    const QSettings settings(m_path, QSettings::IniFormat);
    bool ok = false;
    const int id = settings.value(QLatin1String(kLanguageKey)).toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return id;
}

QString SettingsStore::UpdateService() const {
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(QLatin1String(kUpdateServiceKey)).toString().trimmed();
}

QString SettingsStore::HomePage() const {
    QString page = qEnvironmentVariable("KX520_HOME_PAGE").trimmed();
    if (page.isEmpty()) {
        const QSettings settings(m_path, QSettings::IniFormat);
        page = settings.value(QLatin1String(kHomePageKey)).toString().trimmed();
    }
    const QUrl url(page, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("file"))) {
        return {};
    }
    return url.toString();
}

bool SettingsStore::OpenRgbEnabled() const {
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(QLatin1String(kOpenRgbKey), false).toBool();
}

uint16_t SettingsStore::OpenRgbPort() const {
    const QSettings settings(m_path, QSettings::IniFormat);
    bool ok = false;
    const int port = settings.value(QLatin1String(kOpenRgbPortKey)).toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : kOpenRgbDefaultPort;
}

bool SettingsStore::SaveOpenRgb(bool enabled, uint16_t port) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kOpenRgbKey), enabled);
    settings.setValue(QLatin1String(kOpenRgbPortKey), port);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::optional<int> SettingsStore::ReferenceDpi() const {
    const QSettings settings(m_path, QSettings::IniFormat);
    bool ok = false;
    const int dpi = settings.value(QLatin1String(kReferenceDpiKey)).toInt(&ok);
    return ok ? std::optional<int>(dpi) : std::nullopt;
}

bool SettingsStore::SaveReferenceDpi(int dpi) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kReferenceDpiKey), dpi);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsStore::SaveLanguageId(int id) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kLanguageKey), id);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        return false;
    }
    DebugTrace("写成功！");
    return true;
}

}  // namespace kx520
