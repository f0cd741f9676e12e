#pragma once

class QCoreApplication;

// Qt's own texts (the file dialogs, "Annuler", "Oui" and "Non") in French, from the
// translations the system keeps: the game speaks French whatever the desktop's language.
// False, and Qt's English, when they are not installed.
bool traduitQtEnFrancais(QCoreApplication &app);
