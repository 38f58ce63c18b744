/*
 * Runs the location page: it keeps the usable servers of one protocol and shows them through a
 * model, a proxy and a delegate built anew for each change of view. setServers filters the
 * records, marks stored favourites and picks a view, and onFilterChange then builds the trio
 * through createModel. A star click travels from the delegate through the proxy into the model,
 * whose favoriteChanged makes onFavoriteChanged copy the marks into servers_ and save them. A
 * chosen row arrives in selServer, which maps it to the source model and emits serverSelected.
 */
#include "chooser/ServerListWindow.h"

#include "chooser/AbstractFilterModel.h"
#include "chooser/AbstractServerModel.h"
#include "chooser/FavoriteServerItemDelegate.h"
#include "chooser/FavoritesServerModel.h"
#include "chooser/FavoritesSortFilterProxyModel.h"
#include "chooser/PingSortFilterProxyModel.h"
#include "chooser/SearchEdit.h"
#include "chooser/ServerItemDelegate.h"
#include "chooser/ServerPingModel.h"
#include "chooser/ServerTreeItemDelegate.h"
#include "chooser/ServerTreeModel.h"
#include "chooser/ServerTreeView.h"
#include "chooser/TreePingSortFilterProxyModel.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/UnsavedChangeWarning.h"

#include "ui_ServerListWindow.h"

#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QSet>

namespace {

// The first three double as button ids in tabs_, so a click hands its view straight to
// onFilterChange. Search has its own button outside the group.
enum View { FavoritesView = 0, StandardView = 1, DoubleView = 2, SearchView = 3 };
// There is no kind for each view: the standard list and the search both use PingModel.
enum ModelKind { PingModel = 0, TreeModel = 1, FavoritesModel = 2 };

QString identifierText(const ServerInfo& server)
{
    return serverIdentifToString(ServerIdentif(server.user, server.name));
}

// The stored stars ("login::name") asked about thousands of servers at a time: the names are kept
// per login, so that a question builds no text. A star matches exactly when its text is the
// server's login, "::" and its name.
class StoredStars
{
public:
    explicit StoredStars(const QStringList& stored)
        : stored_(stored)
    { }

    bool isEmpty() const { return stored_.isEmpty(); }

    // A run of servers with the same login costs one comparison and one set lookup each. Only a
    // login not met before scans all the stars.
    bool has(const ServerInfo& server)
    {
        if (!current_ || currentLogin_ != server.user) {
            currentLogin_ = server.user;
            auto found = namesByLogin_.find(server.user);
            if (found == namesByLogin_.end())
                found = namesByLogin_.insert(server.user, namesOf(server.user));
            // Taken after the possible insert, the only place where the hash grows, so the pointer
            // is not kept across a change of the hash.
            current_ = &found.value();
        }
        return current_->contains(server.name);
    }

private:
    QSet<QString> namesOf(const QString& login) const
    {
        // An empty name leaves the login and its separator. Login "ab" gives "ab::", which
        // "abc::Paris" does not start with, while "ab::Paris" leaves "Paris".
        const QString prefix = serverIdentifToString(ServerIdentif(login, QString()));
        QSet<QString> names;
        for (const QString& star : stored_) {
            if (star.startsWith(prefix))
                names.insert(star.mid(prefix.size()));
        }
        return names;
    }

    QStringList stored_;
    QHash<QString, QSet<QString>> namesByLogin_;
    QString currentLogin_;
    const QSet<QString>* current_ = nullptr;
};

// A server is listed only if it offers the chosen protocol: 4 needs a UDP port, 5 a TCP port and 6
// an SSL port above 0. Another id rejects every server and so empties the list.
bool usable(const ServerInfo& server, int protocolId)
{
    switch (protocolId) {
    case 4:
        return !server.udpPorts.isEmpty();
    case 5:
        return !server.tcpPorts.isEmpty();
    case 6:
        return server.sslPort > 0;
    default:
        return false;
    }
}

} // namespace

ServerListWindow::ServerListWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ServerListWindow)
{
    ui->setupUi(this);

    treeView_ = new ServerTreeView(this);
    treeView_->header()->hide();
    treeView_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    ui->verticalLayout->insertWidget(0, treeView_, 1);

    tabs_.addButton(ui->pbFavorites, FavoritesView);
    tabs_.addButton(ui->pbStandart, StandardView);
    tabs_.addButton(ui->pbDouble, DoubleView);
    connect(&tabs_, &QButtonGroup::idClicked, this, &ServerListWindow::onFilterChange);

    // The field lives in the section that holds the buttons; onFilterChange shows one or the
    // other.
    searchEdit_ = std::make_shared<SearchEdit>(ui->sectionWithButtons);
    searchEdit_->hide();
    connect(searchEdit_.get(), &QLineEdit::textChanged, this, &ServerListWindow::onSearchTextChanged);
    connect(ui->pbSearch, &QPushButton::clicked, this, &ServerListWindow::onSearch);
    connect(treeView_, &ServerTreeView::selectLocationIndex, this, &ServerListWindow::selServer);
}

ServerListWindow::~ServerListWindow()
{
    // The list lets go of the models before they go.
    treeView_->setModel(nullptr);
    // These objects have Qt parents as well as shared pointers. Releasing them here takes them out
    // of their parents before QWidget's destructor deletes its children, which would otherwise
    // delete them a second time.
    proxy_.reset();
    model_.reset();
    searchEdit_.reset();
    delete treeView_;
    delete ui;
}

// Each protocol keeps its own stars; ids other than 4 and 5 use the SSL entry.
QString ServerListWindow::favoritesKey(int protocolId)
{
    switch (protocolId) {
    case 4:
        return settingsKeys::favoriteServersUdp;
    case 5:
        return settingsKeys::favoriteServersTcp;
    default:
        return settingsKeys::favoriteServersSsl;
    }
}

QStringList ServerListWindow::storedFavorites() const
{
    return LocalSettings::toStringList(LocalSettings::instance()->value(favoritesKey(protocolId_)));
}

// A dash in the name marks a Double VPN pair, the same test that FoldedName makes. An empty name
// counts as not double.
bool ServerListWindow::lastLocationIsDouble() const
{
    const ServerIdentif last
        = serverIdentifFromString(LocalSettings::instance()->value(settingsKeys::lastLocationId).toString());
    return !last.second.isEmpty() && last.second.contains(QLatin1Char('-'));
}

void ServerListWindow::setServers(const QVector<ServerInfo>& incoming, int id, bool keepView)
{
    qDebug() << "ServerListWindow::setServers proto id:" << id;
    // -1 keeps the current protocol. A new id has to be stored before storedFavorites runs,
    // because it selects the settings key.
    if (id != -1)
        protocolId_ = id;
    StoredStars favorites(storedFavorites());
    servers_.clear();
    servers_.reserve(incoming.size());
    QStringList logins;
    int favoriteCount = 0;
    for (const ServerInfo& server : incoming) {
        // Servers dropped here are missing from the counts too, so they cannot bring up a view or
        // a button.
        if (!usable(server, protocolId_))
            continue;
        if (!logins.contains(server.user))
            logins << server.user;
        servers_.append(server);
        if (!favorites.isEmpty() && favorites.has(server)) {
            servers_.last().favorite = true;
            ++favoriteCount;
        }
    }
    qDebug() << "ServerListWindow::setServers count:" << servers_.size() << "list: " << incoming.size()
             << "user: " << logins.size();

    // A refill replaces only the rows: view, mode and search text stay as they are.
    if (keepView) {
        reloadModel();
        return;
    }
    // Favourites come first, then the kind of the last location, and standard if that was not
    // double. When the preferred kind has no servers the other is shown: no favourites, a standard
    // last location, 0 standard and 12 double servers open the double view.
    if (favoriteCount > 0)
        onFilterChange(FavoritesView);
    else if (lastLocationIsDouble())
        onFilterChange(serverCount(2) > 0 ? DoubleView : StandardView);
    else
        onFilterChange(serverCount(1) > 0 ? StandardView : DoubleView);
}

void ServerListWindow::reloadModel()
{
    // Before the first view there is no list to refill.
    if (model_)
        model_->setServers(servers_);
}

// Counts usable servers only, since servers_ holds no others.
int ServerListWindow::serverCount(int kind) const
{
    if (kind != 1 && kind != 2)
        return 0;
    int count = 0;
    for (const ServerInfo& server : servers_) {
        if (server.type == kind)
            ++count;
    }
    return count;
}

// Builds the trio in local variables and stores it in the members only once the view has switched
// over, so the old model and proxy stay alive while the view still uses them.
void ServerListWindow::createModel(int kind, int view)
{
    std::shared_ptr<AbstractServerModel> model;
    std::shared_ptr<AbstractFilterModel> proxy;
    AbstractTreeItemDelegate* delegate = nullptr;
    switch (kind) {
    case TreeModel: {
        auto tree = std::make_shared<ServerTreeModel>(this);
        connect(tree.get(), &ServerTreeModel::favoriteChanged, this, &ServerListWindow::onFavoriteChanged);
        model = tree;
        proxy = std::make_shared<TreePingSortFilterProxyModel>(this);
        delegate = new ServerTreeItemDelegate(treeView_);
        break;
    }
    case FavoritesModel: {
        auto favorites = std::make_shared<FavoritesServerModel>(this);
        connect(favorites.get(), &FavoritesServerModel::favoriteChanged, this,
                &ServerListWindow::onFavoriteChanged);
        model = favorites;
        proxy = std::make_shared<FavoritesSortFilterProxyModel>(this);
        delegate = new FavoriteServerItemDelegate(treeView_);
        break;
    }
    default: {
        auto flat = std::make_shared<ServerPingModel>(this);
        connect(flat.get(), &ServerPingModel::favoriteChanged, this, &ServerListWindow::onFavoriteChanged);
        model = flat;
        proxy = std::make_shared<PingSortFilterProxyModel>(this);
        delegate = new ServerItemDelegate(treeView_);
        break;
    }
    }
    QAbstractItemDelegate* previous = treeView_->itemDelegate();
    treeView_->setItemDelegate(delegate);
    // setItemDelegate does not delete the delegate it replaces, and each one is a child of
    // treeView_, so without this they would pile up with every change of view. The cast spares the
    // view's built-in delegate, and deleteLater waits until control is back in the event loop.
    if (qobject_cast<AbstractTreeItemDelegate*>(previous))
        previous->deleteLater();

    // The model is filled before the proxy listens to it, so its reset costs the proxy nothing.
    model->setServers(servers_);
    proxy->setSourceModel(model.get());
    ui->pbFavorites->show();
    // A kind without servers gets no button. The search view hides all three again after this
    // call.
    ui->pbDouble->setVisible(serverCount(2) > 0);
    ui->pbStandart->setVisible(serverCount(1) > 0);
    // Mode and order are settled before the list sees the proxy, so that thousands of rows are
    // filtered and sorted once, not once per step.
    applyView(proxy.get(), view);
    proxy->sort(0, Qt::AscendingOrder);
    // setSortingEnabled sorts at once by the header's indicator. Setting it to column 0 ascending
    // beforehand makes that the order the proxy already has.
    treeView_->header()->setSortIndicator(0, Qt::AscendingOrder);
    // The list moves to the new trio before the old one is released. A new model starts with
    // every row closed, so the views that show their rows closed need no collapse (which would
    // lay out thousands of rows once more).
    treeView_->setModel(proxy.get());
    model_ = model;
    proxy_ = proxy;
    treeView_->setSortingEnabled(true);
    treeView_->sortByColumn(0, Qt::AscendingOrder);
    // The sections exist only once the view has its model, so the widths come last: 280 for the
    // name and 40 for the star or arrow.
    treeView_->header()->resizeSection(0, 280);
    treeView_->header()->resizeSection(1, 40);
}

// Takes the proxy as an argument because createModel calls this before proxy_ holds the new one.
void ServerListWindow::applyView(AbstractFilterModel* proxy, int view) const
{
    switch (view) {
    case FavoritesView:
        proxy->showFavorites();
        break;
    case StandardView:
        proxy->showServers();
        break;
    case DoubleView:
        proxy->showDoubleServers();
        break;
    case SearchView:
        proxy->setSearchText(searchEdit_->text());
        break;
    default:
        break;
    }
}

// Rebuilds the trio even when the id is the current view, which also picks up changes in servers_.
void ServerListWindow::onFilterChange(int id)
{
    ui->pbFavorites->setChecked(false);
    ui->pbDouble->setChecked(false);
    ui->pbStandart->setChecked(false);
    ui->pbSearch->setChecked(false);
    searchEdit_->hide();

    switch (id) {
    case FavoritesView:
        createModel(FavoritesModel, id);
        ui->pbFavorites->setChecked(true);
        treeView_->expandAll();
        break;
    case StandardView:
        createModel(PingModel, id);
        ui->pbStandart->setChecked(true);
        break;
    case DoubleView:
        createModel(TreeModel, id);
        ui->pbDouble->setChecked(true);
        break;
    case SearchView:
        createModel(PingModel, id);
        // createModel has just shown these buttons, so hiding them has to follow it.
        ui->pbFavorites->hide();
        ui->pbDouble->hide();
        ui->pbStandart->hide();
        ui->pbSearch->setChecked(true);
        searchEdit_->show();
        searchEdit_->setFocus(Qt::OtherFocusReason);
        break;
    default:
        // An unknown id leaves the list and view_ as they were.
        return;
    }
    view_ = id;
    // rowCount gives the top-level rows left after filtering, so a view without hits hides the
    // list.
    treeView_->setVisible(proxy_ && proxy_->rowCount() > 0);
}

void ServerListWindow::onSearch()
{
    // clicked arrives after the button has changed state: checked means open the search, unchecked
    // means leave it.
    if (ui->pbSearch->isChecked()) {
        onFilterChange(SearchView);
        return;
    }
    // Leaving the search chooses a view from the stored settings, not the view shown before it.
    if (!storedFavorites().isEmpty())
        onFilterChange(FavoritesView);
    else if (lastLocationIsDouble())
        onFilterChange(DoubleView);
    else
        onFilterChange(StandardView);
}

void ServerListWindow::onSearchTextChanged()
{
    // Text that arrives outside the search opens it, and createModel applies the text on the way,
    // so nothing more is needed here.
    if (view_ != SearchView || !ui->pbSearch->isChecked()) {
        onFilterChange(SearchView);
        return;
    }
    // Already searching: the same trio filters again, which shows what a fresh one would, from
    // the top of the list, without rebuilding and re-sorting every row on each keystroke.
    proxy_->setSearchText(searchEdit_->text());
    treeView_->scrollToTop();
    treeView_->setVisible(proxy_->rowCount() > 0);
}

void ServerListWindow::selServer(const QModelIndex& index)
{
    if (!index.isValid() || !model_ || !proxy_)
        return;
    // The view's index belongs to the proxy, and the model can read it only after mapping to the
    // source.
    selected_ = model_->serverInfo(proxy_->mapToSource(index));
    // serverInfo answers a default record for rows that hold no server, so an empty name on a
    // top-level row means a group, and the click opens or closes it.
    if (selected_.name.isEmpty() && !index.parent().isValid()) {
        // Expansion belongs to the column 0 index, whichever cell was clicked.
        const QModelIndex group = index.sibling(index.row(), 0);
        if (treeView_->isExpanded(group))
            treeView_->collapse(group);
        else
            treeView_->expand(group);
        return;
    }
    // The delegate handles the star, and a click on it must not choose the server as well. This
    // test follows the group branch so that a click on a group's arrow in the same column still
    // opens it.
    if (index.column() == 1)
        return;
    // A favourites header has a non-empty name, "<*>" or "<=>", so it passes the group test and
    // needs one of its own. The role is answered in column 0, and column 1 has already left above.
    if (index.data(serverRoles::header).toBool())
        return;
    ServerInfo logged = selected_;
    logged.password.clear();
    qDebug() << "ServerListWindow::selServer" << logged.toString();
    emit serverSelected(ServerIdentif(selected_.user, selected_.name));
}

// Runs inside the model's setData, after the marks in its rows have changed. The model reports the
// starred servers, and servers_ is brought in line so that the next view starts with the same
// marks.
void ServerListWindow::onFavoriteChanged()
{
    QStringList favorites;
    QSet<QString> names;
    const QList<ServerInfo> reported = model_->favoriteServers();
    for (const ServerInfo& favorite : reported) {
        favorites << identifierText(favorite);
        qDebug() << "Fav: " << favorite.name;
        names.insert(favorite.name);
    }
    // Every record of a starred name carries the mark, whatever its VPN login.
    for (ServerInfo& server : servers_)
        server.favorite = names.contains(server.name);
    // Replaces the whole stored list of the current protocol with what the model reported.
    LocalSettings::instance()->setValue(favoritesKey(protocolId_), favorites);
    // Only the favourites view gains or loses rows when a mark changes. The refill reads servers_,
    // so it has to follow the loop above.
    if (ui->pbFavorites->isChecked())
        reloadModel();
    warnIfChangeNotSaved(this);
}

void ServerListWindow::onBack()
{
    emit back();
}

void ServerListWindow::changeEvent(QEvent* event)
{
    // Texts set here are fetched again for the new language, while the model and its rows stay
    // untouched. The search button is kept without text in every language.
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(QString());
        ui->pbFavorites->setText(tr("Favorites"));
        ui->pbStandart->setText(tr("Standard VPN"));
        ui->pbDouble->setText(tr("Double VPN"));
        ui->pbSearch->setText(QString());
    }
    QWidget::changeEvent(event);
}
