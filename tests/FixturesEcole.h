#pragma once

// A school on a real private PostgreSQL server: the schema installed, classes with their
// games' roles (passwords in a password file, as libpq keeps them), pupils, and the service
// file the computers name. Journals made on it are school computers in folders of their own.

#include "FixturesJournal.h"
#include "ServeurPg.h"

#include "journal/ConfigEcole.h"
#include "journal/Journal.h"
#include "journal/Pg.h"
#include "journal/SchemaEcole.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class Ecole {
public:
    static constexpr const char *kBase = "ecole";
    static constexpr const char *kService = "vistalou";
    static constexpr const char *kMotDePasse = "mot-de-passe-de-la-classe";

    // Starts the server and installs the school; erreur() is empty when all went well.
    Ecole()
    {
        if (!m_serveur.valide() || !m_serveur.demarre() || !m_serveur.creeBase(kBase)) {
            m_erreur = m_serveur.erreur();
            return;
        }
        pg::Connexion admin;
        QString message;
        if (!admin.ouvre(m_serveur.conninfo(kBase))
            || schemaEcole::installe(admin, message) != schemaEcole::Resultat::Pret) {
            m_erreur = admin.erreur() + message;
            return;
        }
        ajouteClasse(QStringLiteral("cp_a"));
        ajouteClasse(QStringLiteral("ce1"));
        const QString services = m_serveur.ecritServices(
            {{kService, {{"host", m_serveur.dossierSocket()}, {"port", QString::number(m_serveur.port())},
                         {"dbname", kBase}, {"user", schemaEcole::roleJeux(QStringLiteral("cp_a"))}}}});
        QString passe;
        for (const QString &classe : {QStringLiteral("cp_a"), QStringLiteral("ce1")})
            passe += QStringLiteral("*:*:*:%1:%2\n").arg(schemaEcole::roleJeux(classe), kMotDePasse);
        const QString fichierPasse = m_dossier.filePath(QStringLiteral("pgpass"));
        QFile f(fichierPasse);
        f.open(QIODevice::WriteOnly);
        f.write(passe.toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGSERVICEFILE", services.toUtf8());
        qputenv("PGPASSFILE", fichierPasse.toUtf8());
    }

    QString erreur() const { return m_erreur; }
    ServeurPg &serveur() { return m_serveur; }

    // SQL as the server's superuser on the school's base; the first line of the answer.
    QString sql(const QString &requete)
    {
        QString sortie, erreur;
        if (!m_serveur.psql(requete, &sortie, kBase, QStringLiteral("vistalou"), &erreur))
            qWarning("%s: %s", qPrintable(requete), qPrintable(erreur));
        return sortie;
    }
    void ajouteClasse(const QString &code)
    {
        sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE vistalou_jeux;"
                           " INSERT INTO vistalou.classes (code, nom, role_jeux)"
                           " VALUES ('%3', '%3', '%1')")
                .arg(schemaEcole::roleJeux(code), kMotDePasse, code));
    }
    journal::IdEnfant ajouteEleve(const QString &classe, const QString &prenom, int image, int ordre = 0)
    {
        return sql(QStringLiteral("INSERT INTO vistalou.eleves (classe, prenom, image, ordre)"
                                  " SELECT id, '%2', %3, %4 FROM vistalou.classes WHERE code = '%1'"
                                  " RETURNING id").arg(classe, prenom).arg(image).arg(ordre))
            .toLongLong();
    }

    // A computer of the class, with its cache in a folder of its own.
    std::unique_ptr<Journal> poste(const QString &nom, const QString &classe = QStringLiteral("cp_a"),
                                   const QString &service = QString::fromLatin1(kService))
    {
        auto dossier = std::make_shared<QTemporaryDir>();
        m_postes.append(dossier);
        ConfigEcole config;
        config.service = service;
        config.classe = classe;
        config.poste = nom;
        Journal::Reglages r;
        r.ecole = config;
        r.synchro.periodeMs = 50;
        r.synchro.tirageMs = 200;
        r.synchro.repriseMs = 100;
        r.synchro.repriseMaxMs = 300;
        r.synchro.attentePriseMs = 3000;
        return std::make_unique<Journal>(dossier->path(), r);
    }

private:
    QTemporaryDir m_dossier;
    ServeurPg m_serveur;
    QString m_erreur;
    QList<std::shared_ptr<QTemporaryDir>> m_postes;
};
