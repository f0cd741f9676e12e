#include "dialogs/AProposJeu.h"
#include "Fixtures.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace {

// The test data folder is tests/data, whether it exists or not.
const QString kImages = QDir::cleanPath(QStringLiteral(VISTALOU_TEST_DATA "/../../pictures"));

QByteArray lu(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(chemin));
    return f.readAll();
}

// The dialog's words, as a reader sees them.
QString texteVu(const TDlgAPropos &d)
{
    QTextDocument doc;
    doc.setHtml(d.Texte->text());
    return doc.toPlainText().simplified();
}

} // namespace

class TestAPropos : public QObject {
    Q_OBJECT

private slots:
    void init() { m_dossier = std::make_unique<DossierJeu>(); }
    void cleanup() { m_dossier.reset(); }
    void pictureCreditsAreReadWhole();
    void aboutTellsTheGameItsSavedGameAndCredits_data();
    void aboutTellsTheGameItsSavedGameAndCredits();
    void aboutClosesWithEscapeAndItsButton_data();
    void aboutClosesWithEscapeAndItsButton();

private:
    std::unique_ptr<DossierJeu> m_dossier;
};

// The credits embedded are the picture set's, and every collection they list is read with its
// authors, address and a licence whose text is shipped: a change in how the generator words
// them fails here, not in front of a parent.
void TestAPropos::pictureCreditsAreReadWhole()
{
    const QByteArray md = lu(kImages + QStringLiteral("/CREDITS.md"));
    QCOMPARE(lu(QStringLiteral(":/apropos/CREDITS.md")), md);
    const CreditsImages credits = creditsImagesEmbarques();
    // Every section but the pictures drawn for the game is a collection.
    const qsizetype sections =
        QString::fromUtf8(md).count(QRegularExpression(QStringLiteral("(?m)^## ")));
    QCOMPARE(credits.collections.size(), sections - 1);
    for (const CollectionImages &c : credits.collections) {
        QVERIFY2(!c.nom.isEmpty() && !c.auteurs.isEmpty(), qPrintable(c.nom));
        QVERIFY2(c.adresse.startsWith(QLatin1String("https://")), qPrintable(c.nom));
        QVERIFY2(QFile::exists(kImages + QStringLiteral("/LICENSES/%1.txt").arg(c.licence)),
                 qPrintable(c.nom + QLatin1Char(' ') + c.licence));
    }
    QVERIFY(credits.dessinees > 0);
    // Text that is not the credits gives nothing, and no harm.
    QVERIFY(lisCreditsImages("## Noto\n\nNoto by , licensed under\n").collections.isEmpty());
    QCOMPARE(lisCreditsImages(QByteArray(5000, '\xff')).dessinees, 0);
}

void TestAPropos::aboutTellsTheGameItsSavedGameAndCredits_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("ecrite");
    QTest::newRow("a local build, no saved game yet") << QString() << false;
    QTest::newRow("a published build, a saved game") << "https://jeux.example/vistalou" << true;
}

// The game's name and version, where the saved game is kept (and whether it is written yet),
// each collection of pictures with its licence, the voice with its licence, and the address
// only when the build was given one.
void TestAPropos::aboutTellsTheGameItsSavedGameAndCredits()
{
    QFETCH(QString, site);
    QFETCH(bool, ecrite);
    const QString partie = m_dossier->chemin(QStringLiteral("vslecrit.dat"));
    if (ecrite)
        ecritBrut(partie, QByteArray(40, '1'));
    FicheAPropos fiche = ficheDeCeJeu(partie);
    QVERIFY(!fiche.version.isEmpty());
    QCOMPARE(fiche.partie, partie);
    // The test build has no address of its own.
    QCOMPARE(fiche.site, QString());
    fiche.site = site;
    TDlgAPropos d(fiche);
    QCOMPARE(d.windowTitle(), QStringLiteral("À propos"));
    const QString texte = texteVu(d);
    QVERIFY(texte.contains(QStringLiteral("Vistalou ?")));
    QVERIFY(texte.contains(QStringLiteral("Version ") + fiche.version));
    QVERIFY2(texte.contains(partie), qPrintable(texte));
    QCOMPARE(texte.contains(QStringLiteral("est gardée")), ecrite);
    QCOMPARE(texte.contains(QStringLiteral("sera gardée")), !ecrite);
    for (const CollectionImages &c : creditsImagesEmbarques().collections) {
        const QString ligne = QStringLiteral("%1, de %2 (%3) : licence %4")
                                  .arg(c.nom, c.auteurs, c.adresse, c.licence);
        QVERIFY2(texte.contains(ligne), qPrintable(ligne));
    }
    QVERIFY(texte.contains(QStringLiteral("Écolier court")));
    QVERIFY(texte.contains(QStringLiteral("Andika")));
    QVERIFY(texte.contains(QStringLiteral("espeak-ng")));
    QVERIFY(texte.contains(QStringLiteral("GNU GPL version 3 ou ultérieure")));
    QCOMPARE(texte.contains(QStringLiteral("publié")), !site.isEmpty());
    if (!site.isEmpty())
        QVERIFY(texte.contains(site));
    // Read and copied, never a link followed.
    QCOMPARE(d.Texte->textInteractionFlags(), Qt::TextSelectableByMouse);
}

void TestAPropos::aboutClosesWithEscapeAndItsButton_data()
{
    QTest::addColumn<bool>("echap");
    QTest::newRow("Escape") << true;
    QTest::newRow("its button") << false;
}

void TestAPropos::aboutClosesWithEscapeAndItsButton()
{
    QFETCH(bool, echap);
    TDlgAPropos d(ficheDeCeJeu(m_dossier->chemin(QStringLiteral("vslecrit.dat"))));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.Fermer->text(), QStringLiteral("Fermer"));
    if (echap)
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        QTest::mouseClick(d.Fermer, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestAPropos)
#include "tst_apropos.moc"
