// The location page as a user meets it: which servers it keeps for the protocol, the view it opens
// on, clicks on names, stars and group rows in the real list, favourites kept per protocol in the
// settings store, and the search field.
#include "chooser/AbstractFilterModel.h"
#include "chooser/SearchEdit.h"
#include "chooser/ServerListWindow.h"
#include "chooser/ServerTreeView.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

namespace {

// The login given to servers built by server() and the prefix added by id(), so stored ids match
// the test servers unless a test sets another user.
const QString kUser = QStringLiteral("vpn1");

// A server offering the transports named: "u" UDP, "t" TCP, "s" Imitation HTTPS.
ServerInfo server(const QString& name, int type = 1, const QString& transports = QStringLiteral("uts"),
                  int ping = 0)
{
    // Name, type, transports and ping vary between tests. The flag is DE for each server built
    // here, whatever its name, so a search for "de" that looked at flags would match Germany too.
    ServerInfo s;
    s.name = name;
    s.flag = QStringLiteral("DE");
    s.user = kUser;
    s.password = QStringLiteral("secret");
    s.type = type;
    s.ping = ping;
    // A transport left out of the string keeps its port field at the default, and that is what the
    // page filters on. With "ut", NL-FR gets UDP and TCP ports but no sslPort, so it is kept for
    // protocols 4 and 5 and dropped for 6.
    if (transports.contains(QLatin1Char('u')))
        s.udpPorts = QStringList { QStringLiteral("1194") };
    if (transports.contains(QLatin1Char('t')))
        s.tcpPorts = QStringList { QStringLiteral("443") };
    if (transports.contains(QLatin1Char('s')))
        s.sslPort = 8443;
    return s;
}

// Type 1 servers fill the Standard VPN list, type 2 servers the Double VPN tree, grouped by the
// part before the hyphen. For protocol 4, name order and latency order agree (Austria 20, Germany
// 30, NL-DE 50, NL-FR 60), so changing a ping here can upset the expected lists. The entries
// themselves are not sorted, so that sorted views differ from the input.
QVector<ServerInfo> catalogue()
{
    return { server(QStringLiteral("Germany"), 1, QStringLiteral("uts"), 30),
             server(QStringLiteral("Austria"), 1, QStringLiteral("u"), 20),
             server(QStringLiteral("Sweden"), 1, QStringLiteral("t"), 10),
             server(QStringLiteral("NL-DE"), 2, QStringLiteral("uts"), 50),
             server(QStringLiteral("NL-FR"), 2, QStringLiteral("ut"), 60),
             server(QStringLiteral("DE-SE"), 2, QStringLiteral("s"), 70) };
}

// The shared settings instance: what a test writes here is what the page reads, and what the page
// saves can be checked here.
std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

// Reads a favourites key back as a list, so a comparison covers order and emptiness as well as
// content.
QStringList stored(const QString& key)
{
    return LocalSettings::toStringList(store()->value(key));
}

// Builds the form used for both favourites and the last location, for example "vpn1::Germany".
QString id(const QString& name)
{
    return kUser + QStringLiteral("::") + name;
}

} // namespace

// Qt Test runs the private slots in declaration order, with init() before and cleanup() after each
// test or data row. The helpers are declared outside the slots section so that they are not run as
// tests. Most tests store settings first, then call open(), then click and compare the rows shown
// with the stored lists.
class TestServerListWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndTexts();
    void keepsTheServersOfTheProtocol_data();
    void keepsTheServersOfTheProtocol();
    void startsOnFavouritesWhenOneIsStored();
    void startsOnStandardWhenNoDoubleServerMatchesTheLastLocation();
    void startsOnDoubleWithoutStandardServers();
    void withoutUsableServersOnlyTheFavouritesButtonShows();
    void tabButtonsSwitchTheList();
    void clickOnANameChoosesTheServer();
    void clickOnAStarTogglesItAndStoresPerProtocol();
    void favouritesOfProtocolsStayApart();
    void unstarringOnTheFavouritesViewRebuildsIt();
    void clicksOnHeadersAndBelowTheRowsDoNothing();
    void groupRowOpensAndCloses();
    void starInTheTreeToggles();
    void searchFiltersAndClears();
    void leavingSearchWithoutFavouritesFollowsTheLastLocation();
    void freshDataKeepsTheView();
    void newLatenciesKeepOpenGroupsAndTheChoice();
    void starsMatchTheirLoginAndName();
    void storedFavouriteOfAMissingServerStaysUntilAChange();
    void rowsPaintTheirStarAndHeaders();
    void languageChangeTranslatesTheTexts();

private:
    void open(const QVector<ServerInfo>& servers, int protocol);
    QPushButton* button(const char* name) const;
    QStringList shownNames(const QModelIndex& parent = QModelIndex()) const;
    QModelIndex row(const QString& name, const QModelIndex& parent = QModelIndex()) const;
    void clickName(const QModelIndex& index);
    void clickStar(const QModelIndex& index);
    ServerTreeView* view() const { return page_->treeView(); }

    // Exists from init() to cleanup(). view() and the other helpers dereference it without a
    // check, so they work only in between.
    std::unique_ptr<ServerListWindow> page_;
};

void TestServerListWindow::initTestCase()
{
    // QSettings objects built without explicit names take their location from these two values, so
    // they are set before init() first touches the store.
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    // QSignalSpy keeps signal arguments as QVariant and needs the type registered to record it.
    // The tests later read it back with value<ServerIdentif>().
    qRegisterMetaType<ServerIdentif>("ServerIdentif");
}

void TestServerListWindow::init()
{
    // Defaults are restored before the page is built, so favourites and the last location of the
    // previous test cannot decide the starting view of this one.
    store()->setDefaults();
    page_ = std::make_unique<ServerListWindow>();
    page_->show();
    // Visibility checks, row rectangles and mouse clicks need a window that is really on screen.
    // If this check fails in init(), Qt Test skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
}

void TestServerListWindow::cleanup()
{
    // Destroying the page here means the next init() resets the store while no old page is alive.
    page_.reset();
}

// Loads servers as a new list, with false as the last argument, which lets the page pick its
// starting view again. Tests that want the current view kept call setServers() directly with -1
// and true. Settings that should affect the start must be stored before this call.
void TestServerListWindow::open(const QVector<ServerInfo>& servers, int protocol)
{
    page_->setServers(servers, protocol, false);
    // Delivers pending layout and show events, so that row rectangles and visibility are up to
    // date when the test goes on.
    QCoreApplication::processEvents();
}

// Looks the button up by object name, so the spelling must match the form exactly, "pbStandart"
// included. An unknown name gives null, which the callers do not check.
QPushButton* TestServerListWindow::button(const char* name) const
{
    return page_->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Reads column 0 of the view's current model: the top level by default, or the children of a group
// passed as parent. Section headers come out as "<*>" and "<=>". The model exists only after the
// first servers, so open() has to come first.
QStringList TestServerListWindow::shownNames(const QModelIndex& parent) const
{
    QStringList names;
    const QAbstractItemModel* model = view()->model();
    for (int r = 0; r < model->rowCount(parent); ++r)
        names << model->index(r, 0, parent).data().toString();
    return names;
}

// Returns the first match. On the Favorites view a starred server appears twice, and this gives
// the row in the upper section. With no match the index is invalid, which clickName() and
// clickStar() report as a failure. The index is not persistent, so look it up again after an
// action that rebuilds the list.
QModelIndex TestServerListWindow::row(const QString& name, const QModelIndex& parent) const
{
    const QAbstractItemModel* model = view()->model();
    for (int r = 0; r < model->rowCount(parent); ++r) {
        if (model->index(r, 0, parent).data().toString() == name)
            return model->index(r, 0, parent);
    }
    return {};
}

void TestServerListWindow::clickName(const QModelIndex& index)
{
    // A failing QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test carries on.
    QVERIFY(index.isValid());
    const QRect rect = view()->visualRect(index.sibling(index.row(), 0));
    // The rectangle is in viewport coordinates, so a row scrolled out of sight fails here instead
    // of sending a click outside the list.
    QVERIFY(view()->viewport()->rect().contains(rect.center()));
    // The fixed x of 100 lies in the name column, well away from the star at the right edge. Only
    // the height is taken from the row.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(100, rect.center().y()));
}

void TestServerListWindow::clickStar(const QModelIndex& index)
{
    QVERIFY(index.isValid());
    // Moves to column 1 of the same row, so callers can pass the column 0 index that row()
    // returns. On a group row the same spot holds the arrow.
    const QRect rect = view()->visualRect(index.sibling(index.row(), 1));
    QVERIFY(view()->viewport()->rect().contains(rect.center()));
    // The star's middle: 30 px left of the cell's right edge plus half its 21 px width.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 20, rect.center().y()));
}

void TestServerListWindow::formAndTexts()
{
    // The page is checked as built by init(), with no servers given, so these are the texts and
    // sizes of the bare form.
    QCOMPARE(page_->size(), QSize(340, 500));
    QCOMPARE(button("pbFavorites")->text(), QStringLiteral("Favorites"));
    QCOMPARE(button("pbStandart")->text(), QStringLiteral("Standard VPN"));
    QCOMPARE(button("pbDouble")->text(), QStringLiteral("Double VPN"));
    QVERIFY(button("pbSearch")->text().isEmpty());
    QVERIFY(!page_->searchEdit()->isVisible());
    QCOMPARE(page_->searchEdit()->placeholderText(), QStringLiteral("Location"));
    QCOMPARE(page_->searchEdit()->font().capitalization(), QFont::Capitalize); // "de" shows as "De"
    QCOMPARE(page_->searchEdit()->parentWidget()->objectName(), QStringLiteral("sectionWithButtons"));
    QVERIFY(!page_->model()); // no list before the first servers
}

void TestServerListWindow::keepsTheServersOfTheProtocol_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QStringList>("kept");
    // Protocol 4 needs UDP ports, 5 TCP ports and 6 an sslPort. The expected names stand in
    // catalogue order, because servers() is compared as returned and not as the view sorts it.
    QTest::newRow("UDP") << 4
                         << QStringList { QStringLiteral("Germany"), QStringLiteral("Austria"),
                                          QStringLiteral("NL-DE"), QStringLiteral("NL-FR") };
    QTest::newRow("TCP") << 5
                         << QStringList { QStringLiteral("Germany"), QStringLiteral("Sweden"),
                                          QStringLiteral("NL-DE"), QStringLiteral("NL-FR") };
    QTest::newRow("Imitation HTTPS") << 6
                                     << QStringList { QStringLiteral("Germany"), QStringLiteral("NL-DE"),
                                                      QStringLiteral("DE-SE") };
    // On a fresh page -1 has no earlier protocol to keep, so nothing is usable. Once a protocol is
    // set, -1 leaves it in place, as freshDataKeepsTheView() checks.
    QTest::newRow("none given yet") << -1 << QStringList();
    QTest::newRow("unknown") << 1 << QStringList();
}

void TestServerListWindow::keepsTheServersOfTheProtocol()
{
    QFETCH(int, protocol);
    QFETCH(QStringList, kept);
    // init() runs for each data row too, so a protocol from the row before cannot linger in the
    // page and change the -1 case.
    open(catalogue(), protocol);
    QStringList names;
    for (const ServerInfo& s : page_->servers())
        names << s.name;
    QCOMPARE(names, kept);
}

void TestServerListWindow::startsOnFavouritesWhenOneIsStored()
{
    // Both a favourite and a Double VPN last location are stored, to show that the favourite
    // decides the view.
    store()->setValue(settingsKeys::favoriteServersUdp, QStringList { id(QStringLiteral("Austria")) });
    store()->setValue(settingsKeys::lastLocationId, id(QStringLiteral("NL-DE")));
    open(catalogue(), 4);
    QVERIFY(button("pbFavorites")->isChecked());
    // "<*>" heads the starred servers and "<=>" the recommended ones. Austria stands in both
    // sections, and Double VPN servers are listed flat by full name instead of under a group.
    QCOMPARE(shownNames(),
             (QStringList { QStringLiteral("<*>"), QStringLiteral("Austria"), QStringLiteral("<=>"),
                            QStringLiteral("Austria"), QStringLiteral("Germany"), QStringLiteral("NL-DE"),
                            QStringLiteral("NL-FR") }));
    QVERIFY(view()->isVisible());
}

void TestServerListWindow::startsOnStandardWhenNoDoubleServerMatchesTheLastLocation()
{
    store()->setValue(settingsKeys::lastLocationId, id(QStringLiteral("NL-DE")));
    // Both servers are type 1, so the stored NL-DE has no match and the Double VPN button has
    // nothing to offer.
    open({ server(QStringLiteral("Germany")), server(QStringLiteral("Austria")) }, 5);
    QVERIFY(button("pbStandart")->isChecked());
    // isHidden() reports the button's own state, whereas isVisible() would also depend on its
    // parents being shown.
    QVERIFY(button("pbDouble")->isHidden());
    QCOMPARE(shownNames(), (QStringList { QStringLiteral("Austria"), QStringLiteral("Germany") }));

    // With Double VPN servers the same last location opens the tree.
    open(catalogue(), 5);
    QVERIFY(button("pbDouble")->isChecked());
    QVERIFY(!button("pbDouble")->isHidden());
    // DE-SE offers just Imitation HTTPS and is dropped for protocol 5, so there is no DE group
    // beside NL.
    QCOMPARE(shownNames(), QStringList { QStringLiteral("NL") });
}

void TestServerListWindow::startsOnDoubleWithoutStandardServers()
{
    // Each server becomes its own group, named by the part before the hyphen, and the groups are
    // sorted: NL-DE comes first in the input, but DE is shown above NL.
    open({ server(QStringLiteral("NL-DE"), 2), server(QStringLiteral("DE-SE"), 2) }, 5);
    QVERIFY(button("pbDouble")->isChecked());
    QVERIFY(button("pbStandart")->isHidden());
    QCOMPARE(shownNames(), (QStringList { QStringLiteral("DE"), QStringLiteral("NL") }));
}

void TestServerListWindow::withoutUsableServersOnlyTheFavouritesButtonShows()
{
    // Germany has TCP ports only, so protocol 4 filters it out and the page is left with an empty
    // list.
    open({ server(QStringLiteral("Germany"), 1, QStringLiteral("t")) }, 4);
    QVERIFY(!button("pbFavorites")->isHidden());
    QVERIFY(button("pbStandart")->isHidden());
    QVERIFY(button("pbDouble")->isHidden());
    QVERIFY(button("pbDouble")->isChecked()); // no last location: the Double VPN view
    QVERIFY(!view()->isVisible());

    // With a last location stored, the same empty start goes to Standard VPN instead, since no
    // Double VPN server matches it. The list stays hidden either way.
    store()->setValue(settingsKeys::lastLocationId, id(QStringLiteral("NL-DE")));
    open({}, 4);
    QVERIFY(button("pbStandart")->isChecked());
    QVERIFY(!view()->isVisible());
}

void TestServerListWindow::tabButtonsSwitchTheList()
{
    open(catalogue(), 4);
    // No favourite and no last location are stored, so with standard servers present the page
    // starts here.
    QVERIFY(button("pbStandart")->isChecked());
    QCOMPARE(shownNames(), (QStringList { QStringLiteral("Austria"), QStringLiteral("Germany") }));
    QTest::mouseClick(button("pbDouble"), Qt::LeftButton);
    QVERIFY(button("pbDouble")->isChecked());
    QVERIFY(!button("pbStandart")->isChecked());
    QCOMPARE(shownNames(), QStringList { QStringLiteral("NL") });
    QCOMPARE(shownNames(row(QStringLiteral("NL"))),
             (QStringList { QStringLiteral("NL-DE"), QStringLiteral("NL-FR") }));
    QTest::mouseClick(button("pbFavorites"), Qt::LeftButton);
    // Without favourites the "<*>" header is left out and the list begins with "<=>". Tests that
    // address rows by number depend on this.
    QCOMPARE(shownNames(),
             (QStringList { QStringLiteral("<=>"), QStringLiteral("Austria"), QStringLiteral("Germany"),
                            QStringLiteral("NL-DE"), QStringLiteral("NL-FR") }));
}

void TestServerListWindow::clickOnANameChoosesTheServer()
{
    open(catalogue(), 4);
    // The spy is made after open(), so it counts only signals caused by the clicks below.
    QSignalSpy chosen(page_.get(), &ServerListWindow::serverSelected);
    clickName(row(QStringLiteral("Germany")));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().value<ServerIdentif>(), ServerIdentif(kUser, QStringLiteral("Germany")));

    // A recommended server on the Favorites view is chosen the same way.
    QTest::mouseClick(button("pbFavorites"), Qt::LeftButton);
    // Row 0 is the "<=>" header, as nothing is starred, so the first recommended server is row 1.
    const QModelIndex recommended = view()->model()->index(1, 0);
    QCOMPARE(recommended.data().toString(), QStringLiteral("Austria"));
    clickName(recommended);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.last().first().value<ServerIdentif>(), ServerIdentif(kUser, QStringLiteral("Austria")));

    // A right click chooses nothing.
    const QRect rect = view()->visualRect(recommended);
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, QPoint(100, rect.center().y()));
    QCOMPARE(chosen.size(), 2);
}

void TestServerListWindow::clickOnAStarTogglesItAndStoresPerProtocol()
{
    open(catalogue(), 4);
    QSignalSpy chosen(page_.get(), &ServerListWindow::serverSelected);
    clickStar(row(QStringLiteral("Germany")));
    QCOMPARE(chosen.size(), 0); // the star does not choose the server
    // Column 1 carries the star state as a bool, so the model is checked here and the settings
    // store below.
    QCOMPARE(row(QStringLiteral("Germany")).sibling(row(QStringLiteral("Germany")).row(), 1).data().toBool(),
             true);
    QCOMPARE(stored(settingsKeys::favoriteServersUdp), QStringList { id(QStringLiteral("Germany")) });
    QVERIFY(stored(settingsKeys::favoriteServersTcp).isEmpty());
    QVERIFY(stored(settingsKeys::favoriteServersSsl).isEmpty());

    clickStar(row(QStringLiteral("Austria")));
    // Austria comes first although Germany was starred first and also leads the catalogue: the
    // list is saved in sorted order, not in order of clicks or input.
    QCOMPARE(stored(settingsKeys::favoriteServersUdp),
             (QStringList { id(QStringLiteral("Austria")), id(QStringLiteral("Germany")) }));
    clickStar(row(QStringLiteral("Germany")));
    QCOMPARE(stored(settingsKeys::favoriteServersUdp), QStringList { id(QStringLiteral("Austria")) });

    // A press alone changes nothing: the release toggles.
    const QModelIndex star = row(QStringLiteral("Austria")).sibling(row(QStringLiteral("Austria")).row(), 1);
    const QRect rect = view()->visualRect(star);
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 20, rect.center().y()));
    QCOMPARE(star.data().toBool(), true);
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 20, rect.center().y()));
    QCOMPARE(star.data().toBool(), false);
    QVERIFY(stored(settingsKeys::favoriteServersUdp).isEmpty());
}

void TestServerListWindow::favouritesOfProtocolsStayApart()
{
    open(catalogue(), 4);
    clickStar(row(QStringLiteral("Germany")));
    QCOMPARE(stored(settingsKeys::favoriteServersUdp), QStringList { id(QStringLiteral("Germany")) });

    // The same page switches protocol. The UDP star on Germany must not show here, although
    // Germany is usable over TCP as well.
    open(catalogue(), 5);
    QVERIFY(!button("pbFavorites")->isChecked());
    for (const ServerInfo& s : page_->servers())
        QVERIFY2(!s.favorite, qPrintable(s.name));
    clickStar(row(QStringLiteral("Sweden")));
    QCOMPARE(stored(settingsKeys::favoriteServersTcp), QStringList { id(QStringLiteral("Sweden")) });
    QCOMPARE(stored(settingsKeys::favoriteServersUdp), QStringList { id(QStringLiteral("Germany")) });

    open(catalogue(), 6);
    clickStar(row(QStringLiteral("Germany")));
    QCOMPARE(stored(settingsKeys::favoriteServersSsl), QStringList { id(QStringLiteral("Germany")) });

    // Returning to protocol 4 brings the UDP list back from the store, and since it holds Germany
    // the page opens on Favorites.
    open(catalogue(), 4);
    QVERIFY(button("pbFavorites")->isChecked());
    QCOMPARE(shownNames().mid(0, 3),
             (QStringList { QStringLiteral("<*>"), QStringLiteral("Germany"), QStringLiteral("<=>") }));
}

void TestServerListWindow::unstarringOnTheFavouritesViewRebuildsIt()
{
    store()->setValue(settingsKeys::favoriteServersUdp,
                      QStringList { id(QStringLiteral("Germany")), id(QStringLiteral("NL-FR")) });
    open(catalogue(), 4);
    QCOMPARE(shownNames().mid(0, 4),
             (QStringList { QStringLiteral("<*>"), QStringLiteral("Germany"), QStringLiteral("NL-FR"),
                            QStringLiteral("<=>") }));
    // Removing one star drops the row and moves the others up: NL-FR goes from row 2 to row 1 and
    // the "<=>" header from 3 to 2.
    clickStar(view()->model()->index(1, 0)); // Germany in the favourites section
    QCOMPARE(shownNames().mid(0, 3),
             (QStringList { QStringLiteral("<*>"), QStringLiteral("NL-FR"), QStringLiteral("<=>") }));
    QCOMPARE(stored(settingsKeys::favoriteServersUdp), QStringList { id(QStringLiteral("NL-FR")) });

    // The last favourite goes from its recommended row: the favourites section goes with it.
    const int nlfr = shownNames().lastIndexOf(QStringLiteral("NL-FR"));
    QVERIFY(nlfr > 2);
    clickStar(view()->model()->index(nlfr, 0));
    QCOMPARE(shownNames().first(), QStringLiteral("<=>"));
    QVERIFY(!shownNames().contains(QStringLiteral("<*>")));
    QVERIFY(stored(settingsKeys::favoriteServersUdp).isEmpty());
}

void TestServerListWindow::clicksOnHeadersAndBelowTheRowsDoNothing()
{
    store()->setValue(settingsKeys::favoriteServersUdp, QStringList { id(QStringLiteral("Germany")) });
    open(catalogue(), 4);
    QSignalSpy chosen(page_.get(), &ServerListWindow::serverSelected);
    // Two levels are watched: the view reports the index that was hit, even an invalid one, while
    // the page signals a choice only for a server.
    QSignalSpy pressed(view(), &ServerTreeView::selectLocationIndex);
    clickName(view()->model()->index(0, 0)); // "<*>"
    clickStar(view()->model()->index(0, 0));
    clickName(view()->model()->index(2, 0)); // "<=>"
    // Seven rows here: two headers, Germany as favourite and four recommended servers. The last is
    // row 6, and the click goes 10 px below it.
    const int rows = view()->model()->rowCount();
    const QRect last = view()->visualRect(view()->model()->index(rows - 1, 0));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(100, last.bottom() + 10));
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(stored(settingsKeys::favoriteServersUdp), QStringList { id(QStringLiteral("Germany")) });
    QVERIFY(!pressed.isEmpty());
    QVERIFY(!pressed.last().first().value<QModelIndex>().isValid()); // below the rows: an invalid index
}

void TestServerListWindow::groupRowOpensAndCloses()
{
    open(catalogue(), 4);
    QTest::mouseClick(button("pbDouble"), Qt::LeftButton);
    QSignalSpy chosen(page_.get(), &ServerListWindow::serverSelected);
    const QModelIndex group = row(QStringLiteral("NL"));
    QVERIFY(!view()->isExpanded(group));
    clickName(group);
    QVERIFY(view()->isExpanded(group));
    // The tree lays out the opened rows before their rectangles are used for the next click.
    QCoreApplication::processEvents();
    const QModelIndex child = row(QStringLiteral("NL-FR"), group);
    clickName(child); // fails unless the opened rows show in the list
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().value<ServerIdentif>(), ServerIdentif(kUser, QStringLiteral("NL-FR")));

    // The arrow in the star column closes it.
    clickStar(group);
    // In a group row a click in column 1 folds the group instead of setting a star, and the count
    // below shows that it is not taken as a choice.
    QVERIFY(!view()->isExpanded(group));
    QCOMPARE(chosen.size(), 1);
}

void TestServerListWindow::starInTheTreeToggles()
{
    open(catalogue(), 5);
    QTest::mouseClick(button("pbDouble"), Qt::LeftButton);
    const QModelIndex group = row(QStringLiteral("NL"));
    // The group is opened directly rather than by a click, so this test depends on the star alone.
    view()->expand(group);
    QCoreApplication::processEvents();
    QSignalSpy chosen(page_.get(), &ServerListWindow::serverSelected);
    clickStar(row(QStringLiteral("NL-DE"), group));
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(stored(settingsKeys::favoriteServersTcp), QStringList { id(QStringLiteral("NL-DE")) });
    QVERIFY(view()->isExpanded(group)); // the star does not close its group
}

void TestServerListWindow::searchFiltersAndClears()
{
    open(catalogue(), 4);
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QVERIFY(button("pbSearch")->isChecked());
    QVERIFY(page_->searchEdit()->isVisible());
    QVERIFY(button("pbStandart")->isHidden());
    QVERIFY(button("pbFavorites")->isHidden());
    // Search mode lists standard and Double VPN servers together, flat and without section
    // headers. An empty field filters nothing.
    QCOMPARE(shownNames(),
             (QStringList { QStringLiteral("Austria"), QStringLiteral("Germany"), QStringLiteral("NL-DE"),
                            QStringLiteral("NL-FR") }));
    // The clear button is found as the field's tool button. It is hidden while the field is empty.
    auto* clear = page_->searchEdit()->findChild<QToolButton*>();
    QVERIFY(clear && clear->isHidden());

    QTest::keyClicks(page_->searchEdit(), QStringLiteral("de"));
    QCOMPARE(page_->searchEdit()->text(), QStringLiteral("de")); // shown capitalised, kept as typed
    QVERIFY(!clear->isHidden());
    // The match ignores case and looks inside the name: "de" is found in NL-DE but not in Germany,
    // whose flag is DE.
    QCOMPARE(shownNames(), QStringList { QStringLiteral("NL-DE") });

    QTest::keyClicks(page_->searchEdit(), QStringLiteral("x"));
    // The text is now "dex", which matches no name, and an empty result hides the list.
    QVERIFY(!view()->isVisible());

    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(page_->searchEdit()->text().isEmpty());
    QVERIFY(clear->isHidden());
    QVERIFY(view()->isVisible());
    QCOMPARE(shownNames().size(), 4);

    // Out of search mode the field hides; its text comes back with it.
    QTest::keyClicks(page_->searchEdit(), QStringLiteral("aus"));
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QVERIFY(!page_->searchEdit()->isVisible());
    QVERIFY(button("pbStandart")->isChecked());
    // The text "aus" stays in the hidden field but must not filter the Standard VPN list, which
    // shows both its servers again.
    QCOMPARE(shownNames().size(), 2);
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QCOMPARE(shownNames(), QStringList { QStringLiteral("Austria") });
}

void TestServerListWindow::leavingSearchWithoutFavouritesFollowsTheLastLocation()
{
    // This location belongs to no server. On opening it leads to Standard VPN, but on leaving
    // search to the Double VPN view, so the two choices follow different rules.
    store()->setValue(settingsKeys::lastLocationId, id(QStringLiteral("XX-YY")));
    open({ server(QStringLiteral("Germany")) }, 4);
    QVERIFY(button("pbStandart")->isChecked());
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QVERIFY(!button("pbSearch")->isChecked());
    QCOMPARE(view()->model()->rowCount(), 0); // the empty Double VPN view
    QVERIFY(!view()->isVisible());

    // With a stored favourite it is the Favorites view.
    store()->setValue(settingsKeys::favoriteServersUdp, QStringList { id(QStringLiteral("Germany")) });
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QTest::mouseClick(button("pbSearch"), Qt::LeftButton);
    QVERIFY(button("pbFavorites")->isChecked());
    QVERIFY(view()->isVisible());
}

void TestServerListWindow::freshDataKeepsTheView()
{
    open(catalogue(), 4);
    QTest::mouseClick(button("pbDouble"), Qt::LeftButton);
    QVector<ServerInfo> more = catalogue();
    more << server(QStringLiteral("FR-IT"), 2);
    // With -1 and true the page keeps its protocol and its view. A plain open() would pick the
    // view again and land on Standard VPN, as there is no favourite or last location.
    page_->setServers(more, -1, true);
    QVERIFY(button("pbDouble")->isChecked());
    QCOMPARE(page_->protocolId(), 4);
    QCOMPARE(shownNames(), (QStringList { QStringLiteral("FR"), QStringLiteral("NL") }));
}

// Every ping round refreshes the page: an open group stays open and the chosen row stays current.
void TestServerListWindow::newLatenciesKeepOpenGroupsAndTheChoice()
{
    open(catalogue(), 4);
    QTest::mouseClick(button("pbDouble"), Qt::LeftButton);
    clickName(row(QStringLiteral("NL")));
    QVERIFY(view()->isExpanded(row(QStringLiteral("NL"))));
    // Set directly, without a click, so that the row is current but no server has been chosen
    // through the page.
    view()->setCurrentIndex(row(QStringLiteral("NL-FR"), row(QStringLiteral("NL"))));
    QVector<ServerInfo> measured = catalogue();
    // Latency is all that changes. Adding the same 5 to each server also keeps their order, so the
    // rows show the same names in the same places.
    for (ServerInfo& s : measured)
        s.ping += 5;
    page_->setServers(measured, -1, true);
    QVERIFY(view()->isExpanded(row(QStringLiteral("NL"))));
    QCOMPARE(view()->currentIndex().data().toString(), QStringLiteral("NL-FR"));

    // A list that changes what the rows show is a new list.
    measured << server(QStringLiteral("FR-IT"), 2);
    // FR-IT adds a group, so the rows have to be replaced this time. Expansion and current row are
    // not checked after that.
    page_->setServers(measured, -1, true);
    QCOMPARE(shownNames(), (QStringList { QStringLiteral("FR"), QStringLiteral("NL") }));
}

// A stored star is "login::name"; logins and names may themselves hold "::".
void TestServerListWindow::starsMatchTheirLoginAndName()
{
    // Builds a server with its own login, since server() would give it kUser.
    const auto of = [](const QString& login, const QString& name) {
        ServerInfo s = server(name);
        s.user = login;
        return s;
    };
    // "a::x::y" can be read as login "a" with name "x::y" or as login "a::x" with name "y", and
    // both servers count as starred. The servers "a::y" and "b::x::y" share parts of it but not
    // the whole id, so they must stay unstarred.
    store()->setValue(settingsKeys::favoriteServersUdp,
                      QStringList { QStringLiteral("a::x::y"), QStringLiteral("b::Germany") });
    open({ of(QStringLiteral("a"), QStringLiteral("x::y")), of(QStringLiteral("a::x"), QStringLiteral("y")),
           of(QStringLiteral("a"), QStringLiteral("y")), of(QStringLiteral("b::x"), QStringLiteral("y")),
           of(QStringLiteral("b"), QStringLiteral("Germany")),
           of(QStringLiteral("c"), QStringLiteral("Austria")) },
         4);
    QVERIFY(button("pbFavorites")->isChecked());
    const QStringList shown = shownNames();
    const int recommended = shown.indexOf(QStringLiteral("<=>"));
    // indexOf() gives -1 for a missing header, and mid() with a length of -1 would return the
    // whole list.
    QVERIFY(recommended > 0);
    // Two stored entries give three starred rows, because the first entry fits two servers.
    QCOMPARE(shown.mid(0, recommended),
             (QStringList { QStringLiteral("<*>"), QStringLiteral("x::y"), QStringLiteral("y"),
                            QStringLiteral("Germany") }));
}

void TestServerListWindow::storedFavouriteOfAMissingServerStaysUntilAChange()
{
    store()->setValue(settingsKeys::favoriteServersUdp,
                      QStringList { id(QStringLiteral("Gone")), id(QStringLiteral("Germany")) });
    open(catalogue(), 4);
    // Opening the page leaves the stored list untouched, including the entry with no server behind
    // it.
    QCOMPARE(stored(settingsKeys::favoriteServersUdp),
             (QStringList { id(QStringLiteral("Gone")), id(QStringLiteral("Germany")) }));
    QTest::mouseClick(button("pbStandart"), Qt::LeftButton);
    clickStar(row(QStringLiteral("Austria")));
    // A star click saves the list anew from the starred servers the page holds, so "Gone" drops
    // out while Germany stays.
    QCOMPARE(stored(settingsKeys::favoriteServersUdp),
             (QStringList { id(QStringLiteral("Austria")), id(QStringLiteral("Germany")) }));
}

void TestServerListWindow::rowsPaintTheirStarAndHeaders()
{
    store()->setValue(settingsKeys::favoriteServersUdp, QStringList { id(QStringLiteral("Germany")) });
    open(catalogue(), 4);
    QTest::mouseClick(button("pbStandart"), Qt::LeftButton);
    QCOMPARE(shownNames().mid(0, 2), (QStringList { QStringLiteral("Austria"), QStringLiteral("Germany") }));
    // Row rectangles are used directly as image coordinates, which holds at a device pixel ratio
    // of 1.
    QImage image = view()->viewport()->grab().toImage();
    // The star's middle, 20 px left of the row's right end: filled for Germany, hollow for Austria.
    const auto yellow
        = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) < 120; };
    // The star column has the same right edge in each row, so one x serves for both servers and
    // again for the Favorites view below.
    const int starX = view()->visualRect(view()->model()->index(0, 1)).right() - 20;
    QVERIFY(!yellow(image.pixel(starX, view()->visualRect(view()->model()->index(0, 1)).center().y())));
    QVERIFY(yellow(image.pixel(starX, view()->visualRect(view()->model()->index(1, 1)).center().y())));
    // The band behind the name, not hovered.
    QCOMPARE(QColor(image.pixel(200, 5)), QColor(250, 250, 250));

    QTest::mouseClick(button("pbFavorites"), Qt::LeftButton);
    // The view now shows other rows, so a new picture is needed. Row 0 is the "<*>" header and row
    // 1 is Germany with its star.
    image = view()->viewport()->grab().toImage();
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(242, 242, 242)); // the "<*>" header's band
    QVERIFY(yellow(image.pixel(starX, view()->visualRect(view()->model()->index(1, 1)).center().y())));
}

void TestServerListWindow::languageChangeTranslatesTheTexts()
{
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(":/translations/Vantrel_de")));
    QCoreApplication::installTranslator(&german);
    // Installing a translator makes the application post LanguageChange events to its windows.
    // They are delivered here, before the texts are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(button("pbFavorites")->text(), QStringLiteral("Favoriten"));
    QCOMPARE(button("pbStandart")->text(), QStringLiteral("Standard-VPN"));
    QCOMPARE(button("pbDouble")->text(), QStringLiteral("Doppel-VPN"));
    QCOMPARE(page_->searchEdit()->placeholderText(), QStringLiteral("Standort"));
    // The translator is a local object, so it is taken out before it goes out of scope. The texts
    // then return to their English source strings.
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(button("pbFavorites")->text(), QStringLiteral("Favorites"));
}

// Provides main() with an application object and runs the class. The moc include after it is
// needed because a Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestServerListWindow)
#include "tst_ServerListWindow.moc"
