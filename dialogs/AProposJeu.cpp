/*
 * Builds the text of the "À propos" dialog as one piece of HTML and shows it in a label that can
 * be selected. The credits are read with regular expressions from a Markdown file embedded in the
 * program, so their wording there and the patterns here must stay in step. The other parts come
 * from the sheet passed in and from files looked for on disk, and a sentence about a document is
 * left out when that document is not found. The text is made once, in the constructor, and does
 * not follow later changes.
 */
#include "dialogs/AProposJeu.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#ifndef VISTALOU_VERSION
#define VISTALOU_VERSION ""
#endif
#ifndef VISTALOU_SITE_PUBLIE
#define VISTALOU_SITE_PUBLIE ""
#endif

namespace {

// The voice's own licence, where the distribution keeps it.
const QString kLicenceVoix = QStringLiteral("/usr/share/doc/libespeak-ng1/copyright");

// The label shows rich text: a "<" or "&" in a path or a name would otherwise be read as markup.
QString echappe(const QString &texte)
{
    return texte.toHtmlEscaped();
}

// The installed game's documents, beside its program (share/doc/vistalou under the prefix of
// games/ or bin/), where the credits of every picture and the licences' texts are; nothing
// when the program runs from its build folder.
QString dossierDocuments()
{
    // A program in /usr/games gives /usr/share/doc/vistalou.
    const QDir dossier(QCoreApplication::applicationDirPath()
                       + QStringLiteral("/../share/doc/vistalou"));
    if (!QFileInfo::exists(dossier.filePath(QStringLiteral("CREDITS.md"))))
        return {};
    // The canonical path drops the ".." and resolves links, so the reader sees a plain folder
    // name.
    return dossier.canonicalPath();
}

} // namespace

// The name ends at the first " by " that lets the rest match, and the authors run up to the comma
// before the address, so they may hold commas themselves. The licence stops at the first space, so
// it has to be one word, such as CC-BY-4.0. A dot does not match a line break here: an entry split
// over two lines is not found.
CreditsImages lisCreditsImages(QByteArrayView texte)
{
    // Each collection's section opens with its line "<name> by <authors>, <address>, taken
    // from ..., licensed under <licence> (...)".
    static const QRegularExpression collection(
        QStringLiteral("^(.+?) by (.+?), (https?://\\S+), taken from .*?licensed under "
                       "([A-Za-z0-9.+-]+)"),
        QRegularExpression::MultilineOption);
    // The multiline option lets ^ match at the start of each line, not just of the text. "120
    // pictures are drawn" gives 120.
    static const QRegularExpression dessinees(QStringLiteral("^(\\d+) pictures are drawn"),
                                              QRegularExpression::MultilineOption);
    // The size is passed because a view need not end with a zero byte.
    const QString md = QString::fromUtf8(texte.data(), texte.size());
    CreditsImages credits;
    for (auto i = collection.globalMatch(md); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        credits.collections.append({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
    }
    if (const QRegularExpressionMatch m = dessinees.match(md); m.hasMatch())
        credits.dessinees = m.captured(1).toInt();
    return credits;
}

CreditsImages creditsImagesEmbarques()
{
    QFile fichier(QStringLiteral(":/apropos/CREDITS.md"));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    // The bytes read live until the call returns, and the credits hold their own strings, so
    // nothing points into them afterwards.
    return lisCreditsImages(fichier.readAll());
}

FicheAPropos ficheDeCeJeu(const QString &partie)
{
    // The order is that of the fields of FicheAPropos; all three are QString, so a swap would
    // still compile.
    return {QStringLiteral(VISTALOU_VERSION), partie, QStringLiteral(VISTALOU_SITE_PUBLIE)};
}

namespace {

// Where this child's game is kept, or will be.
QString htmlPartie(const QString &partie)
{
    QString html;
    // Tested once, so that the tense and the note below agree.
    const bool ecrite = QFileInfo::exists(partie);
    html += QStringLiteral("<p><b>La partie de cet enfant</b> %1 dans le fichier :<br>%2")
                .arg(ecrite ? QStringLiteral("est gardée") : QStringLiteral("sera gardée"),
                     echappe(partie));
    if (!ecrite)
        html += QStringLiteral("<br>(il est écrit quand on quitte par le bouton « Quitter »)");
    html += QStringLiteral("</p>");
    return html;
}

// The pictures' collections and licences, and the letters'.
QString htmlImages()
{
    QString html;
    const CreditsImages credits = creditsImagesEmbarques();
    html += QStringLiteral("<p><b>Les images</b> des mots viennent de ces collections, chacune "
                           "sous sa licence :</p><ul>");
    // The four texts go in through a single arg() call, so a percent sign followed by a digit in
    // one of them, as an address may hold, is not taken for the place of the next.
    for (const CollectionImages &c : credits.collections)
        html += QStringLiteral("<li>%1, de %2 (%3) : licence %4</li>")
                    .arg(echappe(c.nom), echappe(c.auteurs), echappe(c.adresse),
                         echappe(c.licence));
    html += QStringLiteral("</ul><p>");
    if (credits.dessinees > 0)
        html += QStringLiteral("Les %1 autres images sont dessinées pour ce jeu. ")
                    .arg(credits.dessinees);
    html += QStringLiteral("Les lettres du jeu sont dessinées à la main d'après les polices "
                           "Écolier court (Jean-Marie Douteau) et Andika (SIL International), "
                           "sous licence SIL Open Font License 1.1.");
    if (const QString documents = dossierDocuments(); !documents.isEmpty())
        html += QStringLiteral(" Le détail, image par image, et le texte des licences sont dans "
                               "%1 (CREDITS.md et LICENSES).")
                    .arg(echappe(documents));
    html += QStringLiteral("</p>");
    return html;
}

// The voice and its licence.
QString htmlVoix()
{
    QString html;
    html += QStringLiteral("<p><b>La voix</b> est celle d'espeak-ng (Jonathan Duddington, "
                           "Reece H. Dunn et leurs contributeurs) et de sa voix française, "
                           "logiciels libres sous licence GNU GPL version 3 ou ultérieure, pris "
                           "tels quels au système (paquets libespeak-ng1 et espeak-ng-data).");
    if (QFileInfo::exists(kLicenceVoix))
        html += QStringLiteral(" Leur licence : %1").arg(kLicenceVoix);
    html += QStringLiteral("</p>");
    return html;
}

} // namespace

// CustomizeWindowHint turns off the default window decorations, so just the title, system menu and
// close box named here are asked for.
TDlgAPropos::TDlgAPropos(const FicheAPropos &fiche, QWidget *proprietaire)
    : QDialog(proprietaire, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("APropos"));
    setWindowTitle(QStringLiteral("À propos"));

    QString html =
        QStringLiteral("<h3>Vistalou ?</h3><p>Version %1</p>").arg(echappe(fiche.version));
    html += htmlPartie(fiche.partie) + htmlImages() + htmlVoix();
    if (!fiche.site.isEmpty())
        html += QStringLiteral("<p><b>Le jeu est publié à l'adresse</b> %1</p>")
                    .arg(echappe(fiche.site));

    Texte = new QLabel(html, this);
    Texte->setObjectName(QStringLiteral("Texte"));
    // Set explicitly, so that Qt does not have to guess from the text whether it is HTML.
    Texte->setTextFormat(Qt::RichText);
    Texte->setWordWrap(true);
    // To be read and copied; no link is followed from here.
    Texte->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With word wrap on, the height depends on the width: fixing it at about 80 average characters
    // (560 pixels when the average is 7) gives the layout a definite size to work from.
    Texte->setFixedWidth(Texte->fontMetrics().averageCharWidth() * 80);

    auto *boutons = new QDialogButtonBox(this);
    // The reject role makes a click emit rejected(), connected below to the same reject() that
    // Escape calls.
    Fermer = boutons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *mise = new QVBoxLayout(this);
    mise->addWidget(Texte);
    mise->addWidget(boutons);
    // The dialog takes the size its layout asks for and the user cannot resize it.
    mise->setSizeConstraint(QLayout::SetFixedSize);
}
