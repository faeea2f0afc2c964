#include "desktop/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/TempDir.h"

namespace kx520 {
namespace {

TEST(SettingsStore, TheHomePageIsGivenOnlyAsAWebOrFileAddressAndTheEnvironmentWins) {
    test::TempDir temp;
    SettingsStore settings(QString::fromStdString(temp.Path()));
    ::unsetenv("KX520_HOME_PAGE");
    EXPECT_EQ(settings.HomePage(), QString());  // none set: none built in
    struct Case {
        const char* stored;
        const char* given;
    };
    for (const Case& c : {Case{"https://example.org/kx520", "https://example.org/kx520"},
                          Case{"  http://example.org/ ", "http://example.org/"},
                          Case{"file:///usr/share/doc/kx520/README.md", "file:///usr/share/doc/kx520/README.md"},
                          Case{"javascript:alert(1)", ""}, Case{"ftp://example.org", ""},
                          Case{"rm -rf /", ""}, Case{"", ""}}) {
        std::ofstream(temp.Path() + "/settings.ini", std::ios::trunc) << "[General]\nHomePage=" << c.stored << "\n";
        EXPECT_EQ(settings.HomePage(), QString::fromLatin1(c.given)) << c.stored;
    }
    ::setenv("KX520_HOME_PAGE", "https://example.net/", 1);
    EXPECT_EQ(settings.HomePage(), QStringLiteral("https://example.net/"));
    ::unsetenv("KX520_HOME_PAGE");
}

}  // namespace
}  // namespace kx520
