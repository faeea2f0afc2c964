#pragma once

#include "builder/CListElementUI.h"

namespace kx520 {

namespace ui {
class CEditUI;
}

// A list row built from its own layout ("ComboEditElementItem.xml"): two
// texts and a delay edit. Enter activates it and tells "return"; a press
// selects it (with Ctrl, toggles it in a list of many choices) and the
// release tells "itemclick". The list's state images do not apply to it.
class CComboEditContainerElementUI : public ui::CListElementUI {
    Q_OBJECT

public:
    static constexpr const char* kLayout = "XML/CustomControlXML/ComboEditElementItem.xml";

    explicit CComboEditContainerElementUI(QWidget* parent = nullptr);
    QString GetClass() const override { return QStringLiteral("ComboEditContainerElement"); }

    ui::CControlUI* Text1() const { return m_text1; }
    ui::CControlUI* Text2() const { return m_text2; }
    ui::CEditUI* DelayEdit() const { return m_delay; }
    bool SetAttribute(const QString& name, const QString& value) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::CControlUI* m_text1 = nullptr;
    ui::CControlUI* m_text2 = nullptr;
    ui::CEditUI* m_delay = nullptr;
    bool m_pressed = false;
};

}  // namespace kx520
