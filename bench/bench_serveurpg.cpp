// What the tests' PostgreSQL server costs them: the time to make a cluster, start it, make and
// start a streaming standby, promote it, and stop and remove both. Qt Core only, as the
// benchmarks that will measure the school's journal against a real server (SERVEURS=N rounds,
// 5 by default).

#include "ServeurPg.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Mesure {
    const char *nom;
    std::vector<qint64> ms;
};

void affiche(const Mesure &m)
{
    std::vector<qint64> v = m.ms;
    std::sort(v.begin(), v.end());
    std::printf("%-28s median %5lld ms   max %5lld ms\n", m.nom,
                static_cast<long long>(v[v.size() / 2]), static_cast<long long>(v.back()));
}

// One round; false and the reason printed on a failure.
bool tour(std::vector<Mesure> &mesures)
{
    QElapsedTimer t;
    t.start();
    auto note = [&](std::size_t i) { mesures[i].ms.push_back(t.restart()); };
    auto primaire = std::make_unique<ServeurPg>();
    if (!primaire->valide() || !primaire->demarre()) {
        std::fprintf(stderr, "%s\n", qPrintable(primaire->erreur()));
        return false;
    }
    note(0);
    QString pourquoi;
    std::unique_ptr<ServeurPg> standby = primaire->standby(&pourquoi);
    if (!standby) {
        std::fprintf(stderr, "%s\n", qPrintable(pourquoi));
        return false;
    }
    note(1);
    if (!primaire->psql(QStringLiteral("CREATE TABLE t (n int); INSERT INTO t VALUES (1)"))
        || !primaire->attendsRattrapage(*standby)) {
        std::fprintf(stderr, "the standby does not follow\n");
        return false;
    }
    note(2);
    if (!standby->promeus()) {
        std::fprintf(stderr, "%s\n", qPrintable(standby->erreur()));
        return false;
    }
    note(3);
    standby.reset();
    primaire.reset();
    note(4);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int tours = qMax(1, qEnvironmentVariableIntValue("SERVEURS") ?: 5);
    std::vector<Mesure> mesures{{"initdb and start", {}},
                                {"standby, streaming", {}},
                                {"a row on the standby", {}},
                                {"promotion", {}},
                                {"both stopped and removed", {}}};
    for (int i = 0; i < tours; ++i) {
        if (!tour(mesures))
            return 1;
    }
    std::printf("%d rounds\n", tours);
    for (const Mesure &m : mesures)
        affiche(m);
    return 0;
}
