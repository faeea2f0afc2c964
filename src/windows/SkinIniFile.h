#pragma once

#include <QString>

namespace kx520 {

// "main.ini" of the user data folder: which skin image the user chose
// ([SKINIMAGE] FLAGS and IMAGE), an INI file.
class SkinIniFile {
public:
    // Under the user data folder (created when missing).
    SkinIniFile();
    explicit SkinIniFile(QString path) : m_path(std::move(path)) {}

    // FLAGS = `flags` ("%d") and IMAGE = `image`; false when it could not be
    // written.
    bool Write(int flags, const QString& image) const;
    // The image kept by a choice (FLAGS 1); "" after a reset, or when there
    // is no file or it says nothing usable.
    QString ChosenImage() const;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace kx520
