#pragma once

#include <QString>

#include "controls/CButtonUI.h"

class QFileSystemWatcher;

namespace kx520 {

// A button that shows a picture given by path ("handimage", an image
// string) over its state image. A picture outside the skin is shown anew
// when its file is replaced. Tells "msenter" and "msleave" as the pointer
// comes and goes.
class CHandImgButtonUI : public ui::CButtonUI {
    Q_OBJECT

public:
    explicit CHandImgButtonUI(QWidget* parent = nullptr);
    QString GetClass() const override { return QStringLiteral("HandImgButton"); }

    const QString& HandImage() const { return m_handImage; }
    bool SetAttribute(const QString& name, const QString& value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Watches the picture's file when it lies outside the skin.
    void WatchFile(const QString& imageString);

private:
    QString m_handImage;
    QFileSystemWatcher* m_watcher = nullptr;
};

}  // namespace kx520
