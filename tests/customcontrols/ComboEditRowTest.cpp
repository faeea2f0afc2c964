// The editable list row: built from its own layout, selected on press
// (Ctrl adds to a list of many choices), clicked on release, "return" on Enter.
#include <gtest/gtest.h>

#include <QTest>

#include "builder/CListUI.h"
#include "controls/CEditUI.h"
#include "customcontrols/CComboEditContainerElementUI.h"
#include "support/TempDir.h"
#include "ui/UiTestSupport.h"

namespace kx520 {
namespace {

constexpr const char* kLayout = R"(<Window size="400,200">
  <VerticalLayout name="root">
    <List name="rows" multiselect="true">
      <ComboEditContainerElement name="r0" height="30" normalimage="image/key.png"/>
      <ComboEditContainerElement name="r1" height="30"/>
    </List>
  </VerticalLayout>
</Window>)";

TEST(ComboEditRow, ItsCellsComeFromItsLayoutAndPressReleaseAndEnterTellTheWindow) {
    test::TempDir temp;
    test::RecordingWindow window(test::WriteLayout(QString::fromStdString(temp.Path()), "rows.xml", kLayout));
    QString error;
    ASSERT_TRUE(window.Create(&error)) << error.toStdString();
    window.show();
    auto* r0 = dynamic_cast<CComboEditContainerElementUI*>(window.FindControl(QStringLiteral("r0")));
    auto* r1 = dynamic_cast<CComboEditContainerElementUI*>(window.FindControl(QStringLiteral("r1")));
    auto* list = dynamic_cast<ui::CListUI*>(window.FindControl(QStringLiteral("rows")));
    ASSERT_TRUE(r0 != nullptr && r1 != nullptr && list != nullptr);
    ASSERT_NE(r0->DelayEdit(), nullptr);
    EXPECT_EQ(r0->Text1()->GetName(), QStringLiteral("text1"));
    EXPECT_EQ(r0->Text2()->GetName(), QStringLiteral("text2"));
    window.Clear();

    QTest::mousePress(r0, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(window.Seen(), QStringList{"itemselect:rows"});  // selected on the press
    QTest::mouseRelease(r0, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(window.Seen(), (QStringList{"itemselect:rows", "itemclick:r0"}));
    QTest::mouseClick(r1, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
    EXPECT_TRUE(r0->IsSelected());  // Ctrl adds the second
    EXPECT_TRUE(r1->IsSelected());
    QTest::mouseClick(r1, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
    EXPECT_FALSE(r1->IsSelected());  // and takes it away again
    window.Clear();
    QTest::keyClick(r0, Qt::Key_Return);
    EXPECT_EQ(window.Seen(), (QStringList{"itemactivate:r0", "return:r0"}));
}

}  // namespace
}  // namespace kx520
