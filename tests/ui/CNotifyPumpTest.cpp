// Virtual windows: a control under one has its notifications taken by that
// window's pump; what it has no handler for falls to the window's own.
#include <gtest/gtest.h>

#include <QStringList>

#include "ui/CVerticalLayoutUI.h"
#include "ui/CControlUI.h"
#include "ui/CNotifyPump.h"

namespace kx520::ui {
namespace {

class Pump : public CNotifyPump {
public:
    Pump(QString name, QStringList& log, QStringList types) {
        for (const QString& type : types) {
            On(type, [name, &log](const Notification& n) { log << name + ":" + n.type; });
        }
    }
};

TEST(NotifyPump, AVirtualWindowTakesItsControlsFirstAndTheRestFallsThrough) {
    QStringList log;
    Pump window(QStringLiteral("window"), log, {QStringLiteral("click"), QStringLiteral("valuechanged")});
    Pump page(QStringLiteral("page"), log, {QStringLiteral("click"), QStringLiteral("SelectChanged")});
    EXPECT_TRUE(window.AddVirtualWnd(QStringLiteral("mainpage"), &page));
    EXPECT_FALSE(window.AddVirtualWnd(QStringLiteral("MainPage"), &page));  // taken
    EXPECT_FALSE(window.AddVirtualWnd(QString(), &page));
    EXPECT_FALSE(window.AddVirtualWnd(QStringLiteral("other"), nullptr));

    CVerticalLayoutUI panel;
    panel.SetVirtualWnd(QStringLiteral("MAINPAGE"));
    auto* inside = new CControlUI(&panel);
    CControlUI outside;
    struct Case {
        CControlUI* sender;
        const char* type;
        bool handled;
        const char* logged;
    };
    const Case cases[] = {
        {inside, "click", true, "page:click"},              // the page's own handler
        {inside, "selectchanged", true, "page:selectchanged"},
        {inside, "valuechanged", true, "window:valuechanged"},  // none on the page
        {&outside, "click", true, "window:click"},
        {inside, "timer", false, ""},
        {nullptr, "click", true, "window:click"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(window.NotifyPump(Notification{QString::fromLatin1(c.type), c.sender}), c.handled) << c.type;
        EXPECT_EQ(log.join(QLatin1Char(',')), QString::fromLatin1(c.logged)) << c.type;
    }
    EXPECT_TRUE(window.RemoveVirtualWnd(QStringLiteral("mainpage")));
    EXPECT_FALSE(window.RemoveVirtualWnd(QStringLiteral("mainpage")));
    log.clear();
    window.NotifyPump(Notification{QStringLiteral("click"), inside});
    EXPECT_EQ(log, QStringList{QStringLiteral("window:click")});
}

}  // namespace
}  // namespace kx520::ui
