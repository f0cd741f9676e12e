#include "app/Options.h"

#include "app/General.h"
#include "carnet/EchangeListe.h"
#include "controls/Fenetres.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "journal/Journal.h"

#include <algorithm>
#include <optional>

namespace {

// The value of --zoom: a whole number in range, or auto.
bool litZoom(const QString &valeur, int &zoom)
{
    if (valeur == QLatin1String("auto")) {
        zoom = OptionsLancement::kZoomAuto;
        return true;
    }
    // Digits only: no sign, no blank, no fraction. No upper bound: a zoom the screen does not
    // hold is brought down to the largest it holds, as --zoom auto and full screen choose.
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (valeur.isEmpty() || !std::all_of(valeur.begin(), valeur.end(), chiffre))
        return false;
    bool nombre = false;
    zoom = valeur.toInt(&nombre);
    return nombre && zoom >= 1;
}

// PRENOM,IMAGE: the first name before the last comma, not empty; the picture's index after.
bool litEnfant(const QString &valeur, QList<OptionsLancement::Enfant> &enfants)
{
    const qsizetype virgule = valeur.lastIndexOf(u',');
    if (virgule < 0)
        return false;
    const QString prenom = valeur.left(virgule).trimmed();
    const QString nombre = valeur.mid(virgule + 1).trimmed();
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // As long as the journal keeps a name.
    if (prenom.isEmpty() || prenom.size() > Journal::kLongueurPrenomMax || nombre.isEmpty()
        || nombre.size() > 3 || !std::all_of(nombre.begin(), nombre.end(), chiffre))
        return false;
    const int image = nombre.toInt();
    if (image >= kTailleCatalogue)
        return false;
    enfants << OptionsLancement::Enfant{prenom, image};
    return true;
}

OptionsLancement erreur(const QString &message)
{
    OptionsLancement options;
    options.suite = OptionsLancement::Suite::Erreur;
    options.message = message;
    return options;
}

QString valeursZoom()
{
    return QStringLiteral("un nombre entier à partir de 1, ou auto");
}


} // namespace

namespace {

// --enfant-ajoute and --enfant-retire, with their value; the mistake, if any.
std::optional<QString> litEnfantDonne(const QString &argument, const QStringList &arguments,
                                      qsizetype &i, OptionsLancement &options)
{
    if (i + 1 >= arguments.size())
        return QStringLiteral("%1 attend une valeur.").arg(argument);
    const QString valeur = arguments[++i];
    options.suite = OptionsLancement::Suite::Enfants;
    if (argument == QLatin1String("--enfant-retire")) {
        options.enfantsRetires << valeur.trimmed();
        return std::nullopt;
    }
    if (!litEnfant(valeur, options.enfantsAjoutes))
        return QStringLiteral("--enfant-ajoute « %1 » : un prénom, une virgule "
                              "et un numéro d'image de 0 à %2.")
            .arg(valeur)
            .arg(kTailleCatalogue - 1);
    return std::nullopt;
}

std::optional<QString> litListeDonnee(const QStringList &arguments, qsizetype &i,
                                      OptionsLancement &options)
{
    if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
        return QStringLiteral("--importe-liste attend un fichier.");
    if (!options.fichierListe.isEmpty())
        return QStringLiteral("--importe-liste ne prend qu'un fichier à la fois.");
    options.fichierListe = arguments[++i];
    return std::nullopt;
}

// --zoom N or --zoom=N; anything else is an unknown option.
std::optional<QString> litZoomDonne(const QString &argument, const QStringList &arguments,
                                    qsizetype &i, OptionsLancement &options)
{
    QString valeur;
    if (argument == QLatin1String("--zoom") && i + 1 < arguments.size())
        valeur = arguments[++i];
    else if (argument.startsWith(QLatin1String("--zoom=")))
        valeur = argument.mid(7);
    else if (argument != QLatin1String("--zoom"))
        return QStringLiteral("option inconnue : « %1 ».").arg(argument);
    if (valeur.isEmpty())
        return QStringLiteral("--zoom attend une valeur : %1.").arg(valeursZoom());
    if (!litZoom(valeur, options.zoom))
        return QStringLiteral("zoom « %1 » impossible : %2.").arg(valeur, valeursZoom());
    return std::nullopt;
}

// The options that take no value.
struct Drapeau {
    const char *nom;
    bool OptionsLancement::*champ;
};
const Drapeau kDrapeaux[] = {
    {"--plein-ecran", &OptionsLancement::pleinEcran},
    {"--accueil", &OptionsLancement::accueil},
    {"--verifie-sauvegarde", &OptionsLancement::verifieSauvegarde},
};

// One argument, and the value it takes, into the options; the mistake, if any.
std::optional<QString> litArgument(const QStringList &arguments, qsizetype &i,
                                   OptionsLancement &options, bool &zoomDonne)
{
    const QString &argument = arguments[i];
    for (const Drapeau &d : kDrapeaux) {
        if (argument == QLatin1String(d.nom)) {
            options.*(d.champ) = true;
            return std::nullopt;
        }
    }
    if (argument == QLatin1String("--carnet")) {
        options.suite = OptionsLancement::Suite::Carnet;
        return std::nullopt;
    }
    if (argument == QLatin1String("--enfant-ajoute") || argument == QLatin1String("--enfant-retire"))
        return litEnfantDonne(argument, arguments, i, options);
    if (argument == QLatin1String("--importe-liste"))
        return litListeDonnee(arguments, i, options);
    zoomDonne = true;
    return litZoomDonne(argument, arguments, i, options);
}

} // namespace

OptionsLancement analyseOptions(const QStringList &arguments)
{
    OptionsLancement options;
    bool zoomDonne = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--help") || arguments[i] == QLatin1String("-h")) {
            options.suite = OptionsLancement::Suite::Aide;
            return options;
        }
        if (const std::optional<QString> faute = litArgument(arguments, i, options, zoomDonne))
            return erreur(*faute);
    }
    if (!options.fichierListe.isEmpty()) {
        // An import is done alone, so that no other action given with it is dropped unsaid.
        if (options.suite != OptionsLancement::Suite::Jouer)
            return erreur(QStringLiteral("--importe-liste s'emploie sans --carnet, "
                                         "--enfant-ajoute ni --enfant-retire."));
        options.suite = OptionsLancement::Suite::ImporteListe;
    }
    if (!zoomDonne && options.pleinEcran)
        options.zoom = OptionsLancement::kZoomAuto;
    return options;
}

QString texteUsage()
{
    return QStringLiteral(
               "Utilisation : vistalou [--zoom N | --zoom auto] [--plein-ecran] [--accueil]\n"
               "  --zoom N       montre le jeu N fois plus grand (au plus ce que l'écran tient)\n"
               "  --zoom auto    le plus grand zoom qui tient à l'écran\n"
               "  --plein-ecran  remplit l'écran ; F11 passe de la fenêtre à l'écran entier\n"
               "  --accueil      dans un dossier sans partie, demande d'abord l'âge de l'enfant\n"
               "  --carnet       ouvre le carnet des parents, sans le jeu ;\n"
               "                 à l'école, le carnet de la classe\n"
               "  --enfant-ajoute PRÉNOM,IMAGE  inscrit un enfant (IMAGE : de 0 à 607)\n"
               "  --enfant-retire PRÉNOM        retire un enfant et son journal\n"
               "  --importe-liste FICHIER       importe une liste de mots (.vistalou-liste)\n"
               "                 et la donne à chaque enfant du dossier\n"
               "  --verifie-sauvegarde\n"
               "                 dit dans la fenêtre quand la partie ne peut pas être\n"
               "                 enregistrée dans ce dossier (le menu des applications le fait)\n"
               "  --help         montre ce texte\n"
               "Sans option, le jeu s'ouvre dans sa petite fenêtre.\n");
}

QString texteEnfants(const QList<journal::Enfant> &enfants)
{
    if (enfants.isEmpty())
        return QStringLiteral("Aucun enfant n'est inscrit dans ce dossier.\n");
    QString texte = enfants.size() == 1
                        ? QStringLiteral("Un enfant est inscrit dans ce dossier :\n")
                        : QStringLiteral("%1 enfants sont inscrits dans ce dossier :\n")
                              .arg(enfants.size());
    for (const journal::Enfant &e : enfants) {
        // The child of a journal begun before anyone was registered has no name yet.
        texte += QStringLiteral("  %1").arg(e.prenom.isEmpty() ? QStringLiteral("(sans prénom)")
                                                               : montrable(e.prenom));
        if (e.image >= 0 && e.image < kTailleCatalogue)
            texte += QStringLiteral(", image « %1 » (%2)")
                         .arg(depuisCp1252(decoupeEntree(catalogueEmbarque()[e.image]).Nom))
                         .arg(e.image);
        if (e.partieDansFichier)
            texte += QStringLiteral(", partie dans vslecrit.dat");
        texte += u'\n';
    }
    return texte;
}

int zoomAutomatique(QSize disponible, QSize client)
{
    const QSize neufDixiemes(disponible.width() * 9 / 10, disponible.height() * 9 / 10);
    return Zoom::quiTient(neufDixiemes - Zoom::kCadre, client);
}

int zoomQuiTient(int demande, QSize disponible, QSize client)
{
    return Zoom::quiTient(disponible - Zoom::kCadre, client, std::max(demande, 1));
}

QString messageZoomRamene(int demande, int zoom)
{
    return QStringLiteral("vistalou : le zoom %1 ne tient pas sur cet écran : la fenêtre prend le "
                          "zoom %2, le plus grand qui tient.")
        .arg(demande)
        .arg(zoom);
}
