#include "carnet/AppelsServeur.h"

AppelsServeur::AppelsServeur(QObject *parent) : QObject(parent)
{
    // One connection to the server: its calls never overlap.
    m_fil.setMaxThreadCount(1);
    m_fil.setExpiryTimeout(-1);
}

AppelsServeur::~AppelsServeur()
{
    m_fil.waitForDone();
}
