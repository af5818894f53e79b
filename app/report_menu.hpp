#pragma once
// The report text box's context menu: the text box's own (Copy and Select All, since it is
// read-only), then, after a separator, the views of the run that the window can save or show,
// and, after another, the two readings of the names.

class QAction;
class QMenu;
class QPlainTextEdit;

namespace lumova {

struct ReportMenuActions {
    QAction* save_node_table = nullptr;
    QAction* save_summary = nullptr;
    QAction* degree_figure = nullptr;
    QAction* names_as_utf8 = nullptr;
    QAction* names_as_cp936 = nullptr;
};

// A new menu (the caller owns it) holding `memo`'s standard items and `actions`.
QMenu* CreateReportMenu(QPlainTextEdit* memo, const ReportMenuActions& actions);

}  // namespace lumova
