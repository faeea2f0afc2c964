#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "skins/SkinChangedParam.h"
#include "windows/SkinIniFile.h"

class QWidget;

namespace kx520 {

class CMainWnd;
class NotificationRouter;

// The main window's background: the picker under "skinbtn", what a
// published skin does to "root", the choice kept in "main.ini" and shown
// again at the next start, and the same choices from scripts.
class SkinActions {
public:
    SkinActions(CMainWnd& window, SkinIniFile ini);

    void AddRoutes(NotificationRouter& routes);
    // A new frame below the skin button (one at a time: a second click
    // closes the open one first, as any click outside it does).
    void OpenFrame();
    // The receiving end: "root" takes the colour (and loses its image) or
    // the image (and colour 0). 1 when "root" took it.
    int Apply(const SkinChangedParam& param);
    // The image a choice kept, published again; nothing after a reset or
    // when the image cannot be read.
    void RestoreChosen();
    // `set IMAGE`, `color #RRGGBB`, `reset` or `show`: JSON of the
    // background now, or {"error": why}.
    QString Command(const QStringList& args);
    QString StateJson() const;

private:
    CMainWnd& m_window;
    SkinIniFile m_ini;
    QPointer<QWidget> m_frame;
};

}  // namespace kx520
