#include "chooser/ServerTreeView.h"

#include <QMouseEvent>

ServerTreeView::ServerTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(false);
    // Every row painter answers 40 px, so the list need not ask each of thousands of rows.
    setUniformRowHeights(true);
    setItemsExpandable(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setMaximumHeight(450);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral(
        "QTreeView { font: 14px \"Arial\"; border: none; alternate-background-color: transparent; }"
        "QTreeView::item { background-color: white; border: 1px solid rgb(241, 241, 241);"
        " color: rgb(58, 78, 105); font: 14px \"Arial\"; padding-left: 15px; }"
        "QTreeView::item:selected { background-color: white; border: 1px solid rgb(241, 241, 241);"
        " color: rgb(58, 78, 105); font: 12px \"Arial\"; padding-left: 15px; }"
        "QTreeView::item:selected:active { border: none; color: rgb(58, 78, 105); }"
        "QScrollBar:vertical { width: 6px; background: #fafafa; alternate-background-color: #fafafa; }"
        "QScrollBar::handle:vertical { background: #e3e3e3; border-radius: 2px; margin-left: 1px;"
        " margin-right: 1px; }"
        "QScrollBar::sub-line:vertical { border: none; background: #fafafa; height: 19px;"
        " subcontrol-position: top; subcontrol-origin: margin; }"
        "QScrollBar::add-line:vertical { border: none; background: #fafafa; height: 19px;"
        " subcontrol-position: bottom; subcontrol-origin: margin; }"));
}

void ServerTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (index.column() == 1) {
        // Recorded as the pressed cell, so that the release over it reaches the row painter.
        QTreeView::mousePressEvent(event);
        if (index.parent().isValid())
            return;
    }
    emit selectLocationIndex(index);
}
