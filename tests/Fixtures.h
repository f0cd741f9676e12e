#pragma once

// Shared test fixture: a fresh game folder as the current directory.

#include "game/Catalogue.h"
#include "game/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder made the current directory, with an "images" folder in it; the old
// current directory comes back when it goes.
class DossierJeu {
public:
    DossierJeu() : m_ancien(QDir::currentPath())
    {
        QDir(m_dossier.path()).mkdir(QStringLiteral("images"));
        QDir::setCurrent(m_dossier.path());
    }
    ~DossierJeu() { QDir::setCurrent(m_ancien); }
    DossierJeu(const DossierJeu &) = delete;
    DossierJeu &operator=(const DossierJeu &) = delete;

    QString chemin(const QString &nom) const { return m_dossier.filePath(nom); }

    // Writes images/<code>.bmp, a picture of one colour unless one is given.
    void ajouteImage(const QString &code, const QImage &image = {}) const
    {
        QImage i = image;
        if (i.isNull()) {
            i = QImage(64, 64, QImage::Format_RGB32);
            i.fill(QColor(200, 120, 40));
        }
        i.save(chemin(QStringLiteral("images/%1.bmp").arg(code)), "BMP");
    }

    // A small picture for every word of the catalogue.
    void ajouteToutesLesImages() const
    {
        QImage i(4, 4, QImage::Format_RGB32);
        i.fill(QColor(10, 20, 30));
        for (const QByteArray &entree : catalogueEmbarque())
            ajouteImage(depuisCp1252(decoupeEntree(entree).CodeImage), i);
    }

private:
    QString m_ancien;
    QTemporaryDir m_dossier;
};

// Writes the bytes as the whole file, or ends the test run.
inline void ecritBrut(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
        qFatal("cannot write %s", qPrintable(chemin));
}

// The whole file, or "<absent>" when it cannot be read.
inline QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return "<absent>";
    return f.readAll();
}

// Whether this process may still write the file: root may, whatever its mode says.
inline bool ouvrableEnEcriture(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Append);
}
