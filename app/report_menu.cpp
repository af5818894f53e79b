/*
 * Extends the text box's standard context menu with the window's own actions, between separators.
 */
#include "app/report_menu.hpp"

#include <QMenu>
#include <QPlainTextEdit>

namespace lumova {

QMenu* CreateReportMenu(QPlainTextEdit* memo, const ReportMenuActions& actions) {
    QMenu* menu = memo->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("ReportMenu"));
    menu->addSeparator();
    // addAction takes no ownership, so deleting the menu leaves these actions alive.
    menu->addAction(actions.save_node_table);
    menu->addAction(actions.save_summary);
    menu->addAction(actions.degree_figure);
    menu->addSeparator();
    menu->addAction(actions.names_as_utf8);
    menu->addAction(actions.names_as_cp936);
    return menu;
}

}  // namespace lumova
