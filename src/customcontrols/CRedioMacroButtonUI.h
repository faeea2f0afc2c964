#pragma once

#include "controls/CButtonUI.h"

namespace kx520 {

// A button that keeps a "redioimage" (the image of the recording state a
// page may switch it to) beside the toolkit button's own.
class CRedioMacroButtonUI : public ui::CButtonUI {
    Q_OBJECT

public:
    explicit CRedioMacroButtonUI(QWidget* parent = nullptr) : CButtonUI(parent) {}
    QString GetClass() const override { return QStringLiteral("RedioMacroButton"); }

    const QString& RedioImage() const { return m_redioImage; }
    bool SetAttribute(const QString& name, const QString& value) override;

private:
    QString m_redioImage;
};

}  // namespace kx520
