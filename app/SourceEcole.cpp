/*
 * Turns a teacher's connection to the school's server into the plain answers and lists the class's
 * notebook shows. connecte must succeed first: it sets m_classe, and until then the other server
 * calls fail or come back empty. Changes go straight to m_classe, and reponse turns their outcome
 * into an answer carrying the server's own error text. vue and Mots::motsPropres also refill
 * m_imagesPropres, the one member guarded by m_verrou, because image reads it from the window's
 * thread. m_classe itself has no lock, so the server calls must stay one at a time.
 */
#include "app/SourceEcole.h"

#include "app/Famille.h"
#include "app/MotsAjoutes.h"
#include "app/SourceJournal.h"
#include "carnet/ModeleClasse.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "journal/Journal.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The switch has no default, so a compiler can warn when a period is added and not handled. The
// school year leaves by the break and shares the final return.
classe::Etendue etendue(PeriodeClasse p)
{
    switch (p) {
    case PeriodeClasse::Semaine: return classe::Etendue::Semaine;
    case PeriodeClasse::TrenteJours: return classe::Etendue::TrenteJours;
    case PeriodeClasse::AnneeScolaire: break;
    }
    return classe::Etendue::AnneeScolaire;
}

// A QChar holds one UTF-16 unit: é (0xE9) passes as it is, while a character above 0xFFFF, such as
// 0x1F600, would need two and shows as a question mark.
QChar lettre(char32_t c)
{
    return c <= 0xFFFF ? QChar(char16_t(c)) : QChar(u'?');
}

// Keeps the pupils' ids alone, in the order given; the view finds their names among its own
// pupils.
QList<int64_t> concernes(const QList<classe::Concerne> &eleves)
{
    QList<int64_t> ids;
    for (const classe::Concerne &c : eleves)
        ids << c.eleve;
    return ids;
}

// The family's source on a copy, with the journal it reads: the journal first in, last out.
struct JournalDeCopie {
    // Opening is asked for, then waited for, so the source built on this journal never questions
    // one that is still opening.
    explicit JournalDeCopie(const QString &dossier) : journal(dossier)
    {
        journal.ouvre();
        journal.attendsOuverture();
    }
    Journal journal;
};

// The order of the two bases matters: C++ builds them as listed, so the journal exists and is open
// before SourceJournal takes its reference, and outlives it at the end.
class SourceCopie : private JournalDeCopie, public SourceJournal {
public:
    explicit SourceCopie(const QString &dossier) : JournalDeCopie(dossier), SourceJournal(journal) {}
};

// QSaveFile writes beside the target and puts the new file in place only at commit. When contenu
// returns false, commit is not reached and a file already at chemin stays as it was.
ReponseClasse ecrit(const QString &chemin, const std::function<bool(QIODevice &)> &contenu)
{
    QSaveFile f(chemin);
    if (f.open(QIODevice::WriteOnly) && contenu(f) && f.commit())
        return {true, {}};
    return {false, QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(chemin)};
}

} // namespace

// The class's words and lists for the family's dialogs, on the teacher's connection.
class SourceEcole::Mots : public SourceCarnet {
public:
    // Keeps a reference to its owner. SourceEcole holds this object in m_mots, its last member, so
    // it is destroyed before the connection it uses.
    explicit Mots(SourceEcole &ecole) : m_ecole(ecole) {}

    // The pupils stand in for the family's children. A negative picture number, meaning none,
    // becomes 0.
    QList<EnfantCarnet> enfants() override
    {
        QList<EnfantCarnet> liste;
        if (m_ecole.m_classe)
            for (const journal::Enfant &e : m_ecole.m_classe->eleves())
                liste.append({e.id, e.prenom, std::max(e.image, 0)});
        return liste;
    }
    // The dialogs opened on this source use words and lists only, so sheets, exports and changes
    // to the children answer empty or false without reaching the server.
    FicheCarnet fiche(int64_t, QDate, QDate) override { return {}; }
    QDate premierJour(int64_t) override { return {}; }
    QStringList enteteExport() override { return {}; }
    bool parcoursExport(int64_t, const std::function<bool(const QStringList &)> &) override
    {
        return false;
    }
    QList<MotCarnet> mots() override { return m_ecole.mots(); }
    QImage image(int numMot) override { return m_ecole.image(numMot); }
    bool ajouteEnfant(const QString &, int) override { return false; }
    bool renommeEnfant(int64_t, const QString &) override { return false; }
    bool changeImage(int64_t, int) override { return false; }
    bool retireEnfant(int64_t) override { return false; }

    // Reads the class's words and, in passing, refreshes the pictures image gives. The new table
    // is built aside and moved in under the lock, so the window's thread never waits for the
    // server nor sees a half-filled table.
    QList<MotPropreCarnet> motsPropres() override
    {
        QList<MotPropreCarnet> liste;
        if (!m_ecole.m_classe)
            return liste;
        QHash<int, QImage> images;
        for (const journal::MotAjoute &m : m_ecole.m_classe->motsAjoutes()) {
            liste.append({m.numMot, m.mot, imageDuMotAjoute(m.image), m.prononciation});
            images.insert(m.numMot, liste.back().image);
        }
        const std::lock_guard garde(m_ecole.m_verrou);
        m_ecole.m_imagesPropres = std::move(images);
        return liste;
    }
    // Gives the new word's number, or nothing when there is no connection, no picture, or the
    // server refuses.
    std::optional<int> ajouteMotPropre(const MotPropreCarnet &mot) override
    {
        if (!m_ecole.m_classe || mot.image.isNull())
            return std::nullopt;
        return m_ecole.m_classe->ajouteMot(versJournal(mot));
    }
    // The tests run left to right: with no connection or a null picture, nothing is sent.
    bool modifieMotPropre(const MotPropreCarnet &mot) override
    {
        return m_ecole.m_classe && !mot.image.isNull() && m_ecole.m_classe->modifieMot(versJournal(mot));
    }
    bool retireMotPropre(int numMot) override
    {
        return m_ecole.m_classe && m_ecole.m_classe->retireMot(numMot);
    }
    ChoixMots liste(int64_t enfant) override
    {
        if (!m_ecole.m_classe)
            return {};
        // The class's list: the first pupil's, which a choice for the class gives everyone.
        if (enfant == 0) {
            // A class with no pupil has no list to read, and front() on an empty list is not
            // allowed, hence the empty choice.
            const QList<journal::Enfant> eleves = m_ecole.m_classe->eleves();
            return eleves.isEmpty() ? ChoixMots{} : choixDe(m_ecole.m_classe->liste(eleves.front().id));
        }
        return choixDe(m_ecole.m_classe->liste(enfant));
    }
    // Child 0 goes to the overload without an id, which changes the whole class; another id
    // changes that pupil alone.
    bool changeListe(int64_t enfant, const ChoixMots &choix) override
    {
        if (!m_ecole.m_classe)
            return false;
        return enfant == 0 ? m_ecole.m_classe->changeListe(listeDe(choix))
                           : m_ecole.m_classe->changeListe(enfant, listeDe(choix));
    }
    QString souci() override { return m_ecole.m_classe ? m_ecole.m_classe->erreur() : QString(); }

private:
    // Filled by position, so the values must follow the field order of journal::MotAjoute. The
    // picture travels as encoded bytes.
    static journal::MotAjoute versJournal(const MotPropreCarnet &mot)
    {
        return {mot.numMot, mot.mot, octetsDuMotAjoute(mot.image), mot.prononciation};
    }
    SourceEcole &m_ecole;
};

// A null limite means the program's shared counter. It is kept as a reference, so one passed in
// must outlive this object.
SourceEcole::SourceEcole(ConfigEcole config, std::function<QDate()> aujourdhui,
                         classe::Connexions *limite)
    : m_config(std::move(config)), m_aujourdhui(std::move(aujourdhui)),
      m_limite(limite ? *limite : classe::Connexions::commune())
{
}

// Defined here and not in the header, because unique_ptr needs the whole of Mots to delete it, and
// the header only declares that class.
SourceEcole::~SourceEcole() = default;

// The argument is evaluated before the call, so erreur() is read after the operation it explains.
// The general sentence serves when there is no connection or the server gave no text.
ReponseClasse SourceEcole::reponse(bool fait)
{
    if (fait)
        return {true, {}};
    const QString e = m_classe ? m_classe->erreur() : QString();
    return {false, e.isEmpty() ? QStringLiteral("Le serveur de l'école n'a pas répondu.") : e};
}

journal::Periode SourceEcole::periodeDe(PeriodeClasse p) const
{
    return classe::periode(etendue(p), m_aujourdhui());
}

// The school year is named by the year it starts in, and starts in September: 1 September 2024
// gives 2024, and so does 31 August 2025.
int SourceEcole::anneeScolaire() const
{
    const QDate d = m_aujourdhui();
    return d.month() >= 9 ? d.year() : d.year() - 1;
}

// Opens the connection, then settles on a class. choisie points into the local list classes, so
// the name is copied into m_nomClasse before that list goes.
ReponseClasse SourceEcole::connecte(const QString &role, const QString &motDePasse)
{
    QString erreur;
    m_classe = classe::Classe::connecte(m_config.service, role, motDePasse, erreur, m_limite);
    if (!m_classe)
        return {false, erreur};
    const QList<classe::ClasseInfo> classes = m_classe->classes();
    // This computer's class, else the first the teacher teaches.
    const classe::ClasseInfo *choisie = classes.isEmpty() ? nullptr : &classes.front();
    for (const classe::ClasseInfo &c : classes)
        if (c.code == m_config.classe)
            choisie = &c;
    // A connection with no class chosen is of no use to the other methods, which test m_classe
    // alone; it is dropped so that they see none.
    if (!choisie || !m_classe->choisisClasse(choisie->id)) {
        m_classe.reset();
        return {false, QStringLiteral("Ce nom de connexion n'a aucune classe dans cette école.")};
    }
    m_nomClasse = choisie->nom;
    return {true, {}};
}

// Gathers the whole page in one go, so the window can draw it without asking the server again.
// Without a connection the view is empty.
VueClasse SourceEcole::vue(PeriodeClasse periode)
{
    VueClasse v;
    if (!m_classe)
        return v;
    for (const classe::ClasseInfo &c : m_classe->classes())
        v.classes.append({c.id, c.nom});
    v.classeId = m_classe->classeChoisie();
    const classe::Apercu a = m_classe->apercu(periodeDe(periode), m_aujourdhui());
    v.classe = m_nomClasse;
    v.debut = a.periode.du;
    v.fin = a.periode.au;
    v.erreur = m_classe->erreur();
    v.conseil = a.conseil;
    // Seconds are rounded to the nearest minute: 89 s gives 119 / 60 = 1, 90 s gives 120 / 60 = 2,
    // and 10 s gives 0, raised to 1.
    for (const classe::LigneEleve &l : a.eleves) {
        // As the family's notebook counts time: any play is at least a minute, and no play none.
        const int minutes = l.motsJoues > 0 ? std::max(1, (l.secondes + 30) / 60) : 0;
        // The last value is turned round: the server lists those who did not play in the week, the
        // view marks those who did.
        v.eleves.append({l.eleve, l.prenom, std::max(l.image, 0), l.joursJoues, minutes,
                         l.motsFinis, l.exercicePlusHaut, !a.pasJoueSemaine.contains(l.eleve)});
    }
    for (const classe::MotRate &m : a.motsRates)
        v.mots.append({m.numMot, m.nom, m.rates, concernes(m.eleves)});
    for (const classe::LettreConfondue &c : a.lettres)
        v.confusions.append({lettre(c.attendue), lettre(c.tapee), c.fois, concernes(c.eleves)});
    QHash<int, QImage> images;
    for (const journal::MotAjoute &m : m_classe->motsAjoutes())
        images.insert(m.numMot, imageDuMotAjoute(m.image));
    // Taken only once the server has answered, and held just for the move: image, called by the
    // window, waits for nothing longer.
    const std::lock_guard garde(m_verrou);
    m_imagesPropres = std::move(images);
    return v;
}

// The name changes only after the server accepts the class; on a refusal the former class and its
// name both stay.
ReponseClasse SourceEcole::choisisClasse(int classe)
{
    if (!m_classe || !m_classe->choisisClasse(classe))
        return reponse(false);
    for (const classe::ClasseInfo &c : m_classe->classes())
        if (c.id == classe)
            m_nomClasse = c.nom;
    return {true, {}};
}

ReponseClasse SourceEcole::copiePourCarnet(int64_t eleve, PeriodeClasse periode,
                                           const QString &chemin)
{
    return reponse(m_classe && m_classe->copiePourCarnet(eleve, periodeDe(periode), chemin));
}

// The new pupil's id is not passed on: only whether there is one.
ReponseClasse SourceEcole::ajouteEleve(const QString &prenom, int image)
{
    return reponse(m_classe && m_classe->ajouteEleve(prenom, image).has_value());
}

ReponseClasse SourceEcole::renommeEleve(int64_t eleve, const QString &prenom)
{
    return reponse(m_classe && m_classe->renomme(eleve, prenom));
}

ReponseClasse SourceEcole::changeImageEleve(int64_t eleve, int image)
{
    return reponse(m_classe && m_classe->changeImage(eleve, image));
}

// The classes a pupil can be moved to: the teacher's own, less the one now chosen.
QList<std::pair<int, QString>> SourceEcole::autresClasses()
{
    QList<std::pair<int, QString>> autres;
    if (!m_classe)
        return autres;
    for (const classe::ClasseInfo &c : m_classe->classes())
        if (c.id != m_classe->classeChoisie())
            autres.append({c.id, c.nom});
    return autres;
}

ReponseClasse SourceEcole::deplaceEleve(int64_t eleve, int classe)
{
    return reponse(m_classe && m_classe->deplace(eleve, classe));
}

ReponseClasse SourceEcole::retireEleve(int64_t eleve)
{
    return reponse(m_classe && m_classe->retire(eleve));
}

ImportEleves SourceEcole::importeEleves(const QString &cheminCsv)
{
    ImportEleves r;
    QFile f(cheminCsv);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("Le fichier %1 ne peut pas être lu.").arg(cheminCsv);
        return r;
    }
    // One byte more than the server takes: a longer file is refused whole, never cut.
    const QByteArray contenu = f.read(classe::Classe::kOctetsCsvMax + 1);
    if (!m_classe)
        return r;
    // imageParNom is handed over so that picture names in the file become catalogue numbers here,
    // by this computer's catalogue.
    const classe::RapportImport rapport = m_classe->importeCsv(contenu, &SourceEcole::imageParNom);
    r.lu = rapport.lu;
    r.message = rapport.erreur;
    r.ajoutes = rapport.ajoutes;
    // Only the refused lines are told one by one. The name and the reason go in through a single
    // arg call, so a "%3" inside a name is not taken for a place to fill.
    for (const classe::LigneImport &l : rapport.lignes)
        if (!l.ajoute)
            r.refus << QStringLiteral("ligne %1 (%2) : %3").arg(l.numero).arg(l.prenom, l.refus);
    return r;
}

ReponseClasse SourceEcole::exporte(PeriodeClasse periode, bool uneLigneParTouche,
                                   const QString &cheminCsv)
{
    if (!m_classe)
        return reponse(false);
    const journal::Periode p = periodeDe(periode);
    const ReponseClasse r = ecrit(cheminCsv, [&](QIODevice &f) {
        return m_classe->exporteCsv(p, uneLigneParTouche, f);
    });
    // Two things can fail, the file and the server. With no error from the class, the answer of
    // ecrit stands and names the file; otherwise the server's text is given.
    return r.fait || m_classe->erreur().isEmpty() ? r : reponse(false);
}

// Empty data counts as a failure, so no empty file is made. A write shorter than the data also
// fails, and leaves the target untouched.
ReponseClasse SourceEcole::donneesEleve(int64_t eleve, const QString &chemin)
{
    const QByteArray json = m_classe ? m_classe->donneesEleve(eleve) : QByteArray();
    if (json.isEmpty())
        return reponse(false);
    return ecrit(chemin, [&json](QIODevice &f) { return f.write(json) == json.size(); });
}

// The rehearsal for finAnnee: it only counts what would be archived, and puts the counts in the
// sentence the teacher reads. For 2024 the text says 2024-2025.
ReponseClasse SourceEcole::finAnneeEssai()
{
    const int annee = anneeScolaire();
    const std::optional<classe::FinAnnee> compte = m_classe ? m_classe->compteFinAnnee(annee)
                                                            : std::nullopt;
    if (!compte)
        return reponse(false);
    return {true, QStringLiteral("La fin de l'année scolaire %1-%2 range aux archives de l'école "
                                 "ce que la classe a joué cette année : %3, %4, %5. Le carnet de "
                                 "la classe ne les montrera plus ; les élèves, leurs parties et "
                                 "leurs listes restent.")
                      .arg(annee)
                      .arg(annee + 1)
                      .arg(nombre(compte->eleves, QStringLiteral("élève"), QStringLiteral("élèves")),
                           nombre(compte->mots, QStringLiteral("mot joué"), QStringLiteral("mots joués")),
                           nombre(compte->touches, QStringLiteral("touche"), QStringLiteral("touches")))};
}

// Does what finAnneeEssai announced, for the same school year rule, by archiving.
ReponseClasse SourceEcole::finAnnee()
{
    return reponse(m_classe
                   && m_classe->finAnnee(anneeScolaire(), classe::SortAnnee::Archiver).has_value());
}

QList<MotCarnet> SourceEcole::mots()
{
    return SourceJournal::motsDuCatalogue();
}

// Numbers below kTailleCatalogue are the game's words. Above, the picture comes from the table
// last filled by vue or motsPropres; an unknown number gives a null image.
QImage SourceEcole::image(int numMot)
{
    if (numMot < kTailleCatalogue)
        return Famille::imageDe(numMot);
    const std::lock_guard garde(m_verrou);
    return m_imagesPropres.value(numMot);
}

// The journal is opened by its folder, so only the folder of chemin is used. The copy's journal is
// already open when this returns.
std::unique_ptr<SourceCarnet> SourceEcole::sourceDeCopie(const QString &chemin)
{
    return std::make_unique<SourceCopie>(QFileInfo(chemin).path());
}

// Made at the first call and kept: the pointer stays this object's, and is valid as long as it
// lives.
SourceCarnet *SourceEcole::motsDeLaClasse()
{
    if (!m_mots)
        m_mots = std::make_unique<Mots>(*this);
    return m_mots.get();
}

int SourceEcole::imageParNom(const QString &nom)
{
    const QString cherche = nom.trimmed();
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    // Starts at 1, as entry 0 is not a word to choose. The texts are Windows-1252 bytes, decoded
    // first so that accented letters compare rightly; the first match wins.
    for (int i = 1; i < catalogue.size(); ++i) {
        const EntreeCatalogue e = decoupeEntree(catalogue[i]);
        if (depuisCp1252(e.CodeImage).compare(cherche, Qt::CaseInsensitive) == 0
            || depuisCp1252(e.Nom).compare(cherche, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
