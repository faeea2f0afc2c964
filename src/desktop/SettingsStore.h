#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kx520 {

// The user's settings: an INI file in $XDG_CONFIG_HOME/<product>/, created
// on the first save (a fresh install has nothing to create it).
class SettingsStore {
public:
    // `folder` empty: the user's configuration folder.
    explicit SettingsStore(QString folder = {});

    QString FilePath() const { return m_path; }
    // The chosen language's id; nothing when none was stored.
    std::optional<int> LanguageId() const;
    // False when the file cannot be written.
    bool SaveLanguageId(int id);
    // The update service's base address ("UpdateService"); "" when none is
    // set, and then the update check sends nothing.
    QString UpdateService() const;
    // The maker's home page the title bar's logo opens ("HomePage", or
    // KX520_HOME_PAGE, which wins); "" when none is set. Only http, https
    // and file addresses are given.
    QString HomePage() const;
    // The OpenRGB SDK server: off unless switched on ("OpenRgbServer"), on
    // "OpenRgbPort" (6742 unless set to another port from 1 to 65535).
    bool OpenRgbEnabled() const;
    uint16_t OpenRgbPort() const;
    // False when the file cannot be written.
    bool SaveOpenRgb(bool enabled, uint16_t port);
    // The mouse page's reference DPI ("ReferenceDpi"); nothing when none is
    // stored or it is no number.
    std::optional<int> ReferenceDpi() const;
    bool SaveReferenceDpi(int dpi);

private:
    QString m_path;
};

}  // namespace kx520
