/*
 * Turns the command line into one OptionsLancement and words the texts told about it.
 * analyseOptions walks the arguments with an index shared by reference: each reader moves it past
 * the values it takes and returns its mistake as text, or nothing. The first mistake ends the walk
 * and becomes a result whose suite is Erreur. Pairs of options that exclude each other are caught
 * while reading or, when the whole line must be known, after the loop. The functions at the end
 * word the list of children and fit a zoom to the screen.
 */
#include "app/Options.h"

#include "app/General.h"
#include "carnet/EchangeListe.h"
#include "controls/Fenetres.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "journal/Journal.h"
#include "journal/SchemaEcole.h"

#include <algorithm>
#include <optional>

namespace {

// The value of --zoom: a whole number in range, or auto.
bool litZoom(const QString &valeur, int &zoom)
{
    // kZoomAuto is 0, a value digits can never give: "0" passes the digit test below but fails
    // zoom >= 1, so --zoom 0 is refused instead of meaning auto.
    if (valeur == QLatin1String("auto")) {
        zoom = OptionsLancement::kZoomAuto;
        return true;
    }
    // Digits only: no sign, no blank, no fraction. No upper bound: a zoom the screen does not
    // hold is brought down to the largest it holds, as --zoom auto and full screen choose.
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // std::all_of is true on an empty range, hence the separate test for an empty value.
    if (valeur.isEmpty() || !std::all_of(valeur.begin(), valeur.end(), chiffre))
        return false;
    // Digits alone do not make an int: "99999999999" passes the test above, and only this flag
    // tells that toInt overflowed.
    bool nombre = false;
    zoom = valeur.toInt(&nombre);
    return nombre && zoom >= 1;
}

// PRENOM,IMAGE: the first name before the last comma, not empty; the picture's index after.
bool litEnfant(const QString &valeur, QList<OptionsLancement::Enfant> &enfants)
{
    // A first name may itself hold a comma: "Anne,Marie,12" gives "Anne,Marie" and picture 12.
    const qsizetype virgule = valeur.lastIndexOf(u',');
    if (virgule < 0)
        return false;
    // Trimmed before the checks, so that a name made of blanks counts as empty and is refused.
    const QString prenom = valeur.left(virgule).trimmed();
    const QString nombre = valeur.mid(virgule + 1).trimmed();
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // As long as the journal keeps a name.
    if (prenom.isEmpty() || prenom.size() > Journal::kLongueurPrenomMax || nombre.isEmpty()
        || nombre.size() > 3 || !std::all_of(nombre.begin(), nombre.end(), chiffre))
        return false;
    // Three digits at most cannot overflow, so toInt needs no success flag here; "007" is read as
    // 7.
    const int image = nombre.toInt();
    if (image >= kTailleCatalogue)
        return false;
    // Added only once both halves are accepted: a refused value leaves the list as it was.
    enfants << OptionsLancement::Enfant{prenom, image};
    return true;
}

// Starts from fresh options, so nothing read before the mistake goes out with it: after --carnet,
// a bad --zoom still gives Erreur and not Carnet.
OptionsLancement erreur(const QString &message)
{
    OptionsLancement options;
    options.suite = OptionsLancement::Suite::Erreur;
    options.message = message;
    return options;
}

// Shared by the messages for a missing zoom and for an impossible one, so that both state the same
// rule.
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
    // Tested before the index moves: when the option ends the line, arguments[++i] would read past
    // the list.
    if (i + 1 >= arguments.size())
        return QStringLiteral("%1 attend une valeur.").arg(argument);
    // Leaves i on the value just taken; the loop of analyseOptions then steps to the next option.
    // The same holds for the other readers that take i by reference.
    const QString valeur = arguments[++i];
    // Both options share this suite and append to their own list, so they can be repeated and
    // mixed on one line.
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

// --importe-liste and its file; the mistake, if any. It leaves suite alone: analyseOptions sets
// ImporteListe once the line is read, and so notices another action given before or after this
// one.
std::optional<QString> litListeDonnee(const QStringList &arguments, qsizetype &i,
                                      OptionsLancement &options)
{
    // An empty name is refused because an empty fichierListe means "not given", both in the next
    // test and in analyseOptions.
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
    // Stays empty for a bare --zoom at the end of the line, for "--zoom=" and for an empty
    // argument after --zoom; the three get the same message below.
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

// The school's commands and the values each takes, in order.
struct CommandeEcole {
    // The option as typed, compared whole.
    const char *nom;
    OptionsLancement::Suite suite;
    // How many arguments after the name belong to the command.
    int valeurs;
    // Names those arguments in the message told when some are lacking.
    const char *attendu;
};
// The counts must cover what litValeursEcole indexes: valeurs[1] for EcoleClasseAjoute, valeurs[2]
// for EcoleEleveAjoute. The texts hold accented letters and are read back as UTF-8. A command
// without values leaves its text empty, since it can never lack any.
const CommandeEcole kCommandesEcole[] = {
    {"--ecole-installe", OptionsLancement::Suite::EcoleInstalle, 0, ""},
    {"--ecole-classe-ajoute", OptionsLancement::Suite::EcoleClasseAjoute, 2, "CODE \"NOM\""},
    {"--ecole-eleve-ajoute", OptionsLancement::Suite::EcoleEleveAjoute, 3, "CODE PRÉNOM IMAGE"},
    {"--ecole-eleves", OptionsLancement::Suite::EcoleEleves, 1, "CODE"},
    {"--ecole-verifie", OptionsLancement::Suite::EcoleVerifie, 0, ""},
};

// The values of a school's command, checked here so that a mistake is told before any
// connection; the mistake, if any.
std::optional<QString> litValeursEcole(const CommandeEcole &c, const QStringList &valeurs,
                                       OptionsLancement &options)
{
    // Without this return, valeurs[0] would be read from an empty list.
    if (c.valeurs == 0)
        return std::nullopt;
    // Each command that takes values begins with the class's code, so it is kept and checked once
    // for all; EcoleEleves needs nothing more.
    options.classeEcole = valeurs[0];
    if (!schemaEcole::codeValide(valeurs[0]))
        return QStringLiteral("%1 : le code de classe « %2 » ne peut avoir que des lettres "
                              "minuscules sans accent, des chiffres et _ (40 au plus).")
            .arg(QLatin1String(c.nom), montrable(valeurs[0]));
    if (c.suite == OptionsLancement::Suite::EcoleClasseAjoute) {
        options.nomClasseEcole = valeurs[1].trimmed();
        if (options.nomClasseEcole.isEmpty() || options.nomClasseEcole.size() > 80)
            return QStringLiteral("%1 : le nom de la classe a de 1 à 80 caractères.")
                .arg(QLatin1String(c.nom));
    }
    if (c.suite == OptionsLancement::Suite::EcoleEleveAjoute) {
        // Filled first and judged after: the name is measured once trimmed, and imageDonnee gives
        // -1 for a picture it does not know.
        options.eleveEcole = {valeurs[1].trimmed(), imageDonnee(valeurs[2])};
        if (options.eleveEcole.prenom.isEmpty()
            || options.eleveEcole.prenom.size() > Journal::kLongueurPrenomMax)
            return QStringLiteral("%1 : le prénom a de 1 à %2 caractères.")
                .arg(QLatin1String(c.nom))
                .arg(Journal::kLongueurPrenomMax);
        if (options.eleveEcole.image < 0)
            return QStringLiteral("%1 : l'image « %2 » n'est ni un numéro de 0 à %3 ni le code "
                                  "d'un mot.")
                .arg(QLatin1String(c.nom), montrable(valeurs[2]))
                .arg(kTailleCatalogue - 1);
    }
    return std::nullopt;
}

// A school's command with its values, or --service NOM; the mistake, if any. Each command
// is given alone, so that none is dropped unsaid.
std::optional<QString> litEcoleDonnee(const QString &argument, const QStringList &arguments,
                                      qsizetype &i, OptionsLancement &options)
{
    // Accepted before or after its command, so nothing is said here of whether it fits;
    // verifieEcole judges that at the end. Given twice, the last name is kept.
    if (argument == QLatin1String("--service")) {
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return QStringLiteral("--service attend le nom d'un service de pg_service.conf.");
        options.serviceEcole = arguments[++i];
        return std::nullopt;
    }
    for (const CommandeEcole &c : kCommandesEcole) {
        if (argument != QLatin1String(c.nom))
            continue;
        // litArgument has already turned away Enfants and Carnet, so a suite other than Jouer
        // means that a school's command came earlier on the line.
        if (options.suite != OptionsLancement::Suite::Jouer)
            return QStringLiteral("%1 s'emploie seul.").arg(argument);
        // With --ecole-classe-ajoute at index 0 and its 2 values, the line needs 3 arguments: with
        // 2, 0 + 2 >= 2 and the command is refused.
        if (i + c.valeurs >= arguments.size())
            return QStringLiteral("%1 attend %2.").arg(argument, QString::fromUtf8(c.attendu));
        options.suite = c.suite;
        const QStringList valeurs = arguments.mid(i + 1, c.valeurs);
        // Skips the values, so that the loop does not take a class code or a first name for an
        // option.
        i += c.valeurs;
        return litValeursEcole(c, valeurs, options);
    }
    // Reached by a name that begins with --ecole- but is not in the table.
    return QStringLiteral("option inconnue : « %1 ».").arg(argument);
}

// A new command of the table must be named here too, or the rules that keep the school's commands
// apart would not see it.
bool estSuiteEcole(OptionsLancement::Suite suite)
{
    using S = OptionsLancement::Suite;
    return suite == S::EcoleInstalle || suite == S::EcoleClasseAjoute
        || suite == S::EcoleEleveAjoute || suite == S::EcoleEleves || suite == S::EcoleVerifie;
}

// Goes by the prefix and not by the table, so that a misspelt --ecole- option also reaches
// litEcoleDonnee, which refuses it.
bool estOptionEcole(const QString &argument)
{
    return argument.startsWith(QLatin1String("--ecole-")) || argument == QLatin1String("--service");
}

// The options that take no value.
struct Drapeau {
    const char *nom;
    // The member to switch on: a new option without value needs a field and a row of kDrapeaux,
    // and no new branch in litArgument.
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
    // Refers to the option's own element, so it still names the option after a reader has moved i
    // on to a value.
    const QString &argument = arguments[i];
    // Taken without looking at the suite; verifieEcole refuses these beside a school's command,
    // whichever came first.
    for (const Drapeau &d : kDrapeaux) {
        if (argument == QLatin1String(d.nom)) {
            options.*(d.champ) = true;
            return std::nullopt;
        }
    }
    // Sees only a school's command already read. The opposite order, --carnet and then
    // --ecole-eleves, is caught further down, before litEcoleDonnee.
    if ((argument == QLatin1String("--carnet") || argument.startsWith(QLatin1String("--enfant-")))
        && estSuiteEcole(options.suite))
        return QStringLiteral("les commandes --ecole-… s'emploient seules.");
    if (argument == QLatin1String("--carnet")) {
        options.suite = OptionsLancement::Suite::Carnet;
        return std::nullopt;
    }
    if (argument == QLatin1String("--enfant-ajoute") || argument == QLatin1String("--enfant-retire"))
        return litEnfantDonne(argument, arguments, i, options);
    if (argument == QLatin1String("--importe-liste"))
        return litListeDonnee(arguments, i, options);
    if (estOptionEcole(argument)) {
        if (options.suite == OptionsLancement::Suite::Enfants
            || options.suite == OptionsLancement::Suite::Carnet)
            return QStringLiteral("%1 s'emploie sans --carnet, --enfant-ajoute ni "
                                  "--enfant-retire.").arg(argument);
        return litEcoleDonnee(argument, arguments, i, options);
    }
    // Whatever no branch above took ends here, unknown options included. The flag can be set
    // before the value is read, as a mistake ends the analysis anyway; it is what tells --zoom 1
    // from the default of 1.
    zoomDonne = true;
    return litZoomDonne(argument, arguments, i, options);
}

// What the school's commands allow beside them.
std::optional<QString> verifieEcole(const OptionsLancement &options)
{
    using S = OptionsLancement::Suite;
    const bool ecole = estSuiteEcole(options.suite);
    // Waits for the end of the line because --service may come before its command. Given with no
    // school's command at all, it is refused as well.
    if (!options.serviceEcole.isEmpty() && (!ecole || options.suite == S::EcoleVerifie))
        return QStringLiteral("--service s'emploie avec --ecole-installe, --ecole-classe-ajoute, "
                              "--ecole-eleve-ajoute ou --ecole-eleves (--ecole-verifie prend le "
                              "service de ecole.conf).");
    if (ecole && (!options.fichierListe.isEmpty() || options.pleinEcran || options.accueil
                  || options.verifieSauvegarde))
        return QStringLiteral("les commandes --ecole-… s'emploient seules.");
    return std::nullopt;
}

} // namespace

// Digits are tried first: one to three of them are always a number, so "608" gives -1 and is never
// looked up as a code.
int imageDonnee(const QString &valeur)
{
    const QString v = valeur.trimmed();
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!v.isEmpty() && v.size() <= 3 && std::all_of(v.begin(), v.end(), chiffre))
        return v.toInt() < kTailleCatalogue ? v.toInt() : -1;
    if (v.isEmpty() || v.size() > 8)
        return -1;
    // Both sides are put in capitals, so "abeille" finds ABEILLE.
    const QByteArray code = v.toUpper().toLatin1();
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    // The second bound keeps the result below kTailleCatalogue even if the list were longer. If
    // two entries had the same code, the first would win.
    for (int i = 0; i < catalogue.size() && i < kTailleCatalogue; ++i)
        if (decoupeEntree(catalogue[i]).CodeImage.toUpper() == code)
            return i;
    return -1;
}

// The order counts: reading, then the school's rules, then the import, then the default zoom,
// which depends on two options that may come in either order.
OptionsLancement analyseOptions(const QStringList &arguments)
{
    OptionsLancement options;
    bool zoomDonne = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Wins over all that follows, even mistakes, but not over a mistake before it. Taken as a
        // value it is no longer seen: "--zoom --help" is an impossible zoom.
        if (arguments[i] == QLatin1String("--help") || arguments[i] == QLatin1String("-h")) {
            options.suite = OptionsLancement::Suite::Aide;
            return options;
        }
        if (const std::optional<QString> faute = litArgument(arguments, i, options, zoomDonne))
            return erreur(*faute);
    }
    if (const std::optional<QString> faute = verifieEcole(options))
        return erreur(*faute);
    if (!options.fichierListe.isEmpty()) {
        // An import is done alone, so that no other action given with it is dropped unsaid.
        if (options.suite != OptionsLancement::Suite::Jouer)
            return erreur(QStringLiteral("--importe-liste s'emploie sans --carnet, "
                                         "--enfant-ajoute ni --enfant-retire."));
        options.suite = OptionsLancement::Suite::ImporteListe;
    }
    // An explicit zoom is kept: --plein-ecran --zoom 2 leaves 2, and --plein-ecran alone gives
    // kZoomAuto.
    if (!zoomDonne && options.pleinEcran)
        options.zoom = OptionsLancement::kZoomAuto;
    return options;
}

// The bound 607 is written out here, while the error messages compute it from kTailleCatalogue: a
// change of that constant must be carried over by hand, as must a new option.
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
               "  --ecole-installe [--service NOM]\n"
               "                 installe ou met à jour le schéma sur le serveur de l'école\n"
               "  --ecole-classe-ajoute CODE \"NOM\" [--service NOM]\n"
               "                 ajoute une classe et le rôle de connexion de ses ordinateurs\n"
               "  --ecole-eleve-ajoute CODE PRÉNOM IMAGE [--service NOM]\n"
               "                 inscrit un élève dans une classe (IMAGE : de 0 à 607 ou un code)\n"
               "  --ecole-eleves CODE [--service NOM]  montre les élèves d'une classe\n"
               "  --ecole-verifie  vérifie les réglages de l'école de cet ordinateur\n"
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
        // Checked before indexing the catalogue: a child whose picture is out of range, -1 for
        // instance, is listed without one.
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
    // Multiplied before dividing, since 9 / 10 alone is 0 in whole numbers: 1920 x 1080 gives 1728
    // x 972, from which the frame is then taken.
    const QSize neufDixiemes(disponible.width() * 9 / 10, disponible.height() * 9 / 10);
    return Zoom::quiTient(neufDixiemes - Zoom::kCadre, client);
}

int zoomQuiTient(int demande, QSize disponible, QSize client)
{
    // The whole available area counts here, not nine tenths of it. A request below 1, kZoomAuto
    // included, is raised to 1.
    return Zoom::quiTient(disponible - Zoom::kCadre, client, std::max(demande, 1));
}

QString messageZoomRamene(int demande, int zoom)
{
    return QStringLiteral("vistalou : le zoom %1 ne tient pas sur cet écran : la fenêtre prend le "
                          "zoom %2, le plus grand qui tient.")
        .arg(demande)
        .arg(zoom);
}
