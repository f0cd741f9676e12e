#pragma once

#include <QString>

#include <optional>

// The school's settings for this computer, in a system-wide file of the administrator's
// (/etc/vistalou/ecole.conf): which libpq service of pg_service.conf reaches the school's
// server, and which class the computer belongs to. No password is ever read here: libpq
// finds it in .pgpass or the service file, where the administrator put it.
//
//     service = vistalou
//     classe = cp_a
//     # optional: the computer's name as the others are told it (default: the host's name)
//     poste = salle-2-poste-3
//
// Without the file the game is the family's game.
struct ConfigEcole {
    static inline const QString kChemin = QStringLiteral("/etc/vistalou/ecole.conf");

    QString service;
    QString classe;
    QString poste;

    // The file at chemin (VISTALOU_ECOLE_CONF in the environment names another, for a test
    // or a second installation): none without a file; erreur says what is wrong in one
    // French line when the file is there but cannot be used.
    static std::optional<ConfigEcole> lis(QString &erreur);
    static std::optional<ConfigEcole> lis(const QString &chemin, QString &erreur);
    static QString cheminParDefaut();

    // The connection string for the games' connections: the service, quoted, with what the
    // game needs of every connection (a dead server or computer noticed within a minute).
    QString conninfo() const;
    // The same for another service (the administrator's).
    static QString conninfoDe(const QString &service);
};
