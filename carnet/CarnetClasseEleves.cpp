// The class notebook's actions on pupils and files: each asks the server off the window's
// thread, then says what it answered.
#include "carnet/AppelsServeur.h"
#include "carnet/Carnet.h"
#include "carnet/CarnetClasse.h"
#include "carnet/ListeEnfant.h"
#include "carnet/ModeleClasse.h"
#include "carnet/MotsPropres.h"
#include "carnet/SourceDistante.h"

#include <QInputDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace {

// The school year has no case of its own on the pupil's page, so it leaves the switch and becomes
// Tout, as would a value outside the enumeration. Semaine gives SeptJours and TrenteJours keeps
// its name.
TCarnet::Periode periodeDuCarnet(PeriodeClasse p)
{
    switch (p) {
    case PeriodeClasse::Semaine: return TCarnet::Periode::SeptJours;
    case PeriodeClasse::TrenteJours: return TCarnet::Periode::TrenteJours;
    case PeriodeClasse::AnneeScolaire: break;
    }
    return TCarnet::Periode::Tout;
}

// What a pupil's page holds besides the page: the copy's folder and the notebook's source on
// it, gone with the page, the source before its file.
class CopieEleve : public QObject {
public:
    // Takes ownership of both. Given the page as parent, the object is deleted with the page's
    // other children, after TCarnet's own destructor has run, so the reference the page holds to
    // the source stays valid until then.
    CopieEleve(std::shared_ptr<QTemporaryDir> dossier, std::unique_ptr<SourceCarnet> source,
               QObject *parent)
        : QObject(parent), m_dossier(std::move(dossier)), m_source(std::move(source))
    {
    }
    // Releasing the source here, before the members are destroyed, means the folder is not removed
    // by this object while the source still has its file open, whatever the order in which the
    // members are declared.
    ~CopieEleve() override { m_source.reset(); }

private:
    std::shared_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<SourceCarnet> m_source;
};

// Picks the line to show after a call: the caller's text on success, else the server's own
// message, else a general refusal. An empty fait gives an empty text on success, which
// renommeEleve and changeImage rely on.
QString refusOuFait(const ReponseClasse &r, const QString &fait)
{
    if (r.fait)
        return fait;
    return r.message.isEmpty() ? QStringLiteral("Le serveur de l'école a refusé le changement.")
                               : r.message;
}

} // namespace

// Works in two steps: the pupil's rows are first copied into a file in a fresh temporary folder,
// off the window's thread, then the answer builds the page on that copy. An id of 0 or below does
// nothing.
void TCarnetClasse::ouvreEleve(int64_t eleve)
{
    if (eleve <= 0)
        return;
    // Shared because the answer's callback and then the page's CopieEleve both need the folder.
    // QTemporaryDir deletes it from the disk when the last holder lets go, so after a refusal
    // nothing keeps the copy.
    auto dossier = std::make_shared<QTemporaryDir>();
    if (!dossier->isValid()) {
        dis(QStringLiteral("Le carnet de l'élève ne peut pas être ouvert : le dossier temporaire "
                           "ne peut pas être écrit."),
            true);
        return;
    }
    const QString chemin = dossier->filePath(QStringLiteral("vistalou.sqlite"));
    SourceClasse *source = &m_source;
    const PeriodeClasse p = periode();
    m_appels->lance<ReponseClasse>(
        [source, eleve, p, chemin] { return source->copiePourCarnet(eleve, p, chemin); },
        [this, eleve, dossier, chemin](const ReponseClasse &r) {
            if (!r.fait) {
                dis(refusOuFait(r, {}), true);
                return;
            }
            // Only one pupil's page exists at a time. The old one goes only once the new copy has
            // succeeded, so a refusal leaves it open. m_page is a QPointer: it is null if the
            // teacher already closed the page, and deleting null does nothing.
            delete m_page;
            std::unique_ptr<SourceCarnet> copie = m_source.sourceDeCopie(chemin);
            // The reference is taken before the pointer is moved into CopieEleve. The move changes
            // the owner, not the object, so the page's reference stays good.
            SourceCarnet &s = *copie;
            SourceClasse *classe = &m_source;
            m_page = new TCarnet(s, this, [classe] { return classe->aujourdhui(); });
            new CopieEleve(dossier, std::move(copie), m_page);
            // Closing the page deletes it, and with it the CopieEleve, the source and the folder.
            // m_page then reads null by itself.
            m_page->setAttribute(Qt::WA_DeleteOnClose);
            m_page->pageSeule();
            m_page->choisisPeriode(periodeDuCarnet(periode()));
            m_page->choisisEnfant(eleve);
            m_page->setWindowTitle(
                QStringLiteral("Carnet de %1 — Vistalou ?").arg(m_page->fiche().prenom));
            m_page->show();
        });
}

// The common path of the changes to pupils and of the year's end: the work runs off the window's
// thread, its answer is shown, and only a success tells the game and reads the class again. The
// work should capture values and the source pointer, not widgets.
void TCarnetClasse::change(std::function<ReponseClasse()> travail, const QString &fait)
{
    m_appels->lance<ReponseClasse>(std::move(travail), [this, fait](const ReponseClasse &r) {
        dis(refusOuFait(r, fait), !r.fait);
        if (r.fait) {
            emit classeChangee();
            recharge();
        }
    });
}

void TCarnetClasse::ajouteEleve(const QString &prenom, int image)
{
    // refusPrenom gives the reason for a refusal, or an empty text when the name will do. A
    // refused name is reported here without any call to the server; an accepted one is sent
    // trimmed, so " Léa " goes as "Léa".
    if (const QString refus = refusPrenom(prenom); !refus.isEmpty()) {
        dis(refus, true);
        return;
    }
    SourceClasse *s = &m_source;
    const QString p = prenom.trimmed();
    change([s, p, image] { return s->ajouteEleve(p, image); },
           QStringLiteral("%1 est maintenant dans la classe.").arg(p));
}

void TCarnetClasse::renommeEleve(int64_t eleve, const QString &prenom)
{
    if (const QString refus = refusPrenom(prenom); !refus.isEmpty()) {
        dis(refus, true);
        return;
    }
    SourceClasse *s = &m_source;
    const QString p = prenom.trimmed();
    // The empty text means that success shows no sentence of its own; change still reloads the
    // class.
    change([s, eleve, p] { return s->renommeEleve(eleve, p); }, QString());
}

void TCarnetClasse::changeImage(int64_t eleve, int image)
{
    SourceClasse *s = &m_source;
    change([s, eleve, image] { return s->changeImageEleve(eleve, image); }, QString());
}

void TCarnetClasse::deplaceEleve(int64_t eleve, int classe)
{
    SourceClasse *s = &m_source;
    // The name is looked up now, while the pupil is still in the class shown, and travels with the
    // text to the answer.
    change([s, eleve, classe] { return s->deplaceEleve(eleve, classe); },
           QStringLiteral("%1 a changé de classe.").arg(prenom(eleve)));
}

void TCarnetClasse::retireEleve(int64_t eleve)
{
    // Read before the removal, since the success text needs the name once the pupil is gone.
    const QString qui = prenom(eleve);
    // The id is tested first, so the teacher is not asked about a missing pupil. QString::arg
    // replaces each %1 in the text, so one name fills both places.
    if (eleve <= 0 || !confirme(QStringLiteral(
                          "Retirer %1 de la classe ? Tout ce que l'école garde de %1 (ses parties, "
                          "chaque mot joué, ses listes) sera effacé du serveur et de chaque "
                          "ordinateur de l'école, sans retour. « Données de l'élève » les "
                          "enregistre d'abord dans un fichier.")
                          .arg(qui)))
        return;
    SourceClasse *s = &m_source;
    change([s, eleve] { return s->retireEleve(eleve); },
           QStringLiteral("%1 a été retiré de la classe et de l'école.").arg(qui));
}

void TCarnetClasse::gereListe(int64_t eleve)
{
    SourceCarnet *mots = m_source.motsDeLaClasse();
    // The dialogue's source goes through the same m_appels as the window's own calls, so it is not
    // opened while one is running, nor when the source has no words to offer.
    if (!mots || occupe())
        return;
    SourceDistante distante(*mots, *m_appels);
    // Id 0 stands for the whole class, both for the dialogue and for the name it shows. distante
    // is declared first because the dialogue uses it and must be destroyed before it.
    DialogueListe dialogue(distante, eleve, eleve ? prenom(eleve) : QStringLiteral("la classe"), this);
    dialogue.exec();
    // Judged by what was changed, not by how the dialogue was closed. The game is told, but unlike
    // gereMotsPropres the class is not read again.
    if (dialogue.change()) {
        dis(QString());
        emit classeChangee();
    }
}

void TCarnetClasse::gereMotsPropres()
{
    SourceCarnet *mots = m_source.motsDeLaClasse();
    if (!mots || occupe())
        return;
    SourceDistante distante(*mots, *m_appels);
    DialogueMotsPropres dialogue(distante, this);
    dialogue.exec();
    if (dialogue.change()) {
        emit classeChangee();
        recharge();
    }
}

void TCarnetClasse::demandeAjout()
{
    bool ok = false;
    const QString p = QInputDialog::getText(this, QStringLiteral("Ajouter un élève"),
                                            QStringLiteral("Prénom :"), QLineEdit::Normal,
                                            QString(), &ok);
    // ok separates a cancel from an empty name: a cancel stops here, while an empty name goes on
    // to ajouteEleve, which checks it after the picture is chosen.
    if (!ok)
        return;
    ChoixImage choix(m_source.mots(), [this](int n) { return m_source.image(n); }, 0, this);
    if (choix.exec() == QDialog::Accepted)
        ajouteEleve(p, choix.image());
}

void TCarnetClasse::demandeRenommage()
{
    const int64_t e = eleveCourant();
    if (!e)
        return;
    bool ok = false;
    const QString p = QInputDialog::getText(this, QStringLiteral("Renommer"),
                                            QStringLiteral("Prénom :"), QLineEdit::Normal,
                                            prenom(e), &ok);
    if (ok)
        renommeEleve(e, p);
}

void TCarnetClasse::demandeImage()
{
    const int64_t e = eleveCourant();
    if (!e)
        return;
    // Stays 0, the value demandeAjout also passes, if the pupil is not in the view held.
    int actuelle = 0;
    for (const EleveClasse &el : m_vue.eleves)
        if (el.id == e)
            actuelle = el.image;
    ChoixImage choix(m_source.mots(), [this](int n) { return m_source.image(n); }, actuelle,
                     this);
    if (choix.exec() == QDialog::Accepted)
        changeImage(e, choix.image());
}

void TCarnetClasse::demandeRetrait()
{
    if (const int64_t e = eleveCourant())
        retireEleve(e);
}
