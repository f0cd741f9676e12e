#include "carnet/Carnet.h"
#include "carnet/Conseils.h"
#include "journal/ExportCsv.h"
#include "carnet/EditeurMot.h"
#include "carnet/Graphiques.h"
#include "carnet/ListeEnfant.h"
#include "carnet/MotsPropres.h"
#include "carnet/QuestionAdulte.h"
#include "carnet/Rapport.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QPrintDialog>
#include <QScreen>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(FicheCarnet)

namespace {

// A week: nothing on the first day, then 3, 6, nothing, 10, 1, 5 words.
QList<JourCarnet> semaine()
{
    const QDate lundi(2026, 12, 7);
    const int mots[] = {0, 3, 6, 0, 10, 1, 5};
    QList<JourCarnet> jours;
    for (int i = 0; i < 7; ++i)
        jours.append({lundi.addDays(i), mots[i], mots[i] ? 4 + i : 0});
    return jours;
}

FicheCarnet ficheLea()
{
    FicheCarnet f;
    f.prenom = QStringLiteral("Léa");
    f.jours = semaine();
    f.debut = f.jours.first().jour;
    f.fin = f.jours.last().jour;
    f.difficiles = {{190, QStringLiteral("fenêtre"), 4, {QStringLiteral("fenetre"), QStringLiteral("fenèt")}},
                    {100, QStringLiteral("canard"), 2, {QStringLiteral("canar")}}};
    f.maitrises = {QStringLiteral("bol"), QStringLiteral("chat")};
    f.confusions = {{u'b', u'd', 5}, {u'p', u'q', 3}, {u'm', u'n', 1}};
    f.exercice = 3;
    f.lettrage = 2;
    f.exerciceAtteint = 3;
    f.meilleureSerie = 0;
    f.motsEnTout = 30;
    f.motsParfaits = 0;
    return f;
}

// The rows of a CSV file as Python's csv module reads them, one JSON array a row.
QList<QStringList> lueParPython(const QString &chemin, const QString &separateur = QStringLiteral(";"),
                                const QString &codage = QStringLiteral("utf-8-sig"))
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "with open(sys.argv[1], newline='', encoding=sys.argv[3]) as f:\n"
                                 "    for r in csv.reader(f, delimiter=sys.argv[2]):\n"
                                 "        print(json.dumps(r))"),
                  chemin, separateur, codage});
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return {};
    QList<QStringList> lignes;
    for (const QByteArray &l : python.readAllStandardOutput().split('\n')) {
        if (l.isEmpty())
            continue;
        QStringList champs;
        const QJsonArray a = QJsonDocument::fromJson(l).array();
        for (const QJsonValue &v : a)
            champs << v.toString();
        lignes << champs;
    }
    return lignes;
}

// The ligature characters (U+FB00 to U+FB06: ff, fi, fl, ffi, ffl, ſt, st) in a text.
QString ligatures(const QString &texte)
{
    QString trouvees;
    for (QChar c : texte)
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            trouvees += c;
    return trouvees;
}

// A PDF's text as pdftotext reads it, every run of spaces and line ends one space; the
// pages parted by a form feed when pages is set.
QString texteDuPdf(const QString &chemin, bool pages = false)
{
    QProcess texte;
    texte.start(QStringLiteral("pdftotext"), {chemin, QStringLiteral("-")});
    if (!texte.waitForFinished(20000) || texte.exitCode() != 0)
        return {};
    const QString lu = QString::fromUtf8(texte.readAllStandardOutput());
    if (!pages)
        return lu.simplified();
    QStringList feuilles = lu.split(u'\f');
    for (QString &f : feuilles)
        f = f.simplified();
    return feuilles.join(u'\f');
}

// A child who played a lot: more words missed, letters typed in their place, letter pairs
// and words mastered than a page holds at once, the space among the letters.
FicheCarnet ficheLongue()
{
    FicheCarnet f = ficheLea();
    f.difficiles.clear();
    for (int i = 0; i < 14; ++i) {
        QStringList tapes;
        for (int j = 0; j < 7; ++j)
            tapes << QStringLiteral("%1 pour %2").arg(QChar(u'a' + j)).arg(QChar(u'a' + (i + j + 1) % 26));
        tapes << QStringLiteral("2 aides");
        f.difficiles.append({100 + i, QStringLiteral("motdur%1").arg(i, 2, 10, QChar(u'0')), 20 - i, tapes});
    }
    f.confusions.clear();
    for (int i = 0; i < 20; ++i)
        f.confusions.append({QChar(u'a' + i), QChar(u'b' + i), 30 - i});
    f.confusions.append({u'e', u' ', 2});
    f.maitrises.clear();
    for (int i = 0; i < 75; ++i)
        f.maitrises << QStringLiteral("acquis%1").arg(i, 3, 10, QChar(u'0'));
    f.motsEnTout = 400;
    return f;
}

// A four-year-old's first week: a few words in the discovery, nothing missed twice.
FicheCarnet ficheJeune()
{
    FicheCarnet f;
    f.prenom = QStringLiteral("Léa");
    f.jours = semaine();
    f.debut = f.jours.first().jour;
    f.fin = f.jours.last().jour;
    for (JourCarnet &j : f.jours)
        j.motsFinis = std::min(j.motsFinis, 1);
    f.difficiles = {{12, QStringLiteral("ballon"), 1, {QStringLiteral("1 aide")}}};
    f.exercice = 1;
    f.lettrage = 3;
    f.exerciceAtteint = 2;
    f.motsEnTout = 6;
    return f;
}

// The notebook's input as the program gives it, held in memory: the children's list and one
// fixed page. The journal behind it is tested on its own files; here the page is.
class SourceFixe : public SourceCarnet {
public:
    QList<EnfantCarnet> liste{{1, QStringLiteral("Léa"), 100}, {2, QStringLiteral("Hugo"), 12}};
    bool ecrit = true;
    FicheCarnet page = ficheLea();

    QList<EnfantCarnet> enfants() override { return liste; }
    FicheCarnet fiche(int64_t enfant, QDate debut, QDate fin) override
    {
        FicheCarnet f = enfant == 1 ? page : FicheCarnet{};
        f.prenom = enfant == 1 ? QStringLiteral("Léa") : QStringLiteral("Hugo");
        f.debut = debut;
        f.fin = fin;
        if (enfant != 1)
            f.jours.clear();
        return f;
    }
    QDate premierJour(int64_t) override { return QDate(2026, 12, 7); }
    QStringList enteteExport() override { return {QStringLiteral("mot")}; }
    bool parcoursExport(int64_t, const std::function<bool(const QStringList &)> &ligne) override
    {
        return ligne({QStringLiteral("bol")});
    }
    QList<MotCarnet> mots() override
    {
        return {{12, QStringLiteral("ballon")}, {100, QStringLiteral("canard")},
                {208, QStringLiteral("éléphant")}};
    }
    QImage image(int) override { return {}; }
    bool ajouteEnfant(const QString &p, int i) override
    {
        if (ecrit)
            liste.append({liste.size() + 10, p, i});
        return ecrit;
    }
    bool renommeEnfant(int64_t id, const QString &p) override
    {
        for (EnfantCarnet &e : liste)
            if (e.id == id && ecrit)
                e.prenom = p;
        return ecrit;
    }
    bool changeImage(int64_t id, int i) override
    {
        for (EnfantCarnet &e : liste)
            if (e.id == id && ecrit)
                e.image = i;
        return ecrit;
    }
    bool retireEnfant(int64_t id) override
    {
        if (ecrit)
            liste.removeIf([id](const EnfantCarnet &e) { return e.id == id; });
        return ecrit;
    }
    QString souci() override { return QString(); }
};

QStringList prenoms(const SourceFixe &s)
{
    QStringList p;
    for (const EnfantCarnet &e : s.liste)
        p << e.prenom;
    return p;
}

} // namespace

class TestCarnet : public QObject {
    Q_OBJECT

private slots:
    void chartBarsStandForTheirCounts();
    void longPeriodsAreDrawnByWeeksOrMonths();
    void adultQuestion_data();
    void adultQuestion();
    void adultQuestionIsNewEachTime();
    void advice();
    void adviceNeedsFigures();
    void csvQuotingReadsBack();
    void csvWriteFailureStops();
    void exportOpensInLibreOffice();
    void reportTextReadsBack();
    void firstNames_data();
    void firstNames();
    void childrenAreAddedRenamedAndRemoved();
    void pageShowsTheFigures();
    void pictureSearchIgnoresAccents();
    void reportSaysWhatThePageSays_data();
    void reportSaysWhatThePageSays();
    void printOpensTheDesktopsDialog_data();
    void printOpensTheDesktopsDialog();
    void escapeClosesTheNotebook_data();
    void escapeClosesTheNotebook();
    void opensOverTheGameOnItsScreen();
    void eachMnemonicOncePerWindow_data();
    void eachMnemonicOncePerWindow();
};

// Each day's bar is as high as its count on a scale of 10 (the largest count, 10, is the full
// height; 5 is half of it), in the bar colour; a day with no word has no bar and a grey square,
// a day played a green one.
void TestCarnet::chartBarsStandForTheirCounts()
{
    GraphiqueJours g;
    g.resize(420, 170);
    g.setJours(semaine());
    const QImage im = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect zone = g.rect().adjusted(4, 4, -4, -4);
    const auto [cols, plan] =
        Graphique::disposition(zone, semaine(), QFontMetrics(g.font()).height());
    QCOMPARE(cols.size(), 7);
    QCOMPARE(plan.maxi, 10);
    const int pleine = plan.barres.height();
    const int mots[] = {0, 3, 6, 0, 10, 1, 5};
    for (int i = 0; i < 7; ++i) {
        const QRect b = Graphique::barre(plan, cols, i);
        QCOMPARE(b.height(), (mots[i] * pleine + 5) / 10);
        const QRect c = Graphique::carre(plan, i);
        QCOMPARE(im.pixelColor(c.center()), mots[i] ? Graphique::kJoue : Graphique::kPasJoue);
        const int x = plan.barres.left() + i * plan.pas + plan.pas / 2;
        // Every pixel of the column above the zero line: bar colour up to the bar's top only.
        for (int y = plan.barres.top(); y <= plan.barres.bottom(); ++y) {
            const bool dansBarre = y > plan.barres.bottom() - b.height();
            QCOMPARE(im.pixelColor(x, y) == Graphique::kBarre, dansBarre);
        }
    }
    QCOMPARE(Graphique::barre(plan, cols, 4).height(), pleine);
    QCOMPARE(Graphique::barre(plan, cols, 6).height(), (pleine + 1) / 2);
}

// Two years of days are drawn by months, a season by weeks: each column sums its days.
void TestCarnet::longPeriodsAreDrawnByWeeksOrMonths()
{
    QList<JourCarnet> jours;
    for (QDate d(2025, 1, 1); d <= QDate(2026, 12, 31); d = d.addDays(1))
        jours.append({d, 1, 1});
    const QList<Graphique::Colonne> mois = Graphique::colonnes(jours, 60);
    QCOMPARE(mois.size(), 24);
    QCOMPARE(mois[1].debut, QDate(2025, 2, 1));
    QCOMPARE(mois[1].motsFinis, 28);
    const QList<Graphique::Colonne> semaines = Graphique::colonnes(jours.mid(0, 90), 60);
    QCOMPARE(semaines.first().debut, QDate(2024, 12, 30));
    QCOMPARE(semaines.first().motsFinis, 5);
    QCOMPARE(semaines[1].motsFinis, 7);
    QCOMPARE(Graphique::colonnes(jours.mid(0, 30), 60).size(), 30);
}

// The answer in digits opens it; a wrong one, an empty one, a word, Escape or Cancel close it.
void TestCarnet::adultQuestion_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("geste");
    QTest::addColumn<bool>("ouvert");
    const QString juste = QString::number(QuestionAdulte::tiree(7).reponse);
    QTest::newRow("right") << juste << "ok" << true;
    QTest::newRow("right, spaces") << " " + juste + " " << "enter" << true;
    QTest::newRow("wrong") << QString::number(QuestionAdulte::tiree(7).reponse + 1) << "ok"
                           << false;
    QTest::newRow("empty") << QString() << "ok" << false;
    QTest::newRow("in words") << "vingt" << "enter" << false;
    QTest::newRow("right, then Escape") << juste << "escape" << false;
    QTest::newRow("right, then Cancel") << juste << "cancel" << false;
}

void TestCarnet::adultQuestion()
{
    QFETCH(QString, saisie);
    QFETCH(QString, geste);
    QFETCH(bool, ouvert);
    const QuestionAdulte q = QuestionAdulte::tiree(7);
    QVERIFY(q.texte.startsWith(QStringLiteral("Combien font ")));
    QVERIFY(!q.texte.contains(QRegularExpression(QStringLiteral("[0-9]"))));
    DialogueQuestionAdulte d(q);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("TexteQuestion"))->text(), q.texte);
    QTest::keyClicks(d.champ(), saisie);
    auto *boutons = d.findChild<QDialogButtonBox *>();
    if (geste == "ok")
        QTest::mouseClick(boutons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    else if (geste == "cancel")
        QTest::mouseClick(boutons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    else
        QTest::keyClick(d.champ(), geste == "enter" ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result() == QDialog::Accepted, ouvert);
}

// Many seeds give many questions, each in words with its product: a child cannot learn one.
void TestCarnet::adultQuestionIsNewEachTime()
{
    QSet<QString> textes;
    for (uint32_t graine = 0; graine < 200; ++graine) {
        const QuestionAdulte q = QuestionAdulte::tiree(graine);
        textes.insert(q.texte);
        QVERIFY(q.reponse >= 9 && q.reponse <= 81);
        QVERIFY(q.juste(QString::number(q.reponse)));
        QVERIFY(!q.juste(QString::number(q.reponse - 1)));
    }
    QVERIFY(textes.size() > 30);
    QCOMPARE(QuestionAdulte::tiree(3).texte, QuestionAdulte::tiree(3).texte);
    QVERIFY(QuestionAdulte::tiree(3).texte.contains(QStringLiteral(" fois ")));
}

// The advice from Léa's week: 25 words finished in the warm-up leads to the next exercise; the
// letters seen three times or more; the words wrong twice or more.
void TestCarnet::advice()
{
    const QStringList avis = conseils(ficheLea());
    QCOMPARE(avis,
             (QStringList{
                 QStringLiteral("Léa a fini 25 mots jusqu'à « Petit échauffement » : essayez "
                                "« Entraînement poussé » dans Les paramètres."),
                 QStringLiteral("Les lettres à travailler : « b » (tapé « d », 5 fois), « p » "
                                "(tapé « q », 3 fois)."),
                 QStringLiteral("Regardez ensemble les mots « fenêtre » et « canard » : l'image, "
                                "puis chaque lettre.")}));
    // One word is "le mot", three are listed with their "et".
    FicheCarnet un = ficheLea();
    un.difficiles.resize(1);
    QCOMPARE(conseils(un).value(2), QStringLiteral("Regardez ensemble le mot « fenêtre » : l'image, "
                                                   "puis chaque lettre."));
    FicheCarnet trois = ficheLea();
    trois.difficiles.append({12, QStringLiteral("escabeau"), 2, {}});
    QCOMPARE(conseils(trois).value(2),
             QStringLiteral("Regardez ensemble les mots « fenêtre », « canard » et « escabeau » : "
                            "l'image, puis chaque lettre."));
    FicheCarnet notes = ficheLea();
    notes.exerciceAtteint = 5;
    notes.motsParfaits = 26;
    QCOMPARE(conseils(notes).value(0),
             QStringLiteral("Léa réussit 26 mots sur 30 sans faute : le défi, cinq mots à la "
                            "suite, est à sa portée."));
}

// An empty period gets no advice; few words do not move to the next exercise; a letter seen
// twice and a word wrong once are not advice.
void TestCarnet::adviceNeedsFigures()
{
    QVERIFY(conseils(FicheCarnet{}).isEmpty());
    FicheCarnet peu = ficheLea();
    for (JourCarnet &j : peu.jours)
        j.motsFinis = std::min(j.motsFinis, 1);
    peu.confusions = {{u'b', u'd', 2}};
    peu.difficiles = {{100, QStringLiteral("canard"), 1, {}}};
    QVERIFY(conseils(peu).isEmpty());
}

namespace {

// Rows of what an export holds: accents, separators, quotes, line breaks, and names that a
// spreadsheet would run as formulas.
QList<QStringList> lignesPiegees()
{
    return {
        {QStringLiteral("mot"), QStringLiteral("tapée"), QStringLiteral("note")},
        {QStringLiteral("fenêtre"), QStringLiteral("ç"), QString()},
        {QStringLiteral("cœur"), QStringLiteral("à"), QStringLiteral("Zoé, Inès ; Noé")},
        {QStringLiteral("point d'interrogation"), QStringLiteral("a,b"), QStringLiteral("dit \"oui\"")},
        {QStringLiteral("deux\nlignes"), QStringLiteral(" espace "), QStringLiteral("\"")},
        {QStringLiteral("=1+1"), QStringLiteral("+33"), QStringLiteral("-2+3")},
        {QStringLiteral("@SOMME(1;2)"), QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("-")},
    };
}

// The fields as they are to read back: the apostrophe before what begins like a formula.
QList<QStringList> lignesLues()
{
    QList<QStringList> lignes = lignesPiegees();
    for (QStringList &l : lignes)
        for (QString &c : l)
            if (!c.isEmpty() && QStringLiteral("=+-@").contains(c.front()))
                c.prepend(u'\'');
    return lignes;
}

QByteArray ecrit(const QList<QStringList> &lignes)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    EcritureCsv csv(tampon);
    for (const QStringList &l : lignes)
        if (!csv.ligne(l))
            return {};
    return octets;
}

} // namespace

// Semicolons, commas, quotes, line breaks and accents survive a reading by Python's csv
// module; the file begins with UTF-8's byte-order mark, once; a field that begins as a formula
// reads back after an apostrophe.
void TestCarnet::csvQuotingReadsBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3 is needed to read the file back");
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("journal.csv"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ecrit(lignesPiegees()));
    f.close();
    QFile lu(chemin);
    QVERIFY(lu.open(QIODevice::ReadOnly));
    const QByteArray octets = lu.readAll();
    QVERIFY(octets.startsWith("\xEF\xBB\xBFmot;tap"));
    QCOMPARE(octets.count("\xEF\xBB\xBF"), 1);
    QCOMPARE(lueParPython(chemin), lignesLues());
    QCOMPARE(champCsv(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    QCOMPARE(champCsv(QStringLiteral("simple")), QStringLiteral("simple"));
}

// A write that fails stops the file there, and says so, whatever comes after.
void TestCarnet::csvWriteFailureStops()
{
    QFile fermee;  // not open: every write fails
    EcritureCsv csv(fermee);
    QVERIFY(!csv.ligne({QStringLiteral("mot")}));
    QVERIFY(!csv.ligne({QStringLiteral("bol")}));
}

// The export opened by LibreOffice as its text import opens a file by default (the separators
// comma, semicolon and tab, the desktop's UTF-8), formulas evaluated as a spreadsheet that
// runs them would: every accent, separator and quote reads back as written, and what looks
// like a formula stays text.
void TestCarnet::exportOpensInLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (libreoffice-calc-nogui) is needed to open the file");
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3 is needed to read the file back");
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("journal.csv"));
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ecrit(lignesPiegees()));
    }
    QProcess lo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    lo.setProcessEnvironment(env);
    lo.setProcessChannelMode(QProcess::MergedChannels);
    // Its own profile: nothing of another run's choices, nothing left in HOME.
    const QString profil = QUrl::fromLocalFile(dossier.filePath(QStringLiteral("profil"))).toString();
    // Import: separators , ; and tab, quote ", the system's character set, from line 1, and
    // (13th field) formulas evaluated. Output: tab-separated UTF-8.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=") + profil, QStringLiteral("--headless"),
                       QStringLiteral("--infilter=Text - txt - csv (StarCalc):44/59/9,34,,1,,0,false,"
                                      "false,false,false,false,-1,true"),
                       QStringLiteral("--convert-to"),
                       QStringLiteral("txt:Text - txt - csv (StarCalc):9,34,76,1"),
                       QStringLiteral("--outdir"), dossier.filePath(QStringLiteral("lu")), chemin});
    QVERIFY(lo.waitForFinished(120000));
    const QString sortie = dossier.filePath(QStringLiteral("lu/journal.txt"));
    QVERIFY2(QFile::exists(sortie), lo.readAll().constData());
    const QList<QStringList> lues = lueParPython(sortie, QStringLiteral("\t"), QStringLiteral("utf-8"));
    const QList<QStringList> attendues = lignesLues();
    QCOMPARE(lues.size(), attendues.size());
    for (qsizetype i = 0; i < attendues.size(); ++i) {
        for (qsizetype j = 0; j < attendues[i].size(); ++j) {
            // LibreOffice shows the apostrophe's text without it, as text.
            const QString attendu = attendues[i][j];
            const QString cellule = lues[i].value(j);
            QVERIFY2(cellule == attendu || u'\'' + cellule == attendu,
                     qPrintable(QStringLiteral("%1 lu %2").arg(attendu, cellule)));
        }
    }
}

// The report's text, read back from the PDF: the child's name, the figures, the hard words
// with what was typed, the advice.
void TestCarnet::reportTextReadsBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the report back");
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("carnet.pdf"));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(ecritRapport(chemin, ficheLea(), [&](int) { return image; }));
    if (qEnvironmentVariableIsSet("VISTALOU_GARDE_RAPPORT"))
        QFile::copy(chemin, QStringLiteral(VISTALOU_TEST_SORTIE "/carnet.pdf"));
    QProcess texte;
    texte.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), chemin, QStringLiteral("-")});
    QVERIFY(texte.waitForFinished(20000));
    // Read as written: no ligature glyph stands for "fi" or "ff".
    const QString lu = QString::fromUtf8(texte.readAllStandardOutput()).simplified();
    QVERIFY2(ligatures(lu).isEmpty(), qPrintable(ligatures(lu)));
    for (const char *attendu :
         {"Carnet de Léa", "Du 7 décembre 2026 au 13 décembre 2026", "Jours joués : 5 sur 7.",
          "Mots finis : 25.", "Temps de jeu : 38 min.", "Petit échauffement",
          "Minuscules d'imprimerie", "fenêtre : fenetre, fenèt (4 fois)", "canard : canar (2 fois)",
          "d tapé pour b : 5 fois", "Les mots maîtrisés", "bol, chat", "Conseils"})
        QVERIFY2(lu.contains(QString::fromUtf8(attendu)), attendu);
    QVERIFY(!ecritRapport(dossier.filePath(QStringLiteral("absent/carnet.pdf")), ficheLea(), {}));

    // From the notebook: a page a child, the child shown first.
    SourceFixe source;
    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 13); });
    carnet.choisisEnfant(2);
    const QString tous = dossier.filePath(QStringLiteral("tous.pdf"));
    QVERIFY(carnet.imprime(tous));
    QProcess pages;
    pages.start(QStringLiteral("pdftotext"), {tous, QStringLiteral("-")});
    QVERIFY(pages.waitForFinished(20000));
    const QList<QByteArray> feuilles = pages.readAllStandardOutput().split('\f');
    QVERIFY(feuilles.size() >= 2);
    QVERIFY(QString::fromUtf8(feuilles[0]).contains(QStringLiteral("Carnet de Hugo")));
    QVERIFY(QString::fromUtf8(feuilles[0]).contains(QStringLiteral("Pas encore de mot joué")));
    QVERIFY(QString::fromUtf8(feuilles[1]).contains(QStringLiteral("Carnet de Léa")));
}

// A first name with accents, a hyphen, an apostrophe or a space is taken; an empty one, one
// of spaces, a digit, a sign or 31 letters are refused, with the reason.
void TestCarnet::firstNames_data()
{
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QString>("refus");
    QTest::newRow("accents") << "Léa" << "";
    QTest::newRow("hyphen") << "Jean-Édouard" << "";
    QTest::newRow("apostrophe and space") << "N'Golo Ève" << "";
    QTest::newRow("spaces around") << "  Zoé " << "";
    QTest::newRow("empty") << "" << "Le prénom est vide.";
    QTest::newRow("spaces") << "   " << "Le prénom est vide.";
    QTest::newRow("digit") << "Léa2" << "Le caractère « 2 » ne peut pas être dans un prénom.";
    QTest::newRow("sign") << "Léa!" << "Le caractère « ! » ne peut pas être dans un prénom.";
    QTest::newRow("too long") << QString(31, u'a') << "Le prénom a plus de 30 caractères.";
}

void TestCarnet::firstNames()
{
    QFETCH(QString, prenom);
    QFETCH(QString, refus);
    QCOMPARE(refusPrenom(prenom), refus);
}

// The children's list: a child added with a name and picture, renamed, given another
// picture, removed only when confirmed; a refused name or a journal that cannot be written
// changes nothing and says why.
void TestCarnet::childrenAreAddedRenamedAndRemoved()
{
    SourceFixe source;
    DialogueEnfants d(source);
    QCOMPARE(d.liste()->count(), 2);
    QVERIFY(d.ajoute(QStringLiteral(" Jean-Édouard "), 208));
    QCOMPARE(prenoms(source), (QStringList{"Léa", "Hugo", "Jean-Édouard"}));
    QCOMPARE(source.liste.last().image, 208);
    QCOMPARE(d.liste()->count(), 3);
    QVERIFY(!d.ajoute(QString(), 12));
    QCOMPARE(d.message()->text(), QStringLiteral("Le prénom est vide."));
    QCOMPARE(source.liste.size(), 3);

    const int64_t hugo = source.liste[1].id;
    QVERIFY(d.renomme(hugo, QStringLiteral("Hugues")));
    QVERIFY(d.changeImage(hugo, 100));
    QCOMPARE(source.liste[1], (EnfantCarnet{hugo, QStringLiteral("Hugues"), 100}));
    QVERIFY(!d.renomme(hugo, QStringLiteral("H2")));
    QCOMPARE(source.liste[1].prenom, QStringLiteral("Hugues"));

    QVERIFY(!d.retire(hugo, false));
    QCOMPARE(source.liste.size(), 3);
    QVERIFY(d.retire(hugo, true));
    QCOMPARE(prenoms(source), (QStringList{"Léa", "Jean-Édouard"}));
    QVERIFY(d.change());

    // The last child stays: the game always plays for someone.
    QVERIFY(d.retire(source.liste.last().id, true));
    QVERIFY(!d.retire(source.liste.first().id, true));
    QVERIFY(d.message()->text().startsWith(QStringLiteral("Le jeu garde toujours au moins un enfant")));
    QCOMPARE(prenoms(source), QStringList{"Léa"});

    source.ecrit = false;
    QVERIFY(!d.ajoute(QStringLiteral("Zoé"), 12));
    QVERIFY(d.message()->text().contains(QStringLiteral("le journal ne peut pas être écrit")));
    QCOMPARE(prenoms(source), QStringList{"Léa"});
}

// The page shows the figures of the child and period chosen: Léa's week, then Hugo's empty
// one said kindly.
void TestCarnet::pageShowsTheFigures()
{
    SourceFixe source;
    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 13); });
    carnet.choisisPeriode(TCarnet::Periode::SeptJours);
    carnet.choisisEnfant(1);
    const QString chiffres = carnet.findChild<QLabel *>(QStringLiteral("Chiffres"))->text();
    QVERIFY2(chiffres.contains(QStringLiteral("Jours joués : 5 sur 7. Mots finis : 25. Temps de jeu : 38 min.")),
             qPrintable(chiffres));
    QVERIFY(chiffres.contains(QStringLiteral("Petit échauffement")));
    auto *difficiles = carnet.findChild<QListWidget *>(QStringLiteral("Difficiles"));
    QCOMPARE(difficiles->count(), 2);
    QCOMPARE(difficiles->item(0)->text(), QStringLiteral("fenêtre : fenetre, fenèt (4 fois)"));
    auto *confusions = carnet.findChild<QTableWidget *>(QStringLiteral("Confusions"));
    QCOMPARE(confusions->rowCount(), 3);
    QCOMPARE(confusions->item(0, 0)->text(), QStringLiteral("b"));
    QCOMPARE(confusions->item(0, 1)->text(), QStringLiteral("d"));
    QCOMPARE(confusions->item(0, 2)->text(), QStringLiteral("5"));
    QCOMPARE(carnet.findChild<QLabel *>(QStringLiteral("Maitrises"))->text(), QStringLiteral("bol, chat"));
    QVERIFY(carnet.findChild<QLabel *>(QStringLiteral("Conseils"))->text().startsWith(QStringLiteral("Léa a fini 25 mots")));
    if (qEnvironmentVariableIsSet("VISTALOU_GARDE_RAPPORT")) {
        carnet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&carnet));
        carnet.grab().save(QStringLiteral(VISTALOU_TEST_SORTIE "/carnet.png"));
    }

    carnet.choisisEnfant(2);
    QVERIFY(carnet.findChild<QLabel *>(QStringLiteral("Chiffres"))->text().startsWith(
        QStringLiteral("Pas encore de mot joué sur cette période : le carnet se remplit à mesure que Hugo joue.")));
    QCOMPARE(carnet.fiche().jours.size(), 7);

    QTemporaryDir dossier;
    QVERIFY(carnet.exporte(dossier.filePath(QStringLiteral("hugo.csv"))));
    QFile csv(dossier.filePath(QStringLiteral("hugo.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), QByteArray("\xEF\xBB\xBFmot\r\nbol\r\n"));
}

void TestCarnet::pictureSearchIgnoresAccents()
{
    SourceFixe source;
    ChoixImage choix(source, 100);
    QCOMPARE(choix.image(), 100);
    choix.cherche(QStringLiteral("ELEPH"));
    QCOMPARE(choix.image(), 208);
    int visibles = 0;
    for (int i = 0; i < choix.grille()->count(); ++i)
        visibles += choix.grille()->item(i)->isHidden() ? 0 : 1;
    QCOMPARE(visibles, 1);
}

// What the page shows of a child, the report says too, in the same words: every word missed
// with what was typed, every letter pair, every word mastered, the advice or why there is
// none; nothing cut on the page; and the PDF's text reads as typed, with no ligature.
void TestCarnet::reportSaysWhatThePageSays_data()
{
    QTest::addColumn<FicheCarnet>("fiche");
    QTest::newRow("a week") << ficheLea();
    QTest::newRow("years of play") << ficheLongue();
    QTest::newRow("a young child") << ficheJeune();
    FicheCarnet rien;
    rien.maitrises = {QStringLiteral("bol")};
    QTest::newRow("nothing played, a word mastered") << rien;
}

void TestCarnet::reportSaysWhatThePageSays()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the report back");
    QFETCH(FicheCarnet, fiche);
    SourceFixe source;
    source.page = fiche;
    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 13); });
    carnet.choisisPeriode(TCarnet::Periode::SeptJours);
    carnet.choisisEnfant(1);

    auto *difficiles = carnet.findChild<QListWidget *>(QStringLiteral("Difficiles"));
    auto *confusions = carnet.findChild<QTableWidget *>(QStringLiteral("Confusions"));
    QCOMPARE(difficiles->count(), fiche.vide() ? 0 : std::max<qsizetype>(1, fiche.difficiles.size()));
    QCOMPARE(confusions->rowCount(), fiche.confusions.size());
    QStringList dit = carnet.findChild<QLabel *>(QStringLiteral("Chiffres"))->text().split(u'\n');
    for (int i = 0; i < difficiles->count(); ++i)
        dit << difficiles->item(i)->text();
    for (int i = 0; i < confusions->rowCount(); ++i)
        dit << QStringLiteral("%1 tapé pour %2 : %3 fois")
                   .arg(confusions->item(i, 1)->text(), confusions->item(i, 0)->text(),
                        confusions->item(i, 2)->text());
    dit << carnet.findChild<QLabel *>(QStringLiteral("Maitrises"))->text().split(QStringLiteral(", "));
    dit << carnet.findChild<QLabel *>(QStringLiteral("Conseils"))->text().split(u'\n');
    QCOMPARE(dit.filter(QStringLiteral("acquis")).size(), fiche.maitrises.filter(QStringLiteral("acquis")).size());

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("carnet.pdf"));
    QVERIFY(carnet.imprime(chemin));
    if (qEnvironmentVariableIsSet("VISTALOU_GARDE_RAPPORT"))
        QFile::copy(chemin, QStringLiteral(VISTALOU_TEST_SORTIE "/carnet-%1.pdf")
                                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    const QString tout = texteDuPdf(chemin);
    QVERIFY2(ligatures(tout).isEmpty(), qPrintable(ligatures(tout)));
    // Léa's pages come first, Hugo's after them.
    const qsizetype hugo = tout.indexOf(QStringLiteral("Carnet de Hugo"));
    QVERIFY(hugo > 0);
    const QString lea = tout.left(hugo);
    for (const QString &phrase : std::as_const(dit))
        QVERIFY2(lea.contains(phrase.simplified()), qPrintable(phrase));
}

// "Imprimer…" opens the desktop's print dialog, whose printers include "Enregistrer en PDF";
// the PDF chosen there holds the report, and a cancelled dialog writes nothing.
void TestCarnet::printOpensTheDesktopsDialog_data()
{
    QTest::addColumn<bool>("accepte");
    QTest::newRow("saved as a PDF") << true;
    QTest::newRow("cancelled") << false;
}

void TestCarnet::printOpensTheDesktopsDialog()
{
    QFETCH(bool, accepte);
    SourceFixe source;
    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 13); });
    carnet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&carnet));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("carnet de Léa.pdf"));
    QStringList imprimantes;
    QTimer::singleShot(0, &carnet, [&] {
        auto *dialogue = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialogue)
            return;
        auto *liste = dialogue->findChild<QComboBox *>(QStringLiteral("printers"));
        for (int i = 0; liste && i < liste->count(); ++i)
            imprimantes << liste->itemText(i);
        auto *fichier = dialogue->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!accepte || !liste || !fichier) {
            dialogue->reject();
            return;
        }
        liste->setCurrentIndex(liste->findText(QStringLiteral("Enregistrer en PDF")));
        fichier->setText(chemin);
        dialogue->accept();
    });
    QCOMPARE(carnet.imprime(), accepte);
    QVERIFY2(imprimantes.contains(QStringLiteral("Enregistrer en PDF")), qPrintable(imprimantes.join(u'|')));
    QCOMPARE(QFile::exists(chemin), accepte);
    if (accepte && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QVERIFY(texteDuPdf(chemin).contains(QStringLiteral("Carnet de Léa")));
}

// Escape closes the notebook wherever the focus is, as it closes a dialog, and the game is
// told.
void TestCarnet::escapeClosesTheNotebook_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the words missed") << QStringLiteral("Difficiles");
    QTest::newRow("the children") << QStringLiteral("ChoixEnfant");
    QTest::newRow("the letters") << QStringLiteral("Confusions");
    QTest::newRow("a button") << QStringLiteral("BoutonExporter");
}

void TestCarnet::escapeClosesTheNotebook()
{
    QFETCH(QString, focus);
    SourceFixe source;
    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 13); });
    bool ferme = false;
    connect(&carnet, &TCarnet::ferme, this, [&] { ferme = true; });
    carnet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&carnet));
    auto *cible = carnet.findChild<QWidget *>(focus);
    QVERIFY(cible);
    cible->setFocus();
    QTest::keyClick(cible, Qt::Key_Escape);
    QVERIFY(ferme);
    QVERIFY(!carnet.isVisible());
}

// Over a game's window, the notebook opens over it, whole on its screen, on the child given.
void TestCarnet::opensOverTheGameOnItsScreen()
{
    QWidget jeu;
    jeu.setGeometry(20, 30, 331, 291);
    jeu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jeu));
    SourceFixe source;
    TCarnet carnet(source, &jeu, [] { return QDate(2026, 12, 13); });
    carnet.choisisEnfant(2);
    carnet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&carnet));
    const QRect ecran = jeu.screen()->availableGeometry();
    QVERIFY2(ecran.contains(carnet.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(carnet.x()).arg(carnet.y())
                            .arg(carnet.width()).arg(carnet.height())));
    QVERIFY(carnet.frameGeometry().contains(jeu.frameGeometry().center()));
    QCOMPARE(carnet.fiche().prenom, QStringLiteral("Hugo"));
}

namespace {

// The letters a window's mnemonics take (the one after a single "&"), each with the texts
// that take it.
QMultiMap<QChar, QString> mnemoniques(QWidget *fenetre)
{
    QMultiMap<QChar, QString> prises;
    const auto note = [&](const QString &texte) {
        for (qsizetype i = 0; i + 1 < texte.size(); ++i) {
            if (texte[i] != u'&')
                continue;
            if (texte[i + 1] != u'&')
                prises.insert(texte[i + 1].toLower(), texte);
            ++i;
        }
    };
    for (QWidget *w : fenetre->findChildren<QWidget *>()) {
        if (w->window() != fenetre)
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            note(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            note(l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            note(g->title());
    }
    return prises;
}

} // namespace

// In each of the notebook's windows, a letter after "&" leads to one control only.
void TestCarnet::eachMnemonicOncePerWindow_data()
{
    QTest::addColumn<QString>("fenetre");
    for (const char *nom : {"Carnet", "Enfants", "ChoixImage", "ListeEnfant", "MotsPropres",
                            "EditeurMot"})
        QTest::newRow(nom) << QString::fromLatin1(nom);
}

void TestCarnet::eachMnemonicOncePerWindow()
{
    QFETCH(QString, fenetre);
    SourceFixe source;
    std::unique_ptr<QWidget> w;
    if (fenetre == u"Carnet")
        w = std::make_unique<TCarnet>(source, nullptr, [] { return QDate(2026, 12, 13); });
    else if (fenetre == u"Enfants")
        w = std::make_unique<DialogueEnfants>(source);
    else if (fenetre == u"ChoixImage")
        w = std::make_unique<ChoixImage>(source, 100);
    else if (fenetre == u"ListeEnfant")
        w = std::make_unique<DialogueListe>(source, 1, QStringLiteral("Léa"));
    else if (fenetre == u"MotsPropres")
        w = std::make_unique<DialogueMotsPropres>(source);
    else
        w = std::make_unique<EditeurMot>(source);
    const QMultiMap<QChar, QString> prises = mnemoniques(w.get());
    QStringList doubles;
    for (QChar c : prises.uniqueKeys())
        if (prises.count(c) > 1)
            doubles << QStringList(prises.values(c)).join(QStringLiteral(" / "));
    QVERIFY2(doubles.isEmpty(), qPrintable(doubles.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestCarnet)
#include "tst_carnet.moc"
