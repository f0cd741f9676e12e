#include "app/Traduction.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's own dialogs in French, from the translations Debian installs (qt6-translations-l10n):
// the file dialogs of the notebook's import and export, and the questions' buttons.
class TestTraduction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogueDeFichiersEnFrancais_data();
    void dialogueDeFichiersEnFrancais();
    void questionEnFrancais();
};

namespace {

QStringList textes(const QWidget &w)
{
    QStringList t;
    for (const QPushButton *b : w.findChildren<QPushButton *>())
        t << b->text().remove(u'&');
    return t;
}

} // namespace

void TestTraduction::initTestCase()
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                       + QStringLiteral("/qtbase_fr.qm")))
        QSKIP("Qt's French translation (qt6-translations-l10n) is not installed");
    QVERIFY(traduitQtEnFrancais(*qApp));
}

void TestTraduction::dialogueDeFichiersEnFrancais_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("accepte");
    QTest::newRow("ouvrir") << int(QFileDialog::AcceptOpen) << QStringLiteral("Ouvrir");
    QTest::newRow("enregistrer") << int(QFileDialog::AcceptSave) << QStringLiteral("Enregistrer");
}

// The dialog Qt draws itself (as on a desktop without a portal): its buttons and labels read
// in French in the widget tree, none of Qt's English left.
void TestTraduction::dialogueDeFichiersEnFrancais()
{
    QFETCH(int, mode);
    QFETCH(QString, accepte);
    QFileDialog dialogue(nullptr, QStringLiteral("Importer une liste"), QDir::tempPath(),
                         QStringLiteral("Liste de mots (*.vistalou-liste)"));
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptMode(mode));
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
    auto *boutons = dialogue.findChild<QDialogButtonBox *>();
    QVERIFY(boutons);
    QCOMPARE(boutons->button(QDialogButtonBox::Cancel)->text().remove(u'&'),
             QStringLiteral("Annuler"));
    const QStringList t = textes(dialogue);
    QVERIFY2(t.contains(accepte), qPrintable(t.join(u'|')));
    for (const char *anglais : {"Cancel", "Open", "Save"})
        QVERIFY2(!t.contains(QLatin1String(anglais)), qPrintable(t.join(u'|')));
    QCOMPARE(dialogue.labelText(QFileDialog::FileType), QStringLiteral("Fichiers de type :"));
}

// A question's standard buttons.
void TestTraduction::questionEnFrancais()
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("Vistalou ?"),
                         QStringLiteral("Retirer ?"), QMessageBox::Yes | QMessageBox::No);
    question.show();
    QCOMPARE(question.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Oui"));
    QCOMPARE(question.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Non"));
}

QTEST_MAIN(TestTraduction)
#include "tst_traduction.moc"
