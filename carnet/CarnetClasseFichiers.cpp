// The class notebook's files: pupils imported, the class exported, the report, a pupil's data
// and the end of the year.
#include "carnet/AppelsServeur.h"
#include "carnet/CarnetClasse.h"
#include "carnet/ModeleClasse.h"
#include "carnet/Rapport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

namespace {

// One pupil's line in the report. The four values are given to a single arg call, which fills the
// places in one pass, so a name containing "%2" is left as it is.
QString ligneEleve(const EleveClasse &e)
{
    QString l = QStringLiteral("%1 : %2, %3, %4")
                    .arg(e.prenom, nombre(e.joursJoues, QStringLiteral("jour joué"), QStringLiteral("jours joués")),
                         nombre(e.minutes, QStringLiteral("minute"), QStringLiteral("minutes")),
                         nombre(e.motsFinis, QStringLiteral("mot fini"), QStringLiteral("mots finis")));
    // An exercise of 0 or below is left out: with 4 the line ends ", exercice 4 atteint.", with 0
    // it stops after the finished words.
    if (e.exerciceAtteint > 0)
        l += QStringLiteral(", exercice %1 atteint").arg(e.exerciceAtteint);
    return l + u'.';
}

// The report's opening page, made only from the view passed in: dates, a line for each pupil, who
// has not played, then words, letters and advice, these last three only when there is something to
// say.
PageRapport pageDeLaClasse(const VueClasse &v)
{
    // The locale is fixed so that months are in French whatever the computer's language: 2
    // September 2024 reads "2 septembre 2024".
    const QLocale fr(QLocale::French, QLocale::France);
    PageRapport page{QStringLiteral("Carnet de la classe %1").arg(v.classe), {}};
    page.paragraphes << QStringLiteral("Du %1 au %2")
                            .arg(fr.toString(v.debut, QStringLiteral("d MMMM yyyy")),
                                 fr.toString(v.fin, QStringLiteral("d MMMM yyyy")));
    for (const EleveClasse &e : v.eleves)
        page.paragraphes << ligneEleve(e);
    page.paragraphes << textePasJoue(v);
    QStringList mots, lettres;
    for (const MotClasse &m : v.mots)
        mots << ligneMotClasse(m);
    for (const ConfusionClasse &c : v.confusions)
        lettres << ligneConfusionClasse(c);
    if (!mots.isEmpty())
        page.paragraphes << QStringLiteral("Les mots souvent manqués : %1.").arg(mots.join(QStringLiteral(" ; ")));
    if (!lettres.isEmpty())
        page.paragraphes << QStringLiteral("Les lettres confondues : %1.").arg(lettres.join(QStringLiteral(" ; ")));
    if (!v.conseil.isEmpty())
        page.paragraphes << v.conseil;
    return page;
}

// The report's pages, each read from the pupil's copy (one journal file a pupil, in a folder
// that goes with the report).
struct Copies {
    // The answer of the last copy tried. The loop in imprime stops at the first refusal, so a
    // failure here means that fiches is incomplete and no report is written.
    ReponseClasse reponse;
    QList<FicheCarnet> fiches;
};

} // namespace

// A path given as argument skips the file dialogue; an empty one opens it, and a path still empty
// afterwards means the teacher cancelled. exporte and imprime follow the same rule.
void TCarnetClasse::importe(const QString &chemin)
{
    QString fichier = chemin;
    if (fichier.isEmpty())
        fichier = QFileDialog::getOpenFileName(this, QStringLiteral("Importer des élèves"),
                                               QDir::homePath(),
                                               QStringLiteral("Tableau CSV (*.csv *.txt)"));
    if (fichier.isEmpty())
        return;
    SourceClasse *s = &m_source;
    m_appels->lance<ImportEleves>([s, fichier] { return s->importeEleves(fichier); },
                                  [this](const ImportEleves &r) {
        QString texte;
        if (!r.lu) {
            texte = r.message.isEmpty() ? QStringLiteral("Le fichier ne peut pas être lu.")
                                        : r.message;
        } else {
            // An import can succeed in part. With 24 pupils added and 2 lines refused, the text
            // says "24 élèves ajoutés." followed by the 2 refusals, and is shown as an error
            // although the pupils are in.
            texte = r.ajoutes == 1 ? QStringLiteral("1 élève ajouté.")
                                   : QStringLiteral("%1 élèves ajoutés.").arg(r.ajoutes);
            if (!r.refus.isEmpty())
                texte += QStringLiteral("\n\nLignes refusées :\n") + r.refus.join(u'\n');
        }
        dis(texte, !r.lu || !r.refus.isEmpty());
        // Depends on the number added, not on the absence of refusals, so a partial import also
        // refreshes the table and the game.
        if (r.ajoutes > 0) {
            emit classeChangee();
            recharge();
        }
        // Comes last because informe is a message box by default and waits for the teacher; the
        // game has been told and the reload requested before that.
        informe(QStringLiteral("Importer des élèves"), texte);
    });
}

void TCarnetClasse::exporte(const QString &chemin)
{
    QString fichier = chemin;
    if (fichier.isEmpty())
        fichier = QFileDialog::getSaveFileName(
            this, QStringLiteral("Exporter la classe"),
            QDir::home().filePath(QStringLiteral("Classe %1.csv").arg(m_vue.classe)),
            QStringLiteral("Tableau CSV (*.csv)"));
    if (fichier.isEmpty())
        return;
    SourceClasse *s = &m_source;
    const PeriodeClasse p = periode();
    // The box and the period are read here because the work runs on another thread, where widgets
    // must not be touched.
    const bool parTouche = uneLigneParTouche()->isChecked();
    m_appels->lance<ReponseClasse>([s, p, parTouche, fichier] { return s->exporte(p, parTouche, fichier); },
                                   [this, fichier](const ReponseClasse &r) {
        dis(r.fait ? QStringLiteral("La classe est exportée dans %1.").arg(fichier)
                   : (r.message.isEmpty() ? QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(fichier)
                                          : r.message),
            !r.fait);
    });
}

// Three stages: choose the file, copy and read each pupil's notebook off the window's thread, then
// write the document in the answer's callback. Nothing is written to the chosen file unless every
// copy succeeded.
void TCarnetClasse::imprime(const QString &chemin)
{
    QString fichier = chemin;
    if (fichier.isEmpty())
        fichier = QFileDialog::getSaveFileName(
            this, QStringLiteral("Imprimer le carnet de la classe"),
            QDir::home().filePath(QStringLiteral("Carnet de la classe %1.pdf").arg(m_vue.classe)),
            QStringLiteral("Document PDF (*.pdf)"));
    if (fichier.isEmpty())
        return;
    // Held by both the work and the answer, so the folder outlasts the reading of the copies and
    // is deleted once both are released.
    auto dossier = std::make_shared<QTemporaryDir>();
    SourceClasse *s = &m_source;
    const PeriodeClasse p = periode();
    // A copy, not a reference: m_vue belongs to the window and may be replaced during the work.
    // The class page and the pupils' pages thus use the same pupils and dates.
    const VueClasse vue = m_vue;
    m_appels->lance<Copies>(
        [s, p, vue, dossier] {
            Copies c;
            // For a class without pupils the loop does not run and this remains the answer; the
            // report then has the class page alone.
            c.reponse.fait = dossier->isValid();
            for (const EleveClasse &e : vue.eleves) {
                // Each pupil has a folder named after the id, so the copies can share one file
                // name: pupil 17 is in "17/vistalou.sqlite". QTemporaryDir creates only the top
                // folder, hence mkpath.
                const QString d = dossier->filePath(QString::number(e.id));
                QDir().mkpath(d);
                const QString f = d + QStringLiteral("/vistalou.sqlite");
                c.reponse = s->copiePourCarnet(e.id, p, f);
                if (!c.reponse.fait)
                    break;
                // The source on the copy lives only for this statement: the page is read and kept,
                // then the source is released before the next pupil.
                c.fiches.append(s->sourceDeCopie(f)->fiche(e.id, vue.debut, vue.fin));
            }
            return c;
        },
        [this, fichier, vue, dossier](const Copies &c) {
            if (!c.reponse.fait) {
                dis(c.reponse.message.isEmpty() ? QStringLiteral("Le carnet de la classe n'a pas pu être préparé.")
                                                : c.reponse.message, true);
                return;
            }
            // The class page comes from the view copied at the start, the others from the copies,
            // in the order of the view's pupils.
            const bool fait = ecritRapport(fichier, pageDeLaClasse(vue), c.fiches,
                                           [this](int n) { return m_source.image(n); });
            dis(fait ? QStringLiteral("Le carnet de la classe est dans %1.").arg(fichier)
                     : QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(fichier),
                !fait);
        });
}

void TCarnetClasse::demandeDonnees()
{
    const int64_t e = eleveCourant();
    if (!e)
        return;
    const QString fichier = QFileDialog::getSaveFileName(
        this, QStringLiteral("Données de l'élève"),
        QDir::home().filePath(QStringLiteral("Données de %1.json").arg(prenom(e))),
        QStringLiteral("Données JSON (*.json)"));
    if (!fichier.isEmpty())
        donneesEleve(e, fichier);
}

// Unlike exporte and imprime, opens no dialogue when the path is empty; demandeDonnees asks for it
// beforehand and does not call on a cancel.
void TCarnetClasse::donneesEleve(int64_t eleve, const QString &chemin)
{
    SourceClasse *s = &m_source;
    const QString qui = prenom(eleve);
    m_appels->lance<ReponseClasse>([s, eleve, chemin] { return s->donneesEleve(eleve, chemin); },
                                   [this, qui, chemin](const ReponseClasse &r) {
        dis(r.fait ? QStringLiteral("Tout ce que l'école garde de %1 est dans %2.").arg(qui, chemin)
                   : (r.message.isEmpty() ? QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(chemin)
                                          : r.message),
            !r.fait);
    });
}

// The teacher's other classes must come from the server first, so the question is asked in the
// answer's callback. The pupil's id is captured at the click: selecting another row meanwhile does
// not change who is moved.
void TCarnetClasse::demandeDeplacement()
{
    const int64_t e = eleveCourant();
    if (!e)
        return;
    SourceClasse *s = &m_source;
    m_appels->lance<QList<std::pair<int, QString>>>([s] { return s->autresClasses(); },
                                                    [this, e](const QList<std::pair<int, QString>> &classes) {
        if (classes.isEmpty()) {
            dis(QStringLiteral("Vous n'avez pas d'autre classe où mettre %1.").arg(prenom(e)), true);
            return;
        }
        QStringList noms;
        for (const auto &c : classes)
            noms << c.second;
        bool ok = false;
        // The list is not editable, so after OK the name is one of noms; indexOf then finds it and
        // cannot give -1 as an index into classes.
        const QString nom = QInputDialog::getItem(this, QStringLiteral("Changer de classe"),
                                                  QStringLiteral("La nouvelle classe de %1 :").arg(prenom(e)),
                                                  noms, 0, false, &ok);
        if (ok)
            deplaceEleve(e, classes[noms.indexOf(nom)].first);
    });
}

// Two calls with a question between them: the message answered by finAnneeEssai opens the
// confirmation, and finAnnee is sent only after a yes. Through change, a success then tells the
// game and reloads the class.
void TCarnetClasse::finAnnee()
{
    SourceClasse *s = &m_source;
    m_appels->lance<ReponseClasse>([s] { return s->finAnneeEssai(); }, [this, s](const ReponseClasse &essai) {
        if (!essai.fait) {
            dis(essai.message, true);
            return;
        }
        if (!confirme(essai.message + QStringLiteral("\n\nFinir l'année scolaire maintenant ?")))
            return;
        change([s] { return s->finAnnee(); }, QStringLiteral("L'année scolaire est finie."));
    });
}
