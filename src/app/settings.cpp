#include "connection/settings.h"
#include "connection/platform.h"
#include "values/val.h"

#include <QDir>
#include <QProcessEnvironment>

namespace zel {

namespace {
QString& folderOverride() {
    static QString path;
    return path;
}
} // namespace

QString defaultDatabaseUrl() {
    return QStringLiteral("odbc://support:kq4vnz8tpw@ZelDental2");
}

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](const QString& name) -> QString {
            if (a.startsWith(name + u'='))
                return a.mid(name.size() + 1);
            if (i + 1 < args.size())
                return args[++i];
            cl.error = QStringLiteral("%1 needs a value").arg(name);
            return {};
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("/?")) {
            cl.help = true;
        } else if (a == QLatin1String("--database") || a.startsWith(QLatin1String("--database="))) {
            cl.databaseUrl = value(QStringLiteral("--database"));
        } else if (a == QLatin1String("--data-dir") || a.startsWith(QLatin1String("--data-dir="))) {
            cl.dataDir = value(QStringLiteral("--data-dir"));
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            cl.extra << a;
            // an option's value, if it has one, goes along with it
            if (!a.contains(u'=') && i + 1 < args.size() &&
                !args[i + 1].startsWith(QLatin1String("--")))
                cl.extra << args[++i];
        } else if (a.startsWith(QLatin1String("-platform")) || a == QLatin1String("-style")) {
            ++i; // Qt's own options, already taken by QApplication
        } else {
            positional << a;
        }
    }
    // The old command line was one text; a number followed by words reads as
    // that number.
    cl.window = valToInt(positional.join(u' '));
    const auto env = QProcessEnvironment::systemEnvironment();
    if (cl.databaseUrl.isEmpty())
        cl.databaseUrl = env.value(QStringLiteral("ZEL_DATABASE"));
    if (cl.databaseUrl.isEmpty())
        cl.databaseUrl = defaultDatabaseUrl();
    if (cl.dataDir.isEmpty())
        cl.dataDir = env.value(QStringLiteral("ZELDATA"));
    if (cl.dataDir.isEmpty())
        cl.dataDir = platform::defaultWorkstationFolder();
    return cl;
}

QString helpText() {
    QString text = QStringLiteral(
        "Usage: zel-purchasing [NUMBER] [options]\n"
        "\n"
        "Purchasing for the practice: purchase orders, goods inward, order search.\n"
        "\n"
        "  NUMBER              0 or none opens the purchase order window; any other\n"
        "                      number opens the goods inward window\n"
        "  --database URL      the database to use (else $ZEL_DATABASE, else the URL\n"
        "                      in ~/.config/zel-purchasing/database.conf, else the\n"
        "                      practice's ODBC data source ZelDental2):\n"
        "                        mysql://USER:PASSWORD@HOST:PORT/DATABASE\n"
        "                        mysql://USER:PASSWORD@localhost/DATABASE?socket=/path/to/socket\n"
        "                        odbc://USER:PASSWORD@DATASOURCE\n"
        "                      a mysql URL also takes ?ssl-mode=REQUIRED&ssl-ca=/path/ca.pem\n"
        "  --data-dir PATH     the workstation folder (else $ZELDATA, else %1)\n"
        "  --print-order QUOTEID --pdf FILE\n"
        "                      writes the purchase order as stored to a PDF, no window\n"
        "  --print-goods-in QUOTEID --pdf FILE\n"
        "                      writes the goods-in schedule as stored to a PDF, no window\n"
        "  --version           the program's version\n"
        "  --help              this text\n");
    text = text.arg(platform::defaultWorkstationFolderText());
    return text.replace(
        QStringLiteral("~/.config/zel-purchasing/database.conf"),
        QDir::toNativeSeparators(platform::configFolderText() + QStringLiteral("/database.conf")));
}

QString workstationFolder() {
    QString path = folderOverride();
    if (path.isEmpty()) {
        path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELDATA"));
        if (path.isEmpty())
            path = platform::defaultWorkstationFolder();
    }
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

void setWorkstationFolder(const QString& path) {
    folderOverride() = path;
}

} // namespace zel
