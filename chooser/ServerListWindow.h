#pragma once

#include "core/ServerIdentif.h"
#include "core/ServerInfo.h"

#include <QButtonGroup>
#include <QModelIndex>
#include <QVector>
#include <QWidget>
#include <memory>

class AbstractFilterModel;
class AbstractServerModel;
class SearchEdit;
class ServerTreeView;
namespace Ui {
class ServerListWindow;
}

// The page on which the user chooses the VPN location: favourites with recommended servers, the
// standard list, the Double VPN tree, and a search over both. Keeps only the servers usable with the
// protocol it was given, and the favourites of each protocol apart.
class ServerListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ServerListWindow(QWidget* parent = nullptr);
    ~ServerListWindow() override;

    // protocolId -1 keeps the protocol given before; keepView refills the current list only.
    void setServers(const QVector<ServerInfo>& servers, int protocolId, bool keepView);

    // The settings key of the favourites of a protocol.
    static QString favoritesKey(int protocolId);

    ServerTreeView* treeView() const { return treeView_; }
    SearchEdit* searchEdit() const { return searchEdit_.get(); }
    AbstractServerModel* model() const { return model_.get(); }
    AbstractFilterModel* proxy() const { return proxy_.get(); }
    QVector<ServerInfo> servers() const { return servers_; }
    int protocolId() const { return protocolId_; }

signals:
    void serverSelected(ServerIdentif server);
    void back();
    void faq();
    void serverUpdate();

private slots:
    void selServer(const QModelIndex& index);
    void onBack();
    void onSearch();
    void onSearchTextChanged();
    void onFilterChange(int id);
    void onFavoriteChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createModel(int kind, int view);
    // Puts a fresh proxy in the mode of a view (favourites, standard, Double VPN or search).
    void applyView(AbstractFilterModel* proxy, int view) const;
    void reloadModel();
    int serverCount(int kind) const;
    QStringList storedFavorites() const;
    bool lastLocationIsDouble() const;

    Ui::ServerListWindow* ui;
    std::shared_ptr<SearchEdit> searchEdit_;
    int protocolId_ = -1;
    std::shared_ptr<AbstractServerModel> model_;
    std::shared_ptr<AbstractFilterModel> proxy_;
    QVector<ServerInfo> servers_;
    ServerInfo selected_;
    QButtonGroup tabs_;
    ServerTreeView* treeView_ = nullptr;
    int view_ = -1; // the view shown, as onFilterChange numbers them
};
