// What screen readers and other accessibility clients learn of the dialog's
// buttons through Qt's accessibility interfaces.

#include "res/Template102.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <optional>

namespace {

using Accessibility = DialogTest;

std::optional<QAccessible::Role> RoleOfKind(DlgKind kind) {
    switch (kind) {
        case DlgKind::Radio:
            return QAccessible::RadioButton;
        case DlgKind::CheckBox:
        case DlgKind::PushLikeCheck:
            return QAccessible::CheckBox;
        case DlgKind::PushButton:
            return QAccessible::Button;
        default:
            return std::nullopt;
    }
}

TEST_F(Accessibility, EveryButtonReportsTheRoleOfItsKind) {
    OpenDialog();
    dlg->CheckDlgButton(IDC_RECALL1 + 4, BST_CHECKED);  // a radio without a caption, checked
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        const auto role = RoleOfKind(item.kind);
        if (!role) continue;
        SCOPED_TRACE("control " + std::to_string(item.id));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Control(item.id));
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), *role);
        EXPECT_EQ(iface->text(QAccessible::Name),
                  QString::fromLatin1(item.description ? item.description : item.caption));
        if (*role == QAccessible::Button) continue;
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_EQ(bool(iface->state().checked), IsChecked(item.id));
    }
}

// A screen reader's "toggle" on a radio is the user's click: its group is
// cleared and the dialog's handler runs.
TEST_F(Accessibility, ToggleOnARadioClicksIt) {
    OpenDialog();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Control(IDC_STEP_1HZ));
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    ASSERT_TRUE(actions->actionNames().contains(toggle));

    actions->doAction(toggle);
    EXPECT_TRUE(iface->state().checked);
    EXPECT_FALSE(IsChecked(IDC_STEP_25KHZ));
    EXPECT_EQ(dlg->m_nStep, 1);
    EXPECT_TRUE(NothingMoreSent()) << "a step radio sends nothing";
}

}  // namespace
