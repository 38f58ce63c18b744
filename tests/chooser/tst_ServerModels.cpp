// The lists behind the location page, from tables of server records: the flat list with its
// proxy (modes, search, order), the Double VPN tree, the Favorites list with its recommended
// servers, and the row painters' star toggle.
#include "chooser/FavoriteServerItemDelegate.h"
#include "chooser/FavoritesServerModel.h"
#include "chooser/FavoritesSortFilterProxyModel.h"
#include "chooser/PingSortFilterProxyModel.h"
#include "chooser/ServerItemDelegate.h"
#include "chooser/ServerPingModel.h"
#include "chooser/ServerTreeItemDelegate.h"
#include "chooser/ServerTreeModel.h"
#include "chooser/TreePingSortFilterProxyModel.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The defaults give a kind 1 server with no latency, under login "vpn1" and with its address
// unset. The flag comes from the first two letters in lower case, so "Germany" gets "ge". It is
// worked out once, so a test that renames a record later leaves the flag as it was.
ServerInfo server(const QString& name, int type = 1, int ping = 0,
                  const QString& user = QStringLiteral("vpn1"))
{
    ServerInfo s;
    s.name = name;
    s.flag = name.left(2).toLower();
    s.user = user;
    s.password = QStringLiteral("secret");
    s.type = type;
    s.ping = ping;
    s.udpPorts = QStringList { QStringLiteral("1194") };
    return s;
}

// Works on its own copy, so the star is set before the record reaches a model and no star signal
// is involved.
ServerInfo favourite(ServerInfo s)
{
    s.favorite = true;
    return s;
}

// Column 0 display texts of the proxy's top-level rows, in view order.
QStringList names(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    // With a group's index as parent this lists the rows inside that group instead.
    QStringList result;
    for (int row = 0; row < model.rowCount(parent); ++row)
        result << model.index(row, 0, parent).data().toString();
    return result;
}

// "a|b|c" as a list; empty parts are kept.
QStringList texts(const char* joined)
{
    // The empty parts stand for blank group titles: "NL||nl|Oslo" is four titles, the second
    // blank. An empty string would give one blank entry, not an empty list, so tests that expect
    // no rows compare rowCount() with 0.
    return QString::fromUtf8(joined).split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

// A template because the tests pass three different proxy classes. Tests call it once per proxy;
// flatListOrder then replaces the model's list twice and expects the order to hold without another
// call.
template<class Proxy>
void sortLikeThePage(Proxy& proxy)
{
    proxy.sort(0, Qt::AscendingOrder);
}

// The left button is the one that changed, but it is no longer among the held buttons, as in a
// real release. The position is in the same coordinates as the option.rect given to the delegate.
QMouseEvent release(const QPoint& pos)
{
    return QMouseEvent(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

} // namespace

// Each test slot builds its own models, proxies and delegates, so the tests share no state and can
// run alone. Qt Test calls a slot whose name ends in _data first and runs the slot without that
// ending once per row it adds.
class TestServerModels : public QObject
{
    Q_OBJECT
private slots:
    void flatListContents();
    void flatListEmpty();
    void flatListRepeatedNameKeepsEveryRow();
    void flatListRepeatedNamesAmongMany();
    void flatListOrder();
    void flatListModes();
    void flatListSearch();
    void flatListSetData();
    void flatListFavouritesModeDropsUnstarredRow();
    void flatListFavouritesByName();
    void newLatenciesKeepTheRows_data();
    void newLatenciesKeepTheRows();

    void treeGroups();
    void treeDoubleMode();
    void treeCaseAndEdgeTitles();
    void treeStarToggle();
    void treeFavouritesByLoginThenName();
    void treeRepeatedSetServers();

    void favouritesSections();
    void favouritesWithoutFavouriteOrServer();
    void favouritesStarInBothSections();
    void favouritesProxyKeepsOrder();

    void delegateClickSquare_data();
    void delegateClickSquare();
    void delegateOnlyReleaseOnTheStarColumn();
    void treeDelegateTogglesServerRowsOnly();
    void favouritesDelegateIgnoresHeaders();
};

void TestServerModels::flatListContents()
{
    ServerPingModel model;
    model.setServers(
        { server(QStringLiteral("Germany"), 1, 20), favourite(server(QStringLiteral("NL-DE"), 2)) });
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Germany"));
    QCOMPARE(model.index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("ge"));
    QCOMPARE(model.index(0, 0).data(Qt::UserRole + 1).toInt(), 1);
    // This role marks section headers in FavoritesServerModel; the flat list has none, so it gives
    // no value at all rather than false.
    QVERIFY(!model.index(0, 0).data(Qt::UserRole + 2).isValid());
    QCOMPARE(model.index(0, 1).data().toBool(), false);
    // The star column answers with the mark only; the flag belongs to column 0.
    QVERIFY(!model.index(0, 1).data(Qt::UserRole).isValid());
    QCOMPARE(model.index(1, 0).data(Qt::UserRole + 1).toInt(), 2);
    QCOMPARE(model.index(1, 1).data().toBool(), true);
    QCOMPARE(model.serverInfo(model.index(1, 0)).name, QStringLiteral("NL-DE"));
    QCOMPARE(model.serverInfo(model.index(1, 0)).user, QStringLiteral("vpn1"));
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
}

void TestServerModels::flatListEmpty()
{
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("Germany")) });
    // The second call must clear the row left by the first, since a new list replaces the old one
    // instead of adding to it.
    model.setServers({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.favoriteServers().isEmpty());
    // With no rows there is no record behind this index, and serverInfo() must answer with a blank
    // one, as it does for a default index.
    QVERIFY(model.serverInfo(model.index(0, 0)).name.isEmpty());
    QVERIFY(model.serverInfo(QModelIndex()).name.isEmpty());
}

void TestServerModels::flatListRepeatedNameKeepsEveryRow()
{
    // A name given twice makes one row with the later record; the server after it keeps its row.
    ServerPingModel model;
    // The address is what tells the two records apart once they share a row, because their name,
    // flag and login are equal.
    ServerInfo later = server(QStringLiteral("Germany"), 1, 50);
    later.ip = QStringLiteral("127.0.0.2");
    model.setServers({ server(QStringLiteral("Germany"), 1, 10), server(QStringLiteral("Austria")), later });
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.serverInfo(model.index(0, 0)).ip, QStringLiteral("127.0.0.2"));
    QCOMPARE(model.serverInfo(model.index(1, 0)).name, QStringLiteral("Austria"));
}

void TestServerModels::flatListRepeatedNamesAmongMany()
{
    // Every third name comes again later with another address: one row per name, in first-seen
    // order, each holding the last record given for it; the proxy sorts them all.
    QVector<ServerInfo> list;
    // The names run down from S599 to S0, so row r holds S(599 - r) and the model's order is the
    // reverse of a rising one. That shows whether rows keep first-seen order.
    for (int i = 0; i < 600; ++i)
        list << server(QStringLiteral("S%1").arg(599 - i));
    // Adds 200 repeats, so 800 records must end as 600 rows. The remainder keeps the last part of
    // the address between 0 and 249.
    for (int i = 0; i < 600; i += 3) {
        ServerInfo again = server(QStringLiteral("S%1").arg(599 - i));
        again.ip = QStringLiteral("10.0.0.%1").arg(i % 250);
        list << again;
    }
    ServerPingModel model;
    model.setServers(list);
    QCOMPARE(model.rowCount(), 600);
    for (int row = 0; row < 600; ++row) {
        const ServerInfo held = model.serverInfo(model.index(row, 0));
        QCOMPARE(held.name, QStringLiteral("S%1").arg(599 - row));
        QCOMPARE(held.ip, row % 3 == 0 ? QStringLiteral("10.0.0.%1").arg(row % 250) : QString());
    }
    PingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    sortLikeThePage(proxy);
    QCOMPARE(proxy.rowCount(), 600);
    // Names compare as text, not as numbers: S10 comes before S2, and S99 is last, even after
    // S599.
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("S0"));
    QCOMPARE(proxy.index(1, 0).data().toString(), QStringLiteral("S1"));
    QCOMPARE(proxy.index(2, 0).data().toString(), QStringLiteral("S10"));
    QCOMPARE(proxy.index(599, 0).data().toString(), QStringLiteral("S99"));
}

void TestServerModels::flatListOrder()
{
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("b-x"), 2), server(QStringLiteral("A")),
                       server(QStringLiteral("a-y"), 2), server(QStringLiteral("D")) });
    PingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Setting a search text, even an empty one, takes the proxy out of the standard mode it starts
    // in, so both kinds are listed. Without this call only "A" and "D" would pass.
    proxy.setSearchText(QString());
    sortLikeThePage(proxy);
    // Kind comes before name: both kind 1 servers lead, then the kind 2 ones. By name alone "a-y"
    // and "b-x" would stand between "A" and "D".
    QCOMPARE(names(proxy), texts("A|D|a-y|b-x"));

    // Equal names after lower-casing keep the model's order.
    model.setServers({ server(QStringLiteral("de"), 1, 1), server(QStringLiteral("DE"), 1, 2) });
    // Names that differ only in case are still two servers to the model, so neither record
    // replaces the other. The second list turns them round to show that the model's order decides,
    // not the case.
    QCOMPARE(names(proxy), texts("de|DE"));
    model.setServers({ server(QStringLiteral("DE"), 1, 1), server(QStringLiteral("de"), 1, 2) });
    QCOMPARE(names(proxy), texts("DE|de"));
}

void TestServerModels::flatListModes()
{
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("Germany")), favourite(server(QStringLiteral("Sweden"))),
                       favourite(server(QStringLiteral("NL-DE"), 2)), server(QStringLiteral("DE-FR"), 2) });
    PingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    sortLikeThePage(proxy);
    QCOMPARE(names(proxy), texts("Germany|Sweden")); // standard mode after construction
    proxy.showDoubleServers();
    QCOMPARE(names(proxy), texts("DE-FR|NL-DE"));
    proxy.showFavorites();
    // Favourites of both kinds are listed, and kind still leads the order: "Sweden" stands before
    // "NL-DE" although N comes before S.
    QCOMPARE(names(proxy), texts("Sweden|NL-DE"));
    proxy.showServers();
    QCOMPARE(names(proxy), texts("Germany|Sweden"));
}

void TestServerModels::flatListSearch()
{
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("DE-FR"), 2), server(QStringLiteral("Sweden")),
                       server(QStringLiteral("France")), server(QStringLiteral("Delhi"), 0) });
    PingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    sortLikeThePage(proxy);
    proxy.setSearchText(QStringLiteral("de"));
    // The text may stand anywhere in the name and in either case: it is inside "Sweden" and opens
    // "DE-FR". "Delhi" matches by name too and is left out for its kind alone.
    QCOMPARE(names(proxy), texts("Sweden|DE-FR")); // kind 0 never matches
    proxy.setSearchText(QStringLiteral("xyz"));
    QCOMPARE(proxy.rowCount(), 0);
    proxy.setSearchText(QString());
    // Clearing the text does not bring back the standard mode: "DE-FR" stays in the list.
    QCOMPARE(names(proxy), texts("France|Sweden|DE-FR"));
}

void TestServerModels::flatListSetData()
{
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("Germany")) });
    // From here on this name hides the helper favourite(), so starred records have to be built
    // before the spy is declared.
    QSignalSpy favourite(&model, &ServerPingModel::favoriteChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Only the star column can be written; a refused write returns false and sends neither signal.
    QVERIFY(!model.setData(model.index(0, 0), true));
    QCOMPARE(favourite.size(), 0);
    QCOMPARE(changed.size(), 0);

    // Writing the value a row already has counts as done and still sends dataChanged, but not
    // favoriteChanged, which is kept for real changes of the mark.
    QVERIFY(model.setData(model.index(0, 1), false)); // already unmarked
    QCOMPARE(favourite.size(), 0);
    QCOMPARE(changed.size(), 1);

    QVERIFY(model.setData(model.index(0, 1), true, Qt::DisplayRole)); // the role plays no part
    QCOMPARE(favourite.size(), 1);
    QCOMPARE(model.index(0, 1).data().toBool(), true);
    QCOMPARE(model.favoriteServers().size(), 1);
}

void TestServerModels::flatListFavouritesModeDropsUnstarredRow()
{
    ServerPingModel model;
    model.setServers(
        { favourite(server(QStringLiteral("Germany"))), favourite(server(QStringLiteral("Sweden"))) });
    PingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    sortLikeThePage(proxy);
    proxy.showFavorites();
    QCOMPARE(proxy.rowCount(), 2);
    // The write goes through the proxy to the model. The row then no longer passes the favourites
    // filter and must leave the view at once, without another call to showFavorites().
    QVERIFY(proxy.setData(proxy.index(0, 1), false));
    QCOMPARE(names(proxy), texts("Sweden"));
}

void TestServerModels::flatListFavouritesByName()
{
    ServerPingModel model;
    model.setServers({ favourite(server(QStringLiteral("Zurich"))), server(QStringLiteral("Berlin")),
                       favourite(server(QStringLiteral("Amsterdam"))) });
    // The result is sorted by name, not by row: "Zurich" was given first but comes second.
    const QList<ServerInfo> favourites = model.favoriteServers();
    QCOMPARE(favourites.size(), 2);
    QCOMPARE(favourites.at(0).name, QStringLiteral("Amsterdam"));
    QCOMPARE(favourites.at(1).name, QStringLiteral("Zurich"));
}

// A ping batch gives the same servers with new latencies: the rows stay (no reset, so a view keeps
// its place and open groups) and answer with the new records. Anything a row shows, filters or
// sorts by makes a new list.
void TestServerModels::newLatenciesKeepTheRows_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reset");
    // Both models go through the same seven changes, fourteen rows in all, because they must agree
    // on what counts as a new list.
    for (const bool tree : { false, true }) {
        const char* model = tree ? "tree" : "flat";
        // Qt Test stores a plain literal as a QString, which matches the type of the "change"
        // column.
        QTest::addRow("%s, latency", model) << tree << "ping" << false;
        QTest::addRow("%s, address", model) << tree << "ip" << false;
        QTest::addRow("%s, name", model) << tree << "name" << true;
        QTest::addRow("%s, flag", model) << tree << "flag" << true;
        QTest::addRow("%s, kind", model) << tree << "type" << true;
        QTest::addRow("%s, star", model) << tree << "favorite" << true;
        QTest::addRow("%s, one server more", model) << tree << "more" << true;
    }
}

void TestServerModels::newLatenciesKeepTheRows()
{
    QFETCH(bool, tree);
    QFETCH(QString, change);
    QFETCH(bool, reset);
    // The order is chosen so that row 1 is "NL-FR" both in the flat list and inside the first
    // group of the tree, which lets one test body serve both.
    const QVector<ServerInfo> first { server(QStringLiteral("NL-DE"), 2, 40),
                                      server(QStringLiteral("NL-FR"), 2, 30),
                                      server(QStringLiteral("DE-SE"), 2, 20) };
    QVector<ServerInfo> next = first;
    // Every latency rises in every case, so the change under test always comes together with new
    // latencies: 40, 30 and 20 become 140, 130 and 120.
    for (ServerInfo& s : next)
        s.ping += 100;
    if (change == QLatin1String("more"))
        next << server(QStringLiteral("SE-NO"), 2, 10);
    // Taken only after the extra server is appended, because appending may move the vector's
    // storage and leave an earlier reference dangling.
    ServerInfo& changed = next[1];
    if (change == QLatin1String("ip"))
        changed.ip = QStringLiteral("192.0.2.9");
    else if (change == QLatin1String("name"))
        changed.name = QStringLiteral("NL-IT");
    else if (change == QLatin1String("flag"))
        changed.flag = QStringLiteral("it");
    else if (change == QLatin1String("type"))
        changed.type = 1;
    else if (change == QLatin1String("favorite"))
        changed.favorite = true;

    std::unique_ptr<AbstractServerModel> model;
    if (tree)
        model = std::make_unique<ServerTreeModel>();
    else
        model = std::make_unique<ServerPingModel>();
    model->setServers(first);
    const QModelIndex parent = tree ? model->index(0, 0) : QModelIndex(); // the "NL" group
    // A model reset invalidates persistent indexes, so whether this one survives shows whether the
    // rows were kept.
    const QPersistentModelIndex nlFr = model->index(1, 0, parent);
    QCOMPARE(model->serverInfo(nlFr).ping, 30);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelAboutToBeReset);
    model->setServers(next);
    QCOMPARE(resets.count(), reset ? 1 : 0);
    QCOMPARE(nlFr.isValid(), !reset);
    // Looked up again, parent included, because after a reset the earlier indexes may no longer be
    // used.
    const QModelIndex again = model->index(1, 0, tree ? model->index(0, 0) : QModelIndex());
    // Holds with and without a reset: 30 + 100 is 130. A model that kept its rows but went on
    // answering from the old records would still say 30.
    QCOMPARE(model->serverInfo(again).ping, 130);
    QCOMPARE(model->serverInfo(again).ip, changed.ip);
    QCOMPARE(model->index(1, 0, tree ? model->index(0, 0) : QModelIndex()).data().toString(), changed.name);
    // Only the flat model is asked for its best server, so the cast is valid here. The lowest new
    // latency is 120, from "DE-SE", unless the added "SE-NO" beats it with 10.
    if (!tree)
        QCOMPARE(static_cast<ServerPingModel*>(model.get())->bestServer().ping,
                 change == QLatin1String("more") ? 10 : 120);
}

void TestServerModels::treeGroups()
{
    ServerTreeModel model;
    model.setServers({ server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("NL-FR"), 2),
                       server(QStringLiteral("DE-SE"), 2), server(QStringLiteral("Sweden")) });
    // A group's title is the part of the name before the hyphen, and groups stand in first-seen
    // order. A name without a hyphen, such as "Sweden", is a title as a whole.
    QCOMPARE(names(model), texts("NL|DE|Sweden"));
    const QModelIndex nl = model.index(0, 0);
    QVERIFY(!model.parent(nl).isValid());
    QVERIFY(model.hasChildren(nl)); // a view opens the group
    QVERIFY(!model.hasChildren(model.index(0, 0, nl)));
    QCOMPARE(names(model, nl), texts("NL-DE|NL-FR"));
    QCOMPARE(model.parent(model.index(1, 0, nl)), nl);
    QVERIFY(!model.index(0, 1).data().isValid()); // a group row has no star
    QVERIFY(!model.index(0, 0).data(Qt::UserRole + 1).isValid());
    QVERIFY(model.serverInfo(nl).name.isEmpty());
    QCOMPARE(model.serverInfo(model.index(1, 0, nl)).name, QStringLiteral("NL-FR"));
    QCOMPARE(model.index(1, 0, nl).data(Qt::UserRole + 1).toInt(), 2);
    // Children hang under column 0 only; the same group's star cell reports none, as Qt expects of
    // tree models.
    QCOMPARE(model.rowCount(model.index(0, 1)), 0);

    TreePingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSearchText(QString());
    sortLikeThePage(proxy);
    // Titles are sorted by text and kind does not come first here, so the proxy's row 1 is now
    // "NL", which was row 0 in the model.
    QCOMPARE(names(proxy), texts("DE|NL|Sweden"));
    QCOMPARE(names(proxy, proxy.index(1, 0)), texts("NL-DE|NL-FR"));
}

void TestServerModels::treeDoubleMode()
{
    ServerTreeModel model;
    model.setServers({ server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("NL-FR"), 2),
                       server(QStringLiteral("DE-SE"), 2), server(QStringLiteral("Sweden")) });
    TreePingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    sortLikeThePage(proxy);
    proxy.showDoubleServers();
    // "Sweden" goes because the only server under that title is of kind 1.
    QCOMPARE(names(proxy), texts("DE|NL"));
    proxy.setSearchText(QStringLiteral("fr"));
    // The title "NL" does not contain the text; the group stays because a server in it matches.
    // Its other server, "NL-DE", is hidden, and "DE" goes because nothing in it matches.
    QCOMPARE(names(proxy), texts("NL"));
    QCOMPARE(names(proxy, proxy.index(0, 0)), texts("NL-FR"));
}

void TestServerModels::treeCaseAndEdgeTitles()
{
    ServerTreeModel model;
    model.setServers({ server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("-X"), 2),
                       server(QStringLiteral("nl-FR"), 2), server(QStringLiteral("Oslo"), 2) });
    // Titles are told apart by case, so "NL" and "nl" are two groups. "-X" has nothing before its
    // hyphen and gets a blank title, while "Oslo" is used whole.
    QCOMPARE(names(model), texts("NL||nl|Oslo"));
    TreePingSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.showDoubleServers();
    sortLikeThePage(proxy);
    // The blank title sorts first, and its group is still shown.
    QCOMPARE(names(proxy), texts("|NL|nl|Oslo"));
}

void TestServerModels::treeStarToggle()
{
    ServerTreeModel model;
    model.setServers({ server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("NL-DE"), 2) });
    QCOMPARE(model.rowCount(model.index(0, 0)), 2); // the same pair twice: two rows
    // This index is used through the whole test, which works because changing a star does not
    // reset the model.
    const QModelIndex star = model.index(1, 1, model.index(0, 0));
    QSignalSpy favourite(&model, &ServerTreeModel::favoriteChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(star, true));
    QCOMPARE(favourite.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(star.data().toBool(), true);
    // Both rows carry the same login and name, so they count as one favourite.
    QCOMPARE(model.favoriteServers().size(), 1);
    QVERIFY(model.setData(star, false));
    QCOMPARE(favourite.size(), 2);
    QCOMPARE(star.data().toBool(), false);
    QVERIFY(model.favoriteServers().isEmpty());
    QVERIFY(!model.setData(model.index(0, 1), true)); // a group row has no mark
    // Row 0 here is a server, but column 0 holds its name, and only column 1 takes the mark.
    QVERIFY(!model.setData(model.index(0, 0, model.index(0, 0)), true));
}

void TestServerModels::treeFavouritesByLoginThenName()
{
    // The same pair under two logins, and a pair given twice: the row whose star changed last
    // speaks for its pair.
    ServerTreeModel model;
    model.setServers({ server(QStringLiteral("NL-DE"), 2, 0, QStringLiteral("vpn2")),
                       server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("DE-SE"), 2),
                       server(QStringLiteral("DE-SE"), 2) });
    const QModelIndex nl = model.index(0, 0);
    const QModelIndex de = model.index(1, 0);
    QVERIFY(model.setData(model.index(0, 1, nl), true));
    QVERIFY(model.setData(model.index(1, 1, nl), true));
    QVERIFY(model.setData(model.index(0, 1, de), true));
    QList<ServerInfo> favourites = model.favoriteServers();
    // The two "NL-DE" rows have different logins and count separately; with "DE-SE" that makes
    // three. Login leads the order, so the "vpn2" pair comes last although it was given and
    // starred first.
    QCOMPARE(favourites.size(), 3);
    QCOMPARE(favourites.at(0).user + favourites.at(0).name, QStringLiteral("vpn1DE-SE"));
    QCOMPARE(favourites.at(1).user + favourites.at(1).name, QStringLiteral("vpn1NL-DE"));
    QCOMPARE(favourites.at(2).user + favourites.at(2).name, QStringLiteral("vpn2NL-DE"));
    // The later row of DE-SE is touched last and unstarred: the pair is no favourite any more.
    QVERIFY(model.setData(model.index(1, 1, de), true));
    QVERIFY(model.setData(model.index(1, 1, de), false));
    favourites = model.favoriteServers();
    QCOMPARE(favourites.size(), 2);
    QCOMPARE(favourites.at(0).name, QStringLiteral("NL-DE"));
}

void TestServerModels::treeRepeatedSetServers()
{
    ServerTreeModel model;
    QCOMPARE(model.rowCount(), 0);
    model.setServers({ server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("DE-SE"), 2) });
    model.setServers({ server(QStringLiteral("FR-IT"), 2) });
    // Nothing of the first list may remain, neither its groups nor their children.
    QCOMPARE(names(model), texts("FR"));
    QCOMPARE(model.rowCount(model.index(0, 0)), 1);
    model.setServers({});
    QCOMPARE(model.rowCount(), 0);
}

void TestServerModels::favouritesSections()
{
    FavoritesServerModel model;
    model.setServers(
        { server(QStringLiteral("Germany"), 1, 30), favourite(server(QStringLiteral("Sweden"), 1, 40)),
          server(QStringLiteral("Canada"), 1, 0), server(QStringLiteral("Japan"), 1, 20),
          server(QStringLiteral("NL-DE"), 2, 90), favourite(server(QStringLiteral("DE-SE"), 2, 10)) });
    // "<*>" heads the favourites and "<=>" the recommended servers. Recommended ones run by kind,
    // then by latency, with 0 taken as the lowest: Canada 0, Japan 20, Germany 30, then DE-SE 10
    // and NL-DE 90. Sweden, at 40 the slowest of the four kind 1 servers, is not recommended in
    // spite of its star.
    QCOMPARE(names(model), texts("<*>|Sweden|DE-SE|<=>|Canada|Japan|Germany|DE-SE|NL-DE"));
    QCOMPARE(model.index(0, 0).data(Qt::UserRole + 2).toBool(), true);
    QCOMPARE(model.index(3, 0).data(Qt::UserRole + 2).toBool(), true);
    QCOMPARE(model.index(1, 0).data(Qt::UserRole + 2).toBool(), false);
    QCOMPARE(model.index(0, 0).data(Qt::UserRole + 1).toInt(), 0);
    QCOMPARE(model.index(7, 1).data().toBool(), true); // the recommended copy carries the mark too
    const QList<ServerInfo> favourites = model.favoriteServers();
    // "DE-SE" stands in two rows, 2 and 7, but is reported once.
    QCOMPARE(favourites.size(), 2);
    QCOMPARE(favourites.at(0).name, QStringLiteral("Sweden"));
    QCOMPARE(favourites.at(1).name, QStringLiteral("DE-SE"));
}

void TestServerModels::favouritesWithoutFavouriteOrServer()
{
    FavoritesServerModel model;
    model.setServers({});
    // The favourites header appears only when there is a favourite, while the recommended header
    // stays even over an empty section.
    QCOMPARE(names(model), texts("<=>"));
    model.setServers({ server(QStringLiteral("Germany"), 1, 20), server(QStringLiteral("Austria"), 1, 10) });
    QCOMPARE(names(model), texts("<=>|Austria|Germany"));
}

void TestServerModels::favouritesStarInBothSections()
{
    FavoritesServerModel model;
    model.setServers(
        { favourite(server(QStringLiteral("Germany"), 1, 5)), server(QStringLiteral("Austria"), 1, 9) });
    QCOMPARE(names(model), texts("<*>|Germany|<=>|Germany|Austria"));
    QSignalSpy favourite(&model, &FavoritesServerModel::favoriteChanged);
    QVERIFY(model.setData(model.index(1, 1), true)); // the value it has
    QCOMPARE(favourite.size(), 0);
    // Row 3 is the recommended copy of "Germany" and row 1 the favourite one. Unstarring either
    // clears the mark for the server, and listeners hear of it once, not once per row.
    QVERIFY(model.setData(model.index(3, 1), false));
    QCOMPARE(favourite.size(), 1);
    QCOMPARE(model.index(1, 1).data().toBool(), false);
    QCOMPARE(model.index(3, 1).data().toBool(), false);
    QVERIFY(model.favoriteServers().isEmpty());
    QVERIFY(!model.setData(model.index(1, 0), true));
}

void TestServerModels::favouritesProxyKeepsOrder()
{
    FavoritesServerModel model;
    model.setServers(
        { favourite(server(QStringLiteral("Zurich"), 1, 5)), server(QStringLiteral("Austria"), 1, 9) });
    FavoritesSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    sortLikeThePage(proxy);
    proxy.showFavorites();
    proxy.setSearchText(QStringLiteral("nothing"));
    // No name contains the search text and "Austria" would sort before "Zurich", yet all five rows
    // stay in place. Sorting or filtering here would part the headers from their sections.
    QCOMPARE(names(proxy), texts("<*>|Zurich|<=>|Zurich|Austria"));
}

void TestServerModels::delegateClickSquare_data()
{
    // The star column is 40 px wide at x 280; with a 40 px row at y 0 the star's corner is (289, 9).
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("toggles");
    // The square that takes clicks runs from 5 px before the corner to 23 px after it, both ends
    // included: x 284 to 312 and y 4 to 32. The two accepted points are its opposite corners; each
    // refused point is one pixel over a single side, so a wrong bound fails its own row.
    QTest::newRow("5 px left and above") << QPoint(284, 4) << true;
    QTest::newRow("6 px left") << QPoint(283, 9) << false;
    QTest::newRow("6 px above") << QPoint(289, 3) << false;
    QTest::newRow("23 px right and below") << QPoint(312, 32) << true;
    QTest::newRow("24 px right") << QPoint(313, 20) << false;
    QTest::newRow("24 px below") << QPoint(300, 33) << false;
}

void TestServerModels::delegateClickSquare()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, toggles);
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("Germany")) });
    ServerItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(280, 0, 40, 40);
    QMouseEvent event = release(pos);
    // The return value and the mark must agree: a click that misses returns false and leaves the
    // star alone.
    QCOMPARE(delegate.editorEvent(&event, &model, option, model.index(0, 1)), toggles);
    QCOMPARE(model.index(0, 1).data().toBool(), toggles);
    if (toggles) { // and back
        // The new value is the opposite of the one in the model, so the same event sent again
        // takes the star off.
        QVERIFY(delegate.editorEvent(&event, &model, option, model.index(0, 1)));
        QCOMPARE(model.index(0, 1).data().toBool(), false);
    }
}

void TestServerModels::delegateOnlyReleaseOnTheStarColumn()
{
    ServerPingModel model;
    model.setServers({ server(QStringLiteral("Germany")) });
    ServerItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(280, 0, 40, 40);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The point lies well inside the square, so only the event type can be the reason for the
    // refusal. If a press counted as well, one click would toggle twice and change nothing.
    QVERIFY(!delegate.editorEvent(&press, &model, option, model.index(0, 1)));
    QMouseEvent event = release(QPoint(300, 20));
    option.rect = QRect(0, 0, 280, 40);
    QVERIFY(!delegate.editorEvent(&event, &model, option, model.index(0, 0)));
    QCOMPARE(model.index(0, 1).data().toBool(), false);
}

void TestServerModels::treeDelegateTogglesServerRowsOnly()
{
    ServerTreeModel model;
    model.setServers({ server(QStringLiteral("NL-DE"), 2) });
    ServerTreeItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(280, 0, 40, 40);
    QMouseEvent event = release(QPoint(300, 20));
    // Same point and column as the accepted click below; the row is refused because it is a group
    // and has no mark.
    QVERIFY(!delegate.editorEvent(&event, &model, option, model.index(0, 1)));
    const QModelIndex star = model.index(0, 1, model.index(0, 0));
    QVERIFY(delegate.editorEvent(&event, &model, option, star));
    QCOMPARE(star.data().toBool(), true);

    // The flat painter leaves rows with a parent alone.
    ServerItemDelegate flat;
    QVERIFY(!flat.editorEvent(&event, &model, option, star));
    // Still true from the tree delegate's click; had the flat one toggled it too, it would be
    // false.
    QCOMPARE(star.data().toBool(), true);
}

void TestServerModels::favouritesDelegateIgnoresHeaders()
{
    FavoritesServerModel model;
    model.setServers({ favourite(server(QStringLiteral("Germany"))) });
    FavoriteServerItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(280, 0, 40, 40);
    QMouseEvent event = release(QPoint(300, 20));
    QSignalSpy favourite(&model, &FavoritesServerModel::favoriteChanged);
    // The rows are "<*>", "Germany", "<=>", "Germany", so 0 and 2 are the headers. The delegate
    // must refuse them even where a server row would have its star.
    QVERIFY(!delegate.editorEvent(&event, &model, option, model.index(0, 1)));
    QVERIFY(!delegate.editorEvent(&event, &model, option, model.index(2, 1)));
    QCOMPARE(favourite.size(), 0);
    QVERIFY(delegate.editorEvent(&event, &model, option, model.index(1, 1)));
    QCOMPARE(favourite.size(), 1);
    QCOMPARE(model.index(1, 1).data().toBool(), false);
}

// Supplies main() with the application object that widget classes such as the delegates need.
QTEST_MAIN(TestServerModels)
#include "tst_ServerModels.moc"
