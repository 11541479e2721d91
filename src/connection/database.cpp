#include "connection/database.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

namespace zel {

DbError::DbError(int number, QString text, QString statement, bool lost)
    : std::runtime_error(text.toStdString()), number_(number), text_(std::move(text)),
      statement_(std::move(statement)), lost_(lost) {}

bool DbError::lostConnectionNumber(int number) {
    switch (number) {
    case 1053: // the server is shutting down
    case 1927: // the session was killed
    case 2002: // cannot connect through the socket
    case 2003: // cannot connect to the host
    case 2006: // the server has gone away
    case 2013: // lost during a statement
    case 2055: // lost while reading
    case 4031: // closed by the server after inactivity
        return true;
    default:
        return false;
    }
}

QString DbError::userMessage() const {
    if (conflict())
        return QStringLiteral(
            "Another workstation was changing the same records at the same moment, "
            "so this was not saved. Please try again.");
    // Strict mode refuses what a column cannot hold; say which column.
    static const QRegularExpression tooLong(QStringLiteral("Data too long for column '([^']+)'"));
    if (auto m = tooLong.match(text_); m.hasMatch())
        return QStringLiteral("The text for %1 is too long to be stored.").arg(m.captured(1));
    static const QRegularExpression outOfRange(
        QStringLiteral("Out of range value for column '([^']+)'"));
    if (auto m = outOfRange.match(text_); m.hasMatch())
        return QStringLiteral("The value for %1 is too large to be stored.").arg(m.captured(1));
    static const QRegularExpression incorrect(
        QStringLiteral("Incorrect (\\w+) value: '([^']*)' for column [^ ]*'([^']+)'"));
    if (auto m = incorrect.match(text_); m.hasMatch())
        return QStringLiteral("%1: \"%2\" is not a valid %3.")
            .arg(m.captured(3), m.captured(2), m.captured(1).toLower());
    return text_;
}

QString ServerAddress::describe() const {
    if (!socket.isEmpty())
        return QStringLiteral("socket %1").arg(socket);
    const QString h = host.isEmpty() ? QStringLiteral("localhost") : host;
    return port ? QStringLiteral("%1:%2").arg(h).arg(port) : h;
}

QList<ServerAddress> ConnectionSettings::servers() const {
    if (!cluster.isEmpty())
        return cluster;
    return {ServerAddress{host, port, socket}};
}

QString ConnectionSettings::qtDriver() const {
    if (driver == QLatin1String("QMYSQL") &&
        (!odbcDriver.isEmpty() || !QSqlDatabase::isDriverAvailable(driver)))
        return QStringLiteral("QODBC");
    return driver;
}

QString ConnectionSettings::describe() const {
    if (!unusable.isEmpty())
        return QStringLiteral("no usable connection settings");
    if (driver == QLatin1String("QODBC")) {
        if (!database.contains(u'='))
            return QStringLiteral("ODBC data source %1").arg(database);
        // A connection string, less any password written into it.
        static const QRegularExpression pwd(QStringLiteral("(PWD|PASSWORD)=[^;]*"),
                                            QRegularExpression::CaseInsensitiveOption);
        return QStringLiteral("ODBC connection %1")
            .arg(QString(database).replace(pwd, QStringLiteral("\\1=...")));
    }
    if (!cluster.isEmpty()) {
        QStringList all;
        for (const ServerAddress& a : cluster)
            all << a.describe();
        return QStringLiteral("database %1 on the cluster of %2").arg(database, all.join(", "));
    }
    if (!socket.isEmpty())
        return QStringLiteral("database %1 on socket %2").arg(database, socket);
    return QStringLiteral("database %1 on %2").arg(database, host);
}

namespace {

// "host", "host:port" or "[v6]:port" of a list of servers in a URL.
ServerAddress hostAndPort(const QString& item, const QString& url) {
    ServerAddress a;
    QString portText;
    if (item.startsWith(u'[')) {
        const int close = item.indexOf(u']');
        if (close < 0)
            throw std::invalid_argument("a server address is malformed in " + url.toStdString());
        a.host = item.mid(1, close - 1);
        if (item.mid(close + 1).startsWith(u':'))
            portText = item.mid(close + 2);
    } else {
        const int colon = item.lastIndexOf(u':');
        a.host = colon < 0 ? item : item.left(colon);
        if (colon >= 0)
            portText = item.mid(colon + 1);
    }
    a.host = QUrl::fromPercentEncoding(a.host.toUtf8());
    if (a.host.isEmpty())
        throw std::invalid_argument("a server of the list has no host name in " +
                                    url.toStdString());
    if (!portText.isEmpty()) {
        bool ok = false;
        a.port = portText.toInt(&ok);
        if (!ok || a.port <= 0 || a.port > 65535)
            throw std::invalid_argument("not a port number: " + portText.toStdString() + " in " +
                                        url.toStdString());
    }
    return a;
}

// odbc://USER:PASSWORD@DATASOURCE, or a connection string in the place of
// the data source: odbc://USER:PASSWORD@DRIVER={MariaDB ODBC 3.1 Driver};SERVER=db;DATABASE=zel
ConnectionSettings parseOdbcUrl(const QString& text) {
    ConnectionSettings s;
    s.driver = QStringLiteral("QODBC");
    const QString rest = text.mid(7);
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userInfo = rest.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        s.user = QUrl::fromPercentEncoding(userInfo.left(colon).toUtf8());
        if (colon >= 0)
            s.password = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8());
    }
    s.database = QUrl::fromPercentEncoding(rest.mid(at + 1).toUtf8());
    if (s.database.endsWith(u'/'))
        s.database.chop(1);
    if (s.database.isEmpty())
        throw std::invalid_argument("the URL names no data source: " + text.toStdString());
    return s;
}

// The servers of a cluster, "host1:3306,host2:3307", are more than a URL
// can hold: they are taken from `text` here and the first stands in for
// all of them. Empty for a single server.
QStringList takeClusterHosts(QString& text) {
    const int from = text.indexOf(QLatin1String("://"));
    if (from <= 0)
        return {};
    const int start = from + 3;
    int end = text.size();
    for (QChar c : {u'/', u'?', u'#'})
        if (int i = text.indexOf(c, start); i >= 0 && i < end)
            end = i;
    const int at = text.lastIndexOf(u'@', end - 1);
    const int hostStart = at >= start ? at + 1 : start;
    const QString hosts = text.mid(hostStart, end - hostStart);
    if (!hosts.contains(u','))
        return {};
    const QStringList hostList = hosts.split(u',');
    text.replace(hostStart, end - hostStart, hostList.first());
    return hostList;
}

// What a mysql URL says besides its user: the server, the database and
// the query's options.
void readMysqlUrl(ConnectionSettings& s, const QUrl& url) {
    s.driver = QStringLiteral("QMYSQL");
    s.host = url.host();
    s.port = url.port(0);
    s.database = url.path(QUrl::FullyDecoded).mid(1);
    const QUrlQuery query(url);
    s.socket = query.queryItemValue(QStringLiteral("socket"), QUrl::FullyDecoded);
    s.sslMode = query.queryItemValue(QStringLiteral("ssl-mode"), QUrl::FullyDecoded).toUpper();
    s.sslCa = query.queryItemValue(QStringLiteral("ssl-ca"), QUrl::FullyDecoded);
    s.sslCert = query.queryItemValue(QStringLiteral("ssl-cert"), QUrl::FullyDecoded);
    s.sslKey = query.queryItemValue(QStringLiteral("ssl-key"), QUrl::FullyDecoded);
    s.odbcDriver = query.queryItemValue(QStringLiteral("odbc-driver"), QUrl::FullyDecoded);
    if (s.odbcDriver.isEmpty())
        s.odbcDriver = qEnvironmentVariable("ZEL_ODBC_DRIVER");
    if (!s.sslMode.isEmpty() && s.sslMode != QLatin1String("DISABLED") &&
        s.sslMode != QLatin1String("PREFERRED") && s.sslMode != QLatin1String("REQUIRED"))
        throw std::invalid_argument("ssl-mode must be DISABLED, PREFERRED or REQUIRED, not " +
                                    s.sslMode.toStdString());
}

// The servers of a cluster, by host or by socket (one for each server,
// separated by commas); the first is where the settings say the server is.
void setCluster(ConnectionSettings& s, const QStringList& hostList, const QString& given) {
    const QStringList sockets = s.socket.contains(u',') ? s.socket.split(u',') : QStringList{};
    if (!hostList.isEmpty() && !sockets.isEmpty() && hostList.size() != sockets.size())
        throw std::invalid_argument("the URL names " + std::to_string(hostList.size()) +
                                    " servers but " + std::to_string(sockets.size()) +
                                    " sockets: " + given.toStdString());
    if (!hostList.isEmpty() && sockets.isEmpty() && !s.socket.isEmpty())
        throw std::invalid_argument("one socket for several servers: name a socket for each "
                                    "server, separated by commas: " +
                                    given.toStdString());
    const qsizetype n = std::max(hostList.size(), sockets.size());
    for (qsizetype i = 0; i < n; ++i) {
        ServerAddress a = hostList.isEmpty() ? ServerAddress{s.host, s.port, {}}
                                             : hostAndPort(hostList[i], given);
        if (!sockets.isEmpty()) {
            a.socket = sockets[i].trimmed();
            if (a.socket.isEmpty())
                throw std::invalid_argument("an empty socket in the list: " + given.toStdString());
        }
        s.cluster << a;
    }
    if (!s.cluster.isEmpty()) {
        s.host = s.cluster.first().host;
        s.port = s.cluster.first().port;
        s.socket = s.cluster.first().socket;
    }
}

// A mysql URL's server as a connection string of the MariaDB ODBC driver.
QString odbcConnectionString(const ConnectionSettings& s, const ServerAddress& where) {
    const QString driver =
        s.odbcDriver.isEmpty() ? QStringLiteral("MariaDB ODBC 3.1 Driver") : s.odbcDriver;
    // A name goes in braces; a library's path is given as it is.
    const bool path = driver.contains(u'/') || driver.contains(u'\\');
    QStringList parts = {QStringLiteral("DRIVER=") + (path ? driver : u'{' + driver + u'}')};
    if (!where.socket.isEmpty()) {
        parts << QStringLiteral("SOCKET=") + where.socket;
    } else {
        parts << QStringLiteral("SERVER=") +
                     (where.host.isEmpty() ? QStringLiteral("localhost") : where.host);
        if (where.port)
            parts << QStringLiteral("PORT=%1").arg(where.port);
    }
    parts << QStringLiteral("DATABASE=") + s.database;
    if (s.sslMode != QLatin1String("DISABLED")) {
        if (!s.sslCa.isEmpty())
            parts << QStringLiteral("SSLCA=") + s.sslCa;
        if (!s.sslCert.isEmpty())
            parts << QStringLiteral("SSLCERT=") + s.sslCert;
        if (!s.sslKey.isEmpty())
            parts << QStringLiteral("SSLKEY=") + s.sslKey;
        if (s.sslMode == QLatin1String("REQUIRED"))
            parts << QStringLiteral("FORCETLS=1") << QStringLiteral("SSLVERIFY=1");
    }
    return parts.join(u';');
}

// The server of a mysql connection through the MariaDB driver, and the
// driver's options for it.
QStringList mysqlOptions(QSqlDatabase& db, const ConnectionSettings& settings,
                         const ServerAddress& where) {
    QStringList options;
    db.setHostName(where.host.isEmpty() ? QStringLiteral("localhost") : where.host);
    if (where.port)
        db.setPort(where.port);
    if (!where.socket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=") + where.socket;
    options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5");
    // The driver encrypts when it is given a certificate; with none named,
    // the server's is checked against the system's authorities.
    if (settings.sslMode != QLatin1String("DISABLED")) {
        if (!settings.sslCa.isEmpty())
            options << QStringLiteral("SSL_CA=") + settings.sslCa;
        else if (settings.sslMode == QLatin1String("REQUIRED"))
            options << QStringLiteral("SSL_CAPATH=/etc/ssl/certs");
        if (!settings.sslCert.isEmpty())
            options << QStringLiteral("SSL_CERT=") + settings.sslCert;
        if (!settings.sslKey.isEmpty())
            options << QStringLiteral("SSL_KEY=") + settings.sslKey;
    }
    return options;
}

// True when the open connection is encrypted.
bool encrypted(QSqlDatabase& db) {
    QSqlQuery tls(db);
    return tls.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && tls.next() &&
           !tls.value(1).toString().isEmpty();
}

// A cluster node takes part only while it is in step with the others;
// otherwise its data may be behind, or it refuses work. Sets `clusterNode`
// when the server is a node that may be used; gives why one may not be
// (the server's error text) when it may not.
std::optional<QString> joinCluster(QSqlDatabase& db, bool& clusterNode) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT @@wsrep_on")) || !q.next() || q.value(0).toInt() != 1)
        return std::nullopt;
    QString state, ready;
    if (q.exec(QStringLiteral("SHOW STATUS WHERE `Variable_name` IN "
                              "('wsrep_local_state_comment', 'wsrep_ready')"))) {
        while (q.next()) {
            if (q.value(0).toString().compare(QLatin1String("wsrep_ready"), Qt::CaseInsensitive) ==
                0)
                ready = q.value(1).toString();
            else
                state = q.value(1).toString();
        }
    }
    if (ready.compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0 ||
        state != QLatin1String("Synced"))
        return QStringLiteral("the cluster node is not in step with the others (%1)")
            .arg(state.isEmpty() ? QStringLiteral("state unknown") : state);
    // Reads, updates and deletes first see every write the cluster has
    // committed, whichever node took it.
    if (!q.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 3")))
        return q.lastError().text().trimmed();
    clusterNode = true;
    return std::nullopt;
}

} // namespace

ConnectionSettings parseDatabaseUrl(const QString& given) {
    // An ODBC data source name keeps its case, and a connection string
    // ("DRIVER=...;SERVER=...") holds characters no URL host may: neither is
    // read as a URL.
    if (given.startsWith(QLatin1String("odbc://"), Qt::CaseInsensitive))
        return parseOdbcUrl(given);
    QString text = given;
    const QStringList hostList = takeClusterHosts(text);
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw std::invalid_argument("not a database URL: " + text.toStdString());
    ConnectionSettings s;
    s.user = url.userName(QUrl::FullyDecoded);
    s.password = url.password(QUrl::FullyDecoded);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("mysql") && scheme != QLatin1String("mariadb"))
        throw std::invalid_argument("unknown database URL scheme: " + scheme.toStdString());
    readMysqlUrl(s, url);
    if (s.database.isEmpty())
        throw std::invalid_argument("the URL names no database: " + text.toStdString());
    setCluster(s, hostList, given);
    return s;
}

int RowSet::indexOf(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant& RowSet::at(int row, const QString& column) const {
    static const QVariant none;
    int c = indexOf(column);
    if (c < 0 || row < 0 || row >= rows.size())
        return none;
    return rows[row][c];
}

Database::Database(QString connectionName) : name_(std::move(connectionName)) {}

Database::~Database() {
    release();
}

void Database::release() {
    close();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(name_, false);
}

bool Database::open(const ConnectionSettings& settings) {
    close();
    settings_ = settings;
    configured_ = true;
    return openFrom(0);
}

bool Database::openFrom(int first) {
    lost_ = false;
    clusterNode_ = false;
    indexes_.clear();
    if (!settings_.unusable.isEmpty()) {
        lastOpenError_ = settings_.unusable;
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(settings_.qtDriver())) {
        lastOpenError_ =
            QStringLiteral("the %1 database driver is not installed").arg(settings_.qtDriver());
        return false;
    }
    const QList<ServerAddress> servers = settings_.servers();
    const int n = settings_.driver == QLatin1String("QMYSQL") ? int(servers.size()) : 1;
    QStringList why;
    for (int k = 0; k < n; ++k) {
        const int index = (first + k) % n;
        const QString failed = openServer(index);
        if (failed.isEmpty()) {
            server_ = index;
            lastOpenError_.clear();
            return true;
        }
        why << (n > 1 ? servers[index].describe() + QStringLiteral(": ") + failed : failed);
    }
    close();
    lastOpenError_ = why.join(QStringLiteral("; "));
    return false;
}

QString Database::openServer(int index) {
    const ConnectionSettings& settings = settings_;
    if (QSqlDatabase::contains(name_)) {
        if (handle().isOpen())
            handle().close();
        QSqlDatabase::removeDatabase(name_);
    }
    const QString qtDriver = settings.qtDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, name_);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    QStringList options;
    if (settings.driver == QLatin1String("QMYSQL") && qtDriver == QLatin1String("QODBC")) {
        db.setDatabaseName(odbcConnectionString(settings, settings.servers().value(index)));
        options << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5");
    } else if (settings.driver == QLatin1String("QMYSQL")) {
        options = mysqlOptions(db, settings, settings.servers().value(index));
    } else {
        options << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5");
    }
    db.setConnectOptions(options.join(u';'));
    if (!db.open()) {
        QString error = db.lastError().text().trimmed();
        if (error.isEmpty())
            error = QStringLiteral("the connection could not be opened");
        return error;
    }
    // The driver falls back to a plain connection when the server offers no
    // encryption; a URL that requires it refuses that.
    if (settings.sslMode == QLatin1String("REQUIRED") && !encrypted(db)) {
        db.close();
        return QStringLiteral("the server offers no encrypted connection (TLS), which the "
                              "settings require (ssl-mode=REQUIRED)");
    }
    if (const auto refused = joinCluster(db, clusterNode_)) {
        db.close();
        return *refused;
    }
    QSqlQuery q(db);
    // Strict mode for this session too, so nothing is silently truncated.
    q.exec(
        QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', @@sql_mode, 'STRICT_ALL_TABLES')"));
    if (qtDriver == QLatin1String("QMYSQL"))
        q.exec(QStringLiteral("SET NAMES utf8mb4"));
    return {};
}

bool Database::isOpen() const {
    if (!QSqlDatabase::contains(name_))
        return false;
    return handle().isOpen() && !lost_;
}

void Database::close() {
    if (QSqlDatabase::contains(name_)) {
        QSqlDatabase db = handle();
        if (db.isOpen())
            db.close();
    }
    resetTransaction();
}

void Database::ensureOpen() {
    if (!configured_)
        throw DbError(0,
                      QStringLiteral("The database cannot be reached: no connection is set up."));
    if (isOpen())
        return;
    // A lost connection goes on with the next server of a cluster; the one
    // that was lost is tried last.
    const int n = int(settings_.servers().size());
    const int first = lost_ && n > 1 ? (server_ + 1) % n : server_;
    close();
    if (!openFrom(first))
        throw DbError(0, QStringLiteral("The database cannot be reached (%1): %2")
                             .arg(settings_.describe(), lastOpenError_));
}

void Database::fail(const QSqlError& e, const QString& sql) {
    // The driver may give several native codes; the first is the server's.
    static const QRegularExpression leading(QStringLiteral("^\\s*(-?\\d+)"));
    const auto m = leading.match(e.nativeErrorCode());
    const int number = m.hasMatch() ? m.captured(1).toInt() : -1;
    const bool lost =
        DbError::lostConnectionNumber(number) || e.type() == QSqlError::ConnectionError;
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (lost) {
        // Reported now; the next action opens the connection again.
        lost_ = true;
        if (committing_) {
            lostAtCommit_ = true;
            text = QStringLiteral(
                       "The connection to the database was lost while the changes were being "
                       "saved, so they may not have been stored: check them. The next action "
                       "connects again. (%1)")
                       .arg(text);
        } else if (depth_ > 0) {
            broken_ = true;
            text = lostInTransaction().text() + QStringLiteral(" (%1)").arg(text);
        } else {
            text = QStringLiteral("The connection to the database was lost (%1). The next action "
                                  "connects again.")
                       .arg(text);
        }
    }
    throw DbError(number, text, sql, lost);
}

DbError Database::lostInTransaction() const {
    return DbError(
        2013,
        QStringLiteral("The connection to the database was lost, so this action was not saved. "
                       "The next action connects again."),
        {}, true);
}

void Database::resetTransaction() {
    depth_ = 0;
    doomed_ = false;
    broken_ = false;
    committing_ = false;
}

QSqlQuery Database::run(const QString& sql, const QVariantList& binds) {
    // Nothing of a transaction whose connection was lost may run on a new one.
    if (depth_ > 0 && broken_)
        throw lostInTransaction();
    ensureOpen();
    if (hook_)
        hook_(sql);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    const bool odbc = handle().driverName() == QLatin1String("QODBC");
    for (const QVariant& v : binds) {
        // Qt's ODBC driver counts a text's terminating zero as part of it;
        // UTF-8 bytes go over with their exact length.
        if (odbc && v.typeId() == QMetaType::QString && !v.isNull())
            q.addBindValue(v.toString().toUtf8());
        else
            q.addBindValue(v);
    }
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

QSqlQuery Database::read(const QString& sql, const QVariantList& binds) {
    try {
        return run(sql, binds);
    } catch (const DbError& e) {
        static const QRegularExpression reading(QStringLiteral("^\\s*(SELECT|SHOW)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (!e.connectionLost() || depth_ > 0 || settings_.servers().size() < 2 ||
            !reading.match(sql).hasMatch())
            throw;
    }
    return run(sql, binds);
}

RowSet Database::select(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = read(sql, binds);
    RowSet rs;
    QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        rs.columns << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        rs.rows.push_back(std::move(row));
    }
    return rs;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = read(sql, binds);
    if (q.next())
        return q.value(0);
    return QVariant();
}

bool Database::hasIndex(const QString& table, const QString& index) {
    const QString key = table + u'\n' + index;
    if (const auto known = indexes_.constFind(key); known != indexes_.cend())
        return *known;
    bool found = false;
    try {
        found = !scalar(QStringLiteral("SELECT 1 FROM information_schema.STATISTICS "
                                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                       "AND INDEX_NAME = ? LIMIT 1"),
                        {table, index})
                     .isNull();
    } catch (const DbError& e) {
        // A server that cannot say is taken not to have it; a lost
        // connection is the caller's to report.
        if (e.connectionLost())
            throw;
    }
    indexes_.insert(key, found);
    return found;
}

qint64 Database::execute(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = run(sql, binds);
    return q.numRowsAffected();
}

qint64 Database::insert(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = run(sql, binds);
    QVariant id = q.lastInsertId();
    if (!id.isValid()) {
        QSqlQuery last(handle());
        if (last.exec(QStringLiteral("SELECT LAST_INSERT_ID()")) && last.next())
            id = last.value(0);
    }
    return id.toLongLong();
}

void Database::begin() {
    if (depth_ > 0) {
        // Nested: joins the open transaction; the outermost decides.
        if (broken_)
            throw lostInTransaction();
        ++depth_;
        return;
    }
    ensureOpen(); // a reopened connection has no transaction open
    resetTransaction();
    lostAtCommit_ = false;
    depth_ = 1;
    if (hook_)
        hook_(QStringLiteral("START TRANSACTION"));
    if (!handle().transaction()) {
        const QSqlError e = handle().lastError();
        try {
            fail(e, QStringLiteral("START TRANSACTION"));
        } catch (...) {
            resetTransaction();
            throw;
        }
    }
}

void Database::commit() {
    if (depth_ == 0)
        throw DbError(0, QStringLiteral("Nothing was saved: no transaction was open to commit."),
                      QStringLiteral("COMMIT"));
    if (depth_ > 1) {
        --depth_;
        return;
    }
    if (broken_) {
        resetTransaction();
        throw lostInTransaction();
    }
    if (doomed_) {
        rollback();
        throw DbError(0, QStringLiteral("Part of this action failed, so none of it was saved."),
                      QStringLiteral("COMMIT"));
    }
    if (hook_)
        hook_(QStringLiteral("COMMIT"));
    committing_ = true;
    if (!handle().commit()) {
        const QSqlError e = handle().lastError();
        try {
            fail(e, QStringLiteral("COMMIT"));
        } catch (const DbError& failed) {
            if (!failed.connectionLost())
                handle().rollback();
            resetTransaction();
            throw;
        }
    }
    resetTransaction();
}

void Database::rollback() {
    if (depth_ == 0)
        return;
    if (depth_ > 1) {
        // A nested part failed: the outermost rolls everything back.
        --depth_;
        doomed_ = true;
        return;
    }
    const bool usable = !lost_ && !broken_;
    resetTransaction();
    // A lost connection took its transaction with it.
    if (usable && !handle().rollback()) {
        bool ok = false;
        if (DbError::lostConnectionNumber(handle().lastError().nativeErrorCode().toInt(&ok)) && ok)
            lost_ = true;
    }
}

bool Database::retryAfter(const DbError& e, int attempt,
                          std::chrono::steady_clock::time_point started) {
    // A lock wait can last the server's whole timeout: once ten seconds have
    // gone by the user is told rather than kept waiting. Ten attempts: two
    // workstations on two nodes of a cluster allocating numbers in a tight
    // loop were seen to need more than five.
    constexpr int kAttempts = 10;
    if (e.connectionLost()) {
        // Each other node of a cluster once; nothing of the work was committed.
        const int nodes = int(settings_.servers().size());
        return nodes > 1 && !lostAtCommit_ && attempt < nodes;
    }
    if (!e.conflict() || attempt >= kAttempts ||
        std::chrono::steady_clock::now() - started > std::chrono::seconds(10))
        return false;
    QThread::msleep(QRandomGenerator::global()->bounded(10 * attempt, 40 * attempt + 1));
    return true;
}

Database& gConn() {
    // Lives to the end of the process; the program releases it before Qt goes.
    static Database* db = new Database;
    return *db;
}

} // namespace zel
