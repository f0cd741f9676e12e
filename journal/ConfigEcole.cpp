/*
 * Reads the school settings of this computer from a file of "key = value" lines and builds the
 * libpq connection string from them. lis finds the path, parses the lines, checks the values, and
 * fills in the computer's name when none is given. No result with an empty erreur means there is
 * no file, while a text in erreur means the file cannot be used, so callers have to look at both.
 * conninfo then turns the service that was read into the string a connection is opened with.
 */
#include "journal/ConfigEcole.h"

#include "journal/Pg.h"
#include "journal/SchemaEcole.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// A service's name as pg_service.conf spells its sections.
bool serviceValide(const QString &s)
{
    static const QRegularExpression forme(QStringLiteral("^[A-Za-z0-9_.-]{1,63}$"));
    return forme.match(s).hasMatch();
}

bool posteValide(const QString &p)
{
    // With Unicode properties \w takes accented letters too, so "École 2" passes here, while a
    // service's name is limited to ASCII.
    static const QRegularExpression forme(QStringLiteral("^[\\w .-]{1,63}$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return forme.match(p).hasMatch();
}

} // namespace

QString ConfigEcole::cheminParDefaut()
{
    const QString autre = qEnvironmentVariable("VISTALOU_ECOLE_CONF");
    // A variable set but empty counts as not set.
    return autre.isEmpty() ? kChemin : autre;
}

std::optional<ConfigEcole> ConfigEcole::lis(QString &erreur)
{
    return lis(cheminParDefaut(), erreur);
}

std::optional<ConfigEcole> ConfigEcole::lis(const QString &chemin, QString &erreur)
{
    erreur.clear();
    QFile f(chemin);
    if (!f.exists())
        return std::nullopt;
    // A settings file is a few lines: anything far longer is not one.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) {
        erreur = QStringLiteral("Le fichier %1 ne peut pas être lu.").arg(chemin);
        return std::nullopt;
    }
    ConfigEcole c;
    int numero = 0;
    while (!f.atEnd()) {
        const QString ligne = QString::fromUtf8(f.readLine()).trimmed();
        ++numero;
        if (ligne.isEmpty() || ligne.startsWith(u'#') || ligne.startsWith(u';'))
            continue;
        // Without "=" egal is -1 and left(-1) returns the whole line, so a bare "service" would
        // match the key; the egal > 0 tests refuse it. Only the first "=" separates, and a key
        // given twice keeps its last value.
        const qsizetype egal = ligne.indexOf(u'=');
        const QString cle = ligne.left(egal).trimmed();
        const QString valeur = ligne.mid(egal + 1).trimmed();
        if (egal > 0 && cle == QLatin1String("service"))
            c.service = valeur;
        else if (egal > 0 && cle == QLatin1String("classe"))
            c.classe = valeur;
        else if (egal > 0 && cle == QLatin1String("poste"))
            c.poste = valeur;
        else {
            // Quotes the key alone when there is one, otherwise the first 40 characters of the
            // line.
            erreur = QStringLiteral("%1, ligne %2 : « %3 » n'est pas un réglage connu.")
                         .arg(chemin)
                         .arg(numero)
                         .arg(ligne.left(egal > 0 ? egal : 40));
            return std::nullopt;
        }
    }
    // A missing service is still empty here and fails the pattern, which wants at least one
    // character. An empty poste is allowed, as it is filled in below.
    if (!serviceValide(c.service))
        erreur = QStringLiteral("%1 : il faut « service = » suivi du nom d'un service de "
                                "pg_service.conf.").arg(chemin);
    else if (!schemaEcole::codeValide(c.classe))
        erreur = QStringLiteral("%1 : il faut « classe = » suivi du code de la classe "
                                "(lettres minuscules, chiffres et _).").arg(chemin);
    else if (!c.poste.isEmpty() && !posteValide(c.poste))
        erreur = QStringLiteral("%1 : le nom du poste ne peut avoir que des lettres, des "
                                "chiffres, des espaces, - et _.").arg(chemin);
    if (!erreur.isEmpty())
        return std::nullopt;
    if (c.poste.isEmpty()) {
        // Zeroed and passed one byte short, so the name stays terminated even when gethostname
        // cuts it. It is then held to the 63 characters posteValide allows.
        char nom[256] = {};
        ::gethostname(nom, sizeof nom - 1);
        c.poste = QString::fromLocal8Bit(nom).left(63);
    }
    return c;
}

QString ConfigEcole::conninfo() const { return conninfoDe(service); }

// An idle connection is given up after about 10 + 3 × 5 = 25 seconds of silence; tcp_user_timeout,
// in milliseconds, sets 30 seconds for data sent but not acknowledged.
QString ConfigEcole::conninfoDe(const QString &service)
{
    // keepalives and tcp_user_timeout: a server gone without a word (a cable pulled) is
    // noticed within half a minute, even in the middle of a statement;
    // connect_timeout: a start or a retry never waits long on a server that does not answer.
    return QStringLiteral("service=%1 application_name=vistalou connect_timeout=5 keepalives=1 "
                          "keepalives_idle=10 keepalives_interval=5 keepalives_count=3 tcp_user_timeout=30000")
        .arg(pg::cite(service));
}
