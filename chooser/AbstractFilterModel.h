#pragma once

#include <QSortFilterProxyModel>

class AbstractServerModel;
struct FoldedName;
struct ServerInfo;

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

    void setSourceModel(QAbstractItemModel* model) override;

protected:
    // The folded column 0 text of a source row: the source's ready-made one, else computed into
    // scratch.
    const FoldedName& foldedName(const QModelIndex& sourceIndex, FoldedName& scratch) const;
    // The source's stored record of a server row, or null.
    const ServerInfo* recordAt(const QModelIndex& sourceIndex) const;

private:
    const AbstractServerModel* servers_ = nullptr;
};
