/*
 * Filters a picture grid by comparing folded keys: the searched text is folded once, each item's
 * text again at every call.
 */
#include "carnet/Recherche.h"

#include <QListWidget>

QString cleRecherche(const QString &texte)
{
    QString r;
    for (QChar c : texte.normalized(QString::NormalizationForm_D)) {
        // Form D has split "é" into "e" and a combining mark, which is dropped here.
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    }
    return r;
}

QListWidgetItem *filtreGrille(QListWidget *grille, const QString &texte)
{
    const QString cle = cleRecherche(texte.trimmed());
    QListWidgetItem *premier = nullptr;
    for (int i = 0; i < grille->count(); ++i) {
        QListWidgetItem *item = grille->item(i);
        const bool montre = cle.isEmpty() || cleRecherche(item->text()).contains(cle);
        item->setHidden(!montre);
        if (montre && !premier)
            premier = item;
    }
    return premier;
}
