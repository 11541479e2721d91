// Data access against the private server: bound values, keys, transactions,
// errors, the schema's defaults and a failed connection.
#include "app/guard.h"
#include "connection/database.h"
#include "data/schema.h"
#include "support/testdb.h"

#include <QDate>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

using namespace zel;
using zel::test::count;
using zel::test::DbTest;
using zel::test::one;

class DatabaseTest : public DbTest {};

TEST_F(DatabaseTest, QuotesBackslashesAndSqlSurviveARoundTrip) {
    const QStringList nasty = {"O'Neill",    "a\\b",        "x'; DROP TABLE `Products`; --",
                               "\"quoted\"", "Zürich £5 ½", "%_"};
    for (const QString& ref : nasty) {
        qint64 id =
            gConn().insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES (?)", {ref});
        EXPECT_GT(id, 40);
        EXPECT_EQ(one("SELECT `Customer Ref` FROM `Order Information` WHERE `Quote ID` = ?", {id})
                      .toString(),
                  ref);
        EXPECT_EQ(count("Order Information", "`Customer Ref` = ?", {ref}), 1);
    }
    EXPECT_EQ(count("Products"), 300);
}

TEST_F(DatabaseTest, MoneyArrivesAsExactDecimalText) {
    gConn().execute("UPDATE `Products` SET `Unit Price` = ? WHERE `Product ID` = 1",
                    {"1234567.8901"});
    EXPECT_EQ(one("SELECT `Unit Price` FROM `Products` WHERE `Product ID` = 1").toString(),
              "1234567.8901");
}

TEST_F(DatabaseTest, TransactionRollsBackEverythingOnFailure) {
    const int before = count("Order Details");
    EXPECT_THROW(gConn().transaction([] {
        gConn().execute("DELETE FROM `Order Details` WHERE `Order ID` = 1");
        gConn().execute("DELETE FROM `No Such Table`");
    }),
                 DbError);
    EXPECT_EQ(count("Order Details"), before);
    gConn().transaction(
        [] { gConn().execute("DELETE FROM `Order Details` WHERE `Order ID` = 1"); });
    EXPECT_EQ(count("Order Details", "`Order ID` = 1"), 0);
}

TEST_F(DatabaseTest, ErrorsCarryTheServerNumberAndAPlainMessage) {
    try {
        gConn().select("SELEC nonsense");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 1064);
        EXPECT_EQ(e.statement(), "SELEC nonsense");
    }
    // Strict mode refuses an over-long text instead of cutting it.
    try {
        gConn().execute("UPDATE `Status Table` SET `Status Letter` = ? WHERE `ID` = 1",
                        {"TOOLONG"});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 1406);
        EXPECT_EQ(e.userMessage(), "The text for Status Letter is too long to be stored.");
    }
    EXPECT_EQ(one("SELECT `Status Letter` FROM `Status Table` WHERE `ID` = 1").toString(), "A");
    // The guard shows the failure and keeps going.
    EXPECT_FALSE(guarded([] { gConn().execute("DELETE FROM `Nope`"); }));
    ASSERT_EQ(msgs->messages.size(), 1u);
    EXPECT_TRUE(msgs->last().contains("nope", Qt::CaseInsensitive));
}

TEST_F(DatabaseTest, ALineWithOnlyItsOrderAndProductHasSaneComputedColumns) {
    qint64 id = gConn().insert(
        "INSERT INTO `Order Details` (`Order ID`, `Product ID`) VALUES (?, ?)", {1, 5});
    RowSet rs = gConn().select(
        "SELECT CAST((`Unit Price`*`Quantity`*(1-`Discount`)*100)/100 AS DECIMAL(10,2)) AS "
        "`Extended Price`, `Quantity`-`Qty BI` AS `Qty OS`, `Quantity` FROM `Order Details` "
        "WHERE `ID` = ?",
        {id});
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.at(0, "Extended Price").toString(), "0.00");
    EXPECT_EQ(rs.at(0, "qty os").toString(), rs.at(0, "Quantity").toString());
}

TEST_F(DatabaseTest, AnEmptyBoxIsStoredAsNullAndADateAsADate) {
    QVariant telephone =
        toColumnValue(*schema::columnKind(schema::OrderInformation, "telephone"), "", "Telephone");
    QVariant d = toColumnValue(Kind::Date, "05/03/2026", "Date Entered");
    gConn().execute(
        "UPDATE `Order Information` SET `Telephone` = ?, `Quoted Date` = ? WHERE `Quote ID` = 1",
        {telephone, d});
    EXPECT_TRUE(
        one("SELECT `Telephone` IS NULL FROM `Order Information` WHERE `Quote ID` = 1").toBool());
    EXPECT_EQ(one("SELECT DATE_FORMAT(`Quoted Date`, '%Y-%m-%d') FROM `Order Information` "
                  "WHERE `Quote ID` = 1")
                  .toString(),
              "2026-03-05");
}

TEST(DatabaseConnection, AFailedOpenIsReportedOnFirstUseAndNeverHangs) {
    Database db("unreachable");
    ConnectionSettings s =
        parseDatabaseUrl("mysql://zel:zel@localhost/zel?socket=/nonexistent/zel.sock");
    EXPECT_FALSE(db.open(s));
    EXPECT_FALSE(db.isOpen());
    try {
        db.select("SELECT 1");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith("The database cannot be reached"))
            << e.text().toStdString();
    }
    // A missing ODBC data source fails the same way.
    Database odbc("missing-dsn");
    EXPECT_FALSE(odbc.open(parseDatabaseUrl("odbc://support:pw@NoSuchSource")));
    EXPECT_THROW(odbc.scalar("SELECT 1"), DbError);
}

TEST(DatabaseConnection, ReachesTheServerThroughAnOdbcDataSource) {
    Database db("odbc");
    ASSERT_TRUE(db.open(parseDatabaseUrl("odbc://zel:zel@ZelTest")))
        << db.lastOpenError().toStdString();
    EXPECT_EQ(
        db.scalar("SELECT `Status Description` FROM `Status Table` WHERE `ID` = ?", {1}).toString(),
        "Approved");
    EXPECT_EQ(db.scalar("SELECT `Customer Ref` FROM `Order Information` WHERE `Customer Ref` = ?",
                        {"O'NEILL/26/0429"})
                  .toString(),
              "O'NEILL/26/0429");
}

// ---- transactions when the connection goes or another session is in the way ----

namespace {

// A session of the test database that `gConn` does not share.
struct OwnSession {
    explicit OwnSession(const QString& name) : db(name) {
        if (!db.open(test::testSettings()))
            throw std::runtime_error(db.lastOpenError().toStdString());
        id = db.scalar("SELECT CONNECTION_ID()").toLongLong();
    }
    Database db;
    qint64 id = 0;
};

int ordersNamed(const QString& ref) {
    return count("Order Information", "`Customer Ref` = ?", {ref});
}

} // namespace

TEST_F(DatabaseTest, AReopenedConnectionStartsWithNoTransactionAndCommitsWhatItSays) {
    OwnSession s("reopened");
    // Dropped while idle: found by the next transaction, which stores nothing and says so.
    gConn().execute(QStringLiteral("KILL CONNECTION %1").arg(s.id));
    try {
        s.db.transaction([&] {
            s.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('R/1')");
        });
        FAIL() << "a transaction on a dropped connection succeeded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(e.userMessage().startsWith(
            "The connection to the database was lost, so this action was "
            "not saved. The next action connects again."))
            << e.userMessage().toStdString();
    }
    EXPECT_FALSE(s.db.inTransaction());
    // The next transaction reconnects and is really committed: others see it.
    s.db.transaction([&] {
        s.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('R/2')");
        s.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('R/2')");
    });
    EXPECT_FALSE(s.db.inTransaction());
    EXPECT_EQ(ordersNamed("R/1"), 0);
    EXPECT_EQ(ordersNamed("R/2"), 2);
    EXPECT_EQ(s.db.scalar("SELECT @@in_transaction").toInt(), 0);
}

TEST_F(DatabaseTest, NothingOfATransactionWhoseConnectionWentRunsOnTheNextOne) {
    OwnSession s("broken");
    // The work swallows the failure and goes on: its later statements must
    // not land, committed one by one, on a reopened connection.
    EXPECT_THROW(s.db.transaction([&] {
        s.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('B/1')");
        gConn().execute(QStringLiteral("KILL CONNECTION %1").arg(s.id));
        try {
            s.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('B/2')");
        } catch (const DbError&) {
        }
        s.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('B/3')");
    }),
                 DbError);
    EXPECT_EQ(ordersNamed("B/1") + ordersNamed("B/2") + ordersNamed("B/3"), 0);
    // Swallowed to the end: the commit refuses instead of pretending.
    OwnSession t("swallowed");
    EXPECT_THROW(t.db.transaction([&] {
        gConn().execute(QStringLiteral("KILL CONNECTION %1").arg(t.id));
        try {
            t.db.insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('B/4')");
        } catch (const DbError&) {
        }
    }),
                 DbError);
    EXPECT_EQ(ordersNamed("B/4"), 0);
    EXPECT_EQ(t.db.scalar("SELECT 1").toInt(), 1);
}

TEST_F(DatabaseTest, AFailedNestedPartUndoesTheWholeTransaction) {
    EXPECT_THROW(gConn().transaction([] {
        gConn().insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES ('N/1')");
        try {
            gConn().transaction([] { gConn().execute("DELETE FROM `No Such Table`"); });
        } catch (const DbError&) {
        }
    }),
                 DbError);
    EXPECT_EQ(ordersNamed("N/1"), 0);
    EXPECT_FALSE(gConn().inTransaction());
}

TEST_F(DatabaseTest, ADeadlockIsRetriedUntilBothSessionsHaveStored) {
    // Two workstations change the same two rows in opposite order: the
    // server picks one as the deadlock victim, which runs its work again.
    if (test::underWine())
        GTEST_SKIP() << "Wine's ODBC layer crashes when two threads use two connections at once; "
                        "the program itself uses its one connection on one thread";
    std::atomic<int> runs{0};
    std::vector<std::string> errors;
    std::mutex m;
    auto workstation = [&](int first, int second, const char* town) {
        try {
            OwnSession s(QStringLiteral("deadlock%1").arg(first));
            s.db.transaction([&] {
                ++runs;
                s.db.execute("UPDATE `Order Information` SET `Town` = ? WHERE `Quote ID` = ?",
                             {town, first});
                QThread::msleep(300);
                s.db.execute("UPDATE `Order Information` SET `Street2` = ? WHERE `Quote ID` = ?",
                             {town, second});
            });
        } catch (const std::exception& e) {
            std::lock_guard lock(m);
            errors.push_back(e.what());
        }
    };
    std::thread a(workstation, 1, 2, "A"), b(workstation, 2, 1, "B");
    a.join();
    b.join();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(runs.load(), 3); // one of the two ran twice
    EXPECT_EQ(count("Order Information",
                    "`Quote ID` IN (1, 2) AND `Town` IN ('A', 'B') AND `Street2` IN ('A', 'B')"),
              2);
}

TEST_F(DatabaseTest, ALockHeldTooLongIsWaitedOutThenToldInPlainWords) {
    OwnSession s("waiting");
    s.db.execute("SET SESSION innodb_lock_wait_timeout = 1");
    // Another session holds order 1 for a moment: the second run gets through.
    std::thread holder([] {
        OwnSession h("holder");
        h.db.begin();
        h.db.select("SELECT * FROM `Order Information` WHERE `Quote ID` = 1 FOR UPDATE");
        QThread::msleep(1500);
        h.db.rollback();
    });
    QThread::msleep(200);
    int runs = 0;
    s.db.transaction([&] {
        ++runs;
        s.db.execute("UPDATE `Order Information` SET `Town` = 'Waited' WHERE `Quote ID` = 1");
    });
    holder.join();
    EXPECT_GE(runs, 2);
    EXPECT_EQ(one("SELECT `Town` FROM `Order Information` WHERE `Quote ID` = 1").toString(),
              "Waited");

    // A conflict that never clears: a few runs, then plain words, and a
    // nested transaction leaves the retrying to the outermost.
    int outer = 0, inner = 0;
    try {
        gConn().transaction([&] {
            ++outer;
            gConn().transaction([&] {
                ++inner;
                throw DbError(1213,
                              "Deadlock found when trying to get lock; try restarting transaction");
            });
        });
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 1213);
        EXPECT_EQ(e.userMessage(),
                  "Another workstation was changing the same records at the same moment, so "
                  "this was not saved. Please try again.");
    }
    EXPECT_EQ(outer, 10);
    EXPECT_EQ(inner, 10);
    EXPECT_FALSE(gConn().inTransaction());
}

// ---- the servers of a cluster in one URL ----------------------------------

TEST(DatabaseUrl, AClusterListsItsServersInOrderAndKeepsTheFirstAsTheServer) {
    auto tcp = parseDatabaseUrl("mysql://u:p%2Cw@db1:3306,db2.local:3307,db3/zel");
    ASSERT_EQ(tcp.cluster.size(), 3);
    EXPECT_EQ(tcp.cluster[0].host, "db1");
    EXPECT_EQ(tcp.cluster[0].port, 3306);
    EXPECT_EQ(tcp.cluster[1].host, "db2.local");
    EXPECT_EQ(tcp.cluster[1].port, 3307);
    EXPECT_EQ(tcp.cluster[2].host, "db3");
    EXPECT_EQ(tcp.cluster[2].port, 0);
    EXPECT_EQ(tcp.host, "db1");
    EXPECT_EQ(tcp.port, 3306);
    EXPECT_EQ(tcp.password, "p,w");
    EXPECT_EQ(tcp.database, "zel");

    auto sockets = parseDatabaseUrl(
        "mysql://u:p@localhost/zel?socket=/a/n1.sock,/b/n%202.sock,/c/n3.sock&ssl-mode=DISABLED");
    ASSERT_EQ(sockets.servers().size(), 3);
    EXPECT_EQ(sockets.cluster[1].socket, "/b/n 2.sock");
    EXPECT_EQ(sockets.cluster[2].host, "localhost");
    EXPECT_EQ(sockets.socket, "/a/n1.sock");
    EXPECT_EQ(sockets.sslMode, "DISABLED");
    EXPECT_TRUE(sockets.describe().contains("socket /c/n3.sock"))
        << sockets.describe().toStdString();

    auto paired = parseDatabaseUrl("mysql://u:p@h1,[::1]:3307/zel?socket=/a.sock,/b.sock");
    EXPECT_EQ(paired.cluster[1].host, "::1");
    EXPECT_EQ(paired.cluster[1].port, 3307);
    EXPECT_EQ(paired.cluster[1].socket, "/b.sock");

    // One server stays a single server, as before.
    auto single = parseDatabaseUrl("mysql://u:p@db1:3306/zel?socket=/a.sock");
    EXPECT_TRUE(single.cluster.isEmpty());
    EXPECT_EQ(single.servers().size(), 1);
    EXPECT_EQ(single.servers()[0].socket, "/a.sock");

    for (const char* bad : {"mysql://u:p@db1:3306,db2:port/zel", "mysql://u:p@db1,,db3/zel",
                            "mysql://u:p@db1,db2/zel?socket=/a.sock",
                            "mysql://u:p@db1,db2/zel?socket=/a.sock,/b.sock,/c.sock",
                            "mysql://u:p@localhost/zel?socket=/a.sock,", "mysql://u:p@db1,db2"})
        EXPECT_THROW(parseDatabaseUrl(bad), std::invalid_argument) << bad;
}

TEST(DatabaseConnection, GoesOnToTheNextServerOfTheListThatAnswers) {
    test::resetDatabase();
    const ConnectionSettings good = test::testSettings();
    ConnectionSettings s = parseDatabaseUrl(
        QStringLiteral("mysql://zel:zel@localhost/%1?socket=/nonexistent/one.sock,%2")
            .arg(good.database, good.socket));
    Database db("second-of-two");
    ASSERT_TRUE(db.open(s)) << db.lastOpenError().toStdString();
    EXPECT_EQ(db.server(), 1);
    EXPECT_FALSE(db.clusterNode()); // the test server is a single one
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM `Status Table` WHERE `ID` = 1").toInt(), 1);

    // None answers: every server is named with its reason.
    Database none("none-of-two");
    EXPECT_FALSE(none.open(parseDatabaseUrl(
        "mysql://zel:zel@localhost/zel?socket=/nonexistent/one.sock,/nonexistent/two.sock")));
    EXPECT_TRUE(none.lastOpenError().contains("socket /nonexistent/one.sock: "))
        << none.lastOpenError().toStdString();
    EXPECT_TRUE(none.lastOpenError().contains("socket /nonexistent/two.sock: "));
}
