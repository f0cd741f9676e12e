#include "game/FichierParametres.h"

#include "game/Catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <type_traits>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the characters of a field become its value.
enum class Conversion {
    Chiffres8,   // decimal digits, computed in 8 bits (wrapping)
    Chiffres32,  // decimal digits, computed in 32 bits
    Booleen,     // true exactly when the character is "1"
};

// What a value read outside the field's range becomes.
enum class HorsPlage {
    Libre,  // every value is kept
    Repli,  // the field's fallback value
    Borne,  // the nearest bound
};

// One flag of Trouvees.
struct Position {
    int i;
};

using Cible = std::variant<uint8_t EtatJeu::*, int32_t EtatJeu::*, bool EtatJeu::*, Position>;

struct Champ {
    int debut;
    int largeur;
    Conversion conversion;
    Cible cible;
    int32_t mini = 0;
    int32_t maxi = 0;
    HorsPlage hors = HorsPlage::Libre;
    int32_t repli = 0;
};

constexpr int32_t kSansMaximum = std::numeric_limits<int32_t>::max();
constexpr int kPremierePosition = 11;
constexpr int kNombreChamps = 12 + EtatJeu::kTailleNomMax;

// The file, in file order; the same table reads and writes it. The sizes are brought into
// range by the size rules once both are read, so their entries carry no range.
constexpr std::array<Champ, kNombreChamps> kChamps = [] {
    std::array<Champ, kNombreChamps> t{};
    int n = 0;
    t[n++] = {.debut = 0, .largeur = 1, .conversion = Conversion::Chiffres8,
              .cible = &EtatJeu::Caracteres,
              .mini = 1, .maxi = 3, .hors = HorsPlage::Repli, .repli = 1};
    // 7 is read as it stands: the dialog cannot choose it, but the game plays it.
    t[n++] = {.debut = 1, .largeur = 1, .conversion = Conversion::Chiffres8,
              .cible = &EtatJeu::TypeExercice,
              .mini = 1, .maxi = 7, .hors = HorsPlage::Repli, .repli = 1};
    t[n++] = {.debut = 2, .largeur = 2, .conversion = Conversion::Chiffres8,
              .cible = &EtatJeu::TailleMini};
    t[n++] = {.debut = 4, .largeur = 2, .conversion = Conversion::Chiffres8,
              .cible = &EtatJeu::TailleMaxi};
    t[n++] = {.debut = 6, .largeur = 1, .conversion = Conversion::Booleen,
              .cible = &EtatJeu::Accents};
    t[n++] = {.debut = 7, .largeur = 1, .conversion = Conversion::Booleen,
              .cible = &EtatJeu::Traits};
    // The index picks a word as soon as the game starts; whether it names one is asked of
    // the words in play once it is read.
    t[n++] = {.debut = 8, .largeur = 3, .conversion = Conversion::Chiffres32,
              .cible = &EtatJeu::NumMot,
              .mini = 0, .maxi = 999, .hors = HorsPlage::Repli,
              .repli = EtatJeu::kMotDeDepart};
    for (int i = 1; i <= EtatJeu::kTailleNomMax; ++i)
        t[n++] = {.debut = kPremierePosition + i - 1, .largeur = 1,
                  .conversion = Conversion::Booleen, .cible = Position{i}};
    t[n++] = {.debut = 32, .largeur = 1, .conversion = Conversion::Booleen,
              .cible = &EtatJeu::ResultatAffiche};
    // A character below "0" would give a negative count.
    t[n++] = {.debut = 33, .largeur = 2, .conversion = Conversion::Chiffres32,
              .cible = &EtatJeu::NbAides,
              .mini = 0, .maxi = kSansMaximum, .hors = HorsPlage::Borne};
    t[n++] = {.debut = 35, .largeur = 2, .conversion = Conversion::Chiffres32,
              .cible = &EtatJeu::NbOublis,
              .mini = 0, .maxi = kSansMaximum, .hors = HorsPlage::Borne};
    t[n++] = {.debut = 37, .largeur = 2, .conversion = Conversion::Chiffres32,
              .cible = &EtatJeu::NbErreurs,
              .mini = 0, .maxi = kSansMaximum, .hors = HorsPlage::Borne};
    t[n++] = {.debut = 39, .largeur = 1, .conversion = Conversion::Chiffres32,
              .cible = &EtatJeu::Serie,
              .mini = 0, .maxi = kSansMaximum, .hors = HorsPlage::Borne};
    return t;
}();

// The fields follow one another with no gap and fill the file exactly.
constexpr bool champsContigus()
{
    int fin = 0;
    for (const Champ &c : kChamps) {
        if (c.debut != fin || c.largeur < 1)
            return false;
        fin += c.largeur;
    }
    return fin == kTailleFichierParametres;
}
static_assert(champsContigus());

int32_t valeurDe(const EtatJeu &e, const Cible &cible)
{
    return std::visit(
        [&e](const auto &c) -> int32_t {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Position>)
                return e.Trouvees[c.i];
            else
                return int32_t(e.*c);
        },
        cible);
}

void donne(EtatJeu &e, const Cible &cible, int32_t valeur)
{
    std::visit(
        [&e, valeur](const auto &c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Position>)
                e.Trouvees[c.i] = valeur != 0;
            else if constexpr (std::is_same_v<C, bool EtatJeu::*>)
                e.*c = valeur != 0;
            else if constexpr (std::is_same_v<C, uint8_t EtatJeu::*>)
                e.*c = uint8_t(valeur);
            else
                e.*c = valeur;
        },
        cible);
}

// Each character counts for its code minus that of "0", digit or not.
int32_t chiffres(const char *p, int largeur)
{
    int32_t v = 0;
    for (int k = 0; k < largeur; ++k)
        v = v * 10 + (int32_t(uint8_t(p[k])) - '0');
    return v;
}

int32_t lit(const Champ &c, const char *p)
{
    switch (c.conversion) {
    case Conversion::Booleen:
        return p[0] == '1';
    case Conversion::Chiffres8:
        return uint8_t(chiffres(p, c.largeur));
    case Conversion::Chiffres32:
        break;
    }
    return chiffres(p, c.largeur);
}

// A number too wide for its field keeps its leading characters.
void ecrit(const Champ &c, int32_t valeur, char *p)
{
    if (c.conversion == Conversion::Booleen) {
        p[0] = valeur ? '1' : '0';
        return;
    }
    const QByteArray texte = QByteArray::number(valeur).rightJustified(c.largeur, '0');
    std::copy_n(texte.constData(), c.largeur, p);
}

} // namespace

void appliqueReglesTailles(uint8_t &mini, uint8_t &maxi)
{
    if (mini < 1)
        mini = 1;
    if (mini > kTailleMiniMax)
        mini = kTailleMiniMax;
    if (maxi < 1)
        maxi = 1;
    if (maxi > EtatJeu::kTailleNomMax)
        maxi = EtatJeu::kTailleNomMax;
    if (mini > maxi)
        mini = 1;
}

QByteArray ecritParametres(EtatJeu &e)
{
    e.NbErreurs = std::min(e.NbErreurs, 99);
    QByteArray octets(kTailleFichierParametres, '0');
    for (const Champ &c : kChamps)
        ecrit(c, valeurDe(e, c.cible), octets.data() + c.debut);
    return octets;
}

bool estMotDuCatalogue(int32_t index)
{
    return index >= 0 && index < kTailleCatalogue;
}

void litParametres(QByteArrayView octets, EtatJeu &e, const MotExiste &motExiste)
{
    if (octets.isEmpty())
        return;
    QByteArray tampon(kTailleFichierParametres, octets.back());
    const qsizetype n = std::min<qsizetype>(octets.size(), kTailleFichierParametres);
    std::copy_n(octets.data(), n, tampon.data());

    for (const Champ &c : kChamps) {
        int32_t v = lit(c, tampon.constData() + c.debut);
        if (c.hors != HorsPlage::Libre && (v < c.mini || v > c.maxi))
            v = c.hors == HorsPlage::Repli ? c.repli : std::clamp(v, c.mini, c.maxi);
        donne(e, c.cible, v);
    }
    if (!(motExiste ? motExiste(e.NumMot) : estMotDuCatalogue(e.NumMot)))
        e.NumMot = EtatJeu::kMotDeDepart;
    appliqueReglesTailles(e.TailleMini, e.TailleMaxi);
}

bool litFichierParametres(EtatJeu &e, const QString &chemin, const MotExiste &motExiste)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    // The first 40 characters are all there is to read; a larger file is never loaded whole.
    const QByteArray octets = fichier.read(kTailleFichierParametres);
    if (fichier.error() != QFileDevice::NoError)
        return false;
    litParametres(octets, e, motExiste);
    return true;
}

namespace {

// Writes the characters over the start of the existing regular file and cuts it after them.
// Only for a folder where no temporary file can be made: a failure half way leaves a file
// that is neither the old one nor the new one.
bool ecritSurPlace(const QString &chemin, const QByteArray &octets)
{
    // O_NONBLOCK: a pipe of that name must not hang the program; fstat then refuses it.
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ecrit = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    qsizetype fait = 0;
    while (ecrit && fait < octets.size()) {
        const ssize_t n = ::write(fd, octets.constData() + fait, size_t(octets.size() - fait));
        if (n > 0)
            fait += n;
        else if (n == 0 || errno != EINTR)
            ecrit = false;
    }
    ecrit = ecrit && ::ftruncate(fd, octets.size()) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ecrit;
}

} // namespace

bool ecritFichierParametres(EtatJeu &e, const QString &chemin)
{
    const QByteArray octets = ecritParametres(e);
    // Replacing by a rename would go round a file that is read-only: refuse as an open would.
    const QFileInfo ancien(chemin);
    if (ancien.exists() && !ancien.isWritable())
        return false;
    QSaveFile fichier(chemin);
    fichier.setDirectWriteFallback(false);
    if (!fichier.open(QIODevice::WriteOnly)) {
        // A folder shared read-only with one writable file per child: the file is all there
        // is to write.
        const QFileInfo dossier(ancien.absolutePath());
        return ancien.isFile() && !dossier.isWritable() && ecritSurPlace(chemin, octets);
    }
    // The characters must be on disk before the rename: commit alone does not report a failure
    // of its last flush, and would put a cut-short file in place of the old one.
    if (fichier.write(octets) != octets.size() || !fichier.flush()
        || ::fsync(fichier.handle()) != 0) {
        fichier.cancelWriting();
        return false;
    }
    return fichier.commit();
}

bool peutEcrireFichierParametres(const QString &chemin)
{
    // The writer's own rules, in its order.
    const QFileInfo fichier(chemin);
    if (fichier.exists() && (fichier.isDir() || !fichier.isWritable()))
        return false;
    return QFileInfo(fichier.absolutePath()).isWritable() || fichier.isFile();
}
