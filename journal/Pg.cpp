/*
 * Sends statements to the PostgreSQL server through libpq's functions, reached by pq::api(), and
 * turns every outcome into a value. A Connexion must be opened before a statement can go out; each
 * execute() then passes its Resultat through note(), which keeps the error text and sorts it into
 * a Souci with souciDe(). A Resultat holding nothing, as after a statement without a connection,
 * answers with defaults instead of failing. The cancel handle is shared with other threads, so it
 * has a mutex of its own.
 */
#include "journal/Pg.h"

#include "journal/ApiPq.h"

#include <vector>

namespace pg {

// Copies share one libpq result, and the last one to go clears it. The deleter also runs for a
// null pointer, which PQclear accepts.
Resultat::Resultat(pg_result *r) : m_r(r, pq::api().clear) {}

bool Resultat::ok() const
{
    if (!m_r)
        return false;
    // Success is a command without rows or a set of rows, even an empty one; an empty statement or
    // a COPY counts as a failure.
    const ExecStatusType s = pq::api().resultStatus(m_r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

int Resultat::lignes() const { return m_r ? pq::api().ntuples(m_r.get()) : 0; }
int Resultat::colonnes() const { return m_r ? pq::api().nfields(m_r.get()) : 0; }

bool Resultat::nul(int ligne, int colonne) const
{
    // The readers below go through this test first, so a cell past the last row or column reads as
    // NULL rather than reaching libpq.
    return !m_r || ligne >= lignes() || colonne >= colonnes()
        || pq::api().getisnull(m_r.get(), ligne, colonne);
}

QString Resultat::texte(int ligne, int colonne) const
{
    if (nul(ligne, colonne))
        return {};
    return QString::fromUtf8(pq::api().getvalue(m_r.get(), ligne, colonne),
                             pq::api().getlength(m_r.get(), ligne, colonne));
}

int64_t Resultat::entier(int ligne, int colonne, int64_t parDefaut) const
{
    if (nul(ligne, colonne))
        return parDefaut;
    bool ok = false;
    // Results come as text, so the number is parsed from its digits; text that is no whole number,
    // such as "12.5", gives parDefaut as NULL does.
    const qlonglong v = QByteArray(pq::api().getvalue(m_r.get(), ligne, colonne)).toLongLong(&ok);
    return ok ? v : parDefaut;
}

bool Resultat::booleen(int ligne, int colonne) const
{
    // PostgreSQL writes a boolean as "t" or "f" in text form; NULL reads as false.
    return !nul(ligne, colonne) && pq::api().getvalue(m_r.get(), ligne, colonne)[0] == 't';
}

QByteArray Resultat::octets(int ligne, int colonne) const
{
    if (nul(ligne, colonne))
        return {};
    // The hex form "\x0a1b..." of bytea_output's default.
    const QByteArray brut(pq::api().getvalue(m_r.get(), ligne, colonne),
                          pq::api().getlength(m_r.get(), ligne, colonne));
    if (!brut.startsWith("\\x"))
        return {};
    return QByteArray::fromHex(brut.mid(2));
}

QString Resultat::etat() const
{
    if (!m_r)
        return {};
    // An error that libpq raised itself carries no SQLSTATE; the empty string then sends souciDe()
    // to the words of the message.
    const char *e = pq::api().resultErrorField(m_r.get(), PG_DIAG_SQLSTATE);
    return e ? QString::fromLatin1(e) : QString();
}

QString Resultat::message() const
{
    return m_r ? QString::fromUtf8(pq::api().resultErrorMessage(m_r.get())).trimmed() : QString();
}

int64_t Resultat::touchees() const
{
    return m_r ? QByteArray(pq::api().cmdTuples(m_r.get())).toLongLong() : 0;
}

// ---

Connexion::~Connexion() { ferme(); }

bool Connexion::ouvre(const QString &conninfo)
{
    ferme();
    // Tested before the first call that connecting needs, since the library is loaded at run time
    // and may be absent.
    if (!pq::disponible()) {
        m_erreur = QStringLiteral("libpq.so.5 cannot be loaded (Debian package libpq5)");
        m_etat.clear();
        m_souci = Souci::Injoignable;
        return false;
    }
    m_c = pq::api().connectdb(conninfo.toUtf8().constData());
    if (m_c && pq::api().status(m_c) == CONNECTION_OK) {
        // The server's notices ("skipping", ...) are not for the terminal.
        pq::api().setNoticeProcessor(m_c, [](void *, const char *) {}, nullptr);
        std::lock_guard v(m_mutexAnnulation);
        m_annulation = pq::api().getCancel(m_c);
        m_erreur.clear();
        m_etat.clear();
        m_souci = Souci::Aucun;
        return true;
    }
    // A failed attempt usually still leaves a connection object, which owns the error text: the
    // text is copied before ferme() frees it.
    m_erreur = m_c ? QString::fromUtf8(pq::api().errorMessage(m_c)).trimmed()
                   : QStringLiteral("out of memory");
    m_etat.clear();
    m_souci = souciDe({}, m_erreur);
    ferme();
    return false;
}

void Connexion::ferme()
{
    {
        // The lock keeps the handle alive while interromps() uses it on another thread; once null,
        // a late interruption does nothing.
        std::lock_guard v(m_mutexAnnulation);
        if (m_annulation)
            pq::api().freeCancel(m_annulation);
        m_annulation = nullptr;
    }
    if (m_c)
        pq::api().finish(m_c);
    m_c = nullptr;
}

bool Connexion::ouverte() const { return m_c && pq::api().status(m_c) == CONNECTION_OK; }

Resultat Connexion::execute(const char *sql, const QList<Valeur> &parametres)
{
    if (!m_c) {
        m_souci = Souci::Injoignable;
        m_erreur = QStringLiteral("no connection");
        return {};
    }
    // Without parameters, one text may hold several statements (the schema's steps).
    if (parametres.isEmpty()) {
        // With several statements, the result is that of the last one run, so a failure in the
        // middle is what note() sees.
        Resultat r(pq::api().exec(m_c, sql));
        note(r);
        return r;
    }
    const int n = int(parametres.size());
    // textes owns the bytes that valeurs points into, so both must live until execParams()
    // returns. Their sizes are fixed here, before any pointer is taken.
    std::vector<QByteArray> textes(n);
    std::vector<const char *> valeurs(n, nullptr);
    std::vector<int> longueurs(n, 0);
    std::vector<int> formats(n, 0);
    for (int i = 0; i < n; ++i) {
        const Valeur &v = parametres[i];
        // The null pointer left in valeurs is what libpq sends as NULL. An empty text still has a
        // pointer, so it arrives as an empty text.
        if (std::holds_alternative<std::nullptr_t>(v))
            continue;
        if (const auto *e = std::get_if<int64_t>(&v))
            textes[i] = QByteArray::number(qlonglong(*e));
        else if (const auto *t = std::get_if<QString>(&v))
            textes[i] = t->toUtf8();
        else {
            textes[i] = std::get<QByteArray>(v);
            formats[i] = 1;
        }
        valeurs[i] = textes[i].constData();
        longueurs[i] = int(textes[i].size());
    }
    // The null type list lets the server infer the parameters' types; the final 0 asks for results
    // as text, the form Resultat's readers parse.
    Resultat r(pq::api().execParams(m_c, sql, n, nullptr, valeurs.data(), longueurs.data(),
                            formats.data(), 0));
    note(r);
    return r;
}

Resultat Connexion::execute(const char *sql, std::initializer_list<Valeur> parametres)
{
    return execute(sql, QList<Valeur>(parametres));
}

bool Connexion::commande(const char *sql, std::initializer_list<Valeur> parametres)
{
    return execute(sql, parametres).ok();
}

void Connexion::note(const Resultat &r)
{
    // Success clears only the kind: erreur() and etat() still tell the previous trouble, so
    // souci() is the one to test.
    if (r.ok()) {
        m_souci = Souci::Aucun;
        return;
    }
    m_etat = r.etat();
    m_erreur = r.message();
    if (m_erreur.isEmpty())
        m_erreur = QString::fromUtf8(pq::api().errorMessage(m_c)).trimmed();
    // A lost connection comes first: whatever the SQLSTATE says, the caller has to connect again.
    m_souci = pq::api().status(m_c) != CONNECTION_OK ? Souci::Coupure : souciDe(m_etat, m_erreur);
}

void Connexion::interromps()
{
    std::lock_guard v(m_mutexAnnulation);
    if (m_annulation) {
        char tampon[256];
        pq::api().cancel(m_annulation, tampon, sizeof tampon);
    }
}

// ---

QString cite(const QString &valeur)
{
    QString v = valeur;
    // Backslashes are doubled before quotes are escaped; the other way round would double the
    // backslash just put before a quote. The value l'eau becomes 'l\'eau'.
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

Souci souciDe(const QString &etat, const QString &message)
{
    // The first match wins. A refused connection has no SQLSTATE to go by, hence the tests on
    // libpq's English words beside the codes.
    if (etat == QLatin1String("28P01") || etat == QLatin1String("28000")
        || message.contains(QLatin1String("password authentication failed"))
        || message.contains(QLatin1String("no password supplied"))
        || message.contains(QLatin1String("fe_sendauth")))
        return Souci::MotDePasse;
    // libpq's own checks of the server, before any SQLSTATE.
    if (etat.isEmpty()
        && (message.contains(QLatin1String("certificate"))
            || message.contains(QLatin1String("does not support SSL"))))
        return Souci::Tls;
    if (message.contains(QLatin1String("definition of service"))
        || message.contains(QLatin1String("service file")))
        return Souci::ServiceInconnu;
    if (etat == QLatin1String("3D000")
        || (message.contains(QLatin1String("database")) && message.contains(QLatin1String("does not exist"))))
        return Souci::BaseInconnue;
    if (etat == QLatin1String("42501"))
        return Souci::Droits;
    if (etat.startsWith(QLatin1String("53")))
        return Souci::DisquePlein;
    if (etat == QLatin1String("40001") || etat == QLatin1String("40P01"))
        return Souci::Conflit;
    // Class 08 is a connection error and 57P a server shutting down or starting; 25006, a write in
    // a read-only transaction, is handled like them.
    if (etat.startsWith(QLatin1String("08")) || etat.startsWith(QLatin1String("57P"))
        || etat == QLatin1String("25006"))
        return Souci::Coupure;
    // Has to stay after the tests on words: they too serve failures without a code, and this would
    // swallow them.
    if (etat.isEmpty())
        return Souci::Injoignable;
    return Souci::Autre;
}

QString enFrancais(Souci souci)
{
    switch (souci) {
    case Souci::Aucun:
        return {};
    case Souci::Injoignable:
        return QStringLiteral("le serveur de l'école ne répond pas");
    case Souci::MotDePasse:
        return QStringLiteral("le serveur de l'école refuse le mot de passe du jeu");
    case Souci::ServiceInconnu:
        return QStringLiteral("le service indiqué n'est pas dans pg_service.conf");
    case Souci::BaseInconnue:
        return QStringLiteral("la base indiquée n'existe pas sur le serveur de l'école");
    case Souci::Droits:
        return QStringLiteral("le rôle du jeu n'a pas les droits qu'il faut sur le serveur");
    case Souci::DisquePlein:
        return QStringLiteral("le disque du serveur de l'école est plein");
    case Souci::Coupure:
        return QStringLiteral("la connexion au serveur de l'école a été coupée");
    case Souci::Conflit:
        return QStringLiteral("le serveur de l'école a demandé de recommencer");
    case Souci::Tls:
        return QStringLiteral("le serveur de l'école n'a pas pu être vérifié : son certificat "
                              "TLS n'est pas celui attendu, ou il ne parle pas TLS");
    case Souci::Autre:
        break;
    }
    return QStringLiteral("le serveur de l'école a refusé une écriture");
}

} // namespace pg
