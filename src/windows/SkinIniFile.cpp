#include "windows/SkinIniFile.h"

#include <QSettings>

#include "platform/DataFolders.h"
#include "platform/DebugTrace.h"

namespace kx520 {

namespace {
constexpr char kFlags[] = "SKINIMAGE/FLAGS";
constexpr char kImage[] = "SKINIMAGE/IMAGE";
}  // namespace

SkinIniFile::SkinIniFile()
    : m_path(QString::fromStdString(UserDataFolder()) + QStringLiteral("main.ini")) {}

bool SkinIniFile::Write(int flags, const QString& image) const {
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(QLatin1String(kFlags), QString::number(flags));
    ini.setValue(QLatin1String(kImage), image);
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        DebugTrace("main.ini could not be written");
        return false;
    }
    return true;
}

QString SkinIniFile::ChosenImage() const {
    const QSettings ini(m_path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        return {};
    }
    if (ini.value(QLatin1String(kFlags)).toString().trimmed() != QLatin1String("1")) {
        return {};
    }
    return ini.value(QLatin1String(kImage)).toString().trimmed();
}

}  // namespace kx520
