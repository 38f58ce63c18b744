#pragma once

#include <QSortFilterProxyModel>

// The four modes every list proxy offers the location page.
class AbstractFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    virtual void showFavorites() = 0;
    virtual void showServers() = 0;
    virtual void showDoubleServers() = 0;
    // Standard and Double VPN servers whose name holds the text.
    virtual void setSearchText(const QString& text) = 0;
};
